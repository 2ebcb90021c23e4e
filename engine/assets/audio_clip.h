#pragma once
// An audio clip asset: interleaved samples in -1..1 with channel count and frequency.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class AudioClip : public Object {
public:
    // Negative sizes count as 0 (no clip of absurd size from a caller's bad arithmetic).
    AudioClip(std::string name, int samples, int channels, int frequency)
        : Object(std::move(name)),
          data_(samples > 0 && channels > 0 ? static_cast<std::size_t>(samples) * static_cast<std::size_t>(channels) : 0),
          channels_(channels > 0 ? channels : 0),
          frequency_(frequency > 0 ? frequency : 0) {}

    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f; }
    // Runs of interleaved samples from frame firstSample on. False (nothing copied) for a
    // negative start or one past the end; a run past the end is cut there.
    bool GetData(std::span<float> out, int firstSample) const;
    bool SetData(std::span<const float> in, int firstSample);
    const std::vector<float>& data() const { return data_; }

    // RIFF/WAVE PCM (8 or 16 bit, engine/audio/wav.h); null for anything else.
    static AudioClip* FromWav(std::span<const std::uint8_t> bytes, std::string name);

private:
    std::vector<float> data_;
    int channels_;
    int frequency_;
};

}  // namespace engine
