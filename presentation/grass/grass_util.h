#pragma once
// GrassUtil: the static cache that draws the baked grass of TerrainMesh (terrain_mesh.h). On first
// use it reads the component on the object tagged "GrassData" and sorts every brush's matrices
// into per-chunk arrays at full, half and quarter density (kept also as one array per brush in
// chunk order, so neighbouring chunks copy in one run); whenever the grass centre (set by the
// scripts, handed to the grass shaders as the player's position) has moved, it picks the chunks
// within each brush's view distance that touch the camera's view volume and copies their matrices
// into fixed-size batches for instanced draws. Only brushes 0 .. 7 draw.
//
// Batches in use per brush (grassShader1023Cnt): the batches that hold at least one instance,
// so every filled batch is drawn and an empty brush draws none. A brush whose batch size is not
// positive draws nothing; batch sizes above one instanced draw's limit are cut to it.
// Main thread only (the render pipeline's passes and the scripts share it there).
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/frustum.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "presentation/grass/grass_chunk_index.h"

namespace vorne {

class GrassUtil {
public:
    using MatrixArray = std::vector<engine::Matrix4x4>;
    // One matrix array per chunk, per brush.
    using ChunkMatrices = std::vector<std::vector<MatrixArray>>;
    using Batches = std::vector<MatrixArray>;

    static constexpr int kBrushSlots = 8;
    static constexpr int kMaxBatchSize = 1023;
    static constexpr std::string_view kFeatureName = "GrassRenderPassFeature";
    static constexpr float kFrustumNear = 0.03f;

    static std::uint32_t drawDistance;
    static std::uint32_t defaultSplitDis;
    static engine::FrustumPlanes cameraFrustumPlanes;
    static engine::Vector3 calculateCenterPos;
    // kBrushSlots lists of batches; each batch holds exactly its brush's batch size.
    static std::vector<Batches> cacheGrassMatrix;
    static std::vector<int> grassShader1023Cnt;

    // Lazy reads of the grass data; null when there is none (nothing is cached then).
    static const std::vector<std::uint32_t>* distances();
    static const std::vector<int>* instCountArray();
    static const std::vector<engine::Ref<engine::Mesh>>* mesh();
    static const std::vector<engine::Ref<engine::Material>>* material();
    static const GrassChunkBoxes* bounds();
    static const ChunkMatrices* matrixList();
    static const ChunkMatrices* matrixList1();
    static const ChunkMatrices* matrixList2();

    static void SetCalCenterPos(float x, float y, float z, bool isForce);
    static float DistanceSquare(engine::Vector3 a, engine::Vector3 b) { return GrassChunkIndex::DistanceSquare(a, b); }
    // The culling and batching for the main camera; null without one.
    static std::vector<Batches>* GetCameraAABBChunkMatrix();
    // The same for a given camera (null: none).
    static std::vector<Batches>* GetCameraAABBChunkMatrix(engine::Camera* camera);
    static void ClearAllGrass();

    // The centre of the last rebuild.
    static engine::Vector3 lastCenterPos();
    // The chunk index the culling selects with (built with `bounds`).
    static const GrassChunkIndex& chunkIndex();
    // Everything back to its start (tests).
    static void Reset();

private:
    static const ChunkMatrices* Level(int level);
    static void FillBrush(int brush);
};

}  // namespace vorne
