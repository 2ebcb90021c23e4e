#include "engine/web/download_handler.h"

#include <algorithm>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/texture2d.h"

namespace engine {

std::span<const std::uint8_t> DownloadHandler::data() {
    if (disposed_) return {};
    return GetData();
}

std::string DownloadHandler::text() {
    if (disposed_) return {};
    return GetText();
}

std::string DownloadHandler::GetText() {
    auto d = GetData();
    return std::string(d.begin(), d.end());
}

void DownloadHandler::Dispose() { disposed_ = true; }

void DownloadHandler::OnContentLength(std::uint64_t length) {
    if (!disposed_) ReceiveContentLengthHeader(length);
}

bool DownloadHandler::OnData(const std::uint8_t* bytes, std::size_t size) {
    if (disposed_) return false;
    if (auto* script = dynamic_cast<DownloadHandlerScript*>(this)) return script->Deliver(bytes, size);
    return ReceiveData(bytes, size);
}

void DownloadHandler::OnComplete(std::string error) {
    if (done_) return;
    done_ = true;
    if (error_.empty()) error_ = std::move(error);
    if (!disposed_) CompleteContent();
}

float DownloadHandler::Progress() { return disposed_ ? -1.0f : GetProgress(); }

bool DownloadHandlerScript::Deliver(const std::uint8_t* bytes, std::size_t size) {
    if (preallocated_.empty()) return ReceiveData(bytes, size);
    // Handed over through the preallocated buffer, as much as it holds at a time.
    while (size > 0) {
        const std::size_t n = std::min(size, preallocated_.size());
        std::copy_n(bytes, n, preallocated_.begin());
        if (!ReceiveData(preallocated_.data(), n)) return false;
        bytes += n;
        size -= n;
    }
    return true;
}

void DownloadHandlerBuffer::ReceiveContentLengthHeader(std::uint64_t length) {
    // The transfer layer has already refused lengths above the download cap.
    if (length <= buffer_.max_size()) buffer_.reserve(static_cast<std::size_t>(length));
}

bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* bytes, std::size_t count) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    return true;
}

void DownloadHandlerBuffer::Dispose() {
    DownloadHandler::Dispose();
    Bytes().swap(buffer_);
}

Bytes DownloadHandlerBuffer::TakeData() {
    Bytes out;
    out.swap(buffer_);
    return out;
}

Ref<AssetBundle> DownloadHandlerAssetBundle::assetBundle() {
    if (!made_ && isDone() && !disposed()) {
        made_ = true;
        if (error().empty()) {
            auto d = data();
            bundle_ = Ref<AssetBundle>(AssetBundle::LoadFromMemory(Bytes(d.begin(), d.end())));
        }
    }
    return bundle_;
}

void DownloadHandlerAssetBundle::Dispose() {
    // The bundle belongs to whoever took it; only the bytes go.
    DownloadHandlerBuffer::Dispose();
}

Texture2D* DownloadHandlerTexture::texture() {
    if (!made_ && isDone() && !disposed()) {
        made_ = true;
        auto d = data();
        int w = 0, h = 0;
        if (error().empty() && Texture2D::ReadImageSize(d, w, h)) {
            auto* t = AssetStore::Create<Texture2D>(w, h);
            t->LoadImage(d);
            texture_ = Ref<Texture2D>(t);
        }
    }
    return texture_.get();
}

void DownloadHandlerTexture::Dispose() { DownloadHandlerBuffer::Dispose(); }
DownloadHandlerTexture::~DownloadHandlerTexture() = default;

AudioClip* DownloadHandlerAudioClip::audioClip() {
    if (!made_ && isDone() && !disposed()) {
        made_ = true;
        if (error().empty() && audioType_ == static_cast<int>(AudioType::WAV)) {
            clip_ = Ref<AudioClip>(AudioClip::FromWav(data(), url_));
        }
    }
    return clip_.get();
}

void DownloadHandlerAudioClip::Dispose() { DownloadHandlerBuffer::Dispose(); }
DownloadHandlerAudioClip::~DownloadHandlerAudioClip() = default;

}  // namespace engine
