// Script surface of the routine hosts: the task record and its host, the routine tool and the
// frame-rate meter.
#include "core/routines/bindings.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "core/routines/check_fps.h"
#include "core/routines/coroutine_tool.h"
#include "core/routines/task_manager.h"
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

void RegisterTaskState(script::Env& env) {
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
}

void RegisterTaskManager(script::Env& env) {
    script::Class<TaskManager>(env, "TaskManager")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return TaskManager::Instance(); });
}

void RegisterCoroutineTool(script::Env& env) {
    script::Class<CoroutineTool>(env, "CoroutineTool")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return CoroutineTool::Instance(); })
        .Method("Startup", &CoroutineTool::Startup)
        .Method("DestroySelf", &CoroutineTool::DestroySelf);
}

void RegisterCheckFPS(script::Env& env) {
    script::Class<CheckFPS>(env, "CheckFPS")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return CheckFPS::Instance(); })
        .StaticMethod("Destroy", [] { CheckFPS::Destroy(); })
        .Field("accum", &CheckFPS::accum)
        .Field("frames", &CheckFPS::frames)
        .Field("fps", &CheckFPS::fps);
}

}  // namespace vorne
