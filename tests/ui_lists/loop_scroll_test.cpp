// The recycling list controllers with a Lua item table: refills and in-place refreshes, reuse
// without a second factory call, pooled names, the centred refresh, Delete on destruction, the
// multi-template choice and the choices it refuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/scroll/recycling_scroll_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"
#include "ui/lists/loop_scroll_base_item.h"
#include "ui/lists/loop_scroll_controller.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::scroll::RecyclingScrollView;
using engine::scroll::RecyclingScrollViewMulti;

// The cast is unchecked, so it holds only for objects whose transform really is a RectTransform;
// the tests pass it objects made by engine::ui::CreateElement.
RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// The Lua side keeps the tally that the C++ checks read: made counts factory calls, sets lists the
// indices in the order the cells were filled, deletes and refreshes count the other two calls.
// Everything is global so that Int, Sets and Fn can reach it by name. bare returns a table without
// functions and none returns nil, the two weaker results an item has to cope with.
constexpr const char* kItems = R"(
made, sets, deletes, refreshes = 0, {}, 0, 0
function factory(tr, args)
    made = made + 1
    local t = {serial = made, tr = tr, args = args}
    function t:SetData(i) sets[#sets + 1] = i; self.index = i end
    function t:Delete() deletes = deletes + 1 end
    function t:RefreshData() refreshes = refreshes + 1 end
    return t
end
function bare(tr, args) return {} end
function none(tr, args) return nil end
args = {tag = 'A'}
)";

// A 200 x 300 list of 200 x 100 cells; the environment outlives the world, whose teardown runs
// the cells' Delete.
class ListFixture : public ::testing::Test {
protected:
    // Bindings are registered before the first chunk runs. The content is anchored to the top edge
    // and stretches across it, so a sizeDelta of 0 still gives it the list's width of 200, and the
    // pivot at y 1 makes it grow downwards. Derived fixtures call this first and then add their
    // view and controller to root.
    void SetUp() override {
        RegisterShellBindings(env);
        env.RunChunk(kItems);
        root = engine::ui::CreateElement("List");
        Rt(root)->set_sizeDelta({200, 300});
        SceneObject* c = engine::ui::CreateElement("Content", root->transform());
        content = Rt(c);
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0.5f, 1});
        content->set_sizeDelta({0, 0});
    }
    // The height decides how many cells fill the 300-high list: 100 gives three, 150 gives two.
    // The index lists expected below rest on that.
    SceneObject* Template(const char* name, float height = 100) {
        SceneObject* t = engine::ui::CreateElement(name);
        Rt(t)->set_sizeDelta({200, height});
        return t;
    }
    // Looks the function up by its global name, so the chunk that defines it must have run before.
    script::Function Fn(const char* name) { return env.Global().Get<script::Function>(name); }
    script::Table Args() { return env.Global().Get<script::Table>("args"); }
    // Evaluates a Lua expression by assigning it to the global result and reading that back, so
    // each call overwrites the previous value and a script must not keep its own data under that
    // name.
    int Int(const char* expr) {
        env.RunChunk(std::string("result = ") + expr);
        return env.Global().Get<int>("result");
    }
    // Reading also empties the list: a new table replaces sets, and SetData looks the global up at
    // each call, so existing cells write to the new one. The next call therefore returns only the
    // indices set since this one. Some tests call it and drop the result just for that.
    std::vector<int> Sets() {
        std::vector<int> out;
        script::Table t = env.Global().Get<script::Table>("sets");
        for (std::size_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<int>(static_cast<int>(i)));
        env.RunChunk("sets = {}");
        return out;
    }

    // Has to stay ahead of the other members: C++ destroys members in reverse order, which keeps
    // the interpreter alive for Lua calls made while the later ones go.
    script::Env env;
    vorne_test::FrameDriver frames;
    engine::LogCapture log;
    SceneObject* root = nullptr;
    RectTransform* content = nullptr;
};

