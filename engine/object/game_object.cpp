/*
 * Manages how components and game objects are created, switched on and off, destroyed and looked
 * up. A GameObject owns its components, with its Transform in slot 0, while World owns the objects
 * and tracks behaviours and scene roots. Changes to enabled or active state are stored here and
 * then passed to World to act on. Destruction runs the hooks first, cuts the links and handles
 * next, and finally gives ownership to World to retire, so hooks still find a connected hierarchy.
 */
#include "engine/object/game_object.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace engine {

using detail::World;

// ---- Component

Component::Component() = default;
Component::Component(const Component& other) : Object(other) {}
Component::~Component() = default;

Transform* Component::transform() const noexcept { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const noexcept { return gameObject_ ? gameObject_->name() : Object::name(); }

// The fallback is a static string because the function returns a reference that must outlive the
// call.
const std::string& Component::tag() const noexcept {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const noexcept { return this->tag() == tag; }

// Takes one component off a living object: OnDisable if it was live, OnDestroy if it ever woke,
// then removal from the owner's list. A component without an owner only has its handle cleared.
void Component::DestroyObject() {
    GameObject* go = gameObject_;
    if (!go) {
        ClearHandle();
        return;
    }
    if (go->destroying_) return;  // the object's own destruction takes care of it
    // The hierarchy code follows transform_ without a null check, so an object must keep its
    // Transform for life.
    if (this == go->transform_) {
        Log::Error("Destroying the transform component is not permitted; destroy the GameObject instead.");
        return;
    }
    World& w = World::Get();
    detail::CallScope scope;
    if (auto* b = dynamic_cast<Behaviour*>(this)) {
        if (b->live_) {
            // Cleared before the hook, so a nested destroy call from OnDisable does not run
            // OnDisable a second time.
            b->live_ = false;
            detail::CallHook([b] { b->OnDisable(); });
        }
        detail::RoutineScheduler::StopAll(b);
        if (b->awoken_) detail::CallHook([b] { b->OnDestroy(); });
        // OnDestroy can still start coroutines, because the handle is cleared only later; this
        // second stop catches them.
        detail::RoutineScheduler::StopAll(b);
        w.UnregisterBehaviour(b);
    }
    auto& list = go->components_;
    // Looked up after the hooks, since they may have added or removed components and shifted the
    // positions.
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    ClearHandle();
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        // The emptied slot is erased at once, because the searches call match on every entry and
        // expect no null ones. Ownership then passes to World, so nothing may use `this` after
        // Retire.
        list.erase(it);
        w.Retire(std::move(owned));
    }
}

// ---- Behaviour

Behaviour::Behaviour() = default;
// Only the enabled flag is carried over; the source's registration, wake state and coroutines are
// not.
Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    if (routine_count_ > 0) detail::RoutineScheduler::StopAll(this);
    // Either condition means World still refers to this behaviour, and the entry must go before
    // the memory does.
    if (registry_index_ >= 0 || start_queued_) World::Get().UnregisterBehaviour(this);
}

// Without an owner the flag is only stored; AddComponent calls Sync later, which then sees the
// stored value.
void Behaviour::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject() && !IsDestroyed()) World::Get().Sync(this);
}

bool Behaviour::isActiveAndEnabled() const noexcept {
    const GameObject* go = gameObject();
    return enabled_ && go && go->active_in_hierarchy_ && !go->destroying_ && !IsDestroyed();
}

// On refusal the routine is dropped and an empty Coroutine is returned, so callers must expect a
// handle that runs nothing.
Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Error(Format("Coroutine couldn't be started because the game object '{0}' is inactive or the behaviour "
                          "is disabled!",
                          name()));
        return {};
    }
    return detail::RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine routine) { detail::RoutineScheduler::Stop(this, routine); }

void Behaviour::StopAllCoroutines() {
    if (routine_count_ > 0) detail::RoutineScheduler::StopAll(this);
}

// ---- GameObject

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), nullptr); }

