/*
 * Cleans a decal's numbers as they are stored, so NaN and infinite sizes become 0 before anything
 * reads them.
 */
#include "engine/render/decal.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DecalProjector::set_size(Vector3 s) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    size_ = {clean(s.x), clean(s.y), clean(s.z)};
}

void DecalProjector::set_fade(float f) { fade_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

}  // namespace engine
