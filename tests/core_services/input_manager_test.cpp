/*
 * Tests the input poll that reports keys, mouse buttons and touches to Lua callbacks. Input is
 * injected into the frame driver, a frame step makes it current, and Update then compares it with
 * the registered lists and calls the script. Platform key events take another way, arriving
 * through the event bus without a poll. The recorder writes calls down as "name:arguments", so one
 * list comparison checks callbacks, order and arguments together. InputManager's state is static,
 * hence the resets around each test.
 */
#include "core/input/input_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/bytes_packer.h"
#include "core/bus/event_manager.h"
#include "engine/input/keys.h"
#include "engine/base/log.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

using Lines = std::vector<std::string>;
namespace Key = engine::Keys;

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputManager::Reset();
        InputManager::Init();
    }
    void TearDown() override { InputManager::Reset(); }
    // One frame of the engine, then the poll (the boot calls it in its frame step).
    void Frame() {
        // The step has to come first: it turns the injected events into the state of this frame,
        // which Update then reads.
        frames.Step();
        InputManager::Update();
    }

    vorne_test::FrameDriver frames;
    vorne_test::ScriptRecorder lua;
};

TEST_F(InputManagerTest, KeysAndButtonsArePolledInListOrder) {
    InputManager::RegistKeyDown(Key::A);
    InputManager::RegistKeyDown(Key::Space);
    InputManager::RegistKeyDown(Key::A);  // listed twice: reported twice
    InputManager::RegistKeyUp(Key::A);
    InputManager::RegistMouseButtonDown(1);
    InputManager::RegistMouseButtonUp(1);
    InputManager::SetKeyDownCallback(lua.Recorder("down"));
    InputManager::SetKeyUpCallback(lua.Recorder("up"));
    InputManager::SetMouseDownCallback(lua.Recorder("mdown"));
    InputManager::SetMouseUpCallback(lua.Recorder("mup"));

    frames.input().KeyDown(Key::Space);
    frames.input().KeyDown(Key::A);
    frames.input().MouseDown(1);
    Frame();
    // Space was pressed before A, but the report follows the registration list A, Space, A, giving
    // 97, 32, 97. Mouse buttons come after the keys.
    EXPECT_EQ(lua.Calls(), (Lines{"down:97", "down:32", "down:97", "mdown:1"}));
    lua.Clear();
    Frame();  // held keys are not pressed again
    EXPECT_TRUE(lua.Calls().empty());
    frames.input().KeyUp(Key::A);
    frames.input().MouseUp(1);
    Frame();
    EXPECT_EQ(lua.Calls(), (Lines{"up:97", "mup:1"}));
}

TEST_F(InputManagerTest, UnsetCallbackPollsNothingAndUnRegistRemovesOne) {
    InputManager::RegistKeyDown(Key::A);
    InputManager::RegistKeyDown(Key::A);
    frames.input().KeyDown(Key::A);
    Frame();  // no callback: nothing to call, nothing fails
    // Removes one of the two entries for A, so the press further down is reported once.
    InputManager::UnRegistKeyDown(Key::A);
    InputManager::UnRegistKeyDown(Key::Space);  // absent: nothing
    InputManager::SetKeyDownCallback(lua.Recorder("down"));
    // The first press went by without a callback. The key must be released for a frame before
    // pressing it can count as new.
    frames.input().KeyUp(Key::A);
    Frame();
    frames.input().KeyDown(Key::A);
    Frame();
    EXPECT_EQ(lua.Calls(), (Lines{"down:97"}));
}

TEST_F(InputManagerTest, CallbackChangingTheListAffectsTheSamePoll) {
    InputManager::RegistKeyDown(Key::A);
    // The script registers Space while A is being reported: Space (also pressed) follows.
    lua.env().RunChunk("function onDown(code) calls[#calls+1] = 'down:' .. code; if code == 97 then __regist(32) end end");
    // Lua needs a plain C function, which a static member provides. It takes the key code as
    // argument 1 and returns no values to the script.
    struct Hook {
        static int Regist(lua_State* L) {
            InputManager::RegistKeyDown(static_cast<int>(luaL_checkinteger(L, 1)));
            return 0;
        }
    };
    // The chunk looks up __regist when onDown runs, so setting the global after loading the chunk
    // is early enough.
    lua_pushcfunction(lua.env().L(), &Hook::Regist);
    lua_setglobal(lua.env().L(), "__regist");
    InputManager::SetKeyDownCallback(lua.env().Global().Get<script::Function>("onDown"));
    frames.input().KeyDown(Key::A);
    frames.input().KeyDown(Key::Space);
    Frame();
    // The poll walks the live list: Space is appended while A is being reported and is reached in
    // the same pass. This differs from the event bus, where changes wait for the next send.
    EXPECT_EQ(lua.Calls(), (Lines{"down:97", "down:32"}));
}

