#pragma once
// Counts, per material, the decal volumes that hold it: a material taken by any volume draws in
// the late queue 2505 so decals land on it, and goes back to the opaque queue 2000 when the last
// volume lets it go. Overlapping volumes count by membership. Main thread only.
#include <unordered_map>
#include <vector>

#include "engine/render/material.h"

namespace vorne {

class DecalTrigger;

class DecalTriggerManager {
public:
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kDecalQueue = 2505;

    struct Holders {
        engine::Ref<engine::Material> mat;
        std::vector<engine::Ref<DecalTrigger>> triggers;
    };

    // Makes mat's volume list when missing; when trigger is not in it yet, adds it and moves the
    // material to queue 2505.
    static void AddTriggerCount(engine::Material* mat, DecalTrigger* trigger);
    // When mat's list holds trigger: removes it, and when the list is then empty moves the
    // material back to queue 2000 (the empty list stays).
    static void RemoveTriggerCount(engine::Material* mat, DecalTrigger* trigger);

    // How many live volumes hold mat (tests, tools).
    static int HolderCount(const engine::Material* mat);
    static void Reset();

    // Keyed by the material's instance id: ids are never reused, so a material made where a
    // destroyed one lived never inherits its holders.
    static std::unordered_map<int, Holders> decalTriggerDic;
};

}  // namespace vorne
