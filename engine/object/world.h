#pragma once
// The engine's scene state: every SceneObject, the component list in creation order, the scenes and
// the destruction queues. Internal to the engine (the Player and the object classes use it).
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace engine::detail {

// Runs one piece of user code (a hook, a callback); an escaping exception is logged as
// Log::Exception(message, stack) and swallowed. Returns false when it threw.
template <class F>
bool Guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Exception(ExceptionMessage(e), ExceptionStack(e));
    } catch (...) {
        Log::Exception("unknown exception");
    }
    return false;
}

struct SceneData {
    int handle = 0;
    std::string name;
    int listIndex = -1;
    bool loaded = true;
    std::vector<Transform*> roots;
};

class World {
public:
    static World& Get();

    // Objects.
    void AddObject(std::unique_ptr<SceneObject> go);
    // Moves the object out of the live list into the graveyard (memory kept until a safe point).
    void RetireObject(SceneObject* go);
    void Retire(std::unique_ptr<Object> object);
    template <class F>
    void ForEachObject(F&& f) const {
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (SceneObject* go = objects_[i].get()) {
                if (!f(go)) return;
            }
    }
    std::size_t objectCount() const { return objects_.size() - object_holes_; }

    // Live components in creation order; destroyed ones leave holes until the next compaction.
    void RegisterLive(LiveComponent* b);
    void UnregisterLive(LiveComponent* b);
    std::vector<LiveComponent*>& liveComponents() { return live_components_; }
    void QueueStart(LiveComponent* b);
    // Phase 3: Start of every queued component still live, including ones queued meanwhile.
    void RunStarts();

    // Enables or disables the component to match its flags and its object's state.
    void Sync(LiveComponent* b);
    // Recomputes activeInTree below `go` and notifies every component whose state changed.
    void RefreshActive(SceneObject* go);
    static void SetScene(SceneObject* go, int scene) { go->scene_ = scene; }
    SceneObject* Instantiate(SceneObject* original, Transform* parent, bool keepWorldPlacement);
    // Takes part in the per-frame hooks: enabled on an active object and started.
    static bool Ready(const LiveComponent* b) noexcept { return b->live_ && b->started_; }
    // Enabled on an active object (OnActivated ran).
    static bool Live(const LiveComponent* b) noexcept { return b->live_; }
    static void ClearHandleOf(Object* object) { object->ClearHandle(); }
    static void SetActiveFlag(SceneObject* go, bool value) { go->active_in_tree_ = value; }
    static void NotifyActiveChanged(SceneObject* go);

    // Scenes.
    SceneData* FindScene(int handle);
    SceneData& ActiveScene();
    SceneData& KeptScene();
    int activeScene() const { return active_scene_; }
    int keptScene() const { return kept_scene_; }
    const std::vector<SceneData>& scenes() const { return scenes_; }
    void AddRoot(Transform* t);
    void RemoveRoot(Transform* t);
    // The list that holds `t` as a root, or null.
    std::vector<Transform*>* RootList(const Transform* t);

    std::vector<std::pair<std::string, std::function<void()>>>& sceneList() { return scene_list_; }
    void RequestLoad(int listIndex);
    void LoadNow(int listIndex);
    void RunPendingLoad();

    // Destruction.
    void QueueDestroy(Object* object, double due);
    // Destroys the queued objects that are due at scaled time `now`.
    void ProcessDestroyQueue(double now);
    // Frees retired memory when no engine call is on the stack.
    void FlushIfIdle();
    void Flush();

    // Depth of user code running (hooks, callbacks); memory is only freed at depth 0.
    int& callDepth() { return call_depth_; }
    bool& inFrame() { return in_frame_; }

    // Everything destroyed (OnDeactivated, OnDestroy), scenes back to one empty scene.
    void Reset();
    void CompactIfIdle();

private:
    World();
    int NewScene(std::string name, int listIndex);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::size_t object_holes_ = 0;
    std::vector<LiveComponent*> live_components_;
    std::size_t live_holes_ = 0;
    std::vector<LiveComponent*> start_queue_;
    std::vector<SceneData> scenes_;
    int next_scene_handle_ = 1;
    int active_scene_ = 0;
    int kept_scene_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> scene_list_;
    int pending_load_ = -1;
    struct Pending {
        Ref<Object> object;
        double due;
    };
    std::vector<Pending> destroy_queue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    int call_depth_ = 0;
    bool in_frame_ = false;
    bool flushing_ = false;
};

// Marks user code on the stack for the lifetime of the guard.
class CallScope {
public:
    CallScope() { ++World::Get().callDepth(); }
    ~CallScope() { --World::Get().callDepth(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// A hook of one component, guarded and with the call depth held.
template <class F>
bool CallHook(F&& f) {
    CallScope scope;
    return Guarded(std::forward<F>(f));
}

}  // namespace engine::detail
