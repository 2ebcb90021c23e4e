// The pooled grid: pool sizes and ranges from its figures, reuse across Init calls, callbacks,
// scrolling to an item's line, and the settings a script may get wrong.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_component.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/lists/grid_scroll_view.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

// Checks the pooled grid's arithmetic, object reuse and callbacks on a 400 x 300 scroll view with
// 100 x 100 cells. A test sets the grid's public fields and then calls Init, which turns them into
// a content size, a showing range and a pool of objects. Scrolling means writing the content's
// position and calling OnScrollValueChanged, or letting a frame raise the view's event. The Lua
// function record notes the index of each callback in the global calls, which the tests read
// through Calls().
class GridScrollTest : public vorne_test::SteppedTest {
protected:
    GridScrollTest() {
        root = engine::ui::CreateElement("Scroll");
        auto* rt = static_cast<RectTransform*>(root->transform());
        rt->set_sizeDelta({400, 300});
        view = root->AddComponent<engine::ui::ScrollView>();
        SceneObject* contentGo = engine::ui::CreateElement("Content", rt);
        content = static_cast<RectTransform*>(contentGo->transform());
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0, 1});
        content->set_sizeDelta({0, 300});
        view->set_content(content);
        view->set_horizontal(false);
        item = engine::ui::CreateElement("Cell");
        static_cast<RectTransform*>(item->transform())->set_sizeDelta({100, 100});
        // The template stays inactive; the grid has to activate the copies it shows.
        item->SetActive(false);
        // Get comes after the view and its content are wired up. The horizontal test rearranges
        // them later and therefore calls InitCom again.
        grid = CustomGridScroll::Get(root);
        grid->_goItem = item;
        grid->_size = {100, 100};
        env.RunChunk("calls = {}; function record(i, rt) calls[#calls + 1] = i end");
    }

    // Opt-in, so the tests about layout alone run without a callback.
    void UseCallback() { grid->_callback = env.Global().Get<script::Function>("record"); }
    // Reads up to the first nil, which works because record appends without gaps, then starts a
    // new table. Each call therefore returns the callbacks since the last one.
    std::vector<int> Calls() {
        std::vector<int> out;
        const script::Table calls = env.Global().Get<script::Table>("calls");
        for (int i = 1;; ++i) {
            auto v = calls.Get<std::optional<int>>(i);
            if (!v) break;
            out.push_back(*v);
        }
        env.RunChunk("calls = {}");
        return out;
    }
    // Counts showing and spare objects together, so an unchanged total while scrolling proves that
    // objects were reused.
    int Objects() const { return grid->ShowingCount() + grid->CachedCount(); }

    script::Env env;
    SceneObject* root = nullptr;
    engine::ui::ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    SceneObject* item = nullptr;
    CustomGridScroll* grid = nullptr;
};

TEST_F(GridScrollTest, FiguresOfTheVerticalGrid) {
    grid->_count = 25;
    grid->_perLineCount = 4;
    grid->Init();
    // 25 items at 4 per line need 7 lines. The 300 high view holds 3 lines and one more covers
    // partly visible ones, so 4 * 4 = 16 objects are made. The last line begins at 6 * 4 = 24.
    EXPECT_EQ(grid->MaxLine(), 7);
    EXPECT_EQ(grid->MaxShowingLine(), 4);
    EXPECT_EQ(Objects(), 16);
    EXPECT_EQ(grid->BeginIdx(), 0);
    EXPECT_EQ(grid->EndIdx(), 15);
    EXPECT_EQ(grid->MaxBeginIdx(), 24);
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 700);
    // Cell 5: second row, second column.
    EXPECT_EQ(grid->GetItemPos(5), (Vector2{150, -150}));
    // CalItemPos works from the index alone, while GetItemPos needs a showing item. For others it
    // returns {0, 0}, which cannot be mistaken for a cell, since the first one is centred at {50,
    // -50}.
    EXPECT_EQ(grid->CalItemPos(5), (Vector2{150, -150}));
    ASSERT_NE(grid->GetItem(5), nullptr);
    EXPECT_TRUE(grid->GetItem(5)->activeInTree());
    EXPECT_EQ(grid->GetItem(16), nullptr);
    EXPECT_EQ(grid->GetItemPos(16), (Vector2{0, 0}));
}

