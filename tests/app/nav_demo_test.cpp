// The demo's navigation as the program shows it: the magenta unit walking around the big cube on
// the baked nav mesh, and the grid path request's line in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "tests/app/demo_run.h"

namespace vorne_test {
namespace {

// The pixels of one colour kind: how many, their centre and their bounding box.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
};

template <typename Test>
Blob Find(const Picture& pic, Test is) {
    Blob b;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            if (!is(pic.At(x, y))) continue;
            ++b.count;
            b.x += x;
            b.y += y;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.bottom = std::min(b.bottom, y);
            b.top = std::max(b.top, y);
        }
    if (b.count) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}

// How many pixels of one kind have a pixel of the other within `reach` (across and up or down).
template <typename A, typename B>
int Touching(const Picture& pic, A isA, B isB, int reach) {
    int n = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            if (!isA(pic.At(x, y))) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < pic.width && v < pic.height && isB(pic.At(u, v));
                }
            n += near;
        }
    return n;
}

// The unit's magenta under any face shade: red and blue alike and strong, hardly any green (the
// bar's pink has too much green, the pyramid's sides lack one of red or blue).
bool IsUnit(engine::Rgba8 c) {
    return c.r > 90 && c.b > 90 && c.g * 2.5 < std::min(c.r, c.b) && std::abs(c.r - c.b) < 30;
}
// The big cube's orange (1, 0.55, 0.1) under a grey face shade keeps its channel ratios.
bool IsCube(engine::Rgba8 c) {
    if (c.r < 100) return false;
    const double g = double(c.g) / c.r, b = double(c.b) / c.r;
    return g > 0.5 && g < 0.6 && b < 0.16;
}

std::string Where(const Blob& b) {
    return std::to_string(b.count) + " px at (" + std::to_string(int(b.x)) + ", " + std::to_string(int(b.y)) + ")";
}

TEST(NavDemo, UnitWalksAroundTheCube) {
    ScratchFolder data{"nav-demo-walk"};
    // A fast run steps 1/30 s a frame: frame 2 is the start, 45 halfway round, 88 the end.
    const std::vector<int> frames = {2, 12, 22, 32, 45, 55, 65, 75, 88};
    std::vector<Blob> unit, cube;
    std::string log;
    for (int frame : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::string name = "nav" + std::to_string(frame) + ".png";
        const Outcome r = Vorne(DemoArgs(data, "--frames 90 --capture '" + In(data, name) + "' --capture-frame " +
                                                   std::to_string(frame)));
        ASSERT_EQ(r.code, 0) << r.output;
        log = r.output;
        Picture pic;
        ASSERT_TRUE(Load(data.Read(name), pic));
        unit.push_back(Find(pic, IsUnit));
        cube.push_back(Find(pic, IsCube));
        EXPECT_GT(unit.back().count, 150) << Where(unit.back());
        EXPECT_GT(cube.back().count, 10000) << Where(cube.back());
        // Ground between them every time: it never passes in front of or behind the cube.
        EXPECT_EQ(Touching(pic, IsUnit, IsCube, 3), 0) << Where(unit.back());
    }
    // From the cube's left side across its front to its right, and then away from the camera.
    const Blob &first = unit.front(), &last = unit.back();
    EXPECT_LT(first.right, cube.front().left) << Where(first);
    EXPECT_GT(last.left, cube.back().right) << Where(last);
    EXPECT_GT(last.y, first.y + 40) << Where(first) << " -> " << Where(last);
    // Farther away, so smaller.
    EXPECT_LT(last.count, first.count) << Where(first) << " -> " << Where(last);
    // Across the front the unit moves right; it never comes back towards the camera (down the
    // screen), and once arrived it stays.
    for (std::size_t i = 1; i < unit.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(frames[i - 1]) + " -> " + std::to_string(frames[i]));
        if (frames[i] <= 32) {
            EXPECT_GT(unit[i].x, unit[i - 1].x + 20) << Where(unit[i - 1]) << " -> " << Where(unit[i]);
        }
        EXPECT_GT(unit[i].y, unit[i - 1].y - 2) << Where(unit[i - 1]) << " -> " << Where(unit[i]);
    }

    EXPECT_NE(log.find("nav mesh baked"), std::string::npos) << log;
    const std::regex arrived(R"(nav unit arrived at \(([-\d.]+), [-\d.]+, ([-\d.]+)\) after ([\d.]+) s)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, arrived)) << log;
    EXPECT_NEAR(std::stod(m[1]), 2.5, 0.15);
    EXPECT_NEAR(std::stod(m[2]), 2.5, 0.15);
    EXPECT_LT(std::stod(m[3]), 3.0);
}

TEST(NavDemo, GridPathIsLogged) {
    ScratchFolder data{"nav-demo-grid"};
    const Outcome r = Vorne(DemoArgs(data, "--frames 3"));
    ASSERT_EQ(r.code, 0) << r.output;
    std::smatch m;
    const std::regex line(R"(A\* path: (\d+) points: ([^\n]*))");
    ASSERT_TRUE(std::regex_search(r.output, m, line)) << r.output;
    const int count = std::stoi(m[1]);
    const std::string points = m[2];
    std::vector<std::pair<int, int>> cells;
    const std::regex point(R"(\((\d+), (\d+)\))");
    for (auto it = std::sregex_iterator(points.begin(), points.end(), point); it != std::sregex_iterator(); ++it)
        cells.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    ASSERT_EQ(int(cells.size()), count) << points;
    // Two walls lie between the rooms, so the path bends at least twice.
    EXPECT_GE(count, 4) << points;
    EXPECT_EQ(cells.front(), std::make_pair(50, 50));
    EXPECT_EQ(cells.back(), std::make_pair(500, 300));
    for (auto [x, y] : cells) {
        EXPECT_TRUE(x >= 0 && x < 600 && y >= 0 && y < 600) << x << ", " << y;
    }
    // The first wall (row 200) is crossed through its gap, far along the columns.
    bool crossedAtGap = false;
    for (std::size_t i = 1; i < cells.size(); ++i)
        if (cells[i - 1].first < 200 && cells[i].first > 200) crossedAtGap = cells[i - 1].second > 480;
    EXPECT_TRUE(crossedAtGap) << points;
    EXPECT_EQ(r.output.find("not read"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vorne_test
