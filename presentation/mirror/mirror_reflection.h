#pragma once
// A flat reflective surface (water, polished floors). A hidden reflection camera renders the scene
// mirrored in the plane of this object (its up direction through its position) into a square
// temporary render texture, which the surface's material samples as "_ReflectionTex"; with
// m_FadeDepth the reflection's depth is copied into a second texture ("_ReflectionDepthTex") so
// that the material can fade the reflection with depth.
//
// The work runs inside the render pipeline's camera-begins-rendering notice of the mirrored camera
// (mainCamera), before that camera draws the surface. The reflection camera is kept disabled, so
// the pipeline never draws it on its own and it is never rendered from inside its own notice. Not
// exposed to the scripts' members: settings come from the scene. Main thread only.
#include <string>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/pipeline.h"
#include "engine/render/render_texture.h"

namespace vorne {

class MirrorReflection : public engine::Cloneable<MirrorReflection> {
public:
    static constexpr const char* kReflectionTex = "_ReflectionTex";
    static constexpr const char* kReflectionDepthTex = "_ReflectionDepthTex";
    static constexpr const char* kViewProjectInverse = "_ViewProjectInverse";
    static constexpr const char* kBlurKeyword = "_MirrorBlurOn";
    static constexpr const char* kFadeDepthKeyword = "_MirrorFadeDepthOn";

    MirrorReflection() = default;
    // A copy takes the settings only: it makes its own camera and textures.
    MirrorReflection(const MirrorReflection& other);

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> reflectionCamera;
    int m_TextureSize = 1024;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;
    bool m_MirrorBlurOn = false;
    bool m_FadeDepth = false;
    engine::Ref<engine::Material> m_matCopyDepth;
    engine::Ref<engine::RenderTexture> m_ReflectionTexture;
    engine::Ref<engine::RenderTexture> m_ReflectionDepthTexture;
    int m_OldReflectionTextureSize = 0;

    void OnActivated() override;
    void OnDeactivated() override;

    // The notice's work (public for tests): renders the reflection when `camera` is mainCamera.
    void OnCameraBeginRendering(engine::RenderContext& context, engine::Camera& camera);

    // The reflection through the plane n . x + d = 0 (n of unit length).
    static engine::Matrix4x4 ReflectionMatrix(engine::Vector3 n, float d);

    // The name of the hidden camera object for a component instance id.
    static std::string CameraObjectName(int instanceId);

private:
    void MakeReflectionCamera();
    bool EnsureTextures();
    void CopyCameraModes(engine::Camera& from, engine::Camera& to) const;
    void CopyDepth(engine::RenderContext& context, engine::Camera& camera, engine::Material& surface);

    engine::RenderPipeline::ScopedNotice notice_;
    // A reflection under way: a nested notice (another mirror rendering this one's camera) waits.
    bool rendering_ = false;
};

}  // namespace vorne