TEST_F(GridScrollTest, HorizontalCellsRunDownEachColumn) {
    grid->_moveType = CustomGridScroll::MoveType::Horizontal;
    grid->_perLineCount = 3;
    grid->_count = 10;
    grid->_spacing = {10, 0};
    grid->Init();
    // The spacing also goes before the first column: 10 + 50 = 60. Item 4 is the second cell of
    // the second column, so x is 60 + 110 = 170 and y is -150.
    EXPECT_EQ(grid->CalItemPos(0), (Vector2{60, -50}));
    EXPECT_EQ(grid->CalItemPos(4), (Vector2{170, -150}));
}

TEST_F(GridScrollTest, EmptyGridBuildsNothingAndStillUpdates) {
    grid->_count = 0;
    grid->Init();
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(grid->ShowingCount(), 0);
    // The view can still report scrolling on an empty grid, and that must not create or show
    // anything.
    grid->OnScrollValueChanged({0, 0});
    EXPECT_EQ(grid->ShowingCount(), 0);
}

TEST_F(GridScrollTest, InitGivesNoCallbacksAndCallAllReportsEachShowingItemOnce) {
    UseCallback();
    grid->_count = 6;
    grid->_perLineCount = 2;
    grid->Init();
    EXPECT_TRUE(Calls().empty());
    // Init stays silent, so a script that wants its first cells filled has to ask for it with
    // CallAll.
    grid->CallAll();
    EXPECT_EQ(Calls(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    grid->CallItem(3);
    // Index 40 is not showing, so it gets no callback.
    grid->CallItem(40);
    EXPECT_EQ(Calls(), (std::vector<int>{3}));
}

TEST_F(GridScrollTest, ACountChangeKeepsTheObjectsAndATemplateChangeReplacesThem) {
    grid->_count = 4;
    grid->_perLineCount = 4;
    grid->Init();
    ASSERT_EQ(Objects(), 4);
    // A tracked reference rather than a bare pointer, so the test can ask later whether the object
    // was destroyed.
    engine::Ref<SceneObject> first = grid->GetItem(0);
    grid->_count = 40;
    grid->Init();
    // One line needed 4 objects; ten lines need the full 4 * 4. The first 4 stay and 12 are added.
    EXPECT_EQ(Objects(), 16);
    EXPECT_EQ(grid->GetItem(0), first.get()) << "objects already showing are kept";

    SceneObject* other = engine::ui::CreateElement("Other");
    grid->_goItem = other;
    grid->Init();
    // The old objects are gone as soon as Init returns, with no frame in between.
    EXPECT_FALSE(first.alive()) << "the old template's objects are destroyed";
    EXPECT_EQ(Objects(), 16);
}

TEST_F(GridScrollTest, ScrollingMovesTheRangeAndReusesObjects) {
    UseCallback();
    grid->_count = 25;
    grid->_perLineCount = 4;
    grid->Init();
    content->set_anchoredPosition({0, 250});  // two lines down
    grid->OnScrollValueChanged({});
    EXPECT_EQ(grid->BeginIdx(), 8);
    EXPECT_EQ(grid->EndIdx(), 23);
    EXPECT_EQ(Objects(), 16) << "nothing new is made while scrolling";
    // Items 8 to 15 were showing before and keep their objects without a callback; the eight that
    // came into view are reported.
    EXPECT_EQ(Calls(), (std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}));
}

TEST_F(GridScrollTest, ScrollToTakesTheItemToItsLine) {
    UseCallback();
    grid->_count = 25;
    grid->_perLineCount = 4;
    grid->Init();
    struct Case {
        int idx;
        float y;
        int begin;
    };
    // Content 700 high in a 300 view: at most 400 down.
    const Case cases[] = {{9, 200, 8}, {8, 200, 8}, {11, 200, 8}, {-5, 0, 0}, {24, 400, 16}, {1000, 400, 16}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idx);
        grid->ScrollTo(c.idx);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.y);
        EXPECT_EQ(grid->BeginIdx(), c.begin);
        // A full range from 16 would end at 31; it has to stop at the last item.
        EXPECT_LE(grid->EndIdx(), 24);
    }
}

TEST_F(GridScrollTest, TheLastBeginIndexNeverRunsPastTheEnd) {
    // 24 items fill six whole lines: the last line begins at 20, not 24.
    grid->_count = 24;
    grid->_perLineCount = 4;
    grid->Init();
    EXPECT_EQ(grid->MaxBeginIdx(), 20);
    // Far past the end, the range is held at the last line, (6 - 1) * 4 = 20, and 4 items remain
    // showing.
    content->set_anchoredPosition({0, 5000});
    grid->OnScrollValueChanged({});
    EXPECT_EQ(grid->BeginIdx(), 20);
    EXPECT_EQ(grid->EndIdx(), 23);
    EXPECT_EQ(grid->ShowingCount(), 4);
}

