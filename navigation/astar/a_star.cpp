#include "navigation/astar/a_star.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "content/files/file_helper.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/device/application.h"
#include "navigation/astar/map_text.h"

namespace vorne {

namespace {

constexpr int kDx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int kDy[8] = {0, 0, -1, 1, -1, -1, 1, 1};

bool OnGrid(std::int64_t x, std::int64_t y) {
    return x >= 0 && x < AStar::kSize && y >= 0 && y < AStar::kSize;
}

}  // namespace

AStar& AStar::Instance() {
    static AStar instance;
    return instance;
}

void AStar::InitMap(int mapID) {
    const std::string path =
        engine::Application::dataFolder() + "/LuaScripts/Config/Map/Map_" + std::to_string(mapID) + ".lua";
    // The old grid's storage is kept for the new one; whatever fails first leaves it empty.
    std::optional<std::string> text;
    try {
        text = FileHelper::ReadString(path);
    } catch (...) {
        maze.clear();
        throw;
    }
    if (!text) {
        maze.clear();
        throw engine::IoError("AStar.InitMap: no map file " + path);
    }
    LoadMapText(*text);
}

void AStar::LoadMapText(std::string_view text) {
    ReplaceMapValues(text, MapTextOrder::BraceBeforeLineBreaks, maze, [](std::size_t index, std::string_view piece) {
        engine::Log::Info("index = " + std::to_string(index) + ", value = " + std::string(piece));
    });
}

int AStar::GetKey(int x, int y) const {
    // Wraps instead of overflowing, as the scripts' 32-bit sums do.
    return static_cast<int>(static_cast<std::uint32_t>(x) * 1000u + static_cast<std::uint32_t>(y));
}

int AStar::CellValue(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(maze.size())) {
        throw engine::InvalidStateError("AStar: the map holds " + std::to_string(maze.size()) +
                                        " cells, it has no cell " + std::to_string(index));
    }
    return maze[static_cast<std::size_t>(index)];
}

std::optional<std::vector<engine::Vector2>> AStar::Execute(int startX, int startY, int endX, int endY,
                                                            int reachableVal, bool allowDiagonal) {
    const Point target = AdjustTarget(endX, endY);
    EndPoint = target;
    ReachableVal = reachableVal;
    const auto cells = FindCells({startX, startY}, target, allowDiagonal);
    if (!cells) {
        engine::Log::Info("没找到路径");
        return std::nullopt;
    }
    std::vector<engine::Vector2> out;
    for (const Point& p : Shorten(*cells)) out.emplace_back(static_cast<float>(p.X), static_cast<float>(p.Y));
    return out;
}

AStar::Point AStar::AdjustTarget(int endX, int endY) const {
    const std::int64_t ex = endX;
    const std::int64_t ey = endY;
    if (CellValue(ex * kSize + ey) > 0) return {endX, endY};
    const std::int64_t x0 = std::max<std::int64_t>(ex - 1, 1), x1 = std::min<std::int64_t>(ex + 4, kSize - 1);
    const std::int64_t y0 = std::max<std::int64_t>(ey - 1, 1), y1 = std::min<std::int64_t>(ey + 4, kSize - 1);
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            if (CellValue(x * kSize + y) > 0) return {static_cast<int>(x), static_cast<int>(y)};
        }
    }
    return {endX, endY};
}

// Padded offsets of the eight steps, in the order the neighbours are offered.
constexpr std::array<int, 8> kStep = [] {
    std::array<int, 8> step{};
    for (std::size_t k = 0; k < step.size(); ++k) step[k] = kDx[k] * (AStar::kSize + 2) + kDy[k];
    return step;
}();

void AStar::BeginSearch() {
    if (state_.empty()) {
        state_.assign(kPadded, kBlocked);  // the border stays blocked for good
        nodes_.resize(kPadded);
        placeCell_.resize(kCells + 1);
        rowStamp_.assign(kWide, 0);
    }
    // The map may have changed since the last search: each row's states are made afresh from it
    // when the search first comes near the row, so a short search pays for a few rows only.
    if (++stamp_ == 0) {
        std::fill(rowStamp_.begin(), rowStamp_.end(), 0);
        stamp_ = 1;
    }
    for (std::size_t i = 0; i < highest_; ++i) buckets_[i].Reset();
    lowest_ = highest_ = 0;
    nextPlace_ = 1;  // place 0 is the start node's
}

