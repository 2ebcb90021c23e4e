/*
 * Receives an asset bundle in chunks and restores it in place. An announced length sizes the
 * buffer; bytes are stored raw until seven are in, then Decide sets _state to -1 (plain) or 1
 * (scrambled), and later chunks follow that choice. In a scrambled download the first byte is
 * dropped and the next 256 are XORed with the repeating key, while _count goes on counting raw
 * bytes, so the next content index is _count - 1. The bundle is then made from Content(), either
 * at once or asynchronously.
 */
#include "content/web/download_handler_encrypted_asset_bundle.h"

#include <algorithm>
#include <cstring>

#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "engine/assets/bundle_load_operation.h"
#include "engine/web/web_request.h"

namespace vorne {

const std::string& DownloadHandlerEncryptedAssetBundle::KEY() {
    static const std::string key = ContentKeys::ScrambleKey();
    return key;
}

const std::vector<std::uint8_t>& DownloadHandlerEncryptedAssetBundle::BS_KEY() {
    static const std::vector<std::uint8_t> bytes(KEY().begin(), KEY().end());
    return bytes;
}

DownloadHandlerEncryptedAssetBundle::DownloadHandlerEncryptedAssetBundle(std::vector<std::uint8_t> preallocated)
    : engine::StreamingDownloadHandler(std::move(preallocated)) {}

namespace {
std::vector<std::uint8_t> Buffer(int length) {
    // The sign is checked before the cast, which would turn a negative length into a huge one.
    if (length <= 0) return {};
    const auto cap = engine::WebRequest::maxDownloadBytes();
    return std::vector<std::uint8_t>(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(length), cap)));
}
}  // namespace

DownloadHandlerEncryptedAssetBundle::DownloadHandlerEncryptedAssetBundle(int length)
    : engine::StreamingDownloadHandler(Buffer(length)) {}

void DownloadHandlerEncryptedAssetBundle::OnLengthAnnounced(std::uint64_t contentLength) {
    // One download, one length: a second announcement would discard what arrived.
    if (announced_ || _count > 0) return;
    // Set before the limit check, so a later announcement cannot replace one that was too long.
    // This hook returns nothing; the refusal shows when the next chunk finds failed_ set.
    announced_ = true;
    if (contentLength > engine::WebRequest::maxDownloadBytes()) {
        failed_ = true;
        return;
    }
    _dataLen = contentLength;
    shared_.reset();
    _bs.assign(static_cast<std::size_t>(contentLength), 0);
}

bool DownloadHandlerEncryptedAssetBundle::OnChunkReceived(const std::uint8_t* chunk, std::size_t count) {
    if (failed_) return false;
    if (shared_) {
        // More data after the bundle was made from the buffer: the bundle keeps what it has.
        _bs = *shared_;
        shared_.reset();
    }
    if (count == 0) return true;
    const std::uint64_t have = static_cast<std::uint64_t>(_count);
    if (announced_) {
        // The subtraction cannot wrap: a length is accepted only while _count is 0, and this check
        // keeps _count within it. With 100 announced and 90 received, 10 more bytes pass and 11
        // are refused.
        if (count > _dataLen - have) {
            failed_ = true;  // longer than announced: nothing is written past the buffer
            return false;
        }
    } else {
        // No announcement: grow with the data, never beyond the download limit.
        const std::uint64_t cap = engine::WebRequest::maxDownloadBytes();
        if (count > cap - std::min(cap, have)) {
            failed_ = true;
            return false;
        }
        const std::size_t need = static_cast<std::size_t>(have + count);
        // Doubling keeps repeated small chunks from copying the buffer each time: at size 100 a
        // need of 101 grows it to 200. The spare room is why Content() goes by _count here.
        if (_bs.size() < need) _bs.resize(std::max(need, static_cast<std::size_t>(std::min<std::uint64_t>(cap, _bs.size() * 2ull))));
    }
    const auto& key = BS_KEY();
    if (_state != 1) {
        std::memcpy(_bs.data() + _count, chunk, count);
        _count += static_cast<std::int64_t>(count);
        if (_state == 0 && _count >= 7) Decide();
        return true;
    }
    std::size_t i = 0;
    // Picks up inside the scrambled range where the previous chunk stopped: at _count 10 the next
    // byte becomes content byte 9, with key position 9 modulo the key length.
    while (_count - 1 < ENCRYPT_LEN && i < count) {
        const std::size_t p = static_cast<std::size_t>(_count - 1);
        _bs[p] = chunk[i++] ^ key[p % key.size()];
        ++_count;
    }
    if (i < count) {
        std::memcpy(_bs.data() + (_count - 1), chunk + i, count - i);
        _count += static_cast<std::int64_t>(count - i);
    }
    return true;
}

