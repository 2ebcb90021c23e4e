/*
 * Finds where a ray or a moving sphere first enters a simple shape, the closest points on segments
 * and triangles, and the distance between convex hulls. A ray is o + d * t with d of any length,
 * so t counts in units of d. A moving sphere is treated as a ray against the shape grown by its
 * radius, and the grown shapes are put together from simpler ones: rounded boxes and triangles use
 * capsules, capsules use spheres, and Nearer picks the first entry. HullDistance walks towards the
 * origin with Support and ReduceSimplex, which shares its triangle routine with ClosestOnTriangle.
 */
#include "engine/physics/shape_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail::phys {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// The nearer of two optional entries.
std::optional<Entry> Nearer(std::optional<Entry> a, std::optional<Entry> b) {
    if (!a) return b;
    if (!b) return a;
    return b->t < a->t ? b : a;
}
}  // namespace

double Length(Vec a) { return std::sqrt(Length2(a)); }

Vec Normalized(Vec a) {
    double l = Length(a);
    // A zero vector comes back as zero; RayRoundedTriangle relies on that to spot a triangle
    // without area.
    return l > 0 ? a * (1.0 / l) : Vec{};
}

Affine Affine::From(const Matrix4x4& x) {
    Affine a;
    a.m[0][0] = x.m00, a.m[0][1] = x.m01, a.m[0][2] = x.m02;
    a.m[1][0] = x.m10, a.m[1][1] = x.m11, a.m[1][2] = x.m12;
    a.m[2][0] = x.m20, a.m[2][1] = x.m21, a.m[2][2] = x.m22;
    a.t = {x.m03, x.m13, x.m23};
    return a;
}

double Affine::Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The result must go to a different object, because m is still read while out.m is being written.
// When the answer is false, out is untouched.
bool Affine::Inverse(Affine& out) const {
    double det = Determinant();
    // Relative to the size of the map, so small but whole objects still count.
    double scale = 0;
    for (auto& row : m)
        for (double v : row) scale = std::max(scale, std::fabs(v));
    // The determinant grows with the cube of the scale, hence scale cubed: a uniform scale of
    // 0.001 gives 1e-9 against a limit of 1e-21 and is accepted. The negated test also refuses
    // NaN.
    if (!(std::fabs(det) > 1e-12 * scale * scale * scale) || !std::isfinite(det)) return false;
    double inv = 1.0 / det;
    out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    out.t = -out.Vector(t);
    return true;
}

// The result applies b first and then a, which is why b's translation is sent through a.
Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.t = a.Point(b.t);
    return r;
}

// ---- Ray entries

std::optional<Entry> RaySphere(Vec o, Vec d, Vec centre, double radius) {
    // Solves a t^2 + 2 b t + c = 0, the moments when the ray is radius away from the centre. From
    // (-5, 0, 0) with d = (2, 0, 0) towards a unit sphere at the origin: a = 4, b = -10, c = 24,
    // disc = 4, q = 12, so t = 2.
    Vec w = o - centre;
    double a = Length2(d);
    double b = Dot(w, d);
    double c = Length2(w) - radius * radius;
    if (c < 0 || a == 0) return std::nullopt;  // inside, or no direction
    if (b > 0) return std::nullopt;            // outside and heading away
    double disc = b * b - a * c;
    if (disc < 0) return std::nullopt;
    // The smaller root, in the form that does not cancel: c / (-b + sqrt(disc)).
    double q = -b + std::sqrt(disc);
    double t = q > 0 ? c / q : 0.0;
    return Entry{t, Normalized(o + d * t - centre)};
}

std::optional<Entry> RayCapsule(Vec o, Vec d, Vec a, Vec b, double radius) {
    // The start is tested against the whole capsule, since one inside the side wall but outside
    // both end spheres would otherwise report a cap entered from within.
    if (Length2(o - ClosestOnSegment(o, a, b)) < radius * radius) return std::nullopt;
    Vec axis = b - a;
    double len = Length(axis);
    std::optional<Entry> best = Nearer(RaySphere(o, d, a, radius), RaySphere(o, d, b, radius));
    if (len == 0) return best;
    Vec u = axis * (1.0 / len);
    Vec w = o - a;
    // The side wall: the infinite cylinder, kept where it lies between the end caps.
    Vec dp = d - u * Dot(d, u);
    Vec wp = w - u * Dot(w, u);
    // With the parts along the axis removed, this is the RaySphere equation in the plane across
    // it. qa is 0 for a ray along the axis, which can enter only through a cap.
    double qa = Length2(dp), qb = Dot(wp, dp), qc = Length2(wp) - radius * radius;
    if (qa > 0 && qc >= 0 && qb <= 0) {
        double disc = qb * qb - qa * qc;
        if (disc >= 0) {
            double q = -qb + std::sqrt(disc);
            double t = q > 0 ? qc / q : 0.0;
            double s = Dot(w + d * t, u);
            // s is the height of the hit along the axis. Outside 0..len the hit is on the infinite
            // cylinder but not on the capsule, and the end spheres give the answer.
            if (s >= 0 && s <= len && (!best || t < best->t)) {
                Vec p = o + d * t;
                best = Entry{t, Normalized(p - (a + u * s))};
            }
        }
    }
    return best;
}

