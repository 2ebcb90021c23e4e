#pragma once
// Automatic layout: what elements report (min, preferred and flexible sizes), what controllers
// set (groups place and size their children, fitters size their own element), and the
// components that do it.
//
//   auto* row = panel->AddComponent<ui::RowLayout>();
//   row->set_spacing(4); row->set_padding({8, 8, 4, 4});
//   row->set_childAlignment(ui::Alignment::MiddleCenter);
//   // every frame with a change: phase 8 re-lays the panel's children
//
// Sizes. An element's min, preferred and flexible size along an axis come from its layout
// sources: the one with the highest priority that has a value (>= 0) wins, values of equal
// priority take the largest. The preferred size is never below the min size. Elements without
// any source report 0, 0, 0. A LayoutElement (priority 1) overrides the graphics (priority 0).
//
// Invalid figures (NaN, infinite, negative sizes) never reach a RectTransform: they become 0
// with one log line per pass.
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

// Nine alignments of a box in a larger box (also the text alignments).
enum class Alignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
// 0 left / 0.5 centre / 1 right, and 0 upper / 0.5 middle / 1 lower.
float AlignmentFractionX(Alignment a);
float AlignmentFractionY(Alignment a);

// Something that reports sizes to the layout. Gather* run bottom-up before the sizes of that
// axis are read (a group sums its children there).
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual void GatherHorizontal() {}
    virtual void GatherVertical() {}
    // Negative: no opinion.
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Something that sets sizes: a group (its children) or a self-fitter (its own element).
class LayoutDriver {
public:
    virtual ~LayoutDriver() = default;
    virtual void ApplyHorizontal() = 0;
    virtual void ApplyVertical() = 0;
    virtual bool drivesChildren() const = 0;
};

enum class Measure { Min = 0, Preferred = 1, Flexible = 2 };

// The element's size figure along an axis from its sources (see the top of this file).
float LayoutSize(const RectTransform* element, Axis axis, Measure measure);
// True when a LayoutElement on the object asks to be left out of its parent's layout.
bool IgnoresLayout(const RectTransform* element);
// A group's laid-out children: active rect transform children that do not ignore layout.
std::vector<RectTransform*> LaidOutChildren(const RectTransform* parent);

// Fixed figures for one element, overriding what its graphics report. -1 leaves a figure to the
// other sources.
class LayoutElement : public Cloneable<LayoutElement, UiComponent>, public LayoutSource {
public:
    bool ignoreLayout() const noexcept { return ignore_; }
    void set_ignoreLayout(bool v);
    float minWidth() const override { return min_.x; }
    void set_minWidth(float v) { Set(min_.x, v); }
    float minHeight() const override { return min_.y; }
    void set_minHeight(float v) { Set(min_.y, v); }
    float preferredWidth() const override { return preferred_.x; }
    void set_preferredWidth(float v) { Set(preferred_.x, v); }
    float preferredHeight() const override { return preferred_.y; }
    void set_preferredHeight(float v) { Set(preferred_.y, v); }
    float flexibleWidth() const override { return flexible_.x; }
    void set_flexibleWidth(float v) { Set(flexible_.x, v); }
    float flexibleHeight() const override { return flexible_.y; }
    void set_flexibleHeight(float v) { Set(flexible_.y, v); }
    int layoutPriority() const override { return priority_; }
    void set_layoutPriority(int v);
    LayoutSource* layoutSource() override { return this; }

    void OnActivated() override { Dirty(); }
    void OnDeactivated() override { Dirty(); }
    void OnParentChanged() override { Dirty(); }

private:
    void Set(float& field, float v);
    void Dirty();
    bool ignore_ = false;
    Vector2 min_{-1, -1};
    Vector2 preferred_{-1, -1};
    Vector2 flexible_{-1, -1};
    int priority_ = 1;
};

// Inner margins of a group, in the element's units.
struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Padding&, const Padding&) = default;
};

// Shared part of the groups: padding, alignment, the pass bookkeeping and the notices.
class LayoutGroupBase : public UiComponent, public LayoutSource, public LayoutDriver {
public:
    Padding padding() const noexcept { return padding_; }
    void set_padding(Padding p);
    Alignment childAlignment() const noexcept { return alignment_; }
    void set_childAlignment(Alignment a);

    float minWidth() const override { return total_min_.x; }
    float preferredWidth() const override { return total_preferred_.x; }
    float flexibleWidth() const override { return total_flexible_.x; }
    float minHeight() const override { return total_min_.y; }
    float preferredHeight() const override { return total_preferred_.y; }
    float flexibleHeight() const override { return total_flexible_.y; }
    bool drivesChildren() const override { return true; }
    LayoutSource* layoutSource() override { return this; }
    LayoutDriver* layoutDriver() override { return this; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnRectResized() override { MarkDirty(); }
    void OnChildrenChanged() override { MarkDirty(); }
    void OnParentChanged() override { MarkDirty(); }

    // Queues this group's layout root.
    void MarkDirty();

protected:
    LayoutGroupBase() = default;
    LayoutGroupBase(const LayoutGroupBase& other);
    // Start of a child box of `required` size along the axis, aligned in the padded space.
    float StartOffset(int axis, float required) const;
    void SetTotals(int axis, float min, float preferred, float flexible);
    // Places the child along the axis (anchored at the upper-left), optionally sizing it.
    void PlaceChild(RectTransform* child, int axis, float pos, float size, bool setSize);
    void PlaceChildKeepSize(RectTransform* child, int axis, float pos);
    void Drive(RectTransform* child, std::uint32_t values);
    void ReleaseDriven();

    std::vector<RectTransform*> children_cache_;
    std::vector<Ref<RectTransform>> driven_children_;

private:
    Padding padding_;
    Alignment alignment_ = Alignment::UpperLeft;
    Vector2 total_min_, total_preferred_, total_flexible_;
};

// Children in a row (RowLayout) or a column (ColumnLayout).
class LineLayout : public LayoutGroupBase {
public:
    float spacing() const noexcept { return spacing_; }
    void set_spacing(float v);
    // Whether the group sets the children's sizes along each axis (otherwise they keep theirs).
    bool controlChildWidth() const noexcept { return control_[0]; }
    void set_controlChildWidth(bool v) { SetFlag(control_[0], v); }
    bool controlChildHeight() const noexcept { return control_[1]; }
    void set_controlChildHeight(bool v) { SetFlag(control_[1], v); }
    // Whether children take spare space even without a flexible size of their own.
    bool expandChildWidth() const noexcept { return expand_[0]; }
    void set_expandChildWidth(bool v) { SetFlag(expand_[0], v); }
    bool expandChildHeight() const noexcept { return expand_[1]; }
    void set_expandChildHeight(bool v) { SetFlag(expand_[1], v); }
    // Last child first along the main axis.
    bool reverseOrder() const noexcept { return reverse_; }
    void set_reverseOrder(bool v) { SetFlag(reverse_, v); }

