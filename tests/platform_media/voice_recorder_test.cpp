// The voice service against the plug-in fakes: recording, stopping, transcription and its
// answers, MP3 results, playback, permissions, refused arguments and the component's lifetime.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bus/event_manager.h"
#include "engine/android/host_activity.h"
#include "engine/audio/wav.h"
#include "engine/base/base64.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "tests/platform_media/mp3_decode.h"
#include "tests/platform_media/voice_fixture.h"
#include "tests/support/secret_log_guard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using vorne_test::VoiceTest;
namespace fakes = engine::fakes;

// The two constants exist for their initialisers: at namespace scope these run before the tests,
// so both keys are registered by the time a test can log anything.
const bool watchedSecret = vorne_test::WatchSecret(vorne_test::kVoiceApiSecret);
const bool watchedKey = vorne_test::WatchSecret(vorne_test::kVoiceApiKey);

// Reads a little-endian 32-bit field of a WAV header: the bytes 80 3E 00 00 give 0x3E80, which is
// 16000. The top byte is made unsigned before the shift so that it cannot land in the sign bit of
// an int. The caller makes sure that four bytes follow the offset.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Picks one method's calls out of the fake's log in the order they were made. An empty result
// means the method was not called, so tests wait for a first entry before they index it.
std::vector<fakes::SpeechPluginCall> CallsOf(const std::string& method) {
    std::vector<fakes::SpeechPluginCall> out;
    for (auto& c : fakes::SpeechPluginCalls())
        if (c.method == method) out.push_back(c);
    return out;
}

// Follows one message down the whole road: start (code 1), delayed stop (code 2), the WAV handed
// to the plug-in, and the plug-in's answer (code 4) with the MP3. The empty second argument of
// StartRecord is what asks for transcription.
TEST_F(VoiceTest, TranscribedRecordingSendsTheWholeClipAsWav) {
    SetUpSdk();
    EXPECT_TRUE(fakes::SpeechPluginInitialised());
    agent->StartRecord(5000, "", 0, 16000);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 1);
    EXPECT_EQ(results[0].text, "");
    EXPECT_FALSE(results[0].data);
    ASSERT_TRUE(recorder().recordedClip.get());
    EXPECT_EQ(recorder().recordedClip->samples(), 5 * 16000);
    EXPECT_TRUE(recorder().isRecording);

    Frame(20);  // two seconds
    agent->StopRecord(false);
    EXPECT_FALSE(recorder().isRecording);
    EXPECT_EQ(results.size(), 1u);  // the rest comes after the 100 ms
    ASSERT_TRUE(StepUntil([&] { return !CallsOf("runeAsrFile").empty(); }, 10));
    ASSERT_EQ(Codes(), (std::vector<int>{1, 2}));
    // Twenty frames of 0.1 s make 2000 ms. The text is compared whole, so the line breaks, the
    // indent and the ".0" are part of what the scripts receive.
    EXPECT_EQ(results[1].text, "{\n  \"duration\": 2000.0,\n  \"cancel\": false\n}");
    EXPECT_FALSE(results[1].data);

    const auto wav = engine::Base64Decode(CallsOf("runeAsrFile")[0].argument);
    ASSERT_TRUE(wav);
    // The clip goes out at its full 5 seconds, not cut to the 2 recorded: 80000 samples of two
    // bytes are 160000 bytes of data. With the 44-byte header the file has 160044, and the size
    // field at offset 4 reads 160036 because it leaves out the first 8 bytes.
    const std::uint32_t data = 5 * 16000 * 2;
    ASSERT_EQ(wav->size(), 44u + data);
    EXPECT_EQ(Le32(*wav, 4), data + 36);
    EXPECT_EQ(Le32(*wav, 40), data);
    EXPECT_EQ(Le32(*wav, 24), 16000u);
    // Heard for about two seconds, silent for the last three.
    const auto reader = engine::WavReader::Open(*wav);
    ASSERT_TRUE(reader);
    const auto pcm = reader->Samples16();
    // The window is the second second of the clip. The fixture's tone of amplitude 0.5 has a level
    // of about 0.354, so 0.3 leaves room for small differences.
    EXPECT_GT(vorne_test::Rms(std::span(pcm).subspan(16000, 16000)), 0.3);
    // Starts 1600 samples, one frame of 0.1 s, after the two-second mark so that the edge of the
    // recording does not count. This is the WAV, before any lossy coding, so the rest can be
    // compared with exact zero.
    EXPECT_EQ(vorne_test::Rms(std::span(pcm).subspan(2 * 16000 + 1600)), 0.0);

    // The plug-in's answer comes back through SDKCallBack and the bus as code, text and MP3.
    ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }, 20));
    EXPECT_EQ(results[2].code, 4);
    EXPECT_NE(results[2].text.find("\"text\":\"你好\""), std::string::npos);
    ASSERT_TRUE(results[2].data);
    const auto decoded = vorne_test::DecodeMp3(*results[2].data);
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->Seconds(), 5.0, 0.08);
}

