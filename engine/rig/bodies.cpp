/*
 * Works out where a virtual camera stands on each step, and evaluates the curve that one of the
 * placing stages runs along. Each Place computes an undamped goal, eases a position remembered
 * from the previous call towards it through DampInFrame, and writes the result to the CameraState.
 * The remembered position and its velocity belong to the stage object, so results depend on the
 * calls coming in time order; when previousValid is false the stage snaps to its goal with zero
 * velocity. When an input is missing or a checked value is not finite, Place returns early and
 * leaves the state as it came in.
 */
#include "engine/rig/bodies.h"

#include <algorithm>
#include <cmath>

#include "engine/device/screen.h"
#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/object/transform.h"
#include "engine/physics/physics.h"
#include "engine/rig/virtual_camera.h"

namespace engine::rig {

namespace {

// One axis of lag towards zero: none without damping time.
float Settle(float lag, float& velocity, float damping, float dt) {
    // Written as a negated test so that a NaN damping time also lands here and gives no lag.
    // Clearing the velocity keeps old motion from returning if damping is turned on later.
    if (!(damping > 0.0f) || !std::isfinite(damping)) {
        velocity = 0.0f;
        return 0.0f;
    }
    return SmoothDamp(lag, 0.0f, velocity, damping, dt);
}

// Moves `placed` towards `goal` with per-axis damping in the frame `frame`.
Vector3 DampInFrame(Vector3 placed, Vector3 goal, Quaternion frame, Vector3 damping, Vector3& velocity, float dt) {
    // What gets damped is the offset from the goal, not the position, so each axis simply decays
    // to zero. With the goal at x = 10 and the camera at 8 the lag is -2; once it has eased to
    // -1.5 the camera stands at 8.5. Velocity is kept along the frame's axes and so turns with the
    // frame.
    Vector3 lag = Quaternion::Inverse(frame) * (placed - goal);
    lag.x = Settle(lag.x, velocity.x, damping.x, dt);
    lag.y = Settle(lag.y, velocity.y, damping.y, dt);
    lag.z = Settle(lag.z, velocity.z, damping.z, dt);
    return goal + frame * lag;
}

// The sphere's travel from `from` towards `to`, stopped before the first collider that does not
// carry the ignored tag. Returns the reachable end and sets `hit`.
Vector3 Sweep(Vector3 from, Vector3 to, float radius, int mask, const std::string& ignoreTag, bool& hit) {
    Vector3 d = to - from;
    float length = d.magnitude();
    // Rejects a zero or NaN length before the division below; such a short segment counts as
    // unobstructed.
    if (!(length > 1e-6f)) return to;
    Vector3 dir = d / length;
    Vector3 start = from;
    float travelled = 0.0f;
    // Ignored colliders are stepped past; a few in a row is plenty for a camera arm.
    for (int i = 0; i < 8; ++i) {
        auto h = physics::CastSphere(Ray(start, dir), radius, length - travelled, mask, TriggerHits::Ignore);
        if (!h) return to;
        Collider* c = h->collider.get();
        // An empty ignoreTag ignores nothing, and a hit whose collider reference is null counts as
        // an obstacle.
        bool ignored = c && !ignoreTag.empty() && c->HasTag(ignoreTag);
        if (!ignored) {
            hit = true;
            return start + dir * MathUtil::Max(0.0f, h->distance);
        }
        // Restarts the cast past the contact by the sphere's diameter plus a small margin, which
        // guarantees progress even with a zero radius. With radius 0.2 and a hit at 1.0, the next
        // cast starts 1.401 further on.
        float step = MathUtil::Max(h->distance, 0.0f) + radius * 2.0f + 1e-3f;
        travelled += step;
        if (travelled >= length) return to;
        start = from + dir * travelled;
    }
    return to;
}

float Aspect() {
    int w = Screen::width(), h = Screen::height();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

}  // namespace

// Only the target point is damped; the arm is rebuilt from it with the target's current rotation,
// so turning the target swings the camera at once.
void ThirdPersonFollow::Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) {
    obstructed_ = false;
    Transform* f = vcam.follow.get();
    if (!f) return;
    Vector3 target = f->position();
    Quaternion rot = f->rotation();
    if (!IsFinite(target) || !IsFinite(rot)) return;
    if (!previousValid || !has_damped_ || !IsFinite(damped_)) {
        damped_ = target;
        velocity_ = Vector3::zero();
    } else {
        damped_ = DampInFrame(damped_, target, rot, damping, velocity_, deltaTime);
    }
    has_damped_ = true;
    // Maps cameraSide from 0..1 to a factor of -1..1 for the shoulder's x: 0 gives -1, 0.5 gives 0
    // and 1 gives 1. A non-finite side reads as 1.
    float side = MathUtil::Clamp01(std::isfinite(cameraSide) ? cameraSide : 1.0f) * 2.0f - 1.0f;
    Vector3 shoulder = damped_ + rot * Vector3(shoulderOffset.x * side, shoulderOffset.y, shoulderOffset.z);
    Vector3 hand = shoulder + (rot * Vector3::up()) * verticalArmLength;
    float distance = std::isfinite(cameraDistance) ? MathUtil::Max(0.0f, cameraDistance) : 0.0f;
    Vector3 cam = hand - (rot * Vector3::forward()) * distance;
    if (cameraCollisionFilter != 0) {
        float radius = MathUtil::Max(0.0f, std::isfinite(cameraRadius) ? cameraRadius : 0.0f);
        bool hit = false;
        // The three sweeps follow the arm in order, starting at the damped target, and the first
        // hit ends the chain. A wall between target and shoulder therefore leaves the camera there
        // instead of letting later segments begin behind the wall. The shortened position is not
        // fed back into damped_.
        Vector3 reach = Sweep(damped_, shoulder, radius, cameraCollisionFilter, ignoreTag, hit);
        if (!hit) reach = Sweep(shoulder, hand, radius, cameraCollisionFilter, ignoreTag, hit);
        if (!hit) reach = Sweep(hand, cam, radius, cameraCollisionFilter, ignoreTag, hit);
        if (hit) {
            cam = reach;
            obstructed_ = true;
        }
    }
    state.position = cam;
    state.rotation = rot;
}

// Four waypoints give 3 on an open path and 4 on a looped one, whose extra segment leads back to
// the start. The empty check must come first because size() - 1 is unsigned.
float SmoothPath::maxUnit() const {
    if (waypoints.empty()) return 0.0f;
    return static_cast<float>(looped ? waypoints.size() : waypoints.size() - 1);
}

Vector3 SmoothPath::LocalPointAt(float u) const {
    std::size_t n = waypoints.size();
    if (n == 0) return Vector3::zero();
    if (n == 1) return waypoints[0].position;
    float top = maxUnit();
    u = looped ? MathUtil::Wrap(u, top) : MathUtil::Clamp(u, 0.0f, top);
    // The end of an open path belongs to the last segment at t = 1 rather than to a segment of its
    // own: with four points, u = 3 gives segment 2 and t = 1.
    int seg = MathUtil::Min(static_cast<int>(std::floor(u)), static_cast<int>(looped ? n - 1 : n - 2));
    float t = u - static_cast<float>(seg);
    // Supplies neighbours beyond the ends. A looped path wraps, so index -1 of four points reads
    // point 3, and the added n keeps the remainder from being negative; an open path repeats its
    // end point.
    auto at = [&](int i) -> Vector3 {
        if (looped) return waypoints[static_cast<std::size_t>(((i % static_cast<int>(n)) + static_cast<int>(n)) % static_cast<int>(n))].position;
        return waypoints[static_cast<std::size_t>(MathUtil::Clamp(i, 0, static_cast<int>(n) - 1))].position;
    };
    Vector3 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
    // Uniform Catmull-Rom: passes through every waypoint.
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Entry i holds the distance from the start to path unit i / steps, in the path object's local
// space, so the object's scale does not count. Four open waypoints at resolution 20 give 61
// entries. The cache is rebuilt only when that number changes, so moving a waypoint needs a call
// to Invalidate.
const std::vector<float>& SmoothPath::Lengths() const {
    int steps = MathUtil::Max(1, resolution);
    std::size_t samples = static_cast<std::size_t>(maxUnit() * static_cast<float>(steps)) + 1;
    if (lengths_.size() == samples) return lengths_;
    lengths_.assign(samples, 0.0f);
    Vector3 prev = LocalPointAt(0.0f);
    for (std::size_t i = 1; i < samples; ++i) {
        Vector3 p = LocalPointAt(static_cast<float>(i) / static_cast<float>(steps));
        lengths_[i] = lengths_[i - 1] + Vector3::Distance(prev, p);
        prev = p;
    }
    return lengths_;
}

float SmoothPath::length() const {
    if (waypoints.size() < 2) return 0.0f;
    return Lengths().back();
}

float SmoothPath::ToPathUnits(float position, PositionUnits units) const {
    if (!std::isfinite(position)) position = 0.0f;
    float top = maxUnit();
    switch (units) {
        case PositionUnits::Normalized: position *= top; break;
        case PositionUnits::Distance: {
            if (waypoints.size() < 2) return 0.0f;
            const auto& l = Lengths();
            float total = l.back();
            if (!(total > 0.0f)) return 0.0f;
            position = looped ? MathUtil::Wrap(position, total) : MathUtil::Clamp(position, 0.0f, total);
            // Finds the first sample at or beyond the distance and interpolates back from it. At
            // 20 steps, with samples 10 and 11 at 2.0 and 2.2, a distance of 2.05 gives a fraction
            // of 0.25 and path unit 10.25 / 20 = 0.5125.
            auto it = std::lower_bound(l.begin(), l.end(), position);
            if (it == l.begin()) return 0.0f;
            if (it == l.end()) return top;
            std::size_t i = static_cast<std::size_t>(it - l.begin());
            float span = l[i] - l[i - 1];
            float frac = span > 0.0f ? (position - l[i - 1]) / span : 0.0f;
            int steps = MathUtil::Max(1, resolution);
            return (static_cast<float>(i - 1) + frac) / static_cast<float>(steps);
        }
        case PositionUnits::PathUnits: break;
    }
    return looped ? MathUtil::Wrap(position, top) : MathUtil::Clamp(position, 0.0f, top);
}

// The inverse of ToPathUnits: u is in path units and `units` names the result. It is first brought
// into the path's range so that the table index below stays valid.
float SmoothPath::FromPathUnits(float u, PositionUnits units) const {
    u = ToPathUnits(u, PositionUnits::PathUnits);
    float top = maxUnit();
    switch (units) {
        case PositionUnits::Normalized: return top > 0.0f ? u / top : 0.0f;
        case PositionUnits::Distance: {
            if (waypoints.size() < 2) return 0.0f;
            const auto& l = Lengths();
            int steps = MathUtil::Max(1, resolution);
            float f = u * static_cast<float>(steps);
            std::size_t i = static_cast<std::size_t>(std::floor(f));
            // At the path's end there is no following sample to interpolate towards, so the total
            // length is returned.
            if (i + 1 >= l.size()) return l.back();
            return l[i] + (l[i + 1] - l[i]) * (f - static_cast<float>(i));
        }
        case PositionUnits::PathUnits: break;
    }
    return u;
}

Vector3 SmoothPath::PointAt(float u) const {
    Vector3 local = LocalPointAt(u);
    Transform* t = transform();
    return t ? t->PointToWorld(local) : local;
}

// Takes the direction between two points 0.01 units either side of u. On an open path the pair is
// cut off at the ends and becomes one-sided; on a looped path it may cross the seam, since
// LocalPointAt wraps.
Vector3 SmoothPath::TangentAt(float u) const {
    float top = maxUnit();
    float a = MathUtil::Max(0.0f, u - 0.01f), b = MathUtil::Min(top, u + 0.01f);
    if (looped) { a = u - 0.01f; b = u + 0.01f; }
    Vector3 d = PointAt(b) - PointAt(a);
    if (d.lengthSquared() < 1e-12f) {
        Transform* t = transform();
        return t ? t->forward() : Vector3::forward();
    }
    return d.normalized();
}

Quaternion SmoothPath::OrientationAt(float u) const {
    Transform* t = transform();
    Vector3 up = t ? t->up() : Vector3::up();
    Quaternion q = Quaternion::Facing(TangentAt(u), up);
    float roll = 0.0f;
    std::size_t n = waypoints.size();
    if (n > 0) {
        float w = ToPathUnits(u, PositionUnits::PathUnits);
        std::size_t i = static_cast<std::size_t>(std::floor(w));
        float f = w - static_cast<float>(i);
        float r0 = waypoints[i % n].roll;
        // On the last waypoint of an open path there is no next roll, so the last one is used
        // twice; a looped path blends towards the first.
        float r1 = waypoints[(i + 1 < n || looped) ? (i + 1) % n : n - 1].roll;
        roll = MathUtil::LerpFree(r0, r1, f);
    }
    return roll != 0.0f ? q * Quaternion::Euler(0.0f, 0.0f, roll) : q;
}

// Samples the whole curve first, so that the refinement starts near the overall closest point
// rather than a merely local one. The cost grows with the path: four open waypoints at resolution
// 20 take 61 samples plus 24 refining evaluations per call.
float SmoothPath::NearestUnits(Vector3 world) const {
    if (waypoints.size() < 2 || !IsFinite(world)) return 0.0f;
    float top = maxUnit();
    int steps = MathUtil::Max(1, resolution);
    int samples = static_cast<int>(top * static_cast<float>(steps));
    float best = 0.0f, bestD = MathUtil::kInf;
    for (int i = 0; i <= samples; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(steps);
        float d = (PointAt(u) - world).lengthSquared();
        if (d < bestD) { bestD = d; best = u; }
    }
    // Refine between the neighbouring samples.
    float h = 1.0f / static_cast<float>(steps);
    // Each pass halves the reach and tries both sides of the best point so far, keeping
    // improvements only. At resolution 20 the last probes are about 0.00001 units apart from it.
    for (int k = 0; k < 12; ++k) {
        h *= 0.5f;
        float a = MathUtil::Max(0.0f, best - h), b = MathUtil::Min(top, best + h);
        float da = (PointAt(a) - world).lengthSquared(), db = (PointAt(b) - world).lengthSquared();
        if (da < bestD) { bestD = da; best = a; }
        if (db < bestD) { bestD = db; best = b; }
    }
    return best;
}

void TrackedDolly::Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) {
    SmoothPath* p = path.get();
    if (!p || p->waypoints.empty()) return;
    float u;
    if (autoDolly && vcam.follow) {
        Vector3 f = vcam.follow->position();
        u = IsFinite(f) ? p->NearestUnits(f) : p->ToPathUnits(pathPosition, positionUnits);
    } else {
        u = p->ToPathUnits(pathPosition, positionUnits);
    }
    // The frame includes the waypoint roll, so pathOffset and the damping axes tilt with it. Only
    // the position is damped; the rotation takes the new frame at once.
    Quaternion frame = p->OrientationAt(u);
    Vector3 goal = p->PointAt(u) + frame * pathOffset;
    if (!IsFinite(goal)) return;
    if (!previousValid || !has_placed_) {
        placed_ = goal;
        velocity_ = Vector3::zero();
    } else {
        placed_ = DampInFrame(placed_, goal, frame, damping, velocity_, deltaTime);
    }
    has_placed_ = true;
    state.position = placed_;
    state.rotation = frame;
}

void FramingTransposer::Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) {
    Transform* f = vcam.follow.get();
    if (!f) return;
    // The offset is added along world axes and does not turn with the target.
    Vector3 target = f->position() + trackedObjectOffset;
    if (!IsFinite(target)) return;
    Quaternion rot = state.rotation;
    float distance = std::isfinite(cameraDistance) ? MathUtil::Max(0.0f, cameraDistance) : 0.0f;
    // Half the height of the view at the target's depth, in world units: a 60 degree field of view
    // at distance 10 gives about 5.77. An orthographic view does not depend on distance.
    float halfHeight = state.lens.orthographic
                           ? state.lens.orthographicSize
                           : std::tan(state.lens.fieldOfView * 0.5f * MathUtil::kRadPerDeg) * distance;
    float halfWidth = halfHeight * Aspect();
    float sx = std::isfinite(screen.x) ? screen.x : 0.5f, sy = std::isfinite(screen.y) ? screen.y : 0.5f;
    // The camera moves opposite to where the target should appear on screen.
    Vector3 local(-(sx - 0.5f) * 2.0f * halfWidth, -(sy - 0.5f) * 2.0f * halfHeight, -distance);
    Vector3 goal = target + rot * local;
    if (!IsFinite(goal)) return;
    if (!previousValid || !has_placed_) {
        placed_ = goal;
        velocity_ = Vector3::zero();
    } else {
        placed_ = DampInFrame(placed_, goal, rot, damping, velocity_, deltaTime);
    }
    has_placed_ = true;
    state.position = placed_;
}

}  // namespace engine::rig
