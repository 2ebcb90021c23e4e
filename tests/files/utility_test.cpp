/*
 * Checks small utility helpers against fixed expected values: checksums, byte and text conversion,
 * query string parsing, version comparison, 32-bit operations and stream copying. Byte input given
 * as text goes through one shared converter, and error paths are tested through thrown argument
 * errors, empty optionals or captured log lines, depending on the helper. The tests share no
 * mutable state, so they can run in any order.
 */
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/build_utils.h"
#include "core/util/crc32.h"
#include "core/util/data_utils.h"
#include "core/util/extend_utility.h"
#include "core/host/lua_static_tools.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"

namespace {

using vorne::BuildUtils;
using vorne::Crc32;
using vorne::DataUtils;
using vorne::LuaStaticTools;

// A literal passed here becomes a string_view that ends at its first NUL, while a std::string
// keeps its full length.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Crc32, KnownValuesAndContinuation) {
    EXPECT_EQ(Crc32::Calc(Bytes("abc"), 0, 0), 0x352441C2u);
    EXPECT_EQ(Crc32::Calc(Bytes("123456789"), 0, 0), 0xCBF43926u);
    EXPECT_EQ(Crc32::Calc(Bytes(""), 0, 0), 0u);
    // An offset at or past the end leaves nothing to add, so the seed 1234 comes back unchanged;
    // only a negative offset throws.
    EXPECT_EQ(Crc32::Calc(Bytes("abc"), 1234, 3), 1234u);   // offset at the end
    EXPECT_EQ(Crc32::Calc(Bytes("abc"), 1234, 99), 1234u);  // past the end
    EXPECT_EQ(Crc32::Calc(Bytes("xabc"), 0, 1), 0x352441C2u);
    EXPECT_THROW(Crc32::Calc(Bytes("abc"), 0, -1), engine::ArgumentError);

    // A finished checksum can seed the next call: "1234" followed by "56789" must equal the
    // checksum of "123456789" taken in one go.
    const auto first = Crc32::Calc(Bytes("1234"), 0, 0);
    EXPECT_EQ(Crc32::Calc(Bytes("56789"), first, 0), 0xCBF43926u);

    // The native-bytes form gives the same checksum in a 64-bit word.
    const std::string s = "123456789";
    // The span only views the characters of s, so s has to outlive it.
    const std::span<const std::byte> native(reinterpret_cast<const std::byte*>(s.data()), s.size());
    EXPECT_EQ(Crc32::Calc(native, 0ull, 0), 0xCBF43926ull);
    EXPECT_EQ(Crc32::Calc(native, 77ull, 9), 77ull);
    // Equal addresses show that the table is handed out by reference to one object and not rebuilt
    // or copied per call.
    EXPECT_EQ(&Crc32::GetCRC32Table(), &Crc32::GetCRC32Table());
    EXPECT_EQ(Crc32::GetCRC32Table()[1], 0x77073096u);
}

