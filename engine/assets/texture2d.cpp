/*
 * Keeps a texture's size, format and pixels, and offers loading, pixel access, encoding and
 * sampling on them. Pixels sit in shared stores: readable_ is the copy that scripts edit, applied_
 * the one published by Apply or a load. Both usually start as the same store, and the first write
 * clones it, so edits stay out of the applied store until Apply. A store without bytes stands for
 * all-zero pixels, which delays the allocation until something needs real memory. Row 0 is the
 * bottom row throughout.
 */
#include "engine/assets/texture2d.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/base/exception.h"

namespace engine {

namespace {

// One limit for all textures, read at each size check. Relaxed order is enough because no other
// data is published through it; textures that already exist are not checked again.
std::atomic<std::uint64_t> g_max_pixels{Texture2D::kDefaultMaxPixelCount};

// Byte to channel, as Rgba8 converts: b / 255.
constexpr std::array<float, 256> kUnit = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
}();

// The remainder keeps the sign of i in C++, so negatives are shifted up: with n = 4, -1 gives 3
// and 5 gives 1. n must be positive.
inline int WrapIndex(int i, int n) {
    i %= n;
    return i < 0 ? i + n : i;
}

// Fraction of t in [0, 1]; non-finite reads 0.
inline float Fraction(float t) {
    // Infinity minus its floor would be NaN, and converting that to an int in the samplers is
    // undefined.
    if (!std::isfinite(t)) return 0.0f;
    return t - std::floor(t);
}

inline Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

std::uint64_t Texture2D::maxPixelCount() { return g_max_pixels.load(std::memory_order_relaxed); }

void Texture2D::SetMaxPixelCount(std::uint64_t pixels) {
    // A floor of 1 keeps a 1 x 1 texture possible, which FromImage starts from.
    g_max_pixels.store(pixels < 1 ? 1 : pixels, std::memory_order_relaxed);
}

// Rejects sizes below 1 before the casts, as a negative int would turn into a huge unsigned
// number. The 64-bit product cannot overflow; with a limit of 100, 10 x 10 passes and 11 x 10
// throws.
void Texture2D::CheckSize(int width, int height) {
    if (width < 1 || height < 1)
        throw ArgumentError("texture size must be at least 1 x 1, not " + std::to_string(width) + " x " +
                                std::to_string(height));
    if (std::uint64_t(width) * std::uint64_t(height) > maxPixelCount())
        throw ArgumentError("texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is above the limit of " + std::to_string(maxPixelCount()) + " pixels");
}

Texture2D::Texture2D(int width, int height, PixelFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
    CheckSize(width, height);
    // The store gets a size but no bytes. Texel reads that as zero, and WritableBytes allocates on
    // the first write.
    auto store = std::make_shared<Store>();
    store->size = rawSize();
    readable_ = store;
    applied_ = readable_;
}

void Texture2D::Resize(int width, int height, PixelFormat format, bool mipChain) {
    // Comes first so that a rejected size leaves the texture as it was. After it the old pixels
    // are dropped, and a texture that was not readable becomes readable again.
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    format_ = format;
    mipChain_ = mipChain;
    auto store = std::make_shared<Store>();
    store->size = rawSize();
    readable_ = store;
    applied_ = readable_;
}

// Halves the longer side down to 1: 5 x 3 goes 5, 2, 1 and has 3 levels.
int Texture2D::mipLevelCount() const {
    if (!mipChain_) return 1;
    int levels = 1;
    for (int side = width_ > height_ ? width_ : height_; side > 1; side >>= 1) ++levels;
    return levels;
}

std::size_t Texture2D::rawSize() const {
    return std::size_t(width_) * std::size_t(height_) * std::size_t(BytesPerPixel(format_));
}

// Adds up all levels, holding the shorter side at 1 once it runs out. A 4 x 2 Rgba8888 texture
// with mips has 8 + 2 + 1 = 11 pixels, so 44 bytes.
std::size_t Texture2D::rawChainSize() const {
    std::size_t total = 0;
    for (int level = 0; level < mipLevelCount(); ++level) {
        const std::size_t w = std::max(1, width_ >> level), h = std::max(1, height_ >> level);
        total += w * h * std::size_t(BytesPerPixel(format_));
    }
    return total;
}

void Texture2D::RequireReadable(const char* what) const {
    if (!readable_) throw InvalidStateError(std::string(what) + ": the texture is not readable");
}

// Copy on write: a store that applied_ also holds is cloned first, so the applied pixels stay as
// they are. After the clone readable_ is the sole owner, and further writes go straight in until
// the next Apply shares the store again. Callers must have checked that readable_ is set, and
// should not keep the pointer across an Apply, Resize or load.
std::uint8_t* Texture2D::WritableBytes() {
    if (readable_.use_count() > 1 || !readable_->bytes) {
        auto copy = std::make_shared<Store>();
        copy->size = readable_->size;
        if (readable_->bytes) {
            copy->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(copy->size);
            std::memcpy(copy->bytes.get(), readable_->bytes.get(), copy->size);
        } else {
            copy->bytes = std::make_unique<std::uint8_t[]>(copy->size);  // zeroed
        }
        readable_ = std::move(copy);
    }
    return readable_->bytes.get();
}

// Falls back to the applied pixels, which lets GetPixel work on a texture that is not readable.
// The result may be null for a store that was never written.
const std::uint8_t* Texture2D::ReadBytes() const {
    return readable_ ? readable_->bytes.get() : AppliedBytes();
}

// x and y must already lie inside the texture. Null bytes read as zeros in the given format, so
// Rgb888 still has alpha 1 and A8 is still white, with alpha 0.
Color Texture2D::Texel(const std::uint8_t* bytes, int x, int y) const {
    const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(x);
    switch (format_) {
        case PixelFormat::Rgba8888: {
            if (!bytes) return {0, 0, 0, 0};
            const std::uint8_t* p = bytes + at * 4;
            return {kUnit[p[0]], kUnit[p[1]], kUnit[p[2]], kUnit[p[3]]};
        }
        case PixelFormat::Rgb888: {
            if (!bytes) return {0, 0, 0, 1};
            const std::uint8_t* p = bytes + at * 3;
            return {kUnit[p[0]], kUnit[p[1]], kUnit[p[2]], 1.0f};
        }
        case PixelFormat::A8: return {1, 1, 1, bytes ? kUnit[bytes[at]] : 0.0f};
    }
    return {};
}

image::DecodeStatus Texture2D::LoadImageWithReport(std::span<const std::uint8_t> bytes, bool markNonReadable,
                                                   image::DecodeReport* report) {
    image::DecodedImage decoded;
    const auto status = image::Decode(bytes, maxPixelCount(), decoded, report);
    // Returns before any member changes, so a failed load keeps the old picture. A successful one
    // takes size and format from the picture and leaves mipChain_ alone.
    if (status != image::DecodeStatus::Ok) return status;
    width_ = decoded.width;
    height_ = decoded.height;
    format_ = decoded.format;
    auto store = std::make_shared<Store>();
    store->size = decoded.size();
    store->bytes = std::move(decoded.pixels);
    readable_ = std::move(store);
    applied_ = readable_;
    // applied_ holds the same store by now, so the pixels survive for sampling.
    if (markNonReadable) readable_.reset();
    encoded_.assign(bytes.begin(), bytes.end());
    return status;
}

bool Texture2D::Decode(std::span<const std::uint8_t> bytes, bool markNonReadable) {
    return LoadImageWithReport(bytes, markNonReadable, nullptr) == image::DecodeStatus::Ok;
}

std::unique_ptr<Texture2D> Texture2D::FromImage(std::span<const std::uint8_t> bytes, bool mipChain) {
    // The 1 x 1 size is a placeholder that a successful Decode replaces.
    auto texture = std::make_unique<Texture2D>(1, 1, PixelFormat::Rgba8888, mipChain);
    if (!texture->Decode(bytes)) return nullptr;
    return texture;
}

// Finds the size from the headers without decoding any pixels. width and height are written only
// on success; an unknown signature, a cut header, a zero side or a size above the cap gives false.
bool Texture2D::ReadImageSize(std::span<const std::uint8_t> b, int& width, int& height) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
    };
    auto accept = [&](std::uint64_t w, std::uint64_t h) {
        if (w == 0 || h == 0 || w * h > maxPixelCount()) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    };
    // 24 bytes cover the signature, the length and type of the first chunk, and the two sizes at
    // offsets 16 and 20.
    if (b.size() >= 24 && std::memcmp(b.data(), png, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        const std::uint32_t w = be32(16), h = be32(20);
        // PNG limits a side to this value, and it is also what an int can hold.
        if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
        return accept(w, h);
    }
    if (b.size() >= 4 && b[0] == 0xff && b[1] == 0xd8) {
        std::size_t i = 2;
        // Walks the JPEG segments until a frame header turns up.
        while (i + 4 <= b.size()) {
            if (b[i] != 0xff) return false;
            const std::uint8_t marker = b[i + 1];
            // A marker may be preceded by extra 0xff fill bytes; step over them one at a time.
            if (marker == 0xff) {
                ++i;
                continue;
            }
            // The length counts its own two bytes but not the marker, hence the minimum of 2 and
            // the step of 2 + len. A segment at offset 2 with length 16 is followed by one at 20.
            const std::size_t len = (std::size_t{b[i + 2]} << 8) | b[i + 3];
            if (len < 2) return false;
            // Frame headers use 0xc0 to 0xcf, except for 0xc4 (Huffman tables), 0xc8 (reserved)
            // and 0xcc (arithmetic coding conditions).
            const bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (sof) {
                if (i + 9 > b.size()) return false;
                // After marker, length and one precision byte comes the height, then the width.
                // Height bytes 0x01 0xe0 give 256 + 224 = 480.
                return accept((b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]);
            }
            i += 2 + len;
        }
    }
    return false;
}

