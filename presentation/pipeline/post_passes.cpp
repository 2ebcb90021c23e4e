/*
 * Draws full-screen effects through renderer features that each own one pass. AddPasses builds the
 * pass through Create if needed and enqueues it; Execute then tests whether the effect is wanted,
 * writes its values into the material and records the blits, and OnCameraCleanup releases the
 * temporary target. Settings reach a pass only when Create builds it, while volume values and the
 * static switches are read again in Execute. The scan takes its start time from
 * RenderFeatureManager, and the glass pass shares the statics of GlassCtrl.
 */
#include "presentation/pipeline/post_passes.h"

#include <cmath>
#include <random>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/pass_commands.h"
#include "engine/render/pass_effects.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "engine/render/volume.h"
#include "engine/runtime/time.h"
#include "presentation/grass/grass_util.h"
#include "presentation/pipeline/facade.h"
#include "presentation/pipeline/post_volumes.h"

namespace vorne {

namespace {

using engine::PassCommands;
using engine::PassCommandsPool;
using engine::Material;
using engine::PropertyIds;
using engine::RenderTargetId;

int Id(std::string_view name) { return PropertyIds::Of(name); }

// A material of the named effect shader, or null when the shader is missing.
Material* MaterialOf(std::string_view shaderName) {
    // Registration comes before the lookup by name. When the shader is still not found, the null
    // goes on to the pass as its material, and Execute checks for it.
    engine::PassEffects::RegisterPostProcessEffects();
    engine::Shader* shader = engine::Shader::Find(shaderName);
    return shader ? Material::Create(shader) : nullptr;
}

// Camera target -> temporary -> camera target through the material.
void CopyThrough(engine::RenderContext& context, std::string_view cmdName, int temp,
                 const engine::TargetDescription& description, Material* material, int pass) {
    // The detour through a temporary is needed because the effect reads the same image it
    // replaces, and one target should not be read and written in a single blit. The temporary
    // stays allocated after this; OnCameraCleanup gives it back through ReleaseTemp.
    PassCommands* cmd = PassCommandsPool::Get(cmdName);
    cmd->GetTemporaryTarget(temp, description);
    cmd->Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named(temp));
    cmd->Blit(RenderTargetId::Named(temp), RenderTargetId::CameraTarget(), material, pass);
    context.ExecutePassCommands(*cmd);
    PassCommandsPool::Release(cmd);
}

void ReleaseTemp(int temp) {
    // The cleanup callback is handed no context, so the commands go to the current one. The id
    // must be the one Execute allocated under.
    PassCommands* cmd = PassCommandsPool::Get();
    cmd->ReleaseTemporaryTarget(temp);
    engine::RenderContext::Current().ExecutePassCommands(*cmd);
    PassCommandsPool::Release(cmd);
}

bool IsMainCamera(const engine::CameraFrame& frame) {
    return frame.camera && frame.camera->HasTag(engine::Camera::kMainTag);
}

}  // namespace

bool DrawsUILayer(const engine::Camera& camera) {
    int ui = engine::LayerNames::IndexOf("UI");
    // Without a layer of that name no camera draws it; (-1 AND 31) would test layer 31 instead.
    if (ui < 0) return false;
    // With "UI" at layer 5, a mask of 32 shifts down to 1 and gives true, while a mask of 31 gives
    // false. The cast keeps a mask with bit 31 set from being shifted as a negative number.
    return (static_cast<unsigned>(camera.visibleLayers()) >> (ui & 31)) & 1u;
}

// ---- distortion

DistrotRenderPassFeature::DistrotRenderPassFeature() : RendererFeature("DistrotRenderPassFeature") {}
DistrotRenderPassFeature* DistrotRenderPassFeature::Make() {
    return engine::AssetStore::Create<DistrotRenderPassFeature>();
}

void DistrotRenderPassFeature::Create() {
    // A material from the settings wins over one made from the shader. The pass keeps its own
    // reference, so a later change of the setting has no effect until Create runs again.
    Material* m = m_Settings.distrotMat.get();
    if (!m) m = MaterialOf(kShaderName);
    m_ScriptablePass = std::make_unique<DistrotRenderPass>(m);
}

void DistrotRenderPassFeature::AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame&) {
    // The feature owns the pass and the renderer receives a bare pointer, so the pass must not be
    // replaced by another Create while it is still queued.
    if (!m_ScriptablePass) Create();
    renderer.EnqueuePass(m_ScriptablePass.get());
}

