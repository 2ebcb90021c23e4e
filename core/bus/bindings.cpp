// Script surface of the core services: the key/value store, input polling, the main-thread log
// queue, the routine hosts and the frame-rate meter, the value inspector; and, reached by name
// only (no adapter), the bus, the timers, the two log facades, the watchdog, the task record and
// the text-keyed messenger.
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/shell_bindings.h"
#include "core/util/bytes_packer.h"
#include "core/routines/check_fps.h"
#include "core/routines/coroutine_tool.h"
#include "core/log/debugger.h"
#include "core/bus/event_manager.h"
#include "core/input/input_manager.h"
#include "core/log/logger.h"
#include "core/log/logger_helper.h"
#include "core/host/lua_freezing_listener.h"
#include "core/host/lua_inspector.h"
#include "core/bus/messenger.h"
#include "core/routines/task_manager.h"
#include "core/bus/timer_manager.h"
#include "core/store/user_data.h"
#include "script/class/class_builder.h"

namespace vorne {

namespace {

// Turns the script's coroutine (or a function, run as one) into the task's step function. Each
// step resumes it once; a yielded number waits that many seconds of scaled time, anything else
// waits one frame; a finished coroutine ends the task and an error ends its routine.
const char* const kStepperSource = R"(
    local co = ...
    if type(co) == 'function' then co = coroutine.create(co) end
    if type(co) ~= 'thread' then error('TaskState needs a coroutine or a function', 2) end
    return function()
        if coroutine.status(co) == 'dead' then return nil end
        local ok, v = coroutine.resume(co)
        if not ok then error(v, 0) end
        if coroutine.status(co) == 'dead' then return nil end
        if math.type(v) then return v end
        return 0
    end
)";

int NewTaskState(lua_State* L) {
    // [classTable?, coroutine, callback]: the constructor sees the script's arguments from 1.
    const int top = lua_gettop(L);
    const int coIndex = top >= 2 ? top - 1 : 1;
    if (luaL_loadbuffer(L, kStepperSource, std::strlen(kStepperSource), "=TaskState") != LUA_OK) return lua_error(L);
    lua_pushvalue(L, coIndex);
    lua_call(L, 1, 1);
    script::Function stepper = script::Function::FromStack(L, -1);
    lua_pop(L, 1);
    script::Function callback = top >= 2 ? script::Traits<script::Function>::Get(L, top) : script::Function();
    TaskManager::TaskState::Steps steps = [stepper]() -> std::optional<engine::YieldInstruction> {
        const std::optional<double> wait = stepper.Call<std::optional<double>>();
        if (!wait) return std::nullopt;
        if (std::isfinite(*wait) && *wait > 0) return engine::YieldInstruction(engine::WaitForSeconds{static_cast<float>(*wait)});
        return engine::YieldInstruction(engine::NextFrame{});
    };
    script::Push(L, std::make_shared<TaskManager::TaskState>(std::move(steps), std::move(callback)));
    return 1;
}

}  // namespace

