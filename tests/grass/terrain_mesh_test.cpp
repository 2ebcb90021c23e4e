// The bake and the run-time expansion of TerrainMesh: the chunk grid from the world origin, the
// height ranges of chunks (shared edges widen both), the records in child order, the bake's
// refusals, the thinning of brush 0, the matrices, and the view distance and batch size per brush.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/lod_group.h"
#include "engine/render/pipeline.h"
#include "presentation/grass/grass_records.h"
#include "presentation/grass/grass_render_pass_feature.h"
#include "tests/grass/grass_scene.h"

namespace grass_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using vorne::TerrainMesh;

// The chunk side is 10 units and the index runs along x first, then z: chunk = row * 10 + column
// on this 95 by 40 terrain. The expected numbers below all follow from that, so a change of chunk
// size or of index order breaks them together.
TEST(TerrainMeshBake, ChunkGridStartsAtTheOriginAndEdgesWidenBothChunks) {
    GrassScene s(95, 40);
    s.AddBrush();
    s.AddInstance(0, {10, 2, 5}, {1, 4, 1});   // on the edge of chunks 0 and 1
    s.AddInstance(0, {35, 1, 15}, {1, 2, 1});  // inside chunk 13
    engine::LogCapture log;
    s.mesh->GetTerrainMesh();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, TerrainMesh::kBakeDone));
    EXPECT_TRUE(s.data->HasTag("GrassData"));

    const TerrainMesh& m = *s.mesh;
    EXPECT_EQ(m.terrainSizeXZ, engine::Vector4(95, 40, 0, 0));
    // 95 / 10 is rounded up, so the tenth column reaches past the terrain's edge at x = 95. 40 /
    // 10 divides evenly and gives no extra row.
    EXPECT_EQ(m.chunkXCount, 10);
    EXPECT_EQ(m.chunkZCount, 4);
    ASSERT_EQ(m.chunkCount, 40);
    ASSERT_EQ(m.terrainBounds.size(), 40u);
    ASSERT_EQ(m.bounds.size(), 40u);
    // Chunk 13 is 1 * 10 + 3, so row 1 and column 3: x from 30 to 40, z from 10 to 20.
    EXPECT_EQ(m.terrainBounds[13].MinXZ, Vector2(30, 10));
    EXPECT_EQ(m.terrainBounds[13].MaxXZ, Vector2(40, 20));

    // y 2 with height 4 spans 0..4 in both chunks that share x = 10.
    for (int k : {0, 1}) {
        EXPECT_EQ(m.terrainBounds[static_cast<std::size_t>(k)].SizeY, Vector2(0, 4)) << k;
        // The box is the height range in centre and half-size form: 0..4 gives centre (0 + 4) / 2
        // = 2 and half-size 2.
        EXPECT_EQ(m.bounds[static_cast<std::size_t>(k)].center.y, 2.0f) << k;
        EXPECT_EQ(m.bounds[static_cast<std::size_t>(k)].halfSize.y, 2.0f) << k;
    }
    EXPECT_EQ(m.terrainBounds[13].SizeY, Vector2(0, 2));
    EXPECT_EQ(m.bounds[13].center, Vector3(35, 1, 15));
    EXPECT_EQ(m.bounds[13].halfSize, Vector3(5, 1, 5));
    // A chunk without grass keeps a flat box at height 0.
    EXPECT_EQ(m.bounds[20].halfSize.y, 0.0f);
    // Chunk 20 is row 2, column 0, so its centre lies at x = 5 and z = 25 even though nothing
    // grows there.
    EXPECT_EQ(m.bounds[20].center, Vector3(5, 0, 25));

    // Records in child order, 9 values each.
    ASSERT_EQ(m.matrixFloat0.size(), 18u);
    // Values are stored as hundredths in whole numbers: x = 10 becomes 1000, and the height 4 at
    // offset 7 becomes 400.
    EXPECT_EQ(m.matrixFloat0[0], 1000);
    EXPECT_EQ(m.matrixFloat0[7], 400);
    // The second record begins at offset 9, so offset 11 is its z: 15 * 100 = 1500.
    EXPECT_EQ(m.matrixFloat0[9], 3500);
    EXPECT_EQ(m.matrixFloat0[11], 1500);
}

