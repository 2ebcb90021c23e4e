/*
 * Blends a texture over a rectangle of a render texture on the CPU. The rectangle is first reduced
 * to a clipped range of whole pixels, then each pixel's centre is mapped back to texture
 * coordinates, so clipping at the target's edge cuts the picture without shifting or rescaling it.
 */
#include "engine/render/texture_stamp.h"

#include <algorithm>
#include <cmath>

namespace engine {

void StampTexture(RenderTexture& target, const Texture2D& texture, Rect r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    if (!(r.width > 0) || !(r.height > 0)) return;
    const int w = target.width(), h = target.height();
    // Pixels whose centre (x + 0.5) lies in [r.x, r.x + r.width).
    const int x0 = static_cast<int>(std::clamp(std::ceil(static_cast<double>(r.x) - 0.5), 0.0, static_cast<double>(w)));
    // With r.x = 1.2 and a width of 2 the range is 1 up to but not including 3: centres 1.5 and
    // 2.5 lie inside. Clamping happens in double because converting an out-of-range value to int
    // is undefined.
    const int x1 = static_cast<int>(std::clamp(std::ceil(static_cast<double>(r.x) + r.width - 0.5), 0.0, static_cast<double>(w)));
    const int y0 = static_cast<int>(std::clamp(std::ceil(static_cast<double>(r.y) - 0.5), 0.0, static_cast<double>(h)));
    const int y1 = static_cast<int>(std::clamp(std::ceil(static_cast<double>(r.y) + r.height - 0.5), 0.0, static_cast<double>(h)));
    auto& px = target.pixels();
    for (int row = y0; row < y1; ++row) {
        // Texture rows run bottom first: the rectangle's top edge is v = 1.
        const float v = 1.0f - (static_cast<float>(row) + 0.5f - r.y) / r.height;
        for (int x = x0; x < x1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - r.x) / r.width;
            const Color s = texture.SamplePoint(u, v);
            const float a = std::clamp(s.a, 0.0f, 1.0f);
            if (a <= 0.0f) continue;
            std::uint8_t* d = &px[(static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            const Color dst{d[0] / 255.0f, d[1] / 255.0f, d[2] / 255.0f, d[3] / 255.0f};
            // Half-transparent red over opaque black gives red 0.5 and alpha 0.5 + 1 * 0.5 = 1, so
            // an opaque target stays opaque.
            const Rgba8 out(Color{s.r * a + dst.r * (1 - a), s.g * a + dst.g * (1 - a), s.b * a + dst.b * (1 - a),
                                  a + dst.a * (1 - a)});
            d[0] = out.r;
            d[1] = out.g;
            d[2] = out.b;
            d[3] = out.a;
        }
    }
}

}  // namespace engine
