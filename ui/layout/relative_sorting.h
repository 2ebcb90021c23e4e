#pragma once
// Relative canvas sorting. RelativeRootCanvas on a screen's root fixes the screen's sorting
// layer and order; RelativeSortingLayer on an effect or sub-panel inside it keeps the element's
// renderers and canvas at the root's order plus `relativeOrder`, and follows when the root's
// order or layer changes. Main thread only.
//
// An element remembers how far it shifted each renderer below it, so it takes back exactly
// that when it is disabled: enable and disable cycles, and renderers that appear or vanish in
// between, never make the orders drift. The renderer on the element's own object is not shifted:
// it takes the element's order itself (and gets its own order back when the element is
// disabled).
#include <utility>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycasters.h"

namespace vorne {

class RelativeSortingLayer;

class RelativeRootCanvas : public engine::LiveComponent {
public:
    int layerID() const noexcept { return _sortingLayer; }
    void set_layerID(int id);
    int sortingOrder() const noexcept { return _sortingOrder; }
    void set_sortingOrder(int order);

    void SetCanvas();
    void SetLayer();
    void SetCanvasOrder();

    void OnCreated() override;
    void OnActivated() override { SetCanvas(); }
    void Start() override { SetCanvas(); }
    void OnDeactivated() override { isInit = false; }

    int _sortingOrder = 0;
    int _sortingLayer = 0;
    engine::Ref<engine::ui::Canvas> canvas;
    bool isInit = false;

private:
    // The set-up, live elements in the object and below it.
    std::vector<RelativeSortingLayer*> Elements() const;
};

class RelativeSortingLayer : public engine::LiveComponent {
public:
    bool needRaycaster() const noexcept { return _needRaycaster; }
    void set_needRaycaster(bool v);
    bool isUI() const noexcept { return _isUI; }
    void set_isUI(bool v);
    int layerID() const noexcept { return _layer; }
    void set_layerID(int layer);

    void ChangeAll();
    void ChangeOrder(int order);
    void ChangeCanvasLayer(int sortingLayerID);
    bool IsSameOrder(int order) const noexcept { return order == _curOrder; }
    bool IsSameCanvasLayer(int sortingLayerID) const noexcept { return sortingLayerID == _curCanvasLayer; }
    void SetLayer();
    void SetRaycaster();
    void SetCanvas();
    void InitiativeChangeAll();
    void IntiativeChangeCanvasLayer(int sortingLayerID);
    void IntiaticeChangeCanvasOrder(int order);

    void OnCreated() override;
    void OnActivated() override { ChangeAll(); }
    void Start() override { ChangeAll(); }
    void OnDeactivated() override;

    bool _needRaycaster = false;
    bool _isUI = false;
    int _layer = -1;
    int _curCanvasLayer = 0;
    int _curOrder = 0;
    engine::Ref<engine::ui::CanvasRaycaster> _graphicRaycaster;
    engine::Ref<engine::ui::Canvas> addCanvas;
    engine::Ref<engine::Renderer> selfRenderer;
    bool _isInit = false;
    int relativeOrder = 0;
    engine::Ref<RelativeRootCanvas> rootCanvas;

private:
    // The live renderers in the object and below it.
    std::vector<engine::Renderer*> Renderers() const;
    // Renderers below the element that it shifted, with how far.
    std::vector<std::pair<engine::Ref<engine::Renderer>, int>> shifted_;
    // The own renderer's order from before the element set it.
    bool selfSet_ = false;
    int selfBaseOrder_ = 0;
};

}  // namespace vorne
