/*
 * Renders the scene as seen from below the mirror plane each time the main camera is about to
 * draw, and gives the picture to the surface material. Activation makes the hidden camera and
 * subscribes to the pipeline's notice; each notice then prepares textures, copies the camera
 * settings, sets the mirrored view and clipped projection, draws, and binds the result.
 * Deactivation ends the subscription before it destroys the camera. Script code may run during the
 * nested draw, so objects are checked again after it.
 */
#include "presentation/mirror/mirror_reflection.h"

#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/pass_commands.h"
#include "engine/render/renderer.h"
#include "engine/render/skybox.h"

namespace vorne {

namespace {

// An inverse of a singular matrix can hold infinities or NaN, which must not reach the material.
bool Finite(const engine::Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.Get(r, c))) return false;
    return true;
}

// The surface material when the object's renderer is there, enabled and has one; null otherwise.
engine::Material* SurfaceMaterial(const MirrorReflection& mirror, bool requireEnabled) {
    auto* r = mirror.GetComponent<engine::Renderer>();
    if (!r || (requireEnabled && !r->enabled())) return nullptr;
    return r->sharedMaterial();
}

// Gives a temporary back and forgets it.
void Release(engine::Ref<engine::RenderTexture>& t) {
    // A texture that no longer exists reads as null and is only forgotten, not handed to the pool.
    if (engine::RenderTexture* held = t.get()) engine::RenderTexture::ReleaseTemporary(held);
    t.reset();
}

}  // namespace

// The hidden camera, the textures and the notice stay out of the copy: if two mirrors shared a
// camera, deactivating one would destroy it for the other.
MirrorReflection::MirrorReflection(const MirrorReflection& other)
    : Cloneable(other),
      mainCamera(other.mainCamera),
      m_TextureSize(other.m_TextureSize),
      m_ClipPlaneOffset(other.m_ClipPlaneOffset),
      m_ReflectLayers(other.m_ReflectLayers),
      m_MirrorBlurOn(other.m_MirrorBlurOn),
      m_FadeDepth(other.m_FadeDepth),
      m_matCopyDepth(other.m_matCopyDepth) {}

std::string MirrorReflection::CameraObjectName(int instanceId) {
    return "Mirror Refl Camera id" + std::to_string(instanceId);
}

engine::Matrix4x4 MirrorReflection::ReflectionMatrix(engine::Vector3 n, float d) {
    engine::Matrix4x4 m = engine::Matrix4x4::identity();
    const float v[3] = {n.x, n.y, n.z};
    for (int r = 0; r < 3; ++r) {
        // The upper part is I - 2nn^T and the last column is -2dn. For n = (0, 1, 0) and d = -2, y
        // becomes -y + 4, so a point at height 5 lands at -1, as far below the plane at height 2
        // as it was above.
        for (int c = 0; c < 3; ++c) m.Set(r, c, (r == c ? 1.0f : 0.0f) - 2.0f * v[r] * v[c]);
        m.Set(r, 3, -2.0f * d * v[r]);
    }
    return m;
}

void MirrorReflection::OnActivated() {
    // Without a material at this moment nothing is set up, and a material assigned later takes
    // effect only at the next activation. A disabled renderer is accepted here, because each
    // notice checks that again.
    if (!SurfaceMaterial(*this, false)) return;
    if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main());
    if (!reflectionCamera) MakeReflectionCamera();
    // The callback goes through a reference that it tests on each call, so it does nothing once
    // the component is gone.
    engine::Ref<MirrorReflection> self(this);
    notice_ = engine::RenderPipeline::OnCameraBeginRendering([self](engine::RenderContext& ctx, engine::Camera& cam) {
        if (MirrorReflection* m = self.get()) m->OnCameraBeginRendering(ctx, cam);
    });
}

void MirrorReflection::MakeReflectionCamera() {
    engine::SceneObject* go = engine::SceneObject::Create(CameraObjectName(instanceId()));
    auto* cam = go->AddComponent<engine::Camera>();
    go->AddComponent<engine::SkyBox>();
    go->transform()->set_position(transform()->position());
    go->transform()->set_rotation(transform()->rotation());
    // Drawn only from here, never by the pipeline's own walk over the enabled cameras.
    cam->set_enabled(false);
    reflectionCamera = engine::Ref<engine::Camera>(cam);
}

