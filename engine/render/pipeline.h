#pragma once
// The scriptable render pipeline stand-in: the pipeline asset (quality settings and renderers),
// each renderer's list of renderer features, the passes features enqueue per camera at integer
// injection points, the render context that executes pass command lists, and the notices around
// each camera's rendering.
//
// Usage:
//   PipelineAsset* asset = PipelineAsset::current();          // null when set to none
//   PipelineRenderer* renderer = asset->renderer();            // the default renderer
//   renderer->AddFeature(AssetStore::Create<MyFeature>());     // features are engine objects
//   renderer->FindFeature("MyFeature")->set_isActive(false);
//   RenderPipeline::ScopedNotice n = RenderPipeline::OnCameraBeginRendering(
//       [](RenderContext& ctx, Camera& cam) { ... RenderPipeline::RenderSingleCamera(ctx, other); });
//
// A camera's rendering (FrameDraw draws every camera through RenderCamera, only when pixels are
// read, see frame_draw.h):
//   1. the camera-begins-rendering notice, with the camera; subscribers may render cameras from
//      inside it (RenderSingleCamera), also this camera: it is then drawn there, without the
//      notice, and not drawn again afterwards;
//   2. when there is a current asset: every active feature of the camera's renderer (the camera's
//      CameraPipelineSettings::rendererIndex, else the asset's default) gets Create() once (again
//      after SetDirty), then AddPasses(); passes are sorted by injection point (stable);
//   3. OnCameraSetup of every enqueued pass; the target is cleared by the camera's clear mode;
//      passes with a point <= kOpaquesPoint run, the opaque renderers draw, passes up to
//      kTransparentsPoint run, transparent renderers and the camera's canvases draw, the rest of
//      the passes run;
//   4. OnCameraCleanup of every enqueued pass, the rendering-cleaned-up notice (with the camera),
//      then the camera's named temporaries are released.
// A camera is never drawn from inside its own drawing (a pass asking for it is refused with an
// error line). Destroyed features, cameras and materials are skipped. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/render/pass_commands.h"

namespace engine {

class Camera;
class Rasteriser;
class RenderPass;
class PipelineRenderer;
namespace detail {
struct PipelineAccess;
}

// Injection points the shell names (any int works; these are the fixed ones).
struct PassPoint {
    static constexpr int BeforeOpaques = 250;
    static constexpr int AfterOpaques = 300;
    static constexpr int BeforeTransparents = 450;
    static constexpr int BeforePostProcessing = 550;
};

// The camera being rendered, as passes see it.
struct CameraFrame {
    Camera* camera = nullptr;
    // The camera's pixel rectangle times the asset's render scale, at least 1.
    int scaledWidth = 1;
    int scaledHeight = 1;
    // From CameraPipelineSettings (off without it).
    bool postProcessing = false;
    // The editor's scene view (never in the player).
    bool sceneView = false;
    int rendererIndex = 0;
    // scaledWidth x scaledHeight, no depth, the default format, point filtering.
    TargetDescription targetDescription() const;
};

// Handed to notices and passes; valid only during the call it is handed to (keep none).
class RenderContext {
public:
    // Runs the buffer's commands now against the camera being drawn (draws and camera-target blits
    // do nothing outside a camera's drawing; globals and temporaries still work).
    void ExecutePassCommands(const PassCommands& buffer);
    // The camera being drawn, or null.
    Camera* camera() const noexcept;
    // The named temporary as held now, or null.
    RenderTexture* TemporaryTarget(int nameId) const;
    // The context of the camera being rendered (a context for no camera outside rendering).
    static RenderContext& Current();

    struct Frame;
    explicit RenderContext(Frame* frame) : frame_(frame) {}

private:
    Frame* frame_;
};

class RenderPass {
public:
    virtual ~RenderPass() = default;
    int injectionPoint() const noexcept { return point_; }
    void set_injectionPoint(int point) noexcept { point_ = point; }
    virtual void OnCameraSetup(const CameraFrame& /*frame*/) {}
    virtual void Execute(RenderContext& context, const CameraFrame& frame) = 0;
    virtual void OnCameraCleanup(const CameraFrame& /*frame*/) {}

private:
    int point_ = PassPoint::AfterOpaques;
};

class RendererFeature : public Object {
public:
    explicit RendererFeature(std::string name = "RendererFeature") : Object(std::move(name)) {}
    // The stored active flag (features start active).
    bool isActive() const noexcept { return active_; }
    void set_isActive(bool on) noexcept { active_ = on; }
    // Called once when the renderer first uses the feature, and again after SetDirty.
    virtual void Create() {}
    // Enqueue passes for the camera with renderer.EnqueuePass.
    virtual void AddPasses(PipelineRenderer& /*renderer*/, const CameraFrame& /*frame*/) {}

private:
    friend class PipelineRenderer;
    friend struct detail::PipelineAccess;
    bool active_ = true;
    int created_version_ = -1;
};

// A feature that draws objects of the layers of its filter again (outlines).
class RenderObjectsFeature : public RendererFeature {
public:
    explicit RenderObjectsFeature(std::string name = "RenderObjects") : RendererFeature(std::move(name)) {}
    int layerMask() const noexcept { return layer_mask_; }
    void set_layerMask(int mask) noexcept { layer_mask_ = mask; }

private:
    int layer_mask_ = 0;
};

// A renderer of the asset and its feature list (live features only, in list order).
class PipelineRenderer : public Object {
public:
    explicit PipelineRenderer(std::string name = "Renderer") : Object(std::move(name)) {}
    std::vector<RendererFeature*> features() const;
    int featureCount() const { return static_cast<int>(features().size()); }
    void AddFeature(RendererFeature* feature);
    void InsertFeature(int index, RendererFeature* feature);
    // Removes that feature (every entry of it); false when absent.
    bool RemoveFeature(RendererFeature* feature);
    // Removes every feature of that exact name; the number removed.
    int RemoveFeatures(std::string_view name);
    void ClearFeatures();
    // The first feature whose name equals name, or null.
    RendererFeature* FindFeature(std::string_view name) const;
    // Features get Create() again before their next use.
    void SetDirty() noexcept { ++version_; }
    int version() const noexcept { return version_; }

