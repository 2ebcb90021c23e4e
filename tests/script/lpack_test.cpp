/*
 * Packs Lua values into binary strings and reads them back with the lpack module. The fixture
 * registers the module as a built-in and loads it with require, so every check goes through Lua.
 * The tests cover values that survive the round trip, the exact byte layout, the start position of
 * unpack, and the errors for input that is too short or values that do not fit.
 */
#include <gmock/gmock.h>

#include <string>

#include "script/modules/lpack.h"
#include "lua_fixture.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

class LpackTest : public LuaTest {
protected:
    void SetUp() override {
        env.AddBuiltin("lpack", &OpenLpack);
        Run("lpack = require('lpack')");
    }
};

struct RoundTrip {
    const char* fmt;
    // Pasted into the chunk as source text, so one entry can supply several values.
    const char* values;  // Lua expression list
    int bytes;
};

TEST_F(LpackTest, RoundTrips) {
    // Sizes add up without padding: "Bs1d" takes 1 + (1 + 2) + 8 = 12 bytes. A number after s is
    // the size of the length prefix, with 4 bytes as the default, so an empty string still takes
    // 4. After i it is a repeat count, and after c a fixed width. The "L" case gives back -1
    // because Lua's integers are signed.
    const RoundTrip cases[] = {
        {"b B", "-128, 255", 2},
        {"h H", "-32768, 65535", 4},
        {"i I", "-2147483648, 4294967295", 8},
        {"l", "math.mininteger", 8},
        {"L", "-1", 8},
        {"f", "1.5", 4},
        {"d", "-0.1", 8},
        {"s1", "'abc'", 4},
        {"s2", "'a\\0b'", 5},
        {"s", "''", 4},
        {"c4", "'ab'", 4},
        {"i3", "1, 2, 3", 12},
        {"Bs1d", "7, 'zz', 2.25", 12},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.fmt);
        const std::string f = std::string("'") + c.fmt + "'";
        Run("packed = lpack.pack(" + f + ", " + c.values + ")");
        EXPECT_EQ(Eval<int>("#packed"), c.bytes);
        Run("expected = table.pack(" + std::string(c.values) + ")\n"
            "got = table.pack(lpack.unpack(packed, " + f + "))");
        // unpack returns the next position after the values, hence one result more.
        EXPECT_EQ(Eval<int>("got.n"), Eval<int>("expected.n") + 1);
        EXPECT_EQ(Eval<int>("got[got.n]"), c.bytes + 1);  // next position
        for (int i = 1; i <= Eval<int>("expected.n"); ++i) {
            const std::string e = "expected[" + std::to_string(i) + "]";
            const std::string g = "got[" + std::to_string(i) + "]";
            if (std::string(c.fmt).find('c') != std::string::npos) {
                // A short string comes back filled with zero bytes: 'ab' returns as 'ab\0\0'. The
                // width 4 is fixed here, so another c width in the table would need this line
                // changed.
                EXPECT_TRUE(Eval<bool>(g + " == " + e + " .. ('\\0'):rep(4 - #" + e + ")"));
            } else {
                EXPECT_TRUE(Eval<bool>(g + " == " + e)) << i;
            }
        }
    }
}

TEST_F(LpackTest, LittleEndianLayout) {
    EXPECT_TRUE(Eval<bool>("lpack.pack('I', 0x01020304) == '\\4\\3\\2\\1'"));
    EXPECT_TRUE(Eval<bool>("lpack.pack('s2', 'x') == '\\1\\0x'"));
    EXPECT_TRUE(Eval<bool>("lpack.pack('c', 'raw\\0') == 'raw\\0'"));
}

TEST_F(LpackTest, PositionAndRest) {
    // Starting at byte 2, B reads 2 and c without a width takes the rest. The next position is 5,
    // one past the end.
    Run("a, b, nxt = lpack.unpack('\\1\\2\\3\\4', 'B c', 2)");
    EXPECT_EQ(Eval<int>("a"), 2);
    EXPECT_TRUE(Eval<bool>("b == '\\3\\4'"));
    EXPECT_EQ(Eval<int>("nxt"), 5);
    // Position 3 is just past the two bytes and still valid. The empty format reads nothing, so
    // only the position is returned.
    EXPECT_EQ(Eval<int>("select('#', lpack.unpack('ab', '', 3))"), 1);
    EXPECT_THAT(ErrorOf("lpack.unpack('ab', 'B', 4)"), HasSubstr("initial position out of string"));
    EXPECT_THAT(ErrorOf("lpack.unpack('ab', 'B', 0)"), HasSubstr("initial position out of string"));
}

TEST_F(LpackTest, ShortInputIsAnErrorNeverAnOverread) {
    // Some cases lack the value itself, others part of the length prefix, and others the bytes
    // that a complete prefix promises.
    const char* cases[][2] = {
        {"''", "'B'"},
        {"'\\1'", "'h'"},
        {"'\\1\\2\\3'", "'i'"},
        {"'\\1\\2\\3\\4\\5\\6\\7'", "'d'"},
        {"'\\5\\0\\0\\0abc'", "'s'"},     // length says 5, 3 bytes follow
        {"'\\255'", "'s1'"},
        {"'\\1'", "'s2'"},
        {"'abc'", "'c4'"},
        {"'\\1\\2'", "'B3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1]);
        EXPECT_THAT(ErrorOf(std::string("lpack.unpack(") + c[0] + ", " + c[1] + ")"), HasSubstr("data too short"));
    }
}

TEST_F(LpackTest, ValuesThatDoNotFitAreRefused) {
    // Several cases sit just past a limit: 256 for B, -129 for b, and 256 characters for s1, whose
    // one-byte length ends at 255. A missing value gets the same error as one of the wrong type.
    const char* cases[][2] = {
        {"lpack.pack('B', 256)", "out of range for 'B'"},
        {"lpack.pack('b', -129)", "out of range for 'b'"},
        {"lpack.pack('H', -1)", "out of range for 'H'"},
        {"lpack.pack('i', 1.5)", "no integer representation"},
        {"lpack.pack('i', 0/0)", "no integer representation"},
        {"lpack.pack('i', 'x')", "integer expected"},
        {"lpack.pack('f', 1e300)", "out of range for 'f'"},
        {"lpack.pack('s1', ('x'):rep(256))", "longer than 's1'"},
        {"lpack.pack('c2', 'abc')", "longer than 'c2'"},
        {"lpack.pack('q', 1)", "invalid format option 'q'"},
        {"lpack.pack('s3', 'a')", "invalid length size"},
        {"lpack.pack('i99999999999', 1)", "too large"},
        {"lpack.pack('i')", "integer expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_THAT(ErrorOf(c[0]), HasSubstr(c[1])) << ErrorOf(c[0]);
    }
    // Infinity is accepted although 1e300 is refused, so the range check for f must let it
    // through. The comparison uses only unpack's first result.
    EXPECT_TRUE(Eval<bool>("lpack.unpack(lpack.pack('f', math.huge), 'f') == math.huge"));
}

}  // namespace
}  // namespace script::testing
