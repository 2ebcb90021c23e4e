/*
 * Turns float samples into the bytes of a 16-bit WAV file and reads PCM WAV bytes back into
 * samples. Writing goes one way: the sizes are checked, the header is laid down, then each sample
 * is scaled and stored low byte first. Reading starts at Open, which walks the chunks and hands
 * out a reader once it has a format and a data chunk. The reader holds a view, not a copy, and the
 * sample methods convert from that view on each call.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Keeps the low 16 bits of v, low byte first whatever the byte order of the machine; higher bits
// are dropped.
void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v & 0xffff);
    Put16(p + 2, v >> 16);
}
std::uint32_t Get16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Gives Open one way to fail: the reason is stored if the caller asked for it, and the empty
// optional is returned.
std::optional<WavReader> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::int16_t WavSampleToPcm16(float sample) noexcept {
    // NaN must be caught first: clamp compares with it, finds nothing out of range and returns it
    // unchanged, and casting NaN to an integer is undefined.
    if (std::isnan(sample)) return 0;
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    // 0.5 gives 16383.5 and so 16383; -1 gives -32767, so -32768 is never produced.
    return static_cast<std::int16_t>(clamped * 32767.0f);  // the cast truncates toward zero
}

void WriteWav16Header(std::uint8_t* out, std::uint32_t dataBytes, int channels, int sampleRate) {
    const auto ch = static_cast<std::uint32_t>(channels);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::memcpy(out, "RIFF", 4);
    // The RIFF length leaves out the first 8 bytes, the tag and this field itself: 44 - 8 = 36
    // header bytes remain, plus the data.
    Put32(out + 4, dataBytes + 36);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    Put32(out + 16, 16);
    Put16(out + 20, 1);
    Put16(out + 22, ch);
    Put32(out + 24, rate);
    Put32(out + 28, ch * 16 * rate / 8);
    Put16(out + 32, ch * 16 / 8);
    Put16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    Put32(out + 40, dataBytes);
}

std::vector<std::uint8_t> BuildWav16(std::span<const float> interleaved, int channels, int sampleRate) {
    if (channels <= 0 || channels > 0xffff || sampleRate <= 0) return {};
    // Every header field is 32 bits wide: the byte rate and the RIFF length must both fit.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    // Counted in 64 bits so that adding 36 below cannot wrap before the comparison with the 32-bit
    // limit.
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(interleaved.size()) * 2;
    if (dataBytes + 36 > kMax || static_cast<std::uint64_t>(channels) * 2 * sampleRate > kMax) return {};
    std::vector<std::uint8_t> out(kWavHeaderBytes + dataBytes);
    WriteWav16Header(out.data(), static_cast<std::uint32_t>(dataBytes), channels, sampleRate);
    std::uint8_t* p = out.data() + kWavHeaderBytes;
    for (float s : interleaved) {
        // Going through uint16_t keeps the two's complement bits: -2 becomes 0xfffe and is stored
        // as fe ff.
        Put16(p, static_cast<std::uint16_t>(WavSampleToPcm16(s)));
        p += 2;
    }
    return out;
}

std::optional<WavReader> WavReader::Open(std::span<const std::uint8_t> b, std::string* why) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Refuse(why, "no RIFF/WAVE signature");
    std::size_t pos = 12;
    WavFormat format;
    bool haveFormat = false;
    // pos never passes b.size(), so the unsigned subtraction cannot wrap. Fewer than 8 bytes left
    // cannot hold a chunk header and end the walk.
    while (b.size() - pos >= 8) {
        const std::uint32_t size = Get32(b.data() + pos + 4);
        const std::size_t body = pos + 8;
        // Compared with the bytes left rather than as body + size, which could overflow where
        // size_t has 32 bits.
        if (size > b.size() - body) return Refuse(why, "a chunk runs past the end of the file");
        const std::uint8_t* p = b.data() + body;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            if (size < 16) return Refuse(why, "the format chunk is too short");
            if (Get16(p) != 1) return Refuse(why, "the samples are not linear PCM");
            format.channels = static_cast<int>(Get16(p + 2));
            const std::uint32_t rate = Get32(p + 4);
            format.bitsPerSample = static_cast<int>(Get16(p + 14));
            if (format.channels < 1 || format.channels > 8) return Refuse(why, "the channel count is not 1 to 8");
            if (rate == 0 || rate > 0x7fffffff) return Refuse(why, "the sample rate is out of range");
            format.sampleRate = static_cast<int>(rate);
            if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
                return Refuse(why, "the samples are neither 8 nor 16 bits");
            // Block align is the size of one frame in bytes: 2 channels of 16 bits must say 4.
            if (Get16(p + 12) != static_cast<std::uint32_t>(format.channels * format.bitsPerSample / 8))
                return Refuse(why, "the block align does not match the format");
            haveFormat = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (!haveFormat) return Refuse(why, "the data chunk comes before the format chunk");
            const std::size_t width = static_cast<std::size_t>(format.channels) * (format.bitsPerSample / 8);
            // Cuts a partial frame off the end: 10 bytes at width 4 give 10 / 4 * 4 = 8. The walk
            // stops here, so later chunks are not looked at.
            return WavReader(format, b.subspan(body, size / width * width));
        }
        // Chunks are padded to an even length; a missing pad byte at the end is tolerated.
        pos = body + size;
        // A 5-byte body starting at 20 ends at 25, and the next chunk starts at 26.
        if ((size & 1) != 0 && pos < b.size()) ++pos;
    }
    return Refuse(why, haveFormat ? "there is no data chunk" : "there is no format chunk");
}

std::size_t WavReader::frames() const noexcept {
    const std::size_t width = static_cast<std::size_t>(format_.channels) * (format_.bitsPerSample / 8);
    return width ? data_.size() / width : 0;
}

// 16-bit data is reassembled from its bytes, which needs no alignment of the view. 8-bit data is
// unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
std::vector<std::int16_t> WavReader::Samples16() const {
    std::vector<std::int16_t> out;
    if (format_.bitsPerSample == 16) {
        out.resize(data_.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(Get16(data_.data() + 2 * i));
    } else {
        out.resize(data_.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::int16_t>((static_cast<int>(data_[i]) - 128) * 256);
    }
    return out;
}

// Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1. The writer scales by
// 32767, so a written 1.0 reads back as about 0.99997.
std::vector<float> WavReader::SamplesFloat() const {
    std::vector<float> out;
    if (format_.bitsPerSample == 16) {
        out.resize(data_.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::int16_t>(Get16(data_.data() + 2 * i)) / 32768.0f;
    } else {
        out.resize(data_.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = (static_cast<int>(data_[i]) - 128) / 128.0f;
    }
    return out;
}

}  // namespace engine
