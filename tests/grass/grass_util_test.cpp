// The grass cache: per-chunk matrix lists, the centre that follows the camera only until set,
// rebuilds only when the centre moves, the distance, near-chunk and split rules, the fixed-size
// batches with their cleared tails and the count of batches in use, and the guards for brushes
// whose data is missing or out of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "engine/math/frustum.h"
#include "tests/grass/grass_scene.h"

namespace grass_test {
namespace {

using engine::Matrix4x4;
using engine::Vector3;
using vorne::GrassUtil;

// Batches keep their full length and unused slots hold the default matrix, so instances are
// counted by contents and not by size. A batch of 100 slots with 20 instances gives 20.
std::size_t Filled(const GrassUtil::MatrixArray& batch) {
    return static_cast<std::size_t>(std::count_if(batch.begin(), batch.end(), [](const Matrix4x4& m) { return !(m == Matrix4x4()); }));
}

// Instances of every batch in use of a brush.
std::size_t DrawnInstances(int brush) {
    // Only the batches counted as in use are summed. The list can keep cleared batches past that
    // count, so its own size says nothing about what is drawn.
    const auto& list = GrassUtil::cacheGrassMatrix[static_cast<std::size_t>(brush)];
    std::size_t n = 0;
    for (int b = 0; b < GrassUtil::grassShader1023Cnt[static_cast<std::size_t>(brush)]; ++b) n += Filled(list[static_cast<std::size_t>(b)]);
    return n;
}

// `count` instances spread inside chunk (cx, cz) of a 10-unit grid, away from its edges.
void FillChunk(GrassScene& s, int brush, int cx, int cz, int count) {
    // Offsets run from 1 to 8 on both axes, which keeps instances off the shared chunk edges.
    // Instance 10 of chunk (0, 0) lands at x = 1 + 2 = 3, z = 1 + 1 = 2. After 64 instances the
    // positions repeat, as they do in a second call for the same chunk; the duplicates still count
    // as separate instances.
    for (int i = 0; i < count; ++i)
        s.AddInstance(brush, {cx * 10.0f + 1.0f + (i % 8), 0, cz * 10.0f + 1.0f + static_cast<float>(i / 8 % 8)});
}

// Chunks are numbered along x first, ten to a row here, so (25, 35) falls in column 2 of row 3,
// chunk 32. An instance on a shared edge must be listed once, in the lowest-numbered chunk, or it
// would be drawn twice.
TEST(GrassUtilLists, MatricesGoToTheFirstChunkHoldingThem) {
    GrassScene s;
    s.AddBrush();
    s.AddInstance(0, {10, 0, 5});   // edge of chunks 0 and 1
    s.AddInstance(0, {5, 0, 10});   // edge of chunks 0 and 10
    s.AddInstance(0, {25, 0, 35});  // chunk 32
    s.AddInstance(0, {-1, 0, 5});   // outside every chunk
    s.BakeAndEnable();
    const auto* full = GrassUtil::matrixList();
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->size(), 1u);
    const auto& chunks = (*full)[0];
    ASSERT_EQ(chunks.size(), 100u);
    ASSERT_EQ(chunks[0].size(), 2u);
    EXPECT_EQ(chunks[0][0].translation(), Vector3(10, 0, 5));
    EXPECT_EQ(chunks[0][1].translation(), Vector3(5, 0, 10));
    EXPECT_TRUE(chunks[1].empty());
    EXPECT_TRUE(chunks[10].empty());
    EXPECT_EQ(chunks[32].size(), 1u);
    // Three of the four instances are listed: the one at x = -1 belongs to no chunk and is
    // dropped, and neither edge instance is repeated.
    std::size_t total = 0;
    for (const auto& c : chunks) total += c.size();
    EXPECT_EQ(total, 3u);
    // Half density holds record 0 and 2; the quarter level only record 0.
    ASSERT_NE(GrassUtil::matrixList1(), nullptr);
    EXPECT_EQ((*GrassUtil::matrixList1())[0][0].size(), 1u);
    EXPECT_EQ((*GrassUtil::matrixList1())[0][32].size(), 1u);
    ASSERT_NE(GrassUtil::matrixList2(), nullptr);
    EXPECT_EQ((*GrassUtil::matrixList2())[0][0].size(), 1u);
    // Only chunks with grass are in the boxes.
    ASSERT_NE(GrassUtil::bounds(), nullptr);
    // Chunks 1 and 10 have boxes because the edge instances touch them, although their matrix
    // lists are empty. A box therefore does not promise any matrices, and code walking the boxes
    // has to accept empty lists.
    std::vector<int> ids;
    for (const auto& [box, k] : *GrassUtil::bounds()) ids.push_back(k);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 10, 32}));
}

