#pragma once
// The renderers of an object tree, walked without building lists, and the materials they use,
// remembered per tree root.
//
//   ForEachRendererInSubtree(root, /*includeInactive=*/false, [](Renderer* r) { ... });
//   SubtreeMaterials::ForEach(root, false, /*own=*/true, [](Material& m) { m.SetFloat(id, v); });
//
// Walk order: pre-order, an object's own renderers in component order, then its children in
// sibling order. Without includeInactive an inactive object and everything below it are left
// out (an inactive root gives nothing); disabled renderers are visited either way. A destroyed
// root gives nothing. The tree must not change while a visit runs. Main thread only.
//
// SubtreeMaterials keeps, per root and per kind of question (own copies or the shared slots,
// active objects only or all), the list of materials every renderer of the tree holds, slot by
// slot. A list is built on the first question and handed out again until SceneVersion moves,
// which drops every list; destroyed materials are never handed out. Asking for own copies makes
// them the first time, as Renderer::ownMaterials does.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {

namespace detail {

// Whether a component is a renderer, remembered per dynamic type: a full dynamic_cast for every
// component of a large tree costs more than the work done on the renderers found.
bool IsRendererComponent(const Component* c);

struct RendererWalkFrame {
    const Transform* transform;
    std::size_t next;
};

// One reused frame stack per nesting depth, so a visit that walks another tree gets a stack of
// its own.
class RendererWalkStack {
public:
    RendererWalkStack();
    ~RendererWalkStack();
    RendererWalkStack(const RendererWalkStack&) = delete;
    RendererWalkStack& operator=(const RendererWalkStack&) = delete;
    std::vector<RendererWalkFrame>& frames() { return frames_; }

private:
    std::vector<RendererWalkFrame>& frames_;
};

template <class Visit>
void VisitOwnRenderers(const SceneObject& o, Visit& visit) {
    const Transform* t = o.transform();
    const std::size_t n = o.componentCount();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = o.ComponentAt(i);
        // The transform (always there, never a renderer) is passed over without a look.
        if (c && c != t && IsRendererComponent(c)) visit(static_cast<Renderer*>(c));
    }
}

}  // namespace detail

template <class Visit>
void ForEachRendererInSubtree(const SceneObject& root, bool includeInactive, Visit&& visit) {
    if (root.IsDestroyed()) return;
    if (!includeInactive && !root.activeInTree()) return;
    detail::RendererWalkStack lease;
    std::vector<detail::RendererWalkFrame>& stack = lease.frames();
    detail::VisitOwnRenderers(root, visit);
    stack.push_back({root.transform(), 0});
    while (!stack.empty()) {
        detail::RendererWalkFrame& f = stack.back();
        const auto& kids = f.transform->children();
        if (f.next >= kids.size()) {
            stack.pop_back();
            continue;
        }
        const Transform* child = kids[f.next++];
        const SceneObject* o = child->sceneObject();
        if (!o || (!includeInactive && !o->activeInTree())) continue;
        detail::VisitOwnRenderers(*o, visit);
        // Leaves never go through the stack.
        if (child->childCount() > 0) stack.push_back({child, 0});
    }
}

class SubtreeMaterials {
public:
    using List = std::vector<Ref<Material>>;

    // The materials of every renderer of the tree in walk order and slot order: the renderers'
    // own copies when `own`, else what their slots hold. Empty slots are left out; a material
    // destroyed since the list was built reads null.
    static std::shared_ptr<const List> Of(const SceneObject& root, bool includeInactive, bool own);

    // Calls f(material) for each live material of Of(...). f may change materials; should it
    // change the tree, the list it runs over stays as it was.
    template <class F>
    static void ForEach(const SceneObject& root, bool includeInactive, bool own, F&& f) {
        const std::shared_ptr<const List> list = Of(root, includeInactive, own);
        for (const Ref<Material>& ref : *list)
            if (Material* m = ref.get()) f(*m);
    }

    // Lists kept now (tests).
    static std::size_t keptLists();
    static void Clear();
};

}  // namespace engine
