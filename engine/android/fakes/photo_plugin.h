#pragma once
// The photo and camera plug-in of a desktop run (the Java class PhotoCameraActivity of the host
// package) and the activity's crop switch "SetCanShowCrop".
//
// The plug-in is constructed with the activity. "OpenPhoto" and "OpenCamera" answer, some frames
// later, with the native message "IPhotoSelectCallBack" carrying the scripted selection text;
// "RequestPhotoPermission" and "RequestCameraPermission" answer with "IPermissionCallBack"
// carrying the scripted permission text; "GetPhotoPermission" and "GetCameraPermission" return
// scripted ints. Answers go to the scene object the options name, through the bridge's native
// messages, during frames (a hook of the frame loop), so they need a running player.
#include <set>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"

namespace engine::fakes {

inline constexpr const char* kPhotoPluginSimpleName = "PhotoCameraActivity";

struct PhotoPluginOptions {
    // The scene object the plug-in's answers are addressed to.
    std::string answerObject = "SDKCallBack";
    std::string selectionText = "/storage/emulated/0/DCIM/Camera/desktop_photo.jpg";
    std::string cameraText = "/storage/emulated/0/DCIM/Camera/desktop_camera.jpg";
    std::string permissionText = "granted";
    int photoPermission = 1;
    int cameraPermission = 1;
    // Frames between a call and its answer (0: the next frame's message delivery).
    int answerLatencyFrames = 1;
    // Calls of these names throw a Java exception instead of answering ("SetCanShowCrop" too).
    std::set<std::string> failing;
    // Constructing the plug-in fails.
    bool failConstruction = false;
};

// Registers the plug-in class and adds "SetCanShowCrop" to the host activity
// (host_activity_fake.h): register the activity fake too.
void RegisterPhotoPluginFake(PhotoPluginOptions options = {});
void UnregisterPhotoPluginFake();
// Changes the answers of a registered fake (the latency of answers already queued is kept).
void SetPhotoPluginOptions(PhotoPluginOptions options);

struct PhotoPluginCall {
    std::string method;
    std::vector<JavaValue> args;
};
// Every call the plug-in and the crop switch answered or refused, in order.
std::vector<PhotoPluginCall> PhotoPluginCalls();
// The last value "SetCanShowCrop" was given (false before any call).
bool PhotoPluginShowsCrop();
// Answers sent so far.
int PhotoPluginAnswersSent();

}  // namespace engine::fakes
