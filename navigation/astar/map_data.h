#pragma once
// MapData: the in-memory grid of the map editing tools. It writes the grid map file that AStar
// reads and reads it back; the developer grid view reads its cells.
//
// Reads and writes outside the values held are refused with an error in the log (-1 for a
// read), and a grid that holds fewer than 600 x 600 values is written with 0 (blocked) in the
// missing cells, so a short grid never reads past its end.
#include <string>
#include <string_view>
#include <vector>

namespace vorne {

class MapData {
public:
    static constexpr int kFileSize = 600;

    int GetValue(int index) const;
    int GetValue(int x, int y) const;
    void AddValue(int value);
    int GetValuesCount() const;
    void ClearValues();
    // The cell of the world position (x, y), cells half a unit wide: row trunc(2x), column
    // trunc(2y), at row * mapWidth + column. A NaN, a position off the grid or a cell beyond the
    // values held is refused.
    void SetValue(float x, float y, int value);
    // The grid map file text of 600 lines of 600 values (mapID is not used).
    std::string Serialized(const std::string& mapID) const;
    // Replaces the values with those of a grid map file text; returns itself.
    MapData& DeSerialized(std::string_view data);

    int startX = 0;
    int startY = 0;
    int endX = 100;
    int endY = 100;
    int mapLen = 600;
    int mapWidth = 600;
    std::vector<int> values;
};

}  // namespace vorne