// Checks where each brush's mesh and material come from, and that distance and batch size are then
// derived from the mesh and material finally chosen, not from the prototype's own.
TEST(TerrainMeshBake, BrushesTakeTheirPrototypesMeshAndMaterial) {
    GrassScene s;
    engine::Mesh* quad = engine::Mesh::CreateQuad();
    engine::Material* stock = GrassMaterial();
    // Set to 1 beforehand so that the 0 read after the bake can only have been written by the
    // bake, on the material itself and not on a copy.
    stock->SetFloat(TerrainMesh::kEditModelShow, 1);
    s.AddBrush(quad, stock);
    // The second prototype carries a level-of-detail group: its first level's first renderer wins.
    const int b = s.AddBrush(MeshWithIndices(201), engine::Material::Create());
    // The group's mesh has 60 indices and the prototype's own has 201. The two fall in different
    // batch classes (100 and 10), so the batch size below also tells which mesh was used.
    engine::SceneObject* lod0 = engine::SceneObject::Create("lod0");
    engine::Mesh* lodMesh = MeshWithIndices(60);
    lod0->AddComponent<engine::MeshFilter>()->set_mesh(lodMesh);
    auto* lodRenderer = lod0->AddComponent<engine::MeshRenderer>();
    engine::Material* lodMaterial = engine::Material::Create();
    lodRenderer->set_sharedMaterial(lodMaterial);
    engine::SceneObject* proto = s.terrain->treePrototypes()[static_cast<std::size_t>(b)].prefab.get();
    proto->AddComponent<engine::LodGroup>()->set_levels({engine::LodLevel(0.5f, {lodRenderer})});
    s.AddInstance(0, {1, 0, 1});

    s.mesh->GetTerrainMesh();
    const TerrainMesh& m = *s.mesh;
    // Only a lower bound is needed: the assertion guards the indexing by brush 0 and 1 that
    // follows.
    ASSERT_GE(m.meshes.size(), 2u);
    EXPECT_EQ(m.meshes[0].get(), quad);
    EXPECT_EQ(m.materials[0].get(), stock);
    EXPECT_EQ(m.meshes[1].get(), lodMesh);
    EXPECT_EQ(m.materials[1].get(), lodMaterial);
    // Stock grass takes its distance from the static drawDistance and the large batch of 1022.
    // Other materials get the fixed 32 and a batch chosen by index count.
    EXPECT_EQ(m.distances[0], vorne::GrassUtil::drawDistance);
    EXPECT_EQ(m.instCountArray[0], 1022);
    EXPECT_EQ(m.distances[1], 32u);
    EXPECT_EQ(m.instCountArray[1], 100);  // 60 indices
    EXPECT_EQ(stock->GetFloat(TerrainMesh::kEditModelShow), 0.0f);
    EXPECT_TRUE(m.matrixFloat1.empty());  // no instances under brush 1
}

// Each case breaks one precondition of an otherwise valid scene, so the expected message names the
// check that stopped the bake. A refusal must leave no records behind, neither new nor from an
// earlier bake.
TEST(TerrainMeshBake, RefusalsLogAndWriteNoRecords) {
    struct Case {
        const char* what;
        std::string_view message;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // scene it has to damage.
        void (*arrange)(GrassScene&);
    } cases[] = {
        {"no terrain", TerrainMesh::kNoTerrain, [](GrassScene& s) { engine::Object::DestroyNow(s.terrain->sceneObject()); }},
        {"no parent", TerrainMesh::kNoParent, [](GrassScene& s) { s.mesh->grassParTrans[0] = {}; }},
        {"no brushes", TerrainMesh::kNoBrushes, [](GrassScene& s) { s.terrain->set_treePrototypes({}); }},
        {"fewer parents than brushes", TerrainMesh::kMoreBrushesThanParents,
         [](GrassScene& s) {
             // Two brushes against one parent: the lengths alone are enough to refuse.
             s.AddBrush();
             s.mesh->grassParTrans.resize(1);
         }},
        {"last parent missing", TerrainMesh::kParentCountMismatch,
         [](GrassScene& s) {
             // Here the lengths agree, two and two, but the last entry is null, which has a
             // message of its own.
             s.AddBrush();
             s.mesh->grassParTrans[1] = {};
         }},
    };
    for (const Case& c : cases) {
        // Declared before the scene, so it is destroyed after it, once in each round of the loop.
        vorne_test::CleanSlate slate;
        GrassScene s;
        s.AddBrush();
        s.AddInstance(0, {1, 0, 1});
        // Leftovers under a brush this scene does not have. They must vanish too, which shows that
        // the arrays are emptied before the checks and for all brushes, not just those in use.
        s.mesh->matrixFloat3 = {1, 2, 3};
        c.arrange(s);
        // Capture starts after the scene was damaged, so only lines from the bake itself are seen.
        engine::LogCapture log;
        s.mesh->GetTerrainMesh();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.what;
        EXPECT_FALSE(log.Contains(TerrainMesh::kBakeDone)) << c.what;
        EXPECT_TRUE(s.mesh->matrixFloat0.empty()) << c.what;
        EXPECT_TRUE(s.mesh->matrixFloat3.empty()) << c.what << ": the arrays are emptied first";
        EXPECT_EQ(s.mesh->chunkCount, 0) << c.what;
        // The tag is set even when the bake is refused, so it is no sign that records exist.
        EXPECT_TRUE(s.data->HasTag("GrassData")) << c.what;
    }
}

