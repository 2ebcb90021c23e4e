/*
 * Draws the grass batches during rendering. AddPasses queues one pass for each suitable camera
 * frame, building it on first need; when the pass executes, it asks GrassUtil for the batches,
 * which may cull anew, and records one instanced draw for each filled batch in use. Meshes,
 * materials, batches and batch counts are parallel lists indexed by brush.
 */
#include "presentation/grass/grass_render_pass_feature.h"

#include <algorithm>
#include <string>

#include "engine/assets/asset_store.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/pass_commands.h"
#include "engine/render/instanced_shaders.h"
#include "engine/render/property_ids.h"
#include "presentation/grass/grass_util.h"

namespace vorne {

GrassRenderPassFeature::GrassRenderPassFeature() : engine::RendererFeature(std::string(GrassUtil::kFeatureName)) {}

GrassRenderPassFeature* GrassRenderPassFeature::Make() { return engine::AssetStore::Create<GrassRenderPassFeature>(); }

// Replaces any earlier pass, which is how a changed m_QueueMode takes effect.
void GrassRenderPassFeature::Create() { m_ScriptablePass = std::make_unique<GrassRenderPass>(m_QueueMode); }

void GrassRenderPassFeature::AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) {
    if (!m_ScriptablePass) Create();
    if (frame.sceneView || (frame.camera && frame.camera->HasTag(engine::Camera::kMainTag)))
        renderer.EnqueuePass(m_ScriptablePass.get());
}

void GrassRenderPassFeature::GrassRenderPass::Execute(engine::RenderContext& context, const engine::CameraFrame& frame) {
    const auto* meshes = GrassUtil::mesh();
    if (!meshes) return;
    engine::Camera* camera = frame.sceneView ? frame.camera : engine::Camera::Main();
    std::vector<GrassUtil::Batches>* batches = GrassUtil::GetCameraAABBChunkMatrix(camera);
    // A null camera also ends here, since the call returns null for it; the code below may
    // therefore use the camera unchecked.
    if (!batches) return;

    engine::PassCommands* cmd = engine::PassCommandsPool::Get(GrassCmdName);
    // Read after the batches were fetched, because that call fills an unset centre with the camera
    // position.
    engine::Vector3 player = GrassUtil::calculateCenterPos;
    if (player.lengthSquared() < 1e-10f && camera->transform()) player = camera->transform()->position();
    static const int playerPositionId = engine::PropertyIds::Of(engine::kPlayerPositionProperty);

    const auto* materials = GrassUtil::material();
    // The lists can differ in length, so the shortest one bounds the loop.
    const std::size_t brushes = std::min({meshes->size(), batches->size(), static_cast<std::size_t>(GrassUtil::kBrushSlots)});
    for (std::size_t i = 0; i < brushes; ++i) {
        const GrassUtil::Batches& list = (*batches)[i];
        if (list.empty()) continue;
        engine::Material* material = materials && i < materials->size() ? (*materials)[i].get() : nullptr;
        engine::Mesh* mesh = (*meshes)[i].get();
        // One brush without its material or mesh leaves only itself out.
        if (!material || !mesh) continue;
        material->SetVector(playerPositionId, engine::Vector4(player.x, player.y, player.z, 0));
        const int inUse = i < GrassUtil::grassShader1023Cnt.size() ? GrassUtil::grassShader1023Cnt[i] : 0;
        // Batches past the count may hold instances of an earlier rebuild and are not drawn; a
        // count above the list would index past its end.
        if (inUse < 0 || list.size() < static_cast<std::size_t>(inUse)) continue;
        for (int b = 0; b < inUse; ++b)
            if (!list[static_cast<std::size_t>(b)].empty())
                cmd->DrawMeshInstanced(mesh, 0, material, 0, list[static_cast<std::size_t>(b)]);
    }
    context.ExecutePassCommands(*cmd);
    // Goes back to the pool only after execution. The early returns above come before Get, so they
    // have nothing to release.
    engine::PassCommandsPool::Release(cmd);
}

}  // namespace vorne
