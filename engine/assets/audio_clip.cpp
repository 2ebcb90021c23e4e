#include "engine/assets/audio_clip.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/asset_store.h"

namespace engine {

bool AudioClip::GetData(std::span<float> out, int firstSample) const {
    if (firstSample < 0 || channels_ <= 0) return false;
    const std::size_t start = static_cast<std::size_t>(firstSample) * channels_;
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

AudioClip* AudioClip::FromWav(std::span<const std::uint8_t> b, std::string name) {
    auto le16 = [&](std::size_t at) { return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8)); };
    auto le32 = [&](std::size_t at) { return le16(at) | (le16(at + 2) << 16); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return nullptr;
    std::size_t pos = 12;
    int channels = 0, rate = 0, bits = 0;
    bool fmt = false;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = le32(pos + 4);
        const std::size_t body = pos + 8;
        if (size > b.size() - body) return nullptr;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            if (size < 16 || le16(body) != 1) return nullptr;  // PCM only
            channels = static_cast<int>(le16(body + 2));
            rate = static_cast<int>(le32(body + 4) & 0x7fffffff);
            bits = static_cast<int>(le16(body + 14));
            fmt = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (!fmt || channels <= 0 || channels > 8 || rate <= 0 || (bits != 8 && bits != 16)) return nullptr;
            const std::size_t width = static_cast<std::size_t>(bits / 8) * channels;
            const int frames = static_cast<int>(std::min<std::size_t>(size / width, 0x7fffffff / channels));
            auto* clip = AssetStore::Create<AudioClip>(std::move(name), frames, channels, rate);
            const std::size_t n = static_cast<std::size_t>(frames) * channels;
            for (std::size_t i = 0; i < n; ++i) {
                float v = bits == 8 ? (static_cast<int>(b[body + i]) - 128) / 128.0f
                                    : static_cast<std::int16_t>(le16(body + 2 * i)) / 32768.0f;
                clip->data_[i] = v;
            }
            return clip;
        }
        pos = body + size + (size & 1);
    }
    return nullptr;
}

}  // namespace engine
