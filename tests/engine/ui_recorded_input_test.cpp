// A recorded touch script played through the Player drives the toolkit's controls the way a
// finger would: the pointer module reads the engine input, nothing calls the event system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/device/screen.h"
#include "engine/input/recorded_input_source.h"
#include "engine/object/scene.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_pointer_fixture.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

using pointer_testing::PlacedBox;
using pointer_testing::Rt;

// The controls side by side on a 1280 x 720 screen-space canvas (screen pixels from the
// lower-left corner):
//   button      (100, 100, 100, 50)
//   slider      (100, 300, 200, 40), value 0, a 20 px handle
//   scroll view (500, 100, 200, 200) over a 200 x 600 column at its top (content y -400)
//   drop-down   (800, 400, 200, 40), rows 30 high below it: row i covers 370 - 30 i .. 400 - 30 i
//   entry field (800, 100, 200, 40)
class RecordedControlsTest : public vorne_test::SteppedTest {
protected:
    // Builds the whole scene before any frame runs, so the frame numbers in a script count from an
    // untouched start. Each test reaches the controls through screen coordinates, so moving a
    // rectangle here means recomputing the touches in the scripts below.
    void SetUp() override {
        Screen::SetSize(1280, 720);
        SceneObject* es = SceneObject::Create("events");
        system = es->AddComponent<EventSystem>();
        es->AddComponent<PointerInput>();  // no feed: it reads the engine input
        canvas = CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasRaycaster>();

        button = PlacedBox("button", canvas, 100, 100, 100, 50)->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });

        SceneObject* sliderRoot = PlacedBox("slider", canvas, 100, 300, 200, 40);
        slider = sliderRoot->AddComponent<Slider>();
        SceneObject* handle = CreateElement("handle", sliderRoot->transform());
        // At value 0 the 20 px handle sits around the slider's left end, about x 90 to 110, so a
        // touch at x 150 lands on the bare track.
        Rt(handle)->set_sizeDelta({20, 0});
        handle->AddComponent<ColorRect>();
        slider->set_handleRect(Rt(handle));

        SceneObject* view = PlacedBox("view", canvas, 500, 100, 200, 200);
        content = PlacedBox("content", view, 0, -400, 200, 600);
        scroll = view->AddComponent<ScrollView>();
        scroll->set_content(Rt(content));
        scroll->set_horizontal(false);
        // With no limit on the content, no edge stops it or pulls it back, so the fling test sees
        // nothing but the decay of the speed.
        scroll->set_movementType(ScrollMovement::Unrestricted);

        SceneObject* choiceRoot = PlacedBox("choice", canvas, 800, 400, 200, 40);
        choice = choiceRoot->AddComponent<DropDown>();
        // The template hangs directly under the box, at screen y 300 to 400. Its item starts 70 up
        // and is 30 high, which puts the first row at 370 to 400.
        SceneObject* tpl = PlacedBox("template", choiceRoot, 0, -100, 200, 100);
        SceneObject* item = PlacedBox("item", tpl, 0, 70, 200, 30);
        item->AddComponent<Toggle>();
        SceneObject* label = CreateElement("label", item->transform());
        choice->set_listTemplate(Rt(tpl));
        choice->set_itemText(label->AddComponent<Text>());
        // Switched off once it is wired up, so the template's own rectangle does not lie on the
        // canvas while the list is closed.
        tpl->SetActive(false);
        choice->AddOptions({"low", "mid", "high"});

        SceneObject* fieldRoot = PlacedBox("field", canvas, 800, 100, 200, 40);
        field = fieldRoot->AddComponent<EntryField>();
        SceneObject* shown = CreateElement("text", fieldRoot->transform());
        field->set_textComponent(shown->AddComponent<Text>());
    }
    // The screen size is global state, so it is put back for whatever test runs next.
    void TearDown() override { Screen::Reset(); }

    // Plays the script through the player, one frame per recorded frame and `after` more.
    void Play(const std::string& script, int after = 1) {
        // Created before the script is parsed, so that errors logged while parsing count as well
        // as those logged while playing.
        LogCapture log;
        auto source = std::make_unique<RecordedInputSource>(RecordedInputSource::Parse(script, "controls.txt"));
        // A rejected line would leave a shorter script that might still pass. The assertion ends
        // Play alone, and the test body carries on after recording the failure.
        ASSERT_EQ(source->rejectedLines(), 0u);
        // Has to be read before the source is moved into the player. With a last frame of 7 and
        // `after` 1, the loop steps until the frame number reaches 8, so the effects of the last
        // event have a frame to show.
        const int last = source->lastFrame();
        frames.player().SetInputSource(std::move(source));
        while (Time::frameNumber() < last + after) Frame();
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    // Starts at -400 with the column's top in view and rises towards 0 as the view scrolls down.
    float ContentY() const { return Rt(content)->anchoredPosition().y; }

    EventSystem* system = nullptr;
    SceneObject* canvas = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    SceneObject* content = nullptr;
    ScrollView* scroll = nullptr;
    DropDown* choice = nullptr;
    EntryField* field = nullptr;
    int clicks = 0;
};

