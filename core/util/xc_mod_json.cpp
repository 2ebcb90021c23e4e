/*
 * Turns JSON text into a tree of values and back. Decoding keeps a copy of the text, runs a
 * recursive-descent parser over it and records where a failure stopped it; the error queries read
 * that shared state later, so they concern the latest decode. Encoding appends to one string while
 * walking the tree and gives no result if a value has no JSON form or nests too deep. Both
 * directions and the error positions split text into characters by the same UTF-8 rule. A
 * malformed number leaves the decoder as an exception, not as a recorded failure.
 */
#include "core/util/xc_mod_json.h"
#include "core/util/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/base/exception.h"

namespace vorne {

namespace {

int lastErrorIndex = -1;  // code-point position of the failure, -1 after a success
// Owns the text the decoder looks into, and keeps it afterwards for getLastErrorSnippet.
std::optional<std::string> lastDecode;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Marks where a number's stretch ends, not whether it is valid: "1-2" is taken as one stretch and
// then rejected by ParseDouble.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// One rule for malformed UTF-8 on both sides of the codec: a well-formed sequence is one
// character; any other byte is a character of its own that reads as U+FFFD. Decoding writes
// that replacement into the value and encoding escapes it, so a decoded document always encodes
// to text that decodes to the same document.
//
// Length of the well-formed sequence at s[i], or 0 when the byte there does not start one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    // Includes the bounds test, so a sequence cut off by the end of the text fails here. It has to
    // succeed for a position before at() reads that byte.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    // Lead bytes C0 and C1 are left out because they could only spell code points below 0x80,
    // which have a one-byte form.
    if (c >= 0xC2 && c <= 0xDF && cont(1)) return 2;
    if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
        const std::uint32_t cp = ((c & 0x0Fu) << 12) | (at(1) << 6) | at(2);
        // Refuses longer spellings of smaller code points and the surrogate range: E0 80 80 works
        // out to 0, and ED A0 80 to 0xD800.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return 3;
    }
    if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        const std::uint32_t cp = ((c & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        // Holds the result between the three-byte range and the last code point: F4 90 80 80 works
        // out to 0x110000 and is refused.
        if (cp >= 0x10000 && cp <= 0x10FFFF) return 4;
    }
    return 0;
}

// The end of the character that starts at s[i].
std::size_t CharEnd(std::string_view s, std::size_t i) {
    const std::size_t n = SequenceLength(s, i);
    // A malformed byte still counts as one step, so loops that advance by CharEnd come to an end.
    return i + (n == 0 ? 1 : n);
}

// The UTF-8 bytes of U+FFFD, ready to append for a malformed byte.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Recursive-descent parser with one byte cursor over a borrowed text, which must outlive it.
// LookAhead names the coming token without moving, and NextToken consumes it. A value's parser
// starts at or before the value's first character, with only whitespace between, and on success
// leaves the cursor just past its last one.
class Decoder {
public:
    explicit Decoder(std::string_view s) : s_(s) {}

    // Parses one value; on failure returns false with pos() where parsing stopped.
    bool ParseValue(XCModJSON::Value& out, int depth) {
        switch (LookAhead()) {
            case XCModJSON::TOKEN_STRING: {
                // The string is created empty inside the result and filled there, which saves a
                // copy. A failure can leave it half filled, but jsonDecode discards the result
                // then.
                out = XCModJSON::Value(std::string());
                return ParseString(*out.As<std::string>());
            }
            case XCModJSON::TOKEN_NUMBER: out = XCModJSON::Value(ParseNumber()); return true;
            case XCModJSON::TOKEN_CURLY_OPEN:
                // depth counts the containers already open, starting from 0 at the top. kMaxDepth
                // nested containers are therefore accepted and one more fails, which bounds the
                // recursion on the call stack.
                if (depth >= XCModJSON::kMaxDepth) return FailHere();
                return ParseObject(out, depth + 1);
            case XCModJSON::TOKEN_SQUARED_OPEN:
                if (depth >= XCModJSON::kMaxDepth) return FailHere();
                return ParseArray(out, depth + 1);
            case XCModJSON::TOKEN_TRUE: NextToken(); out = XCModJSON::Value(true); return true;
            case XCModJSON::TOKEN_FALSE: NextToken(); out = XCModJSON::Value(false); return true;
            case XCModJSON::TOKEN_NULL: NextToken(); out = XCModJSON::Value(nullptr); return true;
            // Reached by a closing bracket, comma, colon or unknown character and by the end of
            // the text. For {"a":} the failure position is 5, the closing brace.
            default: return FailHere();
        }
    }

