// The grid map text: the one-pass readers against the removals done one after the other, the
// piece grammar, the search's map loading and the editor grid's file round trip.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/device/application.h"
#include "navigation/astar/a_star.h"
#include "navigation/astar/map_data.h"
#include "navigation/astar/map_text.h"
#include "tests/navigation_astar/literal_reference.h"
#include "tests/support/scratch_folder.h"

namespace {

using vorne::MapTextOrder;
using ::testing::ElementsAre;

// Has the same two fields as LiteralReading, so the results of both readers can be compared field
// by field.
struct Reading {
    std::vector<int> values;
    std::vector<std::pair<std::size_t, std::string>> others;
};

Reading ReadFast(std::string_view text, MapTextOrder order) {
    Reading r;
    // The piece arrives as a view that owns no characters, so it is copied into a string to
    // outlive the callback.
    vorne::ReadMapValues(text, order, r.values,
                         [&](std::size_t i, std::string_view piece) { r.others.emplace_back(i, std::string(piece)); });
    return r;
}

// Compares the rejected pieces with their indices as well as the values, because two readings can
// agree on the values and still split or strip the text differently.
void ExpectSameAsLiteral(std::string_view text) {
    for (const MapTextOrder order : {MapTextOrder::BraceBeforeLineBreaks, MapTextOrder::LineBreaksBeforeBrace}) {
        const Reading fast = ReadFast(text, order);
        const vorne_test::LiteralReading literal = vorne_test::ReadLiterally(text, order);
        EXPECT_EQ(fast.values, literal.values) << "text: " << ::testing::PrintToString(std::string(text));
        EXPECT_EQ(fast.others, literal.others) << "text: " << ::testing::PrintToString(std::string(text));
    }
}

TEST(MapValue, PieceGrammar) {
    struct Case {
        const char* piece;
        std::optional<int> value;
    };
    // Whitespace may surround a number and one sign may stand directly before its digits. The
    // whole piece must be used up, so "1 2", "1.0" and "0x10" give nothing rather than their
    // leading digits. Both ends of the int range are accepted, and one step beyond either gives no
    // value instead of a clamped one.
    const Case cases[] = {
        {"0", 0}, {"7", 7}, {"-3", -3}, {"+12", 12}, {"007", 7}, {" 5\t", 5}, {"\r9", 9},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"+-1", std::nullopt}, {"1 2", std::nullopt},
        {"abc", std::nullopt}, {"1.0", std::nullopt}, {"0x10", std::nullopt}, {"- 1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(vorne::ParseMapValue(c.piece), c.value) << "piece \"" << c.piece << "\"";
}

TEST(MapText, OnePassReadingMatchesTheRemovalsInBothOrders) {
    // In "1,\r}}\n,2" the order shows. With the braces removed first, "\r\n" forms and goes,
    // leaving an empty piece at index 1. With the line breaks removed first, the "\n" goes alone
    // and that piece is "\r". The header is removed once, before either: "retreturn {urn {7,"
    // becomes "return {7,", whose piece is rejected and not searched again.
    const char* texts[] = {
        "", ",", "1,2,3", "return {\n1,2,\n3,\n}\n", "return {\r\n1,2,\r\n}\r\n",
        // a "}" between "\r" and "\n": removed before the line breaks it joins them, after it not
        "1,\r}\n2,", "1,\r}}\n,2", "\r\r\n5,", "retreturn {urn {7,", "ret}urn {8,", "return {", "return",
        "1,\rreturn {\n2,", "1,abc,2", " 4 ,+5,-6,", "1,2\r", "}}}", "\n\n,\r,",
    };
    for (const char* t : texts) ExpectSameAsLiteral(t);

    // Random texts over the characters that matter.
    std::mt19937 rng(7);
    // The comma is listed twice, so it is drawn two times in twelve. The lone "r" and the full
    // header together give near misses of the header.
    const std::string alphabet[] = {"1", "23", "-", ",", ",", "\r", "\n", "}", "return {", "r", " ", "x"};
    for (int round = 0; round < 3000; ++round) {
        std::string t;
        // The count runs from 0 to 23, so empty texts occur too; the fixed seed makes each run try
        // the same texts.
        const int parts = static_cast<int>(rng() % 24);
        for (int i = 0; i < parts; ++i) t += alphabet[rng() % std::size(alphabet)];
        ExpectSameAsLiteral(t);
    }
}

// A map is read sixteen bytes ("d," pairs) at a time where it can be: anything else at any
// offset of such a run, and texts ending anywhere in one, read as the removals do.
TEST(MapText, RunsOfOneDigitValuesBrokenAtAnyOffset) {
    // Stepping by 7 modulo 10 makes any ten digits in a row differ, so a value that is lost,
    // doubled or moved shows. Seed 1 gives 1, 8, 5, 2, 9, 6, 3, 0, 7, 4.
    const auto pairs = [](int count, int seed) {
        std::string out;
        for (int i = 0; i < count; ++i) (out += static_cast<char>('0' + (i * 7 + seed) % 10)) += ',';
        return out;
    };
    // The characters "/" and ":" sit directly before '0' and after '9' in ASCII, so they catch a
    // digit test that is one too wide. "7" joins the next digit into a two-digit value, and "0;"
    // has a wrong character where the comma belongs.
    const char* breaks[] = {"\n", "\r\n", "}", "\r}\n", "return {", "x", "12,", "-1,", " ", "+3,", ",", "\r",
                            "99999999999,", "7", ":,", "/,", "0;", "5\n,"};
    for (const char* lead : {"", "return {\n", " "}) {
        for (const char* b : breaks) {
            // Eight pairs fill sixteen bytes, so 0 to 17 pairs put the break at each pair of two
            // whole runs and just past them. The 19 pairs after it are 38 bytes, enough for
            // reading in runs to resume.
            for (int before = 0; before <= 17; ++before) {
                ExpectSameAsLiteral(lead + pairs(before, 1) + b + pairs(19, 3));
                ExpectSameAsLiteral(lead + pairs(before, 2) + b);
            }
        }
        // Up to 33 pairs, or 66 bytes, end the text at each pair of four whole runs. The three
        // forms end after a comma, on a digit with no comma, and with the closing brace of a map
        // file.
        for (int count = 0; count <= 33; ++count) {
            ExpectSameAsLiteral(lead + pairs(count, 4));
            ExpectSameAsLiteral(lead + pairs(count, 5) + "8");
            ExpectSameAsLiteral(lead + pairs(count, 6) + "\n}\n");
        }
    }
}

// Values are appended to what the list holds; a log callback that throws leaves exactly the
// values read before the piece it was given.
TEST(MapText, ValuesAreAppendedAndKeptWhenTheCallbackThrows) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i % 10) + ",";
    std::vector<int> values{42};
    // The text ends in a comma, so its last piece is empty and not a value; with a null callback
    // it is dropped in silence. The 42 already held plus 5000 values read make 5001.
    vorne::ReadMapValues(text, MapTextOrder::BraceBeforeLineBreaks, values, nullptr);
    ASSERT_EQ(values.size(), 5001u);
    EXPECT_EQ(values[0], 42);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[5000], 9);

    struct Stop {};
    values.clear();
    // The 5000 values in front of "bad" must be in the list when the exception leaves the reader,
    // and the 5000 behind it must not.
    EXPECT_THROW(vorne::ReadMapValues(text + "bad," + text, MapTextOrder::LineBreaksBeforeBrace, values,
                                      [](std::size_t, std::string_view) { throw Stop{}; }),
                 Stop);
    ASSERT_EQ(values.size(), 5000u);
    EXPECT_EQ(values.back(), 9);
}

