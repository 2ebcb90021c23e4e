#pragma once
// One script environment with the shell's surface, a live Player stepped by hand and a capturing
// log, for the object, effect and camera operations; plus the small scenes they work on.
#include <gtest/gtest.h>

#include <string>

#include "boot/camera_util.h"
#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace effects_test {

inline engine::SceneObject* Child(const char* name, engine::SceneObject* parent) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

template <class R = engine::MeshRenderer>
R* AddRenderer(engine::SceneObject* o, engine::Material* shared) {
    auto* r = o->AddComponent<R>();
    r->set_sharedMaterial(shared);
    return r;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorne::CameraUtil::Reset();
        vorne::RegisterShellBindings(env);
    }
    void TearDown() override { vorne::CameraUtil::Reset(); }

    void Run(const std::string& code) { env.RunChunk(code, "test"); }
    template <class T>
    T Global(const char* name) {
        return env.Global().Get<T>(name);
    }
    template <class T>
    void SetGlobal(const char* name, T value) {
        env.Global().Set(name, value);
    }

    vorne_test::FrameDriver frames;
    script::Env env;
    engine::LogCapture log;
};

}  // namespace effects_test
