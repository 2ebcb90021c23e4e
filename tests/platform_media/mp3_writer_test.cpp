// WAV to MP3 through LAME at the voice recorder's settings: what comes out decodes to the same
// length and level as what went in; what cannot be encoded gives nothing.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/microphone.h"
#include "engine/audio/wav.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/mp3_writer.h"
#include "tests/platform_media/mp3_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using vorne::LAMEPreset;

std::vector<float> Speech(double seconds, int rate, int channels) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate) * channels);
    engine::SpeechLikeSource(0.6f)(s, 0, rate, channels);
    return s;
}

double RmsOf(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(engine::WavSampleToPcm16(v)) * engine::WavSampleToPcm16(v);
    return s.empty() ? 0 : std::sqrt(sum / s.size()) / 32768.0;
}

TEST(Mp3Writer, EncodedSpeechKeepsItsDurationAndLevel) {
    struct Case {
        int rate, channels;
        double seconds;
    };
    for (const Case c : {Case{16000, 1, 5.0}, Case{8000, 1, 2.0}, Case{44100, 2, 1.5}, Case{22050, 1, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz x " << c.channels);
        const auto samples = Speech(c.seconds, c.rate, c.channels);
        const Bytes wav = engine::BuildWav16(samples, c.channels, c.rate);
        const auto mp3 = vorne::WaveToMp3(wav, LAMEPreset::ABR_16);
        ASSERT_TRUE(mp3);
        // Roughly 16 kbit/s: far smaller than the WAV.
        EXPECT_LT(mp3->size(), wav.size() / 4);
        const auto decoded = vorne_test::DecodeMp3(*mp3);
        ASSERT_TRUE(decoded);
        // The info frame carries the encoder's delay and padding, so the length comes back exact
        // to within one MP3 frame.
        EXPECT_NEAR(decoded->Seconds(), c.seconds, 0.08);
        const double in = RmsOf(samples);
        const double out = vorne_test::Rms(decoded->pcm);
        EXPECT_NEAR(out / in, 1.0, 0.25) << "in " << in << " out " << out;
    }
}

TEST(Mp3Writer, SilenceStaysSilent) {
    const Bytes wav = engine::BuildWav16(std::vector<float>(16000, 0.0f), 1, 16000);
    const auto mp3 = vorne::WaveToMp3(wav);
    ASSERT_TRUE(mp3);
    const auto decoded = vorne_test::DecodeMp3(*mp3);
    ASSERT_TRUE(decoded);
    EXPECT_LT(vorne_test::Rms(decoded->pcm), 0.001);
}

TEST(Mp3Writer, NothingForInputTheEncoderCannotTake) {
    std::vector<float> six(6 * 1000, 0.1f);
    const Bytes whole = engine::BuildWav16(six, 1, 8000);
    struct Case {
        const char* what;
        Bytes wav;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a WAV", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"six channels", engine::BuildWav16(six, 6, 8000)},
        {"a header cut short", Bytes(whole.begin(), whole.begin() + 30)},
        {"a data length past the end", Bytes(whole.begin(), whole.begin() + 100)},
    };
    for (const auto& c : cases) EXPECT_FALSE(vorne::WaveToMp3(c.wav)) << c.what;
    EXPECT_FALSE(vorne::AudioRecorder::WaveToMP3(std::nullopt));
    EXPECT_FALSE(vorne::AudioRecorder::WaveToMP3(Bytes{}));
    // 8-bit files are widened and encoded: the 16-bit header rewritten for 8 bits.
    Bytes eight = engine::BuildWav16(std::vector<float>(4000, 0.0f), 1, 8000);  // 8000 bytes of data
    eight[28] = 0x40, eight[29] = 0x1f;  // byte rate 8000
    eight[32] = 1;                       // block align
    eight[34] = 8;                       // bits
    for (std::size_t i = 44; i < eight.size(); ++i) eight[i] = static_cast<std::uint8_t>(128 + (i % 64));
    const auto mp3 = vorne::WaveToMp3(eight);
    ASSERT_TRUE(mp3);
    const auto decoded = vorne_test::DecodeMp3(*mp3);
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->Seconds(), 1.0, 0.08);
}

TEST(Mp3Writer, AcceptsTheRatesAndChannelsLameTakes) {
    struct Case {
        int channels, rate;
        bool ok;
    };
    for (const Case c : {Case{1, 8000, true}, Case{1, 16000, true}, Case{2, 44100, true}, Case{1, 48000, true},
                         Case{3, 16000, false}, Case{0, 16000, false}, Case{1, 0, false}, Case{1, -8000, false}}) {
        EXPECT_EQ(vorne::Mp3Writer::Accepts(c.channels, c.rate, LAMEPreset::ABR_16), c.ok)
            << c.channels << " x " << c.rate;
    }
    // A writer that refused its format writes nothing.
    vorne::Mp3Writer refused({3, 16000, 16}, LAMEPreset::ABR_16);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.Write(std::vector<std::int16_t>(30, 0)));
    EXPECT_FALSE(refused.Flush());
}

}  // namespace
