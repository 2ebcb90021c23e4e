// The grid search: the Part-level cases (target window, step order, ties, shortening, line check
// log), errors on short maps, and the heap search against the node-list scan on random maps.
#include <climits>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "content/files/file_helper.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "navigation/astar/a_star.h"
#include "tests/navigation_astar/literal_reference.h"

namespace {

using vorne::AStar;
using Point = AStar::Point;

class Search : public ::testing::Test {
protected:
    void Fill(int value) { grid.maze.assign(AStar::kCells, value); }
    void Set(int x, int y, int value) { grid.maze[static_cast<std::size_t>(x * AStar::kSize + y)] = value; }
    static std::vector<engine::Vector2> Points(std::initializer_list<Point> cells) {
        std::vector<engine::Vector2> out;
        for (const Point& p : cells) out.emplace_back(static_cast<float>(p.X), static_cast<float>(p.Y));
        return out;
    }

    AStar grid;
    engine::LogCapture log;
};

TEST_F(Search, StartOnTheTargetGivesThatOnePoint) {
    Fill(1);
    EXPECT_EQ(grid.Execute(5, 7, 5, 7, 3, true), Points({{5, 7}}));
    EXPECT_EQ(grid.ReachableVal, 3);
}

TEST_F(Search, ABlockedTargetMovesToTheFirstFreeCellOfItsWindow) {
    struct Case {
        Point target;
        std::vector<Point> blocked;
        Point adjusted;
    };
    const Case cases[] = {
        {{10, 10}, {{10, 10}}, {9, 9}},
        {{10, 10}, {{10, 10}, {9, 9}, {9, 10}}, {9, 11}},       // y runs inside x
        {{0, 0}, {{0, 0}}, {1, 1}},                             // x = 0 and y = 0 are left out
        {{599, 599}, {{599, 599}, {598, 598}}, {598, 599}},     // the window ends at 599
        {{10, 10}, {}, {10, 10}},
    };
    for (const Case& c : cases) {
        Fill(1);
        for (const Point& p : c.blocked) Set(p.X, p.Y, 0);
        EXPECT_EQ(grid.AdjustTarget(c.target.X, c.target.Y), c.adjusted) << c.target.X << "," << c.target.Y;
    }
    // A negative value blocks the search, so it moves the target too.
    Fill(1);
    Set(10, 10, -1);
    EXPECT_EQ(grid.AdjustTarget(10, 10), (Point{9, 9}));
}

TEST_F(Search, ATargetWithNoFreeCellNearbyIsNotFound) {
    Fill(1);
    for (int x = 49; x <= 54; ++x)
        for (int y = 49; y <= 54; ++y) Set(x, y, 0);
    EXPECT_EQ(grid.Execute(0, 0, 50, 50, 0, true), std::nullopt);
    EXPECT_EQ(grid.EndPoint, (Point{50, 50}));
    EXPECT_TRUE(log.Contains("没找到路径"));
}

// Straight steps are opened before diagonal ones, a cheaper node replaces an open one in its
// place, and among equal fn the earliest opened goes first: the diagonal neighbour (11, 11) of
// the start is reached through (11, 10), the first straight neighbour that offers it.
TEST_F(Search, StraightNeighboursFirstAndTiesToTheEarliestOpened) {
    Fill(1);
    EXPECT_EQ(grid.FindCells({10, 10}, {11, 11}, true), (std::vector<Point>{{10, 10}, {11, 10}, {11, 11}}));
    EXPECT_EQ(grid.Execute(10, 10, 11, 11, 0, true), Points({{10, 10}, {11, 11}}));
    EXPECT_EQ(grid.FindCells({10, 10}, {12, 11}, false),
              (std::vector<Point>{{10, 10}, {11, 10}, {12, 10}, {12, 11}}));
}

TEST_F(Search, WithoutDiagonalsEveryRawStepIsStraight) {
    std::mt19937 rng(11);
    Fill(0);
    for (int x = 100; x < 160; ++x)
        for (int y = 200; y < 260; ++y) Set(x, y, rng() % 4 ? 1 : 0);
    for (int y = 200; y < 260; ++y) Set(100, y, 1);  // one way through at least
    for (int x = 100; x < 160; ++x) Set(x, 259, 1);
    const auto path = grid.FindCells({100, 200}, {159, 259}, false);
    ASSERT_TRUE(path.has_value());
    for (std::size_t i = 1; i < path->size(); ++i)
        EXPECT_EQ(std::abs((*path)[i].X - (*path)[i - 1].X) + std::abs((*path)[i].Y - (*path)[i - 1].Y), 1);
}

TEST_F(Search, ShorteningKeepsTheEndsAndTurnsAtCorners) {
    Fill(0);
    for (int y = 5; y <= 30; ++y) Set(20, y, 1);
    EXPECT_EQ(grid.Execute(20, 5, 20, 30, 0, false), Points({{20, 5}, {20, 30}}));

    // An L-shaped corridor: (20, 5) .. (20, 30), then (21..40, 30).
    for (int x = 21; x <= 40; ++x) Set(x, 30, 1);
    const auto path = grid.Execute(20, 5, 40, 30, 0, false);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->front(), engine::Vector2(20, 5));
    EXPECT_EQ(path->back(), engine::Vector2(40, 30));
    for (std::size_t i = 1; i < path->size(); ++i) {
        const auto& a = (*path)[i - 1];
        const auto& b = (*path)[i];
        const bool rawStep = std::abs(a.x - b.x) + std::abs(a.y - b.y) <= 2;
        EXPECT_TRUE(rawStep || grid.CheckLine(int(a.x), int(a.y), int(b.x), int(b.y))) << i;
    }
}

