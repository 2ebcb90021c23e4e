/*
 * Holds the scene objects and drives their life: cloning, activation hooks, queued Start calls,
 * scene loads and delayed destruction. Hooks can call back into this code, so lists they may
 * change are walked by index or first copied into Ref lists, and removed entries become null holes
 * that leave stored indexes valid. Activity changes go from RefreshActive to Sync, which runs the
 * hooks and queues Start for RunStarts. Retired objects stay in the graveyard until a flush;
 * FlushIfIdle allows one only outside a frame with no CallScope open, and hole compaction waits
 * for the same moment.
 */
#include "engine/object/world.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/format.h"
#include "engine/object/scene_version.h"
#include "engine/object/scratch_lists.h"
#include "engine/object/transform.h"
#include "engine/runtime/routine.h"

namespace engine::detail {

World& World::Get() {
    // Never destroyed: objects may still be released during static destruction.
    static World* world = new World();
    return *world;
}

// Handles count up from 1, so the first scene gets 1, and the initial 0 in kept_scene_ matches no
// scene.
World::World() { active_scene_ = NewScene("Untitled", -1); }

// Returns a handle instead of a pointer because appending may reallocate scenes_ and invalidate
// SceneData pointers and references taken earlier.
int World::NewScene(std::string name, int listIndex) {
    SceneData s;
    s.handle = next_scene_handle_++;
    s.name = std::move(name);
    s.listIndex = listIndex;
    scenes_.push_back(std::move(s));
    return scenes_.back().handle;
}

// Null when no scene has the handle, for instance after LoadNow dropped it. The result is valid
// only until scenes_ next changes.
SceneData* World::FindScene(int handle) {
    for (auto& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}

// If the active handle no longer resolves, a fresh scene takes its place, so callers need no null
// check. The second lookup is needed because NewScene may have moved the elements.
SceneData& World::ActiveScene() {
    if (SceneData* s = FindScene(active_scene_)) return *s;
    active_scene_ = NewScene("Untitled", -1);
    return *FindScene(active_scene_);
}

// Made on first use. LoadNow spares the scene with this handle, so objects rooted here outlive a
// load.
SceneData& World::KeptScene() {
    if (SceneData* s = FindScene(kept_scene_)) return *s;
    kept_scene_ = NewScene("KeepAcrossLoads", -1);
    return *FindScene(kept_scene_);
}

// The stored index lets RetireObject find the object without a search; it must be rewritten
// whenever slots move, as CompactIfIdle does.
void World::AddObject(std::unique_ptr<SceneObject> go) {
    go->world_index_ = objects_.size();
    objects_.push_back(std::move(go));
}

// Ownership moves to the graveyard and a null stays behind, so other objects keep their indexes. A
// second call finds the null, fails the comparison and does not count the hole twice.
void World::RetireObject(SceneObject* go) {
    std::size_t i = go->world_index_;
    if (i < objects_.size() && objects_[i].get() == go) {
        graveyard_.push_back(std::move(objects_[i]));
        ++object_holes_;
    }
}

void World::Retire(std::unique_ptr<Object> object) {
    if (object) graveyard_.push_back(std::move(object));
}

void World::RegisterLive(LiveComponent* b) {
    b->registry_index_ = static_cast<int>(live_components_.size());
    live_components_.push_back(b);
}

// Leaves a null in the registry because LoadNow may be walking it by index further up the stack.
// The index is checked against the pointer first, so a component that was not registered changes
// no slot.
void World::UnregisterLive(LiveComponent* b) {
    int i = b->registry_index_;
    if (i >= 0 && static_cast<std::size_t>(i) < live_components_.size() && live_components_[i] == b) {
        live_components_[i] = nullptr;
        ++live_holes_;
    }
    b->registry_index_ = -1;
    // The raw pointer must also leave the start queue, or RunStarts would use a component that is
    // gone. It is nulled, not erased, as RunStarts may be in the middle of that list.
    if (b->start_queued_) {
        for (auto& q : start_queue_)
            if (q == b) q = nullptr;
        b->start_queued_ = false;
    }
}

void World::QueueStart(LiveComponent* b) {
    // Start runs once per component, and start_queued_ keeps it from being in the queue twice.
    if (b->start_queued_ || b->started_) return;
    b->start_queued_ = true;
    start_queue_.push_back(b);
}

void World::RunStarts() {
    CallScope scope;
    // The size is read again on each turn: a Start that activates other components appends to this
    // queue, and those run in the same call.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        LiveComponent* b = start_queue_[i];
        if (!b) continue;
        // The entry is released before Start runs, so UnregisterLive has nothing left to clear if
        // Start destroys the component.
        b->start_queued_ = false;
        start_queue_[i] = nullptr;
        // A component switched off while waiting is dropped here; Sync queues it again at its next
        // activation.
        if (!b->live_ || b->started_) continue;
        // Set before the call, so a Start that throws is not tried again and one that toggles its
        // own component is not queued again.
        b->started_ = true;
        Guarded([b] { b->Start(); });
    }
    start_queue_.clear();
}

// Compares what the component should be with live_ and runs the hooks for the difference, so a
// repeated call with nothing changed does nothing. The flags are set before their hooks, which
// lets a nested Sync see the new state and not run the same hook twice.
void World::Sync(LiveComponent* b) {
    if (!b || b->IsDestroyed()) return;
    SceneObject* go = b->scene_object_;
    if (!go || go->destroying_) return;
    // OnCreated depends only on the object being active: a disabled component on an active object
    // gets OnCreated now and OnActivated when it is enabled later.
    if (go->active_in_tree_ && !b->created_) {
        b->created_ = true;
        CallHook([b] { b->OnCreated(); });
        // OnCreated may have destroyed the component or its object. The wanted state is computed
        // after this, so it also takes in a change of enabled_ made by the hook.
        if (b->IsDestroyed() || go->destroying_) return;
    }
    bool want = b->enabled_ && go->active_in_tree_;
    if (want && !b->live_) {
        b->live_ = true;
        CallHook([b] { b->OnActivated(); });
        // OnActivated may have switched the component off again, in which case no Start is queued.
        if (!b->IsDestroyed() && b->live_) QueueStart(b);
    } else if (!want && b->live_) {
        b->live_ = false;
        CallHook([b] { b->OnDeactivated(); });
        // Comes after OnDeactivated, so the hook still runs with the component's routines in
        // place.
        RoutineScheduler::StopAll(b);
    }
}

namespace {
void CollectActivity(SceneObject* go, bool parentActive, std::vector<Ref<LiveComponent>>& changed, bool force);
}

void World::NotifyActiveChanged(SceneObject* go) {
    if (go->transform_) go->transform_->OnActiveInTreeChanged();
}

// Works in two passes: the flags of the whole affected subtree are settled first, then the hooks
// run, so a hook sees the final activity of its relatives. An object without a parent counts as
// having an active one.
void World::RefreshActive(SceneObject* go) {
    if (!go || go->IsDestroyed()) return;
    Transform* parent = go->transform()->parent();
    bool parentActive = !parent || parent->sceneObject()->activeInTree();
    // Enable and disable hooks may change activity again: each depth has a list of its own.
    static auto* pool = new ScratchLists<Ref<LiveComponent>>();
    ScratchLists<Ref<LiveComponent>>::Lease changed(*pool);
    CollectActivity(go, parentActive, *changed, false);
    // Refs are used because a hook may destroy components further down the list; Sync ignores
    // null.
    for (auto& r : *changed) Sync(r.get());
}

namespace {
void CollectActivity(SceneObject* go, bool parentActive, std::vector<Ref<LiveComponent>>& changed, bool force) {
    bool now = go->activeOwn() && parentActive;
    // An unchanged object ends the descent, since its children depend on it only through this
    // value. Example: switching on a child under an inactive parent gives false both before and
    // after, so nothing below it is visited.
    if (now == go->activeInTree() && !force) return;
    World::SetActiveFlag(go, now);
    SceneVersion::Bump();
    World::NotifyActiveChanged(go);
    for (std::size_t i = 0; i < go->componentCount(); ++i)
        if (auto* b = dynamic_cast<LiveComponent*>(go->ComponentAt(i))) changed.emplace_back(b);
    for (Transform* child : go->transform()->children()) CollectActivity(child->sceneObject(), now, changed, false);
}
}  // namespace

void World::AddRoot(Transform* t) {
    SceneObject* go = t->sceneObject();
    SceneData* s = FindScene(go->scene_);
    // An object whose scene no longer exists is moved to the active scene, and its handle is
    // updated to match.
    if (!s) {
        s = &ActiveScene();
        go->scene_ = s->handle;
    }
    s->roots.push_back(t);
}

// Does nothing when the transform is not a root in any scene.
void World::RemoveRoot(Transform* t) {
    if (auto* list = RootList(t)) list->erase(std::remove(list->begin(), list->end(), t), list->end());
}

std::vector<Transform*>* World::RootList(const Transform* t) {
    for (auto& s : scenes_)
        if (std::find(s.roots.begin(), s.roots.end(), t) != s.roots.end()) return &s.roots;
    return nullptr;
}

void World::RequestLoad(int listIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= scene_list_.size()) {
        Log::Error(Format(
            "No scene {0} in the scene list", listIndex));
        return;
    }
    // A load destroys objects, so it must not run under a hook or in mid-frame. Only one request
    // is held: a later one replaces an earlier one.
    if (in_frame_ || call_depth_ > 0) {
        pending_load_ = listIndex;
    } else {
        LoadNow(listIndex);
    }
}

