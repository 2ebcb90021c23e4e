#pragma once
// The recycling scroll view: a list of `totalCount` cells along one axis of which only the cells
// that overlap the view exist. It asks its cell provider for a scene object when a cell comes into
// view, hands the cell back to the provider when it leaves, and asks its data source to fill a
// cell each time it gives the cell an index.
//
// Expected arrangement: the content is a child of the viewport (the view's own rectangle when no
// viewport is set) and holds exactly the cells that exist, in index order, with `padding` around
// them and `spacing` between them. The view resizes the content along the layout axis to fit the
// cells and, when cells are added or removed at the start, moves the content by the same amount so
// that nothing visible moves. Cells are anchored at the content's start edge (top for a vertical
// list, left for a horizontal one) and centred across it; their length along the axis is the
// layout's preferred size when they have one, else their rectangle's size.
//
// Movement follows the plain scroll view (engine/ui/scroll_view.h): movement type, elasticity,
// inertia and deceleration mean the same. Only the ends of the whole list are edges: the start
// edge exists while cell 0 is present, the end edge while the last cell is. When every cell is
// present and the content is shorter than the view, the content counts as view-sized around its
// pivot, as in the plain scroll view. Dragging moves the content along the layout axis only, and
// only while that axis's flag (`horizontal` / `vertical`) is on.
//
// Stop-movement callback: the scroll-to operations keep their completion callback as
// `onMovementStopped`; it runs each time the movement is stopped (a scroll-to arrives, a press or
// a drag interrupts movement, StopMovement is called), at once for a scroll within a time of zero
// or less, and it is forgotten when the view is disabled.
//
// The late frame phase moves the content (unscaled time) and brings the cells in step. Once the
// provider's pool holds enough cells, scrolling allocates nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_component.h"

namespace engine::scroll {

// Hands out cell objects and takes them back.
class CellProvider {
public:
    virtual ~CellProvider() = default;
    // A scene object with a RectTransform for cell `index` (null: no cell, the view stops adding).
    virtual SceneObject* GetObject(int index) = 0;
    // A cell that left the view (or was cleared); the provider decides where it goes.
    virtual void ReturnObject(Transform& cell) = 0;
};

// Fills a cell for an index; called each time a cell gets an index and on refresh.
class CellDataSource {
public:
    virtual ~CellDataSource() = default;
    virtual void ProvideData(Transform& cell, int index) = 0;
};

// The same shape, for the multi-template view.
class CellDataSourceMulti {
public:
    virtual ~CellDataSourceMulti() = default;
    virtual void ProvideData(Transform& cell, int index) = 0;
};

enum class LayoutAxis { Vertical = 0, Horizontal = 1 };

// Space kept around the cells inside the content.
struct CellPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// The shared working of both views; the two differ only in their data source.
class RecyclingScrollViewBase : public ui::UiComponent, public ui::PointerReceiver {
public:
    ~RecyclingScrollViewBase() override;

    // A provider that is an engine object counts as none once destroyed.
    CellProvider* cellProvider() const;
    void set_cellProvider(CellProvider* provider);

    // Setting the count changes no cell; refill or refresh to show it. Negative counts are 0.
    int totalCount() const noexcept { return total_; }
    void set_totalCount(int count) noexcept { total_ = count < 0 ? 0 : count; }

    RectTransform* content() const noexcept { return content_.get(); }
    void set_content(RectTransform* rt) { content_ = Ref<RectTransform>(rt); }
    // Null: the view's own rectangle.
    RectTransform* viewport() const noexcept { return viewport_.get(); }
    void set_viewport(RectTransform* rt) { viewport_ = Ref<RectTransform>(rt); }
    RectTransform* viewRect() const;

