/*
 * Pins down a lenient JSON codec: which texts it takes, the values they become, and the exact text
 * it writes back. Decoding returns a value and leaves its outcome in static state, so success,
 * error index and snippet have to be read before the next decode. A syntax error gives null plus a
 * position, whereas a malformed number throws to the caller. Encoding returns an optional that is
 * empty when the value cannot be written, and several tests run both directions to show that they
 * agree.
 */
#include "core/util/xc_mod_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/exception.h"

namespace vorne {
namespace {

using J = XCModJSON;

TEST(XCModJSONTest, DecodesObjectsLeniently) {
    // All four texts mean the same document: a trailing comma, stray leading commas and text after
    // the closing brace are passed over, and the last of two equal names wins.
    for (const char* text : {R"({"a":1,"b":true})", R"({"a":1,"b":true,})", R"( {,,"a" : 1 ,"b":true}tail)",
                             R"({"a":0,"b":true,"a":1})"}) {
        const J::Value v = J::jsonDecode(text);
        ASSERT_TRUE(J::lastDecodeSuccessful()) << text;
        const auto* map = v.As<J::Map>();
        ASSERT_NE(map, nullptr) << text;
        EXPECT_EQ(map->size(), 2u);
        EXPECT_EQ(map->at("a"), J::Value(1.0));
        EXPECT_EQ(map->at("b"), J::Value(true));
        // After a success the index is -1 and the snippet is empty.
        EXPECT_EQ(J::getLastErrorIndex(), -1);
        EXPECT_EQ(J::getLastErrorSnippet(), "");
    }
}

TEST(XCModJSONTest, DecodesValuesAndEscapes) {
    const J::Value v = J::jsonDecode(R"([ "x\"\\\/\b\f\n\r\t\q", -1.5e2, null, false, [], {}, "\u00e9\ud83d\ude00", "é" ])");
    ASSERT_TRUE(J::lastDecodeSuccessful());
    const auto& list = *v.As<J::List>();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], J::Value("x\"\\/\b\f\n\r\t"));  // \q is dropped
    EXPECT_EQ(list[1], J::Value(-150.0));
    EXPECT_TRUE(list[2].IsNull());
    EXPECT_EQ(list[3], J::Value(false));
    EXPECT_EQ(list[4], J::Value(J::List{}));
    EXPECT_EQ(list[5], J::Value(J::Map{}));
    EXPECT_EQ(list[6], J::Value("\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_EQ(list[7], J::Value("é"));
}

struct Failure {
    const char* text;
    int index;
};

TEST(XCModJSONTest, FailuresGiveNullAndThePosition) {
    for (const Failure& f : std::initializer_list<Failure>{
             {":1", 0},
             {"  :1", 2},
             {"TRUE", 0},
             {R"({"a":"unterminated})", 19},
             {R"([1, {"b": "x)", 12},
             {"[1, 2", 5},
             {R"("\u12")", 3},
             {R"({"a" 1})", 6},
             {"", 0},
         }) {
        const J::Value v = J::jsonDecode(f.text);
        EXPECT_TRUE(v.IsNull()) << f.text;
        EXPECT_FALSE(J::lastDecodeSuccessful()) << f.text;
        EXPECT_EQ(J::getLastErrorIndex(), f.index) << f.text;
    }
}

TEST(XCModJSONTest, ErrorIndexAndSnippetCountCharacters) {
    // Leading zeros are accepted, unlike in strict JSON.
    J::jsonDecode("0123456789");  // succeeds: a number
    EXPECT_TRUE(J::lastDecodeSuccessful());
    J::jsonDecode("[1:3456789");
    EXPECT_EQ(J::getLastErrorIndex(), 2);
    EXPECT_EQ(J::getLastErrorSnippet(), "[1:3456789");
    J::jsonDecode("[\"é\", :, 0123456789abcdefghijklmnop]");
    // Counted in characters the second colon is at 6; in bytes it would be at 7, because é takes
    // two.
    EXPECT_EQ(J::getLastErrorIndex(), 6);
    // The window runs from 5 characters before the error to 15 after it, here characters 1 to 21,
    // and is cut at the ends of the text.
    EXPECT_EQ(J::getLastErrorSnippet(), "\"é\", :, 0123456789abc");
}

TEST(XCModJSONTest, NullTextKeepsTheLastError) {
    J::jsonDecode(":");
    EXPECT_TRUE(J::jsonDecode(std::optional<std::string>()).IsNull());
    // A successful decode would have set -1, so the 0 is still the one left by ":".
    EXPECT_EQ(J::getLastErrorIndex(), 0);
}

