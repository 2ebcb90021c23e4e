/*
 * Holds the grass of the current terrain in a lazily filled cache and culls it into batches for
 * instanced drawing. The getters copy data from the tagged TerrainMesh on first use, and Level
 * sorts the instances of one detail level by chunk. GetCameraAABBChunkMatrix selects the chunks
 * around the centre, then FillBrush copies their matrices brush by brush into cacheGrassMatrix and
 * sets the number of batches in use. That work is repeated only when the centre has changed, and
 * ClearAllGrass drops the copies so that the next use reads the terrain again.
 */
#include "presentation/grass/grass_util.h"

#include <algorithm>
#include <optional>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "presentation/grass/terrain_mesh.h"

namespace vorne {

std::uint32_t GrassUtil::drawDistance = 50;
std::uint32_t GrassUtil::defaultSplitDis = 50;
engine::FrustumPlanes GrassUtil::cameraFrustumPlanes{};
engine::Vector3 GrassUtil::calculateCenterPos{};
std::vector<GrassUtil::Batches> GrassUtil::cacheGrassMatrix(GrassUtil::kBrushSlots);
std::vector<int> GrassUtil::grassShader1023Cnt(GrassUtil::kBrushSlots, 0);

namespace {

// An empty optional means not read yet, which is different from read and found empty.
struct Cache {
    std::optional<std::vector<std::uint32_t>> distances;
    std::optional<std::vector<int>> instCount;
    std::optional<std::vector<engine::Ref<engine::Mesh>>> mesh;
    std::optional<std::vector<engine::Ref<engine::Material>>> material;
    std::optional<GrassChunkBoxes> bounds;
    GrassChunkIndex index;
    std::optional<GrassUtil::ChunkMatrices> levels[3];
    // The same matrices per level and brush in one array in chunk order, chunk k at
    // [start[k], start[k + 1]), so neighbouring chosen chunks copy as one run.
    struct Packed {
        std::vector<GrassUtil::MatrixArray> matrices;
        std::vector<std::vector<std::size_t>> start;
    };
    Packed packed[3];
    engine::Vector3 lastCentre;
    // Scratch of the chunk selection: the positions chosen for the farthest-seeing brush and
    // their squared distances; nearer brushes keep the leading part of the same test.
    std::vector<int> selected;
    // Runs parallel to `selected`: entry i of both belongs to the same chunk.
    std::vector<float> selectedDistance;
    // Per brush and batch: the slots from which on the batch is known to hold only zero matrices,
    // so clearing a stale tail touches only what an earlier rebuild wrote.
    std::vector<std::size_t> written[GrassUtil::kBrushSlots];
};

Cache& C() {
    // Allocated once and never deleted, so no destructor releases the held meshes and materials
    // during static teardown at exit.
    static auto* c = new Cache();
    return *c;
}

// Searches the scene on every call; the getters call it only while their part of the cache is
// empty.
TerrainMesh* Source() {
    engine::SceneObject* go = engine::SceneObject::FindWithTag(TerrainMesh::kTag);
    return go ? go->GetComponent<TerrainMesh>() : nullptr;
}

}  // namespace

// The first successful read also sets defaultSplitDis from the terrain, replacing whatever was
// there. A missing terrain is not remembered, so the next call looks again.
const std::vector<std::uint32_t>* GrassUtil::distances() {
    Cache& c = C();
    if (!c.distances) {
        TerrainMesh* src = Source();
        if (!src) return nullptr;
        c.distances = src->distances;
        defaultSplitDis = src->splitDistance;
    }
    return &*c.distances;
}

const std::vector<int>* GrassUtil::instCountArray() {
    Cache& c = C();
    if (!c.instCount) {
        TerrainMesh* src = Source();
        if (!src) return nullptr;
        c.instCount = src->instCountArray;
    }
    return &*c.instCount;
}

const std::vector<engine::Ref<engine::Mesh>>* GrassUtil::mesh() {
    Cache& c = C();
    if (!c.mesh) {
        TerrainMesh* src = Source();
        // An empty list counts as not there yet and is not cached, so meshes added later are still
        // picked up.
        if (!src || src->meshes.empty()) return nullptr;
        c.mesh = src->meshes;
    }
    return &*c.mesh;
}

const std::vector<engine::Ref<engine::Material>>* GrassUtil::material() {
    Cache& c = C();
    if (!c.material) {
        TerrainMesh* src = Source();
        // As for the meshes, an empty list is retried on the next call.
        if (!src || src->materials.empty()) return nullptr;
        c.material = src->materials;
    }
    return &*c.material;
}

const GrassChunkBoxes* GrassUtil::bounds() {
    Cache& c = C();
    if (!c.bounds) {
        TerrainMesh* src = Source();
        if (!src) return nullptr;
        GrassChunkBoxes boxes;
        for (std::size_t k = 0; k < src->bounds.size(); ++k)
            if (src->bounds[k].halfSize.y > 0) boxes.emplace_back(src->bounds[k], static_cast<int>(k));
        c.bounds = std::move(boxes);
        // Built in the same step as the list, because the index refers to positions in exactly
        // this list. The second member of each pair keeps the chunk number, which differs from the
        // position once a chunk without grass has been skipped.
        c.index.Build(*c.bounds, src->chunkSize);
    }
    return &*c.bounds;
}

// Does not build anything: until bounds() has run, this is a cleared index that scans.
const GrassChunkIndex& GrassUtil::chunkIndex() { return C().index; }

// Takes a level from 0 to 2. The instances are first sorted into one list per chunk, then joined
// per brush into the packed arrays that FillBrush copies from. A failure is not cached and is
// tried again on the next call.
const GrassUtil::ChunkMatrices* GrassUtil::Level(int level) {
    Cache& c = C();
    if (c.levels[level]) return &*c.levels[level];
    TerrainMesh* src = Source();
    if (!src) return nullptr;
    const auto* meshes = mesh();
    // The first brush stands for the whole level: if it has no matrices, the level counts as
    // absent.
    const TerrainMesh::Matrices* first = src->GetMatrixByIdxPercent(0, level);
    if (!meshes || !first || first->empty()) {
        c.levels[level].reset();
        return nullptr;
    }
    ChunkGrid grid = src->grid();
    // A grid beyond the limit is treated like an unusable one: every brush gets an empty chunk
    // list.
    if (grid.chunkCount > ChunkGrid::kMaxChunks) grid.chunkCount = 0;
    const std::size_t chunks = grid.usable() ? static_cast<std::size_t>(grid.chunkCount) : 0;
    ChunkMatrices lists(meshes->size());
    for (std::size_t i = 0; i < meshes->size(); ++i) {
        // Brushes past the last matrix field share that last field.
        const int field = static_cast<int>(std::min<std::size_t>(i, TerrainMesh::kMaxBrushes - 1));
        const TerrainMesh::Matrices& matrices = *src->GetMatrixByIdxPercent(field, level);
        auto& perChunk = lists[i];
        perChunk.resize(chunks);
        if (chunks == 0) continue;
        for (const engine::Matrix4x4& m : matrices) {
            // Places an instance by the x and z of its translation; one that no chunk holds is
            // dropped.
            const int k = grid.FirstHolding(m.m03, m.m23);
            if (k >= 0) perChunk[static_cast<std::size_t>(k)].push_back(m);
        }
    }
    Cache::Packed& packed = c.packed[level];
    packed.matrices.assign(lists.size(), MatrixArray());
    packed.start.assign(lists.size(), std::vector<std::size_t>());
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::size_t count = 0;
        for (const MatrixArray& chunk : lists[i]) count += chunk.size();
        MatrixArray& all = packed.matrices[i];
        std::vector<std::size_t>& start = packed.start[i];
        all.reserve(count);
        start.reserve(lists[i].size() + 1);
        for (const MatrixArray& chunk : lists[i]) {
            // Chunk sizes 2, 0, 3 give starts 0, 2, 2 and the closing 5, so the size of chunk k is
            // start[k + 1] - start[k] for the last chunk too.
            start.push_back(all.size());
            all.insert(all.end(), chunk.begin(), chunk.end());
        }
        start.push_back(all.size());
    }
    // Stored last, so a level that is present always has its packed copy.
    c.levels[level] = std::move(lists);
    return &*c.levels[level];
}

