#pragma once
// The scroll view: content larger than its viewport, moved by dragging, the scroll wheel, or
// code, with inertia after a drag and an elastic or hard stop at the edges.
//
// Expected arrangement: the content is a child of the viewport (the scroll view's own rectangle
// when no viewport is set); content positions are its anchored position in the viewport's units.
// Along an axis where the content is smaller than the viewport, the content counts as viewport-
// sized around its pivot, so it stays put (clamped) or springs back (elastic).
//
// Movement types: Unrestricted (no edges), Elastic (a drag past an edge stretches less and less;
// released, it springs back over about `elasticity` seconds), Clamped (never past an edge).
// After a drag with inertia on, the content keeps the drag's velocity, which decays by
// decelerationRate per second (0.135: to 13.5 % after one second) until it is below 1 unit/s.
//
// Normalised position: per axis 0 when the content's left (bottom) edge lies at the viewport's
// left (bottom) edge, 1 at the other end; 0 along an axis where nothing is hidden.
//
// The late frame phase moves the content (unscaled time) and sends onValueChanged with the
// normalised position whenever the content, its size or the viewport changed since the last
// late phase. Drags go through the event system with its drag threshold; only the left button and
// fingers drag. Main thread only.
#include <cstdint>

#include "engine/math/vector.h"
#include "engine/ui/notice.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

enum class ScrollMovement { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollView : public Cloneable<ScrollView, UiComponent>, public PointerReceiver {
public:
    ScrollView();
    ScrollView(const ScrollView& other);
    ~ScrollView() override;

    RectTransform* content() const noexcept { return content_.get(); }
    void set_content(RectTransform* rt) { content_ = Ref<RectTransform>(rt); }
    // Null: the scroll view's own rectangle.
    RectTransform* viewport() const noexcept { return viewport_.get(); }
    void set_viewport(RectTransform* rt) { viewport_ = Ref<RectTransform>(rt); }
    RectTransform* viewRect() const;

    bool horizontal() const noexcept { return horizontal_; }
    void set_horizontal(bool v) noexcept { horizontal_ = v; }
    bool vertical() const noexcept { return vertical_; }
    void set_vertical(bool v) noexcept { vertical_ = v; }
    ScrollMovement movementType() const noexcept { return movement_; }
    void set_movementType(ScrollMovement m) noexcept { movement_ = m; }
    // Seconds an elastic spring-back takes, roughly; kept at 0 or more.
    float elasticity() const noexcept { return elasticity_; }
    void set_elasticity(float s);
    bool inertia() const noexcept { return inertia_; }
    void set_inertia(bool v) noexcept { inertia_ = v; }
    // Part of the velocity kept after one second, in [0, 1].
    float decelerationRate() const noexcept { return deceleration_; }
    void set_decelerationRate(float r);
    // Content units per unit of scroll-wheel delta.
    float scrollSensitivity() const noexcept { return sensitivity_; }
    void set_scrollSensitivity(float s);

    // Scrollbars kept in step with the normalised position both ways (null: none).
    Scrollbar* horizontalBar() const noexcept { return hbar_.get(); }
    void set_horizontalBar(Scrollbar* bar);
    Scrollbar* verticalBar() const noexcept { return vbar_.get(); }
    void set_verticalBar(Scrollbar* bar);

    // Content units per second.
    Vector2 velocity() const noexcept { return velocity_; }
    void set_velocity(Vector2 v);
    void StopMoving() { velocity_ = {}; }
    bool dragging() const noexcept { return dragging_; }

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(Vector2 p);
    float horizontalPosition() const { return normalizedPosition().x; }
    void set_horizontalPosition(float v) { SetNormalized(0, v); }
    float verticalPosition() const { return normalizedPosition().y; }
    void set_verticalPosition(float v) { SetNormalized(1, v); }

    Notice<Vector2> onValueChanged;

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
    void LateUpdate() override;
    void OnDeactivated() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

    // How far a drag `overStretch` units past an edge actually moves the content in a view of
    // `viewSize` units: less and less, never more than the view.
    static float Stretched(float overStretch, float viewSize);
    // One axis of free movement over `dt` seconds: an elastic spring back by `edgeOffset`, or
    // inertia decaying `velocity` (below 1 unit/s it stops), or nothing. Returns the new position
    // and updates `velocity`. Shared with the recycling scroll view.
    static float Coast(float position, float edgeOffset, float& velocity, ScrollMovement movement, bool inertia,
                       float elasticity, float decelerationRate, float dt);

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    bool Ready() const;
    Box ViewBox() const;
    Box ContentBox() const;
    // The move that brings the content, shifted by `delta`, back inside the view (zero along free
    // axes and for Unrestricted).
    Vector2 EdgeOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    void SetNormalized(int axis, float v);
    void SyncBars();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> hbar_;
    Ref<Scrollbar> vbar_;
    // Bar values as last set or seen, to tell a bar the pointer moved.
    float last_bar_[2] = {0, 0};
    bool horizontal_ = true;
    bool vertical_ = true;
    ScrollMovement movement_ = ScrollMovement::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float sensitivity_ = 1.0f;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointer_start_;
    Vector2 content_start_;
    // What the last late phase saw.
    Vector2 prev_position_;
    Box prev_view_{};
    Box prev_content_{};
    bool have_prev_ = false;
    bool syncing_bars_ = false;
};

}  // namespace engine::ui