void World::RunPendingLoad() {
    if (pending_load_ < 0) return;
    int index = pending_load_;
    // Cleared before loading, because hooks and the builder may request another load; that request
    // then waits for the next call.
    pending_load_ = -1;
    LoadNow(index);
}

void World::LoadNow(int listIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= scene_list_.size()) return;
    CallScope scope;
    // Everything that is not kept goes, with OnDeactivated and OnDestroy.
    std::vector<Ref<SceneObject>> doomed;
    // Roots are gathered first because destroying them changes the root lists being read. Before
    // KeptScene is first used, kept_scene_ is 0 and no scene is skipped.
    for (auto& s : scenes_) {
        if (s.handle == kept_scene_) continue;
        for (Transform* root : s.roots) doomed.emplace_back(root->sceneObject());
    }
    for (auto& r : doomed) Object::DestroyNow(r.get());
    std::vector<SceneData> remaining;
    // A scene that still has roots, such as objects made by OnDestroy hooks, stays so that those
    // transforms remain listed.
    for (auto& s : scenes_)
        if (s.handle == kept_scene_ || !s.roots.empty()) remaining.push_back(std::move(s));
    scenes_ = std::move(remaining);
    // The new scene becomes active before the builder runs, so root objects made by the builder
    // can land in it.
    active_scene_ = NewScene(scene_list_[listIndex].first, listIndex);
    // Held as a copy, so the function stays alive even if the builder changes the scene list.
    auto builder = scene_list_[listIndex].second;
    if (builder) Guarded(builder);
    // Components of kept objects are told as well. Walking by index allows for components
    // registered by these hooks.
    for (std::size_t i = 0; i < live_components_.size(); ++i) {
        LiveComponent* b = live_components_[i];
        if (!b || !b->live_) continue;
        Guarded([b, listIndex] { b->OnLevelWasLoaded(listIndex); });
    }
}

