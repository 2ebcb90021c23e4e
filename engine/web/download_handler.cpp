/*
 * Receives a web transfer's bytes and turns them on demand into text, a bundle, a texture or an
 * audio clip. Announce, Feed and End check the handler's state before calling the virtual hooks.
 * The memory handler gathers chunks in one buffer, and the asset handlers build from it on the
 * first read after End.
 */
#include "engine/web/download_handler.h"

#include <algorithm>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/texture2d.h"

namespace engine {

std::span<const std::uint8_t> DownloadHandler::data() {
    if (disposed_) return {};
    return OnDataRequested();
}

std::string DownloadHandler::text() {
    if (disposed_) return {};
    return OnTextRequested();
}

std::string DownloadHandler::OnTextRequested() {
    auto d = OnDataRequested();
    return std::string(d.begin(), d.end());
}

void DownloadHandler::Dispose() { disposed_ = true; }

void DownloadHandler::Announce(std::uint64_t length) {
    if (!disposed_) OnLengthAnnounced(length);
}

bool DownloadHandler::Feed(const std::uint8_t* bytes, std::size_t size) {
    if (disposed_) return false;
    // Streaming handlers take the detour through Deliver so that their chunks are cut to the
    // preallocated buffer.
    if (auto* script = dynamic_cast<StreamingDownloadHandler*>(this)) return script->Deliver(bytes, size);
    return OnChunkReceived(bytes, size);
}

// Only the first call counts. An error the handler set itself is kept over the one passed in, and
// done_ is set first so that OnTransferEnded already sees isDone() as true.
void DownloadHandler::End(std::string error) {
    if (done_) return;
    done_ = true;
    if (error_.empty()) error_ = std::move(error);
    if (!disposed_) OnTransferEnded();
}

float DownloadHandler::Progress() { return disposed_ ? -1.0f : OnProgressRequested(); }

bool StreamingDownloadHandler::Deliver(const std::uint8_t* bytes, std::size_t size) {
    // An empty buffer must leave here, since the loop below would copy 0 bytes at a time and never
    // end.
    if (preallocated_.empty()) return OnChunkReceived(bytes, size);
    // Handed over through the preallocated buffer, as much as it holds at a time.
    while (size > 0) {
        // Ten bytes through a buffer of 4 arrive as 4, 4 and 2. Each piece overwrites the last, so
        // a hook must copy what it wants to keep.
        const std::size_t n = std::min(size, preallocated_.size());
        std::copy_n(bytes, n, preallocated_.begin());
        if (!OnChunkReceived(preallocated_.data(), n)) return false;
        bytes += n;
        size -= n;
    }
    return true;
}

void MemoryDownloadHandler::OnLengthAnnounced(std::uint64_t length) {
    // The transfer layer has already refused lengths above the download cap.
    if (length <= buffer_.max_size()) buffer_.reserve(static_cast<std::size_t>(length));
}

bool MemoryDownloadHandler::OnChunkReceived(const std::uint8_t* bytes, std::size_t count) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
}

void MemoryDownloadHandler::Dispose() {
    DownloadHandler::Dispose();
    // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
    Bytes().swap(buffer_);
}

Bytes MemoryDownloadHandler::TakeData() {
    Bytes out;
    out.swap(buffer_);
    return out;
}

Ref<AssetBundle> BundleDownloadHandler::bundle() {
    if (!made_ && isDone() && !disposed()) {
        // Set before the attempt, so a failed one is not repeated and later reads return null.
        made_ = true;
        if (error().empty()) {
            auto d = data();
            bundle_ = Ref<AssetBundle>(AssetBundle::FromBytes(Bytes(d.begin(), d.end())));
        }
    }
    return bundle_;
}

void BundleDownloadHandler::Dispose() {
    // The bundle belongs to whoever took it; only the bytes go.
    MemoryDownloadHandler::Dispose();
}

Texture2D* TextureDownloadHandler::texture() {
    if (!made_ && isDone() && !disposed()) {
        made_ = true;
        auto d = data();
        int w = 0, h = 0;
        // The size must be readable before a texture is created, so bytes that are no image leave
        // the result null.
        if (error().empty() && Texture2D::ReadImageSize(d, w, h)) {
            auto* t = AssetStore::Create<Texture2D>(w, h);
            t->Decode(d);
            texture_ = Ref<Texture2D>(t);
        }
    }
    return texture_.get();
}

void TextureDownloadHandler::Dispose() { MemoryDownloadHandler::Dispose(); }
TextureDownloadHandler::~TextureDownloadHandler() = default;

AudioClip* AudioClipDownloadHandler::audioClip() {
    if (!made_ && isDone() && !disposed()) {
        made_ = true;
        if (error().empty() && audioType_ == static_cast<int>(AudioFormat::Wav)) {
            clip_ = Ref<AudioClip>(AudioClip::FromWav(data(), url_));
        }
    }
    return clip_.get();
}

void AudioClipDownloadHandler::Dispose() { MemoryDownloadHandler::Dispose(); }
AudioClipDownloadHandler::~AudioClipDownloadHandler() = default;

}  // namespace engine
