/*
 * Turns the text of an input script into a frame-ordered list of events and plays it back frame by
 * frame. Load reads the file and hands its text to Parse, which sends typed-text lines through
 * SplitTextLine and ParseText and other lines through Tokens and ParseLine. These two parsers
 * return a reason on failure and an empty string on success; Parse logs the reason, counts the
 * line and goes on. A final stable sort gives events_ the order that Poll and lastFrame depend on.
 */
#include "engine/input/recorded_input_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/input/keys.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"

namespace engine {

namespace {

constexpr float kMaxCoordinate = 1e7f;
constexpr std::size_t kMaxTokens = 8;

// Text from the file as it may go into the log: control bytes, DEL and bytes that are not UTF-8
// as \xNN, a backslash doubled; everything else (Chinese included) as it is.
std::string Printable(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;  // length of a well-formed UTF-8 sequence at i, 0 when none
        if (c >= 0x20 && c < 0x7F) {
            // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so
            // neither counts as a lead byte.
            n = 1;
        } else if (c >= 0xC2 && c <= 0xF4) {
            const std::size_t want = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            bool ok = i + want <= s.size();
            for (std::size_t k = 1; ok && k < want; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (ok && want == 3) {
                const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
                ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);  // overlong, surrogate
            }
            if (ok && want == 4) {
                const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
                ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
            }
            if (ok) n = want;
        }
        // Must come before the n > 0 branch, since a backslash is printable ASCII with n = 1.
        // Doubling it keeps a literal \x41 in the file distinct from an escaped byte.
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (n > 0) {
            out.append(s.data() + i, n);
            i += n;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
        }
    }
    return out;
}

// The whole field must be a decimal number within lo..hi, both ends included, so "5x" fails on the
// leftover character. out is written only on success.
bool ParseInt(std::string_view s, int lo, int hi, int& out) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view s, float& out) {
    if (!s.empty() && s.front() == '+') return false;
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars accepts "inf" and "nan", and NaN compares false with any limit, so the range test
    // alone would let it through.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
        return false;
    out = v;
    return true;
}

// Splits on spaces and tabs; false when there are more than kMaxTokens fields.
bool Tokens(std::string_view line, std::vector<std::string_view>& out) {
    // The fields are views into line and are valid only while the text behind it lives.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (out.size() == kMaxTokens) return false;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

// Why the line is malformed, or empty when it parsed into `entry`.
std::string ParseLine(const std::vector<std::string_view>& t, RecordedInputSource::Entry& entry) {
    using Type = InputEvent::Type;
    if (t.size() < 2) return "expected '<frame> <event> ...'";
    if (!ParseInt(t[0], 1, RecordedInputSource::kMaxFrame, entry.frame))
        return Format("bad frame number '{0}' (1..{1})", Printable(t[0]), RecordedInputSource::kMaxFrame);
    // e refers into the caller's entry and may be half filled when a reason is returned; Parse
    // then drops the entry.
    InputEvent& e = entry.event;
    std::string_view verb = t[1];
    if (verb == "key") {
        if (t.size() != 4 || (t[2] != "down" && t[2] != "up")) return "expected 'key down|up <code>'";
        if (!ParseInt(t[3], 0, Keys::MaxCode - 1, e.code)) return Format("bad key code '{0}' (0..511)", Printable(t[3]));
        e.type = t[2] == "down" ? Type::KeyDown : Type::KeyUp;
        return {};
    }
    if (verb == "mouse") {
        if (t.size() == 4 && (t[2] == "down" || t[2] == "up")) {
            if (!ParseInt(t[3], 0, 2, e.code)) return Format("bad mouse button '{0}' (0..2)", Printable(t[3]));
            e.type = t[2] == "down" ? Type::MouseDown : Type::MouseUp;
            return {};
        }
        if (t.size() == 5 && t[2] == "move") {
            if (!ParseFloat(t[3], e.x) || !ParseFloat(t[4], e.y)) return "bad mouse position";
            e.type = Type::MouseMove;
            return {};
        }
        return "expected 'mouse down|up <button>' or 'mouse move <x> <y>'";
    }
    if (verb == "scroll") {
        if (t.size() != 4 || !ParseFloat(t[2], e.x) || !ParseFloat(t[3], e.y)) return "expected 'scroll <dx> <dy>'";
        e.type = Type::Scroll;
        return {};
    }
    if (verb == "touch") {
        if (t.size() != 6) return "expected 'touch began|moved|ended|canceled <finger> <x> <y>'";
        if (t[2] == "began") {
            e.type = Type::TouchBegan;
        } else if (t[2] == "moved") {
            e.type = Type::TouchMoved;
        } else if (t[2] == "ended") {
            e.type = Type::TouchEnded;
        } else if (t[2] == "canceled") {
            e.type = Type::TouchCanceled;
        } else {
            return Format("unknown touch phase '{0}'", Printable(t[2]));
        }
        if (!ParseInt(t[3], 0, RecordedInputSource::kMaxFinger, e.finger))
            return Format("bad finger id '{0}' (0..{1})", Printable(t[3]), RecordedInputSource::kMaxFinger);
        if (!ParseFloat(t[4], e.x) || !ParseFloat(t[5], e.y)) return "bad touch position";
        return {};
    }
    if (verb == "gyro") {
        if (t.size() != 6 || !ParseFloat(t[2], e.x) || !ParseFloat(t[3], e.y) || !ParseFloat(t[4], e.z) ||
            !ParseFloat(t[5], e.w))
            return "expected 'gyro <x> <y> <z> <w>'";
        // The squared length is compared, so the limit is a length of about 1e-6. A longer
        // quaternion passes as written, without being normalised.
        if (e.x * e.x + e.y * e.y + e.z * e.z + e.w * e.w < 1e-12f) return "gyro attitude of zero length";
        e.type = Type::Gyro;
        return {};
    }
    return Format("unknown event '{0}'", Printable(verb));
}

// A text line: the frame and what follows "text" and its one separator, or false when the line is
// of another kind. Text keeps its spaces, so it cannot go through Tokens.
bool SplitTextLine(std::string_view line, std::string_view& frame, std::string_view& rest) {
    auto isSep = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < line.size() && isSep(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !isSep(line[j])) ++j;
    frame = line.substr(i, j - i);
    while (j < line.size() && isSep(line[j])) ++j;
    constexpr std::string_view kVerb = "text";
    if (line.substr(j, kVerb.size()) != kVerb) return false;
    std::size_t k = j + kVerb.size();
    if (k < line.size() && !isSep(line[k])) return false;  // "texts" is an unknown event
    // Just one separator is dropped: "12 text  hi" with two spaces gives frame "12" and rest "
    // hi". A bare "12 text" still counts as a text line, with an empty rest that ParseText
    // rejects.
    rest = k < line.size() ? line.substr(k + 1) : std::string_view{};
    return true;
}

// Why the typed text is unusable, or empty when its code points went into `out`.
std::string ParseText(std::string_view frame, std::string_view text, std::vector<RecordedInputSource::Entry>& out) {
    int number = 0;
    if (!ParseInt(frame, 1, RecordedInputSource::kMaxFrame, number))
        return Format("bad frame number '{0}' (1..{1})", Printable(frame), RecordedInputSource::kMaxFrame);
    if (text.empty()) return "expected 'text <characters>'";
    const std::vector<char32_t> points = DecodeUtf8(text, BadUtf8::Drop);
    // Encoding the decoded points again and comparing shows whether decoding lost or changed any
    // byte of the text.
    std::string again;
    for (char32_t c : points) AppendUtf8(again, c);
    if (again != text) return "typed text is not UTF-8";
    // All points are checked before the first is appended, because out is already the script's
    // event list and a rejected line must add nothing to it. A tab inside the text is 0x09 and so
    // rejects the line.
    for (char32_t c : points)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "typed text holds a control character";
    // Each code point becomes an entry of its own with the same frame: "7 text hi" adds codes 104
    // and 105 for frame 7.
    for (char32_t c : points) {
        RecordedInputSource::Entry e{};
        e.frame = number;
        e.event.type = InputEvent::Type::Character;
        e.event.code = static_cast<int>(c);
        out.push_back(e);
    }
    return {};
}

}  // namespace

