/*
 * Checks a scroll view that keeps cells only for the part of a long list in view and reuses their
 * objects while scrolling. The fixture puts the view over a list of 100 cells and links it to a
 * pool that hands out objects, takes them back and records which indices were filled. Tests fill
 * the list with a refill call, move it by simulated finger frames or a scroll call, and then read
 * the first visible cell, its offset and the pool's counters. Inertia is turned off where an exact
 * offset after a drag matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/scroll/recycling_scroll_view.h"
#include "tests/engine/ui_pointer_fixture.h"

namespace engine::scroll {
namespace {

using namespace ui::pointer_testing;

// Cells 200 x 100 (or `cellHeight`), pooled under one parked root.
struct Pool : CellProvider, CellDataSource {
    // Read only when GetObject creates a cell, so a change has to come before the first fill;
    // reused objects keep their size.
    float cellWidth = 200, cellHeight = 100;
    int created = 0;
    std::vector<int> filled;
    std::vector<SceneObject*> free;
    SceneObject* parking = ui::CreateElement("parking");

    // A returned object comes back inactive, so it is activated before reuse. The index is ignored
    // because the cells are alike, and created counts just the new objects.
    SceneObject* GetObject(int) override {
        if (!free.empty()) {
            SceneObject* go = free.back();
            free.pop_back();
            go->SetActive(true);
            return go;
        }
        ++created;
        SceneObject* go = ui::CreateElement("cell");
        go->AddComponent<ui::ColorRect>();
        Rt(go)->set_sizeDelta({cellWidth, cellHeight});
        return go;
    }
    void ReturnObject(Transform& t) override {
        t.sceneObject()->SetActive(false);
        t.SetParent(parking->transform(), false);
        free.push_back(t.sceneObject());
    }
    void ProvideData(Transform& t, int index) override {
        filled.push_back(index);
        t.sceneObject()->set_name(std::to_string(index));
    }
};

// A 200 x 300 view at screen (100, 100) over a content anchored along its top edge.
class RecyclingTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        Frame();
        view = PlacedBox("view", canvas, 100, 100, 200, 300);
        SceneObject* c = ui::CreateElement("content", view->transform());
        content = Rt(c);
        // Stretched across the view's top edge with the pivot on that edge: the width follows the
        // view and added height grows downwards.
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0.5f, 1});
        content->set_sizeDelta({0, 0});
        content->set_anchoredPosition({0, 0});
        list = view->AddComponent<RecyclingScrollView>();
        list->set_content(content);
        list->set_cellProvider(&pool);
        list->set_dataSource(&pool);
        list->set_totalCount(100);
        Frame();
    }

    // The offset is how far the view's start lies past the first visible cell's start. Scrolling
    // 150 over cells 100 high gives cell 1 and offset 50; a gap before the first cell gives a
    // negative offset.
    float FirstOffset() const {
        float off = 0;
        list->GetFirstItem(off);
        return off;
    }
    int First() const {
        float off = 0;
        return list->GetFirstItem(off);
    }
    // Press at (200, 250), pass the drag threshold, then move by `dy` in `steps` frames.
    void Drag(float dy, int steps = 1, bool release = true) {
        // The move from 250 to 260 starts the drag without scrolling the list, so the list travels
        // by dy alone. The release repeats the last position and adds no travel.
        Play({{Finger(200, 250, true)}, {Finger(200, 260)}});
        for (int i = 1; i <= steps; ++i) Play({{Finger(200, 260 + dy * static_cast<float>(i) / steps)}});
        if (release) Play({{Finger(200, 260 + dy, false, true)}});
    }

    Pool pool;
    SceneObject* view = nullptr;
    RectTransform* content = nullptr;
    RecyclingScrollView* list = nullptr;
};

TEST_F(RecyclingTest, RefillShowsOnlyTheCellsThatOverlapTheView) {
    list->RefillCells(0);
    EXPECT_EQ(list->cellCount(), 3);
    EXPECT_EQ(list->firstIndex(), 0);
    EXPECT_EQ(pool.filled, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pool.created, 3);
    EXPECT_NEAR(content->rect().height, 300, 1e-3f);
    EXPECT_EQ(First(), 0);
    EXPECT_NEAR(FirstOffset(), 0, 1e-3f);
    // Cells sit one under the other from the content's top.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<RectTransform*>(list->CellAt(i))->anchoredPosition().y, -100.0f * i - 50, 1e-3f);
}

TEST_F(RecyclingTest, RefillPlacesTheStartCellAndOffset) {
    // Cell 40 shows 70 of its 100, cells 41 and 42 add 200, and the last 30 of the 300 view needs
    // cell 43.
    list->RefillCells(40, false, 30);
    EXPECT_EQ(First(), 40);
    EXPECT_NEAR(FirstOffset(), 30, 1e-3f);
    EXPECT_EQ(list->firstIndex(), 40);
    EXPECT_EQ(list->cellCount(), 4);  // 40 (partly), 41, 42, 43 (partly)
}

struct EndCase {
    const char* name;
    int total;
    bool fromEnd;     // RefillCellsFromEnd(0, alignStart) or RefillCells(start, true)
    int start;
    bool alignStart;
    int first;        // first visible cell afterwards
    float offset;
};

class RefillEnds : public RecyclingTest, public testing::WithParamInterface<EndCase> {};

TEST_P(RefillEnds, FillTheViewFromTheListsEnd) {
    const EndCase& c = GetParam();
    list->set_totalCount(c.total);
    if (c.fromEnd)
        list->RefillCellsFromEnd(0, c.alignStart);
    else
        list->RefillCells(c.start, true);
    EXPECT_EQ(First(), c.first);
    EXPECT_NEAR(FirstOffset(), c.offset, 1e-3f);
}

// Three cells fill the view, so the last full view starts at 97, and a start at 98 is pulled back
// to it. Two cells leave 100 empty: aligned to the end, that gap lies above cell 0 and reads as
// -100. Each name becomes part of a test name, so it is limited to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefillEnds,
    testing::Values(EndCase{"from_end", 100, true, 0, false, 97, 0},
                    EndCase{"from_end_short_list_at_end", 2, true, 0, false, 0, -100},
                    EndCase{"from_end_short_list_aligned_start", 2, true, 0, true, 0, 0},
                    EndCase{"fill_view_near_end", 100, false, 98, false, 97, 0},
                    EndCase{"fill_view_short_list", 2, false, 1, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingTest, DraggingRecyclesCellsWithoutNewObjects) {
    list->set_inertia(false);
    list->RefillCells(0);
    pool.filled.clear();
    // The view now covers 150 to 450 of the list, which is cells 1 to 4. Cell 0 went back to the
    // pool, and 3 and 4 were filled.
    Drag(150);
    EXPECT_EQ(First(), 1);
    EXPECT_NEAR(FirstOffset(), 50, 0.01f);
    EXPECT_EQ(list->firstIndex(), 1);
    EXPECT_EQ(pool.filled, (std::vector<int>{3, 4}));
    EXPECT_LE(pool.created, 5);
    // Far down and back: the pool never holds more than the view needs plus a cell or two.
    Drag(3000, 30);
    Drag(-2000, 30);
    EXPECT_LE(pool.created, 6);
    // An object is either idle in the pool or on show; a lost or doubly returned one would break
    // this sum.
    EXPECT_EQ(static_cast<int>(pool.free.size()) + list->cellCount(), pool.created);
    // 150 + 3000 - 2000 = 1150, which is 50 into cell 11.
    EXPECT_EQ(First(), 11);
    EXPECT_NEAR(FirstOffset(), 50, 0.01f);
}

struct EdgeCase {
    const char* name;
    ui::ScrollMovement movement;
    float dy;        // finger travel; negative pulls the list's start down into the view
    float during;    // first cell's offset while held
    float settled;   // after two seconds
};

class DragAtTheStart : public RecyclingTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(DragAtTheStart, FollowsTheMovementType) {
    const EdgeCase& c = GetParam();
    list->set_movementType(c.movement);
    list->set_inertia(false);
    list->RefillCells(0);
    // Kept pressed so that the offset is read before any spring-back; the release comes later at
    // the same point.
    Drag(c.dy, 1, false);
    EXPECT_NEAR(FirstOffset(), c.during, 0.01f);
    Play({{Finger(200, 260 + c.dy, false, true)}});
    Frame(60);
    EXPECT_NEAR(FirstOffset(), c.settled, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragAtTheStart,
    testing::Values(EdgeCase{"clamped", ui::ScrollMovement::Clamped, -100, 0, 0},
                    // 100 past the edge of a 300 view moves (1 - 1 / (1 + 55 / 300)) x 300.
                    EdgeCase{"elastic", ui::ScrollMovement::Elastic, -100, -46.4789f, 0},
                    EdgeCase{"unrestricted", ui::ScrollMovement::Unrestricted, -100, -100, -100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingTest, AFlingCoastsAndDecays) {
    list->RefillCells(0);
    Play({{Finger(200, 250, true)}, {Finger(200, 260)}});
    for (int i = 1; i <= 5; ++i) Play({{Finger(200, 260.0f + 40 * i)}});
    Play({{Finger(200, 460, false, true)}});
    float v0 = list->velocity();
    EXPECT_LT(v0, -300);  // the content moves up the list
    int atRelease = First();
    Frame(10);
    EXPECT_GT(First(), atRelease);
    // The velocity is negative here, so a greater value means a slower fling.
    EXPECT_GT(list->velocity(), v0);
    Frame(300);
    EXPECT_EQ(list->velocity(), 0);
    EXPECT_LE(pool.created, 5);
}

TEST_F(RecyclingTest, RefreshFillsThePresentCellsAgainAndFollowsTheCount) {
    list->RefillCells(0);
    pool.filled.clear();
    list->RefreshCells();
    EXPECT_EQ(pool.filled, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pool.created, 3);
    list->set_totalCount(2);
    pool.filled.clear();
    list->RefreshCells();
    EXPECT_EQ(list->cellCount(), 2);
    EXPECT_EQ(pool.filled, (std::vector<int>{0, 1}));
    list->ClearCells();
    EXPECT_EQ(list->cellCount(), 0);
    // Starts at 1 to show that GetFirstItem writes 0 even when it finds no cell and returns -1.
    float off = 1;
    EXPECT_EQ(list->GetFirstItem(off), -1);
    EXPECT_EQ(off, 0);
}

TEST_F(RecyclingTest, UpdateRelaysOutCellsThatChangedSize) {
    list->RefillCells(0);
    Rt(list->CellAt(0)->sceneObject())->set_sizeDelta({200, 250});
    list->UpdateCells();
    EXPECT_EQ(list->cellCount(), 2);  // 250 + 100 covers the view
    EXPECT_NEAR(content->rect().height, 350, 1e-3f);
}

TEST_F(RecyclingTest, ScrollToCellRunsTheCallbackEachTimeMovementStops) {
    list->RefillCells(0);
    int stops = 0;
    list->ScrollToCell(50, 3000, [&] { ++stops; });
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(StepUntil([&] { return stops > 0; }, 200));
    EXPECT_EQ(First(), 50);
    EXPECT_NEAR(FirstOffset(), 0, 0.05f);
    EXPECT_EQ(stops, 1);
    // Kept: a press that stops a fling runs it again; a press at rest does not.
    Play({{Finger(200, 250, true)}, {Finger(200, 250, false, true)}});
    EXPECT_EQ(stops, 1);
    // A press runs the callback only if it stops a movement, so one is set going here. The scroll
    // to cell 50 has ended, but its callback is still held.
    list->set_velocity(800);
    Play({{Finger(200, 250, true)}, {Finger(200, 250, false, true)}});
    EXPECT_EQ(stops, 2);
}

TEST_F(RecyclingTest, ScrollToCellStopsAtTheListsEnd) {
    list->RefillCells(0);
    bool done = false;
    list->ScrollToCell(99, 5000, [&] { done = true; });
    EXPECT_TRUE(StepUntil([&] { return done; }, 200));
    // 100 cells are 10000 high, so the view can start at 9700 at the most, and cell 99 cannot
    // reach the top.
    EXPECT_EQ(First(), 97);
    EXPECT_NEAR(FirstOffset(), 0, 0.05f);
}

TEST_F(RecyclingTest, ScrollWithinTimeArrivesOnTimeOrAtOnce) {
    list->RefillCells(0);
    int stops = 0;
    list->ScrollToCellWithinTime(10, 0, [&] { ++stops; });
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(First(), 10);
    EXPECT_NEAR(FirstOffset(), 0, 0.05f);

    int frames = 0;
    list->ScrollToCellWithinTime(30, 0.5f, [&] { ++stops; });
    // Half a second is 15 frames of 1/30 s, and one more is allowed for rounding. The limit of 100
    // keeps a missing callback from hanging the test.
    while (stops < 2 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(stops, 2);
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(First(), 30);
    EXPECT_NEAR(FirstOffset(), 0, 0.05f);
}

TEST_F(RecyclingTest, ANonPositiveSpeedJumpsAndAnEmptyListReportsAtOnce) {
    list->RefillCells(0);
    int stops = 0;
    list->ScrollToCell(20, 0, [&] { ++stops; });
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(First(), 20);
    list->set_totalCount(0);
    list->RefreshCells();
    // With no cell to reach, the callback still runs, so a caller that waits on it is not left
    // hanging.
    list->ScrollToCell(5, 100, [&] { ++stops; });
    EXPECT_EQ(stops, 2);
}

TEST_F(RecyclingTest, DisablingForgetsTheCallback) {
    list->RefillCells(0);
    int stops = 0;
    // 6000 units at 100 per second take 60 s, so the scroll is still under way when the list is
    // disabled.
    list->ScrollToCell(60, 100, [&] { ++stops; });
    Frame();
    list->set_enabled(false);
    EXPECT_FALSE(list->onMovementStopped);
    EXPECT_FALSE(list->scrollingToCell());
    list->set_enabled(true);
    list->StopMovement();
    EXPECT_EQ(stops, 0);
}

TEST_F(RecyclingTest, TheDragHookRunsFirstWithOrWithoutADrag) {
    list->RefillCells(0);
    std::vector<Vector2> seen;
    std::vector<float> offsetsSeen;
    // Records the offset at the moment of each call, which is what shows the order: 0 inside the
    // hook, 50 once the list has moved.
    list->dragHook = [&](Vector2 p) {
        seen.push_back(p);
        offsetsSeen.push_back(FirstOffset());
    };
    list->set_inertia(false);
    Drag(50);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (Vector2{200, 310}));
    EXPECT_NEAR(offsetsSeen.back(), 0, 0.01f);  // before the list's own move
    EXPECT_NEAR(FirstOffset(), 50, 0.01f);
    // Scrolling off: no drag begins, the hook still runs.
    list->set_vertical(false);
    seen.clear();
    Drag(50);
    EXPECT_FALSE(seen.empty());
    EXPECT_NEAR(FirstOffset(), 50, 0.01f);
}

TEST_F(RecyclingTest, AHorizontalListLaysOutAlongX) {
    list->set_layoutAxis(LayoutAxis::Horizontal);
    list->set_horizontal(true);
    list->set_vertical(false);
    // The content now hangs from the view's left edge and grows to the right, matching the new
    // layout axis.
    content->set_anchorMin({0, 0});
    content->set_anchorMax({0, 1});
    content->set_pivot({0, 0.5f});
    pool.cellWidth = 80;
    list->set_spacing(10);
    list->set_padding({5, 5, 0, 0});
    list->RefillCells(0);
    // 5 + 80 + 10 + 80 + 10 (+80 reaches past 200)
    EXPECT_EQ(list->cellCount(), 3);
    // The second cell begins at 5 + 80 + 10 = 95, and its middle lies half a width, 40, further
    // on.
    EXPECT_NEAR(static_cast<RectTransform*>(list->CellAt(1))->anchoredPosition().x, 95 + 40, 1e-3f);
}

TEST_F(RecyclingTest, WithoutProviderOrWithLostCellsNothingBreaks) {
    list->set_cellProvider(nullptr);
    list->RefillCells(0);
    EXPECT_EQ(list->cellCount(), 0);
    Frame();
    list->set_cellProvider(&pool);
    list->RefillCells(0);
    // The cell is destroyed while the list shows it, so the pool's free list holds no pointer to
    // it. The next frame puts a cell back in its place and the count stays at 3.
    Object::DestroyNow(list->CellAt(1)->sceneObject());
    Frame();
    EXPECT_EQ(list->cellCount(), 3);
    EXPECT_EQ(First(), 0);
}

}  // namespace
}  // namespace engine::scroll
