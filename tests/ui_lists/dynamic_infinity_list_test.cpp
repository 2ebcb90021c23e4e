// The infinite list: pool size, layout, the per-frame fill with its item contract messages,
// scrolling to an index at once or over time, and the settings it refuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_component.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"
#include "ui/lists/dynamic_infinity_list_renderer.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

// Runs the infinite list against a small scroll view and a Lua item factory, and checks which
// indices get filled and where the content ends up. InitRendererList builds a fixed pool from the
// template and has to come before SetDataProvider, which sizes the content and leaves the filling
// to the next frame. That frame calls SetData on the tables of the rows that came into view, and
// the script records the indices in the global sets. Tests scroll by writing the content's
// position or through the Locate calls, then read the record.
RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// The three factories cover a complete item, a table without SetData and no table at all. SetData
// looks up the global sets on each call, so it goes on recording after the tests replace that
// table. The index it stores lets a test tell which data an item holds.
constexpr const char* kItems = R"(
made, sets = 0, {}
function factory(tr, args)
    made = made + 1
    local t = {args = args}
    function t:SetData(i) sets[#sets + 1] = i; self.index = i end
    return t
end
function bare(tr, args) return {} end
function none(tr, args) return nil end
args = {tag = 'B'}
)";

// A 400 x 500 scroll view, a viewport and the content holding the list: cells 100 x 100 with
// spacing 10 in 2 columns.
class InfinityTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterShellBindings(env);
        env.RunChunk(kItems);
        SceneObject* scroll = engine::ui::CreateElement("Scroll");
        Rt(scroll)->set_sizeDelta({400, 500});
        view = scroll->AddComponent<engine::ui::ScrollView>();
        view->set_horizontal(false);
        SceneObject* viewport = engine::ui::CreateElement("Viewport", scroll->transform());
        Rt(viewport)->set_anchorMin({0, 0});
        // Stretched with no extra size, the viewport is as large as the scroll view; its height of
        // 500 is what the pool size is worked out from.
        Rt(viewport)->set_anchorMax({1, 1});
        Rt(viewport)->set_sizeDelta({0, 0});
        SceneObject* c = engine::ui::CreateElement("Content", viewport->transform());
        content = Rt(c);
        // Anchored and pivoted at the top left, the content moves up as its y grows: y = 110 is
        // one row further down the list.
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        content->set_sizeDelta({400, 0});
        view->set_content(content);
        view->set_viewport(Rt(viewport));
        // Without limits or inertia the view leaves the positions that tests write directly as
        // they are, so the expected values can be exact.
        view->set_movementType(engine::ui::ScrollMovement::Unrestricted);
        view->set_inertia(false);
        list = c->AddComponent<DynamicInfinityListRenderer>();
        list->CellSize = {100, 100};
        list->SpacingSize = {10, 10};
        list->ColumnCount = 2;
        tpl = engine::ui::CreateElement("Item");
        Rt(tpl)->set_anchorMin({0, 1});
        Rt(tpl)->set_anchorMax({0, 1});
        Rt(tpl)->set_sizeDelta({100, 100});
        list->RenderGO = tpl;
    }
    // Takes the name of a script global, so a test can swap the factory. The last argument, a
    // callback, stays empty here; the Lua test passes one.
    void Init(const char* factory = "factory") {
        list->InitRendererList(env.Global().Get<script::Function>(factory), env.Global().Get<script::Table>("args"),
                               script::Function());
    }
    // Reading also empties the record, so each call returns what was filled since the one before.
    // A test that skips a read would find older indices in its next result.
    std::vector<int> Sets() {
        std::vector<int> out;
        script::Table t = env.Global().Get<script::Table>("sets");
        for (std::size_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<int>(static_cast<int>(i)));
        env.RunChunk("sets = {}");
        return out;
    }
    // Pool objects are hidden rather than destroyed when they leave the view, so the active ones
    // have to be counted; the pool's size says nothing about what is visible.
    int Shown() const {
        int n = 0;
        for (auto& r : list->mList_items)
            if (r && r->sceneObject()->activeOwn()) ++n;
        return n;
    }

    script::Env env;
    vorne_test::FrameDriver frames;
    // Captures from before SetUp, so the exact error counts below also require a set-up without
    // errors.
    engine::LogCapture log;
    engine::ui::ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    DynamicInfinityListRenderer* list = nullptr;
    SceneObject* tpl = nullptr;
};

