#pragma once
// A texture that cameras draw into: a size, depth-buffer bits, a format, and RGBA pixels.
//
// Pixels: width x height x 4 bytes (red, green, blue, alpha), row-major, TOP row first: row 0 of
// pixels() is the top edge of the picture, as the screen buffer is. (Texture2D stores the bottom
// row first; Texture2D::CopyFromTopRowFirst reads this layout into one.) Every format is stored
// as 8-bit RGBA here; the format is the description a pipeline asked for. A new texture is all
// zero (transparent black).
//
// Temporary pool: GetTemporary hands out a released texture of the same description when there
// is one, else makes one; ReleaseTemporary gives it back. A released texture keeps its pixels;
// one that stays unused for kTemporaryIdleFrames frames is freed by the next pool call.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/object/object.h"

namespace engine {

enum class RenderTargetFormat {
    Rgba8888,  // 8 bits a channel
    RgbaHalf,  // 16-bit float channels on a device (8-bit storage here)
    R8,        // one channel on a device (RGBA storage here)
};

class RenderTexture : public Object {
public:
    // Throws ArgumentError when a side is below 1, width x height is above
    // Texture2D::maxPixelCount(), or depthBits is not 0, 16, 24 or 32.
    RenderTexture(int width, int height, int depthBits = 24, RenderTargetFormat format = RenderTargetFormat::Rgba8888);

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    RenderTargetFormat format() const { return format_; }
    // True for a texture handed out by GetTemporary (released or not).
    bool isTemporary() const { return temporary_; }

    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The pixel at column x, row `row` counted from the top. Outside reads transparent black.
    Rgba8 PixelAt(int x, int row) const;
    // Every pixel set to one colour.
    void Fill(Rgba8 color);

    // A texture from the pool matching the description (reused when a released one matches,
    // the one released first winning), owned by the engine's asset store.
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 0,
                                       RenderTargetFormat format = RenderTargetFormat::Rgba8888);
    // Back to the pool. Null, textures not from the pool, and released ones are ignored.
    static void ReleaseTemporary(RenderTexture* texture);
    // Frees every released pool texture now.
    static void FreeReleasedTemporaries();
    // Pool textures alive (in use and released).
    static std::size_t temporaryCount();
    static constexpr int kTemporaryIdleFrames = 15;

private:
    int width_;
    int height_;
    int depthBits_;
    RenderTargetFormat format_;
    bool temporary_ = false;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
