/*
 * Builds a bounding volume tree over a triangle list and answers ray, swept-box and box-overlap
 * queries against it. Create checks the indices and runs Build, which splits the triangles into
 * nested boxes and stores them in leaf order; after that the queries only read the mesh. CastRay
 * and ForEachTriangleAlong share Walk, which visits the nearer child first and relies on the leaf
 * callback to shorten the search distance as hits are found. Distances along a ray are multiples
 * of the direction vector, which is not normalised here. A mesh without triangles has no nodes, so
 * the tree queries test for that before touching the root.
 */
#include "engine/physics/collision_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kBins = 16;
// Largest leaf the cost comparison may choose; triangles whose centres all coincide can still
// share a bigger one.
constexpr int kMaxLeaf = 4;

// Starts inverted (lo at +infinity, hi at -infinity), so the first Grow sets it exactly and
// growing by an empty box changes nothing. The bin sweeps in Build depend on that for bins without
// triangles.
struct Box {
    float lo[3] = {kInf, kInf, kInf};
    float hi[3] = {-kInf, -kInf, -kInf};
    void Grow(const float* l, const float* h) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], l[k]);
            hi[k] = std::max(hi[k], h[k]);
        }
    }
    void Grow(const float* p) { Grow(p, p); }
    // Half the surface area, which is enough because costs are only compared with each other. An
    // empty box has a negative dx and counts as 0 instead of yielding infinities.
    float Area() const {
        float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
        if (dx < 0) return 0;
        return dx * dy + dy * dz + dz * dx;
    }
};

// Bounds of one triangle and the middle of those bounds (not the centroid); splitting sorts
// triangles by c, while node boxes grow by lo and hi.
struct BuildTri {
    float lo[3], hi[3], c[3];
};

Vector3 Cross(Vector3 a, Vector3 b) { return Vector3::Cross(a, b); }
float Dot(Vector3 a, Vector3 b) { return Vector3::Dot(a, b); }

}  // namespace

// Never returns null: bad input is logged and gives a mesh with no triangles, which every query
// answers with nothing. One index out of range rejects the whole list, since Triangle reads
// vertices unchecked.
std::shared_ptr<const CollisionMesh> CollisionMesh::Create(std::vector<Vector3> vertices, std::vector<int> indices) {
    std::shared_ptr<CollisionMesh> mesh(new CollisionMesh());
    bool ok = indices.size() % 3 == 0;
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) ok = false;
    if (!ok) {
        Log::Error(Format("CollisionMesh: {0} indices over {1} vertices do not make whole triangles; the mesh is empty",
                          indices.size(), vertices.size()));
        return mesh;
    }
    mesh->vertices_ = std::move(vertices);
    mesh->indices_ = std::move(indices);
    mesh->Build();
    return mesh;
}

void CollisionMesh::Triangle(std::size_t i, Vector3& a, Vector3& b, Vector3& c) const {
    a = vertices_[indices_[3 * i]];
    b = vertices_[indices_[3 * i + 1]];
    c = vertices_[indices_[3 * i + 2]];
}

