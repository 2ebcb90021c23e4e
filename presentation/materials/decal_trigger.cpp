/*
 * Turns trigger enter and exit events into add and remove calls on DecalTriggerManager, which
 * alone changes the queue. Each volume keeps in rendererMats the materials it has taken, so that
 * deactivation can let go of them without any exit event.
 */
#include "presentation/materials/decal_trigger.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/materials/decal_trigger_manager.h"

namespace vorne {

namespace {

auto Find(std::vector<engine::Ref<engine::Material>>& list, const engine::Material* m) {
    return std::find_if(list.begin(), list.end(), [m](const engine::Ref<engine::Material>& r) { return r.get() == m; });
}

}  // namespace

void DecalTrigger::Start() {
    rendererMats.clear();
    if (engine::Collider* c = GetComponent<engine::Collider>(); c && !c->trigger()) c->set_trigger(true);
    if (!GetComponent<engine::RigidBody>()) {
        // A body that is already on the object is kept as it is, gravity included.
        if (auto* body = sceneObject()->AddComponent<engine::RigidBody>()) body->set_usesGravity(false);
    }
}

std::vector<engine::Material*>& DecalTrigger::MaterialsOf(engine::SceneObject& go) {
    // The returned list is this shared buffer, so the next call overwrites it; callers finish
    // their loop before calling again.
    scratch_.clear();
    for (engine::MeshRenderer* r : go.FindAllInSubtree<engine::MeshRenderer>(false)) r->AppendOwnMaterials(scratch_);
    return scratch_;
}

void DecalTrigger::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* go = other.sceneObject();
    if (!go) return;
    for (engine::Material* m : MaterialsOf(*go)) {
        if (!m) continue;
        // A material another volume already moved counts too, or overlapping volumes would not
        // add up: leaving the first would drop it back while it is still inside the second.
        bool opaque = m->queue() == DecalTriggerManager::kOpaqueQueue;
        // A material in queue 2505 with no holder was put there by something else and is left
        // alone.
        bool heldElsewhere = m->queue() == DecalTriggerManager::kDecalQueue && DecalTriggerManager::HolderCount(m) > 0;
        if (!opaque && !heldElsewhere) continue;
        DecalTriggerManager::AddTriggerCount(m, this);
        // Two colliders of one object can both enter and report the same material; the search
        // keeps it listed once.
        if (Find(rendererMats, m) == rendererMats.end()) rendererMats.emplace_back(m);
    }
}

void DecalTrigger::OnTriggerExited(engine::Collider& other) {
    engine::SceneObject* go = other.sceneObject();
    if (!go) return;
    for (engine::Material* m : MaterialsOf(*go)) {
        if (!m || m->queue() != DecalTriggerManager::kDecalQueue) continue;
        DecalTriggerManager::RemoveTriggerCount(m, this);
        if (auto it = Find(rendererMats, m); it != rendererMats.end()) rendererMats.erase(it);
    }
}

void DecalTrigger::OnDeactivated() {
    for (const auto& ref : rendererMats) {
        engine::Material* m = ref.get();
        if (m && m->queue() == DecalTriggerManager::kDecalQueue) DecalTriggerManager::RemoveTriggerCount(m, this);
    }
}

}  // namespace vorne
