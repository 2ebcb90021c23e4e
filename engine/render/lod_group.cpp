/*
 * Stores levels of weakly held renderers, checks the numeric settings before accepting them, and
 * repoints the renderer references when objects are copied.
 */
#include "engine/render/lod_group.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {
float g_cross_fade = 0.5f;
}

LodLevel::LodLevel(float height, const std::vector<Renderer*>& list) : screenRelativeHeight(height) {
    renderers.reserve(list.size());
    for (Renderer* r : list) renderers.emplace_back(r);
}

std::vector<Renderer*> LodLevel::rendererList() const {
    std::vector<Renderer*> out;
    out.reserve(renderers.size());
    // Destroyed renderers stay in the list as null, so indices match those of the level and
    // callers must check each entry.
    for (auto& r : renderers) out.push_back(r.get());
    return out;
}

void LodGroup::set_size(float size) {
    // NaN compares false with 0, so the finite test is what catches it.
    if (!std::isfinite(size) || size < 0) {
        Log::Error("LodGroup: size must be a finite non-negative number");
        return;
    }
    size_ = size;
}

float LodGroup::crossFadeTime() { return g_cross_fade; }

void LodGroup::set_crossFadeTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error("LodGroup: cross-fade time must be a finite non-negative number");
        return;
    }
    g_cross_fade = seconds;
}

// Without this a copied group would keep referring to the source's renderers.
void LodGroup::RetargetCopiedReferences(const CopyMap& copies) {
    for (auto& level : levels_)
        for (auto& r : level.renderers) r = Retarget(copies, r);
}

}  // namespace engine