class LoopScrollTest : public ListFixture {
protected:
    // The order matters: the view has its content before the controller is added, and the template
    // is assigned before the frame step that hides it. Initialising comes last, so each test
    // starts with a bound controller, no count and no cells.
    void SetUp() override {
        ListFixture::SetUp();
        view = root->AddComponent<RecyclingScrollView>();
        view->set_content(content);
        ctl = root->AddComponent<LoopScrollController>();
        cell = Template("Cell");
        ctl->item = cell;
        frames.Step();  // the controller's start hides the template
        ctl->InitLoopScroll(Fn("factory"), Args());
    }
    // Pooled cells under the controller.
    std::vector<SceneObject*> Pooled() {
        // Empty entries are skipped, so the size is the number of live pooled cells. The pool's
        // own order is kept, which makes back() the cell that was returned last.
        std::vector<SceneObject*> out;
        for (auto& r : ctl->pool)
            if (r) out.push_back(r->sceneObject());
        return out;
    }

    RecyclingScrollView* view = nullptr;
    LoopScrollController* ctl = nullptr;
    SceneObject* cell = nullptr;
};

TEST_F(LoopScrollTest, TheTemplateIsHiddenAndInitTakesEffectOnce) {
    EXPECT_FALSE(cell->activeOwn());
    EXPECT_TRUE(ctl->m_IsInit);
    EXPECT_EQ(view->cellProvider(), ctl);
    EXPECT_EQ(view->dataSource(), ctl);
    // The second call passes another function and an empty table, yet the first factory must stay.
    // Fn fetches a fresh handle for the comparison, so equality here is about the Lua function and
    // not about one C++ object.
    ctl->InitLoopScroll(Fn("bare"), script::Table());
    EXPECT_EQ(ctl->m_OnInit, Fn("factory"));
}

