#include "navigation/astar/map_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace vorne {

namespace {

constexpr std::string_view kChunkStart = "return {";

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool ChunkStartAt(std::string_view s, std::size_t i) {
    return s.size() - i >= kChunkStart.size() && std::memcmp(s.data() + i, kChunkStart.data(), kChunkStart.size()) == 0;
}

// A "\r" at i - 1 goes when the next character that survives the removals before "\r\n" is a
// "\n". "return {" has no overlap with itself, so every position the scan reaches is one where
// the removal of "return {" could start, and a match there is a real one.
bool CarriageReturnGoes(std::string_view s, std::size_t j, bool braceFirst) {
    while (j < s.size()) {
        if (braceFirst && s[j] == '}') {
            ++j;
        } else if (s[j] == 'r' && ChunkStartAt(s, j)) {
            j += kChunkStart.size();
        } else {
            return s[j] == '\n';
        }
    }
    return false;
}

// The characters of s[begin, end) that survive the removals, for the log line of a bad piece.
std::string Surviving(std::string_view s, std::size_t begin, std::size_t end, bool braceFirst) {
    std::string out;
    std::size_t i = begin;
    while (i < end) {
        const char c = s[i];
        if (c == 'r' && ChunkStartAt(s, i)) {
            i += kChunkStart.size();
            continue;
        }
        ++i;
        if (c == '}' || c == '\n') continue;
        if (c == '\r' && CarriageReturnGoes(s, i, braceFirst)) continue;
        out += c;
    }
    return out;
}

// Digits beyond this only tell that the value is too large; the cap keeps the sum from wrapping.
constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 33;

// The piece grammar as a small machine, fed one surviving character at a time.
class PieceParser {
public:
    void Digit(unsigned d) {
        if (state_ == State::Trailing) state_ = State::Bad;
        if (state_ == State::Bad) return;
        state_ = State::Digits;
        magnitude_ = magnitude_ * 10 + d;
        if (magnitude_ > kTooLarge) magnitude_ = kTooLarge;
    }
    void Other(unsigned char c) {
        switch (state_) {
            case State::Leading:
                if (IsBlank(c)) return;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    state_ = State::Sign;
                    return;
                }
                state_ = State::Bad;
                return;
            case State::Digits:
            case State::Trailing:
                state_ = IsBlank(c) ? State::Trailing : State::Bad;
                return;
            case State::Sign:
            case State::Bad:
                state_ = State::Bad;
                return;
        }
    }
    // Nothing but blanks read so far.
    bool Fresh() const { return state_ == State::Leading && !negative_; }
    std::optional<int> Value() const {
        if (state_ != State::Digits && state_ != State::Trailing) return std::nullopt;
        const std::uint64_t limit = negative_ ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
        if (magnitude_ > limit) return std::nullopt;
        const std::int64_t v = negative_ ? -static_cast<std::int64_t>(magnitude_) : static_cast<std::int64_t>(magnitude_);
        return static_cast<int>(v);
    }

private:
    enum class State : std::uint8_t { Leading, Sign, Digits, Trailing, Bad };
    State state_ = State::Leading;
    bool negative_ = false;
    std::uint64_t magnitude_ = 0;
};

}  // namespace

std::optional<int> ParseMapValue(std::string_view piece) {
    PieceParser p;
    for (const char ch : piece) {
        const auto c = static_cast<unsigned char>(ch);
        const unsigned d = c - static_cast<unsigned>('0');
        if (d < 10) {
            p.Digit(d);
        } else {
            p.Other(c);
        }
    }
    return p.Value();
}

void ReadMapValues(std::string_view s, MapTextOrder order, std::vector<int>& values, const OtherPiece& onOther) {
    const bool braceFirst = order == MapTextOrder::BraceBeforeLineBreaks;
    std::size_t index = 0;
    std::size_t pieceStart = 0;
    PieceParser piece;
    const auto finish = [&](std::size_t end) {
        if (const auto v = piece.Value()) {
            values.push_back(*v);
        } else if (onOther) {
            onOther(index, Surviving(s, pieceStart, end, braceFirst));
        }
        ++index;
        piece = PieceParser{};
    };
    std::size_t i = 0;
    const std::size_t n = s.size();
    values.reserve(values.size() + n / 2 + 2);  // a value takes a character and a comma
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        const unsigned d = c - static_cast<unsigned>('0');
        // The common piece, a fresh run of up to 9 digits ended by ",", straight to the values.
        if (d < 10 && piece.Fresh()) {
            if (i + 1 < n && s[i + 1] == ',') {  // a single digit: most cells of a map
                values.push_back(static_cast<int>(d));
                ++index;
                i = pieceStart = i + 2;
                continue;
            }
            std::size_t j = i + 1;
            unsigned v = d;
            unsigned e;
            while (j < n && j - i < 9 && (e = static_cast<unsigned char>(s[j]) - static_cast<unsigned>('0')) < 10) {
                v = v * 10 + e;
                ++j;
            }
            if (j < n && s[j] == ',') {
                values.push_back(static_cast<int>(v));
                ++index;
                i = pieceStart = j + 1;
                continue;
            }
        }
        if (d < 10) {
            piece.Digit(d);
            ++i;
            continue;
        }
        switch (c) {
            case ',':
                finish(i);
                pieceStart = ++i;
                continue;
            case '\n':
            case '}':
                ++i;
                continue;
            case 'r':
                if (ChunkStartAt(s, i)) {
                    i += kChunkStart.size();
                    continue;
                }
                break;
            case '\r':
                if (CarriageReturnGoes(s, i + 1, braceFirst)) {
                    ++i;
                    continue;
                }
                break;
            default:
                break;
        }
        piece.Other(c);
        ++i;
    }
    finish(n);
}

std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace vorne
