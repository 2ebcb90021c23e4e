#pragma once
// Two thin script-facing helpers over engine stand-ins.
//
// MalvoTool moves a transform along a curved path with the value animations: a quadratic Bezier
// arc through a middle point (DOPath) or a list of waypoints (DOPathNode), and remembers one path
// tween per transform so that a script can stop it (ClearMalvo).
//
// BexonTool plays, pauses and resumes animations on track 0 of a UI skeleton graphic, and makes
// such a graphic from a skeleton model under a parent.
//
// Main thread only.
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class Material;
class Transform;
namespace skeleton {
class SkeletonImage;
class SkeletonModel;
}  // namespace skeleton
}  // namespace engine

namespace vorne {

class MalvoTool {
public:
    // How many points DOPath samples on its arc; scripts read and write it. The value is only
    // read through EffectivePointCount, so whatever a script puts here cannot size anything
    // outside [kMinPointCount, kMaxPointCount].
    static float _pointCount;
    static constexpr float kDefaultPointCount = 5.0f;
    // Two samples are the fewest that still bend the path through the arc (t = 0.5 and 1); the
    // cap keeps a careless script from allocating a huge path per call.
    static constexpr float kMinPointCount = 2.0f;
    static constexpr float kMaxPointCount = 256.0f;
    // _pointCount clamped into range; NaN gives the default.
    static float EffectivePointCount();

    // (1 - t)^2 start + 2t(1 - t) control + t^2 end.
    static engine::Vector3 Bezier2(engine::Vector3 startPos, engine::Vector3 controlPos, engine::Vector3 endPos,
                                   float t);

    // Path tween from the transform's world position along the arc through midPos (the control
    // point) to endPos, over `time` seconds. Throws NullObjectError for a null transform.
    static void DOPath(engine::Transform* trans, engine::Vector3 midPos, engine::Vector3 endPos, float time);
    // Path tween through the nodes in order. Throws NullObjectError for a null transform.
    static void DOPathNode(engine::Transform* trans, std::span<const engine::Vector3> nodes, float time);
    // Kills the transform's remembered path tween where it stands (no completion) and forgets it.
    static void ClearMalvo(engine::Transform* trans);

    // The remembered tween of the transform (an empty handle when none).
    static engine::tween::TweenHandle RunningPath(const engine::Transform* trans);
    // How many transforms have a remembered tween that still runs.
    static std::size_t RememberedCount();
    // Forgets every entry without killing anything, and restores the default point count.
    static void Reset();

private:
    static void StartPath(engine::Transform* trans, std::span<const engine::Vector3> waypoints, float time);
};

class BexonTool {
public:
    // Each throws NullObjectError for a null or destroyed graphic.
    static void Play(engine::skeleton::SkeletonImage* graphic, std::string_view aniName, bool loop);
    static void StopCurrentPlay(engine::skeleton::SkeletonImage* graphic);
    static void ResumeCurrentPlay(engine::skeleton::SkeletonImage* graphic);
    // A new skeleton graphic for the model under parent, placed at the parent's origin, on top of
    // its siblings, fitted to the skeleton's bounds, not hit by pointer raycasts and initialised.
    // Null for a null model.
    static engine::skeleton::SkeletonImage* LoadBexonAnimationFromResource(engine::skeleton::SkeletonModel* data,
                                                                           engine::Material* material,
                                                                           engine::Transform* parent);
};

}  // namespace vorne