void RegisterCoreServicesBindings(script::Env& env) {
    script::Class<UserData>(env, "UserData")
        .StaticField("userDataFile", &UserData::userDataFile)
        .StaticMethod("Init", &UserData::Init)
        .StaticMethod("SetString", &UserData::SetString)
        .StaticMethod("SetInt", &UserData::SetInt)
        .StaticMethod("SetFloat", &UserData::SetFloat)
        .StaticMethod("SetBool", &UserData::SetBool)
        .StaticMethod("GetString", &UserData::GetString)
        .StaticMethod("GetInt", &UserData::GetInt)
        .StaticMethod("GetFloat", &UserData::GetFloat)
        .StaticMethod("GetBool", &UserData::GetBool)
        .StaticMethod("HasKey", &UserData::HasKey)
        .StaticMethod("DeleteKey", &UserData::DeleteKey)
        .StaticMethod("Print", &UserData::Print)
        .StaticMethod("Test", &UserData::Test);

    using IM = InputManager;
    script::Class<InputManager>(env, "InputManager")
        .StaticField("_touchBeganCallback", &IM::_touchBeganCallback)
        .StaticField("_touchEndedCallback", &IM::_touchEndedCallback)
        .StaticField("_touchCanceledCallback", &IM::_touchCanceledCallback)
        .StaticField("_touchStationaryCallback", &IM::_touchStationaryCallback)
        .StaticField("_touchMovedCallback", &IM::_touchMovedCallback)
        .StaticField("_touchPacker", &IM::_touchPacker)
        .StaticMethod("Init", &IM::Init)
        .StaticMethod("RegistKeyDown", &IM::RegistKeyDown)
        .StaticMethod("RegistKeyUp", &IM::RegistKeyUp)
        .StaticMethod("RegistMouseButtonDown", &IM::RegistMouseButtonDown)
        .StaticMethod("RegistMouseButtonUp", &IM::RegistMouseButtonUp)
        .StaticMethod("UnRegistKeyDown", &IM::UnRegistKeyDown)
        .StaticMethod("UnRegistKeyUp", &IM::UnRegistKeyUp)
        .StaticMethod("UnRegistMouseButtonDown", &IM::UnRegistMouseButtonDown)
        .StaticMethod("UnRegistMouseButtonUp", &IM::UnRegistMouseButtonUp)
        .StaticMethod("SetKeyDownCallback", &IM::SetKeyDownCallback)
        .StaticMethod("SetKeyUpCallback", &IM::SetKeyUpCallback)
        .StaticMethod("SetMouseDownCallback", &IM::SetMouseDownCallback)
        .StaticMethod("SetMouseUpCallback", &IM::SetMouseUpCallback)
        .StaticMethod("SetTouchBeganCallback", &IM::SetTouchBeganCallback)
        .StaticMethod("SetTouchEndedCallback", &IM::SetTouchEndedCallback)
        .StaticMethod("SetTouchCanceledCallback", &IM::SetTouchCanceledCallback)
        .StaticMethod("SetTouchStationaryCallback", [](script::Function f) { IM::SetTouchStationaryCallback(std::move(f)); })
        .StaticMethod("SetTouchStationaryCallback",
                      [](int finger, script::Function f) { IM::SetTouchStationaryCallback(finger, std::move(f)); })
        .StaticMethod("SetTouchMovedCallback", [](script::Function f) { IM::SetTouchMovedCallback(std::move(f)); })
        .StaticMethod("SetTouchMovedCallback",
                      [](int finger, script::Function f) { IM::SetTouchMovedCallback(finger, std::move(f)); })
        .StaticMethod("GetMousePosXY", &IM::GetMousePosXY)
        .StaticMethod("GetTouchPosXY", &IM::GetTouchPosXY)
        .StaticMethod("GetVector2Packer", &IM::GetVector2Packer)
        .StaticMethod("OnApplicationFocus", &IM::OnApplicationFocus)
        .StaticMethod("Update", &IM::Update);

    script::Class<LoggerHelper>(env, "LoggerHelper")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return LoggerHelper::Instance(); })
        .Method("LogToMainThread",
                [](LoggerHelper& h, int type, const std::string& message) {
                    h.LogToMainThread(static_cast<LoggerHelper::LOG_TYPE>(type), message);
                })
        .Method("Dispose", [](LoggerHelper& h) { h.Dispose(); })
        .Method("CheckReport", &LoggerHelper::CheckReport)
        .Enum("LOG_TYPE", {{"LOG", 0}, {"LOG_ERR", 1}})
        .Patch("LogToMainThread", LoggerHelper::logToMainThreadPatch)
        .Patch("Dispose", LoggerHelper::disposePatch)
        .Patch("Init", LoggerHelper::initPatch)
        .Patch("CheckReport", LoggerHelper::checkReportPatch)
        .Patch("Update", LoggerHelper::updatePatch)
        .Patch(".ctor", LoggerHelper::ctorPatch);

    using TS = TaskManager::TaskState;
    script::Class<TS>(env, "TaskManager.TaskState")
        .ReflectionOnly()
        .Constructor(&NewTaskState)
        .Field("callback", &TS::callback)
        .Field("running", &TS::running)
        .Field("paused", &TS::paused)
        .Field("stopped", &TS::stopped)
        .Property("Running", &TS::Running)
        .Property("Paused", &TS::Paused)
        .Method("Start", &TS::Start)
        .Method("Stop", &TS::Stop)
        .Method("Pause", &TS::Pause)
        .Method("Unpause", &TS::Unpause);
    // After the nested type: the class table reuses the namespace table that TaskState made.
    script::Class<TaskManager>(env, "TaskManager")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return TaskManager::Instance(); });

    script::Class<CoroutineTool>(env, "CoroutineTool")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return CoroutineTool::Instance(); })
        .Method("Startup", &CoroutineTool::Startup)
        .Method("DestroySelf", &CoroutineTool::DestroySelf);

    script::Class<CheckFPS>(env, "CheckFPS")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return CheckFPS::Instance(); })
        .StaticMethod("Destroy", [] { CheckFPS::Destroy(); })
        .Field("accum", &CheckFPS::accum)
        .Field("frames", &CheckFPS::frames)
        .Field("fps", &CheckFPS::fps);

    script::Class<LuaValueInfo>(env, "LuaValueInfo")
        .Constructor<>()
        .Field("name", &LuaValueInfo::name)
        .Field("valueType", &LuaValueInfo::valueType)
        .Field("valueStr", &LuaValueInfo::valueStr)
        .Field("isValue", &LuaValueInfo::isValue);
    script::Class<LuaDebugTool>(env, "LuaDebugTool").StaticMethod("getUserDataInfo", &LuaDebugTool::getUserDataInfo);

    // No adapters: reached by name through reflection.
    script::Class<EventManager>(env, "EventManager").ReflectionOnly().StaticMethod("Dispose", &EventManager::Dispose);

    script::Class<TimerManager>(env, "TimerManager")
        .ReflectionOnly()
        .StaticMethod("Regist",
                      [](float seconds, script::Function callback, bool ignoreTimeScale, int times) {
                          TimerManager::Callback cb;
                          if (callback) cb = [callback](int id) { callback.Call(id); };
                          return TimerManager::Regist(seconds, std::move(cb), ignoreTimeScale, times);
                      })
        .StaticMethod("Regist", [](float seconds) { return TimerManager::Regist(seconds); })
        .StaticMethod("UnRegist", &TimerManager::UnRegist)
        .StaticMethod("HasTimer", &TimerManager::HasTimer)
        .StaticMethod("GetLeftTime", &TimerManager::GetLeftTime);

    script::Class<Logger>(env, "Logger")
        .ReflectionOnly()
        .StaticField("appVersion", &Logger::appVersion)
        .StaticField("resVersion", &Logger::resVersion)
        .StaticField("loginUid", &Logger::loginUid)
        .StaticField("localIP", &Logger::localIP)
        .StaticField("platName", &Logger::platName)
        .StaticField("sceneName", &Logger::sceneName)
        .StaticField("DEBUG_BUILD_VER", &Logger::DEBUG_BUILD_VER)
        .StaticField("platChannel", &Logger::platChannel)
        .StaticMethod("Log", [](const std::string& text) { Logger::Log(text); })
        .StaticMethod("LogError", [](const std::string& text) { Logger::LogError(text); })
        .StaticMethod("Assert", [](bool condition, const std::string& text) { Logger::Assert(condition, text); })
        .StaticMethod("LogToMainThread", [](const std::string& text) { Logger::LogToMainThread(text); })
        .StaticMethod("LogErrorToMainThread", [](const std::string& text) { Logger::LogErrorToMainThread(text); })
        .StaticMethod("LogStackTrace", [](const std::string& text) { Logger::LogStackTrace(text); })
        .StaticMethod("CheckReportError", &Logger::CheckReportError)
        .StaticProperty("useMemory", &Logger::useMemory);

    script::Class<Debugger>(env, "Debugger")
        .ReflectionOnly()
        .StaticField("useLog", &Debugger::useLog)
        .StaticField("threadStack", &Debugger::threadStack)
        .StaticMethod("Log", [](const std::string& text) { Debugger::Log(text); })
        .StaticMethod("LogWarning", [](const std::string& text) { Debugger::LogWarning(text); })
        .StaticMethod("LogError", [](const std::string& text) { Debugger::LogError(text); })
        .StaticMethod("LogMemory", [](std::optional<std::string> flag) { Debugger::LogMemory(std::move(flag)); })
        .StaticMethod("GetMemory", [] { return static_cast<double>(Debugger::GetMemory()); });

    script::Class<LuaFreezingListener>(env, "LuaFreezingListener")
        .ReflectionOnly()
        .Base<engine::Behaviour>()
        .StaticMethod("BeginListening", &LuaFreezingListener::BeginListening)
        .StaticMethod("EndListening", &LuaFreezingListener::EndListening);

    script::Class<Messenger>(env, "Messenger")
        .ReflectionOnly()
        .StaticField("permanentMessages", &Messenger::permanentMessages)
        .StaticMethod("AddListener", &Messenger::AddListener)
        .StaticMethod("RemoveListener", &Messenger::RemoveListener)
        .StaticMethod("Broadcast", &Messenger::Broadcast)
        .StaticMethod("MarkAsPermanent", &Messenger::MarkAsPermanent)
        .StaticMethod("Cleanup", &Messenger::Cleanup)
        .StaticMethod("RemovedUIMgrOnBroad", &Messenger::RemovedUIMgrOnBroad)
        .StaticMethod("PrintEventTable", &Messenger::PrintEventTable);
}

}  // namespace vorne