    // Only while passes are being collected for a camera; null is ignored.
    void EnqueuePass(RenderPass* pass);

private:
    friend class RenderPipeline;
    friend struct detail::PipelineAccess;
    std::vector<Ref<RendererFeature>> features_;
    std::vector<RenderPass*>* collecting_ = nullptr;
    int version_ = 0;
};

class PipelineAsset : public Object {
public:
    // Made with one renderer.
    PipelineAsset();
    // Owned by the asset store.
    static PipelineAsset* Create();
    // The asset the engine renders with: a default one (made when none is alive) until set;
    // set to null, there is none until set again.
    static PipelineAsset* current();
    static void set_current(PipelineAsset* asset);

    int rendererCount() const;
    // By index (default renderer for -1); null out of range.
    PipelineRenderer* renderer(int index = -1) const;
    PipelineRenderer* AddRenderer(std::string name = "Renderer");
    int defaultRendererIndex() const noexcept { return default_renderer_; }
    void set_defaultRendererIndex(int i) noexcept { default_renderer_ = i; }

    // Quality settings. Render scale is kept in 0.1..2; the others are stored as given.
    float renderScale() const noexcept { return render_scale_; }
    void set_renderScale(float s) noexcept;
    float shadowDistance() const noexcept { return shadow_distance_; }
    void set_shadowDistance(float d) noexcept { shadow_distance_ = d; }
    int shadowCascadeCount() const noexcept { return shadow_cascades_; }
    void set_shadowCascadeCount(int n) noexcept { shadow_cascades_ = n; }
    int mainLightShadowmapResolution() const noexcept { return shadow_resolution_; }
    void set_mainLightShadowmapResolution(int r) noexcept { shadow_resolution_ = r; }
    int msaaSampleCount() const noexcept { return msaa_; }
    void set_msaaSampleCount(int n) noexcept { msaa_ = n; }
    bool supportsHDR() const noexcept { return hdr_; }
    void set_supportsHDR(bool on) noexcept { hdr_ = on; }

private:
    std::vector<Ref<PipelineRenderer>> renderers_;
    int default_renderer_ = 0;
    float render_scale_ = 1.0f;
    float shadow_distance_ = 50.0f;
    int shadow_cascades_ = 1;
    int shadow_resolution_ = 2048;
    int msaa_ = 1;
    bool hdr_ = true;
};

// Engine-wide render settings outside the asset.
class RenderQuality {
public:
    // Seconds of a level-of-detail cross-fade (0.5 by default).
    static float lodCrossFadeDuration();
    static void set_lodCrossFadeDuration(float seconds);
};

class RenderPipeline {
public:
    using CameraNotice = std::function<void(RenderContext&, Camera&)>;
    using CleanupNotice = std::function<void(Camera&)>;

    // Unsubscribes on destruction (or Reset).
    class ScopedNotice {
    public:
        ScopedNotice() = default;
        explicit ScopedNotice(int token) : token_(token) {}
        ScopedNotice(ScopedNotice&& o) noexcept : token_(o.token_) { o.token_ = 0; }
        ScopedNotice& operator=(ScopedNotice&& o) noexcept;
        ScopedNotice(const ScopedNotice&) = delete;
        ScopedNotice& operator=(const ScopedNotice&) = delete;
        ~ScopedNotice() { Reset(); }
        void Reset();
        int token() const noexcept { return token_; }
        // Keeps the subscription and forgets the token.
        int Release() noexcept {
            int t = token_;
            token_ = 0;
            return t;
        }

    private:
        int token_ = 0;
    };

    // Subscribers run in subscription order; one that unsubscribes (itself or another) during a
    // notice is not called again, also in that same notice. Tokens are never 0.
    static int AddCameraBeginRendering(CameraNotice notice);
    static int AddRenderingCleanedUp(CleanupNotice notice);
    static ScopedNotice OnCameraBeginRendering(CameraNotice notice) {
        return ScopedNotice(AddCameraBeginRendering(std::move(notice)));
    }
    static ScopedNotice OnRenderingCleanedUp(CleanupNotice notice) {
        return ScopedNotice(AddRenderingCleanedUp(std::move(notice)));
    }
    static void RemoveNotice(int token);

    // Renders the camera (steps 1-4 above). From a begin notice for this same camera it draws the
    // camera there without a notice. False when refused (inside its own drawing, destroyed).
    static bool RenderCamera(Camera& camera);
    static bool RenderSingleCamera(RenderContext& context, Camera& camera);
    // Whether the camera's rendering is under way (notice or drawing).
    static bool IsRendering(const Camera& camera);

    // Subscriptions and current asset forgotten (tests).
    static void Reset();
};

}  // namespace engine
