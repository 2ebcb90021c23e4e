/*
 * Provides a float colour for arithmetic and an 8-bit colour for compact storage, with implicit
 * conversion from either to the other. Color does not limit its channels, so sums and products may
 * leave 0..1; the clamp comes on conversion to Rgba8, in ToByte.
 */
#pragma once
// Colours: float channels (Color) and 8-bit channels (Rgba8).
#include <cstdint>

#include "engine/math/math_util.h"
#include "engine/math/vector.h"

namespace engine {

struct Rgba8;

struct Color {
    // A default Color is fully transparent, while the constructor with three channels gives alpha
    // 1.
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Indices other than 1, 2 and 3 read r, so an index out of range is not reported.
    float operator[](int i) const { return i == 1 ? g : (i == 2 ? b : (i == 3 ? a : r)); }
    // The weights add up to 1, so a grey keeps its own value; alpha takes no part.
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxChannel() const { return MathUtil::Max(MathUtil::Max(r, g), b); }
    static Color Lerp(Color x, Color y, float t) {
        t = MathUtil::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Without the clamp t may extrapolate: from 0.2 to 0.5 with t = 2 gives 0.8.
    static Color LerpFree(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Hue, saturation, value in [0, 1].
    static Color FromHsv(float h, float s, float v);
    // Alpha is not returned, and FromHsv sets it to 1, so a round trip through HSV loses it.
    static void ToHsv(Color c, float& h, float& s, float& v);
    explicit operator Vector4() const { return {r, g, b, a}; }

    // The arithmetic operators treat alpha like the other channels: white() + white() has alpha 2,
    // and scaling by 0.5 halves the opacity too.
    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator*(float d, Color x) { return x * d; }
    friend constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    // Goes through Vector4, so equality here follows whatever rule Vector4 uses.
    friend bool operator==(Color x, Color y) {
        return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a);
    }
    friend bool operator!=(Color x, Color y) { return !(x == y); }
};

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Rgba8() = default;
    constexpr Rgba8(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, rounded half to even (NaN reads 0).
    Rgba8(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Dividing by 255 maps 255 to exactly 1, and ToByte brings each byte value back unchanged.
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // Channels above 1 are clamped to 255. For 0.5 the product is 127.5, which rounds to the even
    // 128.
    static std::uint8_t ToByte(float channel) {
        if (!(channel > 0.0f)) return 0;  // also NaN
        return static_cast<std::uint8_t>(MathUtil::RoundInt(MathUtil::Clamp01(channel) * 255.0f));
    }
    static Rgba8 Lerp(Rgba8 x, Rgba8 y, float t);

    // Compares the bytes exactly, unlike Color, which leaves the comparison to Vector4.
    friend constexpr bool operator==(Rgba8 x, Rgba8 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend constexpr bool operator!=(Rgba8 x, Rgba8 y) { return !(x == y); }
};

}  // namespace engine
