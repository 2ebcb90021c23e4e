#pragma once
// The distance-field text as a UI graphic: laid out in its rectangle (wrapping at its width,
// aligned in it, the pivot at the local origin) and drawn by its canvas like any graphic, with
// the font atlas and the shown sprites' textures (qtx_text_base.h). Copied with its object.
#include "engine/text/qtx_text_base.h"

namespace engine::text {

class QtxUIText : public Cloneable<QtxUIText, QtxTextBase> {
protected:
    Vector2 LayoutExtents() const override;
    Vector2 LayoutPivot() const override;
};

}  // namespace engine::text
