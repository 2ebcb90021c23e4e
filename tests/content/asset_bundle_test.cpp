// The bundle file format and engine bundles: well-formed files load, anything else gives no
// bundle and a log line; loaded objects outlive a bundle unloaded without them.
#include <gtest/gtest.h>

#include <cstring>

#include "content_fixture.h"
#include "engine/assets/bundle_load_operation.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/text_asset.h"
#include "engine/base/log.h"

namespace content_test {
namespace {

using engine::AssetBundle;
using engine::TextAsset;

// Adds nothing to the player fixture; it only gives these tests a suite name of their own.
class AssetBundleTest : public PlayerFixture {};

TEST_F(AssetBundleTest, LoadsAssetsByPathOrNameAndReusesTheObject) {
    // Three entries share one path, as a picture and its parts do. The binary payload is given its
    // length of 2, since a plain C string would end at the leading zero byte.
    std::vector<engine::BundleEntry> entries = {
        {"DriverMain", "DriverMain.lua", engine::BundleEntryType::Text, ToBytes("return 1")},
        {"atlas", "Assets/GameRes/ui/atlas.png", engine::BundleEntryType::Binary, ToBytes(std::string("\0\1", 2))},
        {"atlas_0", "Assets/GameRes/ui/atlas.png", engine::BundleEntryType::Binary, ToBytes("s0")},
        {"atlas_1", "Assets/GameRes/ui/atlas.png", engine::BundleEntryType::Binary, ToBytes("s1")},
    };
    AssetBundle* b = AssetBundle::FromBytes(engine::WriteBundle("ui.ab", entries));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bundleName(), "ui.ab");
    // Four entries give two names, because a shared path is listed once, in order of first
    // appearance.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"DriverMain.lua", "Assets/GameRes/ui/atlas.png"}));

    auto* byName = b->LoadAsset<TextAsset>("DriverMain");
    auto* byPath = b->LoadAsset<TextAsset>("drivermain.LUA");
    ASSERT_NE(byName, nullptr);
    // Paths are matched without regard to case, and a second load returns the object made by the
    // first.
    EXPECT_EQ(byName, byPath);
    EXPECT_EQ(byName->bytes(), "return 1");
    EXPECT_EQ(b->LoadAsset<TextAsset>("atlas")->bytes(), std::string("\0\1", 2));
    EXPECT_EQ(b->LoadAsset("missing"), nullptr);
    // An entry of that name exists, but asking for the wrong kind gives null just as a missing
    // name does.
    EXPECT_EQ(b->LoadAsset("DriverMain", engine::AssetKind::Manifest), nullptr);

    auto subs = b->LoadWithParts("Assets/GameRes/ui/atlas.png");
    // All entries under the path come back in file order, the main one first.
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0]->name(), "atlas");
    EXPECT_EQ(subs[2]->name(), "atlas_1");
    EXPECT_EQ(b->LoadAllAssets<TextAsset>().size(), 4u);
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysTheLoadedObjects) {
    for (bool unloadAll : {false, true}) {
        AssetBundle* b = AssetBundle::FromBytes(MakeBundle("d", {{"m", "x=1"}}));
        ASSERT_NE(b, nullptr);
        // Both handles are taken before Unload, because the plain pointer must not be used after
        // it.
        engine::Ref<AssetBundle> bundle(b);
        engine::Ref<TextAsset> asset(b->LoadAsset<TextAsset>("m"));
        b->Unload(unloadAll);
        EXPECT_FALSE(bundle) << "the bundle handle reads null after Unload";
        EXPECT_EQ(static_cast<bool>(asset), !unloadAll);
        if (!unloadAll) {
            EXPECT_EQ(asset->bytes(), "x=1");
        }
        // Either way the bundle leaves the list of loaded ones, so the second pass starts clean
        // with the same name.
        EXPECT_TRUE(AssetBundle::AllLoaded().empty());
    }
}

