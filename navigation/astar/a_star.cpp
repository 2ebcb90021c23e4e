#include "navigation/astar/a_star.h"

#include <algorithm>
#include <cmath>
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
    maze.clear();
    const std::string path =
        engine::Application::dataFolder() + "/LuaScripts/Config/Map/Map_" + std::to_string(mapID) + ".lua";
    const auto text = FileHelper::ReadString(path);
    if (!text) throw engine::IoError("AStar.InitMap: no map file " + path);
    LoadMapText(*text);
}

void AStar::LoadMapText(std::string_view text) {
    maze.clear();
    ReadMapValues(text, MapTextOrder::BraceBeforeLineBreaks, maze, [](std::size_t index, std::string_view piece) {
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

void AStar::BeginSearch() {
    if (cells_.empty()) {
        cells_.resize(kCells);
        placeCell_.resize(kCells + 1);
        closed_.assign(kCells / 64 + 1, 0);
    } else {
        std::fill(closed_.begin(), closed_.end(), 0);
    }
    for (std::size_t i = 0; i < highest_; ++i) {
        buckets_[i].places.clear();
        buckets_[i].head = 0;
    }
    lowest_ = highest_ = 0;
    if (++stamp_ == 0) {
        for (CellState& c : cells_) c.stamp = 0;
        stamp_ = 1;
    }
    nextPlace_ = 1;  // place 0 is the start node's
}

void AStar::Offer(int cell, int gn, int fn, int parent) {
    CellState& s = cells_[static_cast<std::size_t>(cell)];
    if (s.stamp == stamp_) {
        // Open already (closed cells never get here): the new node wins only when cheaper, and
        // keeps the place, so ties still go to the earliest opened.
        if (fn >= s.fn) return;
    } else {
        s.stamp = stamp_;
        s.place = nextPlace_++;
        placeCell_[static_cast<std::size_t>(s.place)] = cell;
    }
    s.fn = fn;
    s.gn = gn;
    s.parent = parent;
    Queue(fn, s.place);
}

void AStar::Queue(int fn, int place) {
    const auto f = static_cast<std::size_t>(fn);
    if (f >= buckets_.size()) buckets_.resize(std::max(f + 16, buckets_.size() * 2));
    highest_ = std::max(highest_, f + 1);
    lowest_ = std::min(lowest_, f);
    std::vector<int>& places = buckets_[f].places;
    if (places.size() == buckets_[f].head || place > places.back()) {
        places.push_back(place);
    } else {
        // A replaced node keeps its older place.
        places.insert(std::upper_bound(places.begin() + static_cast<std::ptrdiff_t>(buckets_[f].head), places.end(), place),
                      place);
    }
}

void AStar::Expand(std::int64_t x, std::int64_t y, int gn, int self, bool allowDiagonal) {
    const int count = allowDiagonal ? 8 : 4;
    const std::int64_t available = static_cast<std::int64_t>(maze.size());
    for (int k = 0; k < count; ++k) {
        const std::int64_t nx = x + kDx[k];
        const std::int64_t ny = y + kDy[k];
        if (!OnGrid(nx, ny)) continue;
        const std::int64_t index = nx * kSize + ny;
        if (index >= available) (void)CellValue(index);  // raises: the map is short
        if (maze[static_cast<std::size_t>(index)] <= 0) continue;
        const int cell = static_cast<int>(index);
        if (Closed(cell)) continue;
        Offer(cell, gn + 1, gn + 1 + (k < 4 ? kStraightCost : kDiagonalCost), self);
    }
}

std::optional<std::vector<AStar::Point>> AStar::FindCells(Point start, Point target, bool allowDiagonal) {
    BeginSearch();
    // The start node is opened first and expanded first; it is the one node that may lie off the
    // grid, and closing it closes whatever cell has its key.
    if (start == target) return std::vector<Point>{start};
    const int key = GetKey(start.X, start.Y);
    if (key >= 0 && key / 1000 < kSize && key % 1000 < kSize) Close((key / 1000) * kSize + key % 1000);
    Expand(start.X, start.Y, 0, kFromStart, allowDiagonal);

    while (true) {
        while (lowest_ < highest_ && buckets_[lowest_].head == buckets_[lowest_].places.size()) ++lowest_;
        if (lowest_ >= highest_) break;
        Bucket& bucket = buckets_[lowest_];
        const int fn = static_cast<int>(lowest_);
        const int cell = placeCell_[static_cast<std::size_t>(bucket.places[bucket.head++])];
        const CellState& s = cells_[static_cast<std::size_t>(cell)];
        if (Closed(cell) || s.fn != fn) continue;  // a node since replaced, or closed
        const int x = cell / kSize;
        const int y = cell % kSize;
        if (x == target.X && y == target.Y) {
            std::vector<Point> path;
            for (int c = cell; c != kFromStart; c = cells_[static_cast<std::size_t>(c)].parent)
                path.push_back({c / kSize, c % kSize});
            path.push_back(start);
            std::reverse(path.begin(), path.end());
            return path;
        }
        Close(cell);
        Expand(x, y, s.gn, cell, allowDiagonal);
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