    std::size_t pos() const { return i_; }

private:
    // A value that cannot start here: the failure is reported at the offending token.
    bool FailHere() {
        // LookAhead left the cursor before the whitespace; skipping it makes pos() point at the
        // token itself.
        EatWhitespace();
        return false;
    }

    void EatWhitespace() {
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    }

    // Works on the caller's index, so LookAhead passes a copy and NextToken the real cursor.
    // Punctuation and the three words are consumed whole, but for a string or number the index
    // moves past its first character alone; that is why those are parsed after LookAhead and not
    // after NextToken. The end of the text and an unknown character both give TOKEN_NONE.
    int TokenAt(std::size_t& i) const {
        while (i < s_.size() && IsSpace(s_[i])) ++i;
        if (i >= s_.size()) return XCModJSON::TOKEN_NONE;
        const char c = s_[i];
        ++i;
        switch (c) {
            case '{': return XCModJSON::TOKEN_CURLY_OPEN;
            case '}': return XCModJSON::TOKEN_CURLY_CLOSE;
            case '[': return XCModJSON::TOKEN_SQUARED_OPEN;
            case ']': return XCModJSON::TOKEN_SQUARED_CLOSE;
            case ',': return XCModJSON::TOKEN_COMMA;
            case '"': return XCModJSON::TOKEN_STRING;
            case ':': return XCModJSON::TOKEN_COLON;
            case '-': case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9': return XCModJSON::TOKEN_NUMBER;
            default: break;
        }
        // Steps back onto the character just read, so the words are compared from their first
        // letter and an unknown character stays unconsumed.
        --i;
        const std::string_view rest = s_.substr(i);
        if (rest.starts_with("false")) {
            i += 5;
            return XCModJSON::TOKEN_FALSE;
        }
        if (rest.starts_with("true")) {
            i += 4;
            return XCModJSON::TOKEN_TRUE;
        }
        if (rest.starts_with("null")) {
            i += 4;
            return XCModJSON::TOKEN_NULL;
        }
        return XCModJSON::TOKEN_NONE;
    }
    int LookAhead() const {
        std::size_t i = i_;
        return TokenAt(i);
    }
    int NextToken() { return TokenAt(i_); }

    bool ParseObject(XCModJSON::Value& out, int depth) {
        // Built locally and moved into the result at the closing brace, so a failed object does
        // not reach it half built.
        XCModJSON::Map table;
        NextToken();  // {
        while (true) {
            const int token = LookAhead();
            if (token == XCModJSON::TOKEN_NONE) return FailHere();
            // Commas are skipped rather than required: {"a":1 "b":2} and {"a":1,,"b":2,} give the
            // same two members.
            if (token == XCModJSON::TOKEN_COMMA) {
                NextToken();
            } else if (token == XCModJSON::TOKEN_CURLY_CLOSE) {
                NextToken();
                out = XCModJSON::Value(std::move(table));
                return true;
            } else {
                std::string name;
                if (!ParseString(name)) return false;
                // NextToken consumes what it finds, so a token other than a colon is already
                // passed when this fails: for {"a" 1} the position is 6, just after the 1.
                if (NextToken() != XCModJSON::TOKEN_COLON) return false;
                // Parsed in place; a repeated name overwrites the earlier value.
                auto slot = table.try_emplace(std::move(name)).first;
                // depth already includes this object, so it is handed on unchanged; ParseValue
                // adds one when it opens the next container.
                if (!ParseValue(slot->second, depth)) return false;
            }
        }
    }

