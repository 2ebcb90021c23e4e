#pragma once
// Input read from a recorded script (the program's --input FILE).
//
// Format: UTF-8 text, one event per line; blank lines and lines starting with '#' are ignored.
// Fields are separated by spaces or tabs. <frame> is the frame number the event belongs to (the
// first frame is 1); events of one frame apply in file order; lines need not be sorted.
//
//   <frame> key down <code>                  key code, 0..511 (letters are lower-case ASCII:
//   <frame> key up <code>                    97 = a; Escape 27, Enter 13, Space 32)
//   <frame> mouse down <button>              button 0 left, 1 right, 2 middle
//   <frame> mouse up <button>
//   <frame> mouse move <x> <y>               mouse position in pixels
//   <frame> scroll <dx> <dy>                 scroll delta of that frame
//   <frame> touch began <finger> <x> <y>     finger id 0..31, position in pixels
//   <frame> touch moved <finger> <x> <y>
//   <frame> touch ended <finger> <x> <y>
//   <frame> touch canceled <finger> <x> <y>
//   <frame> gyro <x> <y> <z> <w>             gyroscope attitude as a quaternion
//   <frame> text <characters>                typed characters: the rest of the line after the
//                                            one space or tab that follows 'text', spaces
//                                            included, one typed character per code point
//
// A touch that has begun and gets no event in a frame is stationary in that frame.
// Frames are 1..100000000; numbers are decimal (coordinates may have a fraction and must be
// finite). Typed text is well-formed UTF-8 without control characters (Backspace and Enter are
// keys), at least one character. A malformed line is left out with an error in the log naming its line number; the
// other lines still apply. Files above 16 MiB are refused.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace engine {

class RecordedInputSource : public InputSource {
public:
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxFrame = 100000000;
    static constexpr int kMaxFinger = 31;

    // Parses the text; `sourceName` names it in error lines.
    static RecordedInputSource Parse(std::string_view text, std::string_view sourceName = "input");
    // Null (with an error line) when the file cannot be read or is too large.
    static std::unique_ptr<RecordedInputSource> Load(const std::string& path);

    void Poll(int frame, std::vector<InputEvent>& out) override;

    std::size_t eventCount() const noexcept { return events_.size(); }
    std::size_t rejectedLines() const noexcept { return rejected_; }
    // The last frame that has an event (0 when none).
    int lastFrame() const noexcept;

    struct Entry {
        int frame;
        InputEvent event;
    };
    const std::vector<Entry>& events() const noexcept { return events_; }

private:
    std::vector<Entry> events_;  // sorted by frame, file order within a frame
    std::size_t next_ = 0;
    std::size_t rejected_ = 0;
};

}  // namespace engine
