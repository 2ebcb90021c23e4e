/*
 * Checks UTF-8 conversion in both directions. DecodeUtf8 is run twice on the same bytes, once
 * replacing and once dropping what is malformed, and AppendUtf8 is given valid code points and two
 * that cannot be encoded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/utf8.h"

namespace engine {
namespace {

TEST(Utf8, DecodesWholeCharactersAndHandlesTheRestAsAsked) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> replaced;
        std::vector<char32_t> dropped;
    } cases[] = {
        {"ascii and CJK", "a\xE4\xB8\xAD", {U'a', 0x4E2D}, {U'a', 0x4E2D}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, {0x1F600}},
        {"lone continuation", "\x80x", {0xFFFD, U'x'}, {U'x'}},
        {"cut short at the end", "x\xE4\xB8", {U'x', 0xFFFD, 0xFFFD}, {U'x'}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}, {}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, {}},
    };
    for (const Case& c : cases) {
        // Replacement goes byte by byte: the cut-off pair E4 B8 gives two U+FFFD, and a
        // surrogate's three bytes give three.
        EXPECT_EQ(DecodeUtf8(c.bytes, BadUtf8::Replace), c.replaced) << c.name;
        EXPECT_EQ(DecodeUtf8(c.bytes, BadUtf8::Drop), c.dropped) << c.name;
    }
}

TEST(Utf8, EncodesCharactersAndReplacesWhatIsNotOne) {
    struct Case {
        char32_t cp;
        std::string want;
    } cases[] = {
        {U'A', "A"}, {0xE9, "\xC3\xA9"}, {0x4E2D, "\xE4\xB8\xAD"}, {0x1F600, "\xF0\x9F\x98\x80"},
        {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string out;
        // A surrogate or a value past 0x10FFFF comes out as EF BF BD, the encoding of U+FFFD.
        AppendUtf8(out, c.cp);
        EXPECT_EQ(out, c.want) << static_cast<unsigned>(c.cp);
    }
}

}  // namespace
}  // namespace engine