    bool ParseArray(XCModJSON::Value& out, int depth) {
        XCModJSON::List array;
        NextToken();  // [
        while (true) {
            const int token = LookAhead();
            if (token == XCModJSON::TOKEN_NONE) return FailHere();
            // Commas separate nothing by themselves here either: [1,,2] and [1 2] both have two
            // elements.
            if (token == XCModJSON::TOKEN_COMMA) {
                NextToken();
            } else if (token == XCModJSON::TOKEN_SQUARED_CLOSE) {
                NextToken();
                out = XCModJSON::Value(std::move(array));
                return true;
            } else {
                // The element is added first and parsed in its place. If that fails, the whole
                // local array is dropped with it.
                if (!ParseValue(array.emplace_back(), depth)) return false;
            }
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Four hex digits at i; -1 when they are not there.
    int Hex4(std::size_t i) const {
        // The subtraction is unsigned and needs i to be at most the text's size; both calls are
        // made after checking how many bytes remain.
        if (s_.size() - i < 4) return -1;
        int v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int h = Hex(s_[i + k]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        return v;
    }

    bool ParseString(std::string& out) {
        EatWhitespace();
        if (i_ < s_.size()) i_ = CharEnd(s_, i_);  // the opening character, whatever it is
        while (true) {
            // The plain run up to the next quote, backslash or malformed byte in one piece.
            std::size_t j = i_;
            while (j < s_.size() && s_[j] != '"' && s_[j] != '\\') {
                const std::size_t n = SequenceLength(s_, j);
                if (n == 0) break;
                j += n;
            }
            out.append(s_.data() + i_, j - i_);
            i_ = j;
            if (i_ >= s_.size()) return false;
            const char c = s_[i_];
            // The run stopped at a malformed byte. Each such byte gets its own replacement, so FF
            // FE becomes two.
            if (c != '"' && c != '\\') {
                out += kReplacement;
                ++i_;
                continue;
            }
            ++i_;
            if (c == '"') return true;
            if (i_ >= s_.size()) return false;
            const char e = s_[i_];
            // Measured before the cursor moves into the character, because the default case below
            // may have to skip several bytes.
            const std::size_t escapedEnd = CharEnd(s_, i_);
            ++i_;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (s_.size() - i_ < 4) return false;
                    const int unit = Hex4(i_);
                    if (unit < 0) return false;
                    i_ += 4;
                    std::uint32_t cp = static_cast<std::uint32_t>(unit);
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        // A high surrogate joins the low one escaped right after it.
                        int low = -1;
                        // The second escape is only looked at here, not consumed; six bytes are
                        // needed for the backslash, the u and four digits.
                        if (s_.size() - i_ >= 6 && s_[i_] == '\\' && s_[i_ + 1] == 'u') low = Hex4(i_ + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
                            i_ += 6;
                        } else {
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;
                    }
                    // Lone surrogates were replaced above, so the code point passed here is one
                    // that UTF-8 can encode.
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    // Any other escaped character is dropped, all of its bytes.
                    i_ = escapedEnd;
                    break;
            }
        }
    }

    // Called once LookAhead has seen a digit or a minus, so the stretch holds at least one
    // character. It has no failure result: a bad stretch throws from ParseDouble.
    double ParseNumber() {
        EatWhitespace();
        std::size_t j = i_;
        while (j < s_.size() && IsNumberChar(s_[j])) ++j;
        const std::string_view text = s_.substr(i_, j - i_);
        i_ = j;
        return ParseDouble(text);
    }

public:
    // The stretch as a number, culture-free: an optional leading sign, then a decimal number with
    // an optional exponent. Anything else (a trailing sign included) is the caller's error.
    static double ParseDouble(std::string_view text) {
        std::string_view body = text;
        bool negative = false;
        // The sign is taken off by hand because std::from_chars does not accept a leading plus.
        if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
            negative = body.front() == '-';
            body.remove_prefix(1);
        }
        // std::from_chars would read a minus itself, so without this test "--1" would pass as a
        // number.
        if (body.empty() || body.front() == '+' || body.front() == '-') Reject(text);
        double v = 0;
        const auto r = std::from_chars(body.data(), body.data() + body.size(), v,
                                       std::chars_format::general);
        // The whole stretch has to be used up: "1.2.3" stops after 1.2 and "1e" after the 1, and
        // both are rejected.
        if (r.ptr != body.data() + body.size()) Reject(text);
        // std::from_chars leaves v untouched in this case and reports overflow and underflow with
        // the same code.
        if (r.ec == std::errc::result_out_of_range) {
            // Too large gives infinity, too small zero, as the usual parsers do; which one is
            // decided by the magnitude, digits and exponent together.
            v = DecimalMagnitude(body) >= 0 ? HUGE_VAL : 0.0;
        } else if (r.ec != std::errc()) {
            Reject(text);
        }
        // Applied last, so overflow keeps its sign and "-0" gives negative zero.
        return negative ? -v : v;
    }

    // The power of ten of the first significant digit of a well-formed unsigned number text
    // (0 for "1.5", 2 for "100", -3 for "0.001e0"), saturated far beyond any double's range.
    static long long DecimalMagnitude(std::string_view body) {
        const std::size_t e = body.find_first_of("eE");
        const std::string_view mantissa = body.substr(0, e);
        // Stopping the exponent here keeps the multiplication by ten and the final sum well inside
        // a long long, however many digits the text has.
        constexpr long long kFar = 1LL << 40;
        long long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = body.substr(e + 1);
            bool minus = false;
            if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
                minus = digits.front() == '-';
                digits.remove_prefix(1);
            }
            for (char c : digits) {
                exponent = exponent * 10 + (c - '0');
                if (exponent > kFar) {
                    exponent = kFar;
                    break;
                }
            }
            if (minus) exponent = -exponent;
        }
        // Without a decimal point the mantissa's end stands in for it.
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t first = mantissa.find_first_of("123456789");
        if (first == std::string_view::npos) return -kFar;  // all zeros
        // For "0.0001e400" the point is at 1 and the first significant digit at 5, giving -4; with
        // the exponent that makes 396, so the caller picks infinity.
        long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                            : -static_cast<long long>(first - point);
        magnitude = std::clamp(magnitude, -kFar, kFar);
        return magnitude + exponent;
    }

private:
    // Receives the full stretch, sign included, so the message shows the number as it stood in the
    // text.
    [[noreturn]] static void Reject(std::string_view text) {
        throw engine::FormatError("not a number: \"" +
                                      std::string(text) + "\"");
    }

