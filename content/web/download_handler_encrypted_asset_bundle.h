#pragma once
// The streaming reader of scrambled bundles: unscrambles while the bytes arrive, so a download
// needs no second copy. Plain bundles (the signature in the first seven bytes) pass unchanged.
// Chunks may split the download anywhere; the content is the same as the in-memory reader's.
//
// Bounds: the buffer is the announced length (never above WebRequest::maxDownloadBytes()); a
// chunk that would run past it is refused (the request then fails), and without an announcement
// the buffer grows with the data up to the same limit.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/runtime/routine.h"
#include "engine/web/download_handler.h"

namespace engine {
class WebRequest;
}

namespace vorne {

class DownloadHandlerEncryptedAssetBundle : public engine::StreamingDownloadHandler {
public:
    static constexpr int ENCRYPT_HEAD_COUNT = 1;
    static constexpr int ENCRYPT_LEN = 256;
    static constexpr std::array<std::uint8_t, 7> BS_VORNEFS = {'V', 'o', 'r', 'n', 'e', 'F', 'S'};
    // The scrambling key and its bytes, taken from the key settings when the class is first used.
    static const std::string& KEY();
    static const std::vector<std::uint8_t>& BS_KEY();

    DownloadHandlerEncryptedAssetBundle() = default;
    explicit DownloadHandlerEncryptedAssetBundle(std::vector<std::uint8_t> preallocated);
    explicit DownloadHandlerEncryptedAssetBundle(int length);

    std::uint64_t DataLen() const { return _dataLen; }
    // Made from the content on first read (synchronously), then kept.
    engine::AssetBundle* assetBundle();
    // Creates the bundle asynchronously and keeps it in _ab.
    engine::Routine LoadAssetBundleAsync();
    // The handler's bundle when the request's handler is one of these; null otherwise.
    static engine::AssetBundle* GetContent(const engine::WebRequest& request);

    // The content handed out: the unscrambled bundle bytes.
    std::span<const std::uint8_t> Content() const;
    int state() const { return _state; }
    std::int64_t count() const { return _count; }

    // Hooks, public so that tests and the fuzz target can drive the reader without a transfer.
    void OnLengthAnnounced(std::uint64_t contentLength) override;
    bool OnChunkReceived(const std::uint8_t* chunk, std::size_t count) override;
    float OnProgressRequested() override;

protected:
    std::span<const std::uint8_t> OnDataRequested() override { return Content(); }

private:
    void Decide();

    std::vector<std::uint8_t> _bs;
    // _bs once a bundle made from it shares it (it is not written any more then).
    std::shared_ptr<std::vector<std::uint8_t>> shared_;
    std::int64_t _count = 0;
    std::uint64_t _dataLen = 0;
    int _state = 0;
    engine::Ref<engine::AssetBundle> _ab;
    bool announced_ = false;
    bool failed_ = false;
    bool made_ = false;
};

}  // namespace vorne
