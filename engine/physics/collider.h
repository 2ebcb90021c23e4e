#pragma once
// Colliders: the shapes physics casts meet and trigger volumes are made of.
//
//   auto* box = go->AddComponent<BoxCollider>();
//   box->set_size({2, 1, 2});
//   box->set_trigger(true);            // a volume: reported to TriggerListeners
//   go->AddComponent<RigidBody>();     // triggers need a body on one side
//
// A collider takes its placement from its object's Transform each time it is asked (scale
// included) and its layer from the object. It takes part in casts and triggers while it is
// enabled, its object is active and neither is destroyed. The 2D colliders (RectCollider,
// CircleCollider: flat() true) lie in the XY plane of the world: only the 2D casts meet them
// and they meet only each other.
//
// Shapes under scale: boxes, meshes and rects follow the full object-to-world map, so they
// stay exact under any scale, rotation and parent chain. Spheres, circles and capsules stay
// round: the radius grows by the largest axis scale (of the two axes across a capsule), a
// capsule's height by its own axis's scale.
//
// A cast that starts strictly inside a solid shape (box, sphere, capsule, rect, circle) does
// not meet it; one that starts on the surface heading in meets it at distance 0. Planes and
// meshes are surfaces. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collision_mesh.h"

namespace engine {

class Collider;
class RigidBody;

namespace detail::phys {
struct Hull;
// Every collider constructed and not yet freed, in construction order; null where freed ones
// were, until the list closes its gaps.
const std::vector<Collider*>& AllColliders();
// Installs the trigger pass in the fixed step (once).
void EnsureTriggerPass();
}  // namespace detail::phys

// The nearest meeting of a cast with one collider.
struct RayHit {
    Vector3 point;        // on the collider's surface
    Vector3 normal;       // unit surface normal there, facing the cast
    float distance = 0;   // along the cast from its origin (for a sphere: travel of its centre)
    Ref<Collider> collider;
    int triangle = -1;    // mesh colliders: the triangle met
};

struct RayHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    Ref<Collider> collider;
};

class Collider : public Component {
public:
    ~Collider() override;

    // A disabled collider is skipped by casts and triggers.
    bool enabled() const noexcept { return enabled_; }
    void set_enabled(bool enabled) noexcept { enabled_ = enabled; }
    // A trigger is a volume: casts meet it only when told to (see physics.h); overlaps with it
    // are reported to TriggerListeners.
    bool trigger() const noexcept { return trigger_; }
    void set_trigger(bool trigger) noexcept { trigger_ = trigger; }
    // Its object's layer (0..31); 0 when detached.
    int layer() const noexcept;
    // Enabled, on an active object, nothing destroyed: what casts and triggers look at.
    bool isLive() const noexcept;
    // The nearest RigidBody on this collider's object or an ancestor, or null.
    RigidBody* attachedBody() const;
    virtual bool flat() const noexcept { return false; }

    // Axis-aligned world bounds now (infinite for a plane).
    virtual Bounds bounds() const = 0;
    // This collider alone, whatever its layer, trigger and enabled flags: the nearest point
    // where the ray meets it within maxDistance. Nothing for a detached collider, a ray with
    // no direction or a negative (or NaN) maxDistance.
    virtual std::optional<RayHit> CastRay(const Ray& ray, float maxDistance) const;
    // The same for a sphere of `radius` whose centre travels along the ray; the sphere starting
    // already overlapping the shape does not meet it.
    virtual std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance) const;
    virtual std::optional<RayHit2D> CastRay2D(const Ray2& ray, float maxDistance) const;

    // For the trigger pass. The shape as a convex hull grown by a radius, in world space;
    // false for shapes that are not one (plane, mesh) or while detached.
    virtual bool WorldHull(detail::phys::Hull& out) const;
    // Whether this shape meets the convex hull (world space) now.
    virtual bool Meets(const detail::phys::Hull& hull) const;

protected:
    Collider();
    Collider(const Collider& other);

private:
    void Register();
    bool enabled_ = true;
    bool trigger_ = false;
    int slot_ = -1;  // place in the physics layer's list of colliders
};

class BoxCollider : public Collider {
public:
    // In the object's own space.
    Vector3 center() const noexcept { return center_; }
    void set_center(Vector3 c) noexcept { center_ = c; }
    Vector3 size() const noexcept { return size_; }
    // Negative components count as their magnitude; a zero component makes a flat box.
    void set_size(Vector3 s) noexcept { size_ = s; }

    Bounds bounds() const override;
    std::optional<RayHit> CastRay(const Ray& ray, float maxDistance) const override;
    std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance) const override;
    bool WorldHull(detail::phys::Hull& out) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new BoxCollider(*this)); }

    BoxCollider() = default;