// Splits top down, reordering only the slice of order that belongs to the current task, so ranges
// already given to other nodes stay valid. With no triangles it returns early and leaves nodes_
// empty.
void CollisionMesh::Build() {
    const std::size_t n = triangleCount();
    if (n == 0) return;
    std::vector<BuildTri> info(n);
    Box all;
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 v[3];
        Triangle(i, v[0], v[1], v[2]);
        BuildTri& t = info[i];
        for (int k = 0; k < 3; ++k) {
            t.lo[k] = std::min({v[0][k], v[1][k], v[2][k]});
            t.hi[k] = std::max({v[0][k], v[1][k], v[2][k]});
            t.c[k] = 0.5f * (t.lo[k] + t.hi[k]);
        }
        all.Grow(t.lo, t.hi);
    }
    bounds_.SetMinMax({all.lo[0], all.lo[1], all.lo[2]}, {all.hi[0], all.hi[1], all.hi[2]});

    std::vector<std::int32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(i);
    // Each leaf holds at least one triangle, so there are at most n leaves and 2n - 1 nodes.
    // Reserving that up front keeps push_back from moving the nodes.
    nodes_.reserve(2 * n);
    nodes_.push_back({});

    // Depth first with an explicit list of (node, begin, end) still to split.
    struct Task {
        std::size_t node, begin, end;
        int depth;
    };
    std::vector<Task> todo{{0, 0, n, 1}};
    while (!todo.empty()) {
        Task task = todo.back();
        todo.pop_back();
        // The root counts as depth 1. Walk sizes its stack from this value.
        depth_ = std::max(depth_, task.depth);
        Box box, centres;
        for (std::size_t i = task.begin; i < task.end; ++i) {
            box.Grow(info[order[i]].lo, info[order[i]].hi);
            centres.Grow(info[order[i]].c);
        }
        Node& node = nodes_[task.node];
        for (int k = 0; k < 3; ++k) node.lo[k] = box.lo[k], node.hi[k] = box.hi[k];
        const std::size_t count = task.end - task.begin;
        auto makeLeaf = [&] {
            Node& leaf = nodes_[task.node];
            leaf.first = static_cast<std::int32_t>(task.begin);
            leaf.count = static_cast<std::int32_t>(count);
        };
        if (count <= 2) {
            makeLeaf();
            continue;
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (centres.hi[k] - centres.lo[k] > centres.hi[axis] - centres.lo[axis]) axis = k;
        float extent = centres.hi[axis] - centres.lo[axis];
        // Written as a negation so that a NaN extent ends here too, before it is used as a
        // divisor.
        if (!(extent > 0)) {
            // Every centre in one place: no split separates them.
            makeLeaf();
            continue;
        }
        // Surface-area heuristic over equal bins of the centres along the widest axis.
        Box binBox[kBins];
        std::size_t binCount[kBins] = {};
        // Maps a centre to its bin: with centres from 0 to 8 the scale is 2, so a centre at 3
        // falls in bin 6. The one at 8 computes as 16 and is clamped to 15.
        const float scale = kBins / extent;
        auto binOf = [&](std::int32_t t) {
            int b = static_cast<int>((info[t].c[axis] - centres.lo[axis]) * scale);
            return std::clamp(b, 0, kBins - 1);
        };
        for (std::size_t i = task.begin; i < task.end; ++i) {
            int b = binOf(order[i]);
            ++binCount[b];
            binBox[b].Grow(info[order[i]].lo, info[order[i]].hi);
        }
        // Entry b describes bins b to the last one taken together. Entry 0 is never filled; the
        // forward sweep reads from b + 1, so it starts at 1.
        float rightArea[kBins];
        std::size_t rightCount[kBins];
        Box acc;
        std::size_t accCount = 0;
        for (int b = kBins - 1; b > 0; --b) {
            acc.Grow(binBox[b].lo, binBox[b].hi);
            accCount += binCount[b];
            rightArea[b] = acc.Area();
            rightCount[b] = accCount;
        }
        float bestCost = kInf;
        int bestSplit = -1;
        acc = Box{};
        accCount = 0;
        for (int b = 0; b < kBins - 1; ++b) {
            acc.Grow(binBox[b].lo, binBox[b].hi);
            accCount += binCount[b];
            // A split with nothing on one side separates no triangles, so it is not a candidate.
            if (accCount == 0 || rightCount[b + 1] == 0) continue;
            float cost = acc.Area() * static_cast<float>(accCount) + rightArea[b + 1] * static_cast<float>(rightCount[b + 1]);
            if (cost < bestCost) bestCost = cost, bestSplit = b;
        }
        // A node visit costs about one triangle test.
        float leafCost = box.Area() * static_cast<float>(count);
        // Splitting must beat the leaf after paying for the extra visit. For 4 triangles in a box
        // of area 10 the leaf costs 40: two pairs of area 4 cost 16 + 10 = 26 and split, two pairs
        // of area 8 cost 32 + 10 = 42 and stay a leaf. Above kMaxLeaf the node is split whatever
        // the cost.
        if (count <= kMaxLeaf && !(bestCost + box.Area() < leafCost)) {
            makeLeaf();
            continue;
        }
        std::size_t mid;
        if (bestSplit >= 0) {
            auto it = std::partition(order.begin() + task.begin, order.begin() + task.end,
                                     [&](std::int32_t t) { return binOf(t) <= bestSplit; });
            mid = static_cast<std::size_t>(it - order.begin());
        } else {
            mid = task.begin + count / 2;
        }
        // Both children must receive a triangle: a count of 0 marks an inner node, and an empty
        // range would never shrink. At least 3 triangles are left here, so the median always lies
        // strictly inside the range.
        if (mid == task.begin || mid == task.end) {
            mid = task.begin + count / 2;
            std::nth_element(order.begin() + task.begin, order.begin() + mid, order.begin() + task.end,
                             [&](std::int32_t x, std::int32_t y) { return info[x].c[axis] < info[y].c[axis]; });
        }
        // The two children sit side by side, so the parent stores only the left one and the right
        // is first + 1. For an inner node first indexes nodes_, for a leaf it indexes tris_.
        std::size_t left = nodes_.size();
        nodes_[task.node].first = static_cast<std::int32_t>(left);
        nodes_[task.node].count = 0;
        nodes_.push_back({});
        nodes_.push_back({});
        todo.push_back({left + 1, mid, task.end, task.depth + 1});
        todo.push_back({left, task.begin, mid, task.depth + 1});
    }

    // Laying the triangles out in the final order lets a leaf's first and count address tris_
    // directly. Each Tri keeps its original index, which is what hits and visitors report.
    tris_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 a, b, c;
        Triangle(static_cast<std::size_t>(order[i]), a, b, c);
        tris_[i] = Tri{a, b - a, c - a, order[i]};
    }
}

