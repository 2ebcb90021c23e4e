// The grid search and the map loading against their baselines, on a 600 x 600 maze of 25 %
// random walls (seeded), diagonal steps allowed:
//   Execute corner to corner, and towards a walled-in target (the search floods every reachable
//   cell), each beside a plain breadth-first flood over the same cells with the same steps;
//   the heap search beside the node-list scan written out literally, on a 60 x 60 maze (the
//   scan is quadratic in the cells it opens, too slow for the full grid);
//   InitMap of a 600 x 600 map file beside reading that file whole.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/files/file_helper.h"
#include "engine/base/log.h"
#include "engine/device/application.h"
#include "navigation/astar/a_star.h"
#include "navigation/astar/map_data.h"
#include "tests/navigation_astar/literal_reference.h"

namespace {

using vorne::AStar;

// 25 % walls; a patch of `size` x `size` cells in the corner, the rest blocked.
std::vector<int> Maze(int size) {
    std::vector<int> maze(AStar::kCells, 0);
    std::mt19937 rng(600);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) maze[static_cast<std::size_t>(x * 600 + y)] = rng() % 4 == 0 ? 0 : 1;
    maze[0] = 1;
    maze[static_cast<std::size_t>((size - 1) * 600 + size - 1)] = 1;
    return maze;
}

// The full maze with the cell at (300, 300) walled in.
std::vector<int> WalledIn() {
    std::vector<int> maze = Maze(600);
    for (int x = 299; x <= 301; ++x)
        for (int y = 299; y <= 301; ++y) maze[static_cast<std::size_t>(x * 600 + y)] = 0;
    maze[300 * 600 + 300] = 1;
    return maze;
}

// The searches and the loading log a line per run ("no path", the file's final empty piece).
void Quiet() {
    static const bool once = [] {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        return true;
    }();
    (void)once;
}

AStar& Grid(const std::vector<int>& maze) {
    Quiet();
    static AStar grid;
    grid.maze = maze;
    return grid;
}

// Breadth-first flood from (0, 0) over walkable cells with the search's eight steps, until the
// target is taken off the queue; buffers kept between runs, as the search keeps its own.
class Flood {
public:
    int Run(const std::vector<int>& maze, int target) {
        static constexpr int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
        static constexpr int dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
        seen_.assign(AStar::kCells / 64 + 1, 0);
        queue_.clear();
        queue_.push_back(0);
        seen_[0] |= 1;
        for (std::size_t head = 0; head < queue_.size(); ++head) {
            const int cell = queue_[head];
            if (cell == target) return static_cast<int>(head);
            const int x = cell / 600, y = cell % 600;
            for (int k = 0; k < 8; ++k) {
                const int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || nx > 599 || ny < 0 || ny > 599) continue;
                const int n = nx * 600 + ny;
                if (maze[static_cast<std::size_t>(n)] <= 0 || (seen_[n >> 6] >> (n & 63) & 1)) continue;
                seen_[n >> 6] |= std::uint64_t{1} << (n & 63);
                queue_.push_back(n);
            }
        }
        return static_cast<int>(queue_.size());
    }

private:
    std::vector<std::uint64_t> seen_;
    std::vector<int> queue_;
};

void BM_Execute_CornerToCorner(benchmark::State& state) {
    AStar& grid = Grid(Maze(600));
    for (auto _ : state) benchmark::DoNotOptimize(grid.Execute(0, 0, 599, 599, 1, true));
}
BENCHMARK(BM_Execute_CornerToCorner)->Unit(benchmark::kMillisecond);

void BM_Flood_CornerToCorner(benchmark::State& state) {
    const std::vector<int> maze = Maze(600);
    Flood flood;
    for (auto _ : state) benchmark::DoNotOptimize(flood.Run(maze, 599 * 600 + 599));
}
BENCHMARK(BM_Flood_CornerToCorner)->Unit(benchmark::kMillisecond);

void BM_Execute_Unreachable(benchmark::State& state) {
    AStar& grid = Grid(WalledIn());
    for (auto _ : state) benchmark::DoNotOptimize(grid.Execute(0, 0, 300, 300, 1, true));
}
BENCHMARK(BM_Execute_Unreachable)->Unit(benchmark::kMillisecond);

void BM_Flood_Unreachable(benchmark::State& state) {
    const std::vector<int> maze = WalledIn();
    Flood flood;
    for (auto _ : state) benchmark::DoNotOptimize(flood.Run(maze, 300 * 600 + 300));
}
BENCHMARK(BM_Flood_Unreachable)->Unit(benchmark::kMillisecond);

void BM_HeapSearch_Small(benchmark::State& state) {
    AStar& grid = Grid(Maze(60));
    for (auto _ : state) benchmark::DoNotOptimize(grid.FindCells({0, 0}, {59, 59}, true));
}
BENCHMARK(BM_HeapSearch_Small)->Unit(benchmark::kMicrosecond);

void BM_NodeListScan_Small(benchmark::State& state) {
    AStar& grid = Grid(Maze(60));
    for (auto _ : state) benchmark::DoNotOptimize(vorne_test::SearchLiterally(grid, {0, 0}, {59, 59}, true));
}
BENCHMARK(BM_NodeListScan_Small)->Unit(benchmark::kMicrosecond);

// The map file in a temporary data folder, written once, removed at exit.
class MapFile {
public:
    MapFile() {
        Quiet();
        folder_ = std::filesystem::temp_directory_path() / ("vorne-astar-bench-" + std::to_string(::getpid()));
        vorne::MapData data;
        data.values = Maze(600);
        path_ = (folder_ / "LuaScripts/Config/Map/Map_1.lua").string();
        vorne::FileHelper::WriteString(path_, data.Serialized("1"));
        engine::Application::SetDataFolder(folder_.string());
    }
    ~MapFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

const MapFile& File() {
    static MapFile file;
    return file;
}

void BM_InitMap(benchmark::State& state) {
    File();
    AStar grid;
    for (auto _ : state) {
        grid.InitMap(1);
        benchmark::DoNotOptimize(grid.maze.data());
    }
}
BENCHMARK(BM_InitMap)->Unit(benchmark::kMicrosecond);

void BM_ReadFileWhole(benchmark::State& state) {
    const std::string& path = File().path();
    for (auto _ : state) benchmark::DoNotOptimize(vorne::FileHelper::ReadString(path));
}
BENCHMARK(BM_ReadFileWhole)->Unit(benchmark::kMicrosecond);

}  // namespace
