/*
 * Links the script callbacks to the Java photo plug-in. Calls go out through the plug-in object
 * that Start makes; answers come back later as bus events, which OnPhotoSelect and OnPermission
 * turn into script calls. The void operations share CallPlugin, which turns a failure into a
 * permission callback, while the queries and the crop switch throw. Start must run before the Java
 * objects can be used.
 */
#include "platform/capture/phtoto_camera.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/android/host_activity.h"

namespace vorne {

namespace {

constexpr const char* kPluginClass = "PhotoCameraActivity";

// A string argument is passed on as it is; an argument of another type still reaches the script,
// as its printed form.
std::string TextOf(const EventArg& arg) {
    if (const auto* s = arg.As<std::string>()) return *s;
    return arg.ToString();
}

// The selection callback's third argument: no bytes (the plug-in sends a text only).
const std::optional<std::vector<std::uint8_t>> kNoBytes;

}  // namespace

PhtotoCamera::PhtotoCamera() = default;

PhtotoCamera::~PhtotoCamera() { Leave(); }

void PhtotoCamera::Start() {
    // The flag is set before the Java calls below, which may throw. A second Start after such a
    // failure makes the Java objects again without registering the handlers twice.
    if (!listening_) {
        EventManager::Regist(EventEnum::onIPhotoSelectCallBack, EventCallback::Of<&PhtotoCamera::OnPhotoSelect>(this));
        EventManager::Regist(EventEnum::onIPermissionCallBack, EventCallback::Of<&PhtotoCamera::OnPermission>(this));
        listening_ = true;
    }
    playerClass.emplace(engine::kAndroidPlayerClass);
    currentActivity = playerClass->GetStatic<engine::JavaObjectPtr>(engine::kHostActivityField);
    photoCamera = engine::JavaObject::New(engine::HostJavaClassName(kPluginClass), currentActivity);
}

void PhtotoCamera::Leave() {
    // Both the component's OnDestroy and the destructor come here, so the second call has to do
    // nothing.
    if (!listening_) return;
    listening_ = false;
    EventManager::UnRegist(EventEnum::onIPhotoSelectCallBack, EventCallback::Of<&PhtotoCamera::OnPhotoSelect>(this));
    EventManager::UnRegist(EventEnum::onIPermissionCallBack, EventCallback::Of<&PhtotoCamera::OnPermission>(this));
}

void PhtotoCamera::CallPlugin(const char* method) {
    try {
        // A missing plug-in is thrown as an exception so that it takes the same path as a failed
        // Java call.
        if (!photoCamera) throw engine::JavaException("null object: the photo plug-in is not made yet");
        photoCamera->Call(method);
    } catch (const std::exception&) {
        // Failures of OpenPhoto and OpenCamera are reported here too, as (-1, ""), and not to the
        // result callback.
        if (perMissionResultCallback) perMissionResultCallback.Call(static_cast<int>(PermissionCode::Reject), std::string());
    }
}

void PhtotoCamera::OpenCamera() { CallPlugin("OpenCamera"); }
void PhtotoCamera::OpenPhoto() { CallPlugin("OpenPhoto"); }
void PhtotoCamera::RequestPhotoPermission() { CallPlugin("RequestPhotoPermission"); }
void PhtotoCamera::RequestCameraPermission() { CallPlugin("RequestCameraPermission"); }

int PhtotoCamera::GetPhotoPermission() {
    if (!photoCamera) throw engine::JavaException("null object: the photo plug-in is not made yet");
    return photoCamera->Call<std::int32_t>("GetPhotoPermission");
}

int PhtotoCamera::GetCameraPermission() {
    if (!photoCamera) throw engine::JavaException("null object: the photo plug-in is not made yet");
    return photoCamera->Call<std::int32_t>("GetCameraPermission");
}

void PhtotoCamera::SetAndroidShowCrop(bool isShow) {
    if (!currentActivity) throw engine::JavaException("null object: the host activity is not read yet");
    currentActivity->Call("SetCanShowCrop", isShow);
}

void PhtotoCamera::OnPhotoSelect(const EventArg& arg) {
    if (resultCallback) resultCallback.Call(static_cast<int>(PermissionCode::Granted), TextOf(arg), kNoBytes);
}

void PhtotoCamera::OnPermission(const EventArg& arg) {
    // Code 0 says only that the plug-in answered; its verdict is in the text. The code -1 comes
    // from CallPlugin alone.
    if (perMissionResultCallback) perMissionResultCallback.Call(static_cast<int>(PermissionCode::Granted), TextOf(arg));
}

}  // namespace vorne
