// The bytes of bundle entries arrive whole, whichever road the bundle took (memory, a file read
// in one go, a buffer shared with the streaming reader): zero bytes, bytes above 127 and empty
// payloads included, and the reader's content stays readable after its bundle was made.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/web/download_handler_encrypted_asset_bundle.h"
#include "content_fixture.h"
#include "engine/assets/text_asset.h"
#include "engine/base/log.h"
#include "tests/support/scratch_folder.h"

namespace content_test {
namespace {

using engine::AssetBundle;
using engine::TextAsset;

// Payloads a byte-by-byte or text-minded copy would get wrong.
std::vector<std::string> Payloads() {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    std::string big(100000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) ^ (i >> 7));
    return {std::string("a\0b\0\0c", 6), std::string(), all, std::string(3, '\0'), "\xEF\xBB\xBFtext", big};
}

Bytes BundleOf(const std::vector<std::string>& payloads) {
    std::vector<engine::BundleEntry> entries;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        const auto type = i % 2 ? engine::BundleEntryType::Text : engine::BundleEntryType::Binary;
        entries.push_back({"e" + std::to_string(i), "Assets/e" + std::to_string(i) + ".bytes", type, ToBytes(payloads[i])});
    }
    return engine::WriteBundle("bytes.ab", entries);
}

void ExpectPayloads(AssetBundle* b, const std::vector<std::string>& payloads) {
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->entryCount(), payloads.size());
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        auto* t = b->LoadAsset<TextAsset>("e" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->bytes(), payloads[i]);
        EXPECT_EQ(t->size(), payloads[i].size());
    }
}

class BundleBytes : public PlayerFixture {};

TEST_F(BundleBytes, EveryRoadGivesTheEntriesByteForByte) {
    const auto payloads = Payloads();
    const Bytes bundle = BundleOf(payloads);

    ExpectPayloads(AssetBundle::FromBytes(bundle), payloads);

    vorne_test::ScratchFolder scratch;
    const std::string path = (scratch.path() / "bytes.ab").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bundle.data()),
                                                static_cast<std::streamsize>(bundle.size()));
    ExpectPayloads(AssetBundle::FromFile(path), payloads);
    {
        engine::LogCapture log;
        EXPECT_EQ(AssetBundle::FromFile(scratch.path().string()), nullptr) << "a folder";
        EXPECT_EQ(AssetBundle::FromFile(path + ".missing"), nullptr);
        EXPECT_EQ(log.Messages().size(), 2u);
    }

    // A shared buffer longer than the bundle: only the first `size` bytes are the bundle.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(bundle);
    shared->insert(shared->end(), {1, 2, 3});
    ExpectPayloads(AssetBundle::FromBytes(shared, bundle.size()), payloads);
    engine::LogCapture log;
    EXPECT_EQ(AssetBundle::FromBytes(shared, shared->size()), nullptr) << "trailing bytes are not a bundle";
    EXPECT_EQ(AssetBundle::FromBytes(std::shared_ptr<const std::vector<std::uint8_t>>(), 0), nullptr);
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(BundleBytes, ASharedBufferOutlivesTheBundleAndTheReaderKeepsItsContent) {
    const auto payloads = Payloads();
    const Bytes bundle = BundleOf(payloads);
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        const Bytes stored = scrambled ? vorne::BundleScramble::Scramble(bundle, ScrambleKeyBytes()) : bundle;
        vorne::DownloadHandlerEncryptedAssetBundle h;
        h.OnLengthAnnounced(stored.size());
        for (std::size_t pos = 0; pos < stored.size(); pos += 4093)
            ASSERT_TRUE(h.OnChunkReceived(stored.data() + pos, std::min<std::size_t>(4093, stored.size() - pos)));
        AssetBundle* b = h.assetBundle();
        ExpectPayloads(b, payloads);
        auto content = h.Content();
        EXPECT_EQ(Bytes(content.begin(), content.end()), bundle);
        engine::Ref<TextAsset> kept(b->LoadAsset<TextAsset>("e2"));
        b->Unload(false);
        // The bundle is gone; the reader's content and the asset taken from it are not.
        content = h.Content();
        EXPECT_EQ(Bytes(content.begin(), content.end()), bundle);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->bytes(), payloads[2]);
        EXPECT_EQ(h.assetBundle(), nullptr) << "made once; the unloaded bundle reads null";
    }
}

}  // namespace
}  // namespace content_test