TEST_F(LoopScrollTest, TheFirstRefreshRefillsFromZeroEvenAfterSetTotalCount) {
    // Setting the count alone builds no cells. The following refresh carries the same 50, and must
    // still count as the first one and refill, not be taken for an unchanged count. Three cells of
    // 100 cover the 300, hence indices 0 to 2.
    ctl->SetTotalCount(50);
    EXPECT_EQ(view->totalCount(), 50);
    EXPECT_EQ(view->cellCount(), 0);
    ctl->RefreshScroll(50);
    EXPECT_TRUE(ctl->m_IsRefill);
    EXPECT_EQ(Sets(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Int("made"), 3);
    EXPECT_EQ(ctl->m_LastTotalCount, 50);
}

TEST_F(LoopScrollTest, AnUnchangedCountRefreshesInPlaceAndAChangedOneRefills) {
    ctl->RefreshScroll(50);
    Sets();
    // Moves the list away from the top so that the two kinds of refresh give different indices: in
    // place keeps 5, 6, 7, while a refill goes back to 0, 1, 2.
    view->ScrollToCellWithinTime(5, 0);
    Sets();
    ctl->RefreshScroll(50);
    EXPECT_EQ(Sets(), (std::vector<int>{5, 6, 7}));
    // Read after the scroll, so the later comparison concerns the refill alone: the change from 50
    // to 40 must get its three cells from the ones that exist.
    int made = Int("made");
    ctl->RefreshScroll(40);
    EXPECT_EQ(Sets(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Int("made"), made);
    EXPECT_EQ(ctl->m_LastTotalCount, 40);
}

TEST_F(LoopScrollTest, AReusedCellGetsItsNewIndexWithoutASecondFactoryCall) {
    ctl->RefreshScroll(50);
    Sets();
    // A time of 0 jumps within the call, so the new indices can be read without stepping a frame.
    // The empty Function means no callback. None of the cells 0 to 2 is still in view at 20, so
    // all three have to be given new indices.
    ctl->SrollToCellWithinTime(20, 0, script::Function());
    EXPECT_EQ(Sets(), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(Int("made"), 3);
    // Each shown cell's table knows its index; the arguments table reached the factory.
    for (int i = 0; i < view->cellCount(); ++i) {
        auto* item = view->CellAt(i)->sceneObject()->GetComponent<LoopScrollBaseItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_LuaTable.Get<int>("index"), 20 + i);
        EXPECT_EQ(item->m_LuaTable.Get<script::Table>("args"), Args());
    }
}

TEST_F(LoopScrollTest, ACellBackInThePoolIsNamedGoAndParked) {
    ctl->RefreshScroll(50);
    ctl->ClearCells();
    auto pooled = Pooled();
    ASSERT_EQ(pooled.size(), 3u);
    for (SceneObject* go : pooled) {
        EXPECT_EQ(go->name(), "go");
        EXPECT_FALSE(go->activeOwn());
        // Parked cells hang under the controller's own object and not under the content.
        EXPECT_EQ(go->transform()->parent(), root->transform());
    }
    // The last one in comes out first.
    SceneObject* top = pooled.back();
    EXPECT_EQ(ctl->GetObject(0), top);
    EXPECT_TRUE(top->activeOwn());
}

TEST_F(LoopScrollTest, RefreshScrollCenterSetsTheAxesAndAnchors) {
    struct Case {
        bool isCenter, allowDrag;
        bool horizontal, vertical;
        float anchor;
    };
    // Without centring the expected anchor is the top left corner, (0, 1); with it, (0.5, 0.5).
    // Forbidding the drag turns both axes off, while allowing it turns on only the axis this
    // vertical list recorded.
    for (const Case& c : {Case{false, false, false, false, 0}, Case{true, true, false, true, 0.5f},
                          Case{false, true, false, true, 0}}) {
        // Cleared in each round, so a true value seen below must come from this refresh and not
        // from the round before.
        view->set_vertical(false);
        ctl->RefreshScrollCenter(2, c.isCenter, c.allowDrag);
        EXPECT_EQ(view->horizontal(), c.horizontal);
        EXPECT_EQ(view->vertical(), c.vertical);
        EXPECT_EQ(content->pivot(), (engine::Vector2{c.anchor, c.anchor == 0 ? 1 : c.anchor}));
        EXPECT_EQ(content->anchorMin(), content->pivot());
        EXPECT_EQ(content->anchoredPosition(), (engine::Vector2{0, 0}));
    }
}

TEST_F(LoopScrollTest, AHorizontalListEnablesItsRecordedAxis) {
    SceneObject* other = engine::ui::CreateElement("Row");
    auto* v = other->AddComponent<RecyclingScrollView>();
    v->set_horizontal(true);
    v->set_vertical(false);
    auto* c = other->AddComponent<LoopScrollController>();
    c->InitLoopScroll(Fn("factory"), Args());
    EXPECT_TRUE(c->m_IsHorizontal);
    // Initialising has already recorded the horizontal axis. Switching it off here makes the later
    // check meaningful: the refresh has to restore it from m_IsHorizontal, not from the view's
    // present state.
    v->set_horizontal(false);
    c->RefreshScrollCenter(0, false, true);
    EXPECT_TRUE(v->horizontal());
    EXPECT_FALSE(v->vertical());
}

TEST_F(LoopScrollTest, DestroyingTheListCallsDeleteOncePerCellPooledIncluded) {
    ctl->RefreshScroll(50);
    ctl->SrollToCellWithinTime(1, 0, script::Function());  // cell 0 goes to the pool
    ASSERT_FALSE(Pooled().empty());
    // The number is read instead of fixed, because the jump may or may not need a further cell.
    // What counts is that deletes equals it in the end, and that it is still 0 while cells merely
    // sit in the pool.
    int made = Int("made");
    EXPECT_EQ(Int("deletes"), 0);
    // Shown cells hang under the content and pooled ones under the controller, both below root, so
    // destroying root reaches the two groups. DestroyNow acts at once, so the counter can be read
    // on the next line.
    engine::Object::DestroyNow(root);
    EXPECT_EQ(Int("deletes"), made);
}

TEST_F(LoopScrollTest, TheItemContractSkipsMissingTablesAndFunctions) {
    LoopScrollBaseItem* bare = engine::ui::CreateElement("b")->AddComponent<LoopScrollBaseItem>();
    // OnInit is set before Init, which calls it to obtain the item's table. This one has none of
    // the three functions, so the two calls after Init must pass without an error.
    bare->OnInit = Fn("bare");
    bare->Init(Args());
    bare->ScrollCellIndex(3);
    bare->RefreshData();
    LoopScrollBaseItem* none = engine::ui::CreateElement("n")->AddComponent<LoopScrollBaseItem>();
    none->OnInit = Fn("none");
    none->Init(Args());
    EXPECT_FALSE(none->m_LuaTable);
    none->ScrollCellIndex(3);
    LoopScrollBaseItem* full = engine::ui::CreateElement("f")->AddComponent<LoopScrollBaseItem>();
    full->OnInit = Fn("factory");
    full->Init(Args());
    full->RefreshData();
    // The count of 1 comes from the full item alone; the call on the bare one added nothing.
    EXPECT_EQ(Int("refreshes"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // A copy of a cell does not share its table.
    engine::Object::DestroyNow(bare->sceneObject());
    engine::Object::DestroyNow(none->sceneObject());
    // Still 0 because the bare table has no Delete, the other item has no table, and the full item
    // has not been destroyed.
    EXPECT_EQ(Int("deletes"), 0);
}

TEST_F(LoopScrollTest, ScriptsDriveTheControllerAndGetTheFirstItemWithItsOffset) {
    env.Global().Set("ctl", ctl);
    env.RunChunk("done = 0");
    // The script sees GetFirstItem as two return values, where C++ takes the offset by reference.
    // The sets list is not emptied between the refresh and the jump, so it begins with 0, 1, 2 and
    // the case looks at its end: the last three entries are 4, 5, 6.
    vorne_test::ExpectLuaCases(env, R"(
        ctl:RefreshScroll(30)
        ctl:SrollToCellWithinTime(4, 0, function() done = done + 1 end)
        first, offset = ctl:GetFirstItem()
        ctl:SetMovementType(2)
    )",
                               {{"refilled", "ctl.m_IsRefill == true"},
                                {"count recorded", "ctl.m_LastTotalCount == 30"},
                                {"first item", "first == 4", "first"},
                                {"offset", "math.abs(offset) < 0.01", "offset"},
                                {"callback ran at once", "done == 1", "done"},
                                {"shown cells filled last", "sets[#sets] == 6 and sets[#sets - 2] == 4", "#sets"}});
    EXPECT_EQ(view->movementType(), engine::ui::ScrollMovement::Clamped);
    // A number outside the enumeration is logged and leaves the previous type, Clamped, in force.
    ctl->SetMovementType(7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "movement type 7"));
    EXPECT_EQ(view->movementType(), engine::ui::ScrollMovement::Clamped);
}

TEST_F(LoopScrollTest, TheScrollCallbackRunsWhenTheMovementStops) {
    ctl->RefreshScroll(50);
    env.RunChunk("stopped = 0; function onStop() stopped = stopped + 1 end");
    // Cell 30 lies 30 x 100 = 3000 units down, so the movement takes frames and the callback must
    // not have run when the call returns.
    ctl->SrollToCell(30, 4000, Fn("onStop"));
    EXPECT_EQ(Int("stopped"), 0);
    EXPECT_TRUE(frames.StepUntil([&] { return Int("stopped") > 0; }, 200));
    // Only receives the out value; the test checks the index and not the offset.
    float offset = 1;
    EXPECT_EQ(ctl->GetFirstItem(offset), 30);
}

TEST_F(LoopScrollTest, AMissingTemplateMakesNoCell) {
    // The template is taken away after initialising, so the failure shows when cells are
    // requested: an error is logged and the view stays empty.
    ctl->item = nullptr;
    ctl->RefreshScroll(10);
    EXPECT_EQ(view->cellCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "template"));
}

// ---- several templates

class MultiTest : public ListFixture {
protected:
    // The templates are hidden by hand here, as no frame is stepped. Factories are given in the
    // same order as multiItemList, one for each template. choose reads the global pick at every
    // call, so a test switches template by running a one-line chunk.
    void SetUp() override {
        ListFixture::SetUp();
        view = root->AddComponent<RecyclingScrollViewMulti>();
        view->set_content(content);
        ctl = root->AddComponent<LoopScrollMultiController>();
        a = Template("A");
        b = Template("B", 150);
        a->SetActive(false);
        b->SetActive(false);
        ctl->multiItemList = {a, b};
        env.RunChunk("pick = 0; function choose() return pick end");
        ctl->getMultiItemIndexAction = Fn("choose");
        ctl->InitLoopScroll({Fn("factory"), Fn("factory")}, Args());
    }
    RecyclingScrollViewMulti* view = nullptr;
    LoopScrollMultiController* ctl = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
};

TEST_F(MultiTest, TheDelegateChoosesTheTemplateAndPoolsKeepNames) {
    // Positions count from 0 although a Lua function supplies them, so 1 means template B.
    env.RunChunk("pick = 1");
    ctl->RefreshScroll(10);
    ASSERT_EQ(view->cellCount(), 2);  // two 150-high cells cover 300
    auto* item = view->CellAt(0)->sceneObject()->GetComponent<LoopScrollBaseItem>();
    EXPECT_EQ(item->templateName, "B");
    // Remembered to show that pooling leaves the name alone, unlike the single-template
    // controller, which renames its pooled cells to "go".
    std::string name = view->CellAt(0)->sceneObject()->name();
    ctl->ClearCells();
    ASSERT_EQ(ctl->m_Pool["B"].size(), 2u);
    EXPECT_EQ(ctl->m_Pool["B"].front()->sceneObject()->name(), name);
    EXPECT_FALSE(ctl->m_Pool["B"].front()->sceneObject()->activeOwn());
    // A different choice makes a new cell; the same choice reuses the pooled one.
    env.RunChunk("pick = 0");
    SceneObject* fromA = ctl->GetObject(0);
    EXPECT_EQ(fromA->GetComponent<LoopScrollBaseItem>()->templateName, "A");
    // Two cells of B plus this first one of A make 3. The next request, for B again, takes one of
    // the two pooled cells, so the number stays and one is left.
    EXPECT_EQ(Int("made"), 3);
    env.RunChunk("pick = 1");
    ctl->GetObject(0);
    EXPECT_EQ(Int("made"), 3);
    EXPECT_EQ(ctl->m_Pool["B"].size(), 1u);
}

TEST_F(MultiTest, AnOwnItemComponentKeepsItsTemplateName) {
    // Added to the template before any cell exists, so the cells made from it carry the component
    // and its name. A name already present is not replaced by "A", and the pool is keyed by it
    // when the cell is returned.
    a->AddComponent<LoopScrollBaseItem>()->templateName = "mine";
    SceneObject* go = ctl->GetObject(0);
    EXPECT_EQ(go->GetComponent<LoopScrollBaseItem>()->templateName, "mine");
    ctl->ReturnObject(*go->transform());
    EXPECT_EQ(ctl->m_Pool["mine"].size(), 1u);
}

// One refused request: the Lua setup picks a position, the two flags damage the controller's other
// inputs, and logged is a part of the error line that must appear.
struct Refusal {
    const char* name;
    const char* setup;     // Lua run before the request
    bool clearDelegate;
    bool destroyTemplate;  // template B destroyed
    const char* logged;
};

// GoogleTest builds a new fixture for each case, so a destroyed template or a cleared delegate
// does not carry over to the next.
class MultiRefusals : public MultiTest, public testing::WithParamInterface<Refusal> {};

TEST_P(MultiRefusals, YieldNoCellWithALogLine) {
    const Refusal& r = GetParam();
    env.RunChunk(r.setup);
    if (r.clearDelegate) ctl->getMultiItemIndexAction = script::Function();
    // The list keeps its two entries, so position 1 is still in range and the refusal is about the
    // empty template, not about the position.
    if (r.destroyTemplate) engine::Object::DestroyNow(b);
    EXPECT_EQ(ctl->GetObject(0), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, r.logged));
    // The refusal comes before the factory is called, so no Lua table is left behind.
    EXPECT_EQ(Int("made"), 0);
}

