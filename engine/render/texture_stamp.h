#pragma once
// Drawing a texture into a rectangle of a render texture, as a pixel-matrix draw on a device
// does: the rectangle is in pixels of the target with y running down from its top edge (left 0,
// right width, top 0, bottom height); each target pixel whose centre lies in the rectangle takes
// the texture's texel at the same place (point sampling of the applied copy) blended over it by
// the texel's alpha. Parts outside the target are cut off; an empty or non-finite rectangle draws
// nothing. Main thread only.
#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"
#include "engine/render/render_texture.h"

namespace engine {

void StampTexture(RenderTexture& target, const Texture2D& texture, Rect pixels);

}  // namespace engine
