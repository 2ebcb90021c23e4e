/*
 * Runs at most one scale tween per character through a text's sink and keeps the handles by
 * character index. The tween functions hold the bare sink pointer and check the index again at
 * each call, since the text can get shorter meanwhile.
 */
#include "engine/tween/glyph_animator.h"

#include <cstddef>

#include "engine/base/exception.h"

namespace engine::tween {

GlyphAnimator::GlyphAnimator(Object* owner, GlyphScaleSink* sink) : owner_(owner), sink_(sink) {
    if (!owner || owner->IsDestroyed() || !sink) throw NullObjectError("glyph animator needs a text and its owner");
}

TweenHandle GlyphAnimator::ScaleGlyph(int index, float scale, float duration) {
    Object* owner = owner_.get();
    if (!owner || index < 0 || index >= sink_->glyphCount()) return {};
    const auto at = static_cast<std::size_t>(index);
    // The list only grows, up to the highest index animated so far.
    if (running_.size() <= at) running_.resize(at + 1);
    running_[at].Kill();
    GlyphScaleSink* sink = sink_;
    running_[at] = FloatTo(
        [sink, index] { return index < sink->glyphCount() ? sink->glyphScale(index) : 1.0f; },
        [sink, index](float s) {
            if (index < sink->glyphCount()) sink->set_glyphScale(index, s);
        },
        scale, duration, owner);
    return running_[at];
}

int GlyphAnimator::StopAll() {
    int n = 0;
    for (TweenHandle& h : running_) {
        // Has to be asked before Kill, after which the handle reads as dead.
        if (h.alive()) ++n;
        h.Kill();
    }
    return n;
}

}  // namespace engine::tween
