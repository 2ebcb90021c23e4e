#pragma once
// PhysicsTool: layer-mask ray casts for scripts (nothing in the shell calls it). Every operation,
// the constructor included, asks its hot-patch slot first. Main thread only.
#include <optional>

#include "engine/physics/collider.h"
#include "script/class/hotpatch.h"
#include "script/engine/physics_values.h"

namespace vorne {

class PhysicsTool {
public:
    PhysicsTool();

    // Line cast from begin to end on the default layers.
    static bool Linecast(float bx, float by, float bz, float ex, float ey, float ez, engine::RayHit& hit);
    // Ray from (x, y, z) itself straight down over 10000 units on the layer "Terrain": the hit's
    // height, else y.
    static float GetHitY(float x, float y, float z);
    // The main camera's ray through the mouse; the layer index counts modulo 32 (as a shift
    // count does), so every int names one layer.
    static std::optional<engine::RayHit> RayCastLayer(int distance, int layer);
    static std::optional<engine::RayHit> RayCastLayers(int distance, int layerMask);
    static std::optional<engine::RayHit> LineCastLayer(float ox, float oy, float oz, float dx, float dy, float dz,
                                                       int distance, int layer);
    static std::optional<engine::RayHit> LineCastLayers(float ox, float oy, float oz, float dx, float dy, float dz,
                                                        int distance, int layerMask);

    // The mask of one layer index taken modulo 32 (negative indices included).
    static int MaskOfLayerIndex(int layer);

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(PhysicsTool);
        VORNE_PATCHABLE(PhysicsTool, Linecast);
        VORNE_PATCHABLE(PhysicsTool, GetHitY);
        VORNE_PATCHABLE(PhysicsTool, RayCastLayer);
        VORNE_PATCHABLE(PhysicsTool, RayCastLayers);
        VORNE_PATCHABLE(PhysicsTool, LineCastLayer);
        VORNE_PATCHABLE(PhysicsTool, LineCastLayers);
    };
    static Patches patches;
};

inline PhysicsTool::Patches PhysicsTool::patches;

}  // namespace vorne