    std::string_view s_;
    // Byte offset that stays within 0 and s_.size(); the unsigned "bytes left" subtractions rely
    // on that.
    std::size_t i_ = 0;
};

// --- encoder -------------------------------------------------------------------------------

void AppendHex4(std::string& out, std::uint32_t unit) {
    static const char digits[] = "0123456789abcdef";
    char buf[6] = {'\\', 'u', digits[(unit >> 12) & 0xF], digits[(unit >> 8) & 0xF],
                   digits[(unit >> 4) & 0xF], digits[unit & 0xF]};
    out.append(buf, 6);
}

// One character at s[i] by the codec's UTF-8 rule; returns its code point and advances i.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // Needs i inside the text. SequenceLength has already checked the bytes, so the switch below
    // just gathers their payload bits.
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) {
        i += 1;
        return 0xFFFD;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    std::uint32_t cp = 0;
    switch (n) {
        case 1: cp = c; break;
        case 2: cp = ((c & 0x1Fu) << 6) | at(1); break;
        case 3: cp = ((c & 0x0Fu) << 12) | (at(1) << 6) | at(2); break;
        default: cp = ((c & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3); break;
    }
    i += n;
    return cp;
}

void SerializeString(std::string_view s, std::string& out) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        while (j < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[j]);
            // Printable ASCII is copied in whole runs. Everything else stops the run, DEL (127)
            // included, which keeps the output pure ASCII.
            if (c < 32 || c > 126 || c == '"' || c == '\\') break;
            ++j;
        }
        out.append(s.data() + i, j - i);
        i = j;
        if (i >= s.size()) break;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The continue statements act on the outer loop, so a character with a short escape is
        // finished here and the code after the switch sees just the rest.
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (c < 0x80) {
            AppendHex4(out, c);
            ++i;
            continue;
        }
        const std::uint32_t cp = NextCodePoint(s, i);
        if (cp > 0xFFFF) {
            // Characters outside the basic plane go out as their two surrogate halves.
            const std::uint32_t v = cp - 0x10000;
            // The inverse of the decoder's joining step. The highest code point, 0x10FFFF, leaves
            // v = 0xFFFFF and gives dbff and dfff, so both halves stay in their ranges.
            AppendHex4(out, 0xD800 + (v >> 10));
            AppendHex4(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendHex4(out, cp);
        }
    }
    out += '"';
}

