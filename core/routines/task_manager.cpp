#include "core/routines/task_manager.h"

#include <utility>

#include "engine/base/log.h"

namespace vorne {

engine::Ref<TaskManager> TaskManager::_instance;

namespace {

// Waits one frame, then steps the task while it runs (one frame at a time while paused), then
// calls its script function. An error from a step or the script function ends the routine; the
// engine logs it and the script function is not called.
engine::Routine TaskWrapper(std::shared_ptr<TaskManager::TaskState> task) {
    co_await engine::NextFrame{};
    while (task->running) {
        if (task->paused) {
            co_await engine::NextFrame{};
            continue;
        }
        std::optional<engine::RoutineWait> step;
        if (task->coroutine) step = task->coroutine();
        if (step) {
            co_await std::move(*step);
        } else {
            task->running = false;
        }
    }
    if (task->callback) task->callback.Call();
}

}  // namespace

TaskManager* TaskManager::Instance() {
    if (TaskManager* t = _instance.get()) return t;
    engine::SceneObject* go = engine::SceneObject::Create("TaskManager");
    TaskManager* t = go->AddComponent<TaskManager>();
    _instance = t;
    return t;
}

void TaskManager::OnDestroy() {
    if (_instance.get() == this) _instance.reset();
}

TaskManager::TaskState::TaskState(Steps steps, script::Function cb)
    : coroutine(std::move(steps)), callback(std::move(cb)) {}

TaskManager::TaskState::TaskState(engine::Routine routine, script::Function cb) : callback(std::move(cb)) {
    auto held = std::make_shared<engine::Routine>(std::move(routine));
    coroutine = [held]() -> std::optional<engine::RoutineWait> {
        if (!held->valid()) return std::nullopt;
        return engine::RoutineWait(std::move(*held));
    };
}

void TaskManager::TaskState::Start() {
    running = true;
    std::shared_ptr<TaskState> self = weak_from_this().lock();
    if (!self) {
        engine::Log::Error("TaskState.Start: the task is not held by a shared_ptr");
        running = false;
        return;
    }
    TaskManager::Instance()->StartRoutine(TaskWrapper(std::move(self)));
}

}  // namespace vorne