void MirrorReflection::OnDeactivated() {
    // Comes first so that no notice can arrive while the camera and texture are being taken down.
    notice_.Reset();
    if (engine::Camera* cam = reflectionCamera.get()) {
        // Detached before the texture goes back to the pool below, where someone else may take it.
        cam->set_target(nullptr);
        // The whole hidden object goes, not only its camera: the next enable makes a new one.
        engine::Object::Destroy(cam->sceneObject());
    }
    reflectionCamera.reset();
    Release(m_ReflectionTexture);
}

bool MirrorReflection::EnsureTextures() {
    if (m_TextureSize < 1) {
        engine::Log::Error("MirrorReflection: texture size " + std::to_string(m_TextureSize) + " is not drawable");
        return false;
    }
    try {
        // After a change from 1024 to 512 the remembered size no longer matches, so the old
        // texture is released and a 512 one is taken. If taking it throws, the reference is
        // already empty and the next notice tries again.
        if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
            // The old one goes back to the pool rather than staying taken for good.
            Release(m_ReflectionTexture);
            engine::RenderTexture* t = engine::RenderTexture::GetTemporary(m_TextureSize, m_TextureSize, 16);
            t->set_name("__MirrorReflection" + std::to_string(instanceId()));
            m_ReflectionTexture = engine::Ref<engine::RenderTexture>(t);
            m_OldReflectionTextureSize = m_TextureSize;
        }
        if (m_FadeDepth && (!m_ReflectionDepthTexture || m_ReflectionDepthTexture->width() != m_TextureSize)) {
            Release(m_ReflectionDepthTexture);
            engine::RenderTexture* t = engine::RenderTexture::GetTemporary(m_TextureSize, m_TextureSize, 0,
                                                                           engine::RenderTargetFormat::RgbaHalf);
            t->set_name("__MirrorReflectionDepth" + std::to_string(instanceId()));
            m_ReflectionDepthTexture = engine::Ref<engine::RenderTexture>(t);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MirrorReflection: ") + e.what());
        return false;
    }
    return true;
}

void MirrorReflection::CopyCameraModes(engine::Camera& from, engine::Camera& to) const {
    to.set_clearMode(from.clearMode());
    to.set_background(from.background());
    if (from.clearMode() == engine::ClearMode::Sky) {
        auto* sky = to.GetComponent<engine::SkyBox>();
        auto* mainSky = from.GetComponent<engine::SkyBox>();
        engine::Material* skyMat = mainSky ? mainSky->material() : nullptr;
        if (sky) {
            // Switched off when the main camera has no sky material, so a material from an earlier
            // frame is not drawn.
            sky->set_enabled(skyMat != nullptr);
            if (skyMat) sky->set_material(skyMat);
        }
    }
    to.set_farClip(from.farClip());
    to.set_nearClip(from.nearClip());
    to.set_orthographic(from.orthographic());
    to.set_fieldOfView(from.fieldOfView());
    to.set_aspect(from.aspect());
    to.set_orthographicSize(from.orthographicSize());
}

