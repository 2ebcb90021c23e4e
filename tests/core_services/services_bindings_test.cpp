/*
 * Checks from Lua that the services registered by the shell can be reached and return what scripts
 * expect. Each test runs a chunk against a new script environment, then reads the chunk's globals
 * or the C++ state of the service. Time and input come from the frame driver, so an input event or
 * a yielded wait shows its effect after a step. User data, input state and the logger helper live
 * outside the fixture, so the tests that touch them also put them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "boot/registrars.h"
#include "core/settings/define.h"
#include "core/input/input_manager.h"
#include "core/log/logger.h"
#include "core/log/logger_helper.h"
#include "core/store/user_data.h"
#include "engine/base/log.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/scratch_folder.h"

namespace vorne {
namespace {

class ServicesBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterShellBindings(env);
    }
    template <class T>
    T Get(const char* name) {
        return env.Global().Get<T>(name);
    }

    vorne_test::FrameDriver frames;
    script::Env env;
};

TEST_F(ServicesBindingsTest, UserDataFromScripts) {
    vorne_test::ScratchFolder folder("bindings");
    Define::EnsureInitialized();
    // The path is static and shared with other tests, so it is saved after Define has been
    // initialised and restored at the end. In between, user data belongs to the scratch folder.
    const std::string saved = Define::persistentAssetsPath;
    Define::persistentAssetsPath = folder.slashed();
    UserData::dataDict.clear();
    env.RunChunk(R"(
        local U = Native.UserData
        U.SetString('name', 'x"y')
        U.SetBool('flag', true)
        s = U.GetString('name', '')
        b = U.GetBool('flag', false)
        n = U.GetInt('missing', 5)
        has = U.HasKey('missing')
    )");
    EXPECT_EQ(Get<std::string>("s"), "x\"y");
    EXPECT_TRUE(Get<bool>("b"));
    EXPECT_EQ(Get<int>("n"), 5);
    // Reading a missing key with a default also stores that default. GetInt('missing', 5) returned
    // 5 and left the key behind, so HasKey now finds it.
    EXPECT_TRUE(Get<bool>("has"));
    // The key exists but holds x"y, which is not a number. That raises an error instead of falling
    // back to the default 0.
    EXPECT_THROW(env.RunChunk("Native.UserData.GetInt('name', 0)"), script::ScriptError);
    Define::persistentAssetsPath = saved;
    UserData::dataDict.clear();
}

TEST_F(ServicesBindingsTest, InputPositionsComeBackAsExtraResults) {
    InputManager::Reset();
    frames.input().MouseMove(7, 8);
    frames.input().TouchBegan(4, 1.5f, 2.5f);
    frames.Step();
    env.RunChunk(R"(
        mx, my = Native.InputManager.GetMousePosXY()
        tx, ty = Native.InputManager.GetTouchPosXY(4)
        local p = Native.InputManager.GetVector2Packer(4)
        px = p._v2.x
        none = Native.InputManager.GetVector2Packer(9) == nil
        Native.InputManager.SetTouchMovedCallback(4, function() end)
        Native.InputManager.SetTouchMovedCallback(function() end)
    )");
    EXPECT_EQ(Get<double>("mx"), 7);
    EXPECT_EQ(Get<double>("my"), 8);
    EXPECT_EQ(Get<double>("tx"), 1.5);
    EXPECT_EQ(Get<double>("ty"), 2.5);
    EXPECT_EQ(Get<double>("px"), 1.5);
    // Finger 9 never touched, so there is no packer and the script gets nil.
    EXPECT_TRUE(Get<bool>("none"));
    // Only the call with a finger id adds to this map. The form that takes just a function goes
    // elsewhere, so the size is 1 and not 2.
    EXPECT_EQ(InputManager::_fingerMovedIdCallbackMap.size(), 1u);
    InputManager::Reset();
}

TEST_F(ServicesBindingsTest, ScriptCoroutineAsATask) {
    // A bare yield waits one frame and a yielded number waits that many seconds, so the three
    // steps are separated by two different kinds of wait.
    env.RunChunk(R"(
        steps = 0
        local co = coroutine.create(function()
            steps = steps + 1
            coroutine.yield()
            steps = steps + 1
            coroutine.yield(0.25)
            steps = steps + 1
        end)
        task = Native.TaskManager.TaskState(co, function() done = true end)
        task:Start()
    )");
    frames.Step(0.1f);  // the wrapper waited its first frame: the first step
    EXPECT_EQ(Get<int>("steps"), 1);
    frames.Step(0.1f);
    EXPECT_EQ(Get<int>("steps"), 2);
    // The wait of 0.25 s began in the previous frame. These two frames bring it to 0.2 s, which is
    // too little, and the next one to 0.3 s, which ends it.
    frames.Steps(2, 0.1f);
    EXPECT_EQ(Get<int>("steps"), 2);  // still waiting its quarter second
    EXPECT_FALSE(Get<bool>("done"));
    frames.Step(0.1f);
    EXPECT_EQ(Get<int>("steps"), 3);
    // The end is reported in the same frame as the last step, without a further frame in between.
    EXPECT_TRUE(Get<bool>("done"));
    env.RunChunk("running = task.Running");
    EXPECT_FALSE(Get<bool>("running"));
}

TEST_F(ServicesBindingsTest, InspectorListsElementsPropertiesAndFields) {
    // `dump` turns each entry into name|type|value|isValue and joins the entries with semicolons,
    // so one string comparison covers both order and content.
    env.RunChunk(R"(
        local T = Native.LuaDebugTool
        local function dump(list)
            local out = {}
            for i, v in ipairs(list) do
                out[#out + 1] = v.name .. '|' .. v.valueType .. '|' .. v.valueStr .. '|' .. tostring(v.isValue)
            end
            return table.concat(out, ';')
        end
        arr = dump(T.getUserDataInfo({10, 20, 30}))
        local p = Native.BytesPacker()
        packer = dump(T.getUserDataInfo(p))
        local info = Native.LuaValueInfo()
        info.name = 'n'
        info.isValue = true
        record = dump(T.getUserDataInfo(info))
    )");
    // Array elements are named from zero, although Lua counts from one, and numbers are listed
    // with the type string.
    EXPECT_EQ(Get<std::string>("arr"), "[0]|string|10|true;[1]|string|20|true;[2]|string|30|true");
    // The unfilled holder has no bytes yet, so `_bs` shows as Null with a blank type and is not
    // marked as a value.
    EXPECT_EQ(Get<std::string>("packer"), "Length|int64|0|true;_bs| |Null|false");
    // Here the inspected object is itself an info record. Its unset strings appear as empty text,
    // and its flag is printed as True.
    EXPECT_EQ(Get<std::string>("record"),
              "name|string|n|true;valueType|string||true;valueStr|string||true;isValue|bool|True|true");
}

TEST_F(ServicesBindingsTest, LoggerHelperIsPatchable) {
    env.RunChunk(R"(
        Native.hotpatch(Native.LoggerHelper, 'LogToMainThread', function(self, t, msg) patched = msg .. t end)
        Native.LoggerHelper.Instance:LogToMainThread(Native.LoggerHelper.LOG_TYPE.LOG_ERR, 'hi')
    )");
    // The replacement received the message and the log type, and LOG_ERR joins the text as the
    // number 1.
    EXPECT_EQ(Get<std::string>("patched"), "hi1");
    // The replacement ran instead of the original method, so nothing was queued for the main
    // thread.
    EXPECT_EQ(LoggerHelper::Pending(), 0u);
    env.RunChunk("Native.hotpatch(Native.LoggerHelper, 'LogToMainThread', nil)");
    LoggerHelper::Instance()->DestroySelf();
    frames.Step();
}

TEST_F(ServicesBindingsTest, ReflectionOnlyTypesAreReachableByName) {
    engine::LogCapture log;
    env.RunChunk(R"(
        Native.Debugger.Log('from script')
        id = Native.TimerManager.Regist(1)
        has = Native.TimerManager.HasTimer(id)
        Native.Messenger.AddListener('m', function() heard = true end)
        Native.Messenger.Broadcast('m')
    )");
    // The match starts at the colon because the clock part before it is not fixed in this fixture.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, ": from script"));
    EXPECT_TRUE(Get<bool>("has"));
    EXPECT_TRUE(Get<bool>("heard"));
}

}  // namespace
}  // namespace vorne