// Copies the object tree, redirects references, places the root, settles activity, and only then
// registers components and runs hooks, so no hook sees a half-built copy. Returns null if a hook
// destroyed the new root.
SceneObject* World::Instantiate(SceneObject* original, Transform* parent, bool keepWorldPlacement) {
    CallScope scope;
    SceneVersion::Bump();  // a copy put under a parent changes that parent's tree
    std::vector<LiveComponent*> copies;
    std::vector<SceneObject*> made;
    auto copy = [&](auto&& self, const SceneObject* src, Transform* parentT) -> SceneObject* {
        std::unique_ptr<SceneObject> go(new SceneObject(src->name()));
        SceneObject* raw = go.get();
        raw->tag_ = src->tag_;
        raw->layer_ = src->layer_;
        raw->active_own_ = src->active_own_;
        std::unique_ptr<Component> tc = src->transform_->Clone();
        // Slot 0 must hold a Transform, so a Clone that yields null or another type is replaced by
        // a plain copy.
        if (!dynamic_cast<Transform*>(tc.get())) tc.reset(new Transform(*src->transform_));
        auto* t = static_cast<Transform*>(tc.get());
        t->scene_object_ = raw;
        raw->transform_ = t;
        raw->components_.push_back(std::move(tc));
        for (std::size_t i = 1; i < src->components_.size(); ++i) {
            const Component& original_component = *src->components_[i];
            std::unique_ptr<Component> c = original_component.Clone();
            if (!c) {
                Log::Warning(Format("Instantiate: component {0} of '{1}' cannot be copied and was left out",
                                    typeid(original_component).name(), src->name()));
                continue;
            }
            c->scene_object_ = raw;
            if (auto* b = dynamic_cast<LiveComponent*>(c.get())) copies.push_back(b);
            raw->components_.push_back(std::move(c));
        }
        // Under a parent the copy joins the parent's scene, otherwise the active one.
        raw->scene_ = parentT ? parentT->scene_object_->scene_ : ActiveScene().handle;
        AddObject(std::move(go));
        made.push_back(raw);
        if (parentT) {
            t->parent_ = parentT;
            parentT->children_.push_back(t);
        } else {
            AddRoot(t);
        }
        for (Transform* child : src->transform_->children_)
            if (!child->scene_object_->destroying_) self(self, child->scene_object_, t);
        return raw;
    };
    SceneObject* root = copy(copy, original, parent);
    // References between the copied components follow the copy: originals map to their copies.
    CopyMap map;
    {
        // Repeats the walk of the copy step with a stack. Children are pushed in reverse so they
        // pop in order: for children A and B, B is pushed first and A comes out first.
        std::size_t k = 0;
        std::vector<const SceneObject*> stack{original};
        std::vector<const SceneObject*> sources;
        while (!stack.empty()) {
            const SceneObject* s = stack.back();
            stack.pop_back();
            sources.push_back(s);
            const auto& kids = s->transform_->children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (!(*it)->scene_object_->destroying_) stack.push_back((*it)->scene_object_);
        }
        // `made` is in the same depth-first pre-order as `sources`.
        for (const SceneObject* s : sources) {
            if (k >= made.size()) break;
            SceneObject* c = made[k++];
            map[s] = c;
            map[s->transform_] = c->transform_;
            std::size_t j = 1;
            for (std::size_t i = 1; i < s->components_.size() && j < c->components_.size(); ++i) {
                // Components that could not be copied were skipped: match by the copy's kind.
                const Component* oc = s->components_[i].get();
                Component* cc = c->components_[j].get();
                // Example: if the source holds X and Y after its transform and X was not copied,
                // the copy has only Y; X fails the test, j stays at 1, and Y then pairs with Y.
                if (typeid(*oc) != typeid(*cc)) continue;
                map[oc] = cc;
                ++j;
            }
        }
    }
    // Runs after the map is complete, since a component may refer to an object copied later than
    // itself.
    for (SceneObject* g : made)
        for (auto& c : g->components_) c->RetargetCopiedReferences(map);
    if (parent) root->transform_->OnParentChanged(nullptr, keepWorldPlacement);
    root->set_name(original->name() + " copy");
    Transform* rt = root->transform_;
    Transform* ot = original->transform_;
    // A parentless copy takes the original's world position and rotation as its local ones, which
    // keeps it in place even if the original sits under a parent.
    if (!parent) {
        rt->local_position_ = ot->position();
        rt->local_rotation_ = ot->rotation();
    } else if (keepWorldPlacement) {
        rt->set_position(ot->position());
        rt->set_rotation(ot->rotation());
        Vector3 ws = ot->worldScale(), ps = parent->worldScale();
        // A parent axis of zero scale gives 0 instead of infinity. Example: world scale 6 under a
        // parent scale of 2 needs a local scale of 3.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        rt->local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Parents come before children in `made`, so one pass settles activeInTree.
    for (SceneObject* g : made) {
        Transform* p = g->transform_->parent_;
        g->active_in_tree_ = g->active_own_ && (!p || p->scene_object_->active_in_tree_);
    }
    // All copies are registered before the first hook runs, and Refs guard the loop against hooks
    // that destroy other copies.
    for (LiveComponent* b : copies) RegisterLive(b);
    std::vector<Ref<LiveComponent>> refs(copies.begin(), copies.end());
    for (auto& r : refs) Sync(r.get());
    return root->IsDestroyed() ? nullptr : root;
}

void World::QueueDestroy(Object* object, double due) { destroy_queue_.push_back({Ref<Object>(object), due}); }

void World::ProcessDestroyQueue(double now) {
    CallScope scope;
    std::size_t n = destroy_queue_.size();
    std::vector<Pending> keep;
    // Only entries present at the start are handled. They are copied out because a hook may append
    // and reallocate the queue. Example: at now = 5, an entry due at 4.5 is destroyed and one due
    // at 7 is kept.
    for (std::size_t i = 0; i < n; ++i) {
        Ref<Object> object = destroy_queue_[i].object;
        double due = destroy_queue_[i].due;
        if (!object) continue;
        if (due <= now) {
            Object::DestroyNow(object.get());
        } else {
            keep.push_back({object, due});
        }
    }
    // Destroy calls made by OnDestroy hooks wait for the next frame.
    for (std::size_t i = n; i < destroy_queue_.size(); ++i) keep.push_back(destroy_queue_[i]);
    destroy_queue_ = std::move(keep);
}

void World::FlushIfIdle() {
    if (call_depth_ == 0 && !in_frame_) {
        Flush();
        CompactIfIdle();
    }
}

void World::Flush() {
    // A destructor may lead back here. The nested call returns, and whatever was retired meanwhile
    // is picked up by the outer loop, which empties a separate list so that graveyard_ can grow.
    if (flushing_) return;
    flushing_ = true;
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<Object>> doomed = std::move(graveyard_);
        graveyard_.clear();
        doomed.clear();
    }
    flushing_ = false;
}

