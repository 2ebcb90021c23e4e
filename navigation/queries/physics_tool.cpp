/*
 * Answers script queries with engine ray and line casts. Each scripted operation tests its patch
 * slot first, and a filled slot replaces the whole body. The variants that take a layer index turn
 * it into a one-bit mask, while those that take a mask pass it on unchanged. RayCastLayer and
 * RayCastLayers share MouseRay; the LineCast pair casts from an origin along a direction, not to
 * an end point.
 */
#include "navigation/queries/physics_tool.h"

#include "engine/input/input.h"
#include "engine/math/ray.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace vorne {

using engine::RayHit;
using engine::Vector3;

namespace {

constexpr float kHitYLength = 10000.0f;

// Without a main camera the result is empty, which callers cannot tell from a miss.
std::optional<RayHit> MouseRay(int distance, int layerMask) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return std::nullopt;
    return engine::physics::CastRay(cam->ScreenToRay(engine::Input::mousePosition()), static_cast<float>(distance),
                                    layerMask);
}

}  // namespace

PhysicsTool::PhysicsTool() {
    if (patches.ctor) patches.ctor(this);
}

int PhysicsTool::MaskOfLayerIndex(int layer) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 31; 40 gives 8.
    const int index = ((layer % 32) + 32) % 32;
    // The shift is unsigned because index 31 reaches the sign bit; that mask comes back as a
    // negative int.
    return static_cast<int>(1u << index);
}

bool PhysicsTool::Linecast(float bx, float by, float bz, float ex, float ey, float ez, RayHit& hit) {
    if (patches.Linecast) return patches.Linecast(bx, by, bz, ex, ey, ez, hit);
    if (auto found = engine::physics::CastLine(Vector3(bx, by, bz), Vector3(ex, ey, ez))) {
        hit = *found;
        return true;
    }
    // A miss clears the out parameter, so no earlier hit survives in it.
    hit = RayHit{};
    return false;
}

float PhysicsTool::GetHitY(float x, float y, float z) {
    if (patches.GetHitY) return patches.GetHitY(x, y, z);
    const int mask = engine::LayerNames::MaskOf({"Terrain"});  // 0 when no layer has the name
    // A miss returns the caller's y, so a point below the terrain keeps its own height, just like
    // one with no terrain under it.
    if (auto hit = engine::physics::CastRay(engine::Ray(Vector3(x, y, z), Vector3(0, -1, 0)), kHitYLength, mask))
        return hit->point.y;
    return y;
}

std::optional<RayHit> PhysicsTool::RayCastLayer(int distance, int layer) {
    if (patches.RayCastLayer) return patches.RayCastLayer(distance, layer);
    return MouseRay(distance, MaskOfLayerIndex(layer));
}

std::optional<RayHit> PhysicsTool::RayCastLayers(int distance, int layerMask) {
    if (patches.RayCastLayers) return patches.RayCastLayers(distance, layerMask);
    return MouseRay(distance, layerMask);
}

std::optional<RayHit> PhysicsTool::LineCastLayer(float ox, float oy, float oz, float dx, float dy, float dz,
                                                 int distance, int layer) {
    if (patches.LineCastLayer) return patches.LineCastLayer(ox, oy, oz, dx, dy, dz, distance, layer);
    // The red debug line from the origin is drawn only in the editor, which this build never is.
    return engine::physics::CastRay(engine::Ray(Vector3(ox, oy, oz), Vector3(dx, dy, dz)),
                                    static_cast<float>(distance), MaskOfLayerIndex(layer));
}

std::optional<RayHit> PhysicsTool::LineCastLayers(float ox, float oy, float oz, float dx, float dy, float dz,
                                                  int distance, int layerMask) {
    if (patches.LineCastLayers) return patches.LineCastLayers(ox, oy, oz, dx, dy, dz, distance, layerMask);
    return engine::physics::CastRay(engine::Ray(Vector3(ox, oy, oz), Vector3(dx, dy, dz)),
                                    static_cast<float>(distance), layerMask);
}

}  // namespace vorne
