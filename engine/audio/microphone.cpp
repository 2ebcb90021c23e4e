/*
 * Simulates microphone capture by computing, from the clock, how many frames a recording should
 * hold by now and asking the device's sample source for those not yet written. One process-wide
 * device list holds each device's description together with its single recording. Start creates
 * the clip and notes the time; End, IsRecording, GetPosition and Update go through Bring, which
 * turns elapsed time into a frame count and hands it to Fill. No thread or timer runs in between,
 * so a clip is only as current as the last of those calls.
 */
#include "engine/audio/microphone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/asset_store.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// Start initialises this by position, so the order of the fields matters. The default value is an
// idle recording with no clip.
struct Recording {
    Ref<AudioClip> clip;
    bool loop = false;
    double startTime = 0;
    std::int64_t filled = 0;  // frames written since the start (not wrapped)
    bool running = false;
};

struct Device {
    MicrophoneDevice spec;
    Recording recording;
};

// Adding or removing devices can move the elements, so a Device pointer must not be kept across
// such a call.
std::vector<Device>& Devices() {
    static std::vector<Device> devices;
    return devices;
}

Device* FindDevice(std::string_view name) {
    auto& all = Devices();
    if (all.empty()) return nullptr;
    if (name.empty()) return &all.front();
    for (auto& d : all)
        if (d.spec.name == name) return &d;
    return nullptr;
}

// Writes frames [r.filled, upTo) into the clip, wrapping for a looping recording.
void Fill(Device& d, std::int64_t upTo) {
    Recording& r = d.recording;
    AudioClip* clip = r.clip.get();
    if (!clip) {
        r.running = false;
        return;
    }
    const std::int64_t length = clip->samples();
    const int channels = clip->channels();
    // Keeps the modulo below from dividing by zero.
    if (length <= 0 || channels <= 0) return;
    if (!r.loop) upTo = std::min(upTo, length);
    // A looping recording that fell behind by more than a whole clip only needs its last turn.
    if (upTo - r.filled > length) r.filled = upTo - length;
    std::vector<float> buffer;
    // Each pass stops at the clip's end so that a write never wraps inside SetData. With a length
    // of 8000, filled 7000 and upTo 9500, it writes 1000 frames at 7000, then 1500 at 0.
    while (r.filled < upTo) {
        const std::int64_t at = r.filled % length;
        const std::int64_t n = std::min(upTo - r.filled, length - at);
        buffer.assign(static_cast<std::size_t>(n * channels), 0.0f);
        // The source gets the unwrapped frame index, so its signal runs on across the loop point.
        // Without a source the zeros stay as silence.
        if (d.spec.source) d.spec.source(buffer, r.filled, clip->frequency(), channels);
        clip->SetData(buffer, static_cast<int>(at));
        r.filled += n;
    }
    if (!r.loop && r.filled >= length) r.running = false;
}

// Brings one recording up to the present; does nothing when it is idle. At 16000 Hz, 0.25 s after
// the start gives upTo = 4000.
void Bring(Device& d) {
    Recording& r = d.recording;
    if (!r.running) return;
    AudioClip* clip = r.clip.get();
    if (!clip) {
        r.running = false;
        return;
    }
    // A clock reading earlier than the start counts as no time elapsed.
    const double elapsed = std::max(0.0, static_cast<double>(Time::unscaledElapsed()) - r.startTime);
    Fill(d, static_cast<std::int64_t>(std::floor(elapsed * clip->frequency())));
}

}  // namespace

SampleSource ToneSource(float hertz, float amplitude) {
    return [hertz, amplitude](std::span<float> out, std::int64_t first, int frequency, int channels) {
        const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < frames; ++i) {
            // Time comes from the absolute frame index, so the wave is the same however the
            // recording is split into chunks.
            const double t = static_cast<double>(first + static_cast<std::int64_t>(i)) / frequency;
            const float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz * t));
            for (int c = 0; c < channels; ++c) out[i * channels + c] = v;
        }
    };
}

