// The UI coordinate, bounds and raycast utilities.
#include <gmock/gmock.h>

#include <climits>

#include "engine/object/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/ui_widgets/widget_fixture.h"
#include "ui/listeners/ui_drag_listener.h"
#include "ui/widgets/ui_utility.h"

namespace widgets_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::ui::PointerEvent;
using vorne::UIUtility;

// Geometry, raycast and event-forwarding helpers are checked against a small scene: a front square
// lying inside a larger back square, with a prepared pointer event at (200, 200) that hits both.
// The raycast tests use that event directly, and the forwarding test sends it on to listeners.
// Several tests resize or replace parts of the scene, which works because the setup builds it anew
// for each test.
class UIUtilityTest : public WidgetTest {
protected:
    void SetUp() override {
        // Must come first: the boxes below are placed on the canvas that the base setup provides.
        WidgetTest::SetUp();
        back = Box("back", canvas, 100, 100, 300, 300);
        front = Box("front", canvas, 150, 150, 100, 100);
        Frame();
        at.position = {200, 200};
    }
    SceneObject* back = nullptr;
    SceneObject* front = nullptr;
    PointerEvent at;
};

// Being over a target means that it is the first hit. At (200, 200) the front box hides the back
// one; at (300, 300) only the back box, which spans 100 to 400, is left.
TEST_F(UIUtilityTest, PointerTestsLookAtTheHitsFrontToBack) {
    EXPECT_TRUE(UIUtility::IsPointerOverTarget(at, front));
    EXPECT_FALSE(UIUtility::IsPointerOverTarget(at, back));
    EXPECT_TRUE(UIUtility::IsPointerOverTarget(0, {300, 300}, back));

    struct Case {
        int depth;
        bool front, back;
    };
    // Here the depth is the last hit index to look at: 0 sees the front box only, 1 also the one
    // behind it, and a negative value sets no limit. The integer extremes guard against overflow
    // in depth arithmetic.
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{-1, true, true}, Case{INT_MAX, true, true},
                         Case{INT_MIN, true, true}}) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(UIUtility::IsPointerContainsTarget(at, front, c.depth), c.front);
        EXPECT_EQ(UIUtility::IsPointerContainsTarget(at, back, c.depth), c.back);
    }
    struct Find {
        int depth;
        SceneObject* expected;
    };
    // Here the depth counts from one: 1 is the front box, 2 the back. Zero, negative values and
    // depths past the last hit find nothing.
    for (const Find f : {Find{0, nullptr}, Find{1, front}, Find{2, back}, Find{4, nullptr}, Find{-3, nullptr},
                         Find{INT_MAX, nullptr}, Find{INT_MIN, nullptr}}) {
        SCOPED_TRACE(f.depth);
        EXPECT_EQ(UIUtility::FindRaycastTarget(at, f.depth), f.expected);
        // Starts as a real object, so a null result shows that the output is overwritten even when
        // nothing is found. The return value ignores the depth: the back box is among the hits in
        // every case.
        SceneObject* found = front;
        EXPECT_TRUE(UIUtility::IsPointerContainsAndFindTarget(at, back, f.depth, found));
        EXPECT_EQ(found, f.expected);
    }
    PointerEvent nowhere;
    nowhere.position = {1000, 700};
    EXPECT_FALSE(UIUtility::IsPointerOverTarget(nowhere, canvas));
    EXPECT_EQ(UIUtility::FindRaycastTarget(nowhere, 1), nullptr);
}

// Both listeners on the back box receive the forwarded click, and the second forwards another
// event before the first call has returned. The press state saved for the outer event must survive
// the inner one.
TEST_F(UIUtilityTest, ForwardingKeepsThePressStateAlsoWhenNested) {
    auto* target = back->AddComponent<vorne::UIDragListener>();
    target->OnClick = Recorder("click");
    // The target's own handler forwards another event (and rewrites this one) on the way.
    SceneObject* other = Box("other", canvas, 600, 0, 10, 10);
    env.Global().Set("other", other);
    env.Global().Set("front", front);
    env.RunChunk(R"(
        inner = Native.Engine.PointerEvent()
        function nested(e)
            calls[#calls + 1] = 'nested'
            Native.UIUtility.PassPointerClickEventToTarget(other, inner)
        end)",
                 "nested");
    auto* relay = back->AddComponent<vorne::UIDragListener>();
    relay->OnClick = env.Global().Get<script::Function>("nested");
    relay->clickTimeInterval = 0;
    // Both fields name an object other than the forwarding target, so a target left behind in them
    // would be noticed.
    at.pressedObject = front;
    at.draggedObject = front;
    UIUtility::PassPointerClickEventToTarget(back, at);
    EXPECT_THAT(Calls(), ::testing::ElementsAre("click", "nested"));
    EXPECT_EQ(at.pressedObject.get(), front);
    EXPECT_EQ(at.draggedObject.get(), front);
    EXPECT_EQ(at.enteredObject.get(), nullptr);
}

// Repeated calls share one event, so the 7 written through the reference is seen by the next call.
// Once another event system has taken over, the id is back at its default of -1, and nothing
// carries over from the old system.
TEST_F(UIUtilityTest, TheCachedEventBelongsToOneEventSystem) {
    PointerEvent& first = UIUtility::CachedEvent();
    first.pointerId = 7;
    EXPECT_EQ(UIUtility::CachedEvent().pointerId, 7);
    engine::Object::DestroyNow(system->sceneObject());
    SceneObject* es = SceneObject::Create("events2");
    es->AddComponent<engine::ui::EventSystem>();
    EXPECT_EQ(UIUtility::CachedEvent().pointerId, -1);  // a new event, not the old one
}

