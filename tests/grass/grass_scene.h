#pragma once
// A small baked-grass scene built through the bake itself: a terrain whose tree prototypes are
// inactive template objects (mesh and material), one parent object per brush with the instances
// as children, and the TerrainMesh on the object tagged "GrassData". Also a main camera.
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain.h"
#include "presentation/grass/grass_ctrl.h"
#include "presentation/grass/grass_util.h"
#include "presentation/grass/terrain_mesh.h"
#include "tests/support/clean_slate.h"

namespace grass_test {

// The grass cache and the relay's callbacks are static: every test starts from scratch.
inline const bool kResetsGrass = vorne_test::CleanSlate::AddLayer([] {
    vorne::GrassUtil::Reset();
    vorne::GrassCtrl::Reset();
});

// A mesh with `indices` triangle indices (a multiple of 3) over three vertices.
inline engine::Mesh* MeshWithIndices(int indices) {
    engine::Mesh* m = engine::Mesh::Create("blade");
    m->set_positions({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.3f, 0}});
    std::vector<int> idx;
    for (int i = 0; i < indices / 3; ++i) idx.insert(idx.end(), {0, 1, 2});
    m->SetTriangles(idx);
    return m;
}

inline engine::Material* GrassMaterial(engine::Color c = {0, 1, 0, 1}) {
    engine::Material* m = engine::Material::Create(engine::StockGrassShader());
    m->set_color(c);
    return m;
}

class GrassScene {
public:
    GrassScene(float sizeX = 100, float sizeZ = 100) {
        engine::SceneObject* t = engine::SceneObject::Create("Terrain");
        terrain = t->AddComponent<engine::Terrain>();
        terrain->set_size({sizeX, 50, sizeZ});
        data = engine::SceneObject::Create("Grass");
        data->SetActive(false);  // enabled after the bake, as a loaded scene would be
        mesh = data->AddComponent<vorne::TerrainMesh>();
    }

    // A brush drawn with `m` (a stock-grass material by default) on `meshOf` (a quad by default).
    int AddBrush(engine::Mesh* meshOf = nullptr, engine::Material* m = nullptr) {
        const int i = static_cast<int>(parents.size());
        engine::SceneObject* proto = engine::SceneObject::Create("Prototype" + std::to_string(i));
        proto->AddComponent<engine::MeshFilter>()->set_mesh(meshOf ? meshOf : engine::Mesh::CreateQuad(0.5f, 1));
        proto->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m ? m : GrassMaterial());
        proto->SetActive(false);
        auto prototypes = terrain->treePrototypes();
        prototypes.emplace_back(proto);
        terrain->set_treePrototypes(prototypes);
        engine::SceneObject* parent = engine::SceneObject::Create("Brush" + std::to_string(i));
        parents.push_back(parent->transform());
        if (mesh->grassParTrans.size() < parents.size()) mesh->grassParTrans.resize(parents.size());
        mesh->grassParTrans[static_cast<std::size_t>(i)] = engine::Ref<engine::Transform>(parent->transform());
        return i;
    }

    engine::Transform* AddInstance(int brush, engine::Vector3 p, engine::Vector3 scale = {1, 1, 1}) {
        engine::SceneObject* g = engine::SceneObject::Create("g");
        g->transform()->SetParent(parents[static_cast<std::size_t>(brush)], false);
        g->transform()->set_position(p);
        g->transform()->set_localScale(scale);
        return g->transform();
    }

    // Bakes (quietly) and enables the component.
    void BakeAndEnable() {
        {
            engine::LogCapture quiet;
            mesh->GetTerrainMesh();
        }
        data->SetActive(true);
    }

    engine::Camera* MainCamera(engine::Vector3 at, engine::Vector3 euler = {0, 0, 0}) {
        engine::SceneObject* go = engine::SceneObject::Create("Main Camera");
        go->set_tag("MainCamera");
        go->transform()->set_position(at);
        go->transform()->set_euler(euler);
        return go->AddComponent<engine::Camera>();
    }

    engine::Terrain* terrain = nullptr;
    engine::SceneObject* data = nullptr;
    vorne::TerrainMesh* mesh = nullptr;
    std::vector<engine::Transform*> parents;
};

}  // namespace grass_test
