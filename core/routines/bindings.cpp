// Script surface of the routine hosts: the task record and its host, the routine tool and the
// frame-rate meter.
#include "core/routines/bindings.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/routines/check_fps.h"
#include "core/routines/coroutine_tool.h"
#include "core/routines/task_manager.h"
#include "script/class/class_builder.h"

namespace vorne {

namespace {

// A script routine: a coroutine, or a function run as one (nil: no routine).
class ScriptRoutine : public script::Reference {
public:
    ScriptRoutine() = default;
    explicit ScriptRoutine(const script::Reference& r) : script::Reference(r) {}
    // Boxes whatever value sits at the index without checking its type. Traits::Get checks the
    // type before calling it, and a new caller has to do the same.
    static ScriptRoutine At(lua_State* L, int index) { return ScriptRoutine(script::detail::BoxValue(L, index)); }

private:
    explicit ScriptRoutine(std::shared_ptr<script::detail::RefBox> box) : script::Reference(std::move(box)) {}
};

// Makes the task's step function of a script routine. Each step resumes it once; a yielded
// number waits that many seconds of scaled time, anything else waits one frame; a finished
// coroutine (or none) ends the task and an error ends its routine.
const char* const kStepperSource = R"(
    local co = ...
    if type(co) == 'function' then co = coroutine.create(co) end
    return function()
        if co == nil or coroutine.status(co) == 'dead' then return nil end
        local ok, v = coroutine.resume(co)
        if not ok then error(v, 0) end
        if coroutine.status(co) == 'dead' then return nil end
        if math.type(v) then return v end
        return 0
    end
)";

// Loads the stepper chunk and calls it with the routine, which the chunk receives as `...`. The
// closure it returns keeps the coroutine as an upvalue, so successive steps resume the same
// coroutine. Throws BindingError if the chunk fails to load or to run.
TaskManager::TaskState::Steps StepsOf(lua_State* L, const ScriptRoutine& routine) {
    script::detail::StackGuard guard(L);
    bool made = luaL_loadbuffer(L, kStepperSource, std::strlen(kStepperSource), "=TaskState") == LUA_OK;
    if (made) {
        routine.Push(L);
        // One argument in, one value out: on success the stepper is on top of the stack, on
        // failure the error message is, so index -1 below is right in both cases.
        made = lua_pcall(L, 1, 1, 0) == LUA_OK;
    }
    if (!made) throw script::BindingError(std::string("TaskState: ") + lua_tostring(L, -1));
    script::Function stepper = script::Function::FromStack(L, -1);
    // The stepper is captured by value because the returned function outlives this call: the task
    // stores it and TaskWrapper calls it once per step.
    return [stepper]() -> std::optional<engine::RoutineWait> {
        const std::optional<double> wait = stepper.Call<std::optional<double>>();
        // A nil from the stepper arrives as an empty optional and is passed on as one; TaskWrapper
        // then clears `running`, leaves its loop and calls the callback.
        if (!wait) return std::nullopt;
        // A yielded 1.5 waits 1.5 seconds. Zero, negative numbers, NaN and infinity all fall
        // through to a one-frame wait, so a bad number can't stall the task forever.
        if (std::isfinite(*wait) && *wait > 0) return engine::RoutineWait(engine::WaitSeconds{static_cast<float>(*wait)});
        return engine::RoutineWait(engine::NextFrame{});
    };
}

// Keeps the step function and the script value it was made from in agreement; replace them
// together, through here. StepsOf comes first, so if it throws both fields keep their old values.
void SetRoutine(lua_State* L, TaskManager::TaskState& task, const ScriptRoutine& routine) {
    task.coroutine = StepsOf(L, routine);
    task.coroutineScript = routine;
}

}  // namespace
}  // namespace vorne

namespace script {

template <>
struct IsValueType<vorne::ScriptRoutine> : std::true_type {};

template <>
struct Traits<vorne::ScriptRoutine> {
    static void Push(lua_State* L, const vorne::ScriptRoutine& r) { r.Push(L); }
    // Nil gives an empty routine, whose task ends at its first step. An absent argument has type
    // LUA_TNONE, not LUA_TNIL, so it is refused like any other wrong type.
    static vorne::ScriptRoutine Get(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TNIL) return {};
        if (t != LUA_TTHREAD && t != LUA_TFUNCTION) detail::ThrowExpected(L, index, "coroutine or function");
        return vorne::ScriptRoutine::At(L, index);
    }
    // Accepts the same three types as Get; change both together, or a value that passes this test
    // could still be rejected by Get.
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        return t == LUA_TTHREAD || t == LUA_TFUNCTION || t == LUA_TNIL;
    }
};

template <>
struct TypeRefOf<vorne::ScriptRoutine> {
    static constexpr TypeRef value = detail::LuaType("coroutine");
};

}  // namespace script

namespace vorne {

void RegisterTaskState(script::Env& env) {
    using TS = TaskManager::TaskState;
    // `coroutine` reads back the script value, not the C++ step function, so it holds no routine
    // for a task built from an engine::Routine. Setting `running` to true launches nothing; only
    // Start puts a wrapper on the TaskManager. After Stop the wrapper still calls the callback
    // when it next gets to run, and `stopped` lets the callback tell the two endings apart.
    script::Class<TS>(env, "TaskManager.TaskState")
        .ReflectionOnly()
        .Constructor([](lua_State* L, const ScriptRoutine& routine, std::optional<script::Function> callback) {
            // The task must be held by a shared_ptr, because Start locks weak_from_this and gives
            // up without one. The empty Steps is a placeholder that SetRoutine fills, and an empty
            // callback is skipped by TaskWrapper.
            auto task = std::make_shared<TS>(TS::Steps(), callback.value_or(script::Function()));
            SetRoutine(L, *task, routine);
            return task;
        })
        .Property("coroutine", [](const TS& t) { return ScriptRoutine(t.coroutineScript); },
                  [](TS& t, lua_State* L, const ScriptRoutine& routine) { SetRoutine(L, t, routine); })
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
    // Reading `Instance` has a side effect: it creates the scene object if there is none.
    script::Class<TaskManager>(env, "TaskManager")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return TaskManager::Instance(); });
}

void RegisterCoroutineTool(script::Env& env) {
    // Startup has an empty body; the work is done by reading `Instance` to reach it, which finds
    // or creates the component.
    script::Class<CoroutineTool>(env, "CoroutineTool")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return CoroutineTool::Instance(); })
        .Method("Startup", &CoroutineTool::Startup)
        .Method("DestroySelf", &CoroutineTool::DestroySelf);
}

void RegisterCheckFPS(script::Env& env) {
    // `accum` and `frames` are the running sums, zeroed at each publish, while `fps` holds the
    // last result. At time scale 1 with 0.02-second frames, 25 frames add 50 each, and 1250 / 25
    // publishes 50.
    script::Class<CheckFPS>(env, "CheckFPS")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return CheckFPS::Instance(); })
        .StaticMethod("Destroy", [] { CheckFPS::Destroy(); })
        .Field("accum", &CheckFPS::accum)
        .Field("frames", &CheckFPS::frames)
        .Field("fps", &CheckFPS::fps);
}

}  // namespace vorne
