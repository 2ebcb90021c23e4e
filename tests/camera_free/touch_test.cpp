// Touch input of the free camera: which touches are tracked, one-finger drags as yaw and pitch
// with the drag broadcast, two-finger pinches as the distance goal, and the zoom that follows the
// goal with its broadcast until it arrives.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"
#include "tests/camera_free/free_camera_fixture.h"

namespace free_camera_test {
namespace {

// The setup frame and the clearing of events make the event counts in the tests start from zero.
// Touches are fed to the frame driver, and a frame has to run before the camera reacts to them.
class TouchTest : public FreeCameraTest {
protected:
    void SetUp() override {
        FreeCameraTest::SetUp();
        Bind();
        Frame();
        ClearEvents();
    }

    // One drag step of (dx, dy) pixels: down, one move, up. Returns the goal changes.
    struct Change {
        float yaw = 0, pitch = 0;
        int drags = 0;
    };
    // The result is a difference of goals, so rows of a table can follow one another without
    // resetting yaw and pitch. It shows what the camera aims at, not how far it has turned.
    Change Drag(float dx, float dy) {
        const float yaw = cam->OrvaneTargetYaw(), pitch = cam->OrvaneTargetPitch();
        ClearEvents();
        Begin(600, 300);
        Move(600 + dx, 300 + dy);
        // Goals and events are read before the finger lifts, so whatever the lift causes is not
        // counted as part of the drag.
        Change c{cam->OrvaneTargetYaw() - yaw, cam->OrvaneTargetPitch() - pitch, Events("E_DRAG_SCREEN")};
        End(600 + dx, 300 + dy);
        return c;
    }

    // A screen-space panel over (x, y, w, h) that the event system hits.
    void Panel(float x, float y, float w, float h) {
        SceneObject* es = SceneObject::Create("events");
        es->AddComponent<engine::ui::EventSystem>();
        es->AddComponent<engine::ui::PointerInput>();
        SceneObject* canvas = engine::ui::CreateElement("canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasRaycaster>();
        SceneObject* go = engine::ui::CreateElement("panel", canvas->transform());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        // With anchors and pivot at zero, the anchored position is the panel's lower left corner
        // measured from that of the canvas, the same origin the touch positions use.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({w, h});
        rt->set_anchoredPosition({x, y});
        // The raycaster needs a graphic to hit; a bare rectangle would let the touch through.
        go->AddComponent<engine::ui::ColorRect>();
        // The new components get a frame to start before the first touch is sent.
        Frame();
    }
};

// A pixel is worth 0.05 degrees, so 10 pixels up give a pitch change of -0.5. The gate lies
// between 0.6 and 1 pixel, and a movement under it neither turns nor broadcasts.
TEST_F(TouchTest, OneFingerDragsTurnTheGoalsPastTheGate) {
    struct Case {
        const char* what;
        float dx, dy;
        bool lockX, disableX, disableAll;
        float yaw, pitch;
        int drags;
    };
    const std::vector<Case> cases = {
        {"one pixel across passes the gate", 1, 0, false, false, false, 0.05f, 0, 1},
        {"0.6 pixels stays under it", 0.6f, 0, false, false, false, 0, 0, 0},
        {"up lowers the pitch", 0, 10, false, false, false, 0, -0.5f, 1},
        {"a yaw lock still broadcasts and turns only the pitch", 10, 10, true, false, false, 0, -0.5f, 1},
        {"rotation X off keeps the yaw", 10, -10, false, true, false, 0, 0.5f, 1},
        {"everything off: nothing, not even the broadcast", 10, 10, false, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->set_LockCameraPositionX(c.lockX);
        cam->disableCameraRotationX = c.disableX;
        cam->disableCameraRotation = c.disableAll;
        // The disableAll column drives this flag as well, so the last row, which also sets
        // disableX, has every rotation switch off.
        cam->disableCameraRotationY = c.disableAll;
        const Change got = Drag(c.dx, c.dy);
        EXPECT_NEAR(got.yaw, c.yaw, 1e-4f);
        EXPECT_NEAR(got.pitch, c.pitch, 1e-4f);
        EXPECT_EQ(got.drags, c.drags);
    }
}

TEST_F(TouchTest, DraggedPitchStopsAtTheModeClamp) {
    Begin(600, 100);
    // Twelve moves of 50 pixels make 600 pixels, or 30 degrees, which brings the pitch from 20
    // down to the limit of -10.
    for (int y = 150; y <= 700; y += 50) Move(600, static_cast<float>(y));
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), -10.0f) << "3D: initial 20, bottom clamp -30";
    End(600, 700);
    cam->m_Is3D = false;
    cam->set_OrvaneTargetPitch(-100);
    // The setter takes the value as it is and the clamp is applied in the frame. The limits are
    // offsets from the mode's initial pitch: 35 - 30 gives 5 and 35 + 35 gives 70.
    Frame();
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 5.0f) << "2D: initial 35, bottom clamp -30";
    cam->set_OrvaneTargetPitch(100);
    Frame();
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 70.0f);
}