TEST_F(UIUtilityTest, HollowMeshFramesTheHollowRectangle) {
    auto* g = back->GetComponent<engine::ui::Graphic>();
    g->set_color({1, 0.5f, 0, 1});
    engine::ui::MeshBuilder mb;
    UIUtility::PopulateHollowMesh(mb, g, Rt(front));
    // Four outer corners come first, then four inner ones, in the graphic's own coordinates: the
    // hollow starts at 150 - 100 = 50 and ends at 250 - 100 = 150. Each of the four sides takes
    // two triangles, 4 x 2 x 3 = 24 indices, and the last side wraps round to corners 0 and 4.
    ASSERT_EQ(mb.vertexCount(), 8);
    ASSERT_EQ(mb.indexCount(), 24);
    EXPECT_EQ(mb.VertexAt(2)->position, Vector3(300, 300, 0));
    EXPECT_EQ(mb.VertexAt(4)->position, Vector3(50, 50, 0));
    EXPECT_EQ(mb.VertexAt(6)->position, Vector3(150, 150, 0));
    EXPECT_EQ(mb.VertexAt(0)->color.g, 128);  // 127.5 rounds to the even neighbour
    EXPECT_THAT(mb.indices(), ::testing::ElementsAre(4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7,
                                                      0, 4));

    // A hollow as large as the graphic: eight triangles of zero area.
    UIUtility::PopulateHollowMesh(mb, g, Rt(back));
    const auto& v = mb.vertices();
    const auto& ix = mb.indices();
    // The builder is reused, so this loop also shows that the second call replaced the first mesh,
    // whose triangles did have area.
    for (std::size_t t = 0; t < ix.size(); t += 3) {
        Vector3 a = v[ix[t]].position, b = v[ix[t + 1]].position, c = v[ix[t + 2]].position;
        // The cross product of two edges is twice the triangle's signed area.
        EXPECT_FLOAT_EQ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    }
}

TEST_F(UIUtilityTest, ClampsAndAspects) {
    struct Case {
        float aspect, w, h, outW, outH;
    };
    SceneObject* target = Box("target", canvas, 0, 0, 10, 10);
    // The result is the largest size of that aspect that fits. For 1000 x 400, the height gives
    // 400 x 2 = 800, which fits. For 1000 x 600 it would give 1200, so the width decides and the
    // height becomes 1000 / 2 = 500.
    for (const Case c : {Case{2, 1000, 400, 800, 400}, Case{2, 1000, 600, 1000, 500}}) {
        Rt(back)->set_sizeDelta({c.w, c.h});
        UIUtility::ClampOnRectWithAspect(Rt(target), Rt(back), c.aspect);
        EXPECT_EQ(Rt(target)->sizeDelta(), Vector2(c.outW, c.outH));
    }
    // A child reaching past the root's right and bottom edges is moved back inside.
    SceneObject* root = engine::ui::CreateElement("root", canvas->transform());
    Rt(root)->set_sizeDelta({200, 200});
    SceneObject* child = engine::ui::CreateElement("child", root->transform());
    Rt(child)->set_sizeDelta({50, 50});
    // The root reaches 100 from its centre and the child 25 from its own, so the child's centre
    // may go to 100 - 25 = 75 either way: 90 becomes 75 and -120 becomes -75.
    Rt(child)->set_anchoredPosition({90, -120});
    UIUtility::ClampOnRect(Rt(root), Rt(child));
    EXPECT_EQ(Rt(child)->anchoredPosition(), Vector2(75, -75));
}

TEST_F(UIUtilityTest, MeshBoundsAreInWorldSpace) {
    SceneObject* go = SceneObject::Create("model");
    go->transform()->set_position({10, 0, 0});
    go->transform()->set_localScale({2, 2, 2});
    auto* filter = go->AddComponent<engine::MeshFilter>();
    filter->set_mesh(engine::Mesh::CreateCube(1));
    // The unit cube doubles with the object's scale and moves with its position, so both must be
    // applied to the mesh's local bounds.
    const engine::Bounds b = UIUtility::GetWorldBounds(go->transform(), false, false);
    EXPECT_EQ(b.center, Vector3(10, 0, 0));
    EXPECT_EQ(b.size(), Vector3(2, 2, 2));
    // Nothing to measure: an empty box where the object is.
    SceneObject* empty = SceneObject::Create("empty");
    empty->transform()->set_position({1, 2, 3});
    const engine::Bounds e = UIUtility::GetWorldBounds(empty->transform(), false, true);
    EXPECT_EQ(e.center, Vector3(1, 2, 3));
    EXPECT_EQ(e.size(), Vector3::zero());
}

TEST_F(UIUtilityTest, OverlayCanvasConversionsUseTheScaleFactor) {
    auto* c = canvas->GetComponent<engine::ui::Canvas>();
    c->set_scaleFactor(2);
    // A frame runs so that the new factor has taken effect before anything is converted.
    Frame();
    // The canvas origin is the middle of the screen, so points are shifted by (640, 360) as well
    // as scaled, whereas sizes are only multiplied or divided by 2.
    EXPECT_EQ(UIUtility::ScreenToCanvasPoint(c, {640, 360}), Vector3(0, 0, 0));
    EXPECT_EQ(UIUtility::CanvasToScreenPoint(c, {0, 0}), Vector2(640, 360));
    EXPECT_EQ(UIUtility::CanvasToScreenSize(c, {10, 20}), Vector2(20, 40));
    EXPECT_EQ(UIUtility::ScreenToCanvasSize(c, {10, 20}), Vector2(5, 10));
    const engine::Rect r = UIUtility::CornersToRect(Rt(front)->WorldCorners());
    // The front box is 100 units wide, and its world corners already include the factor: 100 x 2 =
    // 200.
    EXPECT_EQ(r.width, 200);
}

}  // namespace
}  // namespace widgets_test