// A null transform gets a plain Transform. It is pushed first and so takes slot 0, which
// AddComponent relies on when it swaps Transforms. The scene is set before the object is handed to
// World, and the raw pointer stays usable because World then owns the object.
GameObject* GameObject::Create(std::string name, std::unique_ptr<Transform> transform) {
    World& w = World::Get();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    if (!transform) transform = std::make_unique<Transform>();
    transform->gameObject_ = raw;
    raw->transform_ = transform.get();
    raw->components_.push_back(std::move(transform));
    raw->scene_ = w.ActiveScene().handle;
    w.AddObject(std::move(go));
    w.AddRoot(raw->transform_);
    return raw;
}

// Layers 0 and 31 are accepted; 32 or -1 logs an error and keeps the old layer.
void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(Format("A game object can only be in one layer. The layer needs to be in the range [0...31] ({0})",
                          layer));
        return;
    }
    layer_ = layer;
}

// Sets the object's own flag only; RefreshActive works out what that means for the hierarchy.
// Setting the current value again, or calling this during destruction, does nothing.
void GameObject::SetActive(bool value) {
    if (active_self_ == value || IsDestroyed() || destroying_) return;
    active_self_ = value;
    World::Get().RefreshActive(this);
    World::Get().FlushIfIdle();
}

Scene GameObject::scene() const { return Scene{scene_}; }

// Takes ownership even when it fails: a component refused by a destroyed object is deleted on
// return. Null also comes back when the new behaviour did not survive its own activation, so
// callers must check the result.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (IsDestroyed() || destroying_) {
        Log::Error(Format("Cannot add a component to the destroyed game object '{0}'", name()));
        return nullptr;
    }
    World& w = World::Get();
    Component* raw = component.get();
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A Transform kind replaces the object's Transform in place.
        Transform* old = transform_;
        t->gameObject_ = this;
        // Local values and parent are both carried over, so the object keeps its place in the
        // world.
        t->local_position_ = old->local_position_;
        t->local_rotation_ = old->local_rotation_;
        t->local_scale_ = old->local_scale_;
        t->parent_ = old->parent_;
        t->children_ = std::move(old->children_);
        old->children_.clear();
        // The children still point at the old Transform, which is about to be retired.
        for (Transform* child : t->children_) child->parent_ = t;
        std::vector<Transform*>* siblings = old->parent_ ? &old->parent_->children_ : w.RootList(old);
        // Replacing the entry, rather than removing and adding it, keeps the object's position
        // among its siblings or the scene roots.
        if (siblings) std::replace(siblings->begin(), siblings->end(), old, t);
        old->parent_ = nullptr;
        transform_ = t;
        std::unique_ptr<Component> previous = std::move(components_[0]);
        components_[0] = std::move(component);
        World::ClearHandleOf(previous.get());
        w.Retire(std::move(previous));
        return t;
    }
    // The owner is set before registration and Sync, so that hooks run from there can already
    // reach the game object.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        w.RegisterBehaviour(b);
        // Sync and the flush can run hooks that destroy the component; the Ref notices this where
        // a raw pointer would dangle.
        Ref<Behaviour> keep(b);
        w.Sync(b);
        w.FlushIfIdle();
        if (!keep) return nullptr;
    }
    return raw;
}

