#pragma once
// The physics queries over every live collider, and the trigger pass of the fixed step.
//
//   if (auto hit = physics::CastRay(Ray(from, Vector3::down()), 100.0f, LayerNames::MaskOf({"Terrain"})))
//       y = hit->point.y;
//
// A cast looks at colliders that are live (collider.h), whose object's layer is in the mask
// and, for triggers, when the trigger rule says so: by default the process-wide setting
// castsHitTriggers() (true until changed). 3D casts meet 3D colliders, 2D casts 2D ones. Each
// collider is met at most once, at its nearest point (collider.h says where a cast starting
// inside a shape stands). A ray with no direction, a non-finite origin or a negative or NaN
// distance meets nothing. Of hits at the same distance the earlier-created collider comes
// first. Main thread only.
#include <limits>
#include <optional>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace engine {

// Whether one cast meets trigger colliders.
enum class TriggerHits { FollowSetting, Ignore, Include };

namespace physics {

inline constexpr float kNoLimit = std::numeric_limits<float>::infinity();

bool castsHitTriggers();
void set_castsHitTriggers(bool hit);

// Nearest hit along the ray within maxDistance.
std::optional<RayHit> CastRay(const Ray& ray, float maxDistance = kNoLimit, int layerMask = kDefaultLayers,
                              TriggerHits triggers = TriggerHits::FollowSetting);
// Every collider the ray meets within maxDistance, nearest first.
std::vector<RayHit> CastRayAll(const Ray& ray, float maxDistance = kNoLimit, int layerMask = kDefaultLayers,
                               TriggerHits triggers = TriggerHits::FollowSetting);
// The ray from start towards end, as far as end.
std::optional<RayHit> CastLine(Vector3 start, Vector3 end, int layerMask = kDefaultLayers,
                               TriggerHits triggers = TriggerHits::FollowSetting);
// A sphere of `radius` whose centre travels along the ray: the first collider it touches,
// where (on the collider) and how far the centre went. Colliders the sphere overlaps at the
// start are not met. Radius 0 is a ray; a negative or NaN radius meets nothing.
std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance = kNoLimit,
                                 int layerMask = kDefaultLayers, TriggerHits triggers = TriggerHits::FollowSetting);

std::optional<RayHit2D> CastRay2D(Vector2 origin, Vector2 direction, float maxDistance = kNoLimit,
                                  int layerMask = kDefaultLayers, TriggerHits triggers = TriggerHits::FollowSetting);
std::vector<RayHit2D> CastRayAll2D(Vector2 origin, Vector2 direction, float maxDistance = kNoLimit,
                                   int layerMask = kDefaultLayers, TriggerHits triggers = TriggerHits::FollowSetting);

// The trigger pass (trigger_listener.h says what it reports). The Player runs it in every fixed
// step, after FixedUpdate, once any collider exists; call it directly only without a Player.
void RunTriggerPass();
// Pairs in contact after the latest trigger pass.
std::size_t triggerContactCount();

// Casts hit triggers again, layer names back to their defaults, trigger contacts forgotten
// without exits (for tests and a restart).
void Reset();

}  // namespace physics
}  // namespace engine