TEST(XCModJSONTest, RejectedNumberStretchIsTheCallersError) {
    // Signs and digits are taken together as one stretch, so "1-2" is a single bad number rather
    // than a 1 followed by a syntax error.
    EXPECT_THROW(J::jsonDecode("[1-2]"), engine::FormatError);
    EXPECT_THROW(J::jsonDecode("-"), engine::FormatError);
    EXPECT_EQ(J::jsonDecode("1e999"), J::Value(HUGE_VAL));
    EXPECT_THROW(J::jsonDecode("[5-]"), engine::FormatError);  // a sign goes in front only
    EXPECT_THROW(J::jsonDecode("1+"), engine::FormatError);
    EXPECT_EQ(J::jsonDecode("-5"), J::Value(-5.0));
}

// Out of range goes to infinity or zero by the number's magnitude, whatever the exponent's sign.
TEST(XCModJSONTest, OutOfRangeNumbersFollowTheirMagnitude) {
    struct Case {
        std::string text;
        double value;
    };
    const std::string zeros(500, '0');
    // The digits and the exponent must be weighed together. A 1 with 500 zeros and e-100 is 1e400,
    // hence infinity despite the negative exponent; 500 zeros after the point, a 1 and e+100 make
    // 1e-401, hence zero; the same with e300 is an ordinary 1e-201. The last case is subnormal and
    // must not be flushed to zero.
    for (const Case& c : {Case{"1" + zeros + "e-100", HUGE_VAL}, Case{"0." + zeros + "1e+100", 0.0},
                          Case{"-1" + zeros + "e-100", -HUGE_VAL}, Case{"0." + zeros + "1e300", 1e-201},
                          Case{"1e400", HUGE_VAL}, Case{"1e-400", 0.0}, Case{"1" + zeros, HUGE_VAL},
                          Case{"0." + zeros + "1", 0.0}, Case{"1e99999999999999999999999", HUGE_VAL},
                          Case{"123.5e-99999999999999999999999", 0.0}, Case{"1e-310", 1e-310}}) {
        const J::Value v = J::jsonDecode(c.text);
        ASSERT_TRUE(v.Is<double>()) << c.text;
        EXPECT_EQ(*v.As<double>(), c.value) << c.text;
    }
}

TEST(XCModJSONTest, DeepNestingFailsInsteadOfOverflowing) {
    const std::string deep(100000, '[');
    EXPECT_TRUE(J::jsonDecode(deep).IsNull());
    EXPECT_FALSE(J::lastDecodeSuccessful());
    // Decode and encode take the same depth: kMaxDepth containers, not one more.
    for (int depth : {J::kMaxDepth, J::kMaxDepth + 1}) {
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        const bool fits = depth <= J::kMaxDepth;
        EXPECT_EQ(J::jsonDecode(text).IsNull(), !fits) << depth;
        J::Value v = J::List{};
        // Starts at 1 because the innermost empty list is already one level. Moving the value in
        // avoids copying the whole chain at every step.
        for (int i = 1; i < depth; ++i) v = J::List{std::move(v)};
        EXPECT_EQ(J::jsonEncode(v).has_value(), fits) << depth;
        J::Value m = J::Map{};
        for (int i = 1; i < depth; ++i) m = J::Map{{"k", std::move(m)}};
        EXPECT_EQ(J::jsonEncode(m).has_value(), fits) << depth;
        if (fits) {
            // The nested lists have no siblings, so no separator is written and the text matches
            // the input exactly.
            EXPECT_EQ(J::jsonEncode(v), text);
        }
    }
}