void World::CompactIfIdle() {
    if (call_depth_ != 0 || in_frame_) return;
    // Both conditions must hold: more than 32 holes, and holes in over half the slots. With 100
    // slots, 50 holes are left alone and 51 trigger compaction. Order is kept and stored indexes
    // are rewritten.
    if (object_holes_ > 32 && object_holes_ * 2 > objects_.size()) {
        std::vector<std::unique_ptr<SceneObject>> kept;
        kept.reserve(objects_.size() - object_holes_);
        for (auto& o : objects_)
            if (o) {
                o->world_index_ = kept.size();
                kept.push_back(std::move(o));
            }
        objects_ = std::move(kept);
        object_holes_ = 0;
    }
    if (live_holes_ > 32 && live_holes_ * 2 > live_components_.size()) {
        std::vector<LiveComponent*> kept;
        kept.reserve(live_components_.size() - live_holes_);
        for (LiveComponent* b : live_components_)
            if (b) {
                b->registry_index_ = static_cast<int>(kept.size());
                kept.push_back(b);
            }
        live_components_ = std::move(kept);
        live_holes_ = 0;
    }
}

void World::Reset() {
    SceneVersion::Bump();
    {
        CallScope scope;
        std::vector<Ref<SceneObject>> doomed;
        for (auto& s : scenes_)
            for (Transform* root : s.roots) doomed.emplace_back(root->sceneObject());
        for (auto& r : doomed) Object::DestroyNow(r.get());
        // Objects created by OnDestroy hooks during the teardown.
        for (int pass = 0; pass < 8 && objectCount() > 0; ++pass) {
            doomed.clear();
            for (auto& o : objects_)
                if (o && !o->IsDestroyed()) doomed.emplace_back(o.get());
            for (auto& r : doomed) Object::DestroyNow(r.get());
        }
    }
    RoutineScheduler::Clear();
    destroy_queue_.clear();
    start_queue_.clear();
    pending_load_ = -1;
    scene_list_.clear();
    Flush();
    objects_.clear();
    object_holes_ = 0;
    live_components_.clear();
    live_holes_ = 0;
    // The handle counter is not reset, so a handle from before the reset does not match a new
    // scene.
    scenes_.clear();
    kept_scene_ = 0;
    active_scene_ = NewScene("Untitled", -1);
    in_frame_ = false;
}

}  // namespace engine::detail
