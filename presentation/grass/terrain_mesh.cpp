/*
 * Bakes placed grass into compact records and expands those records into matrices at run time. The
 * bake measures the terrain, lays a chunk grid over it, resolves a mesh and material per brush,
 * then writes full-density records and widens the chunk height ranges from the same pass over the
 * placed instances. On activation the records of brush 0 are thinned, the records are turned into
 * matrices, and view distances are filled in if the bake left too few. Two member-pointer tables
 * let loops reach the numbered fields by level and brush.
 */
#include "presentation/grass/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/instanced_shaders.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/grass/grass_records.h"
#include "presentation/grass/grass_util.h"
#include "presentation/pipeline/facade.h"

namespace vorne {

namespace {

using Records = TerrainMesh::Records;
using Matrices = TerrainMesh::Matrices;

// The numbered fields by level and brush.
constexpr Records TerrainMesh::* kRecordFields[3][8] = {
    {&TerrainMesh::matrixFloat0, &TerrainMesh::matrixFloat1, &TerrainMesh::matrixFloat2, &TerrainMesh::matrixFloat3,
     &TerrainMesh::matrixFloat4, &TerrainMesh::matrixFloat5, &TerrainMesh::matrixFloat6, &TerrainMesh::matrixFloat7},
    {&TerrainMesh::matrixFloat00, &TerrainMesh::matrixFloat11, &TerrainMesh::matrixFloat22,
     &TerrainMesh::matrixFloat33, &TerrainMesh::matrixFloat44, &TerrainMesh::matrixFloat55,
     &TerrainMesh::matrixFloat66, &TerrainMesh::matrixFloat77},
    {&TerrainMesh::matrixFloat000, &TerrainMesh::matrixFloat111, &TerrainMesh::matrixFloat222,
     &TerrainMesh::matrixFloat333, &TerrainMesh::matrixFloat444, &TerrainMesh::matrixFloat555,
     &TerrainMesh::matrixFloat666, &TerrainMesh::matrixFloat777},
};
// Indexed [level][brush] in the same order as kRecordFields. GenerateMatrix pairs the two tables
// by index, so an entry moved in one must move in the other, or a brush would be drawn from
// another brush's records.
constexpr Matrices TerrainMesh::* kMatrixFields[3][8] = {
    {&TerrainMesh::matrix0, &TerrainMesh::matrix1, &TerrainMesh::matrix2, &TerrainMesh::matrix3,
     &TerrainMesh::matrix4, &TerrainMesh::matrix5, &TerrainMesh::matrix6, &TerrainMesh::matrix7},
    {&TerrainMesh::matrix00, &TerrainMesh::matrix11, &TerrainMesh::matrix22, &TerrainMesh::matrix33,
     &TerrainMesh::matrix44, &TerrainMesh::matrix55, &TerrainMesh::matrix66, &TerrainMesh::matrix77},
    {&TerrainMesh::matrix000, &TerrainMesh::matrix111, &TerrainMesh::matrix222, &TerrainMesh::matrix333,
     &TerrainMesh::matrix444, &TerrainMesh::matrix555, &TerrainMesh::matrix666, &TerrainMesh::matrix777},
};

// Guards the table lookups of the accessors below. The brush comes first here, while the tables
// take the level first.
bool ValidPair(int idx, int percent) { return idx >= 0 && idx < TerrainMesh::kMaxBrushes && percent >= 0 && percent < 3; }

// Adds up the index lists of all submeshes, so submeshes of 30 and 36 indices count as 66. A null
// mesh counts as 0, which DistanceAndBatchFor puts in its smallest size class.
std::size_t IndexCount(const engine::Mesh* mesh) {
    if (!mesh) return 0;
    std::size_t n = 0;
    for (int s = 0; s < mesh->subMeshCount(); ++s) n += mesh->triangles(s).size();
    return n;
}

void HideEditModel(const std::vector<engine::Ref<engine::Material>>& materials) {
    for (const auto& m : materials)
        if (m) m->SetFloat(TerrainMesh::kEditModelShow, 0.0f);
}

}  // namespace

// Starts with eight null parent slots; the bake refuses to run until at least the first one is
// set.
TerrainMesh::TerrainMesh() : grassParTrans(kMaxBrushes) {}

Records* TerrainMesh::GetMatrixFloatByIdxPercent(int idx, int percent) {
    return ValidPair(idx, percent) ? &(this->*kRecordFields[percent][idx]) : nullptr;
}

const Records* TerrainMesh::GetMatrixFloatByIdxPercent(int idx, int percent) const {
    return ValidPair(idx, percent) ? &(this->*kRecordFields[percent][idx]) : nullptr;
}

// Grows by replacement, not by resize: a larger request drops the old matrices and invalidates
// references to them. A negative length is taken as 0, which leaves the array as it is.
Matrices* TerrainMesh::GetMatrixByIdxPercent(int idx, int percent, int length) {
    if (!ValidPair(idx, percent)) return nullptr;
    Matrices& m = this->*kMatrixFields[percent][idx];
    const std::size_t want = static_cast<std::size_t>(std::max(length, 0));
    if (m.size() < want) m = Matrices(want);
    return &m;
}

const Matrices* TerrainMesh::GetMatrixByIdxPercent(int idx, int percent) const {
    return ValidPair(idx, percent) ? &(this->*kMatrixFields[percent][idx]) : nullptr;
}

void TerrainMesh::ClearMatrix() {
    for (auto& level : kMatrixFields)
        for (auto field : level) (this->*field).clear();
}

void TerrainMesh::ClearMatrixFloat() {
    for (auto& level : kRecordFields)
        for (auto field : level) (this->*field).clear();
}

void TerrainMesh::ClearArrays() {
    ClearMatrix();
    ClearMatrixFloat();
}

// The second index 0 is the brush; the loop runs over its full, half and quarter arrays, both
// matrices and records.
void TerrainMesh::ClearNeedData() {
    for (int level = 0; level < kLevels; ++level) {
        (this->*kMatrixFields[level][0]).clear();
        (this->*kRecordFields[level][0]).clear();
    }
}

// Also empties the parent list, so a later bake stops with kNoParent until parents are assigned
// again. The chunk size goes back to its default of 10.
void TerrainMesh::ClearGrassData() {
    terrain = {};
    grassParTrans.clear();
    bounds.clear();
    distances.clear();
    instCountArray.clear();
    chunkSize = 10;
    chunkCount = chunkXCount = chunkZCount = 0;
    ClearArrays();
    GrassUtil::ClearAllGrass();
}

// Stores the extent along z in the y component of terrainSizeXZ, which is where the bake reads it.
// When neither a terrain nor the colour-map renderer is found, the former size stays and the
// result is false.
bool TerrainMesh::BakeTerrainSize(engine::Terrain* t) {
    if (t) {
        const engine::Vector3 s = t->size();
        terrainSizeXZ = engine::Vector4(s.x, s.z, 0, 0);
        return true;
    }
    // Scenes painted with the grass package keep their extent on its colour-map renderer.
    if (engine::SceneObject* go = engine::SceneObject::Find(kColormapObject)) {
        if (auto* r = go->GetComponent<engine::Renderer>()) {
            const engine::Vector3 s = r->worldBounds().size();
            terrainSizeXZ = engine::Vector4(s.x, s.z, 0, 0);
            return true;
        }
    }
    engine::Log::Error(kTerrainNotChosen);
    return false;
}

// A terrain set on the component wins over the active one. With neither, a null is passed on,
// which selects the colour-map fallback.
void TerrainMesh::GetTerrainSize(bool /*needSave*/) {
    engine::Terrain* t = terrain ? terrain.get() : engine::Terrain::Active();
    BakeTerrainSize(t);
}

// Stock grass is recognised by its shader name and takes the global draw distance. Other meshes
// get distance 32 and smaller batches the heavier they are: 201 indices give 10, 200 give 100, 50
// give 200. A null material simply counts as not stock.
void TerrainMesh::DistanceAndBatchFor(const engine::Mesh* mesh, const engine::Material* material,
                                      std::uint32_t& distance, int& batchSize) {
    const engine::Shader* shader = material ? material->shader() : nullptr;
    if (shader && shader->description().name == engine::kStockGrassShaderName) {
        distance = GrassUtil::drawDistance;
        batchSize = 1022;
        return;
    }
    distance = 32;
    const std::size_t indices = IndexCount(mesh);
    batchSize = indices > 200 ? 10 : indices > 50 ? 100 : 200;
}

// The arrays are emptied before any check, so a bake that stops early leaves no records or
// matrices behind. The checks run in order because later steps index with the values they
// establish.
void TerrainMesh::GetTerrainMesh() {
    ClearArrays();
    if (sceneObject() && !sceneObject()->HasTag(kTag)) sceneObject()->set_tag(std::string(kTag));
    if (!terrain) terrain = engine::Ref<engine::Terrain>(engine::Terrain::Active());
    engine::Terrain* t = terrain.get();
    if (!t) {
        engine::Log::Error(kNoTerrain);
        return;
    }
    BakeTerrainSize(t);
    if (grassParTrans.empty() || !grassParTrans[0]) {
        engine::Log::Error(kNoParent);
        return;
    }
    const int n = std::min(t->treePrototypeCount(), kMaxBrushes);
    if (n < 1) {
        engine::Log::Error(kNoBrushes);
        return;
    }
    // Must come before the next check, which indexes the parent list at n - 1.
    if (static_cast<int>(grassParTrans.size()) < n) {
        engine::Log::Error(kMoreBrushesThanParents);
        return;
    }
    if (!grassParTrans[static_cast<std::size_t>(n - 1)]) {
        engine::Log::Error(kParentCountMismatch);
        return;
    }

    // Chunk grid over the terrain's extent, from the world origin.
    const float sizeX = terrainSizeXZ.x, sizeZ = terrainSizeXZ.y;
    // The limit on chunks per side keeps a huge quotient from overflowing the conversion to int
    // below. A grid that fails here gets zero chunks.
    const bool gridOk = chunkSize > 0 && std::isfinite(chunkSize) && std::isfinite(sizeX) && std::isfinite(sizeZ) &&
                        sizeX / chunkSize < 1e5f && sizeZ / chunkSize < 1e5f;
    // Rounding up covers a partly filled last chunk: a side of 95 with chunks of 10 gives 10
    // chunks, not 9.
    chunkXCount = gridOk ? static_cast<int>(std::ceil(sizeX / chunkSize)) : 0;
    chunkZCount = gridOk ? static_cast<int>(std::ceil(sizeZ / chunkSize)) : 0;
    // Multiplied in 64 bits, since two sides near 100000 would give about 10^10, beyond a 32-bit
    // int. Only after the limit below is the product taken as an int; 512 by 512 chunks just fits.
    const long long cells = static_cast<long long>(chunkXCount) * chunkZCount;
    if (cells > ChunkGrid::kMaxChunks) chunkXCount = chunkZCount = 0;
    chunkCount = chunkXCount * chunkZCount;
    // A copy of the grid values, so it has to be taken after the chunk counts are final.
    const ChunkGrid g = grid();
    terrainBounds.assign(static_cast<std::size_t>(chunkCount), TerrainBounds());
    for (int k = 0; k < chunkCount; ++k) terrainBounds[static_cast<std::size_t>(k)] = g.Chunk(k);
    bounds.assign(static_cast<std::size_t>(chunkCount), engine::Bounds());

    // One entry per baked brush: brushes of an earlier bake with more of them must not linger.
    const auto brushes = static_cast<std::size_t>(n);
    meshes.assign(brushes, {});
    materials.assign(brushes, {});
    distances.assign(brushes, 0);
    instCountArray.assign(brushes, 0);
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* source = t->treePrototypes()[static_cast<std::size_t>(i)].prefab.get();
        // For a prefab with detail levels, the first renderer of the most detailed level stands
        // for the brush. If that level has none, source becomes null and the brush keeps a null
        // mesh and material.
        if (source) {
            if (auto* lod = source->GetComponent<engine::LodGroup>()) {
                const auto& levels = lod->levels();
                engine::Renderer* first = !levels.empty() && !levels[0].renderers.empty() ? levels[0].renderers[0].get() : nullptr;
                source = first ? first->sceneObject() : nullptr;
            }
        }
        auto* filter = source ? source->GetComponent<engine::MeshFilter>() : nullptr;
        // Taken from the filter's own object, so that mesh and material belong together.
        auto* renderer = filter && filter->sceneObject() ? filter->sceneObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        const auto idx = static_cast<std::size_t>(i);
        meshes[idx] = engine::Ref<engine::Mesh>(filter ? filter->mesh() : nullptr);
        materials[idx] = engine::Ref<engine::Material>(renderer ? renderer->sharedMaterial() : nullptr);
        DistanceAndBatchFor(meshes[idx].get(), materials[idx].get(), distances[idx], instCountArray[idx]);
        if (materials[idx]) materials[idx]->SetFloat(kEditModelShow, 0.0f);
    }

