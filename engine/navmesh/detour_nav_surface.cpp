/*
 * Bakes triangles into a tiled Detour navigation mesh and answers position, path, ray, edge and
 * movement queries on it. Build voxelises the geometry tile by tile with Recast, puts the
 * resulting layers into a tile cache and lets the cache make the mesh tiles. AddObstacle and
 * RemoveObstacle just record changes; Update hands them to the cache and rebuilds the touched
 * tiles, so queries before it see the old mesh. The queries share one Detour query object and the
 * scratch buffers of State, so calls on one surface must not run at the same time.
 */
#include "engine/navmesh/detour_nav_surface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "DetourCommon.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "DetourNavMeshQuery.h"
#include "DetourTileCache.h"
#include "DetourTileCacheBuilder.h"
#include "Recast.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine::nav {

namespace {

// Stacked floors kept per tile; Build stores no layers above this number and sizes the cache with
// it.
constexpr int kLayersPerTile = 4;
constexpr int kMaxObstacles = 2048;
// Length limit of a polygon path. A path cut off here ends short of the goal polygon and is
// reported as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;
// Search nodes given to the Detour query; a search that runs out of them returns the best path
// found so far.
constexpr int kQueryNodes = 4096;
// Most candidates NearestInBox looks at in one box.
constexpr int kMaxFound = 1024;
constexpr int kRequestBatch = 8;
// Recast's area ids: 0 is "nothing", so our area a is stored as a + 1 until the tile's
// polygons are made, where the mesh process turns it back.
constexpr unsigned char kStoredAreaBase = 1;

// Tiles are kept uncompressed: the cache only needs a codec, and memory is not the concern here.
struct CopyCodec final : dtTileCacheCompressor {
    // A plain copy never grows, so the source size is already the upper bound.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        // Checked before the copy, as memcpy would otherwise write past the end of the buffer.
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Polygon flags carry the area's mask bit so that a query filter's include flags are the
// caller's area mask.
struct AreaFlags final : dtTileCacheMeshProcess {
    // Called by the tile cache for a mesh tile before its data is created, on the first build and
    // again when an obstacle makes it rebuild the tile. Both the area and the flags must be set
    // here, since the filter tests the flags.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            int stored = polyAreas[i];
            // Stored 3 becomes area 2 and gets flag 1 << 2 = 4. A value outside the stored range
            // counts as kWalkableArea.
            int area = stored >= kStoredAreaBase && stored < kStoredAreaBase + kAreaCount ? stored - kStoredAreaBase
                                                                                            : kWalkableArea;
            polyAreas[i] = static_cast<unsigned char>(area);
            polyFlags[i] = static_cast<unsigned short>(1u << area);
        }
    }
};

