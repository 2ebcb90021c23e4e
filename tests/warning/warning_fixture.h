#pragma once
// Warning objects as the content makes them: a root with an outline child and a fill child (each
// with a renderer and its own material for the hollow-ring radii), a component that sends the bus
// event `lateUpdate` from its late hook as the boot does, and frames of 0.1 s.
#include <string>

#include <gtest/gtest.h>

#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/frame_driver.h"
#include "tests/support/vector_near.h"

namespace warning_test {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

class BusTicker : public engine::LiveComponent {
public:
    void LateUpdate() override { vorne::EventManager::Send(vorne::EventEnum::lateUpdate); }
};

inline constexpr float kStep = 0.1f;

class WarningTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        frames.set_frameSeconds(kStep);
        SceneObject::Create("Ticker")->AddComponent<BusTicker>();
    }

    // A root with children named outer and inner, each with a mesh renderer and a material.
    static Transform* MakeWarning(const std::string& name, const char* outer, const char* inner) {
        Transform* root = SceneObject::Create(name)->transform();
        for (const char* child : {outer, inner}) {
            SceneObject* go = SceneObject::Create(child);
            go->transform()->SetParent(root, false);
            auto* r = go->AddComponent<engine::MeshRenderer>();
            r->set_sharedMaterial(engine::Material::Create());
        }
        return root;
    }
    static Transform* Child(Transform* root, const char* name) { return root->Find(name); }
    static float Hollow(Transform* child, const char* property) {
        return child->GetComponent<engine::Renderer>()->ownMaterial()->GetFloat(property);
    }
    static Transform* Unit(const char* name, Vector3 at) {
        Transform* t = SceneObject::Create(name)->transform();
        t->set_position(at);
        return t;
    }
};


}  // namespace warning_test