    for (int i = 0; i < n; ++i) {
        // Only the first and last parents were checked above; a null one in between leaves its
        // brush with empty records.
        engine::Transform* parent = grassParTrans[static_cast<std::size_t>(i)].get();
        Records records;
        if (parent) {
            records.reserve(static_cast<std::size_t>(parent->childCount()) * kGrassRecordValues);
            for (engine::Transform* child : parent->children()) {
                const engine::Vector3 p = child->position();
                const engine::Vector3 s = child->localScale();
                // Returning true goes on to further chunks, because grass on a shared edge counts
                // for each chunk touching it: with chunks of 10, a point at x 10, z 5 widens
                // chunks 0 and 1. Grass outside the grid widens none but is still recorded.
                g.ForEachHolding(p.x, p.z, [&](int k) {
                    // The y scale serves as the height: an instance at y 3 with scale 2 spans 2 to
                    // 4.
                    terrainBounds[static_cast<std::size_t>(k)].UpdateSizeY(p, s.y);
                    return true;
                });
                AppendGrassRecord(records, p, child->rotation(), s);
            }
        }
        // Only full density is baked; the thinner levels stay empty until GenerateMatrixFloat12
        // runs, and that fills them for brush 0 alone.
        this->*kRecordFields[0][i] = std::move(records);
    }

