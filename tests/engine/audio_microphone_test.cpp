// The scripted microphone: which recordings it refuses, how its clip fills on the frame clock,
// looping, ending, and devices coming and going.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/microphone.h"
#include "engine/base/log.h"
#include "tests/support/clean_slate.h"
#include "tests/support/frame_driver.h"

namespace {

using engine::Microphone;

const bool kResetMicrophones = vorne_test::CleanSlate::AddLayer([] { Microphone::Reset(); });

// Frame n of the recording carries the value n / 1000 (channel c adds c), so a clip shows
// exactly which frames were written where.
engine::SampleSource Counting() {
    return [](std::span<float> out, std::int64_t first, int, int channels) {
        const std::size_t frames = out.size() / channels;
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) out[i * channels + c] = static_cast<float>(first + i) / 1000.0f + c;
    };
}

class MicrophoneTest : public vorne_test::SteppedTest {
protected:
    MicrophoneTest() {
        frames.set_frameSeconds(0.25f);
        Microphone::AddDevice({"Desk", 1, Counting()});
    }
};

TEST_F(MicrophoneTest, RefusesImpossibleRecordings) {
    struct Case {
        const char* what;
        const char* device;
        int seconds, rate;
    };
    for (const Case c : {Case{"unknown device", "Nope", 1, 16000}, Case{"zero seconds", "", 0, 16000},
                         Case{"negative seconds", "", -3, 16000}, Case{"over an hour", "", 3601, 16000},
                         Case{"rate too low", "", 1, 999}, Case{"rate too high", "", 1, 192001},
                         Case{"more than a clip holds", "", 3600, 192000}}) {
        engine::LogCapture log;
        EXPECT_EQ(Microphone::Start(c.device, false, c.seconds, c.rate), nullptr) << c.what;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.what;
        EXPECT_FALSE(Microphone::IsRecording(c.device)) << c.what;
    }
    Microphone::Reset();
    engine::LogCapture log;
    EXPECT_TRUE(Microphone::devices().empty());
    EXPECT_EQ(Microphone::Start("", false, 1, 16000), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no microphone"));
}

TEST_F(MicrophoneTest, ClipFillsWithTheFrameClockAndKeepsItsLength) {
    Frame();  // the clock starts on the first frame
    engine::AudioClip* clip = Microphone::Start("", false, 2, 1000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 2000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 1000);
    EXPECT_TRUE(Microphone::IsRecording("Desk"));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    Frame(2);  // 0.5 s
    EXPECT_EQ(Microphone::GetPosition(""), 500);
    EXPECT_FLOAT_EQ(clip->data()[499], 0.499f);
    EXPECT_EQ(clip->data()[500], 0.0f);  // not heard yet
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    Frame(4);
    EXPECT_EQ(clip->samples(), 2000);  // the rest stays silent
    EXPECT_EQ(clip->data()[1500], 0.0f);
}

TEST_F(MicrophoneTest, WithoutLoopTheRecordingEndsAtTheClipsEnd) {
    Frame();
    engine::AudioClip* clip = Microphone::Start("Desk", false, 1, 1000);
    ASSERT_NE(clip, nullptr);
    Frame(6);  // 1.5 s
    EXPECT_FALSE(Microphone::IsRecording("Desk"));
    EXPECT_FLOAT_EQ(clip->data()[999], 0.999f);
}

TEST_F(MicrophoneTest, LoopingWrapsAroundTheClip) {
    Frame();
    engine::AudioClip* clip = Microphone::Start("", true, 1, 1000);
    ASSERT_NE(clip, nullptr);
    Frame(5);  // 1.25 s
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 250);
    EXPECT_FLOAT_EQ(clip->data()[100], 1.1f);   // frame 1100, second turn
    EXPECT_FLOAT_EQ(clip->data()[600], 0.6f);   // first turn, not yet overwritten
    Frame(20);  // far behind: only the last turn is written
    Microphone::Update();
    EXPECT_FLOAT_EQ(clip->data()[0], 6.0f);
}

TEST_F(MicrophoneTest, ChannelsInterleaveAndDevicesReplaceTheirRecording) {
    Microphone::AddDevice({"Stereo", 2, Counting()});
    EXPECT_EQ(Microphone::devices(), (std::vector<std::string>{"Desk", "Stereo"}));
    Frame();
    engine::AudioClip* clip = Microphone::Start("Stereo", false, 1, 1000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    Frame();
    Microphone::Update();
    EXPECT_FLOAT_EQ(clip->data()[2 * 10], 0.010f);
    EXPECT_FLOAT_EQ(clip->data()[2 * 10 + 1], 1.010f);
    // A second start on the same device begins a new clip; the first keeps what it had.
    engine::AudioClip* next = Microphone::Start("Stereo", false, 1, 1000);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, clip);
    Frame();
    EXPECT_FLOAT_EQ(clip->data()[2 * 240], 0.240f);
    EXPECT_EQ(clip->data()[2 * 260], 0.0f);
    Microphone::RemoveDevice("Stereo");
    EXPECT_FALSE(Microphone::IsRecording("Stereo"));
    EXPECT_EQ(Microphone::GetPosition("Stereo"), 0);
}

TEST_F(MicrophoneTest, ShippedSourcesStayInRange) {
    for (auto source : {engine::SpeechLikeSource(), engine::ToneSource(440.0f, 0.8f)}) {
        std::vector<float> out(16000);
        source(out, 12345, 16000, 1);
        double energy = 0;
        for (float v : out) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::abs(v), 1.0f);
            energy += v * v;
        }
        EXPECT_GT(energy, 1.0);  // not silence
    }
}

}  // namespace
