// Raw texture data of any length: the first four bytes choose a texture (width and height 1 to
// 64, format, mip flag), the rest is loaded as its raw pixels. A load succeeds exactly when the
// length fits, and then every texel reads back the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int w = data[0] % 64 + 1, h = data[1] % 64 + 1;
    const auto format = static_cast<engine::PixelFormat>(data[2] % 3);
    const bool mips = data[3] & 1;
    const std::span<const std::uint8_t> raw(data + 4, size - 4);
    engine::Texture2D texture(w, h, format, mips);
    const bool fits = raw.size() == texture.rawSize() || (mips && raw.size() == texture.rawChainSize());
    try {
        texture.LoadRawPixels(raw);
    } catch (const engine::ArgumentError&) {
        if (fits) std::abort();
        if (texture.GetPixel(0, 0) != texture.SamplePoint(0, 0)) std::abort();  // unchanged: still all zero
        return 0;
    }
    if (!fits) std::abort();
    const int bpp = engine::BytesPerPixel(format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = raw.data() + (std::size_t(y) * w + x) * bpp;
            const engine::Rgba8 c = texture.GetPixel(x, y);
            const engine::Rgba8 want = format == engine::PixelFormat::Rgba8888 ? engine::Rgba8(p[0], p[1], p[2], p[3])
                                         : format == engine::PixelFormat::Rgb888 ? engine::Rgba8(p[0], p[1], p[2], 255)
                                                                                  : engine::Rgba8(255, 255, 255, p[0]);
            if (c != want) std::abort();
            if (engine::Rgba8(texture.SamplePoint((x + 0.5f) / w, (y + 0.5f) / h)) != want) std::abort();
        }
    return 0;
}
