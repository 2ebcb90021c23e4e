/*
 * Walks an object tree depth first with an explicit stack and passes each component to a callback.
 * ComponentsInSubtree is the same walk with a callback that appends and never asks to stop.
 */
#include "engine/object/subtree.h"

#include "engine/object/transform.h"

namespace engine {

void ForEachComponentInSubtree(const SceneObject* root, bool includeInactive,
                               const std::function<bool(Component*)>& visit) {
    if (!root || root->IsDestroyed()) return;
    // An explicit stack, children pushed last first, so deep trees cannot overflow the call stack.
    std::vector<const SceneObject*> stack{root};
    while (!stack.empty()) {
        const SceneObject* go = stack.back();
        stack.pop_back();
        // Skipping here, before any child is pushed, drops the whole branch.
        if (!includeInactive && !go->activeInTree()) continue;
        for (std::size_t i = 0; i < go->componentCount(); ++i)
            if (!visit(go->ComponentAt(i))) return;
        // With children A and B, B is pushed first, so A and its descendants come out before B.
        const auto& kids = go->transform()->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->sceneObject());
    }
}

std::vector<Component*> ComponentsInSubtree(const SceneObject* root, bool includeInactive) {
    std::vector<Component*> out;
    ForEachComponentInSubtree(root, includeInactive, [&](Component* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

}  // namespace engine
