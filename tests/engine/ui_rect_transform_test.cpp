/*
 * Checks how a rectangle's anchors, pivot, size and anchored position determine its place inside
 * its parent, and how changes travel between them. Most tests hang an element under the same 200 x
 * 100 parent, set a few properties and compare the derived ones with numbers worked out by hand. A
 * new element is anchored and pivoted at the centre, and several expected values rest on that
 * default. The later tests cover resizing the parent, corners under scale, turning a plain object
 * into a rectangle, and copying a tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/object/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"

namespace engine {
namespace {

// The cast is unchecked, so it may be used just on objects whose transform is a RectTransform,
// such as those from CreateElement. A plain SceneObject qualifies after the component has been
// added.
RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A parent 200 x 100 with its pivot at the lower-left, so its rect is (0, 0, 200, 100).
SceneObject* Parent() {
    SceneObject* p = ui::CreateElement("parent");
    Rt(p)->set_pivot({0, 0});
    Rt(p)->set_sizeDelta({200, 100});
    return p;
}

// One row of inputs and the results derived from them. The size is the parent's size times the
// anchor spread, plus sizeDelta; the rect then starts at minus pivot times size. The local
// position is the anchor point in the parent plus the anchored position.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;              // in the element's own space
    Vector2 localPosition;  // in the parent's space
    // Distances from the lower-left corner to anchorMin and from the upper-right corner to
    // anchorMax: anchored - sizeDelta * pivot and anchored + sizeDelta * (1 - pivot).
    Vector2 lowerLeft, upperRight;
};

class RectMaths : public testing::TestWithParam<RectCase> {};

// Sets the five inputs and reads back four derived values. In the "stretched" row the anchors span
// the parent, so the size is 200 - 20 by 100 - 10, or 180 x 90, and the centred pivot starts the
// rect at (-90, -45).
TEST_P(RectMaths, RectPositionAndOffsetsFollowAnchorsAndPivot) {
    const RectCase& c = GetParam();
    SceneObject* p = Parent();
    SceneObject* e = ui::CreateElement("e", p->transform());
    RectTransform* rt = Rt(e);
    rt->set_anchorMin(c.anchorMin);
    rt->set_anchorMax(c.anchorMax);
    rt->set_pivot(c.pivot);
    rt->set_sizeDelta(c.sizeDelta);
    rt->set_anchoredPosition(c.anchored);
    EXPECT_EQ(rt->rect(), c.rect);
    EXPECT_EQ(Vector2(rt->localPosition()), c.localPosition);
    EXPECT_EQ(rt->lowerLeftOffset(), c.lowerLeft);
    EXPECT_EQ(rt->upperRightOffset(), c.upperRight);
}

// Each row's name becomes part of the test's name, so it must be unique and use letters, digits
// and underscores. As a worked row, "top_left_pivot" has its anchor at (0, 100); adding (5, -5)
// gives the position (5, 95), and its lower-left offset is (5 - 0, -5 - 30) = (5, -35).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectMaths,
    testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {-20, -10, 40, 20}, {100, 50},
                 {-20, -10}, {20, 10}},
        RectCase{"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {10, -5}, {-20, -10, 40, 20}, {110, 45},
                 {-10, -15}, {30, 5}},
        RectCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-90, -45, 180, 90}, {100, 50},
                 {10, 5}, {-10, -5}},
        RectCase{"top_left_pivot", {0, 1}, {0, 1}, {0, 1}, {50, 30}, {5, -5}, {0, -30, 50, 30}, {5, 95}, {5, -35},
                 {55, -5}},
        RectCase{"stretch_width_only", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {0, 0}, {-100, -15, 200, 30},
                 {100, 50}, {0, -15}, {0, 15}},
        RectCase{"pivot_right", {1, 0}, {1, 0}, {1, 0}, {60, 40}, {0, 0}, {-60, 0, 60, 40}, {200, 0}, {-60, 0},
                 {0, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransform, ParentResizeMovesAndStretchesChildrenAndNotifiesComponents) {
    // Counts the resize callbacks, to tell a real change of size from a mere move.
    struct Counter : public ui::UiComponent {
        int resized = 0;
        void OnRectResized() override { ++resized; }
    };
    SceneObject* p = Parent();
    SceneObject* stretch = ui::CreateElement("s", p->transform());
    Rt(stretch)->set_anchorMin({0, 0});
    Rt(stretch)->set_anchorMax({1, 1});
    Rt(stretch)->set_sizeDelta({0, 0});
    SceneObject* fixed = ui::CreateElement("f", p->transform());
    Rt(fixed)->set_anchorMin({1, 1});
    Rt(fixed)->set_anchorMax({1, 1});
    Rt(fixed)->set_sizeDelta({10, 10});
    // The counters join after the anchors and sizes are set, so those setters do not add to the
    // counts.
    auto* cs = stretch->AddComponent<Counter>();
    auto* cf = fixed->AddComponent<Counter>();

    // The stretched child takes the full 300 x 150 around its centred pivot. The other hangs on
    // the parent's upper-right corner, which moves to (300, 150) and takes it along at its fixed
    // 10 x 10.
    Rt(p)->set_sizeDelta({300, 150});
    EXPECT_EQ(Rt(stretch)->rect(), Rect(-150, -75, 300, 150));
    EXPECT_EQ(Vector2(Rt(fixed)->localPosition()), Vector2(300, 150));
    EXPECT_EQ(cs->resized, 1);
    EXPECT_EQ(cf->resized, 0);  // it moved, but kept its size
    // Writing the size it already has must not send another callback.
    Rt(p)->set_sizeDelta({300, 150});
    EXPECT_EQ(cs->resized, 1);
}

// The centred anchor lies at (100, 50) in the parent, so a local position of (120, 40) becomes an
// anchored one of (20, -10), while z passes through unchanged. Once the parent is 400 wide the
// anchor is at (200, 50), and the same offset gives (220, 40).
TEST(RectTransform, SettingLocalPositionRederivesAnchoredPosition) {
    SceneObject* p = Parent();
    SceneObject* e = ui::CreateElement("e", p->transform());
    Rt(e)->set_localPosition({120, 40, 7});
    EXPECT_EQ(Rt(e)->anchoredPosition(), Vector2(20, -10));
    EXPECT_FLOAT_EQ(Rt(e)->anchoredPosition3D().z, 7);
    // The anchored position is the truth from now on: the parent grows, the child keeps its offset.
    Rt(p)->set_sizeDelta({400, 100});
    EXPECT_EQ(Vector2(Rt(e)->localPosition()), Vector2(220, 40));
}

TEST(RectTransform, OffsetsSizeAlongAxisAndEdgePlacement) {
    SceneObject* p = Parent();
    RectTransform* rt = Rt(ui::CreateElement("e", p->transform()));
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    // The offsets are insets from the stretched anchors: the width is 200 - 10 - 30 = 160 and the
    // height 100 - 20 - 5 = 75.
    rt->set_lowerLeftOffset({10, 20});
    rt->set_upperRightOffset({-30, -5});
    EXPECT_EQ(rt->rect().size(), Vector2(160, 75));
    EXPECT_EQ(rt->lowerLeftOffset(), Vector2(10, 20));
    EXPECT_EQ(rt->upperRightOffset(), Vector2(-30, -5));

    // The anchors already span 200, so a width of 50 is stored as a sizeDelta of 50 - 200 = -150.
    rt->SetSizeAlong(Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(rt->rect().width, 50);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, -150);

    struct EdgeCase {
        RectEdge edge;
        float inset, size;
        float from, to;  // the placed span along the edge's axis, in the parent's space
    };
    // Insets run inward from the named edge. For the right edge, the far side is at 200 - 10 = 190
    // and the near side 30 before it, at 160; for the top, they are 100 - 5 = 95 and 75.
    const EdgeCase cases[] = {
        {RectEdge::Left, 10, 30, 10, 40},
        {RectEdge::Right, 10, 30, 160, 190},
        {RectEdge::Top, 5, 20, 75, 95},
        {RectEdge::Bottom, 5, 20, 5, 25},
    };
    for (const auto& c : cases) {
        RectTransform* x = Rt(ui::CreateElement("x", p->transform()));
        // An off-centre pivot shows that the placement allows for it: the span must come out the
        // same wherever the pivot is.
        x->set_pivot({0.25f, 0.75f});
        x->PlaceAtEdge(c.edge, c.inset, c.size);
        auto corners = x->WorldCorners();  // the parent sits at the origin, unrotated
        bool vertical = c.edge == RectEdge::Top || c.edge == RectEdge::Bottom;
        // Corner 0 is the lower left and corner 2 the upper right, so together they give the span
        // on either axis.
        EXPECT_FLOAT_EQ(vertical ? corners[0].y : corners[0].x, c.from) << static_cast<int>(c.edge);
        EXPECT_FLOAT_EQ(vertical ? corners[2].y : corners[2].x, c.to) << static_cast<int>(c.edge);
    }
}

// Local corners run from the lower left by way of the upper left and upper right to the lower
// right, and ignore the parent's scale. The child is centred at (100, 50), so it spans x 95 to 105
// and y 40 to 60 in the parent; doubling and adding 1000 gives world corners (1190, 80) and (1210,
// 120).
TEST(RectTransform, CornersFollowScaleAndParentPlacement) {
    SceneObject* p = Parent();
    Rt(p)->set_localPosition({1000, 0, 0});
    Rt(p)->set_localScale({2, 2, 1});
    RectTransform* rt = Rt(ui::CreateElement("e", p->transform()));
    rt->set_sizeDelta({10, 20});
    auto local = rt->LocalCorners();
    EXPECT_EQ(local[0], Vector3(-5, -10, 0));
    EXPECT_EQ(local[1], Vector3(-5, 10, 0));
    EXPECT_EQ(local[2], Vector3(5, 10, 0));
    EXPECT_EQ(local[3], Vector3(5, -10, 0));
    auto world = rt->WorldCorners();
    EXPECT_EQ(world[0], Vector3(1000 + 2 * 95, 2 * 40, 0));
    EXPECT_EQ(world[2], Vector3(1000 + 2 * 105, 2 * 60, 0));
}

// The new component takes over as the object's transform, as the pointer comparison shows. With no
// parent to anchor to, the anchored position equals the old local position.
TEST(RectTransform, AddingOneToAPlainObjectKeepsItsPlacement) {
    SceneObject* go = SceneObject::Create("plain");
    go->transform()->set_localPosition({3, 4, 5});
    auto* rt = go->AddComponent<RectTransform>();
    EXPECT_EQ(go->transform(), rt);
    EXPECT_EQ(rt->anchoredPosition3D(), Vector3(3, 4, 5));
}

TEST(RectTransform, InstantiateCopiesToolkitComponentsAndRetargetsInnerReferences) {
    SceneObject* root = ui::CreateElement("root");
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->set_renderMode(ui::CanvasMode::World);
    SceneObject* camGo = SceneObject::Create("cam");
    // The camera has to sit below the root: being part of the copied tree is what makes the copy's
    // canvas point to the copied camera.
    camGo->transform()->SetParent(root->transform(), false);
    auto* cam = camGo->AddComponent<Camera>();
    canvas->set_worldCamera(cam);
    SceneObject* outsideCam = SceneObject::Create("outside");
    auto* other = outsideCam->AddComponent<Camera>();
    SceneObject* child = ui::CreateElement("img", root->transform());
    Rt(child)->set_sizeDelta({12, 34});
    Rt(child)->set_anchoredPosition({5, 6});
    auto* img = child->AddComponent<ui::Image>();
    img->set_kind(ui::Image::Kind::Filled);
    img->set_fillAmount(0.25f);

    SceneObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    auto* copyCanvas = copy->GetComponent<ui::Canvas>();
    ASSERT_NE(copyCanvas, nullptr);
    Camera* copyCam = copy->transform()->Find("cam")->sceneObject()->GetComponent<Camera>();
    EXPECT_EQ(copyCanvas->worldCamera(), copyCam);
    EXPECT_NE(copyCam, cam);
    Transform* ct = copy->transform()->Find("img");
    // Confirms that the copied child carries a RectTransform and not a plain transform, which the
    // static casts below depend on.
    ASSERT_NE(dynamic_cast<RectTransform*>(ct), nullptr);
    EXPECT_EQ(static_cast<RectTransform*>(ct)->sizeDelta(), Vector2(12, 34));
    EXPECT_EQ(static_cast<RectTransform*>(ct)->anchoredPosition(), Vector2(5, 6));
    auto* copyImg = ct->sceneObject()->GetComponent<ui::Image>();
    ASSERT_NE(copyImg, nullptr);
    EXPECT_EQ(copyImg->kind(), ui::Image::Kind::Filled);
    EXPECT_FLOAT_EQ(copyImg->fillAmount(), 0.25f);

    // A reference to something outside the copied tree stays as it was.
    canvas->set_worldCamera(other);
    // A second copy, taken after the reference was switched: the outside camera has no counterpart
    // in the copy, so both canvases share it.
    SceneObject* copy2 = Instantiate(root);
    EXPECT_EQ(copy2->GetComponent<ui::Canvas>()->worldCamera(), other);
}

}  // namespace
}  // namespace engine