TEST_F(InfinityTest, ThePoolCoversTheVisibleRowsPlusOne) {
    Init();
    EXPECT_TRUE(list->mHasInited);
    EXPECT_EQ(list->mRendererCount, 12);  // 2 x (ceil(500 / 110) + 1)
    EXPECT_EQ(list->mList_items.size(), 12u);
    EXPECT_FALSE(tpl->activeOwn());
    // The factory runs once per pool item during Init, before there is any data.
    EXPECT_EQ(env.Global().Get<int>("made"), 12);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(list->mList_items[3]->sceneObject()->name(), "3");
    EXPECT_EQ(list->mList_items[3]->transform()->parent(), content);
    // Item 1: column 1 of row 0, placed by its centre.
    EXPECT_EQ(Rt(list->mList_items[1]->sceneObject())->anchoredPosition(), (Vector2{160, -50}));
    EXPECT_EQ(list->GetBlockSizeX(), 110);
    EXPECT_EQ(list->GetBlockSizeY(), 110);
    // The tests give the list a count, not a data table, so there is no provider to return.
    EXPECT_FALSE(list->GetDataProvider());
    // A second call changes nothing.
    Init("bare");
    EXPECT_EQ(list->mList_items.size(), 12u);
}

TEST_F(InfinityTest, AnOddCellSizeRoundsItsHalfUp) {
    // The two axes do not mirror each other: x becomes 51 while y becomes -50, not -51.
    list->CellSize = {101, 101};
    Init();
    // 101 + 0.5 rounds to 102 (even), halved to 51.
    EXPECT_EQ(Rt(list->mList_items[0]->sceneObject())->anchoredPosition(), (Vector2{51, -50}));
}

