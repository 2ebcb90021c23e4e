/*
 * Checks the scripted camera devices, the permission request, the texture a playing camera fills,
 * and reading pixels back from the screen. Frame() drives it all: it counts down a pending
 * permission answer, delivers camera pictures and runs routines to the end of the frame. The
 * device list and the permission answer are static state shared by the tests, so a clean-slate
 * layer resets them. Both test pictures store coordinates in their colours, so a single pixel
 * shows which frame or which place it was copied from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/camera_device/device_camera.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/render/frame_draw.h"
#include "engine/render/rasteriser.h"
#include "engine/render/screen_readback.h"
#include "engine/runtime/routine.h"
#include "tests/support/clean_slate.h"
#include "tests/support/frame_driver.h"

namespace engine {
namespace {

// The variable exists so that the layer is registered during static initialisation, ahead of the
// tests.
const bool camerasReset = vorne_test::CleanSlate::AddLayer([] { CameraDevices::Reset(); });

// A picture whose every pixel says where it is: red counts frames, green columns, blue rows.
void Stamp(int frame, int width, int height, std::span<std::uint8_t> rgba) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The row is widened before multiplying so that the offset is not computed in int. The
            // casts below keep the low eight bits, so positions are unique only up to 256 pixels a
            // side.
            std::uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(frame);
            p[1] = static_cast<std::uint8_t>(x);
            p[2] = static_cast<std::uint8_t>(y);
            p[3] = 255;
        }
}

// Adds nothing to its base; the tests need some component on which to start a routine.
class Host : public LiveComponent {};

// ---- devices and permission ----------------------------------------------------------------

TEST(CameraDevicesTest, FindsByNameAndTheFirstForAnEmptyName) {
    // An empty name means the first device, so with no devices there is nothing to return.
    EXPECT_EQ(CameraDevices::Find(""), nullptr);
    CameraDevices::SetDevices({{"back", false}, {"front", true}});
    ASSERT_NE(CameraDevices::Find("front"), nullptr);
    EXPECT_TRUE(CameraDevices::Find("front")->isFrontFacing);
    EXPECT_EQ(CameraDevices::Find("")->name, "back");
    EXPECT_EQ(CameraDevices::Find("side"), nullptr);
}

class CameraPermissionTest : public vorne_test::SteppedTest {};

// Each case resets first, or an earlier grant would answer the next request at once. With 3 frames
// the request is still open before each of the three Frame() calls and done after the last; with 0
// the loop is skipped and it is done immediately.
TEST_F(CameraPermissionTest, AnsweredAfterTheScriptedFramesAndThenAtOnce) {
    struct Case {
        bool grants;
        int frames;
    };
    for (const Case c : {Case{true, 0}, Case{true, 1}, Case{true, 3}, Case{false, 2}}) {
        SCOPED_TRACE(std::to_string(c.grants) + " after " + std::to_string(c.frames));
        CameraDevices::Reset();
        CameraPermission::SetAnswer(c.grants, c.frames);
        auto request = CameraPermission::Request();
        for (int i = 0; i < c.frames; ++i) {
            EXPECT_FALSE(request->isDone()) << "frame " << i;
            Frame();
        }
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->granted(), c.grants);
        EXPECT_EQ(CameraPermission::granted(), c.grants);
        // Once granted the platform does not ask again.
        CameraPermission::SetAnswer(true, 5);
        // After a grant the new request is done at once despite the 5 scripted frames. After a
        // refusal it asks again and has to wait, so the expected value is the earlier answer
        // itself.
        EXPECT_EQ(CameraPermission::Request()->isDone(), c.grants);
    }
}

TEST_F(CameraPermissionTest, ARoutineWaitsForTheAnswer) {
    CameraPermission::SetAnswer(true, 2);
    bool resumed = false;
    struct Body {
        // As a static function it has its parameters copied into the coroutine frame. The captures
        // of a lambda would stay in the closure object, which could be gone when the routine
        // resumes. The flag is passed by pointer and must outlive the routine.
        static Routine Run(bool* resumed) {
            auto request = CameraPermission::Request();
            co_await *request;
            *resumed = request->granted();
        }
    };
    SceneObject::Create("host")->AddComponent<Host>()->StartRoutine(Body::Run(&resumed));
    // The answer is scripted for two frames, yet the routine is still waiting after them and
    // resumes on the third.
    Frame(2);
    EXPECT_FALSE(resumed);
    Frame();
    EXPECT_TRUE(resumed);
}

// ---- the camera texture --------------------------------------------------------------------

class DeviceCameraTextureTest : public vorne_test::SteppedTest {};

// A device with a fixed size ignores the request, while a free one follows it. Zero, negative or
// enormous requests fall back to 640 x 480, and an unknown device keeps the size asked for. The
// requested values are reported unchanged in every case.
TEST_F(DeviceCameraTextureTest, TakesTheSizeTheDeviceRunsAt) {
    CameraDevices::SetDevices({{"free", false}, {"fixed", true, 320, 240, 90, true}});
    struct Case {
        const char* device;
        int w, h;
        int wantW, wantH;
    };
    const std::int64_t huge = std::numeric_limits<int>::max();
    for (const Case c : {Case{"free", 1920, 1080, 1920, 1080}, Case{"fixed", 1920, 1080, 320, 240},
                         Case{"free", 0, -4, 640, 480}, Case{"free", int(huge), int(huge), 640, 480},
                         Case{"missing", 800, 600, 800, 600}}) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.w) + " x " + std::to_string(c.h));
        DeviceCameraTexture t(c.device, c.w, c.h, 60);
        EXPECT_EQ(t.width(), c.wantW);
        EXPECT_EQ(t.height(), c.wantH);
        EXPECT_EQ(t.requestedWidth(), c.w);
        EXPECT_EQ(t.requestedFrameRate(), 60);
        EXPECT_FALSE(t.isPlaying());
    }
    DeviceCameraTexture fixed("fixed", 1, 1, 30);
    EXPECT_EQ(fixed.rotationAngle(), 90);
    EXPECT_TRUE(fixed.verticallyMirrored());
}

TEST_F(DeviceCameraTextureTest, PlayingTakesAPictureEveryFrameAndStopKeepsTheLast) {
    CameraDevices::SetDevices({{"cam", false, 4, 3, 0, false, &Stamp}});
    auto* t = AssetStore::Create<DeviceCameraTexture>("cam", 100, 100, 30);
    t->Play();
    EXPECT_TRUE(t->isPlaying());
    Frame();
    EXPECT_TRUE(t->didUpdateThisFrame());
    EXPECT_EQ(t->framesReceived(), 1);
    // Pixel (3, 2) is the last of the 4 x 3 picture, so rows and columns cannot be swapped
    // unnoticed. Red is 0 because pictures are numbered from 0; after three frames it is 2.
    Rgba8 p = Rgba8(t->GetPixel(3, 2));
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.g, 3);
    EXPECT_EQ(p.b, 2);
    Frame(2);
    EXPECT_EQ(t->framesReceived(), 3);
    EXPECT_EQ(Rgba8(t->GetPixel(0, 0)).r, 2);
    t->Stop();
    Frame(2);
    EXPECT_FALSE(t->didUpdateThisFrame());
    EXPECT_EQ(t->framesReceived(), 3);
    EXPECT_EQ(Rgba8(t->GetPixel(0, 0)).r, 2);
}

// Covers a device that was never there, which logs its name when played, and one that disappears
// during play. In the second case the next frame finds no device, so playing stops and the count
// stays at 1.
TEST_F(DeviceCameraTextureTest, AnUnknownOrVanishedDeviceDoesNotPlay) {
    LogCapture log;
    DeviceCameraTexture missing("nobody", 8, 8, 30);
    missing.Play();
    EXPECT_FALSE(missing.isPlaying());
    EXPECT_TRUE(log.Contains("nobody"));

    CameraDevices::SetDevices({{"cam", false, 2, 2, 0, false, &Stamp}});
    auto* t = AssetStore::Create<DeviceCameraTexture>("cam", 2, 2, 30);
    t->Play();
    Frame();
    CameraDevices::SetDevices({});
    Frame();
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(t->framesReceived(), 1);
}

TEST_F(DeviceCameraTextureTest, ADestroyedTextureIsLeftAlone) {
    CameraDevices::SetDevices({{"cam", false, 2, 2, 0, false, &Stamp}});
    auto* t = AssetStore::Create<DeviceCameraTexture>("cam", 2, 2, 30);
    t->Play();
    // The texture is still playing at this point, so later deliveries must no longer reach it.
    Object::DestroyNow(t);
    Frame(2);  // nothing to deliver to, nothing read from freed memory (the sanitizer build checks)
    SUCCEED();
}

// ---- reading the screen --------------------------------------------------------------------

// The screen's picture for the readback tests: red counts columns, green rows (from the bottom).
constexpr int kScreenW = 40, kScreenH = 30;

void PaintScreen(Rasteriser& r) {
    const PixelTarget& t = r.target();
    for (int row = 0; row < t.height; ++row)
        for (int x = 0; x < t.width; ++x) {
            std::uint8_t* p = t.rgba + (std::size_t(row) * t.width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x);
            // Row 0 of the target is the top of the screen, while the readback counts from the
            // bottom. With 30 rows, row 29 gets green 0 and row 0 gets 29.
            p[1] = static_cast<std::uint8_t>(t.height - 1 - row);
            p[2] = 200;
            p[3] = 255;
        }
}

class ScreenReadbackTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        Screen::SetSize(kScreenW, kScreenH);
        layer_ = FrameDraw::AddScreenLayer(&PaintScreen);
    }
    // The layer must go after each test, or PaintScreen would go on drawing in later ones.
    void TearDown() override { FrameDraw::RemoveScreenLayer(layer_); }

    // Reads `source` into a fresh 10 x 8 RGB texture at (dx, dy) at the end of one frame.
    std::unique_ptr<Texture2D> ReadAtEndOfFrame(Rect source, int dx, int dy, bool* read) {
        auto texture = std::make_unique<Texture2D>(10, 8, PixelFormat::Rgb888, true);
        texture->SetPixel(0, 0, Color{1, 1, 1, 1});  // stale content that a read must replace
        struct Body {
            static Routine Run(Texture2D* t, Rect s, int x, int y, bool* read) {
                // The picture is requested before the wait, so that it is there to read once the
                // routine resumes at the end of the frame.
                ScreenReadback::RequestFrame();
                co_await EndOfFrame{};
                *read = ScreenReadback::ReadScreenPixels(*t, s, x, y);
            }
        };
        SceneObject::Create("host")->AddComponent<Host>()->StartRoutine(Body::Run(texture.get(), source, dx, dy, read));
        // This one frame carries the routine through its read. The raw pointers it holds stay
        // valid because the texture is still owned here and the caller's flag outlives the call.
        Frame();
        return texture;
    }

    int layer_ = 0;
};

TEST_F(ScreenReadbackTest, ReadsTheRectangleFromTheLowerLeftCorner) {
    bool read = false;
    auto t = ReadAtEndOfFrame(Rect(5, 7, 10, 8), 0, 0, &read);
    ASSERT_TRUE(read);
    // 10 x 8 halves to 5 x 4, 2 x 2 and 1 x 1, so the full chain has four levels, still in place
    // after the read.
    EXPECT_EQ(t->mipLevelCount(), 4);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{9, 7}, std::pair{3, 5}}) {
        const Rgba8 p = Rgba8(t->GetPixel(x, y));
        EXPECT_EQ(p.r, 5 + x) << x << "," << y;
        EXPECT_EQ(p.g, 7 + y) << x << "," << y;
        EXPECT_EQ(p.b, 200);
    }
}

// Coordinates are cut to whole pixels, so 2.9 becomes 2 and a width of 10.7 becomes 10. Parts of
// the block off the screen are written as black, not skipped: from (-3, -2), texel (9, 7) reads
// screen pixel (6, 5). With the offset (5, 4) the same texel reads (4, 3), and texel (0, 0) keeps
// its old white. Where nothing is read, the white texel and the untouched black one both stay.
TEST_F(ScreenReadbackTest, EdgesOfTheBlock) {
    struct Case {
        const char* what;
        Rect source;
        int dx, dy;
        bool read;
        // texel (0, 0) after the read, and texel (9, 7)
        int r00, g00, r97, g97;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"fractions are cut like an int cast", Rect(2.9f, 3.99f, 10.7f, 8.2f), 0, 0, true, 2, 3, 11, 10},
        {"left of and below the screen reads black", Rect(-3, -2, 10, 8), 0, 0, true, 0, 0, 6, 5},
        {"right of and above the screen reads black", Rect(35, 25, 10, 8), 0, 0, true, 35, 25, 0, 0},
        {"wholly outside the screen is all black", Rect(100, 100, 10, 8), 0, 0, true, 0, 0, 0, 0},
        {"an offset shifts the block; the rest is kept", Rect(0, 0, 10, 8), 5, 4, true, 255, 255, 4, 3},
        {"zero width reads nothing", Rect(1, 1, 0, 8), 0, 0, false, 255, 255, 0, 0},
        {"negative height reads nothing", Rect(1, 1, 10, -8), 0, 0, false, 255, 255, 0, 0},
        {"NaN reads nothing", Rect(nan, 1, 10, 8), 0, 0, false, 255, 255, 0, 0},
        {"infinity reads nothing", Rect(1, 1, inf, 8), 0, 0, false, 255, 255, 0, 0},
        {"a block beyond the texture reads nothing", Rect(0, 0, 10, 8), 10, 0, false, 255, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected result, so the check passes only if the routine
        // really ran and wrote it.
        bool read = !c.read;
        auto t = ReadAtEndOfFrame(c.source, c.dx, c.dy, &read);
        EXPECT_EQ(read, c.read);
        const Rgba8 a = Rgba8(t->GetPixel(0, 0)), b = Rgba8(t->GetPixel(9, 7));
        EXPECT_EQ(a.r, c.r00);
        EXPECT_EQ(a.g, c.g00);
        EXPECT_EQ(b.r, c.r97);
        EXPECT_EQ(b.g, c.g97);
    }
}

TEST_F(ScreenReadbackTest, RefusedOutsideTheEndOfAFrame) {
    LogCapture log;
    Texture2D t(4, 4, PixelFormat::Rgb888, true);
    EXPECT_FALSE(ScreenReadback::AtEndOfFrame());
    EXPECT_FALSE(ScreenReadback::ReadScreenPixels(t, Rect(0, 0, 4, 4), 0, 0));
    EXPECT_TRUE(log.Contains("outside the end of a frame"));
    // Once Frame() has returned, the end of that frame is over, so a read is refused just as it
    // was before the first frame.
    Frame();
    EXPECT_FALSE(ScreenReadback::ReadScreenPixels(t, Rect(0, 0, 4, 4), 0, 0));
}

TEST_F(ScreenReadbackTest, RgbaTexturesAndAlphaTexturesTakeTheirChannels) {
    Texture2D rgba(2, 1);
    Texture2D alpha(2, 1, PixelFormat::A8, false);
    std::vector<std::uint8_t> screen = {10, 20, 30, 40, 50, 60, 70, 80};  // two pixels, one row
    // The block starts at column 1 of a picture two pixels wide: texel 0 takes the second pixel
    // with alpha 80, and texel 1 falls outside.
    ASSERT_TRUE(rgba.ReadPixels(screen, 2, 1, Rect(1, 0, 2, 1), 0, 0));
    EXPECT_EQ(Rgba8(rgba.GetPixel(0, 0)).a, 80);
    EXPECT_EQ(Rgba8(rgba.GetPixel(1, 0)).a, 0);  // beyond the picture: transparent black
    ASSERT_TRUE(alpha.ReadPixels(screen, 2, 1, Rect(0, 0, 2, 1), 0, 0));
    EXPECT_EQ(Rgba8(alpha.GetPixel(1, 0)).a, 80);
    // A 2 x 1 picture needs 8 bytes and only 4 are given. The size is checked against the whole
    // picture, so this throws even though the requested pixel lies within those 4 bytes.
    EXPECT_THROW(rgba.ReadPixels(std::span(screen).first(4), 2, 1, Rect(0, 0, 1, 1), 0, 0), ArgumentError);
}

}  // namespace
}  // namespace engine
