// The grid search with any coordinates on empty, short, odd-sized and full maps: a path, null,
// or an engine error raised to the caller; never a crash or a read outside the map. On the
// small walkable patches it builds, the heap search also finds what the node-list scan finds,
// also after a cell has changed since the last search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "navigation/astar/a_star.h"
#include "tests/navigation_astar/literal_reference.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    std::uint32_t Word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return v;
    }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Left() const { return at_ < size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A coordinate: near the patch most of the time, anything at all otherwise.
int Coordinate(Input& in, int base) {
    const std::uint8_t how = in.Byte();
    if (how < 200) return base + static_cast<int>(how % 40) - 4;
    return static_cast<int>(in.Word());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        return true;
    }();
    (void)quiet;

    static vorne::AStar grid;
    std::size_t cells = 0;
    switch (in.Byte() % 5) {
        case 0: cells = 0; break;
        case 1: cells = in.Word() % vorne::AStar::kCells; break;      // short
        case 2: cells = 599 * 601; break;                               // odd-sized
        case 3: cells = vorne::AStar::kCells + in.Byte(); break;        // longer than the grid
        default: cells = vorne::AStar::kCells; break;
    }
    grid.maze.assign(cells, 0);
    // A walkable patch of up to 32 x 32 cells from the input's bytes.
    const int px = static_cast<int>(in.Word() % 600), py = static_cast<int>(in.Word() % 600);
    for (int x = px; x < px + 32 && x < 600; ++x) {
        for (int y = py; y < py + 32 && y < 600; ++y) {
            const std::size_t index = static_cast<std::size_t>(x * 600 + y);
            if (index < cells) grid.maze[index] = static_cast<int>(in.Byte() % 4) - 1;
        }
    }
    const int sx = Coordinate(in, px), sy = Coordinate(in, py);
    const int ex = Coordinate(in, px), ey = Coordinate(in, py);
    const bool diagonal = in.Byte() & 1;

    try {
        const auto path = grid.Execute(sx, sy, ex, ey, 1, diagonal);
        if (path && path->empty()) std::abort();
    } catch (const engine::InvalidStateError&) {
        // a cell the map does not hold
    }

    // One cell of the patch changed in place after a search: the next one sees it.
    {
        const int cx = px + in.Byte() % 32, cy = py + in.Byte() % 32;
        const std::size_t index = static_cast<std::size_t>(cx) * 600 + static_cast<std::size_t>(cy);
        if (cx < 600 && cy < 600 && index < cells) grid.maze[index] = static_cast<int>(in.Byte() % 4) - 1;
    }

    // The patch is small, so the quadratic scan stays cheap.
    const vorne::AStar::Point start{sx, sy}, target{ex, ey};
    std::optional<std::vector<vorne::AStar::Point>> fast, literal;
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
    if (fastRaised != literalRaised || fast != literal) std::abort();
    return 0;
}
