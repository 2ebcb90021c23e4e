// Bytes from the gallery or the camera into PhotoAgent.CompressPhoto: a JPEG of the picture's size
// for a PNG or JPEG within the size cap, an empty result (and an error line) for anything else,
// never a crash. The first byte picks the quality, so qualities outside 1..100 are covered too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/assets/image_codec.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "platform/capture/photo_agent.h"

namespace {

constexpr std::uint64_t kCapPixels = std::uint64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Texture2D::SetMaxPixelCount(kCapPixels);
    engine::Log::SetSink([](const engine::LogMessage&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int quality = static_cast<int>(static_cast<std::int8_t>(data[0])) * 3;  // -384 .. 381
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto out = vorne::PhotoAgent::CompressPhoto(bytes, quality);
    engine::Texture2D input(1, 1);
    const bool picture = input.Decode(bytes);
    if (out.empty() != !picture) std::abort();
    if (out.empty()) return 0;
    // Whatever came out is a JPEG of the input picture's size.
    if (engine::image::Detect(out) != engine::image::Container::Jpeg) std::abort();
    int ow = 0, oh = 0;
    if (!engine::Texture2D::ReadImageSize(out, ow, oh) || ow != input.width() || oh != input.height()) std::abort();
    return 0;
}
