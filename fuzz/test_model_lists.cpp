// The test-scene model loader's two JSON lists (model paths, placements with lightmap entries):
// any text either reads or throws one of the errors the loader's routine ends on; nothing else
// escapes, and no model is placed without a cached asset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include <nlohmann/json.hpp>

#include "devtools/test_model_loader.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Player* player = new engine::Player();
    (void)player;
    engine::LogCapture quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t cut = text.find('\n');
    std::string_view paths = text.substr(0, cut), lights = cut == std::string_view::npos ? "" : text.substr(cut + 1);
    engine::SceneObject* go = engine::SceneObject::Create("Loader");
    auto* loader = go->AddComponent<vorne::TestModelLoader>();
    try {
        loader->ReadModelPaths(paths);
    } catch (const nlohmann::json::exception&) {
    } catch (const engine::Exception&) {
    }
    try {
        loader->PlaceModels(lights);
    } catch (const nlohmann::json::exception&) {
    } catch (const engine::Exception&) {
    }
    if (go->transform()->childCount() != 0) std::abort();  // nothing is cached here
    engine::Object::DestroyNow(go);
    return 0;
}