// Accepts either the base level or, with mips on, the full chain, but copies just the base level
// from the front. Any other length throws before a member changes. It does not ask for a readable
// texture and leaves the texture readable.
void Texture2D::LoadRawPixels(std::span<const std::uint8_t> bytes) {
    const std::size_t base = rawSize();
    if (bytes.size() != base && !(mipChain_ && bytes.size() == rawChainSize()))
        throw ArgumentError("raw pixel data of " + std::to_string(bytes.size()) + " bytes does not fit a " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " texture (" +
                                std::to_string(base) + " bytes" +
                                (mipChain_ ? ", or " + std::to_string(rawChainSize()) + " with its mip chain" : "") +
                                ")");
    auto store = std::make_shared<Store>();
    store->size = base;
    store->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(base);
    std::memcpy(store->bytes.get(), bytes.data(), base);
    readable_ = std::move(store);
    applied_ = readable_;
}

std::span<const std::uint8_t> Texture2D::rawPixels() const {
    RequireReadable("reading raw pixels");
    // A texture that was never written has no memory to point at, so this allocates its zeros.
    // That swaps readable_ for a new store even though the method is const; the pixel values stay
    // the same.
    if (!readable_->bytes) const_cast<Texture2D*>(this)->WritableBytes();
    return {readable_->bytes.get(), readable_->size};
}