// Despite its name it also turns away zero and negative values, which matters for the cell sizes
// that are divided by later.
float Finite(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

// Replaces settings that cannot be used with the defaults, one by one, so a single bad value does
// not discard the others. Radius and climb may be 0; heights and cell sizes may not.
NavBakeSettings Sanitised(const NavBakeSettings& s) {
    NavBakeSettings d;
    NavBakeSettings out;
    out.agentRadius = std::isfinite(s.agentRadius) && s.agentRadius >= 0.0f ? s.agentRadius : d.agentRadius;
    out.agentHeight = Finite(s.agentHeight, d.agentHeight);
    out.agentClimb = std::isfinite(s.agentClimb) && s.agentClimb >= 0.0f ? s.agentClimb : d.agentClimb;
    // The cap of 89 degrees keeps the cosine used by Build above 0, so vertical faces and
    // undersides cannot pass its slope test.
    out.maxSlope = std::isfinite(s.maxSlope) && s.maxSlope > 0.0f ? std::min(s.maxSlope, 89.0f) : d.maxSlope;
    out.cellSize = Finite(s.cellSize, d.cellSize);
    out.cellHeight = Finite(s.cellHeight, d.cellHeight);
    out.tileSize = s.tileSize > 0 ? s.tileSize : d.tileSize;
    return out;
}

void ToArray(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromArray(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

// Owns the Detour objects and the bookkeeping around them. The cache is given the addresses of
// alloc, codec and areaFlags, so a State must stay where it was created; Build therefore puts it
// on the heap before starting the cache.
struct DetourNavSurface::State {
    struct Obstacle {
        NavCarveShape shape;
        // Handle in the tile cache. It stays 0 when the cache refused the shape, even though added
        // is then true.
        dtObstacleRef ref = 0;
        bool added = false;    // handed to the tile cache
        bool removed = false;  // to take out at the next update
    };

    NavBakeSettings settings;
    CopyCodec codec;
    AreaFlags areaFlags;
    dtTileCacheAlloc alloc;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtTileCache* cache = nullptr;
    float bmin[3]{}, bmax[3]{};
    // Mesh tiles that held polygons right after the bake; carving does not change the number.
    int tiles = 0;
    float searchReach = 1.0f;  // the mesh's diagonal: no query needs to look further
    // Starts at 1 because AddObstacle returns 0 for a refused shape.
    int nextObstacle = 1;
    // Keyed by the id given to the caller. Erasing from a std::map leaves other iterators valid,
    // which HandOver relies on while it loops.
    std::map<int, Obstacle> obstacles;
    bool dirty = false;  // obstacle changes not yet handed over

    // Scratch of the queries, kept to spare allocations.
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);
    std::vector<dtPolyRef> found = std::vector<dtPolyRef>(kMaxFound);

    // The query points into the mesh and goes first. This body runs before the members are
    // destroyed, so codec and alloc still exist while the cache is freed. Detour's free functions
    // accept null, which covers a Build that gave up early.
    ~State() {
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
    }

    dtQueryFilter Filter(const NavQueryFilter& f) const {
        dtQueryFilter q;
        // Polygon flags are 16 bits wide, so just the low 16 bits of the mask can match one.
        q.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(f.areaMask()) & 0xFFFFu));
        q.setExcludeFlags(0);
        for (int a = 0; a < kAreaCount; ++a) q.setAreaCost(a, f.GetAreaCost(a));
        return q;
    }

    // Nearest polygon inside the box; 0 when none.
    dtPolyRef Nearest(Vector3 p, Vector3 half, const dtQueryFilter& filter, float* nearest) const {
        float c[3], h[3];
        ToArray(p, c);
        ToArray(half, h);
        dtPolyRef ref = 0;
        // The call also succeeds when nothing is in the box and then leaves ref at 0. Callers must
        // test the result before they read nearest.
        if (dtStatusFailed(query->findNearestPoly(c, h, &filter, &ref, nearest))) return 0;
        return ref;
    }

    // Where a path or a walk starts: close to the mesh, within an agent's reach.
    dtPolyRef Snap(Vector3 p, const dtQueryFilter& filter, float* nearest) const {
        // With radius 0.5, cell size 0.2 and height 2 this reaches 1.4 sideways and 4 up and down.
        // The cell term leaves room for the voxel grid shifting edges.
        Vector3 half{settings.agentRadius * 2.0f + settings.cellSize * 2.0f, settings.agentHeight * 2.0f,
                     settings.agentRadius * 2.0f + settings.cellSize * 2.0f};
        return Nearest(p, half, filter, nearest);
    }

    // Zero inside the bounds. Outside, the excess per axis is combined: with bounds 0..10 the
    // point (13, 5, -4) is off by 3, 0 and 4, hence at distance 5.
    float DistanceToBounds(Vector3 p) const {
        float d2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            float v = p[a];
            float e = v < bmin[a] ? bmin[a] - v : (v > bmax[a] ? v - bmax[a] : 0.0f);
            d2 += e * e;
        }
        return std::sqrt(d2);
    }

    // The polygon nearest p (3D distance) among those meeting the box of half size r around
    // p, cut to the mesh bounds. False when the box meets none.
    bool NearestInBox(Vector3 p, float r, const dtQueryFilter& filter, dtPolyRef& best, Vector3& bestPoint,
                      float& bestDistance) {
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            // The margin of 1 gives the box some thickness on an axis where the mesh is flat.
            lo[a] = std::max(p[a] - r, bmin[a] - 1.0f);
            hi[a] = std::min(p[a] + r, bmax[a] + 1.0f);
            // The box lies wholly outside the widened bounds on this axis, so there is nothing to
            // ask for.
            if (lo[a] > hi[a]) return false;
        }
        float centre[3], half[3];
        for (int a = 0; a < 3; ++a) {
            centre[a] = (lo[a] + hi[a]) * 0.5f;
            half[a] = (hi[a] - lo[a]) * 0.5f;
        }
        int n = 0;
        // The status is not needed: n stays 0 when the call fails, and the loop below then finds
        // nothing.
        query->queryPolygons(centre, half, &filter, found.data(), &n, static_cast<int>(found.size()));
        float pos[3];
        ToArray(p, pos);
        best = 0;
        for (int i = 0; i < n; ++i) {
            float c[3];
            bool over = false;
            if (dtStatusFailed(query->closestPointOnPoly(found[static_cast<std::size_t>(i)], pos, c, &over))) continue;
            float d = dtVdist(c, pos);
            // bestDistance holds no meaningful value until best is set, so the first candidate is
            // taken without comparing.
            if (!best || d < bestDistance) {
                best = found[static_cast<std::size_t>(i)];
                bestPoint = FromArray(c);
                bestDistance = d;
            }
        }
        return best != 0;
    }

    int AreaMaskOfPoly(dtPolyRef ref) const {
        unsigned char area = 0;
        // A reference the mesh does not know gives an empty mask.
        if (dtStatusFailed(mesh->getPolyArea(ref, &area))) return 0;
        return AreaMaskOf(area);
    }

    void HandOver() {
        // The cache rebuilds at most 64 touched tiles per batch of requests and an obstacle
        // touches at most 8: hand requests over 8 at a time, letting each batch settle, so
        // no touched tile is left unbuilt.
        int sent = 0;
        // Counts accepted requests; with 20 of them it settles after the 8th and the 16th, and
        // Update settles the last 4.
        auto sentOne = [&] {
            if (++sent % kRequestBatch == 0) Settle();
        };
        for (auto it = obstacles.begin(); it != obstacles.end();) {
            Obstacle& o = it->second;
            if (o.removed) {
                // Without a ref the cache never held the shape, so dropping the entry is enough.
                if (o.ref) {
                    // When the removal is refused the entry stays marked, so a later HandOver
                    // tries it again.
                    if (!Request([&] { return cache->removeObstacle(o.ref); })) {
                        ++it;
                        continue;
                    }
                    sentOne();
                }
                it = obstacles.erase(it);
                continue;
            }
            if (!o.added) {
                // Set before the request, so a shape the cache refuses is not sent again at the
                // next update.
                o.added = true;
                const NavCarveShape& s = o.shape;
                // Walls of the baked mesh keep an agent radius away; carved shapes do the same.
                float grow = settings.agentRadius;
                float c[3];
                ToArray(s.centre, c);
                if (s.kind == NavCarveShape::Kind::Cylinder) {
                    // Detour places a cylinder by the centre of its base: height 2 around y = 1
                    // starts at y = 0.
                    float base[3] = {c[0], c[1] - s.height * 0.5f, c[2]};
                    Request([&] { return cache->addObstacle(base, s.radius + grow, s.height, &o.ref); });
                } else {
                    // Grown sideways only, as the agent radius has no meaning upward.
                    float half[3] = {s.halfExtents.x + grow, s.halfExtents.y, s.halfExtents.z + grow};
                    float yaw = s.yawDegrees * static_cast<float>(M_PI) / 180.0f;
                    Request([&] { return cache->addBoxObstacle(c, half, yaw, &o.ref); });
                }
                // The cache writes ref on success, so a ref that is still 0 means refusal.
                if (o.ref) sentOne();
                else Log::Warning("nav mesh: obstacle could not be carved (too many obstacles)");
            }
            ++it;
        }
    }

    // Runs one cache request; when the cache's request queue is full, lets it work the queue
    // off first. False when it still fails.
    template <class F>
    bool Request(F&& request) {
        for (int attempt = 0; attempt < 64; ++attempt) {
            dtStatus st = request();
            if (dtStatusSucceed(st)) return true;
            // This detail bit stands for a full request queue, which Settle can empty. Waiting
            // does not cure other failures, such as having no free obstacle slot.
            if (!dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) return false;
            Settle();
        }
        return false;
    }

    void Settle() {
        // One update rebuilds one tile; work until every touched tile is rebuilt.
        bool done = false;
        // The guard ends the loop even if the cache never reports that it is done.
        for (int guard = 0; guard < 100000 && !done; ++guard)
            if (dtStatusFailed(cache->update(0.0f, mesh, &done))) break;
    }
};

