/*
 * Slides a content rectangle behind a view rectangle. OnPointer writes the content's anchored
 * position as soon as a drag or wheel event arrives; LateUpdate then takes over bar movements,
 * coasts or springs the content, and compares the result with the snapshot of the previous late
 * phase to update the bars and send the notice. ViewBox and ContentBox measure in the view's local
 * space, and EdgeOffset turns those boxes into the correction that drags, wheel steps and coasting
 * share. These helpers do not check for a missing content or view, so a caller has to establish
 * both first, as Ready() does.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/runtime/time.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/slider.h"

namespace engine::ui {

namespace {

// A pointer id of 0 or more passes whatever its button says; a negative id needs the left button.
bool PressButton(const PointerEvent& e) { return e.pointerId >= 0 || e.button == PointerButton::Left; }

bool Same(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

ScrollView::ScrollView() = default;
// Copies settings and references but no motion state: the copy starts without velocity, drag or
// snapshot, so its first late phase brings the bars in step without sending a notice.
ScrollView::ScrollView(const ScrollView& other)
    : Cloneable(other),
      PointerReceiver(other),
      onValueChanged(other.onValueChanged),
      content_(other.content_),
      viewport_(other.viewport_),
      hbar_(other.hbar_),
      vbar_(other.vbar_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movement_(other.movement_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      deceleration_(other.deceleration_),
      sensitivity_(other.sensitivity_) {}
ScrollView::~ScrollView() = default;

void ScrollView::set_elasticity(float s) {
    if (std::isfinite(s)) elasticity_ = std::max(0.0f, s);
}
void ScrollView::set_decelerationRate(float r) {
    // Infinities may pass here because clamping turns them into 0 or 1; only NaN has no place in
    // the range.
    if (!std::isnan(r)) deceleration_ = MathUtil::Clamp01(r);
}
void ScrollView::set_scrollSensitivity(float s) {
    if (std::isfinite(s)) sensitivity_ = s;
}
void ScrollView::set_velocity(Vector2 v) {
    if (Finite(v)) velocity_ = v;
}
void ScrollView::set_horizontalBar(Scrollbar* bar) {
    hbar_ = Ref<Scrollbar>(bar);
    // Counting the bar's present value as already seen keeps LateUpdate from taking the assignment
    // for a pointer move. Otherwise attaching a bar standing at 0.7 would throw the content to
    // 0.7.
    last_bar_[0] = bar ? bar->value() : 0;
    have_prev_ = false;  // the next late phase brings the bar in step
}
void ScrollView::set_verticalBar(Scrollbar* bar) {
    vbar_ = Ref<Scrollbar>(bar);
    last_bar_[1] = bar ? bar->value() : 0;
    have_prev_ = false;
}

RectTransform* ScrollView::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

bool ScrollView::Ready() const { return isLive() && content_ && viewRect(); }

ScrollView::Box ScrollView::ViewBox() const {
    Rect r = viewRect()->rect();
    return {r.min(), r.max()};
}

ScrollView::Box ScrollView::ContentBox() const {
    RectTransform* view = viewRect();
    RectTransform* c = content_.get();
    // Starts inside out, so the first corner replaces both bounds. Taking the minimum and maximum
    // over the corners also covers content that is rotated or scaled relative to the view.
    Box b{{MathUtil::kInf, MathUtil::kInf}, {-MathUtil::kInf, -MathUtil::kInf}};
    for (const Vector3& w : c->WorldCorners()) {
        Vector3 p = view->PointToLocal(w);
        b.min = Vector2::Min(b.min, {p.x, p.y});
        b.max = Vector2::Max(b.max, {p.x, p.y});
    }
    if (!Finite(b.min) || !Finite(b.max)) return {};
    // Content smaller than the view counts as view-sized around its pivot.
    Box v = ViewBox();
    // With a view 100 wide, content 60 wide and pivot 0.5, the excess of 40 widens the box by 20
    // on either side; with pivot 0 all 40 go to the right.
    for (int a = 0; a < 2; ++a) {
        float excess = v.size()[a] - b.size()[a];
        if (excess > 0) {
            float pivot = c->pivot()[a];
            b.min[a] -= excess * pivot;
            b.max[a] += excess * (1 - pivot);
        }
    }
    return b;
}

// For a view spanning 0 to 100, content that would span 10 to 210 gives -10, and content that
// would span -110 to 90 gives +10. ContentBox makes the content at least view-sized, so closing
// the gap at one edge does not open one at the other.
Vector2 ScrollView::EdgeOffset(Vector2 delta) const {
    Vector2 off;
    if (movement_ == ScrollMovement::Unrestricted) return off;
    Box v = ViewBox(), c = ContentBox();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal_ : vertical_)) continue;
        float mn = c.min[a] + delta[a], mx = c.max[a] + delta[a];
        if (mn > v.min[a])
            off[a] = v.min[a] - mn;
        else if (mx < v.max[a])
            off[a] = v.max[a] - mx;
    }
    return off;
}

// Past an edge by 100 in a view of 200: 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275) * 200 moves
// the content about 43. The sign of the overshoot is kept.
float ScrollView::Stretched(float over, float viewSize) {
    if (!(viewSize > 0) || !std::isfinite(over)) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

float ScrollView::Coast(float pos, float offset, float& velocity, ScrollMovement movement, bool inertia,
                        float elasticity, float deceleration, float dt) {
    // The spring comes before inertia and works with inertia off too. It takes over the current
    // velocity, so content coasting past an edge turns back without a jolt.
    if (movement == ScrollMovement::Elastic && offset != 0) {
        float v = velocity;
        pos = MathUtil::Spring(pos, pos + offset, v, elasticity, MathUtil::kInf, dt);
        velocity = std::fabs(v) < 1 ? 0 : v;
    } else if (inertia) {
        // Raising the rate to the power dt makes the decay independent of the frame rate: at
        // 0.135, half a second leaves about 0.37 of the speed, and two such steps leave 0.135.
        float v = velocity * std::pow(deceleration, dt);
        velocity = std::fabs(v) < 1 ? 0 : v;
        pos += velocity * dt;
    } else {
        velocity = 0;
    }
    return pos;
}

// Axes that are switched off keep their present position, so callers can pass a full vector
// without masking it.
void ScrollView::SetContentPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c || !Finite(p)) return;
    Vector2 a = c->anchoredPosition();
    if (horizontal_) a.x = p.x;
    if (vertical_) a.y = p.y;
    if (a != c->anchoredPosition()) c->set_anchoredPosition(a);
}

// With a view from 0 to 100 and content from -50 to 250, 200 units are hidden and 50 of them lie
// before the view, giving 0.25. The result is not clamped: content pulled past an edge reads below
// 0 or above 1.
Vector2 ScrollView::normalizedPosition() const {
    if (!content_ || !viewRect()) return {};
    Box v = ViewBox(), c = ContentBox();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        if (hidden > 1e-4f) out[a] = (v.min[a] - c.min[a]) / hidden;
    }
    return out;
}

void ScrollView::set_normalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

// The inverse of normalizedPosition: 0.25 with 200 hidden units puts the content's lower edge 50
// below the view's. The distance is measured in the view's space and added to the anchored
// position, which relies on both using the same units. The horizontal and vertical flags are not
// consulted here.
void ScrollView::SetNormalized(int axis, float value) {
    RectTransform* ct = content_.get();
    if (!ct || !viewRect() || !std::isfinite(value)) return;
    Box v = ViewBox(), c = ContentBox();
    float hidden = c.size()[axis] - v.size()[axis];
    if (!(hidden > 1e-4f)) return;
    float delta = (v.min[axis] - value * hidden) - c.min[axis];
    Vector2 a = ct->anchoredPosition();
    a[axis] += delta;
    if (a != ct->anchoredPosition()) ct->set_anchoredPosition(a);
}

std::uint32_t ScrollView::pointerKinds() const {
    return KindBit(PointerKind::PotentialDrag) | KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::Drag) |
           KindBit(PointerKind::EndDrag) | KindBit(PointerKind::Scroll);
}

void ScrollView::OnPointer(PointerKind kind, PointerEvent& e) {
    if (!Ready()) return;
    RectTransform* view = viewRect();
    RectTransform* ct = content_.get();
    switch (kind) {
        case PointerKind::PotentialDrag:
            // A press catches coasting content even if it never grows into a drag.
            if (PressButton(e)) velocity_ = {};
            return;
        case PointerKind::BeginDrag:
            if (!PressButton(e)) return;
            if (!ScreenToLocalPoint(view, e.position, e.pressCamera(), pointer_start_)) return;
            content_start_ = ct->anchoredPosition();
            dragging_ = true;
            return;
        case PointerKind::Drag: {
            if (!dragging_ || !PressButton(e)) return;
            Vector2 local;
            if (!ScreenToLocalPoint(view, e.position, e.pressCamera(), local)) return;
            // Working from the start of the drag, not from the last event, keeps corrections from
            // piling up: after a pull past an edge, the content meets the pointer again once it
            // comes back.
            Vector2 pos = content_start_ + (local - pointer_start_);
            Vector2 off = EdgeOffset(pos - ct->anchoredPosition());
            pos += off;
            if (movement_ == ScrollMovement::Elastic) {
                Vector2 vs = ViewBox().size();
                // At this point pos lies exactly on the edge; the damped part of the overshoot is
                // put back on top. An offset of -100 in a view of 200 leaves the content about 43
                // past the edge.
                for (int a = 0; a < 2; ++a)
                    if (off[a] != 0) pos[a] -= Stretched(off[a], vs[a]);
            }
            SetContentPosition(pos);
            return;
        }
        case PointerKind::EndDrag:
            if (PressButton(e)) dragging_ = false;
            return;
        case PointerKind::Scroll: {
            Vector2 d = e.scrollDelta;
            if (!Finite(d)) return;
            // The wheel moves the view; the content goes the other way.
            if (vertical_ && !horizontal_) {
                // With a single free axis the larger wheel component drives it, so a sideways
                // wheel still scrolls a vertical list: a delta of (3, 1) becomes (0, 3).
                if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
                d.x = 0;
            } else if (horizontal_ && !vertical_) {
                if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
                d.y = 0;
            }
            Vector2 pos = ct->anchoredPosition() - d * sensitivity_;
            // Elastic content may overshoot here; the next late phase springs it back.
            if (movement_ == ScrollMovement::Clamped) pos += EdgeOffset(pos - ct->anchoredPosition());
            SetContentPosition(pos);
            return;
        }
        default: return;
    }
}

void ScrollView::SyncBars() {
    Box v = ViewBox(), c = ContentBox();
    Vector2 n = normalizedPosition();
    Scrollbar* bars[2] = {hbar_.get(), vbar_.get()};
    for (int a = 0; a < 2; ++a) {
        Scrollbar* b = bars[a];
        if (!b) continue;
        float cs = c.size()[a];
        // The bar's size is the visible share: a view of 100 over content of 400 gives 0.25.
        b->set_size(cs > 0 ? v.size()[a] / cs : 1);
        b->SetValueQuietly(n[a]);
        // Read back from the bar, not taken from n, since a bar with steps rounds what it is
        // given. Storing n would make that rounding look like a pointer move in the next late
        // phase.
        last_bar_[a] = b->value();
    }
}

void ScrollView::LateUpdate() {
    if (!Ready()) return;
    RectTransform* ct = content_.get();
    float dt = Time::unscaledFrameTime();

    // A scrollbar moved by the pointer since the last late phase moves the content.
    Scrollbar* bars[2] = {hbar_.get(), vbar_.get()};
    for (int a = 0; a < 2; ++a)
        if (bars[a] && std::fabs(bars[a]->value() - last_bar_[a]) > 1e-6f) {
            last_bar_[a] = bars[a]->value();
            SetNormalized(a, last_bar_[a]);
            // Leftover speed would carry the content away from where the bar has just put it.
            velocity_[a] = 0;
        }

    // Measured after the bars have acted, so the spring sees the position they set.
    Vector2 offset = EdgeOffset({});
    Vector2 pos = ct->anchoredPosition();
    if (!dragging_ && dt > 0 && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        for (int a = 0; a < 2; ++a) {
            if (!(a == 0 ? horizontal_ : vertical_)) {
                velocity_[a] = 0;
                continue;
            }
            pos[a] = Coast(pos[a], offset[a], velocity_[a], movement_, inertia_, elasticity_, deceleration_, dt);
        }
        if (movement_ == ScrollMovement::Clamped) pos += EdgeOffset(pos - ct->anchoredPosition());
        SetContentPosition(pos);
    }
    if (dragging_ && inertia_ && dt > 0 && have_prev_) {
        Vector2 moved = (ct->anchoredPosition() - prev_position_) / dt;
        // Blends towards the measured speed so that one uneven frame does not decide the release
        // velocity. At dt 0.016 the weight is 0.16: a jump of 8 units (500 per second) lifts a
        // velocity of 0 to 80. This must run before prev_position_ is overwritten below.
        velocity_ = Vector2::LerpFree(velocity_, moved, std::min(1.0f, dt * 10));
    }

    Box v = ViewBox(), c = ContentBox();
    Vector2 now = ct->anchoredPosition();
    bool changed = have_prev_ && (!Same(now, prev_position_) || !Same(v.min, prev_view_.min) ||
                                  !Same(v.max, prev_view_.max) || !Same(c.min, prev_content_.min) ||
                                  !Same(c.max, prev_content_.max));
    bool first = !have_prev_;
    // The snapshot is stored before listeners run, so content moved by a listener counts as a
    // change in the next late phase.
    prev_position_ = now;
    prev_view_ = v;
    prev_content_ = c;
    have_prev_ = true;
    if (changed || first) SyncBars();
    if (changed) onValueChanged(normalizedPosition());
}

void ScrollView::OnDeactivated() {
    dragging_ = false;
    velocity_ = {};
    // Whatever moves while the view is inactive then yields neither a notice nor a false velocity
    // on return.
    have_prev_ = false;
}

void ScrollView::RetargetCopiedReferences(const CopyMap& copies) {
    content_ = Retarget(copies, content_);
    viewport_ = Retarget(copies, viewport_);
    hbar_ = Retarget(copies, hbar_);
    vbar_ = Retarget(copies, vbar_);
}

}  // namespace engine::ui