// With "no" in place of the empty argument the plug-in is left out: the service makes the MP3
// itself and reports code 4 with an empty voiceContent.
TEST_F(VoiceTest, UntranscribedRecordingReportsMp3) {
    SetUpSdk();
    agent->StartRecord(3000, "no", 0, 16000);
    Frame(10);
    agent->StopRecord(false);
    ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }, 10));
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(results[2].text, "{\"voiceContent\":\"\"}");
    ASSERT_TRUE(results[2].data);
    const auto decoded = vorne_test::DecodeMp3(*results[2].data);
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->Seconds(), 3.0, 0.08);
    // A tone of amplitude 0.5 for the first second: its level, then silence.
    const auto first = std::span(decoded->pcm).subspan(1600, 12800);
    // The window runs from sample 1600 to 14400, that is 0.1 to 0.9 s, clear of both ends of the
    // tone. A sine's level is its amplitude over the root of two, here about 0.354.
    EXPECT_NEAR(vorne_test::Rms(first), 0.5 / std::sqrt(2.0), 0.08);
    // Sample 24000 is at 1.5 s, half a second after the recording stopped. MP3 is lossy, so a
    // small limit stands in for exact zero.
    EXPECT_LT(vorne_test::Rms(std::span(decoded->pcm).subspan(24000)), 0.01);
    EXPECT_TRUE(CallsOf("runeAsrFile").empty());
}

// No SetUpSdk here, so there are no plug-in objects: playback calls must pass quietly, the
// permission reads -1, and a recording that asked for transcription falls back to the plain MP3
// result.
TEST_F(VoiceTest, WithoutSetUpRecordingWorksAndPlaybackDoesNothing) {
    EXPECT_FALSE(agent->IsPlayingVoice());
    EXPECT_EQ(agent->GetMicrophonePermission(), -1);
    agent->PlayVoice("/nowhere.mp3");
    agent->StopPlayVoice();
    agent->RequestRecordAudioPermission();
    EXPECT_TRUE(fakes::MediaPlayerCalls().empty());
    agent->StartRecord(1000, "", 0, 8000);  // transcription wanted, but there is no plug-in
    Frame(3);
    agent->StopRecord(false);
    ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }, 10));
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(fakes::SpeechPluginCalls().empty());
}

