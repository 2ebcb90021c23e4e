#pragma once
// Units with animators for the animator relay tests: clips and controllers made in code, a
// script environment with the shell's surface whose functions record their calls.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/object/scene_object.h"
#include "presentation/animator/animation_util.h"
#include "presentation/animator/animator_lua_manager.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne_test {

class AnimatorFixture : public ::testing::Test {
protected:
    AnimatorFixture() { vorne::RegisterShellBindings(scripts.env()); }
    ~AnimatorFixture() override {
        vorne::AnimatorLuaManager::Release();
        vorne::AnimationUtil::Reset();
    }

    // A clip with content (one curve) unless asked for an empty one.
    static engine::AnimClip* Clip(const std::string& name, float length = 1, bool looping = false, bool content = true) {
        engine::AnimClip* c = engine::AnimClip::Create(name, length);
        c->set_looping(looping);
        if (content) c->AddCurve("", "position.x", engine::Curve());
        return c;
    }
    // One layer "Base" with the given states (the first is the default).
    static engine::StateController* Controller(const std::vector<std::pair<std::string, engine::AnimClip*>>& states,
                                               const std::string& name = "Hero") {
        engine::StateController* c = engine::StateController::Create(name);
        int base = c->AddLayer("Base");
        for (const auto& [state, clip] : states) c->AddState(base, state, clip);
        return c;
    }
    static engine::Animator* Unit(engine::AnimController* controller, const std::string& name = "Unit") {
        engine::SceneObject* go = engine::SceneObject::Create(name);
        auto* a = go->AddComponent<engine::Animator>();
        a->set_controller(controller);
        return a;
    }

    ScriptRecorder scripts;
    FrameDriver frames;
};

}  // namespace vorne_test