Color Texture2D::GetPixel(int x, int y) const {
    // Coordinates outside wrap around, so x = -1 reads the last column. SetPixel differs: it
    // ignores such positions.
    return Texel(ReadBytes(), WrapIndex(x, width_), WrapIndex(y, height_));
}

void Texture2D::SetPixel(int x, int y, Color color) {
    RequireReadable("setting a pixel");
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = WritableBytes() + (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * BytesPerPixel(format_);
    switch (format_) {
        case PixelFormat::Rgba8888:
            // Writes alpha first, then falls through to share the colour bytes with Rgb888.
            p[3] = Rgba8::ToByte(color.a);
            [[fallthrough]];
        case PixelFormat::Rgb888:
            p[0] = Rgba8::ToByte(color.r);
            p[1] = Rgba8::ToByte(color.g);
            p[2] = Rgba8::ToByte(color.b);
            break;
        case PixelFormat::A8: p[0] = Rgba8::ToByte(color.a); break;
    }
}

std::vector<Color> Texture2D::GetPixelBlock(int x, int y, int blockWidth, int blockHeight) const {
    RequireReadable("reading pixels");
    // Compares against width_ - x rather than adding, so large block sizes cannot overflow an int.
    // An empty block at the very edge passes.
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width_ - x || blockHeight > height_ - y)
        throw ArgumentError("the pixel block leaves the texture");
    std::vector<Color> out;
    out.reserve(std::size_t(blockWidth) * std::size_t(blockHeight));
    const std::uint8_t* bytes = ReadBytes();
    // Colours come out row by row from the bottom, with x running fastest; SetPixelBlock expects
    // the same order.
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) out.push_back(Texel(bytes, x + i, y + j));
    return out;
}