// Takes three points per triangle and either no areas or one per triangle. Returns null after
// logging when the input does not fit or nothing walkable results. Until the end the half-built
// state belongs to a unique_ptr, so an early return frees it.
std::shared_ptr<DetourNavSurface> DetourNavSurface::Build(std::span<const Vector3> triangles,
                                                          const NavBakeSettings& asked,
                                                          std::span<const int> areas) {
    const NavBakeSettings s = Sanitised(asked);
    // Whole division: one or two points left over at the end are ignored.
    const std::size_t triCount = triangles.size() / 3;
    if (!areas.empty() && areas.size() != triCount) {
        Log::Error(Format("nav mesh: {0} triangles but {1} areas", triCount, areas.size()));
        return nullptr;
    }

    // Usable triangles only: finite, in range, not marked unwalkable.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> triAreas;
    verts.reserve(triCount * 9);
    const float slopeCos = std::cos(s.maxSlope * static_cast<float>(M_PI) / 180.0f);
    float bmin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, bmax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::size_t t = 0; t < triCount; ++t) {
        const Vector3* v = &triangles[t * 3];
        if (!IsUsablePoint(v[0]) || !IsUsablePoint(v[1]) || !IsUsablePoint(v[2])) continue;
        int area = areas.empty() ? kWalkableArea : areas[t];
        // A triangle marked not walkable is still baked as solid ground, so it can block or cover
        // others; it just gets the null area.
        if (area == kNotWalkableArea) area = -1;
        else if (area < 0 || area >= kAreaCount) area = kWalkableArea;
        // Faces seen clockwise from above point up (the engine's winding); steep ones and
        // undersides are solid but not walkable.
        Vector3 n = Vector3::Normalize(Vector3::Cross(v[1] - v[0], v[2] - v[0]));
        // At a 45 degree limit slopeCos is 0.707: flat ground with n.y = 1 passes, a 60 degree
        // slope with 0.5 does not. A triangle without surface has a zero normal and fails too.
        unsigned char stored = area >= 0 && n.y > slopeCos ? static_cast<unsigned char>(area + kStoredAreaBase) : RC_NULL_AREA;
        // Corners are not shared between triangles, so the second one kept uses indices 3, 4 and
        // 5.
        int base = static_cast<int>(verts.size() / 3);
        for (int k = 0; k < 3; ++k) {
            float p[3];
            ToArray(v[k], p);
            for (int a = 0; a < 3; ++a) {
                verts.push_back(p[a]);
                bmin[a] = std::min(bmin[a], p[a]);
                bmax[a] = std::max(bmax[a], p[a]);
            }
        }
        tris.insert(tris.end(), {base, base + 1, base + 2});
        triAreas.push_back(stored);
    }
    // none_of is also true for an empty list, so this covers input without one usable triangle;
    // past this point the bounds hold real values.
    if (std::none_of(triAreas.begin(), triAreas.end(), [](unsigned char a) { return a != RC_NULL_AREA; })) {
        Log::Error("nav mesh: nothing walkable to bake");
        return nullptr;
    }

    // Converts metres-like lengths to cells, rounding to the strict side: with cells of 0.3,
    // height 2 needs 7 cells, climb 0.4 allows 1 and radius 0.5 keeps 2 away.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // A tile is voxelised with this many extra cells around it, so erosion at its edge sees the
    // neighbour's walls. Without them adjoining tiles would not match up.
    const int border = walkableRadius + 3;
    // Layer headers hold sizes in a byte.
    const int tileSize = std::clamp(s.tileSize, 8, 255 - 2 * border);
    const float tileWorld = static_cast<float>(tileSize) * s.cellSize;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    // Rounds up so that a partly filled tile still counts: 100 cells at 48 per tile give 147 / 48
    // = 3.
    const int tw = (gw + tileSize - 1) / tileSize, th = (gh + tileSize - 1) / tileSize;
    // Multiplied as long long, because the product of two large tile counts could overflow an int
    // before the test.
    if (static_cast<long long>(tw) * th > (1 << 14)) {
        Log::Error(Format("nav mesh: {0} x {1} tiles are too many; use larger tiles or cells", tw, th));
        return nullptr;
    }

    auto state = std::make_unique<State>();
    state->settings = s;
    // Keeps the size that was really used, after clamping, for settings() to report.
    state->settings.tileSize = tileSize;
    std::copy(bmin, bmin + 3, state->bmin);
    std::copy(bmax, bmax + 3, state->bmax);
    state->searchReach = std::max(1.0f, dtVdist(bmin, bmax) + s.agentHeight);

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = tileSize;
    tcp.height = tileSize;
    // The cache takes these three in world units, while the Recast config further down wants them
    // in cells.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = 1.3f;
    // Each layer takes a tile slot of its own.
    tcp.maxTiles = tw * th * kLayersPerTile;
    tcp.maxObstacles = kMaxObstacles;
    state->cache = dtAllocTileCache();
    if (!state->cache || dtStatusFailed(state->cache->init(&tcp, &state->alloc, &state->codec, &state->areaFlags))) {
        Log::Error("nav mesh: tile cache could not start");
        return nullptr;
    }

    // Tiles and polygons share 22 bits of a 32-bit reference, leaving the 10 bits Detour requires
    // for its salt. 10 x 10 tiles make 400 slots, rounded up to 512: 9 bits for tiles and 13, or
    // 8192, for polygons per tile.
    const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tw * th * kLayersPerTile)))), 14);
    dtNavMeshParams np{};
    dtVcopy(np.orig, bmin);
    np.tileWidth = tileWorld;
    np.tileHeight = tileWorld;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    state->mesh = dtAllocNavMesh();
    state->query = dtAllocNavMeshQuery();
    if (!state->mesh || dtStatusFailed(state->mesh->init(&np)) || !state->query ||
        dtStatusFailed(state->query->init(state->mesh, kQueryNodes))) {
        Log::Error("nav mesh: mesh could not start");
        return nullptr;
    }

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = walkableHeight;
    cfg.walkableClimb = walkableClimb;
    cfg.walkableRadius = walkableRadius;
    cfg.tileSize = tileSize;
    cfg.borderSize = border;
    // Both sides carry a border: a tile of 48 cells with a border of 5 makes a field of 58.
    cfg.width = tileSize + border * 2;
    cfg.height = tileSize + border * 2;
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);

    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            // Widened by the border sideways; the height range is that of the whole input, so the
            // tiles agree on their vertical steps.
            float tmin[3] = {bmin[0] + (static_cast<float>(tx) * tileWorld) - static_cast<float>(border) * s.cellSize,
                             bmin[1],
                             bmin[2] + (static_cast<float>(ty) * tileWorld) - static_cast<float>(border) * s.cellSize};
            float tmax[3] = {bmin[0] + (static_cast<float>(tx + 1) * tileWorld) + static_cast<float>(border) * s.cellSize,
                             bmax[1],
                             bmin[2] + (static_cast<float>(ty + 1) * tileWorld) + static_cast<float>(border) * s.cellSize};
            // These are raw allocations. Failures below are carried in ok instead of returning, so
            // that the three are freed before Build gives up.
            rcHeightfield* hf = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            bool ok = hf && chf && lset && rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, tmin, tmax, cfg.cs, cfg.ch) &&
                      rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), triAreas.data(), ntris, *hf,
                                           cfg.walkableClimb);
            if (ok) {
                // Order matters: this filter makes low steps walkable again and would undo the
                // ledge filter if it ran after it. The other two take away spans beside drops and
                // spans without headroom.
                rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
                rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
                rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
                // Erosion moves walkable ground a radius away from walls, which lets the queries
                // treat the agent as a point. It must come before the layers are cut from the
                // field.
                ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
                     rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
                     rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
            }
            // Testing ok first keeps lset from being read when its allocation failed.
            for (int i = 0; ok && i < std::min(lset->nlayers, kLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                // The casts lose nothing, since tileSize was clamped to fit a byte.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&state->codec, &header, layer.heights, layer.areas, layer.cons,
                                                         &data, &size))) {
                    ok = false;
                    break;
                }
                // With this flag the cache owns data once the call succeeds; when it fails the
                // buffer is still ours and is freed below.
                if (dtStatusFailed(state->cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    ok = false;
                }
            }
            rcFreeHeightfieldLayerSet(lset);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(hf);
            if (!ok) {
                Log::Error(Format("nav mesh: tile {0},{1} could not be built", tx, ty));
                return nullptr;
            }
        }
    // A separate pass after the last layer has been added. A tile that fails to build here is
    // simply left out; the count below catches the case where none came out.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) state->cache->buildNavMeshTilesAt(tx, ty, state->mesh);

    int built = 0;
    // Through a const pointer the call reaches Detour's public getTile, the non-const overload
    // being private.
    const dtNavMesh* cm = state->mesh;
    for (int i = 0; i < cm->getMaxTiles(); ++i) {
        // Unused slots have no header.
        const dtMeshTile* tile = cm->getTile(i);
        if (tile && tile->header && tile->header->polyCount > 0) ++built;
    }
    if (built == 0) {
        Log::Error("nav mesh: nothing walkable to bake");
        return nullptr;
    }
    state->tiles = built;
    return std::shared_ptr<DetourNavSurface>(new DetourNavSurface(std::move(state)));
}

