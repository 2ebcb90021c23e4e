#pragma once
// What the capture tests share: the plug-in fakes they run against, and a screen whose every
// pixel tells where it is, so a capture can be checked pixel by pixel.
#include <cstdint>
#include <vector>

#include "engine/android/fakes/photo_plugin.h"
#include "engine/math/color.h"

namespace capture_test {

// The host activity, the photo plug-in and the media scanner, with these plug-in options.
void RegisterFakes(engine::fakes::PhotoPluginOptions options = {});
void UnregisterFakes();

// The screen's colour at (x, y) counted from its lower-left corner: red grows to the right,
// green upwards, blue stays 64; smooth enough for JPEG to keep it within a few levels.
engine::Rgba8 ScreenColour(int x, int y, int width, int height);

// Draws ScreenColour over the whole screen in every drawing pass while it lives.
class PaintedScreen {
public:
    PaintedScreen();
    ~PaintedScreen();
    PaintedScreen(const PaintedScreen&) = delete;
    PaintedScreen& operator=(const PaintedScreen&) = delete;

private:
    int token_;
};

// A decoded JPEG: its size and pixels (bottom row first, as textures hold them).
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<engine::Rgba8> pixels;
    engine::Rgba8 At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};
bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, Decoded& out);

// Whether each channel is within `tolerance` levels.
bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance);

}  // namespace capture_test
