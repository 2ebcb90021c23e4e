#pragma once
// Triangles for mesh colliders, with a bounding-volume tree (surface-area split) so a ray
// meets a large mesh in a handful of node and triangle tests.
//
//   auto mesh = CollisionMesh::Create(vertices, indices);   // three indices per triangle
//   collider->set_mesh(mesh);                                // shared, never changed afterwards
//
// The front of a triangle (a, b, c) is the side Cross(b - a, c - a) points to. Immutable once
// built; safe to share between colliders and threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace engine {

class CollisionMesh {
public:
    // A triangle list whose length is not a multiple of three, or with an index outside the
    // vertices, is refused with an error line: the mesh is then empty. Degenerate triangles are
    // kept (no ray meets them).
    static std::shared_ptr<const CollisionMesh> Create(std::vector<Vector3> vertices, std::vector<int> indices);

    std::size_t triangleCount() const noexcept { return indices_.size() / 3; }
    const std::vector<Vector3>& vertices() const noexcept { return vertices_; }
    const std::vector<int>& indices() const noexcept { return indices_; }
    // Corners of triangle i (i below triangleCount()).
    void Triangle(std::size_t i, Vector3& a, Vector3& b, Vector3& c) const;
    // Bounds of every vertex in use, in the mesh's own space; empty (zero) for an empty mesh.
    Bounds bounds() const noexcept { return bounds_; }
    std::size_t nodeCount() const noexcept { return nodes_.size(); }

    struct Hit {
        float distance = 0;  // in units of the ray's direction
        int triangle = -1;   // index into the triangle list
        Vector3 normal;      // unit face normal, turned to face the ray's origin
        bool backFace = false;
    };
    // Nearest triangle along origin + t * direction with 0 <= t <= maxDistance (direction need
    // not be unit length). Back faces count only when asked. Of triangles met at the same t the
    // lowest index wins. Möller-Trumbore per triangle.
    std::optional<Hit> CastRay(Vector3 origin, Vector3 direction, float maxDistance, bool backFaces) const;
    // The same answer from every triangle in turn, without the tree: the reference the tree is
    // measured and tested against.
    std::optional<Hit> CastRayEveryTriangle(Vector3 origin, Vector3 direction, float maxDistance,
                                            bool backFaces) const;
    // Calls visit(triangle index) for each triangle whose bounds meet `box` (mesh space) until
    // it returns false.
    void ForEachTriangleNear(const Bounds& box, const std::function<bool(int)>& visit) const;
    // Walks the tree along origin + t * direction, 0 <= t <= maxDistance, with every box grown
    // by `grow` on each axis, nearer boxes first. visit(triangle index) returns the t at which
    // its own test met that triangle (infinity for none); the walk then skips boxes beyond the
    // nearest t so far. Sphere sweeps use it with the sphere's extent as the growth.
    void ForEachTriangleAlong(Vector3 origin, Vector3 direction, float maxDistance, Vector3 grow,
                              const std::function<float(int)>& visit) const;

    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

private:
    CollisionMesh() = default;
    void Build();
    // The tree walk shared by the casts: leaf(first, count, best) tests the leaf's triangles
    // and may lower best.
    template <class Leaf>
    void Walk(Vector3 origin, Vector3 direction, float& best, Vector3 grow, Leaf&& leaf) const;

    // Inner nodes have count 0 and their two children at first and first + 1; leaves hold
    // tris_[first, first + count).
    struct Node {
        float lo[3];
        std::int32_t first;
        float hi[3];
        std::int32_t count;
    };
    // A triangle as the intersection test wants it: one corner and two edges.
    struct Tri {
        Vector3 a, e1, e2;
        std::int32_t index;
    };

    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    Bounds bounds_;
    std::vector<Node> nodes_;
    std::vector<Tri> tris_;  // in tree order
    int depth_ = 0;          // levels of the tree
};

}  // namespace engine