DetourNavSurface::DetourNavSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is a complete type, so that the unique_ptr can delete it.
DetourNavSurface::~DetourNavSurface() = default;

bool DetourNavSurface::hasPendingChanges() const noexcept { return state_->dirty; }
int DetourNavSurface::tileCount() const noexcept { return state_->tiles; }
const NavBakeSettings& DetourNavSurface::settings() const noexcept { return state_->settings; }

bool DetourNavSurface::SamplePosition(Vector3 source, NavHit& out, float maxDistance, const NavQueryFilter& f) {
    out = {};
    // Negated so that a NaN distance is refused as well.
    if (!IsUsablePoint(source) || !(maxDistance >= 0.0f)) return false;
    State& s = *state_;
    dtQueryFilter filter = s.Filter(f);
    dtPolyRef best = 0;
    Vector3 bestPoint;
    float bestDistance = 0.0f;
    // Growing boxes: a point found at distance d inside a box reaching at least d is the
    // nearest one, so most samples look at a few polygons only. Boxes are cut to the mesh's
    // bounds, which keeps huge distances from walking empty tile space.
    const float reach = std::min(maxDistance, s.DistanceToBounds(source) + s.searchReach);
    // With a reach of 50 the radii are 1, 4, 16 and 50.
    for (float r = std::min(1.0f, reach);; r = std::min(r * 4.0f, reach)) {
        // A polygon that meets a corner of the box can be farther away than one just outside a
        // face, so a hit beyond r does not end the search.
        if (s.NearestInBox(source, r, filter, best, bestPoint, bestDistance) && bestDistance <= r) break;
        if (r >= reach) break;
    }
    // The same corners matter at the last radius: with a maximum of 2, a point off by (1.9, 0,
    // 1.9) is in the box but 2.69 away.
    if (!best || !(bestDistance <= maxDistance)) return false;
    out.position = bestPoint;
    // Fixed to up, whatever the slope of the ground.
    out.normal = Vector3::up();
    out.distance = bestDistance;
    out.mask = s.AreaMaskOfPoly(best);
    out.hit = true;
    return true;
}

