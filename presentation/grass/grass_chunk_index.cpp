/*
 * Picks the chunk boxes near a point by way of a bucket grid. Build sorts the positions of the
 * boxes into buckets by their XZ centres, and Select walks the buckets under the square around the
 * query, puts each candidate through Passes and sorts what is left. Where a grid cannot be used,
 * the scan applies the same test to the whole list. The index stores positions, not boxes, so
 * Select needs the very list that Build was given.
 */
#include "presentation/grass/grass_chunk_index.h"

#include <algorithm>
#include <cmath>

namespace vorne {

bool GrassChunkIndex::Passes(const engine::Bounds& box, const GrassChunkQuery& query) {
    // Written as a negated comparison so that a NaN extent fails too; the distance test below does
    // the same.
    if (!(box.halfSize.y > 0)) return false;
    const float q = DistanceSquare(query.centre, box.center);
    if (!(q < query.distanceSquared)) return false;
    const float side = box.size().x - 1.0f;
    // A box 32 wide gives side 31: at q = 900 it is taken whatever the camera faces, from q = 961
    // on it must touch the planes. Without planes the distance alone decides.
    if (q >= side * side && query.planes && !engine::FrustumTouchesBox(*query.planes, box)) return false;
    return true;
}

void GrassChunkIndex::Clear() {
    built_ = false;
    // Scanning is the fallback, so Select still works on a cleared index.
    scan_ = true;
    box_count_ = 0;
    start_.clear();
    items_.clear();
}

void GrassChunkIndex::Build(const GrassChunkBoxes& boxes, float cellSize) {
    Clear();
    built_ = true;
    box_count_ = boxes.size();
    if (!(cellSize > 0) || !std::isfinite(cellSize) || boxes.empty()) return;
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const auto& [box, k] : boxes) {
        // A box with such a centre can never be nearer than a finite distance, so leaving it out
        // changes no selection.
        if (!std::isfinite(box.center.x) || !std::isfinite(box.center.z)) continue;
        minX = std::min(minX, box.center.x);
        maxX = std::max(maxX, box.center.x);
        minZ = std::min(minZ, box.center.z);
        maxZ = std::max(maxZ, box.center.z);
    }
    if (!(minX <= maxX)) return;
    // The extra bucket takes the box on the far edge: a span of 100 with cells of 50 needs 3.
    // Doubles keep a huge span from overflowing before the limit below is checked.
    const double nx = std::floor((static_cast<double>(maxX) - minX) / cellSize) + 1;
    const double nz = std::floor((static_cast<double>(maxZ) - minZ) / cellSize) + 1;
    // Buckets are worth it only while there are not many more of them than boxes.
    if (nx * nz > 4.0 * static_cast<double>(boxes.size()) + 64) return;
    cell_ = cellSize;
    origin_x_ = minX;
    origin_z_ = minZ;
    cells_x_ = static_cast<int>(nx);
    cells_z_ = static_cast<int>(nz);
    auto bucketOf = [&](const engine::Bounds& b) {
        int cx = std::clamp(static_cast<int>((b.center.x - origin_x_) / cell_), 0, cells_x_ - 1);
        int cz = std::clamp(static_cast<int>((b.center.z - origin_z_) / cell_), 0, cells_z_ - 1);
        return cz * cells_x_ + cx;
    };
    // Counting sort: counts go one slot up, so the running sum turns bucket sizes 2, 0, 3 into
    // starts 0, 2, 2, 5.
    start_.assign(static_cast<std::size_t>(cells_x_) * cells_z_ + 1, 0);
    for (const auto& [box, k] : boxes)
        if (std::isfinite(box.center.x) && std::isfinite(box.center.z)) ++start_[static_cast<std::size_t>(bucketOf(box)) + 1];
    for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    items_.assign(static_cast<std::size_t>(start_.back()), 0);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const engine::Bounds& box = boxes[i].first;
        if (!std::isfinite(box.center.x) || !std::isfinite(box.center.z)) continue;
        items_[static_cast<std::size_t>(fill[static_cast<std::size_t>(bucketOf(box))]++)] = static_cast<int>(i);
    }
    scan_ = false;
}

void GrassChunkIndex::SelectEveryChunk(const GrassChunkBoxes& boxes, const GrassChunkQuery& query, std::vector<int>& out) {
    out.clear();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (Passes(boxes[i].first, query)) out.push_back(static_cast<int>(i));
}

void GrassChunkIndex::Select(const GrassChunkBoxes& boxes, const GrassChunkQuery& query, std::vector<int>& out) const {
    const double reach = std::sqrt(std::max(query.distanceSquared, 0.0));
    if (scan_ || !built_ || box_count_ != boxes.size() || !std::isfinite(reach) || !std::isfinite(query.centre.x) ||
        !std::isfinite(query.centre.z)) {
        SelectEveryChunk(boxes, query, out);
        return;
    }
    out.clear();
    // One bucket of margin on each side covers the rounding of the bucket arithmetic.
    auto range = [&](double centre, float origin, int cells, int& lo, int& hi) {
        // With centre 120, reach 50, origin 0 and cells of 50 this visits buckets 0 to 4.
        const double a = std::floor((centre - reach - origin) / cell_) - 1;
        const double b = std::floor((centre + reach - origin) / cell_) + 1;
        lo = static_cast<int>(std::clamp(a, 0.0, static_cast<double>(cells - 1)));
        hi = static_cast<int>(std::clamp(b, 0.0, static_cast<double>(cells - 1)));
        return a <= cells - 1 && b >= 0;
    };
    int x0, x1, z0, z1;
    if (!range(query.centre.x, origin_x_, cells_x_, x0, x1) || !range(query.centre.z, origin_z_, cells_z_, z0, z1)) return;
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            const std::size_t b = static_cast<std::size_t>(cz) * cells_x_ + cx;
            for (int j = start_[b]; j < start_[b + 1]; ++j) {
                const int i = items_[static_cast<std::size_t>(j)];
                if (Passes(boxes[static_cast<std::size_t>(i)].first, query)) out.push_back(i);
            }
        }
    // Buckets were visited row by row; list order has to be restored to match the scan.
    std::sort(out.begin(), out.end());
}

}  // namespace vorne
