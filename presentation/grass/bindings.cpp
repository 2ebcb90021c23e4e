// Script surface of the grass: the static culling cache and the trigger relay.
#include "presentation/grass/bindings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "presentation/grass/grass_ctrl.h"
#include "presentation/grass/grass_render_pass_feature.h"
#include "presentation/grass/grass_util.h"
#include "presentation/grass/terrain_mesh.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

namespace {

// Takes a snapshot of a cached list, so a script holds its own vector, which neither writes into
// the cache nor dangles after ClearAllGrass drops the original. A null pointer, which the getters
// return while there is nothing to read, becomes an empty optional and stays distinct from an
// empty list.
template <class T>
std::optional<std::vector<T>> Copy(const std::vector<T>* v) {
    if (!v) return std::nullopt;
    return *v;
}

using Batches = std::vector<std::vector<std::vector<engine::Matrix4x4>>>;

// For nested matrix lists this plain function is preferred over the template above, as a
// non-template wins an equally good match. The range constructor copies brush by brush down to the
// single matrices, so the cost grows with all the grass held.
std::optional<Batches> Copy(const std::vector<GrassUtil::Batches>* v) {
    if (!v) return std::nullopt;
    return Batches(v->begin(), v->end());
}

// Unwraps the references into raw pointers, the form handed to the scripts. Order and length are
// kept and an empty reference stays in place as null, so a position here is still the brush
// number. The pointers hold no reference of their own.
template <class T>
std::optional<std::vector<T*>> Objects(const std::vector<engine::Ref<T>>* v) {
    if (!v) return std::nullopt;
    std::vector<T*> out;
    out.reserve(v->size());
    for (const auto& r : *v) out.push_back(r.get());
    return out;
}

}  // namespace

// The fields are bound by the address of the statics, while each property runs its getter and
// copies the result on every read. A script that loops over a list should therefore read the
// property once and keep it. The first read of a list may also fill the cache, and with distances
// that overwrites defaultSplitDis.
void RegisterGrassUtil(script::Env& env) {
    using G = GrassUtil;
    script::Class<G>(env, "GrassUtil")
        .StaticField("drawDistance", &G::drawDistance)
        .StaticField("defaultSplitDis", &G::defaultSplitDis)
        .StaticField("calculateCenterPos", &G::calculateCenterPos)
        .StaticField("grassShader1023Cnt", &G::grassShader1023Cnt)
        .StaticProperty("distances", [] { return Copy(G::distances()); })
        .StaticProperty("instCountArray", [] { return Copy(G::instCountArray()); })
        .StaticProperty("mesh", [] { return Objects(G::mesh()); })
        .StaticProperty("material", [] { return Objects(G::material()); })
        .StaticProperty("bounds", [] {
            // Chunk index by box; a box as a key would be a fresh userdata each read.
            std::optional<std::vector<engine::Bounds>> boxes;
            if (const auto* b = G::bounds()) {
                // Engaged before the loop, so a terrain without grass yields an empty list and a
                // missing terrain yields no value. The chunk number is dropped: if only chunks 0
                // and 3 hold grass, the second entry is chunk 3.
                boxes.emplace();
                for (const auto& [box, k] : *b) boxes->push_back(box);
            }
            return boxes;
        })
        .StaticProperty("cameraFrustumPlanes",
                        [] { return std::vector<engine::Plane>(G::cameraFrustumPlanes.begin(), G::cameraFrustumPlanes.end()); })
        .StaticProperty("matrixList", [] { return Copy(G::matrixList()); })
        .StaticProperty("matrixList1", [] { return Copy(G::matrixList1()); })
        .StaticProperty("matrixList2", [] { return Copy(G::matrixList2()); })
        .StaticProperty("cacheGrassMatrix", [] { return Copy(&G::cacheGrassMatrix); })
        .StaticMethod("SetCalCenterPos", &G::SetCalCenterPos)
        .StaticMethod("GetCameraAABBChunkMatrix", [] { return Copy(G::GetCameraAABBChunkMatrix()); })
        .StaticMethod("DistanceSquare", &G::DistanceSquare)
        .StaticMethod("ClearAllGrass", &G::ClearAllGrass);
}

// The callbacks are static, so a script sets them once for all volumes; the two methods let it
// fire them by hand.
void RegisterGrassCtrl(script::Env& env) {
    using C = GrassCtrl;
    script::AllowAddComponent<C>();
    script::Class<C>(env, "GrassCtrl")
        .Base<engine::LiveComponent>()
        .StaticField("onTriggerEnter", &C::onTriggerEnter)
        .StaticField("onTriggerExit", &C::onTriggerExit)
        .Method("TriggerEnter", &C::TriggerEnter)
        .Method("TriggerExit", &C::TriggerExit);
}

void RegisterGrassRenderPassFeature(script::Env& env) {
    using F = GrassRenderPassFeature;
    // m_QueueMode is copied into the pass when Create builds it, so a script has to set it before
    // that; a later write waits for the next Create.
    script::Class<F>(env, "GrassRenderPassFeature")
        .Base<engine::RendererFeature>()
        // Native.GrassRenderPassFeature(); the engine owns the new feature.
        .Constructor([] { return F::Make(); })
        .Field("m_QueueMode", &F::m_QueueMode);
}

void RegisterGrassRenderPass(script::Env& env) {
    using P = GrassRenderPassFeature::GrassRenderPass;
    script::Class<P>(env, "GrassRenderPassFeature.GrassRenderPass")
        .StaticProperty("GrassCmdName", [] { return std::string(P::GrassCmdName); });
}

// No adapter, as for the other authoring-side classes: reachable by name, so that content built
// at run time (the demo's patch) can hand over its records and expand them.
void RegisterTerrainMesh(script::Env& env) {
    using T = TerrainMesh;
    script::AllowAddComponent<T>();
    // GrassUtil copies what it reads from this component into its cache, so values written here
    // after that read show up only once ClearAllGrass has dropped the copies.
    script::Class<T>(env, "TerrainMesh")
        .ReflectionOnly()
        .Base<engine::LiveComponent>()
        .Field("splitDistance", &T::splitDistance)
        .Field("meshes", &T::meshes)
        .Field("materials", &T::materials)
        .Field("matrixFloat0", &T::matrixFloat0)
        .Field("matrixFloat1", &T::matrixFloat1)
        .Field("matrixFloat2", &T::matrixFloat2)
        .Field("matrixFloat3", &T::matrixFloat3)
        .Field("matrixFloat4", &T::matrixFloat4)
        .Field("matrixFloat5", &T::matrixFloat5)
        .Field("matrixFloat6", &T::matrixFloat6)
        .Field("matrixFloat7", &T::matrixFloat7)
        .Field("bounds", &T::bounds)
        .Field("chunkSize", &T::chunkSize)
        .Field("chunkCount", &T::chunkCount)
        .Field("chunkXCount", &T::chunkXCount)
        .Field("chunkZCount", &T::chunkZCount)
        .Method("Generate", &T::Generate);
}

}  // namespace vorne