namespace {

// Möller-Trumbore. Accepts t in [0, best] (and at best only with a lower index), updating best.
struct RayState {
    RayState(Vector3 origin, Vector3 direction, bool back, float maxDistance)
        : o(origin), d(direction), backFaces(back), best(maxDistance) {}
    Vector3 o, d;
    bool backFaces;
    // Starts at the maximum distance and shrinks with each hit. As bestIndex starts above any real
    // index, a first hit at exactly the maximum distance still wins the tie.
    float best;
    int bestIndex = std::numeric_limits<int>::max();
    float bestDet = 0;
    Vector3 bestNormal;
};

// The comparisons are negated so that a NaN in u, v or t rejects the triangle. Edges and corners
// count as inside, so a ray through a shared edge can meet both neighbours.
template <class TriT>
inline void TestTriangle(const TriT& tri, RayState& r) {
    Vector3 p = Cross(r.d, tri.e2);
    // Equals minus the direction dotted with the cross product of e1 and e2. For corners (0,0,0),
    // (1,0,0), (0,1,0) the normal is +Z, and a ray heading along -Z gives det 1, a front hit.
    float det = Dot(tri.e1, p);
    // det > 0: the ray meets the front (it runs against the face normal).
    if (r.backFaces ? det == 0.0f : !(det > 0.0f)) return;
    float inv = 1.0f / det;
    Vector3 s = r.o - tri.a;
    float u = Dot(s, p) * inv;
    if (!(u >= 0.0f && u <= 1.0f)) return;
    Vector3 q = Cross(s, tri.e1);
    float v = Dot(r.d, q) * inv;
    if (!(v >= 0.0f && u + v <= 1.0f)) return;
    float t = Dot(tri.e2, q) * inv;
    if (!(t >= 0.0f && t <= r.best)) return;
    // At equal distance the lower index wins, which makes the result independent of the order in
    // which triangles are tested.
    if (t == r.best && tri.index >= r.bestIndex) return;
    r.best = t;
    r.bestIndex = tri.index;
    r.bestDet = det;
    r.bestNormal = Cross(tri.e1, tri.e2);
}

// Normalising waits until here, so it is done once per cast and not for each closer triangle. The
// normal is flipped for a back face so that it always faces the ray.
std::optional<CollisionMesh::Hit> Finish(const RayState& r) {
    if (r.bestIndex == std::numeric_limits<int>::max()) return std::nullopt;
    CollisionMesh::Hit hit;
    hit.distance = r.best;
    hit.triangle = r.bestIndex;
    hit.backFace = r.bestDet < 0;
    hit.normal = r.bestNormal.normalized();
    if (hit.backFace) hit.normal = -hit.normal;
    return hit;
}

// A NaN maxDistance fails the comparison; zero and infinity pass. The direction needs no unit
// length, only a non-zero component.
bool ValidRay(Vector3 o, Vector3 d, float maxDistance) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(o[k]) || !std::isfinite(d[k])) return false;
    return maxDistance >= 0 && !(d.x == 0 && d.y == 0 && d.z == 0);
}

}  // namespace

