#pragma once
// The four screen effects of the render pipeline, each a renderer feature with one pass that
// copies the camera's colour target into a temporary target and back through an effect material:
//
//   feature                       point             cameras                    pass command list
//   DistrotRenderPassFeature      550               every camera               "Distrot Effect"
//   ScanRenderPassFeature         m_QueueMode (300) tagged "MainCamera"        "ScanEffect"
//   ZoomBlurRenderPassFeature     550               tagged "MainCamera"        "ZoomBlur Effect"
//   GlassBlurRenderPassFeature    settings.renderEvent (550)
//                                                   not the scene view, not cameras that draw the
//                                                   layer "UI"                 settings.cmdName
//
// Distortion and zoom blur follow their volume overrides (post_volumes.h) in the engine's current
// volume stack and need post-processing on the camera; the scan runs while
// RenderFeatureManager::curEffectTimeTime is at least 0.01; the glass while GlassCtrl::showGlass.
// Every pass gives its temporary target back when the camera's rendering is cleaned up.
// Main thread only, inside the pipeline's camera rendering.
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/pipeline.h"
#include "engine/render/render_texture.h"

namespace vorne {

class DistrotRenderPassFeature : public engine::RendererFeature {
public:
    static constexpr std::string_view kShaderName = "Unlit/Distrot";
    static constexpr std::string_view kCmdName = "Distrot Effect";
    static constexpr std::string_view kTempName = "_TempTargetDistrot";

    struct Settings {
        engine::Ref<engine::Material> distrotMat;
    };
    class DistrotRenderPass : public engine::RenderPass {
    public:
        explicit DistrotRenderPass(engine::Material* material);
        void Execute(engine::RenderContext& context, const engine::CameraFrame& frame) override;
        void OnCameraCleanup(const engine::CameraFrame& frame) override;
        engine::Ref<engine::Material> material;
    };

    DistrotRenderPassFeature();
    static DistrotRenderPassFeature* Make();
    void Create() override;
    void AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) override;

    Settings m_Settings;
    std::unique_ptr<DistrotRenderPass> m_ScriptablePass;
};

class ScanRenderPassFeature : public engine::RendererFeature {
public:
    static constexpr std::string_view kShaderName = "Morvex/Scan";
    static constexpr std::string_view kCmdName = "ScanEffect";
    static constexpr std::string_view kTempName = "_TempTargetDistrot";
    // Below this start time the effect is off.
    static constexpr float kMinStartTime = 0.01f;

    struct Settings {
        engine::Ref<engine::Material> postEffectMat;
    };
    class ScanRenderPass : public engine::RenderPass {
    public:
        explicit ScanRenderPass(engine::Material* material);
        void OnCameraSetup(const engine::CameraFrame& frame) override;
        void Execute(engine::RenderContext& context, const engine::CameraFrame& frame) override;
        void OnCameraCleanup(const engine::CameraFrame& frame) override;
        engine::Ref<engine::Material> material;
    };

    ScanRenderPassFeature();
    static ScanRenderPassFeature* Make();
    void Create() override;
    void AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) override;

    Settings m_Settings;
    int m_QueueMode = engine::PassPoint::AfterOpaques;
    std::unique_ptr<ScanRenderPass> m_ScriptablePass;
};

class ZoomBlurRenderPassFeature : public engine::RendererFeature {
public:
    static constexpr std::string_view kShaderName = "Unlit/ZoomBlur";
    static constexpr std::string_view kCmdName = "ZoomBlur Effect";
    static constexpr std::string_view kTempName = "_TempTargetZoomBlur";
    static constexpr std::string_view kNoMaterial = "Material not selected.";

    struct Settings {
        engine::Ref<engine::Material> zoomBlurMaterial;
    };
    class ZoomBlurRenderPass : public engine::RenderPass {
    public:
        explicit ZoomBlurRenderPass(engine::Material* material);
        void Execute(engine::RenderContext& context, const engine::CameraFrame& frame) override;
        void OnCameraCleanup(const engine::CameraFrame& frame) override;
        engine::Ref<engine::Material> material;
        // The jitter added to the focus power last time (tests read it).
        float lastJitter = 0.0f;
    };

    ZoomBlurRenderPassFeature();
    static ZoomBlurRenderPassFeature* Make();
    void Create() override;
    void AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) override;

    Settings m_Settings;
    std::unique_ptr<ZoomBlurRenderPass> m_ScriptablePass;
};

class GlassBlurRenderPass : public engine::RenderPass {
public:
    static constexpr std::string_view kTempName = "_GlassBlurTemp";
    GlassBlurRenderPass(int injectionPoint, engine::Material* material, std::string cmdName);
    void Setup(const engine::RenderTargetId& source, const engine::RenderTargetId& destination);
    void Execute(engine::RenderContext& context, const engine::CameraFrame& frame) override;
    void OnCameraCleanup(const engine::CameraFrame& frame) override;

    engine::Ref<engine::Material> blurMat;
    std::string cmdName;
    engine::RenderTargetId source;
    engine::RenderTargetId destination;
};

class GlassBlurRenderPassFeature : public engine::RendererFeature {
public:
    struct Settings {
        int renderEvent = engine::PassPoint::BeforePostProcessing;
        int layerMask = -1;
        engine::Ref<engine::Material> blurMat;
        std::string textureName;
        std::string cmdName;
        std::string passName;
        engine::Ref<engine::RenderTexture> blurRt;
    };

    GlassBlurRenderPassFeature();
    static GlassBlurRenderPassFeature* Make();
    void Create() override;
    void AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) override;

    Settings settings;
    std::unique_ptr<GlassBlurRenderPass> m_ScriptablePass;
};

// The script-facing glass switch, and the scene component that clears it before its first frame
// and asks for a shot every frame while the glass shows.
class GlassCtrl : public engine::Cloneable<GlassCtrl> {
public:
    static bool showGlass;
    static float waveStartTime;
    static bool takeShot;
    static int realShowIndex;

    static void StartShowGlass(bool show);
    // Static state back to its start (tests).
    static void Reset();

    void Start() override;
    void Update() override;
};

// Whether the camera draws the layer named "UI" (false when no layer has that name).
bool DrawsUILayer(const engine::Camera& camera);

}  // namespace vorne