void DownloadHandlerEncryptedAssetBundle::Decide() {
    if (std::memcmp(_bs.data(), BS_VORNEFS.data(), BS_VORNEFS.size()) == 0) {
        _state = -1;
        return;
    }
    _state = 1;
    const auto& key = BS_KEY();
    // Everything received so far moves down by one. At _count 10, raw bytes 1 to 9 become content
    // 0 to 8. At _count 300, 256 bytes are unscrambled and the remaining 43 move from offset 257
    // to 256; the ranges overlap, hence memmove.
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(ENCRYPT_LEN, _count - 1));
    for (std::size_t j = 0; j < n; ++j) _bs[j] = _bs[j + 1] ^ key[j % key.size()];
    if (_count > ENCRYPT_LEN + 1) {
        std::memmove(_bs.data() + ENCRYPT_LEN, _bs.data() + ENCRYPT_LEN + 1, static_cast<std::size_t>(_count - ENCRYPT_LEN - 1));
    }
}

std::span<const std::uint8_t> DownloadHandlerEncryptedAssetBundle::Content() const {
    const std::vector<std::uint8_t>& bs = shared_ ? *shared_ : _bs;
    std::size_t size = announced_ ? bs.size() : static_cast<std::size_t>(_count);
    // The dropped first byte leaves the content one shorter than the download: 300 raw bytes give
    // 299.
    if (_state == 1) size = size > 0 ? size - 1 : 0;
    return {bs.data(), std::min(size, bs.size())};
}

float DownloadHandlerEncryptedAssetBundle::OnProgressRequested() {
    if (_dataLen == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(_count) / static_cast<double>(_dataLen));
}

engine::AssetBundle* DownloadHandlerEncryptedAssetBundle::assetBundle() {
    if (!made_) {
        made_ = true;
        // The bundle shares the buffer instead of copying it; the content stays readable here.
        const std::size_t size = Content().size();
        // The size is read before this move, which empties _bs. It is passed along with the buffer
        // because the buffer can be longer than the content.
        if (!shared_) {
            shared_ = std::make_shared<std::vector<std::uint8_t>>(std::move(_bs));
            _bs = {};
        }
        _ab = engine::Ref<engine::AssetBundle>(engine::AssetBundle::FromBytes(shared_, size));
    }
    return _ab.get();
}

engine::Routine DownloadHandlerEncryptedAssetBundle::LoadAssetBundleAsync() {
    auto c = Content();
    auto op = engine::AssetBundle::FromBytesAsync({c.begin(), c.end()});
    co_await *op;
    _ab = engine::Ref<engine::AssetBundle>(op->bundle());
    // Makes later assetBundle() calls return this bundle instead of building another.
    made_ = true;
}

engine::AssetBundle* DownloadHandlerEncryptedAssetBundle::GetContent(const engine::WebRequest& request) {
    // A null handler also casts to null, so both cases end in the null result.
    auto h = std::dynamic_pointer_cast<DownloadHandlerEncryptedAssetBundle>(request.handler());
    return h ? h->assetBundle() : nullptr;
}

}  // namespace vorne
