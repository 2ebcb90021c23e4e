#include "navigation/astar/map_text.h"

#include <algorithm>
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

namespace {

// Writes values from `from` on: what the list holds past it is overwritten in place, more
// storage is claimed in blocks ahead of the writes (a block is zero-filled once, while it is
// small enough to stay in the nearest cache), and the list is cut back to what was written at
// the end, also when a log callback throws.
class ValueSink {
public:
    ValueSink(std::vector<int>& values, std::size_t from)
        : values_(values), out_(values.data() + from), end_(values.data() + values.size()) {}
    ~ValueSink() { values_.resize(static_cast<std::size_t>(out_ - values_.data())); }
    ValueSink(const ValueSink&) = delete;
    ValueSink& operator=(const ValueSink&) = delete;

    // Room for at least `count` more values.
    int* Room(std::size_t count) {
        if (static_cast<std::size_t>(end_ - out_) < count) Grow();
        return out_;
    }
    std::size_t Left() const { return static_cast<std::size_t>(end_ - out_); }
    void Wrote(std::size_t count) { out_ += count; }
    void Add(int v) {
        *Room(1) = v;
        ++out_;
    }

private:
    static constexpr std::size_t kBlock = 4096;
    void Grow() {
        const auto used = static_cast<std::size_t>(out_ - values_.data());
        values_.resize(values_.size() + kBlock);
        out_ = values_.data() + used;
        end_ = values_.data() + values_.size();
    }

    std::vector<int>& values_;
    int* out_;
    int* end_;
};

#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A map is nearly all one-digit values: runs of "d," pairs. Sixteen bytes of them are checked and
// turned into eight values at once with the compiler's portable vector types (plain SIMD on
// both x86 and ARM).
constexpr std::size_t kRun = 16;
using Bytes = unsigned char __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));

// The eight values when s[0, 16) is eight "d," pairs. XOR with "0,0,..." leaves a digit's value
// in its even byte and zero in the comma's odd one; anything else leaves a larger byte. The
// digits are then the low bytes of the 16-bit lanes, so each 32-bit lane holds two values, the
// first in its low half.
bool EightDigitPairs(const char* s, int* out) {
    Bytes v;
    std::memcpy(&v, s, sizeof v);
    constexpr Bytes kPairs = {'0', ',', '0', ',', '0', ',', '0', ',', '0', ',', '0', ',', '0', ',', '0', ','};
    constexpr Bytes kLargest = {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0};
    const Bytes x = v ^ kPairs;
    const Bytes bad = reinterpret_cast<Bytes>(x > kLargest);
    std::uint64_t lanes[2];
    std::memcpy(lanes, &bad, sizeof lanes);
    if ((lanes[0] | lanes[1]) != 0) return false;
    const Words pairs = reinterpret_cast<Words>(x);
    const Words first = pairs & 0xFFFFu;
    const Words second = pairs >> 16;
    const Words low = __builtin_shufflevector(first, second, 0, 4, 1, 5);
    const Words high = __builtin_shufflevector(first, second, 2, 6, 3, 7);
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 4, &high, sizeof high);
    return true;
}
#else
// Elsewhere the pairs are read one at a time.
constexpr std::size_t kRun = 16;
bool EightDigitPairs(const char*, int*) { return false; }
#endif

// Reads up to `runs` runs of eight pairs from s into out, eight values a run; stops at the first
// run that is not all pairs. The count of runs read.
std::size_t ReadDigitPairRuns(const char* s, std::size_t runs, int* out) {
    std::size_t r = 0;
    while (r < runs && EightDigitPairs(s + r * kRun, out + r * 8)) ++r;
    return r;
}

void ReadValuesFrom(std::string_view s, MapTextOrder order, std::vector<int>& values, std::size_t from,
                    const OtherPiece& onOther) {
    const bool braceFirst = order == MapTextOrder::BraceBeforeLineBreaks;
    std::size_t index = 0;
    std::size_t pieceStart = 0;
    PieceParser piece;
    std::size_t i = 0;
    const std::size_t n = s.size();
    values.reserve(from + n / 2 + 2);  // a value takes a character and a comma
    ValueSink sink(values, from);
    const auto finish = [&](std::size_t end) {
        if (const auto v = piece.Value()) {
            sink.Add(*v);
        } else if (onOther) {
            onOther(index, Surviving(s, pieceStart, end, braceFirst));
        }
        ++index;
        piece = PieceParser{};
    };
    const char* const text = s.data();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        const unsigned d = c - static_cast<unsigned>('0');
        // The common piece, a fresh run of up to 9 digits ended by ",", straight to the values.
        if (d < 10 && piece.Fresh()) {
            bool ran = false;
            while (n - i >= kRun) {
                int* out = sink.Room(8);
                const std::size_t runs = std::min((n - i) / kRun, sink.Left() / 8);
                const std::size_t got = ReadDigitPairRuns(text + i, runs, out);
                sink.Wrote(got * 8);
                index += got * 8;
                i += got * kRun;
                ran = ran || got > 0;
                if (got < runs) break;
            }
            if (ran) {
                pieceStart = i;
                continue;
            }
            if (i + 1 < n && text[i + 1] == ',') {  // a single digit
                sink.Add(static_cast<int>(d));
                ++index;
                i = pieceStart = i + 2;
                continue;
            }
            std::size_t j = i + 1;
            unsigned v = d;
            unsigned e;
            while (j < n && j - i < 9 && (e = static_cast<unsigned char>(text[j]) - static_cast<unsigned>('0')) < 10) {
                v = v * 10 + e;
                ++j;
            }
            if (j < n && text[j] == ',') {
                sink.Add(static_cast<int>(v));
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

}  // namespace

void ReadMapValues(std::string_view text, MapTextOrder order, std::vector<int>& values, const OtherPiece& onOther) {
    ReadValuesFrom(text, order, values, values.size(), onOther);
}

void ReplaceMapValues(std::string_view text, MapTextOrder order, std::vector<int>& values, const OtherPiece& onOther) {
    ReadValuesFrom(text, order, values, 0, onOther);
}

std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace vorne