void AStar::BuildRow(int row) {
    rowStamp_[static_cast<std::size_t>(row)] = stamp_;
    if (row < 1 || row > kSize) return;  // the border
    const std::size_t x = static_cast<std::size_t>(row) - 1;
    const std::size_t held = std::min<std::size_t>(maze.size(), kCells);
    const std::size_t first = x * kSize;
    std::uint8_t* cells = state_.data() + static_cast<std::size_t>(row) * kWide + 1;
    if (first + kSize <= held) {
        const int* values = maze.data() + first;
        for (std::size_t y = 0; y < kSize; ++y) cells[y] = values[y] > 0 ? kFree : kBlocked;
    } else {
        for (std::size_t y = 0; y < kSize; ++y)
            cells[y] = first + y < held ? (maze[first + y] > 0 ? kFree : kBlocked) : kNotHeld;
    }
}

void AStar::Bucket::Reset() {
    places.clear();
    late.clear();
    head = 0;
}

inline int AStar::Bucket::Take() {
    if (late.empty() || (head < places.size() && places[head] < late.front())) return places[head++];
    std::pop_heap(late.begin(), late.end(), std::greater<>());
    const int place = late.back();
    late.pop_back();
    return place;
}

inline void AStar::Reach(std::uint32_t fnLow, std::uint32_t fnHigh) {
    if (fnHigh >= buckets_.size()) [[unlikely]] buckets_.resize(std::max<std::size_t>(fnHigh + 16, buckets_.size() * 2));
    highest_ = std::max<std::size_t>(highest_, fnHigh + 1);
    lowest_ = std::min<std::size_t>(lowest_, fnLow);
}

void AStar::NotHeld(int cell) const {
    const std::int64_t x = cell / kWide - 1, y = cell % kWide - 1;
    (void)CellValue(x * kSize + y);  // raises: the map is short
    throw engine::InvalidStateError("AStar: the map has no cell " + std::to_string(x * kSize + y));
}

[[gnu::always_inline]] inline void AStar::Visit(int cell, Bucket& bucket, std::uint32_t fn, unsigned step) {
    const std::uint8_t state = state_[static_cast<std::size_t>(cell)];
    if (state == kFree) {
        state_[static_cast<std::size_t>(cell)] = kOpen;
        const int place = nextPlace_++;
        nodes_[static_cast<std::size_t>(cell)] = {fn << 3 | step, place};
        placeCell_[static_cast<std::size_t>(place)] = cell;
        bucket.places.push_back(place);
    } else if (state == kOpen) {
        // The new node wins only when cheaper, and keeps the place, so ties still go to the
        // earliest opened.
        Node& node = nodes_[static_cast<std::size_t>(cell)];
        if (fn >= node.fnStep >> 3) return;
        node.fnStep = fn << 3 | step;
        bucket.late.push_back(node.place);
        std::push_heap(bucket.late.begin(), bucket.late.end(), std::greater<>());
    } else if (state == kNotHeld) [[unlikely]] {
        NotHeld(cell);
    }
}

template <bool Diagonal>
void AStar::Expand(int cell, int gn) {
    // The cell's own row is built (it was opened); its neighbours' rows may not be yet.
    const int row = cell / kWide;
    Ready(row - 1);
    Ready(row + 1);
    const auto straight = static_cast<std::uint32_t>(gn + 1 + kStraightCost);
    const auto diagonal = static_cast<std::uint32_t>(gn + 1 + kDiagonalCost);
    Reach(straight, Diagonal ? diagonal : straight);
    Bucket& s = buckets_[straight];
    Visit(cell + kStep[0], s, straight, 0);
    Visit(cell + kStep[1], s, straight, 1);
    Visit(cell + kStep[2], s, straight, 2);
    Visit(cell + kStep[3], s, straight, 3);
    if constexpr (Diagonal) {
        Bucket& d = buckets_[diagonal];
        Visit(cell + kStep[4], d, diagonal, 4);
        Visit(cell + kStep[5], d, diagonal, 5);
        Visit(cell + kStep[6], d, diagonal, 6);
        Visit(cell + kStep[7], d, diagonal, 7);
    }
}

// The start may lie anywhere, off the grid included, so its neighbours are bounds-tested.
void AStar::ExpandStart(Point start, bool allowDiagonal) {
    const auto straight = static_cast<std::uint32_t>(1 + kStraightCost);
    const auto diagonal = static_cast<std::uint32_t>(1 + kDiagonalCost);
    Reach(straight, allowDiagonal ? diagonal : straight);
    for (unsigned k = 0; k < (allowDiagonal ? 8u : 4u); ++k) {
        const std::int64_t nx = std::int64_t{start.X} + kDx[k];
        const std::int64_t ny = std::int64_t{start.Y} + kDy[k];
        if (!OnGrid(nx, ny)) continue;
        const std::uint32_t fn = k < 4 ? straight : diagonal;
        Ready(static_cast<int>(nx) + 1);
        Visit(static_cast<int>((nx + 1) * kWide + ny + 1), buckets_[fn], fn, k);
    }
}