TEST_F(Search, ShorteningRules) {
    Fill(1);
    EXPECT_EQ(grid.Shorten({{3, 3}}), (std::vector<Point>{{3, 3}}));
    EXPECT_EQ(grid.Shorten({{3, 3}, {3, 4}}), (std::vector<Point>{{3, 3}, {3, 4}}));
    // (5, 5) -> (5, 7) passes; (5, 5) -> (6, 8) samples (6, 7), which is blocked: (5, 7) becomes
    // the anchor.
    Set(6, 7, 0);
    EXPECT_EQ(grid.Shorten({{5, 5}, {5, 6}, {5, 7}, {6, 8}}), (std::vector<Point>{{5, 5}, {5, 7}, {6, 8}}));
    // The line to the very next cell fails (the diagonal's second sample lands on (7, 7)): that
    // cell becomes the anchor, no anchor is repeated.
    Fill(1);
    Set(7, 7, 0);
    EXPECT_EQ(grid.Shorten({{5, 5}, {6, 6}, {6, 7}}), (std::vector<Point>{{5, 5}, {6, 6}, {6, 7}}));
}

TEST_F(Search, LineCheckSamplesAndItsLogLine) {
    Fill(1);
    Set(0, 2, 0);
    EXPECT_FALSE(grid.CheckLine(0, 0, 0, 3));
    EXPECT_TRUE(log.Contains("Check line, x =  0, y = 2cannot walk"));
    Fill(1);
    Set(1, 1, 0);
    log.Clear();
    EXPECT_FALSE(grid.CheckLine(0, 0, 3, 4));  // first sample (0.6, 0.8) rounds up to (1, 1)
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Check line, x =  0.6, y = 0.8cannot walk");
    Set(1, 1, -1);  // negative values block only the search
    EXPECT_TRUE(grid.CheckLine(0, 0, 3, 4));
    EXPECT_TRUE(grid.CheckLine(4, 4, 4, 4));
    // The last sample of a diagonal lies past its end: beyond the grid it blocks.
    EXPECT_FALSE(grid.CheckLine(598, 598, 599, 599));
}