TEST_F(GridScrollTest, HorizontalScrollToClampsToTheContent) {
    grid->_moveType = CustomGridScroll::MoveType::Horizontal;
    view->set_horizontal(true);
    view->set_vertical(false);
    content->set_anchorMin({0, 0});
    content->set_anchorMax({0, 1});
    content->set_pivot({0, 1});
    content->set_sizeDelta({400, 0});
    // Run again because the view's directions and the content's anchors have changed since the
    // grid was made.
    grid->InitCom();
    grid->_goItem = item;
    grid->_count = 30;
    grid->_perLineCount = 3;
    grid->Init();
    // 30 items at 3 per column make 10 columns, 1000 wide. The 400 wide view can move by at most
    // 600, so item 29 in column 9 stops at -600 instead of -900. Moving right through the columns
    // makes x negative.
    ASSERT_FLOAT_EQ(content->sizeDelta().x, 1000);
    grid->ScrollTo(7);  // column 2
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -200);
    grid->ScrollTo(29);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -600);
    grid->ScrollTo(-3);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
}

TEST_F(GridScrollTest, SettingsNoLayoutCanUseAreRefused) {
    struct Case {
        const char* what;
        int perLine;
        Vector2 size;
        Vector2 spacing;
    };
    // The first two cases leave no usable cell count per line. The others leave a line pitch, size
    // plus spacing, of zero: 40 - 40 in the last one.
    const Case cases[] = {
        {"no cells per line", 0, {100, 100}, {0, 0}},
        {"negative cells per line", -3, {100, 100}, {0, 0}},
        {"zero pitch", 2, {100, 0}, {0, 0}},
        {"pitch cancelled by spacing", 2, {100, 40}, {0, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the count at one, though the same grid is used
        // throughout.
        engine::LogCapture log;
        grid->_count = 10;
        grid->_perLineCount = c.perLine;
        grid->_size = c.size;
        grid->_spacing = c.spacing;
        grid->Init();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_EQ(Objects(), 0);
        grid->ScrollTo(5);
        grid->OnScrollValueChanged({});
        EXPECT_EQ(grid->ShowingCount(), 0);
    }
}

TEST_F(GridScrollTest, MissingTemplateIsLogged) {
    // Must exist before Init runs, or the message would not be captured.
    engine::LogCapture log;
    grid->_goItem = nullptr;
    grid->Init();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_goItem为空!"));
}

TEST_F(GridScrollTest, NamesFollowTheIndicesWhenAsked) {
    grid->_needChangeIdx = true;
    grid->_count = 25;
    grid->_perLineCount = 4;
    grid->Init();
    EXPECT_EQ(grid->GetItem(7)->name(), "7");
    content->set_anchoredPosition({0, 250});
    grid->OnScrollValueChanged({});
    // 20 was outside the first range of 0 to 15, so its object served another index before and
    // must be renamed on reuse.
    EXPECT_EQ(grid->GetItem(20)->name(), "20");
    EXPECT_EQ(grid->GetItem(0), nullptr);
}

TEST_F(GridScrollTest, TheScrollViewsEventDrivesTheGridAndScriptListeners) {
    UseCallback();
    env.RunChunk("seen = 0; function listen(p) seen = seen + 1 end");
    const script::Function listen = env.Global().Get<script::Function>("listen");
    grid->AddScollValueChangedEventListener(listen);
    grid->_count = 25;
    grid->_perLineCount = 4;
    grid->Init();
    Frame();
    // Frames before this point may already have raised the event, so the listener's count starts
    // over here.
    env.RunChunk("seen = 0");
    content->set_anchoredPosition({0, 150});
    Frame();
    EXPECT_EQ(env.Global().Get<int>("seen"), 1);
    EXPECT_EQ(grid->BeginIdx(), 4);
    EXPECT_EQ(Calls(), (std::vector<int>{16, 17, 18, 19}));
    grid->RemoveScollValueChangedEventListener(listen);
    content->set_anchoredPosition({0, 0});
    Frame();
    // Removal detaches the script listener alone; the grid still follows the view back to 0.
    EXPECT_EQ(env.Global().Get<int>("seen"), 1);
    EXPECT_EQ(grid->BeginIdx(), 0);
}

}  // namespace
}  // namespace vorne