    LayoutAxis layoutAxis() const noexcept { return axis_; }
    void set_layoutAxis(LayoutAxis a) noexcept { axis_ = a; }
    // Drag enabled along x / y; only the layout axis's flag matters for movement.
    bool horizontal() const noexcept { return horizontal_; }
    void set_horizontal(bool v) noexcept { horizontal_ = v; }
    bool vertical() const noexcept { return vertical_; }
    void set_vertical(bool v) noexcept { vertical_ = v; }
    ui::ScrollMovement movementType() const noexcept { return movement_; }
    void set_movementType(ui::ScrollMovement m) noexcept { movement_ = m; }
    // 0 unrestricted, 1 elastic, 2 clamped; other values are refused (false).
    bool SetMovementType(int type);
    float elasticity() const noexcept { return elasticity_; }
    void set_elasticity(float s);
    bool inertia() const noexcept { return inertia_; }
    void set_inertia(bool v) noexcept { inertia_ = v; }
    float decelerationRate() const noexcept { return deceleration_; }
    void set_decelerationRate(float r);
    float scrollSensitivity() const noexcept { return sensitivity_; }
    void set_scrollSensitivity(float s);

    float spacing() const noexcept { return spacing_; }
    void set_spacing(float s);
    CellPadding padding() const noexcept { return padding_; }
    void set_padding(CellPadding p);

    // The content's speed along the list (units per second), positive in the list's direction
    // (down for a vertical list, right for a horizontal one), which shows earlier cells.
    float velocity() const noexcept { return velocity_; }
    void set_velocity(float v);
    bool dragging() const noexcept { return dragging_; }
    bool scrollingToCell() const noexcept { return seek_.active; }

    // Returns every cell, then shows cells from `startItem` (clamped into the list) with its start
    // `contentOffset` units before the view's start. With `fillViewRect`, when the cells after it
    // cannot fill the view, cells before it are added until the view is full.
    void RefillCells(int startItem = 0, bool fillViewRect = false, float contentOffset = 0);
    // Returns every cell, then shows the cells that end with the last cell but `endItem` (0: the
    // last cell) at the view's end. With `alignStart`, cells that cannot fill the view sit at its
    // start instead of its end.
    void RefillCellsFromEnd(int endItem = 0, bool alignStart = false);
    // Asks the data source again for every present cell; drops cells past the count, then adds
    // cells for any gap the view shows.
    void RefreshCells();
    // Re-measures and re-lays out the present cells (sizes changed) and brings the view in step,
    // without asking for data.
    void UpdateCells();
    // Returns every cell to the provider; the count stays.
    void ClearCells();
    // The index of the first cell that reaches into the view (-1 when no cell exists) and how far
    // its start lies before the view's start.
    int GetFirstItem(float& offset) const;

    // Scrolls until cell `index` (clamped into the list) starts at the view's start, or the list's
    // end edge is reached: at `speed` content units per second (at once when the speed is not
    // above 0), or within `time` seconds (at once when not above 0). `done` becomes the
    // stop-movement callback.
    void ScrollToCell(int index, float speed, std::function<void()> done = {});
    void ScrollToCellWithinTime(int index, float time, std::function<void()> done = {});
    // Ends any inertia, spring or scroll-to and runs the stop-movement callback.
    void StopMovement();
    std::function<void()> onMovementStopped;

    // Called first in drag handling with the pointer's screen position, drag or no drag.
    std::function<void(Vector2 screenPosition)> dragHook;

    // Present cells in index order (first index: firstIndex()).
    int firstIndex() const noexcept { return first_; }
    int cellCount() const noexcept { return static_cast<int>(cells_.size()); }
    Transform* CellAt(int position) const;

    std::uint32_t pointerKinds() const override;
    void OnPointer(ui::PointerKind kind, ui::PointerEvent& event) override;
    void LateUpdate() override;
    void OnDeactivated() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

protected:
    RecyclingScrollViewBase();
    RecyclingScrollViewBase(const RecyclingScrollViewBase& other);
    // The data source's ProvideData, when there is one.
    virtual void Fill(Transform& cell, int index) = 0;

private:
    struct Cell {
        Ref<Transform> transform;
        float length = 0;
    };
    struct Seek {
        bool active = false;
        bool timed = false;
        int index = 0;
        float speed = 0;
        float timeLeft = 0;
    };

