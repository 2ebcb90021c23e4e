#pragma once
// A nav-mesh obstacle on a scene object. With carving on it cuts its shape out of the current
// surface; the cut follows the object's world position, turn about the vertical axis and world
// scale, and every change (placing, moving, resizing, enabling, disabling, destroying) takes
// effect in the next frame's nav-mesh update. Without carving it changes nothing (agents here
// do no avoidance). The cut is the shape grown by the baked agent radius, as walls are; a
// shape reaching over more than 8 tiles is cut in the first 8 only. Instantiating copies the
// shape and the carving flag.
#include "engine/math/vector.h"
#include "engine/navmesh/nav_surface.h"
#include "engine/object/scene_object.h"

namespace engine::nav {

enum class NavObstacleShape { Box = 0, Cylinder = 1 };

class NavObstacle : public Cloneable<NavObstacle> {
public:
    NavObstacle() = default;
    ~NavObstacle() override;

    NavObstacleShape shape() const noexcept { return shape_; }
    void set_shape(NavObstacleShape s) noexcept { shape_ = s; }
    // Local centre of the shape.
    Vector3 center() const noexcept { return center_; }
    void set_center(Vector3 c) noexcept { center_ = c; }
    // Box size in local units.
    Vector3 size() const noexcept { return size_; }
    void set_size(Vector3 s) noexcept { size_ = s; }
    // Cylinder radius and height in local units (scaled by the larger horizontal scale and by
    // the vertical scale).
    float radius() const noexcept { return radius_; }
    void set_radius(float r) noexcept { radius_ = r; }
    float height() const noexcept { return height_; }
    void set_height(float h) noexcept { height_ = h; }
    bool carving() const noexcept { return carving_; }
    void set_carving(bool c) noexcept { carving_ = c; }

    // The world shape carved now (from the object's current placement).
    NavCarveShape WorldShape() const;

    void OnActivated() override;
    void OnDeactivated() override;

protected:
    NavObstacle(const NavObstacle& other);

private:
    friend class Cloneable<NavObstacle>;
    friend class NavMesh;
    NavObstacleShape shape_ = NavObstacleShape::Box;
    Vector3 center_;
    Vector3 size_{1.0f, 1.0f, 1.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool carving_ = false;
};

}  // namespace engine::nav