// With the terrain destroyed, the size has to come from the colour map object. The first call
// finds neither and logs an error; the second finds the object that was added in between.
TEST(TerrainMeshBake, SizeWithoutTerrainComesFromTheColourMapOrIsRefused) {
    GrassScene s;
    engine::Object::DestroyNow(s.terrain->sceneObject());
    {
        engine::LogCapture log;
        s.mesh->GetTerrainSize(false);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, TerrainMesh::kTerrainNotChosen));
    }
    engine::SceneObject* map = engine::SceneObject::Create(std::string(TerrainMesh::kColormapObject));
    // A cube of side 1 scaled by 60 and 30 measures 60 by 30 on the ground, which is the size
    // expected below.
    map->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube(1));
    map->AddComponent<engine::MeshRenderer>();
    map->transform()->set_localScale({60, 1, 30});
    s.mesh->GetTerrainSize(true);
    EXPECT_EQ(s.mesh->terrainSizeXZ, engine::Vector4(60, 30, 0, 0));
}

// Enabling expands the records: brush 0 is thinned, every level gets its matrices.
TEST(TerrainMeshEnable, ThinsBrushZeroAndBuildsMatrices) {
    // Half density keeps records 0, 2, 4 and so on, quarter density 0, 4 and so on, with the count
    // rounded down. Five records give 5 / 2 = 2 and 5 / 4 = 1, so record 4 is dropped although its
    // index is even. A single record leaves both thinned levels empty.
    struct Case {
        int records;
        std::vector<int> half;     // full-level records kept at half density
        std::vector<int> quarter;  // and at quarter density
    } cases[] = {{5, {0, 2}, {0}}, {1, {}, {}}, {8, {0, 2, 4, 6}, {0, 4}}};
    for (const Case& c : cases) {
        vorne_test::CleanSlate slate;
        GrassScene s;
        s.AddBrush();
        // Each instance gets its own x, so equal matrices below mean the same record and not just
        // a similar one.
        for (int i = 0; i < c.records; ++i) s.AddInstance(0, {1.0f + i, 0, 2});
        s.BakeAndEnable();
        const TerrainMesh& m = *s.mesh;
        ASSERT_EQ(m.matrix0.size(), static_cast<std::size_t>(c.records));
        // Counts are asserted before the loops index into the arrays by the expected positions.
        ASSERT_EQ(vorne::GrassRecordCount(m.matrixFloat00), c.half.size()) << c.records;
        ASSERT_EQ(vorne::GrassRecordCount(m.matrixFloat000), c.quarter.size()) << c.records;
        ASSERT_EQ(m.matrix00.size(), c.half.size());
        ASSERT_EQ(m.matrix000.size(), c.quarter.size());
        // The thinned matrices are compared with those of the full level, which the last loop in
        // turn checks against the baked records.
        for (std::size_t k = 0; k < c.half.size(); ++k) EXPECT_EQ(m.matrix00[k], m.matrix0[static_cast<std::size_t>(c.half[k])]);
        for (std::size_t k = 0; k < c.quarter.size(); ++k)
            EXPECT_EQ(m.matrix000[k], m.matrix0[static_cast<std::size_t>(c.quarter[k])]);
        for (int i = 0; i < c.records; ++i)
            EXPECT_EQ(m.matrix0[static_cast<std::size_t>(i)], vorne::GrassRecordMatrix(m.matrixFloat0, static_cast<std::size_t>(i)));
    }
}