// Runs in two stages: findPath gives a corridor of polygons, then findStraightPath pulls a line of
// corners through it. The result is cleared first, so a false return leaves no corners from an
// earlier call.
bool DetourNavSurface::CalculatePath(Vector3 from, Vector3 to, const NavQueryFilter& f, NavPath& out) {
    out.Clear();
    if (!IsUsablePoint(from) || !IsUsablePoint(to)) return false;
    State& s = *state_;
    dtQueryFilter filter = s.Filter(f);
    float spos[3], epos[3];
    dtPolyRef startRef = s.Snap(from, filter, spos);
    dtPolyRef endRef = s.Snap(to, filter, epos);
    if (!startRef || !endRef) return false;
    int npolys = 0;
    dtStatus st = s.query->findPath(startRef, endRef, spos, epos, &filter, s.polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Detour also reports success when the goal cannot be reached and then ends at the polygon
    // closest to it, so the last entry has to be compared.
    bool complete = s.polys[static_cast<std::size_t>(npolys - 1)] == endRef;
    float target[3];
    dtVcopy(target, epos);
    if (!complete) {
        // The reachable point nearest the target.
        bool over = false;
        if (dtStatusFailed(s.query->closestPointOnPoly(s.polys[static_cast<std::size_t>(npolys - 1)], epos, target, &over)))
            return false;
    }
    int ncorners = 0;
    // Writes three floats per corner into straight, beginning at the snapped start.
    st = s.query->findStraightPath(spos, target, s.polys.data(), npolys, s.straight.data(), nullptr, nullptr, &ncorners,
                                   kMaxCorners);
    if (dtStatusFailed(st) || ncorners == 0) return false;
    auto& corners = out.corners();
    corners.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) corners.push_back(FromArray(&s.straight[static_cast<std::size_t>(i) * 3]));
    out.set_status(complete ? NavPathStatus::Complete : NavPathStatus::Partial);
    return true;
}