// Before a scene exists each read gives null. With data present but brush 0 empty, the mesh is
// readable while the matrix lists stay null, even though brush 1 has an instance, so callers must
// check each result separately.
TEST(GrassUtilLists, NothingWithoutDataOrWithoutBrushZero) {
    EXPECT_EQ(GrassUtil::mesh(), nullptr);
    EXPECT_EQ(GrassUtil::distances(), nullptr);
    EXPECT_EQ(GrassUtil::matrixList(), nullptr);
    EXPECT_EQ(GrassUtil::bounds(), nullptr);
    GrassScene s;
    s.AddBrush();
    s.AddBrush();
    s.AddInstance(1, {5, 0, 5});
    s.BakeAndEnable();
    EXPECT_NE(GrassUtil::mesh(), nullptr);
    EXPECT_EQ(GrassUtil::matrixList(), nullptr) << "brush 0 has no matrices";
    EXPECT_EQ(GrassUtil::matrixList1(), nullptr);
}

TEST(GrassUtilLists, BrushesBeyondSevenShareBrushSevensMatrices) {
    GrassScene s;
    for (int i = 0; i < 8; ++i) s.AddBrush();
    s.AddInstance(0, {5, 0, 5});
    s.AddInstance(7, {15, 0, 5});
    s.BakeAndEnable();
    // The mesh list is lengthened after the bake, so brushes 8 and 9 have meshes but no records of
    // their own. Both read brush 7's list, whose instance at (15, 5) lies in chunk 1.
    s.mesh->meshes.resize(10, s.mesh->meshes[0]);
    const auto* full = GrassUtil::matrixList();
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->size(), 10u);
    EXPECT_EQ((*full)[8][1].size(), 1u);
    EXPECT_EQ((*full)[9][1].size(), 1u);
}

// Each case spoils one grid value after a valid bake. The brush must keep its entry in the outer
// list with no chunks inside it, and a cull must still return a result that draws nothing.
TEST(GrassUtilLists, DamagedChunkGridsHoldNoChunks) {
    struct Case {
        const char* what;
        float size;
        int xCount;
        int count;
    } cases[] = {
        {"no chunks along x", 10, 0, 100},
        {"a chunk count no records could fill", 10, 10, 1 << 30},
        {"a size that is not a number", std::numeric_limits<float>::quiet_NaN(), 10, 100},
        {"a negative size", -10, 10, 100},
    };
    for (const Case& c : cases) {
        // The cache and the centre are static, so each case needs its own clean slate; otherwise
        // data read for the previous case could answer for this one.
        vorne_test::CleanSlate slate;
        GrassScene s;
        s.AddBrush();
        FillChunk(s, 0, 0, 0, 3);
        s.BakeAndEnable();
        s.MainCamera({5, 1, -1});
        // All three grid fields are written before the first GrassUtil read below, because the
        // cache takes its data from the component when it is first used.
        s.mesh->chunkSize = c.size;
        s.mesh->chunkXCount = c.xCount;
        s.mesh->chunkCount = c.count;
        const auto* full = GrassUtil::matrixList();
        ASSERT_NE(full, nullptr) << c.what;
        EXPECT_TRUE((*full)[0].empty()) << c.what;
        ASSERT_NE(GrassUtil::GetCameraAABBChunkMatrix(), nullptr) << c.what;
        EXPECT_EQ(DrawnInstances(0), 0u) << c.what;
    }
}

