// The grid map as the scripts reach it: the search's one instance loading a map file from the
// data folder, paths as tables of points, null and errors; the editor grid's cells and file.
#include <string>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/device/application.h"
#include "navigation/astar/map_data.h"
#include "script/state/env.h"
#include "tests/support/lua_cases.h"
#include "tests/support/scratch_folder.h"

namespace {

using vorne_test::ExpectLuaCases;

// Every test gets its own folder, script state and log. The members are built in declaration order
// and the constructor body runs after them, so the folder exists before the data folder is pointed
// at it and the map file is written.
class GridScripts : public ::testing::Test {
protected:
    GridScripts() {
        vorne::RegisterShellBindings(env);
        engine::Application::SetDataFolder(tmp.path().string());
        // Map 7: everything walkable but a wall across x = 5 with a gap at y = 9,
        vorne::MapData map;
        map.values.assign(600 * 600, 1);
        // A cell's index is x * 600 + y, so column x = 5 takes indices 3000 to 3599 and the gap
        // stays walkable at 5 * 600 + 9 = 3009.
        for (int y = 0; y < 600; ++y)
            if (y != 9) map.values[static_cast<std::size_t>(5 * 600 + y)] = 0;
        // and a closed ring around (101, 101).
        for (int x = 100; x <= 102; ++x)
            for (int y = 100; y <= 102; ++y)
                if (x != 101 || y != 101) map.values[static_cast<std::size_t>(x * 600 + y)] = 0;
        tmp.Write("LuaScripts/Config/Map/Map_7.lua", map.Serialized("7"));
    }

    vorne_test::ScratchFolder tmp{"astar-scripts"};
    script::Env env;
    engine::LogCapture log;
};

TEST_F(GridScripts, SearchFromTheScripts) {
    // A step changes x by at most one, so any path from x = 2 to x = 8 must use (5, 9), the one
    // free cell of the wall. The target (5, 0) is a wall cell, so the path ends at (4, 1) instead,
    // one cell off on each axis. No Map_8.lua is written, and the failed load also drops map 7,
    // which is why the search after it raises. The key is 12 * 1000 + 34 = 12034.
    ExpectLuaCases(env, R"(
        local A = Native.AStar.Instance
        A:InitMap(7)
        local path = A:Execute(2, 2, 8, 2, 1, true)
        local same = A:Execute(3, 3, 3, 3, 1, false)
        local walled = A:Execute(2, 2, 5, 0, 1, false)
        local missing, err = pcall(function() A:InitMap(8) end)
        local afterMissing, emptyErr = pcall(function() return A:Execute(0, 0, 1, 1, 1, true) end)
    )", {
        {"path from start to target", "path[1].x == 2 and path[1].y == 2 and path[#path].x == 8 and path[#path].y == 2"},
        {"the path turns at the gap", "#path > 2 and (function() for _, p in ipairs(path) do if math.abs(p.x - 5) <= 1 and math.abs(p.y - 9) <= 1 then return true end end return false end)()"},
        {"start on the target", "#same == 1 and same[1].x == 3"},
        {"blocked target moves to its window", "walled[#walled].x == 4 and walled[#walled].y == 1", "walled[#walled].x .. ',' .. walled[#walled].y"},
        {"key", "A:GetKey(12, 34) == 12034"},
        {"a missing map file is an error", "missing == false and tostring(err):find('Map_8.lua') ~= nil", "tostring(err)"},
        {"and leaves no grid: searches raise", "afterMissing == false", "tostring(emptyErr)"},
    });
}

TEST_F(GridScripts, NoPathIsNil) {
    // Cell (101, 101) is walkable itself but all eight cells around it are 0, so the search uses
    // up the cells it can reach from (0, 0) and gives nil.
    ExpectLuaCases(env, R"(
        local A = Native.AStar.Instance
        A:InitMap(7)
    )", {
        {"a walled-in target is not found", "A:Execute(0, 0, 101, 101, 1, false) == nil"},
    });
    EXPECT_TRUE(log.Contains("没找到路径"));
}

TEST_F(GridScripts, EditorGridFromTheScripts) {
    // With a width of 3 the index is row * 3 + column, so row 1, column 2 is index 5 and the 60
    // there becomes 99, while GetValue(1, 1) reads index 4, which holds 50. The clearing case
    // stands last because it empties the grid the cases before it read.
    ExpectLuaCases(env, R"(
        local M = Native.MapData
        local m = M()
        for i = 1, 6 do m:AddValue(i * 10) end
        m.mapWidth = 3
        m:SetValue(0.5, 1.0, 99)      -- row 1, column 2
        m:SetValue(0 / 0, 0, 5)       -- refused
        local text = m:Serialized("1")
        local back = M():DeSerialized(text)
    )", {
        {"defaults", "M().startX == 0 and M().endY == 100 and M().mapLen == 600 and M().mapWidth == 600"},
        {"count", "m:GetValuesCount() == 6"},
        {"by index and by cell", "m:GetValue(0) == 10 and m:GetValue(1, 1) == 50"},
        {"written cell", "m:GetValue(5) == 99"},
        {"negative index refused", "m:GetValue(-1) == -1"},
        {"index past the end refused", "m:GetValue(6) == -1"},
        {"file round trip, short grid padded", "back:GetValuesCount() == 360000 and back:GetValue(5) == 99 and back:GetValue(6) == 0"},
        {"values as a table", "#m.values == 6 and m.values[6] == 99"},
        {"clear", "(function() m:ClearValues() return m:GetValuesCount() == 0 end)()"},
    });
    // Reading index 6 of the grid read back adds no error: the file was padded to 360000 values,
    // so 6 lies inside that grid though it is past the end of the first one.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);  // the NaN write and two reads
}

}  // namespace
