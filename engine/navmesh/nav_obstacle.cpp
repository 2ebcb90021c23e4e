/*
 * Ties an obstacle's registration with NavMesh to its activation and lifetime, and turns its local
 * shape into the world shape that NavMesh::Tick compares and carves.
 */
#include "engine/navmesh/nav_obstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/navmesh/nav_mesh.h"
#include "engine/object/transform.h"

namespace engine::nav {

// Copies the settings only. The copy is not registered with NavMesh until its own OnActivated
// runs.
NavObstacle::NavObstacle(const NavObstacle& other)
    : Cloneable<NavObstacle>(other),
      shape_(other.shape_),
      center_(other.center_),
      size_(other.size_),
      radius_(other.radius_),
      height_(other.height_),
      carving_(other.carving_) {}

// After OnDeactivated this finds no matching entry and does nothing.
NavObstacle::~NavObstacle() { NavMesh::Untrack(this); }

void NavObstacle::OnActivated() { NavMesh::Track(this); }
void NavObstacle::OnDeactivated() { NavMesh::Untrack(this); }

// Sizes and scales are taken as absolute values, so mirroring never gives a negative extent. With
// scale (2, 1, -3), a unit box gets half extents (1, 0.5, 1.5), and a cylinder of radius 0.5 gets
// radius 1.5 from the larger horizontal scale.
NavCarveShape NavObstacle::WorldShape() const {
    NavCarveShape s;
    Transform* t = transform();
    Vector3 scale = t ? t->worldScale() : Vector3::one();
    scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    s.centre = t ? t->PointToWorld(center_) : center_;
    s.yawDegrees = t ? t->euler().y : 0.0f;
    if (shape_ == NavObstacleShape::Cylinder) {
        s.kind = NavCarveShape::Kind::Cylinder;
        s.radius = std::fabs(radius_) * std::max(scale.x, scale.z);
        s.height = std::fabs(height_) * scale.y;
    } else {
        s.kind = NavCarveShape::Kind::Box;
        s.halfExtents = {std::fabs(size_.x) * scale.x * 0.5f, std::fabs(size_.y) * scale.y * 0.5f,
                         std::fabs(size_.z) * scale.z * 0.5f};
    }
    return s;
}

}  // namespace engine::nav