RecordedInputSource RecordedInputSource::Parse(std::string_view text, std::string_view sourceName) {
    RecordedInputSource source;
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For a last line without a newline, end is text.size() and start moves one past it, which
        // ends the loop.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the logged number is the line's
        // place in the file.
        ++number;
        // With CRLF line ends the '\r' would otherwise stick to the last field, where a number
        // fails to parse, or to typed text, where it is a control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        // A fresh entry for each line keeps values of an earlier event out of this one.
        Entry entry{};
        std::string why;
        std::string_view frame, typed;
        if (SplitTextLine(line, frame, typed)) {
            why = ParseText(frame, typed, source.events_);
            if (!why.empty()) {
                Log::Error(Format("{0}:{1}: {2}; line left out", Printable(sourceName), number, why));
                ++source.rejected_;
            }
            continue;
        }
        if (!Tokens(line, tokens)) {
            why = "too many fields";
        } else {
            why = ParseLine(tokens, entry);
        }
        if (!why.empty()) {
            Log::Error(Format("{0}:{1}: {2}; line left out", Printable(sourceName), number, why));
            ++source.rejected_;
            continue;
        }
        source.events_.push_back(entry);
    }
    // Poll stops at the first later frame, so the list must be sorted. Stability keeps a key down
    // before its key up, and typed characters in order, within one frame.
    std::stable_sort(source.events_.begin(), source.events_.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return source;
}

std::unique_ptr<RecordedInputSource> RecordedInputSource::Load(const std::string& path) {
    // A folder opens like a file here but reads nothing; it is as unreadable as a missing file.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        Log::Error(Format("input script {0} cannot be read: it is a folder", Printable(path)));
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(Format("input script {0} cannot be read", Printable(path)));
        return nullptr;
    }
    std::string text;
    char buf[65536];
    // A short last read sets the fail state yet still delivers bytes, so gcount is checked too. A
    // file of 70000 bytes comes as 65536, then 4464, then a read of 0 that ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so reading stops at most one block beyond the limit. A file of
        // exactly kMaxFileBytes passes.
        if (text.size() > kMaxFileBytes) {
            Log::Error(Format("input script {0} is larger than {1} bytes", Printable(path), kMaxFileBytes));
            return nullptr;
        }
    }
    // The end of the file and a read error both stop the loop; only the first is the end.
    if (in.bad()) {
        Log::Error(Format("input script {0} cannot be read", Printable(path)));
        return nullptr;
    }
    return std::make_unique<RecordedInputSource>(Parse(text, path));
}

// Appends to out without clearing it. next_ only moves forward, so an event is handed out once,
// and events of skipped frames come with the next later call. With events on frames 1, 3 and 3,
// Poll(1) adds one, Poll(2) none and Poll(3) two.
void RecordedInputSource::Poll(int frame, std::vector<InputEvent>& out) {
    while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++].event);
}

int RecordedInputSource::lastFrame() const noexcept { return events_.empty() ? 0 : events_.back().frame; }

}  // namespace engine
