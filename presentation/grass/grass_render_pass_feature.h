#pragma once
// GrassRenderPassFeature: the render pipeline's feature that draws the grass batches of GrassUtil
// with instanced draws before the opaque geometry, for the main camera only (and the editor's
// scene view, which the player never has). A brush without a material, mesh or enough batches
// is left out; the others still draw. Main thread only.
#include <memory>
#include <string_view>

#include "engine/render/pipeline.h"

namespace vorne {

class GrassRenderPassFeature : public engine::RendererFeature {
public:
    class GrassRenderPass : public engine::RenderPass {
    public:
        static constexpr std::string_view GrassCmdName = "GrassCmd";
        explicit GrassRenderPass(int injectionPoint) { set_injectionPoint(injectionPoint); }
        void Execute(engine::RenderContext& context, const engine::CameraFrame& frame) override;
    };

    GrassRenderPassFeature();
    // Owned by the asset store.
    static GrassRenderPassFeature* Make();

    // The injection point of the pass (before the opaques by default).
    int m_QueueMode = engine::PassPoint::BeforeOpaques;
    std::unique_ptr<GrassRenderPass> m_ScriptablePass;

    void Create() override;
    void AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) override;
};

}  // namespace vorne