// Both presses begin at (150, 125), inside the button's 100 to 200 by 100 to 150. The first lifts
// there and counts; the second lifts at (400, 600), far outside, and must not, which leaves one
// click.
TEST_F(RecordedControlsTest, TapsClickTheButtonOnlyWhenReleasedOverIt) {
    Play(
        "# a tap, then a press that slides off before it lifts\n"
        "2 touch began 0 150 125\n"
        "3 touch ended 0 150 125\n"
        "5 touch began 0 150 125\n"
        "6 touch moved 0 400 600\n"
        "7 touch ended 0 400 600\n");
    EXPECT_EQ(clicks, 1);
}

// The move comes a frame ahead of the button because the down and up lines carry no position: the
// click lands wherever the mouse was last put, here (120, 110), just inside the lower-left corner.
TEST_F(RecordedControlsTest, MouseClicksTheButtonToo) {
    Play(
        "2 mouse move 120 110\n"
        "3 mouse down 0\n"
        "4 mouse up 0\n");
    EXPECT_EQ(clicks, 1);
}

// The value is the touch's share of the 200 px track that starts at x 100: 150 gives 50 / 200 =
// 0.25 and 250 gives 150 / 200 = 0.75. The finger's id is 3, so the slider must not depend on id
// 0.
TEST_F(RecordedControlsTest, DraggingTheSliderFollowsTheFinger) {
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });
    // A press on the track away from the handle jumps there; the drag carries it on.
    Play(
        "2 touch began 3 150 320\n"
        "3 touch moved 3 200 320\n"
        "4 touch moved 3 250 320\n"
        "5 touch ended 3 250 320\n");
    // Stops the test here if nothing was reported, since front() on an empty vector is undefined.
    ASSERT_GE(values.size(), 2u);
    EXPECT_NEAR(values.front(), 0.25f, 1e-3f);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    // A strict rise also rules out the same value being reported twice in a row.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
}

// The finger travels up 30 px a frame and lifts without a pause, so the content still has speed at
// the release. Play runs one frame past that release before the first checks.
TEST_F(RecordedControlsTest, AFlungScrollViewCoastsAndStops) {
    Play(
        "2 touch began 0 600 150\n"
        "3 touch moved 0 600 160\n"
        "4 touch moved 0 600 190\n"
        "5 touch moved 0 600 220\n"
        "6 touch moved 0 600 250\n"
        "7 touch ended 0 600 250\n");
    EXPECT_FALSE(scroll->dragging());
    const float released = ContentY();
    EXPECT_GT(released, -400.0f);
    EXPECT_GT(scroll->velocity().y, 0.0f);
    Frame(10);
    EXPECT_GT(ContentY(), released);  // inertia carried it past the release
    // Shrinking the speed by a factor each frame would approach zero without a clean end, so the
    // exact comparison below also needs the view to cut a tiny speed to zero.
    Frame(300);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());
}

// The first tap, at y 420, hits the box (400 to 440) and opens the list. The second, at y 325,
// falls in row 2, which covers 310 to 340, so option 2 is chosen and the list closes.
TEST_F(RecordedControlsTest, ADropDownPickComesFromTwoTaps) {
    std::vector<int> picks;
    choice->onValueChanged.Add([&](int v) { picks.push_back(v); });
    Play(
        "2 touch began 0 850 420\n"
        "3 touch ended 0 850 420\n"
        "5 touch began 0 850 325\n"
        "6 touch ended 0 850 325\n");
    EXPECT_FALSE(choice->isShown());
    EXPECT_EQ(choice->value(), 2);
    // One entry means that opening the list reported nothing and the pick was reported once.
    EXPECT_EQ(picks, std::vector<int>{2});
}

// The tap has to come first, because text goes to the focused field. Key 8 then takes the d off
// the end, and the exclamation mark lands after the l. The ö takes two bytes in UTF-8, so the text
// must survive as characters, not single bytes.
TEST_F(RecordedControlsTest, TypedTextAndKeysEditTheFocusedField) {
    Play(
        "2 touch began 0 850 120\n"
        "3 touch ended 0 850 120\n"
        "4 text hello wörld\n"
        "5 key down 8\n"
        "6 key up 8\n"
        "7 text !\n");
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "hello wörl!");
    EXPECT_EQ(field->textComponent()->text(), "hello wörl!");
}

// The same field as in the test above, but with no tap before the text, so it has no focus and
// must stay empty.
TEST_F(RecordedControlsTest, TextWithoutTheFocusGoesNowhere) {
    Play("2 text ignored\n");
    EXPECT_EQ(field->text(), "");
}

}  // namespace
}  // namespace engine::ui