class GrassCull : public ::testing::Test {
protected:
    // One stock-grass brush; the camera at (5, 1, -1) looking along +Z.
    void Build(void (*place)(GrassScene&)) {
        // The instances have to be placed between adding the brush and baking, since the bake is
        // what turns the parent's children into records. Later changes to the component's fields
        // are picked up only if they precede the read that fills the cache.
        s.AddBrush();
        place(s);
        s.BakeAndEnable();
        camera = s.MainCamera({5, 1, -1});
    }
    std::vector<GrassUtil::Batches>* Cull() { return GrassUtil::GetCameraAABBChunkMatrix(); }

    GrassScene s;
    engine::Camera* camera = nullptr;
};

TEST_F(GrassCull, CentreFollowsTheCameraOnlyUntilSet) {
    Build([](GrassScene& s) { FillChunk(s, 0, 0, 0, 3); });
    // An explicit null camera gives null, unlike the call without an argument, which works with
    // the main camera. This call must also leave the centre unset, as the next cull still takes it
    // from the camera.
    EXPECT_EQ(GrassUtil::GetCameraAABBChunkMatrix(nullptr), nullptr);
    ASSERT_NE(Cull(), nullptr);
    EXPECT_EQ(GrassUtil::calculateCenterPos, Vector3(5, 1, -1));
    EXPECT_EQ(GrassUtil::lastCenterPos(), Vector3(5, 1, -1));
    EXPECT_EQ(DrawnInstances(0), 3u);
    camera->transform()->set_position({50, 1, 50});
    Cull();
    EXPECT_EQ(GrassUtil::calculateCenterPos, Vector3(5, 1, -1));
    // No camera: nothing.
    engine::Object::DestroyNow(camera->sceneObject());
    EXPECT_EQ(Cull(), nullptr);
}

// A marker matrix is written into the first slot to detect rebuilding: a rebuild overwrites it,
// while a cull that keeps the batches leaves it there.
TEST_F(GrassCull, MovingTheCameraAloneRebuildsNothingAndForcingRebuilds) {
    Build([](GrassScene& s) { FillChunk(s, 0, 0, 0, 3); });
    GrassUtil::SetCalCenterPos(5, 0, 2, false);
    Cull();
    ASSERT_EQ(GrassUtil::grassShader1023Cnt[0], 1);
    const Matrix4x4 marker = Matrix4x4::Translate({99, 99, 99});
    GrassUtil::cacheGrassMatrix[0][0][0] = marker;
    // Turned away and moved: the batches stay as they were, even though the grass is behind it now.
    camera->transform()->set_euler({0, 180, 0});
    camera->transform()->set_position({5, 1, 60});
    Cull();
    EXPECT_EQ(GrassUtil::cacheGrassMatrix[0][0][0], marker);
    // Forced at the same centre: rebuilt.
    GrassUtil::SetCalCenterPos(5, 0, 2, true);
    // Forcing works by resetting the remembered centre to the origin, so the next cull sees a
    // centre that differs from (5, 0, 2) and rebuilds.
    EXPECT_EQ(GrassUtil::lastCenterPos(), Vector3(0, 0, 0));
    Cull();
    EXPECT_FALSE(GrassUtil::cacheGrassMatrix[0][0][0] == marker);
    // The centre is 3 units from chunk 0's box centre, below the near limit of 9, so all three
    // instances are drawn whatever the camera sees.
    EXPECT_EQ(DrawnInstances(0), 3u);
}

