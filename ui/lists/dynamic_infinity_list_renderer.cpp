/*
 * Shows a long vertical grid with a small fixed pool of cell objects that move to whichever
 * indices are in view. InitRendererList sizes and builds the pool, SetDataProvider then lays out
 * one rectangle per data index and sizes the content, and Update runs Fill to compare those
 * rectangles with the visible band. A cell holding a rectangle stands for that index, and one
 * without is hidden and free to reuse. The Locate methods move the content, at once or through a
 * routine, and the next Fill follows the new position.
 */
#include "ui/lists/dynamic_infinity_list_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene.h"
#include "engine/runtime/time.h"
#include "engine/ui/rect_transform.h"
#include "ui/lists/loop_scroll_base_item.h"

namespace vorne {

namespace {

// Half a cell edge: the edge + 0.5 rounded half to even, then halved towards zero.
int HalfCell(float edge) { return static_cast<int>(std::nearbyint(edge + 0.5f)) / 2; }

}  // namespace

// ---- DynamicInfinityItem

DynamicInfinityItem::DynamicInfinityItem(const DynamicInfinityItem& other)
    : Cloneable(other), OnInit(other.OnInit), OnUpdateDataHandler(other.OnUpdateDataHandler) {}

// The rectangle doubles as the in-use mark: null hides the object and frees the cell for Fill.
void DynamicInfinityItem::set_DRect(std::shared_ptr<DynamicRect> rect) {
    mDRect = std::move(rect);
    if (engine::SceneObject* go = sceneObject()) go->SetActive(mDRect != nullptr);
}

// Reads OnInit and parentLuaTable, so both must be set before the call. Without OnInit no script
// table is made, and SetData will log an error.
void DynamicInfinityItem::Init(engine::Transform* trans) {
    if (OnInit) _luaTable = item_contract::Create(OnInit, trans, parentLuaTable);
}

void DynamicInfinityItem::SetData(int index) {
    switch (item_contract::CallIfPresent(_luaTable, "SetData", index)) {
        case item_contract::Outcome::NoTable: engine::Log::Error("创建对象, 没有返回值"); break;
        case item_contract::Outcome::NoFunction: engine::Log::Error("对象缺少一个 'SetData' 函数"); break;
        case item_contract::Outcome::Called: break;
    }
}

// ---- DynamicInfinityListRenderer

DynamicInfinityListRenderer::DynamicInfinityListRenderer(const DynamicInfinityListRenderer& other)
    : Cloneable(other),
      Padding(other.Padding),
      CellSize(other.CellSize),
      SpacingSize(other.SpacingSize),
      ColumnCount(other.ColumnCount),
      RenderGO(other.RenderGO) {}

// Guards the divisions by pitch and column count elsewhere. A NaN pitch fails the comparison with
// zero, an infinite one the finite test. The error is logged once per component, however often the
// check fails.
bool DynamicInfinityListRenderer::GridUsable() {
    float pitch = CellSize.y + SpacingSize.y;
    bool ok = ColumnCount > 0 && pitch > 0 && std::isfinite(pitch);
    if (!ok && !warned_) {
        warned_ = true;
        engine::Log::Error(engine::Format(
            "DynamicInfinityListRenderer: column count {0} and row pitch {1} lay out no grid", ColumnCount, pitch));
    }
    return ok;
}

// Must come before SetDataProvider: it lays out rectangles for the pool itself and would replace
// those of a data count given earlier. An early return leaves mHasInited false, so the call can be
// repeated.
void DynamicInfinityListRenderer::InitRendererList(script::Function onInit, script::Table args,
                                                   script::Function onSelect) {
    if (mHasInited) return;
    // Without a usable grid the pool size and every row position would divide by zero.
    if (!GridUsable()) return;
    if (engine::SceneObject* tpl = RenderGO.get()) tpl->SetActive(false);
    // The list sits on the content object; two levels up is the object whose rectangle is the mask
    // and which carries the scroll view.
    engine::RectTransform* content = rectTransform();
    engine::Transform* parent = content ? content->parent() : nullptr;
    auto* mask = dynamic_cast<engine::RectTransform*>(parent ? parent->parent() : nullptr);
    if (!content || !mask) {
        engine::Log::Error("DynamicInfinityListRenderer: the content's parent's parent has no rectangle");
        return;
    }
    // Stored only after both checks; a null container is how the other methods know that there is
    // nothing to place or scroll.
    mRectTransformContainer = engine::Ref<engine::RectTransform>(content);
    mMaskSize = mask->rect().size();
    m_ScrollRect = engine::Ref<engine::ui::ScrollView>(mask->sceneObject()->GetComponent<engine::ui::ScrollView>());

    // One row more than fits, since a scrolled band can cut a row at both ends. With a mask of
    // 400, a pitch of 110 and 3 columns: 4 + 1 rows, 15 cells.
    float rows = std::ceil(mMaskSize.y / (CellSize.y + SpacingSize.y));
    mRendererCount = ColumnCount * (static_cast<int>(std::max(0.0f, rows)) + 1);
    LayoutRects(mRendererCount);

    engine::SceneObject* tpl = RenderGO.get();
    for (int i = 0; i < mRendererCount && tpl; ++i) {
        engine::SceneObject* go = engine::Instantiate(tpl);
        if (!go) break;
        go->set_name(std::to_string(i));
        go->transform()->SetParent(content, true);
        // Set after parenting, so the cell ends up unrotated and at unit scale whatever
        // reparenting did to it.
        go->transform()->set_localRotation(engine::Quaternion::identity());
        go->transform()->set_localScale({1, 1, 1});
        go->set_layer(sceneObject()->layer());
        auto* item = go->GetComponent<DynamicInfinityItem>();
        if (!item) item = go->AddComponent<DynamicInfinityItem>();
        mList_items.emplace_back(item);
        item->set_DRect(mDict_dRect[i]);
        // The callbacks and the parent table go in before Init, which reads them.
        item->OnUpdateDataHandler = onSelect;
        item->OnInit = onInit;
        item->parentLuaTable = args;
        item->Init(go->transform());
        // Hidden, yet still holding its rectangle, so Fill takes a cell in the band as already
        // shown and sends it no data. SetDataProvider frees the cells and starts the real filling.
        go->SetActive(false);
        PlaceItem(*item, i);
    }
    ResizeContent(mRendererCount);
    mHasInited = true;
}

void DynamicInfinityListRenderer::LayoutRects(int count) {
    mDict_dRect.clear();
    if (!GridUsable()) return;
    float pitchX = CellSize.x + SpacingSize.x, pitchY = CellSize.y + SpacingSize.y;
    for (int i = 0; i < count; ++i) {
        int row = i / ColumnCount;
        int column = i - row * ColumnCount;
        float x = Padding.x + pitchX * static_cast<float>(column);
        // y is the bottom edge, measured downwards from the content's top. With padding 5, cell
        // height 100 and spacing 10, row 0 gives -105 and row 1 gives -215.
        float y = -pitchY * static_cast<float>(row) - CellSize.y - Padding.y;
        mDict_dRect.emplace(i, std::make_shared<DynamicRect>(x, y, CellSize.x, CellSize.y, i));
    }
}

void DynamicInfinityListRenderer::PlaceItem(DynamicInfinityItem& item, int index) {
    auto* rt = dynamic_cast<engine::RectTransform*>(item.transform());
    if (!rt || ColumnCount <= 0) return;
    int row = index / ColumnCount;
    int column = index - row * ColumnCount;
    rt->set_anchoredPosition3D({0, 0, 0});
    // Half a cell is added on both axes, which puts the position at the middle of the rectangle
    // LayoutRects made: y is -55 for row 0 with padding 5 and height 100.
    float x = Padding.x + (CellSize.x + SpacingSize.x) * static_cast<float>(column) +
              static_cast<float>(HalfCell(CellSize.x));
    float y = -CellSize.y - (CellSize.y + SpacingSize.y) * static_cast<float>(row) +
              static_cast<float>(HalfCell(CellSize.y)) - Padding.y;
    rt->set_anchoredPosition({x, y});
}

void DynamicInfinityListRenderer::ResizeContent(int count) {
    engine::RectTransform* content = mRectTransformContainer.get();
    if (!content || ColumnCount <= 0) return;
    // Rounds up to whole rows: 10 entries in 3 columns make (10 + 2) / 3 = 4. A negative count is
    // taken as 0.
    int rows = (std::max(0, count) + ColumnCount - 1) / ColumnCount;
    float height = Padding.y + static_cast<float>(rows) * (CellSize.y + SpacingSize.y);
    content->SetSizeAlong(engine::Axis::Vertical, height);
    mRectMask = engine::Rect(0, -mMaskSize.y, mMaskSize.x, mMaskSize.y);
    // Content that fits the mask cannot be scrolled; LocateRenderItemAtIndex reads this switch to
    // return to the top.
    if (engine::ui::ScrollView* sv = m_ScrollRect.get()) sv->set_vertical(height > mMaskSize.y);
}

void DynamicInfinityListRenderer::DetachAll() {
    for (auto& ref : mList_items)
        if (DynamicInfinityItem* item = ref.get()) item->set_DRect(nullptr);
}

void DynamicInfinityListRenderer::SetDataProvider(int count) {
    if (!GridUsable()) return;
    LayoutRects(count);
    ResizeContent(count);
    datalenth = count;
    // Cells still hold rectangles of the old layout. Freeing them makes the next Fill place them
    // again and send fresh data to every visible index.
    DetachAll();
}

void DynamicInfinityListRenderer::RefreshDataProvider(bool isRealtimeRefresh) {
    if (!GridUsable()) return;
    LayoutRects(datalenth);
    ResizeContent(datalenth);
    DetachAll();
    // Otherwise the cells stay hidden until Update runs Fill; filling now lets GetItem find them
    // right after the call.
    if (isRealtimeRefresh) Fill();
}

void DynamicInfinityListRenderer::RefreshItem(int index) {
    // An index outside the layout is ignored, as is one that no cell shows at the moment: it gets
    // its data when it scrolls into view.
    if (!mDict_dRect.count(index)) return;
    for (auto& ref : mList_items) {
        DynamicInfinityItem* item = ref.get();
        if (item && item->mDRect && item->mDRect->Index == index) {
            item->SetData(index);
            return;
        }
    }
}

script::Table DynamicInfinityListRenderer::GetItem(int index) const {
    for (const auto& ref : mList_items) {
        DynamicInfinityItem* item = ref.get();
        if (item && item->mDRect && item->mDRect->Index == index) return item->_luaTable;
    }
    // An empty table means that no cell holds this index, not that the index is invalid.
    return {};
}

void DynamicInfinityListRenderer::Fill() {
    engine::RectTransform* content = mRectTransformContainer.get();
    if (!content || ColumnCount <= 0) return;
    // Scrolling down raises the content's y and so lowers the band within it: with a mask of 400
    // and y at 220, the band runs from -620 to -220.
    mRectMask.y = -mMaskSize.y - content->anchoredPosition().y;

    // Only rows near the visible band can overlap it; each is still tested exactly.
    visible_.clear();
    float pitch = CellSize.y + SpacingSize.y;
    int count = static_cast<int>(mDict_dRect.size());
    int rows = (count + ColumnCount - 1) / ColumnCount;
    if (pitch > 0 && rows > 0) {
        float top = mRectMask.y + mRectMask.height;
        // One spare row on either side absorbs rounding. With padding 5, height 100, pitch 110 and
        // the band -620 to -220, rows 0 to 7 are tested and rows 2 to 5 lie in it.
        float firstRow = std::floor((-Padding.y - top - CellSize.y) / pitch) - 1;
        float lastRow = std::ceil((-Padding.y - mRectMask.y) / pitch) + 1;
        // Clamped while still a float, because converting an out-of-range float to int is
        // undefined.
        int from = static_cast<int>(std::clamp(firstRow, 0.0f, static_cast<float>(rows - 1)));
        int to = static_cast<int>(std::clamp(lastRow, 0.0f, static_cast<float>(rows - 1)));
        for (int r = from; r <= to; ++r)
            for (int i = r * ColumnCount; i < std::min(count, (r + 1) * ColumnCount); ++i) {
                auto it = mDict_dRect.find(i);
                if (it != mDict_dRect.end() && it->second->Overlaps(mRectMask)) visible_.push_back(i);
            }
    }
    // Binary search works because the loop above adds the indices in ascending order.
    auto isVisible = [&](int index) { return std::binary_search(visible_.begin(), visible_.end(), index); };

    // Cells that left the band are freed before any are handed out, so the pool can serve the new
    // rows in the same pass.
    for (auto& ref : mList_items) {
        DynamicInfinityItem* item = ref.get();
        if (item && item->mDRect && !isVisible(item->mDRect->Index)) item->set_DRect(nullptr);
    }
    for (int index : visible_) {
        bool shown = false;
        for (auto& ref : mList_items) {
            DynamicInfinityItem* item = ref.get();
            if (item && item->mDRect && item->mDRect->Index == index) {
                shown = true;
                break;
            }
        }
        if (shown) continue;
        DynamicInfinityItem* free = nullptr;
        for (auto& ref : mList_items) {
            DynamicInfinityItem* item = ref.get();
            if (item && !item->mDRect) {
                free = item;
                break;
            }
        }
        // Reached when more indices are visible than the pool has live cells.
        if (!free) throw engine::Exception("Error");
        free->set_DRect(mDict_dRect[index]);
        PlaceItem(*free, index);
        // Comes last, so the script sees a cell that is already active and in place.
        free->SetData(index);
    }
}

void DynamicInfinityListRenderer::Update() {
    if (mHasInited) Fill();
}

void DynamicInfinityListRenderer::StopMove() {
    if (move_) StopRoutine(move_);
    move_ = {};
}

void DynamicInfinityListRenderer::LocateRenderItemAtTarget(int index, float delay) { LocateRenderItemAtIndex(index, delay); }

void DynamicInfinityListRenderer::LocateRenderItemAtIndex(int index, float delay) {
    engine::RectTransform* content = mRectTransformContainer.get();
    if (!content) return;
    // A new move replaces the running one, so two moves never fight over the content.
    StopMove();
    engine::Vector2 p = content->anchoredPosition();
    engine::ui::ScrollView* sv = m_ScrollRect.get();
    // Without vertical scrolling the content fits the mask, so its top is the one sensible
    // position and no move is started.
    if (!sv || !sv->vertical()) {
        content->set_anchoredPosition({p.x, 0});
        return;
    }
    // With 3 columns, 15 cells and 30 entries the limit is 6 - 15 + 30 = 21. Index 20 brings row 6
    // to the top, at 660 for a pitch of 110; from 21 on too few rows remain to fill the view, so
    // the content goes to its end.
    float target;
    if (index < 1) {
        target = 0;
    } else if (ColumnCount > 0 && index < 2 * ColumnCount - mRendererCount + datalenth) {
        target = (CellSize.y + SpacingSize.y) * static_cast<float>(index / ColumnCount);
    } else {
        engine::RectTransform* svRect = sv->rectTransform();
        target = content->rect().height - (svRect ? svRect->rect().height : 0.0f);
    }
    engine::Vector2 to{p.x, target};
    // A routine is started only on a live component; otherwise the content jumps to the target.
    if (delay > 0 && isLive()) {
        move_ = StartRoutine(Move(p, to, delay));
    } else {
        content->set_anchoredPosition(to);
    }
}

VORNE_ROUTINE_BODY engine::Routine DynamicInfinityListRenderer::Move(engine::Vector2 from, engine::Vector2 to,
                                                                     float delay) {
    // Waiting first lets the caller store the handle in move_ before the code below can clear it.
    co_await engine::EndOfFrame{};
    float elapsed = 0;
    for (;;) {
        // Fetched again after each wait, since the content may have been destroyed in between.
        engine::RectTransform* content = mRectTransformContainer.get();
        if (!content) co_return;
        elapsed += engine::Time::frameTime();
        if (elapsed < delay) {
            content->set_anchoredPosition(engine::Vector2::LerpFree(from, to, elapsed / delay));
            co_await engine::EndOfFrame{};
        } else {
            // A finished move drops its own handle, so a later StopMove does not try to stop it.
            move_ = {};
            content->set_anchoredPosition(to);
            co_return;
        }
    }
}

// Drops the handle only; the content stays wherever the move had brought it.
void DynamicInfinityListRenderer::OnDeactivated() { move_ = {}; }

void DynamicInfinityListRenderer::RetargetCopiedReferences(const engine::CopyMap& copies) {
    // The template is the one object reference the copy constructor takes over, so it alone needs
    // mapping; the copy builds its own pool.
    RenderGO = engine::Retarget(copies, RenderGO);
}

}  // namespace vorne
