/*
 * Feeds input events to a Player and checks what the static Input queries report after each frame.
 * Events come either from a scripted source filled by the test or from a recording parsed from
 * text, and both reach Input only when Player::Step runs. A test therefore queues events, steps,
 * and then reads; pressed, released and typed text last for a single step, while held lasts until
 * the release. The recording tests also check the parser alone: its event order, its limits and
 * the errors it logs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/recorded_input_source.h"
#include "engine/base/log.h"
#include "engine/runtime/player.h"
#include "tests/support/scratch_folder.h"

namespace engine {
namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override {
        // The player takes ownership and source is only a borrowed pointer to the same object, so
        // it is valid until the player gets another source or is destroyed. The cast holds because
        // the object handed over is a ScriptedInputSource.
        source = static_cast<ScriptedInputSource*>(player.SetInputSource(std::make_unique<ScriptedInputSource>()));
    }
    Player player;
    ScriptedInputSource* source = nullptr;
};

TEST_F(InputTest, KeysAndButtonsAreDownForOneFrameHeldUntilReleased) {
    source->KeyDown(Keys::Escape);
    source->MouseDown(0);
    player.Step(0.02f);
    EXPECT_TRUE(Input::KeyPressed(Keys::Escape));
    EXPECT_TRUE(Input::KeyHeld(Keys::Escape));
    EXPECT_TRUE(Input::ButtonPressed(0));
    // Mouse buttons can also be read as key codes: button 0 is Keys::MouseLeft.
    EXPECT_TRUE(Input::KeyHeld(Keys::MouseLeft));
    EXPECT_TRUE(Input::anyPressed());
    // A step without new events ends the pressed state but not the held one.
    player.Step(0.02f);
    EXPECT_FALSE(Input::KeyPressed(Keys::Escape));
    EXPECT_TRUE(Input::KeyHeld(Keys::Escape));
    source->KeyUp(Keys::Escape);
    source->MouseUp(0);
    player.Step(0.02f);
    EXPECT_TRUE(Input::KeyReleased(Keys::Escape));
    EXPECT_FALSE(Input::KeyHeld(Keys::Escape));
    EXPECT_TRUE(Input::ButtonReleased(0));
    EXPECT_FALSE(Input::anyHeld());
    // Out-of-range codes and buttons read false.
    EXPECT_FALSE(Input::KeyHeld(-1));
    EXPECT_FALSE(Input::KeyHeld(100000));
    EXPECT_FALSE(Input::ButtonHeld(3));
    // Recordings store keys as plain numbers, such as 27 for Escape, so changing these values
    // would change what existing recordings mean.
    EXPECT_EQ(Keys::A, 'a');
    EXPECT_EQ(Keys::Enter, 13);
    EXPECT_EQ(Keys::Space, 32);
    EXPECT_EQ(Keys::MouseLeft, 323);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    source->TouchBegan(3, 100, 200);
    player.Step(0.02f);
    ASSERT_EQ(Input::touchCount(), 1);
    // The argument is an index into the current touches, not a finger id: finger 3 is at index 0.
    Touch t = Input::TouchAt(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 200));
    player.Step(0.02f);
    // A finger that is down but had no event in this frame is reported as Stationary, not dropped.
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Stationary);
    source->TouchMoved(3, 110, 190);
    source->TouchBegan(5, 1, 1);
    player.Step(0.02f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Moved);
    // Movement is measured from the previous position: (110 - 100, 190 - 200).
    EXPECT_EQ(Input::TouchAt(0).movement, Vector2(10, -10));
    EXPECT_EQ(Input::TouchAt(1).fingerId, 5);
    // The switch acts at once, without a step. It only hides the second touch: both fingers are
    // still tracked and report their ends below.
    Input::set_multiTouch(false);
    EXPECT_EQ(Input::touchCount(), 1);
    Input::set_multiTouch(true);
    source->TouchEnded(3, 110, 190);
    source->TouchCanceled(5, 1, 1);
    player.Step(0.02f);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::TouchAt(1).phase, TouchPhase::Canceled);
    // An ended or canceled touch is still listed in the frame that reports it and goes away with
    // the next step.
    player.Step(0.02f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::TouchAt(0).fingerId, 0);  // out of range: a default touch
    // Begun and ended in one frame: reported once as ended.
    source->TouchBegan(1, 5, 5);
    source->TouchEnded(1, 6, 5);
    player.Step(0.02f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseAndAxes) {
    source->MouseMove(100, 50);
    // This step sets the starting position, so the next one measures motion from (100, 50) only.
    player.Step(0.02f);
    source->MouseMove(120, 40);
    source->Scroll(0, 2);
    source->KeyDown(Keys::D);
    player.Step(0.02f);
    EXPECT_EQ(Input::mousePosition(), Vector3(120, 40, 0));
    // Pointer and scroll axes are scaled by 0.1: 20 across gives 2, -10 down gives -1 and a scroll
    // of 2 gives 0.2.
    EXPECT_FLOAT_EQ(Input::AxisValue("PointerX"), 2.0f);
    EXPECT_FLOAT_EQ(Input::AxisValue("PointerY"), -1.0f);
    EXPECT_FLOAT_EQ(Input::AxisValue("Scroll"), 0.2f);
    EXPECT_EQ(Input::AxisValue("Horizontal"), 1.0f);
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f);
    LogCapture log;
    // An unknown axis reads 0. Both calls are made under one capture to show that the second adds
    // no error.
    EXPECT_EQ(Input::AxisValue("Jump"), 0.0f);
    EXPECT_EQ(Input::AxisValue("Jump"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // logged once per name
    source->Gyro(Quaternion::Euler(0, 90, 0));
    player.Step(0.02f);
    EXPECT_EQ(Input::gyro().attitude, Quaternion::Euler(0, 90, 0));
}

TEST(RecordedInput, ParsesEveryEventKindAndOrdersByFrame) {
    LogCapture log;
    // The text mixes frames out of order, a CRLF line end, tabs, repeated spaces and exponent
    // numbers, all of which are accepted. The comment and the blank line yield nothing, so 13
    // lines give 11 events.
    auto src = RecordedInputSource::Parse(
        "# recorded\n"
        "\n"
        "3 key up 27\r\n"
        "1 key down 27\n"
        "1 mouse down 0\n"
        "1 mouse move 10.5 -3\n"
        "2 scroll 0 1\n"
        "2 touch began 0 100 200\n"
        "\t2   touch moved 0 101 201\n"
        "4 touch ended 0 1e2 2e2\n"
        "4 touch canceled 31 0 0\n"
        "5 gyro 0 0 0 1\n"
        "5 mouse up 2\n");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(src.eventCount(), 11u);
    EXPECT_EQ(src.lastFrame(), 5);
    EXPECT_EQ(src.events()[0].frame, 1);
    EXPECT_EQ(src.events()[0].event.type, InputEvent::Type::KeyDown);
    EXPECT_EQ(src.events()[0].event.code, 27);
    // Events of one frame keep their order in the text: key down, mouse down, then this move.
    EXPECT_EQ(src.events()[2].event.x, 10.5f);

    Player player;
    player.SetInputSource(std::make_unique<RecordedInputSource>(std::move(src)));
    // The first step plays frame 1, which is why a recording has no frame 0.
    player.Step(0.02f);
    EXPECT_TRUE(Input::KeyPressed(Keys::Escape));
    EXPECT_EQ(Input::mousePosition(), Vector3(10.5f, -3, 0));
    player.Step(0.02f);
    EXPECT_EQ(Input::touchCount(), 1);
    // Began and moved both fall in frame 2, so one touch is reported, already at the later
    // position.
    EXPECT_EQ(Input::TouchAt(0).position, Vector2(101, 201));
    player.Step(0.02f);
    EXPECT_TRUE(Input::KeyReleased(Keys::Escape));
}

TEST(RecordedInput, MalformedLinesAreLeftOutWithTheirLineNumber) {
    // Several entries sit just past a limit: button 3 after 0 to 2, and finger 32, where the test
    // above accepts 31. The twenty-digit frame does not even fit in 64 bits. The literal with \x01
    // is split in two because b is a hex digit and would otherwise become part of the escape.
    const char* bad[] = {
        "0 key down 27",            // frame starts at 1
        "x key down 27",            // not a number
        "1 key down",               // missing code
        "1 key press 27",           // unknown action
        "1 key down 512",           // code out of range
        "1 key down 27 28",         // extra field
        "1 mouse down 3",           // button out of range
        "1 mouse move 1",           // missing y
        "1 touch began 32 0 0",     // finger out of range
        "1 touch hover 0 0 0",      // unknown phase
        "1 touch began 0 nan 0",    // not finite
        "1 touch began 0 inf 0",
        "1 touch began 0 1e30 0",   // beyond any screen
        "1 scroll 1",
        "1 gyro 0 0 0 0",           // zero length
        "1 jump",
        "1 key down 0x1b",
        "1 key down +27",
        "100000001 key down 27",
        "1 a b c d e f g h i",
        "99999999999999999999 key down 1",
        "1 text",                   // nothing typed
        "1 text ",
        "0 text abc",               // frame starts at 1
        "x text abc",
        "1 text a\x01" "b",        // control characters are keys, not text
        "1 text a\xc2\x85",         // a C1 control character
        "1 text \xff",              // not UTF-8
        "1 text \xe4\xb8",          // a cut-off character
        "1 text \xc0\xaf",          // an overlong form
        "1 texts abc",              // an unknown event
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        LogCapture log;
        std::string text = std::string("1 key down 32\n") + line + "\n2 key up 32\n";
        auto src = RecordedInputSource::Parse(text, "rec.txt");
        EXPECT_EQ(src.eventCount(), 2u);
        EXPECT_EQ(src.rejectedLines(), 1u);
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("rec.txt:2:"));
    }
}

TEST(RecordedInput, TextLinesTypeTheRestOfTheLine) {
    struct Case {
        const char* line;
        const char* typed;
    };
    // Exactly one separator after the word text is removed and the rest is typed as it stands,
    // including leading and trailing spaces. A # starts a comment only at the start of a line, not
    // inside typed text.
    const Case cases[] = {
        {"1 text hello", "hello"},
        {"1 text  two  spaces ", " two  spaces "},  // only the one separator goes
        {"1\ttext\tx y", "x y"},
        {"1 text 中文 ok\r", "中文 ok"},             // a CRLF line end is not typed
        {"1 text #not a comment", "#not a comment"},
        {"1 text \xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        // The added line break turns the case ending in \r into a CRLF line. The key event after
        // it shows that parsing goes on normally with the next line.
        auto src = RecordedInputSource::Parse(std::string(c.line) + "\n2 key down 32\n");
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(src.rejectedLines(), 0u);
        Player player;
        player.SetInputSource(std::make_unique<RecordedInputSource>(std::move(src)));
        player.Step(0.02f);
        EXPECT_EQ(Input::typedText(), c.typed);
        // Typed text belongs to one frame, so the second step must clear it while playing the key
        // of frame 2.
        player.Step(0.02f);
        EXPECT_EQ(Input::typedText(), "");
        EXPECT_TRUE(Input::KeyPressed(Keys::Space));
    }
}

TEST(RecordedInput, TextKeepsItsPlaceAmongTheFrameEvents) {
    // Text becomes one event per character, so "ab" counts twice and four lines give five events.
    // Sorting by frame must be stable: frame 1 has a, b, then key 13, and frame 2 has key 8, then
    // c.
    auto src = RecordedInputSource::Parse("2 key down 8\n1 text ab\n2 text c\n1 key down 13\n");
    ASSERT_EQ(src.eventCount(), 5u);
    std::vector<InputEvent::Type> types;
    for (const auto& e : src.events()) types.push_back(e.event.type);
    using T = InputEvent::Type;
    EXPECT_EQ(types, (std::vector<T>{T::Character, T::Character, T::KeyDown, T::KeyDown, T::Character}));
    EXPECT_EQ(src.events()[1].event.code, 'b');
    EXPECT_EQ(src.lastFrame(), 2);
}

TEST(RecordedInput, LoadReadsAFileAndRefusesMissingOnes) {
    vorne_test::ScratchFolder folder{"input"};
    const std::string path = folder.Write("input.txt", "1 key down 97\n");
    auto src = RecordedInputSource::Load(path);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->eventCount(), 1u);
    // The same path is used again once its file is gone, so only the missing file can make the
    // second Load return null. The capture starts after the good load and counts just this
    // failure.
    std::filesystem::remove(path);
    LogCapture log;
    EXPECT_EQ(RecordedInputSource::Load(path), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace engine
