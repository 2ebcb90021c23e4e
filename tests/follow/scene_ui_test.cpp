// Scene UI fading: the pitch-faded layer, the distance fades of canvas groups and renderer
// tweens, registration results and the record kinds.
#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "presentation/follow/scene_ui_manager.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/follow/follow_fixture.h"
#include "tests/support/lua_cases.h"
#include "ui/tween/component_tweens.h"

namespace follow_test {
namespace {

using vorne::SceneUIManager;
using engine::ui::CanvasGroup;

// Sets up a tagged main camera for the pitch fade and a player at the origin for the distance
// fades, with long frames that make fade steps easy to count.
class SceneUITest : public FollowTest {
protected:
    void SetUp() override {
        // The base setup creates the ticker that sends the late update event; without it no frame
        // would reach the manager.
        FollowTest::SetUp();
        SceneObject* go = SceneObject::Create("Main Camera");
        go->set_tag(std::string(engine::Camera::kMainTag));
        go->AddComponent<engine::Camera>();
        cameraT = go->transform();
        // Fades move by 1 per second, so a frame of 0.25 s changes alpha by 0.25 and four frames
        // cover the full way.
        frames.set_frameSeconds(0.25f);
        manager = SceneUIManager::Instance().get();
        player = Unit("Player");
        manager->AddRoleMain(player->sceneObject());
    }
    // The canvas group is what a target of type 1 needs; without it the registration is refused.
    Transform* Plate(const char* name, Vector3 at) {
        Transform* t = Unit(name, at);
        t->sceneObject()->AddComponent<CanvasGroup>();
        return t;
    }
    // Expects a canvas group on the transform; the result is used without a null check.
    static float Alpha(Transform* t) { return t->GetComponent<CanvasGroup>()->alpha(); }

    Transform* cameraT = nullptr;
    SceneUIManager* manager = nullptr;
    Transform* player = nullptr;
};

TEST_F(SceneUITest, TheLayerFadesInOnlyWhileTheCameraLooksDownSteeply) {
    Transform* layer = Unit("Layer");
    cameraT->set_euler({45, 0, 0});
    manager->SetMaxHideAngel(40, layer);
    CanvasGroup* group = layer->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr) << "added where missing";
    group->set_alpha(0);
    // Registering again makes the fade start from 0. From there two frames of 0.25 give 0.5, and
    // two more reach 1.
    manager->SetMaxHideAngel(40, layer);  // takes the group's current alpha
    Frame(2);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-5f);
    Frame(2);
    EXPECT_NEAR(group->alpha(), 1, 1e-6f);
    Frame();
    EXPECT_NEAR(group->alpha(), 1, 1e-6f) << "never past the goal";

    // Neither pitch is above 40. The 350 is the same as -10, a camera looking slightly up, and
    // must not be read as a steep downward angle.
    for (float pitch : {30.0f, 350.0f}) {
        group->set_alpha(1);
        // The alpha was changed from outside, so the layer is registered again to fade from 1;
        // four frames then take it to 0.
        manager->SetMaxHideAngel(40, layer);
        cameraT->set_euler({pitch, 0, 0});
        Frame(4);
        EXPECT_NEAR(group->alpha(), 0, 1e-6f) << "pitch " << pitch;
    }
}

TEST_F(SceneUITest, ANearPlateStartsVisibleAndFadesOutPastItsRange) {
    // The plate is 9.9 away on the ground plane. Were the height of 50 counted, it would be far
    // outside the range of 10.
    Transform* plate = Plate("Plate", {9.9f, 50, 0});  // the height does not count
    const int id = manager->AddSceneUIDis(1, plate, 10);
    EXPECT_EQ(id, plate->instanceId());
    Frame();
    EXPECT_FLOAT_EQ(Alpha(plate), 1) << "straight to the goal on the first update";
    // A distance of exactly 10 already counts as outside. From now on the change is gradual,
    // unlike the first update: two frames reach 0.5, four reach 0.
    plate->set_position({10, -50, 0});
    Frame(2);
    EXPECT_NEAR(Alpha(plate), 0.5f, 1e-5f);
    Frame(2);
    EXPECT_NEAR(Alpha(plate), 0, 1e-6f);
}

