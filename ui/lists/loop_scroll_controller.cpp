/*
 * Feeds recycling scroll views with cells built from templates and filled by scripts. After
 * InitLoopScroll the view asks the controller for a cell through GetObject, has it filled through
 * ProvideData and hands it back through ReturnObject, which parks it in a pool for the next
 * request. One controller works with a single template and pool, the other lets a script choose
 * among several and keeps a pool for each template name. Both share the templates below for
 * finding the view and for deciding between a refill and a refresh in place.
 */
#include "ui/lists/loop_scroll_controller.h"

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/lists/loop_scroll_base_item.h"

namespace vorne {

namespace {

using engine::scroll::RecyclingScrollView;
using engine::scroll::RecyclingScrollViewMulti;

// A script completion callback as the view's stop-movement callback (none for nil).
std::function<void()> Completion(script::Function callback) {
    if (!callback) return {};
    return [cb = std::move(callback)] { cb.Call(); };
}

// The next live cell of a pool stack, activated; null when the stack runs dry.
engine::SceneObject* PopLive(std::vector<engine::Ref<engine::Transform>>& stack) {
    // Takes the most recently returned cell first. Entries whose cell is gone are dropped on the
    // way, so the pools need no separate cleanup.
    while (!stack.empty()) {
        engine::Transform* t = stack.back().get();
        stack.pop_back();
        if (!t || !t->sceneObject()) continue;
        t->sceneObject()->SetActive(true);
        return t->sceneObject();
    }
    return nullptr;
}

// Parks a returned cell under the controller, local placement kept.
void Park(engine::Transform& cell, engine::Transform* home) {
    cell.sceneObject()->SetActive(false);
    cell.SetParent(home, false);
}

// Looks in the cache, then on the object, and adds the component only when both fail. The result
// is null without an object, so callers test it.
template <class View>
View* FindOrAdd(engine::Ref<View>& cache, engine::SceneObject* go) {
    if (View* v = cache.get()) return v;
    if (!go) return nullptr;
    View* v = go->GetComponent<View>();
    if (!v) v = go->AddComponent<View>();
    cache = engine::Ref<View>(v);
    return v;
}

// A cell without the item component is left unfilled.
void Fill(engine::Transform& transform, int idx) {
    engine::SceneObject* go = transform.sceneObject();
    if (auto* cell = go ? go->GetComponent<LoopScrollBaseItem>() : nullptr) cell->ScrollCellIndex(idx);
}

// The count and refill rules both controllers share: the first refresh, and one with a new
// count, refill from cell 0; otherwise the visible cells are refreshed in place.
template <class Controller>
void RefillCellsOf(Controller& c, int startItem, bool fillViewRect, float contentOffset) {
    // Set here rather than in RefreshScrollOf, so that a refill requested directly by a script
    // also counts as the first one.
    c.m_IsRefill = true;
    if (auto* sv = c.scrollView()) sv->RefillCells(startItem, fillViewRect, contentOffset);
}

// With counts 20, 20 and 21 in a row, the first call refills, the second refreshes the visible
// cells in place, and the third refills and so starts again at cell 0. The view gets the new count
// before either path runs.
template <class Controller>
void RefreshScrollOf(Controller& c, int count) {
    auto* sv = c.scrollView();
    if (!sv) return;
    sv->set_totalCount(count);
    if (count != c.m_LastTotalCount || !c.m_IsRefill)
        RefillCellsOf(c, 0, false, 0);
    else
        sv->RefreshCells();
    c.m_LastTotalCount = count;
}

// Recording the count as the last one matters: a later RefreshScroll with the same count then
// refreshes in place, provided a refill has happened, instead of going back to cell 0.
template <class Controller>
void SetTotalCountOf(Controller& c, int count) {
    if (auto* sv = c.scrollView()) sv->set_totalCount(count);
    c.m_LastTotalCount = count;
}

}  // namespace

// ---- LoopScrollController

LoopScrollController::LoopScrollController(const LoopScrollController& other)
    : Cloneable(other),
      CellProvider(other),
      CellDataSource(other),
      item(other.item),
      m_OnInit(other.m_OnInit),
      m_LuaTableArgs(other.m_LuaTableArgs) {}

RecyclingScrollView* LoopScrollController::scrollView() { return FindOrAdd(scroll_, sceneObject()); }

// The template is only a source for copies and should not be seen among the cells.
void LoopScrollController::Start() {
    if (engine::SceneObject* t = item.get()) t->SetActive(false);
}

// Only the first call has an effect, so the factory and its arguments cannot be exchanged later.
// It belongs before the first refresh, because the view has no source of cells from this
// controller until then.
void LoopScrollController::InitLoopScroll(script::Function onInit, script::Table args) {
    if (m_IsInit) return;
    m_IsInit = true;
    RecyclingScrollView* sv = scrollView();
    if (!sv) return;
    sv->set_cellProvider(this);
    sv->set_dataSource(this);
    m_OnInit = std::move(onInit);
    m_LuaTableArgs = std::move(args);
    // Remembered now because RefreshScrollCenter may switch off both directions on the view, after
    // which the view could no longer tell.
    m_IsHorizontal = sv->horizontal();
}

void LoopScrollController::RefreshScroll(int count) { RefreshScrollOf(*this, count); }
void LoopScrollController::SetTotalCount(int count) { SetTotalCountOf(*this, count); }
void LoopScrollController::RefillCells(int startItem, bool fillViewRect, float contentOffset) {
    RefillCellsOf(*this, startItem, fillViewRect, contentOffset);
}
void LoopScrollController::RefreshCells() {
    if (auto* sv = scrollView()) sv->RefreshCells();
}
void LoopScrollController::UpdateCells() {
    if (auto* sv = scrollView()) sv->UpdateCells();
}
void LoopScrollController::ClearCells() {
    if (auto* sv = scrollView()) sv->ClearCells();
}
void LoopScrollController::RefillCellsFromEnd(int endItem, bool alignStart) {
    if (auto* sv = scrollView()) sv->RefillCellsFromEnd(endItem, alignStart);
}

// A nil callback becomes an empty function, so the view is not given a wrapper around nothing.
void LoopScrollController::SrollToCell(int index, float speed, script::Function callback) {
    if (RecyclingScrollView* sv = scrollView()) sv->ScrollToCell(index, speed, Completion(std::move(callback)));
}

void LoopScrollController::SrollToCellWithinTime(int index, float time, script::Function callback) {
    if (RecyclingScrollView* sv = scrollView())
        sv->ScrollToCellWithinTime(index, time, Completion(std::move(callback)));
}

int LoopScrollController::GetFirstItem(float& offset) {
    // Gives the caller a defined offset even when there is no view and the result is -1.
    offset = 0;
    RecyclingScrollView* sv = scrollView();
    return sv ? sv->GetFirstItem(offset) : -1;
}

// Using one point for both anchors and the pivot, with position 0, puts that point of the content
// on the same point of its parent: (0, 1) aligns the top-left corners, (0.5, 0.5) the centres.
void LoopScrollController::SetContentAnchor(float x, float y) {
    RecyclingScrollView* sv = scrollView();
    engine::RectTransform* content = sv ? sv->content() : nullptr;
    if (!content) return;
    content->set_anchorMin({x, y});
    content->set_anchorMax({x, y});
    content->set_pivot({x, y});
    content->set_anchoredPosition({0, 0});
}

void LoopScrollController::RefreshScrollCenter(int count, bool isCenter, bool allowDrag) {
    RecyclingScrollView* sv = scrollView();
    if (!sv) return;
    // An earlier call without dragging left both directions off, so the list's own direction is
    // switched on again before the refresh.
    if (m_IsHorizontal)
        sv->set_horizontal(true);
    else
        sv->set_vertical(true);
    // The cells are laid out from the top-left corner, and only the finished content is moved to
    // the centre. This also undoes the centring of an earlier call.
    SetContentAnchor(0, 1);
    RefreshScroll(count);
    if (isCenter) SetContentAnchor(0.5f, 0.5f);
    // Dragging is switched off last, once the refresh has run with the direction enabled.
    if (!allowDrag) {
        sv->set_horizontal(false);
        sv->set_vertical(false);
    }
}

void LoopScrollController::SetMovementType(int type) {
    if (RecyclingScrollView* sv = scrollView()) {
        if (!sv->SetMovementType(type))
            engine::Log::Error(engine::Format("LoopScrollController: unknown movement type {0}", type));
    }
}

// The index is not needed, as every cell comes from the same template. A reused cell keeps its
// script table; the factory runs only for a new copy, so item tables live as long as their cells.
engine::SceneObject* LoopScrollController::GetObject(int) {
    if (engine::SceneObject* reused = PopLive(pool)) return reused;
    engine::SceneObject* tpl = item.get();
    if (!tpl) {
        engine::Log::Error("LoopScrollController: the cell template is not set");
        return nullptr;
    }
    engine::SceneObject* go = engine::Instantiate(tpl);
    if (!go) return nullptr;
    // The template may already carry the component. OnInit has to be set before Init, which reads
    // it to create the table.
    auto* cell = go->GetComponent<LoopScrollBaseItem>();
    if (!cell) cell = go->AddComponent<LoopScrollBaseItem>();
    cell->OnInit = m_OnInit;
    cell->Init(m_LuaTableArgs);
    return go;
}

// The parked cell stays a live object with its script table, ready for PopLive.
void LoopScrollController::ReturnObject(engine::Transform& trans) {
    if (!trans.sceneObject()) return;
    trans.sceneObject()->set_name("go");
    Park(trans, transform());
    pool.emplace_back(&trans);
}

void LoopScrollController::ProvideData(engine::Transform& transform, int idx) { Fill(transform, idx); }

// ---- LoopScrollMultiController

LoopScrollMultiController::LoopScrollMultiController(const LoopScrollMultiController& other)
    : Cloneable(other),
      CellProvider(other),
      CellDataSourceMulti(other),
      multiItemList(other.multiItemList),
      getMultiItemIndexAction(other.getMultiItemIndexAction),
      m_OnInitList(other.m_OnInitList),
      m_LuaTableArgs(other.m_LuaTableArgs) {}

RecyclingScrollViewMulti* LoopScrollMultiController::scrollView() { return FindOrAdd(scroll_, sceneObject()); }

// The factories are matched to multiItemList by position, so both lists need the same order.
void LoopScrollMultiController::InitLoopScroll(std::vector<script::Function> onInits, script::Table args) {
    if (m_IsInit) return;
    m_IsInit = true;
    RecyclingScrollViewMulti* sv = scrollView();
    if (!sv) return;
    sv->set_cellProvider(this);
    sv->set_dataSource(this);
    m_OnInitList = std::move(onInits);
    m_LuaTableArgs = std::move(args);
}

void LoopScrollMultiController::RefreshScroll(int count) { RefreshScrollOf(*this, count); }
void LoopScrollMultiController::SetTotalCount(int count) { SetTotalCountOf(*this, count); }
void LoopScrollMultiController::RefillCells(int startItem, bool fillViewRect, float contentOffset) {
    RefillCellsOf(*this, startItem, fillViewRect, contentOffset);
}
void LoopScrollMultiController::RefreshCells() {
    if (auto* sv = scrollView()) sv->RefreshCells();
}
void LoopScrollMultiController::UpdateCells() {
    if (auto* sv = scrollView()) sv->UpdateCells();
}
void LoopScrollMultiController::ClearCells() {
    if (auto* sv = scrollView()) sv->ClearCells();
}
void LoopScrollMultiController::RefillCellsFromEnd(int endItem, bool alignStart) {
    if (auto* sv = scrollView()) sv->RefillCellsFromEnd(endItem, alignStart);
}
void LoopScrollMultiController::SrollToCell(int index, float speed) {
    if (RecyclingScrollViewMulti* sv = scrollView()) sv->ScrollToCell(index, speed, {});
}
void LoopScrollMultiController::SrollToCellWithinTime(int index, float time) {
    if (RecyclingScrollViewMulti* sv = scrollView()) sv->ScrollToCellWithinTime(index, time, {});
}

int LoopScrollMultiController::GetFirstItem(float& offset) {
    offset = 0;
    RecyclingScrollViewMulti* sv = scrollView();
    return sv ? sv->GetFirstItem(offset) : -1;
}

engine::SceneObject* LoopScrollMultiController::GetObject(int) {
    // Without a choice of template, or with a position outside either list, there is no cell.
    if (!getMultiItemIndexAction) {
        engine::Log::Error("LoopScrollMultiController: getMultiItemIndexAction is not set, no cell made");
        return nullptr;
    }
    // The script gets no index here and has to know by itself which template is due.
    int p = getMultiItemIndexAction.Call<int>();
    // The position must fit both lists: with 3 templates and 2 factories, position 2 is refused.
    // The negative test comes first, since the cast would turn -1 into a huge number.
    if (p < 0 || static_cast<std::size_t>(p) >= multiItemList.size() ||
        static_cast<std::size_t>(p) >= m_OnInitList.size()) {
        engine::Log::Error(engine::Format(
            "LoopScrollMultiController: template position {0} is outside the {1} templates or the {2} factories",
            p, multiItemList.size(), m_OnInitList.size()));
        return nullptr;
    }
    engine::SceneObject* tpl = multiItemList[static_cast<std::size_t>(p)].get();
    if (!tpl) {
        engine::Log::Error("LoopScroll Item预制体为空");
        return nullptr;
    }
    // The template's name is the pool key, so templates need distinct names; two with the same
    // name would be handed each other's cells.
    auto& stack = m_Pool[tpl->name()];
    if (engine::SceneObject* reused = PopLive(stack)) return reused;
    engine::SceneObject* go = engine::Instantiate(tpl);
    if (!go) return nullptr;
    auto* cell = go->GetComponent<LoopScrollBaseItem>();
    // A template that already carries the component brings its own templateName. It has to equal
    // the template object's name, or ReturnObject parks the cell under a key that is not looked up
    // here.
    if (!cell) {
        cell = go->AddComponent<LoopScrollBaseItem>();
        cell->templateName = tpl->name();
    }
    cell->OnInit = m_OnInitList[static_cast<std::size_t>(p)];
    cell->Init(m_LuaTableArgs);
    return go;
}

// The key comes from templateName because the name of a copied object need not match its
// template's.
void LoopScrollMultiController::ReturnObject(engine::Transform& trans) {
    engine::SceneObject* go = trans.sceneObject();
    if (!go) return;
    auto* cell = go->GetComponent<LoopScrollBaseItem>();
    Park(trans, transform());
    m_Pool[cell ? cell->templateName : std::string()].emplace_back(&trans);
}

// The real index arrives here, after GetObject has settled the template.
void LoopScrollMultiController::ProvideData(engine::Transform& transform, int idx) { Fill(transform, idx); }

}  // namespace vorne
