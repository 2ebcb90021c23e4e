#pragma once
// TerrainBounds: the rectangle of one grass chunk on the XZ plane and the height range of the
// grass in it. Chunks are squares cut from the world origin; chunk k of a grid with `xCount`
// chunks along x covers x from size * (k mod xCount) and z from size * (k div xCount), each over
// size, edges included (a point on a shared edge lies in both chunks).
#include <cmath>
#include <cstdint>

#include "engine/math/vector.h"

namespace vorne {

struct TerrainBounds {
    engine::Vector2 MinXZ;
    engine::Vector2 MaxXZ;
    // x: lowest y, y: highest y.
    engine::Vector2 SizeY;

    TerrainBounds() = default;
    TerrainBounds(engine::Vector2 minXZ, engine::Vector2 maxXZ, engine::Vector2 sizeY)
        : MinXZ(minXZ), MaxXZ(maxXZ), SizeY(sizeY) {}

    // Point (x, z) given as a two-component vector.
    bool IsInBounds(engine::Vector2 p) const {
        return p.x >= MinXZ.x && p.x <= MaxXZ.x && p.y >= MinXZ.y && p.y <= MaxXZ.y;
    }
    bool IsInBounds(engine::Vector3 p) const { return IsInBounds(engine::Vector2(p.x, p.z)); }
    // Widens the height range to hold p.y - height / 2 and p.y + height / 2.
    void UpdateSizeY(engine::Vector3 p, float height) {
        float low = p.y - height * 0.5f, high = p.y + height * 0.5f;
        SizeY.x = std::fmin(SizeY.x, low);
        SizeY.y = std::fmax(SizeY.y, high);
    }
};

// The numbering of the chunks, shared by the bake and the culling cache.
struct ChunkGrid {
    // More chunks than the records' 16-bit positions (-327.68 .. 327.67) could fill at any useful
    // size: such a grid comes only from damaged data and is not used.
    static constexpr int kMaxChunks = 1 << 18;

    float chunkSize = 10;
    int chunkXCount = 0;
    int chunkCount = 0;

    bool usable() const { return chunkXCount > 0 && chunkCount > 0 && chunkSize > 0 && std::isfinite(chunkSize); }
    // The rectangle of chunk k with an empty height range.
    TerrainBounds Chunk(int k) const {
        engine::Vector2 mn(chunkSize * static_cast<float>(k % chunkXCount), chunkSize * static_cast<float>(k / chunkXCount));
        return TerrainBounds(mn, mn + engine::Vector2(chunkSize, chunkSize), engine::Vector2(0, 0));
    }
    // Calls f(k) for every chunk whose rectangle holds (x, z), in ascending k, until f returns false.
    // Only the few chunks around the point are tested, with the same rectangle test as Chunk(k).
    template <class F>
    void ForEachHolding(float x, float z, F&& f) const {
        if (!usable() || !std::isfinite(x) || !std::isfinite(z)) return;
        double fx = std::floor(static_cast<double>(x) / chunkSize), fz = std::floor(static_cast<double>(z) / chunkSize);
        // Outside any grid an int can number.
        if (fx < -2 || fz < -2 || fx > chunkXCount + 1.0 || fz > static_cast<double>(chunkCount) / chunkXCount + 1.0) return;
        const int cx0 = static_cast<int>(fx), cz0 = static_cast<int>(fz);
        for (int cz = cz0 - 1; cz <= cz0 + 1; ++cz) {
            if (cz < 0) continue;
            for (int cx = cx0 - 1; cx <= cx0 + 1; ++cx) {
                if (cx < 0 || cx >= chunkXCount) continue;
                const std::int64_t k = static_cast<std::int64_t>(cz) * chunkXCount + cx;
                if (k >= chunkCount) return;
                if (Chunk(static_cast<int>(k)).IsInBounds(engine::Vector2(x, z)) && !f(static_cast<int>(k))) return;
            }
        }
    }
    // The lowest-numbered chunk holding (x, z), or -1.
    int FirstHolding(float x, float z) const {
        int found = -1;
        ForEachHolding(x, z, [&](int k) {
            found = k;
            return false;
        });
        return found;
    }
};

}  // namespace vorne
