/*
 * Turns anchors, pivot, size delta and anchored position into a local position, and carries a
 * change of rectangle down the tree. The setters store their value and place the element; if its
 * rectangle then differs from last_rect_, UI components hear of a new size and each child rect
 * transform is placed in turn. In the other direction, a position written through Transform is
 * turned back into an anchored position, and the placing_ and reparenting_ flags keep the two
 * directions from feeding each other. The rectangle is recomputed from the parent chain at each
 * call; last_rect_ serves only to detect changes.
 */
#include "engine/ui/rect_transform.h"

#include "engine/object/scratch_lists.h"
#include "engine/ui/rebuild.h"
#include "engine/ui/ui_component.h"

namespace engine {

namespace {

Vector2 LerpEach(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Exact, without a tolerance. A NaN compares unequal even to itself, so a rectangle holding one
// counts as changed on each check.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Null is accepted, so callers pass sceneObject() unchecked.
void ForEachUi(SceneObject* go, void (ui::UiComponent::*notice)()) {
    if (!go) return;
    // Index loop: a notice may add components.
    for (std::size_t i = 0; i < go->componentCount(); ++i)
        if (auto* u = dynamic_cast<ui::UiComponent*>(go->ComponentAt(i))) (u->*notice)();
}

}  // namespace

// Seeds the cache with the default rectangle, 100 by 100 at (-50, -50), so the first Place sends
// nothing unless the rectangle differs.
RectTransform::RectTransform() { last_rect_ = rect(); }
// The driven bits are copied but driven_by_ is not, so ClearDriven from any object can clear them
// on the copy. The guard flags and layout queue marks start at their defaults, because the copy
// itself is not in the queue.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchor_min_(other.anchor_min_),
      anchor_max_(other.anchor_max_),
      pivot_(other.pivot_),
      size_delta_(other.size_delta_),
      anchored_(other.anchored_),
      last_rect_(other.last_rect_),
      driven_(other.driven_) {}
RectTransform::~RectTransform() = default;

// Recursive: the parent's rect() asks for its own parent's rectangle, up to a root or a plain
// Transform.
Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

// With a parent rectangle from x -100, 200 wide, anchors 0 and 1 and pivot 0.25, the reference is
// -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    Vector2 a = LerpEach(anchor_min_, anchor_max_, pivot_);
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

// A parent 200 wide, anchors 0 and 1 and a size delta of -20 give 180. Nothing is clamped, so a
// large negative delta gives a negative size.
Vector2 RectTransform::SizeNow() const {
    Rect pr = parentRect();
    return {pr.width * (anchor_max_.x - anchor_min_.x) + size_delta_.x,
            pr.height * (anchor_max_.y - anchor_min_.y) + size_delta_.y};
}

Rect RectTransform::rect() const {
    Vector2 s = SizeNow();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::set_anchorMin(Vector2 v) {
    anchor_min_ = v;
    Place();
}
void RectTransform::set_anchorMax(Vector2 v) {
    anchor_max_ = v;
    Place();
}
void RectTransform::set_pivot(Vector2 v) {
    pivot_ = v;
    Place();
}
void RectTransform::set_sizeDelta(Vector2 v) {
    size_delta_ = v;
    Place();
}
void RectTransform::set_anchoredPosition(Vector2 v) {
    anchored_ = v;
    Place();
}
void RectTransform::set_anchoredPosition3D(Vector3 v) {
    anchored_ = {v.x, v.y};
    // Place would keep the old z, so the position is written here, under the same guard.
    placing_ = true;
    Vector2 r = AnchorReference();
    set_localPosition({r.x + v.x, r.y + v.y, v.z});
    placing_ = false;
    SizeMaybeChanged();
}

Vector2 RectTransform::lowerLeftOffset() const {
    // The corner's offset from its anchor: anchored position minus the pivot's share of the size delta.
    return {anchored_.x - size_delta_.x * pivot_.x, anchored_.y - size_delta_.y * pivot_.y};
}
Vector2 RectTransform::upperRightOffset() const {
    return {anchored_.x + size_delta_.x * (1 - pivot_.x), anchored_.y + size_delta_.y * (1 - pivot_.y)};
}
// The pivot moves by the share of d that leaves the upper-right corner still. With anchored 0,
// delta 100 and pivot 0.5 the offsets are -50 and 50; setting -30 gives d 20, delta 80 and
// anchored 10, so the corners are at -30 and 50.
void RectTransform::set_lowerLeftOffset(Vector2 v) {
    Vector2 d = v - lowerLeftOffset();
    size_delta_ = size_delta_ - d;
    anchored_ = anchored_ + Vector2(d.x * (1 - pivot_.x), d.y * (1 - pivot_.y));
    Place();
}
void RectTransform::set_upperRightOffset(Vector2 v) {
    Vector2 d = v - upperRightOffset();
    size_delta_ = size_delta_ + d;
    anchored_ = anchored_ + Vector2(d.x * pivot_.x, d.y * pivot_.y);
    Place();
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
    Rect r = rect();
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    std::array<Vector3, 4> c = LocalCorners();
    Matrix4x4 m = localToWorld();
    for (auto& p : c) p = m.MapPoint(p);
    return c;
}

// Solves SizeNow for the size delta: size 150 in a parent of 200 with an anchor span of 0.5 gives
// 150 - 100 = 50.
void RectTransform::SetSizeAlong(Axis axis, float size) {
    int i = axis == Axis::Vertical ? 1 : 0;
    Rect pr = parentRect();
    float parentSize = i ? pr.height : pr.width;
    float span = i ? anchor_max_.y - anchor_min_.y : anchor_max_.x - anchor_min_.x;
    Vector2 sd = size_delta_;
    sd[i] = size - parentSize * span;
    size_delta_ = sd;
    Place();
}

void RectTransform::PlaceAtEdge(RectEdge edge, float inset, float size) {
    int i = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    anchor_min_[i] = anchor;
    anchor_max_[i] = anchor;
    size_delta_[i] = size;
    float p = pivot_[i];
    // Inset 10, size 40 and pivot 0.5 give 30 from the left or bottom, and -30 from the right or
    // top, where the outer edge lands at -30 + 20 = -10.
    anchored_[i] = fromEnd ? -inset - size * (1 - p) : inset + size * p;
    Place();
}

void RectTransform::SetDriven(const Object* by, std::uint32_t values) {
    driven_by_ = Ref<const Object>(by);
    driven_ = values;
}

// A controller cannot clear marks that another one holds now; with no driver recorded, any caller
// can.
void RectTransform::ClearDriven(const Object* by) {
    if (driven_by_.get() == by || !driven_by_) {
        driven_by_.reset();
        driven_ = 0;
    }
}

void RectTransform::Refresh() { Place(); }

void RectTransform::Place() {
    placing_ = true;
    Vector2 r = AnchorReference();
    Vector3 lp = localPosition();
    set_localPosition({r.x + anchored_.x, r.y + anchored_.y, lp.z});
    // The guard drops before the notices go out, so a notice that moves this element through
    // Transform still updates anchored_.
    placing_ = false;
    SizeMaybeChanged();
}

void RectTransform::SizeMaybeChanged() {
    Rect now = rect();
    if (SameRect(now, last_rect_)) return;
    // A pivot change shifts the rectangle without resizing it: the children are placed again, but
    // no size notice is sent.
    bool resized = now.width != last_rect_.width || now.height != last_rect_.height;
    // Stored before the notices, so a nested call that finds the same rectangle returns at once.
    last_rect_ = now;
    if (resized) ForEachUi(sceneObject(), &ui::UiComponent::OnRectResized);
    // Children measure from this rectangle, which moved or changed size. Their notices may
    // change the child list: the walk goes over a copy, one reused list per nesting depth.
    static auto* pool = new ScratchLists<Transform*>();
    ScratchLists<Transform*>::Lease kids(*pool);
    kids->assign(children().begin(), children().end());
    for (Transform* c : *kids)
        if (auto* rc = dynamic_cast<RectTransform*>(c)) rc->Place();
}

// While reparenting_ is set, anchored_ must survive, because OnParentChanged may place the element
// from it.
void RectTransform::OnPlacementChanged() {
    if (placing_ || reparenting_) return;
    Vector2 r = AnchorReference();
    Vector3 lp = localPosition();
    anchored_ = {lp.x - r.x, lp.y - r.y};
}

void RectTransform::OnParentChanged(Transform* oldParent, bool keptWorld) {
    // Keeping the world placement re-derives the anchored position from the recomputed local
    // one; keeping the local values keeps the rect values and re-places against the new parent.
    reparenting_ = false;
    if (keptWorld) {
        OnPlacementChanged();
        SizeMaybeChanged();
    } else {
        Place();
    }
    ForEachUi(sceneObject(), &ui::UiComponent::OnParentChanged);
    // When the old parent is also the new one, it is notified once, by the next line.
    if (oldParent && oldParent != parent()) ForEachUi(oldParent->sceneObject(), &ui::UiComponent::OnChildrenChanged);
    if (parent()) ForEachUi(parent()->sceneObject(), &ui::UiComponent::OnChildrenChanged);
}

void RectTransform::OnSiblingOrderChanged() {
    if (parent()) ForEachUi(parent()->sceneObject(), &ui::UiComponent::OnChildrenChanged);
}

void RectTransform::OnActiveInTreeChanged() {
    // A layout group lays out its active children; an inactive parent lays out nothing anyway.
    Transform* p = parent();
    if (p && p->sceneObject() && p->sceneObject()->activeInTree())
        ForEachUi(p->sceneObject(), &ui::UiComponent::OnChildrenChanged);
}

}  // namespace engine
