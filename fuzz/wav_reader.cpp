// WAV bytes from outside (downloads, plug-in answers) into the reader: a file is refused with a
// reason or read with a sane format, its data lies inside the bytes in whole frames, and its
// 16-bit samples written back by the writer read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string why;
    const auto wav = engine::WavReader::Open(bytes, &why);
    if (!wav) {
        if (why.empty()) std::abort();
        return 0;
    }
    const engine::WavFormat& f = wav->format();
    if (f.channels < 1 || f.channels > 8 || f.sampleRate <= 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) std::abort();
    const std::size_t width = static_cast<std::size_t>(f.channels) * (f.bitsPerSample / 8);
    if (wav->data().size() != wav->frames() * width) std::abort();
    if (wav->data().data() < data || wav->data().data() + wav->data().size() > data + size) std::abort();
    const auto pcm = wav->Samples16();
    if (pcm.size() != wav->frames() * f.channels) std::abort();
    if (f.bitsPerSample == 16) {
        std::vector<float> samples;
        samples.reserve(pcm.size());
        // Values the writer maps back exactly (it scales by 32767).
        for (auto v : pcm) samples.push_back(static_cast<float>(v == -32768 ? -32767 : v) / 32767.0f);
        const auto again = engine::BuildWav16(samples, f.channels, f.sampleRate);
        // The writer refuses a byte rate its 32-bit field cannot hold; the reader does not read it.
        if (again.empty()) {
            if (static_cast<std::uint64_t>(f.channels) * 2 * static_cast<std::uint64_t>(f.sampleRate) <= 0xffffffffu) std::abort();
            return 0;
        }
        const auto back = engine::WavReader::Open(again);
        if (!back) std::abort();
        const auto pcm2 = back->Samples16();
        if (pcm2.size() != pcm.size()) std::abort();
        for (std::size_t i = 0; i < pcm.size(); ++i)
            if (pcm2[i] != (pcm[i] == -32768 ? -32767 : pcm[i])) std::abort();
    }
    return 0;
}