// Malformed UTF-8 reads as U+FFFD one byte at a time on both sides, so names that differ only in
// bad bytes are one member at decode already, and a decoded document encodes and decodes back to
// itself.
TEST(XCModJSONTest, MalformedUtf8IsTheSameOnBothSides) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Both names become "a" plus U+FFFD, so the map keeps one of them with the later value, 2. The
    // byte pair after the x is two bad bytes and gives two replacements.
    const J::Value v = J::jsonDecode("{\"a\xac\":1,\"a\xad\":2,\"b\":\"x\xff\xc3\"}");
    ASSERT_TRUE(J::lastDecodeSuccessful());
    const auto& map = *v.As<J::Map>();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("a" + fffd), J::Value(2.0));
    EXPECT_EQ(map.at("b"), J::Value("x" + fffd + fffd));
    const auto encoded = J::jsonEncode(v);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, R"({"a\ufffd":2, "b":"x\ufffd\ufffd"})");
    EXPECT_EQ(J::jsonDecode(*encoded), v);

    // Covers sequences cut short at two and three bytes, an encoded surrogate, an overlong slash,
    // a code point above U+10FFFF and a lone continuation byte, with a valid euro sign among them.
    for (const std::string text : {"[\"\xe9\xa9\", \"\xf0\x9f\x98\", \"\xed\xa0\x80\", \"\xc0\xaf\"]",
                                   "{\"\xf4\x90\x80\x80\":[\"\x80\"], \"\xe2\x82\xac\":0}"}) {
        const J::Value first = J::jsonDecode(text);
        ASSERT_TRUE(J::lastDecodeSuccessful()) << text;
        const auto once = J::jsonEncode(first);
        ASSERT_TRUE(once.has_value());
        const J::Value second = J::jsonDecode(*once);
        EXPECT_EQ(second, first) << *once;
        EXPECT_EQ(J::jsonEncode(second), once);
    }
}

// An escaped character that is not one of the escapes is dropped whole, never half of it.
TEST(XCModJSONTest, UnknownEscapesDropTheWholeCharacter) {
    for (const auto& [text, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"\"a\\\xc3\xa9" "b\"", "ab"},
             {"\"\\\xf0\x9f\x98\x80!\"", "!"},
             {"\"\\\xff\x80\"", "\xEF\xBF\xBD"},  // a bad byte is one character
             {"\"\\q\"", ""}}) {
        EXPECT_EQ(J::jsonDecode(text), J::Value(value)) << text;
    }
}

TEST(XCModJSONTest, Encodes) {
    EXPECT_EQ(J::jsonEncode(J::List{1, "x", nullptr}), R"([1, "x", null])");
    // Members come out in key order, not in the order they were given.
    EXPECT_EQ(J::jsonEncode(J::Map{{"b", true}, {"a", J::List{}}}), R"({"a":[], "b":true})");
    // The output is plain ASCII: control characters, DEL and everything above are escaped, while
    // the forward slash is left alone.
    EXPECT_EQ(J::jsonEncode("\xC3\xA9\x7F\"\\/\n\t\x01"), R"("\u00e9\u007f\"\\/\n\t\u0001")");
    EXPECT_EQ(J::jsonEncode("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")");
    EXPECT_EQ(J::jsonEncode('c'), R"("c")");
    EXPECT_EQ(J::jsonEncode(std::map<std::string, std::string>{{"k", "v"}}), R"({"k":"v"})");
    // One value of a foreign type anywhere inside makes the whole encode fail; no partial text is
    // returned.
    EXPECT_FALSE(J::jsonEncode(J::List{1, J::Foreign{"Thing"}}).has_value());
}

TEST(XCModJSONTest, NumbersUseTheRoundTripText) {
    struct Case {
        double v;
        const char* text;
    };
    // The exponent is written with a capital E, a sign and at least two digits, and decoding has
    // to take that form back to the same double.
    for (const Case& c : {Case{1, "1"}, Case{-0.5, "-0.5"}, Case{0.1, "0.1"}, Case{100000, "100000"},
                          Case{1e20, "1E+20"}, Case{1.5e-7, "1.5E-07"}, Case{123456789012345, "123456789012345"}}) {
        EXPECT_EQ(J::jsonEncode(c.v), c.text);
        EXPECT_EQ(J::jsonDecode(c.text), J::Value(c.v)) << c.text;
    }
}

TEST(XCModJSONTest, ExtensionsCheckTheTopLevelKind) {
    EXPECT_EQ(XCModJSONExtensions::arrayListFromJson("[1]")->size(), 1u);
    EXPECT_EQ(XCModJSONExtensions::hashtableFromJson(R"({"a":1})")->size(), 1u);
    // Text that does not decode gives an empty optional; text that decodes to the other kind of
    // container throws.
    EXPECT_FALSE(XCModJSONExtensions::arrayListFromJson("[").has_value());
    EXPECT_THROW(XCModJSONExtensions::arrayListFromJson("{}"), engine::InvalidStateError);
    EXPECT_THROW(XCModJSONExtensions::hashtableFromJson("[]"), engine::InvalidStateError);
    EXPECT_EQ(XCModJSONExtensions::toJson(J::Map{{"n", 2}}), R"({"n":2})");
}

}  // namespace
}  // namespace vorne
