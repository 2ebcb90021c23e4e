// Relative canvas sorting: elements follow their root's order and layer, give back exactly what
// they shifted when disabled, and the components add the canvases and raycasters they need.
#include <gtest/gtest.h>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/ui_component.h"
#include "tests/support/frame_driver.h"
#include "ui/layout/relative_sorting.h"

namespace vorne {
namespace {

using engine::MeshRenderer;
using engine::SceneObject;

// Checks that renderers and canvases below a root draw at the root's order plus their element's
// offset, and get their own values back when the element is disabled. The fixture puts a root at
// order 100 above one element with offset 5. That element has a renderer on its own object and two
// on children, where A starts at 0 and B at 1. Changes made on the root travel down to the
// element, which shifts its renderers; the expected orders are mostly read straight after a
// change, with no frame between.
class RelativeSortingTest : public vorne_test::SteppedTest {
protected:
    RelativeSortingTest() {
        rootGo = engine::ui::CreateElement("Screen");
        root = rootGo->AddComponent<RelativeRootCanvas>();
        root->set_sortingOrder(100);
        effect = engine::ui::CreateElement("Effect", rootGo->transform());
        own = effect->AddComponent<MeshRenderer>();
        a = engine::ui::CreateElement("A", effect->transform())->AddComponent<MeshRenderer>();
        b = engine::ui::CreateElement("B", effect->transform())->AddComponent<MeshRenderer>();
        // A starting order other than 0 shows that the shift is added: B must stay one above A, at
        // 106 against 105.
        b->set_sortingOrder(1);
        element = effect->AddComponent<RelativeSortingLayer>();
        element->relativeOrder = 5;
        Frame();
    }
    void ExpectOrders(int first, int second) {
        EXPECT_EQ(a->sortingOrder(), first);
        EXPECT_EQ(b->sortingOrder(), second);
    }

    SceneObject* rootGo = nullptr;
    RelativeRootCanvas* root = nullptr;
    SceneObject* effect = nullptr;
    MeshRenderer* own = nullptr;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    RelativeSortingLayer* element = nullptr;
};

TEST_F(RelativeSortingTest, ChildRenderersDrawAtTheRootsOrderPlusTheOffset) {
    ExpectOrders(105, 106);
    // This renderer sits on the element's own object. Adding the shift of 105 twice would give
    // 210.
    EXPECT_EQ(own->sortingOrder(), 105) << "the element's own renderer takes its order once";
    root->set_sortingOrder(200);
    ExpectOrders(205, 206);
    EXPECT_EQ(own->sortingOrder(), 205);
    // Setting the same order again must not add another shift on top.
    root->set_sortingOrder(200);
    ExpectOrders(205, 206);
}

TEST_F(RelativeSortingTest, EnableAndDisableCyclesNeverDrift) {
    root->set_sortingOrder(200);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        element->set_enabled(false);
        // Disabling takes the whole shift of 205 off again, leaving the starting orders. An error
        // here would grow with each cycle.
        ExpectOrders(0, 1);
        EXPECT_EQ(own->sortingOrder(), 0);
        element->set_enabled(true);
        Frame();
        ExpectOrders(205, 206);
        EXPECT_EQ(own->sortingOrder(), 205);
    }
    // A renderer hidden while the element applied its order is not taken back on disable.
    b->sceneObject()->SetActive(false);
    root->set_sortingOrder(300);
    b->sceneObject()->SetActive(true);
    element->set_enabled(false);
    // B was inactive while the root went from 200 to 300, yet must come back to 1. If it still
    // stood at 206 and 305 were taken off, it would end at -99.
    ExpectOrders(0, 1);
    element->set_enabled(true);
    ExpectOrders(305, 306);
}

TEST_F(RelativeSortingTest, SortingLayersFollowTheRoot) {
    const int layer = engine::SortingLayers::Add("Effects");
    // Set on the root alone; the renderers, the element's own check and the root's canvas must all
    // see it.
    root->set_layerID(layer);
    EXPECT_EQ(a->sortingLayerId(), layer);
    EXPECT_EQ(own->sortingLayerId(), layer);
    EXPECT_TRUE(element->IsSameCanvasLayer(layer));
    EXPECT_EQ(root->canvas->sortingLayerId(), layer);
}

TEST_F(RelativeSortingTest, RootAndPanelsAddTheirCanvasAndRaycaster) {
    ASSERT_TRUE(root->canvas.alive());
    EXPECT_TRUE(root->canvas->overrideSorting());
    EXPECT_EQ(root->canvas->sortingOrder(), 100);
    auto* rootCaster = rootGo->GetComponent<engine::ui::CanvasRaycaster>();
    ASSERT_NE(rootCaster, nullptr);
    EXPECT_FALSE(rootCaster->ignoreBackFacing());

    SceneObject* panel = engine::ui::CreateElement("Panel", rootGo->transform());
    auto* sub = panel->AddComponent<RelativeSortingLayer>();
    sub->relativeOrder = 2;
    sub->set_needRaycaster(true);
    EXPECT_EQ(panel->GetComponent<engine::ui::Canvas>(), nullptr) << "not a UI panel yet";
    // Asking for a raycaster had no effect by itself. Becoming a UI panel adds the canvas and then
    // the requested raycaster too.
    sub->set_isUI(true);
    ASSERT_NE(panel->GetComponent<engine::ui::Canvas>(), nullptr);
    ASSERT_NE(panel->GetComponent<engine::ui::CanvasRaycaster>(), nullptr);
    Frame();
    EXPECT_TRUE(panel->GetComponent<engine::ui::Canvas>()->overrideSorting());
    // The panel's canvas follows the same rule as the renderers: 100 from the root plus its offset
    // of 2.
    EXPECT_EQ(panel->GetComponent<engine::ui::Canvas>()->sortingOrder(), 102);
    EXPECT_EQ(sub->rootCanvas.get(), root);
}

TEST_F(RelativeSortingTest, ExistingRootCanvasIsKeptAndCallsWaitForSetUp) {
    SceneObject* go = engine::ui::CreateElement("Other");
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    auto* other = go->AddComponent<RelativeRootCanvas>();
    EXPECT_EQ(other->canvas.get(), canvas);
    // An object that already has a canvas keeps it and gets no raycaster added, unlike the
    // fixture's root, which started without either.
    EXPECT_EQ(go->GetComponent<engine::ui::CanvasRaycaster>(), nullptr);
    // The argument stands in for the root's order and replaces the old shift: 50 plus 5 gives 55,
    // not 155.
    element->IntiaticeChangeCanvasOrder(50);
    ExpectOrders(55, 56);
    EXPECT_TRUE(element->IsSameOrder(55));
}

TEST_F(RelativeSortingTest, RenderLayersFollowTheElement) {
    // This is the scene object's render layer, passed on to the children, and not the sorting
    // layer that the root's setter of the same name changes.
    element->set_layerID(5);
    EXPECT_EQ(effect->layer(), 5);
    EXPECT_EQ(a->sceneObject()->layer(), 5);
    element->set_enabled(false);
    EXPECT_EQ(element->layerID(), -1);
}

}  // namespace
}  // namespace vorne