void Texture2D::SetPixelBlock(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    RequireReadable("setting pixels");
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width_ - x || blockHeight > height_ - y)
        throw ArgumentError("the pixel block leaves the texture");
    // All checks precede the first write, so a throw changes no pixel. Surplus colours are
    // ignored.
    if (colors.size() < std::size_t(blockWidth) * std::size_t(blockHeight))
        throw ArgumentError("fewer colours than the pixel block holds");
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) SetPixel(x + i, y + j, colors[std::size_t(j) * blockWidth + i]);
}

// Copies a block out of an RGBA buffer stored top row first, while srcY and destY both count from
// the bottom. Positions outside the source or the texture are skipped and keep their old pixels,
// unlike in ReadPixels, which clears those outside the source.
void Texture2D::CopyFromTopRowFirst(std::span<const std::uint8_t> rgba, int srcWidth, int srcHeight, int srcX,
                                    int srcY, int blockWidth, int blockHeight, int destX, int destY) {
    RequireReadable("copying pixels");
    if (srcWidth < 0 || srcHeight < 0 || rgba.size() < std::size_t(srcWidth) * std::size_t(srcHeight) * 4)
        throw ArgumentError("the source buffer is smaller than its size says");
    std::uint8_t* out = nullptr;
    const int bpp = BytesPerPixel(format_);
    for (int j = 0; j < blockHeight; ++j) {
        const int sy = srcY + j, dy = destY + j;
        if (sy < 0 || sy >= srcHeight || dy < 0 || dy >= height_) continue;
        // Turns the bottom-based row into a buffer row: with srcHeight 4, sy = 1 is buffer row 2.
        const std::uint8_t* row = rgba.data() + std::size_t(srcHeight - 1 - sy) * std::size_t(srcWidth) * 4;
        for (int i = 0; i < blockWidth; ++i) {
            const int sx = srcX + i, dx = destX + i;
            if (sx < 0 || sx >= srcWidth || dx < 0 || dx >= width_) continue;
            // Fetched at the first pixel that really lands, so a block clipped away completely
            // does not clone the store.
            if (!out) out = WritableBytes();
            const std::uint8_t* s = row + std::size_t(sx) * 4;
            std::uint8_t* d = out + (std::size_t(dy) * std::size_t(width_) + std::size_t(dx)) * bpp;
            if (format_ == PixelFormat::A8) {
                d[0] = s[3];
            } else {
                // Copies 4 bytes, or the first 3 for Rgb888, which drops the alpha.
                std::memcpy(d, s, std::size_t(bpp));
            }
        }
    }
}

