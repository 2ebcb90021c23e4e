#pragma once
// Reading render textures back into CPU textures, and copying textures into render textures.
//
// The active render target is where a read takes its pixels from: a render texture, or the screen
// when none is active (reads of the screen go through ScreenReadback and its end-of-frame rule).
// Drawing costs nothing until pixels are read, so reading an active render texture first draws the
// cameras that target it. Main thread only.
#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"
#include "engine/render/render_texture.h"

namespace engine {

class TextureReadback {
public:
    // Null: the screen.
    static RenderTexture* active();
    static void set_active(RenderTexture* texture);

    // Reads `source` of the active target (pixels from its lower-left corner) into `dest` at
    // (destX, destY), as Texture2D::ReadPixels does. False, with `dest` unchanged, when refused.
    static bool ReadPixels(Texture2D& dest, Rect source, int destX, int destY);

    // Draws every drawing camera whose target is `texture` into it now.
    static void DrawCamerasOf(RenderTexture& texture);

    // Copies `source` (a Texture2D or a RenderTexture, whose cameras are drawn first) over the
    // whole of `dest`, scaled by point sampling at texel centres. False for any other kind.
    static bool Blit(Object* source, RenderTexture& dest);
};

}  // namespace engine