const GrassUtil::ChunkMatrices* GrassUtil::matrixList() { return Level(0); }
const GrassUtil::ChunkMatrices* GrassUtil::matrixList1() { return Level(1); }
const GrassUtil::ChunkMatrices* GrassUtil::matrixList2() { return Level(2); }

void GrassUtil::SetCalCenterPos(float x, float y, float z, bool isForce) {
    calculateCenterPos = engine::Vector3(x, y, z);
    // Moves the remembered centre to the origin, so the next culling sees a different centre and
    // rebuilds even if the position given here is the old one.
    if (isForce) C().lastCentre = engine::Vector3(0, 0, 0);
}

engine::Vector3 GrassUtil::lastCenterPos() { return C().lastCentre; }

// Batches and their written marks are emptied together, as they must match in length. The
// remembered centre stays, so the batches remain empty until the centre changes or SetCalCenterPos
// forces a rebuild.
void GrassUtil::ClearAllGrass() {
    Cache& c = C();
    c.mesh.reset();
    c.material.reset();
    c.bounds.reset();
    c.index.Clear();
    c.distances.reset();
    c.instCount.reset();
    for (auto& l : c.levels) l.reset();
    for (auto& p : c.packed) p = Cache::Packed();
    std::fill(grassShader1023Cnt.begin(), grassShader1023Cnt.end(), 0);
    for (auto& batches : cacheGrassMatrix) batches.clear();
    for (auto& w : c.written) w.clear();
}

