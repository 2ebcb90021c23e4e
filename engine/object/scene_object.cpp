/*
 * Builds scene objects with their components and takes them apart again in a fixed order of hooks.
 * The world owns the objects, an object owns its components, and the transform in slot 0 carries
 * the parent and child links that the searches walk. AddComponent registers a live component and
 * has the world sync it; destruction sends OnDeactivated, then OnDestroy, and only then clears
 * handles and gives the memory to the world. While destroying_ is set, calls that hooks make back
 * into the object, such as adding a component, are turned away.
 */
#include "engine/object/scene_object.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/object/scene_version.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace engine {

using detail::World;

// ---- Component

Component::Component() = default;
// Takes name, new id and new handle from Object; the link to other's scene object is not carried
// over, so the copy must be attached on its own.
Component::Component(const Component& other) : Object(other) {}
Component::~Component() = default;

Transform* Component::transform() const noexcept { return scene_object_ ? scene_object_->transform() : nullptr; }

const std::string& Component::name() const noexcept { return scene_object_ ? scene_object_->name() : Object::name(); }

const std::string& Component::tag() const noexcept {
    // The method returns a reference, so the empty tag of an unattached component has to outlive
    // the call.
    static const std::string untagged;
    return scene_object_ ? scene_object_->tag() : untagged;
}

bool Component::HasTag(std::string_view tag) const noexcept { return this->tag() == tag; }

void Component::DestroyObject() {
    SceneObject* go = scene_object_;
    // An unattached component is in no object's list, so only its handle is cleared and its memory
    // stays with whoever holds it.
    if (!go) {
        ClearHandle();
        return;
    }
    if (go->destroying_) return;  // the object's own destruction takes care of it
    if (this == go->transform_) {
        Log::Error("A scene object's transform goes only with its object; destroy the object");
        return;
    }
    World& w = World::Get();
    detail::CallScope scope;
    if (auto* b = dynamic_cast<LiveComponent*>(this)) {
        if (b->live_) {
            // Cleared before the hook, so a nested destroy from inside OnDeactivated does not send
            // that hook again.
            b->live_ = false;
            detail::CallHook([b] { b->OnDeactivated(); });
        }
        detail::RoutineScheduler::StopAll(b);
        if (b->created_) detail::CallHook([b] { b->OnDestroy(); });
        // During OnDestroy the handle is still set and the object is not being destroyed, so
        // isLive can hold and the hook can start a routine; this second stop ends it.
        detail::RoutineScheduler::StopAll(b);
        w.UnregisterLive(b);
    }
    auto& list = go->components_;
    // Searched only after the hooks, since they may add or remove components and so invalidate an
    // earlier iterator.
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    ClearHandle();
    SceneVersion::Bump();
    if (it != list.end()) {
        // Ownership is moved out first; erasing the filled slot would delete this component while
        // its own method is still running.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        w.Retire(std::move(owned));
    }
}

// ---- LiveComponent

LiveComponent::LiveComponent() = default;
// Only enabled_ is carried over. Live state, registration and routines are not, so the copy goes
// through its own registration and hooks.
LiveComponent::LiveComponent(const LiveComponent& other) : Component(other), enabled_(other.enabled_) {}

// Covers a component freed without DestroyObject: the scheduler and the world's registry must not
// keep a pointer to it.
LiveComponent::~LiveComponent() {
    if (routine_count_ > 0) detail::RoutineScheduler::StopAll(this);
    if (registry_index_ >= 0 || start_queued_) World::Get().UnregisterLive(this);
}

void LiveComponent::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment only the flag is stored; the Sync in AddComponent acts on it later.
    if (sceneObject() && !IsDestroyed()) World::Get().Sync(this);
}

// Worked out from current state on each call, unlike live_, which the destroy code reads to decide
// whether OnDeactivated is due.
bool LiveComponent::isLive() const noexcept {
    const SceneObject* go = sceneObject();
    return enabled_ && go && go->active_in_tree_ && !go->destroying_ && !IsDestroyed();
}

RoutineHandle LiveComponent::StartRoutine(Routine routine) {
    if (!isLive()) {
        Log::Error(Format("Routine not started: '{0}' is inactive or its component is disabled",
                          name()));
        return {};
    }
    return detail::RoutineScheduler::Start(this, std::move(routine));
}

void LiveComponent::StopRoutine(RoutineHandle routine) { detail::RoutineScheduler::Stop(this, routine); }