bool Texture2D::ReadPixels(std::span<const std::uint8_t> rgba, int srcWidth, int srcHeight, Rect source, int destX,
                           int destY) {
    RequireReadable("reading pixels");
    if (srcWidth < 0 || srcHeight < 0 || rgba.size() < std::size_t(srcWidth) * std::size_t(srcHeight) * 4)
        throw ArgumentError("the source buffer is smaller than its size says");
    // Figures come from scripts and layouts: anything not finite or beyond int reads nothing.
    constexpr double kLimit = 1 << 30;
    // Cuts toward zero, so 2.9 gives 2 and -0.5 gives 0. The limit of 2^30 leaves the long long
    // sums below far from overflow.
    auto whole = [&](float v, long long& out) {
        if (!std::isfinite(v) || std::fabs(double(v)) > kLimit) return false;
        out = static_cast<long long>(v);  // toward zero, as an int cast
        return true;
    };
    long long sx = 0, sy = 0, w = 0, h = 0;
    if (!whole(source.x, sx) || !whole(source.y, sy) || !whole(source.width, w) || !whole(source.height, h)) return false;
    if (w < 1 || h < 1) return false;
    // The part of the block that lands inside the texture.
    const long long dx0 = std::max<long long>(destX, 0), dy0 = std::max<long long>(destY, 0);
    // Clips in 64 bits. With destX = -2 and w = 5 the columns 0 to 2 are written, and column 0
    // takes source column sx + 2.
    const long long dx1 = std::min<long long>(destX + w, width_), dy1 = std::min<long long>(destY + h, height_);
    if (dx0 >= dx1 || dy0 >= dy1) return false;
    std::uint8_t* out = WritableBytes();
    const int bpp = BytesPerPixel(format_);
    for (long long dy = dy0; dy < dy1; ++dy) {
        const long long py = sy + (dy - destY);
        const bool rowInside = py >= 0 && py < srcHeight;
        const std::uint8_t* row = rowInside ? rgba.data() + std::size_t(srcHeight - 1 - py) * std::size_t(srcWidth) * 4 : nullptr;
        std::uint8_t* d = out + (std::size_t(dy) * std::size_t(width_) + std::size_t(dx0)) * bpp;
        for (long long dx = dx0; dx < dx1; ++dx, d += bpp) {
            const long long px = sx + (dx - destX);
            if (!row || px < 0 || px >= srcWidth) {
                // Inside the block but outside the source: the pixel becomes zero instead of
                // keeping its old value.
                std::memset(d, 0, std::size_t(bpp));
                continue;
            }
            const std::uint8_t* s = row + std::size_t(px) * 4;
            if (format_ == PixelFormat::A8) {
                d[0] = s[3];
            } else {
                std::memcpy(d, s, std::size_t(bpp));
            }
        }
    }
    return true;
}

void Texture2D::Apply(bool makeNonReadable) {
    RequireReadable("applying pixels");
    // Shares the store instead of copying it; the next write makes the clone. Dropping readable_
    // afterwards leaves applied_ as the holder, and later edits throw until a Resize or load
    // supplies a new store.
    applied_ = readable_;
    if (makeNonReadable) readable_.reset();
}

std::vector<std::uint8_t> Texture2D::EncodePng() const {
    RequireReadable("encoding as PNG");
    // Going through rawPixels gives real zeros for a texture never written, where the encoder
    // would return nothing for a null pointer.
    const std::span<const std::uint8_t> raw = rawPixels();
    return image::EncodePng(raw.data(), width_, height_, format_);
}

std::vector<std::uint8_t> Texture2D::EncodeJpeg(int quality) const {
    RequireReadable("encoding as JPEG");
    const std::span<const std::uint8_t> raw = rawPixels();
    return image::EncodeJpeg(raw.data(), width_, height_, format_, quality);
}

Color Texture2D::SamplePoint(float u, float v) const {
    // Nearest texel with repeat: u = 0.6 on a width of 4 gives 2.4, so column 2, and u = 1 wraps
    // to column 0.
    int x = static_cast<int>(Fraction(u) * static_cast<float>(width_));
    int y = static_cast<int>(Fraction(v) * static_cast<float>(height_));
    if (x >= width_) x -= width_;  // a fraction that rounded up to 1 wraps to the first texel
    if (y >= height_) y -= height_;
    return Texel(AppliedBytes(), x, y);
}

Color Texture2D::SampleBilinear(float u, float v) const {
    // Texel centres lie at half positions, hence the shift by 0.5. On a width of 4, u = 0 gives
    // -0.5, so x0 is -1, which wraps to 3, x1 is 0 and tx is 0.5: an even mix of the last and
    // first columns.
    const float fx = Fraction(u) * static_cast<float>(width_) - 0.5f;
    const float fy = Fraction(v) * static_cast<float>(height_) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int x0 = WrapIndex(static_cast<int>(x0f), width_), y0 = WrapIndex(static_cast<int>(y0f), height_);
    // The neighbour wraps as well; in a texture one texel wide it is the same texel.
    const int x1 = x0 + 1 == width_ ? 0 : x0 + 1, y1 = y0 + 1 == height_ ? 0 : y0 + 1;
    const std::uint8_t* bytes = AppliedBytes();
    const Color bottom = Mix(Texel(bytes, x0, y0), Texel(bytes, x1, y0), tx);
    const Color top = Mix(Texel(bytes, x0, y1), Texel(bytes, x1, y1), tx);
    return Mix(bottom, top, ty);
}

}  // namespace engine
