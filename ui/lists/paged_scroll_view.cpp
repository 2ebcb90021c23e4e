/*
 * Builds a row of pages from a template, gives each a normalised scroll position and moves the
 * view between those positions. ResetSize fills itemList and posArray, which the other methods
 * index in parallel. A drag suspends the per-frame ease; its end picks the nearest page, stores
 * that page's position as the target and lets Update ease towards it. pageTo jumps there directly
 * and ends a running ease. Page changes go through ChangePage or the reset in ResetSize, so
 * scripts hear of a page only when the index differs from the stored one.
 */
#include "ui/lists/paged_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

// The step between pages as the page table keeps it: two decimals, halves away from zero
// (3 pages step 0.5, 4 pages 0.33).
float TwoDecimals(double v) { return static_cast<float>(std::round(v * 100.0) / 100.0); }

}  // namespace

// The copy constructor copies the references as they are. Without this step a cloned view would
// keep the source's pages in itemList, and its next ResetSize would destroy them.
void PageView::RetargetCopiedReferences(const engine::CopyMap& copies) {
    rect = engine::Retarget(copies, rect);
    item = engine::Retarget(copies, item);
    for (auto& page : itemList) page = engine::Retarget(copies, page);
}

void PageView::OnCreated() { rect = engine::Ref<engine::ui::ScrollView>(GetComponent<engine::ui::ScrollView>()); }

// The index is stored before the callback runs, so a script that asks for the current page inside
// OnPageChanged gets the new one, and setting the same page again from there ends at the first
// test.
void PageView::ChangePage(int index) {
    if (index == currentPageIndex) return;
    currentPageIndex = index;
    if (OnPageChanged) OnPageChanged.Call(index);
}

void PageView::ResetSize(int num) {
    // The old pages go at once, before any new page is made under the same content.
    for (auto& page : itemList) engine::Object::DestroyNow(page.get());
    itemList.clear();
    if (!rect) rect = engine::Ref<engine::ui::ScrollView>(GetComponent<engine::ui::ScrollView>());
    // A negative count is treated as zero: the old pages are removed and none are made.
    const int count = std::max(num, 0);
    // One entry per page, however many there are; a single page sits at 0 and needs no step.
    posArray.assign(static_cast<std::size_t>(count), 0.0f);
    // With 7 pages, 1/6 rounds to 0.17 and the positions run 0, 0.17, 0.34, 0.51, 0.68, 0.85, 1.
    // The last is set to exactly 1 below, so the rounding error never keeps the view from reaching
    // its end.
    const float step = count > 1 ? TwoDecimals(1.0 / (count - 1)) : 0.0f;
    engine::ui::ScrollView* view = rect.get();
    engine::Transform* parent = view && view->content() ? view->content() : nullptr;
    for (int i = 0; i < count; ++i) {
        // Tested before the last-page case, so that a single page, which is both first and last,
        // gets 0.
        if (i == 0) {
            posArray[i] = 0;
        } else if (i == count - 1) {
            posArray[i] = 1;
        } else {
            posArray[i] = posArray[i - 1] + step;
        }
        engine::SceneObject* page = item ? engine::Instantiate(item.get(), parent, false) : nullptr;
        // Without a template posArray is still filled but itemList stays empty, which is why
        // pageTo and OnEndDrag check the sizes of both.
        if (!page) continue;
        page->set_name(std::to_string(i));
        // The template is switched off at the end of this method, so copies made by a later call
        // would otherwise start inactive.
        page->SetActive(true);
        itemList.emplace_back(page);
        if (OnCreateItem) OnCreateItem.Call(page);
    }
    // The index starts at -1, so the first call reports page 0 to the scripts; a later call
    // reports it only if another page was current.
    if (currentPageIndex != 0) {
        currentPageIndex = 0;
        if (OnPageChanged) OnPageChanged.Call(0);
    }
    if (item) item->SetActive(false);
}

// Records and reports the page without scrolling; pageTo does both.
void PageView::SetPageIndex(int index) { ChangePage(index); }

void PageView::pageTo(int index) {
    engine::ui::ScrollView* view = rect.get();
    if (index < 0 || index >= static_cast<int>(itemList.size()) || index >= static_cast<int>(posArray.size())) {
        engine::Log::Warning("页码不存在");
        return;
    }
    // The ease of an earlier drag would pull the view back to its old page on the next frame:
    // the jump takes its target over and ends it.
    targethorizontal = posArray[index];
    // Update now returns early, so a jump never calls moveEnd.
    stopMove = true;
    if (view) view->set_horizontalPosition(posArray[index]);
    ChangePage(index);
}

// While isDrag is set Update leaves the position alone, so the ease does not pull against the
// finger.
void PageView::OnBeginDrag(engine::ui::PointerEvent&) {
    isDrag = true;
    if (engine::ui::ScrollView* view = rect.get()) startDragHorizontal = view->horizontalPosition();
}

void PageView::OnEndDrag(engine::ui::PointerEvent&) {
    engine::ui::ScrollView* view = rect.get();
    float p = view ? view->horizontalPosition() : 0.0f;
    int page = 0;
    const std::size_t pages = std::min(itemList.size(), posArray.size());
    if (pages >= 2) {
        // Pages at 0, 0.33, 0.66 and 1, a drag from 0.33 to 0.45: with sensitivity 0 the nearest
        // page is 1; with 0.5, p becomes 0.45 + 0.12 * 0.5 = 0.51 and page 2 is nearer.
        p = std::clamp(p + (p - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
        float best = std::fabs(posArray[0] - p);
        for (std::size_t i = 1; i < pages; ++i) {
            const float d = std::fabs(posArray[i] - p);
            // A strict comparison, so at equal distance the lower page wins.
            if (d < best) {
                best = d;
                page = static_cast<int>(i);
            }
        }
    }
    ChangePage(page);
    targethorizontal = page < static_cast<int>(posArray.size()) ? posArray[page] : 0.0f;
    isDrag = false;
    startTime = 0;
    stopMove = false;
}

void PageView::Update() {
    if (isDrag || stopMove) return;
    engine::ui::ScrollView* view = rect.get();
    startTime += engine::Time::frameTime();
    // At the default smooting of 4, k reaches 1 after 0.25 seconds. It is the share of the
    // remaining distance covered this frame, not of the whole way, so the view closes in faster
    // than linearly, and the last step, with k clamped to 1, lands exactly on the target.
    const float k = startTime * smooting;
    if (view) {
        const float p = view->horizontalPosition();
        view->set_horizontalPosition(p + std::clamp(k, 0.0f, 1.0f) * (targethorizontal - p));
    }
    if (k >= 1.0f) {
        // Set before the callback, so moveEnd runs once per ease and may itself start another.
        stopMove = true;
        if (moveEnd) moveEnd.Call(currentPageIndex);
    }
}

std::uint32_t PageView::pointerKinds() const {
    using engine::ui::KindBit;
    using engine::ui::PointerKind;
    return KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::EndDrag);
}

void PageView::OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) {
    if (kind == engine::ui::PointerKind::BeginDrag) OnBeginDrag(event);
    if (kind == engine::ui::PointerKind::EndDrag) OnEndDrag(event);
}

}  // namespace vorne