void LiveComponent::StopAllRoutines() {
    if (routine_count_ > 0) detail::RoutineScheduler::StopAll(this);
}

// ---- SceneObject

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) { return Create(std::move(name), nullptr); }

SceneObject* SceneObject::Create(std::string name, std::unique_ptr<Transform> transform) {
    World& w = World::Get();
    std::unique_ptr<SceneObject> go(new SceneObject(std::move(name)));
    SceneObject* raw = go.get();
    if (!transform) transform = std::make_unique<Transform>();
    transform->scene_object_ = raw;
    raw->transform_ = transform.get();
    // The transform is the first component pushed, which fixes it at index 0, where AddComponent
    // later swaps it.
    raw->components_.push_back(std::move(transform));
    raw->scene_ = w.ActiveScene().handle;
    w.AddObject(std::move(go));
    w.AddRoot(raw->transform_);
    return raw;
}

void SceneObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(Format("Layer {0} refused: layers are 0 to 31",
                          layer));
        return;
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool value) {
    if (active_own_ == value || IsDestroyed() || destroying_) return;
    active_own_ = value;
    World::Get().RefreshActive(this);
    World::Get().FlushIfIdle();
}

Scene SceneObject::scene() const { return Scene{scene_}; }

// Takes ownership in every case: a refused component is freed with the argument. A Transform kind
// takes over the existing transform's slot, while other components are appended.
Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (IsDestroyed() || destroying_) {
        Log::Error(Format("No component added: the scene object '{0}' is destroyed", name()));
        return nullptr;
    }
    World& w = World::Get();
    Component* raw = component.get();
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A Transform kind replaces the object's Transform in place.
        Transform* old = transform_;
        t->scene_object_ = this;
        t->local_position_ = old->local_position_;
        t->local_rotation_ = old->local_rotation_;
        t->local_scale_ = old->local_scale_;
        t->parent_ = old->parent_;
        t->children_ = std::move(old->children_);
        // A moved-from vector has unspecified contents, so it is cleared to leave the old
        // transform without children.
        old->children_.clear();
        for (Transform* child : t->children_) child->parent_ = t;
        // A root has no parent, so its siblings are the scene's root list. This must be settled
        // before old->parent_ is cleared, and replacing in place keeps the sibling order.
        std::vector<Transform*>* siblings = old->parent_ ? &old->parent_->children_ : w.RootList(old);
        if (siblings) std::replace(siblings->begin(), siblings->end(), old, t);
        old->parent_ = nullptr;
        transform_ = t;
        SceneVersion::Bump();
        // Derived kinds re-derive their own values from the carried placement.
        t->Changed();
        std::unique_ptr<Component> previous = std::move(components_[0]);
        components_[0] = std::move(component);
        // Refs to the old transform must read null from here on, although its memory is only now
        // being handed to the world.
        World::ClearHandleOf(previous.get());
        w.Retire(std::move(previous));
        return t;
    }
    raw->scene_object_ = this;
    components_.push_back(std::move(component));
    SceneVersion::Bump();
    if (auto* b = dynamic_cast<LiveComponent*>(raw)) {
        w.RegisterLive(b);
        // Sync and the flush can run hooks that destroy the new component. The weak handle then
        // reads null, and the caller gets null instead of a dangling pointer.
        Ref<LiveComponent> keep(b);
        w.Sync(b);
        w.FlushIfIdle();
        if (!keep) return nullptr;
    }
    return raw;
}