// Works in passes over a fixed list: mark and collect the subtree, run OnDisable, run OnDestroy,
// then unlink and retire. Links are cut only in the last pass, so hooks can still reach the rest
// of the subtree.
void GameObject::DestroyObject() {
    if (destroying_) return;
    World& w = World::Get();
    detail::CallScope scope;
    // The whole subtree, parents before children.
    std::vector<GameObject*> subtree;
    subtree.push_back(this);
    // The list grows while it is walked, which is why the loop uses an index. For A with children
    // B and C, and D under B, it becomes A, B, C, D, and the reverse passes visit D, C, B, A.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        GameObject* g = subtree[i];
        // While this is set, nested destroy calls, SetActive and AddComponent turn back, so the
        // component lists hold still during the passes. A child already marked belongs to a
        // destroy call that is still running.
        g->destroying_ = true;
        for (Transform* child : g->transform_->children_)
            if (!child->gameObject_->destroying_) subtree.push_back(child->gameObject_);
    }
    // Children first: every OnDisable, then every OnDestroy.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (b && b->live_) {
                b->live_ = false;
                detail::CallHook([b] { b->OnDisable(); });
                detail::RoutineScheduler::StopAll(b);
            }
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b) continue;
            detail::RoutineScheduler::StopAll(b);
            // A behaviour that never woke gets no OnDestroy, but it is still unregistered below.
            if (b->awoken_) detail::CallHook([b] { b->OnDestroy(); });
            detail::RoutineScheduler::StopAll(b);
            w.UnregisterBehaviour(b);
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        g->active_in_hierarchy_ = false;
        Transform* t = g->transform_;
        if (t->parent_) {
            auto& siblings = t->parent_->children_;
            // Children come before parents here, so each object takes itself out of a parent list
            // that still exists.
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
        // Comes last because ownership leaves here; by now no parent, root list or child points at
        // the object.
        w.RetireObject(g);
    }
}

// Depth first, testing an object's own components before its children. An inactive object ends the
// search of its whole branch unless includeInactive is set.
Component* GameObject::FindInChildren(Match match, bool includeInactive) const {
    if (!includeInactive && !active_in_hierarchy_) return nullptr;
    for (auto& c : components_)
        if (match(c.get())) return c.get();
    for (Transform* child : transform_->children_)
        if (Component* found = child->gameObject_->FindInChildren(match, includeInactive)) return found;
    return nullptr;
}

// Gives the same order as FindInChildren, but with its own stack instead of recursion.
std::vector<Component*> GameObject::CollectInChildren(Match match, bool includeInactive) const {
    std::vector<Component*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (!includeInactive && !g->active_in_hierarchy_) continue;
        for (auto& c : g->components_)
            if (match(c.get())) out.push_back(c.get());
        auto& kids = g->transform_->children_;
        // Pushed in reverse so that the first child is popped first: A with children B and C, and
        // D under B, yields A, B, D, C.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject_);
    }
    return out;
}

// Starts with the object itself. An inactive object is skipped, but the climb goes on to its
// parent.
Component* GameObject::FindInParent(Match match, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent_) {
        const GameObject* g = t->gameObject_;
        if (!includeInactive && !g->active_in_hierarchy_) continue;
        for (auto& c : g->components_)
            if (match(c.get())) return c.get();
    }
    return nullptr;
}

// A plain name matches any active object at any depth. A slash anywhere makes it a path from a
// scene root, so "/Door" finds only a root called Door.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    World& w = World::Get();
    if (nameOrPath.find('/') == std::string_view::npos) {
        GameObject* found = nullptr;
        w.ForEachObject([&](GameObject* g) {
            if (!g->destroying_ && g->active_in_hierarchy_ && g->name() == nameOrPath) {
                found = g;
                // Returning false ends the walk, so the first match wins.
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
    // "/Level/Door/Handle" gives first = "Level" and rest = "Door/Handle"; "Level/" leaves rest
    // empty and means the root itself.
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    for (const auto& scene : w.scenes()) {
        for (Transform* root : scene.roots) {
            if (root->gameObject_->name() != first) continue;
            // Roots may share a name, so a root without a usable match does not end the search;
            // the next one is tried.
            Transform* t = rest.empty() ? root : root->Find(rest);
            if (t && t->gameObject_->active_in_hierarchy_ && !t->gameObject_->destroying_) return t->gameObject_;
        }
    }
    return nullptr;
}

// With several matches, the result is the first in ForEachObject's order; null when there is none.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    World::Get().ForEachObject([&](GameObject* g) {
        if (!g->destroying_ && g->active_in_hierarchy_ && g->tag_ == tag) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World::Get().ForEachObject([&](GameObject* g) {
        if (!g->destroying_ && g->active_in_hierarchy_ && g->tag_ == tag) out.push_back(g);
        // Always goes on, since every match is wanted; the result is empty when nothing active
        // carries the tag.
        return true;
    });
    return out;
}

}  // namespace engine
