#pragma once
// Routine host for plain classes. TaskManager::Instance() is a scene object "TaskManager" made on
// first use (not kept across scene loads: a load destroys it with its routines, and the next call
// makes a new one). Callers start their routines on it; TaskState wraps one task with start,
// pause, stop and a script function called when it ends.
#include <functional>
#include <memory>
#include <optional>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "script/state/function.h"

namespace vorne {

class TaskManager : public engine::LiveComponent {
public:
    static TaskManager* Instance();
    static engine::Ref<TaskManager> _instance;

    // One task. Held by std::shared_ptr (scripts own theirs): a started task keeps itself alive
    // until its wrapper ends.
    class TaskState : public std::enable_shared_from_this<TaskState> {
    public:
        // One step of the task per call: what to wait for next, or nothing once it has ended.
        // Script coroutines are adapted to this form by the binding.
        using Steps = std::function<std::optional<engine::RoutineWait>()>;

        TaskState(Steps coroutine, script::Function callback);
        // A routine runs as one step: the task waits for the whole of it.
        TaskState(engine::Routine routine, script::Function callback);

        Steps coroutine;
        // The script's coroutine (or function) the steps come from, when a script made the task;
        // the scripts read it back as `coroutine`.
        script::Reference coroutineScript;
        script::Function callback;
        bool running = false;
        bool paused = false;
        bool stopped = false;

        bool Running() const { return running; }
        bool Paused() const { return paused; }

        // running = true, then the wrapper runs on TaskManager::Instance().
        void Start();
        void Stop() {
            stopped = true;
            running = false;
        }
        void Pause() { paused = true; }
        void Unpause() { paused = false; }
    };

    void OnDestroy() override;
};

}  // namespace vorne
