// Image bytes into the texture decoders: a picture within the size cap or a refusal that leaves
// the texture as it was, never a crash, and no single allocation during a decode beyond what the
// cap allows (checked by the sanitizer's allocation hook). Small pictures survive a PNG round trip.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/assets/texture2d.h"

namespace {

constexpr std::uint64_t kCapPixels = std::uint64_t{1} << 20;
// The pixel buffer (4 bytes a pixel) or the decoders' working memory (row buffers, coefficient
// buffers of progressive JPEGs), with room for their fixed overheads.
constexpr std::size_t kLargestAllocation = 24 * kCapPixels + (std::size_t{24} << 20);

bool g_watching = false;

void OnMalloc(const volatile void*, std::size_t size) {
    if (g_watching && size > kLargestAllocation) {
        std::fprintf(stderr, "decode allocated %zu bytes, above the cap's %zu\n", size, kLargestAllocation);
        std::abort();
    }
}
void OnFree(const volatile void*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Texture2D::SetMaxPixelCount(kCapPixels);
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    engine::Texture2D texture(3, 2, engine::PixelFormat::A8, false);
    g_watching = true;
    const bool loaded = texture.Decode(bytes);
    g_watching = false;
    if (!loaded) {
        if (texture.width() != 3 || texture.height() != 2 || texture.format() != engine::PixelFormat::A8) std::abort();
        return 0;
    }
    const std::uint64_t pixels = std::uint64_t(texture.width()) * std::uint64_t(texture.height());
    if (texture.width() < 1 || texture.height() < 1 || pixels > kCapPixels) std::abort();
    if (texture.format() == engine::PixelFormat::A8) std::abort();
    const auto raw = texture.rawPixels();
    if (raw.size() != pixels * engine::BytesPerPixel(texture.format())) std::abort();
    (void)texture.SampleBilinear(0.3f, 0.7f);

    if (pixels <= 64 * 64) {
        const auto png = texture.EncodePng();
        engine::Texture2D back(1, 1);
        if (!back.Decode(png) || back.format() != texture.format() || back.width() != texture.width() ||
            back.height() != texture.height())
            std::abort();
        const auto again = back.rawPixels();
        if (std::memcmp(again.data(), raw.data(), raw.size()) != 0) std::abort();
        if (texture.EncodeJpeg(50).empty()) std::abort();
    }
    return 0;
}
