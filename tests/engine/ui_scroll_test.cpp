/*
 * Drives a vertical scroll view with scripted pointers and checks where its content ends up. The
 * viewport shows 200 of a 600 px column, so 400 px are hidden: content y runs from -400 at the top
 * to 0 at the bottom, and the vertical position is -y / 400. Drags, flings, the wheel, a linked
 * scrollbar and direct setters each move that one offset, and the tests read it back after
 * stepping frames. A drag begins after the pointer passes a threshold, so the scripts spend a
 * frame on that before the movement they measure.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/device/screen.h"
#include "engine/object/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui_pointer_fixture.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

using namespace pointer_testing;

// A 200 x 200 viewport at screen (100, 100) over a 200 x 600 column whose top starts level with
// the viewport's top (content y -400, vertical position 1).
class ScrollTest : public PointerTest {
protected:
    // The base class has to run first, because it creates the canvas that the view is placed on.
    void SetUp() override {
        PointerTest::SetUp();
        Frame();
        view = Box("view", canvas, 100, 100, 200, 200);
        content = Box("content", view, 0, -400, 200, 600);
        scroll = view->AddComponent<ScrollView>();
        scroll->set_content(Rt(content));
        scroll->set_horizontal(false);
        // Gives the new view one frame with its content before a test touches it.
        Frame();
    }
    SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        return PlacedBox(name, parent, x, y, w, h);
    }
    float ContentY() const { return Rt(content)->anchoredPosition().y; }

    SceneObject* view = nullptr;
    SceneObject* content = nullptr;
    ScrollView* scroll = nullptr;
};

struct DragCase {
    const char* name;
    ScrollMovement movement;
    float dy;         // pointer travel after the drag began
    float during;     // content y while still held
    float settled;    // content y two seconds after the release
};

// The parameter comes through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class DragPastEdges : public ScrollTest, public testing::WithParamInterface<DragCase> {};

TEST_P(DragPastEdges, ContentFollowsTheMovementType) {
    const DragCase& c = GetParam();
    scroll->set_movementType(c.movement);
    // Without inertia no speed is left at the release, so any movement afterwards comes from the
    // movement type, such as the elastic pull back to the edge.
    scroll->set_inertia(false);
    // The press, the frame that passes the drag threshold (the drag starts there), the move.
    Play({{Finger(200, 150, true)}, {Finger(200, 160)}, {Finger(200, 160 + c.dy)}});
    EXPECT_TRUE(scroll->dragging());
    // Counted from y 160, where the drag began: the 10 px that crossed the threshold do not move
    // the content. A travel of 100 therefore gives -400 + 100 = -300.
    EXPECT_NEAR(ContentY(), c.during, 0.01f);
    Play({{Finger(200, 160 + c.dy, false, true)}});
    EXPECT_FALSE(scroll->dragging());
    Frame(60);
    EXPECT_NEAR(ContentY(), c.settled, 0.5f);
}

// Each movement type is taken past an edge or kept inside the range. In "clamped_past_bottom" -400
// + 900 would be 500, which is cut to 0. The elastic content is held beyond the top while dragged
// and returns to -400 afterwards, and the unrestricted content stays at -500.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragPastEdges,
    testing::Values(DragCase{"clamped_past_top", ScrollMovement::Clamped, -100, -400, -400},
                    DragCase{"clamped_inside", ScrollMovement::Clamped, 100, -300, -300},
                    DragCase{"clamped_past_bottom", ScrollMovement::Clamped, 900, 0, 0},
                    // 100 past the edge of a 200 view moves (1 - 1 / 1.275) x 200.
                    DragCase{"elastic_past_top", ScrollMovement::Elastic, -100, -443.1373f, -400},
                    DragCase{"elastic_inside", ScrollMovement::Elastic, 100, -300, -300},
                    DragCase{"unrestricted", ScrollMovement::Unrestricted, -100, -500, -500}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames are a thirtieth of a second, so 30 px a frame is a speed of about 900 px per second. The
// limit of 300 leaves room for a view that builds its speed up gradually.
TEST_F(ScrollTest, InertiaCarriesAFlingAndDecays) {
    scroll->set_movementType(ScrollMovement::Unrestricted);
    Play({{Finger(200, 150, true)}, {Finger(200, 160)}});
    for (int i = 1; i <= 5; ++i) Play({{Finger(200, 160.0f + 30 * i)}});
    // Lifts where the last move ended, so the release adds no movement of its own.
    Play({{Finger(200, 310, false, true)}});
    float released = ContentY();
    float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 300);
    std::vector<float> speeds;
    for (int i = 0; i < 10; ++i) {
        Frame();
        speeds.push_back(scroll->velocity().y);
    }
    EXPECT_GT(ContentY(), released);
    for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_LT(speeds[i], speeds[i - 1]);
    // One second keeps decelerationRate of the speed.
    EXPECT_NEAR(speeds[9] / v0, std::pow(scroll->decelerationRate(), 10 / 30.0f), 0.01f);
    Frame(300);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
    float stopped = ContentY();
    // The content must stay put once the speed is zero, not merely move too slowly to notice.
    Frame(5);
    EXPECT_FLOAT_EQ(ContentY(), stopped);

    // A press stops a fling at once.
    scroll->set_velocity({0, 500});
    Play({{Finger(200, 150, true)}});
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

TEST_F(ScrollTest, WithoutInertiaTheContentStopsAtTheRelease) {
    scroll->set_movementType(ScrollMovement::Unrestricted);
    scroll->set_inertia(false);
    // The sample that lifts the finger is itself 40 px further on, so the resting place is read
    // after that frame and then compared ten frames later.
    Play({{Finger(200, 150, true)}, {Finger(200, 160)}, {Finger(200, 200)}, {Finger(200, 240, false, true)}});
    float y = ContentY();
    Frame(10);
    EXPECT_FLOAT_EQ(ContentY(), y);
}

TEST_F(ScrollTest, NormalizedPositionBothWays) {
    struct Case {
        float n, y;
    };
    // Each pair follows y = -400 * n, for example 0.25 gives -100. The position is read back as
    // well, so the two conversions must be inverses.
    for (Case c : {Case{0, 0}, Case{1, -400}, Case{0.25f, -100}, Case{0.5f, -200}}) {
        scroll->set_verticalPosition(c.n);
        EXPECT_NEAR(ContentY(), c.y, 1e-3f) << c.n;
        EXPECT_NEAR(scroll->verticalPosition(), c.n, 1e-5f) << c.n;
    }
    // Nothing hidden sideways: 0, and setting it does nothing.
    scroll->set_horizontalPosition(1);
    EXPECT_EQ(scroll->horizontalPosition(), 0);
    EXPECT_EQ(Rt(content)->anchoredPosition().x, 0);
}

// A change is reported once, when the content really moves. At a sensitivity of 20, a wheel step
// of -1 takes the content from -400 to -380, position 380 / 400 = 0.95. A step of 3 the other way
// would reach -440 and is held at -400, position 1.
TEST_F(ScrollTest, WheelScrollsAndReportsChanges) {
    scroll->set_movementType(ScrollMovement::Clamped);
    scroll->set_scrollSensitivity(20);
    std::vector<float> reported;
    scroll->onValueChanged.Add([&](Vector2 p) { reported.push_back(p.y); });
    Frame(3);
    EXPECT_TRUE(reported.empty());  // nothing moved
    PointerSample wheel;
    wheel.id = -1;
    wheel.position = {200, 200};
    wheel.scroll = {0, -1};
    Play({{wheel}});
    EXPECT_FLOAT_EQ(ContentY(), -380);
    wheel.scroll = {0, 3};  // past the top: clamped
    Play({{wheel}});
    EXPECT_FLOAT_EQ(ContentY(), -400);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NEAR(reported[0], 0.95f, 1e-5f);
    EXPECT_NEAR(reported[1], 1.0f, 1e-5f);
}

TEST_F(ScrollTest, ScrollbarFollowsAndDrives) {
    SceneObject* barGo = Box("bar", canvas, 320, 100, 20, 200);
    auto* bar = barGo->AddComponent<Scrollbar>();
    // Value 1 has to be at the upper end, to match the vertical position, which is 1 at the top of
    // the content.
    bar->set_direction(SlideDirection::BottomToTop);
    SceneObject* handle = CreateElement("handle", barGo->transform());
    Rt(handle)->set_sizeDelta({0, 0});
    bar->set_handleRect(Rt(handle));
    scroll->set_verticalBar(bar);
    Frame();
    // The handle's share is the visible part of the content, 200 of 600, or a third.
    EXPECT_NEAR(bar->size(), 200.0f / 600.0f, 1e-5f);
    EXPECT_NEAR(bar->value(), 1, 1e-5f);
    // The link works both ways: 0.5 on the bar puts the content at -200, and setting the view's
    // position further down moves the bar. Each direction is given a frame to take effect.
    bar->set_value(0.5f);
    Frame();
    EXPECT_NEAR(ContentY(), -200, 1e-3f);
    scroll->set_verticalPosition(0);
    Frame();
    EXPECT_NEAR(bar->value(), 0, 1e-5f);
}

// The copy's content reference must point to its own child. If it still pointed to the original's,
// scrolling the copy would move the first view, whose content is checked last and must still be at
// -400.
TEST_F(ScrollTest, CopiesScrollTheirOwnContent) {
    SceneObject* copy = Instantiate(view, canvas->transform());
    auto* cs = copy->GetComponent<ScrollView>();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->content(), copy->transform()->Find("content"));
    cs->set_verticalPosition(0);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(copy->transform()->Find("content"))->anchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(ContentY(), -400);
}

}  // namespace
}  // namespace engine::ui
