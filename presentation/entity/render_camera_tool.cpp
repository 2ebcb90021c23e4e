/*
 * Renders a model through a camera of its own into a texture, and reads textures back as PNG
 * bytes. CreateCamera comes first, then CreateRender builds a tool whose AddRenderTex binds camera
 * and texture, SetTarget frames the model, and Destroy ends the use. An installed method patch
 * runs in place of the body below it, checks and error lines included. Both read-back paths borrow
 * the global active render target and have to put the previous one back.
 */
#include "presentation/entity/render_camera_tool.h"

#include <string>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/render/texture_readback.h"

namespace vorne {

using engine::Camera;
using engine::RenderTexture;
using engine::Texture2D;
using engine::Vector3;

// The default pose is in the model's local space: 0.55 up, 7 along its z axis, and turned half
// round about y.
const Vector3 RenderCameraTool::TARGET_POS{0, 0.55f, 7};
const Vector3 RenderCameraTool::TARGET_ROT{0, 180, 0};

namespace {

// These bounds check integers from scripts before they are cast to enums. They hold only while Sky
// and Nothing are the first and last clear modes and R8 the last format; a value added beyond them
// is refused until the bound is moved.
constexpr int kFirstClearMode = static_cast<int>(engine::ClearMode::Sky);
constexpr int kLastClearMode = static_cast<int>(engine::ClearMode::Nothing);
constexpr int kLastFormat = static_cast<int>(engine::RenderTargetFormat::R8);

// PNG of a readable texture, which is released afterwards.
RenderCameraTool::Bytes EncodeAndRelease(Texture2D* t) {
    if (!t) return {};
    RenderCameraTool::Bytes png = t->EncodePng();
    engine::AssetStore::Unload(t);
    return png;
}

}  // namespace

RenderCameraTool::RenderCameraTool() {
    // The members are already initialised here, so a constructor patch adds to construction,
    // whereas a method patch replaces the method.
    if (patches.ctor) patches.ctor(this);
}

bool RenderCameraTool::ValidTextureArgs(int width, int height, int depth, int format) {
    // The sides are tested first so that the casts see positive values. The product is taken in 64
    // bits because 65536 x 65536 is 4294967296, which does not fit an int.
    if (width < 1 || height < 1 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > Texture2D::maxPixelCount()) {
        engine::Log::Error("RenderCameraTool: render texture size " + std::to_string(width) + " x " +
                           std::to_string(height) + " is not allowed");
        return false;
    }
    if (depth != 0 && depth != 16 && depth != 24 && depth != 32) {
        engine::Log::Error("RenderCameraTool: depth bits " + std::to_string(depth) + " are not allowed");
        return false;
    }
    if (format < 0 || format > kLastFormat) {
        engine::Log::Error("RenderCameraTool: render texture format " + std::to_string(format) + " is unknown");
        return false;
    }
    return true;
}

Camera* RenderCameraTool::CreateCamera(int clearFlags, int layerMask) {
    if (patches.CreateCamera) return patches.CreateCamera(clearFlags, layerMask);
    engine::SceneObject* go = engine::SceneObject::Create("ModelCamera");
    auto* cam = go->AddComponent<Camera>();
    // An unknown value is logged but does not stop the call: the camera is still set up and
    // returned with the clear mode it started with.
    if (clearFlags >= kFirstClearMode && clearFlags <= kLastClearMode)
        cam->set_clearMode(static_cast<engine::ClearMode>(clearFlags));
    else
        engine::Log::Error("RenderCameraTool.CreateCamera: clear flags " + std::to_string(clearFlags) + " are unknown");
    cam->set_visibleLayers(layerMask);
    cam->set_background({0, 0, 0, 0});
    cam->set_fieldOfView(10);
    return cam;
}

std::shared_ptr<RenderCameraTool> RenderCameraTool::CreateRender(Camera* camera, engine::ui::TextureImage* raw,
                                                                 int width, int height, int depth, int format) {
    if (patches.CreateRender) return patches.CreateRender(camera, raw, width, height, depth, format);
    auto tool = std::make_shared<RenderCameraTool>();
    // Refused arguments still yield a tool, but one without a render texture, so callers cannot
    // take a non-null result as success.
    tool->AddRenderTex(camera, width, height, depth, format);
    // The raw image shows textures with CPU pixels: it gets a readable copy of the camera's
    // picture as it is now.
    if (raw && tool->renderTexture) {
        if (Texture2D* shown = TextureToTexture2D(tool->renderTexture.get())) raw->set_texture(shown);
    }
    return tool;
}

std::shared_ptr<RenderCameraTool> RenderCameraTool::CreateRender(Camera* camera, int width, int height, int depth,
                                                                 int format) {
    if (patches.CreateRender) return patches.CreateRender(camera, width, height, depth, format);
    auto tool = std::make_shared<RenderCameraTool>();
    tool->AddRenderTex(camera, width, height, depth, format);
    return tool;
}

void RenderCameraTool::AddRenderTex(Camera* camera, int width, int height, int depth, int format) {
    if (patches.AddRenderTex) return patches.AddRenderTex(this, camera, width, height, depth, format);
    // Kept before the arguments are checked, so SetVisible, SetTarget and Destroy can still reach
    // the camera when the texture is refused.
    renderCamera = engine::Ref<Camera>(camera);
    // An existing texture is reused whatever size, depth and format are passed, and these are then
    // not checked; a repeated call only binds the camera.
    if (!renderTexture) {
        if (!ValidTextureArgs(width, height, depth, format)) return;
        renderTexture = engine::Ref<RenderTexture>(engine::AssetStore::Create<RenderTexture>(
            width, height, depth, static_cast<engine::RenderTargetFormat>(format)));
    }
    if (camera) camera->set_target(renderTexture.get());
}

void RenderCameraTool::SetTarget(engine::SceneObject* go, std::optional<Vector3> pos, std::optional<Vector3> rot) {
    if (patches.SetTarget) return patches.SetTarget(this, go, pos, rot);
    // Recorded before the check, so passing null clears the earlier target while the camera stays
    // where it was.
    target = engine::Ref<engine::SceneObject>(go);
    Camera* cam = renderCamera.get();
    if (!go || !cam) {
        engine::Log::Error("RenderCameraTool.SetTarget: the model or the camera is gone");
        return;
    }
    engine::Transform* t = cam->transform();
    // Parenting comes before the pose because local values are measured from the parent; set
    // earlier, they would refer to the old one. Position and rotation fall back to their defaults
    // independently.
    t->SetParent(go->transform(), false);
    t->set_localPosition(pos.value_or(TARGET_POS));
    t->set_localEuler(rot.value_or(TARGET_ROT));
}

void RenderCameraTool::SetVisible(bool visible) {
    if (patches.SetVisible) return patches.SetVisible(this, visible);
    Camera* cam = renderCamera.get();
    if (!cam) {
        engine::Log::Error("RenderCameraTool.SetVisible: the camera is gone");
        return;
    }
    cam->sceneObject()->SetActive(visible);
}

void RenderCameraTool::Destroy() {
    if (patches.Destroy) return patches.Destroy(this);
    // Either object may be missing, for example after a refused texture, and the other is still
    // destroyed. The model itself is left alone.
    if (RenderTexture* rt = renderTexture.get()) engine::Object::Destroy(rt);
    if (Camera* cam = renderCamera.get()) engine::Object::Destroy(cam->sceneObject());
}

RenderCameraTool::Bytes RenderCameraTool::GetBytes() {
    if (patches.GetBytes) return patches.GetBytes(this);
    // A tool without a texture passes null and gets the error line and empty result of the
    // overload below, whose patch also applies to this call.
    return GetBytes(renderTexture.get());
}

RenderCameraTool::Bytes RenderCameraTool::GetBytes(RenderTexture* texture) {
    if (patches.GetBytes) return patches.GetBytes(texture);
    if (!texture) {
        engine::Log::Error("RenderCameraTool.GetBytes: no render texture");
        return {};
    }
    // Held by a local pointer and not by the asset store, so it is freed on every way out without
    // an unload.
    auto readable = std::make_unique<Texture2D>(texture->width(), texture->height(), engine::PixelFormat::Rgba8888, false);
    RenderTexture* previous = engine::TextureReadback::active();
    engine::TextureReadback::set_active(texture);
    engine::TextureReadback::ReadPixels(*readable, engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                                static_cast<float>(texture->height())),
                                        0, 0);
    readable->Apply();
    engine::TextureReadback::set_active(previous);
    return readable->EncodePng();
}

RenderCameraTool::Bytes RenderCameraTool::GetBytes(engine::ui::TextureImage* image) {
    if (patches.GetBytes) return patches.GetBytes(image);
    if (!image || !image->texture()) {
        engine::Log::Error("RenderCameraTool.GetBytes: the image shows no texture");
        return {};
    }
    // Goes through a copy so that a shown render texture can be encoded too. The shown texture is
    // untouched, and a failed copy gives empty bytes.
    return EncodeAndRelease(TextureToTexture2D(image->texture()));
}

Texture2D* RenderCameraTool::TextureToTexture2D(engine::Object* texture) {
    if (patches.TextureToTexture2D) return patches.TextureToTexture2D(texture);
    int w = 0, h = 0;
    // The type decides only where the size is read from; both kinds then share one path. Null
    // fails both casts and ends in the error branch.
    if (auto* t2 = dynamic_cast<Texture2D*>(texture)) {
        w = t2->width();
        h = t2->height();
    } else if (auto* rt = dynamic_cast<RenderTexture*>(texture)) {
        w = rt->width();
        h = rt->height();
    } else {
        engine::Log::Error("RenderCameraTool.TextureToTexture2D: not a texture");
        return nullptr;
    }
    auto* readable = engine::AssetStore::Create<Texture2D>(w, h, engine::PixelFormat::Rgba8888, false);
    RenderTexture* previous = engine::TextureReadback::active();
    RenderTexture* temp = RenderTexture::GetTemporary(w, h, 32);
    // ReadPixels takes its pixels from the active render target, so the source is first drawn into
    // a temporary one of the same size.
    engine::TextureReadback::Blit(texture, *temp);
    engine::TextureReadback::set_active(temp);
    engine::TextureReadback::ReadPixels(*readable, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    readable->Apply();
    // Restored before the temporary target is released, so that a released target is not left
    // active.
    engine::TextureReadback::set_active(previous);
    RenderTexture::ReleaseTemporary(temp);
    return readable;
}

}  // namespace vorne
