#pragma once
// The grid map text: a Lua chunk "return {" ... "}" holding the cell values as "v," runs.
//
// Both readers strip the chunk syntax by removing every "return {", "}", "\r\n" and "\n" in a
// fixed order (the two readers use different orders, which matters for a "\r" that a "}"
// separates from its "\n"), split what is left at "," and keep each piece that is a 32-bit
// decimal integer. The reader below gives the same pieces as doing those removals one after the
// other, in one pass over the text and without copying it; the runs of one-digit values that
// make up nearly all of a map are taken sixteen bytes at a time.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorne {

enum class MapTextOrder {
    // "return {", "}", "\r\n", "\n" (the search's map loading)
    BraceBeforeLineBreaks,
    // "return {", "\r\n", "\n", "}" (the editor grid's reading)
    LineBreaksBeforeBrace,
};

// A piece counts as a value when it is an optional "+" or "-" and one or more ASCII digits,
// with optional blanks (space, tab, "\r", vertical tab, form feed) around them, and the value
// fits 32 bits. Anything else (an empty piece included) is not a value.
std::optional<int> ParseMapValue(std::string_view piece);

// Appends every value of `text` to `values`, in order; calls `onOther` with the piece's index
// (counting every piece) and its text for each piece that is not a value.
using OtherPiece = std::function<void(std::size_t index, std::string_view piece)>;
void ReadMapValues(std::string_view text, MapTextOrder order, std::vector<int>& values,
                   const OtherPiece& onOther);
// The same into an emptied `values`, reusing its elements' storage: the list's contents while
// the callback runs are not to be relied on; when the callback throws, the list holds the values
// read before.
void ReplaceMapValues(std::string_view text, MapTextOrder order, std::vector<int>& values,
                      const OtherPiece& onOther);

// A float as the log lines show it: the shortest text that reads back as the same 32-bit float
// ("6", "6.5", "0.70710677", "1e-05"), without locale.
std::string FloatText(float v);

}  // namespace vorne
