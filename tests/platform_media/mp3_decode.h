/*
 * Decodes an MP3 held in memory to interleaved 16-bit samples and measures them: DecodeMp3 feeds
 * the bytes to libmpg123 and gathers the output, from which DecodedMp3 derives the length and Rms
 * the level.
 */
#pragma once
// Decoding of the encoder's output with libmpg123, for the checks of duration and energy.
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <mpg123.h>

namespace vorne_test {

struct DecodedMp3 {
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> pcm;  // interleaved

    double Seconds() const { return rate > 0 && channels > 0 ? static_cast<double>(pcm.size()) / channels / rate : 0; }
};

inline std::optional<DecodedMp3> DecodeMp3(std::span<const std::uint8_t> mp3) {
    // The library is set up once per process; a failed set-up is remembered, so later calls give
    // nothing too.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) return std::nullopt;
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return std::nullopt;
    DecodedMp3 out;
    bool ok = mpg123_open_feed(mh) == MPG123_OK &&
              mpg123_feed(mh, mp3.data(), mp3.size()) == MPG123_OK;
    std::vector<unsigned char> buffer(1 << 16);
    while (ok) {
        std::size_t done = 0;
        const int r = mpg123_read(mh, buffer.data(), buffer.size(), &done);
        if (r == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(mh, &out.rate, &out.channels, &encoding);
            // Samples are copied out as int16_t, so an output in another encoding fails the
            // decode.
            ok = encoding == MPG123_ENC_SIGNED_16;
        }
        const auto* s = reinterpret_cast<const std::int16_t*>(buffer.data());
        // done counts bytes, two to a sample.
        out.pcm.insert(out.pcm.end(), s, s + done / 2);
        // All input was fed before the loop, so a call for more is the end.
        if (r == MPG123_DONE || r == MPG123_NEED_MORE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) ok = false;
    }
    mpg123_delete(mh);
    if (!ok || out.rate == 0) return std::nullopt;
    return out;
}

// Root-mean-square level of 16-bit samples, in [0, 1].
inline double Rms(std::span<const std::int16_t> pcm) {
    if (pcm.empty()) return 0;
    double sum = 0;
    for (auto v : pcm) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / pcm.size()) / 32768.0;
}

}  // namespace vorne_test
