// The CPU forms of the content's screen-effect shaders. Each reads its material's properties once
// per blit and is a pure function of them, the source pixels, the camera and the engine time.
#include <algorithm>
#include <cmath>

#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/pass_effects.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;
// How far the scan ring travels each second, and its width, in world units.
constexpr float kScanSpeed = 10.0f;
constexpr float kScanWidth = 2.0f;
constexpr float kGlassRingWidth = 0.05f;

// Turns NaN and infinity into 0, so a bad material value switches its part of an effect off and
// does not spread through the arithmetic.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

void Distortion(const EffectCall& call) {
    const Material& m = *call.material;
    float strength = Finite(m.GetFloat("_DistrotStrength"));
    float factor = Finite(m.GetFloat("_DistrotTimeFactor"));
    float phase = Finite(Time::scaledElapsed() * factor);
    float amount = strength * 0.05f;
    // The sideways shift depends on v and the vertical one on u, with four waves across the
    // picture each way. A strength of 1 gives an amount of 0.05, so a pixel is read from at most
    // 5% of the picture away along each axis.
    call.ForEachPixel([&](float u, float v) {
        float du = amount * std::sin(kTau * (v * 4.0f + phase));
        float dv = amount * std::cos(kTau * (u * 4.0f + phase));
        return call.source.Sample(u + du, v + dv);
    });
}

void ZoomBlur(const EffectCall& call) {
    const Material& m = *call.material;
    float power = Finite(m.GetFloat("_FocusPower"));
    // At least 1, because the sum is divided by it; at most 32, which bounds the samples taken per
    // pixel.
    int detail = std::clamp(m.GetInt("_FocusDetail"), 1, 32);
    Vector4 focus = m.GetVector("_FocusScreenPosition");
    float cx = 0.5f + Finite(focus.x), cy = 0.5f + Finite(focus.y);
    // The farthest sample sits this much of the way towards the focus.
    float reach = std::clamp(power * 0.02f, 0.0f, 0.9f);
    call.ForEachPixel([&](float u, float v) {
        Color sum;
        for (int k = 0; k < detail; ++k) {
            // The first sample is the pixel itself and later ones step towards the focus. With
            // power 10 the reach is 0.2, and detail 5 gives s = 1, 0.96, 0.92, 0.88 and 0.84. With
            // detail 1 the picture is unchanged.
            float s = 1.0f - reach * static_cast<float>(k) / static_cast<float>(detail);
            sum = sum + call.source.Sample(cx + (u - cx) * s, cy + (v - cy) * s);
        }
        return sum / static_cast<float>(detail);
    });
}

void Scan(const EffectCall& call) {
    const Material& m = *call.material;
    Camera* camera = call.camera;
    float radius = Finite(m.GetFloat("_ContinueTime")) * kScanSpeed;
    // Without a live camera or before the ring has grown, the source is copied, since the
    // destination must still be filled.
    if (!camera || camera->IsDestroyed() || !(radius > 0.0f)) {
        PassEffects::Copy(call);
        return;
    }
    Matrix4x4 rays = m.GetMatrix("_ViewPortRay");
    auto row = [&](int r) { return Vector3(rays.Get(r, 0), rays.Get(r, 1), rays.Get(r, 2)); };
    Vector3 tl = row(0), tr = row(1), bl = row(2), br = row(3);
    Vector4 player = m.GetVector("_PlayerPosition");
    Vector3 eye = camera->transform()->position();
    call.ForEachPixel([&](float u, float v) {
        Color c = call.source.Sample(u, v);
        // Blends the four corner rays by u and then by v, giving this pixel's ray from the eye to
        // the far plane. The rays are left unnormalised, so t below is a fraction of that length.
        Vector3 top = tl + (tr - tl) * u, bottom = bl + (br - bl) * u;
        Vector3 ray = bottom + (top - bottom) * v;
        // A ray this close to level would make the division below blow up, so the pixel keeps its
        // colour.
        if (std::fabs(ray.y) < 1e-6f) return c;
        float t = (player.y - eye.y) / ray.y;  // along the ray to the far plane: 0..1 is in view
        if (!(t > 0.0f && t <= 1.0f)) return c;
        float dx = eye.x + ray.x * t - player.x, dz = eye.z + ray.z * t - player.z;
        float d = std::sqrt(dx * dx + dz * dz);
        // Only a band just inside the radius is lit: at radius 20 it covers distances above 18 up
        // to 20. The glow is 1 at the outer edge, 0.5 at distance 19, and fades to 0 inwards.
        if (d > radius || d <= radius - kScanWidth) return c;
        float glow = 1.0f - (radius - d) / kScanWidth;
        return Color(c.r, std::min(1.0f, c.g + 0.6f * glow), std::min(1.0f, c.b + glow), c.a);
    });
}

void Glass(const EffectCall& call) {
    float ring = Finite(call.material->GetFloat("_curWaveDis")) * 0.5f;
    call.ForEachPixel([&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy);
        float off = std::fabs(r - ring);
        // The test on r also keeps the exact centre, which has no direction, away from the
        // division by r below.
        if (off >= kGlassRingWidth || r <= 0.0f) return call.source.Sample(u, v);
        float near = 1.0f - off / kGlassRingWidth;
        // Strongest on the ring's middle line, where the pixel is read 0.03 nearer the centre, and
        // falling to 0 at 0.05 on either side.
        float push = 0.03f * near;
        // The bent light shows as a faint bright rim.
        Color c = call.source.Sample(u - dx / r * push, v - dy / r * push);
        float lift = 0.25f * near;
        return Color(std::min(1.0f, c.r + lift), std::min(1.0f, c.g + lift), std::min(1.0f, c.b + lift), c.a);
    });
}

ShaderProperty Prop(const char* name, PropertyKind kind, Vector4 value = {}) { return {name, kind, value, 0}; }

void Ensure(std::string_view name, std::vector<ShaderProperty> props, PassEffect effect) {
    // The shader and the effect are checked separately: a shader that is already known keeps its
    // own properties, and an effect registered earlier under the name is not replaced.
    if (!Shader::Find(name)) {
        ShaderDescription d;
        d.name = std::string(name);
        d.properties = std::move(props);
        d.properties.push_back(Prop("_MainTex", PropertyKind::Texture));
        d.tags = {{"RenderType", "Opaque"}};
        Shader::Register(std::move(d));
    }
    if (!PassEffects::Find(name)) PassEffects::Register(std::string(name), std::move(effect));
}

}  // namespace

void PassEffects::RegisterPostProcessEffects() {
    Ensure(kDistortionShader,
           {Prop("_DistrotStrength", PropertyKind::Float), Prop("_DistrotTimeFactor", PropertyKind::Float, {0.05f, 0, 0, 0})},
           Distortion);
    Ensure(kZoomBlurShader,
           {Prop("_FocusPower", PropertyKind::Float), Prop("_FocusDetail", PropertyKind::Int, {5, 0, 0, 0}),
            Prop("_FocusScreenPosition", PropertyKind::Vector)},
           ZoomBlur);
    Ensure(kScanShader,
           {Prop("_ViewPortRay", PropertyKind::Matrix), Prop("_ContinueTime", PropertyKind::Float),
            Prop("_PlayerPosition", PropertyKind::Vector)},
           Scan);
    Ensure(kGlassShader, {Prop("_curWaveDis", PropertyKind::Float)}, Glass);
}

}  // namespace engine