// Doubles as the round-trip text: the shortest digits that read back the same, fixed for
// exponents from -5 to 14, else d.ddddE+xx; "NaN", "Infinity" and "-Infinity" for the rest.
void SerializeNumber(double v, std::string& out) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buf[64];
    // The scientific form is made first because its exponent decides which layout is used.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = sci.find('e');
    int exp = 0;
    // std::from_chars takes a minus but not a plus, so a plus is stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);
    // 0.00001 has exponent -5 and stays fixed, while 1e15 goes on to the form below. The narrow
    // range also keeps the fixed text far shorter than its buffer.
    if (exp >= -5 && exp < 15) {
        char fixed[64];
        auto f = std::to_chars(fixed, fixed + sizeof fixed, v, std::chars_format::fixed);
        out.append(fixed, static_cast<std::size_t>(f.ptr - fixed));
        return;
    }
    out.append(sci.data(), e);
    out += 'E';
    out += exp < 0 ? '-' : '+';
    const int a = exp < 0 ? -exp : exp;
    // Pads the exponent to at least two digits: 1e-7 becomes 1E-07, and 1e100 stays 1E+100.
    if (a < 10) out += '0';
    char eb[8];
    auto er = std::to_chars(eb, eb + sizeof eb, a);
    out.append(eb, static_cast<std::size_t>(er.ptr - eb));
}

// depth: the containers already open around this value. Like the decoder, at most kMaxDepth
// containers may nest.
bool SerializeValue(const XCModJSON::Value& value, std::string& out, int depth) {
    // Just containers are refused at the limit; a plain value inside the deepest permitted
    // container still goes out.
    if (depth >= XCModJSON::kMaxDepth && (value.Is<XCModJSON::List>() || value.Is<XCModJSON::Map>())) return false;
    // One overload per kind of value. A false result passes up through the open containers and
    // stops the walk, leaving unfinished text in out for jsonEncode to drop.
    struct Visitor {
        std::string& out;
        int depth;
        bool operator()(std::nullptr_t) const {
            out += "null";
            return true;
        }
        bool operator()(bool b) const {
            out += b ? "true" : "false";
            return true;
        }
        bool operator()(double d) const {
            SerializeNumber(d, out);
            return true;
        }
        bool operator()(const std::string& s) const {
            SerializeString(s, out);
            return true;
        }
        bool operator()(const XCModJSON::List& list) const {
            out += '[';
            bool first = true;
            for (const auto& v : list) {
                if (!first) out += ", ";
                first = false;
                if (!SerializeValue(v, out, depth + 1)) return false;
            }
            out += ']';
            return true;
        }
        bool operator()(const XCModJSON::Map& map) const {
            out += '{';
            bool first = true;
            for (const auto& [k, v] : map) {
                if (!first) out += ", ";
                first = false;
                SerializeString(k, out);
                out += ':';
                if (!SerializeValue(v, out, depth + 1)) return false;
            }
            out += '}';
            return true;
        }
        // A foreign value has no JSON form, so a single one anywhere in the tree makes the whole
        // encoding fail.
        bool operator()(const XCModJSON::Foreign&) const { return false; }
    };
    return std::visit(Visitor{out, depth}, value.storage());
}

// Characters in the first `bytes` bytes of s.
int CodePointsBefore(std::string_view s, std::size_t bytes) {
    int n = 0;
    // Steps by CharEnd just as getLastErrorSnippet does, so the index counted here fits the
    // character list built there.
    for (std::size_t i = 0; i < bytes && i < s.size(); i = CharEnd(s, i)) ++n;
    return n;
}

}  // namespace

XCModJSON::Value XCModJSON::jsonDecode(const std::optional<std::string>& json) {
    // Stored before parsing because the decoder reads from this copy, not from the caller's
    // string.
    lastDecode = json;
    if (!json) return Value();
    Decoder d(*lastDecode);
    Value value;
    // One value is read and the text after it is not examined, so "[1] x" decodes as the array.
    const bool ok = d.ParseValue(value, 0);
    if (ok) {
        lastErrorIndex = -1;
        return value;
    }
    // The parser stops at a byte offset; callers get a character index, so a two-byte character
    // before the failure counts once.
    lastErrorIndex = CodePointsBefore(*lastDecode, d.pos());
    return Value();
}