    for (int k = 0; k < chunkCount; ++k) {
        const TerrainBounds& tb = terrainBounds[static_cast<std::size_t>(k)];
        // Turns the rectangle and height range into centre and half size. A chunk over x 10 to 20
        // with heights 0 to 4 gets centre x 15, y 2 and half sizes 5 and 2. Chunk Z lies in the y
        // component of MinXZ and MaxXZ.
        const engine::Vector3 c((tb.MinXZ.x + tb.MaxXZ.x) / 2, (tb.SizeY.x + tb.SizeY.y) / 2, (tb.MinXZ.y + tb.MaxXZ.y) / 2);
        engine::Bounds& b = bounds[static_cast<std::size_t>(k)];
        b.center = c;
        b.halfSize = engine::Vector3(std::fabs(tb.MaxXZ.x - c.x), std::fabs(tb.SizeY.y - c.y), std::fabs(tb.MaxXZ.y - c.z));
    }
    engine::Log::Info(kBakeDone);
}

// The quarter level is thinned from the half level, so the order of the two calls matters. With no
// full-density records, both thinner levels are left as they were.
void TerrainMesh::GenerateMatrixFloat12() {
    if (matrixFloat0.empty()) return;
    matrixFloat00 = ThinGrassRecords(matrixFloat0);
    matrixFloat000 = ThinGrassRecords(matrixFloat00);
}

