#include "engine/assets/texture2d.h"

#include <cstring>

namespace engine {

bool Texture2D::ReadImageSize(std::span<const std::uint8_t> b, int& width, int& height) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
    };
    if (b.size() >= 24 && std::memcmp(b.data(), png, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        const std::uint32_t w = be32(16), h = be32(20);
        if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (b.size() >= 4 && b[0] == 0xff && b[1] == 0xd8) {
        std::size_t i = 2;
        while (i + 4 <= b.size()) {
            if (b[i] != 0xff) return false;
            const std::uint8_t marker = b[i + 1];
            if (marker == 0xff) {
                ++i;
                continue;
            }
            const std::size_t len = (std::size_t{b[i + 2]} << 8) | b[i + 3];
            if (len < 2) return false;
            const bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (sof) {
                if (i + 9 > b.size()) return false;
                height = (b[i + 5] << 8) | b[i + 6];
                width = (b[i + 7] << 8) | b[i + 8];
                return width > 0 && height > 0;
            }
            i += 2 + len;
        }
    }
    return false;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0;
    if (!ReadImageSize(bytes, w, h)) return false;
    width_ = w;
    height_ = h;
    encoded_.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace engine
