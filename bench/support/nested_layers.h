#pragma once
// The UI stack of the pointer benchmarks: `depth` nested elements under a new canvas with a
// raycaster, each a square 25 px smaller than its parent (600 px first), inset 10 px from its
// parent's lower-left corner (the first at (100, 60)), drawn by a plain rectangle. `onLayer(i, go)`
// runs for each, outermost first, after its graphic is added.
#include "engine/object/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"

namespace vorne_bench {

template <class OnLayer>
void NestedLayers(int depth, OnLayer&& onLayer) {
    using namespace engine;
    using namespace engine::ui;
    SceneObject* canvas = CreateElement("canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasRaycaster>();
    SceneObject* parent = canvas;
    for (int i = 0; i < depth; ++i) {
        SceneObject* go = CreateElement("layer", parent->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        const float size = 600.0f - 25.0f * static_cast<float>(i);
        rt->set_sizeDelta({size, size});
        rt->set_anchoredPosition({i == 0 ? 100.0f : 10.0f, i == 0 ? 60.0f : 10.0f});
        go->AddComponent<ColorRect>();
        onLayer(i, go);
        parent = go;
    }
}

}  // namespace vorne_bench
