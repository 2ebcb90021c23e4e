/*
 * Copies runs of interleaved samples in and out of a clip, and builds clips from WAV bytes.
 * Positions arrive as frames and are turned into indexes into the sample vector, whose size is
 * fixed when the clip is made.
 */
#include "engine/assets/audio_clip.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/asset_store.h"
#include "engine/audio/wav.h"

namespace engine {

bool AudioClip::GetData(std::span<float> out, int firstSample) const {
    if (firstSample < 0 || channels_ <= 0) return false;
    // One frame holds a sample per channel: frame 100 of a stereo clip starts at index 200.
    const std::size_t start = static_cast<std::size_t>(firstSample) * channels_;
    // A start exactly at the end passes, copies nothing and returns true.
    if (start > data_.size()) return false;
    const std::size_t n = std::min(out.size(), data_.size() - start);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

bool AudioClip::SetData(std::span<const float> in, int firstSample) {
    if (firstSample < 0 || channels_ <= 0) return false;
    const std::size_t start = static_cast<std::size_t>(firstSample) * channels_;
    if (start > data_.size()) return false;
    const std::size_t n = std::min(in.size(), data_.size() - start);
    std::copy_n(in.begin(), n, data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

AudioClip* AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name) {
    const auto wav = WavReader::Open(bytes);
    if (!wav) return nullptr;
    const WavFormat& f = wav->format();
    // Caps the frames so that frames times channels fits in an int: with 2 channels at most
    // 1073741823 frames.
    const std::size_t frames = std::min<std::size_t>(wav->frames(), 0x7fffffff / static_cast<std::size_t>(f.channels));
    auto* clip = AssetStore::Create<AudioClip>(std::move(name), static_cast<int>(frames), f.channels, f.sampleRate);
    std::vector<float> samples = wav->SamplesFloat();
    // Cuts or zero-pads the decoded samples to the size the constructor derived, so samples()
    // stays in step with the data.
    samples.resize(clip->data_.size());
    clip->data_ = std::move(samples);
    return clip;
}

}  // namespace engine
