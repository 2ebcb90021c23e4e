#pragma once
// A nav-mesh agent: a thin record of an object that stands on the current nav surface. It
// answers paths from where it stands, snaps its object onto the mesh (Warp) and, while it has a
// path, walks its object toward the next corner at `speed` in its frame hook (no steering, no
// avoidance: acceleration, angularSpeed and avoidanceType are kept for scripts, not used).
//
// Placement rule (Warp, and enabling): the object goes to the nearest mesh point within
// kWarpReach of the asked point, provided it lies at most kWarpReachSide away horizontally
// (so a point above or below the mesh finds the mesh height under it), raised by baseOffset.
// When there is none (or the agent is disabled, or the point is not finite) Warp fails and
// the position stays as it was; enabling then leaves the agent off the mesh.
//
// Instantiating copies the settings (speed, radius, areaMask, ...) but not the path or the
// destination: the copy starts without a path.
#include "engine/math/vector.h"
#include "engine/navmesh/nav_types.h"
#include "engine/object/scene_object.h"

namespace engine::nav {

enum class NavAvoidance { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };

class NavAgent : public Cloneable<NavAgent> {
public:
    static constexpr float kWarpReachSide = 1.0f;
    static constexpr float kWarpReach = 5.0f;

    NavAgent() = default;

    // Snaps the object onto the mesh at the point (placement rule above); drops the path.
    bool Warp(Vector3 position);
    // Slides the object by offset over the surface, stopping at walls; nothing when the agent is
    // disabled or not on the mesh.
    void Move(Vector3 offset);
    // Computes a path from the object's position to the target and follows it. False (no path)
    // when the agent is disabled, off the mesh or no path exists.
    bool SetDestination(Vector3 target);
    // A path from the object's position; the agent's own path does not change.
    bool CalculatePath(Vector3 target, NavPath& out) const;
    void ResetPath();

    float speed() const noexcept { return speed_; }
    void set_speed(float v) noexcept { speed_ = v; }
    float stoppingDistance() const noexcept { return stopping_distance_; }
    void set_stoppingDistance(float v) noexcept { stopping_distance_ = v; }
    float acceleration() const noexcept { return acceleration_; }
    void set_acceleration(float v) noexcept { acceleration_ = v; }
    float angularSpeed() const noexcept { return angular_speed_; }
    void set_angularSpeed(float v) noexcept { angular_speed_ = v; }
    float baseOffset() const noexcept { return base_offset_; }
    void set_baseOffset(float v) noexcept { base_offset_ = v; }
    float height() const noexcept { return height_; }
    void set_height(float v) noexcept { height_ = v; }
    float radius() const noexcept { return radius_; }
    void set_radius(float v) noexcept { radius_ = v; }
    bool autoRepath() const noexcept { return auto_repath_; }
    void set_autoRepath(bool v) noexcept { auto_repath_ = v; }
    NavAvoidance avoidanceType() const noexcept { return avoidance_; }
    void set_avoidanceType(NavAvoidance v) noexcept { avoidance_ = v; }
    int areaMask() const noexcept { return area_mask_; }
    void set_areaMask(int v) noexcept { area_mask_ = v; }

    // The target of the current path (its last corner), or the object's position without one.
    Vector3 destination() const;
    void set_destination(Vector3 target) { SetDestination(target); }
    // A copy of the path being followed (Invalid and empty without one).
    const NavPath& path() const noexcept { return path_; }
    bool hasPath() const noexcept { return has_path_; }
    // Paths are computed at once, so this is never true after a call returns.
    bool pathPending() const noexcept { return false; }
    // Enabled, and the latest placement found the mesh.
    bool isOnNavMesh() const noexcept;

    void OnActivated() override;
    void OnDeactivated() override;
    void Update() override;

protected:
    NavAgent(const NavAgent& other);

private:
    bool Place(Vector3 position);

    float speed_ = 3.5f;
    float stopping_distance_ = 0.0f;
    float acceleration_ = 8.0f;
    float angular_speed_ = 120.0f;
    float base_offset_ = 0.0f;
    float height_ = 2.0f;
    float radius_ = 0.5f;
    bool auto_repath_ = true;
    NavAvoidance avoidance_ = NavAvoidance::High;
    int area_mask_ = kAllAreas;

    NavPath path_;
    bool has_path_ = false;
    int next_corner_ = 1;
    bool on_mesh_ = false;
    friend class Cloneable<NavAgent>;
};

}  // namespace engine::nav
