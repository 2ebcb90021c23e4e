#pragma once
// The chunk selection of the grass culling: which chunk boxes lie within a brush's view distance
// of the grass centre (squared XZ distance) and, unless near enough to be taken as they are, touch
// the view volume. A bucket grid over the boxes' centres lets a selection visit only the buckets
// around the centre instead of every chunk of the terrain; SelectEveryChunk is the plain scan over
// all of them, and both give the same chunks in the same (list) order.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/frustum.h"
#include "engine/math/vector.h"

namespace vorne {

// (box, chunk index) in chunk order: the chunks that hold grass.
using GrassChunkBoxes = std::vector<std::pair<engine::Bounds, int>>;

struct GrassChunkQuery {
    engine::Vector3 centre;
    // The view distance, squared.
    double distanceSquared = 0;
    const engine::FrustumPlanes* planes = nullptr;
};

class GrassChunkIndex {
public:
    // (a.x - b.x)^2 + (a.z - b.z)^2.
    static float DistanceSquare(engine::Vector3 a, engine::Vector3 b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return dx * dx + dz * dz;
    }
    // The test of one box: it holds grass (extents y above 0), lies nearer than the distance, and
    // touches the planes unless its centre is nearer than its size x minus 1.
    static bool Passes(const engine::Bounds& box, const GrassChunkQuery& query);

    // Buckets of `cellSize` over the boxes' centres; a size that is not positive, or boxes spread
    // too thinly for buckets to help, leave the index scanning every box.
    void Build(const GrassChunkBoxes& boxes, float cellSize);
    void Clear();
    bool built() const noexcept { return built_; }

    // Positions in `boxes` (the list the index was built from) of the chosen chunks, ascending,
    // into `out` (cleared first; no allocation once `out` has grown to the largest selection).
    void Select(const GrassChunkBoxes& boxes, const GrassChunkQuery& query, std::vector<int>& out) const;
    static void SelectEveryChunk(const GrassChunkBoxes& boxes, const GrassChunkQuery& query, std::vector<int>& out);

private:
    bool built_ = false;
    bool scan_ = true;
    float cell_ = 0;
    float origin_x_ = 0, origin_z_ = 0;
    int cells_x_ = 0, cells_z_ = 0;
    std::size_t box_count_ = 0;
    // Bucket b holds items_[start_[b] .. start_[b + 1]).
    std::vector<int> start_;
    std::vector<int> items_;
};

}  // namespace vorne
