#pragma once
// Baked-lighting data as the scene carries it: the lightmaps loaded with the scene, light-probe
// groups (probe positions in the object's space) and reflection probes. The stand-in keeps the
// data and answers the counts the shell checks; it does not light anything with it.
// Main thread only.
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {

// One lightmap of the scene: its colour texture and, when baked with one, its direction texture.
struct LightmapTextures {
    Ref<Texture2D> color;
    Ref<Texture2D> direction;
};

// The lightmaps of the loaded scenes, indexed by Renderer::lightmapIndex().
class SceneLightmaps {
public:
    static const std::vector<LightmapTextures>& all();
    static int count();
    static void Set(std::vector<LightmapTextures> maps);
    static void Clear();
};

class LightProbeGroup : public Cloneable<LightProbeGroup, Component> {
public:
    LightProbeGroup() = default;
    const std::vector<Vector3>& probePositions() const noexcept { return positions_; }
    void set_probePositions(std::vector<Vector3> p) { positions_ = std::move(p); }

private:
    std::vector<Vector3> positions_;
};

// A box in which reflections are captured; only its placement data is kept.
class ReflectionProbe : public Cloneable<ReflectionProbe, Component> {
public:
    ReflectionProbe() = default;
    Vector3 size() const noexcept { return size_; }
    void set_size(Vector3 s) noexcept { size_ = s; }
    float importance() const noexcept { return importance_; }
    void set_importance(float v) noexcept { importance_ = v; }

private:
    Vector3 size_{10, 10, 10};
    float importance_ = 1;
};

}  // namespace engine
