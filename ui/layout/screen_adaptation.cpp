/*
 * Sizes UI elements and sprites to follow the screen, another rectangle or a text. The two
 * full-screen components compare a picture or a preferred size with the area from DesignScreenSize
 * and enlarge it until it covers that area, working only when the pixel size has changed. The
 * fitters instead copy a measured size, plus padding and within limits, onto a target, and
 * TargetSizeFitter also marks the content fitters above it for layout.
 */
#include "ui/layout/screen_adaptation.h"

#include <algorithm>
#include <cmath>

#include "engine/device/screen.h"
#include "engine/object/transform.h"
#include "engine/ui/rebuild.h"

namespace vorne {

using engine::Vector2;

engine::Vector2 DesignScreenSize() {
    float w = FullScreenAdapt::DesignWidth, h = FullScreenAdapt::DesignHeight;
    const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    if (!(sw > 0) || !(sh > 0)) return {w, h};
    const float a = sw / sh;
    // Only one side ever grows. A design of 1000 by 500 on a screen of 3000 by 1000 has a = 3 and
    // gives 1500 by 500; on a square screen it gives 1000 by 1000.
    if (a > w / h) w = std::max(w, a * h);
    else if (a < w / h) h = std::max(h, w / a);
    return {w, h};
}

namespace {

// Whether the screen's pixel size changed since the last adaptation (and records it).
bool ScreenChanged(float& lastW, float& lastH) {
    const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    if (sw == lastW && sh == lastH) return false;
    lastW = sw;
    lastH = sh;
    return true;
}

}  // namespace

// ---- FullScreenAdapt ----

void FullScreenAdapt::Start() {
    image_ = GetComponent<engine::ui::Image>();
    // Taken once, so that each later scaling starts from the original size and does not build on
    // the previous one.
    if (auto* image = image_.get()) m_originSize = {image->preferredWidth(), image->preferredHeight()};
    ReSetFullBgSize();
}

void FullScreenAdapt::ReSetFullBgSize() {
    engine::ui::Image* image = image_.get();
    // The image is tested first because ScreenChanged records the new size: asking it without an
    // image would use up the change.
    if (!image || !ScreenChanged(m_lastScreenW, m_lastScreenH)) return;
    const Vector2 a = DesignScreenSize();
    const float pw = image->preferredWidth(), ph = image->preferredHeight();
    if (!(a.x > pw) && !(a.y > ph)) {
        image->SetNativeSize();
        return;
    }
    if (!(pw > 0) || !(ph > 0)) return;  // no picture: no size to scale
    // The larger ratio covers the area both ways and lets the other side overhang. A 1000 by 500
    // picture in a 1500 by 500 area gets 1.5 and, with addScale 1, becomes 1500 by 750.
    const float s = addScale * std::max(a.x / pw, a.y / ph);
    if (auto* rt = image->rectTransform()) rt->set_sizeDelta(m_originSize * s);
}

// ---- FullScreenAdaptAppoint ----

void FullScreenAdaptAppoint::Start() {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()); rt && UseFullResolution) {
        const Vector2 a = DesignScreenSize();
        rt->set_sizeDelta(a);
        preferredWidth = static_cast<int>(a.x);
        preferredHeight = static_cast<int>(a.y);
    }
    m_originSize = {static_cast<float>(preferredWidth), static_cast<float>(preferredHeight)};
    ReSetFullBgSize();
}

void FullScreenAdaptAppoint::ReSetFullBgSize() {
    if (!dynamic_cast<engine::RectTransform*>(transform()) || !ScreenChanged(m_lastScreenW, m_lastScreenH)) return;
    const Vector2 a = DesignScreenSize();
    if (preferredWidth <= 0 || preferredHeight <= 0) return;
    const float pw = static_cast<float>(preferredWidth), ph = static_cast<float>(preferredHeight);
    if (a.x > pw || a.y > ph) {
        // Same covering rule as for the image, but applied as a scale on the transform, so the
        // children grow with it.
        const float s = addScale * std::max(a.x / pw, a.y / ph);
        transform()->set_localScale({s, s, s});
    }
}

// ---- UIContentSizeFitter ----

