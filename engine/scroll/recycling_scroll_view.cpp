/*
 * Shows a long list through a few cells, taken from a provider when they come into view and given
 * back when they leave. cells_ holds consecutive items starting at item first_, and positions are
 * measured along the scroll axis in the view's space, growing from the list's start to its end.
 * Drags, the wheel, seeks and coasting all shift the content through MoveContent and then call
 * Sync, which adds and removes cells at both ends. Relayout places the cells, resizes the content
 * and holds one cell still, so these changes don't show as jumps.
 */
#include "engine/scroll/recycling_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/runtime/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/raycasters.h"

namespace engine::scroll {

namespace {

// A non-negative pointer id is accepted with any button; a negative one needs the left button.
bool PressButton(const ui::PointerEvent& e) { return e.pointerId >= 0 || e.button == ui::PointerButton::Left; }

// Tolerances that keep adding and removing at the view's edges from undoing each other: a cell
// that only touches the view's edge is not kept, and a gap smaller than kAddGap adds none.
constexpr float kAddGap = 0.01f;
// Smaller than kAddGap on purpose. With the view's end at 100, the last cell goes once the one
// before it, spacing aside, ends at 99.995 or later, while a cell is added only when the last one
// ends before 99.99. A removal therefore can't trigger the matching add.
constexpr float kRemoveGap = 0.005f;
constexpr float kArrived = 0.01f;

// For a source that is an Object, `owner` tells whether it still exists. A source of another type
// has no such check, so its owner has to keep it alive or unset it.
template <class T>
T* Live(T* p, const Ref<Object>& owner, bool owned) {
    if (!p) return nullptr;
    if (owned && !owner) return nullptr;
    return p;
}

}  // namespace

// ---- RecyclingScrollViewBase

RecyclingScrollViewBase::RecyclingScrollViewBase() = default;
// Settings and references are copied, but not the cells, the provider, the movement or the stop
// callback. A copy needs its own provider before it can show items.
RecyclingScrollViewBase::RecyclingScrollViewBase(const RecyclingScrollViewBase& other)
    : ui::UiComponent(other),
      ui::PointerReceiver(other),
      dragHook(other.dragHook),
      total_(other.total_),
      content_(other.content_),
      viewport_(other.viewport_),
      axis_(other.axis_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movement_(other.movement_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      deceleration_(other.deceleration_),
      sensitivity_(other.sensitivity_),
      spacing_(other.spacing_),
      padding_(other.padding_) {}
RecyclingScrollViewBase::~RecyclingScrollViewBase() = default;

CellProvider* RecyclingScrollViewBase::cellProvider() const {
    if (!provider_) return nullptr;
    if (provider_owned_ && !provider_owner_) return nullptr;
    return provider_;
}

// Whether the provider is an Object is recorded now, while the pointer is known to be good;
// cellProvider() later relies on the flag and the reference without touching the provider itself.
void RecyclingScrollViewBase::set_cellProvider(CellProvider* provider) {
    provider_ = provider;
    auto* obj = dynamic_cast<Object*>(provider);
    provider_owned_ = obj != nullptr;
    provider_owner_ = Ref<Object>(obj);
}

bool RecyclingScrollViewBase::SetMovementType(int type) {
    // Checked before the cast, so that movement_ can't hold a value outside the three modes.
    if (type < 0 || type > 2) return false;
    movement_ = static_cast<ui::ScrollMovement>(type);
    return true;
}

void RecyclingScrollViewBase::set_elasticity(float s) {
    if (std::isfinite(s)) elasticity_ = std::max(0.0f, s);
}
void RecyclingScrollViewBase::set_decelerationRate(float r) {
    // Infinity is let through because clamping turns it into 1 or 0; NaN would survive as a
    // meaningless rate.
    if (!std::isnan(r)) deceleration_ = MathUtil::Clamp01(r);
}
void RecyclingScrollViewBase::set_scrollSensitivity(float s) {
    if (std::isfinite(s)) sensitivity_ = s;
}
void RecyclingScrollViewBase::set_spacing(float s) {
    if (std::isfinite(s)) spacing_ = s;
}
void RecyclingScrollViewBase::set_padding(CellPadding p) {
    // All four sides are taken or none, so one bad value can't leave a half-changed padding.
    if (std::isfinite(p.left) && std::isfinite(p.right) && std::isfinite(p.top) && std::isfinite(p.bottom))
        padding_ = p;
}
void RecyclingScrollViewBase::set_velocity(float v) {
    if (std::isfinite(v)) velocity_ = v;
}

RectTransform* RecyclingScrollViewBase::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

Transform* RecyclingScrollViewBase::CellAt(int position) const {
    if (position < 0 || position >= cellCount()) return nullptr;
    return cells_[static_cast<std::size_t>(position)].transform.get();
}

bool RecyclingScrollViewBase::Ready() const { return content_ && viewRect(); }

bool RecyclingScrollViewBase::AxisEnabled() const {
    return axis_ == LayoutAxis::Vertical ? vertical_ : horizontal_;
}

float RecyclingScrollViewBase::PadStart() const {
    return axis_ == LayoutAxis::Vertical ? padding_.top : padding_.left;
}
float RecyclingScrollViewBase::PadEnd() const {
    return axis_ == LayoutAxis::Vertical ? padding_.bottom : padding_.right;
}

float RecyclingScrollViewBase::ViewLength() const {
    Rect r = viewRect()->rect();
    return std::fabs(axis_ == LayoutAxis::Vertical ? r.height : r.width);
}

float RecyclingScrollViewBase::ViewStart() const {
    Rect r = viewRect()->rect();
    // The local y axis points up while list positions grow downwards, hence the minus sign, here
    // and wherever a vertical position is read.
    return axis_ == LayoutAxis::Vertical ? -r.top() : r.left();
}

// Converts the content's corners into the view's space and takes the smallest, so a content scaled
// or offset by its parents is still measured in view units.
float RecyclingScrollViewBase::ContentStart() const {
    RectTransform* view = viewRect();
    float best = MathUtil::kInf;
    for (const Vector3& w : content_->WorldCorners()) {
        Vector3 p = view->PointToLocal(w);
        best = std::min(best, axis_ == LayoutAxis::Vertical ? -p.y : p.x);
    }
    return std::isfinite(best) ? best : 0.0f;
}

float RecyclingScrollViewBase::ContentLength() const {
    RectTransform* view = viewRect();
    float lo = MathUtil::kInf, hi = -MathUtil::kInf;
    for (const Vector3& w : content_->WorldCorners()) {
        Vector3 p = view->PointToLocal(w);
        float u = axis_ == LayoutAxis::Vertical ? -p.y : p.x;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    return std::isfinite(hi - lo) ? hi - lo : 0.0f;
}

// Gives the correction that would bring the list's edge back to the view's edge if the content
// first moved by `delta`. An edge counts only while the first or last item has a cell, since the
// real length beyond the cells is unknown. In a view from 0 to 100, a list starting at 20 gives
// -20, and one ending at 70 gives 30.
float RecyclingScrollViewBase::EdgeOffset(float delta) const {
    if (movement_ == ui::ScrollMovement::Unrestricted) return 0;
    bool atStart = first_ <= 0;
    bool atEnd = first_ + cellCount() >= total_;
    if (!atStart && !atEnd) return 0;
    float vs = ViewStart(), len = ViewLength();
    float lo = ContentStart() + delta;
    float hi = lo + ContentLength();
    if (atStart && atEnd && hi - lo < len) {
        // The whole list is shorter than the view: it counts as view-sized around its pivot.
        Vector2 pivot = content_->pivot();
        float fromStart = axis_ == LayoutAxis::Vertical ? 1 - pivot.y : pivot.x;
        // For a 60 long list in a 100 long view the excess is 40. With the pivot in the middle
        // each side gets 20, so the list rests from 20 to 80; with the pivot at the start it rests
        // from 0 to 60.
        float excess = len - (hi - lo);
        lo -= excess * fromStart;
        hi += excess * (1 - fromStart);
    }
    if (atStart && lo > vs) return vs - lo;
    if (atEnd && hi < vs + len) return vs + len - hi;
    return 0;
}

// Positive `delta` moves the content towards the list's end side: down or right. `travel` marks
// motion the user should feel, which LateUpdate turns into velocity. Layout corrections pass false
// and shift the drag's reference instead, so neither the velocity nor the drag reacts to them.
void RecyclingScrollViewBase::MoveContent(float delta, bool travel) {
    if (!std::isfinite(delta) || delta == 0) return;
    RectTransform* c = content_.get();
    Vector2 a = c->anchoredPosition();
    if (axis_ == LayoutAxis::Vertical)
        a.y -= delta;
    else
        a.x += delta;
    c->set_anchoredPosition(a);
    if (travel)
        travel_ += delta;
    else
        content_start_ += delta;  // a drag in progress keeps its grip on the same cells
}

// Gives the cell's length along the scroll axis, or 0 for a transform without a rectangle. A
// layout's preferred size is used only if positive and finite; otherwise the current rectangle
// decides.
float RecyclingScrollViewBase::Measure(Transform& t) const {
    auto* rt = dynamic_cast<RectTransform*>(&t);
    if (!rt) return 0;
    Axis axis = axis_ == LayoutAxis::Vertical ? Axis::Vertical : Axis::Horizontal;
    // A cell that lays itself out (a layout group or a layout element on it) reports its size.
    bool laysOut = false;
    if (SceneObject* go = rt->sceneObject())
        for (std::size_t i = 0; i < go->componentCount() && !laysOut; ++i) {
            Component* c = go->ComponentAt(i);
            auto* ui = dynamic_cast<ui::UiComponent*>(c);
            if (!ui) continue;
            laysOut = ui->layoutDriver() != nullptr || dynamic_cast<ui::LayoutElement*>(ui) != nullptr;
        }
    if (laysOut) {
        float pref = ui::LayoutSize(rt, axis, ui::Measure::Preferred);
        if (pref > 0 && std::isfinite(pref)) return pref;
    }
    Rect r = rt->rect();
    float v = std::fabs(axis_ == LayoutAxis::Vertical ? r.height : r.width);
    return std::isfinite(v) ? v : 0.0f;
}

// `start` is the distance from the content's start edge to the cell's. The anchors are forced to
// the start edge, centred across, so that later resizing of the content doesn't stretch the cell.
// Values that already match aren't written again.
void RecyclingScrollViewBase::Place(Cell& c, float start) {
    auto* rt = dynamic_cast<RectTransform*>(c.transform.get());
    if (!rt) return;
    Vector2 pivot = rt->pivot();
    if (axis_ == LayoutAxis::Vertical) {
        Vector2 anchor{0.5f, 1};
        if (rt->anchorMin() != anchor) rt->set_anchorMin(anchor);
        if (rt->anchorMax() != anchor) rt->set_anchorMax(anchor);
        // The anchored position refers to the pivot. A cell starting at 100 with length 40 and
        // pivot 0.5 goes to y = -(100 + 20) = -120. Padding of 10 left and 4 right moves it 3 to
        // the right, the middle of the padded width.
        Vector2 p{(padding_.left - padding_.right) / 2, -(start + (1 - pivot.y) * c.length)};
        if (rt->anchoredPosition() != p) rt->set_anchoredPosition(p);
    } else {
        Vector2 anchor{0, 0.5f};
        if (rt->anchorMin() != anchor) rt->set_anchorMin(anchor);
        if (rt->anchorMax() != anchor) rt->set_anchorMax(anchor);
        Vector2 p{start + pivot.x * c.length, (padding_.bottom - padding_.top) / 2};
        if (rt->anchoredPosition() != p) rt->set_anchoredPosition(p);
    }
}

// Distance from the content's start to the cell at `position`. With start padding 10, spacing 5
// and lengths 50 and 30, position 1 is at 65 and position 2 at 100, where a third cell would
// start.
float RecyclingScrollViewBase::CellOffset(int position) const {
    float d = PadStart();
    for (int i = 0; i < position && i < cellCount(); ++i) d += cells_[static_cast<std::size_t>(i)].length + spacing_;
    return d;
}

// Lays out all cells, fits the content to them, then moves the content so that the cell at
// `refPosition` starts at `refStart` in the view. A position without a cell, such as -1, keeps the
// content's own start in place instead.
void RecyclingScrollViewBase::Relayout(int refPosition, float refStart) {
    // Read before the resize, which may shift the start edge depending on the pivot.
    float start = ContentStart();
    float d = PadStart();
    for (Cell& c : cells_) {
        Place(c, d);
        d += c.length + spacing_;
    }
    // The loop adds spacing after each cell, and the last one has no neighbour. Lengths 50 and 30
    // with padding 10 at both ends and spacing 5 make 100 - 5 + 10 = 105.
    if (!cells_.empty()) d -= spacing_;
    float length = std::max(0.0f, d + PadEnd());
    Axis axis = axis_ == LayoutAxis::Vertical ? Axis::Vertical : Axis::Horizontal;
    Rect r = content_->rect();
    float now = axis_ == LayoutAxis::Vertical ? r.height : r.width;
    if (std::fabs(now - length) > 1e-4f) content_->SetSizeAlong(axis, length);
    if (refPosition >= 0 && refPosition < cellCount())
        MoveContent(refStart - (ContentStart() + CellOffset(refPosition)), false);
    else
        MoveContent(start - ContentStart(), false);
}

void RecyclingScrollViewBase::RelayoutKeepingFirst() {
    if (cells_.empty()) {
        Relayout(-1, 0);
        return;
    }
    Relayout(0, ContentStart() + PadStart());
}

// Without a provider there is nobody to take the cell back, so its scene object is destroyed. A
// cell already destroyed is skipped.
void RecyclingScrollViewBase::ReturnCell(Cell& c) {
    Transform* t = c.transform.get();
    if (!t) return;
    if (CellProvider* p = cellProvider())
        p->ReturnObject(*t);
    else
        Object::Destroy(t->sceneObject());
}

void RecyclingScrollViewBase::ReturnAll() {
    // Taken out first: a provider that calls back into the view sees it empty.
    std::vector<Cell> gone;
    gone.swap(cells_);
    for (Cell& c : gone) ReturnCell(c);
    gone.clear();
    if (cells_.empty()) cells_.swap(gone);  // keep the capacity
}

// Returns null when the provider has nothing to give; an object that can't be laid out goes
// straight back, so it isn't lost to the provider.
Transform* RecyclingScrollViewBase::TakeCell(CellProvider& p, int index) {
    SceneObject* go = p.GetObject(index);
    if (!go || !go->transform()) return nullptr;
    Transform* t = go->transform();
    if (!dynamic_cast<RectTransform*>(t)) {
        p.ReturnObject(*t);
        return nullptr;
    }
    // Sibling order is left alone: cells never overlap, and reordering costs the engine a list.
    t->SetParent(content_.get(), false);
    // A provider may hand out objects it keeps inactive.
    if (!go->activeOwn()) go->SetActive(true);
    return t;
}

// Adds the item after the last cell, or item first_ when there are no cells. False means nothing
// could be added, which lets the loop in Sync end.
bool RecyclingScrollViewBase::AddAtEnd() {
    CellProvider* p = cellProvider();
    int index = first_ + cellCount();
    if (!p || index >= total_ || index < 0) return false;
    float ref = ContentStart() + PadStart();
    Transform* t = TakeCell(*p, index);
    if (!t) return false;
    // Listed before Fill, so a data source that asks the view for its cells finds this one. The
    // length stays 0 until the contents are in.
    cells_.push_back({Ref<Transform>(t), 0});
    Fill(*t, index);
    // Fill runs the data source's code, which may clear or replace the cells; the new cell is
    // measured only if it is still the last.
    if (!t->sceneObject() || cells_.empty() || cells_.back().transform.get() != t) return false;
    cells_.back().length = Measure(*t);
    Relayout(0, ref);
    return true;
}

bool RecyclingScrollViewBase::AddAtStart() {
    CellProvider* p = cellProvider();
    int index = first_ - 1;
    if (!p || index < 0 || index >= total_) return false;
    float ref = ContentStart() + PadStart();  // where the current first cell starts
    Transform* t = TakeCell(*p, index);
    if (!t) return false;
    bool hadCells = !cells_.empty();
    cells_.insert(cells_.begin(), Cell{Ref<Transform>(t), 0});
    // Lowered together with the insert and before Fill, so positions and item numbers agree when
    // the data source looks.
    first_ = index;
    Fill(*t, index);
    if (!t->sceneObject() || cells_.empty() || cells_.front().transform.get() != t) return false;
    cells_.front().length = Measure(*t);
    if (hadCells)
        Relayout(1, ref);
    else
        Relayout(0, ref);
    return true;
}

void RecyclingScrollViewBase::RemoveFirst() {
    if (cells_.empty()) return;
    // Where the second cell starts, taken while the first still counts. That cell becomes position
    // 0 and must not move.
    float ref = ContentStart() + CellOffset(1);
    Cell c = cells_.front();
    cells_.erase(cells_.begin());
    ++first_;
    // Called after the erase and the step of first_, so a provider that looks back at the view
    // sees a consistent list.
    ReturnCell(c);
    if (cells_.empty())
        Relayout(-1, 0);
    else
        Relayout(0, ref);
}

void RecyclingScrollViewBase::RemoveLast() {
    if (cells_.empty()) return;
    Cell c = cells_.back();
    cells_.pop_back();
    ReturnCell(c);
    RelayoutKeepingFirst();
}

// Brings the cells in line with the view and total_. An empty view stays empty unless `fromEmpty`
// is set, so ClearCells isn't undone by the next LateUpdate. syncing_ turns away nested calls from
// providers and data sources, which would change cells_ in the middle of a round.
void RecyclingScrollViewBase::Sync(bool fromEmpty) {
    if (!Ready() || syncing_) return;
    if (cells_.empty() && !fromEmpty) return;
    syncing_ = true;
    // Cells destroyed behind the view's back: start again from the same first cell and place.
    bool dead = false;
    for (const Cell& c : cells_) dead = dead || !c.transform;
    if (dead) {
        // Surviving cells are given back as well, since a gap in the middle would break the rule
        // that cells_ holds consecutive items.
        ReturnAll();
        Relayout(-1, 0);
        fromEmpty = true;
    }
    if (total_ <= 0) {
        if (!cells_.empty()) ReturnAll();
        first_ = 0;
        Relayout(-1, 0);
        syncing_ = false;
        return;
    }
    if (cells_.empty()) first_ = std::clamp(first_, 0, total_ - 1);
    while (first_ + cellCount() > total_ && !cells_.empty()) RemoveLast();
    // If the list shrinks to 10 while first_ is 20, all cells have just been removed and first_
    // becomes 9.
    if (cells_.empty()) first_ = std::clamp(first_, 0, total_ - 1);

    // Each round adds or removes at most one cell at each end; a long jump takes many rounds but
    // never holds more cells than the view needs plus one.
    long rounds = 4L * (static_cast<long>(total_) + cellCount()) + 8;
    bool changed = true;
    while (changed && rounds-- > 0) {
        changed = false;
        float vs = ViewStart(), ve = ViewEnd();
        if (cells_.empty()) {
            if (!fromEmpty) break;
            changed = AddAtEnd();
            if (!changed) break;
            continue;
        }
        float cs = ContentStart();
        // End side.
        const Cell& last = cells_.back();
        float lastStart = cs + CellOffset(cellCount() - 1);
        float lastEnd = lastStart + last.length;
        if (lastEnd < ve - kAddGap && first_ + cellCount() < total_) {
            // This may reallocate cells_ and leave `last` dangling; nothing after this point reads
            // it.
            changed = AddAtEnd() || changed;
        } else if (cellCount() > 1 && lastStart - spacing_ >= ve - kRemoveGap) {
            // One cell is kept even when it is out of view, because the next rounds measure from
            // it. After a far move each round can add a cell on one side and drop one on the other
            // until the cells reach the view.
            RemoveLast();
            changed = true;
        }
        // Start side.
        cs = ContentStart();
        // Measured afresh, since the step at the end may have resized or moved the content.
        float firstStart = cs + PadStart();
        float firstEnd = firstStart + cells_.front().length;
        if (firstStart > vs + kAddGap && first_ > 0) {
            changed = AddAtStart() || changed;
        } else if (cellCount() > 1 && firstEnd + spacing_ <= vs + kRemoveGap) {
            // The test is on where the second cell starts: once that is at the view's start,
            // within kRemoveGap, the first cell and its spacing are out of sight.
            RemoveFirst();
            changed = true;
        }
    }
    syncing_ = false;
}

// Rebuilds the cells with `startItem` beginning `contentOffset` before the view's start. The item
// and offset from GetFirstItem therefore restore the same place. Any seek or coasting ends without
// calling the stop callback.
void RecyclingScrollViewBase::RefillCells(int startItem, bool fillViewRect, float contentOffset) {
    velocity_ = 0;
    seek_.active = false;
    ReturnAll();
    if (!Ready()) return;
    if (!std::isfinite(contentOffset)) contentOffset = 0;
    first_ = total_ > 0 ? std::clamp(startItem, 0, total_ - 1) : 0;
    Relayout(-1, 0);
    MoveContent((ViewStart() - contentOffset) - (ContentStart() + PadStart()), false);
    Sync(true);
    if (fillViewRect && !cells_.empty() && first_ + cellCount() >= total_) {
        float lastEnd = ContentStart() + CellOffset(cellCount() - 1) + cells_.back().length;
        float ve = ViewEnd();
        if (lastEnd < ve) {
            // The list ran out before the view was full, so it is pulled to the view's end and
            // Sync adds earlier items. With a view of 100 and ten items of 30, starting at item 9
            // puts that item at 70 and adds items 8, 7 and 6 before it.
            MoveContent(ve - lastEnd, false);
            Sync();
            // Still short of the view: the whole list fits, so it sits against its start edge.
            if (first_ == 0) {
                float gap = ViewStart() - (ContentStart() + PadStart());
                // Two items of 30 were pulled to 40 through 100 by the move above; the gap of -40
                // takes them back to the start.
                if (gap < 0) MoveContent(gap, false);
            }
            Sync();
        }
    }
}

// Rebuilds the cells with an item at the view's end, counted back from the last: with 10 items,
// `endItem` 2 means item 7, and a negative value means the last item. `alignStart` matters when
// the list is too short to reach the view's start; it then moves there.
void RecyclingScrollViewBase::RefillCellsFromEnd(int endItem, bool alignStart) {
    velocity_ = 0;
    seek_.active = false;
    ReturnAll();
    if (!Ready()) return;
    if (total_ <= 0) {
        first_ = 0;
        Relayout(-1, 0);
        return;
    }
    first_ = std::clamp(total_ - 1 - std::max(0, endItem), 0, total_ - 1);
    Relayout(-1, 0);
    // One cell is added by hand because its length is needed to line up its end; Sync fills the
    // rest around it.
    if (!AddAtEnd()) return;
    float end = ContentStart() + PadStart() + cells_.front().length;
    MoveContent(ViewEnd() - end, false);
    Sync();
    if (alignStart && first_ == 0) {
        float gap = ViewStart() - (ContentStart() + PadStart());
        if (gap < 0) {
            MoveContent(gap, false);
            Sync();
        }
    }
}

// Fills the present cells again in place, without a trip through the provider, and measures them
// anew. Cells past a reduced total_ are dropped first, so the data source isn't asked for items
// that no longer exist.
void RecyclingScrollViewBase::RefreshCells() {
    if (!Ready()) return;
    while (first_ + cellCount() > total_ && !cells_.empty()) RemoveLast();
    for (int i = 0; i < cellCount(); ++i) {
        Transform* t = cells_[static_cast<std::size_t>(i)].transform.get();
        if (!t) continue;
        Fill(*t, first_ + i);
        // Fill may have changed the list, so the length is stored only if this position still
        // holds the same cell.
        if (i < cellCount() && cells_[static_cast<std::size_t>(i)].transform.get() == t)
            cells_[static_cast<std::size_t>(i)].length = Measure(*t);
    }
    RelayoutKeepingFirst();
    Sync(true);
}

// For cells whose size changed while their data did not: measures and lays out again without
// calling Fill.
void RecyclingScrollViewBase::UpdateCells() {
    if (!Ready()) return;
    for (Cell& c : cells_)
        if (Transform* t = c.transform.get()) c.length = Measure(*t);
    RelayoutKeepingFirst();
    Sync();
}

void RecyclingScrollViewBase::ClearCells() {
    ReturnAll();
    if (Ready()) Relayout(-1, 0);
}

// Finds the first item still visible and how far its start lies before the view's start. With the
// view at 0 and cells at -70 and -20, both 50 long, it gives the second cell and offset 20. The
// offset is negative when the cell starts inside the view, and the result is -1 without cells.
int RecyclingScrollViewBase::GetFirstItem(float& offset) const {
    offset = 0;
    if (!Ready() || cells_.empty()) return -1;
    float vs = ViewStart(), cs = ContentStart();
    for (int i = 0; i < cellCount(); ++i) {
        float s = cs + CellOffset(i);
        // A cell that ends within rounding of the view's start counts as gone.
        if (s + cells_[static_cast<std::size_t>(i)].length > vs + 1e-3f) {
            offset = vs - s;
            return first_ + i;
        }
    }
    // All cells end before the view, so the last one is the nearest answer.
    float s = cs + CellOffset(cellCount() - 1);
    offset = vs - s;
    return first_ + cellCount() - 1;
}

float RecyclingScrollViewBase::AverageLength() const {
    if (cells_.empty()) return 0;
    float sum = 0;
    for (const Cell& c : cells_) sum += c.length;
    return sum / static_cast<float>(cells_.size());
}

// Distance the content must move to bring the target's start to the view's start. It is exact only
// when the target has a cell; otherwise the items between are assumed to be of average length.
// With first_ at 10, average 50 and spacing 5, item 7 is taken to start 165 before the first cell.
float RecyclingScrollViewBase::SeekDistance(bool& exact) const {
    exact = false;
    if (cells_.empty()) return 0;
    int k = seek_.index;
    float cs = ContentStart();
    float u;
    if (k >= first_ && k < first_ + cellCount()) {
        exact = true;
        u = cs + CellOffset(k - first_);
    } else if (k < first_) {
        u = cs + PadStart() - static_cast<float>(first_ - k) * (AverageLength() + spacing_);
    } else {
        int lastIndex = first_ + cellCount() - 1;
        u = cs + CellOffset(cellCount() - 1) + static_cast<float>(k - lastIndex) * (AverageLength() + spacing_);
    }
    return ViewStart() - u;
}

void RecyclingScrollViewBase::JumpToTarget(int index) {
    seek_.index = index;
    bool exact = false;
    float d = SeekDistance(exact);
    // Walking there creates all cells on the way, so farther targets are built afresh. With 6
    // cells the limit is 14 items.
    bool near = exact || std::abs(index - first_) <= 2 * cellCount() + 2;
    if (!near) {
        RefillCells(index, true, 0);
        return;
    }
    // A target without a cell is reached by estimate. Each pass makes Sync create real cells,
    // which improves the next distance; the loop ends on arrival, at the list's edge or after
    // eight passes.
    for (int i = 0; i < 8; ++i) {
        d = SeekDistance(exact);
        if (exact && std::fabs(d) < kArrived) break;
        MoveContent(d, true);
        Sync();
        float off = EdgeOffset(0);
        if (off != 0) {
            MoveContent(off, true);
            Sync();
            break;
        }
    }
}

// Moves an active seek by one frame. The distance is worked out again each time, so estimates are
// corrected as real cells appear.
void RecyclingScrollViewBase::StepSeek(float dt) {
    bool exact = false;
    float d = SeekDistance(exact);
    bool arrived = false;
    if (seek_.timed) {
        float left = seek_.timeLeft;
        seek_.timeLeft -= dt;
        if (seek_.timeLeft <= 0) {
            JumpToTarget(seek_.index);
            arrived = true;
        } else {
            // Covers the share of the remaining way that `dt` has of the remaining time. With 100
            // to go and 0.5 s left, a 0.1 s frame moves 20; the next moves 80 * 0.1 / 0.4, again
            // 20.
            MoveContent(d * (dt / left), true);
        }
    } else {
        float step = seek_.speed * dt;
        // The clamp gives the direction and keeps the last step from overshooting.
        MoveContent(std::clamp(d, -step, step), true);
    }
    Sync();
    if (!arrived) {
        float off = EdgeOffset(0);
        if (off != 0 && movement_ != ui::ScrollMovement::Unrestricted) {
            // The list's edge came first: the target can come no nearer.
            MoveContent(off, true);
            Sync();
            arrived = true;
        } else {
            d = SeekDistance(exact);
            arrived = exact && std::fabs(d) < kArrived;
        }
    }
    // Comes last, since the callback may start another seek, which nothing here may overwrite.
    if (arrived) StopMovement();
}

// Starts a seek that LateUpdate carries out. `done` replaces an earlier callback without calling
// it.
void RecyclingScrollViewBase::ScrollToCell(int index, float speed, std::function<void()> done) {
    onMovementStopped = std::move(done);
    velocity_ = 0;
    // Written as !(speed > 0) so that NaN is caught too. When no gradual seek is possible the view
    // jumps if it can, and the callback runs before this returns.
    if (!Ready() || total_ <= 0 || cells_.empty() || !(speed > 0) || !std::isfinite(speed)) {
        if (Ready() && total_ > 0) JumpToTarget(std::clamp(index, 0, total_ - 1));
        StopMovement();
        return;
    }
    seek_ = {true, false, std::clamp(index, 0, total_ - 1), speed, 0};
}

void RecyclingScrollViewBase::ScrollToCellWithinTime(int index, float time, std::function<void()> done) {
    onMovementStopped = std::move(done);
    velocity_ = 0;
    if (!Ready() || total_ <= 0 || cells_.empty() || !(time > 0) || !std::isfinite(time)) {
        if (Ready() && total_ > 0) JumpToTarget(std::clamp(index, 0, total_ - 1));
        StopMovement();
        return;
    }
    seek_ = {true, true, std::clamp(index, 0, total_ - 1), 0, time};
}

// The movement is cleared before the callback, so a seek started from there stays active.
// onMovementStopped remains set and is called again by later stops until it is replaced or the
// view is deactivated.
void RecyclingScrollViewBase::StopMovement() {
    velocity_ = 0;
    seek_.active = false;
    if (onMovementStopped) {
        // A copy: the callback may set a new one.
        std::function<void()> cb = onMovementStopped;
        cb();
    }
}

std::uint32_t RecyclingScrollViewBase::pointerKinds() const {
    return ui::KindBit(ui::PointerKind::PotentialDrag) | ui::KindBit(ui::PointerKind::BeginDrag) |
           ui::KindBit(ui::PointerKind::Drag) | ui::KindBit(ui::PointerKind::EndDrag) |
           ui::KindBit(ui::PointerKind::Scroll);
}

void RecyclingScrollViewBase::OnPointer(ui::PointerKind kind, ui::PointerEvent& e) {
    // The hook hears of drags even when the view itself is not ready or ignores them.
    if (kind == ui::PointerKind::Drag && dragHook) dragHook(e.position);
    if (!Ready() || !isLive()) return;
    RectTransform* view = viewRect();
    switch (kind) {
        case ui::PointerKind::PotentialDrag:
            if (!PressButton(e)) return;
            // Pressing on a moving view halts it before a drag has begun.
            if (seek_.active || velocity_ != 0)
                StopMovement();
            return;
        case ui::PointerKind::BeginDrag:
            if (!PressButton(e) || !AxisEnabled()) return;
            if (!ui::ScreenToLocalPoint(view, e.position, e.pressCamera(), pointer_start_)) return;
            if (seek_.active) StopMovement();
            // Together with pointer_start_ this is the grip that later drag events are measured
            // against.
            content_start_ = ContentStart();
            dragging_ = true;
            return;
        case ui::PointerKind::Drag: {
            if (!dragging_ || !PressButton(e)) return;
            Vector2 local;
            if (!ui::ScreenToLocalPoint(view, e.position, e.pressCamera(), local)) return;
            float moved = axis_ == LayoutAxis::Vertical ? -(local.y - pointer_start_.y) : local.x - pointer_start_.x;
            // Works from the grip, not from the previous event, so rounding doesn't add up. If the
            // content started at 0, the pointer has moved 30 and the content is now at 10, the
            // move is 20.
            float delta = content_start_ + moved - ContentStart();
            float off = EdgeOffset(delta);
            // Cancels the part beyond the list's edge; in elastic mode the next step gives back
            // the stretch.
            delta += off;
            if (movement_ == ui::ScrollMovement::Elastic && off != 0)
                delta -= ui::ScrollView::Stretched(off, ViewLength());
            MoveContent(delta, true);
            Sync();
            return;
        }
        case ui::PointerKind::EndDrag:
            // Releasing another button doesn't end the drag.
            if (PressButton(e)) dragging_ = false;
            return;
        case ui::PointerKind::Scroll: {
            if (!AxisEnabled()) return;
            Vector2 d = e.scrollDelta;
            if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
            // The stronger wheel direction wins, so a sideways wheel also scrolls a vertical list
            // and the reverse.
            float wheel;
            if (axis_ == LayoutAxis::Vertical)
                wheel = std::fabs(d.x) > std::fabs(d.y) ? d.x : d.y;
            else
                wheel = std::fabs(d.y) > std::fabs(d.x) ? d.y : d.x;
            // The wheel moves the view; the content goes the other way.
            float delta = axis_ == LayoutAxis::Vertical ? wheel * sensitivity_ : -wheel * sensitivity_;
            // Only clamped mode stops at the edge here. An elastic overshoot stays, and LateUpdate
            // passes its offset to Coast.
            if (movement_ == ui::ScrollMovement::Clamped) delta += EdgeOffset(delta);
            MoveContent(delta, true);
            Sync();
            return;
        }
        default: return;
    }
}

// Applies one frame of motion: a seek takes precedence over coasting, and a drag suspends both.
// Unscaled time keeps scrolling alive while the time scale is 0. Sync runs even without motion, to
// pick up a changed view size or item count.
void RecyclingScrollViewBase::LateUpdate() {
    if (!Ready()) return;
    float dt = Time::unscaledFrameTime();
    if (seek_.active && !dragging_ && dt > 0) {
        StepSeek(dt);
    } else if (!dragging_ && dt > 0) {
        float off = EdgeOffset(0);
        if (!AxisEnabled()) {
            velocity_ = 0;
        } else if (off != 0 || velocity_ != 0) {
            float pos = ContentStart();
            float next = ui::ScrollView::Coast(pos, off, velocity_, movement_, inertia_, elasticity_, deceleration_, dt);
            float delta = next - pos;
            if (movement_ == ui::ScrollMovement::Clamped) delta += EdgeOffset(delta);
            MoveContent(delta, true);
        }
    }
    Sync();
    if (dragging_ && inertia_ && dt > 0 && have_prev_) {
        float moved = (travel_ - prev_travel_) / dt;
        // Blends towards the measured speed to even out uneven pointer events. At 0.02 s per frame
        // the new value weighs 0.2; from 0.1 s on it replaces the old one. The result is the speed
        // the view coasts with after release.
        velocity_ = MathUtil::LerpFree(velocity_, moved, std::min(1.0f, dt * 10));
    }
    prev_travel_ = travel_;
    have_prev_ = true;
}

// The callback is dropped without being called. have_prev_ is cleared so that the first frame
// after reactivation doesn't compute a speed from an old travel value.
void RecyclingScrollViewBase::OnDeactivated() {
    dragging_ = false;
    velocity_ = 0;
    seek_.active = false;
    have_prev_ = false;
    onMovementStopped = nullptr;
}

void RecyclingScrollViewBase::RetargetCopiedReferences(const CopyMap& copies) {
    content_ = Retarget(copies, content_);
    viewport_ = Retarget(copies, viewport_);
}

// ---- RecyclingScrollView

RecyclingScrollView::RecyclingScrollView() = default;
// The data source isn't copied; until one is set on the copy, Fill does nothing.
RecyclingScrollView::RecyclingScrollView(const RecyclingScrollView& other) : Cloneable(other) {}
RecyclingScrollView::~RecyclingScrollView() = default;

CellDataSource* RecyclingScrollView::dataSource() const { return Live(source_, source_owner_, source_owned_); }

void RecyclingScrollView::set_dataSource(CellDataSource* source) {
    source_ = source;
    auto* obj = dynamic_cast<Object*>(source);
    source_owned_ = obj != nullptr;
    source_owner_ = Ref<Object>(obj);
}

void RecyclingScrollView::Fill(Transform& cell, int index) {
    // Without a source the cell keeps whatever the provider left in it and is still measured and
    // placed.
    if (CellDataSource* s = dataSource()) s->ProvideData(cell, index);
}

// ---- RecyclingScrollViewMulti

RecyclingScrollViewMulti::RecyclingScrollViewMulti() = default;
RecyclingScrollViewMulti::RecyclingScrollViewMulti(const RecyclingScrollViewMulti& other) : Cloneable(other) {}
RecyclingScrollViewMulti::~RecyclingScrollViewMulti() = default;

CellDataSourceMulti* RecyclingScrollViewMulti::dataSource() const {
    return Live(source_, source_owner_, source_owned_);
}

// Follows the same scheme as the single view: the flag and reference let dataSource() return null
// once a source that is an Object is gone.
void RecyclingScrollViewMulti::set_dataSource(CellDataSourceMulti* source) {
    source_ = source;
    auto* obj = dynamic_cast<Object*>(source);
    source_owned_ = obj != nullptr;
    source_owner_ = Ref<Object>(obj);
}

void RecyclingScrollViewMulti::Fill(Transform& cell, int index) {
    if (CellDataSourceMulti* s = dataSource()) s->ProvideData(cell, index);
}

}  // namespace engine::scroll
