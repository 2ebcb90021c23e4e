/*
 * Simulates cameras: a settable device list, a permission request answered after a set number of
 * frames, and textures filled by a device's source callback. Everything shares one state object.
 * The first delayed work installs a hook on the player's animation phase, which delivers due
 * permission answers and then pictures. Textures look their device up by name for each picture, so
 * changes to the list take effect while they play.
 */
#include "engine/camera_device/device_camera.h"

#include <algorithm>
#include <utility>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

constexpr int kUsualWidth = 640;
constexpr int kUsualHeight = 480;

// grants is fixed when the request is queued, so a later SetAnswer does not alter a request
// already waiting.
struct PendingAnswer {
    std::shared_ptr<CameraPermissionRequest> request;
    int framesLeft = 0;
    bool grants = true;
};

struct CameraState {
    std::vector<CameraDevice> devices;
    bool granted = false;
    bool answerGrants = true;
    int answerFrames = 1;
    std::vector<PendingAnswer> pending;
    std::vector<Ref<DeviceCameraTexture>> playing;
};

CameraState& S() {
    static auto* state = new CameraState();
    return *state;
}

void EnsureFrameHook() {
    // Stays true for the life of the process; a second hook would count answers down and take
    // pictures twice per frame. Reset leaves the hook in place.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Player::AddPhaseHook(Phase::Animation, [] {
        CameraPermission::DeliverAnswers();
        DeviceCameraTexture::DeliverFrames();
    });
}

}  // namespace

// ---- devices ------------------------------------------------------------------------------

const std::vector<CameraDevice>& CameraDevices::devices() { return S().devices; }

void CameraDevices::SetDevices(std::vector<CameraDevice> devices) { S().devices = std::move(devices); }

void CameraDevices::AddDevice(CameraDevice device) { S().devices.push_back(std::move(device)); }

// An empty name means the first device, and among equal names the first one wins. The pointer
// leads into the list and holds until the list next changes.
const CameraDevice* CameraDevices::Find(std::string_view name) {
    const auto& list = S().devices;
    if (name.empty()) return list.empty() ? nullptr : &list.front();
    for (const CameraDevice& d : list)
        if (d.name == name) return &d;
    return nullptr;
}

void CameraDevices::Reset() {
    CameraState& s = S();
    s.devices.clear();
    s.granted = false;
    s.answerGrants = true;
    s.answerFrames = 1;
    s.pending.clear();
    s.playing.clear();
}

// ---- permission ---------------------------------------------------------------------------

void CameraPermission::Answer(CameraPermissionRequest& request, bool grants) {
    // The shared state and the request are both updated before Complete, so its callbacks already
    // see the outcome.
    S().granted = grants;
    request.granted_ = grants;
    request.Complete();
}

std::shared_ptr<CameraPermissionRequest> CameraPermission::Request() {
    EnsureFrameHook();
    CameraState& s = S();
    auto request = std::make_shared<CameraPermissionRequest>();
    // Once granted, later requests complete before they are returned, as they do with a delay of
    // 0. Otherwise the request waits for the frame hook.
    if (s.granted) {
        Answer(*request, true);
    } else if (s.answerFrames <= 0) {
        Answer(*request, s.answerGrants);
    } else {
        s.pending.push_back({request, s.answerFrames, s.answerGrants});
    }
    return request;
}

void CameraPermission::DeliverAnswers() {
    CameraState& s = S();
    if (s.pending.empty()) return;
    std::vector<PendingAnswer> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        // A delay of 1 is answered at the next run of the hook, a delay of 2 at the one after.
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    // Completing runs callbacks, which may ask again: the list is settled first.
    for (auto& a : due) Answer(*a.request, a.grants);
}

bool CameraPermission::granted() { return S().granted; }

void CameraPermission::SetAnswer(bool grants, int framesToAnswer) {
    CameraState& s = S();
    s.answerGrants = grants;
    s.answerFrames = std::max(0, framesToAnswer);
    // Refusing also withdraws a permission already given. Granting here changes nothing until a
    // request is answered.
    if (!grants) s.granted = false;
}

// ---- texture ------------------------------------------------------------------------------

