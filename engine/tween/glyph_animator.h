#pragma once
// Per-character scale animations of a text. The text stand-in (or any text kind) implements
// GlyphScaleSink; a GlyphAnimator made for it animates the scale of single characters:
//
//   tween::GlyphAnimator anim(textComponent, textComponent);   // owner, sink
//   for (int i = first; i < first + count; ++i) anim.ScaleGlyph(i, 0.95f, 0.1f);
//
// The tweens' target is the owner: destroying it ends them silently, and KillAllOf(owner) stops
// them. A new scale of a character replaces the one still running on it (so two animations never
// fight over one character). Indices outside [0, glyphCount()) animate nothing; when the text
// gets shorter while a character animates, the setter skips indices that no longer exist.
// The sink must live as long as the owner. Main thread only.
#include <vector>

#include "engine/object/object.h"
#include "engine/tween/tween.h"

namespace engine::tween {

class GlyphScaleSink {
public:
    virtual ~GlyphScaleSink() = default;
    virtual int glyphCount() const = 0;
    // Uniform scale of one character about its own centre; 1 is the normal size.
    virtual float glyphScale(int index) const = 0;
    virtual void set_glyphScale(int index, float scale) = 0;
};

class GlyphAnimator {
public:
    // Throws NullObjectError when either is null.
    GlyphAnimator(Object* owner, GlyphScaleSink* sink);

    // Scale of character `index` from its current scale to `scale` over `duration` seconds
    // (default ease). An empty handle for an index out of range or a destroyed owner.
    TweenHandle ScaleGlyph(int index, float scale, float duration);
    // Stops every character animation this animator started; returns how many were running.
    int StopAll();
    Object* owner() const { return owner_.get(); }

private:
    Ref<Object> owner_;
    GlyphScaleSink* sink_;
    std::vector<TweenHandle> running_;  // by character index
};

}  // namespace engine::tween