std::optional<Entry> RayBox(Vec o, Vec d, Vec h) {
    // Slab test: the ray is inside from its latest entry, tnear, to its earliest exit, tfar. With
    // h = (1, 1, 1), o = (-3, 0, 0) and d = (2, 0, 0), the x axis gives t1 = 1 and t2 = 2, so the
    // entry is at t = 1 with normal (-1, 0, 0).
    double tnear = -kInf, tfar = kInf;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces is either outside them for good or not limited by
        // them. Dividing by zero instead could give NaN for a start exactly on a face.
        if (d[i] == 0) {
            if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
            continue;
        }
        double t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tnear) {
            tnear = t1;
            axis = i;
        }
        tfar = std::min(tfar, t2);
    }
    if (axis < 0 || tnear > tfar || tnear < 0) return std::nullopt;  // no direction, a miss, inside or behind
    Vec n;
    n[axis] = d[axis] > 0 ? -1.0 : 1.0;
    return Entry{tnear, n};
}

std::optional<Entry> RayRoundedBox(Vec o, Vec d, Vec h, double radius) {
    if (radius <= 0) return RayBox(o, d, h);
    // A start inside the rounded box must be caught here: it may lie outside one of the parts
    // below, which would then report an entry from within the whole.
    if (BoxDistance2(o, h) < radius * radius) return std::nullopt;
    // The grown box is the union of the box grown along each axis alone and a capsule round
    // every edge; the way in is the nearest way into any of them.
    std::optional<Entry> best;
    for (int i = 0; i < 3; ++i) {
        Vec g = h;
        g[i] += radius;
        best = Nearer(best, RayBox(o, d, g));
    }
    for (int axis = 0; axis < 3; ++axis) {
        int j = (axis + 1) % 3, k = (axis + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2)
            for (int sk = -1; sk <= 1; sk += 2) {
                Vec a, b;
                a[axis] = -h[axis], b[axis] = h[axis];
                a[j] = b[j] = sj * h[j];
                a[k] = b[k] = sk * h[k];
                best = Nearer(best, RayCapsule(o, d, a, b, radius));
            }
    }
    return best;
}

std::optional<Entry> RayPlane(Vec o, Vec d, Vec n, double k, double radius) {
    // The sphere touches when its centre is radius away on the side it started from. With n = (0,
    // 1, 0), k = 0, o.y = 5, d.y = -2 and radius 1, t = (1 - 5) / -2 = 2. n must have unit length
    // for dist to be a distance.
    double dist = Dot(n, o) - k;
    double along = Dot(n, d);
    if (radius <= 0 && dist == 0) {
        if (along == 0) return std::nullopt;  // lying in the plane
        return Entry{0.0, along < 0 ? n : -n};
    }
    if (std::fabs(dist) < radius) return std::nullopt;
    double side = dist > 0 ? 1.0 : -1.0;
    if (!(side * along < 0)) return std::nullopt;  // parallel or heading away
    double t = (side * radius - dist) / along;
    return Entry{std::max(t, 0.0), n * side};
}

