/*
 * Keeps the table from shader name to CPU effect, and gives effects their pixel reading and the
 * plain copy. A blit looks its effect up with Find and falls back to Copy, which resamples through
 * ForEachPixel and Sample when the sizes differ.
 */
#include "engine/render/pass_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace engine {

namespace {

std::map<std::string, PassEffect, std::less<>>& Effects() {
    static auto* m = new std::map<std::string, PassEffect, std::less<>>();
    return *m;
}

}  // namespace

Color EffectImage::At(int x, int y) const {
    if (!rgba || width <= 0 || height <= 0) return {};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Rows are stored top first while y counts from the bottom, so with height 4, y 0 reads stored
    // row 3.
    const std::uint8_t* p = rgba + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color EffectImage::Sample(float u, float v) const {
    if (!rgba || width <= 0 || height <= 0) return {};
    // NaN coordinates read the corner rather than indexing with garbage.
    if (!std::isfinite(u)) u = 0;
    if (!std::isfinite(v)) v = 0;
    // Pixel centres lie at half positions: with width 4, u 0.5 gives x 1.5, an equal mix of
    // columns 1 and 2. At u 0, x is -0.5 and At clamps column -1 to 0.
    float x = std::clamp(u, 0.0f, 1.0f) * width - 0.5f;
    float y = std::clamp(v, 0.0f, 1.0f) * height - 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    Color a = At(x0, y0), b = At(x0 + 1, y0), c = At(x0, y0 + 1), d = At(x0 + 1, y0 + 1);
    return Color::LerpFree(Color::LerpFree(a, b, tx), Color::LerpFree(c, d, tx), ty);
}

void PassEffects::Register(std::string shaderName, PassEffect effect) {
    Effects()[std::move(shaderName)] = std::move(effect);
}

void PassEffects::Unregister(std::string_view shaderName) {
    auto& m = Effects();
    if (auto it = m.find(shaderName); it != m.end()) m.erase(it);
}

const PassEffect* PassEffects::Find(std::string_view shaderName) {
    auto& m = Effects();
    auto it = m.find(shaderName);
    // An empty function counts as no effect, so callers can invoke whatever they get.
    return it == m.end() || !it->second ? nullptr : &it->second;
}

void PassEffects::Copy(const EffectCall& call) {
    if (!call.destination || call.width <= 0 || call.height <= 0) return;
    const EffectImage& s = call.source;
    if (s.rgba && s.width == call.width && s.height == call.height) {
        if (s.rgba != call.destination)
            std::memmove(call.destination, s.rgba, static_cast<std::size_t>(call.width) * call.height * 4);
        return;
    }
    call.ForEachPixel([&](float u, float v) { return s.Sample(u, v); });
}

}  // namespace engine
