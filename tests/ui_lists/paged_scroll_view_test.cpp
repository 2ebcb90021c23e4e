// The paged view: page tables of any size, the page a drag ends on, the ease and its end, jumps
// that an ease does not undo, and the script surface of the grid and the paged view.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_component.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"
#include "ui/lists/grid_scroll_view.h"
#include "ui/lists/paged_scroll_view.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::SceneObject;

// A horizontal paged view whose Lua handlers write each reported page into lists. Tests build
// pages with ResetSize, imitate a drag or ask for a page, step frames while the ease runs, and
// then compare the scroll position and the lists.
class PagedScrollTest : public vorne_test::SteppedTest {
protected:
    // The content is 1000 wide in a view of 200, so normalised positions 0 to 1 span 800 units.
    // Inertia is off so that after a drag only the page ease moves the content. The chunks run
    // before the handlers are fetched, because the lookup needs the globals to exist. No pages are
    // built here; each test chooses its own number.
    PagedScrollTest() {
        RegisterShellBindings(env);
        root = engine::ui::CreateElement("Pages");
        auto* rt = static_cast<RectTransform*>(root->transform());
        rt->set_sizeDelta({200, 100});
        view = root->AddComponent<engine::ui::ScrollView>();
        view->set_vertical(false);
        view->set_inertia(false);
        SceneObject* contentGo = engine::ui::CreateElement("Content", rt);
        content = static_cast<RectTransform*>(contentGo->transform());
        content->set_anchorMin({0, 0.5f});
        content->set_anchorMax({0, 0.5f});
        content->set_pivot({0, 0.5f});
        content->set_sizeDelta({1000, 100});
        view->set_content(content);
        page = engine::ui::CreateElement("Page");
        pages = root->AddComponent<PageView>();
        pages->item = page;
        env.RunChunk("changed = {}; ended = {}; made = 0");
        env.RunChunk("function onChanged(i) changed[#changed + 1] = i end");
        env.RunChunk("function onEnd(i) ended[#ended + 1] = i end");
        env.RunChunk("function onMade(go) made = made + 1 end");
        pages->OnPageChanged = env.Global().Get<script::Function>("onChanged");
        pages->moveEnd = env.Global().Get<script::Function>("onEnd");
        pages->OnCreateItem = env.Global().Get<script::Function>("onMade");
    }

    // Reads entries from 1 up to the first nil, then replaces the global with an empty table, so
    // each call returns only what was reported since the last one. The handlers find the table by
    // name at every call and so go on with the new one.
    std::vector<int> List(const char* name) {
        std::vector<int> out;
        const script::Table t = env.Global().Get<script::Table>(name);
        for (int i = 1;; ++i) {
            auto v = t.Get<std::optional<int>>(i);
            if (!v) break;
            out.push_back(*v);
        }
        env.RunChunk(std::string(name) + " = {}");
        return out;
    }

    // A drag from the current place to normalised position `to`.
    void Drag(float to) {
        // The position has to change between the two calls: the flick is measured from where the
        // drag began to where it ends, and a position set before OnBeginDrag would make that
        // distance 0.
        engine::ui::PointerEvent e;
        pages->OnBeginDrag(e);
        view->set_horizontalPosition(to);
        pages->OnEndDrag(e);
    }

    script::Env env;
    SceneObject* root = nullptr;
    engine::ui::ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    SceneObject* page = nullptr;
    PageView* pages = nullptr;
};

TEST_F(PagedScrollTest, PageTablesGrowWithThePageCount) {
    struct Case {
        int num;
        std::vector<float> positions;
    };
    // The step between pages is 1 / (count - 1) rounded to two decimals, and the last page is set
    // to exactly 1. For 4 pages 1/3 becomes 0.33, giving 0, 0.33, 0.66, 1; for 9 pages 1/8 = 0.125
    // becomes 0.13, and seven steps reach 0.91 before the final 1. One page has only position 0,
    // and none gives an empty table.
    const Case cases[] = {
        {3, {0, 0.5f, 1}},
        {4, {0, 0.33f, 0.66f, 1}},
        {6, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}},
        {9, {0, 0.13f, 0.26f, 0.39f, 0.52f, 0.65f, 0.78f, 0.91f, 1}},
        {1, {0}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        pages->ResetSize(c.num);
        ASSERT_EQ(pages->posArray.size(), c.positions.size());
        for (std::size_t i = 0; i < c.positions.size(); ++i) EXPECT_NEAR(pages->posArray[i], c.positions[i], 1e-5);
        // The cases run on one component, so going from 9 pages to 1 and then to 0 also shows that
        // old pages leave the list.
        EXPECT_EQ(static_cast<int>(pages->itemList.size()), c.num);
        for (int i = 0; i < c.num; ++i) {
            EXPECT_EQ(pages->itemList[i]->name(), std::to_string(i));
            EXPECT_TRUE(pages->itemList[i]->activeOwn());
            EXPECT_EQ(pages->itemList[i]->transform()->parent(), content);
        }
        EXPECT_FALSE(page->activeOwn()) << "the template is hidden";
    }
    // Each reset makes all of its pages anew, so the creation callback has run 23 times; the reset
    // to 0 adds nothing.
    EXPECT_EQ(env.Global().Get<int>("made"), 3 + 4 + 6 + 9 + 1);
    EXPECT_EQ(List("changed"), (std::vector<int>{0})) << "page 0 is reported once";
}