TEST_F(VoiceTest, CancelReportsOnlyTheStop) {
    SetUpSdk();
    // Drops whatever the set-up logged, so that the empty check further down speaks for the
    // recording alone.
    fakes::ClearSpeechPluginCalls();
    agent->StartRecord(2000, "", 0, 16000);
    Frame(5);
    agent->StopRecord(true);
    // No frame has passed since the stop: a cancel is reported at once, while an ordinary stop
    // reports after its delay.
    ASSERT_EQ(Codes(), (std::vector<int>{1, 2}));
    // Five frames of 0.1 s are 500 ms. Here the number is written without the ".0" that an
    // ordinary stop gives.
    EXPECT_EQ(results[1].text, "{\n  \"duration\": 500,\n  \"cancel\": true\n}");
    // One second, well past the 100 ms delay, so a late conversion would show up as a third
    // result.
    Frame(10);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(fakes::SpeechPluginCalls().empty());
    // Stops while idle report nothing.
    agent->StopRecord(false);
    agent->StopRecord(true);
    Frame(5);
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(VoiceTest, SecondStartWhileRecordingOnlyChangesTheTranscriptionChoice) {
    SetUpSdk();
    agent->StartRecord(2000, "", 0, 16000);
    // The clip's address is kept to show that the second start made no new one: its 4000 ms and
    // 8000 Hz are ignored, no second code 1 comes, and only bTranslate takes the new choice.
    const auto* clip = recorder().recordedClip.get();
    agent->StartRecord(4000, "keep", 0, 8000);
    EXPECT_EQ(recorder().recordedClip.get(), clip);
    EXPECT_FALSE(recorder().bTranslate);
    EXPECT_EQ(Codes(), (std::vector<int>{1}));
    agent->StopRecord(false);
    ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }, 10));
    EXPECT_EQ(results[2].code, 4);
}

// The fixture's microphone is taken away again. Unlike an impossible duration or rate, a missing
// device gives no error result.
TEST_F(VoiceTest, NoMicrophoneMeansNoRecordingAndNoResult) {
    engine::Microphone::Reset();
    agent->StartRecord(2000, "", 0, 16000);
    EXPECT_FALSE(recorder().isRecording);
    EXPECT_TRUE(results.empty());
}

TEST_F(VoiceTest, ImpossibleRecordingsReportARecordError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double duration, rate;
    };
    // The limits are tried from just outside: 999 ms against the 1000 that other tests record, and
    // 3700 s against an hour. NaN, the infinities and 1e300 have no defined conversion to an
    // integer in C++, so they have to be turned down before any cast. The last case asks for 3600
    // s at 192000 Hz, which would be 691200000 samples.
    for (const Case c : {Case{"shorter than a second", 999, 16000}, Case{"no time", 0, 16000},
                         Case{"negative", -5000, 16000}, Case{"NaN duration", nan, 16000},
                         Case{"infinite duration", inf, 16000}, Case{"over an hour", 3.7e6, 16000},
                         Case{"beyond any integer", 1e300, 16000}, Case{"NaN rate", 2000, nan},
                         Case{"infinite rate", 2000, -inf}, Case{"rate 0", 2000, 0}, Case{"huge rate", 2000, 1e12},
                         Case{"a clip too big", 3600000, 192000}}) {
        // Results pile up in the fixture, so they are emptied to let the size check count this
        // case alone.
        results.clear();
        engine::LogCapture log;
        agent->StartRecord(c.duration, "", 0, c.rate);
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_EQ(results[0].code, 3) << c.what;
        EXPECT_NE(results[0].text.find("\"error\""), std::string::npos) << c.what;
        EXPECT_FALSE(results[0].data) << c.what;
        EXPECT_FALSE(recorder().isRecording) << c.what;
        EXPECT_GE(log.Count(engine::LogLevel::Error), 1u) << c.what;
        // A stop after the refusal has nothing to stop.
        agent->StopRecord(false);
        Frame(3);
        EXPECT_EQ(results.size(), 1u) << c.what;
    }
}

