/*
 * Captures the screen into a JPEG file and hands saved files to Android's media scanner.
 * CaptureImage starts Capture, which makes a texture, reads the screen at a frame's end, encodes
 * and writes in the next frame, and calls back after a last wait. A null texture is the sign of
 * failure between these stages: the work is skipped, but the waits and the callback remain. The
 * public operations first give way to a script patch when one is set.
 */
#include "platform/capture/screenshot_tool.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "core/log/logger.h"
#include "core/routines/coroutine_tool.h"
#include "core/util/game_utility.h"
#include "engine/android/host_activity.h"
#include "engine/android/java_bridge.h"
#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/render/screen_readback.h"

namespace vorne {

namespace {

// The system class, named as the platform names it.
constexpr const char* kMediaScanner = "android.media.MediaScannerConnection";

// Returns null instead of throwing, because an exception leaving Capture would end the routine
// before its callback.
std::unique_ptr<engine::Texture2D> ScreenTexture(int width, int height) {
    try {
        return std::make_unique<engine::Texture2D>(width, height, engine::PixelFormat::Rgb888, true);
    } catch (const std::exception& e) {
        Logger::LogError("CaptureImage: no picture of the {0} x {1} screen: {2}", width, height, e.what());
        return nullptr;
    }
}

}  // namespace

ScreenshotTool::ScreenshotTool() {
    if (patches.ctor) patches.ctor(this);
}

void ScreenshotTool::CaptureImage(const std::string& filePath, script::Function callback) {
    // A patch replaces the whole operation, so calling the callback is then up to the patch.
    if (patches.CaptureImage) return patches.CaptureImage(filePath, callback);
    CoroutineTool::Instance()->StartRoutine(Capture(filePath, std::move(callback)));
}

// The path is taken by value: the routine outlives the CaptureImage call, whose reference may be
// to a string that is gone by the time of the write.
VORNE_ROUTINE_BODY engine::Routine ScreenshotTool::Capture(std::string filePath, script::Function callback) {
    std::unique_ptr<engine::Texture2D> texture = ScreenTexture(engine::Screen::width(), engine::Screen::height());
    if (texture) engine::ScreenReadback::RequestFrame();

    co_await engine::EndOfFrame{};
    if (texture) {
        const int width = engine::Screen::width(), height = engine::Screen::height();
        try {
            // The screen may have turned during the wait, say from 1080 x 2400 to 2400 x 1080. The
            // texture must match the rectangle read below.
            if (width != texture->width() || height != texture->height())
                texture->Resize(width, height, engine::PixelFormat::Rgb888, true);
            engine::ScreenReadback::ReadScreenPixels(*texture, engine::Rect(0, 0, float(width), float(height)), 0, 0);
            texture->Apply();
        } catch (const std::exception& e) {
            Logger::LogError("CaptureImage: no picture of the {0} x {1} screen: {2}", width, height, e.what());
            // Dropping the texture makes the encode stage pass over this capture.
            texture.reset();
        }
    }

    co_await engine::NextFrame{};
    if (texture) {
        const std::vector<std::uint8_t> bytes = texture->EncodeJpeg(kQuality);
        texture.reset();
        if (bytes.empty()) {
            Logger::LogError("CaptureImage: the picture did not encode; nothing written to {0}", filePath);
        } else {
            GameUtility::SafeWriteAllBytes(filePath, bytes);
        }
    }

    // Reached whether or not a file was written, so the callback's path is no proof that the file
    // exists.
    co_await engine::EndOfFrame{};
    if (callback) callback.Call(filePath);
}

void ScreenshotTool::RefreshPhoto(const std::string& path) {
    if (patches.RefreshPhoto) return patches.RefreshPhoto(path);
    engine::JavaObjectPtr activity;
    engine::JavaObjectPtr connection;
    // Our handles go on every path. The activity object is the player class's own (every service
    // shares it), so only our hold on it ends; the connection made here is released.
    struct Release {
        // References, not copies: the guard is built while both handles are null and must see what
        // is assigned later. If making the connection throws, it is still null and only the
        // activity handle is dropped.
        engine::JavaObjectPtr& activity;
        engine::JavaObjectPtr& connection;
        ~Release() {
            if (connection) connection->Dispose();
            connection.reset();
            activity.reset();
        }
    } release{activity, connection};
    activity = engine::HostActivity();
    connection = engine::JavaObject::New(kMediaScanner, activity, nullptr);
    // The scanner takes an array of paths, here with one entry. The nulls leave the MIME type to
    // be worked out from the file and ask for no completion notice, so this returns without
    // waiting for the scan.
    connection->CallStatic("scanFile", activity, std::vector<std::string>{path}, nullptr, nullptr);
}

}  // namespace vorne
