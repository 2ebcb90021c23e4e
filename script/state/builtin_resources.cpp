#include <optional>
#include <string>

#include "engine/assets/text_asset.h"
#include "engine/device/resources.h"
#include "script/state/env.h"

namespace script::detail {

// Module "a.b" is the resource "a/b" (file Resources/a/b.lua). The resource store refuses names
// that would leave its folder, so a module name cannot reach other files.
std::optional<std::string> ReadBuiltinModule(const std::string& path) {
    engine::Ref<engine::TextAsset> asset = engine::Resources::Load(path);
    if (!asset) return std::nullopt;
    std::string source = asset->bytes();
    // require keeps the module; the resource cache need not keep the text as well.
    engine::Resources::Forget(asset.get());
    return source;
}

}  // namespace script::detail