// Two messages overlap: the second starts while the first still waits out its stop delay. The
// waiting conversion has to keep its own clip and its own transcription choice, although
// recordedClip and bTranslate by then belong to the second.
TEST_F(VoiceTest, StartWithinTheStopDelayDoesNotReplaceTheClipBeingConverted) {
    SetUpSdk();
    agent->StartRecord(5000, "", 0, 16000);
    Frame(10);
    agent->StopRecord(false);
    agent->StartRecord(2000, "no", 0, 8000);  // at once: the first stop has not converted yet
    ASSERT_TRUE(StepUntil([&] { return !CallsOf("runeAsrFile").empty(); }, 10));
    // The first message is transcribed as it was asked, from its own 5-second clip.
    const auto wav = engine::Base64Decode(CallsOf("runeAsrFile")[0].argument);
    ASSERT_TRUE(wav);
    // 160000 bytes at 16000 Hz can only be the first clip; the second, 2 s at 8000 Hz, would hold
    // 32000.
    EXPECT_EQ(Le32(*wav, 40), 5u * 16000 * 2);
    EXPECT_EQ(Le32(*wav, 24), 16000u);
    EXPECT_TRUE(recorder().isRecording);
    ASSERT_NE(recorder().recordedClip.get(), nullptr);
    EXPECT_EQ(recorder().recordedClip->frequency(), 8000);
    // The second message ends as its own start asked: not transcribed.
    agent->StopRecord(false);
    // Searches by text and not by position, since the plug-in's answer to the first message is
    // also a code 4 and may come before or after this one.
    ASSERT_TRUE(StepUntil([&] {
        for (auto& r : results)
            if (r.code == 4 && r.text == "{\"voiceContent\":\"\"}") return true;
        return false;
    }, 20));
    // Still the one call made for the first message.
    EXPECT_EQ(CallsOf("runeAsrFile").size(), 1u);
}

TEST_F(VoiceTest, SpeechAnswersReachTheScriptsAsTheyCame) {
    // 8000 samples at 8000 Hz: one second, the length expected of the MP3 below.
    const Bytes wav = engine::BuildWav16(std::vector<float>(8000, 0.25f), 1, 8000);
    const std::string withAudio = "{\"Code\":4,\"sid\":\"x\",\"base64Data\":\"" + engine::Base64Encode(wav) + "\"}";
    struct Case {
        std::string text;
        int code;
        // None stands for no data at all, Empty for data that is present with no bytes in it, and
        // Mp3 for data that must decode. The callback's optional keeps the first two apart.
        enum { None, Empty, Mp3 } data;
    };
    // A missing base64Data and a null one both give no data, while an empty string gives empty
    // data. "AAEC" is valid Base64 for the bytes 0, 1 and 2, so it passes the decoding and fails
    // only as a WAV.
    const Case cases[] = {
        {"{\"Code\":4}", 4, Case::None},
        {"{\"Code\":5,\"base64Data\":\"\"}", 5, Case::Empty},
        {"{\"Code\":0,\"msg\":\"denied\",\"base64Data\":null}", 0, Case::None},
        {withAudio, 4, Case::Mp3},
        // Decoded bytes that are not a WAV file: the MP3 is missing, the answer still reported.
        {"{\"Code\":5,\"base64Data\":\"AAEC\"}", 5, Case::None},
    };
    for (const auto& c : cases) {
        results.clear();
        vorne::EventManager::Send(vorne::EventEnum::onIFlyCallBack, c.text);
        // Checked with no frame in between: the bus calls the service before Send returns.
        ASSERT_EQ(results.size(), 1u) << c.text;
        EXPECT_EQ(results[0].code, c.code);
        EXPECT_EQ(results[0].text, c.text);
        switch (c.data) {
            case Case::None: EXPECT_FALSE(results[0].data) << c.text; break;
            case Case::Empty:
                ASSERT_TRUE(results[0].data);
                EXPECT_TRUE(results[0].data->empty());
                break;
            case Case::Mp3: {
                ASSERT_TRUE(results[0].data);
                const auto decoded = vorne_test::DecodeMp3(*results[0].data);
                ASSERT_TRUE(decoded);
                EXPECT_NEAR(decoded->Seconds(), 1.0, 0.08);
            }
        }
    }
}

