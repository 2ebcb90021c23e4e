#pragma once
// Scenes, finding objects across the loaded scenes, copying and keeping objects.
//
// The scene list names the scenes; each entry's builder creates its objects (the first scene's
// builder adds the boot component). Scenes::LoadScene destroys every object not kept with
// KeepAcrossLoads, builds the scene and then sends OnLevelWasLoaded(index) to the live
// components. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace engine {

struct Scene {
    int handle = 0;

    bool IsValid() const noexcept { return handle != 0; }
    std::string name() const;
    // Index in the scene list; -1 for the scene of kept objects.
    int listIndex() const;
    bool isLoaded() const;
    int rootCount() const;
    std::vector<SceneObject*> Roots() const;
    friend bool operator==(Scene a, Scene b) { return a.handle == b.handle; }
};

class Scenes {
public:
    using Builder = std::function<void()>;
    // Appends a scene to the scene list; returns its list index.
    static int AddScene(std::string name, Builder builder);
    static void ClearList();
    static int listedCount();

    // Loads at once when no frame is running; during a frame the load happens at the end of
    // the frame, after deferred destruction. An unknown index or name logs an error.
    static void LoadScene(int listIndex);
    static void LoadScene(std::string_view name);
    static Scene Active();
    // Loaded scenes, the scene of kept objects included once it holds any.
    static int loadedCount();
};

// Keeps the object (or the component's object) across scene loads. A child is kept with its
// whole root object, so it is not torn out of its hierarchy.
void KeepAcrossLoads(Object* object);

// Deep copy: the object, its components (by their clone hook) and its children, active state,
// tag and layer; the copy is named "<name> copy". OnCreated and OnActivated of the copies run after
// the whole copy is built. With a parent the copy keeps the original's local placement unless
// keepWorldPlacement.
SceneObject* Instantiate(SceneObject* original, Transform* parent = nullptr, bool keepWorldPlacement = false);
SceneObject* Instantiate(SceneObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Copies the component's whole object and returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent = nullptr, bool keepWorldPlacement = false);

namespace detail {
// Every component of live objects in the loaded scenes, objects in creation order.
void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit);
}

// First component of type T on an active object (or any object with includeInactive).
template <class T>
T* FindComponent(bool includeInactive = false) {
    T* found = nullptr;
    detail::ForEachComponent(includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> FindComponents(bool includeInactive = false) {
    std::vector<T*> out;
    detail::ForEachComponent(includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent, bool keepWorldPlacement) {
    if (!original || original->IsDestroyed() || !original->sceneObject()) return nullptr;
    SceneObject* source = original->sceneObject();
    std::size_t index = 0;
    for (; index < source->componentCount(); ++index)
        if (source->ComponentAt(index) == original) break;
    SceneObject* copy = Instantiate(source, parent, keepWorldPlacement);
    if (!copy) return nullptr;
    // Components that could not be copied are skipped, so match by type among the copies.
    if (auto* same = dynamic_cast<T*>(copy->ComponentAt(index))) return same;
    return copy->GetComponent<T>();
}

}  // namespace engine
