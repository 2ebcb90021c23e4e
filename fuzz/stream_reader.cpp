// The streaming reader against the in-memory reader: the first input bytes choose the chunk
// sizes and whether a length is announced; the rest is the download. Any difference traps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/formats/bundle_scramble.h"
#include "content/web/download_handler_encrypted_asset_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t mode = data[0];
    const std::size_t chunkSeed = data[1];
    std::vector<std::uint8_t> download(data + 2, data + size);
    // Some inputs start with the signature so the plain path is covered as well.
    if (mode & 2) {
        static const char sig[7] = {'V', 'o', 'r', 'n', 'e', 'F', 'S'};
        download.insert(download.begin(), sig, sig + 7);
    }
    const bool announce = mode & 1;
    vorne::DownloadHandlerEncryptedAssetBundle h;
    if (announce) h.OnLengthAnnounced(download.size());
    std::size_t pos = 0, k = 0;
    while (pos < download.size()) {
        std::size_t n = 1 + ((chunkSeed * 31 + k * 17 + (mode >> 2)) % 300);
        if (n > download.size() - pos) n = download.size() - pos;
        if (!h.OnChunkReceived(download.data() + pos, n)) __builtin_trap();
        pos += n;
        ++k;
    }
    // One byte more than announced must be refused, never written.
    if (announce) {
        const std::uint8_t extra = 0;
        if (h.OnChunkReceived(&extra, 1)) __builtin_trap();
    }
    const auto& key = vorne::DownloadHandlerEncryptedAssetBundle::BS_KEY();
    std::vector<std::uint8_t> expected = vorne::BundleScramble::Unscramble(download, key);
    auto got = h.Content();
    if (download.size() < 7 && !vorne::BundleScramble::IsPlain(download)) {
        // Too short to decide: the reader keeps the bytes as they came.
        expected = download;
    }
    if (got.size() != expected.size()) __builtin_trap();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i]) __builtin_trap();
    return 0;
}
