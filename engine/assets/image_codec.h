#pragma once
// PNG and JPEG to and from 8-bit pixel rows (libpng, libjpeg-turbo).
//
// Rows are bottom row first, like the textures that hold them: row 0 of a buffer is the last row
// of the encoded picture. Decoding checks the picture's width x height against a cap before it
// allocates anything for the pixels, so a forged header cannot make a large allocation; a
// stream the decoder would have to patch up (truncated, corrupt image data) is a failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Layout of one pixel in a texture's bytes.
enum class PixelFormat {
    Rgba8888,  // red, green, blue, alpha: 4 bytes
    Rgb888,    // red, green, blue: 3 bytes, alpha reads 1
    A8,        // alpha only: 1 byte, colour reads white
};

constexpr int BytesPerPixel(PixelFormat f) { return f == PixelFormat::Rgba8888 ? 4 : (f == PixelFormat::Rgb888 ? 3 : 1); }

namespace image {

enum class Container { Unknown, Png, Jpeg };

// From the signature bytes only.
Container Detect(std::span<const std::uint8_t> bytes);

enum class DecodeStatus {
    Ok,
    NotAnImage,  // neither a PNG nor a JPEG signature
    TooLarge,    // width x height above the cap (nothing was allocated for pixels)
    Corrupt,     // the decoder refused the stream (truncated, bad data, unsupported layout)
    OutOfMemory,
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    // Rgba8888 for a PNG with an alpha channel or a transparency chunk, else Rgb888.
    PixelFormat format = PixelFormat::Rgba8888;
    std::unique_ptr<std::uint8_t[]> pixels;  // width x height x BytesPerPixel(format), bottom row first
    std::size_t size() const { return std::size_t(width) * std::size_t(height) * std::size_t(BytesPerPixel(format)); }
};

// What one decode asked for, so that callers (and tests) can see the cap held.
struct DecodeReport {
    std::size_t pixelBytes = 0;        // size of the pixel buffer allocated (0 when refused first)
    std::size_t decoderPeakBytes = 0;  // peak working memory of the PNG decoder (0 for JPEG)
    std::string message;               // the decoder's reason for a failure
};

// Decodes a PNG or JPEG. `maxPixels` is the cap on width x height. On any status but Ok `out`
// is left unchanged.
DecodeStatus Decode(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels, DecodedImage& out,
                    DecodeReport* report = nullptr);

// Encoders take `width` x `height` pixels of `format`, bottom row first. PNG keeps every bit
// (an alpha-only image is written as white with that alpha). JPEG drops alpha (an alpha-only
// image is written as grey levels of its alpha); quality is clamped to 1..100. Empty on failure.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* pixels, int width, int height, PixelFormat format);
std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* pixels, int width, int height, PixelFormat format,
                                     int quality);

}  // namespace image
}  // namespace engine
