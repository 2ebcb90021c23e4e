/*
 * Hands the shared text layout the rect transform's size and pivot, or a zero area and centred
 * pivot without one.
 */
#include "engine/text/qtx_ui_text.h"

#include "engine/ui/rect_transform.h"

namespace engine::text {

Vector2 QtxUIText::LayoutExtents() const {
    if (auto* rt = rectTransform()) {
        Rect r = rt->rect();
        return {r.width, r.height};
    }
    return {0, 0};
}

Vector2 QtxUIText::LayoutPivot() const {
    if (auto* rt = rectTransform()) return rt->pivot();
    return {0.5f, 0.5f};
}

}  // namespace engine::text