// Works in passes over the whole subtree: mark, deactivate, OnDestroy, then unlink and retire.
// Handles are cleared only in the last pass, so hooks can still reach the other objects of the
// subtree through their Refs.
void SceneObject::DestroyObject() {
    if (destroying_) return;
    World& w = World::Get();
    detail::CallScope scope;
    SceneVersion::Bump();
    // The whole subtree, parents before children.
    std::vector<SceneObject*> subtree;
    subtree.push_back(this);
    // The list grows while it is walked, so it is indexed; push_back would invalidate iterators. A
    // with children B and C, and D under B, gives A, B, C, D, and the reverse passes run D, C, B,
    // A.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        SceneObject* g = subtree[i];
        // From here on SetActive, AddComponent and StartRoutine refuse this object, and destroying
        // one of its components singly does nothing.
        g->destroying_ = true;
        for (Transform* child : g->transform_->children_)
            if (!child->scene_object_->destroying_) subtree.push_back(child->scene_object_);
    }
    // Children first: every OnDeactivated, then every OnDestroy.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* g = *it;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<LiveComponent*>(g->components_[i].get());
            if (b && b->live_) {
                b->live_ = false;
                detail::CallHook([b] { b->OnDeactivated(); });
                detail::RoutineScheduler::StopAll(b);
            }
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* g = *it;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<LiveComponent*>(g->components_[i].get());
            if (!b) continue;
            // Also reaches components that were not live, whose routines the first pass left
            // alone.
            detail::RoutineScheduler::StopAll(b);
            // A component whose created_ was never set gets no OnDestroy.
            if (b->created_) detail::CallHook([b] { b->OnDestroy(); });
            detail::RoutineScheduler::StopAll(b);
            w.UnregisterLive(b);
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* g = *it;
        g->active_in_tree_ = false;
        Transform* t = g->transform_;
        if (t->parent_) {
            auto& siblings = t->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
            t->parent_ = nullptr;
        } else {
            w.RemoveRoot(t);
        }
        // Children that a hook moved elsewhere are still in the subtree list; drop the links.
        for (Transform* child : t->children_) child->parent_ = nullptr;
        t->children_.clear();
        for (auto& c : g->components_) World::ClearHandleOf(c.get());
        g->ClearHandle();
        // This object is subtree[0] and so comes last in the reverse walk; nothing touches a
        // member after it is retired.
        w.RetireObject(g);
    }
}

// Depth first: an object's own components come before its children's, and children go in list
// order. An inactive object ends the search of its whole branch unless includeInactive is set.
Component* SceneObject::SearchDown(Match match, bool includeInactive) const {
    if (!includeInactive && !active_in_tree_) return nullptr;
    for (auto& c : components_)
        if (match(c.get())) return c.get();
    for (Transform* child : transform_->children_)
        if (Component* found = child->scene_object_->SearchDown(match, includeInactive)) return found;
    return nullptr;
}

std::vector<Component*> SceneObject::GatherDown(Match match, bool includeInactive) const {
    std::vector<Component*> out;
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* g = stack.back();
        stack.pop_back();
        if (!includeInactive && !g->active_in_tree_) continue;
        for (auto& c : g->components_)
            if (match(c.get())) out.push_back(c.get());
        auto& kids = g->transform_->children_;
        // Pushed in reverse so that the first child is popped first, which gives the same order as
        // SearchDown.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->scene_object_);
    }
    return out;
}

Component* SceneObject::SearchUp(Match match, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent_) {
        const SceneObject* g = t->scene_object_;
        // Skips only this object and goes on to its parent, because an ancestor may be active
        // while the object below it is switched off.
        if (!includeInactive && !g->active_in_tree_) continue;
        for (auto& c : g->components_)
            if (match(c.get())) return c.get();
    }
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    World& w = World::Get();
    // A name without a slash matches an object at any depth; with a slash, even just a leading
    // one, the first part must name a root.
    if (nameOrPath.find('/') == std::string_view::npos) {
        SceneObject* found = nullptr;
        w.ForEachObject([&](SceneObject* g) {
            // active_in_tree_ stays set until the last pass of DestroyObject, so destroying_ is
            // what hides an object from lookups made in its hooks.
            if (!g->destroying_ && g->active_in_tree_ && g->name() == nameOrPath) {
                found = g;
                return false;
            }
            return true;
        });
        return found;
    }
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // For "/Level/Door/Knob", first is "Level" and rest is "Door/Knob"; for "/Level", rest is
    // empty and the root itself is the match.
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    for (const auto& scene : w.scenes()) {
        for (Transform* root : scene.roots) {
            if (root->scene_object_->name() != first) continue;
            Transform* t = rest.empty() ? root : root->Find(rest);
            // A miss or an inactive match does not end the search, as another root of the same
            // name may still hold the path.
            if (t && t->scene_object_->active_in_tree_ && !t->scene_object_->destroying_) return t->scene_object_;
        }
    }
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    World::Get().ForEachObject([&](SceneObject* g) {
        if (!g->destroying_ && g->active_in_tree_ && g->tag_ == tag) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    World::Get().ForEachObject([&](SceneObject* g) {
        if (!g->destroying_ && g->active_in_tree_ && g->tag_ == tag) out.push_back(g);
        return true;
    });
    return out;
}

}  // namespace engine
