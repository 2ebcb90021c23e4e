#pragma once
// The software rasteriser: exact rather than fast. It fills world-space triangles into an RGBA8
// target through a world-to-clip matrix, one viewport at a time.
//
//   - Triangles are clipped in clip space against all six planes of the view volume (near and far
//     included), so nothing behind the camera or outside the viewport is touched.
//   - Vertices snap to 1/256 pixel; coverage uses exact integer edge functions with the top-left
//     rule at pixel centres, so triangles sharing an edge cover each pixel once.
//   - Colour and UV are interpolated perspective-correctly; depth (clip z mapped to 0..1) linearly
//     in screen space, tested "less or equal" against a buffer cleared to 1.
//   - Pixel colour = vertex colour x tint x texel; opaque writes it as is, blending writes
//     rgb = src.rgb x src.a + dst.rgb x (1 - src.a), a = src.a + dst.a x (1 - src.a); channels are
//     clamped to 0..1 and rounded to 8 bits half to even.
//   - Optional per-pixel tests for the UI: a stencil byte per pixel (drawn only where it holds the
//     reference value, then kept, raised or lowered) and a clip rectangle in a plane of the
//     caller's choosing (outside draws nothing; a soft edge ramps alpha linearly).
// Screen coordinates are the camera's: pixel (0, 0) at the bottom left; the target's rows are
// stored top row first.
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {

// Pixels to draw into: width x height RGBA8 bytes, top row first; a depth value per pixel, or no
// depth buffer (no depth test, no depth writes).
struct PixelTarget {
    int width = 0;
    int height = 0;
    std::uint8_t* rgba = nullptr;
    float* depth = nullptr;
};

// What a drawn pixel does to its stencil byte.
enum class StencilOp { Keep = 0, Increment = 1, Decrement = 2 };

struct RasterState {
    Color tint{1, 1, 1, 1};
    // A Texture2D or a RenderTexture, or null (reads white).
    const Object* texture = nullptr;
    Vector2 textureScale{1, 1};
    Vector2 textureOffset{0, 0};
    TextureSampling sampling = TextureSampling::ByTexture;
    bool blend = false;
    bool depthTest = true;
    bool depthWrite = true;
    FaceCull cull = FaceCull::Off;
    // False: drawn pixels leave the colour alone (depth and stencil still change).
    bool colourWrite = true;
    // A Texture2D or a RenderTexture multiplied in at each pixel's place in the viewport ((0, 0)
    // bottom left, (1, 1) top right), bilinearly; null: none.
    const Object* screenTexture = nullptr;

    // With a buffer (one byte per target pixel, laid out like the depth buffer) a pixel is drawn
    // only where its byte equals stencilRef, and stencilOp then changes that byte. While raising
    // or lowering, texels of alpha 0 are not drawn, so a picture's transparent parts stay outside
    // the shape it stamps.
    std::uint8_t* stencil = nullptr;
    int stencilRef = 0;
    StencilOp stencilOp = StencilOp::Keep;

    // Clip rectangle: each pixel's world position is mapped by clipSpace and its x, y tested
    // against clipRect (left and bottom edges inside, right and top outside). Within clipSoftness
    // of an edge, alpha is scaled by the distance to the edge over the softness (x and y ramps
    // multiply).
    bool clip = false;
    Matrix4x4 clipSpace = Matrix4x4::identity();
    Rect clipRect;
    Vector2 clipSoftness{0, 0};

    // What a material asks for (see material.h).
    static RasterState FromMaterial(const Material& material);
};

class Rasteriser {
public:
    explicit Rasteriser(PixelTarget target);

    // The rectangle of target pixels drawn into, bottom-left origin; clamped to the target. The
    // whole target until set.
    void SetViewport(IntRect pixels);
    IntRect viewport() const noexcept { return viewport_; }
    const PixelTarget& target() const noexcept { return target_; }
    void SetWorldToClip(const Matrix4x4& m) noexcept { world_to_clip_ = m; }

    // Fills the viewport: colour (when `colour`) and depth 1 (when `depth`).
    void Clear(bool colour, Color c, bool depth);
    void Draw(const DrawGeometry& geometry, const RasterState& state);

    // Pixels that passed coverage and the depth test since construction.
    std::uint64_t pixelsWritten() const noexcept { return written_; }

    struct ClipVertex {
        Vector4 clip;
        Color color;
        Vector2 uv;
        Vector3 world;  // kept for the clip rectangle
    };

private:
    void DrawClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const RasterState& s);
    void Fill(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const RasterState& s);

    PixelTarget target_;
    IntRect viewport_;
    Matrix4x4 world_to_clip_ = Matrix4x4::identity();
    std::uint64_t written_ = 0;
    std::vector<ClipVertex> clip_scratch_;
    const Texture2D* tex2d_ = nullptr;
    const RenderTexture* texrt_ = nullptr;
};

namespace detail {
// A texel of a Texture2D or a RenderTexture at (u, v) (0, 0 the bottom-left corner), repeating
// outside 0..1; white for anything else. ByTexture follows a Texture2D's filter and samples
// render textures bilinearly.
Color SampleTexture(const Object* texture, float u, float v, TextureSampling sampling);
// The same over raw RGBA8 rows stored top row first.
Color SampleRgba8(const std::uint8_t* rgba, int width, int height, float u, float v, TextureSampling sampling);
}  // namespace detail

}  // namespace engine
