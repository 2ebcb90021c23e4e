#pragma once
// RIFF/WAVE files of linear PCM: the 16-bit writer the voice recorder uses, and one reader for
// everything that takes WAV bytes from outside (downloads, plug-in answers, the MP3 encoder).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr std::size_t kWavHeaderBytes = 44;

// One sample to 16 bits: clamped to [-1, 1], times 32767, truncated toward zero (NaN is 0).
std::int16_t WavSampleToPcm16(float sample) noexcept;

// The canonical 44-byte header of 16-bit PCM: "RIFF", data length + 36, "WAVE", a 16-byte
// "fmt " chunk (format 1, channels, rate, byte rate, block align, 16 bits), "data", data length.
void WriteWav16Header(std::uint8_t* out, std::uint32_t dataBytes, int channels, int sampleRate);

// Header plus every sample (interleaved as given) at 16 bits, little-endian. Empty when the
// channel count or rate is not positive or the data would not fit the 32-bit length fields.
std::vector<std::uint8_t> BuildWav16(std::span<const float> interleaved, int channels, int sampleRate);

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
};

// A parsed WAV file over bytes the caller keeps alive. Open checks every size against the bytes:
// RIFF/WAVE signature, chunks inside the file, a PCM "fmt " chunk (1-8 channels, a positive
// rate, 8 or 16 bits, a block align that matches) before the "data" chunk.
class WavReader {
public:
    static std::optional<WavReader> Open(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

    const WavFormat& format() const noexcept { return format_; }
    // The sample bytes, whole frames only.
    std::span<const std::uint8_t> data() const noexcept { return data_; }
    std::size_t frames() const noexcept;
    // Every sample interleaved, 8-bit input widened to 16 bits.
    std::vector<std::int16_t> Samples16() const;
    // Every sample interleaved as a float in [-1, 1).
    std::vector<float> SamplesFloat() const;

private:
    WavReader(WavFormat format, std::span<const std::uint8_t> data) : format_(format), data_(data) {}
    WavFormat format_;
    std::span<const std::uint8_t> data_;
};

}  // namespace engine
