/*
 * Tests crops and screenshots of the drawn screen, the media scan, and the way scripts reach these
 * operations. PaintedScreen gives each position a colour that can be worked out, so a test decodes
 * the JPEG and compares pixels at known places. Both kinds of capture finish in the second frame
 * after the call; tests step the frames and look at the Lua list `got`, to which the callbacks
 * made by Keep append. A failed capture calls back too, a crop with no bytes and a screenshot with
 * its path, so the number of entries tells how many captures have ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "engine/android/fakes/media_scanner.h"
#include "engine/android/host_activity.h"
#include "engine/android/java_bridge.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/device/screen.h"
#include "engine/render/frame_draw.h"
#include "engine/object/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "platform/capture/photo_agent.h"
#include "platform/capture/screenshot_tool.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/platform_capture/capture_fixture.h"
#include "tests/support/lua_cases.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

using capture_test::Decoded;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, which then fails to decode as a JPEG.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenCaptureTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        capture_test::RegisterFakes();
        // The list has to exist before the first callback, which takes its length to find the next
        // index.
        lua.env().RunChunk("got = {}");
    }
    void TearDown() override { capture_test::UnregisterFakes(); }

    // A rect transform of that size with its anchored position at (x, y).
    engine::RectTransform* Element(float x, float y, float w, float h) {
        // The object is created with a rect transform as its transform, and the cast on the next
        // line relies on that. Its name lets a test find it again without the pointer.
        auto* go = engine::SceneObject::Create("crop", std::make_unique<engine::RectTransform>());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->set_anchoredPosition({x, y});
        rt->set_sizeDelta({w, h});
        return rt;
    }
    // No frame is run here, so the tests count frames from the capture call alone.
    PhotoAgent* Agent() { return engine::SceneObject::Create("photo")->AddComponent<PhotoAgent>(); }

    // A callback that appends what it gets to the Lua list `got`.
    script::Function Keep() { return lua.Function("function(v) got[#got + 1] = v end"); }
    int Got() { return lua.env().Global().Get<script::Table>("got").Length(); }
    // Indices follow Lua and start at 1.
    std::vector<std::uint8_t> GotBytes(int i) {
        return lua.env().Global().Get<script::Table>("got").Get<std::vector<std::uint8_t>>(i);
    }
    std::string GotText(int i) { return lua.env().Global().Get<script::Table>("got").Get<std::string>(i); }

    vorne_test::ScriptRecorder lua;
    // As a member it paints during every frame of the test and takes its layer away when the
    // fixture is destroyed.
    capture_test::PaintedScreen painted;
};

TEST_F(ScreenCaptureTest, CropCallsBackTwoFramesLaterWithTheScreenRectangle) {
    engine::Screen::SetSize(640, 360);
    engine::RectTransform* rect = Element(40, 60, 300, 200);
    Agent()->GetCropPhotoByte(rect, Keep());
    Frame();
    // The first frame must not deliver yet; the picture comes with the second.
    EXPECT_EQ(Got(), 0);
    Frame();
    ASSERT_EQ(Got(), 1);
    Decoded jpeg;
    ASSERT_TRUE(capture_test::DecodeJpeg(GotBytes(1), jpeg));
    EXPECT_EQ(jpeg.width, 300);
    EXPECT_EQ(jpeg.height, 200);
    // One point in the middle and three close to corners, so that a shifted, flipped or scaled
    // crop would show.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{150, 100}, std::pair{294, 194}, std::pair{10, 190}}) {
        // The crop's origin is added to get screen coordinates: (5, 5) in the crop is (45, 65) on
        // the screen, where red is 17 and green 46.
        const engine::Rgba8 want = capture_test::ScreenColour(40 + x, 60 + y, 640, 360);
        EXPECT_TRUE(capture_test::Near(jpeg.At(x, y), want, 6))
            << x << "," << y << ": " << int(jpeg.At(x, y).r) << " " << int(jpeg.At(x, y).g) << " want "
            << int(want.r) << " " << int(want.g);
    }
    // More frames show that the routine has ended and does not deliver again.
    Frame(3);
    EXPECT_EQ(Got(), 1);  // once
}

TEST_F(ScreenCaptureTest, ACropThatCannotBeMadeStillCallsBackWithNoBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float w, h;
    };
    // NaN has a case of its own because every ordering comparison with it is false, so a plain
    // test for a size that is too small lets it through. The last case asks for 10 to the power of
    // 12 pixels.
    const Case cases[] = {{"zero width", 0, 50},     {"below one pixel", 0.5f, 50}, {"negative", -30, 40},
                          {"NaN", nan, 20},          {"infinite", std::numeric_limits<float>::infinity(), 5},
                          {"above the cap", 1e6f, 1e6f}};
    engine::Screen::SetSize(320, 200);
    // One agent serves all cases, so a failed crop must not keep the next one from running.
    PhotoAgent* agent = Agent();
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        agent->GetCropPhotoByte(Element(10, 10, c.w, c.h), Keep());
        Frame(2);
        // An assertion and not an expectation, because the next line reads the entry that has to
        // be there. Counting up by one per case also catches a callback that runs twice.
        ASSERT_EQ(Got(), ++expected);
        EXPECT_TRUE(GotBytes(expected).empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetCropByte"));
    }
}

TEST_F(ScreenCaptureTest, TheCropPartOutsideTheScreenComesOutBlack) {
    engine::Screen::SetSize(200, 100);
    // The crop reaches from (150, 80) to (250, 120) on a screen of 200 by 100, so only its left 50
    // columns and lower 20 rows show the screen.
    Agent()->GetCropPhotoByte(Element(150, 80, 100, 40), Keep());
    Frame(2);
    ASSERT_EQ(Got(), 1);
    Decoded jpeg;
    ASSERT_TRUE(capture_test::DecodeJpeg(GotBytes(1), jpeg));
    ASSERT_EQ(jpeg.width, 100);
    // Crop pixel (10, 5) is screen pixel (160, 85) and has its painted colour, while (90, 35)
    // would be (240, 115), beyond both edges, and is black.
    EXPECT_TRUE(capture_test::Near(jpeg.At(10, 5), capture_test::ScreenColour(160, 85, 200, 100), 6));
    EXPECT_TRUE(capture_test::Near(jpeg.At(90, 35), engine::Rgba8(0, 0, 0, 255), 6));
}

TEST_F(ScreenCaptureTest, ACropStopsWithItsComponent) {
    PhotoAgent* agent = Agent();
    agent->GetCropPhotoByte(Element(0, 0, 20, 20), Keep());
    Frame();
    // The agent is destroyed between the two frames the crop needs, while the routine is waiting.
    // The further frames must not bring the callback.
    engine::Object::DestroyNow(agent->sceneObject());
    Frame(3);
    EXPECT_EQ(Got(), 0);
}

TEST_F(ScreenCaptureTest, ScriptsRunTheCropRoutineOnAHostOfTheirOwn) {
    // A second environment with the shell bindings, apart from the fixture's recorder. Its `got`
    // is a plain global that holds the bytes, not the list.
    script::Env env;
    RegisterShellBindings(env);
    engine::Screen::SetSize(100, 80);
    Element(10, 20, 30, 40);
    PhotoAgent* host = Agent();
    env.Global().Set("host", host);
    // The element made above is found by its name, and the cast hands the script a rect transform
    // and not the base type.
    env.Global().Set("rect", static_cast<engine::RectTransform*>(engine::SceneObject::Find("crop")->transform()));
    // A routine can be started once: the first StartOn returns true and the second false, even on
    // the same host.
    env.RunChunk(R"(
        routine = Native.PhotoAgent.GetCropByte(rect, function(b) got = b end)
        first = routine:StartOn(host)
        again = routine:StartOn(host)
    )");
    Frame(2);
    // The chunk is empty because the script already ran above and frames had to pass before its
    // results could be checked. The doubled backslashes leave the escapes for Lua to read, as the
    // two bytes a JPEG starts with.
    vorne_test::ExpectLuaCases(env, "", {
        {"started once", "first == true and again == false and routine.started"},
        {"called back with a JPEG", "type(got) == 'string' and got:sub(1, 2) == '\\xff\\xd8'"},
    });
}

// ---- screenshots ----------------------------------------------------------------------------

TEST_F(ScreenCaptureTest, ScreenshotWritesAJpegIntoANewFolderThenCallsBack) {
    engine::Screen::SetSize(1920, 1080);
    vorne_test::ScratchFolder folder("shot");
    // Neither of the two folders exists yet, so the tool has to create both before it can write.
    const std::string path = folder.At("new/deeper/shot.jpg");
    ScreenshotTool::CaptureImage(path, Keep());
    Frame();
    // Nothing is on disk after the first frame; file and callback both come with the second.
    EXPECT_FALSE(std::filesystem::exists(path));
    Frame();
    ASSERT_EQ(Got(), 1);
    EXPECT_EQ(GotText(1), path);
    Decoded jpeg;
    ASSERT_TRUE(capture_test::DecodeJpeg(ReadFile(path), jpeg));
    EXPECT_EQ(jpeg.width, 1920);
    EXPECT_EQ(jpeg.height, 1080);
    EXPECT_TRUE(capture_test::Near(jpeg.At(1800, 900), capture_test::ScreenColour(1800, 900, 1920, 1080), 6));
    // Quality 75: the same bytes the encoder gives for the drawn screen at that quality.
    engine::Texture2D same(1920, 1080, engine::PixelFormat::Rgb888, false);
    // The pixels of the last drawn frame are still there to read, and the painted picture depends
    // only on position, so this is the same picture the tool captured.
    ASSERT_TRUE(same.ReadPixels(engine::FrameDraw::screenPixels(), 1920, 1080, engine::Rect(0, 0, 1920, 1080), 0, 0));
    EXPECT_TRUE(ReadFile(path) == same.EncodeJpeg(75));
}

TEST_F(ScreenCaptureTest, ScreenshotTakesTheSizeTheScreenHasWhenItIsRead) {
    engine::Screen::SetSize(300, 200);
    vorne_test::ScratchFolder folder("shot");
    ScreenshotTool::CaptureImage(folder.At("a.jpg"), Keep());
    engine::Screen::SetSize(160, 90);  // the window changed before the frame was drawn
    Frame(2);
    ASSERT_EQ(Got(), 1);
    Decoded jpeg;
    ASSERT_TRUE(capture_test::DecodeJpeg(ReadFile(folder.At("a.jpg")), jpeg));
    EXPECT_EQ(jpeg.width, 160);
    EXPECT_EQ(jpeg.height, 90);
    // The point is near the upper right corner of the smaller screen. A capture that had kept the
    // size from the time of the call would be 300 by 200.
    EXPECT_TRUE(capture_test::Near(jpeg.At(150, 80), capture_test::ScreenColour(150, 80, 160, 90), 6));
}

TEST_F(ScreenCaptureTest, AFailedScreenshotStillCallsBackWithThePath) {
    vorne_test::ScratchFolder folder("shot");
    // The path leads through a regular file, so the folders below it cannot be created and the
    // write has to fail.
    const std::string blocked = folder.Write("file", "x") + "/under/a/file.jpg";
    engine::Screen::SetSize(64, 48);
    engine::LogCapture log;
    ScreenshotTool::CaptureImage(blocked, Keep());
    Frame(2);
    ASSERT_EQ(Got(), 1);
    EXPECT_EQ(GotText(1), blocked);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SafeWriteAllBytes failed"));
    // A screen above the texture cap: no picture, a clear line, and still the callback.
    engine::Texture2D::SetMaxPixelCount(64 * 48 - 1);
    log.Clear();
    ScreenshotTool::CaptureImage(folder.At("big.jpg"), Keep());
    Frame(2);
    // The cap holds for the whole process. It is restored before the assertion, which would leave
    // the test at once if it failed.
    engine::Texture2D::SetMaxPixelCount(engine::Texture2D::kDefaultMaxPixelCount);
    ASSERT_EQ(Got(), 2);
    EXPECT_EQ(GotText(2), folder.At("big.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder.At("big.jpg")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CaptureImage"));
}

TEST_F(ScreenCaptureTest, ScreenshotsOverlapIndependently) {
    vorne_test::ScratchFolder folder("shot");
    engine::Screen::SetSize(32, 32);
    ScreenshotTool::CaptureImage(folder.At("1.jpg"), Keep());
    // One frame lies between the two calls, so the first capture ends in frame two and the second
    // in frame three, each with its own path.
    Frame();
    ScreenshotTool::CaptureImage(folder.At("2.jpg"), Keep());
    Frame();
    ASSERT_EQ(Got(), 1);
    Frame();
    ASSERT_EQ(Got(), 2);
    EXPECT_EQ(GotText(1), folder.At("1.jpg"));
    EXPECT_EQ(GotText(2), folder.At("2.jpg"));
}

// ---- the media scanner ---------------------------------------------------------------------

TEST_F(ScreenCaptureTest, RefreshPhotoScansThePathAndReleasesItsObjectsOnEveryPath) {
    ScreenshotTool::RefreshPhoto("/sdcard/DCIM/shot.jpg");
    EXPECT_EQ(engine::fakes::MediaScannerScannedPaths(), std::vector<std::string>{"/sdcard/DCIM/shot.jpg"});
    EXPECT_EQ(engine::fakes::MediaScannerConnectionsMade(), 1u);
    // One connection was made and none is still held, so the scan gave back what it opened.
    EXPECT_EQ(engine::fakes::MediaScannerConnectionsHeld(), 0u);

    struct Case {
        const char* what;
        engine::fakes::MediaScannerOptions options;
    };
    for (const Case& c : {Case{"scan refused", {false, true}}, Case{"connection refused", {true, false}}}) {
        SCOPED_TRACE(c.what);
        // Registering the fake again also forgets the path scanned above, so an empty list proves
        // that this call scanned nothing.
        engine::fakes::RegisterMediaScannerFake(c.options);
        EXPECT_THROW(ScreenshotTool::RefreshPhoto("/sdcard/x.jpg"), engine::JavaException);
        EXPECT_TRUE(engine::fakes::MediaScannerScannedPaths().empty());
        // The exception leaves the function early, and the connection still has to be released on
        // that way out.
        EXPECT_EQ(engine::fakes::MediaScannerConnectionsHeld(), 0u);
    }
    // First the scanner class is missing, then the player class as well; each time the error
    // reaches the caller as a Java exception.
    engine::JavaBridge::UnregisterClass(engine::fakes::kMediaScannerClass);
    EXPECT_THROW(ScreenshotTool::RefreshPhoto("/sdcard/x.jpg"), engine::JavaException);
    engine::JavaBridge::UnregisterClass(engine::kAndroidPlayerClass);
    EXPECT_THROW(ScreenshotTool::RefreshPhoto("/sdcard/x.jpg"), engine::JavaException);
    // The shared activity stays usable for the other services.
    engine::fakes::RegisterMediaScannerFake();
    // Brings back the host activity whose class was removed above. Two scans in a row then show
    // that the first did not use up the activity.
    capture_test::RegisterFakes();
    ScreenshotTool::RefreshPhoto("/sdcard/y.jpg");
    ScreenshotTool::RefreshPhoto("/sdcard/z.jpg");
    EXPECT_EQ(engine::fakes::MediaScannerScannedPaths(), (std::vector<std::string>{"/sdcard/y.jpg", "/sdcard/z.jpg"}));
}

// ---- script surface ------------------------------------------------------------------------

TEST_F(ScreenCaptureTest, ScreenshotToolIsReachedByReflectionAndEveryOperationIsPatchable) {
    script::Env env;
    RegisterShellBindings(env);
    vorne_test::ScratchFolder folder("shot");
    env.Global().Set("path", folder.At("patched.jpg"));
    // The chunk replaces both operations and the constructor, calls each once, and gives
    // CaptureImage its original behaviour back before it ends. The `seen` list keeps the order of
    // the calls.
    vorne_test::ExpectLuaCases(env, R"(
        local names = {}
        for _, n in ipairs(Native.reflect(Native.ScreenshotTool)) do names[n] = true end
        local kind = Native.reflect(Native.ScreenshotTool, "type")
        reflected = names.CaptureImage and names.RefreshPhoto and kind.reflectionOnly
        seen = {}
        Native.hotpatch(Native.ScreenshotTool, "CaptureImage", function(p, cb) seen[#seen + 1] = p end)
        Native.hotpatch(Native.ScreenshotTool, "RefreshPhoto", function(p) seen[#seen + 1] = 'scan ' .. p end)
        Native.hotpatch(Native.ScreenshotTool, "new", function(self) seen[#seen + 1] = 'made' end)
        Native.ScreenshotTool.CaptureImage(path, function() end)
        Native.ScreenshotTool.RefreshPhoto('q')
        Native.ScreenshotTool()
        Native.hotpatch(Native.ScreenshotTool, "CaptureImage", nil)
    )", {
        {"reflection finds the operations", "reflected"},
        {"replacements ran", "seen[1] == path and seen[2] == 'scan q' and seen[3] == 'made'", "table.concat(seen, ';')"},
    });
    // A capture needs two frames, so after three a file would exist if the original had run beside
    // its replacement.
    Frame(3);
    EXPECT_FALSE(std::filesystem::exists(folder.At("patched.jpg")));
    // With the replacement gone the same call writes the file, and a nil callback does not stop
    // it.
    env.RunChunk("Native.ScreenshotTool.CaptureImage(path, nil)");
    Frame(3);
    EXPECT_TRUE(std::filesystem::exists(folder.At("patched.jpg")));
    // The two replacements still in place are functions of `env`, so they are taken off while it
    // still exists.
    env.RunChunk(R"(
        Native.hotpatch(Native.ScreenshotTool, "RefreshPhoto", nil)
        Native.hotpatch(Native.ScreenshotTool, "new", nil)
    )");
}

}  // namespace
}  // namespace vorne