TEST_F(VoiceTest, MalformedSpeechAnswersReportNothingAndLogWhy) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // The cases fail at successive stages: the text as JSON, the "Code" field, then base64Data.
    // The lower-case "code" counts as missing, since keys are matched by case, and 99999999999
    // does not fit the callback's int.
    for (const Case c : {Case{"", "not a JSON object"}, Case{"not json", "not a JSON object"},
                         Case{"[1,2]", "not a JSON object"}, Case{"{\"code\":4}", "no \"Code\""},
                         Case{"{\"Code\":\"4\"}", "not an integer"}, Case{"{\"Code\":4.5}", "not an integer"},
                         Case{"{\"Code\":99999999999}", "out of the integer range"},
                         Case{"{\"Code\":4,\"base64Data\":\"@@@\"}", "not valid Base64"},
                         Case{"{\"Code\":4,\"base64Data\":12}", "not a string"}}) {
        results.clear();
        engine::LogCapture log;
        // Through the whole road: a native message to SDKCallBack, which puts it on the bus.
        engine::JavaBridge::SendToObject(vorne::SDKCallBack::kObjectName, "IFlyCallBack", c.text);
        // Gives the native message a frame in which to arrive; the direct Send of the test above
        // needs none.
        Frame();
        EXPECT_TRUE(results.empty()) << c.text;
        EXPECT_TRUE(log.Contains("speech answer refused")) << c.text;
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
    }
}

TEST_F(VoiceTest, AnswersWithoutACallbackMakeNoMp3) {
    recorder().SetResultCallback({});
    const Bytes wav = engine::BuildWav16(std::vector<float>(800, 0.25f), 1, 8000);
    engine::LogCapture log;
    // A valid answer, so the missing callback is the only thing that sets it apart from those
    // reported above. The log must stay empty at every level, with neither a refusal nor an error.
    vorne::EventManager::Send(vorne::EventEnum::onIFlyCallBack,
                              "{\"Code\":4,\"base64Data\":\"" + engine::Base64Encode(wav) + "\"}");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(VoiceTest, PlaybackGoesToTheMediaPlugin) {
    SetUpSdk();
    const std::string path = std::string(VORNE_BINARY_DIR) + "/voice_play_test.mp3";
    {
        const Bytes wav = engine::BuildWav16(std::vector<float>(16000, 0.1f), 1, 16000);
        const auto mp3 = vorne::WaveToMp3(wav);
        ASSERT_TRUE(mp3);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(mp3->data(), 1, mp3->size(), f);
        std::fclose(f);
    }
    agent->PlayVoice(path);
    EXPECT_TRUE(agent->IsPlayingVoice());
    agent->StopPlayVoice();
    EXPECT_FALSE(agent->IsPlayingVoice());
    agent->PlayVoice(path);
    // The MP3 lasts one second and a step is 0.1 s, so 100 steps leave ample time for it to end by
    // itself.
    ASSERT_TRUE(StepUntil([&] { return !agent->IsPlayingVoice(); }, 100));  // it plays out
    std::remove(path.c_str());
    const auto calls = fakes::MediaPlayerCalls();
    // The order is play, query, stop, query, then the second play and its polling. The number of
    // polls varies, hence a lower bound; index 1 is the first query and is passed over.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "playMP3");
    EXPECT_EQ(calls[0].argument, path);
    EXPECT_EQ(calls[2].method, "stopMP3");
    EXPECT_EQ(calls[2].argument, "");
    // A missing file fails as the Java player does: an error to the caller.
    EXPECT_THROW(agent->PlayVoice("/no/such/file.mp3"), engine::JavaException);
}

// The plug-in answers with a string, and only "1" may count as playing: neither "true" nor a "1"
// with a space or a further digit does.
TEST_F(VoiceTest, OnlyAnExactOneMeansPlaying) {
    for (const char* answer : {"1", "0", "true", " 1", "1 ", "11", ""}) {
        // The fake is registered anew for each answer, and SetUpSdk must follow so that the agent
        // makes its plug-in from the new registration.
        fakes::RegisterMediaPlayerPluginFake({100.0, false, answer});
        SetUpSdk();
        const std::string path = std::string(VORNE_BINARY_DIR) + "/voice_answer_test.mp3";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // One byte that is no MP3 is enough here: the file only has to exist, as the answer is
        // fixed by the fake.
        std::fputs("x", f);
        std::fclose(f);
        agent->PlayVoice(path);
        EXPECT_EQ(agent->IsPlayingVoice(), std::string(answer) == "1") << "'" << answer << "'";
        std::remove(path.c_str());
    }
}

TEST_F(VoiceTest, PermissionAnswersAndFailures) {
    struct Case {
        const char* answer;
        int value;
    };
    for (const Case c : {Case{"1", 1}, Case{"0", 0}, Case{"2", 2}, Case{"-1", -1}}) {
        fakes::SpeechPluginOptions o;
        o.permissionAnswer = c.answer;
        fakes::SetSpeechPluginOptions(o);
        SetUpSdk();
        EXPECT_EQ(agent->GetMicrophonePermission(), c.value) << c.answer;
    }
    // The whole string has to be an integer: "1.0" and "12abc" begin like one and are still
    // refused. An unreadable answer throws, whereas a plug-in that fails gives -1.
    for (const char* bad : {"yes", "", "1.0", "12abc"}) {
        fakes::SpeechPluginOptions o;
        o.permissionAnswer = bad;
        fakes::SetSpeechPluginOptions(o);
        EXPECT_THROW(agent->GetMicrophonePermission(), engine::FormatError) << bad;
    }
    fakes::SpeechPluginOptions failing;
    failing.failPermissionQuery = true;
    failing.failPermissionRequest = true;
    fakes::SetSpeechPluginOptions(failing);
    engine::LogCapture log;
    EXPECT_EQ(agent->GetMicrophonePermission(), -1);
    agent->RequestRecordAudioPermission();
    // One error for the failed query and one for the failed request; neither exception reaches the
    // caller.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "检查权限失败：SecurityException"));
}

// Each set-up constructs a fresh plug-in object, even with the SDK turned off; the flag decides
// only whether initSDK is called on it and whether recordings may be transcribed.
TEST_F(VoiceTest, SetUpMakesNewPluginsAndSkipsInitWithoutTheSdk) {
    SetUpSdk(false);
    EXPECT_EQ(fakes::SpeechPluginObjectsMade(), 1);
    EXPECT_FALSE(fakes::SpeechPluginInitialised());
    EXPECT_FALSE(recorder().useVoiceSDK);
    SetUpSdk(true);
    EXPECT_EQ(fakes::SpeechPluginObjectsMade(), 2);
    EXPECT_TRUE(fakes::SpeechPluginInitialised());
    // Without the SDK a message is never sent for transcription.
    SetUpSdk(false);
    fakes::ClearSpeechPluginCalls();
    // The empty argument asks for transcription, so it is the SDK flag alone that sends this
    // message down the MP3 road.
    agent->StartRecord(1000, "", 0, 16000);
    agent->StopRecord(false);
    ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }, 10));
    EXPECT_EQ(results[2].code, 4);
    EXPECT_TRUE(CallsOf("runeAsrFile").empty());
}

