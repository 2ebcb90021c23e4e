#pragma once
// AStar: the walkability grid of one map (600 x 600 cells, cell (x, y) at x * 600 + y) and the
// scripts' grid path requests on it. A value > 0 is walkable for the search; 0 blocks the
// search and the line check; a negative value blocks the search only.
//
// The search expands, among the open cells, the one with the smallest fn (gn = steps from the
// start, fn = gn + the cost of the last step, 10 straight or 14 diagonal), the earliest opened
// among equals; a cell reached again takes the new node only for a strictly smaller fn and keeps
// its opening place. That selection is done with one bucket of opening places per fn value;
// stale entries (a node since replaced or closed) are skipped when taken. Fresh cells come last
// in place order, so they are appended; the older places of replaced nodes (about one in four
// offers) go to a small min-heap beside the bucket, and a bucket yields the smaller head of the
// two. The cells live in a grid with a blocked border one cell wide, one byte of state each
// (blocked or closed, free, open, not held by the map), so a neighbour costs one byte read at a
// fixed offset with no bounds test. The states of a row are made from `maze` when a search
// first comes near the row, so the map may change between requests and a short search reads
// only the rows it nears.
//
// Path shortening: every anchor is emitted once, in order, then the target. The first cell is
// the first anchor. For each later cell, a line check from the anchor that passes skips the
// cell; one that fails emits the anchor and makes the last cell whose line passed the new
// anchor (the failing cell itself when it directly follows the anchor, which is one raw step).
// So a one-cell path gives one point, a straight corridor its two ends, and every segment is
// one that passed the check or one step of the raw path.
//
// Errors raised to the caller (engine::Exception kinds): a missing map file, and any cell read
// that the loaded grid does not hold (a short or empty map).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace vorne {

class AStar {
public:
    static constexpr int kSize = 600;
    static constexpr int kCells = kSize * kSize;
    static constexpr int kStraightCost = 10;
    static constexpr int kDiagonalCost = 14;

    struct Point {
        int X = 0;
        int Y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // A search node of the data model; the search itself keeps the same facts per cell.
    struct ANode {
        int px = 0;
        int py = 0;
        ANode* parent = nullptr;
        int fn = 0;
        int gn = 0;
        int hn = 0;
    };

    // The one instance, made on first use.
    static AStar& Instance();

    // Reads <application data folder>/LuaScripts/Config/Map/Map_<mapID>.lua into `maze`.
    void InitMap(int mapID);
    // The reading step of InitMap, for text already in memory.
    void LoadMapText(std::string_view text);

    // The shortened path from start to the (adjusted) target as cell coordinates, or null
    // (logged "没找到路径") when the target cannot be reached.
    std::optional<std::vector<engine::Vector2>> Execute(int startX, int startY, int endX, int endY,
                                                        int reachableVal, bool allowDiagonal);
    // x * 1000 + y (wrapping, like every int sum of the scripts' side).
    int GetKey(int x, int y) const;

    // The target itself when walkable, else the first walkable cell of x = endX-1..endX+4 (outer)
    // and y = endY-1..endY+4, both within 1..599, else the requested target.
    Point AdjustTarget(int endX, int endY) const;
    // The raw cell path from start to target (start first), or none when it cannot be reached.
    std::optional<std::vector<Point>> FindCells(Point start, Point target, bool allowDiagonal);
    std::vector<Point> Shorten(const std::vector<Point>& cells) const;
    // Samples the segment at unit steps; fails (and logs the sample) at a cell of value 0 or a
    // sample outside the grid.
    bool CheckLine(int startX, int startY, int endX, int endY) const;

    // The value at a flat index the grid must hold (engine::InvalidStateError otherwise).
    int CellValue(std::int64_t index) const;

    std::vector<int> maze;
    Point EndPoint;
    int ReachableVal = 0;

private:
    // The search grid: kSize rows and columns with a blocked border of one cell round them.
    static constexpr int kWide = kSize + 2;
    static constexpr int kPadded = kWide * kWide;
    enum Cell : std::uint8_t { kBlocked = 0, kFree = 1, kOpen = 2, kNotHeld = 3 };
    // Per padded cell while open or closed: fn and the step (0..7) that reached it, packed, and
    // its opening place.
    struct Node {
        std::uint32_t fnStep;
        int place;
    };
    // Opening places of one fn value: `places` ascending from `head` (fresh cells), `late` a
    // min-heap of the older places of replaced nodes.
    struct Bucket {
        std::vector<int> places;
        std::size_t head = 0;
        std::vector<int> late;
        bool Empty() const { return head == places.size() && late.empty(); }
        int Take();
        void Reset();
    };

    void BeginSearch();
    // Makes the states of a padded row this search's (from `maze`) unless they are already.
    void Ready(int row) {
        if (rowStamp_[static_cast<std::size_t>(row)] != stamp_) BuildRow(row);
    }
    void BuildRow(int row);
    void ExpandStart(Point start, bool allowDiagonal);
    template <bool Diagonal>
    void Expand(int cell, int gn);
    void Visit(int cell, Bucket& bucket, std::uint32_t fn, unsigned step);
    // Makes the buckets up to fn exist and widens the range taken from to [fnLow, fnHigh].
    void Reach(std::uint32_t fnLow, std::uint32_t fnHigh);
    [[noreturn]] void NotHeld(int cell) const;

    std::vector<std::uint8_t> state_;  // Cell per padded cell
    std::vector<Node> nodes_;          // by padded cell
    std::vector<int> placeCell_;       // opening place -> padded cell
    std::vector<std::uint32_t> rowStamp_;  // == stamp_: the padded row's states are this search's
    std::uint32_t stamp_ = 0;
    std::vector<Bucket> buckets_;      // by fn
    std::size_t lowest_ = 0;           // no bucket below holds an entry
    std::size_t highest_ = 0;          // buckets used in this search: [0, highest_)
    int nextPlace_ = 0;
};

}  // namespace vorne