std::optional<Entry> RayRoundedTriangle(Vec o, Vec d, Vec a, Vec b, Vec c, double radius, bool backFaces) {
    // n is zero for a triangle without area; the face step is then skipped and only the rounded
    // edges can be met.
    Vec n = Normalized(Cross(b - a, c - a));
    double dist = Dot(n, o - a);
    if (!backFaces && dist < 0) return std::nullopt;
    if (radius <= 0) radius = 0;
    if (Length2(o - ClosestOnTriangle(o, a, b, c)) < radius * radius) return std::nullopt;
    std::optional<Entry> best;
    // The face, lifted by the radius towards the origin's side.
    double along = Dot(n, d);
    if (dist != 0 && Length2(n) > 0) {
        double side = dist > 0 ? 1.0 : -1.0;
        if (side * along < 0) {
            double t = std::max((side * radius - dist) / along, 0.0);
            Vec q = o + d * t - n * (side * radius);
            // Inside the triangle by its edge planes.
            Vec e0 = b - a, e1 = c - b, e2 = a - c;
            if (Dot(Cross(e0, q - a), n) >= 0 && Dot(Cross(e1, q - b), n) >= 0 && Dot(Cross(e2, q - c), n) >= 0)
                best = Entry{t, n * side};
        }
    }
    if (radius > 0) {
        best = Nearer(best, RayCapsule(o, d, a, b, radius));
        best = Nearer(best, RayCapsule(o, d, b, c, radius));
        best = Nearer(best, RayCapsule(o, d, c, a, radius));
    }
    return best;
}

// ---- Closest points

Vec ClosestOnSegment(Vec p, Vec a, Vec b) {
    Vec ab = b - a;
    double l2 = Length2(ab);
    if (l2 == 0) return a;
    double s = std::clamp(Dot(p - a, ab) / l2, 0.0, 1.0);
    return a + ab * s;
}

namespace {
// Closest point of triangle a b c to p by its Voronoi regions; `used` gets the vertices that
// span the region (bit 0 a, bit 1 b, bit 2 c).
Vec ClosestOnTriangleRegion(Vec p, Vec a, Vec b, Vec c, int& used) {
    Vec ab = b - a, ac = c - a, ap = p - a;
    double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return used = 1, a;
    Vec bp = p - b;
    double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return used = 2, b;
    // vc, vb and va are the unnormalised barycentric weights of c, b and a. One that is zero or
    // negative puts p on or beyond the edge opposite that corner.
    double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return used = 3, a + ab * (d1 / (d1 - d3));
    Vec cp = p - c;
    double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return used = 4, c;
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return used = 5, a + ac * (d2 / (d2 - d6));
    double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return used = 6, b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    double sum = va + vb + vc;
    if (!(sum > 0)) {
        // A flat (collinear) triangle: the nearest of its edges.
        Vec best = ClosestOnSegment(p, a, b);
        used = 3;
        Vec q = ClosestOnSegment(p, b, c);
        if (Length2(q - p) < Length2(best - p)) best = q, used = 6;
        q = ClosestOnSegment(p, c, a);
        if (Length2(q - p) < Length2(best - p)) best = q, used = 5;
        return best;
    }
    used = 7;
    return a + ab * (vb / sum) + ac * (vc / sum);
}
}  // namespace

Vec ClosestOnTriangle(Vec p, Vec a, Vec b, Vec c) {
    int used;
    return ClosestOnTriangleRegion(p, a, b, c, used);
}

double BoxDistance2(Vec p, Vec h) {
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        // Only the overhang beyond each face counts: p = (4, 0, 3) with h = (1, 1, 1) gives 9 + 0
        // + 4 = 13, and a point inside gives 0.
        double v = std::fabs(p[i]) - h[i];
        if (v > 0) s += v * v;
    }
    return s;
}

// ---- Convex hulls

Vec Hull::lo() const {
    Vec r{kInf, kInf, kInf};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) r[k] = std::min(r[k], p[i][k] - radius);
    return r;
}

Vec Hull::hi() const {
    Vec r{-kInf, -kInf, -kInf};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) r[k] = std::max(r[k], p[i][k] + radius);
    return r;
}