SampleSource SpeechLikeSource(float level) {
    return [level](std::span<float> out, std::int64_t first, int frequency, int channels) {
        const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int64_t n = first + static_cast<std::int64_t>(i);
            const double t = static_cast<double>(n) / frequency;
            // Syllables of 0.3 s, then a pause of 0.15 s.
            const double cycle = std::fmod(t, 0.45);
            // Half a sine: zero at both ends of the syllable and 1 at 0.15 s, which avoids clicks
            // at its edges.
            double envelope = cycle < 0.3 ? std::sin(std::numbers::pi * cycle / 0.3) : 0.0;
            const double pitch = 140.0 + 40.0 * std::sin(2 * std::numbers::pi * 0.7 * t);
            double phase = 2 * std::numbers::pi * pitch * t;
            double v = 0;
            // The weights 1/h add up to 2.45, so at the default level of 0.5 a sample stays within
            // about 0.625.
            for (int h = 1; h <= 6; ++h) v += std::sin(h * phase) / h;
            // A cheap hash of the frame index as a breath of noise.
            std::uint32_t x = static_cast<std::uint32_t>(n) * 2654435761u;
            x ^= x >> 15;
            // Maps the low 16 bits to -0.025..0.025. The envelope does not scale it, so the pauses
            // carry noise too.
            const double noise = (static_cast<double>(x & 0xffff) / 65535.0 - 0.5) * 0.05;
            const float s = static_cast<float>(level * (envelope * v * 0.5 + noise));
            for (int c = 0; c < channels; ++c) out[i * channels + c] = s;
        }
    };
}

std::vector<std::string> Microphone::devices() {
    std::vector<std::string> names;
    for (auto& d : Devices()) names.push_back(d.spec.name);
    return names;
}

void Microphone::AddDevice(MicrophoneDevice device) {
    // The sources divide by the channel count, so it must be at least 1.
    if (device.channels < 1) device.channels = 1;
    for (auto& d : Devices()) {
        if (d.spec.name == device.name) {
            // Replacing in place keeps the device's position, and so which device "" selects.
            d = Device{std::move(device), {}};
            return;
        }
    }
    Devices().push_back(Device{std::move(device), {}});
}

void Microphone::RemoveDevice(std::string_view name) {
    auto& all = Devices();
    std::erase_if(all, [&](const Device& d) { return d.spec.name == name; });
}

void Microphone::Reset() { Devices().clear(); }

AudioClip* Microphone::Start(std::string_view device, bool loop, int lengthSeconds, int frequency) {
    Device* d = FindDevice(device);
    if (!d) {
        Log::Error(Format("Microphone.Start: no microphone named '{0}'", device));
        return nullptr;
    }
    if (lengthSeconds < 1 || lengthSeconds > kMaxSeconds) {
        Log::Error(Format("Microphone.Start: a recording of {0} s is not possible (1 to {1} s)", lengthSeconds, kMaxSeconds));
        return nullptr;
    }
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        Log::Error(Format("Microphone.Start: the sample rate {0} Hz is not supported ({1} to {2} Hz)", frequency,
                          kMinFrequency, kMaxFrequency));
        return nullptr;
    }
    const std::int64_t frames = static_cast<std::int64_t>(lengthSeconds) * frequency;
    // Checked in 64 bits before the frame count is narrowed to int. An hour at 16000 Hz is
    // 57,600,000 samples in mono, under the cap of 67,108,864, but 115,200,000 in stereo.
    if (frames * d->spec.channels > kMaxSamples) {
        Log::Error(Format("Microphone.Start: {0} s at {1} Hz is more than one clip holds", lengthSeconds, frequency));
        return nullptr;
    }
    auto* clip = AssetStore::Create<AudioClip>("Microphone", static_cast<int>(frames), d->spec.channels, frequency);
    d->recording = Recording{Ref<AudioClip>(clip), loop, static_cast<double>(Time::unscaledElapsed()), 0, true};
    return clip;
}

void Microphone::End(std::string_view device) {
    Device* d = FindDevice(device);
    if (!d) return;
    // Must come before the flag is cleared, since Bring skips a stopped recording and the last
    // frames would be lost.
    Bring(*d);
    d->recording.running = false;
}

bool Microphone::IsRecording(std::string_view device) {
    Device* d = FindDevice(device);
    if (!d) return false;
    Bring(*d);
    return d->recording.running;
}

int Microphone::GetPosition(std::string_view device) {
    Device* d = FindDevice(device);
    if (!d) return 0;
    Bring(*d);
    const Recording& r = d->recording;
    AudioClip* clip = r.clip.get();
    // Tested after Bring, which may just have ended the recording: a finished one without loop
    // reports 0, not the clip's length.
    if (!r.running || !clip || clip->samples() <= 0) return 0;
    return static_cast<int>(r.filled % clip->samples());
}

void Microphone::Update() {
    for (auto& d : Devices()) Bring(d);
}

}  // namespace engine