TEST_F(Search, CellsTheMapDoesNotHoldRaise) {
    grid.maze.assign(100, 1);
    EXPECT_THROW(grid.Execute(0, 0, 0, 1, 0, true), engine::InvalidStateError);  // reading (1, 0)
    EXPECT_EQ(grid.Execute(0, 0, 0, 0, 0, true), std::vector<engine::Vector2>{engine::Vector2(0, 0)});
    grid.maze.clear();
    EXPECT_THROW(grid.Execute(0, 0, 3, 3, 0, false), engine::InvalidStateError);
    // Coordinates far off the grid: no overflow, the target read raises.
    grid.maze.assign(AStar::kCells, 1);
    EXPECT_THROW(grid.Execute(INT_MAX, INT_MIN, INT_MAX, INT_MIN, 0, true), engine::InvalidStateError);
    EXPECT_THROW(grid.Execute(0, 0, -1, 0, 0, true), engine::InvalidStateError);
    // A start the map does not hold is not read itself, but its first neighbour expanded looks
    // back at it.
    grid.maze.assign(AStar::kCells - 1, 1);
    EXPECT_THROW(grid.FindCells({599, 599}, {0, 0}, true), engine::InvalidStateError);
    EXPECT_THROW(grid.Execute(599, 599, 0, 0, 0, false), engine::InvalidStateError);
    grid.maze.assign(AStar::kCells, 1);
    // A start off the grid is never read; from beyond the corner nothing can be reached.
    EXPECT_EQ(grid.Execute(INT_MIN, INT_MAX, 5, 5, 0, true), std::nullopt);
    EXPECT_EQ(grid.Execute(-1, -1, 0, 0, 0, true), (std::vector<engine::Vector2>{{-1, -1}, {0, 0}}));
}

// The search keeps its per-cell states between requests: a map changed in place, cut short or
// replaced since the last request is searched as it is now.
TEST_F(Search, EachRequestSeesTheMapAsItIsNow) {
    Fill(0);
    for (int y = 0; y <= 20; ++y) Set(30, y, 1);
    for (int y = 0; y <= 20; ++y) Set(32, y, 1);
    Set(31, 10, 1);
    Set(31, 20, 1);
    EXPECT_EQ(grid.FindCells({30, 0}, {30, 20}, false)->size(), 21u);
    Set(30, 12, 0);  // the straight way is cut: round by row 32
    const auto round = grid.FindCells({30, 0}, {30, 20}, false);
    ASSERT_TRUE(round.has_value());
    EXPECT_EQ(round, vorne_test::SearchLiterally(grid, {30, 0}, {30, 20}, false));
    EXPECT_EQ(round->size(), 25u);
    Set(32, 15, -1);
    EXPECT_EQ(grid.FindCells({30, 0}, {30, 20}, false), std::nullopt);
    grid.maze.resize(31 * 600);  // rows 31 and up are no longer held
    EXPECT_THROW(grid.FindCells({30, 0}, {30, 20}, false), engine::InvalidStateError);
    Fill(1);
    EXPECT_EQ(grid.FindCells({30, 0}, {30, 20}, false)->size(), 21u);
}

TEST(GridKey, IsRowTimesAThousandPlusColumn) {
    AStar grid;
    EXPECT_EQ(grid.GetKey(0, 0), 0);
    EXPECT_EQ(grid.GetKey(3, 7), 3007);
    EXPECT_EQ(grid.GetKey(599, 599), 599599);
    EXPECT_EQ(grid.GetKey(-1, 1000), 0);
    EXPECT_EQ(grid.GetKey(INT_MAX, 0), static_cast<int>(static_cast<unsigned>(INT_MAX) * 1000u));
}

