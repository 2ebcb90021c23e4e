/*
 * Encodes 16-bit PCM to MP3 in memory through LAME. WaveToMp3 opens the WAV bytes, builds an
 * Mp3Writer for their format, writes all samples, flushes and returns a copy of the collected
 * stream. The encoder handle doubles as the writer's state: it is null when the format was
 * refused, after a failure and after Flush, and Write and Flush then return false. Flush must come
 * last, because it drains the encoder, completes the first frame and closes the handle.
 */
#include "platform/media/mp3_writer.h"

#include <algorithm>
#include <cstring>

#include <lame/lame.h>

namespace vorne {

namespace {

// Frames handed to the encoder per call; its output bound is 1.25 x frames + 7200 bytes.
constexpr int kChunkFrames = 8192;
// With 8192 frames this is 10240 + 7200 = 17440 bytes; the division is exact because 8192 is a
// multiple of 4. Raising kChunkFrames alone keeps the bound right.
constexpr std::size_t kChunkBytes = kChunkFrames * 5 / 4 + 7200;

lame_global_flags* OpenEncoder(int channels, int sampleRate, LAMEPreset preset) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
    lame_global_flags* lame = lame_init();
    if (!lame) return nullptr;
    // The chain stops at the first refusal. lame_init_params has to be last, since it puts the
    // settings made before it into effect; on a refusal the handle is closed here because no
    // caller ever sees it.
    if (lame_set_num_channels(lame, channels) < 0 || lame_set_in_samplerate(lame, sampleRate) < 0 ||
        lame_set_preset(lame, static_cast<int>(preset)) < 0 || lame_init_params(lame) < 0) {
        lame_close(lame);
        return nullptr;
    }
    return lame;
}

}  // namespace

Mp3Writer::Mp3Writer(const engine::WavFormat& format, LAMEPreset preset) : channels_(format.channels) {
    // Returning early leaves lame_ null, which is how ok() reports the refusal.
    if (format.bitsPerSample != 16) return;
    lame_ = OpenEncoder(format.channels, format.sampleRate, preset);
    if (lame_) chunk_.resize(kChunkBytes);
}

Mp3Writer::~Mp3Writer() { Close(); }

// Clearing the handle makes a second call harmless: Flush closes the encoder and the destructor
// calls this again.
void Mp3Writer::Close() noexcept {
    if (lame_) lame_close(lame_);
    lame_ = nullptr;
}

bool Mp3Writer::Write(std::span<const std::int16_t> interleaved) {
    if (!lame_) return false;
    // A frame is one sample per channel, so 5 stereo samples count as 2 frames and the odd one is
    // dropped. channels_ is 1 or 2 here, because OpenEncoder refuses anything else and lame_ would
    // be null.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels_);
    for (std::size_t done = 0; done < frames;) {
        // 20000 frames go out as 8192, 8192 and 3616.
        const int n = static_cast<int>(std::min<std::size_t>(kChunkFrames, frames - done));
        // LAME's interfaces take non-const buffers but only read the samples.
        auto* pcm = const_cast<short*>(interleaved.data() + done * channels_);
        const int written = channels_ == 2
            ? lame_encode_buffer_interleaved(lame_, pcm, n, chunk_.data(), static_cast<int>(chunk_.size()))
            : lame_encode_buffer(lame_, pcm, nullptr, n, chunk_.data(), static_cast<int>(chunk_.size()));
        // Only a negative count is an error. Zero is normal, as LAME holds samples back until it
        // can fill a frame.
        if (written < 0) {
            Close();
            return false;
        }
        out_.insert(out_.end(), chunk_.begin(), chunk_.begin() + written);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool Mp3Writer::Flush() {
    if (!lame_) return false;
    const int written = lame_encode_flush(lame_, chunk_.data(), static_cast<int>(chunk_.size()));
    if (written < 0) {
        Close();
        return false;
    }
    out_.insert(out_.end(), chunk_.begin(), chunk_.begin() + written);
    // The encoder left an empty frame at the start for the stream's info (length, delay and
    // padding), which decoders use for the exact duration; it is only known now.
    const std::size_t tag = lame_get_lametag_frame(lame_, chunk_.data(), chunk_.size());
    // A size of 0 means there is no info frame, and one above the buffer size means it did not
    // fit. Otherwise it overwrites the start of the stream in place, so the length stays the same.
    // This needs the open handle and so comes before Close.
    if (tag > 0 && tag <= chunk_.size() && tag <= out_.size()) std::memcpy(out_.data(), chunk_.data(), tag);
    Close();
    return true;
}

bool Mp3Writer::Accepts(int channels, int sampleRate, LAMEPreset preset) {
    lame_global_flags* lame = OpenEncoder(channels, sampleRate, preset);
    if (!lame) return false;
    lame_close(lame);
    return true;
}

std::optional<std::vector<std::uint8_t>> WaveToMp3(std::span<const std::uint8_t> waveData, LAMEPreset preset) {
    if (waveData.empty()) return std::nullopt;
    const auto wav = engine::WavReader::Open(waveData);
    if (!wav) return std::nullopt;
    engine::WavFormat format = wav->format();
    format.bitsPerSample = 16;  // 8-bit input is widened by the reader
    Mp3Writer writer(format, preset);
    if (!writer.ok()) return std::nullopt;
    if (!writer.Write(wav->Samples16()) || !writer.Flush()) return std::nullopt;
    // Flush has closed the encoder, but the collected bytes stay in the writer; they are copied
    // out before it goes.
    return writer.bytes();
}

}  // namespace vorne
