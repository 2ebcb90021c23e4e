/*
 * Supplies the plug-in fakes and a screen picture coded by position, and turns captured JPEG bytes
 * back into pixels. PaintedScreen fills the render target from ScreenColour; a test then decodes
 * its capture, asks the same function for the expected colour and compares the two with Near,
 * since JPEG loses some detail. The fakes are registered for the whole process, so a test that
 * calls RegisterFakes has to end with UnregisterFakes.
 */
#include "tests/platform_capture/capture_fixture.h"

#include <cstdlib>
#include <utility>

#include "engine/android/fakes/host_activity_fake.h"
#include "engine/android/fakes/media_scanner.h"
#include "engine/assets/image_codec.h"
#include "engine/assets/texture2d.h"
#include "engine/camera_device/device_camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/rasteriser.h"
#include "tests/support/clean_slate.h"

namespace capture_test {

namespace {

// Device cameras are an engine service the shared slate does not know about.
const bool camerasReset = vorne_test::CleanSlate::AddLayer([] { engine::CameraDevices::Reset(); });

}  // namespace

// The host activity fake is dropped before it is registered again, so a test can call this a
// second time with other options after its fixture already has.
void RegisterFakes(engine::fakes::PhotoPluginOptions options) {
    engine::fakes::UnregisterHostActivityFake();
    engine::fakes::RegisterHostActivityFake();
    engine::fakes::RegisterPhotoPluginFake(std::move(options));
    engine::fakes::RegisterMediaScannerFake();
}

void UnregisterFakes() {
    engine::fakes::UnregisterPhotoPluginFake();
    engine::fakes::UnregisterMediaScannerFake();
    engine::fakes::UnregisterHostActivityFake();
}

// Dividing by the size less one makes the last column or row exactly 255: at width 640, x = 320
// gives 127 and x = 639 gives 255. A side of one pixel divides by 1 instead of by zero.
engine::Rgba8 ScreenColour(int x, int y, int width, int height) {
    return {static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)),
            static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)), 64, 255};
}

PaintedScreen::PaintedScreen()
    : token_(engine::FrameDraw::AddScreenLayer([](engine::Rasteriser& r) {
          const engine::PixelTarget& t = r.target();
          for (int row = 0; row < t.height; ++row) {
              const int y = t.height - 1 - row;  // the target is stored top row first
              for (int x = 0; x < t.width; ++x) {
                  const engine::Rgba8 c = ScreenColour(x, y, t.width, t.height);
                  // Rows follow each other without padding, four bytes to a pixel. The cast comes
                  // first so that the product is not worked out in int.
                  std::uint8_t* p = t.rgba + (std::size_t(row) * t.width + x) * 4;
                  p[0] = c.r;
                  p[1] = c.g;
                  p[2] = c.b;
                  p[3] = c.a;
              }
          }
      })) {}

PaintedScreen::~PaintedScreen() { engine::FrameDraw::RemoveScreenLayer(token_); }

// A picture of another format is refused even if the texture could decode it. Both failures return
// before `out` is written, so it keeps its old contents.
bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, Decoded& out) {
    if (engine::image::Detect(bytes) != engine::image::Container::Jpeg) return false;
    engine::Texture2D t(1, 1);
    if (!t.Decode(bytes)) return false;
    out.width = t.width();
    out.height = t.height();
    out.pixels.clear();
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) out.pixels.push_back(engine::Rgba8(t.GetPixel(x, y)));
    return true;
}

// Alpha is not compared. The channels widen to int before the subtraction, so a negative
// difference does not wrap.
bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace capture_test
