/*
 * Registers each volume's parameters with their defaults; the order of the Add calls must match
 * the at(n) indices the header's accessors use.
 */
#include "presentation/pipeline/post_volumes.h"

#include <string>

namespace vorne {

DistrotVolume::DistrotVolume() : VolumeOverrideOf(std::string(kTypeName)) {
    Add(engine::VolumeParameter::Float("distrotStrength", 0.0f));
    Add(engine::VolumeParameter::Float("distrotTimeFactor", 0.05f));
}

ZoomBlurVolume::ZoomBlurVolume() : VolumeOverrideOf(std::string(kTypeName)) {
    // The default of 0 keeps the volume inactive until focusPower is raised.
    Add(engine::VolumeParameter::Float("focusPower", 0.0f));
    Add(engine::VolumeParameter::Int("focusDetail", 5));
    Add(engine::VolumeParameter::OfVector("focusScreenPosition", engine::Vector4(0, 0, 0, 0)));
    Add(engine::VolumeParameter::Float("shakeStrength", 0.0f));
}

}  // namespace vorne