// Replacing reuses the list's storage: whatever it held before, longer or shorter than the new
// values, none of it is left.
TEST(MapText, ReplacingLeavesOnlyTheNewValues) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::to_string(i % 10) + ",";
    const std::vector<int> expected = vorne_test::ReadLiterally(text, MapTextOrder::BraceBeforeLineBreaks).values;
    // The lengths lie on both sides of the 3000 new values, with an empty list and a much longer
    // one. The text gives values from 0 to 9, so a 77 in the result can only be left over.
    for (const std::size_t before : {0u, 1u, 2999u, 3000u, 3001u, 20000u}) {
        std::vector<int> values(before, 77);
        vorne::ReplaceMapValues(text, MapTextOrder::BraceBeforeLineBreaks, values, nullptr);
        EXPECT_EQ(values, expected) << before;
        // The same list now shrinks from 3000 values to two. The rejected "x" leaves no gap
        // between them.
        vorne::ReplaceMapValues("4,x,5", MapTextOrder::LineBreaksBeforeBrace, values, nullptr);
        EXPECT_THAT(values, ElementsAre(4, 5)) << before;
    }
    struct Stop {};
    // The list starts longer than the 3000 values read before the throw, so it must be cut to them
    // on the way out of an exception too.
    std::vector<int> values(10000, 77);
    EXPECT_THROW(vorne::ReplaceMapValues(text + "bad," + text, MapTextOrder::BraceBeforeLineBreaks, values,
                                         [](std::size_t, std::string_view) { throw Stop{}; }),
                 Stop);
    EXPECT_EQ(values, expected);
}

