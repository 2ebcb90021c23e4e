#pragma once
// Download handlers: where a web request puts what it receives. The request calls them on the
// main thread only, in this order: OnLengthAnnounced (when the length is known), then
// OnChunkReceived for each chunk, then OnTransferEnded once the transfer has ended.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class AssetBundle;
class Texture2D;
class AudioClip;

using Bytes = std::vector<std::uint8_t>;

class DownloadHandler {
public:
    DownloadHandler() = default;
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    // The received bytes (empty after Dispose). Valid until the handler changes or is disposed.
    std::span<const std::uint8_t> data();
    std::string text();
    bool isDone() const { return done_; }
    const std::string& error() const { return error_; }
    // Drops the received data and whatever was made of it.
    virtual void Dispose();
    bool disposed() const { return disposed_; }

    // Called by the web request (main thread).
    void Announce(std::uint64_t length);
    bool Feed(const std::uint8_t* bytes, std::size_t size);
    void End(std::string error);
    float Progress();

protected:
    virtual void OnLengthAnnounced(std::uint64_t /*contentLength*/) {}
    // False stops the transfer: the request ends with a data-processing error.
    virtual bool OnChunkReceived(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void OnTransferEnded() {}
    virtual std::span<const std::uint8_t> OnDataRequested() = 0;
    virtual std::string OnTextRequested();
    // -1: no progress of its own (the request then reports its byte count).
    virtual float OnProgressRequested() { return -1.0f; }
    void SetError(std::string error) { error_ = std::move(error); }

private:
    bool done_ = false;
    bool disposed_ = false;
    std::string error_;
};

// Keeps every byte in memory.
class MemoryDownloadHandler : public DownloadHandler {
public:
    void Dispose() override;
    // The bytes as a buffer of their own (moved out; the handler is empty afterwards).
    Bytes TakeData();

protected:
    void OnLengthAnnounced(std::uint64_t length) override;
    bool OnChunkReceived(const std::uint8_t* bytes, std::size_t count) override;
    std::span<const std::uint8_t> OnDataRequested() override { return buffer_; }

private:
    Bytes buffer_;
};

// Base of handlers that scripts or shell code write: every hook is theirs. With a preallocated
// buffer, chunks are handed over through that buffer, at most its size at a time.
class StreamingDownloadHandler : public DownloadHandler {
public:
    StreamingDownloadHandler() = default;
    explicit StreamingDownloadHandler(Bytes preallocatedBuffer) : preallocated_(std::move(preallocatedBuffer)) {}

    // Chunk delivery honouring the preallocated buffer.
    bool Deliver(const std::uint8_t* bytes, std::size_t size);
    const Bytes& preallocatedBuffer() const { return preallocated_; }

protected:
    std::span<const std::uint8_t> OnDataRequested() override { return {}; }
    bool OnChunkReceived(const std::uint8_t*, std::size_t) override { return true; }

private:
    friend class DownloadHandler;
    Bytes preallocated_;
};

// Makes a bundle of the received bytes (plain bundle files only).
class BundleDownloadHandler : public MemoryDownloadHandler {
public:
    BundleDownloadHandler() = default;
    explicit BundleDownloadHandler(std::string url, std::uint32_t crc = 0) : url_(std::move(url)), crc_(crc) {}
    // Made on first read after the transfer ended; null when the bytes are not a bundle.
    Ref<AssetBundle> bundle();
    void Dispose() override;

private:
    std::string url_;
    std::uint32_t crc_ = 0;
    bool made_ = false;
    Ref<AssetBundle> bundle_;
};

// Decodes the received bytes as a PNG or JPEG image.
class TextureDownloadHandler : public MemoryDownloadHandler {
public:
    explicit TextureDownloadHandler(bool readable = true) : readable_(readable) {}
    Texture2D* texture();
    void Dispose() override;
    ~TextureDownloadHandler() override;

private:
    bool readable_;
    bool made_ = false;
    Ref<Texture2D> texture_;
};

// Engine audio type codes (the numbering scripts pass).
enum class AudioFormat { Unknown = 0, Aac = 1, Aiff = 2, Tracker = 10, Module = 12, Mp3 = 13, Ogg = 14, S3m = 17, Wav = 20, Xm = 21, Xma = 22, Vag = 23, Queue = 24 };

// Decodes the received bytes as an audio clip of the given type (WAV PCM is decoded; other types
// keep their bytes and report no samples).
class AudioClipDownloadHandler : public MemoryDownloadHandler {
public:
    AudioClipDownloadHandler(std::string url, int audioType) : url_(std::move(url)), audioType_(audioType) {}
    AudioClip* audioClip();
    int audioType() const { return audioType_; }
    void Dispose() override;
    ~AudioClipDownloadHandler() override;

private:
    std::string url_;
    int audioType_;
    bool made_ = false;
    Ref<AudioClip> clip_;
};

}  // namespace engine