    bool Ready() const;
    bool AxisEnabled() const;
    float ViewLength() const;
    // Positions along the list (growing towards its end) in the view's local units.
    float ViewStart() const;
    float ContentStart() const;
    float ContentLength() const;
    // The move that brings the content, shifted by `delta`, back inside the list's edges.
    float EdgeOffset(float delta) const;
    // Moves the content along the list by `delta` (negative shows later cells); `travel` tells a
    // real movement from a recycling shift.
    void MoveContent(float delta, bool travel);
    float Measure(Transform& t) const;
    void Place(Cell& c, float start);
    // Places every present cell and sizes the content, then moves the content so that the cell
    // at `refPosition` starts at `refStart` along the list (no cell: the content start stays).
    void Relayout(int refPosition, float refStart);
    void RelayoutKeepingFirst();
    // The provider's cell for index, under the content and active; null (the cell handed back
    // when it has no rect transform) when there is none.
    Transform* TakeCell(CellProvider& p, int index);
    bool AddAtEnd();
    bool AddAtStart();
    void RemoveFirst();
    void RemoveLast();
    void ReturnCell(Cell& c);
    void ReturnAll();
    // Adds and removes cells until exactly the cells that overlap the view exist. An empty view
    // starts filling only when asked (`fromEmpty`): the frame step never shows cells unasked.
    void Sync(bool fromEmpty = false);
    // Start of cell `position` along the content from its start edge.
    float CellOffset(int position) const;
    float AverageLength() const;
    // Distance the content must travel for the seek target to start at the view's start (estimate
    // when the target is not present); positive shows later cells.
    float SeekDistance(bool& exact) const;
    void StepSeek(float dt);
    // Brings the seek target to the view's start at once.
    void JumpToTarget(int index);
    float ViewEnd() const { return ViewStart() + ViewLength(); }
    float PadStart() const;
    float PadEnd() const;

    Ref<Object> provider_owner_;
    CellProvider* provider_ = nullptr;
    bool provider_owned_ = false;
    int total_ = 0;
    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    LayoutAxis axis_ = LayoutAxis::Vertical;
    bool horizontal_ = false;
    bool vertical_ = true;
    ui::ScrollMovement movement_ = ui::ScrollMovement::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float sensitivity_ = 1.0f;
    float spacing_ = 0;
    CellPadding padding_;

    std::vector<Cell> cells_;
    int first_ = 0;
    float velocity_ = 0;
    bool dragging_ = false;
    Vector2 pointer_start_;
    float content_start_ = 0;  // content start along the list when the drag began
    float travel_ = 0;         // real movement so far, recycling shifts excluded
    float prev_travel_ = 0;
    bool have_prev_ = false;
    Seek seek_;
    bool syncing_ = false;
};

// One template: cells filled through a CellDataSource.
class RecyclingScrollView : public Cloneable<RecyclingScrollView, RecyclingScrollViewBase> {
public:
    RecyclingScrollView();
    RecyclingScrollView(const RecyclingScrollView& other);
    ~RecyclingScrollView() override;

    CellDataSource* dataSource() const;
    void set_dataSource(CellDataSource* source);

protected:
    void Fill(Transform& cell, int index) override;

private:
    Ref<Object> source_owner_;
    CellDataSource* source_ = nullptr;
    bool source_owned_ = false;
};

// Several templates: cells filled through a CellDataSourceMulti.
class RecyclingScrollViewMulti : public Cloneable<RecyclingScrollViewMulti, RecyclingScrollViewBase> {
public:
    RecyclingScrollViewMulti();
    RecyclingScrollViewMulti(const RecyclingScrollViewMulti& other);
    ~RecyclingScrollViewMulti() override;

    CellDataSourceMulti* dataSource() const;
    void set_dataSource(CellDataSourceMulti* source);

protected:
    void Fill(Transform& cell, int index) override;

private:
    Ref<Object> source_owner_;
    CellDataSourceMulti* source_ = nullptr;
    bool source_owned_ = false;
};

}  // namespace engine::scroll
