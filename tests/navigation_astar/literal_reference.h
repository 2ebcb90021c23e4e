#pragma once
// Word-for-word forms of the grid map's reading and search, kept beside the product as the
// reference its faster forms must agree with (tests, benchmarks, fuzz targets). Slow on purpose:
// the reading copies the text once per removal, and the search scans every node ever opened to
// pick the next one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "navigation/astar/a_star.h"
#include "navigation/astar/map_text.h"

namespace vorne_test {

// Left to right, matches do not overlap, the result is not searched again.
inline std::string ReplaceAll(std::string_view text, std::string_view what) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, what.size()) == what) {
            i += what.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

struct LiteralReading {
    std::vector<int> values;
    std::vector<std::pair<std::size_t, std::string>> others;  // piece index, piece
};

inline LiteralReading ReadLiterally(std::string_view text, vorne::MapTextOrder order) {
    std::string t(text);
    t = ReplaceAll(t, "return {");
    if (order == vorne::MapTextOrder::BraceBeforeLineBreaks) {
        t = ReplaceAll(t, "}");
        t = ReplaceAll(t, "\r\n");
        t = ReplaceAll(t, "\n");
    } else {
        t = ReplaceAll(t, "\r\n");
        t = ReplaceAll(t, "\n");
        t = ReplaceAll(t, "}");
    }
    LiteralReading out;
    std::size_t start = 0;
    std::size_t index = 0;
    while (true) {
        const std::size_t comma = t.find(',', start);
        const std::string piece = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (const auto v = vorne::ParseMapValue(piece)) {
            out.values.push_back(*v);
        } else {
            out.others.emplace_back(index, piece);
        }
        ++index;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The search exactly as written: a node list scanned from the front for the smallest fn, an
// open map from key to list place, a closed set of keys. Cell reads go through the product's
// CellValue, so a short map raises in the same places.
inline std::optional<std::vector<vorne::AStar::Point>> SearchLiterally(const vorne::AStar& grid,
                                                                      vorne::AStar::Point start,
                                                                      vorne::AStar::Point target,
                                                                      bool allowDiagonal) {
    using vorne::AStar;
    std::vector<std::unique_ptr<AStar::ANode>> owned;
    std::vector<AStar::ANode*> nodeList;
    std::map<int, int> openList;
    std::set<int> closedList;
    const auto make = [&](int x, int y, AStar::ANode* parent, int hn) {
        owned.push_back(std::make_unique<AStar::ANode>());
        AStar::ANode* n = owned.back().get();
        n->px = x;
        n->py = y;
        n->parent = parent;
        n->gn = parent ? parent->gn + 1 : 0;
        n->hn = hn;
        n->fn = n->gn + n->hn;
        return n;
    };
    nodeList.push_back(make(start.X, start.Y, nullptr, 0));
    openList[grid.GetKey(start.X, start.Y)] = 0;
    static constexpr int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
    static constexpr int dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
    while (!openList.empty()) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(nodeList.size()); ++i) {
            if (nodeList[i] && (best < 0 || nodeList[i]->fn < nodeList[best]->fn)) best = i;
        }
        AStar::ANode* node = nodeList[best];
        if (node->px == target.X && node->py == target.Y) {
            std::vector<AStar::Point> path;
            for (const AStar::ANode* n = node; n; n = n->parent) path.push_back({n->px, n->py});
            return std::vector<AStar::Point>(path.rbegin(), path.rend());
        }
        nodeList[best] = nullptr;
        const int key = grid.GetKey(node->px, node->py);
        openList.erase(key);
        closedList.insert(key);
        for (int k = 0; k < (allowDiagonal ? 8 : 4); ++k) {
            const std::int64_t nx = std::int64_t{node->px} + dx[k];
            const std::int64_t ny = std::int64_t{node->py} + dy[k];
            if (nx < 0 || nx > 599 || ny < 0 || ny > 599) continue;
            if (grid.CellValue(nx * 600 + ny) <= 0) continue;
            const int nkey = grid.GetKey(static_cast<int>(nx), static_cast<int>(ny));
            if (closedList.count(nkey)) continue;
            AStar::ANode* fresh = make(static_cast<int>(nx), static_cast<int>(ny), node, k < 4 ? 10 : 14);
            const auto open = openList.find(nkey);
            if (open != openList.end()) {
                if (fresh->fn < nodeList[open->second]->fn) nodeList[open->second] = fresh;
            } else {
                nodeList.push_back(fresh);
                openList[nkey] = static_cast<int>(nodeList.size()) - 1;
            }
        }
    }
    return std::nullopt;
}

}  // namespace vorne_test
