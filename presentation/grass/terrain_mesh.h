#pragma once
// TerrainMesh: the baked grass of a scene, on the scene object tagged "GrassData". The bake (an
// authoring tool) reads the instances placed under one parent object per terrain brush and stores
// them as 16-bit records (grass_records.h) with the chunk grid; when the component is enabled in
// the game it expands the records into matrices, thins brush 0 for distant grass and picks a view
// distance and an instanced batch size per brush. GrassUtil (grass_util.h) culls and draws from it.
//
// The numbered field families hold brushes 0 .. 7 at three levels: full density (matrix0,
// matrixFloat0 ...), half (matrix00, matrixFloat00 ...) and quarter (matrix000, matrixFloat000 ...).
// Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/terrain.h"
#include "engine/assets/texture2d.h"
#include "presentation/grass/terrain_bounds.h"

namespace vorne {

class TerrainMesh : public engine::Cloneable<TerrainMesh> {
public:
    using Records = std::vector<std::int16_t>;
    using Matrices = std::vector<engine::Matrix4x4>;

    static constexpr std::string_view kTag = "GrassData";
    static constexpr int kMaxBrushes = 8;
    static constexpr std::string_view kEditModelShow = "_EditModelShow";

    // Bake messages.
    static constexpr std::string_view kNoTerrain = "当前场景中没有Terrain，请检查~~~";
    static constexpr std::string_view kTerrainNotChosen = "未选中terrain, 请选择terrain~~~";
    static constexpr std::string_view kNoParent = "没有添加父物体，请检查GrassParTrans设置~~";
    static constexpr std::string_view kNoBrushes = "Terrain的笔刷未设置，请检查~~";
    static constexpr std::string_view kMoreBrushesThanParents = "Terrain的笔刷数量大于父物体，请检查~~";
    static constexpr std::string_view kParentCountMismatch = "笔刷数量与Grass父物体数量不一致，请检查~~";
    static constexpr std::string_view kBakeDone = "草数据提取完毕~~，请检查信息是否正确~";
    // The object whose colour map gives the size when there is no terrain.
    static constexpr std::string_view kColormapObject = "Grass Colormap renderer";

    TerrainMesh();
    TerrainMesh(const TerrainMesh& other) = default;

    engine::Ref<engine::Terrain> terrain;
    engine::Ref<engine::Texture2D> bakedGITexture;
    engine::Ref<engine::Texture2D> shadowTexture;
    engine::Vector4 terrainSizeXZ;
    std::vector<engine::Ref<engine::Transform>> grassParTrans;
    std::uint32_t splitDistance = 50;
    std::vector<std::uint32_t> distances;
    std::vector<int> instCountArray;
    std::vector<engine::Ref<engine::Mesh>> meshes;
    std::vector<engine::Ref<engine::Material>> materials;

    Matrices matrix0, matrix1, matrix2, matrix3, matrix4, matrix5, matrix6, matrix7;
    Records matrixFloat0, matrixFloat1, matrixFloat2, matrixFloat3, matrixFloat4, matrixFloat5, matrixFloat6,
        matrixFloat7;
    Matrices matrix00, matrix11, matrix22, matrix33, matrix44, matrix55, matrix66, matrix77;
    Records matrixFloat00, matrixFloat11, matrixFloat22, matrixFloat33, matrixFloat44, matrixFloat55,
        matrixFloat66, matrixFloat77;
    Matrices matrix000, matrix111, matrix222, matrix333, matrix444, matrix555, matrix666, matrix777;
    Records matrixFloat000, matrixFloat111, matrixFloat222, matrixFloat333, matrixFloat444, matrixFloat555,
        matrixFloat666, matrixFloat777;

    std::vector<engine::Bounds> bounds;
    std::vector<TerrainBounds> terrainBounds;
    float chunkSize = 10;
    int chunkCount = 0;
    int chunkXCount = 0;
    int chunkZCount = 0;

    // The bake (authoring tool).
    void GetTerrainMesh();
    // The run-time expansion without the material reset.
    void Generate();
    void ClearGrassData();
    // Brush 0's arrays at every level.
    void ClearNeedData();
    void ClearMatrix();
    void ClearMatrixFloat();
    // Brush idx (0..7) at level percent (0 full, 1 half, 2 quarter); null for any other pair.
    Records* GetMatrixFloatByIdxPercent(int idx, int percent);
    const Records* GetMatrixFloatByIdxPercent(int idx, int percent) const;
    // The matrix array of that brush and level, kept when it holds at least `length` matrices,
    // else replaced by one of exactly `length`; null for any other pair.
    Matrices* GetMatrixByIdxPercent(int idx, int percent, int length);
    const Matrices* GetMatrixByIdxPercent(int idx, int percent) const;
    void GetTerrainSize(bool needSave);
    void GenerateMatrixFloat12();
    void GenerateMatrix();
    void GenDistance();

    // The numbering of this component's chunks.
    ChunkGrid grid() const { return ChunkGrid{chunkSize, chunkXCount, chunkCount}; }

    // View distance and batch size of a brush that is not stock grass, by its mesh's index count.
    static void DistanceAndBatchFor(const engine::Mesh* mesh, const engine::Material* material,
                                    std::uint32_t& distance, int& batchSize);

    void OnActivated() override;
    void OnDeactivated() override;

private:
    // Records of brushes beyond 7 are not stored.
    static constexpr int kLevels = 3;
    void ClearArrays();
    bool BakeTerrainSize(engine::Terrain* t);
};

}  // namespace vorne