TEST(DataUtils, CopyBytesChecksBothRanges) {
    std::vector<std::uint8_t> to(5, 0);
    // Takes two bytes from source offset 2, "cd", and puts them at indexes 1 and 2; the bytes
    // around them must stay 0.
    DataUtils::CopyBytes(to, 1, Bytes("abcd"), 2, 2);
    EXPECT_EQ(to, (std::vector<std::uint8_t>{0, 'c', 'd', 0, 0}));
    DataUtils::CopyBytes(to, 5, Bytes("ab"), 2, 0);  // empty copy at the ends
    // Each row breaks one rule against 5 target and 4 source bytes: 4+2 runs past the target, 3+2
    // past the source, then one negative value each. The last row shows that offset 6 is refused
    // even with a count of 0, whereas offset 5 above is accepted.
    const struct {
        int offsetTo, offsetFrom, count;
    } bad[] = {{4, 0, 2}, {0, 3, 2}, {-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {6, 0, 0}};
    for (const auto& b : bad) {
        EXPECT_THROW(DataUtils::CopyBytes(to, b.offsetTo, Bytes("abcd"), b.offsetFrom, b.count),
                     engine::ArgumentError);
    }
}

TEST(DataUtils, TextConversions) {
    EXPECT_EQ(DataUtils::StringToBytes("中"), Bytes("\xE4\xB8\xAD"));
    EXPECT_EQ(DataUtils::StringToUTFBytes("a\0b"), Bytes("a"));
    // In the truncated case both leftover bytes, E4 and B8, get a replacement character of their
    // own, not one for the pair.
    const std::pair<std::string, std::string> cases[] = {
        {"  hi \r\n", "hi"},
        {"\xE3\x80\x80全角\xC2\xA0", "全角"},  // ideographic space and no-break space trimmed
        {"a b", "a b"},
        {"x\xFFy", "x\xEF\xBF\xBDy"},  // a malformed byte becomes U+FFFD
        {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {" \t ", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DataUtils::BytesToString(Bytes(in)), out) << in;
}

TEST(DataUtils, HttpGetInfo) {
    // The first value of a repeated key wins, so a stays "1", and "c" is dropped because it has no
    // equals sign.
    const auto info = DataUtils::HttpGetInfo("a=1&b=2&a=3&c");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
    // The value ends at the second equals sign, so "w" is lost. An empty key or an empty value is
    // still stored, and percent escapes stay undecoded.
    EXPECT_EQ(DataUtils::HttpGetInfo("k=v=w&=e&x=")->at("k"), "v");
    EXPECT_EQ(DataUtils::HttpGetInfo("k=v=w&=e&x=")->at(""), "e");
    EXPECT_EQ(DataUtils::HttpGetInfo("k=v=w&=e&x=")->at("x"), "");
    EXPECT_EQ(DataUtils::HttpGetInfo("q=%20")->at("q"), "%20");
    // Empty input gives no map at all, while input made only of separators gives a map with no
    // entries; callers have to tell the two apart.
    EXPECT_FALSE(DataUtils::HttpGetInfo("").has_value());
    EXPECT_TRUE(DataUtils::HttpGetInfo("&&")->empty());
}

TEST(BuildUtils, CheckIsNewVersion) {
    struct Case {
        const char* client;
        const char* server;
        bool newer;
    };
    // Parts compare as numbers, so 10 beats 9. A fourth part is ignored even when it is not a
    // number, blanks around a part are tolerated, and a client with only two parts is never
    // offered an update, without any log line.
    const Case cases[] = {
        {"1.2.3", "1.2.4", true},   {"1.10.0", "1.9.9", false}, {"1.2", "1.3.0", false},
        {"1.2.3", "1.2.3", false},  {"1.2.3.9", "1.2.3.1", false}, {"1.2.3", "2.0.0", true},
        {"2.0.0", "1.9.9", false},  {" 1.2.3", "1.2. 4", true},  {"1.2.3", "1.3.0.beta", true},
    };
    for (const auto& c : cases) {
        // A fresh capture per case keeps the messages of one case out of the count for the next.
        engine::LogCapture log;
        EXPECT_EQ(BuildUtils::CheckIsNewVersion(c.client, c.server), c.newer) << c.client << " " << c.server;
        EXPECT_EQ(log.Count(), 0u);
    }
    // The bad parts are a letter, an empty part, a number too large for 32 bits and a doubled
    // sign. Each must answer false and log an error instead of throwing.
    for (const char* bad : {"1.x.3", "1..3", "1.2.99999999999", "1.+-2.3"}) {
        engine::LogCapture log;
        EXPECT_FALSE(BuildUtils::CheckIsNewVersion("1.2.3", bad)) << bad;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 std::string("parse version error. clientversion: 1.2.3 serverversion: ") + bad + "\n "))
            << bad;
    }
}

TEST(LuaStaticTools, BitOperations) {
    // Shift counts are taken modulo 32: 33 becomes 1, so 1 turns into 2, and below 36 becomes 4,
    // so 256 turns into 16.
    EXPECT_EQ(LuaStaticTools::LShift(1, 33), 2);
    EXPECT_EQ(LuaStaticTools::LShift(1, 31), INT32_MIN);
    EXPECT_EQ(LuaStaticTools::LShift(3, -1), INT32_MIN);  // -1 mod 32 is 31
    // Right shifts keep the sign, so INT32_MIN moved by 31 fills with ones and gives -1.
    EXPECT_EQ(LuaStaticTools::RShift(-8, 1), -4);
    EXPECT_EQ(LuaStaticTools::RShift(INT32_MIN, 31), -1);
    EXPECT_EQ(LuaStaticTools::RShift(256, 36), 16);
    EXPECT_EQ(LuaStaticTools::And(0b1100, 0b1010), 0b1000);
    EXPECT_EQ(LuaStaticTools::Or(0b1100, 0b1010), 0b1110);
    EXPECT_EQ(LuaStaticTools::Not(0), -1);
    // Each entry is a bit position: 0 gives 1, 3 gives 8, and 35 wraps to 3 and sets the same bit
    // again, so the result is 9. In the last case 31 and -1 both name the sign bit.
    EXPECT_EQ(LuaStaticTools::OrLShift({0, 3, 35}), 9);
    EXPECT_EQ(LuaStaticTools::OrLShift({}), 0);
    EXPECT_EQ(LuaStaticTools::OrLShift({31, -1}), INT32_MIN);
}

TEST(ExtendUtility, CopyToCopiesTheRest) {
    std::string data(40000, '\0');
    // The pattern repeats every 251 bytes, which does not line up with power-of-two block sizes,
    // so a block that is lost or copied twice would show up.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    std::istringstream in(data);
    // Moving the read position first proves that the copy starts where the stream stands and does
    // not rewind it.
    in.ignore(5);
    std::ostringstream out;
    vorne::ExtendUtility::CopyTo(in, out);
    EXPECT_EQ(out.str(), data.substr(5));
}

}  // namespace
