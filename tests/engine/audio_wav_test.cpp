// The WAV writer's header fields and sample conversion, the reader's checks, and Base64 (the form
// WAV files travel in between the plug-ins and the shell).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_store.h"
#include "engine/assets/audio_clip.h"
#include "engine/audio/wav.h"
#include "engine/base/base64.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The top byte is widened to unsigned before its shift, because a byte of 128 or more moved up 24
// bits would reach the sign bit of an int. There is no bounds check, so at + 3 must lie inside b.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
std::string Tag(const Bytes& b, std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Each case derives the expected fields from channels, rate and frames. For 2 channels, 44100 Hz
// and 3 frames the data is 12 bytes, the file 56, the RIFF size 48, the byte rate 176400 and the
// block align 4. Zero frames still give a complete 44-byte header, with a RIFF size of 36.
TEST(Wav, HeaderFieldsOfEveryFormat) {
    struct Case {
        int channels, rate, frames;
    };
    for (const Case c : {Case{1, 16000, 80000}, Case{2, 44100, 3}, Case{1, 8000, 0}, Case{6, 48000, 10}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
        const std::vector<float> samples(static_cast<std::size_t>(c.frames * c.channels), 0.25f);
        const Bytes wav = engine::BuildWav16(samples, c.channels, c.rate);
        const std::uint32_t data = static_cast<std::uint32_t>(c.frames * c.channels * 2);
        // This has to stop the test on failure, since the reads below index the bytes unchecked.
        ASSERT_EQ(wav.size(), 44u + data);
        EXPECT_EQ(Tag(wav, 0), "RIFF");
        EXPECT_EQ(Le32(wav, 4), data + 36);
        EXPECT_EQ(Tag(wav, 8), "WAVE");
        EXPECT_EQ(Tag(wav, 12), "fmt ");
        EXPECT_EQ(Le32(wav, 16), 16u);
        EXPECT_EQ(Le16(wav, 20), 1u);
        EXPECT_EQ(Le16(wav, 22), c.channels);
        EXPECT_EQ(Le32(wav, 24), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(Le32(wav, 28), static_cast<std::uint32_t>(c.channels * 16 * c.rate / 8));
        EXPECT_EQ(Le16(wav, 32), c.channels * 2);
        EXPECT_EQ(Le16(wav, 34), 16u);
        EXPECT_EQ(Tag(wav, 36), "data");
        EXPECT_EQ(Le32(wav, 40), data);
    }
}

// The scale is 32767 in both directions, so -1 gives -32767 and never -32768. The fraction is cut
// towards zero: 0.5 gives 16383.5 and is stored as 16383, -0.5 as -16383, and 0.99999 gives
// 32766.67, stored as 32766. Infinities clamp like other large values, while NaN becomes silence.
TEST(Wav, SamplesAreClampedScaledAndTruncated) {
    struct Case {
        float in;
        std::int16_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{1.5f, 32767}, Case{-2.0f, -32767}, Case{0.5f, 16383}, Case{-0.5f, -16383}, Case{0.0f, 0},
                         Case{1.0f, 32767}, Case{-1.0f, -32767}, Case{0.99999f, 32766}, Case{nan, 0}, Case{inf, 32767},
                         Case{-inf, -32767}}) {
        EXPECT_EQ(engine::WavSampleToPcm16(c.in), c.out) << c.in;
    }
    // Little-endian in the file, interleaved as given.
    const Bytes wav = engine::BuildWav16(std::vector<float>{0.5f, -0.5f}, 2, 8000);
    ASSERT_EQ(wav.size(), 48u);
    // Le16 returns an unsigned value, so the cast is needed to get the sign back: -16383 is stored
    // as 0xC001, which reads as 49153 without it.
    EXPECT_EQ(static_cast<std::int16_t>(Le16(wav, 44)), 16383);
    EXPECT_EQ(static_cast<std::int16_t>(Le16(wav, 46)), -16383);
}

// One sample is passed each time, so the empty result must come from the channel count or rate.
// Having no samples is not a refusal, as the zero-frame header case shows.
TEST(Wav, NothingForFormatsTheHeaderCannotHold) {
    EXPECT_TRUE(engine::BuildWav16(std::vector<float>{0.1f}, 0, 8000).empty());
    EXPECT_TRUE(engine::BuildWav16(std::vector<float>{0.1f}, 1, 0).empty());
    EXPECT_TRUE(engine::BuildWav16(std::vector<float>{0.1f}, 1, -5).empty());
}

// Six samples over two channels make three frames. The comparison goes through WavSampleToPcm16
// because writing to 16 bits loses precision, so the original floats could not be matched exactly.
TEST(Wav, ReaderTakesWhatTheWriterWrote) {
    const std::vector<float> in{0.0f, 0.25f, -0.25f, 1.0f, -1.0f, 0.5f};
    const Bytes wav = engine::BuildWav16(in, 2, 22050);
    const auto reader = engine::WavReader::Open(wav);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->format().channels, 2);
    EXPECT_EQ(reader->format().sampleRate, 22050);
    EXPECT_EQ(reader->format().bitsPerSample, 16);
    EXPECT_EQ(reader->frames(), 3u);
    const auto pcm = reader->Samples16();
    ASSERT_EQ(pcm.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(pcm[i], engine::WavSampleToPcm16(in[i]));
}

// A file built chunk by chunk, for the reader's refusals.
struct WavParts {
    // The defaults describe a valid mono 16-bit file. The block align is not derived from channels
    // and bits, so a case that changes either must set align as well, or it would also be testing
    // a wrong align.
    std::uint16_t format = 1, channels = 1, bits = 16, align = 2;
    std::uint32_t rate = 8000;
    // Only the size field and the zero padding past 16 follow this value. Build writes the 16
    // bytes of fields even when it is smaller.
    std::uint32_t fmtSize = 16;
    bool dataFirst = false, withFmt = true, withData = true;
    // Kept apart from data.size() so that a case can claim more bytes than the file holds.
    std::uint32_t dataSizeField = 4;
    Bytes data = Bytes{1, 0, 2, 0};
    Bytes extraChunk;  // put before "fmt "

    // The RIFF size is left at 0, and the well-formed case must still open, so these tests need a
    // reader that does not depend on that field. No pad byte is added after odd-sized data.
    Bytes Build() const {
        Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        auto put16 = [&](std::uint16_t v) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        auto fmt = [&] {
            out.insert(out.end(), {'f', 'm', 't', ' '});
            put32(fmtSize);
            put16(format), put16(channels), put32(rate), put32(rate * align), put16(align), put16(bits);
            for (std::uint32_t i = 16; i < fmtSize; ++i) out.push_back(0);
        };
        auto dat = [&] {
            out.insert(out.end(), {'d', 'a', 't', 'a'});
            put32(dataSizeField);
            out.insert(out.end(), data.begin(), data.end());
        };
        out.insert(out.end(), extraChunk.begin(), extraChunk.end());
        if (dataFirst && withData) dat();
        if (withFmt) fmt();
        if (!dataFirst && withData) dat();
        return out;
    }
};

TEST(Wav, ReaderRefusesBrokenFiles) {
    struct Case {
        const char* what;
        WavParts parts;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"well formed", WavParts{}, true});
    {
        WavParts p;
        // The size field says 3 but four bytes follow it. The reader has to step over the pad byte
        // to find "fmt " at offset 24 (12 + 8 + 3 + 1).
        p.extraChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, padded
        cases.push_back({"an odd chunk before the format", p, true});
    }
    {
        WavParts p;
        p.format = 3;
        cases.push_back({"floating-point samples", p, false});
    }
    {
        WavParts p;
        p.bits = 24, p.align = 3;
        cases.push_back({"24-bit samples", p, false});
    }
    {
        WavParts p;
        // The align matches the channel count here, so the count itself is the only thing wrong.
        p.channels = 0, p.align = 0;
        cases.push_back({"no channels", p, false});
    }
    {
        WavParts p;
        p.channels = 9, p.align = 18;
        cases.push_back({"nine channels", p, false});
    }
    {
        WavParts p;
        p.rate = 0;
        cases.push_back({"rate 0", p, false});
    }
    {
        WavParts p;
        // Mono 16-bit frames take 2 bytes; 4 would fit stereo.
        p.align = 4;
        cases.push_back({"a block align of another format", p, false});
    }
    {
        WavParts p;
        p.fmtSize = 14;
        cases.push_back({"a short format chunk", p, false});
    }
    {
        WavParts p;
        p.dataFirst = true;
        cases.push_back({"data before the format", p, false});
    }
    {
        WavParts p;
        p.withData = false;
        cases.push_back({"no data", p, false});
    }
    {
        WavParts p;
        p.withFmt = false;
        cases.push_back({"no format", p, false});
    }
    {
        WavParts p;
        // Only four bytes follow this size. Adding an offset to it in 32 bits would wrap to a
        // small number, so the check must hold for the largest value too.
        p.dataSizeField = 0xffffffffu;
        cases.push_back({"a data size past the end", p, false});
    }
    for (const auto& c : cases) {
        const Bytes b = c.parts.Build();
        std::string why;
        const auto reader = engine::WavReader::Open(b, &why);
        EXPECT_EQ(reader.has_value(), c.ok) << c.what << ": " << why;
        if (!c.ok) EXPECT_FALSE(why.empty()) << c.what;
    }
    // The explicit lengths keep the embedded zero bytes, at which a plain C string would end. The
    // inputs are nothing at all, a lone tag, a wrong form type, a wrong container tag, and a
    // format chunk cut off before its size.
    for (const std::string& junk : {std::string(), std::string("RIFF"), std::string("RIFF\x04\0\0\0WAVX", 12),
                                     std::string("RIFX\x04\0\0\0WAVE", 12), std::string("RIFF\x04\0\0\0WAVEfmt ", 16)}) {
        EXPECT_FALSE(engine::WavReader::Open(Bytes(junk.begin(), junk.end()))) << junk;
    }
}

// Three bytes at 2 bytes a frame leave one whole frame, and the spare byte is dropped rather than
// the file refused.
TEST(Wav, OddDataKeepsWholeFramesAndEightBitIsWidened) {
    WavParts p;
    p.data = {1, 0, 2};  // a frame and a half
    p.dataSizeField = 3;
    const Bytes b = p.Build();
    const auto reader = engine::WavReader::Open(b);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->frames(), 1u);

    WavParts e;
    e.bits = 8, e.align = 1;
    e.data = {128, 255, 0};
    e.dataSizeField = 3;
    const Bytes b8 = e.Build();
    const auto r8 = engine::WavReader::Open(b8);
    ASSERT_TRUE(r8);
    // Eight-bit samples are unsigned around 128, so each becomes (v - 128) * 256: 128 gives 0, 255
    // gives 32512 and 0 gives -32768.
    EXPECT_EQ(r8->Samples16(), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(Wav, ClipsLoadThroughTheReader) {
    const Bytes wav = engine::BuildWav16(std::vector<float>{0.5f, -0.5f, 0.25f}, 1, 11025);
    engine::AudioClip* clip = engine::AudioClip::FromWav(wav, "c");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_EQ(clip->frequency(), 11025);
    // The tolerance covers the loss in 16 bits: 0.5 was stored as 16383, which comes back slightly
    // below one half.
    EXPECT_NEAR(clip->data()[0], 0.5f, 1e-4);
    EXPECT_EQ(engine::AudioClip::FromWav(Bytes{1, 2, 3}, "bad"), nullptr);
    // A clip of negative size is empty rather than enormous.
    engine::AudioClip empty("e", -5, 1, 8000);
    EXPECT_EQ(empty.samples(), 0);
    EXPECT_EQ(empty.data().size(), 0u);
}

TEST(Base64, EncodesAndDecodesTheStandardForm) {
    struct Case {
        std::string bytes, text;
    };
    // The lengths cover two, one and no padding characters. The last case needs its explicit
    // length because it starts with a zero byte.
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"foobar", "Zm9vYmFy"}, Case{std::string("\0\xff\x10", 3), "AP8Q"}}) {
        EXPECT_EQ(engine::Base64Encode(c.bytes), c.text);
        const auto back = engine::Base64Decode(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(std::string(back->begin(), back->end()), c.bytes);
    }
    // Line breaks and blanks are skipped between groups and at the end.
    const auto spaced = engine::Base64Decode("Zm9v\r\nYmFy ");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(std::string(spaced->begin(), spaced->end()), "foobar");
    // In order: a missing pad, one pad too many, a lone character, a foreign character, data after
    // padding, the URL-safe alphabet's minus sign, and padding without data.
    for (const char* bad : {"Zg=", "Zg===", "Z", "Zm9v!", "Zg==Zg==", "Zm-v", "===="}) {
        std::string why;
        EXPECT_FALSE(engine::Base64Decode(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
