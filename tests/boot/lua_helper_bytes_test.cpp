// LuaHelper's byte operations: Base64, checksums, holders, textures made from bytes and the
// blocking fetch.
#include <gmock/gmock.h>

#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/image_codec.h"
#include "engine/assets/texture2d.h"
#include "engine/web/fake_transport.h"
#include "engine/web/one_shot_fetch.h"
#include "script/state/error.h"
#include "tests/boot/lua_helper_fixture.h"

namespace boot_test {
namespace {

using vorne::LuaHelper;

// Built from the iterator pair, so the length comes from the vector and zero bytes are kept, which
// lets tests compare bytes with strings.
std::string AsText(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// A 3 x 2 RGBA picture as PNG bytes.
std::string SmallPng() {
    // 24 bytes, valued 0, 10, 20 up to 230, so the multiplication stays within one byte.
    std::vector<std::uint8_t> pixels(3 * 2 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 10);
    return AsText(engine::image::EncodePng(pixels.data(), 3, 2, engine::PixelFormat::Rgba8888));
}

TEST(Base64, RoundTripsTheStandardVectors) {
    // Lengths 0 to 6 go through every padding: one byte left over gives two equals signs, two
    // bytes give one, none gives none. The last row has bytes above 0x7F and needs the slash of
    // the alphabet.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\xFD", "//79"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LuaHelper::BytesToBase64(c.bytes), c.text);
        EXPECT_EQ(AsText(LuaHelper::Base64ToBytes(c.text)), c.bytes) << c.text;
    }
    // The blank, the line break and the tab stand before, between and after the two groups Zm9v
    // and YmFy, so skipping has to work at each of those places.
    EXPECT_EQ(AsText(LuaHelper::Base64ToBytes(" Zm9v\r\nYmFy\t")), "foobar") << "white space is skipped";
}

TEST(Base64, RefusesMalformedText) {
    // In order: a length of 3 with padding, missing padding, a single character that cannot make a
    // byte, data after the padding, padding inside a group, a character outside the alphabet, the
    // minus sign of the URL variant, and padding alone.
    for (const char* text : {"Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm=v", "Z!==", "Zm9v-A==", "===="}) {
        EXPECT_THROW(LuaHelper::Base64ToBytes(text), engine::FormatError) << text;
    }
}

TEST_F(LuaHelperTest, ChecksumsOfBytesAndDownloads) {
    env.Global().Set("abc", Download("abc"));
    env.Global().Set("none", Download(""));
    Run(R"(
        nullCrc = Native.LuaHelper.CalcCrc32(nil)
        abcCrc = Native.LuaHelper.CalcCrc32(abc)
        emptyCrc = Native.LuaHelper.CalcCrc32(none)
        bytesCrc = Native.LuaHelper.GetCrc32Hash('abc')
        b64 = Native.LuaHelper.BytesToBase64('a\0b')
        back = Native.LuaHelper.Base64ToBytes(b64)
        ok, bad = pcall(Native.LuaHelper.Base64ToBytes, 'Zg=')
    )");
    // A nil request answers 0 instead of raising, the same figure as an empty download, so scripts
    // cannot tell the two apart by the checksum.
    EXPECT_EQ(Global<std::uint64_t>("nullCrc"), 0u);
    // The standard CRC-32 of "abc"; the download and the plain string must both give it.
    EXPECT_EQ(Global<std::uint64_t>("abcCrc"), 0x352441C2u);
    EXPECT_EQ(Global<std::uint64_t>("emptyCrc"), 0u);
    EXPECT_EQ(Global<std::uint64_t>("bytesCrc"), 0x352441C2u);
    // The length 3 has to be spelled out, since a string made from the bare literal would end at
    // the zero byte. The zero also shows that the text survives the way through Base64 whole.
    EXPECT_EQ(Global<std::string>("back"), std::string("a\0b", 3));
    EXPECT_FALSE(Global<bool>("ok")) << "malformed text is an error for the caller";
}

TEST_F(LuaHelperTest, CopyBytesPackerFillsTheGivenHolderOrANewOne) {
    env.Global().Set("req", Download("payload"));
    // The given holder starts with 2 bytes, fewer than the 7 of the payload. `sameContent`
    // compares the array of the returned holder with that of the given one, and the call with nil
    // must come back with a holder of its own.
    Run(R"(
        mine = Native.BytesPacker()
        mine:Init(2)
        back = Native.LuaHelper.CopyBytesPacker(req, mine)
        fresh = Native.LuaHelper.CopyBytesPacker(req, nil)
        sameContent = back._bs == mine._bs
        freshBytes = fresh._bs
    )");
    EXPECT_TRUE(Global<bool>("sameContent"));
    EXPECT_EQ(Global<std::string>("freshBytes"), "payload");
}

TEST_F(LuaHelperTest, TexturesLoadImagesAndRawPixelsFromHolders) {
    vorne::BytesPacker png;
    png._bs = SmallPng();
    env.Global().Set("png", &png);
    // The junk is tried first, while the texture still measures 8 x 8, so a changed width would
    // betray the failed decode. The raw texture has 2 x 1 pixels of four bytes, which the repeated
    // string fills exactly with 8; the 3 bytes of `short` must raise.
    Run(R"(
        tex = Native.Engine.Texture2D(8, 8)
        junk = Native.BytesPacker(); junk._bs = 'not an image'
        badLoad = Native.LuaHelper.Texture2DLoadImage(tex, junk, false)
        badW = tex.width
        goodLoad = Native.LuaHelper.Texture2DLoadImage(tex, png, true)
        w, h, readable = tex.width, tex.height, tex.isReadable
        raw = Native.Engine.Texture2D(2, 1)
        pixels = Native.BytesPacker(); pixels._bs = string.rep('\1\2\3\4', 2)
        Native.LuaHelper.Texture2DLoadRawImage(raw, pixels)
        short = Native.BytesPacker(); short._bs = 'xyz'
        rawOk = pcall(Native.LuaHelper.Texture2DLoadRawImage, raw, short)
    )");
    EXPECT_EQ(Global<int>("badLoad"), 0);
    EXPECT_EQ(Global<int>("badW"), 8) << "a failed decode leaves the texture as it was";
    EXPECT_EQ(Global<int>("goodLoad"), 1);
    EXPECT_EQ(Global<int>("w"), 3);
    EXPECT_EQ(Global<int>("h"), 2);
    // The third argument of the successful load was true, and the texture gives up its readable
    // pixels for it.
    EXPECT_FALSE(Global<bool>("readable"));
    EXPECT_FALSE(Global<bool>("rawOk"));
}

TEST_F(LuaHelperTest, GetTextureByByteDecodesOrAnswersNil) {
    env.Global().Set("png64", LuaHelper::BytesToBase64(SmallPng()));
    env.Global().Set("junk64", LuaHelper::BytesToBase64("not an image at all"));
    // The store is shared by the whole process and may hold assets of other tests, so only the
    // difference counts.
    const std::size_t before = engine::AssetStore::Count();
    Run(R"(
        tex = Native.LuaHelper.GetTextureByByte(png64, 16, 16)
        w, h = tex.width, tex.height
        junk = Native.LuaHelper.GetTextureByByte(junk64, 16, 16)
        junkIsNil = junk == nil
    )");
    EXPECT_EQ(Global<int>("w"), 3) << "the image's own size wins";
    EXPECT_EQ(Global<int>("h"), 2);
    EXPECT_TRUE(Global<bool>("junkIsNil"));
    EXPECT_EQ(engine::AssetStore::Count(), before + 1) << "nothing is kept for the failed decode";
}

TEST_F(LuaHelperTest, GetTextureByByteChecksTheSizeFirst) {
    env.Global().Set("png64", LuaHelper::BytesToBase64(SmallPng()));
    // The picture itself is valid, so a refusal can only come from the size. 100000 x 100000 is 10
    // billion pixels and INT_MAX squared is larger still, both beyond what a 32-bit product can
    // hold.
    const std::string sizes[] = {"0, 4", "4, 0", "-1, 4", "100000, 100000",
                                 std::to_string(INT_MAX) + ", " + std::to_string(INT_MAX)};
    for (const std::string& s : sizes) {
        Run("ok = pcall(Native.LuaHelper.GetTextureByByte, png64, " + s + ")");
        EXPECT_FALSE(Global<bool>("ok")) << s;
    }
    Run("ok = pcall(Native.LuaHelper.GetTextureByByte, 'Zg=', 4, 4)");
    EXPECT_FALSE(Global<bool>("ok")) << "malformed Base64";
}

// ---- blocking fetch -----------------------------------------------------------------------------

class BlockingFetch : public LuaHelperTest {
protected:
    // The transport is global, so the fake has to be removed or later tests would talk to it. The
    // base class then restores w3FetchLimit, which one test here lowers.
    void TearDown() override {
        engine::SetTransport(nullptr);
        LuaHelperTest::TearDown();
    }
    std::shared_ptr<engine::FakeTransport> Fake() {
        auto fake = std::make_shared<engine::FakeTransport>();
        engine::SetTransport(fake);
        return fake;
    }
};

TEST_F(BlockingFetch, LocalFilesAreReadWithoutAnyFrame) {
    scratch.Write("data.bin", std::string("x\0y", 3));
    const struct {
        std::string url;
        bool found;
    } cases[] = {{"file://" + PathOf("data.bin"), true}, {PathOf("data.bin"), true},
                 {"file://" + PathOf("missing.bin"), false}, {PathOf("missing.bin"), false}};
    for (const auto& c : cases) {
        env.Global().Set("url", c.url);
        // The nil checks are made in Lua, where a missing value and an empty string stay distinct.
        // On success `err` is nil, on failure `bytes` is.
        Run("err, bytes = Native.LuaHelper.ReadAllBytesByW3(url, 0); bytesNil = bytes == nil; errNil = err == nil");
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Global<bool>("errNil"), c.found);
        EXPECT_EQ(Global<bool>("bytesNil"), !c.found);
        if (c.found) {
            EXPECT_EQ(Global<std::string>("bytes"), std::string("x\0y", 3));
        } else {
            EXPECT_THAT(Global<std::string>("err"), ::testing::HasSubstr("missing.bin"));
        }
    }
}

TEST_F(BlockingFetch, AnswersOfTheTransportBecomeBytesOrErrorTexts) {
    auto fake = Fake();
    engine::FakeResponse ok;
    ok.body = {'h', 'i'};
    ok.chunks = {1};
    fake->Respond("http://host.test/ok", ok);
    engine::FakeResponse refused;
    refused.refuse = true;
    fake->Respond("http://host.test/refused", refused);
    // Three outcomes in one script: bytes, an address the fake has no answer for, whose error text
    // carries 404, and a refused connection. A nil holder in the packer form is accepted and is no
    // error.
    Run(R"(
        e1, b1 = Native.LuaHelper.ReadAllBytesByW3('http://host.test/ok', 5)
        e2, b2 = Native.LuaHelper.ReadAllBytesByW3('http://host.test/missing', 5)
        e3, b3 = Native.LuaHelper.ReadAllBytesByW3('http://host.test/refused', 5)
        holder = Native.BytesPacker()
        e4 = Native.LuaHelper.ReadAllBytesPackerByW3('http://host.test/ok', holder, 5)
        e5 = Native.LuaHelper.ReadAllBytesPackerByW3('http://host.test/ok', nil, 5)
        ok = e1 == nil and b1 == 'hi' and b2 == nil and b3 == nil and e4 == nil and holder._bs == 'hi' and e5 == nil
    )");
    EXPECT_TRUE(Global<bool>("ok"));
    EXPECT_THAT(Global<std::string>("e2"), ::testing::HasSubstr("404"));
    EXPECT_EQ(Global<std::string>("e3"), "Connection refused");
}

TEST_F(BlockingFetch, AFetchThatNeverEndsIsGivenUp) {
    auto fake = Fake();
    engine::FakeResponse held;
    held.body = {'x'};
    held.hold = true;
    fake->Respond("http://host.test/held", held);
    // 30 milliseconds keep the test short, as each of the three fetches below has to run into this
    // limit.
    LuaHelper::w3FetchLimit = std::chrono::milliseconds(30);
    // Zero, a negative and a positive wait all end the same way, so the script's argument cannot
    // keep a fetch alive past the limit.
    for (const char* wait : {"0", "-5", "7"}) {
        Run(std::string("err, bytes = Native.LuaHelper.ReadAllBytesByW3('http://host.test/held', ") + wait +
            "); bytesNil = bytes == nil");
        EXPECT_THAT(Global<std::string>("err"), ::testing::HasSubstr("did not end")) << wait;
        EXPECT_TRUE(Global<bool>("bytesNil"));
    }
    EXPECT_TRUE(fake->aborted("http://host.test/held"));
}

// A plain TEST without the fixture, so there is no frame driver here: the fetch has to finish
// inside Wait by itself. The 30 seconds are an upper bound, not a delay.
TEST(OneShotFetchAlone, EndsWhileTheMainThreadQueueIsNeverDrained) {
    vorne_test::ScratchFolder scratch("one-shot");
    scratch.Write("f.txt", "content");
    engine::OneShotFetch fetch((scratch.path() / "f.txt").string());
    ASSERT_TRUE(fetch.Wait(std::chrono::seconds(30), std::chrono::milliseconds(0)));
    EXPECT_EQ(fetch.error(), "");
    EXPECT_EQ(AsText(fetch.bytes()), "content");
}

}  // namespace
}  // namespace boot_test