// Calls leaf with ranges of tris_ whose boxes, widened by grow on every side, the ray reaches
// within best. Widening the boxes stands in for sweeping a box of half size grow along the ray.
// Callers must have checked the ray and that nodes_ is not empty.
template <class Leaf>
void CollisionMesh::Walk(Vector3 origin, Vector3 direction, float& best, Vector3 grow, Leaf&& leaf) const {
    // A zero direction component has an infinite reciprocal. Where the origin lies on that
    // slab's face, 0 * infinity gives NaN, and the min and max below keep their first argument
    // when the second is NaN: the slab then puts no bound on t, as it must (any finite stand-in
    // would bound it at 0 and lose triangles on the face).
    float inv[3], org[3] = {origin.x, origin.y, origin.z};
    for (int k = 0; k < 3; ++k) inv[k] = 1.0f / direction[k];
    // Rounding in the slab test can put the far side of a box a hair before its near side;
    // widening the far side by a few ulps never loses a triangle the exact test would accept.
    constexpr float kWiden = 1.0f + 8.0f * std::numeric_limits<float>::epsilon();
    auto enter = [&](const Node& node, float& tEnter) {
        // Starting at 0 rejects boxes behind the origin and gives an entry of 0 when the origin is
        // inside. The bound reads best anew on each call, so every hit tightens the later tests.
        float tn = 0.0f, tf = best * kWiden;
        for (int k = 0; k < 3; ++k) {
            float t0 = (node.lo[k] - grow[k] - org[k]) * inv[k];
            float t1 = (node.hi[k] + grow[k] - org[k]) * inv[k];
            if (t0 > t1) std::swap(t0, t1);
            tn = std::max(tn, t0);                // NaN leaves tn
            tf = std::min(tf, t1 * kWiden);       // NaN leaves tf
        }
        tEnter = tn;
        return tn <= tf;
    };
    // The stack never holds more than one node per level plus one.
    std::int32_t local[128];
    std::vector<std::int32_t> spill;
    std::int32_t* stack = local;
    if (depth_ + 2 > 128) {
        spill.resize(static_cast<std::size_t>(depth_) + 2);
        stack = spill.data();
    }
    int top = 0;
    float t;
    if (!enter(nodes_[0], t)) return;
    stack[top++] = 0;
    while (top > 0) {
        // A stacked node is not tested again if best has shrunk since it was pushed. Its children
        // are, and a leaf callback has to cope with triangles beyond best.
        const Node& node = nodes_[stack[--top]];
        if (node.count > 0) {
            leaf(node.first, node.count, best);
            continue;
        }
        float ta, tb;
        bool ha = enter(nodes_[node.first], ta), hb = enter(nodes_[node.first + 1], tb);
        if (ha && hb) {
            // Nearer child on top, so it is searched first and shortens the ray for the other.
            bool leftNearer = ta <= tb;
            stack[top++] = leftNearer ? node.first + 1 : node.first;
            stack[top++] = leftNearer ? node.first : node.first + 1;
        } else if (ha) {
            stack[top++] = node.first;
        } else if (hb) {
            stack[top++] = node.first + 1;
        }
    }
}