TEST_F(PagedScrollTest, ADragEndsOnTheNearestPageAndTheEaseReportsItsEnd) {
    pages->ResetSize(4);
    // Drops the report of page 0 that the reset produced, so that the expected list starts from
    // last = 0.
    List("changed");
    struct Case {
        float from, to, sensitivity;
        int page;
    };
    // The page is the one nearest to the end position plus the dragged distance times the
    // sensitivity. In the fourth case that is 0.1 - 0.56 x 10 = -5.5, which is clamped to 0. In
    // the last one 0.9 is 0.1 away from page 3 and 0.24 from page 2. Each case starts where the
    // previous one came to rest.
    const Case cases[] = {
        {0, 0.2f, 0, 1},      // nearest to 0.2 is 0.33
        {0.33f, 0.4f, 0, 1},  // stays on the page: no report
        {0.33f, 0.4f, 5, 2},  // flick: 0.4 + 0.07 x 5 = 0.75 is nearest 0.66
        {0.66f, 0.1f, 10, 0}, // pushed below 0: clamped
        {0, 0.9f, 0, 3},
    };
    std::vector<int> expected;
    int last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        pages->sensitivity = c.sensitivity;
        view->set_horizontalPosition(c.from);
        Drag(c.to);
        EXPECT_EQ(pages->GetCurPageIndex(), c.page);
        EXPECT_FALSE(pages->stopMove);
        // A change is reported only when the page differs from the last one, so the second case
        // adds nothing. The end of the ease is reported in all five, also when the page stays the
        // same.
        if (c.page != last) expected.push_back(c.page);
        last = c.page;
        // The limit of 30 frames turns an ease that does not finish into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 30 && !pages->stopMove; ++i) Frame();
        ASSERT_TRUE(pages->stopMove);
        EXPECT_NEAR(view->horizontalPosition(), pages->posArray[c.page], 1e-3);
        EXPECT_EQ(List("ended"), (std::vector<int>{c.page}));
    }
    EXPECT_EQ(List("changed"), expected);
}

TEST_F(PagedScrollTest, OnePageNeverDivides) {
    // With one page, count - 1 is 0 and cannot serve as a divisor for the step. The drag to 0.7
    // must then ease back to the only position, 0.
    pages->ResetSize(1);
    Drag(0.7f);
    EXPECT_EQ(pages->GetCurPageIndex(), 0);
    Frame(30);
    EXPECT_NEAR(view->horizontalPosition(), 0, 1e-4);
}

TEST_F(PagedScrollTest, AJumpIsNotUndoneByARunningEase) {
    pages->ResetSize(4);
    Drag(0.3f);
    ASSERT_EQ(pages->GetCurPageIndex(), 1);
    // One frame puts the ease towards page 1 under way before the jump.
    Frame();
    pages->pageTo(3);
    EXPECT_NEAR(view->horizontalPosition(), 1, 1e-4);
    // An ease still running would pull the content back towards 0.33 during these frames.
    Frame(20);
    EXPECT_NEAR(view->horizontalPosition(), 1, 1e-4);
    EXPECT_EQ(pages->GetCurPageIndex(), 3);
}

TEST_F(PagedScrollTest, MissingPagesAreRefusedAndSetPageIndexReportsChanges) {
    pages->ResetSize(3);
    List("changed");
    // Created after the reset, so the count of 2 covers just the refused requests: -1 and 3 lie
    // directly outside the pages 0 to 2.
    engine::LogCapture log;
    const float before = view->horizontalPosition();
    pages->pageTo(-1);
    pages->pageTo(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "页码不存在"));
    EXPECT_EQ(view->horizontalPosition(), before);
    pages->SetPageIndex(2);
    // The repeated index is no change, so the list holds a single 2.
    pages->SetPageIndex(2);
    EXPECT_EQ(List("changed"), (std::vector<int>{2}));
}

TEST_F(PagedScrollTest, ScriptsReachTheGridAndThePagedView) {
    SceneObject* gridRoot = engine::ui::CreateElement("Grid");
    static_cast<RectTransform*>(gridRoot->transform())->set_sizeDelta({400, 300});
    auto* sv = gridRoot->AddComponent<engine::ui::ScrollView>();
    SceneObject* c = engine::ui::CreateElement("Content", gridRoot->transform());
    sv->set_content(static_cast<RectTransform*>(c->transform()));
    env.Global().Set("gridRoot", gridRoot);
    env.Global().Set("pagesGo", root);
    env.Global().Set("cell", page);
    // Cells of 100 x 100, four to a line, in a view 300 high: three lines cover it and one more is
    // kept, so items 0 to 15 show, 16 of the 25. Item 5 is the second cell of the second line,
    // with its centre at x 100 + 50 = 150 and y -(100 + 50) = -150. The callback has run once, for
    // CallItem(2). The paged view is examined before any ResetSize, hence the index -1.
    vorne_test::ExpectLuaCases(env, R"(
        local G = Native.CustomGridScroll
        grid = G.Get(gridRoot)
        grid._goItem = cell
        grid._count = 25
        grid._perLineCount = 4
        grid._size = Native.Engine.Vector2(100, 100)
        seen = {}
        grid._callback = function(i, rt) seen[#seen + 1] = i end
        grid:Init()
        grid:CallItem(2)
        pv = pagesGo:GetComponent(Native.PageView)
    )", {
        {"Get returns the same grid again", "G.Get(gridRoot.transform) == grid"},
        {"the range", "grid.BeginIdx == 0 and grid.EndIdx == 15 and grid.ShowingCount == 16"},
        {"callback with index", "seen[1] == 2 and #seen == 1"},
        {"item positions", "grid:GetItemPos(5).x == 150 and grid:CalItemPos(5).y == -150"},
        {"the enumeration", "G.MoveType.Vertical == 1 and grid._moveType == 1"},
        {"the paged view", "pv ~= nil and pv.currentPageIndex == -1 and #pv.posArray == 4"},
    });
}

}  // namespace
}  // namespace vorne
