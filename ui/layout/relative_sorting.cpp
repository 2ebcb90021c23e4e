/*
 * Keeps the sorting of a screen's parts in step with the screen's root, whichever of the two wakes
 * first. A root stores a layer and an order and pushes them to the elements below it; an element
 * that is enabled pulls the same values from its root through ChangeAll. Both ways end in
 * ChangeOrder and ChangeCanvasLayer, which skip values already applied. An element must have run
 * OnCreated before the root will push to it, and a root must be marked ready before an element
 * will pull from it.
 */
#include "ui/layout/relative_sorting.h"

#include <algorithm>

namespace vorne {

namespace {

engine::ui::CanvasRaycaster* AddRaycaster(engine::SceneObject* go) {
    auto* r = go->AddComponent<engine::ui::CanvasRaycaster>();
    if (r) r->set_ignoreBackFacing(false);
    return r;
}

}  // namespace

// ---- RelativeRootCanvas -----------------------------------------------------------------------

void RelativeRootCanvas::OnCreated() {
    canvas = engine::Ref<engine::ui::Canvas>(GetComponent<engine::ui::Canvas>());
    // A canvas that was already on the object is used as it is, and no raycaster is added beside
    // it.
    if (canvas) return;
    canvas = engine::Ref<engine::ui::Canvas>(sceneObject()->AddComponent<engine::ui::Canvas>());
    AddRaycaster(sceneObject());
}

void RelativeRootCanvas::set_layerID(int id) {
    if (id == _sortingLayer) return;
    _sortingLayer = id;
    SetLayer();
}

void RelativeRootCanvas::set_sortingOrder(int order) {
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    SetCanvasOrder();
}

void RelativeRootCanvas::SetCanvas() {
    if (engine::ui::Canvas* c = canvas.get()) {
        c->set_overrideSorting(true);
        c->set_sortingLayerId(_sortingLayer);
        c->set_sortingOrder(_sortingOrder);
    }
    // Elements ignore the root until this is set. Those that were enabled earlier, and so got
    // nothing from it, are reached by the two pushes that follow.
    isInit = true;
    SetLayer();
    SetCanvasOrder();
}

std::vector<RelativeSortingLayer*> RelativeRootCanvas::Elements() const {
    std::vector<RelativeSortingLayer*> out;
    if (!sceneObject()) return out;
    // An element whose OnCreated has not run has not looked up its canvas or own renderer yet, so
    // it is left out here and pulls the values itself when it is enabled.
    for (RelativeSortingLayer* e : sceneObject()->FindAllInSubtree<RelativeSortingLayer>(false))
        if (e->_isInit && e->isLive()) out.push_back(e);
    return out;
}

void RelativeRootCanvas::SetLayer() {
    if (engine::ui::Canvas* c = canvas.get()) c->set_sortingLayerId(_sortingLayer);
    for (RelativeSortingLayer* e : Elements()) e->ChangeCanvasLayer(_sortingLayer);
}

void RelativeRootCanvas::SetCanvasOrder() {
    if (engine::ui::Canvas* c = canvas.get()) c->set_sortingOrder(_sortingOrder);
    for (RelativeSortingLayer* e : Elements()) e->ChangeOrder(e->relativeOrder + _sortingOrder);
}

// ---- RelativeSortingLayer ---------------------------------------------------------------------

void RelativeSortingLayer::OnCreated() {
    selfRenderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    SetCanvas();
    _isInit = true;
}

void RelativeSortingLayer::set_needRaycaster(bool v) {
    _needRaycaster = v;
    SetRaycaster();
}

void RelativeSortingLayer::set_isUI(bool v) {
    _isUI = v;
    SetCanvas();
}

void RelativeSortingLayer::set_layerID(int layer) {
    if (layer == _layer) return;
    _layer = layer;
    SetLayer();
}

// An existing canvas is taken over whether or not isUI is set; a new one is created only for UI
// elements. It runs again when isUI changes.
void RelativeSortingLayer::SetCanvas() {
    addCanvas = engine::Ref<engine::ui::Canvas>(GetComponent<engine::ui::Canvas>());
    if (addCanvas || !_isUI || !sceneObject()) return;
    addCanvas = engine::Ref<engine::ui::Canvas>(sceneObject()->AddComponent<engine::ui::Canvas>());
    if (_needRaycaster && !GetComponent<engine::ui::CanvasRaycaster>())
        _graphicRaycaster = engine::Ref<engine::ui::CanvasRaycaster>(AddRaycaster(sceneObject()));
}

void RelativeSortingLayer::SetRaycaster() {
    if (!_needRaycaster || !sceneObject()) return;
    if (!_graphicRaycaster) _graphicRaycaster = engine::Ref<engine::ui::CanvasRaycaster>(GetComponent<engine::ui::CanvasRaycaster>());
    // A raycaster is added only to an object that has a canvas.
    if (!_graphicRaycaster && (addCanvas || GetComponent<engine::ui::Canvas>()))
        _graphicRaycaster = engine::Ref<engine::ui::CanvasRaycaster>(AddRaycaster(sceneObject()));
    if (engine::ui::CanvasRaycaster* r = _graphicRaycaster.get()) r->set_ignoreBackFacing(false);
}

std::vector<engine::Renderer*> RelativeSortingLayer::Renderers() const {
    std::vector<engine::Renderer*> out;
    if (!sceneObject()) return out;
    for (engine::Renderer* r : sceneObject()->FindAllInSubtree<engine::Renderer>(false))
        if (r->isShown()) out.push_back(r);
    return out;
}

void RelativeSortingLayer::SetLayer() {
    // Rejects -1, the unset state, along with anything else outside the 32 object layers.
    if (_layer < 0 || _layer > 31 || !sceneObject()) return;
    sceneObject()->set_layer(_layer);
    for (engine::Renderer* r : Renderers()) r->sceneObject()->set_layer(_layer);
}

void RelativeSortingLayer::ChangeAll() {
    if (!sceneObject()) return;
    // An unset layer is taken from the object itself and then spread to the renderers below.
    if (_layer == -1) {
        _layer = sceneObject()->layer();
        SetLayer();
    }
    RelativeRootCanvas* root = sceneObject()->FindInParents<RelativeRootCanvas>();
    if (!root || !root->isInit) return;
    const int order = relativeOrder + root->sortingOrder();
    const int layer = root->layerID();
    if (order == _curOrder && layer == _curCanvasLayer) return;
    ChangeOrder(order);
    ChangeCanvasLayer(layer);
    rootCanvas = engine::Ref<RelativeRootCanvas>(root);
}

void RelativeSortingLayer::ChangeOrder(int order) {
    if (order == _curOrder) return;
    if (engine::ui::Canvas* c = addCanvas.get()) {
        c->set_overrideSorting(true);
        c->set_sortingOrder(order);
    }
    engine::Renderer* self = selfRenderer.get();
    for (engine::Renderer* r : Renderers()) {
        if (r == self) continue;
        // The shift is kept per renderer because each may have missed a change while hidden. One
        // authored at 3 goes to 108 for order 105, then to 208 for order 205, as 108 + (205 -
        // 105). Disabling subtracts 205 and gives 3 again.
        auto it = std::find_if(shifted_.begin(), shifted_.end(), [r](const auto& e) { return e.first.get() == r; });
        if (it == shifted_.end()) {
            shifted_.emplace_back(engine::Ref<engine::Renderer>(r), 0);
            it = shifted_.end() - 1;
        }
        r->set_sortingOrder(r->sortingOrder() + (order - it->second));
        it->second = order;
    }
    if (self && self->isShown()) {
        // The original order is saved only before the first overwrite; a second save would record
        // the element's order as the renderer's own.
        if (!selfSet_) {
            selfBaseOrder_ = self->sortingOrder();
            selfSet_ = true;
        }
        self->set_sortingOrder(order);
    }
    _curOrder = order;
}

void RelativeSortingLayer::ChangeCanvasLayer(int sortingLayerID) {
    if (sortingLayerID == _curCanvasLayer) return;
    _curCanvasLayer = sortingLayerID;
    if (engine::ui::Canvas* c = addCanvas.get()) {
        c->set_overrideSorting(true);
        c->set_sortingLayerId(sortingLayerID);
    }
    // The own renderer is included here, since the layer id is replaced and not added to.
    for (engine::Renderer* r : Renderers()) r->set_sortingLayerId(sortingLayerID);
}

void RelativeSortingLayer::OnDeactivated() {
    // Subtracting the shift, and not restoring a saved order, keeps changes made by other code in
    // between. Renderers destroyed meanwhile yield null and are skipped.
    for (auto& [ref, by] : shifted_)
        if (engine::Renderer* r = ref.get()) r->set_sortingOrder(r->sortingOrder() - by);
    shifted_.clear();
    if (engine::Renderer* self = selfRenderer.get(); self && selfSet_) self->set_sortingOrder(selfBaseOrder_);
    selfSet_ = false;
    // Back to the starting values, so the next ChangeAll compares against 0 and applies the root's
    // values afresh, and reads the object's layer again.
    _curOrder = 0;
    _curCanvasLayer = 0;
    _layer = -1;
}

void RelativeSortingLayer::InitiativeChangeAll() {
    if (_isInit) ChangeAll();
}

void RelativeSortingLayer::IntiativeChangeCanvasLayer(int sortingLayerID) {
    if (_isInit) ChangeCanvasLayer(sortingLayerID);
}

// Takes the root's order, not the final one: with relativeOrder 5, passing 100 sorts the element
// at 105.
void RelativeSortingLayer::IntiaticeChangeCanvasOrder(int order) {
    if (_isInit) ChangeOrder(relativeOrder + order);
}

}  // namespace vorne
