// AssetsPathMapping::Initialize of outside text: a duplicate asset name is an exception to the
// caller, anything else parses; every entry found answers its own lookups.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/bundles/assets_path_mapping.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;  // the parser logs skipped lines; keep the run readable
    quiet.Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vorne::AssetBundles::AssetsPathMapping map;
    try {
        map.Initialize(text);
    } catch (const engine::ArgumentError&) {
    }
    for (const auto& [asset, item] : map.pathLookup) {
        std::optional<std::string> bundle, name;
        if (!map.MapAssetPath(std::string(asset), bundle, name)) __builtin_trap();
        if (*bundle != item.assetbundleName || *name != asset) __builtin_trap();
        if (map.GetAssetBundleName(std::string(asset)) != *bundle) __builtin_trap();
        if (asset.find('\n') != std::string_view::npos || bundle->find(',') != std::string::npos) __builtin_trap();
        (void)map.GetAllAssetNames(*bundle);
    }
    return 0;
}