TEST_F(InfinityTest, AnEmptyListShowsNothing) {
    Init();
    // No rows give the content no height, and vertical scrolling is switched off because there is
    // nothing to scroll.
    list->SetDataProvider(0);
    frames.Step();
    EXPECT_EQ(content->rect().height, 0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(Sets().empty());
    EXPECT_FALSE(view->vertical());
}

TEST_F(InfinityTest, TheNextFrameFillsExactlyTheVisibleRectangles) {
    Init();
    list->SetDataProvider(100);
    EXPECT_EQ(Shown(), 0);
    // 100 items in 2 columns are 50 rows of 110. That is more than the view's 500, so vertical
    // scrolling is switched on.
    EXPECT_EQ(content->rect().height, 5500);
    EXPECT_TRUE(view->vertical());
    frames.Step();
    // Rows start at 0, 110, 220, 330 and 440; the sixth would start at 550, below the 500 high
    // view. Five rows of two make ten items, filled in index order. The next frame moves nothing
    // and so sends nothing.
    EXPECT_EQ(Sets(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Shown(), 10);
    frames.Step();
    EXPECT_TRUE(Sets().empty());
    // One row down: the row that left is hidden, only the row that came in is filled.
    content->set_anchoredPosition({0, 110});
    frames.Step();
    // The view now spans 110 to 610. Row 0 has left it and row 5, starting at 550, has entered
    // with items 10 and 11; the eight others keep their objects and get no new SetData.
    EXPECT_EQ(Sets(), (std::vector<int>{10, 11}));
    EXPECT_EQ(Shown(), 10);
    // An index that is not shown has no item, even though its former object lives on in the pool.
    EXPECT_FALSE(list->GetItem(0));
    EXPECT_EQ(list->GetItem(11).Get<int>("index"), 11);
    list->RefreshItem(11);
    list->RefreshItem(0);    // not shown
    list->RefreshItem(500);  // no rectangle
    EXPECT_EQ(Sets(), (std::vector<int>{11}));
    // Refills all shown items at once; no frame is stepped before the record is read.
    list->RefreshDataProvider(true);
    EXPECT_EQ(Sets(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Pairs the script factory passed to Init with the text its error has to contain.
struct MissingCase {
    const char* name;
    const char* factory;
    const char* logged;
};

class MissingParts : public InfinityTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingParts, AreLoggedAndTheItemStaysShown) {
    Init(GetParam().factory);
    list->SetDataProvider(4);
    frames.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GetParam().logged));
    // Four data items give four errors, not one for each of the 12 pool objects: the missing part
    // is noticed when an item is filled, not when the pool is built.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);
    EXPECT_EQ(Shown(), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingParts,
                         testing::Values(MissingCase{"no_table", "none", "创建对象, 没有返回值"},
                                         MissingCase{"no_function", "bare", "对象缺少一个 'SetData' 函数"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The y is the content position expected after the jump.
struct LocateCase {
    const char* name;
    int index;
    float y;
};

class Locate : public InfinityTest, public testing::WithParamInterface<LocateCase> {};

TEST_P(Locate, PutsTheRowAtTheTopOrStopsAtTheEnd) {
    Init();
    list->SetDataProvider(100);
    // Starting away from the top makes the first case prove a move as well.
    content->set_anchoredPosition({0, 300});
    list->LocateRenderItemAtTarget(GetParam().index, 0);
    EXPECT_EQ(content->anchoredPosition(), (Vector2{0, GetParam().y}));
}

// The target is the row times 110, at most 5500 - 500 = 5000. Index 21 is in row 10, giving 1100,
// and 91 in row 45, giving 4950. Index 95 is in row 47, where 5170 is cut to 5000; 300 lies past
// the data and stops there too.
INSTANTIATE_TEST_SUITE_P(Cases, Locate,
                         testing::Values(LocateCase{"first", 0, 0}, LocateCase{"row_ten", 21, 1100},
                                         LocateCase{"last_before_the_end", 91, 4950},
                                         LocateCase{"last_page", 95, 5000}, LocateCase{"past_the_data", 300, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfinityTest, WithoutVerticalScrollingLocateGoesToTheTop) {
    Init();
    list->SetDataProvider(4);  // shorter than the view: vertical scrolling off
    content->set_anchoredPosition({7, 30});
    // The duration is ignored: y goes to 0 at once, x keeps its 7 and no move is left running.
    list->LocateRenderItemAtIndex(3, 0.5f);
    EXPECT_EQ(content->anchoredPosition(), (Vector2{7, 0}));
    EXPECT_FALSE(list->moving());
}

TEST_F(InfinityTest, AMoveOverTimeArrivesAfterItsDelay) {
    Init();
    list->SetDataProvider(100);
    frames.set_frameSeconds(0.1f);
    // Index 20 is in row 10, so the target is 1100. At 0.1 seconds a frame the move needs three
    // steps; after two it must be strictly between start and target, and the third lands exactly
    // on it.
    list->LocateRenderItemAtIndex(20, 0.3f);
    EXPECT_TRUE(list->moving());
    frames.Steps(2);
    float y = content->anchoredPosition().y;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 1100);
    frames.Step();
    EXPECT_EQ(content->anchoredPosition().y, 1100);
    EXPECT_FALSE(list->moving());
}

TEST_F(InfinityTest, ANewMoveStopsTheRunningOne) {
    Init();
    list->SetDataProvider(100);
    frames.set_frameSeconds(0.1f);
    list->LocateRenderItemAtIndex(40, 0.3f);
    frames.Step();
    // A jump must cancel the running move as well. Otherwise the five frames that follow would
    // carry the content on towards row 20 at 2200.
    list->LocateRenderItemAtIndex(0, 0);
    frames.Steps(5);
    EXPECT_EQ(content->anchoredPosition().y, 0);
    list->LocateRenderItemAtIndex(60, 0.3f);
    frames.Step();
    // Six frames outlast both moves, so a surviving first one would show as 3300 instead of 5 *
    // 110 = 550.
    list->LocateRenderItemAtIndex(10, 0.2f);
    frames.Steps(6);
    EXPECT_EQ(content->anchoredPosition().y, 550);
    EXPECT_FALSE(list->moving());
}

// The row pitch is cellHeight + spacingY. It must be above zero, as must the column count; 10 with
// a spacing of -20 gives -10.
struct GridCase {
    const char* name;
    int columns;
    float cellHeight, spacingY;
};

class UnusableGrid : public InfinityTest, public testing::WithParamInterface<GridCase> {};

TEST_P(UnusableGrid, IsRefusedWithALogLine) {
    list->ColumnCount = GetParam().columns;
    list->CellSize = {100, GetParam().cellHeight};
    list->SpacingSize = {10, GetParam().spacingY};
    Init();
    EXPECT_FALSE(list->mHasInited);
    EXPECT_TRUE(list->mList_items.empty());
    // Calls on a refused list do nothing and log nothing more: the single error counted at the end
    // covers all of them.
    list->SetDataProvider(10);
    list->RefreshDataProvider(true);
    list->LocateRenderItemAtIndex(5, 0);
    frames.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "lay out no grid"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableGrid,
                         testing::Values(GridCase{"no_columns", 0, 100, 10}, GridCase{"negative_columns", -2, 100, 10},
                                         GridCase{"no_pitch", 2, 0, 0}, GridCase{"negative_pitch", 2, 10, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfinityTest, AnExhaustedPoolRaisesError) {
    Init();
    // Changed after Init, so the pool keeps its 12 objects while 19 rows, or 38 items, fall within
    // 2000. The failure shows up as a logged exception, and the frame step still returns.
    list->mMaskSize.y = 2000;  // more rows visible than the pool was made for
    list->SetDataProvider(100);
    frames.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "Error"));
}

TEST_F(InfinityTest, ScriptsDriveTheList) {
    env.Global().Set("list", list);
    vorne_test::ExpectLuaCases(env, R"(
        list:InitRendererList(factory, args, function(i) end)
        list:SetDataProvider(7)
    )",
                               {{"pool", "list.mRendererCount == 12"},
                                {"count", "list.datalenth == 7"},
                                {"block", "list:GetBlockSizeY() == 110"},
                                {"no data list", "list:GetDataProvider() == nil"}});
    frames.Step();
    // Seven items take four rows, 440 high, so all fit the view and the half-filled last row adds
    // no eighth index.
    EXPECT_EQ(Sets(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace vorne