// Calls GenDistance directly on a bare TerrainMesh: it needs only the meshes and materials, no
// scene and no bake.
TEST(TerrainMeshEnable, DistanceAndBatchSizeByMeshAndShader) {
    // Above 200 indices the batch is 10, from 51 to 200 it is 100, and at 48 or fewer it is 200.
    // The stock shader overrides this: 600 indices still give 1022, with a distance of 50 from
    // drawDistance.
    struct Case {
        int indices;
        bool stock;
        std::uint32_t distance;
        int batch;
    } cases[] = {
        {201, false, 32, 10}, {200, false, 32, 100}, {51, false, 32, 100},
        {48, false, 32, 200}, {0, false, 32, 200},   {600, true, 50, 1022},
    };
    for (const Case& c : cases) {
        vorne_test::CleanSlate slate;
        TerrainMesh tm;
        tm.meshes = {engine::Ref<engine::Mesh>(MeshWithIndices(c.indices))};
        tm.materials = {engine::Ref<engine::Material>(c.stock ? GrassMaterial() : engine::Material::Create())};
        tm.GenDistance();
        ASSERT_EQ(tm.distances.size(), 1u);
        EXPECT_EQ(tm.distances[0], c.distance) << c.indices;
        EXPECT_EQ(tm.instCountArray[0], c.batch) << c.indices;
    }
    // Stock grass follows GrassUtil.drawDistance.
    vorne::GrassUtil::drawDistance = 70;
    TerrainMesh tm;
    // The second mesh is null and has no material at all. It counts as zero indices and not stock,
    // hence 32 and 200.
    tm.meshes = {engine::Ref<engine::Mesh>(MeshWithIndices(3)), {}};
    tm.materials = {engine::Ref<engine::Material>(GrassMaterial())};  // shorter than the meshes
    tm.GenDistance();
    ASSERT_EQ(tm.distances.size(), 2u);
    EXPECT_EQ(tm.distances[0], 70u);
    EXPECT_EQ(tm.distances[1], 32u);
    EXPECT_EQ(tm.instCountArray[1], 200);
    // Already as long as the meshes: kept.
    tm.distances = {5, 6};
    tm.instCountArray = {7, 8};
    tm.GenDistance();
    // A rebuild would have put 70 and 32 back. Values set by hand therefore survive as long as the
    // lengths match.
    EXPECT_EQ(tm.distances, (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(tm.instCountArray, (std::vector<int>{7, 8}));
}

// Bake and enable are separate steps here so that the arrays can be altered between them, as a
// damaged asset would be.
TEST(TerrainMeshEnable, RecordArraysOfOddLengthReadOnlyWholeRecords) {
    GrassScene s;
    s.AddBrush();
    s.AddBrush();
    s.AddInstance(0, {1, 0, 1});
    s.mesh->GetTerrainMesh();
    // Twelve values: one record and three strays; brush 1 gets a bare stray value.
    s.mesh->matrixFloat0.insert(s.mesh->matrixFloat0.end(), {7, 7, 7});
    s.mesh->matrixFloat1 = {42};
    engine::LogCapture log;
    // Activation expands the records. Of 12 values 12 / 9 = 1 record is read, and of the single
    // value none; the remainder is reported as an error rather than read past the end.
    s.data->SetActive(true);
    EXPECT_EQ(s.mesh->matrix0.size(), 1u);
    EXPECT_TRUE(s.mesh->matrix1.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not whole records"));
    // One whole record is too few for half density: 1 / 2 = 0.
    EXPECT_TRUE(s.mesh->matrixFloat00.empty());
}

TEST(TerrainMeshEnable, SecondEnableKeepsDistancesAndRecordsExpandAgain) {
    GrassScene s;
    s.AddBrush();
    s.AddInstance(0, {1, 0, 1});
    s.BakeAndEnable();
    // Neither 12 nor 3 is a value GenDistance would derive, so finding them again shows that
    // nothing was recomputed.
    s.mesh->distances[0] = 12;
    s.mesh->instCountArray[0] = 3;
    s.data->SetActive(false);
    s.data->SetActive(true);
    EXPECT_EQ(s.mesh->distances[0], 12u);
    EXPECT_EQ(s.mesh->instCountArray[0], 3);
    // One matrix, not two: enabling again replaces the expanded matrices and does not append to
    // them.
    EXPECT_EQ(s.mesh->matrix0.size(), 1u);
}

// The member's digit is the brush, and the number of times it is repeated is the level plus one:
// brush 7 at level 1 is matrixFloat77.
TEST(TerrainMeshArrays, LookupsByBrushAndLevel) {
    TerrainMesh tm;
    EXPECT_EQ(tm.GetMatrixFloatByIdxPercent(0, 0), &tm.matrixFloat0);
    EXPECT_EQ(tm.GetMatrixFloatByIdxPercent(7, 1), &tm.matrixFloat77);
    EXPECT_EQ(tm.GetMatrixFloatByIdxPercent(3, 2), &tm.matrixFloat333);
    // Brushes run from 0 to 7 and levels from 0 to 2. One step outside on either side gives null,
    // so callers must test the result.
    for (auto [idx, percent] : {std::pair{8, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
        EXPECT_EQ(tm.GetMatrixFloatByIdxPercent(idx, percent), nullptr);
        EXPECT_EQ(tm.GetMatrixByIdxPercent(idx, percent, 1), nullptr);
    }
    // Reused while long enough, replaced by an exact-length array otherwise.
    auto* a = tm.GetMatrixByIdxPercent(2, 1, 4);
    ASSERT_EQ(a, &tm.matrix22);
    EXPECT_EQ(a->size(), 4u);
    (*a)[0] = engine::Matrix4x4::identity();
    // Asking for 3 returns the array of 4 with its contents intact. Callers must go by their own
    // count, since size() may be larger and the tail may hold old matrices.
    EXPECT_EQ(tm.GetMatrixByIdxPercent(2, 1, 3)->size(), 4u);
    EXPECT_EQ(tm.matrix22[0], engine::Matrix4x4::identity());
    // Six does not fit into four, so a new array takes its place and the identity written earlier
    // is gone: growing does not keep the contents.
    EXPECT_EQ(tm.GetMatrixByIdxPercent(2, 1, 6)->size(), 6u);
    EXPECT_EQ(tm.matrix22[0], engine::Matrix4x4());
}

// ClearNeedData empties the arrays of brush 0 and leaves brush 1 alone. ClearGrassData then drops
// the rest of the baked state, but not everything.
TEST(TerrainMeshArrays, ClearingOperations) {
    GrassScene s;
    s.AddBrush();
    s.AddBrush();
    s.AddInstance(0, {1, 0, 1});
    s.AddInstance(1, {1, 0, 1});
    s.BakeAndEnable();
    TerrainMesh& m = *s.mesh;
    m.ClearNeedData();
    EXPECT_TRUE(m.matrix0.empty());
    EXPECT_TRUE(m.matrixFloat0.empty());
    EXPECT_FALSE(m.matrix1.empty());
    EXPECT_FALSE(m.matrixFloat1.empty());
    m.ClearGrassData();
    EXPECT_TRUE(m.matrix1.empty());
    EXPECT_TRUE(m.matrixFloat1.empty());
    EXPECT_TRUE(m.grassParTrans.empty());
    EXPECT_TRUE(m.bounds.empty());
    EXPECT_TRUE(m.distances.empty());
    EXPECT_FALSE(m.terrain);
    EXPECT_EQ(m.chunkSize, 10.0f);
    EXPECT_EQ(m.chunkCount, 0);
    // Meshes and terrainBounds outlive the clearing. chunkCount is 0 by now while terrainBounds
    // still holds 100 entries, so the count must not be taken for its length.
    EXPECT_EQ(m.meshes.size(), 2u);
    EXPECT_EQ(m.terrainBounds.size(), 100u);
}

// The feature belongs to the pipeline's renderer and not to the scene, so disabling the component
// has an effect beyond its own object.
TEST(TerrainMeshEnable, DisablingSwitchesTheGrassFeatureOffAndForgetsTheCache) {
    engine::PipelineAsset* asset = engine::PipelineAsset::current();
    auto* feature = vorne::GrassRenderPassFeature::Make();
    asset->renderer()->AddFeature(feature);
    GrassScene s;
    s.AddBrush();
    s.AddInstance(0, {1, 0, 1});
    s.BakeAndEnable();
    ASSERT_NE(vorne::GrassUtil::mesh(), nullptr);
    // A made-up count, so that the 0 after disabling proves a reset and not just an untouched
    // counter.
    vorne::GrassUtil::grassShader1023Cnt[0] = 3;
    s.mesh->set_enabled(false);
    EXPECT_FALSE(feature->isActive());
    EXPECT_EQ(vorne::GrassUtil::grassShader1023Cnt[0], 0);
    // Enabling does not switch the feature back on.
    s.mesh->set_enabled(true);
    EXPECT_FALSE(feature->isActive());
}

}  // namespace
}  // namespace grass_test
