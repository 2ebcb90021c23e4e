#pragma once
// The recycling list controllers: the cell provider and data source of a recycling scroll view
// on the same scene object. They make cells from templates, pool the cells the view hands back
// and bind every cell to its script table through LoopScrollBaseItem.
//
// LoopScrollController: one template (`item`), driven by the scripts.
// LoopScrollMultiController: several templates (`multiItemList`), the template of each new cell
// chosen by `getMultiItemIndexAction`; no script adapter (reached by reflection).
//
// Cells belong to the view's content while shown and to the controller's object while pooled;
// pooled cells stay deactivated and are never destroyed by the controller. Main thread only.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/scroll/recycling_scroll_view.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

class LoopScrollController : public engine::Cloneable<LoopScrollController>,
                             public engine::scroll::CellProvider,
                             public engine::scroll::CellDataSource {
public:
    LoopScrollController() = default;
    LoopScrollController(const LoopScrollController& other);

    engine::Ref<engine::SceneObject> item;  // the cell template
    script::Function m_OnInit;              // the factory handed to every new cell
    script::Table m_LuaTableArgs;           // the factory's arguments table
    bool m_IsInit = false;
    bool m_IsRefill = false;
    int m_LastTotalCount = 0;
    bool m_IsHorizontal = false;  // the view's horizontal flag at initialisation
    std::vector<engine::Ref<engine::Transform>> pool;  // returned cells, last in first out

    // First call only: becomes the view's provider and data source.
    void InitLoopScroll(script::Function onInit, script::Table args);
    // Sets the count; refills from cell 0 when it changed or no refill happened yet, else
    // refreshes the visible cells in place.
    void RefreshScroll(int count);
    void SetTotalCount(int count);
    void RefillCells(int startItem, bool fillViewRect, float contentOffset);
    void RefreshCells();
    void UpdateCells();
    void ClearCells();
    void RefillCellsFromEnd(int endItem, bool alignStart);
    // The callback runs each time the view's movement stops (see the view).
    void SrollToCell(int index, float speed, script::Function callback);
    void SrollToCellWithinTime(int index, float time, script::Function callback);
    int GetFirstItem(float& offset);
    // The content's anchors and pivot all (x, y), its anchored position (0, 0).
    void SetContentAnchor(float x, float y);
    void RefreshScrollCenter(int count, bool isCenter, bool allowDrag);
    // 0 unrestricted, 1 elastic, 2 clamped.
    void SetMovementType(int type);

    engine::SceneObject* GetObject(int index) override;
    void ReturnObject(engine::Transform& trans) override;
    void ProvideData(engine::Transform& transform, int idx) override;

    // The view on this object, found or added on first use.
    engine::scroll::RecyclingScrollView* scrollView();

    void Start() override;

private:
    engine::Ref<engine::scroll::RecyclingScrollView> scroll_;
};

class LoopScrollMultiController : public engine::Cloneable<LoopScrollMultiController>,
                                  public engine::scroll::CellProvider,
                                  public engine::scroll::CellDataSourceMulti {
public:
    LoopScrollMultiController() = default;
    LoopScrollMultiController(const LoopScrollMultiController& other);

    std::vector<engine::Ref<engine::SceneObject>> multiItemList;  // the cell templates
    // () -> int: the position in multiItemList (and m_OnInitList) of the next new cell's template.
    script::Function getMultiItemIndexAction;
    std::vector<script::Function> m_OnInitList;  // factories, parallel to multiItemList
    script::Table m_LuaTableArgs;
    bool m_IsInit = false;
    bool m_IsRefill = false;
    int m_LastTotalCount = 0;
    std::unordered_map<std::string, std::vector<engine::Ref<engine::Transform>>> m_Pool;

    void InitLoopScroll(std::vector<script::Function> onInits, script::Table args);
    void RefreshScroll(int count);
    void SetTotalCount(int count);
    void RefillCells(int startItem, bool fillViewRect, float contentOffset);
    void RefreshCells();
    void UpdateCells();
    void ClearCells();
    void RefillCellsFromEnd(int endItem, bool alignStart);
    void SrollToCell(int index, float speed);
    void SrollToCellWithinTime(int index, float time);
    int GetFirstItem(float& offset);

    engine::SceneObject* GetObject(int index) override;
    void ReturnObject(engine::Transform& trans) override;
    void ProvideData(engine::Transform& transform, int idx) override;

    engine::scroll::RecyclingScrollViewMulti* scrollView();

private:
    engine::Ref<engine::scroll::RecyclingScrollViewMulti> scroll_;
};

}  // namespace vorne
