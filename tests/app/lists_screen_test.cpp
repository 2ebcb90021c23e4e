// The demo's list screen played by its shipped touch script: the tap that opens it, the list
// dragged and coasting, the page view swiped to its next page and the button held until its
// long press fires, all read back from captures and the log.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "tests/app/demo_run.h"

namespace vorne_test {
namespace {

const std::string kTouchScript = kDemo + "/input/lists.txt";

// Captures of this screen are compared with a little slack for the blended edges.
constexpr int kSlack = 2;

// The colours DemoLists.lua gives its parts.
const engine::Rgba8 kOpenButton = engine::Color(0.96f, 0.96f, 0.96f, 1);
const engine::Rgba8 kBackground = engine::Color(0.07f, 0.07f, 0.09f, 1);
const engine::Rgba8 kCellEven = engine::Color(0.80f, 0.82f, 0.86f, 1);
const engine::Rgba8 kCellOdd = engine::Color(0.55f, 0.58f, 0.66f, 1);
const engine::Rgba8 kPage1 = engine::Color(0.85f, 0.22f, 0.22f, 1);
const engine::Rgba8 kPage2 = engine::Color(0.22f, 0.70f, 0.30f, 1);
const engine::Rgba8 kHold = engine::Color(0.55f, 0.30f, 0.75f, 1);
const engine::Rgba8 kHeld = engine::Color(0.95f, 0.85f, 0.20f, 1);

// Points inside DemoLists.lua's boxes (screen pixels from the lower-left corner) that no label
// covers: the list's right part (its labels sit on the left), the page's lower half, the hold
// button's lower band, and the gap between list and pages.
constexpr int kListColumn = 360, kListTop = 659;
constexpr int kPageX = 640, kPageY = 260;
constexpr int kHoldX = 1060, kHoldY = 280;
constexpr int kGapX = 430, kGapY = 600;

// The shade of each row of the list's column, as 0 (even cell), 1 (odd cell) or 2 (neither).
std::vector<int> ListColumn(const Picture& pic) {
    std::vector<int> rows;
    for (int y = 0; y <= kListTop; ++y) {
        const engine::Rgba8 c = pic.At(kListColumn, y);
        rows.push_back(Near(c, kCellEven, kSlack) ? 0 : Near(c, kCellOdd, kSlack) ? 1 : 2);
    }
    return rows;
}

int RowsThatDiffer(const std::vector<int>& a, const std::vector<int>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// One run of the demo per frame, each captured at that frame; the log of the last run.
struct Played {
    std::map<int, Picture> frames;
    std::string log;
};

void Play(const std::string& tag, bool withScript, std::initializer_list<int> frames, Played& out) {
    ScratchFolder data{tag};
    const std::string input = withScript ? "--input '" + kTouchScript + "' " : "";
    for (int frame : frames) {
        const std::string name = "f" + std::to_string(frame) + ".png";
        const Outcome r = Vorne("'" + kDemo + "' --direct --fast --frames 90 --persistent '" +
                                (data.path() / "data").string() + "' " + input + "--capture '" +
                                (data.path() / name).string() + "' --capture-frame " + std::to_string(frame));
        ASSERT_EQ(r.code, 0) << r.output;
        ASSERT_TRUE(Load(data.Read(name), out.frames[frame])) << name;
        out.log = r.output;
    }
}

TEST(ListsScreen, WithoutTouchesTheSceneShowsOnlyTheButton) {
    Played run;
    ASSERT_NO_FATAL_FAILURE(Play("lists-plain", false, {30}, run));
    const Picture& pic = run.frames[30];
    // The button's panel at the top middle, its corner clear of the label.
    EXPECT_TRUE(Near(pic.At(545, 645), kOpenButton, kSlack)) << Text(pic.At(545, 645));
    EXPECT_TRUE(Near(pic.At(735, 695), kOpenButton, kSlack)) << Text(pic.At(735, 695));
    // None of the list screen's parts.
    for (auto [x, y] : {std::pair{kGapX, kGapY}, std::pair{kPageX, kPageY}, std::pair{kHoldX, kHoldY}})
        EXPECT_FALSE(Near(pic.At(x, y), kBackground, kSlack) || Near(pic.At(x, y), kPage1, kSlack) || Near(pic.At(x, y), kHold, kSlack))
            << x << "," << y << " " << Text(pic.At(x, y));
    int cellRows = 0;
    for (int shade : ListColumn(pic)) cellRows += shade != 2;
    EXPECT_LT(cellRows, 20);
    EXPECT_EQ(run.log.find("lists: screen opened"), std::string::npos) << run.log;
}

TEST(ListsScreen, TheTouchScriptDrivesListPagesAndLongPress) {
    Played run;
    ASSERT_NO_FATAL_FAILURE(Play("lists-touch", true, {5, 30, 50, 85}, run));
    const Picture& opened = run.frames[5];
    const Picture& coasting = run.frames[30];
    const Picture& swiped = run.frames[50];
    const Picture& held = run.frames[85];

    // Frame 5: the screen covers the scene, the list starts with an even cell at its top.
    EXPECT_TRUE(Near(opened.At(kGapX, kGapY), kBackground, kSlack)) << Text(opened.At(kGapX, kGapY));
    EXPECT_TRUE(Near(opened.At(kListColumn, kListTop), kCellEven, kSlack)) << Text(opened.At(kListColumn, kListTop));
    EXPECT_TRUE(Near(opened.At(kPageX, kPageY), kPage1, kSlack)) << Text(opened.At(kPageX, kPageY));
    EXPECT_TRUE(Near(opened.At(kHoldX, kHoldY), kHold, kSlack)) << Text(opened.At(kHoldX, kHoldY));

    // The list is made of cells top to bottom, in both shades, before and after the drag.
    for (const Picture* pic : {&opened, &coasting, &swiped}) {
        int even = 0, odd = 0;
        for (int shade : ListColumn(*pic)) {
            even += shade == 0;
            odd += shade == 1;
        }
        EXPECT_GT(even, 250);
        EXPECT_GT(odd, 250);
    }
    // Dragged (frames 10-25): the cells sit elsewhere; after the release they go on moving.
    EXPECT_GT(RowsThatDiffer(ListColumn(opened), ListColumn(coasting)), 100);
    EXPECT_GT(RowsThatDiffer(ListColumn(coasting), ListColumn(swiped)), 10);

    // Swiped (frames 35-45): the second page fills the view; the first was there before.
    EXPECT_TRUE(Near(coasting.At(kPageX, kPageY), kPage1, kSlack)) << Text(coasting.At(kPageX, kPageY));
    EXPECT_TRUE(Near(swiped.At(kPageX, kPageY), kPage2, kSlack)) << Text(swiped.At(kPageX, kPageY));
    EXPECT_TRUE(Near(held.At(470, kPageY), kPage2, kSlack)) << Text(held.At(470, kPageY));
    EXPECT_TRUE(Near(held.At(810, kPageY), kPage2, kSlack)) << Text(held.At(810, kPageY));

    // Held from frame 55: the button keeps its colour until the press has lasted long enough.
    EXPECT_TRUE(Near(swiped.At(kHoldX, kHoldY), kHold, kSlack)) << Text(swiped.At(kHoldX, kHoldY));
    EXPECT_TRUE(Near(held.At(kHoldX, kHoldY), kHeld, kSlack)) << Text(held.At(kHoldX, kHoldY));

    for (const char* line : {"lists: screen opened with 1000 items and 3 pages", "lists: page 2 of 3",
                             "lists: long press held"})
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
}

}  // namespace
}  // namespace vorne_test