// Every malformed buffer gives no bundle and exactly one error line, and never reads or
// allocates past what the buffer holds (the address sanitizer build checks the first part).
TEST_F(AssetBundleTest, MalformedBuffersGiveNoBundleAndALogLine) {
    const Bytes good = MakeBundle("driver.ab", {{"DriverMain", "print(1)"}, {"a_b", "return {}"}});
    // Works on a copy, so each case differs from the good buffer in one place only.
    auto patched = [&](std::size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // Overwrites four bytes with the lowest first, the order in which the format stores its
    // lengths and counts.
    auto u32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    // Comes to 22: the signature fills bytes 0 to 6, the version 7 and 8, the name's length 9 to
    // 12 and the name 13 to 21. The offsets below depend on this layout and on the names used in
    // the good bundle.
    const std::size_t countAt = 7 + 2 + 4 + 9;  // signature, version, name "driver.ab"
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The huge name length lies near the top of 32 bits, where adding it to a position could wrap
    // around and slip past a bounds check. The type byte is at 58: after the count come a length
    // and the 10 letters of the key, then a length and the 14 of the path.
    std::vector<Case> cases = {
        {"empty", {}},
        {"wrong signature", patched(0, 'X')},
        {"unsupported version", patched(7, 9)},
        {"name longer than the file", u32(9, 0xfffffff0u)},
        {"entry count beyond the file", u32(countAt, 0x7fffffffu)},
        {"first name length lies", u32(countAt + 4, 1000000)},
        {"unknown entry type", patched(countAt + 4 + 4 + 10 + 4 + 14, 77)},
        {"trailing garbage", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"scrambled and not unscrambled", vorne::BundleScramble::Scramble(good, ScrambleKeyBytes())},
    };
    // Cuts at every third byte land inside headers, names and payloads alike. The loop stops short
    // of the full size, so the whole file is not among them.
    for (std::size_t cut = 0; cut < good.size(); cut += 3) {
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    }
    // Shows that the unpatched buffer does load, without which the failures below would prove
    // little.
    ASSERT_NE(AssetBundle::FromBytes(good), nullptr);
    for (const auto& c : cases) {
        // A new capture for each case keeps the count of one from mixing in earlier errors.
        engine::LogCapture log;
        EXPECT_EQ(AssetBundle::FromBytes(c.bytes), nullptr) << c.what;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.what;
    }
}

TEST_F(AssetBundleTest, AsynchronousCreationCompletesOnALaterFrame) {
    auto op = AssetBundle::FromBytesAsync(MakeBundle("d", {{"m", "1"}}));
    auto bad = AssetBundle::FromFileAsync("/nonexistent/driver.ab");
    // Even a small bundle held in memory is not ready at once, so callers must wait or poll.
    EXPECT_FALSE(op->isDone());
    engine::LogCapture log;
    // The two may finish on different frames, so both are awaited. A failed load also counts as
    // done, with a null bundle.
    ASSERT_TRUE(StepUntil([&] { return op->isDone() && bad->isDone(); }));
    ASSERT_NE(op->bundle(), nullptr);
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_NE(op->bundle()->LoadAsset<TextAsset>("m"), nullptr);
    EXPECT_EQ(bad->bundle(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/nonexistent/driver.ab"));
}

TEST_F(AssetBundleTest, LargeBundlesAreParsedOverSeveralFramesWithProgress) {
    std::vector<std::pair<std::string, std::string>> modules;
    // Two full batches and five entries over, so parsing needs at least three frames whatever the
    // batch size is.
    const std::size_t n = engine::BundleLoadOperation::kEntriesPerFrame * 2 + 5;
    for (std::size_t i = 0; i < n; ++i) modules.emplace_back("m" + std::to_string(i), "");
    auto op = AssetBundle::FromBytesAsync(MakeBundle("big", modules));
    std::vector<float> seen;
    // Progress is noted before the test for completion, so the finishing frame is recorded as
    // well.
    ASSERT_TRUE(StepUntil([&] {
        seen.push_back(op->progress());
        return op->isDone();
    }));
    ASSERT_GE(seen.size(), 3u);
    // Progress may stand still between frames but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen[seen.size() - 1], 0.0f);
    EXPECT_EQ(op->bundle()->entryCount(), n);
}

TEST(BundleManifestTest, DependenciesRoundTripAndCyclesEnd) {
    // The links run from a to b and c, from b to c, and from c back to a, so a walk that did not
    // remember visited bundles would not end.
    std::vector<engine::ManifestBundleInfo> infos = {
        {"a", engine::BundleHash::Parse("0123456789abcdef0123456789abcdef"), false, {"b", "c"}},
        {"b", {}, true, {"c"}},
        {"c", {}, false, {"a"}},  // a cycle back to a
        {"d", {}, false, {}},
    };
    auto decoded = engine::BundleManifest::Decode(engine::BundleManifest::Encode(infos));
    ASSERT_TRUE(decoded);
    engine::BundleManifest m(*decoded);
    EXPECT_EQ(m.GetAllDependencies("a"), (std::vector<std::string>{"b", "c"}));
    // Direct dependencies come first and then theirs: c, then a. The walk returns to b through a,
    // but a bundle is not listed as its own dependency.
    EXPECT_EQ(m.GetAllDependencies("b"), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(m.GetDirectDependencies("c"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(m.GetAllDependencies("nope").empty());
    EXPECT_EQ(m.GetAllAssetBundlesWithVariant(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(m.GetAssetBundleHash("a").ToString(), "0123456789abcdef0123456789abcdef");
    // An unknown name gives an invalid hash, and above an empty list, instead of an error.
    EXPECT_FALSE(m.GetAssetBundleHash("zz").isValid());

    Bytes broken = engine::BundleManifest::Encode(infos);
    broken.back() = 9;  // the last dependency index of "c" now points past the list
    // One index out of range rejects the whole manifest and not just the entry that holds it.
    EXPECT_FALSE(engine::BundleManifest::Decode(broken));
    EXPECT_FALSE(engine::BundleManifest::Decode(Bytes{0xff, 0xff, 0xff, 0x7f}));
}

}  // namespace
}  // namespace content_test
