/*
 * Fills CPU textures from the active render target and copies textures into render textures.
 * ReadPixels goes to the screen path when no target is set; otherwise it draws the target's
 * cameras first, so the pixels it reads are current. Blit does the same for a render texture
 * source, then picks the nearest source texel for each destination pixel.
 */
#include "engine/render/texture_readback.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/screen_readback.h"

namespace engine {

namespace {
// Reads null once the texture is destroyed, and reads then go to the screen.
Ref<RenderTexture> g_active;
}

RenderTexture* TextureReadback::active() { return g_active.get(); }
void TextureReadback::set_active(RenderTexture* texture) { g_active = Ref<RenderTexture>(texture); }

void TextureReadback::DrawCamerasOf(RenderTexture& texture) {
    for (Camera* c : Camera::DrawingOrder())
        if (c->target() == &texture) FrameDraw::DrawCamera(*c);
}

bool TextureReadback::ReadPixels(Texture2D& dest, Rect source, int destX, int destY) {
    RenderTexture* rt = active();
    if (!rt) return ScreenReadback::ReadScreenPixels(dest, source, destX, destY);
    DrawCamerasOf(*rt);
    return dest.ReadPixels(rt->pixels(), rt->width(), rt->height(), source, destX, destY);
}

bool TextureReadback::Blit(Object* source, RenderTexture& dest) {
    const int w = dest.width(), h = dest.height();
    std::vector<std::uint8_t>& out = dest.pixels();
    out.resize(static_cast<std::size_t>(w) * h * 4);
    if (auto* rt = dynamic_cast<RenderTexture*>(source)) {
        // A texture copied onto itself keeps its present pixels; its cameras are not drawn.
        if (rt != &dest) DrawCamerasOf(*rt);
        std::vector<std::uint8_t> src = rt->pixels();  // a copy: source and dest may be one texture
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                // Going from 4 columns to 2, x = 0 takes column 1 and x = 1 takes column 3. The
                // min guards against float rounding reaching one past the last column.
                int sx = std::min(rt->width() - 1, static_cast<int>((x + 0.5f) * rt->width() / w));
                int sr = std::min(rt->height() - 1, static_cast<int>((row + 0.5f) * rt->height() / h));
                const std::uint8_t* q = src.data() + (static_cast<std::size_t>(sr) * rt->width() + sx) * 4;
                std::copy(q, q + 4, out.data() + (static_cast<std::size_t>(row) * w + x) * 4);
            }
        return true;
    }
    if (auto* t = dynamic_cast<Texture2D*>(source)) {
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                int sx = std::min(t->width() - 1, static_cast<int>((x + 0.5f) * t->width() / w));
                // Texture rows count from the bottom, render texture rows from the top.
                int sy = std::min(t->height() - 1, static_cast<int>((h - 1 - row + 0.5f) * t->height() / h));
                Rgba8 c(t->GetPixel(sx, sy));
                std::uint8_t* p = out.data() + (static_cast<std::size_t>(row) * w + x) * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        return true;
    }
    // A null source also ends here, since both casts give null.
    return false;
}

}  // namespace engine