void GrassUtil::Reset() {
    ClearAllGrass();
    drawDistance = 50;
    defaultSplitDis = 50;
    cameraFrustumPlanes = {};
    calculateCenterPos = engine::Vector3(0, 0, 0);
    C().lastCentre = engine::Vector3(0, 0, 0);
    cacheGrassMatrix.assign(kBrushSlots, Batches());
    grassShader1023Cnt.assign(kBrushSlots, 0);
}

std::vector<GrassUtil::Batches>* GrassUtil::GetCameraAABBChunkMatrix() {
    return GetCameraAABBChunkMatrix(engine::Camera::Main());
}

// Returns null without a live camera, otherwise the shared cache itself, which the next rebuild
// overwrites in place.
std::vector<GrassUtil::Batches>* GrassUtil::GetCameraAABBChunkMatrix(engine::Camera* camera) {
    if (!camera || camera->IsDestroyed()) return nullptr;
    Cache& c = C();
    const engine::Vector3 cameraPos = camera->transform() ? camera->transform()->position() : engine::Vector3();
    // A centre within about 0.00001 of the origin counts as unset. The camera position taken here
    // is kept and does not follow the camera afterwards.
    if (calculateCenterPos.lengthSquared() < 1e-10f) calculateCenterPos = cameraPos;

    // The clip distances are changed just long enough to derive planes that end at drawDistance,
    // then put back so the camera renders with its own.
    const float nearClip = camera->nearClip(), farClip = camera->farClip();
    camera->set_nearClip(kFrustumNear);
    camera->set_farClip(static_cast<float>(drawDistance));
    cameraFrustumPlanes = engine::FrustumFromMatrix(camera->worldToClip());
    camera->set_nearClip(nearClip);
    camera->set_farClip(farClip);

    const engine::Vector3 centre = calculateCenterPos;
    const engine::Vector3 last = c.lastCentre;
    // Nothing is culled again while the centre stands still, even when the camera turns.
    if (centre.x == last.x && centre.y == last.y && centre.z == last.z) return &cacheGrassMatrix;

    // Both vectors can be reached from outside, and FillBrush indexes them without a check.
    if (cacheGrassMatrix.size() < kBrushSlots) cacheGrassMatrix.resize(kBrushSlots);
    if (grassShader1023Cnt.size() < kBrushSlots) grassShader1023Cnt.resize(kBrushSlots, 0);
    const auto* meshes = mesh();
    const int brushes = meshes ? static_cast<int>(std::min<std::size_t>(meshes->size(), kBrushSlots)) : 0;
    // One selection for the farthest view distance serves every brush: the frustum test does not
    // depend on the brush, and a nearer brush's chunks are those of it nearer than its distance.
    c.selected.clear();
    c.selectedDistance.clear();
    const auto* dists = distances();
    const GrassChunkBoxes* boxes = bounds();
    if (dists && boxes) {
        // Stays negative when no brush has a distance, and then nothing is selected. With
        // distances 30, 80 and 50 the one query uses 6400, and the first brush later keeps what
        // lies below 900.
        double farthest = -1;
        for (std::size_t j = 0; j < static_cast<std::size_t>(brushes) && j < dists->size(); ++j)
            farthest = std::max(farthest, static_cast<double>((*dists)[j]));
        if (farthest >= 0) {
            GrassChunkQuery query{centre, farthest * farthest, &cameraFrustumPlanes};
            c.index.Select(*boxes, query, c.selected);
            for (int pos : c.selected) c.selectedDistance.push_back(DistanceSquare(centre, (*boxes)[static_cast<std::size_t>(pos)].first.center));
        }
    }
    for (int j = 0; j < brushes; ++j) FillBrush(j);
    // Recorded only after the brushes are filled, as this is what lets later calls return early.
    c.lastCentre = centre;
    return &cacheGrassMatrix;
}