// Returns true when something blocks the way. False therefore covers both a free line and a failed
// query; on failure out.position stays at from.
bool DetourNavSurface::Raycast(Vector3 from, Vector3 to, NavHit& out, const NavQueryFilter& f) {
    out = {};
    out.position = from;
    if (!IsUsablePoint(from) || !IsUsablePoint(to)) return false;
    State& s = *state_;
    dtQueryFilter filter = s.Filter(f);
    float spos[3], epos[3];
    dtPolyRef startRef = s.Snap(from, filter, spos);
    if (!startRef) return false;
    // The end is not snapped to the mesh, because the line may well lead off it.
    ToArray(to, epos);
    float t = 0.0f, normal[3] = {0, 0, 0};
    int npath = 0;
    if (dtStatusFailed(
            s.query->raycast(startRef, spos, epos, &filter, &t, normal, s.polys.data(), &npath, kMaxPathPolys)))
        return false;
    const bool blocked = t <= 1.0f;  // FLT_MAX when the line gets through
    float end[3];
    dtVlerp(end, spos, epos, blocked ? t : 1.0f);
    if (npath > 0) {
        float h = end[1];
        // The line's interpolated height ignores bumps and slopes, so the end is set on its
        // polygon; if that fails the interpolated height stays.
        if (dtStatusSucceed(s.query->getPolyHeight(s.polys[static_cast<std::size_t>(npath - 1)], end, &h))) end[1] = h;
        out.mask = s.AreaMaskOfPoly(s.polys[static_cast<std::size_t>(npath - 1)]);
    }
    out.position = FromArray(end);
    // Measured from the snapped start, not from the point the caller gave.
    out.distance = Vector3::Distance(FromArray(spos), out.position);
    out.normal = blocked ? FromArray(normal) : Vector3::zero();
    out.hit = blocked;
    return blocked;
}

