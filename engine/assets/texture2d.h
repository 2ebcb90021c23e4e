#pragma once
// A texture asset made from downloaded image bytes. Keeps the encoded bytes and reads the size
// from the PNG or JPEG header; pixels are not decoded here.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class Texture2D : public Object {
public:
    Texture2D(int width, int height) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& encoded() const { return encoded_; }

    // Size from a PNG or JPEG header; false (texture unchanged) for anything else.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    static bool ReadImageSize(std::span<const std::uint8_t> bytes, int& width, int& height);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> encoded_;
};

}  // namespace engine
