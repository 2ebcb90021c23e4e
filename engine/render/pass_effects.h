#pragma once
// What a blit through a material does to the pixels: the engine does not run shader code, so
// each effect shader's work is a CPU function registered under the shader's name. A blit with a
// material whose shader has an effect calls it once for the whole destination; one without copies.
//
// Usage:
//   PassEffects::Register("Vorne/Tint", [](const EffectCall& call) {
//       Color tint = call.material->GetColor("_Color");
//       call.ForEachPixel([&](float u, float v) { return call.source.Sample(u, v) * tint; });
//   });
//
// Effects read their parameters from the material (and shader globals) and should be simple
// and deterministic. Registering a name again replaces its effect. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/render/material.h"

namespace engine {

class Camera;

// RGBA8 pixels, top row first.
struct EffectImage {
    const std::uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    // Bilinear at (u, v), (0, 0) the bottom-left corner, clamped to the edges.
    Color Sample(float u, float v) const;
    // Column x, row counted from the bottom, clamped to the edges.
    Color At(int x, int y) const;
};

struct EffectCall {
    // Null for a plain copy.
    const Material* material;
    // -1: every pass.
    int pass;
    EffectImage source;
    // Destination: width x height RGBA8, top row first; every pixel is to be written.
    std::uint8_t* destination;
    int width;
    int height;
    // The camera being drawn, or null.
    Camera* camera;

    // Writes every destination pixel from fn(u, v) at its centre ((0, 0) bottom left).
    template <class Fn>
    void ForEachPixel(Fn&& fn) const {
        for (int row = 0; row < height; ++row) {
            float v = (static_cast<float>(height - 1 - row) + 0.5f) / static_cast<float>(height);
            std::uint8_t* out = destination + static_cast<std::size_t>(row) * width * 4;
            for (int x = 0; x < width; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
                Rgba8 c(fn(u, v));
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
                out[3] = c.a;
                out += 4;
            }
        }
    }
};

using PassEffect = std::function<void(const EffectCall& call)>;

class PassEffects {
public:
    static void Register(std::string shaderName, PassEffect effect);
    static void Unregister(std::string_view shaderName);
    // Null when the name has no effect.
    static const PassEffect* Find(std::string_view shaderName);
    // Plain copy of the source into the destination (resampled bilinearly; exact at equal size).
    static void Copy(const EffectCall& call);

    // The screen-effect shaders the content ships, with their effects (pass_effects_post.cpp);
    // registers whichever is missing, so calling it again is cheap:
    //   "Unlit/Distrot"     _DistrotStrength, _DistrotTimeFactor: a wave shift of the picture
    //   "Unlit/ZoomBlur"    _FocusPower, _FocusDetail, _FocusScreenPosition (offset of the focus
    //                       from the centre, in viewport units): samples towards the focus
    //   "Morvex/Scan"       _ViewPortRay (far-plane corner rays as rows: top left, top right,
    //                       bottom left, bottom right), _ContinueTime, _PlayerPosition: a bright
    //                       ring on the ground plane through the player, growing 10 units a second
    //   "Vorne/Glass Blur"  _curWaveDis: a ripple ring from the centre (radius _curWaveDis x 0.5 of
    //                       the picture), bending and lightening what lies under it
    static void RegisterPostProcessEffects();
    static constexpr std::string_view kDistortionShader = "Unlit/Distrot";
    static constexpr std::string_view kZoomBlurShader = "Unlit/ZoomBlur";
    static constexpr std::string_view kScanShader = "Morvex/Scan";
    static constexpr std::string_view kGlassShader = "Vorne/Glass Blur";
};

}  // namespace engine
