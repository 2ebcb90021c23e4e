#pragma once
// Level-of-detail groups: an ordered list of levels, each with the renderers that draw at that
// level, plus the group's size and reference point in the object's local space. The group only
// keeps the data the shell reads and writes; choosing a level by screen size is not modelled.
// The cross-fade time between levels is one value for every group. Main thread only.
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"

namespace engine {

// One level: the screen height (relative, 0..1) below which the next level takes over, and its
// renderers (held weakly: a destroyed renderer reads null in place).
struct LodLevel {
    float screenRelativeHeight = 0;
    std::vector<Ref<Renderer>> renderers;

    LodLevel() = default;
    LodLevel(float height, const std::vector<Renderer*>& list);
    std::vector<Renderer*> rendererList() const;
};

class LodGroup : public Cloneable<LodGroup, Component> {
public:
    LodGroup() = default;

    const std::vector<LodLevel>& levels() const noexcept { return levels_; }
    void set_levels(std::vector<LodLevel> levels) { levels_ = std::move(levels); }
    int levelCount() const noexcept { return static_cast<int>(levels_.size()); }

    float size() const noexcept { return size_; }
    // Negative or non-finite sizes are refused (the size stays).
    void set_size(float size);
    const Vector3& localReferencePoint() const noexcept { return reference_; }
    void set_localReferencePoint(const Vector3& p) noexcept { reference_ = p; }

    // Seconds a level change takes to fade, shared by all groups (0.5 at start).
    static float crossFadeTime();
    // Negative or non-finite values are refused.
    static void set_crossFadeTime(float seconds);

    void RetargetCopiedReferences(const CopyMap& copies) override;

private:
    std::vector<LodLevel> levels_;
    float size_ = 1;
    Vector3 reference_;
};

}  // namespace engine
