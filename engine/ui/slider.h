#pragma once
// Sliders and scrollbars: a value moved along one axis of a track by the pointer.
//
// Slider: the value lies in [min, max] (whole numbers when asked); the fill rectangle stretches
// from the track's start to the value and the handle sits at the value (both placed through their
// anchors, so their parent is the track). A press on the track moves the value under the pointer
// at once; a press on the handle keeps the distance between the pointer and the handle's centre
// while dragging.
//
// Scrollbar: the value lies in [0, 1], the handle covers `size` of the track and travels over the
// rest; with steps > 1 the value snaps to that many evenly spaced values. Pressing on the track
// outside the handle moves the handle's centre under the pointer.
//
// The value follows the pointer in the press and while dragging; the event's press camera maps
// screen points onto the track. Main thread only.
#include <cstdint>

#include "engine/math/vector.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

enum class SlideDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// What a slider and a scrollbar share: a handle moved along one axis of its track, pressed or
// dragged; the value itself and how the handle is placed are each control's own.
class AxisControl : public Selectable {
public:
    RectTransform* handleRect() const noexcept { return handle_.get(); }
    void set_handleRect(RectTransform* rt);
    SlideDirection direction() const noexcept { return direction_; }
    void set_direction(SlideDirection d);

    float value() const noexcept { return value_; }
    // Cleaned by the control's own rule (range, whole numbers, steps); NaN is refused.
    // Notifies onValueChanged when the value changed.
    void set_value(float v) { Apply(v, true); }
    void SetValueQuietly(float v) { Apply(v, false); }

    Notice<float> onValueChanged;

    // Moves the value to where the pointer is (what a press and a drag do).
    virtual void MoveToPointer(const PointerEvent& e) = 0;
    // The rectangle the pointer is measured against.
    virtual RectTransform* track() const = 0;

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
    void OnActivated() override { Place(); }
    void RetargetCopiedReferences(const CopyMap& copies) override;

protected:
    int axis() const;
    bool reversed() const;
    virtual void Place() = 0;
    virtual float Clean(float v) const = 0;

    Ref<RectTransform> handle_;
    SlideDirection direction_ = SlideDirection::LeftToRight;
    Vector2 grab_offset_;
    float value_ = 0;

    void Apply(float v, bool notify);
};

class Slider : public Cloneable<Slider, AxisControl> {
public:
    RectTransform* fillRect() const noexcept { return fill_.get(); }
    void set_fillRect(RectTransform* rt);
    float minValue() const noexcept { return min_; }
    void set_minValue(float v);
    float maxValue() const noexcept { return max_; }
    void set_maxValue(float v);
    bool wholeNumbers() const noexcept { return whole_; }
    void set_wholeNumbers(bool v);

    // The value is clamped into [min, max] (either order) and rounded when whole numbers.
    // 0 at min, 1 at max (0 when min equals max).
    float normalizedValue() const;
    void set_normalizedValue(float n);

    void MoveToPointer(const PointerEvent& e) override;
    // The handle's parent, else the fill's parent.
    RectTransform* track() const override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

private:
    float Clean(float v) const override;
    void Place() override;

    Ref<RectTransform> fill_;
    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
};

class Scrollbar : public Cloneable<Scrollbar, AxisControl> {
public:
    // The value is clamped into [0, 1] and snapped to the steps.
    // The part of the track the handle covers, in [0, 1].
    float size() const noexcept { return size_; }
    void set_size(float s);
    // 0 or 1: continuous; otherwise that many values from 0 to 1.
    int steps() const noexcept { return steps_; }
    void set_steps(int n);

    void MoveToPointer(const PointerEvent& e) override;
    // The handle's parent.
    RectTransform* track() const override;

private:
    float Clean(float v) const override;
    void Place() override;

    float size_ = 0.2f;
    int steps_ = 0;
};

}  // namespace engine::ui
