// Scrambled bundles (the in-memory and the streaming reader) and the tagged AES form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "content/formats/aes_encrypt.h"
#include "content/web/download_handler_encrypted_asset_bundle.h"
#include "content_fixture.h"
#include "engine/web/web_request.h"

namespace content_test {
namespace {

using vorne::DownloadHandlerEncryptedAssetBundle;
namespace scramble = vorne::BundleScramble;
using vorne::GameEngine::AESEncrypt;

// Builds repeatable pseudo-random test data. The standard fixes the output of std::mt19937, so the
// same n and seed give the same bytes on each run and platform, and a failing position can be
// reproduced.
Bytes Pattern(std::size_t n, std::uint32_t seed = 7) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// Sends a download through a fresh streaming handler piece by piece and returns the content it
// produced. The chunk sizes need not add up to the download: too large a size is cut to what is
// left, and bytes not covered go in one last chunk. For 601 bytes and {3, 250} the handler gets 3,
// 250 and 348 bytes; an empty list sends the whole download at once.
Bytes Stream(const Bytes& download, const std::vector<std::size_t>& chunks, bool announce = true) {
    DownloadHandlerEncryptedAssetBundle h;
    if (announce) h.OnLengthAnnounced(download.size());
    std::size_t pos = 0;
    for (std::size_t c : chunks) {
        // Once pos has reached the end this is 0, so the handler must also accept empty chunks:
        // {6, 1, 250, 1} on a 7-byte download gives 6, 1, 0 and 0.
        const std::size_t n = std::min(c, download.size() - pos);
        EXPECT_TRUE(h.OnChunkReceived(download.data() + pos, n));
        pos += n;
    }
    if (pos < download.size()) {
        EXPECT_TRUE(h.OnChunkReceived(download.data() + pos, download.size() - pos));
    }
    // Without an announced length there is no total to divide by, so progress stays at 0 even
    // after the last byte.
    if (announce) {
        EXPECT_FLOAT_EQ(h.OnProgressRequested(), 1.0f);
    } else {
        EXPECT_FLOAT_EQ(h.OnProgressRequested(), 0.0f);
    }
    auto c = h.Content();
    // The copy is needed because h, which produced the content, is destroyed on return.
    return Bytes(c.begin(), c.end());
}

TEST(ScrambledBundle, InMemoryReaderEdgeCases) {
    const Bytes key = ScrambleKeyBytes();
    struct Case {
        std::size_t stored;
        std::size_t content;
    };
    // The sizes sit around the 256-byte limit of the XOR: 257 stored bytes give exactly 256
    // content bytes, each of them scrambled, 300 leave the tail from position 256 untouched, and a
    // lone head byte gives empty content.
    for (Case c : {Case{257, 256}, Case{300, 299}, Case{100, 99}, Case{1, 0}}) {
        Bytes stored = Pattern(c.stored);
        if (stored.size() > 1) stored[1] = 'X';  // never the signature
        Bytes content = scramble::Unscramble(stored, key);
        ASSERT_EQ(content.size(), c.content) << c.stored;
        for (std::size_t i = 0; i < content.size(); ++i) {
            // Content position i comes from stored position i + 1, as the head byte is dropped.
            // Position 7 is stored[8] ^ key[1], while position 256 is stored[257] unchanged.
            const std::uint8_t expected = i < 256 ? stored[i + 1] ^ key[i % 6] : stored[i + 1];
            ASSERT_EQ(content[i], expected) << "stored " << c.stored << " position " << i;
        }
    }
    // Content position 6 uses key byte 0: the key restarts at the content, not at the head byte.
    Bytes zeros(20, 0);
    // Zero bytes XORed with the key show the key itself. If the key were counted from the head
    // byte, content[6] would be key[1].
    Bytes content = scramble::Unscramble(zeros, key);
    EXPECT_EQ(content[6], key[0]);
    EXPECT_EQ(content[0], key[0]);
    EXPECT_TRUE(scramble::Unscramble({}, key).empty());
}

TEST(ScrambledBundle, SignatureDecidesPlainWholeFileIncludingFirstByte) {
    const Bytes plain = MakeBundle("p", {{"m", "x"}});
    EXPECT_EQ(scramble::Unscramble(plain, ScrambleKeyBytes()), plain);
    // Changing any one of the first seven bytes must be enough to have the file taken as
    // scrambled. The result is then one byte shorter, because the first byte is dropped as a head
    // byte.
    for (std::size_t i = 0; i < 7; ++i) {
        Bytes almost = plain;
        almost[i] ^= 0x20;
        EXPECT_EQ(scramble::Unscramble(almost, ScrambleKeyBytes()).size(), plain.size() - 1) << i;
    }
    // Short downloads are never plain.
    EXPECT_FALSE(scramble::IsPlain(ToBytes("VorneF")));
}

TEST(ScrambledBundle, ScrambleThenUnscrambleGivesTheBundleBack) {
    const Bytes plain = MakeBundle("driver.ab", {{"DriverMain", std::string(1000, 'a')}});
    const Bytes stored = scramble::Scramble(plain, ScrambleKeyBytes(), 0x5a);
    EXPECT_EQ(stored.size(), plain.size() + 1);
    EXPECT_FALSE(scramble::IsPlain(stored));
    EXPECT_EQ(scramble::Unscramble(stored, ScrambleKeyBytes()), plain);
}

// The core property: however the download is cut into chunks, the streaming reader's content
// equals the in-memory reader's.
TEST(ScrambledBundle, StreamingReaderMatchesInMemoryReaderForAnyChunking) {
    const Bytes key = ScrambleKeyBytes();
    const Bytes plainBundle = MakeBundle("p", {{"m", std::string(700, 'q')}});
    // The scrambled sizes are 601, 257, 256 and 7 bytes: past the XOR limit, exactly at it, just
    // under it, and the shortest for which the seven signature bytes can be compared. The last two
    // are the same bundle in plain and scrambled form.
    std::vector<Bytes> downloads = {
        scramble::Scramble(Pattern(600), key), scramble::Scramble(Pattern(256), key),
        scramble::Scramble(Pattern(255), key), scramble::Scramble(Pattern(6), key), plainBundle,
        scramble::Scramble(plainBundle, key),
    };
    std::mt19937 rng(12345);
    for (const Bytes& d : downloads) {
        const Bytes expected = scramble::Unscramble(d, key);
        // The fixed cuts aim at the reader's borders. In {6, 1, 250, 1} the first chunk is one
        // byte short of a signature and the second completes it; the third ends at stored byte
        // 257, the last scrambled one, and the fourth brings the first byte that is not XORed.
        std::vector<std::vector<std::size_t>> chunkings = {{}, std::vector<std::size_t>(d.size(), 1), {3, 250}, {7}, {6, 1, 250, 1}};
        for (int r = 0; r < 40; ++r) {
            std::vector<std::size_t> c;
            for (std::size_t total = 0; total < d.size();) {
                // Odd rounds cut pieces of 1 to 300 bytes, even rounds pieces of 1 to 9. The
                // leading 1 keeps a piece from being empty, so the loop ends. An overshoot in the
                // last piece is cut by Stream.
                const std::size_t n = 1 + rng() % (r % 2 ? 300 : 9);
                c.push_back(n);
                total += n;
            }
            chunkings.push_back(c);
        }
        for (const auto& c : chunkings) {
            if (d.size() < 7 && !scramble::IsPlain(d)) {
                // Too short to decide: the whole buffer, as the reader's rule says.
                EXPECT_EQ(Stream(d, c), d);
                continue;
            }
            ASSERT_EQ(Stream(d, c), expected) << "download of " << d.size() << " bytes, " << c.size() << " chunks";
            ASSERT_EQ(Stream(d, c, false), expected) << "unannounced";
        }
    }
}

TEST(ScrambledBundle, StreamingReaderRefusesWhatDoesNotFit) {
    DownloadHandlerEncryptedAssetBundle h;
    h.OnLengthAnnounced(10);
    const Bytes d = Pattern(11);
    // 8 of the 10 announced bytes fit. 3 more would make 11 and are refused; the single byte after
    // that would fit again, but a refusal is final.
    EXPECT_TRUE(h.OnChunkReceived(d.data(), 8));
    EXPECT_FALSE(h.OnChunkReceived(d.data() + 8, 3)) << "past the announced length";
    EXPECT_FALSE(h.OnChunkReceived(d.data() + 8, 1)) << "a refused handler stays refused";

    // The limit is static and shared by the whole process, so it is put back at the end. The
    // checks between are EXPECT, not ASSERT, so a failure cannot skip that step.
    const auto cap = engine::WebRequest::maxDownloadBytes();
    engine::WebRequest::set_maxDownloadBytes(64);
    DownloadHandlerEncryptedAssetBundle big;
    // The announcement has no return value, so the refusal shows only at the first chunk, however
    // small.
    big.OnLengthAnnounced(1ull << 40);  // no allocation of that size
    EXPECT_FALSE(big.OnChunkReceived(d.data(), 1));
    DownloadHandlerEncryptedAssetBundle open;
    const Bytes many = Pattern(65);
    // The limit is inclusive: byte 64 is still accepted and byte 65 is not.
    EXPECT_TRUE(open.OnChunkReceived(many.data(), 64));
    EXPECT_FALSE(open.OnChunkReceived(many.data(), 1)) << "unannounced streams stop at the limit";
    engine::WebRequest::set_maxDownloadBytes(cap);
}

TEST(ScrambledBundle, PreallocatedBufferHandsChunksOverThroughIt) {
    const Bytes d = scramble::Scramble(Pattern(1000), ScrambleKeyBytes());
    DownloadHandlerEncryptedAssetBundle h(Bytes(64));
    // The 1001 stored bytes are far more than the 64-byte buffer holds, so the handler has to pass
    // them on in several rounds.
    h.Announce(d.size());
    EXPECT_TRUE(h.Feed(d.data(), d.size()));
    auto c = h.Content();
    EXPECT_EQ(Bytes(c.begin(), c.end()), scramble::Unscramble(d, ScrambleKeyBytes()));
    // This counts downloaded bytes, head byte included, so it is 1001 where the content has 1000.
    EXPECT_EQ(h.DataLen(), d.size());
}

TEST(ScrambledBundle, StreamedBundleIsMadeOnceFromTheContent) {
    engine::AssetStore::Clear();
    const Bytes stored = scramble::Scramble(MakeBundle("d", {{"DriverMain", "return 1"}}), ScrambleKeyBytes());
    DownloadHandlerEncryptedAssetBundle h;
    h.OnLengthAnnounced(stored.size());
    ASSERT_TRUE(h.OnChunkReceived(stored.data(), stored.size()));
    engine::AssetBundle* b = h.assetBundle();
    ASSERT_NE(b, nullptr);
    // A second call must return the bundle already made, not build another one from the same
    // content.
    EXPECT_EQ(h.assetBundle(), b);
    EXPECT_NE(b->LoadAsset("DriverMain"), nullptr);
    engine::AssetBundle::UnloadAll(true);
}

// The tagged form is the six tag bytes followed by whole 16-byte blocks. Decrypt goes by the tag:
// with it the rest is decrypted, without it the input is returned unchanged.
TEST(TaggedAes, RoundTripTagAndIdentity) {
    const Bytes plain = ToBytes("the quick brown fox jumps over the lazy dog");
    Bytes tagged = AESEncrypt::EncryptInEditor(plain);
    EXPECT_EQ(std::string(tagged.begin(), tagged.begin() + 6), "Morvex");
    EXPECT_EQ((tagged.size() - 6) % 16, 0u);
    EXPECT_EQ(AESEncrypt::EncryptInEditor(tagged), tagged) << "already tagged: unchanged";
    EXPECT_EQ(AESEncrypt::Decrypt(tagged), plain);
    // Holds only while encryption is deterministic, with the same key and IV giving the same
    // blocks on each call.
    EXPECT_EQ(AESEncrypt::Encrypt(plain), Bytes(tagged.begin() + 6, tagged.end()));
    EXPECT_EQ(AESEncrypt::GetHeadTag(), "Morvex");

    Bytes untagged = ToBytes("plain text, no tag");
    // Taken before the move, so that the same address afterwards shows the buffer was passed
    // through and not copied.
    const std::uint8_t* storage = untagged.data();
    Bytes back = AESEncrypt::Decrypt(std::move(untagged));
    EXPECT_EQ(back.data(), storage) << "the very same array comes back";

    // Lengths with no text at all, just below a block, exactly one block, and several blocks with
    // and without a remainder.
    for (std::size_t n : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{4096}, std::size_t{5000}}) {
        const Bytes p = Pattern(n);
        EXPECT_EQ(AESEncrypt::Decrypt(AESEncrypt::EncryptInEditor(p)), p) << n;
    }
}

TEST(TaggedAes, BadInputFailsToTheCaller) {
    // Four bytes are fewer than the tag has, which is reported as a range error and not as a
    // cipher error.
    EXPECT_THROW(AESEncrypt::Decrypt(ToBytes("Morv")), vorne::GameEngine::OutOfRangeError);
    Bytes tagged = AESEncrypt::EncryptInEditor(ToBytes("some text"));
    Bytes ragged = tagged;
    // One byte less leaves a ciphertext that is no longer a multiple of 16.
    ragged.pop_back();
    EXPECT_THROW(AESEncrypt::Decrypt(ragged), vorne::GameEngine::CipherError);
    Bytes badPad = tagged;
    // Keeps the length a multiple of 16, so the failure cannot come from the length as in the case
    // above.
    badPad.back() ^= 0xff;
    EXPECT_THROW(AESEncrypt::Decrypt(badPad), vorne::GameEngine::CipherError);
    // A tag with nothing behind it is an error, not an empty text. Encrypting zero bytes must
    // therefore yield at least one block, or the round trip of length 0 above would throw.
    EXPECT_THROW(AESEncrypt::Decrypt(ToBytes("Morvex")), vorne::GameEngine::CipherError);
}

TEST(ContentKeys, OverridesMustHaveTheRightForm) {
    // Six is also the period the expected values of the scrambling tests use (i % 6).
    EXPECT_EQ(vorne::ContentKeys::ScrambleKey().size(), 6u);
    EXPECT_FALSE(vorne::ContentKeys::SetScrambleKey("short"));
    EXPECT_FALSE(vorne::ContentKeys::SetAesKey("x"));
    EXPECT_FALSE(vorne::ContentKeys::SetAesIv("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"));
    const Bytes plain = ToBytes("secret");
    // Ciphertext under the default key, the reference for both comparisons below.
    const Bytes a = AESEncrypt::Encrypt(plain);
    ASSERT_TRUE(vorne::ContentKeys::SetAesKey("0123456789abcdef0123456789abcdef"));
    EXPECT_NE(AESEncrypt::Encrypt(plain), a) << "every call takes the current key";
    // Overrides stay in force for the whole process, so without the reset later tests would run
    // with this key.
    vorne::ContentKeys::ResetOverrides();
    EXPECT_EQ(AESEncrypt::Encrypt(plain), a);
}

}  // namespace
}  // namespace content_test