bool DetourNavSurface::FindClosestEdge(Vector3 position, NavHit& out, const NavQueryFilter& f) {
    out = {};
    if (!IsUsablePoint(position)) return false;
    State& s = *state_;
    dtQueryFilter filter = s.Filter(f);
    float centre[3];
    dtPolyRef ref = s.Snap(position, filter, centre);
    if (!ref) return false;
    float dist = 0.0f, hit[3], normal[3];
    // With searchReach as radius the search spans the whole mesh, so distant edges are found as
    // well.
    if (dtStatusFailed(s.query->findDistanceToWall(ref, centre, s.searchReach, &filter, &dist, hit, normal)))
        return false;
    Vector3 n = FromArray(normal);
    // Normalising a zero-length direction gives NaN or something far from unit length, and this
    // test catches both.
    if (!std::isfinite(n.x) || !std::isfinite(n.z) || Vector3(n.x, 0, n.z).magnitude() < 0.5f) {
        // On the edge itself the direction toward the point is lost: step toward the middle of
        // the polygon instead, which lies in walkable space.
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        Vector3 mid;
        if (dtStatusSucceed(s.mesh->getTileAndPolyByRef(ref, &tile, &poly)) && poly->vertCount > 0) {
            // The mean of a convex polygon's corners lies inside it: a square from 0 to 2 gives
            // (1, 1).
            for (int i = 0; i < poly->vertCount; ++i) mid = mid + FromArray(&tile->verts[poly->verts[i] * 3]);
            mid = mid * (1.0f / static_cast<float>(poly->vertCount));
        }
        n = Vector3(mid.x - hit[0], 0, mid.z - hit[2]).normalized();
    }
    out.position = FromArray(hit);
    out.normal = Vector3(n.x, 0, n.z).normalized();
    out.distance = dist;
    out.mask = s.AreaMaskOfPoly(ref);
    out.hit = true;
    return true;
}