protected:
    BoxCollider(const BoxCollider&) = default;

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    Vector3 center() const noexcept { return center_; }
    void set_center(Vector3 c) noexcept { center_ = c; }
    float radius() const noexcept { return radius_; }
    void set_radius(float r) noexcept { radius_ = r; }

    Bounds bounds() const override;
    std::optional<RayHit> CastRay(const Ray& ray, float maxDistance) const override;
    std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance) const override;
    bool WorldHull(detail::phys::Hull& out) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new SphereCollider(*this)); }

    SphereCollider() = default;

protected:
    SphereCollider(const SphereCollider&) = default;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

// The axis a capsule runs along, in the object's own space.
enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// Every point within radius of a segment along the axis; height is end to end, caps included
// (a height below twice the radius makes a sphere).
class CapsuleCollider : public Collider {
public:
    Vector3 center() const noexcept { return center_; }
    void set_center(Vector3 c) noexcept { center_ = c; }
    float radius() const noexcept { return radius_; }
    void set_radius(float r) noexcept { radius_ = r; }
    float height() const noexcept { return height_; }
    void set_height(float h) noexcept { height_ = h; }
    CapsuleAxis axis() const noexcept { return axis_; }
    void set_axis(CapsuleAxis a) noexcept { axis_ = a; }

    Bounds bounds() const override;
    std::optional<RayHit> CastRay(const Ray& ray, float maxDistance) const override;
    std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance) const override;
    bool WorldHull(detail::phys::Hull& out) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new CapsuleCollider(*this)); }

    CapsuleCollider() = default;

protected:
    CapsuleCollider(const CapsuleCollider&) = default;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis axis_ = CapsuleAxis::Y;
};

// The infinite plane through the object's position, across its local Y axis; met from either
// side, the hit normal facing the cast.
class PlaneCollider : public Collider {
public:
    Bounds bounds() const override;
    std::optional<RayHit> CastRay(const Ray& ray, float maxDistance) const override;
    std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance) const override;
    bool Meets(const detail::phys::Hull& hull) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new PlaneCollider(*this)); }

    PlaneCollider() = default;

protected:
    PlaneCollider(const PlaneCollider&) = default;
};

// Triangles in the object's own space. Casts meet the fronts of the triangles only, unless
// back faces are asked for. Meshes take part in triggers against convex shapes only (not
// against planes or other meshes).
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& mesh() const noexcept { return mesh_; }
    void set_mesh(std::shared_ptr<const CollisionMesh> mesh) noexcept { mesh_ = std::move(mesh); }
    bool hitsBackFaces() const noexcept { return back_faces_; }
    void set_hitsBackFaces(bool v) noexcept { back_faces_ = v; }

    Bounds bounds() const override;
    std::optional<RayHit> CastRay(const Ray& ray, float maxDistance) const override;
    std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance) const override;
    bool Meets(const detail::phys::Hull& hull) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new MeshCollider(*this)); }

    MeshCollider() = default;

protected:
    MeshCollider(const MeshCollider&) = default;

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool back_faces_ = false;
};

// A rectangle in the object's XY plane.
class RectCollider : public Collider {
public:
    Vector2 offset() const noexcept { return offset_; }
    void set_offset(Vector2 o) noexcept { offset_ = o; }
    Vector2 size() const noexcept { return size_; }
    void set_size(Vector2 s) noexcept { size_ = s; }

    bool flat() const noexcept override { return true; }
    Bounds bounds() const override;
    std::optional<RayHit2D> CastRay2D(const Ray2& ray, float maxDistance) const override;
    bool WorldHull(detail::phys::Hull& out) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new RectCollider(*this)); }

    RectCollider() = default;

protected:
    RectCollider(const RectCollider&) = default;

private:
    Vector2 offset_;
    Vector2 size_{1, 1};
};

class CircleCollider : public Collider {
public:
    Vector2 offset() const noexcept { return offset_; }
    void set_offset(Vector2 o) noexcept { offset_ = o; }
    float radius() const noexcept { return radius_; }
    void set_radius(float r) noexcept { radius_ = r; }

    bool flat() const noexcept override { return true; }
    Bounds bounds() const override;
    std::optional<RayHit2D> CastRay2D(const Ray2& ray, float maxDistance) const override;
    bool WorldHull(detail::phys::Hull& out) const override;
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new CircleCollider(*this)); }

    CircleCollider() = default;

protected:
    CircleCollider(const CircleCollider&) = default;

private:
    Vector2 offset_;
    float radius_ = 0.5f;
};

}  // namespace engine
