/*
 * Places collider shapes in the world and answers ray casts, sphere sweeps and overlap tests
 * against them. Colliders enter a shared registry when constructed and leave it when destroyed. A
 * query reads the transform afresh, turns the shape into world space or the ray into local space,
 * and hands the result to the shape math; Within or Within2D then applies the distance limit and
 * builds the hit. Directions are made unit length first, so a ray parameter is also a world
 * distance. The 2D shapes take the same path after their transform is flattened to the XY plane.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/object/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_math.h"

namespace engine {

using detail::phys::Affine;
using detail::phys::Entry;
using detail::phys::Hull;
using detail::phys::Vec;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A destroyed collider leaves a null in the list, and holes counts these. A collider's slot_ is
// its index here, so entries may move only if slot_ is rewritten too.
struct Registry {
    std::vector<Collider*> list;
    std::size_t holes = 0;
};

// Allocated once and not freed, so a collider destroyed during static destruction can still reach
// it.
Registry& Reg() {
    static auto* r = new Registry();
    return *r;
}

// The ray as the shape tests take it: finite origin, unit direction; false when it cannot be
// cast at all.
bool PrepareRay(Vector3 origin, Vector3 direction, float maxDistance, Vec& o, Vec& d) {
    // Written as a negated comparison so that NaN is refused along with negative limits; an
    // infinite limit passes.
    if (!(maxDistance >= 0)) return false;
    o = Vec(origin);
    d = detail::phys::Normalized(Vec(direction));
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(o[k]) || !std::isfinite(d[k])) return false;
    // Refuses a direction that has no length to normalise.
    return detail::phys::Length2(d) > 0;
}

// False for a component with no transform; callers then report no hit or fall back to PointBounds.
bool WorldMap(const Component& c, Affine& out) {
    Transform* t = c.transform();
    if (!t) return false;
    out = Affine::From(t->localToWorld());
    return true;
}

// The shift is multiplied on the right, so the offset is measured in the object's own axes and
// scaled with it. Example: offset (1, 0, 0) on an object scaled by 2 ends up 2 units from its
// origin.
Affine Moved(const Affine& a, Vec offset) {
    Affine shift;
    shift.t = offset;
    return a * shift;
}

// The 2D world: the object-to-world map seen in the XY plane.
Affine Flatten(Affine a) {
    // Clears what mixes Z with X and Y. The 1 on the diagonal keeps the map invertible even if the
    // object has zero Z scale, which RectCollider's ray cast relies on.
    a.m[0][2] = a.m[1][2] = a.m[2][0] = a.m[2][1] = 0;
    a.m[2][2] = 1;
    a.t.z = 0;
    return a;
}

// The world length of one local unit along axis i, which is the scale on that axis.
double ColumnLength(const Affine& a, int i) { return detail::phys::Length(a.Column(i)); }

Vec Abs(Vec v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Bounds BoundsOf(Vec lo, Vec hi) {
    Bounds b;
    b.SetMinMax(lo.ToFloat(), hi.ToFloat());
    return b;
}

Bounds BoundsOf(const Hull& h) { return BoundsOf(h.lo(), h.hi()); }

// Only the extents are set; the centre keeps its default.
Bounds Infinite() {
    Bounds b;
    b.halfSize = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
    return b;
}

// Where a collider with no shape (detached, flat scale) sits.
Bounds PointBounds(const Component& c) {
    Transform* t = c.transform();
    return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
}

RayHit MakeHit(const Collider* c, Vec o, Vec d, const Entry& e, double radius) {
    RayHit hit;
    hit.distance = static_cast<float>(e.t);
    hit.normal = e.normal.ToFloat();
    // For a sweep, o + d * t is the centre of the moving sphere at contact, and stepping back by
    // the radius along the normal gives the touching point. Example: a sphere of radius 1 moving
    // along +z meets a face at z = -1 with normal -z; its centre is at -2, and -2 - (-1 * 1) = -1.
    // Rays pass radius 0.
    hit.point = (o + d * e.t - e.normal * radius).ToFloat();
    hit.collider = const_cast<Collider*>(c);
    return hit;
}

// Turns a shape test's result into a hit, or into nothing when the shape was missed or lies beyond
// maxDistance. The radius is that of the cast, not of the collider.
std::optional<RayHit> Within(const Collider* c, Vec o, Vec d, std::optional<Entry> e, float maxDistance,
                             double radius) {
    if (!e || e->t > maxDistance) return std::nullopt;
    return MakeHit(c, o, d, *e, radius);
}

// An orthonormal frame following the box's axes, and its half extents in world units: what a
// sphere sweep meets (it stays a sphere, so the box must stay a box).
bool OrientedBox(const Affine& frame, Vec half, Vec axes[3], Vec& extents) {
    Vec c0 = frame.Column(0), c1 = frame.Column(1), c2 = frame.Column(2);
    double l0 = detail::phys::Length(c0), l1 = detail::phys::Length(c1), l2 = detail::phys::Length(c2);
    // A box flattened on some axis has no usable frame; the negated form also catches NaN lengths.
    if (!(l0 > 0 && l1 > 0 && l2 > 0)) return false;
    axes[0] = c0 * (1.0 / l0);
    // Removes the part of the second column that lies along the first, so a sheared transform
    // still gives perpendicular axes. The third axis comes from the cross product; its sign does
    // not matter, as the box is symmetric about its centre.
    axes[1] = detail::phys::Normalized(c1 - axes[0] * detail::phys::Dot(axes[0], c1));
    axes[2] = detail::phys::Cross(axes[0], axes[1]);
    // Catches first and second columns that are parallel, which leave nothing after the
    // subtraction.
    if (detail::phys::Length2(axes[1]) == 0) return false;
    // Extents use the lengths of the original columns, so under shear the box is an approximation
    // of the true shape.
    extents = {half.x * l0, half.y * l1, half.z * l2};
    return true;
}

// The world-space segment from a to b and the radius around it.
struct CapsuleShape {
    Vec a, b;
    double radius;
};

}  // namespace

namespace detail::phys {
// The list may contain nulls left by destroyed colliders, so callers have to skip them.
const std::vector<Collider*>& AllColliders() { return Reg().list; }
}  // namespace detail::phys

// ---- Collider

Collider::Collider() { Register(); }
// slot_ is not taken from the other collider: a copy needs its own entry, or two colliders would
// share one slot and the first to be destroyed would clear it for both.
Collider::Collider(const Collider& other) : Component(other), enabled_(other.enabled_), trigger_(other.trigger_) {
    Register();
}

void Collider::Register() {
    Registry& r = Reg();
    slot_ = static_cast<int>(r.list.size());
    r.list.push_back(this);
    detail::phys::EnsureTriggerPass();
}

// Nulls the entry instead of erasing it, so other colliders keep their slots and destruction
// normally costs no search.
Collider::~Collider() {
    Registry& r = Reg();
    if (slot_ < 0) return;
    r.list[static_cast<std::size_t>(slot_)] = nullptr;
    ++r.holes;
    // Close the gaps once they are most of the list; no walk of it is ever under way here, as
    // casts and the trigger pass run no user code while they walk it.
    if (r.holes > 32 && r.holes * 2 > r.list.size()) {
        // Erasing keeps the order of the rest but shifts their positions, so slot_ is renumbered
        // at once. Example: 33 holes among 60 entries trigger this, 33 among 100 do not.
        std::erase(r.list, nullptr);
        for (std::size_t i = 0; i < r.list.size(); ++i) r.list[i]->slot_ = static_cast<int>(i);
        r.holes = 0;
    }
}

// A collider without an object reports layer 0.
int Collider::layer() const noexcept { return sceneObject() ? sceneObject()->layer() : 0; }

// Needs the collider's own switch, an object that is not destroyed, and activity through the whole
// tree.
bool Collider::isLive() const noexcept {
    const SceneObject* go = sceneObject();
    return enabled_ && !IsDestroyed() && go && !go->IsDestroyed() && go->activeInTree();
}

// Searches from the collider's own object upwards, so the nearest body wins and a body on a child
// takes its colliders away from one on the parent.
RigidBody* Collider::attachedBody() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* body = t->sceneObject()->GetComponent<RigidBody>()) return body;
    return nullptr;
}

// These defaults report no hit, so a shape overrides only the queries it supports.
std::optional<RayHit> Collider::CastRay(const Ray&, float) const { return std::nullopt; }
std::optional<RayHit> Collider::CastSphere(const Ray&, float, float) const { return std::nullopt; }
std::optional<RayHit2D> Collider::CastRay2D(const Ray2&, float) const { return std::nullopt; }
bool Collider::WorldHull(Hull&) const { return false; }

// Works for shapes that can be given as a hull. Without one the answer is false, which is why the
// plane and the mesh have their own version.
bool Collider::Meets(const Hull& hull) const {
    Hull own;
    return WorldHull(own) && detail::phys::HullsOverlap(own, hull);
}

// ---- Box

Bounds BoxCollider::bounds() const {
    Hull h;
    return WorldHull(h) ? BoundsOf(h) : PointBounds(*this);
}

// Maps the eight corners, so rotation, uneven scale and shear are all carried into the hull.
bool BoxCollider::WorldHull(Hull& out) const {
    Affine w;
    if (!WorldMap(*this, w)) return false;
    Affine f = Moved(w, Vec(center_));
    // Taking absolute values makes a negative size describe the same box as a positive one.
    Vec h = Abs(Vec(size_)) * 0.5;
    out.count = 8;
    out.radius = 0;
    // The bits of i choose the signs: i = 5 is binary 101, which gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) out.p[i] = f.Point({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    return true;
}

std::optional<RayHit> BoxCollider::CastRay(const Ray& ray, float maxDistance) const {
    Vec o, d;
    Affine w, inv;
    if (!PrepareRay(ray.origin, ray.direction, maxDistance, o, d) || !WorldMap(*this, w)) return std::nullopt;
    // In the box's own frame the ray keeps its parameter, so distances carry over unchanged.
    if (!Moved(w, Vec(center_)).Inverse(inv)) return std::nullopt;
    // The local direction is deliberately not made unit length again. Example: for a size 1 box
    // scaled by 2 and a ray from x = -5 along +x, the local origin is -2.5 and the local direction
    // 0.5; the face at -0.5 is reached at t = 2 / 0.5 = 4, the world distance to x = -1.
    auto e = detail::phys::RayBox(inv.Point(o), inv.Vector(d), Abs(Vec(size_)) * 0.5);
    // Normals need the inverse transpose: under uneven scale the plain map would tilt them away
    // from the surface.
    if (e) e->normal = detail::phys::Normalized(inv.TransposedVector(e->normal));
    return Within(this, o, d, e, maxDistance, 0);
}

std::optional<RayHit> BoxCollider::CastSphere(const Ray& ray, float radius, float maxDistance) const {
    Vec o, d;
    Affine w;
    if (!(radius >= 0) || !PrepareRay(ray.origin, ray.direction, maxDistance, o, d) || !WorldMap(*this, w))
        return std::nullopt;
    Affine f = Moved(w, Vec(center_));
    Vec axes[3], ext;
    if (!OrientedBox(f, Abs(Vec(size_)) * 0.5, axes, ext)) return std::nullopt;
    // The ray is projected onto unit axes, which turns but does not scale it, so both t and the
    // sphere's radius stay in world units.
    Vec rel = o - f.t;
    Vec lo{detail::phys::Dot(axes[0], rel), detail::phys::Dot(axes[1], rel), detail::phys::Dot(axes[2], rel)};
    Vec ld{detail::phys::Dot(axes[0], d), detail::phys::Dot(axes[1], d), detail::phys::Dot(axes[2], d)};
    auto e = detail::phys::RayRoundedBox(lo, ld, ext, radius);
    // Turns the normal from the box's axes back into world axes.
    if (e) e->normal = axes[0] * e->normal.x + axes[1] * e->normal.y + axes[2] * e->normal.z;
    return Within(this, o, d, e, maxDistance, radius);
}

// ---- Sphere

namespace {
// The sphere stays round under uneven scale by taking the largest axis. Example: radius 0.5 at
// scale (1, 2, 3) becomes 1.5.
bool SphereWorld(const Component& c, Vector3 centre, float radius, Vec& at, double& r) {
    Affine w;
    if (!WorldMap(c, w)) return false;
    at = w.Point(Vec(centre));
    r = std::fabs(radius) * std::max({ColumnLength(w, 0), ColumnLength(w, 1), ColumnLength(w, 2)});
    return true;
}
}  // namespace

Bounds SphereCollider::bounds() const {
    Hull h;
    return WorldHull(h) ? BoundsOf(h) : PointBounds(*this);
}

// The hull is a single point with the sphere's radius around it.
bool SphereCollider::WorldHull(Hull& out) const {
    out.count = 1;
    return SphereWorld(*this, center_, radius_, out.p[0], out.radius);
}

// A ray is handled as a sweep of radius 0.
std::optional<RayHit> SphereCollider::CastRay(const Ray& ray, float maxDistance) const { return CastSphere(ray, 0, maxDistance); }

std::optional<RayHit> SphereCollider::CastSphere(const Ray& ray, float radius, float maxDistance) const {
    Vec o, d, c;
    double r;
    if (!(radius >= 0) || !PrepareRay(ray.origin, ray.direction, maxDistance, o, d) ||
        !SphereWorld(*this, center_, radius_, c, r))
        return std::nullopt;
    // Sweeping a sphere against a sphere is the same as casting a ray at one whose radius is the
    // sum of both. Within still gets only the moving radius, which brings the hit point back to
    // the collider's surface.
    return Within(this, o, d, detail::phys::RaySphere(o, d, c, r + radius), maxDistance, radius);
}

// ---- Capsule

namespace {
bool CapsuleWorld(const Component& c, Vector3 centre, float radius, float height, CapsuleAxis axis,
                  CapsuleShape& out) {
    Affine w;
    if (!WorldMap(c, w)) return false;
    int a = static_cast<int>(axis);
    // An axis value outside 0 to 2 falls back to Y.
    if (a < 0 || a > 2) a = 1;
    Vec along = w.Column(a);
    double sa = detail::phys::Length(along);
    // The remainder picks the two other axes: for a = 1 they are 2 and 0. The larger scale is
    // used, so the cross-section stays round.
    double across = std::max(ColumnLength(w, (a + 1) % 3), ColumnLength(w, (a + 2) % 3));
    out.radius = std::fabs(radius) * across;
    // The height includes the round caps. Example at scale 1: height 2 and radius 0.5 give half =
    // 1 and ends 0.5 from the middle. Height 0.5 with the same radius is raised to half = 0.5, so
    // both ends meet and the capsule becomes a sphere.
    double half = std::max(std::fabs(height) * sa * 0.5, out.radius);
    // With zero scale along the axis there is no direction to normalise; a zero vector puts both
    // ends at the middle.
    Vec u = sa > 0 ? along * (1.0 / sa) : Vec{};
    Vec mid = w.Point(Vec(centre));
    out.a = mid - u * (half - out.radius);
    out.b = mid + u * (half - out.radius);
    return true;
}
}  // namespace

Bounds CapsuleCollider::bounds() const {
    Hull h;
    return WorldHull(h) ? BoundsOf(h) : PointBounds(*this);
}

// The two segment ends with the capsule's radius around them.
bool CapsuleCollider::WorldHull(Hull& out) const {
    CapsuleShape s;
    if (!CapsuleWorld(*this, center_, radius_, height_, axis_, s)) return false;
    out.count = 2;
    out.p[0] = s.a;
    out.p[1] = s.b;
    out.radius = s.radius;
    return true;
}

std::optional<RayHit> CapsuleCollider::CastRay(const Ray& ray, float maxDistance) const { return CastSphere(ray, 0, maxDistance); }

std::optional<RayHit> CapsuleCollider::CastSphere(const Ray& ray, float radius, float maxDistance) const {
    Vec o, d;
    CapsuleShape s;
    if (!(radius >= 0) || !PrepareRay(ray.origin, ray.direction, maxDistance, o, d) ||
        !CapsuleWorld(*this, center_, radius_, height_, axis_, s))
        return std::nullopt;
    // As with the sphere, the radii are added for the test and only the moving one is used to
    // place the hit point.
    return Within(this, o, d, detail::phys::RayCapsule(o, d, s.a, s.b, s.radius + radius), maxDistance, radius);
}

// ---- Plane

namespace {
// Unit normal n and offset k of the plane Dot(n, x) = k; false when the object is squashed flat
// across it.
bool PlaneWorld(const Component& c, Vec& n, double& k) {
    Affine w;
    if (!WorldMap(c, w)) return false;
    // The image of the local X-Z plane is spanned by the images of X and Z.
    n = detail::phys::Normalized(detail::phys::Cross(w.Column(2), w.Column(0)));
    k = detail::phys::Dot(n, w.t);
    return detail::phys::Length2(n) > 0;
}
}  // namespace

// A plane has no end, so its bounds are infinite while it has a transform.
Bounds PlaneCollider::bounds() const { return transform() ? Infinite() : PointBounds(*this); }

std::optional<RayHit> PlaneCollider::CastRay(const Ray& ray, float maxDistance) const { return CastSphere(ray, 0, maxDistance); }

std::optional<RayHit> PlaneCollider::CastSphere(const Ray& ray, float radius, float maxDistance) const {
    Vec o, d, n;
    double k;
    if (!(radius >= 0) || !PrepareRay(ray.origin, ray.direction, maxDistance, o, d) || !PlaneWorld(*this, n, k))
        return std::nullopt;
    return Within(this, o, d, detail::phys::RayPlane(o, d, n, k, radius), maxDistance, radius);
}

// Tests the hull against the plane equation directly, since an endless plane has no corners to
// build a hull from.
bool PlaneCollider::Meets(const Hull& hull) const {
    Vec n;
    double k;
    return PlaneWorld(*this, n, k) && detail::phys::HullMeetsPlane(hull, n, k);
}

// ---- Mesh

Bounds MeshCollider::bounds() const {
    Affine w;
    if (!mesh_ || mesh_->triangleCount() == 0 || !WorldMap(*this, w)) return PointBounds(*this);
    Bounds local = mesh_->bounds();
    Vec lo = Vec(local.min()), hi = Vec(local.max());
    Hull corners;
    corners.count = 8;
    // The corners of the local box are mapped instead of every vertex. That is cheap and encloses
    // the mesh, though the result can be looser than the triangles once the object is rotated.
    for (int i = 0; i < 8; ++i) corners.p[i] = w.Point({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    return BoundsOf(corners);
}

std::optional<RayHit> MeshCollider::CastRay(const Ray& ray, float maxDistance) const {
    Vec o, d;
    Affine w, inv;
    if (!mesh_ || !PrepareRay(ray.origin, ray.direction, maxDistance, o, d) || !WorldMap(*this, w) || !w.Inverse(inv))
        return std::nullopt;
    // maxDistance is passed on unscaled because the local direction keeps the map's scale, so the
    // mesh's distances are already world distances. This is also why no Within check follows.
    auto hit = mesh_->CastRay(inv.Point(o).ToFloat(), inv.Vector(d).ToFloat(), maxDistance, back_faces_);
    if (!hit) return std::nullopt;
    // Normals go back through the inverse transpose; the side they face survives the map.
    Entry e{hit->distance, detail::phys::Normalized(inv.TransposedVector(Vec(hit->normal)))};
    RayHit out = MakeHit(this, o, d, e, 0);
    out.triangle = hit->triangle;
    return out;
}

std::optional<RayHit> MeshCollider::CastSphere(const Ray& ray, float radius, float maxDistance) const {
    Vec o, d;
    Affine w, inv;
    if (!(radius >= 0) || !mesh_ || !PrepareRay(ray.origin, ray.direction, maxDistance, o, d) ||
        !WorldMap(*this, w) || !w.Inverse(inv))
        return std::nullopt;
    // The world sphere seen in mesh space is an ellipsoid; its bounding box grows the tree's
    // boxes, and each triangle is then met exactly in world space.
    Vector3 grow;
    for (int k = 0; k < 3; ++k) {
        // The length of row k of the inverse, times the radius, is the ellipsoid's half extent
        // along mesh axis k. Example: a uniform scale of 2 gives rows of length 0.5, so radius 1
        // grows the boxes by 0.5. The small extra terms cover rounding in the conversion to float.
        double row = std::sqrt(inv.m[k][0] * inv.m[k][0] + inv.m[k][1] * inv.m[k][1] + inv.m[k][2] * inv.m[k][2]);
        grow[k] = static_cast<float>(radius * row * (1 + 1e-4) + 1e-6);
    }
    std::optional<Entry> best;
    int bestTriangle = -1;
    // A mirroring map turns the winding over; swapping two corners keeps the front where the
    // ray cast finds it (the mapped front).
    const bool mirrored = w.Determinant() < 0;
    mesh_->ForEachTriangleAlong(inv.Point(o).ToFloat(), inv.Vector(d).ToFloat(), maxDistance, grow, [&](int i) {
        Vector3 a, b, c;
        mesh_->Triangle(static_cast<std::size_t>(i), a, b, c);
        if (mirrored) std::swap(b, c);
        auto e = detail::phys::RayRoundedTriangle(o, d, w.Point(Vec(a)), w.Point(Vec(b)), w.Point(Vec(c)), radius,
                                                  back_faces_);
        if (!e) return std::numeric_limits<float>::infinity();
        // On equal distances the lower triangle index wins, so a hit on a shared edge does not
        // depend on the order in which triangles are visited.
        if (!best || e->t < best->t || (e->t == best->t && i < bestTriangle)) best = e, bestTriangle = i;
        return static_cast<float>(e->t);
    });
    auto out = Within(this, o, d, best, maxDistance, radius);
    if (out) out->triangle = bestTriangle;
    return out;
}

bool MeshCollider::Meets(const Hull& hull) const {
    Affine w, inv;
    if (!mesh_ || !WorldMap(*this, w) || !w.Inverse(inv)) return false;
    // The hull's world box is taken into mesh space only to select nearby triangles. Its eight
    // mapped corners are boxed again there, so the selection may be too wide but the exact test
    // below settles it.
    Vec lo = hull.lo(), hi = hull.hi();
    Hull box;
    box.count = 8;
    for (int i = 0; i < 8; ++i) box.p[i] = inv.Point({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    bool met = false;
    mesh_->ForEachTriangleNear(BoundsOf(box), [&](int i) {
        Vector3 a, b, c;
        mesh_->Triangle(static_cast<std::size_t>(i), a, b, c);
        Hull tri;
        tri.count = 3;
        tri.p[0] = w.Point(Vec(a));
        tri.p[1] = w.Point(Vec(b));
        tri.p[2] = w.Point(Vec(c));
        met = detail::phys::HullsOverlap(tri, hull);
        // Returning false asks the walk to stop at the first overlap; going on would let a later
        // triangle overwrite met.
        return !met;
    });
    return met;
}

// ---- 2D

namespace {
// Lifts the 2D ray into the z = 0 plane, so the checks and the shape tests of the 3D code can be
// reused.
bool PrepareRay2D(const Ray2& ray, float maxDistance, Vec& o, Vec& d) {
    return PrepareRay({ray.origin.x, ray.origin.y, 0}, {ray.direction.x, ray.direction.y, 0}, maxDistance, o, d);
}

std::optional<RayHit2D> Within2D(const Collider* c, Vec o, Vec d, std::optional<Entry> e, float maxDistance) {
    if (!e || e->t > maxDistance) return std::nullopt;
    RayHit2D hit;
    Vec p = o + d * e->t;
    hit.point = {static_cast<float>(p.x), static_cast<float>(p.y)};
    // The normal's z is dropped and the rest brought back to unit length, as the 3D test may
    // return a normal that leaves the plane.
    Vec n = detail::phys::Normalized({e->normal.x, e->normal.y, 0});
    hit.normal = {static_cast<float>(n.x), static_cast<float>(n.y)};
    hit.distance = static_cast<float>(e->t);
    hit.collider = const_cast<Collider*>(c);
    return hit;
}
}  // namespace

Bounds RectCollider::bounds() const {
    Hull h;
    return WorldHull(h) ? BoundsOf(h) : PointBounds(*this);
}

bool RectCollider::WorldHull(Hull& out) const {
    Affine w;
    if (!WorldMap(*this, w)) return false;
    // Flattening comes first, so the offset is applied within the XY plane.
    // RectCollider::CastRay2D builds the same map, which keeps overlap tests and casts in
    // agreement.
    Affine f = Moved(Flatten(w), {offset_.x, offset_.y, 0});
    double hx = std::fabs(size_.x) * 0.5, hy = std::fabs(size_.y) * 0.5;
    out.count = 4;
    out.radius = 0;
    for (int i = 0; i < 4; ++i) out.p[i] = f.Point({i & 1 ? hx : -hx, i & 2 ? hy : -hy, 0});
    return true;
}

std::optional<RayHit2D> RectCollider::CastRay2D(const Ray2& ray, float maxDistance) const {
    Vec o, d;
    Affine w, inv;
    if (!PrepareRay2D(ray, maxDistance, o, d) || !WorldMap(*this, w)) return std::nullopt;
    // Fails when the rectangle has collapsed to a line or a point in the plane, and the cast then
    // misses.
    if (!Moved(Flatten(w), {offset_.x, offset_.y, 0}).Inverse(inv)) return std::nullopt;
    // A unit depth keeps the rectangle a box that the in-plane ray (z = 0) never leaves by z.
    auto e = detail::phys::RayBox(inv.Point(o), inv.Vector(d), {std::fabs(size_.x) * 0.5, std::fabs(size_.y) * 0.5, 1});
    if (e) e->normal = detail::phys::Normalized(inv.TransposedVector(e->normal));
    return Within2D(this, o, d, e, maxDistance);
}

namespace {
bool CircleWorld(const Component& c, Vector2 offset, float radius, Vec& at, double& r) {
    Affine w;
    if (!WorldMap(c, w)) return false;
    Affine f = Flatten(w);
    at = f.Point({offset.x, offset.y, 0});
    // Only the flattened X and Y columns count. Example: an unrotated object with scale (2, 3, 9)
    // and radius 1 gives 3; the Z scale has no effect.
    r = std::fabs(radius) * std::max(ColumnLength(f, 0), ColumnLength(f, 1));
    return true;
}
}  // namespace

Bounds CircleCollider::bounds() const {
    Hull h;
    return WorldHull(h) ? BoundsOf(h) : PointBounds(*this);
}

bool CircleCollider::WorldHull(Hull& out) const {
    out.count = 1;
    return CircleWorld(*this, offset_, radius_, out.p[0], out.radius);
}

std::optional<RayHit2D> CircleCollider::CastRay2D(const Ray2& ray, float maxDistance) const {
    Vec o, d, c;
    double r;
    if (!PrepareRay2D(ray, maxDistance, o, d) || !CircleWorld(*this, offset_, radius_, c, r)) return std::nullopt;
    // The ray and the centre both lie at z = 0, where the sphere's cross-section is exactly the
    // circle, so the sphere test gives the 2D answer.
    return Within2D(this, o, d, detail::phys::RaySphere(o, d, c, r), maxDistance);
}

}  // namespace engine
