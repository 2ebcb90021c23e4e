#pragma once
// A colour gradient over [0, 1]: colour keys (RGB) and alpha keys, each kept sorted by time and
// evaluated separately, then combined into one colour.
//
// Blend: between two keys the value is interpolated linearly; before the first key it is the
// first key's, after the last the last key's. Fixed: each key's value holds from its time until
// the next key (before the first key: the first key's). Times are clamped to [0, 1] when set;
// evaluation clamps its time too. No colour keys read white, no alpha keys read 1. The default
// gradient is opaque white (one key of each kind at 0 and 1).
#include <vector>

#include "engine/math/color.h"

namespace engine {

class Gradient {
public:
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0;
        friend bool operator==(const ColorKey&, const ColorKey&) = default;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
        friend bool operator==(const AlphaKey&, const AlphaKey&) = default;
    };
    enum class Mode { Blend, Fixed };

    Gradient();
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode = Mode::Blend);

    Color Evaluate(float time) const;

    // Keys are sorted by time (keys with equal times keep their order).
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
    Mode mode() const { return mode_; }
    void set_mode(Mode mode) { mode_ = mode; }

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
    Mode mode_ = Mode::Blend;
};

}  // namespace engine