// The log capture lives as long as the grid, and tests below count its lines exactly, so any extra
// message during a load makes them fail.
class MapLoading : public ::testing::Test {
protected:
    MapLoading() { engine::Application::SetDataFolder(tmp.path().string()); }

    // A map file of `values` for map `id` in the data folder.
    void WriteMap(int id, const std::string& text) {
        // The folder and name must match the path that InitMap builds from the id, or the load
        // raises as it does for a missing file.
        tmp.Write("LuaScripts/Config/Map/Map_" + std::to_string(id) + ".lua", text);
    }

    vorne_test::ScratchFolder tmp{"astar-map"};
    vorne::AStar grid;
    engine::LogCapture log;
};

TEST_F(MapLoading, AWellFormedFileLoadsEveryCellAndLogsTheFinalEmptyPiece) {
    vorne::MapData data;
    // Gives the values -1 to 3, so negative and blocked cells are loaded as well as walkable ones.
    // The cells are pieces 0 to 359999, and the comma after the last one leaves the empty piece
    // 360000.
    for (int i = 0; i < vorne::AStar::kCells; ++i) data.AddValue(i % 5 - 1);
    WriteMap(3, data.Serialized("3"));
    grid.InitMap(3);
    EXPECT_EQ(grid.maze, data.values);
    const auto lines = log.Messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "index = 360000, value = ");
}

TEST_F(MapLoading, WindowsLineBreaksAndABadPiece) {
    vorne::MapData data;
    data.values.assign(vorne::AStar::kCells, 1);
    std::string text = data.Serialized("1");
    // The header holds no digit, so the first "1," found is cell 0.
    text.replace(text.find("1,"), 1, "abc");  // the first value
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteMap(1, crlf);
    grid.InitMap(1);
    // A rejected piece gets no placeholder: the grid is one value short and each later cell moves
    // down by one. The logged index counts pieces, not values, so the final empty one is still
    // 360000.
    EXPECT_EQ(grid.maze.size(), std::size_t{vorne::AStar::kCells - 1});
    const auto lines = log.Messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "index = 0, value = abc");
    EXPECT_EQ(lines[1].text, "index = 360000, value = ");
}

TEST_F(MapLoading, LoadingOverAnotherGridKeepsNothingOfIt) {
    vorne::MapData data;
    data.values.assign(vorne::AStar::kCells, 1);
    WriteMap(2, data.Serialized("2"));
    // The old grid is 100 cells longer than the map and holds 5s, so leftovers would show both in
    // the size and in the values.
    grid.maze.assign(vorne::AStar::kCells + 100, 5);
    grid.InitMap(2);
    EXPECT_EQ(grid.maze, data.values);
    WriteMap(4, "return {\n3,0,\n}\n");
    grid.InitMap(4);
    // Loading does not pad a short file: two values in the text give a grid of two cells.
    EXPECT_THAT(grid.maze, ElementsAre(3, 0));
}

TEST_F(MapLoading, AMissingFileRaisesAndLeavesTheGridEmpty) {
    // The grid starts filled, so finding it empty shows that the failed load cleared it.
    grid.maze = {1, 2, 3};
    EXPECT_THROW(grid.InitMap(42), engine::IoError);
    EXPECT_TRUE(grid.maze.empty());
}

