// Native.Engine types of engine/camera_device: the live camera texture and the device list, plus
// the two UI pieces a camera preview is made of (the texture element and its aspect fitter).
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/camera_device/device_camera.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"

namespace script {

using engine::DeviceCameraTexture;

// Naming Texture2D as the base lets scripts use a camera texture wherever a Texture2D is expected.
// The requested size and rate have getters only, so they are chosen at construction; Play and Stop
// are the calls offered for controlling the feed.
void RegisterDeviceCameraTexture(Env& env) {
    Class<DeviceCameraTexture>(env, "Engine.DeviceCameraTexture")
        .Base<engine::Texture2D>()
        // Owned by the asset store, like other textures made at run time.
        .Constructor([](std::string deviceName, int width, int height, std::optional<int> frameRate) {
            // The frame rate may be left out: a call with ("cam", 640, 480) asks for 640 by 480 at
            // 30, while a fourth argument of 15 asks for 15.
            return engine::AssetStore::Create<DeviceCameraTexture>(std::move(deviceName), width, height,
                                                                   frameRate.value_or(30));
        })
        .Property("deviceName", [](const DeviceCameraTexture& t) { return t.deviceName(); })
        .Property("requestedWidth", &DeviceCameraTexture::requestedWidth)
        .Property("requestedHeight", &DeviceCameraTexture::requestedHeight)
        .Property("requestedFrameRate", &DeviceCameraTexture::requestedFrameRate)
        .Property("isPlaying", &DeviceCameraTexture::isPlaying)
        .Property("didUpdateThisFrame", &DeviceCameraTexture::didUpdateThisFrame)
        .Property("rotationAngle", &DeviceCameraTexture::rotationAngle)
        .Property("verticallyMirrored", &DeviceCameraTexture::verticallyMirrored)
        .Method("Play", &DeviceCameraTexture::Play)
        .Method("Stop", &DeviceCameraTexture::Stop)
        // The devices in platform order, and whether one faces the user.
        .StaticMethod("DeviceNames", [] {
            // Only the names are copied, in the order of the engine's list. With no devices the
            // script gets an empty list rather than nil.
            List<std::string> names;
            for (const auto& d : engine::CameraDevices::devices()) names.items.push_back(d.name);
            return names;
        })
        .StaticMethod("IsFrontFacing", [](const std::string& name) {
            // Find can give null for an unknown name, so the pointer is tested before
            // isFrontFacing is read. An empty name answers false whatever Find returned for it.
            const engine::CameraDevice* d = engine::CameraDevices::Find(name);
            return d && !name.empty() && d->isFrontFacing;
        })
        .StaticProperty("permissionGranted", [] { return engine::CameraPermission::granted(); });
}

void RegisterTextureImage(Env& env) {
    using engine::ui::TextureImage;
    // Separate from the class registration below: without this line the type would still be
    // visible to scripts, but AddComponentOfType would log an error and return null for it.
    AllowAddComponent<TextureImage>();
    Class<TextureImage>(env, "Engine.TextureImage")
        .Base<engine::LiveComponent>()
        .Property("texture", &TextureImage::texture, &TextureImage::set_texture)
        .Property("uvRect", &TextureImage::uvRect, &TextureImage::set_uvRect)
        .Property("rectTransform", [](const TextureImage& g) { return g.rectTransform(); })
        .Method("SetNativeSize", &TextureImage::SetNativeSize);
}

// A component like TextureImage: it is listed as addable and registered under LiveComponent, so a
// search for LiveComponent finds it too.
void RegisterAspectFitter(Env& env) {
    using engine::ui::AspectFitter;
    AllowAddComponent<AspectFitter>();
    // The Mode numbers are literals, not taken from the engine's own constants, so a change to the
    // engine's numbering has to be repeated here. They run from 0 for None to 4 for
    // EnvelopeParent.
    Class<AspectFitter>(env, "Engine.AspectFitter")
        .Base<engine::LiveComponent>()
        .Property("mode", &AspectFitter::mode, &AspectFitter::set_mode)
        .Property("aspectRatio", &AspectFitter::aspectRatio, &AspectFitter::set_aspectRatio)
        .Enum("Mode", {{"None", 0}, {"WidthControlsHeight", 1}, {"HeightControlsWidth", 2}, {"FitInParent", 3},
                       {"EnvelopeParent", 4}});
}

}  // namespace script