DistrotRenderPassFeature::DistrotRenderPass::DistrotRenderPass(Material* m) : material(m) {
    set_injectionPoint(engine::PassPoint::BeforePostProcessing);
}

void DistrotRenderPassFeature::DistrotRenderPass::Execute(engine::RenderContext& context,
                                                         const engine::CameraFrame& frame) {
    if (!frame.postProcessing) return;
    const auto* volume = engine::VolumeStack::Current().Get<DistrotVolume>();
    Material* m = material.get();
    // The negated comparison makes a NaN strength skip the effect as well as zero and negative
    // ones.
    if (!volume || !(volume->distrotStrength().floatValue() > 0.0f) || !m) return;
    static const int strengthId = Id("_DistrotStrength"), factorId = Id("_DistrotTimeFactor"), temp = Id(kTempName);
    m->SetFloat(strengthId, volume->distrotStrength().floatValue());
    m->SetFloat(factorId, volume->distrotTimeFactor().floatValue());
    CopyThrough(context, kCmdName, temp, frame.targetDescription(), m, -1);
}

void DistrotRenderPassFeature::DistrotRenderPass::OnCameraCleanup(const engine::CameraFrame&) {
    ReleaseTemp(Id(kTempName));
}

// ---- scan

ScanRenderPassFeature::ScanRenderPassFeature() : RendererFeature("ScanRenderPassFeature") {}
ScanRenderPassFeature* ScanRenderPassFeature::Make() { return engine::AssetStore::Create<ScanRenderPassFeature>(); }

void ScanRenderPassFeature::Create() {
    // The material may be null here; the pass then looks for the shader itself in OnCameraSetup.
    m_ScriptablePass = std::make_unique<ScanRenderPass>(m_Settings.postEffectMat.get());
    m_ScriptablePass->set_injectionPoint(m_QueueMode);
}

void ScanRenderPassFeature::AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) {
    if (!m_ScriptablePass) Create();
    if (IsMainCamera(frame)) renderer.EnqueuePass(m_ScriptablePass.get());
}

ScanRenderPassFeature::ScanRenderPass::ScanRenderPass(Material* m) : material(m) {}

void ScanRenderPassFeature::ScanRenderPass::OnCameraSetup(const engine::CameraFrame&) {
    // Runs before Execute and tries again for each camera while the material is missing, so a
    // shader that turns up late is still picked up.
    if (!material) material = engine::Ref<Material>(MaterialOf(kShaderName));
}

void ScanRenderPassFeature::ScanRenderPass::Execute(engine::RenderContext& context, const engine::CameraFrame& frame) {
    Material* m = material.get();
    engine::Camera* camera = frame.camera;
    if (!frame.postProcessing || !m || !camera || !camera->transform()) return;
    float start = RenderFeatureManager::curEffectTimeTime;
    // Also refuses NaN, which would otherwise reach the shader as the elapsed time.
    if (!(start >= kMinStartTime)) return;

    float f = camera->farClip(), a = camera->aspect();
    // Half the vertical field of view in radians. With 60 degrees, far clip 1000 and aspect 2, t
    // is about 0.577, so the far plane reaches about 577 up and 1155 sideways from its centre.
    float h = camera->fieldOfView() / 2.0f * 3.14159265358979f / 180.0f;
    float t = std::tan(h);
    const engine::Transform* tr = camera->transform();
    engine::Vector3 R = tr->right() * (f * t * a), U = tr->up() * (f * t), V = tr->forward() * f;
    // World-space offsets from the camera to the far plane's corners, in the order top left, top
    // right, bottom left, bottom right. Each becomes one matrix row, so the shader must index the
    // rows in this same order.
    engine::Vector3 corners[4] = {V - R + U, V + R + U, V - R - U, V + R - U};
    engine::Matrix4x4 rays;
    for (int row = 0; row < 4; ++row) {
        rays.Set(row, 0, corners[row].x);
        rays.Set(row, 1, corners[row].y);
        rays.Set(row, 2, corners[row].z);
        rays.Set(row, 3, 0.0f);
    }
    engine::Vector3 player = GrassUtil::calculateCenterPos;
    // A centre within 0.00001 of the origin counts as not set, and the scan then spreads from the
    // camera's position.
    if (player.lengthSquared() < 1e-10f) player = tr->position();
    static const int raysId = Id("_ViewPortRay"), timeId = Id("_ContinueTime"), playerId = Id("_PlayerPosition"),
                     temp = Id(kTempName);
    m->SetMatrix(raysId, rays);
    // Seconds of scaled time since the start: a start of 12 read at 14.5 gives 2.5. The start must
    // therefore be taken from the same clock.
    m->SetFloat(timeId, engine::Time::scaledElapsed() - start);
    m->SetVector(playerId, engine::Vector4(player.x, player.y, player.z, 0));
    CopyThrough(context, kCmdName, temp, frame.targetDescription(), m, -1);
}

