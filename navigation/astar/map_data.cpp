/*
 * Holds a grid of integer cells as one flat list, row after row, and converts it to and from the
 * text of a grid map file. Lookups by cell or position turn their coordinates into a list index
 * with mapWidth, test it against the values really held, then log and refuse what falls outside.
 * Parsing is left to ReplaceMapValues, which overwrites the list in place.
 */
#include "navigation/astar/map_data.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/base/log.h"
#include "navigation/astar/map_text.h"

namespace vorne {

namespace {

void LogMissingIndex(std::int64_t index) {
    engine::Log::Error("MapData GetValue index is not exsist! index->>" + std::to_string(index));
}

}  // namespace

int MapData::GetValue(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
        LogMissingIndex(index);
        return -1;
    }
    return values[static_cast<std::size_t>(index)];
}

int MapData::GetValue(int x, int y) const {
    // Widened to 64 bits before the multiplication: at width 600, x = 4000000 gives 2400000000,
    // which would overflow an int before the range check saw it.
    const std::int64_t index = static_cast<std::int64_t>(x) * mapWidth + y;
    if (index < 0 || static_cast<std::uint64_t>(index) >= values.size()) {
        LogMissingIndex(index);
        return -1;
    }
    return values[static_cast<std::size_t>(index)];
}

void MapData::AddValue(int value) { values.push_back(value); }

int MapData::GetValuesCount() const { return static_cast<int>(values.size()); }

void MapData::ClearValues() { values.clear(); }

void MapData::SetValue(float x, float y, int value) {
    // In doubles, so that no position (NaN, infinite, huge) reaches an integer conversion.
    const double row = std::trunc(2.0 * static_cast<double>(x));
    const double column = std::trunc(2.0 * static_cast<double>(y));
    const double index = row * mapWidth + column;
    // Comparisons with NaN are false, so the negated form refuses it. The column test keeps a
    // large y from spilling into the next row. At width 600, (1.3, 2.6) gives row 2, column 5,
    // index 1205.
    if (!(row >= 0 && column >= 0 && column < mapWidth && index < static_cast<double>(values.size()))) {
        engine::Log::Error("MapData SetValue position is not on the map! x->>" + FloatText(x) + ", y->>" +
                           FloatText(y));
        return;
    }
    values[static_cast<std::size_t>(index)] = value;
}

std::string MapData::Serialized(const std::string& /*mapID*/) const {
    std::string out;
    out.reserve(static_cast<std::size_t>(kFileSize) * (kFileSize * 3 + 1) + 16);
    out += "return {\n";
    char buf[16];
    std::size_t index = 0;
    for (int i = 0; i < kFileSize; ++i) {
        for (int j = 0; j < kFileSize; ++j, ++index) {
            const int v = index < values.size() ? values[index] : 0;
            // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out
            // of buffer and r.ec needs no check.
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            out.append(buf, r.ptr);
            out += ',';
        }
        out += '\n';
    }
    out += "}\n";
    return out;
}

MapData& MapData::DeSerialized(std::string_view data) {
    // The text after the last comma counts as a piece too, so reading back the output of
    // Serialized logs one line, for index 360000 with an empty piece.
    ReplaceMapValues(data, MapTextOrder::LineBreaksBeforeBrace, values, [](std::size_t index, std::string_view piece) {
        engine::Log::Info("i = " + std::to_string(index) + ", valu = " + std::string(piece));
    });
    return *this;
}

}  // namespace vorne