    void GatherHorizontal() override;
    void GatherVertical() override;
    void ApplyHorizontal() override { Apply(0); }
    void ApplyVertical() override { Apply(1); }

protected:
    explicit LineLayout(bool vertical) : vertical_(vertical) {}
    LineLayout(const LineLayout& other) = default;

private:
    void SetFlag(bool& f, bool v);
    void Gather(int axis);
    void Apply(int axis);
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
    bool vertical_;
    float spacing_ = 0;
    bool control_[2] = {true, true};
    bool expand_[2] = {true, true};
    bool reverse_ = false;
};

class RowLayout : public Cloneable<RowLayout, LineLayout> {
public:
    RowLayout() : Cloneable<RowLayout, LineLayout>(false) {}
};

class ColumnLayout : public Cloneable<ColumnLayout, LineLayout> {
public:
    ColumnLayout() : Cloneable<ColumnLayout, LineLayout>(true) {}
};

// Children in cells of one size, filled from a corner row by row or column by column.
class GridLayout : public Cloneable<GridLayout, LayoutGroupBase> {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class FillAxis { Rows = 0, Columns = 1 };  // Rows: along a row first
    enum class Limit { Flexible = 0, FixedColumns = 1, FixedRows = 2 };

    Vector2 cellSize() const noexcept { return cell_; }
    void set_cellSize(Vector2 v);
    Vector2 spacing() const noexcept { return spacing_; }
    void set_spacing(Vector2 v);
    Corner startCorner() const noexcept { return corner_; }
    void set_startCorner(Corner c);
    FillAxis fillAxis() const noexcept { return fill_; }
    void set_fillAxis(FillAxis a);
    Limit limit() const noexcept { return limit_; }
    void set_limit(Limit l);
    // Columns or rows for the fixed limits; at least 1.
    int limitCount() const noexcept { return limit_count_; }
    void set_limitCount(int n);

    void GatherHorizontal() override;
    void GatherVertical() override;
    void ApplyHorizontal() override { Apply(0); }
    void ApplyVertical() override { Apply(1); }

    // Columns and rows of the current arrangement (after a pass).
    int columns() const noexcept { return columns_; }
    int rows() const noexcept { return rows_; }

private:
    void Apply(int axis);
    void CountCells(int n, float width, float height, int& cols, int& rows) const;
    Vector2 cell_{100, 100};
    Vector2 spacing_{0, 0};
    Corner corner_ = Corner::UpperLeft;
    FillAxis fill_ = FillAxis::Rows;
    Limit limit_ = Limit::Flexible;
    int limit_count_ = 2;
    int columns_ = 0, rows_ = 0;
};

// Sizes its own element to what its content reports.
class ContentFitter : public Cloneable<ContentFitter, UiComponent>, public LayoutDriver {
public:
    enum class Fit { None = 0, Min = 1, Preferred = 2 };
    Fit horizontalFit() const noexcept { return fit_[0]; }
    void set_horizontalFit(Fit f);
    Fit verticalFit() const noexcept { return fit_[1]; }
    void set_verticalFit(Fit f);

    void ApplyHorizontal() override { Apply(0); }
    void ApplyVertical() override { Apply(1); }
    bool drivesChildren() const override { return false; }
    LayoutDriver* layoutDriver() override { return this; }

    void OnActivated() override { MarkDirty(); }
    void OnDeactivated() override;
    void OnRectResized() override { MarkDirty(); }
    void MarkDirty();

private:
    void Apply(int axis);
    Fit fit_[2] = {Fit::None, Fit::None};
};

// Keeps its own element at an aspect ratio (width / height).
class AspectFitter : public Cloneable<AspectFitter, UiComponent>, public LayoutDriver {
public:
    enum class Mode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
    Mode mode() const noexcept { return mode_; }
    void set_mode(Mode m);
    float aspectRatio() const noexcept { return ratio_; }
    // Kept within [0.001, 1000].
    void set_aspectRatio(float r);

    void ApplyHorizontal() override;
    void ApplyVertical() override;
    bool drivesChildren() const override { return false; }
    LayoutDriver* layoutDriver() override { return this; }

    void OnActivated() override { MarkDirty(); }
    void OnDeactivated() override;
    void OnRectResized() override;
    void OnParentChanged() override { MarkDirty(); }
    void MarkDirty();

private:
    void ApplyParentModes();
    Mode mode_ = Mode::None;
    float ratio_ = 1;
    bool applying_ = false;
};

}  // namespace engine::ui