// Released like the others: a target taken every frame and never given back would pile up.
void ScanRenderPassFeature::ScanRenderPass::OnCameraCleanup(const engine::CameraFrame&) { ReleaseTemp(Id(kTempName)); }

// ---- zoom blur

ZoomBlurRenderPassFeature::ZoomBlurRenderPassFeature() : RendererFeature("ZoomBlurRenderPassFeature") {}
ZoomBlurRenderPassFeature* ZoomBlurRenderPassFeature::Make() {
    return engine::AssetStore::Create<ZoomBlurRenderPassFeature>();
}

void ZoomBlurRenderPassFeature::Create() {
    // The shader is looked up only here, so if it is missing the pass stays without a material
    // until Create runs again.
    Material* m = m_Settings.zoomBlurMaterial.get();
    if (!m) m = MaterialOf(kShaderName);
    m_ScriptablePass = std::make_unique<ZoomBlurRenderPass>(m);
}

void ZoomBlurRenderPassFeature::AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) {
    if (!m_ScriptablePass) Create();
    if (IsMainCamera(frame)) renderer.EnqueuePass(m_ScriptablePass.get());
}

ZoomBlurRenderPassFeature::ZoomBlurRenderPass::ZoomBlurRenderPass(Material* m) : material(m) {
    set_injectionPoint(engine::PassPoint::BeforePostProcessing);
}

void ZoomBlurRenderPassFeature::ZoomBlurRenderPass::Execute(engine::RenderContext& context,
                                                           const engine::CameraFrame& frame) {
    Material* m = material.get();
    // Tested before the post-processing and volume checks, so a missing material is logged on
    // every execution, even while no zoom blur is wanted.
    if (!m) {
        engine::Log::Error(kNoMaterial);
        return;
    }
    if (!frame.postProcessing) return;
    const auto* volume = engine::VolumeStack::Current().Get<ZoomBlurVolume>();
    if (!volume || !(volume->focusPower().floatValue() > 0.0f)) return;

    float s = volume->shakeStrength().floatValue() * 100.0f;
    float jitter = 0.0f;
    // The integer part bounds the draw; a huge or non-finite strength must not overflow it.
    if (s > 0.0f && std::isfinite(s)) {
        // The cap keeps the cast within int. A strength of 0.25 gives s = 25 and a draw from 0 to
        // 24, so the jitter lies between 0 and 0.24 in steps of 0.01.
        int bound = static_cast<int>(std::min(s, 1.0e6f));
        // A strength below 0.01 truncates to 0, and a range of 0 to -1 is not valid for the
        // distribution, so the jitter stays 0.
        if (bound > 0) {
            std::mt19937 random(std::random_device{}());
            jitter = static_cast<float>(std::uniform_int_distribution<int>(0, bound - 1)(random)) / 100.0f;
        }
    }
    lastJitter = jitter;
    static const int powerId = Id("_FocusPower"), detailId = Id("_FocusDetail"), focusId = Id("_FocusScreenPosition"),
                     temp = Id(kTempName);
    // The jitter is added to the power only after the volume's own value has passed the test
    // above, so shaking alone does not switch the effect on.
    m->SetFloat(powerId, volume->focusPower().floatValue() + jitter);
    m->SetInt(detailId, volume->focusDetail().intValue());
    engine::Vector4 focus = volume->focusScreenPosition().vectorValue();
    m->SetVector(focusId, engine::Vector4(focus.x, focus.y, 0, 0));
    CopyThrough(context, kCmdName, temp, frame.targetDescription(), m, 0);
}

void ZoomBlurRenderPassFeature::ZoomBlurRenderPass::OnCameraCleanup(const engine::CameraFrame&) {
    ReleaseTemp(Id(kTempName));
}