std::optional<std::vector<AStar::Point>> AStar::FindCells(Point start, Point target, bool allowDiagonal) {
    BeginSearch();
    // The start node is opened first and expanded first; it is the one node that may lie off the
    // grid. Only a start on the grid or just round it has neighbours, and there its key is its
    // own cell's or no cell's, so closing it means closing its cell when it is on the grid.
    if (start == target) return std::vector<Point>{start};
    const auto padded = [](Point p) {
        return p.X >= -1 && p.X <= kSize && p.Y >= -1 && p.Y <= kSize ? (p.X + 1) * kWide + p.Y + 1 : -1;
    };
    const int startCell = padded(start);
    if (OnGrid(start.X, start.Y)) {
        Ready(start.X + 1);
        // A start the map does not hold stays so: a neighbour's look back at it raises, as every
        // read of such a cell does, closed or not.
        std::uint8_t& state = state_[static_cast<std::size_t>(startCell)];
        if (state != kNotHeld) state = kBlocked;
    }
    const int targetCell = OnGrid(target.X, target.Y) ? padded(target) : -1;
    ExpandStart(start, allowDiagonal);

    while (true) {
        while (lowest_ < highest_ && buckets_[lowest_].Empty()) ++lowest_;
        if (lowest_ >= highest_) break;
        const auto fn = static_cast<std::uint32_t>(lowest_);
        const int cell = placeCell_[static_cast<std::size_t>(buckets_[lowest_].Take())];
        if (state_[static_cast<std::size_t>(cell)] != kOpen) continue;  // closed since
        const std::uint32_t fnStep = nodes_[static_cast<std::size_t>(cell)].fnStep;
        if (fnStep >> 3 != fn) continue;  // replaced by a cheaper node since
        if (cell == targetCell) {
            std::vector<Point> path;
            for (int c = cell; c != startCell; c -= kStep[nodes_[static_cast<std::size_t>(c)].fnStep & 7])
                path.push_back({c / kWide - 1, c % kWide - 1});
            path.push_back(start);
            std::reverse(path.begin(), path.end());
            return path;
        }
        state_[static_cast<std::size_t>(cell)] = kBlocked;  // closed
        const int gn = static_cast<int>(fn) - ((fnStep & 7) < 4 ? kStraightCost : kDiagonalCost);
        if (allowDiagonal) {
            Expand<true>(cell, gn);
        } else {
            Expand<false>(cell, gn);
        }
    }
    return std::nullopt;
}

std::vector<AStar::Point> AStar::Shorten(const std::vector<Point>& cells) const {
    std::vector<Point> out;
    if (cells.empty()) return out;
    const std::size_t last = cells.size() - 1;
    std::size_t anchor = 0;
    for (std::size_t i = 1; i <= last; ++i) {
        if (CheckLine(cells[anchor].X, cells[anchor].Y, cells[i].X, cells[i].Y)) continue;
        out.push_back(cells[anchor]);
        anchor = i - 1 > anchor ? i - 1 : i;
    }
    if (anchor != last) out.push_back(cells[anchor]);
    out.push_back(cells[last]);
    return out;
}

bool AStar::CheckLine(int startX, int startY, int endX, int endY) const {
    const engine::Vector2 start(static_cast<float>(startX), static_cast<float>(startY));
    const engine::Vector2 d(static_cast<float>(endX) - start.x, static_cast<float>(endY) - start.y);
    const float length = d.magnitude();
    const engine::Vector2 u = length > 0.00001f ? engine::Vector2(d.x / length, d.y / length) : engine::Vector2::zero();
    const double steps = std::ceil(static_cast<double>(length));
    for (std::int64_t i = 1; static_cast<double>(i) <= steps; ++i) {
        const float f = static_cast<float>(i);
        const float px = start.x + u.x * f;
        const float py = start.y + u.y * f;
        const float cx = std::ceil(px);
        const float cy = std::ceil(py);
        // Rounding up can step one cell past the grid's edge; a sample off the grid blocks.
        const bool blocked = !(cx >= 0.0f && cx < kSize && cy >= 0.0f && cy < kSize) ||
                             CellValue(static_cast<std::int64_t>(cx) * kSize + static_cast<std::int64_t>(cy)) == 0;
        if (blocked) {
            engine::Log::Info("Check line, x =  " + FloatText(px) + ", y = " + FloatText(py) + "cannot walk");
            return false;
        }
    }
    return true;
}

}  // namespace vorne