namespace {

void RunningSize(const CameraDevice* device, int& width, int& height) {
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32. An unusable
    // device size leaves width and height as they were.
    if (device && device->width > 0 && device->height > 0 &&
        std::uint64_t(device->width) * std::uint64_t(device->height) <= Texture2D::maxPixelCount()) {
        width = device->width;
        height = device->height;
    }
}

int Asked(int requested, int usual) { return requested >= 1 ? requested : usual; }

}  // namespace

DeviceCameraTexture::DeviceCameraTexture(std::string deviceName, int requestedWidth, int requestedHeight,
                                         int requestedFrameRate)
    : Texture2D(1, 1), device_(std::move(deviceName)), requested_width_(requestedWidth),
      requested_height_(requestedHeight), requested_rate_(requestedFrameRate) {
    int w = Asked(requestedWidth, kUsualWidth), h = Asked(requestedHeight, kUsualHeight);
    // An oversized request falls back as a whole to 640 x 480 rather than being scaled down.
    if (std::uint64_t(w) * std::uint64_t(h) > maxPixelCount()) {
        w = kUsualWidth;
        h = kUsualHeight;
    }
    const CameraDevice* device = CameraDevices::Find(device_);
    // The device's own size wins over the requested one. Size, rotation and mirroring are read
    // here once; pictures later use the texture's size, even if the device entry changes.
    RunningSize(device, w, h);
    if (device) {
        rotation_ = device->rotationAngle;
        mirrored_ = device->verticallyMirrored;
    }
    Resize(w, h, PixelFormat::Rgba8888, false);
    set_name("DeviceCamera " + device_);
}

DeviceCameraTexture::~DeviceCameraTexture() = default;

void DeviceCameraTexture::Play() {
    // Keeps a texture from entering the playing list twice, which would take two pictures per
    // frame.
    if (playing_) return;
    const CameraDevice* device = CameraDevices::Find(device_);
    if (!device) {
        Log::Error("Camera device \"" + device_ + "\" is not there: nothing to play");
        return;
    }
    EnsureFrameHook();
    playing_ = true;
    S().playing.emplace_back(this);
}

void DeviceCameraTexture::Stop() {
    if (!playing_) return;
    playing_ = false;
    auto& list = S().playing;
    std::erase_if(list, [this](const Ref<DeviceCameraTexture>& r) { return !r || r.get() == this; });
}

bool DeviceCameraTexture::didUpdateThisFrame() const noexcept {
    // A negative stored number never counts as an update, even if it equalled the current frame
    // number.
    return updated_frame_ >= 0 && updated_frame_ == Time::frameNumber();
}

void DeviceCameraTexture::TakePicture() {
    const CameraDevice* device = CameraDevices::Find(device_);
    if (!device) {  // the device went away (unplugged, or the list was replaced)
        Stop();
        return;
    }
    const std::size_t size = rawSize();
    // Zeroed each time, so bytes the source leaves alone do not show the previous picture. A
    // device without a source gives all zeros.
    picture_.assign(size, 0);
    if (device->source) device->source(frames_, width(), height(), picture_);
    if (format() == PixelFormat::Rgba8888) LoadRawPixels(picture_);
    // Comes after the source call, so the source gets the number of pictures taken before this
    // one. If it throws, neither the count nor the update frame moves.
    ++frames_;
    updated_frame_ = Time::frameNumber();
}

void DeviceCameraTexture::DeliverFrames() {
    // Iterating over a copy also means that a texture started by a source gets its first picture
    // on the next frame.
    auto list = S().playing;  // a source may stop a texture
    for (const auto& ref : list) {
        DeviceCameraTexture* t = ref.get();
        // Checked again because the source of an earlier texture may have stopped this one during
        // the same pass.
        if (!t || !t->playing_) continue;
        try {
            t->TakePicture();
        } catch (const std::exception& e) {
            // Caught per texture, so one failing source does not cost the others their picture;
            // the failed texture stays in the list and is tried again next frame.
            Log::Exception(std::string("Camera picture: ") + e.what(), ExceptionStack(e));
        }
    }
    std::erase_if(S().playing, [](const Ref<DeviceCameraTexture>& r) { return !r || !r->isPlaying(); });
}

}  // namespace engine
