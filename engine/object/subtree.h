#pragma once
// Collecting the components of a whole object tree in one call.
//
//   for (Renderer* r : ComponentsInSubtree<Renderer>(root, /*includeInactive=*/true)) ...
//
// Order: depth first, pre-order: an object's own components in their order (its Transform
// first), then each child's subtree in sibling order. Without includeInactive an inactive
// object and everything below it are left out (a root that is itself inactive gives nothing);
// disabled components are collected either way. A null or destroyed root gives nothing. The
// list is a snapshot: later changes to the tree do not reach it. Main thread only.
#include <functional>
#include <vector>

#include "engine/object/scene_object.h"

namespace engine {

// Every component of the subtree, in the order above.
std::vector<Component*> ComponentsInSubtree(const SceneObject* root, bool includeInactive = false);

// Calls visit(component) in that order until it returns false. The tree must not change while
// visit runs (collect a snapshot with ComponentsInSubtree for that).
void ForEachComponentInSubtree(const SceneObject* root, bool includeInactive,
                               const std::function<bool(Component*)>& visit);

// The components of type T among them.
template <class T>
std::vector<T*> ComponentsInSubtree(const SceneObject* root, bool includeInactive = false) {
    std::vector<T*> out;
    ForEachComponentInSubtree(root, includeInactive, [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine
