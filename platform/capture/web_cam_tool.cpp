/*
 * Runs a camera preview on a UI element. StartWebCamera stores the element and side and starts
 * OpenCamera, which waits for the permission, picks a device and puts a playing texture on the
 * element; Update then fits the element to the texture every frame. The webCamera reference is the
 * shared state: it is null until a device is opened and again after a stop, and Update does
 * nothing while it is null.
 */
#include "platform/capture/web_cam_tool.h"

#include <memory>

#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/transform.h"

namespace vorne {

WebCamTool::WebCamTool() {
    if (patches.ctor) patches.ctor(this);
}

void WebCamTool::StartWebCamera(engine::ui::TextureImage* raw, bool front) {
    if (patches.StartWebCamera) return patches.StartWebCamera(this, raw, front);
    // One preview at a time: the earlier camera would otherwise keep running unseen.
    StopWebCamera();
    background = raw;
    isFront = front;
    // Cleared first, so that a null element does not leave Update driving the previous element's
    // fitter.
    fit = nullptr;
    if (raw) {
        engine::ui::AspectFitter* fitter = raw->GetComponent<engine::ui::AspectFitter>();
        if (!fitter) fitter = raw->sceneObject()->AddComponent<engine::ui::AspectFitter>();
        fit = fitter;
    }
    // The handle is kept so that StopWebCamera can cancel a start that still waits for the
    // permission.
    opening_ = StartRoutine(OpenCamera());
}

VORNE_ROUTINE_BODY engine::Routine WebCamTool::OpenCamera() {
    const std::shared_ptr<engine::CameraPermissionRequest> request = engine::CameraPermission::Request();
    co_await *request;
    // The wait is over and the rest runs without another one, so there is nothing left to cancel.
    opening_ = {};
    if (!request->granted()) co_return;
    const engine::CameraDevice* device = nullptr;
    for (const engine::CameraDevice& d : engine::CameraDevices::devices()) {
        if (d.isFrontFacing == isFront) {
            device = &d;
            break;
        }
    }
    // With no camera on the wanted side the routine ends here, leaving DeviceName and the element
    // as they were.
    if (!device) co_return;
    DeviceName = device->name;
    engine::ui::TextureImage* shown = background.get();
    if (!shown) co_return;  // the element went while the permission was asked
    auto* texture = engine::AssetStore::Create<engine::DeviceCameraTexture>(
        DeviceName, engine::Screen::width(), engine::Screen::height(), kFrameRate);
    webCamera = texture;
    shown->set_texture(texture);
    texture->Play();
}

void WebCamTool::StopWebCamera() {
    if (patches.StopWebCamera) return patches.StopWebCamera(this);
    // Without this, a permission granted after the stop would still open the camera.
    if (opening_) {
        StopRoutine(opening_);
        opening_ = {};
    }
    if (engine::DeviceCameraTexture* texture = webCamera.get()) {
        texture->Stop();
        // Nothing else holds it: a stopped preview's texture would stay in memory for good.
        engine::Object::Destroy(texture);
    }
    webCamera = nullptr;
}

void WebCamTool::Destroy() {
    if (patches.Destroy) return patches.Destroy(this);
    StopWebCamera();
    DestroySelf();
}

void WebCamTool::Update() {
    engine::DeviceCameraTexture* camera = webCamera.get();
    if (!camera) return;
    engine::ui::TextureImage* shown = background.get();
    if (!shown) {
        StopWebCamera();
        return;
    }
    // A 1280 x 720 texture gives about 1.78. The height test also keeps the division from a zero
    // divisor.
    if (engine::ui::AspectFitter* fitter = fit.get(); fitter && camera->height() != 0)
        fitter->set_aspectRatio(static_cast<float>(camera->width()) / static_cast<float>(camera->height()));
    const float s = Scale;
    engine::Transform* t = shown->transform();
    // A vertically mirrored picture is flipped back by a negative y scale: with Scale 0.5 that is
    // (0.5, -0.5, 0.5).
    t->set_localScale(camera->verticallyMirrored() ? engine::Vector3{s, -s, s} : engine::Vector3{s, s, s});
    // The reported angle is undone by turning the other way: 90 gives a z angle of -90. The front
    // camera's picture is also turned half round the y axis.
    t->set_localEuler({0.0f, isFront ? 180.0f : 0.0f, -static_cast<float>(camera->rotationAngle())});
}

// Covers an object destroyed without a call to Destroy. After an unpatched StopWebCamera the
// reference is already null and nothing is released twice.
void WebCamTool::OnDestroy() {
    if (engine::DeviceCameraTexture* texture = webCamera.get()) {
        texture->Stop();
        engine::Object::Destroy(texture);
    }
    webCamera = nullptr;
}

}  // namespace vorne
