/*
 * Keeps one Holders entry per material and changes the queue only when membership changes. With
 * volumes A and B both holding a material, A leaving keeps it at 2505 and B leaving returns it to
 * 2000. The holder lists can contain destroyed volumes for a while, so they are cleaned on changes
 * and skipped when counting.
 */
#include "presentation/materials/decal_trigger_manager.h"

#include <algorithm>

#include "presentation/materials/decal_trigger.h"

namespace vorne {

std::unordered_map<int, DecalTriggerManager::Holders> DecalTriggerManager::decalTriggerDic;

namespace {

bool Holds(const DecalTriggerManager::Holders& h, const DecalTrigger* trigger) {
    return std::any_of(h.triggers.begin(), h.triggers.end(),
                       [trigger](const engine::Ref<DecalTrigger>& t) { return t.get() == trigger; });
}

// Volumes destroyed without being disabled no longer hold anything.
void DropDead(DecalTriggerManager::Holders& h) {
    std::erase_if(h.triggers, [](const engine::Ref<DecalTrigger>& t) { return !t; });
}

}  // namespace

void DecalTriggerManager::AddTriggerCount(engine::Material* mat, DecalTrigger* trigger) {
    if (!mat || mat->IsDestroyed() || !trigger) return;
    // Entries of destroyed materials would otherwise pile up over a long session.
    std::erase_if(decalTriggerDic, [](const auto& e) { return !e.second.mat; });
    // Taken after the sweep above, so the reference is to an entry that stays; a missing entry is
    // created empty here.
    Holders& h = decalTriggerDic[mat->instanceId()];
    if (!h.mat) h.mat = engine::Ref<engine::Material>(mat);
    DropDead(h);
    if (Holds(h, trigger)) return;
    h.triggers.emplace_back(trigger);
    mat->set_queue(kDecalQueue);
}

void DecalTriggerManager::RemoveTriggerCount(engine::Material* mat, DecalTrigger* trigger) {
    if (!mat || !trigger) return;
    auto it = decalTriggerDic.find(mat->instanceId());
    if (it == decalTriggerDic.end()) return;
    Holders& h = it->second;
    auto pos = std::find_if(h.triggers.begin(), h.triggers.end(),
                            [trigger](const engine::Ref<DecalTrigger>& t) { return t.get() == trigger; });
    // A volume that is not a holder leaves the queue untouched, so a stray exit cannot pull the
    // material from another volume.
    if (pos == h.triggers.end()) return;
    h.triggers.erase(pos);
    // Must come before the empty test, or a destroyed volume would keep the material at 2505.
    DropDead(h);
    if (h.triggers.empty() && !mat->IsDestroyed()) mat->set_queue(kOpaqueQueue);
}

int DecalTriggerManager::HolderCount(const engine::Material* mat) {
    if (!mat) return 0;
    auto it = decalTriggerDic.find(mat->instanceId());
    if (it == decalTriggerDic.end()) return 0;
    return static_cast<int>(std::count_if(it->second.triggers.begin(), it->second.triggers.end(),
                                          [](const engine::Ref<DecalTrigger>& t) { return t.alive(); }));
}

void DecalTriggerManager::Reset() { decalTriggerDic.clear(); }

}  // namespace vorne