TEST_F(VoiceTest, TheConfigurationIsCompactJsonInItsOrder) {
    std::string sent;
    engine::JavaClassHandlers h;
    // These handlers take the place of the fixture's fake to catch the exact string passed to
    // initSDK. They have to be registered before SetAppInfo, which constructs the plug-in.
    h.construct = [](engine::JavaObject&, engine::JavaArgs) {};
    h.methods["initSDK"] = [&](engine::JavaObject&, engine::JavaArgs args) -> engine::JavaValue {
        sent = engine::JavaArg<std::string>(args, 0);
        return std::monostate{};
    };
    engine::JavaBridge::RegisterClass(engine::HostJavaClassName("XunFeiAudioActivity"), h);
    // The quote in the first argument shows that values are escaped, and the empty host that an
    // empty value is kept as "" and not left out.
    agent->SetAppInfo("a\"1", vorne_test::kVoiceApiSecret, vorne_test::kVoiceApiKey, "", "/p", true);
    EXPECT_EQ(sent, std::string("{\"APPID\":\"a\\\"1\",\"APISecret\":\"") + vorne_test::kVoiceApiSecret +
                        "\",\"APIKey\":\"" + vorne_test::kVoiceApiKey + "\",\"Host\":\"\",\"TargetPath\":\"/p\"}");
}