void MirrorReflection::OnCameraBeginRendering(engine::RenderContext& context, engine::Camera& camera) {
    // Set while this mirror's own camera is drawing; without it two mirrors could start each
    // other's renders without end.
    if (rendering_) return;
    engine::Camera* main = mainCamera.get();
    engine::Camera* refl = reflectionCamera.get();
    if (!main || &camera != main || !refl || !isLive()) return;
    engine::Material* surface = SurfaceMaterial(*this, true);
    if (!surface) return;

    if (!EnsureTextures()) return;
    if (m_FadeDepth) {
        engine::Matrix4x4 inv = (refl->projection() * refl->worldToView()).inverse();
        // When the check fails, the material keeps the last matrix it was given.
        if (Finite(inv)) surface->SetMatrix(kViewProjectInverse, inv);
    }

    engine::Vector3 p = transform()->position();
    engine::Vector3 n = transform()->up().normalized();
    // The offset moves the plane along the normal. A surface at height 2 facing up with offset
    // 0.07 gives d = -2.07, the plane y = 2.07.
    float d = -engine::Vector3::Dot(n, p) - m_ClipPlaneOffset;

    CopyCameraModes(*main, *refl);
    engine::Matrix4x4 reflection = ReflectionMatrix(n, d);
    // A main camera placed at a non-finite point gives nothing drawable: skip this render.
    if (!refl->SetWorldToViewOverride(main->worldToView() * reflection)) return;

    // The clip plane in the reflection camera's view space, facing away from the surface's back.
    engine::Matrix4x4 view = refl->worldToView();
    // The same shifted point that d describes, so mirroring and clipping use one plane.
    engine::Vector3 cp = view.MapPoint(p + n * m_ClipPlaneOffset);
    engine::Vector3 cn = view.MapVector(n).normalized();
    // The eye is the origin of view space, so the size of w is its distance from the plane: a main
    // camera 3 units above the plane gives w = -3.
    float w = -engine::Vector3::Dot(cp, cn);
    engine::Matrix4x4 projection = main->projection();
    // An eye in the plane itself has no side to clip: the oblique step would divide by ~0.
    if (std::isfinite(w) && std::fabs(w) > 1e-5f)
        projection = engine::Camera::ObliqueNearPlane(projection, engine::Vector4(cn.x, cn.y, cn.z, w));
    if (!refl->SetProjectionOverride(projection)) return;

    refl->set_visibleLayers(m_ReflectLayers);
    refl->set_target(m_ReflectionTexture.get());
    // Mirroring reverses the winding of triangles, so without this the front faces would be culled
    // and the back faces drawn.
    refl->set_invertsCulling(true);
    engine::Vector3 eye = main->transform()->position();
    engine::Vector3 euler = main->transform()->euler();
    // The picture is placed by the view override set earlier; the transform only reports the
    // mirrored eye position.
    refl->transform()->set_position(reflection.MapPoint(eye));
    refl->transform()->set_euler({0.0f, euler.y, euler.z});
    refl->set_wantsDepthTexture(true);

    // Taken before the draw because the raw pointers cannot tell afterwards whether their objects
    // still exist.
    engine::Ref<engine::Camera> mainRef(main), reflRef(refl);
    rendering_ = true;
    engine::RenderPipeline::RenderSingleCamera(context, *refl);
    rendering_ = false;
    // Scripts may have destroyed any of these while the reflection drew.
    if (!reflRef || IsDestroyed()) return;
    if (mainRef) refl->transform()->set_position(mainRef->transform()->position());
    // Undone straight after the draw, since the flag stays on the camera until it is changed.
    refl->set_invertsCulling(false);

    // Looked up again because the renderer or its material may have changed during the draw.
    surface = SurfaceMaterial(*this, false);
    if (!surface) return;
    surface->SetTexture(kReflectionTex, m_ReflectionTexture.get());
    surface->SetKeyword(kBlurKeyword, m_MirrorBlurOn);

    if (m_FadeDepth && m_matCopyDepth)
        CopyDepth(context, *refl, *surface);
    else
        refl->set_wantsDepthTexture(false);
}

void MirrorReflection::CopyDepth(engine::RenderContext& context, engine::Camera& camera, engine::Material& surface) {
    camera.set_wantsDepthTexture(true);
    engine::RenderTexture* target = m_ReflectionDepthTexture.get();
    engine::RenderTexture* depth = camera.depthTexture();
    if (!target) return;
    // The copy material's first pass fills the whole target: a blit is that screen-filling quad.
    engine::PassCommands cmd("MirrorCopyDepth");
    cmd.SetRenderTarget(engine::RenderTargetId::Of(target));
    // Without a depth texture the target is filled with 1 in every channel, so the material never
    // samples old contents of a pooled texture.
    if (depth)
        cmd.Blit(engine::RenderTargetId::Of(depth), engine::RenderTargetId::Of(target), m_matCopyDepth.get(), 0);
    else
        cmd.ClearRenderTarget(false, true, engine::Color(1, 1, 1, 1));
    cmd.SetRenderTarget(engine::RenderTargetId::CameraTarget());
    context.ExecutePassCommands(cmd);
    // Bound only after the copy has been executed, so the surface reads the depth that belongs to
    // this reflection.
    surface.SetTexture(kReflectionDepthTex, target);
    surface.EnableKeyword(kFadeDepthKeyword);
}

}  // namespace vorne