XCModJSON::Value XCModJSON::jsonDecode(std::string_view json) {
    return jsonDecode(std::optional<std::string>(std::string(json)));
}

// A std::string converts equally well to a string_view and to an optional string, so without this
// overload such a call would be ambiguous.
XCModJSON::Value XCModJSON::jsonDecode(const std::string& json) {
    return jsonDecode(std::optional<std::string>(json));
}

XCModJSON::Value XCModJSON::jsonDecode(const char* json) {
    // A null pointer becomes a missing text, since a string_view must not be built from null.
    if (!json) return jsonDecode(std::optional<std::string>());
    return jsonDecode(std::string_view(json));
}

std::optional<std::string> XCModJSON::jsonEncode(const Value& value) {
    std::string out;
    out.reserve(BUILDER_CAPACITY);
    // Text written before the failure is dropped, so a caller gets a complete document or nothing.
    if (!SerializeValue(value, out, 0)) return std::nullopt;
    return out;
}

// Keys and values are plain strings, so there is no depth to limit and nothing that can fail.
// Members come out in the map's sorted key order, and an empty map gives {}.
std::optional<std::string> XCModJSON::jsonEncode(const std::map<std::string, std::string>& map) {
    std::string out;
    out.reserve(BUILDER_CAPACITY);
    out += '{';
    bool first = true;
    for (const auto& [k, v] : map) {
        if (!first) out += ", ";
        first = false;
        SerializeString(k, out);
        out += ':';
        SerializeString(v, out);
    }
    out += '}';
    return out;
}

bool XCModJSON::lastDecodeSuccessful() { return lastErrorIndex == -1; }

int XCModJSON::getLastErrorIndex() { return lastErrorIndex; }

std::string XCModJSON::getLastErrorSnippet() {
    // Nothing to show after a success or when no text was given.
    if (lastErrorIndex == -1 || !lastDecode) return "";
    const std::string& s = *lastDecode;
    // Byte offsets of the code points from max(0, index - 5) to min(index + 15, length - 1).
    std::vector<std::size_t> starts;
    starts.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); i = CharEnd(s, i)) starts.push_back(i);
    const int length = static_cast<int>(starts.size());
    int begin = lastErrorIndex - 5;
    int end = lastErrorIndex + 15;
    if (begin < 0) begin = 0;
    // A failure at the very end has an index equal to the length; the window then holds the last
    // five characters or fewer.
    if (end >= length) end = length - 1;
    // An empty text has length 0, which puts end at -1.
    if (end < begin) return "";
    const std::size_t from = starts[static_cast<std::size_t>(begin)];
    // end is inclusive, so the cut runs to the start of the following character, or to the end of
    // the text after the last one. Cutting at character starts keeps multi-byte characters whole.
    const std::size_t to = static_cast<std::size_t>(end + 1) < starts.size() ? starts[static_cast<std::size_t>(end + 1)] : s.size();
    return s.substr(from, to - from);
}

std::optional<std::string> XCModJSONExtensions::toJson(const XCModJSON::Map& map) {
    return XCModJSON::jsonEncode(XCModJSON::Value(map));
}

std::optional<std::string> XCModJSONExtensions::toJson(const std::map<std::string, std::string>& map) {
    return XCModJSON::jsonEncode(map);
}

std::optional<XCModJSON::List> XCModJSONExtensions::arrayListFromJson(std::string_view json) {
    XCModJSON::Value v = XCModJSON::jsonDecode(json);
    // A failed decode and the JSON text null both arrive here as null; lastDecodeSuccessful tells
    // them apart.
    if (v.IsNull()) return std::nullopt;
    // The list lives in the local v, so it can be moved out instead of copied.
    if (auto* list = v.As<XCModJSON::List>()) return std::move(*list);
    throw engine::InvalidStateError("the JSON text is not an array");
}

std::optional<XCModJSON::Map> XCModJSONExtensions::hashtableFromJson(std::string_view json) {
    XCModJSON::Value v = XCModJSON::jsonDecode(json);
    if (v.IsNull()) return std::nullopt;
    if (auto* map = v.As<XCModJSON::Map>()) return std::move(*map);
    // Valid JSON of another kind, such as an array or a number, is an exception and not an empty
    // result.
    throw engine::InvalidStateError("the JSON text is not an object");
}

}  // namespace vorne
