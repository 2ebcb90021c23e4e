/*
 * Measures and places UI rectangles one axis at a time. LayoutSize combines what an element's
 * components report; groups total their children's figures in a gather step and place the children
 * in Apply, while fitters resize their own rectangle. A line's Apply along its own direction uses
 * the totals gathered for that axis, and vertical gathering in a grid without a fixed count reads
 * the width, so horizontal work has to come first. Setters move nothing themselves: they mark the
 * rectangle with Rebuilds. Computed positions and sizes pass through GuardLayoutValue before they
 * reach a rectangle.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/ui/rebuild.h"

namespace engine::ui {

using detail::GuardLayoutValue;

// Alignment values are read as a grid of three columns, row by row: value 5 is column 2, which
// gives 1.0, the far edge.
float AlignmentFractionX(Alignment a) { return static_cast<int>(a) % 3 * 0.5f; }
// The integer division comes first and yields the row: value 5 gives row 1 and so 0.5, the middle.
float AlignmentFractionY(Alignment a) { return static_cast<int>(a) / 3 * 0.5f; }

namespace {

float Figure(const LayoutSource* s, Axis axis, Measure m) {
    bool h = axis == Axis::Horizontal;
    switch (m) {
        case Measure::Min: return h ? s->minWidth() : s->minHeight();
        case Measure::Preferred: return h ? s->preferredWidth() : s->preferredHeight();
        case Measure::Flexible: return h ? s->flexibleWidth() : s->flexibleHeight();
    }
    // A negative figure means no value, and RawLayoutSize skips it.
    return -1;
}

float SizeOf(const RectTransform* rt, int axis) {
    Rect r = rt->rect();
    return axis ? r.height : r.width;
}

// The highest priority among live sources wins, and the larger value among equals: 50 at priority
// 1 beats 80 at priority 0. The result is 0 when no source has a value.
float RawLayoutSize(const RectTransform* element, Axis axis, Measure measure) {
    SceneObject* go = element ? element->sceneObject() : nullptr;
    if (!go) return 0;
    float best = 0;
    int bestPriority = INT_MIN;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        auto* u = dynamic_cast<UiComponent*>(go->ComponentAt(i));
        LayoutSource* s = u ? u->layoutSource() : nullptr;
        if (!s || !u->isLive()) continue;
        float v = Figure(s, axis, measure);
        // Has to happen before the comparisons: a NaN is not below zero, so it would pass the next
        // test and could become the result on priority alone.
        if (!std::isfinite(v)) v = GuardLayoutValue(v, element, "reported size", true);
        // Skipped before its priority is looked at, so a high-priority source without a value does
        // not hide a lower one that has it.
        if (v < 0) continue;
        int p = s->layoutPriority();
        if (p > bestPriority) {
            best = v;
            bestPriority = p;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

float LayoutSize(const RectTransform* element, Axis axis, Measure measure) {
    float v = RawLayoutSize(element, axis, measure);
    // The preferred size never falls below the minimum: a minimum of 100 with a preferred 60 gives
    // 100.
    if (measure == Measure::Preferred) v = std::max(v, RawLayoutSize(element, axis, Measure::Min));
    return v;
}

// An element without a scene object counts as ignored. Otherwise one live LayoutElement with the
// flag set is enough, whatever its priority.
bool IgnoresLayout(const RectTransform* element) {
    SceneObject* go = element ? element->sceneObject() : nullptr;
    if (!go) return true;
    for (auto* e : go->GetComponents<LayoutElement>())
        if (e->isLive() && e->ignoreLayout()) return true;
    return false;
}

// Keeps the order of the children, which decides their places in lines and grids. The pointers are
// plain, so the list is only good while the hierarchy stays as it is.
std::vector<RectTransform*> LaidOutChildren(const RectTransform* parent) {
    std::vector<RectTransform*> out;
    if (!parent) return out;
    for (Transform* c : parent->children()) {
        auto* rc = dynamic_cast<RectTransform*>(c);
        if (!rc || !rc->sceneObject() || !rc->sceneObject()->activeInTree()) continue;
        if (IgnoresLayout(rc)) continue;
        out.push_back(rc);
    }
    return out;
}

// ---- LayoutElement

void LayoutElement::Set(float& field, float v) {
    if (field == v) return;
    field = v;
    Dirty();
}
void LayoutElement::set_ignoreLayout(bool v) {
    if (ignore_ == v) return;
    ignore_ = v;
    Dirty();
}
void LayoutElement::set_layoutPriority(int v) {
    if (priority_ == v) return;
    priority_ = v;
    Dirty();
}
void LayoutElement::Dirty() {
    if (auto* rt = rectTransform()) Rebuilds::MarkLayout(rt);
}

// ---- groups

LayoutGroupBase::LayoutGroupBase(const LayoutGroupBase& other)
    : UiComponent(other), LayoutSource(other), LayoutDriver(other), padding_(other.padding_), alignment_(other.alignment_) {}

void LayoutGroupBase::set_padding(Padding p) {
    if (padding_ == p) return;
    padding_ = p;
    MarkDirty();
}
void LayoutGroupBase::set_childAlignment(Alignment a) {
    if (alignment_ == a) return;
    alignment_ = a;
    MarkDirty();
}

void LayoutGroupBase::MarkDirty() {
    if (auto* rt = rectTransform()) Rebuilds::MarkLayout(rt);
}

void LayoutGroupBase::OnActivated() { MarkDirty(); }
void LayoutGroupBase::OnDeactivated() {
    ReleaseDriven();
    // The parent's layout may have counted this group's sizes.
    if (auto* rt = rectTransform()) Rebuilds::MarkLayout(rt);
}

void LayoutGroupBase::SetTotals(int axis, float min, float preferred, float flexible) {
    total_min_[axis] = min;
    total_preferred_[axis] = preferred;
    total_flexible_[axis] = flexible;
}

// Leading padding plus the aligned share of the free space. A width of 200 with 10 of padding on
// each side and 100 required leaves 80; centred, the start is 10 + 40 = 50. When the content is
// too large the surplus is negative, and centred content overflows on both sides.
float LayoutGroupBase::StartOffset(int axis, float required) const {
    float pad = axis ? padding_.top + padding_.bottom : padding_.left + padding_.right;
    float available = SizeOf(rectTransform(), axis);
    float surplus = available - (required + pad);
    float align = axis ? AlignmentFractionY(alignment_) : AlignmentFractionX(alignment_);
    return (axis ? padding_.top : padding_.left) + surplus * align;
}

void LayoutGroupBase::PlaceChild(RectTransform* child, int axis, float pos, float size, bool setSize) {
    if (!child) return;
    float p = GuardLayoutValue(pos, child, "position", false);
    // Without setSize the child's present size is handed back to PlaceAtEdge, so only its position
    // changes.
    float s = setSize ? GuardLayoutValue(size, child, "size", true) : SizeOf(child, axis);
    child->PlaceAtEdge(axis ? RectEdge::Top : RectEdge::Left, p, s);
}

void LayoutGroupBase::PlaceChildKeepSize(RectTransform* child, int axis, float pos) {
    PlaceChild(child, axis, pos, 0, false);
}

void LayoutGroupBase::Drive(RectTransform* child, std::uint32_t values) {
    // Flags add up while this group is the driver, so the vertical pass keeps what the horizontal
    // one claimed. If something else drove the child, the old flags are not carried over.
    child->SetDriven(this, child->drivenBy() == this ? (child->drivenValues() | values) : values);
    // Each child is listed once, although Drive runs for it on both axes.
    for (auto& r : driven_children_)
        if (r.get() == child) return;
    driven_children_.emplace_back(child);
}

void LayoutGroupBase::ReleaseDriven() {
    for (auto& r : driven_children_)
        if (r) r->ClearDriven(this);
    driven_children_.clear();
}

void LineLayout::set_spacing(float v) {
    if (spacing_ == v) return;
    spacing_ = v;
    MarkDirty();
}
void LineLayout::SetFlag(bool& f, bool v) {
    if (f == v) return;
    f = v;
    MarkDirty();
}

// A child whose size is not controlled counts with its present size as both minimum and preferred.
// Expanding raises the flexible share to at least 1 even then: such a child gets a larger cell,
// not a larger size.
void LineLayout::ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const {
    Axis a = axis ? Axis::Vertical : Axis::Horizontal;
    if (!control_[axis]) {
        min = SizeOf(child, axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutSize(child, a, Measure::Min);
        preferred = LayoutSize(child, a, Measure::Preferred);
        flexible = LayoutSize(child, a, Measure::Flexible);
    }
    if (expand_[axis]) flexible = std::max(flexible, 1.0f);
}

void LineLayout::GatherHorizontal() {
    children_cache_ = LaidOutChildren(rectTransform());
    Gather(0);
}
void LineLayout::GatherVertical() {
    children_cache_ = LaidOutChildren(rectTransform());
    Gather(1);
}

// Adds up along the line and takes the largest across it. Preferred sizes 50 and 70 with spacing
// 10 and total padding 20 make 150 along the line and 90 across.
void LineLayout::Gather(int axis) {
    const Padding pd = padding();
    float pad = axis ? pd.top + pd.bottom : pd.left + pd.right;
    bool across = axis != (vertical_ ? 1 : 0);
    float tmin = pad, tpref = pad, tflex = 0;
    for (RectTransform* c : children_cache_) {
        float mn, pr, fx;
        ChildSizes(c, axis, mn, pr, fx);
        if (across) {
            tmin = std::max(mn + pad, tmin);
            tpref = std::max(pr + pad, tpref);
            tflex = std::max(fx, tflex);
        } else {
            tmin += mn + spacing_;
            tpref += pr + spacing_;
            tflex += fx;
        }
    }
    // The loop added a gap after every child, but n children have n - 1 gaps. An empty group added
    // none, so nothing may be taken off.
    if (!across && !children_cache_.empty()) {
        tmin -= spacing_;
        tpref -= spacing_;
    }
    // Keeping preferred at or above the minimum means the difference Apply divides by is never
    // negative.
    SetTotals(axis, tmin, std::max(tmin, tpref), tflex);
}

void LineLayout::Apply(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    std::vector<RectTransform*> kids = LaidOutChildren(self);
    float size = SizeOf(self, axis);
    const Padding pd = padding();
    float pad = axis ? pd.top + pd.bottom : pd.left + pd.right;
    float align = axis ? AlignmentFractionY(childAlignment()) : AlignmentFractionX(childAlignment());
    bool across = axis != (vertical_ ? 1 : 0);
    std::uint32_t driveMask = axis ? (kDrivesAnchoredY | kDrivesAnchorMinY | kDrivesAnchorMaxY)
                                   : (kDrivesAnchoredX | kDrivesAnchorMinX | kDrivesAnchorMaxX);
    if (control_[axis]) driveMask |= axis ? kDrivesSizeY : kDrivesSizeX;

    if (across) {
        float inner = size - pad;
        for (RectTransform* c : kids) {
            float mn, pr, fx;
            ChildSizes(c, axis, mn, pr, fx);
            // A flexible child may fill the inner space while a fixed one stops at its preferred
            // size. With size 200, inner 180, minimum 50 and preferred 100, the fixed child gets
            // 100 and the flexible one 180.
            float required = MathUtil::Clamp(inner, mn, fx > 0 ? size : pr);
            if (!(required >= mn)) required = mn;  // a max below the min, or NaN
            float start = StartOffset(axis, required);
            Drive(c, driveMask);
            if (control_[axis]) {
                PlaceChild(c, axis, start, required, true);
            } else {
                // The child keeps its size and is aligned inside its cell: a 100 wide child in a
                // 180 wide cell moves by 40 when centred.
                float inCell = (required - SizeOf(c, axis)) * align;
                PlaceChildKeepSize(c, axis, start + inCell);
            }
        }
        return;
    }

    float tmin = axis ? minHeight() : minWidth();
    float tpref = axis ? preferredHeight() : preferredWidth();
    float tflex = axis ? flexibleHeight() : flexibleWidth();
    float pos = axis ? pd.top : pd.left;
    float perFlexible = 0;
    // Space beyond the preferred total goes to the flexible children if there are any: 100 to
    // spare over a flexible total of 4 is 25 per unit. With none, the whole run is shifted by the
    // alignment instead.
    float surplus = size - tpref;
    if (surplus > 0) {
        // The gathered total includes the padding and StartOffset adds it again, so it is taken
        // off here.
        if (tflex == 0) pos = StartOffset(axis, tpref - pad);
        else if (tflex > 0) perFlexible = surplus / tflex;
    }
    float lerp = 0;
    // How far the children get from minimum to preferred: size 150 between 100 and 200 gives 0.5.
    // Below the minimum it stays 0 and the line overflows. Equal totals are left out because they
    // would divide by zero, and then both sizes of each child agree anyway.
    if (tmin != tpref) lerp = MathUtil::Clamp01((size - tmin) / (tpref - tmin));
    // Only the order of placing is turned round; the totals do not depend on it.
    if (reverse_) std::reverse(kids.begin(), kids.end());
    for (RectTransform* c : kids) {
        float mn, pr, fx;
        ChildSizes(c, axis, mn, pr, fx);
        // With space to spare the blend has reached the preferred size and the flexible share
        // comes on top. Otherwise perFlexible is 0, and a child of minimum 40 and preferred 80 at
        // 0.5 gets 60.
        float childSize = mn + (pr - mn) * lerp + fx * perFlexible;
        Drive(c, driveMask);
        if (control_[axis]) {
            PlaceChild(c, axis, pos, childSize, true);
        } else {
            float inCell = (childSize - SizeOf(c, axis)) * align;
            PlaceChildKeepSize(c, axis, pos + inCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child still takes
        // up its full share.
        pos += childSize + spacing_;
    }
}

// ---- grid

void GridLayout::set_cellSize(Vector2 v) {
    cell_ = v;
    MarkDirty();
}
void GridLayout::set_spacing(Vector2 v) {
    spacing_ = v;
    MarkDirty();
}
void GridLayout::set_startCorner(Corner c) {
    corner_ = c;
    MarkDirty();
}
void GridLayout::set_fillAxis(FillAxis a) {
    fill_ = a;
    MarkDirty();
}
void GridLayout::set_limit(Limit l) {
    limit_ = l;
    MarkDirty();
}
void GridLayout::set_limitCount(int n) {
    // At least 1, because the count serves as a divisor when rows or columns are worked out.
    limit_count_ = std::max(1, n);
    MarkDirty();
}

namespace {
// Rounds up, so a partly filled line counts: 7 cells at 3 per line need 3 lines.
int CeilCount(int n, int per) { return per > 0 ? (n + per - 1) / per : n; }
// How many cells of `cell` with `spacing` fit into `space`; at least 1 (and no overflow for
// cells of no size).
int CellsThatFit(float space, float cell, float spacing) {
    float step = cell + spacing;
    // Written so that a NaN step ends here as well. A quarter of INT_MAX is beyond any real grid
    // yet leaves room for the additions in CeilCount.
    if (!(step > 0)) return INT_MAX / 4;
    // One spacing is added to the space because the last cell has no gap after it: 320 with cells
    // of 100 and spacing 10 is 330 / 110 = 3. The small extra keeps an exact fit from being
    // rounded down.
    float k = std::floor((space + spacing + 0.001f) / step);
    if (!std::isfinite(k) || k < 1) return 1;
    return k > static_cast<float>(INT_MAX / 4) ? INT_MAX / 4 : static_cast<int>(k);
}
}  // namespace

void GridLayout::GatherHorizontal() {
    children_cache_ = LaidOutChildren(rectTransform());
    int n = static_cast<int>(children_cache_.size());
    int minCols, prefCols;
    if (limit_ == Limit::FixedColumns) {
        minCols = prefCols = limit_count_;
    } else if (limit_ == Limit::FixedRows) {
        minCols = prefCols = CeilCount(n, limit_count_);
    } else {
        minCols = 1;
        // Without a fixed count the preferred shape is about square: 10 children ask for 4
        // columns, the root of 10 rounded up.
        prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const Padding pd = padding();
    float pad = static_cast<float>(pd.left + pd.right);
    SetTotals(0, pad + (cell_.x + spacing_.x) * minCols - spacing_.x, pad + (cell_.x + spacing_.x) * prefCols - spacing_.x,
              -1);
}

void GridLayout::GatherVertical() {
    children_cache_ = LaidOutChildren(rectTransform());
    int n = static_cast<int>(children_cache_.size());
    const Padding pd = padding();
    int minRows;
    if (limit_ == Limit::FixedColumns) {
        minRows = CeilCount(n, limit_count_);
    } else if (limit_ == Limit::FixedRows) {
        minRows = limit_count_;
    } else {
        // Uses the width the rectangle has now, so the horizontal pass must have settled it; with
        // an old width the row count, and so the height, would be wrong.
        float width = SizeOf(rectTransform(), 0);
        int perRow = CellsThatFit(width - pd.left - pd.right, cell_.x, spacing_.x);
        minRows = CeilCount(n, perRow);
    }
    float space = pd.top + pd.bottom + (cell_.y + spacing_.y) * minRows - spacing_.y;
    SetTotals(1, space, space, -1);
}

// A fixed count sets one direction and the number of children the other. Without one, both come
// from the space alone and may be far more than the children fill, so Apply cuts them down.
void GridLayout::CountCells(int n, float width, float height, int& cols, int& rows) const {
    const Padding pd = padding();
    if (limit_ == Limit::FixedColumns) {
        cols = limit_count_;
        rows = std::max(1, CeilCount(n, cols));
    } else if (limit_ == Limit::FixedRows) {
        rows = limit_count_;
        cols = std::max(1, CeilCount(n, rows));
    } else {
        cols = CellsThatFit(width - pd.left - pd.right, cell_.x, spacing_.x);
        rows = CellsThatFit(height - pd.top - pd.bottom, cell_.y, spacing_.y);
    }
}

void GridLayout::Apply(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    std::vector<RectTransform*> kids = LaidOutChildren(self);
    const std::uint32_t all = kDrivesAnchoredX | kDrivesAnchoredY | kDrivesAnchorMinX | kDrivesAnchorMinY |
                              kDrivesAnchorMaxX | kDrivesAnchorMaxY | kDrivesSizeX | kDrivesSizeY;
    // The edge offset of 0 here is provisional. The vertical pass sets the final position on both
    // axes, since the cell counts can depend on the height.
    if (axis == 0) {
        // Widths first, so that what the children lay out inside them sees the cell width.
        for (RectTransform* c : kids) {
            Drive(c, all);
            PlaceChild(c, 0, 0, cell_.x, true);
        }
        return;
    }
    int n = static_cast<int>(kids.size());
    // Returning here also protects the clamps below, whose upper bounds would be 0 and so less
    // than their lower bound of 1.
    if (n == 0) {
        columns_ = rows_ = 0;
        return;
    }
    Rect r = self->rect();
    int cols, rws;
    CountCells(n, r.width, r.height, cols, rws);
    int perLine, actualCols, actualRows;
    if (fill_ == FillAxis::Rows) {
        perLine = cols;
        // Only cells in use count towards the block to be aligned: 2 children with room for 5
        // columns make a block of 2, which is then centred as such.
        actualCols = std::clamp(cols, 1, n);
        actualRows = std::clamp(rws, 1, CeilCount(n, perLine));
    } else {
        perLine = rws;
        actualRows = std::clamp(rws, 1, n);
        actualCols = std::clamp(cols, 1, CeilCount(n, perLine));
    }
    columns_ = actualCols;
    rows_ = actualRows;
    Vector2 required{actualCols * cell_.x + (actualCols - 1) * spacing_.x,
                     actualRows * cell_.y + (actualRows - 1) * spacing_.y};
    Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    // The corner is read as two bits: the low one mirrors the columns, the high one the rows.
    int cornerX = static_cast<int>(corner_) % 2;
    int cornerY = static_cast<int>(corner_) / 2;
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (fill_ == FillAxis::Rows) {
            // With 3 per line, child 4 lands in column 1 of row 1. Filling by columns with 2 per
            // line, the other branch puts it in column 2, row 0.
            px = i % perLine;
            py = i / perLine;
        } else {
            px = i / perLine;
            py = i % perLine;
        }
        // Mirrors within the used columns, so of 3 columns the first becomes index 2 and the block
        // itself stays where the alignment put it.
        if (cornerX == 1) px = actualCols - 1 - px;
        if (cornerY == 1) py = actualRows - 1 - py;
        PlaceChild(kids[i], 0, start.x + (cell_.x + spacing_.x) * px, cell_.x, true);
        PlaceChild(kids[i], 1, start.y + (cell_.y + spacing_.y) * py, cell_.y, true);
    }
}

// ---- fitters

void ContentFitter::set_horizontalFit(Fit f) {
    fit_[0] = f;
    MarkDirty();
}
void ContentFitter::set_verticalFit(Fit f) {
    fit_[1] = f;
    MarkDirty();
}
void ContentFitter::MarkDirty() {
    if (auto* rt = rectTransform()) Rebuilds::MarkLayout(rt);
}
void ContentFitter::OnDeactivated() {
    if (auto* rt = rectTransform()) rt->ClearDriven(this);
    MarkDirty();
}

void ContentFitter::Apply(int axis) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Fit f = fit_[axis];
    std::uint32_t bit = axis ? kDrivesSizeY : kDrivesSizeX;
    // The other axis may already be claimed by this fitter, so its flag is carried along; flags
    // set by another driver are not.
    std::uint32_t mine = rt->drivenBy() == this ? rt->drivenValues() : 0;
    if (f == Fit::None) {
        rt->SetDriven(this, mine & ~bit);
        return;
    }
    rt->SetDriven(this, mine | bit);
    Axis a = axis ? Axis::Vertical : Axis::Horizontal;
    // Asks for the figures of this same object, such as those of a group beside the fitter, so
    // they must be gathered for this axis before the fitter runs.
    float size = LayoutSize(rt, a, f == Fit::Min ? Measure::Min : Measure::Preferred);
    rt->SetSizeAlong(a, GuardLayoutValue(size, rt, "fitted size", true));
}

void AspectFitter::set_mode(Mode m) {
    mode_ = m;
    MarkDirty();
}
void AspectFitter::set_aspectRatio(float r) {
    // Replaced before the clamp, which would let a NaN through. The lower bound keeps the
    // divisions by ratio_ away from zero.
    if (!std::isfinite(r)) r = 1;
    ratio_ = std::clamp(r, 0.001f, 1000.0f);
    MarkDirty();
}
void AspectFitter::MarkDirty() {
    if (auto* rt = rectTransform()) Rebuilds::MarkLayout(rt);
}
void AspectFitter::OnDeactivated() {
    if (auto* rt = rectTransform()) rt->ClearDriven(this);
}
void AspectFitter::OnRectResized() {
    // Resizing done by the fitter itself can end up here; without the flag each pass would request
    // another.
    if (!applying_) MarkDirty();
}

void AspectFitter::ApplyHorizontal() {
    RectTransform* rt = rectTransform();
    if (!rt || !isLive()) return;
    applying_ = true;
    if (mode_ == Mode::HeightControlsWidth) {
        rt->SetDriven(this, kDrivesSizeX);
        rt->SetSizeAlong(Axis::Horizontal, GuardLayoutValue(rt->rect().height * ratio_, rt, "width", true));
    } else if (mode_ == Mode::FitInParent || mode_ == Mode::EnvelopeParent) {
        ApplyParentModes();
    }
    applying_ = false;
}

void AspectFitter::ApplyVertical() {
    RectTransform* rt = rectTransform();
    if (!rt || !isLive()) return;
    if (mode_ != Mode::WidthControlsHeight) return;
    applying_ = true;
    rt->SetDriven(this, kDrivesSizeY);
    // Reads the width, so this belongs after the horizontal step has fixed it.
    rt->SetSizeAlong(Axis::Vertical, GuardLayoutValue(rt->rect().width / ratio_, rt, "height", true));
    applying_ = false;
}

void AspectFitter::ApplyParentModes() {
    RectTransform* rt = rectTransform();
    Rect pr = rt->parentRect();
    float w = pr.width, h = pr.height;
    bool fit = mode_ == Mode::FitInParent;
    // Too wide for the ratio: fitting narrows, enveloping grows the height; and the other way.
    bool parentWider = h * ratio_ < w;
    float nw, nh;
    // For a 400 by 100 parent and ratio 2, the height allows a width of 200, so the parent is
    // wider. Fitting keeps the height and gives 200 by 100; enveloping keeps the width and gives
    // 400 by 200.
    if (parentWider == fit) {
        nh = h;
        nw = h * ratio_;
    } else {
        nw = w;
        nh = w / ratio_;
    }
    rt->SetDriven(this, kDrivesSizeX | kDrivesSizeY | kDrivesAnchorMinX | kDrivesAnchorMinY | kDrivesAnchorMaxX |
                            kDrivesAnchorMaxY | kDrivesAnchoredX | kDrivesAnchoredY);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_anchoredPosition({0, 0});
    // With the anchors spread over the whole parent, the size is stored as a difference from the
    // parent's: a width of 200 in a parent of 400 becomes -200.
    rt->set_sizeDelta({GuardLayoutValue(nw, rt, "width", true) - w, GuardLayoutValue(nh, rt, "height", true) - h});
}

}  // namespace engine::ui