// With two templates the valid positions are 0 and 1, so 2 and -1 are the first values outside on
// either side. The lambda makes the name field part of the test name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiRefusals,
    testing::Values(Refusal{"null_template", "pick = 1", false, true, "LoopScroll Item预制体为空"},
                    Refusal{"past_the_templates", "pick = 2", false, false, "template position 2"},
                    Refusal{"negative", "pick = -1", false, false, "template position -1"},
                    Refusal{"no_delegate", "", true, false, "getMultiItemIndexAction is not set"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiTest, APositionPastTheFactoriesIsRefused) {
    // Leaves two templates but one factory, so position 1 passes the check on templates and must
    // be stopped by the one on factories.
    ctl->m_OnInitList.pop_back();
    env.RunChunk("pick = 1");
    EXPECT_EQ(ctl->GetObject(0), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the 1 factories"));
}

TEST_F(MultiTest, ScriptsReachItByReflection) {
    env.Global().Set("ctl", ctl);
    // pick is still 0, so the cells are the 100-high ones of template A: three of the four items
    // fit and are filled.
    vorne_test::ExpectLuaCases(env, "ctl:RefreshScroll(4); first, offset = ctl:GetFirstItem()",
                               {{"first", "first == 0"}, {"count", "ctl.m_LastTotalCount == 4"},
                                {"filled", "#sets == 3", "#sets"}});
}

}  // namespace
}  // namespace vorne
