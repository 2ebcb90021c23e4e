#pragma once
// Lighting and level-of-detail helpers placed by content: LightmappedLOD gives the renderers of
// one LOD level the baked lighting of the matching LOD 0 renderers, StealLightmap copies another
// renderer's baked lighting, LODGroupOverride sets an LOD group's size and reference point when
// called by name, CustomPigmentMap publishes the terrain colour texture and its placement, and
// UpdateSky only declares a reflection probe. Main thread only.
#include "engine/assets/texture2d.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/light_probe.h"
#include "engine/render/mesh_renderer.h"

namespace vorne {

class CustomPigmentMap : public engine::Cloneable<CustomPigmentMap> {
public:
    engine::Vector3 terrainsCorner;
    float terrainWidth = 0;
    float terrainLength = 0;
    engine::Ref<engine::Texture2D> pigmentMap;

    void OnActivated() override;
};

class LightmappedLOD : public engine::Cloneable<LightmappedLOD> {
public:
    engine::Ref<engine::MeshRenderer> currentRenderer;
    void OnCreated() override;
};

class StealLightmap : public engine::Cloneable<StealLightmap> {
public:
    engine::Ref<engine::MeshRenderer> currentRenderer;
    engine::Ref<engine::MeshRenderer> lightmappedObject;
    void Start() override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override {
        lightmappedObject = engine::Retarget(copies, lightmappedObject);
    }
};

class LODGroupOverride : public engine::Cloneable<LODGroupOverride> {
public:
    float lodSize = 1;
    engine::Vector3 localReference;
    // Not an engine callback: runs only when something calls it by name.
    void OnStart();
};

class UpdateSky : public engine::Cloneable<UpdateSky> {
public:
    engine::Ref<engine::ReflectionProbe> baker;
};

namespace detail {
// Copies the baked-lighting settings of `from` onto `to`.
void CopyLightmap(const engine::Renderer& from, engine::Renderer& to);
}

}  // namespace vorne