// Rebuilds the batches of one brush from the current selection, reusing their storage. It relies
// on `selected` and `selectedDistance` having been filled for this centre.
void GrassUtil::FillBrush(int j) {
    Cache& c = C();
    const std::size_t brush = static_cast<std::size_t>(j);
    int& inUse = grassShader1023Cnt[brush];
    const auto* dists = distances();
    const auto* counts = instCountArray();
    const GrassChunkBoxes* boxes = bounds();
    // A brush without its distance or batch size, or with a batch size of 0, draws nothing.
    if (!dists || !counts || brush >= dists->size() || brush >= counts->size() || (*counts)[brush] <= 0 || !boxes) {
        // Only the count is cleared; the old batches stay allocated but are not drawn.
        inUse = 0;
        return;
    }
    const std::size_t n = static_cast<std::size_t>(std::min((*counts)[brush], kMaxBatchSize));
    const double d = (*dists)[brush];
    // Up to s a chunk uses level 0, beyond it level 1. With drawDistance and defaultSplitDis at
    // 50, a brush seeing 30 uses level 0 throughout, while one seeing 80 switches where q exceeds
    // 2500.
    const double s = d < drawDistance ? d : static_cast<double>(defaultSplitDis);
    // The per-chunk lists are built with their packed copies.
    const Cache::Packed* full = matrixList() ? &c.packed[0] : nullptr;
    const Cache::Packed* half = matrixList1() ? &c.packed[1] : nullptr;

    Batches& batches = cacheGrassMatrix[brush];
    std::vector<std::size_t>& written = c.written[brush];
    if (written.size() != batches.size()) written.assign(batches.size(), n);  // unknown: the whole batch
    std::size_t total = 0;
    // Copies a run of matrices on from instance `total`, across batch boundaries.
    auto append = [&](const engine::Matrix4x4* from, std::size_t count) {
        while (count > 0) {
            // With n = 100, instance 250 goes to slot 50 of batch 2.
            const std::size_t b = total / n, slot = total % n;
            if (b >= batches.size()) {
                batches.emplace_back(n);
                written.push_back(0);
            }
            MatrixArray& batch = batches[b];
            // The batch size has changed since this batch was made, so it starts again with zero
            // matrices only.
            if (batch.size() != n) {
                batch.assign(n, engine::Matrix4x4());
                written[b] = 0;
            }
            const std::size_t run = std::min(n - slot, count);
            std::copy_n(from, run, batch.data() + slot);
            written[b] = std::max(written[b], slot + run);
            from += run;
            count -= run;
            total += run;
        }
    };
    const engine::Matrix4x4* runFrom = nullptr;
    std::size_t runCount = 0;
    for (std::size_t i = 0; i < c.selected.size(); ++i) {
        const double q = c.selectedDistance[i];
        // Strict like the test in Passes, so a brush gets the same chunks as from a query of its
        // own.
        if (!(q < d * d)) continue;
        const int k = (*boxes)[static_cast<std::size_t>(c.selected[i])].second;
        const Cache::Packed* source = q <= s * s ? full : half;
        if (!source || brush >= source->start.size() || k < 0 || static_cast<std::size_t>(k) + 1 >= source->start[brush].size())
            continue;
        const std::vector<std::size_t>& start = source->start[brush];
        const std::size_t count = start[static_cast<std::size_t>(k) + 1] - start[static_cast<std::size_t>(k)];
        if (count == 0) continue;
        const engine::Matrix4x4* from = source->matrices[brush].data() + start[static_cast<std::size_t>(k)];
        // Chunks that touch in the same packed array are copied together: 3, 4 and 5 at one level
        // make a single run. A gap or a change of level flushes it. The first flush has a count of
        // 0 and copies nothing.
        if (runFrom && runFrom + runCount == from) {
            runCount += count;
        } else {
            append(runFrom, runCount);
            runFrom = from;
            runCount = count;
        }
    }
    // The last run is still pending when the loop ends.
    append(runFrom, runCount);
    // Instances of an earlier rebuild behind the last one are not drawn: the partly filled batch
    // holds zero matrices from the last instance to its end.
    const std::size_t b = total / n, slot = total % n;
    if (b < batches.size() && batches[b].size() == n && !(batches[b][slot] == engine::Matrix4x4())) {
        // If 290 instances shrink to 250 with n = 100, batch 2 was written up to slot 90, so slots
        // 50 to 89 are zeroed. Later batches keep their contents and marks, for they lie beyond
        // the count in use.
        const std::size_t end = std::min(std::max(written[b], slot), n);
        std::fill(batches[b].begin() + static_cast<std::ptrdiff_t>(slot), batches[b].begin() + static_cast<std::ptrdiff_t>(end),
                  engine::Matrix4x4());
    }
    if (b < written.size()) written[b] = std::min(written[b], slot);
    // Rounds up: 250 instances at 100 per batch use 3 batches, none use 0.
    inUse = static_cast<int>((total + n - 1) / n);
}

}  // namespace vorne