// The heap search against the node-list scan: random patches of walls and values (some at the
// edges of the grid), starts on walls and off the grid, keys that collide with a cell, and
// maps cut short; the same path, the same absence of one, or an error in both.
TEST(SearchAgreement, HeapSearchFindsTheSamePathsAsTheNodeListScan) {
    std::mt19937 rng(20261227);
    const auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    int found = 0, missing = 0, raised = 0;
    for (int round = 0; round < 400; ++round) {
        AStar grid;
        grid.maze.assign(AStar::kCells, 0);
        const int w = pick(1, 36), h = pick(1, 36);
        const int ox = round % 5 == 0 ? 600 - w : pick(0, 600 - w);
        const int oy = round % 7 == 0 ? 0 : pick(0, 600 - h);
        const int wallPercent = pick(0, 45);
        for (int x = ox; x < ox + w; ++x) {
            for (int y = oy; y < oy + h; ++y) {
                int v = pick(0, 99) < wallPercent ? 0 : pick(1, 3);
                if (pick(0, 30) == 0) v = -pick(1, 2);
                grid.maze[static_cast<std::size_t>(x * 600 + y)] = v;
            }
        }
        Point start{pick(ox, ox + w - 1), pick(oy, oy + h - 1)};
        if (round % 11 == 0) start = {ox - 1, oy};                // off the grid when ox is 0
        if (round % 13 == 0) start = {start.X - 1, start.Y + 1000};  // its key is a cell's
        const Point target{pick(ox, ox + w - 1), pick(oy, oy + h - 1)};
        if (round % 9 == 0) grid.maze.resize(static_cast<std::size_t>(pick(0, (ox + w) * 600)));
        const bool diagonal = round % 2 == 0;

        std::optional<std::vector<Point>> fast, literal;
        bool fastRaised = false, literalRaised = false;
        try {
            fast = grid.FindCells(start, target, diagonal);
        } catch (const engine::InvalidStateError&) {
            fastRaised = true;
        }
        try {
            literal = vorne_test::SearchLiterally(grid, start, target, diagonal);
        } catch (const engine::InvalidStateError&) {
            literalRaised = true;
        }
        ASSERT_EQ(fastRaised, literalRaised) << "round " << round;
        ASSERT_EQ(fast, literal) << "round " << round;
        (fastRaised ? raised : fast ? found : missing)++;
    }
    // The rounds cover every outcome.
    EXPECT_GT(found, 100);
    EXPECT_GT(missing, 20);
    EXPECT_GT(raised, 5);
}

// Wider fields, where cells are reached again and again and the open cells of one fn value run
// to the hundreds: the same paths as the node-list scan.
TEST(SearchAgreement, WideFieldsGiveTheSamePathsAsTheNodeListScan) {
    struct Case {
        int size;
        int wallPercent;
        bool diagonal;
        Point start, target;
    };
    const Case cases[] = {
        {90, 0, true, {0, 0}, {89, 89}},    {90, 0, false, {45, 45}, {0, 89}},   {90, 12, true, {89, 0}, {3, 80}},
        {90, 30, true, {10, 10}, {80, 85}}, {90, 30, false, {0, 0}, {89, 89}},   {70, 45, true, {35, 35}, {0, 0}},
        {90, 20, true, {-1, 5}, {60, 70}},  {90, 8, true, {44, 44}, {700, 3}},  // the last one cannot end
    };
    for (const Case& c : cases) {
        std::mt19937 rng(static_cast<unsigned>(c.size * 100 + c.wallPercent));
        AStar grid;
        grid.maze.assign(AStar::kCells, 0);
        for (int x = 0; x < c.size; ++x)
            for (int y = 0; y < c.size; ++y)
                grid.maze[static_cast<std::size_t>(x * 600 + y)] = static_cast<int>(rng() % 100) < c.wallPercent ? 0 : 1;
        grid.maze[static_cast<std::size_t>(c.target.X * 600 + c.target.Y) % AStar::kCells] = 1;
        const auto fast = grid.FindCells(c.start, c.target, c.diagonal);
        EXPECT_EQ(fast, vorne_test::SearchLiterally(grid, c.start, c.target, c.diagonal))
            << c.size << " " << c.wallPercent << " " << c.diagonal;
    }
}

}  // namespace

namespace {

// The demo's map file: a full grid whose walls leave a way to every open part.
TEST(DemoMap, LoadsWholeAndHasItsWaysRound) {
    const auto text = vorne::FileHelper::ReadString(std::string(VORNE_SOURCE_DIR) +
                                                    "/samples/demo/Resources/LuaScripts/Config/Map/Map_1.lua");
    ASSERT_TRUE(text.has_value());
    engine::LogCapture log;
    AStar grid;
    grid.LoadMapText(*text);
    ASSERT_EQ(grid.maze.size(), std::size_t{AStar::kCells});
    EXPECT_EQ(log.Count(), 1u);
    const auto across = grid.Execute(1, 1, 598, 598, 1, true);
    ASSERT_TRUE(across.has_value());
    EXPECT_EQ(across->back(), engine::Vector2(598, 598));
    const auto intoTheRoom = grid.Execute(1, 598, 485, 485, 1, false);
    ASSERT_TRUE(intoTheRoom.has_value());
    EXPECT_EQ(intoTheRoom->back(), engine::Vector2(485, 485));
}

}  // namespace
