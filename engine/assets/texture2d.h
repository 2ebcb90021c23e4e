#pragma once
// A texture with CPU pixels: RGBA 32-bit, RGB 24-bit or alpha 8-bit, decoded from PNG or JPEG,
// loaded from raw bytes, or written pixel by pixel.
//
// Orientation: (x, y) = (0, 0) is the lower-left texel, rows are stored bottom row first, and
// texture coordinates (u, v) = (0, 0) are the lower-left corner of that texel, (1, 1) the
// upper-right corner of the texture. Decoding and encoding flip rows, since image files store
// the top row first.
//
// Two copies of the pixels, as on a device: the readable copy that GetPixel and SetPixel use,
// and the applied copy that sampling (and so drawing) reads. Apply() makes the applied copy
// equal to the readable one; loads apply at once. The copies share memory until one is written.
// Marking the texture non-readable drops the readable copy: the script-facing reads (blocks,
// raw bytes, encoding) then fail, while sampling and GetPixel keep working from the applied
// copy so that drawing never fails on such a texture.
//
// Size cap: no texture larger than maxPixelCount() (width x height) is ever made, and decoding
// checks the image header against it before allocating anything for the pixels.
// Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/image_codec.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/object/object.h"

namespace engine {

// How Sample() reads a texture.
enum class SampleFilter { Point, Bilinear };

class Texture2D : public Object {
public:
    // A texture of width x height RGBA pixels, all zero. Throws ArgumentError when a side is
    // below 1 or width x height is above the cap.
    Texture2D(int width, int height) : Texture2D(width, height, PixelFormat::Rgba8888, false) {}
    // `mipChain` is the mip-level flag: no smaller levels are stored, but the count is reported.
    Texture2D(int width, int height, PixelFormat format, bool mipChain);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool hasMipChain() const { return mipChain_; }
    // 1 without a mip chain, else the levels down to 1 x 1: floor(log2(max(width, height))) + 1.
    int mipLevelCount() const;
    bool isReadable() const { return readable_ != nullptr; }
    SampleFilter filter() const { return filter_; }
    void set_filter(SampleFilter filter) { filter_ = filter; }

    // The bytes of the last successful Decode (empty before one).
    const std::vector<std::uint8_t>& encoded() const { return encoded_; }

    // Decodes PNG or JPEG bytes into this texture, which takes the image's size and a format
    // from it (RGBA for a PNG with alpha or transparency, RGB otherwise); the mip flag is kept.
    // The result is applied; `markNonReadable` then drops the readable copy. False, with the
    // texture unchanged, when the bytes are not a whole PNG or JPEG or the image is above the cap.
    bool Decode(std::span<const std::uint8_t> bytes, bool markNonReadable = false);
    // As Decode, with the decoder's status and report.
    image::DecodeStatus LoadImageWithReport(std::span<const std::uint8_t> bytes, bool markNonReadable,
                                            image::DecodeReport* report);
    // A new texture from PNG or JPEG bytes; null when they do not decode.
    static std::unique_ptr<Texture2D> FromImage(std::span<const std::uint8_t> bytes, bool mipChain = false);
    // Size from a PNG or JPEG header; false for anything else, or when the size is above the cap.
    static bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height);

    // Raw pixels in this texture's format and size, bottom row first. The length must be
    // width x height x bytes per pixel (or, with the mip flag, the whole chain's length, whose
    // smaller levels are ignored); otherwise ArgumentError and the texture is unchanged.
    // The result is applied and readable.
    void LoadRawPixels(std::span<const std::uint8_t> bytes);
    // Bytes a raw load of this texture needs: without and with the mip chain.
    std::size_t rawSize() const;
    std::size_t rawChainSize() const;
    // The readable copy's bytes. InvalidStateError when not readable.
    std::span<const std::uint8_t> rawPixels() const;

