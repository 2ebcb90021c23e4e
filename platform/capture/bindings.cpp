// Script surface of the photo, crop, screenshot and camera-preview services.
#include "platform/capture/bindings.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "platform/capture/i_photo.h"
#include "platform/capture/photo_agent.h"
#include "platform/capture/phtoto_camera.h"
#include "platform/capture/screenshot_tool.h"
#include "platform/capture/web_cam_tool.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace vorne {

// A crop capture handed to a script (PhotoAgent.GetCropByte), waiting to run on a host of the
// script's choosing. It runs once.
class CaptureRoutine {
public:
    explicit CaptureRoutine(engine::Routine routine) : routine_(std::move(routine)) {}

    // Starts it on the component; false when it already ran or the host cannot run routines.
    bool StartOn(engine::LiveComponent* host) {
        // Checked before the routine is moved, so a call with a null host leaves it untouched and
        // the script can try again with a real component.
        if (!host || !routine_.valid()) return false;
        // The result is reduced to a bool: the script learns whether the host accepted the routine
        // but gets no handle with which to stop it.
        return static_cast<bool>(host->StartRoutine(std::move(routine_)));
    }
    // Derived from the routine itself instead of a separate flag, so it agrees with the validity
    // check that StartOn makes.
    bool started() const noexcept { return !routine_.valid(); }

private:
    engine::Routine routine_;
};

void RegisterIPhoto(script::Env& env) {
    // No constructor is registered, so scripts cannot create a bare IPhoto. PhtotoCamera names
    // this class as its base and is the one they can construct, which is why these methods are not
    // listed again there.
    script::Class<IPhoto>(env, "IPhoto")
        .Method("OpenCamera", &IPhoto::OpenCamera)
        .Method("OpenPhoto", &IPhoto::OpenPhoto)
        .Method("Start", &IPhoto::Start)
        .Method("Update", &IPhoto::Update)
        .Method("GetPhotoPermission", &IPhoto::GetPhotoPermission)
        .Method("GetCameraPermission", &IPhoto::GetCameraPermission)
        .Method("RequestPhotoPermission", &IPhoto::RequestPhotoPermission)
        .Method("RequestCameraPermission", &IPhoto::RequestCameraPermission)
        .Method("SetResultCallback", &IPhoto::SetResultCallback)
        .Method("SetPermissionResultCallback", &IPhoto::SetPermissionResultCallback)
        .Method("SetAndroidShowCrop", &IPhoto::SetAndroidShowCrop);
}

void RegisterPhtotoCamera(script::Env& env) {
    using P = PhtotoCamera;
    // Granted is 0 and Reject is -1, so scripts should compare with the named codes; a test for
    // non-zero would pick out the rejection.
    script::Class<P>(env, "PhtotoCamera")
        .Base<IPhoto>()
        .Constructor<>()
        .Field("resultCallback", &P::resultCallback)
        .Field("perMissionResultCallback", &P::perMissionResultCallback)
        .Enum("PermissionCode", {{"Granted", 0}, {"Reject", -1}});
}

void RegisterPhotoAgent(script::Env& env) {
    using A = PhotoAgent;
    script::AllowAddComponent<A>();
    // CompressPhoto and GetDeviecModel are static in C++ but are offered to scripts as instance
    // methods, so their lambdas accept the agent and ignore it. GetCropByte is registered as a
    // static method and needs no agent.
    script::Class<A>(env, "PhotoAgent")
        .Base<engine::LiveComponent>()
        .Field("photo", &A::photo)
        .Field("resultCallback", &A::resultCallback)
        .Method("OpenPhoto", &A::OpenPhoto)
        .Method("OpenCamera", &A::OpenCamera)
        .Method("GetPhotoPermission", &A::GetPhotoPermission)
        .Method("GetCameraPermission", &A::GetCameraPermission)
        .Method("RequestPhotoPermission", &A::RequestPhotoPermission)
        .Method("ReqPhotoPermission", &A::ReqPhotoPermission)
        .Method("RequestCameraPermission", &A::RequestCameraPermission)
        .Method("ReqCameraPermission", &A::ReqCameraPermission)
        .Method("SetResultCallback", &A::SetResultCallback)
        .Method("SetPermissionResultCallback", &A::SetPermissionResultCallback)
        .Method("SetAndroidShowCrop", &A::SetAndroidShowCrop)
        .Method("CompressPhoto", [](A&, std::span<const std::uint8_t> bytes, int quality) {
            // The span does not own the bytes, so it must not be kept beyond the call.
            return A::CompressPhoto(bytes, quality);
        })
        .Method("GetDeviecModel", [](A&) { return A::GetDeviecModel(); })
        .Method("GetCropPhotoByte", &A::GetCropPhotoByte)
        .StaticMethod("GetCropByte", [](engine::RectTransform* rect, script::Function callback) {
            // Wraps the routine in a shared object that the script can hold. Getting it is only
            // the first step: the script must then pass a component to StartOn for the capture to
            // run.
            return std::make_shared<CaptureRoutine>(A::GetCropByte(rect, std::move(callback)));
        });
}

void RegisterCaptureRoutine(script::Env& env) {
    // Has no constructor because instances come from PhotoAgent.GetCropByte, and the dotted name
    // places the type under PhotoAgent.
    script::Class<CaptureRoutine>(env, "PhotoAgent.CaptureRoutine")
        .Method("StartOn", &CaptureRoutine::StartOn)
        .Property("started", &CaptureRoutine::started);
}

void RegisterScreenshotTool(script::Env& env) {
    // Both capture methods are static, so scripts can call them without creating a tool. Like
    // WebCamTool below, the class is marked reflection only and passes its own patches table to
    // the builder.
    script::Class<ScreenshotTool>(env, "ScreenshotTool")
        .ReflectionOnly()
        .Constructor<>()
        .StaticMethod("CaptureImage", &ScreenshotTool::CaptureImage)
        .StaticMethod("RefreshPhoto", &ScreenshotTool::RefreshPhoto)
        .Patches(ScreenshotTool::patches);
}

void RegisterWebCamTool(script::Env& env) {
    using W = WebCamTool;
    // Neither a constructor nor AllowAddComponent is registered here; Instance is the way this
    // binding offers to reach the tool. It is a getter, so each read asks for the current instance
    // instead of one captured at registration.
    script::Class<W>(env, "WebCamTool")
        .ReflectionOnly()
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return W::Instance(); })
        .Field("DeviceName", &W::DeviceName)
        .Field("isFront", &W::isFront)
        .Field("webCamera", &W::webCamera)
        .Field("fit", &W::fit)
        .Field("background", &W::background)
        .Field("Scale", &W::Scale)
        .Method("StartWebCamera", &W::StartWebCamera)
        .Method("StopWebCamera", &W::StopWebCamera)
        .Method("Destroy", &W::Destroy)
        .Patches(W::patches);
}

}  // namespace vorne
