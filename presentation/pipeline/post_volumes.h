#pragma once
// The volume overrides the screen-effect passes read from the engine's current volume stack:
// DistrotVolume (distortion) and ZoomBlurVolume (zoom blur). Each is active while its strength
// (distrotStrength, focusPower) is above 0; neither can be drawn tile by tile.
#include <string_view>

#include "engine/render/volume.h"

namespace vorne {

// distrotStrength (0), distrotTimeFactor (0.05).
class DistrotVolume : public engine::VolumeOverrideOf<DistrotVolume> {
public:
    static constexpr std::string_view kTypeName = "DistrotVolume";
    DistrotVolume();
    engine::VolumeParameter& distrotStrength() { return at(0); }
    engine::VolumeParameter& distrotTimeFactor() { return at(1); }
    const engine::VolumeParameter& distrotStrength() const { return at(0); }
    const engine::VolumeParameter& distrotTimeFactor() const { return at(1); }
    bool IsActive() const { return distrotStrength().floatValue() > 0.0f; }
    bool IsTileCompatible() const { return false; }
};

// focusPower (0), focusDetail (int, 5), focusScreenPosition (x, y; (0, 0)), shakeStrength (0).
class ZoomBlurVolume : public engine::VolumeOverrideOf<ZoomBlurVolume> {
public:
    static constexpr std::string_view kTypeName = "ZoomBlurVolume";
    ZoomBlurVolume();
    engine::VolumeParameter& focusPower() { return at(0); }
    engine::VolumeParameter& focusDetail() { return at(1); }
    engine::VolumeParameter& focusScreenPosition() { return at(2); }
    engine::VolumeParameter& shakeStrength() { return at(3); }
    const engine::VolumeParameter& focusPower() const { return at(0); }
    const engine::VolumeParameter& focusDetail() const { return at(1); }
    const engine::VolumeParameter& focusScreenPosition() const { return at(2); }
    const engine::VolumeParameter& shakeStrength() const { return at(3); }
    bool IsActive() const { return focusPower().floatValue() > 0.0f; }
    bool IsTileCompatible() const { return false; }
};

}  // namespace vorne
