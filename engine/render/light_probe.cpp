/*
 * Keeps one process-wide list of lightmaps, which Set replaces whole.
 */
#include "engine/render/light_probe.h"

#include <utility>

namespace engine {

namespace {
std::vector<LightmapTextures>& Maps() {
    // Never deleted, so code running during static destruction can still read it.
    static auto* m = new std::vector<LightmapTextures>();
    return *m;
}
}  // namespace

const std::vector<LightmapTextures>& SceneLightmaps::all() { return Maps(); }
int SceneLightmaps::count() { return static_cast<int>(Maps().size()); }
void SceneLightmaps::Set(std::vector<LightmapTextures> maps) { Maps() = std::move(maps); }
void SceneLightmaps::Clear() { Maps().clear(); }

}  // namespace engine