TEST_F(VoiceTest, KeysNeverReachAnErrorText) {
    // A Java side that quotes its argument in every error it raises.
    engine::JavaClassHandlers h;
    h.construct = [](engine::JavaObject&, engine::JavaArgs) {};
    // The argument of initSDK holds both keys, so an error quoting it would carry them into the
    // message unless they are masked on the way.
    auto quoting = [](engine::JavaObject&, engine::JavaArgs args) -> engine::JavaValue {
        throw engine::JavaException("refused " + engine::JavaArg<std::string>(args, 0));
    };
    h.methods["initSDK"] = quoting;
    h.methods["runeAsrFile"] = quoting;
    h.methods["hasRecordAudioPermission"] = quoting;
    engine::JavaBridge::RegisterClass(engine::HostJavaClassName("XunFeiAudioActivity"), h);
    // Caught by hand because the text matters: both keys must be gone, and "***" shows that the
    // message was masked and not just dropped.
    try {
        SetUpSdk();
        ADD_FAILURE() << "initSDK failed silently";
    } catch (const engine::JavaException& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find(vorne_test::kVoiceApiSecret), std::string::npos);
        EXPECT_EQ(what.find(vorne_test::kVoiceApiKey), std::string::npos);
        EXPECT_NE(what.find("***"), std::string::npos);
        engine::Log::Error(what);  // what the binding would log: the guard checks it
    }
    // A failing transcription ends in the engine's log, keys blotted out as well.
    agent->SetAppInfo("app-1", vorne_test::kVoiceApiSecret, vorne_test::kVoiceApiKey, "", "", false);
    engine::LogCapture log(true);
    // The set-up above passed false, because initSDK would throw again. Turning the flag on
    // afterwards lets the recording reach runeAsrFile, the call meant to fail here.
    recorder().useVoiceSDK = true;
    agent->StartRecord(1000, "", 0, 8000);
    agent->StopRecord(false);
    // 0.4 s, past the stop delay, so the conversion has run and its error has been logged.
    Frame(4);
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(agent->GetMicrophonePermission(), -1);
}

TEST_F(VoiceTest, DestroyedComponentLeavesTheBus) {
    SetUpSdk();
    EXPECT_EQ(vorne::EventManager::CallbackCount(20), 1u);
    agent->StartRecord(2000, "no", 0, 16000);
    agent->StopRecord(false);  // a conversion is pending
    // From here on agent and recorder() must not be used. The results live in the fixture and can
    // still be read.
    engine::Object::DestroyNow(agent->sceneObject());
    Frame();
    EXPECT_EQ(vorne::EventManager::CallbackCount(20), 0u);
    vorne::EventManager::Send(vorne::EventEnum::onIFlyCallBack, std::string("{\"Code\":4}"));
    // Half a second, long enough for the pending conversion to have reported if it had outlived
    // the component.
    Frame(5);
    EXPECT_EQ(Codes(), (std::vector<int>{1}));  // neither the pending stop nor the answer reported
}

TEST_F(VoiceTest, CallbackIsHandedOverOnceWhenTheComponentStarts) {
    // A second component, with a C++ callback on the service before it starts.
    auto* late = engine::SceneObject::Create("Late")->AddComponent<vorne::VoiceAgent>();
    std::vector<int> seen;
    // The service exists before the component starts, but a callback set now is lost at Start.
    // That is why the fixture runs a frame before it calls Listen.
    late->voice->SetResultCallback([&](int code, const std::string&, const std::optional<Bytes>&) { seen.push_back(code); });
    Frame();  // Start hands over the component's (empty) script callback, replacing it
    late->StartRecord(1000, "x", 0, 16000);
    // A start normally reports code 1 at once, so the empty list proves that the early callback
    // was replaced.
    EXPECT_TRUE(seen.empty());
    // One subscription for the fixture's component and one for the late one.
    EXPECT_EQ(vorne::EventManager::CallbackCount(20), 2u);
}

}  // namespace