// ---- glass

GlassBlurRenderPass::GlassBlurRenderPass(int injectionPoint, Material* material, std::string name)
    : blurMat(material), cmdName(std::move(name)) {
    set_injectionPoint(injectionPoint);
}

void GlassBlurRenderPass::Setup(const RenderTargetId& src, const RenderTargetId& dst) {
    source = src;
    destination = dst;
}

void GlassBlurRenderPass::Execute(engine::RenderContext& context, const engine::CameraFrame& frame) {
    // These tests run per camera at execution time, because the feature enqueues the pass without
    // looking at the camera.
    if (frame.sceneView || !frame.camera || DrawsUILayer(*frame.camera) || !GlassCtrl::showGlass) return;
    Material* m = blurMat.get();
    if (!m) return;
    static const int waveId = Id("_curWaveDis"), temp = Id(kTempName);
    // Time since the last StartShowGlass call, on the same scaled clock, so the wave stands still
    // while scaled time is stopped.
    m->SetFloat(waveId, engine::Time::scaledElapsed() - GlassCtrl::waveStartTime);
    // Changed on a local copy, so the frame's own description is untouched; the blits carry colour
    // only and need no depth buffer.
    engine::TargetDescription d = frame.targetDescription();
    d.depthBits = 0;
    d.filter = engine::TextureSampling::Bilinear;
    PassCommands* cmd = PassCommandsPool::Get(cmdName);
    cmd->GetTemporaryTarget(temp, d);
    // The other way round from CopyThrough: the material is applied on the way into the temporary,
    // and the copy back is plain.
    cmd->Blit(source, RenderTargetId::Named(temp), m, -1);
    cmd->Blit(RenderTargetId::Named(temp), source);
    GlassCtrl::takeShot = false;
    context.ExecutePassCommands(*cmd);
    PassCommandsPool::Release(cmd);
}

// Released whatever the destination: a target kept when it was not the camera's would pile up.
void GlassBlurRenderPass::OnCameraCleanup(const engine::CameraFrame&) { ReleaseTemp(Id(kTempName)); }

GlassBlurRenderPassFeature::GlassBlurRenderPassFeature() : RendererFeature("GlassBlurRenderPassFeature") {}
GlassBlurRenderPassFeature* GlassBlurRenderPassFeature::Make() {
    return engine::AssetStore::Create<GlassBlurRenderPassFeature>();
}

void GlassBlurRenderPassFeature::Create() {
    // There is no shader fallback here: without settings.blurMat the pass is still enqueued, but
    // Execute returns before drawing.
    m_ScriptablePass = std::make_unique<GlassBlurRenderPass>(settings.renderEvent, settings.blurMat.get(), settings.cmdName);
}

void GlassBlurRenderPassFeature::AddPasses(engine::PipelineRenderer& renderer, const engine::CameraFrame& frame) {
    if (!m_ScriptablePass) Create();
    // Must come before the pass executes, since the constructor leaves the source unset and
    // Execute both reads from it and writes back to it.
    m_ScriptablePass->Setup(RenderTargetId::CameraTarget(), RenderTargetId::CameraTarget());
    renderer.EnqueuePass(m_ScriptablePass.get());
    (void)frame;
}

// ---- GlassCtrl

bool GlassCtrl::showGlass = false;
float GlassCtrl::waveStartTime = 0.0f;
bool GlassCtrl::takeShot = false;
int GlassCtrl::realShowIndex = 0;

// Restarts the wave clock on hiding as well as on showing, so showing the glass again while it is
// visible plays the wave from its beginning.
void GlassCtrl::StartShowGlass(bool show) {
    showGlass = show;
    waveStartTime = engine::Time::scaledElapsed();
}

void GlassCtrl::Reset() {
    showGlass = false;
    waveStartTime = 0.0f;
    takeShot = false;
    realShowIndex = 0;
}

// Clears a switch left on in the statics, which outlive any one component. A StartShowGlass(true)
// made before this runs is lost and must be repeated.
void GlassCtrl::Start() { showGlass = false; }

void GlassCtrl::Update() {
    // Raised again each frame while the glass shows; GlassBlurRenderPass lowers it once it has
    // recorded its blits. Hiding the glass does not lower a request already raised.
    if (showGlass) takeShot = true;
}

}  // namespace vorne
