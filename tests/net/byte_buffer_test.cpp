// ByteBuffer: byte layouts, reading the rest, misuse, and the same through the scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "content/net/byte_buffer.h"
#include "engine/base/exception.h"
#include "net_fixture.h"

using ::testing::HasSubstr;

namespace {

using vorne::ByteBuffer;
using Bytes = std::vector<std::uint8_t>;

// Integers are laid out with the low byte first, but floats and doubles with the high byte first,
// so the two groups cannot share one byte order. Bytes and text are written as they are, with no
// length in front and no terminator.
TEST(ByteBuffer, WriteLayouts) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*write)(ByteBuffer&);
        Bytes bytes;
    };
    const Case cases[] = {
        {"int 1", [](ByteBuffer& b) { b.WriteInt(1); }, {0x01, 0x00, 0x00, 0x00}},
        {"int -2", [](ByteBuffer& b) { b.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"float 1", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"double 1", [](ByteBuffer& b) { b.WriteDouble(1.0); },
         {0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"short", [](ByteBuffer& b) { b.WriteShort(0xABCD); }, {0xCD, 0xAB}},
        {"long", [](ByteBuffer& b) { b.WriteLong(0x0102030405060708); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"byte", [](ByteBuffer& b) { b.WriteByte(0xFF); }, {0xFF}},
        {"bytes with a zero", [](ByteBuffer& b) { b.WriteBytes(std::string("a\0b", 3)); },
         {'a', 0, 'b'}},
        {"text", [](ByteBuffer& b) { b.WriteString("连"); }, {0xE8, 0xBF, 0x9E}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ByteBuffer b;
        k.write(b);
        EXPECT_EQ(b.ToBytes(), k.bytes);
    }
}

TEST(ByteBuffer, ReadsValuesAndTheRest) {
    // A buffer made from bytes is a reader. 01 00 is 1 with the low byte first and 3F 80 00 00 is
    // 1.0 with the high byte first, which uses up all six bytes. ReadBytes then gives an empty
    // result instead of raising.
    ByteBuffer r(Bytes{0x01, 0x00, 0x3F, 0x80, 0x00, 0x00});
    EXPECT_EQ(r.ReadShort(), 1);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
    EXPECT_EQ(r.ReadBytes(), Bytes{});  // fully read

    // ReadString takes everything left, not a counted piece, so the second call finds nothing and
    // returns an empty string.
    ByteBuffer s(std::string_view("abcd"));
    EXPECT_EQ(s.ReadByte(), 'a');
    EXPECT_EQ(s.ReadString(), "bcd");
    EXPECT_EQ(s.ReadString(), "");

    // The smallest integers set the sign bit, which a wrong byte order or width would misplace.
    // -0.5 has an exact binary form, so comparing for equality is sound.
    ByteBuffer w;
    w.WriteLong(std::numeric_limits<std::int64_t>::min());
    w.WriteDouble(-0.5);
    w.WriteInt(std::numeric_limits<std::int32_t>::min());
    ByteBuffer back(w.ToBytes());
    EXPECT_EQ(back.ReadLong(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(back.ReadDouble(), -0.5);
    EXPECT_EQ(back.ReadInt(), std::numeric_limits<std::int32_t>::min());
}

// Taking the bytes neither empties nor ends the writer, so later writes go on behind the earlier
// ones.
TEST(ByteBuffer, ToBytesTwiceGivesEverythingSoFar) {
    ByteBuffer w;
    w.WriteByte(1);
    EXPECT_EQ(w.ToBytes(), Bytes{1});
    w.WriteByte(2);
    EXPECT_EQ(w.ToBytes(), (Bytes{1, 2}));
}

TEST(ByteBuffer, ReadStringDecodesUtf8) {
    struct Case {
        std::string in, out;
    };
    // Bytes that are not UTF-8 come out as U+FFFD, EF BF BD. A sequence cut short gives one of
    // them, and the three bytes of a surrogate give three. The literals around "b" are split
    // because a hex escape would otherwise take the b as another digit, and the text with a zero
    // byte needs its length given.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xE8\xBF\x9E\xE6\x8E\xA5", "\xE8\xBF\x9E\xE6\x8E\xA5"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE8\xBF", "\xEF\xBF\xBD"},                  // truncated: one replacement
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is not text
        {std::string("\0z", 2), std::string("\0z", 2)},
    };
    for (const Case& k : cases) {
        ByteBuffer r(std::string_view(k.in));
        EXPECT_EQ(r.ReadString(), k.out);
    }
}

TEST(ByteBuffer, MisuseFails) {
    ByteBuffer r(Bytes{1, 2, 3});
    // Three bytes are too few for an int, so the length must be checked before the read position
    // moves. Running out of data is an IoError, while using the buffer in the wrong direction is
    // an InvalidStateError.
    EXPECT_THROW(r.ReadInt(), engine::IoError);
    EXPECT_EQ(r.ReadByte(), 1);  // the failed read moved nothing
    EXPECT_THROW(r.WriteByte(1), engine::InvalidStateError);
    EXPECT_THROW(r.ToBytes(), engine::InvalidStateError);

    // A buffer made without data is a writer, so reading from it is refused by its mode, whatever
    // it holds.
    ByteBuffer w;
    EXPECT_THROW(w.ReadByte(), engine::InvalidStateError);
    // Closing also ends access to what was written, so ToBytes has to be called before Close.
    w.Close();
    w.Close();  // a second close does nothing
    EXPECT_THROW(w.WriteInt(1), engine::InvalidStateError);
    EXPECT_THROW(w.ToBytes(), engine::InvalidStateError);
    r.Close();
    // Two bytes are still unread here, but a closed reader refuses even the call that otherwise
    // accepts any amount left.
    EXPECT_THROW(r.ReadBytes(), engine::InvalidStateError);
}

class ByteBufferScriptTest : public vorne_test::NetTest {};

TEST_F(ByteBufferScriptTest, BuildsAndParsesFromTheScripts) {
    // The results are left as globals because the checks below read them from C++. The escapes
    // stand in a raw string, so Lua turns them into bytes, not C++. A nil argument must make a
    // writer, just like no argument.
    Run(R"(
        local w = Native.ByteBuffer()
        w:WriteByte(7) w:WriteShort(65535) w:WriteInt(-3) w:WriteLong(1 << 40)
        w:WriteFloat(1.5) w:WriteDouble(-2.25) w:WriteBytes("\0\1") w:WriteString("尾")
        bytes = w:ToBytes()
        local r = Native.ByteBuffer(bytes)
        values = { r:ReadByte(), r:ReadShort(), r:ReadInt(), r:ReadLong(), r:ReadFloat(),
                   r:ReadDouble() }
        rest = r:ReadString()
        ok, err = pcall(function() return r:ReadByte() end)
        local n = Native.ByteBuffer(nil)
        n:WriteByte(1)
        nilIsWriter = n:ToBytes() == "\1"
        okw, errw = pcall(function() r:WriteByte(1) end)
    )");
    const script::Table g = env.Global();
    // The writes follow each other without padding and come to 32 bytes; the last character takes
    // three bytes in UTF-8.
    EXPECT_EQ(g.Get<std::string>("bytes").size(), 1u + 2 + 4 + 8 + 4 + 8 + 2 + 3);
    const script::Table v = g.Get<script::Table>("values");
    EXPECT_EQ(v.Get<int>(1), 7);
    EXPECT_EQ(v.Get<int>(2), 65535);
    EXPECT_EQ(v.Get<int>(3), -3);
    EXPECT_EQ(v.Get<std::int64_t>(4), std::int64_t{1} << 40);
    EXPECT_EQ(v.Get<double>(5), 1.5);
    EXPECT_EQ(v.Get<double>(6), -2.25);
    // The two raw bytes and the three of the text come back as one string, since nothing in the
    // buffer marks where one write ended.
    EXPECT_EQ(g.Get<std::string>("rest"), std::string("\0\1尾", 5));
    EXPECT_FALSE(g.Get<bool>("ok"));
    EXPECT_THAT(g.Get<std::string>("err"), HasSubstr("read past the end"));
    EXPECT_TRUE(g.Get<bool>("nilIsWriter"));
    EXPECT_FALSE(g.Get<bool>("okw"));
}

TEST_F(ByteBufferScriptTest, ConnectorSurfaceIsReachable) {
    Run(R"(
        s = Native.Connector.SocketState
        states = { s.init, s.connecting, s.connected, s.disconnected }
        masks = { Native.Connector.SEND_EXCPTION_MASK, Native.Connector.RECEIVE_EXCEPTION_MASK,
                  Native.Connector.BS_LEN_COUNT }
        local c = Native.Connector()
        first = c.State
    )");
    const script::Table g = env.Global();
    const script::Table s = g.Get<script::Table>("states");
    // Lua tables count from 1 and the states from 0, hence the i - 1. Scripts compare against
    // these numbers directly, so changing their order would break them.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.Get<int>(i), i - 1);
    const script::Table m = g.Get<script::Table>("masks");
    // The two masks are separate bits, so one code can carry both failures at once as 3.
    EXPECT_EQ(m.Get<int>(1), 1);
    EXPECT_EQ(m.Get<int>(2), 2);
    EXPECT_EQ(m.Get<int>(3), 4);
    EXPECT_EQ(g.Get<int>("first"), 0);
}

}  // namespace
