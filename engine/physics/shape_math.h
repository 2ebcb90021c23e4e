#pragma once
// Geometry behind the physics queries, in double precision: closed-form entries of a ray into
// solid shapes (and into shapes grown by a radius, which is what a sphere sweep meets), point
// distances, affine maps taken from Transforms, and the distance between two convex hulls
// (GJK) for trigger overlaps. Internal to engine/physics.
//
// Rays are o + t d with t >= 0; d need not be unit length and t is counted in units of d, so a
// ray mapped into a shape's own frame by an affine map keeps its t. A ray whose origin lies
// strictly inside a solid misses it; an origin on the surface heading in enters at t = 0.
#include <optional>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine::detail::phys {

struct Vec {
    double x = 0, y = 0, z = 0;

    constexpr Vec() = default;
    constexpr Vec(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit constexpr Vec(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    Vector3 ToFloat() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    friend constexpr Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec operator-(Vec a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec operator*(double s, Vec a) { return {a.x * s, a.y * s, a.z * s}; }
};

inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length2(Vec a) { return Dot(a, a); }
double Length(Vec a);
// Zero stays zero.
Vec Normalized(Vec a);

// x -> m x + t.
struct Affine {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec t;

    static Affine From(const Matrix4x4& matrix);
    Vec Point(Vec p) const { return Vector(p) + t; }
    Vec Vector(Vec v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // The same with the transposed linear part (normals through an inverse).
    Vec TransposedVector(Vec v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    Vec Column(int i) const { return {m[0][i], m[1][i], m[2][i]}; }
    double Determinant() const;
    // False for a flat map (a zero scale), which no ray can be taken back through.
    bool Inverse(Affine& out) const;
    friend Affine operator*(const Affine& a, const Affine& b);
};

// Where a ray enters a shape: its t and the outward unit normal there.
struct Entry {
    double t = 0;
    Vec normal;
};

// Solid sphere.
std::optional<Entry> RaySphere(Vec o, Vec d, Vec centre, double radius);
// Solid capsule: every point within `radius` of the segment a-b.
std::optional<Entry> RayCapsule(Vec o, Vec d, Vec a, Vec b, double radius);
// Solid box [-h, h] in its own frame.
std::optional<Entry> RayBox(Vec o, Vec d, Vec h);
// Every point within `radius` of the box [-h, h] (rounded edges and corners).
std::optional<Entry> RayRoundedBox(Vec o, Vec d, Vec h, double radius);
// The plane Dot(n, x) = k (n unit) met from either side, the normal facing the origin; with a
// radius, the slab of points within it (an origin inside the slab misses).
std::optional<Entry> RayPlane(Vec o, Vec d, Vec n, double k, double radius);
// Every point within `radius` of triangle a b c. Without backFaces an origin behind the
// triangle (against the normal Cross(b - a, c - a)) misses it.
std::optional<Entry> RayRoundedTriangle(Vec o, Vec d, Vec a, Vec b, Vec c, double radius, bool backFaces);

Vec ClosestOnSegment(Vec p, Vec a, Vec b);
Vec ClosestOnTriangle(Vec p, Vec a, Vec b, Vec c);
double BoxDistance2(Vec p, Vec h);

// Convex hull of up to eight points grown by a radius: a sphere (one point), a capsule (two),
// a triangle (three), a box (eight corners), and their flat 2D cousins.
struct Hull {
    Vec p[8];
    int count = 0;
    double radius = 0;
    Vec lo() const;  // bounds of the grown hull
    Vec hi() const;
};

// Distance between the two hulls' point sets, radii left out; 0 when they intersect.
double HullDistance(const Hull& a, const Hull& b);
inline bool HullsOverlap(const Hull& a, const Hull& b) { return HullDistance(a, b) <= a.radius + b.radius; }
// The hull meets the plane Dot(n, x) = k.
bool HullMeetsPlane(const Hull& h, Vec n, double k);

}  // namespace engine::detail::phys
