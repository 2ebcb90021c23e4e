/*
 * Keeps an object standing on the current nav surface and walks it along a computed path. The
 * transform sits base_offset_ above the mesh, so the offset is subtracted to get the feet and
 * added back when a position is written. Activation or a warp sets on_mesh_, which gates moving
 * and path finding. A stored path is then used up corner by corner in the frame hook, with
 * next_corner_ as the cursor.
 */
#include "engine/navmesh/nav_agent.h"

#include <cmath>

#include "engine/navmesh/nav_mesh.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"

namespace engine::nav {

// on_mesh_ also keeps its default of false, so a copy needs its own placement before it can move.
// A new setting must be added to this list, or copies fall back to its default.
NavAgent::NavAgent(const NavAgent& other)
    : Cloneable<NavAgent>(other),
      speed_(other.speed_),
      stopping_distance_(other.stopping_distance_),
      acceleration_(other.acceleration_),
      angular_speed_(other.angular_speed_),
      base_offset_(other.base_offset_),
      height_(other.height_),
      radius_(other.radius_),
      auto_repath_(other.auto_repath_),
      avoidance_(other.avoidance_),
      area_mask_(other.area_mask_) {}

bool NavAgent::isOnNavMesh() const noexcept { return on_mesh_ && isLive() && NavMesh::Current() != nullptr; }

bool NavAgent::Place(Vector3 position) {
    Transform* t = transform();
    if (!t || !IsUsablePoint(position)) return false;
    NavHit hit;
    if (!NavMesh::SamplePosition(position, hit, kWarpReach, area_mask_)) return false;
    // The search reaches kWarpReach in any direction, so sideways drift is limited separately: a
    // hit 3 straight below passes, one 2 to the side fails.
    float side = std::hypot(hit.position.x - position.x, hit.position.z - position.z);
    if (!(side <= kWarpReachSide)) return false;
    t->set_position(hit.position + Vector3::up() * base_offset_);
    return true;
}

bool NavAgent::Warp(Vector3 position) {
    if (!isLive()) return false;
    // Placing comes first so that a failed warp leaves the current path intact.
    if (!Place(position)) return false;
    ResetPath();
    on_mesh_ = true;
    return true;
}

void NavAgent::Move(Vector3 offset) {
    Transform* t = transform();
    NavSurface* surface = NavMesh::Current();
    if (!t || !surface || !isOnNavMesh() || !IsUsablePoint(offset)) return;
    Vector3 feet = t->position() - Vector3::up() * base_offset_;
    Vector3 end;
    if (surface->MoveAlongSurface(feet, feet + offset, NavQueryFilter(area_mask_), end))
        t->set_position(end + Vector3::up() * base_offset_);
}

bool NavAgent::CalculatePath(Vector3 target, NavPath& out) const {
    out.Clear();
    Transform* t = transform();
    if (!t || !isOnNavMesh()) return false;
    return NavMesh::CalculatePath(t->position() - Vector3::up() * base_offset_, target, area_mask_, out);
}

bool NavAgent::SetDestination(Vector3 target) {
    // Filled separately so that a failed search keeps the path already being followed.
    NavPath fresh;
    if (!CalculatePath(target, fresh)) return false;
    path_ = std::move(fresh);
    has_path_ = true;
    next_corner_ = 1;
    return true;
}

void NavAgent::ResetPath() {
    path_.Clear();
    has_path_ = false;
    next_corner_ = 1;
}

Vector3 NavAgent::destination() const {
    if (has_path_ && !path_.corners().empty()) return path_.corners().back();
    Transform* t = transform();
    return t ? t->position() - Vector3::up() * base_offset_ : Vector3::zero();
}

void NavAgent::OnActivated() {
    Transform* t = transform();
    on_mesh_ = t && Place(t->position() - Vector3::up() * base_offset_);
}

void NavAgent::OnDeactivated() {
    on_mesh_ = false;
    ResetPath();
}

void NavAgent::Update() {
    Transform* t = transform();
    if (!has_path_ || !t || !isOnNavMesh()) return;
    const auto& corners = path_.corners();
    Vector3 at = t->position() - Vector3::up() * base_offset_;
    float budget = speed_ * Time::frameTime();
    // The negated test also stops on a NaN budget.
    if (!(budget > 0.0f)) return;
    // Straight toward each corner in turn; arriving within stoppingDistance of the last ends it.
    while (next_corner_ < static_cast<int>(corners.size())) {
        const bool last = next_corner_ + 1 == static_cast<int>(corners.size());
        Vector3 target = corners[static_cast<std::size_t>(next_corner_)];
        float d = Vector3::Distance(at, target);
        float stopAt = last ? std::max(stopping_distance_, 0.0f) : 0.0f;
        // With d = 2, stopAt = 0.5 and budget = 1.6, the needed 1.5 fits, and scaling by 0.25
        // lands 0.5 short of the target.
        if (d - stopAt <= budget) {
            budget -= std::max(d - stopAt, 0.0f);
            at = stopAt > 0.0f && d > 0.0f ? target + (at - target) * (stopAt / d) : target;
            if (last) {
                t->set_position(at + Vector3::up() * base_offset_);
                ResetPath();
                return;
            }
            // The leftover budget carries into the next leg, so corners cost no extra frame.
            ++next_corner_;
            continue;
        }
        // Here d exceeds the budget, so this covers only part of the leg.
        at = at + (target - at) * (budget / d);
        break;
    }
    t->set_position(at + Vector3::up() * base_offset_);
    if (next_corner_ >= static_cast<int>(corners.size())) ResetPath();
}

}  // namespace engine::nav
