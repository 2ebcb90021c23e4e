/*
 * Places a set of models in a scene from two JSON texts and turns a grid map into coloured boxes.
 * Start launches Load, which waits, fills ModelIdList with paths by id and then walks the
 * placements, looking each id up in that map, so the paths must be read before anything is placed.
 * Each copy's baked-lighting entries are handed to its renderers by ApplyLightInfo. MapGizmos
 * works apart from the loader and has one colour per known cell value.
 */
#include "devtools/test_model_loader.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "content/bundles/asset_async_loader.h"
#include "content/bundles/asset_bundle_manager.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/device/application.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/light_probe.h"
#include "engine/render/renderer.h"
#include "presentation/entity/lightmapped_lod.h"

namespace vorne {

using engine::Vector3;
using nlohmann::json;

namespace {

// Reads the first three elements and ignores further ones. An absent key or an element that is not
// a number throws from the JSON library instead of the FormatError below.
Vector3 Three(const json& e, const char* key) {
    const json& v = e.at(key);
    if (!v.is_array() || v.size() < 3)
        throw engine::FormatError(std::string("TestModelLoader: \"") + key + "\" needs 3 numbers");
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

}  // namespace

void TestModelLoader::Start() { StartRoutine(Load()); }

engine::Routine TestModelLoader::Load() {
    co_await engine::WaitSeconds{DelayLoad};
    // Both references are read after the wait, so lists assigned during the delay still count.
    // They are checked together, before the first parse, so ModelIdList is not filled when the
    // second list is null.
    engine::TextAsset* paths = ModelPathCfg.get();
    engine::TextAsset* lights = ModelLightInfoCfg.get();
    if (!paths || !lights) throw engine::NullObjectError("TestModelLoader: a model list is missing");
    ReadModelPaths(paths->text());
    PlaceModels(lights->text());
}

// Adds to ModelIdList without clearing it, so an id already there from an earlier call also counts
// as repeated.
void TestModelLoader::ReadModelPaths(std::string_view text) {
    json list = json::parse(text);
    if (!list.is_array()) throw engine::FormatError("TestModelLoader: the model path list is not an array");
    for (const json& e : list) {
        std::uint64_t id = e.at("Id").get<std::uint64_t>();
        std::string path = e.at("Path").get<std::string>();
        if (!ModelIdList.emplace(id, std::move(path)).second) engine::Log::Error("Error");
    }
}

// Needs ModelIdList filled beforehand: a placement whose id is not in it is skipped silently,
// while a model that cannot be had ends the whole walk with an exception.
void TestModelLoader::PlaceModels(std::string_view text) {
    json list = json::parse(text);
    if (!list.is_array()) throw engine::FormatError("TestModelLoader: the light info list is not an array");
    auto* manager = AssetBundles::AssetBundleManager::Instance();
    for (const json& e : list) {
        auto it = ModelIdList.find(e.at("modelId").get<std::uint64_t>());
        if (it == ModelIdList.end()) continue;
        auto loader = manager->LoadAssetAsync(it->second, engine::AssetKind::Any, false);
        // The tool takes the asset at once, as a cached or editor load gives it.
        auto* model = loader ? dynamic_cast<engine::SceneObject*>(loader->asset.get()) : nullptr;
        // A null loader, an asset not there yet and an asset that is no SceneObject all end up
        // here as a null model.
        if (!model) throw engine::InvalidStateError("TestModelLoader: the model " + it->second + " is not available");
        // All three vectors are read before Instantiate, so a malformed one throws before a copy
        // of this model exists.
        Vector3 pos = Three(e, "pos"), rot = Three(e, "rotate"), scale = Three(e, "scale");
        engine::SceneObject* copy = engine::Instantiate(model, transform());
        copy->transform()->set_position(pos);
        copy->transform()->set_rotation(engine::Quaternion::Euler(rot));
        copy->transform()->set_localScale(scale);
        std::vector<LightMapData> infos;
        // The light list is optional: when it is absent or not an array, infos stays empty and the
        // copy's renderers are left as they are.
        if (auto li = e.find("lightInfo"); li != e.end() && li->is_array()) {
            for (const json& item : *li) {
                LightMapData d;
                d.lightmapIndex = item.at("lightmapIndex").get<int>();
                const json& so = item.at("lightmapScaleOffset");
                if (so.is_array() && so.size() >= 4) {
                    for (std::size_t k = 0; k < 4; ++k) d.lightmapScaleOffset[k] = so.at(k).get<float>();
                } else {
                    // A short scale-offset cannot be applied: the entry is used up without effect.
                    engine::Log::Error("TestModelLoader: a lightmapScaleOffset needs 4 numbers");
                    // The entry is still added to infos: ApplyLightInfo takes it and then rejects
                    // the negative index, which keeps the later entries matched to their
                    // renderers.
                    d.lightmapIndex = -1;
                }
                infos.push_back(d);
            }
        }
        if (!infos.empty()) ApplyLightInfo(*copy, infos);
    }
}

// Pairs entries with renderers by order, so the subtree order must match the order of the list.
// With renderers A, B, C, where B has a StealLightmap, and three entries, A takes entry 0, B takes
// none and C takes entry 1.
void TestModelLoader::ApplyLightInfo(engine::SceneObject& instance, const std::vector<LightMapData>& infos) {
    std::vector<engine::Renderer*> renderers = instance.FindAllInSubtree<engine::Renderer>(true);
    const int lightmaps = engine::SceneLightmaps::count();
    std::size_t entry = 0;
    // The renderer index runs up to the smaller of the two counts; entries are taken only by
    // renderers that do not borrow their lighting, so the entry index never passes the list.
    for (std::size_t i = 0; i < renderers.size() && i < infos.size() && entry < infos.size(); ++i) {
        engine::Renderer* r = renderers[i];
        if (r->sceneObject()->GetComponent<StealLightmap>()) continue;
        // The entry is taken before its index is checked, so an unusable one costs its renderer
        // the lighting but does not shift the rest.
        const LightMapData& d = infos[entry++];
        // Valid indices run from 0 to lightmaps - 1; with two lightmaps, index 2 is skipped.
        if (d.lightmapIndex < 0 || d.lightmapIndex >= lightmaps) continue;
        r->set_lightmapIndex(d.lightmapIndex);
        r->set_lightmapScaleOffset(
            {d.lightmapScaleOffset[0], d.lightmapScaleOffset[1], d.lightmapScaleOffset[2], d.lightmapScaleOffset[3]});
    }
}

// Adds the wide, flat box only where no BoxCollider exists, so one set up beforehand keeps its
// size.
void MapGizmos::Start() {
    sceneObject()->set_layer(kLayer);
    if (!sceneObject()->GetComponent<engine::BoxCollider>()) {
        auto* box = sceneObject()->AddComponent<engine::BoxCollider>();
        if (box) box->set_size({1000, 0.1f, 1000});
    }
}

engine::Color MapGizmos::CellColor(int value) {
    switch (value) {
        case 0: return {0, 0, 0, 0.8f};
        case 1: return {0, 1, 0, 0.8f};
        case 2: return {1, 235.0f / 255, 4.0f / 255, 0.8f};
        case 3: return {1, 0, 0, 0.8f};
        default: throw engine::ArgumentError("MapGizmos: no colour for cell value " + std::to_string(value));
    }
}

void MapGizmos::OnDrawGizmos(std::vector<CellBox>& out) const {
    if (!engine::Application::isEditor()) return;
    CellBoxes(out);
}

// Cells are half a unit apart, so the map's bounds are doubled to walk them with integers, and
// GetValue takes the doubled coordinates. With startX 1 and endX 3, i runs from 2 to 5 and the
// centres lie at x = 1, 1.5, 2 and 2.5. Boxes are appended to out, and those added before an
// unknown cell value throws stay there.
void MapGizmos::CellBoxes(std::vector<CellBox>& out) const {
    if (!mapData || !bShowGizmos) return;
    for (int i = 2 * mapData->startX; i < 2 * mapData->endX; ++i)
        for (int j = 2 * mapData->startY; j < 2 * mapData->endY; ++j)
            out.push_back({{i * 0.5f, height, j * 0.5f}, {size, 50, size}, CellColor(mapData->GetValue(i, j))});
}

}  // namespace vorne