TEST_F(SceneUITest, RegistrationResults) {
    Transform* plate = Plate("Plate", {1, 0, 0});
    Transform* bare = Unit("Bare");
    // Type 3 is unknown, type 1 needs a canvas group and type 2 a renderer tween. Each refusal
    // answers -1 and leaves the map empty.
    EXPECT_EQ(manager->AddSceneUIDis(3, plate, 10), -1);
    EXPECT_EQ(manager->AddSceneUIDis(1, bare, 10), -1);
    EXPECT_EQ(manager->AddSceneUIDis(2, plate, 10), -1) << "no renderer tween on it";
    EXPECT_TRUE(manager->_map.empty());
    const int id = manager->AddSceneUIDis(1, plate, 10);
    // The id is the transform's instance id, so registering the same plate again returns the same
    // id and does not add a second record.
    EXPECT_EQ(manager->AddSceneUIDis(1, plate, 20), id);
    EXPECT_EQ(manager->_map.size(), 1u);
    manager->RemoveSceneUIDis(id);
    manager->RemoveSceneUIDis(id);  // nothing left
    EXPECT_TRUE(manager->_map.empty());
}

TEST_F(SceneUITest, ATargetRegisteredAgainWithTheOtherKindGetsARecordOfThatKind) {
    // Carries the parts for both kinds and stands 30 away, far outside the range of 5, so
    // whichever record is active fades it out.
    Transform* marker = Plate("Marker", {30, 0, 0});
    auto* renderer = marker->sceneObject()->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterial(engine::Material::Create());
    auto* tween = marker->sceneObject()->AddComponent<vorne::TweenRendererAlpha>();
    tween->mListGraphic = {renderer};
    const int id = manager->AddSceneUIDis(1, marker, 5);
    ASSERT_EQ(manager->AddSceneUIDis(2, marker, 5), id);
    ASSERT_EQ(manager->_map.size(), 1u);
    EXPECT_EQ(manager->_map.at(id)->Kind(), 2);
    // Set to 1 on purpose: a leftover canvas record would pull it to 0 in the next frame.
    marker->GetComponent<CanvasGroup>()->set_alpha(1);
    Frame();
    EXPECT_FLOAT_EQ(renderer->ownMaterial()->GetFloat("_Cutoff"), 0) << "the renderer tween fades, out of range";
    EXPECT_FLOAT_EQ(Alpha(marker), 1) << "the canvas group is no longer faded";
}

TEST_F(SceneUITest, LostTargetsAreSkippedWithOneLine) {
    Transform* gone = Plate("Gone", {1, 0, 0});
    Transform* plate = Plate("Plate", {20, 0, 0});
    manager->AddSceneUIDis(1, gone, 10);
    manager->AddSceneUIDis(1, plate, 10);
    engine::LogCapture log;
    engine::Object::DestroyNow(gone->sceneObject());
    Frame(2);
    // The plate is 20 away, so its first update goes straight to 0 even though the lost target was
    // registered before it.
    EXPECT_FLOAT_EQ(Alpha(plate), 0);
    EXPECT_EQ(Lines(log, "scene UI target was destroyed"), 1u);

    manager->RemoveRoleMain();
    // At distance 1 the plate would start to fade in; without a player there is nothing to measure
    // from, so alpha stays at 0.
    plate->set_position({1, 0, 0});
    Frame(2);
    EXPECT_FLOAT_EQ(Alpha(plate), 0) << "no player, no distance fades";
}

TEST_F(SceneUITest, ScriptsRegisterTargets) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    Transform* plate = Plate("Plate", {2, 0, 0});
    env.Global().Set("plate", plate);
    env.Global().Set("role", player->sceneObject());
    vorne_test::ExpectLuaCases(env, R"(
        local M = Native.SceneUIManager.Instance
        M:AddRoleMain(role)
        id = M:AddSceneUIDis(1, plate, 5)
        bad = M:AddSceneUIDis(3, plate, 5)
    )", {
        {"the id is a key", "id > 0"},
        {"an unknown type", "bad == -1"},
    });
    // The first update after registration takes the goal directly, so one frame is enough to reach
    // 1 at distance 2.
    Frame();
    EXPECT_FLOAT_EQ(Alpha(plate), 1);
}

}  // namespace
}  // namespace follow_test
