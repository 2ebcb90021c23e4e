#pragma once
// MP3 through the LAME encoder (libmp3lame): a writer that takes 16-bit PCM of one wave format
// and collects the encoded stream in memory, and the WAV-to-MP3 conversion the voice recorder
// hands its messages to. Main thread or any one thread at a time per writer.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/wav.h"

struct lame_global_struct;  // the encoder's state (lame/lame.h)

namespace vorne {

// The encoder presets the writer takes; the values are LAME's (an average bit rate in kbit/s).
enum class LAMEPreset : int {
    ABR_8 = 8,
    ABR_16 = 16,
    ABR_32 = 32,
    ABR_64 = 64,
    ABR_128 = 128,
};

class Mp3Writer {
public:
    // Opens the encoder for the format; ok() is false when LAME refuses it (more than two
    // channels, a sample rate it cannot take, anything but 16 bits).
    Mp3Writer(const engine::WavFormat& format, LAMEPreset preset);
    ~Mp3Writer();
    Mp3Writer(const Mp3Writer&) = delete;
    Mp3Writer& operator=(const Mp3Writer&) = delete;

    bool ok() const noexcept { return lame_ != nullptr; }
    // Interleaved samples, whole frames. False when the encoder fails (it is then closed).
    bool Write(std::span<const std::int16_t> interleaved);
    // Ends the stream (the encoder's buffered frames and its info frame) and closes the encoder.
    bool Flush();
    // The stream written so far.
    const std::vector<std::uint8_t>& bytes() const noexcept { return out_; }

    // Whether the encoder takes this many channels at this sample rate with the preset.
    static bool Accepts(int channels, int sampleRate, LAMEPreset preset);

private:
    void Close() noexcept;
    ::lame_global_struct* lame_ = nullptr;
    int channels_ = 0;
    std::vector<std::uint8_t> out_;
    std::vector<unsigned char> chunk_;
};

// WAV bytes to MP3 bytes: nothing for empty input or for bytes that are not a 16-bit (or 8-bit)
// PCM WAV file the encoder takes. No message either way: the caller reports the missing data.
std::optional<std::vector<std::uint8_t>> WaveToMp3(std::span<const std::uint8_t> waveData,
                                                   LAMEPreset preset = LAMEPreset::ABR_16);

}  // namespace vorne
