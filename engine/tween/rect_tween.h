#pragma once
// Value animations of UI rectangles: the anchored position (both axes, or x alone with y kept
// as it is on every step). The rect transform is the target: destroying it ends the tween
// silently, KillAllOf(rect) stops it. Stepping and completion as in tween.h.
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

namespace engine::tween {

// Throw NullObjectError for a null rect transform.
TweenHandle AnchorTo(RectTransform* rect, Vector2 end, float duration);
TweenHandle AnchorXTo(RectTransform* rect, float x, float duration);

}  // namespace engine::tween