// Walks from the snapped start toward the target and slides along edges instead of leaving the
// mesh. On failure out stays at from.
bool DetourNavSurface::MoveAlongSurface(Vector3 from, Vector3 to, const NavQueryFilter& f, Vector3& out) {
    out = from;
    if (!IsUsablePoint(from) || !IsUsablePoint(to)) return false;
    State& s = *state_;
    dtQueryFilter filter = s.Filter(f);
    float spos[3], epos[3], result[3];
    dtPolyRef ref = s.Snap(from, filter, spos);
    if (!ref) return false;
    ToArray(to, epos);
    // Applies the requested height change to the snapped start: snapped y 0.1, from y 0 and to y
    // 0.5 give 0.6.
    epos[1] = spos[1] + (to.y - from.y);
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(s.query->moveAlongSurface(ref, spos, epos, &filter, result, visited, &nvisited, 16)) ||
        nvisited == 0)
        return false;
    // The walk does not follow the surface height, so the height is read from the last polygon
    // visited.
    float h = result[1];
    if (dtStatusSucceed(s.query->getPolyHeight(visited[nvisited - 1], result, &h))) result[1] = h;
    out = FromArray(result);
    return true;
}

// Records the shape and returns an id above 0, or 0 when a value is not usable. The mesh changes
// at the next Update.
int DetourNavSurface::AddObstacle(const NavCarveShape& shape) {
    if (!IsUsablePoint(shape.centre) || !IsUsablePoint(shape.halfExtents) || !std::isfinite(shape.radius) ||
        !std::isfinite(shape.height) || !std::isfinite(shape.yawDegrees))
        return 0;
    int id = state_->nextObstacle++;
    State::Obstacle o;
    o.shape = shape;
    // Negative sizes are taken as their absolute values, so a mirrored shape still carves.
    o.shape.halfExtents = {std::fabs(shape.halfExtents.x), std::fabs(shape.halfExtents.y), std::fabs(shape.halfExtents.z)};
    o.shape.radius = std::fabs(shape.radius);
    o.shape.height = std::fabs(shape.height);
    state_->obstacles.emplace(id, o);
    state_->dirty = true;
    return id;
}

void DetourNavSurface::RemoveObstacle(int id) {
    auto it = state_->obstacles.find(id);
    if (it == state_->obstacles.end()) return;
    // Added and removed again between two updates: the two cancel out without a request.
    if (!it->second.added) {
        state_->obstacles.erase(it);  // never reached the cache
    } else {
        // Just marked here, since HandOver still needs ref to take the shape out of the cache.
        it->second.removed = true;
        state_->dirty = true;
    }
}

void DetourNavSurface::Update() {
    if (!state_->dirty) return;
    state_->HandOver();
    // HandOver settles after full batches, so this finishes the last partial one. Once it returns,
    // queries see the carved mesh.
    state_->Settle();
    state_->dirty = false;
}

}  // namespace engine::nav
