#pragma once
// The microphone stand-in. Devices are scripted: each has a name, a channel count and a sample
// source that says what it hears. A recording fills its clip from the source as the frame clock
// (Time::unscaledElapsed) moves on: at position p the clip holds the frames [0, p) (modulo its
// length when looping). Filling is lazy: the clip is brought up to date whenever the microphone
// is asked about a device (IsRecording, GetPosition, End, Update).
//
//   engine::Microphone::AddDevice({"Desk", 1, engine::SpeechLikeSource()});
//   AudioClip* clip = engine::Microphone::Start("", false, 5, 16000);   // "" = first device
//   ... frames ...
//   engine::Microphone::End("");   // the clip keeps its full length; unheard frames stay silent
//
// A clip belongs to the asset store; the microphone only keeps a handle to it. Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/object/object.h"

namespace engine {

// Writes out.size() / channels frames, interleaved, beginning at frame `firstFrame` of the
// recording (counted from its start, not wrapped), at the recording's rate.
using SampleSource = std::function<void(std::span<float> out, std::int64_t firstFrame, int frequency, int channels)>;

struct MicrophoneDevice {
    std::string name;
    int channels = 1;
    SampleSource source;  // empty: silence
};

// Voiced syllables of a few hundred milliseconds with pauses between them: harmonics of a
// wandering pitch under a syllable envelope, plus a little noise. Deterministic.
SampleSource SpeechLikeSource(float level = 0.5f);
// A sine of the given frequency and amplitude.
SampleSource ToneSource(float hertz, float amplitude);

class Microphone {
public:
    // Longest recording and the sample rates accepted by Start.
    static constexpr int kMaxSeconds = 3600;
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 192000;
    // Samples of one clip, all channels (an hour of 16 kHz mono fits).
    static constexpr std::int64_t kMaxSamples = std::int64_t{1} << 26;

    static std::vector<std::string> devices();
    // Adds a device, or replaces the one of the same name (its recording ends).
    static void AddDevice(MicrophoneDevice device);
    static void RemoveDevice(std::string_view name);
    // No devices, no recordings (tests).
    static void Reset();

    // Starts recording on the device ("" is the first one) into a new clip of lengthSeconds at
    // frequency Hz, replacing a recording already running there. Null, with an error line, for
    // an unknown device, a length outside 1..kMaxSeconds, a rate outside the accepted range or
    // a clip of more than kMaxSamples.
    static AudioClip* Start(std::string_view device, bool loop, int lengthSeconds, int frequency);
    // Ends the device's recording at its current position; the clip stays as filled so far.
    static void End(std::string_view device);
    // True while recording (a recording without loop ends by itself at the clip's end).
    static bool IsRecording(std::string_view device);
    // Frames recorded so far in the clip (wrapped when looping); 0 when not recording.
    static int GetPosition(std::string_view device);
    // Brings every recording up to the current time.
    static void Update();
};

}  // namespace engine