TEST(MapDataFile, SerializedTextReadsBackWithTheSameValues) {
    vorne::MapData data;
    std::mt19937 rng(3);
    for (int i = 0; i < vorne::AStar::kCells; ++i) data.AddValue(static_cast<int>(rng() % 7) - 3);
    const std::string text = data.Serialized("9");
    EXPECT_EQ(text.substr(0, 9), "return {\n");
    EXPECT_EQ(text.substr(text.size() - 4), ",\n}\n");
    // One break follows the header, one each of the 600 rows and one the closing brace: 1 + 600 +
    // 1 = 602.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 602);

    engine::LogCapture log;
    vorne::MapData back;
    // The 5 put in first must be gone afterwards, since reading replaces the values. The call
    // returns the object itself, so it can be chained on a new grid.
    back.AddValue(5);
    EXPECT_EQ(&back.DeSerialized(text), &back);
    EXPECT_EQ(back.values, data.values);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "i = 360000, valu = ");
}

// A grid holding fewer values than the file has cells is written with blocked cells for the
// rest, instead of reading past its values.
TEST(MapDataFile, AShortGridIsWrittenWithBlockedCellsForTheRest) {
    // Neither written value is 0, so the zeros counted below are just the 360000 - 2 cells filled
    // in for the rest.
    vorne::MapData data;
    data.AddValue(4);
    data.AddValue(-2);
    vorne::MapData back;
    back.DeSerialized(data.Serialized(""));
    ASSERT_EQ(back.values.size(), std::size_t{vorne::AStar::kCells});
    EXPECT_EQ(back.values[0], 4);
    EXPECT_EQ(back.values[1], -2);
    EXPECT_EQ(std::count(back.values.begin(), back.values.end(), 0), vorne::AStar::kCells - 2);
}

TEST(MapDataCells, ReadsAndWritesOutsideTheValuesAreRefused) {
    vorne::MapData data;
    // Twelve values at width 4 make three rows, and row 2, column 1 is 2 * 4 + 1 = 9. Row -1,
    // column 3 comes to -4 + 3 = -1 and is refused like the plain index. For the largest int as a
    // row, the product with 4 no longer fits an int, and the read must still be refused.
    data.mapWidth = 4;
    for (int i = 0; i < 12; ++i) data.AddValue(i);
    engine::LogCapture log;
    EXPECT_EQ(data.GetValue(11), 11);
    EXPECT_EQ(data.GetValue(2, 1), 9);
    EXPECT_EQ(data.GetValue(12), -1);
    EXPECT_EQ(data.GetValue(-1), -1);
    EXPECT_EQ(data.GetValue(-1, 3), -1);
    EXPECT_EQ(data.GetValue(std::numeric_limits<int>::max(), 2), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);
    EXPECT_TRUE(log.Contains("MapData GetValue index is not exsist! index->>12"));
    EXPECT_TRUE(log.Contains("MapData GetValue index is not exsist! index->>-1"));

    log.Clear();
    // A cell is half a unit wide and the fraction is dropped: 1.0 gives row 2 and 0.75 gives 1.5,
    // so column 1, at index 2 * 4 + 1 = 9. In the same way 1.9 gives 3.8, so column 3.
    data.SetValue(1.0f, 0.75f, 100);  // row 2, column 1
    EXPECT_EQ(data.values[9], 100);
    data.SetValue(0.4f, 1.9f, 101);  // row 0, column 3
    EXPECT_EQ(data.values[3], 101);
    EXPECT_EQ(log.Count(), 0u);
    const float nan = std::nanf("");
    // The pair (0, 2.0) means column 4, outside the width although index 4 exists, so the column
    // has its own check. The pair (1.5, 0) means row 3 and index 12, one past the end. Converting
    // a NaN, an infinity or 1e30 to int is undefined in C++, so these must be refused before any
    // conversion.
    const float refused[][2] = {{nan, 0}, {0, nan}, {-0.6f, 0}, {0, 2.0f}, {1.5f, 0}, {INFINITY, 0}, {1e30f, 1e30f}};
    const std::vector<int> before = data.values;
    for (const auto& p : refused) data.SetValue(p[0], p[1], 7);
    EXPECT_EQ(data.values, before);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), std::size(refused));
}

}  // namespace