std::optional<CollisionMesh::Hit> CollisionMesh::CastRay(Vector3 origin, Vector3 direction, float maxDistance,
                                                         bool backFaces) const {
    if (nodes_.empty() || !ValidRay(origin, direction, maxDistance)) return std::nullopt;
    RayState r(origin, direction, backFaces, maxDistance);
    // Walk receives r.best by reference and TestTriangle writes to that same variable, so the
    // callback can ignore its third argument.
    Walk(origin, direction, r.best, Vector3::zero(), [&](std::int32_t first, std::int32_t count, float&) {
        for (std::int32_t i = first, end = first + count; i < end; ++i) TestTriangle(tris_[i], r);
    });
    return Finish(r);
}

// Visits every triangle in the leaves reached, without testing the triangle itself, so the visitor
// must do the exact test. It returns the distance of its hit, in multiples of direction, or
// something no smaller than the current limit, such as infinity, to leave the search as it is.
void CollisionMesh::ForEachTriangleAlong(Vector3 origin, Vector3 direction, float maxDistance, Vector3 grow,
                                         const std::function<float(int)>& visit) const {
    if (nodes_.empty() || !ValidRay(origin, direction, maxDistance)) return;
    float best = maxDistance;
    Walk(origin, direction, best, grow, [&](std::int32_t first, std::int32_t count, float& b) {
        for (std::int32_t i = first, end = first + count; i < end; ++i) {
            float t = visit(tris_[i].index);
            if (t < b) b = t;
        }
    });
}

// Takes time proportional to the triangle count, without using the tree. The ray check, triangle
// test and tie rule are those of CastRay; an empty mesh falls through the loop to no hit.
std::optional<CollisionMesh::Hit> CollisionMesh::CastRayEveryTriangle(Vector3 origin, Vector3 direction,
                                                                      float maxDistance, bool backFaces) const {
    if (!ValidRay(origin, direction, maxDistance)) return std::nullopt;
    RayState r(origin, direction, backFaces, maxDistance);
    for (const Tri& tri : tris_) TestTriangle(tri, r);
    return Finish(r);
}

// Reports triangles whose own bounds touch or overlap the box, which does not mean the triangle
// itself does. Returning false from visit ends the whole search, not just the current leaf.
void CollisionMesh::ForEachTriangleNear(const Bounds& box, const std::function<bool(int)>& visit) const {
    if (nodes_.empty()) return;
    Vector3 lo = box.min(), hi = box.max();
    auto meets = [&](const float* l, const float* h) {
        for (int k = 0; k < 3; ++k)
            if (l[k] > hi[k] || h[k] < lo[k]) return false;
        return true;
    };
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const Node& node = nodes_[stack.back()];
        stack.pop_back();
        if (!meets(node.lo, node.hi)) continue;
        if (node.count == 0) {
            stack.push_back(node.first + 1);
            stack.push_back(node.first);
            continue;
        }
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
            Vector3 a, b, c;
            // Reads the original vertices because Tri holds only one corner and two edges, and
            // adding those back could round differently from the bounds Build computed.
            Triangle(static_cast<std::size_t>(tris_[i].index), a, b, c);
            float l[3], h[3];
            for (int k = 0; k < 3; ++k) {
                l[k] = std::min({a[k], b[k], c[k]});
                h[k] = std::max({a[k], b[k], c[k]});
            }
            if (meets(l, h) && !visit(tris_[i].index)) return;
        }
    }
}

}  // namespace engine
