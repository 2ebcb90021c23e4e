#pragma once
// Scene objects and their components.
//
//   SceneObject* go = SceneObject::Create("Hero");     // owned by the engine, in the active scene
//   auto* mover = go->AddComponent<Mover>();         // constructed, OnCreated, then OnActivated
//   Ref<Mover> keep = mover;                          // hold components and objects by Ref
//   Object::Destroy(go);                              // at the end of the frame
//
// A SceneObject's first component is its Transform; the others follow in creation order.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "engine/runtime/routine.h"

namespace engine {

class SceneObject;
class Transform;
struct Scene;

namespace detail {
class World;
}

// Originals to copies, for RetargetCopiedReferences.
using CopyMap = std::unordered_map<const Object*, Object*>;

// The copy of `ref`'s object when it was copied too; `ref` itself otherwise.
template <class T>
Ref<T> Retarget(const CopyMap& copies, const Ref<T>& ref) {
    T* original = ref.get();
    if (!original) return ref;
    auto it = copies.find(original);
    return it == copies.end() ? ref : Ref<T>(static_cast<T*>(it->second));
}

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject* sceneObject() const noexcept { return scene_object_; }
    Transform* transform() const noexcept;
    // A component shares its object's name, tag and layer.
    const std::string& name() const noexcept;
    const std::string& tag() const noexcept;
    bool HasTag(std::string_view tag) const noexcept;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* FindInSubtree(bool includeInactive = false) const;
    template <class T>
    T* FindInParents(bool includeInactive = false) const;

    // Clone hook for Instantiate: a copy of this component not yet attached to any object, or
    // null when the kind cannot be copied (Instantiate then skips it and logs a line).
    // Derive from Cloneable<> to get it from the copy constructor.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // After Instantiate built the whole copy, before the copies' OnCreated: `copies` maps every
    // original object and component of the copied subtree to its copy, so a copy whose
    // references point inside the subtree can point them at the copies (see Retarget).
    virtual void RetargetCopiedReferences(const CopyMap& /*copies*/) {}

protected:
    // Copies the component's own data; the copy belongs to no object until attached.
    Component(const Component& other);
    void DestroyObject() override;

private:
    friend class SceneObject;
    friend class detail::World;
    SceneObject* scene_object_ = nullptr;
};

// A component with the frame hooks. Hooks run on the main thread from the Player, each guarded:
// an exception that escapes a hook is logged and the frame goes on.
class LiveComponent : public Component {
public:
    LiveComponent();
    ~LiveComponent() override;

    bool enabled() const noexcept { return enabled_; }
    // Enabling (on an active object) calls OnActivated, and Start before the next Update when the
    // component never started; disabling calls OnDeactivated and stops its routines.
    void set_enabled(bool enabled);
    bool isLive() const noexcept;

    virtual void OnCreated() {}
    virtual void OnActivated() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDeactivated() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*pause*/) {}
    virtual void OnApplicationFocus(bool /*focus*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnLevelWasLoaded(int /*level*/) {}

    // Runs the routine at once up to its first wait; it then resumes in the frame phases of its
    // waits. It stops silently when this component is disabled or destroyed or its object
    // deactivated. Starting on an inactive component logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();

protected:
    LiveComponent(const LiveComponent& other);

private:
    friend class SceneObject;
    friend class detail::World;
    bool enabled_ = true;
    bool created_ = false;     // OnCreated ran
    bool live_ = false;       // OnActivated ran and OnDeactivated did not since
    bool started_ = false;    // Start ran
    bool start_queued_ = false;
    int registry_index_ = -1; // slot in the world's component list
    int routine_count_ = 0;   // routines hosted, so stopping none costs nothing
    friend class Component;
    friend class detail::RoutineScheduler;
};

// Clone hook from the copy constructor: class Spinner : public Cloneable<Spinner> { ... };
template <class Derived, class Base = LiveComponent>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::unique_ptr<Component>(new Derived(static_cast<const Derived&>(*this)));
    }

protected:
    Cloneable() = default;
    Cloneable(const Cloneable&) = default;
};

class SceneObject : public Object {
public:
    // A new root object of the active scene with a Transform, owned by the engine.
    static SceneObject* Create(std::string name = "SceneObject");
    // The same with a Transform of a derived kind (a RectTransform for UI objects).
    static SceneObject* Create(std::string name, std::unique_ptr<Transform> transform);
    ~SceneObject() override;

    Transform* transform() const noexcept { return transform_; }
    const std::string& tag() const noexcept { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool HasTag(std::string_view tag) const noexcept { return tag_ == tag; }
    int layer() const noexcept { return layer_; }
    // Layers are 0..31; other values are refused with an error line.
    void set_layer(int layer);

    bool activeOwn() const noexcept { return active_own_; }
    // Active itself and every ancestor active.
    bool activeInTree() const noexcept { return active_in_tree_; }
    void SetActive(bool value);
    Scene scene() const;

    // Constructs T, attaches it, calls OnCreated at once and then OnActivated when the object is active
    // and the component enabled. Adding a Transform kind replaces the object's Transform (its
    // placement, parent and children carry over). Null when this object is destroyed.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<A>(args)...))));
    }
    // Type-erased form (the binding layer, factories by type name).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first in child order; inactive objects are
    // skipped unless asked.
    template <class T>
    T* FindInSubtree(bool includeInactive = false) const {
        return static_cast<T*>(SearchDown(&Matches<T>, includeInactive));
    }
    template <class T>
    std::vector<T*> FindAllInSubtree(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : GatherDown(&Matches<T>, includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* FindInParents(bool includeInactive = false) const {
        return static_cast<T*>(SearchUp(&Matches<T>, includeInactive));
    }

    std::size_t componentCount() const noexcept { return components_.size(); }
    // Null for an index out of range.
    Component* ComponentAt(std::size_t index) const noexcept {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

    // An active object by name, or by path "a/b/c" from a scene root ("/a/b" also from a root).
    static SceneObject* Find(std::string_view nameOrPath);
    // An active object with the tag.
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

protected:
    void DestroyObject() override;

private:
    friend class Component;
    friend class LiveComponent;
    friend class Transform;
    friend class detail::World;
    explicit SceneObject(std::string name);

    template <class T>
    static bool Matches(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }
    using Match = bool (*)(const Component*);
    Component* SearchDown(Match match, bool includeInactive) const;
    std::vector<Component*> GatherDown(Match match, bool includeInactive) const;
    Component* SearchUp(Match match, bool includeInactive) const;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_;
    int layer_ = 0;
    bool active_own_ = true;
    bool active_in_tree_ = true;
    bool destroying_ = false;
    int scene_ = 0;         // handle of the scene it belongs to
    std::size_t world_index_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return scene_object_ ? scene_object_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return scene_object_ ? scene_object_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::FindInSubtree(bool includeInactive) const {
    return scene_object_ ? scene_object_->FindInSubtree<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::FindInParents(bool includeInactive) const {
    return scene_object_ ? scene_object_->FindInParents<T>(includeInactive) : nullptr;
}

}  // namespace engine