TEST_F(InputManagerTest, TouchesByPhaseWithPerFingerCallbacks) {
    InputManager::SetTouchBeganCallback(lua.Recorder("began"));
    InputManager::SetTouchMovedCallback(lua.Recorder("moved"));
    InputManager::SetTouchStationaryCallback(lua.Recorder("still"));
    InputManager::SetTouchEndedCallback(lua.Recorder("ended"));
    InputManager::SetTouchCanceledCallback(lua.Recorder("canceled"));
    // The overloads with a finger id add a callback for that finger beside the general one; they
    // do not replace it.
    InputManager::SetTouchMovedCallback(1, lua.Recorder("moved1"));
    InputManager::SetTouchStationaryCallback(2, lua.Recorder("still2"));

    frames.input().TouchBegan(1, 10, 20);
    frames.input().TouchBegan(2, 30, 40);
    Frame();
    EXPECT_EQ(lua.Calls(), (Lines{"began:1,10,20", "began:2,30,40"}));
    lua.Clear();
    frames.input().TouchMoved(1, 15, 25);
    Frame();
    // The general callback runs before the finger's own. Here "moved" gets the id alone while the
    // finger's version also gets the position; for a resting finger both get the id alone. Finger
    // 2 had no event this frame, so it counts as stationary.
    EXPECT_EQ(lua.Calls(), (Lines{"moved:1", "moved1:1,15,25", "still:2", "still2:2"}));
    float x = -1, y = -1;
    InputManager::GetTouchPosXY(1, x, y);
    EXPECT_FLOAT_EQ(x, 15);
    EXPECT_FLOAT_EQ(y, 25);
    auto packer = InputManager::GetVector2Packer(2);
    ASSERT_NE(packer, nullptr);
    EXPECT_FLOAT_EQ(packer->_v2.x, 30);
    EXPECT_EQ(packer, InputManager::_touchPacker);  // one holder, reused

    lua.Clear();
    InputManager::SetTouchMovedCallback(1, script::Function());  // removes the finger's entry
    frames.input().TouchEnded(1, 16, 26);
    frames.input().TouchCanceled(2, 31, 41);
    Frame();
    // Ended and canceled pass the position along, as began does.
    EXPECT_EQ(lua.Calls(), (Lines{"ended:1,16,26", "canceled:2,31,41"}));
    Frame();  // both lifted
    // x and y still hold 15 and 25 from above, so reading 0 shows that the call writes zeros for a
    // finger that is gone.
    InputManager::GetTouchPosXY(1, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // An absent finger gives null, and the shared holder is left untouched, so a caller has to
    // test the returned pointer and not read the holder.
    EXPECT_EQ(InputManager::GetVector2Packer(2), nullptr);
    EXPECT_FLOAT_EQ(InputManager::_touchPacker->_v2.x, 30);  // keeps its old value
}

TEST_F(InputManagerTest, FingerDownAndUpInOneFrameReportsTheEnginePhaseOnly) {
    InputManager::SetTouchBeganCallback(lua.Recorder("began"));
    InputManager::SetTouchEndedCallback(lua.Recorder("ended"));
    frames.input().TouchBegan(3, 1, 1);
    frames.input().TouchEnded(3, 1, 1);
    Frame();
    // A finger has one phase per frame, so one callback runs. Which of the two it is stays open
    // here.
    EXPECT_EQ(lua.Calls().size(), 1u);
}

TEST_F(InputManagerTest, MousePosition) {
    frames.input().MouseMove(123, 45);
    Frame();
    float x = 0, y = 0;
    InputManager::GetMousePosXY(x, y);
    EXPECT_FLOAT_EQ(x, 123);
    EXPECT_FLOAT_EQ(y, 45);
}

TEST_F(InputManagerTest, PlatformKeyEventsGoThroughTheBus) {
    InputManager::RegistKeyDown(Key::Escape);
    InputManager::RegistKeyDown(Key::Escape);
    InputManager::RegistKeyUp(Key::Escape);
    InputManager::SetKeyDownCallback(lua.Recorder("down"));
    InputManager::SetKeyUpCallback(lua.Recorder("up"));
    // The key code may arrive as text or, as in the next line, as a number. Escape is listed twice
    // for key down and is therefore reported twice.
    EventManager::Send(EventEnum::onPlatformKeyDownEvent, std::string("27"));
    EventManager::Send(EventEnum::onPlatformKeyUpEvent, 27);
    EventManager::Send(EventEnum::onPlatformKeyDownEvent, std::string("13"));  // not registered
    EXPECT_EQ(lua.Calls(), (Lines{"down:27", "down:27", "up:27"}));

    engine::LogCapture log;
    // "esc" cannot be read as a number. The bus logs the failure, so Send returns normally and no
    // callback runs.
    EventManager::Send(EventEnum::onPlatformKeyDownEvent, std::string("esc"));
    EXPECT_EQ(lua.Calls().size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "esc"));
}

TEST_F(InputManagerTest, FocusLossReleasesEveryKeyUpEntry) {
    for (int code : {Key::A, Key::Space, Key::A}) InputManager::RegistKeyUp(code);
    InputManager::SetKeyUpCallback(lua.Recorder("up"));
    InputManager::OnApplicationFocus(true);
    EXPECT_TRUE(lua.Calls().empty());
    InputManager::OnApplicationFocus(false);
    // No key was pressed at all: losing focus reports the whole key-up list, duplicates included,
    // without looking at the key state.
    EXPECT_EQ(lua.Calls(), (Lines{"up:97", "up:32", "up:97"}));
}

TEST_F(InputManagerTest, ScriptErrorsReachTheCaller) {
    InputManager::RegistKeyDown(Key::A);
    InputManager::SetKeyDownCallback(lua.Function("function() error('boom') end"));
    frames.input().KeyDown(Key::A);
    // Step and Update are called apart here, instead of through Frame, so that the exception is
    // pinned to the poll. Unlike errors inside a bus callback, it is not caught on the way.
    frames.Step();
    EXPECT_THROW(InputManager::Update(), script::ScriptError);
}

}  // namespace
}  // namespace vorne
