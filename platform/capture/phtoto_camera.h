#pragma once
// PhtotoCamera: the photo service that drives the native photo plug-in (PhotoCameraActivity of
// the host package) and hears its answers as bus events 25 (selection) and 26 (permission),
// which the native message router puts on the bus.
//
// Java calls that fail (the plug-in refused, or the service has not started and there is no
// plug-in yet) report (Reject, "") to the permission callback when one is set; the permission
// queries and the crop switch let the Java error reach the caller. Every plug-in answer reports
// code Granted with the plug-in's text unchanged.
//
// The service listens on the bus from Start until Leave (its component's destruction) or its
// own end, so the bus never calls a service that is gone. Main thread only.
#include <optional>
#include <string>

#include "core/bus/event_manager.h"
#include "engine/android/java_bridge.h"
#include "platform/capture/i_photo.h"
#include "script/state/function.h"

namespace vorne {

class PhtotoCamera : public IPhoto {
public:
    // The code of the permission callback.
    enum class PermissionCode { Granted = 0, Reject = -1 };

    PhtotoCamera();
    ~PhtotoCamera() override;
    PhtotoCamera(const PhtotoCamera&) = delete;
    PhtotoCamera& operator=(const PhtotoCamera&) = delete;

    void OpenCamera() override;
    void OpenPhoto() override;
    // Joins the bus (once), then reads the host activity and makes the plug-in; a Java error
    // reaches the caller (the component's start, which logs it).
    void Start() override;
    void Update() override {}
    int GetPhotoPermission() override;
    int GetCameraPermission() override;
    void RequestPhotoPermission() override;
    void RequestCameraPermission() override;
    void SetResultCallback(script::Function callback) override { resultCallback = std::move(callback); }
    void SetPermissionResultCallback(script::Function callback) override {
        perMissionResultCallback = std::move(callback);
    }
    void SetAndroidShowCrop(bool isShow) override;

    // Stops listening on the bus (the component that started the service is going).
    void Leave();
    bool listening() const noexcept { return listening_; }

    // The bus handlers: the plug-in's text, as the router relayed it.
    void OnPhotoSelect(const EventArg& arg);
    void OnPermission(const EventArg& arg);

    std::optional<engine::JavaClass> playerClass;  // the engine's Android player class
    engine::JavaObjectPtr currentActivity;
    engine::JavaObjectPtr photoCamera;             // the plug-in object
    script::Function resultCallback;              // (int code, string text, byte array data)
    script::Function perMissionResultCallback;    // (int code, string text)

private:
    // Calls a void plug-in method; a failure goes to the permission callback.
    void CallPlugin(const char* method);
    bool listening_ = false;
};

}  // namespace vorne
