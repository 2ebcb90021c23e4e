#pragma once
// IPhoto: the photo service behind PhotoAgent (gallery, camera, permissions and the crop switch
// of the host activity). Operations in slot order. Callbacks are script functions:
//   result callback (int code, string text, byte array data)
//   permission callback (int code, string text)
#include "script/state/function.h"

namespace vorne {

class IPhoto {
public:
    virtual ~IPhoto() = default;

    virtual void OpenCamera() = 0;
    virtual void OpenPhoto() = 0;
    virtual void Start() = 0;
    virtual void Update() = 0;
    virtual int GetPhotoPermission() = 0;
    virtual int GetCameraPermission() = 0;
    virtual void RequestPhotoPermission() = 0;
    virtual void RequestCameraPermission() = 0;
    virtual void SetResultCallback(script::Function callback) = 0;
    virtual void SetPermissionResultCallback(script::Function callback) = 0;
    virtual void SetAndroidShowCrop(bool isShow) = 0;
};

}  // namespace vorne
