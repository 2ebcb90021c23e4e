/*
 * Forwards the photo and permission operations to the service in photo, and adds two picture jobs
 * of its own: re-encoding given bytes as JPEG and cropping the screen. The crop is a routine of
 * three stages parted by two waits: the texture is made, the pixels are read at a frame's end, and
 * the JPEG goes to the callback in the next frame. The service has to be started before its
 * plug-in calls can work, and OnDestroy takes it off the bus.
 */
#include "platform/capture/photo_agent.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/log/logger.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"
#include "engine/device/device_info.h"
#include "engine/render/screen_readback.h"
#include "platform/capture/phtoto_camera.h"

namespace vorne {

namespace {

// A side in whole pixels, as an int cast takes it; 0 for anything that is not a pixel or more.
int WholePixels(float side) {
    // The range is tested before the cast, since casting NaN or a float beyond int's range is
    // undefined. The fraction is dropped: 300.7 gives 300, 0.9 gives 0.
    if (!std::isfinite(side) || side < 1.0f || side > float(1 << 30)) return 0;
    return static_cast<int>(side);
}

}  // namespace

PhotoAgent::PhotoAgent() : photo(std::make_shared<PhtotoCamera>()) {}

// Only the public resultCallback is copied. Callbacks given to the other component's service stay
// there, and the new service listens to nothing until its own Start.
PhotoAgent::PhotoAgent(const PhotoAgent& other)
    : Cloneable(other), photo(std::make_shared<PhtotoCamera>()), resultCallback(other.resultCallback) {}

void PhotoAgent::Start() {
    if (photo) photo->Start();
}

void PhotoAgent::Update() {
    if (photo) photo->Update();
}

void PhotoAgent::OnDestroy() {
    // The bus holds the service by address; it must not call it after the component is gone.
    if (auto* camera = dynamic_cast<PhtotoCamera*>(photo.get())) camera->Leave();
}

void PhotoAgent::OpenPhoto() {
    if (photo) photo->OpenPhoto();
}
void PhotoAgent::OpenCamera() {
    if (photo) photo->OpenCamera();
}
// Without a service the answer is 1. With one that has not started, its Java exception passes
// through to the caller.
int PhotoAgent::GetPhotoPermission() { return photo ? photo->GetPhotoPermission() : 1; }
int PhotoAgent::GetCameraPermission() { return photo ? photo->GetCameraPermission() : 1; }
void PhotoAgent::RequestPhotoPermission() {
    if (photo) photo->RequestPhotoPermission();
}
void PhotoAgent::RequestCameraPermission() {
    if (photo) photo->RequestCameraPermission();
}
void PhotoAgent::SetResultCallback(script::Function callback) {
    if (photo) photo->SetResultCallback(std::move(callback));
}
void PhotoAgent::SetPermissionResultCallback(script::Function callback) {
    if (photo) photo->SetPermissionResultCallback(std::move(callback));
}
void PhotoAgent::SetAndroidShowCrop(bool isCanshow) {
    if (photo) photo->SetAndroidShowCrop(isCanshow);
}

std::vector<std::uint8_t> PhotoAgent::CompressPhoto(std::span<const std::uint8_t> targetBytes, int quality) {
    engine::Texture2D texture(2, 2);
    if (!texture.Decode(targetBytes)) {
        Logger::LogError("CompressPhoto: the {0} bytes given are not a PNG or JPEG picture", targetBytes.size());
        return {};
    }
    return texture.EncodeJpeg(std::clamp(quality, 1, 100));
}

std::string PhotoAgent::GetDeviecModel() { return engine::DeviceInfo::model(); }

void PhotoAgent::GetCropPhotoByte(engine::RectTransform* rect, script::Function callback) {
    StartRoutine(GetCropByte(rect, std::move(callback)));
}

// A failure leaves texture null but still goes through both waits, so the callback comes at the
// same point with an empty array.
VORNE_ROUTINE_BODY engine::Routine PhotoAgent::GetCropByte(engine::RectTransform* rectransform,
                                                          script::Function callback) {
    // The element may be destroyed during a wait, so after the first one it is reached only
    // through this reference, not through the raw pointer.
    const engine::Ref<engine::RectTransform> rect(rectransform);
    engine::Rect area;
    if (rectransform) area = engine::Rect(rectransform->anchoredPosition(), rectransform->rect().size());
    const int width = WholePixels(area.width), height = WholePixels(area.height);
    std::unique_ptr<engine::Texture2D> texture;
    if (width > 0 && height > 0) {
        try {
            texture = std::make_unique<engine::Texture2D>(width, height, engine::PixelFormat::Rgb888, true);
        } catch (const std::exception& e) {
            Logger::LogError("GetCropByte: no capture of {0} x {1} pixels: {2}", area.width, area.height, e.what());
        }
    } else {
        Logger::LogError("GetCropByte: no capture of {0} x {1} pixels", area.width, area.height);
    }
    // Asked for before the wait, because the read that follows the wait needs that frame.
    if (texture) engine::ScreenReadback::RequestFrame();

    co_await engine::EndOfFrame{};
    if (texture) {
        // The rectangle as it stands now, when the element is still there.
        if (engine::RectTransform* rt = rect.get()) area.set_position(rt->anchoredPosition());
        // The size stays the one the texture was made with, in whole pixels; only the position is
        // refreshed. A 300.7 x 200.2 element is read as 300 x 200.
        engine::ScreenReadback::ReadScreenPixels(*texture, engine::Rect(area.x, area.y, float(width), float(height)), 0, 0);
        texture->Apply();
    }

    co_await engine::NextFrame{};
    std::vector<std::uint8_t> bytes;
    if (texture) {
        bytes = texture->EncodeJpeg(kCropQuality);
        // The pixels are freed before the script runs; bytes already holds the encoded copy.
        texture.reset();
    }
    if (callback) callback.Call(bytes);
}

}  // namespace vorne
