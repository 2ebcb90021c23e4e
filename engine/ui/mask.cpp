/*
 * Tells which world points a mask lets through, and marks the graphics in a mask's subtree for a
 * vertex rebuild when the mask changes. Both kinds of mask send activation, deactivation and
 * setter changes through Touch. Mask tests against the rectangle of the graphic beside it,
 * RectMask against its own element.
 */
#include "engine/ui/mask.h"

#include <algorithm>

#include "engine/object/subtree.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {
// Children's graphics look masks up when drawn; their meshes need no rebuild, but the masking
// graphic's own look (shown or not) does.
void TouchSubtree(SceneObject* go) {
    for (Graphic* g : ComponentsInSubtree<Graphic>(go, false)) g->SetVerticesDirty();
}

}  // namespace

void Mask::set_showMaskGraphic(bool v) {
    if (show_graphic_ == v) return;
    show_graphic_ = v;
    Touch();
}

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::masking() const {
    Graphic* g = graphic();
    return isLive() && g && g->isLive();
}

bool Mask::Contains(Vector2 p) const {
    Graphic* g = graphic();
    if (!g) return false;
    Rect r = g->worldRect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void Mask::Touch() { TouchSubtree(sceneObject()); }

void RectMask::set_softness(Vector2 v) {
    // The constant comes first in std::max, so a NaN compares false and gives 0.
    softness_ = {std::max(0.0f, v.x), std::max(0.0f, v.y)};
    if (!(softness_.x >= 0)) softness_.x = 0;
    if (!(softness_.y >= 0)) softness_.y = 0;
    Touch();
}

Rect RectMask::worldRect() const {
    auto* rt = rectTransform();
    if (!rt) return {};
    return BoundsOfCorners(rt->WorldCorners());
}

// Takes the distance to the nearer edge on each axis, negative outside, and multiplies the two
// ramps. With softness 10 on both axes, a point 4 units from the left edge and 5 from the top
// gives 0.4 * 0.5 = 0.2.
float RectMask::VisibilityAt(Vector2 p) const {
    Rect r = worldRect();
    float dx = std::min(p.x - r.x, r.x + r.width - p.x);
    float dy = std::min(p.y - r.y, r.y + r.height - p.y);
    if (dx < 0 || dy < 0) return 0;
    float vx = softness_.x > 0 ? std::min(1.0f, dx / softness_.x) : 1.0f;
    float vy = softness_.y > 0 ? std::min(1.0f, dy / softness_.y) : 1.0f;
    return vx * vy;
}

void RectMask::Touch() { TouchSubtree(sceneObject()); }

}  // namespace engine::ui
