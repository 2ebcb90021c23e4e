// The drag element, the touch joystick and the script slider.
#include <gmock/gmock.h>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "tests/ui_widgets/widget_fixture.h"
#include "ui/widgets/drag_element.h"
#include "ui/widgets/joy_stick_input.h"
#include "ui/widgets/ui_slider.h"

namespace widgets_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vorne::DragElement;
using vorne::JoyStickInput;
using vorne::UISlider;

// Feeds touches to the joystick, the drag element and the script slider, and checks what they
// report and the state they are left in. A test builds its widget, binds callbacks from Recorder,
// steps the touches and reads the Lua table back through Calls, in the order the callbacks ran.
// Begin, Move and End take effect before they return, so a check may follow them directly.
class WidgetsTest : public WidgetTest {
protected:
    // The area starts at 0, so it spans 0 to 200 on both axes: (200,200) is its corner and
    // (300,300) lies outside.
    JoyStickInput* Stick() {
        auto* j = SceneObject::Create("stick")->AddComponent<JoyStickInput>();
        j->SetCheckPos(0, 0, 200, 200);
        j->OnPointerDownEvent = Recorder("down");
        j->OnDragEvent = Recorder("drag");
        j->OnPointerUpEvent = Recorder("up");
        return j;
    }
};

TEST_F(WidgetsTest, JoystickFollowsOneFingerThatBeganInside) {
    engine::LogCapture log;
    JoyStickInput* j = Stick();
    EXPECT_TRUE(log.Contains("SetCheckPos"));
    // Outside, then moving in: never followed.
    Begin(300, 300, 1);
    Move(100, 100, 1);
    End(100, 100, 1);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
    // On the border counts as inside; a second finger is ignored while one is followed.
    Begin(200, 200, 2);
    // A frame in which finger 2 rests adds no entry: the exact list below holds one drag, from the
    // move to (60,60).
    Frame();
    Begin(50, 50, 3);
    Move(60, 60, 2);
    Move(70, 70, 3);
    End(60, 60, 2);
    EXPECT_THAT(Calls(), ElementsAre("down(200,200)", "drag(60,60)", "up(60,60)"));
    EXPECT_FALSE(j->isClick);
    EXPECT_EQ(j->fingerID, -1);
    End(70, 70, 3);
    Frame();
    ClearCalls();
    // After the first lifts, a new finger is taken.
    Begin(10, 10, 4);
    EXPECT_THAT(Calls(), ElementsAre("down(10,10)"));
    End(10, 10, 4);
}

TEST_F(WidgetsTest, JoystickTakesNoFingerRightAfterAnotherBegan) {
    Stick();
    // Both touches are queued by hand so that one Frame delivers them together; finger 2 is inside
    // at (50,50), yet no "down" may be recorded.
    frames.input().TouchBegan(1, 500, 500);
    frames.input().TouchBegan(2, 50, 50);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(WidgetsTest, JoystickLetsGoOfAFingerThatVanished) {
    JoyStickInput* j = Stick();
    Begin(50, 50, 1);
    Move(60, 60, 1);
    // With no end phase to read, the stick has to report the release itself, at the last position
    // it saw, (60,60).
    engine::Input::Reset();  // the touch list is gone, no last phase
    Frame();
    EXPECT_FALSE(j->isClick);
    EXPECT_THAT(Calls(), ElementsAre("down(50,50)", "drag(60,60)", "up(60,60)"));
    ClearCalls();
    // An idle frame must not report the release again, and finger 2 must then be taken as usual.
    Frame();
    Begin(20, 20, 2);
    EXPECT_THAT(Calls(), ElementsAre("down(20,20)"));
}

TEST_F(WidgetsTest, DragElementScrollsTheListAndStopsCatchingThePointerMeanwhile) {
    SceneObject* view = Box("view", canvas, 0, 0, 600, 600);
    auto* scroll = view->AddComponent<engine::ui::ScrollView>();
    SceneObject* content = Box("content", view, 0, 0, 600, 1200, false);
    scroll->set_content(Rt(content));
    scroll->set_horizontal(false);
    scroll->set_movementType(engine::ui::ScrollMovement::Unrestricted);
    SceneObject* cell = Box("cell", content, 0, 0, 200, 200, false);
    auto* image = cell->AddComponent<engine::ui::Image>();
    auto* drag = cell->AddComponent<DragElement>();
    // Nothing here assigns anotherScrollRect; the element has found the scroll view above it by
    // the end of this frame.
    Frame();
    EXPECT_EQ(drag->anotherScrollRect.get(), scroll);
    Begin(100, 100);
    Move(100, 130);
    Move(100, 160);
    EXPECT_FALSE(image->raycastTarget());
    End(100, 160);
    EXPECT_TRUE(image->raycastTarget());
    // The content starts at 0 and the finger rises 60 in two steps of 30, so more than 30 means it
    // followed beyond a single step.
    EXPECT_GT(Rt(content)->anchoredPosition().y, 30.0f);
}

TEST_F(WidgetsTest, DragElementWithoutScrollViewOrImageIgnoresTheMissingPart) {
    for (bool withImage : {false, true}) {
        SCOPED_TRACE(withImage);
        // Without an Image the cell gets a plain rectangle, so the touch has a graphic to hit in
        // both passes.
        SceneObject* cell = Box("cell", canvas, 0, 0, 200, 200, !withImage);
        if (withImage) cell->AddComponent<engine::ui::Image>();
        auto* drag = cell->AddComponent<DragElement>();
        Frame();
        EXPECT_FALSE(drag->anotherScrollRect);
        Begin(100, 100);
        Move(100, 130);
        Move(100, 160);
        End(100, 160);
        engine::Object::DestroyNow(cell);
    }
    // A scroll view above but no image on the element.
    SceneObject* view = Box("view", canvas, 0, 0, 600, 600);
    view->AddComponent<engine::ui::ScrollView>();
    SceneObject* cell = Box("cell", view, 0, 0, 200, 200);
    auto* drag = cell->AddComponent<DragElement>();
    Frame();
    EXPECT_TRUE(drag->anotherScrollRect);
    EXPECT_FALSE(drag->thisRaycast);
    Begin(100, 100);
    Move(100, 130);
    End(100, 130);
}

TEST_F(WidgetsTest, SliderIgnoresThePressAndReportsDragAndRelease) {
    SceneObject* track = Box("track", canvas, 100, 100, 400, 40);
    SceneObject* handle = Box("handle", track, 0, 0, 20, 40);
    auto* slider = track->AddComponent<UISlider>();
    slider->set_handleRect(Rt(handle));
    slider->OnDragEvent = Recorder("drag");
    slider->OnClickUpEvent = Recorder("up");
    slider->OnClickDownEvent = Recorder("down");
    Frame();
    const float before = slider->value();
    // x 400 is 300 along a track of 400 that starts at 100, far from the handle at its left end,
    // so a jump to the finger would show in the value.
    Begin(400, 120);
    EXPECT_EQ(slider->value(), before);  // the handle does not jump
    Move(420, 120);
    Move(440, 120);
    End(440, 120);
    EXPECT_GT(slider->value(), before);
    std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "up");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "down"), 0);
    EXPECT_GE(std::count(calls.begin(), calls.end(), "drag"), 1);
}

}  // namespace
}  // namespace widgets_test