void UIContentSizeFitter::ApplyHorizontal() {
    // The base step has to come first: it fits the own rectangle, whose width is then copied to
    // the target.
    ContentFitter::ApplyHorizontal();
    if (horizontalFit() == Fit::None) return;
    engine::RectTransform* own = rectTransform();
    if (auto* target = AttachedTarget.get(); target && own)
        target->set_sizeDelta({own->sizeDelta().x + Padding.x, target->sizeDelta().y});
}

void UIContentSizeFitter::ApplyVertical() {
    ContentFitter::ApplyVertical();
    if (verticalFit() == Fit::None) return;
    engine::RectTransform* own = rectTransform();
    if (auto* target = AttachedTarget.get(); target && own)
        target->set_sizeDelta({target->sizeDelta().x, own->sizeDelta().y + Padding.y});
}

// ---- TargetSizeFitter ----

float TargetSizeFitter::curWidth() const {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    return rt ? rt->rect().width : 0.0f;
}
float TargetSizeFitter::curHeight() const {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    return rt ? rt->rect().height : 0.0f;
}

void TargetSizeFitter::SetDirty() {
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    if (!own) return;
    bool changed = false;
    // An x of -1 or less normally switches following off. isReverseX admits negative margins, all
    // but exactly -1: a source 300 wide with Scale 1 and x = -20 gives 280.
    const bool followX = size.x > -1.0f || (isReverseX && size.x != -1.0f);
    float w = curWidth();
    if (rect && followX) w = rect->rect().width * Scale + size.x;
    // The preferred limit is applied last and wins a conflict: minimum 200 with preferred 150
    // gives 150. A limit of -1 or less is off.
    if (MinWidthLimit > -1.0f) w = std::max(w, MinWidthLimit);
    if (PreferWidthLimit > -1.0f) w = std::min(w, PreferWidthLimit);
    // Writing only a real, finite change keeps DelayDirty from marking layouts and calling the
    // script when nothing moved.
    if (std::isfinite(w) && w != curWidth()) {
        own->SetSizeAlong(engine::Axis::Horizontal, w);
        changed = true;
    }
    float h = curHeight();
    if (rect && size.y > -1.0f) h = rect->rect().height * Scale + size.y;
    if (MinHeightLimit > -1.0f) h = std::max(h, MinHeightLimit);
    if (PreferHeightLimit > -1.0f) h = std::min(h, PreferHeightLimit);
    if (std::isfinite(h) && h != curHeight()) {
        own->SetSizeAlong(engine::Axis::Vertical, h);
        changed = true;
    }
    if (changed) DelayDirty();
}

void TargetSizeFitter::DelayDirty() {
    // Starts at the object itself and climbs to the root, since a fitter at any level may depend
    // on this size.
    for (engine::Transform* t = transform(); t; t = t->parent())
        for (auto* f : t->sceneObject()->GetComponents<engine::ui::ContentFitter>())
            if (auto* rt = f->rectTransform()) engine::ui::Rebuilds::MarkLayout(rt);
    if (!Changed.IsNull()) Changed.Call();
}

// ---- SpriteRendererSlicedSizeFitter ----

void SpriteRendererSlicedSizeFitter::set_AdaptationX(bool v) {
    if (v != _adaptationX) _isDirty = true;
    _adaptationX = v;
}
void SpriteRendererSlicedSizeFitter::set_AdaptationY(bool v) {
    if (v != _adaptationY) _isDirty = true;
    _adaptationY = v;
}

void SpriteRendererSlicedSizeFitter::LateUpdate() {
    if (_isUpdateRefresh || _isDirty) Refresh();  // a mark is never cleared, as templates expect
}

void SpriteRendererSlicedSizeFitter::Refresh() {
    engine::text::QtxWorldText* t = text.get();
    engine::SpriteRenderer* sprite = spriteRenderer.get();
    if (!t || !sprite) return;
    const engine::Vector3 b = t->LocalBounds().size();
    // Built from the source size on every run, so repeated refreshes do not add up: 100 plus an
    // offset of 4 and a text 60 wide is 164 each time. Bounds that are not finite are left out.
    _size = _sourceSize + _offest;
    if (_adaptationX && std::isfinite(b.x)) _size.x += b.x;
    if (_adaptationY && std::isfinite(b.y)) _size.y += b.y;
    sprite->set_size(_size);
}

}  // namespace vorne
