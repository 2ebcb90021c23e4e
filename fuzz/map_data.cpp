// The grid map readers (the search's map loading and the editor grid's reading) against the
// removals done one after the other and a split at ",": the same values and the same log
// lines, for any text, whatever the list held before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "navigation/astar/a_star.h"
#include "navigation/astar/map_data.h"
#include "tests/navigation_astar/literal_reference.h"

namespace {

std::vector<std::string> Lines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& m : log.Messages()) out.push_back(m.text);
    return out;
}

std::vector<std::string> Expected(const vorne_test::LiteralReading& r, const char* index, const char* value) {
    std::vector<std::string> out;
    for (const auto& [i, piece] : r.others) out.push_back(index + std::to_string(i) + value + piece);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        engine::LogCapture log;
        vorne::AStar grid;
        grid.maze.assign(size % 97 * 3, -7);  // a former grid, whose storage the reading reuses
        grid.LoadMapText(text);
        const auto literal = vorne_test::ReadLiterally(text, vorne::MapTextOrder::BraceBeforeLineBreaks);
        if (grid.maze != literal.values) std::abort();
        if (Lines(log) != Expected(literal, "index = ", ", value = ")) std::abort();
    }
    {
        engine::LogCapture log;
        vorne::MapData map;
        map.values.assign(size % 89 * 5, -7);
        map.DeSerialized(text);
        const auto literal = vorne_test::ReadLiterally(text, vorne::MapTextOrder::LineBreaksBeforeBrace);
        if (map.values != literal.values) std::abort();
        if (Lines(log) != Expected(literal, "i = ", ", valu = ")) std::abort();
    }
    return 0;
}
