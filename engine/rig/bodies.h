#pragma once
// The placing stages of a virtual camera and the path of the dolly.
//
// ThirdPersonFollow: stands behind the follow target, turned by the target's rotation. From the
// (damped) target point it goes along the shoulder offset (x mirrored by cameraSide: 0 left, 1
// right, 0.5 centred), then up the vertical arm, then back by cameraDistance along the target's
// forward axis, and faces the target's forward. Damping (seconds per axis, in the target's
// frame: x right, y up, z forward) is critically damped and frame-rate independent. Obstacles:
// a sphere of cameraRadius cast along that chain against the cameraCollisionFilter layers
// (colliders on objects tagged ignoreTag do not count) stops the camera short of them.
//
// TrackedDolly: stands on a SmoothPath at pathPosition (in positionUnits), offset by pathOffset
// in the path's frame at that point (x right, y up, z along the path); with autoDolly it finds
// the path point nearest to the follow target instead. Faces along the path.
//
// FramingTransposer: keeps its own rotation (the virtual camera's transform) and stands
// cameraDistance behind the follow target, moved so that the target sits at `screen` (0..1 of
// the view), with damping per axis in the camera's frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/rig/camera_state.h"

namespace engine::rig {

class ThirdPersonFollow : public Body {
public:
    Vector3 shoulderOffset{0.5f, -0.4f, 0.0f};
    float verticalArmLength = 0.4f;
    float cameraSide = 1.0f;
    float cameraDistance = 2.0f;
    Vector3 damping{0.1f, 0.5f, 0.3f};
    int cameraCollisionFilter = 0;  // layer mask; 0: no obstacle avoidance
    std::string ignoreTag;
    float cameraRadius = 0.2f;

    void Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) override;
    std::unique_ptr<Body> Copy() const override { return std::make_unique<ThirdPersonFollow>(*this); }

    // The damped target point of the latest step.
    Vector3 dampedTarget() const noexcept { return damped_; }
    // Whether the latest step was shortened by an obstacle.
    bool obstructed() const noexcept { return obstructed_; }

private:
    Vector3 damped_;
    Vector3 velocity_;  // of the lag, in the target's frame
    bool has_damped_ = false;
    bool obstructed_ = false;
};

struct PathPoint {
    Vector3 position;  // in the path object's local space
    float roll = 0.0f;
};

enum class PositionUnits { PathUnits = 0, Distance = 1, Normalized = 2 };

// A curve through waypoints (centripetal-free uniform Catmull-Rom through every point), in the
// local space of its object. Path units run from 0 at the first waypoint to count-1 at the last
// (count when looped, back at the first).
class SmoothPath : public Cloneable<SmoothPath> {
public:
    SmoothPath() = default;
    std::vector<PathPoint> waypoints;
    bool looped = false;
    // Arc-length samples per segment for distance units.
    int resolution = 20;

    float maxUnit() const;
    float length() const;
    // Clamped (or wrapped when looped) to the path; NaN reads 0.
    float ToPathUnits(float position, PositionUnits units) const;
    float FromPathUnits(float pathUnits, PositionUnits units) const;
    Vector3 PointAt(float pathUnits) const;          // world space
    Vector3 TangentAt(float pathUnits) const;        // world space, unit (forward when undefined)
    Quaternion OrientationAt(float pathUnits) const; // facing along the tangent, rolled
    // The path position (path units) nearest to a world point.
    float NearestUnits(Vector3 world) const;
    // Drops the cached lengths after waypoints changed.
    void Invalidate() { lengths_.clear(); }

private:
    Vector3 LocalPointAt(float u) const;
    const std::vector<float>& Lengths() const;
    mutable std::vector<float> lengths_;  // cumulative distance at each sample
};

class TrackedDolly : public Body {
public:
    Ref<SmoothPath> path;
    float pathPosition = 0.0f;
    PositionUnits positionUnits = PositionUnits::PathUnits;
    bool autoDolly = false;
    Vector3 pathOffset;
    Vector3 damping;  // seconds per axis of the path frame; zero: none

    void Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) override;
    std::unique_ptr<Body> Copy() const override { return std::make_unique<TrackedDolly>(*this); }

private:
    Vector3 placed_;
    Vector3 velocity_;
    bool has_placed_ = false;
};

class FramingTransposer : public Body {
public:
    Vector3 trackedObjectOffset;
    Vector2 screen{0.5f, 0.5f};
    float cameraDistance = 10.0f;
    Vector3 damping{1.0f, 1.0f, 1.0f};

    void Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) override;
    std::unique_ptr<Body> Copy() const override { return std::make_unique<FramingTransposer>(*this); }

private:
    Vector3 placed_;
    Vector3 velocity_;
    bool has_placed_ = false;
};

}  // namespace engine::rig
