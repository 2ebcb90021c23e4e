#pragma once
// The phone's cameras: the list of camera devices, the user's permission to use them, and a
// texture that shows the live picture of one device.
//
//   CameraDevices::SetDevices({{"back", false}, {"front", true, 640, 480, 90, true, source}});
//   auto request = CameraPermission::Request();        // co_await *request in a routine
//   if (request->granted()) {
//       auto* tex = AssetStore::Create<DeviceCameraTexture>("front", 1920, 1080, 60);
//       tex->Play();                                    // a new picture every frame from then on
//   }
//
// Nothing here touches real hardware: each device is a record whose pixels come from a scripted
// source (tests and the desktop demo give one), and the permission dialog is answered by the
// platform stand-in after a scripted number of frames. Pictures arrive in the animation phase of
// each frame (after Update, before drawing), like a device's frames do between two updates.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/runtime/pending_operation.h"

namespace engine {

// Fills one picture: width x height RGBA pixels, bottom row first. `frame` counts the pictures
// the texture got since it started playing (0 first).
using CameraFrameSource = std::function<void(int frame, int width, int height, std::span<std::uint8_t> rgba)>;

struct CameraDevice {
    CameraDevice(std::string name_, bool isFrontFacing_, int width_ = 0, int height_ = 0, int rotationAngle_ = 0,
                 bool verticallyMirrored_ = false, CameraFrameSource source_ = nullptr)
        : name(std::move(name_)), isFrontFacing(isFrontFacing_), width(width_), height(height_),
          rotationAngle(rotationAngle_), verticallyMirrored(verticallyMirrored_), source(std::move(source_)) {}

    std::string name;
    bool isFrontFacing = false;
    // The size the camera runs at whatever is asked; 0 x 0: it runs at the size asked for.
    int width = 0;
    int height = 0;
    // How the picture reaches the screen upright: degrees clockwise, and whether rows come
    // bottom up.
    int rotationAngle = 0;
    bool verticallyMirrored = false;
    // Null: every picture is black.
    CameraFrameSource source;
};

class CameraDevices {
public:
    // In the order the platform lists them.
    static const std::vector<CameraDevice>& devices();
    static void SetDevices(std::vector<CameraDevice> devices);
    static void AddDevice(CameraDevice device);
    // The device of that name; an empty name means the first device. Null when there is none.
    static const CameraDevice* Find(std::string_view name);
    // No devices, the permission back to its default, pending answers dropped (tests).
    static void Reset();
};

// One permission request; done when the platform answered.
class CameraPermissionRequest : public PendingOperation {
public:
    bool granted() const noexcept { return granted_; }

private:
    friend class CameraPermission;
    bool granted_ = false;
};

class CameraPermission {
public:
    // Asks the user. Once granted, later requests are answered at once.
    static std::shared_ptr<CameraPermissionRequest> Request();
    static bool granted();
    // How the platform answers the next requests: yes or no, after this many frames (0: at once).
    // Default: yes, after one frame. A "no" also takes back an earlier yes.
    static void SetAnswer(bool grants, int framesToAnswer = 1);
    // The animation-phase step: answers whose frames have passed.
    static void DeliverAnswers();

private:
    static void Answer(CameraPermissionRequest& request, bool grants);
};

// The live picture of one camera device as an RGBA texture. It takes the size the device runs
// at for the request when made; Play starts a new picture every frame, Stop keeps the last one.
class DeviceCameraTexture : public Texture2D {
public:
    // Sizes below 1, or above the texture cap, ask for the device's usual 640 x 480.
    DeviceCameraTexture(std::string deviceName, int requestedWidth, int requestedHeight, int requestedFrameRate);
    ~DeviceCameraTexture() override;

    const std::string& deviceName() const noexcept { return device_; }
    int requestedWidth() const noexcept { return requested_width_; }
    int requestedHeight() const noexcept { return requested_height_; }
    int requestedFrameRate() const noexcept { return requested_rate_; }

    // An unknown device logs an error and does not play.
    void Play();
    void Stop();
    bool isPlaying() const noexcept { return playing_; }
    // A picture arrived in this frame.
    bool didUpdateThisFrame() const noexcept;
    int framesReceived() const noexcept { return frames_; }
    // As the device reports them (0 and false for an unknown device).
    int rotationAngle() const noexcept { return rotation_; }
    bool verticallyMirrored() const noexcept { return mirrored_; }

    // The animation-phase step: one new picture for every playing texture.
    static void DeliverFrames();

private:
    void TakePicture();

    std::string device_;
    int requested_width_;
    int requested_height_;
    int requested_rate_;
    bool playing_ = false;
    int frames_ = 0;
    int updated_frame_ = -1;
    int rotation_ = 0;
    bool mirrored_ = false;
    std::vector<std::uint8_t> picture_;
};

}  // namespace engine