// The place where a touch begins decides about the whole touch. Leaving the joystick or the panel
// later must not turn it into a drag.
TEST_F(TouchTest, TouchesStartingOnTheJoystickOrOverUINeverTurn) {
    cam->joystickBounds = engine::Rect(0, 0, 200, 200);
    // The panel spans x from 900 to 1200 and y from 500 to 700, so the touch at (1000, 600) starts
    // inside it.
    Panel(900, 500, 300, 200);
    struct Case {
        const char* what;
        float x, y;
    };
    for (const Case& c : std::vector<Case>{{"joystick", 100, 100}, {"UI", 1000, 600}}) {
        SCOPED_TRACE(c.what);
        const float yaw = cam->OrvaneTargetYaw();
        ClearEvents();
        Begin(c.x, c.y);
        EXPECT_TRUE(cam->_touchIdxList.empty());
        Move(c.x - 300, c.y - 300);  // out of the area
        // The second move lies wholly outside the area and covers 100 pixels, which would be 5
        // degrees if the touch were tracked.
        Move(c.x - 400, c.y - 300);
        EXPECT_FLOAT_EQ(cam->OrvaneTargetYaw(), yaw);
        EXPECT_EQ(Events("E_DRAG_SCREEN"), 0);
        EXPECT_FALSE(cam->m_IsRotate);
        End(c.x - 400, c.y - 300);
    }
}

TEST_F(TouchTest, AtMostTwoIndicesAreTrackedAndALiftFreesOne) {
    frames.input().TouchBegan(0, 300, 300);
    frames.input().TouchBegan(1, 500, 300);
    // Both fingers arrive in the same frame and fill the two places before the third one comes.
    Frame();
    Begin(700, 300, 2);
    EXPECT_EQ(cam->_touchIdxList, (std::vector<int>{0, 1}));
    // Finger 2 is still down but is not taken up when a place becomes free; it had its chance when
    // it began.
    End(300, 300, 0);
    EXPECT_EQ(cam->_touchIdxList, (std::vector<int>{1}));
    // Indices are places in this frame's touch list: finger 3 comes third, behind 1 and 2.
    Begin(900, 300, 3);
    EXPECT_EQ(cam->_touchIdxList, (std::vector<int>{1, 2}));
}

// A change of 100 pixels in the span moves the goal by 0.4, added to the current distance when the
// fingers close and subtracted when they open: 7.5 becomes 7.9 or 7.1.
TEST_F(TouchTest, PinchesMoveTheDistanceGoal) {
    struct Case {
        const char* what;
        float from, to;  // finger span in pixels
        float goal;      // -1: no goal left
        int zooms;
    };
    const std::vector<Case> cases = {
        {"together from 600 to 500 takes the camera away", 600, 500, 7.9f, 1},
        {"apart from 500 to 600 brings it closer", 500, 600, 7.1f, 1},
        {"a pinch that keeps its span sets no goal", 400, 400, -1, 0},
        {"two fingers on one spot", 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->cameraDistance = 7.5f;
        // A goal of -1 means that no zoom is under way. Distance and goal are reset for every row,
        // as the previous pinch has already moved them.
        cam->set_ZommDistance(-1);
        frames.input().TouchBegan(0, 640 - c.from / 2, 360);
        frames.input().TouchBegan(1, 640 + c.from / 2, 360);
        Frame();
        // Clearing after the frame of the touch-down leaves just the events of the pinch to count.
        ClearEvents();
        frames.input().TouchMoved(0, 640 - c.to / 2, 360);
        // Both fingers move before the one frame that follows, so the camera sees a single change
        // of span, centred on x = 640.
        frames.input().TouchMoved(1, 640 + c.to / 2, 360);
        Frame();
        EXPECT_NEAR(cam->ZommDistance(), c.goal, 1e-4f);
        EXPECT_EQ(Events("E_ZOOM_SCREEN"), c.zooms);
        EXPECT_EQ(Events("E_DRAG_SCREEN"), 0) << "two fingers never drag";
        // Both fingers are lifted so that the next row begins with no tracked touches.
        frames.input().TouchEnded(0, 640 - c.to / 2, 360);
        frames.input().TouchEnded(1, 640 + c.to / 2, 360);
        Frame();
    }
}

// The eased approach never lands exactly on the goal in floats; the zoom finishes within a small
// tolerance instead, so the broadcast stops.
TEST_F(TouchTest, AZoomFinishesAtItsClampedGoalAndStopsBroadcasting) {
    cam->set_ZommDistance(80);
    Frame();
    EXPECT_FLOAT_EQ(cam->ZommDistance(), 50.0f) << "stored clamped to maxZoom";
    EXPECT_FLOAT_EQ(cam->ZommSpeed(), 5.0f) << "unset speed takes the initial one";
    EXPECT_EQ(Events("E_ZOOM_SCREEN"), 1);
    ASSERT_TRUE(StepUntil([&] { return cam->ZommDistance() == -1.0f; }, 400));
    // The comparison is exact: on arrival the distance is set to the goal itself and not left
    // within the tolerance.
    EXPECT_EQ(body->cameraDistance, 50.0f);
    EXPECT_EQ(cam->ZommSpeed(), cam->initZoomCameraLerpSpeed);
    ClearEvents();
    Frame(60);
    EXPECT_EQ(Events("E_ZOOM_SCREEN"), 0);

    // With zooming off, the new goal of 10 is neither approached nor broadcast, and the distance
    // stays where the last zoom ended.
    cam->canZoom = false;
    cam->set_ZommDistance(10);
    Frame(5);
    EXPECT_EQ(body->cameraDistance, 50.0f) << "the zoom step is off";
    EXPECT_EQ(Events("E_ZOOM_SCREEN"), 0);
}

TEST_F(TouchTest, NoRotationStepWhileRotationIsOff) {
    cam->canRotate = false;
    // A pitch of 200 is far outside the limits of either mode, so even a single clamp would be
    // noticed.
    cam->set_OrvaneTargetPitch(200);
    const Quaternion before = FollowPoint()->rotation();
    EXPECT_EQ(Drag(40, 40).drags, 0);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 200.0f) << "not even the clamp";
    EXPECT_EQ(FollowPoint()->rotation(), before) << "nor the state rule";
}

}  // namespace
}  // namespace free_camera_test