// The limits differ in strictness: reach and nearness need a distance strictly below 50 and 9,
// while the split distance itself still counts as full. At z = -25 the box centre is exactly 30
// away and both records draw; at z = -25.1 it is 30.1 away and only record 0 of the half level is
// left.
TEST_F(GrassCull, DistanceNearChunkAndSplitRules) {
    struct Case {
        const char* what;
        Vector3 centre;
        Vector3 cameraEuler;
        std::uint32_t split;
        std::size_t drawn;
    } cases[] = {
        // Chunk 0's box centre is (5, 5); the stock brush sees 50 units.
        {"49.9 away is considered", {5, 0, 5 - 49.9f}, {0, 0, 0}, 50, 2},
        {"exactly 50 away is not", {5, 0, -45}, {0, 0, 0}, 50, 0},
        // Near chunks (closer than the box size minus 1 = 9) skip the frustum test.
        {"8.9 away behind the camera is drawn", {5, 0, 5 + 8.9f}, {0, 0, 0}, 50, 2},
        {"9.0 away behind the camera is culled", {5, 0, 14}, {0, 0, 0}, 50, 0},
        {"9.0 away in view is drawn", {5, 0, 14}, {0, 180, 0}, 50, 2},
        // Within the split distance the full level draws (2 records), beyond it the half (1).
        {"at the split distance: full", {5, 0, -25}, {0, 0, 0}, 30, 2},
        {"beyond the split distance: half", {5, 0, -25.1f}, {0, 0, 0}, 30, 1},
    };
    Build([](GrassScene& s) {
        s.AddInstance(0, {3, 0, 4});
        s.AddInstance(0, {7, 0, 6});
    });
    for (const Case& c : cases) {
        // Clearing makes the next cull read the component again, which is how the new split
        // distance takes effect. Clearing keeps the centre, so the rebuild is also forced below.
        GrassUtil::ClearAllGrass();
        s.mesh->splitDistance = c.split;
        camera->transform()->set_position(c.centre + Vector3(0, 1, 0));
        camera->transform()->set_euler(c.cameraEuler);
        GrassUtil::SetCalCenterPos(c.centre.x, c.centre.y, c.centre.z, true);
        Cull();
        EXPECT_EQ(DrawnInstances(0), c.drawn) << c.what;
    }
}

