/*
 * Converts colours between RGB and HSV and blends 8-bit colours.
 */
#include "engine/math/color.h"

#include <cmath>

namespace engine {

Color Color::FromHsv(float h, float s, float v) {
    h = MathUtil::Wrap(h, 1.0f) * 6.0f;
    s = MathUtil::Clamp01(s);
    // Wrapped hue times 6 picks one of six sectors; the clamp covers rounding up to 6. For h =
    // 0.5, s = v = 1: sector 3, f = 0, p = 0, q = 1, giving cyan (0, 1, 1).
    int sector = MathUtil::Clamp(MathUtil::FloorInt(h), 0, 5);
    float f = h - static_cast<float>(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

void Color::ToHsv(Color c, float& h, float& s, float& v) {
    float mx = MathUtil::Max(MathUtil::Max(c.r, c.g), c.b);
    float mn = MathUtil::Min(MathUtil::Min(c.r, c.g), c.b);
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue; returning 0 avoids dividing by zero.
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r) {
        h = (c.g - c.b) / d;
    } else if (mx == c.g) {
        h = 2 + (c.b - c.r) / d;
    } else {
        h = 4 + (c.r - c.g) / d;
    }
    h /= 6;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which becomes about
    // 0.917.
    if (h < 0) h += 1;
}

Rgba8 Rgba8::Lerp(Rgba8 x, Rgba8 y, float t) {
    t = MathUtil::Clamp01(t);
    // b - a is computed as int, so a falling channel does not wrap.
    auto ch = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(MathUtil::Clamp(MathUtil::RoundInt(a + (b - a) * t), 0, 255));
    };
    return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
}

}  // namespace engine
