#pragma once
// PhotoAgent: the scene component through which the scripts pick or take photos, ask for the
// photo and camera permissions, re-encode image bytes as JPEG and capture rectangles of the
// screen. The photo operations go to its service (`photo`, a PhtotoCamera made with the
// component), which it starts before the component's first frame and takes off the bus when the
// component is destroyed.
//
// Capture failures still end the routine and call back: a crop whose size is not a whole pixel
// or more (zero, negative, NaN, too large) calls back with an empty byte array; parts of the
// rectangle outside the screen come out black. CompressPhoto of bytes that are not a PNG or
// JPEG logs an error and returns an empty byte array. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "engine/ui/rect_transform.h"
#include "platform/capture/i_photo.h"
#include "script/state/function.h"

namespace vorne {

class PhotoAgent : public engine::Cloneable<PhotoAgent> {
public:
    static constexpr int kCropQuality = 75;

    PhotoAgent();
    // A copy gets a service of its own.
    PhotoAgent(const PhotoAgent& other);

    std::shared_ptr<IPhoto> photo;
    // Kept for the scripts; the operations hand callbacks over with SetResultCallback.
    script::Function resultCallback;

    void OpenPhoto();
    void OpenCamera();
    int GetPhotoPermission();
    int GetCameraPermission();
    void RequestPhotoPermission();
    void ReqPhotoPermission() { RequestPhotoPermission(); }
    void RequestCameraPermission();
    void ReqCameraPermission() { RequestCameraPermission(); }
    void SetResultCallback(script::Function callback);
    void SetPermissionResultCallback(script::Function callback);
    void SetAndroidShowCrop(bool isCanshow);

    // JPEG of the picture in PNG or JPEG bytes, at quality (clamped to 1..100). Empty, with an
    // error line, when the bytes are not such a picture.
    static std::vector<std::uint8_t> CompressPhoto(std::span<const std::uint8_t> targetBytes, int quality);
    static std::string GetDeviecModel();

    // Runs GetCropByte on this component.
    void GetCropPhotoByte(engine::RectTransform* rect, script::Function callback);
    // The crop capture: a JPEG (quality 75) of the screen rectangle whose lower-left corner is the
    // rect transform's anchored position in screen pixels and whose size is its rect's, handed to
    // the callback two frames after the start.
    static engine::Routine GetCropByte(engine::RectTransform* rectransform, script::Function callback);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace vorne