// Three culls use the same storage with shrinking results: 150, 120, then 0 instances at 100 per
// batch. Each must clear what the one before left behind, or old grass would still be submitted.
TEST_F(GrassCull, BatchesFillInOrderAndStaleTailsAreCleared) {
    Build([](GrassScene& s) {
        FillChunk(s, 0, 0, 0, 64);
        FillChunk(s, 0, 0, 0, 56);  // chunk 0: 120
        FillChunk(s, 0, 0, 1, 30);  // chunk 10: 30
    });
    // With a reach of 32 the first centre takes both chunks, whose box centres are 6 and 16 units
    // away. From z = -18 they are 23 and 33 units away, so only chunk 0 remains.
    s.mesh->distances[0] = 32;
    s.mesh->instCountArray[0] = 100;
    GrassUtil::SetCalCenterPos(5, 0, -1, false);
    Cull();
    // This reference is used again after the next culls, so it relies on them refilling the
    // brush's list in place.
    auto& batches = GrassUtil::cacheGrassMatrix[0];
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(GrassUtil::grassShader1023Cnt[0], 2);
    ASSERT_EQ(batches[0].size(), 100u);
    ASSERT_EQ(batches[1].size(), 100u);
    EXPECT_EQ(Filled(batches[0]), 100u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(!(batches[1][i] == Matrix4x4()), i < 50) << i;

    // Chunk 10 is now out of reach: 120 instances, slots 20 .. 99 of batch 1 cleared.
    GrassUtil::SetCalCenterPos(5, 0, -18, false);
    Cull();
    EXPECT_EQ(GrassUtil::grassShader1023Cnt[0], 2);
    EXPECT_EQ(Filled(batches[1]), 20u);
    EXPECT_EQ(DrawnInstances(0), 120u);

    // Nothing in reach: no batch in use, and the stale first slots are cleared.
    GrassUtil::SetCalCenterPos(5, 0, -60, false);
    Cull();
    EXPECT_EQ(GrassUtil::grassShader1023Cnt[0], 0);
    EXPECT_EQ(Filled(batches[0]), 0u);
}

// 100 instances at 50 per batch fill two batches exactly. Rounding must neither lose the last full
// batch nor add an empty third one.
TEST_F(GrassCull, AnExactMultipleOfTheBatchSizeDrawsEveryBatch) {
    Build([](GrassScene& s) {
        FillChunk(s, 0, 0, 0, 64);
        FillChunk(s, 0, 0, 0, 36);
    });
    s.mesh->instCountArray[0] = 50;
    GrassUtil::SetCalCenterPos(5, 0, 2, false);
    Cull();
    EXPECT_EQ(GrassUtil::grassShader1023Cnt[0], 2);
    EXPECT_EQ(GrassUtil::cacheGrassMatrix[0].size(), 2u);
    EXPECT_EQ(DrawnInstances(0), 100u);
}

// The data is spoiled after the bake, so each array can disagree with the others. A brush lacking
// a usable batch size or distance is skipped alone, whereas an oversized batch size still draws,
// with its batches held to kMaxBatchSize.
TEST(GrassCullGuards, BrushesWithMissingOrBadDataDrawNothingAndSpareTheOthers) {
    struct Case {
        const char* what;
        void (*spoil)(vorne::TerrainMesh&);
        std::vector<std::size_t> drawn;  // per brush 0, 1, 2
    } cases[] = {
        {"batch size 0", [](vorne::TerrainMesh& m) { m.instCountArray[1] = 0; }, {3, 0, 3}},
        {"negative batch size", [](vorne::TerrainMesh& m) { m.instCountArray[0] = -4; }, {0, 3, 3}},
        {"batch size beyond one draw", [](vorne::TerrainMesh& m) { m.instCountArray[2] = 5000; }, {3, 3, 3}},
        {"distances shorter than the meshes", [](vorne::TerrainMesh& m) { m.distances.resize(1); }, {3, 0, 0}},
        {"batch sizes shorter than the meshes", [](vorne::TerrainMesh& m) { m.instCountArray.resize(2); }, {3, 3, 0}},
        {"more than 8 meshes", [](vorne::TerrainMesh& m) { m.meshes.resize(11, m.meshes[0]); }, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        vorne_test::CleanSlate slate;
        GrassScene s;
        for (int b = 0; b < 3; ++b) {
            s.AddBrush();
            FillChunk(s, b, 0, 0, 3);
        }
        s.BakeAndEnable();
        s.MainCamera({5, 1, -1});
        c.spoil(*s.mesh);
        ASSERT_NE(GrassUtil::GetCameraAABBChunkMatrix(), nullptr) << c.what;
        // The cache has eight brush lists however many meshes there are, so the case with 11
        // meshes must not grow it or write past its end.
        ASSERT_EQ(GrassUtil::cacheGrassMatrix.size(), 8u);
        for (int b = 0; b < 3; ++b) EXPECT_EQ(DrawnInstances(b), c.drawn[static_cast<std::size_t>(b)]) << c.what << " brush " << b;
        for (const auto& batch : GrassUtil::cacheGrassMatrix[2])
            EXPECT_LE(batch.size(), static_cast<std::size_t>(GrassUtil::kMaxBatchSize)) << c.what;
    }
}

// Clearing drops the cached data and batches but keeps both the centre and the remembered centre.
// An unforced cull afterwards therefore sees no movement and leaves the batches empty.
TEST(GrassUtilState, ClearAllGrassForgetsTheDataAndEmptiesTheBatches) {
    GrassScene s;
    s.AddBrush();
    FillChunk(s, 0, 0, 0, 3);
    s.BakeAndEnable();
    s.MainCamera({5, 1, -1});
    GrassUtil::SetCalCenterPos(5, 0, 2, false);
    GrassUtil::GetCameraAABBChunkMatrix();
    ASSERT_EQ(GrassUtil::grassShader1023Cnt[0], 1);
    GrassUtil::ClearAllGrass();
    EXPECT_EQ(GrassUtil::grassShader1023Cnt[0], 0);
    EXPECT_EQ(GrassUtil::cacheGrassMatrix.size(), 8u);
    EXPECT_TRUE(GrassUtil::cacheGrassMatrix[0].empty());
    EXPECT_EQ(GrassUtil::calculateCenterPos, Vector3(5, 0, 2));
    EXPECT_EQ(GrassUtil::lastCenterPos(), Vector3(5, 0, 2));
    // The data is read again on the next use, from the component as it is now.
    s.mesh->splitDistance = 20;
    // Reading the distances loads the data, and the split distance is refreshed by that same load,
    // so this read has to come before the check of defaultSplitDis.
    ASSERT_NE(GrassUtil::distances(), nullptr);
    EXPECT_EQ(GrassUtil::defaultSplitDis, 20u);
    // The centre did not move: nothing is drawn until it does or a rebuild is forced.
    GrassUtil::GetCameraAABBChunkMatrix();
    EXPECT_TRUE(GrassUtil::cacheGrassMatrix[0].empty());
    GrassUtil::SetCalCenterPos(5, 0, 2, true);
    GrassUtil::GetCameraAABBChunkMatrix();
    EXPECT_EQ(DrawnInstances(0), 3u);
}

// The batches hold, in order, the matrices of each brush's chosen chunks (tested one by one at
// that brush's distance) from the full or half list by the split rule, with chunks that hold grass
// but no box between chosen ones, several brushes of different reach, and batches that neighbouring
// chunks' runs overflow.
TEST(GrassCullBatches, MatchTheChosenChunksListsOnRandomCentres) {
    // The fixed seed makes a failing trial repeatable on the same toolchain.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    GrassScene s;
    for (int b = 0; b < 3; ++b) {
        s.AddBrush();
        for (int i = 0; i < 300; ++i) s.AddInstance(b, {unit(rng) * 100, 0, unit(rng) * 100});
    }
    s.BakeAndEnable();
    engine::Camera* camera = s.MainCamera({50, 1, 50});
    s.mesh->splitDistance = 25;
    // The reaches lie on both sides of the default drawDistance of 50, and the batch sizes range
    // from 7, which overflows often, to 1000, which exceeds the 300 instances of a brush.
    s.mesh->distances = {20, 35, 60};
    s.mesh->instCountArray = {7, 50, 1000};
    for (std::size_t k = 0; k < s.mesh->bounds.size(); k += 1 + static_cast<std::size_t>(unit(rng) * 5))
        s.mesh->bounds[k].halfSize.y = 0;  // grass without a box: never chosen

    int overflowing = 0;
    for (int trial = 0; trial < 200; ++trial) {
        // Centres run from -10 to 110 on both axes, so some lie outside the 100-unit terrain. No
        // rebuild is forced, so each trial depends on its centre differing from the last.
        const Vector3 centre(unit(rng) * 120 - 10, 0, unit(rng) * 120 - 10);
        camera->transform()->set_position(centre + Vector3(0, 1, 0));
        camera->transform()->set_euler({unit(rng) * 40 - 10, unit(rng) * 360, 0});
        GrassUtil::SetCalCenterPos(centre.x, centre.y, centre.z, false);
        ASSERT_NE(GrassUtil::GetCameraAABBChunkMatrix(), nullptr);
        const auto* boxes = GrassUtil::bounds();
        ASSERT_NE(boxes, nullptr);
        for (int b = 0; b < 3; ++b) {
            const double d = s.mesh->distances[static_cast<std::size_t>(b)];
            // A brush reaching less than drawDistance uses its own reach as the split, so it draws
            // the full level throughout. Here that holds for reaches 20 and 35; the brush reaching
            // 60 is full up to 25 units and half beyond.
            const double split = d < GrassUtil::drawDistance ? d : GrassUtil::defaultSplitDis;
            std::vector<int> chosen;
            // The expected choice uses the frustum planes of the cull just made, so it must come
            // after that call.
            vorne::GrassChunkIndex::SelectEveryChunk(*boxes, {centre, d * d, &GrassUtil::cameraFrustumPlanes}, chosen);
            std::vector<Matrix4x4> expected;
            for (int pos : chosen) {
                // Chosen values are positions in the box list, not chunk numbers. The two differ
                // once a chunk has no box, so the matrix list is looked up with the number stored
                // beside the box.
                const auto& [box, k] = (*boxes)[static_cast<std::size_t>(pos)];
                const double q = GrassUtil::DistanceSquare(centre, box.center);
                const auto* level = q <= split * split ? GrassUtil::matrixList() : GrassUtil::matrixList1();
                const auto& list = (*level)[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
                expected.insert(expected.end(), list.begin(), list.end());
            }
            const std::size_t n = static_cast<std::size_t>(s.mesh->instCountArray[static_cast<std::size_t>(b)]);
            const auto& batches = GrassUtil::cacheGrassMatrix[static_cast<std::size_t>(b)];
            const int inUse = GrassUtil::grassShader1023Cnt[static_cast<std::size_t>(b)];
            // The count is rounded up: 15 instances at 7 per batch need (15 + 6) / 7 = 3 batches,
            // and none need 6 / 7 = 0.
            ASSERT_EQ(static_cast<std::size_t>(inUse), (expected.size() + n - 1) / n) << "trial " << trial << " brush " << b;
            std::vector<Matrix4x4> drawn;
            for (int i = 0; i < inUse; ++i)
                for (const Matrix4x4& m : batches[static_cast<std::size_t>(i)])
                    if (!(m == Matrix4x4())) drawn.push_back(m);
            ASSERT_EQ(drawn, expected) << "trial " << trial << " brush " << b;
            // Counts the brush results that spill into a second batch, out of 600, so the test
            // cannot pass on trivial batches alone.
            overflowing += expected.size() > n;
        }
    }
    EXPECT_GT(overflowing, 100) << "the centres fill more than one batch";
}

// The x and z differences are 3 and 4, giving 9 + 16 = 25, while the height difference of 107 adds
// nothing.
TEST(GrassUtilState, DistanceSquareIgnoresHeight) {
    EXPECT_EQ(GrassUtil::DistanceSquare({1, 100, 2}, {4, -7, 6}), 25.0f);
}

// The bucketed chunk selection picks exactly what testing every chunk picks.
TEST(GrassChunkSelection, MatchesTestingEveryChunkOnRandomScenes) {
    std::mt19937 rng(101);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<int> fast, every;
    int nonEmpty = 0;
    for (int scene = 0; scene < 300; ++scene) {
        const float size = 2.0f + unit(rng) * 20.0f;
        const int xs = 1 + static_cast<int>(unit(rng) * 40), zs = 1 + static_cast<int>(unit(rng) * 40);
        vorne::GrassChunkBoxes boxes;
        for (int k = 0; k < xs * zs; ++k) {
            // About three chunks in ten get no box, so positions in the list drift away from chunk
            // numbers and the index cannot treat them as equal.
            if (unit(rng) < 0.3f) continue;
            const float x = size * static_cast<float>(k % xs), z = size * static_cast<float>(k / xs);
            // About one box in ten is flat. The bottom stays at -0.5 for any height, since the
            // centre is h / 2 - 0.5 and the half size h / 2.
            const float h = unit(rng) < 0.1f ? 0.0f : unit(rng) * 2.0f;
            engine::Bounds b;
            b.center = Vector3(x + size / 2, h / 2 - 0.5f, z + size / 2);
            b.halfSize = Vector3(size / 2, h / 2, size / 2);
            boxes.emplace_back(b, k);
        }
        vorne::GrassChunkIndex index;
        index.Build(boxes, size);
        for (int q = 0; q < 20; ++q) {
            // The centre may lie up to a fifth of the grid's extent outside it on any side, which
            // exercises lookups beyond the first and last buckets.
            const Vector3 centre(unit(rng) * size * xs * 1.4f - size * xs * 0.2f, 0, unit(rng) * size * zs * 1.4f - size * zs * 0.2f);
            const double d = unit(rng) * 80.0;
            const Vector3 eye = centre + Vector3(unit(rng) * 4 - 2, 1 + unit(rng) * 10, unit(rng) * 4 - 2);
            const Matrix4x4 view = Matrix4x4::LookAt(eye, eye + Vector3(unit(rng) - 0.5f, -unit(rng), unit(rng) - 0.5f), {0, 1, 0});
            // The look-at matrix places the camera in the world, so it is inverted to get the
            // world-to-view step. The far plane sits one unit past the reach.
            const Matrix4x4 clip = Matrix4x4::Perspective(30 + unit(rng) * 60, 1.7f, 0.03f, static_cast<float>(d) + 1) * view.inverse();
            const engine::FrustumPlanes planes = engine::FrustumFromMatrix(clip);
            const vorne::GrassChunkQuery query{centre, d * d, &planes};
            index.Select(boxes, query, fast);
            vorne::GrassChunkIndex::SelectEveryChunk(boxes, query, every);
            // Comparing the vectors checks the order as well as the choice, and the order of the
            // chosen chunks decides the order of matrices in the batches.
            ASSERT_EQ(fast, every) << "scene " << scene << " query " << q;
            nonEmpty += !every.empty();
        }
    }
    EXPECT_GT(nonEmpty, 1000) << "the scenes exercise the selection";
}

}  // namespace
}  // namespace grass_test
