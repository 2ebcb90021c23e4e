#pragma once
// DynamicInfinityListRenderer: a long vertical grid of equally sized cells in a plain scroll view,
// shown with a fixed pool of item objects. Every data index has a rectangle; each frame the pooled
// items go to the rectangles that overlap the visible area and fill themselves through the item
// contract of the recycling lists (loop_scroll_base_item.h).
//
// Arrangement: the component sits on the scroll view's content, anchored at its top-left with
// rows growing downwards; the content's parent's parent carries the scroll view, whose rectangle
// is the visible area. Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/routine.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_component.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

class DynamicRect {
public:
    DynamicRect() = default;
    DynamicRect(float x, float y, float width, float height, int index)
        : mRect(x, y, width, height), Index(index) {}

    engine::Rect mRect;  // in the content's coordinates
    int Index = 0;

    // Strict overlap.
    bool Overlaps(const DynamicRect& other) const { return mRect.Overlaps(other.mRect); }
    bool Overlaps(const engine::Rect& other) const { return mRect.Overlaps(other); }
};

class DynamicInfinityItem : public engine::Cloneable<DynamicInfinityItem> {
public:
    DynamicInfinityItem() = default;
    // A copy shares no script table or rectangle with its original.
    DynamicInfinityItem(const DynamicInfinityItem& other);

    script::Function OnInit;               // (transform, table) -> item table
    script::Function OnUpdateDataHandler;  // (int); kept, never called
    std::shared_ptr<DynamicRect> mDRect;
    script::Table mData;                   // never filled
    script::Table _luaTable;
    script::Table parentLuaTable;

    const std::shared_ptr<DynamicRect>& DRect() const noexcept { return mDRect; }
    // Shows the object for a rectangle, hides it for none.
    void set_DRect(std::shared_ptr<DynamicRect> rect);

    // _luaTable = OnInit(transform, parentLuaTable) when OnInit is set.
    void Init(engine::Transform* trans);
    // item:SetData(index), logging a missing table or function.
    void SetData(int index);
    script::Table GetData() const { return mData; }
    script::Table GetLuaItem() const { return _luaTable; }
};

class DynamicInfinityListRenderer : public engine::Cloneable<DynamicInfinityListRenderer, engine::ui::UiComponent> {
public:
    DynamicInfinityListRenderer() = default;
    DynamicInfinityListRenderer(const DynamicInfinityListRenderer& other);

    // Set on the screen template.
    engine::Vector2 Padding;      // left, top
    engine::Vector2 CellSize;
    engine::Vector2 SpacingSize;
    int ColumnCount = 1;
    engine::Ref<engine::SceneObject> RenderGO;

    // Run-time state.
    int mRendererCount = 0;
    engine::Vector2 mMaskSize;
    engine::Rect mRectMask;
    engine::Ref<engine::ui::ScrollView> m_ScrollRect;
    engine::Ref<engine::RectTransform> mRectTransformContainer;
    std::vector<engine::Ref<DynamicInfinityItem>> mList_items;
    std::map<int, std::shared_ptr<DynamicRect>> mDict_dRect;
    int datalenth = 0;
    bool mHasInited = false;

    // First call only: builds the pool.
    virtual void InitRendererList(script::Function onInit, script::Table args, script::Function onSelect);
    void SetDataProvider(int count);
    void RefreshDataProvider(bool isRealtimeRefresh);
    void RefreshItem(int index);
    script::Table GetItem(int index) const;
    script::Table GetDataProvider() const { return {}; }
    virtual void LocateRenderItemAtTarget(int index, float delay);
    virtual void LocateRenderItemAtIndex(int index, float delay);
    float GetBlockSizeX() const { return CellSize.x + SpacingSize.x; }
    float GetBlockSizeY() const { return CellSize.y + SpacingSize.y; }

    // Whether a move routine runs.
    bool moving() const noexcept { return static_cast<bool>(move_); }

    void Update() override;
    void OnDeactivated() override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

private:
    // Column count and row pitch usable for a layout (logs once when not).
    bool GridUsable();
    void LayoutRects(int count);
    void PlaceItem(DynamicInfinityItem& item, int index);
    void ResizeContent(int count);
    void DetachAll();
    void Fill();
    void StopMove();
    engine::Routine Move(engine::Vector2 from, engine::Vector2 to, float delay);

    engine::RoutineHandle move_;
    bool warned_ = false;
    std::vector<int> visible_;  // scratch of the per-frame fill
};

}  // namespace vorne
