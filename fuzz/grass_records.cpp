// Baked grass records from arbitrary bytes: the bytes are the 16-bit values of brush 0's
// full-density array (an odd trailing byte is dropped; any length and any values), with a chunk
// grid taken from the first bytes. Enabling the component thins and expands them, and the grass
// cache sorts the matrices into chunks and batches them; nothing may read past an array.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "presentation/grass/grass_util.h"
#include "presentation/grass/terrain_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        return true;
    }();
    (void)quiet;
    if (size < 4) return 0;
    // Grid: chunk size 1..64, up to 64 x 64 chunks; batch size from the data too (0 included).
    const float chunkSize = static_cast<float>(1 + data[0] % 64);
    const int xCount = data[1] % 65, zCount = data[2] % 65;
    const int batch = static_cast<int>(data[3]) * 5 - 4;
    data += 4;
    size -= 4;
    std::vector<std::int16_t> values(size / 2);
    if (!values.empty()) std::memcpy(values.data(), data, values.size() * 2);

    engine::SceneObject* go = engine::SceneObject::Create("Grass");
    go->SetActive(false);
    auto* tm = go->AddComponent<vorne::TerrainMesh>();
    go->set_tag(std::string(vorne::TerrainMesh::kTag));
    tm->matrixFloat0 = values;
    tm->matrixFloat11 = values;  // a half level stored for brush 1
    engine::Mesh* quad = engine::Mesh::CreateQuad();
    tm->meshes = {engine::Ref<engine::Mesh>(quad), engine::Ref<engine::Mesh>(quad)};
    tm->chunkSize = chunkSize;
    tm->chunkXCount = xCount;
    tm->chunkZCount = zCount;
    tm->chunkCount = xCount * zCount;
    for (int k = 0; k < tm->chunkCount; ++k) {
        engine::Bounds b;
        b.center = engine::Vector3(chunkSize * static_cast<float>(k % xCount) + chunkSize / 2, 0,
                                   chunkSize * static_cast<float>(k / xCount) + chunkSize / 2);
        b.halfSize = engine::Vector3(chunkSize / 2, 1, chunkSize / 2);
        tm->bounds.push_back(b);
    }
    go->SetActive(true);
    tm->instCountArray = {batch, 7};

    engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    const float cx = values.empty() ? 1.0f : static_cast<float>(values[0]) / 100.0f;
    vorne::GrassUtil::SetCalCenterPos(cx, 0, 10, true);
    vorne::GrassUtil::GetCameraAABBChunkMatrix();
    vorne::GrassUtil::matrixList2();

    engine::Object::DestroyNow(cam);
    engine::Object::DestroyNow(go);
    engine::Object::DestroyNow(quad);
    vorne::GrassUtil::Reset();
    return 0;
}