namespace {

Vec Support(const Hull& h, Vec dir) {
    int best = 0;
    double bestDot = Dot(h.p[0], dir);
    for (int i = 1; i < h.count; ++i) {
        double v = Dot(h.p[i], dir);
        if (v > bestDot) bestDot = v, best = i;
    }
    return h.p[best];
}

// Closest point of the simplex to the origin; the simplex shrinks to the vertices spanning
// the feature it lies on. Returns false when the origin is inside a tetrahedron.
bool ReduceSimplex(Vec* s, int& n, Vec& closest) {
    const Vec origin{};
    if (n == 1) {
        closest = s[0];
        return true;
    }
    if (n == 2) {
        Vec ab = s[1] - s[0];
        double l2 = Length2(ab);
        double t = l2 > 0 ? -Dot(s[0], ab) / l2 : 0.0;
        if (t <= 0) {
            n = 1;
            closest = s[0];
        } else if (t >= 1) {
            s[0] = s[1];
            n = 1;
            closest = s[0];
        } else {
            closest = s[0] + ab * t;
        }
        return true;
    }
    if (n == 3) {
        int used;
        closest = ClosestOnTriangleRegion(origin, s[0], s[1], s[2], used);
        Vec keep[3];
        int m = 0;
        // Bit i of the mask stands for s[i], so a mask of 5 keeps s[0] and s[2] and moves them to
        // the front.
        for (int i = 0; i < 3; ++i)
            if (used & (1 << i)) keep[m++] = s[i];
        for (int i = 0; i < m; ++i) s[i] = keep[i];
        n = m;
        return true;
    }
    // Tetrahedron: the origin is inside unless it lies beyond one of the faces.
    static constexpr int faces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
    double volume = Dot(s[1] - s[0], Cross(s[2] - s[0], s[3] - s[0]));
    bool flat = std::fabs(volume) <= 1e-14 * (Length2(s[1] - s[0]) + Length2(s[2] - s[0]) + Length2(s[3] - s[0])) *
                                         std::sqrt(Length2(s[1] - s[0]) + Length2(s[2] - s[0]) + Length2(s[3] - s[0]));
    double bestD = kInf;
    Vec best[3];
    int bestN = 0;
    bool outside = false;
    for (auto& f : faces) {
        Vec a = s[f[0]], b = s[f[1]], c = s[f[2]], other = s[f[3]];
        Vec nrm = Cross(b - a, c - a);
        double sideOrigin = Dot(origin - a, nrm), sideOther = Dot(other - a, nrm);
        // The origin is outside through a face when it and the opposite vertex lie on different
        // sides of it; an origin exactly on a face counts as inside. A flat tetrahedron has no
        // reliable sides, so all its faces are tried and the nearest wins.
        if (!flat && !(sideOrigin * sideOther < 0)) continue;
        outside = true;
        int used;
        Vec q = ClosestOnTriangleRegion(origin, a, b, c, used);
        double d2 = Length2(q);
        if (d2 < bestD) {
            bestD = d2;
            closest = q;
            Vec tri[3] = {a, b, c};
            bestN = 0;
            for (int i = 0; i < 3; ++i)
                if (used & (1 << i)) best[bestN++] = tri[i];
        }
    }
    if (!outside) return false;
    for (int i = 0; i < bestN; ++i) s[i] = best[i];
    n = bestN;
    return true;
}

}  // namespace

// GJK on the difference a - b, whose distance from the origin is the distance between the hulls; 0
// means they overlap. The radii are not used, so the result is for the unrounded hulls. An empty
// hull is infinitely far away.
double HullDistance(const Hull& a, const Hull& b) {
    if (a.count == 0 || b.count == 0) return kInf;
    Vec simplex[4];
    int n = 1;
    simplex[0] = a.p[0] - b.p[0];
    Vec v = simplex[0];
    double scale = 0;
    for (int i = 0; i < a.count; ++i) scale = std::max(scale, Length2(a.p[i]));
    for (int i = 0; i < b.count; ++i) scale = std::max(scale, Length2(b.p[i]));
    const double tiny = 1e-24 * (scale + 1);
    for (int iter = 0; iter < 64; ++iter) {
        double vv = Length2(v);
        if (vv <= tiny) return 0.0;
        Vec w = Support(a, -v) - Support(b, v);
        // No point of the difference lies further towards the origin than v: v is the answer.
        if (vv - Dot(v, w) <= 1e-12 * vv) return std::sqrt(vv);
        for (int i = 0; i < n; ++i)
            if (Length2(simplex[i] - w) <= tiny) return std::sqrt(vv);
        // There is room for this vertex because ReduceSimplex leaves at most three whenever it
        // returns true.
        simplex[n++] = w;
        Vec closest;
        if (!ReduceSimplex(simplex, n, closest)) return 0.0;
        if (Length2(closest) >= vv) return std::sqrt(vv);  // no progress: converged
        v = closest;
    }
    return Length(v);
}

bool HullMeetsPlane(const Hull& h, Vec n, double k) {
    // Along n the hull covers lo..hi, widened by the radius, and touching counts. With a unit n,
    // vertices from 1 to 3 and radius 0.5, planes with k from 0.5 to 3.5 are met. With no vertices
    // lo stays above hi.
    double lo = kInf, hi = -kInf;
    for (int i = 0; i < h.count; ++i) {
        double v = Dot(n, h.p[i]);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return lo - h.radius <= k && k <= hi + h.radius;
}

}  // namespace engine::detail::phys
