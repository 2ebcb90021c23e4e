/*
 * Converts pointer positions into values and values into anchors for sliders and scrollbars. A
 * press or drag reaches AxisControl::OnPointer, which calls the control's own MoveToPointer; that
 * works out a fraction along the track and sets the value. Apply then cleans the value, stores it,
 * calls Place to write the anchors and notifies last. The track is the parent rectangle of the
 * handle, or for a slider without one, of the fill; with no track the pointer moves nothing,
 * though values can still be set by code.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/ui/raycasters.h"

namespace engine::ui {

namespace {

int AxisOf(SlideDirection d) { return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1; }
// The axes grow rightwards and upwards, so only right-to-left and top-to-bottom run against them.
bool Reversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }

// The pointer in the track's local space, less the grab offset.
bool PointerOnTrack(const RectTransform* track, const PointerEvent& e, Vector2 offset, Vector2& local) {
    if (!track || !ScreenToLocalPoint(track, e.position, e.pressCamera(), local)) return false;
    local -= offset;
    return true;
}

// Where on the handle the pointer grabbed it, in track units from the handle's centre; zero when
// the press is not on the handle.
Vector2 GrabOffset(const RectTransform* track, const RectTransform* handle, const PointerEvent& e) {
    // The hit test is done in the handle's own space, then both points go through world space into
    // the track's, so a scaled or rotated handle still gives an offset in track units. Grabbed 3
    // units right of its centre, the handle keeps its centre 3 units left of the pointer.
    Vector2 onHandle;
    if (!track || !handle || !ScreenToLocalPoint(handle, e.position, e.pressCamera(), onHandle)) return {};
    Rect r = handle->rect();
    if (!(onHandle.x >= r.left() && onHandle.x <= r.right() && onHandle.y >= r.bottom() && onHandle.y <= r.top()))
        return {};
    Vector2 c = r.center();
    Vector3 a = track->PointToLocal(handle->PointToWorld({onHandle.x, onHandle.y, 0}));
    Vector3 b = track->PointToLocal(handle->PointToWorld({c.x, c.y, 0}));
    Vector2 d{a.x - b.x, a.y - b.y};
    return std::isfinite(d.x) && std::isfinite(d.y) ? d : Vector2{};
}

void Stretch(RectTransform* rt, int axis, float from, float to) {
    if (!rt) return;
    // Across the sliding axis the rectangle spans its whole parent. Equal from and to values
    // shrink the anchors to a point along the axis, which is how the slider's handle is placed.
    Vector2 mn{0, 0}, mx{1, 1};
    mn[axis] = from;
    mx[axis] = to;
    if (rt->anchorMin() != mn) rt->set_anchorMin(mn);
    if (rt->anchorMax() != mx) rt->set_anchorMax(mx);
}

RectTransform* ParentRect(const RectTransform* rt) {
    return rt ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
}

constexpr std::uint32_t kSlideKinds = (1u << static_cast<int>(PointerKind::Drag)) |
                                      (1u << static_cast<int>(PointerKind::PotentialDrag));

}  // namespace

// ---- What both share

int AxisControl::axis() const { return AxisOf(direction_); }
bool AxisControl::reversed() const { return Reversed(direction_); }

void AxisControl::set_handleRect(RectTransform* rt) {
    handle_ = Ref<RectTransform>(rt);
    Place();
}
void AxisControl::set_direction(SlideDirection d) {
    direction_ = d;
    Place();
}

void AxisControl::Apply(float v, bool notify) {
    // NaN equals nothing, so it would get past the comparison below and be stored.
    if (std::isnan(v)) return;
    float c = Clean(v);
    // Cleaning comes before the comparison, so pushing further against an end of the range sends
    // no notices.
    if (c == value_) return;
    value_ = c;
    Place();
    if (notify) onValueChanged(value_);
}

std::uint32_t AxisControl::pointerKinds() const { return Selectable::pointerKinds() | kSlideKinds; }

void AxisControl::OnPointer(PointerKind kind, PointerEvent& e) {
    switch (kind) {
        case PointerKind::Down:
            Selectable::OnPointer(kind, e);
            if (!IsPressButton(e) || !IsInteractable()) return;
            // Taken once per press and kept for the whole drag. A press on the handle thus leaves
            // it in place, while a press elsewhere on the track has offset zero and brings the
            // handle's centre to the pointer.
            grab_offset_ = GrabOffset(track(), handle_.get(), e);
            MoveToPointer(e);
            return;
        case PointerKind::Drag:
            if (IsPressButton(e) && IsInteractable()) MoveToPointer(e);
            return;
        case PointerKind::PotentialDrag: return;
        default: Selectable::OnPointer(kind, e);
    }
}

void AxisControl::RetargetCopiedReferences(const CopyMap& copies) {
    Selectable::RetargetCopiedReferences(copies);
    handle_ = Retarget(copies, handle_);
}

// ---- Slider

void Slider::set_fillRect(RectTransform* rt) {
    fill_ = Ref<RectTransform>(rt);
    Place();
}
void Slider::set_minValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    Apply(value_, true);
    // Apply returns early when the value itself stays the same, yet its place may shift: 5 in 0 to
    // 10 sits at 0.5, but in -10 to 10 at 0.75.
    Place();
}
void Slider::set_maxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    Apply(value_, true);
    Place();
}
void Slider::set_wholeNumbers(bool v) {
    whole_ = v;
    Apply(value_, true);
    Place();
}

float Slider::Clean(float v) const {
    // min_ may be larger than max_, which makes the slider run backwards; clamping needs the
    // bounds in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = MathUtil::Clamp(v, lo, hi);
    if (whole_) v = std::nearbyint(v);
    // Rounding can leave the range again: with a maximum of 2.6, the value 2.6 rounds to 3 and is
    // brought back to 2.6, so the limit wins over whole numbers.
    return MathUtil::Clamp(v, lo, hi);
}


float Slider::normalizedValue() const {
    // An empty range would divide by zero. A backward range works as it is: 7.5 from 10 to 0 gives
    // -2.5 / -10 = 0.25.
    if (min_ == max_) return 0;
    return MathUtil::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::set_normalizedValue(float n) {
    if (std::isnan(n)) return;
    set_value(min_ + (max_ - min_) * MathUtil::Clamp01(n));
}

RectTransform* Slider::track() const {
    if (RectTransform* p = ParentRect(handle_.get())) return p;
    return ParentRect(fill_.get());
}

void Slider::MoveToPointer(const PointerEvent& e) {
    RectTransform* t = track();
    Vector2 local;
    if (!PointerOnTrack(t, e, grab_offset_, local)) return;
    Rect r = t->rect();
    float size = r.size()[axis()];
    if (!(size > 0)) return;
    // On a track from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75; a reversed direction
    // turns that into 0.25.
    float f = MathUtil::Clamp01((local[axis()] - r.min()[axis()]) / size);
    set_normalizedValue(reversed() ? 1 - f : f);
}

void Slider::Place() {
    float n = normalizedValue();
    float at = reversed() ? 1 - n : n;
    // The fill grows from the end where the value is lowest: reversed at 0.25, it covers 0.75 to 1
    // and the handle stands at 0.75.
    if (reversed())
        Stretch(fill_.get(), axis(), at, 1);
    else
        Stretch(fill_.get(), axis(), 0, at);
    Stretch(handle_.get(), axis(), at, at);
}

void Slider::RetargetCopiedReferences(const CopyMap& copies) {
    AxisControl::RetargetCopiedReferences(copies);
    fill_ = Retarget(copies, fill_);
}

// ---- Scrollbar

void Scrollbar::set_size(float s) {
    if (std::isnan(s)) return;
    size_ = MathUtil::Clamp01(s);
    Place();
}
void Scrollbar::set_steps(int n) {
    steps_ = n < 0 ? 0 : n;
    // Snaps the present value to the new steps, with a notice if that changes it.
    Apply(value_, true);
}

float Scrollbar::Clean(float v) const {
    v = MathUtil::Clamp01(v);
    // The steps count both ends, so 5 steps allow 0, 0.25, 0.5, 0.75 and 1; with 0 or 1 step the
    // value moves freely, and the division by zero is avoided.
    if (steps_ > 1) v = std::nearbyint(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return v;
}


RectTransform* Scrollbar::track() const { return ParentRect(handle_.get()); }

void Scrollbar::MoveToPointer(const PointerEvent& e) {
    RectTransform* t = track();
    Vector2 local;
    if (!PointerOnTrack(t, e, grab_offset_, local)) return;
    Rect r = t->rect();
    float length = r.size()[axis()];
    // The handle fills part of the track, so only the rest is travel. On a track of 200 with size
    // 0.25, the handle is 50 long and travels 150; a pointer 100 along gives (100 - 25) / 150 =
    // 0.5, the 25 being half the handle. At size 1 nothing can move.
    float travel = length * (1 - size_);
    if (!(travel > 0)) return;
    float f = (local[axis()] - r.min()[axis()] - length * size_ * 0.5f) / travel;
    f = MathUtil::Clamp01(f);
    set_value(reversed() ? 1 - f : f);
}

void Scrollbar::Place() {
    // Value 0.5 with size 0.25 starts at 0.375 and ends at 0.625; value 1 ends exactly at 1.
    // Reversed, value 0 covers 0.75 to 1.
    float start = value_ * (1 - size_);
    if (reversed())
        Stretch(handle_.get(), axis(), 1 - start - size_, 1 - start);
    else
        Stretch(handle_.get(), axis(), start, start + size_);
}

}  // namespace engine::ui
