#include "core/util/xc_mod_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/exception.h"

namespace vorne {
namespace {

using J = XCModJSON;

TEST(XCModJSONTest, DecodesObjectsLeniently) {
    for (const char* text : {R"({"a":1,"b":true})", R"({"a":1,"b":true,})", R"( {,,"a" : 1 ,"b":true}tail)",
                             R"({"a":0,"b":true,"a":1})"}) {
        const J::Value v = J::jsonDecode(text);
        ASSERT_TRUE(J::lastDecodeSuccessful()) << text;
        const auto* map = v.As<J::Map>();
        ASSERT_NE(map, nullptr) << text;
        EXPECT_EQ(map->size(), 2u);
        EXPECT_EQ(map->at("a"), J::Value(1.0));
        EXPECT_EQ(map->at("b"), J::Value(true));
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
    J::jsonDecode("0123456789");  // succeeds: a number
    EXPECT_TRUE(J::lastDecodeSuccessful());
    J::jsonDecode("[1:3456789");
    EXPECT_EQ(J::getLastErrorIndex(), 2);
    EXPECT_EQ(J::getLastErrorSnippet(), "[1:3456789");
    J::jsonDecode("[\"é\", :, 0123456789abcdefghijklmnop]");
    EXPECT_EQ(J::getLastErrorIndex(), 6);
    EXPECT_EQ(J::getLastErrorSnippet(), "\"é\", :, 0123456789abc");
}

TEST(XCModJSONTest, NullTextKeepsTheLastError) {
    J::jsonDecode(":");
    EXPECT_TRUE(J::jsonDecode(std::optional<std::string>()).IsNull());
    EXPECT_EQ(J::getLastErrorIndex(), 0);
}

TEST(XCModJSONTest, RejectedNumberStretchIsTheCallersError) {
    EXPECT_THROW(J::jsonDecode("[1-2]"), engine::FormatException);
    EXPECT_THROW(J::jsonDecode("-"), engine::FormatException);
    EXPECT_EQ(J::jsonDecode("1e999"), J::Value(HUGE_VAL));
    EXPECT_EQ(J::jsonDecode("1-"), J::Value(-1.0));  // a trailing sign is a sign
}

TEST(XCModJSONTest, DeepNestingFailsInsteadOfOverflowing) {
    const std::string deep(100000, '[');
    EXPECT_TRUE(J::jsonDecode(deep).IsNull());
    EXPECT_FALSE(J::lastDecodeSuccessful());
    std::string ok(J::kMaxDepth, '[');
    ok += std::string(J::kMaxDepth, ']');
    EXPECT_FALSE(J::jsonDecode(ok).IsNull());
    J::Value v = J::List{};
    for (int i = 0; i < J::kMaxDepth + 2; ++i) v = J::List{std::move(v)};
    EXPECT_FALSE(J::jsonEncode(v).has_value());
}

TEST(XCModJSONTest, Encodes) {
    EXPECT_EQ(J::jsonEncode(J::List{1, "x", nullptr}), R"([1, "x", null])");
    EXPECT_EQ(J::jsonEncode(J::Map{{"b", true}, {"a", J::List{}}}), R"({"a":[], "b":true})");
    EXPECT_EQ(J::jsonEncode("\xC3\xA9\x7F\"\\/\n\t\x01"), R"("\u00e9\u007f\"\\/\n\t\u0001")");
    EXPECT_EQ(J::jsonEncode("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")");
    EXPECT_EQ(J::jsonEncode('c'), R"("c")");
    EXPECT_EQ(J::jsonEncode(std::map<std::string, std::string>{{"k", "v"}}), R"({"k":"v"})");
    EXPECT_FALSE(J::jsonEncode(J::List{1, J::Foreign{"Thing"}}).has_value());
}

TEST(XCModJSONTest, NumbersUseTheRoundTripText) {
    struct Case {
        double v;
        const char* text;
    };
    for (const Case& c : {Case{1, "1"}, Case{-0.5, "-0.5"}, Case{0.1, "0.1"}, Case{100000, "100000"},
                          Case{1e20, "1E+20"}, Case{1.5e-7, "1.5E-07"}, Case{123456789012345, "123456789012345"}}) {
        EXPECT_EQ(J::jsonEncode(c.v), c.text);
        EXPECT_EQ(J::jsonDecode(c.text), J::Value(c.v)) << c.text;
    }
}

TEST(XCModJSONTest, ExtensionsCheckTheTopLevelKind) {
    EXPECT_EQ(XCModJSONExtensions::arrayListFromJson("[1]")->size(), 1u);
    EXPECT_EQ(XCModJSONExtensions::hashtableFromJson(R"({"a":1})")->size(), 1u);
    EXPECT_FALSE(XCModJSONExtensions::arrayListFromJson("[").has_value());
    EXPECT_THROW(XCModJSONExtensions::arrayListFromJson("{}"), engine::InvalidOperationException);
    EXPECT_THROW(XCModJSONExtensions::hashtableFromJson("[]"), engine::InvalidOperationException);
    EXPECT_EQ(XCModJSONExtensions::toJson(J::Map{{"n", 2}}), R"({"n":2})");
}

}  // namespace
}  // namespace vorne