void TerrainMesh::GenerateMatrix() {
    const int brushes = static_cast<int>(std::min<std::size_t>(meshes.size(), kMaxBrushes));
    for (int i = 0; i < brushes; ++i) {
        for (int level = 0; level < kLevels; ++level) {
            // The pair is always valid here, with brushes capped at 8 and levels at 3, so neither
            // accessor returns null.
            const Records& records = *GetMatrixFloatByIdxPercent(i, level);
            CheckGrassRecordLength(records, i, level);
            const std::size_t count = GrassRecordCount(records);
            Matrices& out = *GetMatrixByIdxPercent(i, level, static_cast<int>(count));
            for (std::size_t k = 0; k < count; ++k) out[k] = GrassRecordMatrix(records, k);
        }
    }
}

// Keeps the baked distances when they cover every mesh. Otherwise both arrays are rebuilt from
// scratch, and a mesh without a matching material is judged by its index count alone.
void TerrainMesh::GenDistance() {
    if (distances.size() >= meshes.size()) return;
    const std::size_t n = meshes.size();
    distances.assign(n, 0);
    instCountArray.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        DistanceAndBatchFor(meshes[i].get(), i < materials.size() ? materials[i].get() : nullptr, distances[i],
                            instCountArray[i]);
}

// Thinning has to come first, because the expansion reads the half and quarter records it
// produces.
void TerrainMesh::Generate() {
    GenerateMatrixFloat12();
    GenerateMatrix();
    GenDistance();
}

void TerrainMesh::OnActivated() {
    HideEditModel(materials);
    Generate();
}

// Switches the grass render feature off before the cached matrices are cleared.
void TerrainMesh::OnDeactivated() {
    RenderFeatureManager::SetFeatureActive(std::string(GrassUtil::kFeatureName), false);
    GrassUtil::ClearAllGrass();
}

}  // namespace vorne