    // One texel. x and y wrap (repeat) into the texture. Reads the readable copy, or the applied
    // copy when the texture is not readable. RGB reads alpha 1; alpha-only reads white.
    Color GetPixel(int x, int y) const;
    // Writes one texel of the readable copy (channels rounded as Rgba8 does); writes outside
    // the texture are ignored. InvalidStateError when not readable.
    void SetPixel(int x, int y, Color color);
    // A block of texels, rows bottom first. The block must lie inside the texture
    // (ArgumentError otherwise); InvalidStateError when not readable.
    std::vector<Color> GetPixelBlock(int x, int y, int blockWidth, int blockHeight) const;
    // `colors` holds blockWidth x blockHeight colours, rows bottom first (ArgumentError
    // when it holds fewer or the block leaves the texture).
    void SetPixelBlock(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    // Copies a block of an RGBA buffer stored top row first (the screen, a render texture) into
    // this texture at (destX, destY). srcX and srcY count from the buffer's lower-left corner;
    // the parts of the block outside either image are skipped.
    void CopyFromTopRowFirst(std::span<const std::uint8_t> rgba, int srcWidth, int srcHeight, int srcX, int srcY,
                             int blockWidth, int blockHeight, int destX, int destY);
    // Reads the block `source` of an RGBA picture stored top row first (the screen) into this
    // texture at (destX, destY), as a capture reads the screen. The block's position and size are
    // cut to whole pixels as an int cast does; texels of the block whose source pixel lies
    // outside the picture become black (transparent for RGBA), so a capture never shows what the
    // texture held before. Texels beyond the texture are skipped. False, with the texture
    // unchanged, when a figure of the block is not finite, its size is below one pixel or it
    // lies wholly beyond the texture. InvalidStateError when not readable. The texture keeps no
    // smaller mip levels, so there are none to recompute; Apply() publishes the result.
    bool ReadPixels(std::span<const std::uint8_t> rgba, int srcWidth, int srcHeight, Rect source, int destX,
                    int destY);

    // Makes sampling see the readable copy; `makeNonReadable` then drops it.
    // InvalidStateError when not readable.
    void Apply(bool makeNonReadable = false);
    // Drops the readable copy (the applied copy stays).
    void MarkNonReadable() { readable_.reset(); }
    // New size and format, every texel zero, readable and applied. Same rules as the constructor.
    void Resize(int width, int height, PixelFormat format, bool mipChain);

    // Encoders of the readable copy; empty on failure. InvalidStateError when not
    // readable. JPEG drops alpha (an alpha-only texture is written as grey levels of its alpha).
    std::vector<std::uint8_t> EncodePng() const;
    std::vector<std::uint8_t> EncodeJpeg(int quality = 75) const;

    // Sampling of the applied copy with repeat addressing. Point: the texel containing (u, v).
    // Bilinear: the four texels around (u, v), weighted by distance to their centres, which lie at
    // ((x + 0.5) / width, (y + 0.5) / height). Non-finite coordinates read as 0.
    Color SamplePoint(float u, float v) const;
    Color SampleBilinear(float u, float v) const;
    // By filter().
    Color Sample(float u, float v) const { return filter_ == SampleFilter::Point ? SamplePoint(u, v) : SampleBilinear(u, v); }

    // The cap on width x height of every texture made or decoded (default 8192 x 8192).
    // Values below 1 read as 1.
    static std::uint64_t maxPixelCount();
    static void SetMaxPixelCount(std::uint64_t pixels);
    static constexpr std::uint64_t kDefaultMaxPixelCount = std::uint64_t{8192} * 8192;

private:
    struct Store {
        std::unique_ptr<std::uint8_t[]> bytes;  // null: every byte zero, not yet allocated
        std::size_t size = 0;
    };

    static void CheckSize(int width, int height);
    void RequireReadable(const char* what) const;
    // The readable copy, made unique (and allocated) so that it can be written.
    std::uint8_t* WritableBytes();
    const std::uint8_t* AppliedBytes() const { return applied_ ? applied_->bytes.get() : nullptr; }
    const std::uint8_t* ReadBytes() const;
    Color Texel(const std::uint8_t* bytes, int x, int y) const;

    int width_;
    int height_;
    PixelFormat format_;
    bool mipChain_;
    SampleFilter filter_ = SampleFilter::Bilinear;
    std::shared_ptr<Store> readable_;
    std::shared_ptr<const Store> applied_;
    std::vector<std::uint8_t> encoded_;
};

}  // namespace engine
