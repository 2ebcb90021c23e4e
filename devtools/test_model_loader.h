#pragma once
// TestModelLoader: after a delay, places the test scene's models from two JSON text assets (model
// paths by id, and placements with baked-lighting entries per model), loading each model through
// the bundle manager. MapGizmos shows grid map cells in the editor; LightMapData is one
// baked-lighting entry. Not script-facing; main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "navigation/astar/map_data.h"

namespace engine {
class SceneObject;
}

namespace vorne {

struct LightMapData {
    int lightmapIndex = -1;
    std::array<float, 4> lightmapScaleOffset{1, 1, 0, 0};
};

class TestModelLoader : public engine::Cloneable<TestModelLoader> {
public:
    engine::Ref<engine::TextAsset> ModelPathCfg;
    engine::Ref<engine::TextAsset> ModelLightInfoCfg;
    float DelayLoad = 0;
    std::map<std::uint64_t, std::string> ModelIdList;

    void Start() override;

    // The model list text: each "Id" with its "Path"; a repeated id logs "Error" and keeps the
    // first path. Throws on text that is not such a list.
    void ReadModelPaths(std::string_view json);
    // Places every model of the light-info text whose id is listed; throws (ending the load) on
    // a bad element, leaving the models placed before.
    void PlaceModels(std::string_view json);
    // Gives the instance's renderers their entries (see the test-scene tools' rules).
    static void ApplyLightInfo(engine::SceneObject& instance, const std::vector<LightMapData>& infos);

private:
    engine::Routine Load();
};

class MapGizmos : public engine::Cloneable<MapGizmos> {
public:
    static constexpr int kLayer = 31;

    bool bShowGizmos = true;
    float height = 2;
    float size = 0.4f;
    MapData* mapData = nullptr;

    struct CellBox {
        engine::Vector3 center;
        engine::Vector3 size;
        engine::Color color;
    };

    void Start() override;
    // Editor only: the boxes of the map's cells (nothing outside the editor, without data, or
    // with the view off). A cell value without a colour throws engine::ArgumentError.
    void OnDrawGizmos(std::vector<CellBox>& out) const;
    // The boxes, wherever it runs (the editor pass and tests).
    void CellBoxes(std::vector<CellBox>& out) const;
    static engine::Color CellColor(int value);
};

}  // namespace vorne
