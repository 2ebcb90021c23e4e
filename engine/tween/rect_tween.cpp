/*
 * Builds anchored-position tweens on the general value tweens; the captured rect transform is also
 * the target, so stepping ends before the captured pointer could be used on a destroyed object.
 */
#include "engine/tween/rect_tween.h"

#include "engine/base/exception.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

namespace {
RectTransform* Require(RectTransform* r) {
    if (!r || r->IsDestroyed()) throw NullObjectError("tween target rect transform is null");
    return r;
}
}  // namespace

TweenHandle AnchorTo(RectTransform* rect, Vector2 end, float duration) {
    RectTransform* r = Require(rect);
    return Vector2To([r] { return r->anchoredPosition(); }, [r](Vector2 p) { r->set_anchoredPosition(p); }, end,
                     duration, r);
}

TweenHandle AnchorXTo(RectTransform* rect, float x, float duration) {
    RectTransform* r = Require(rect);
    // y is read again at each step, so a change made to it elsewhere during the tween is kept.
    return FloatTo([r] { return r->anchoredPosition().x; },
                   [r](float v) { r->set_anchoredPosition({v, r->anchoredPosition().y}); }, x, duration, r);
}

}  // namespace engine::tween
