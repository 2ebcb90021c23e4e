// Occluder fading on the world camera, the plain orbit camera, the portrait camera and the
// position copier.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gmock/gmock.h>

#include "boot/registrars.h"
#include "camera/occluder/camera_collider.h"
#include "camera/occluder/camera_control.h"
#include "camera/occluder/main_role_camera.h"
#include "camera/occluder/sysn_camera_position.h"
#include "core/bus/event_manager.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace occluder_test {
namespace {

using engine::Material;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using vorne::CameraCollider;

constexpr int kGround = 8;
constexpr float kStep = 1.3f / 30;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The player at the origin, the world camera 10 units behind it carrying the occluder fader,
// and walls with a fadable material.
class CameraColliderTest : public vorne_test::SteppedTest {
protected:
    // The player is handed over after the first frame, so that frame records the camera's pose
    // without looking for walls. From then on, a look needs the camera to move away from the
    // recorded pose.
    void SetUp() override {
        engine::LayerNames::Set(kGround, "Ground");
        // The shader starts with a cut of 1, queue 2000 and an opaque tag. Those are the values a
        // wall must return to after it has faded back in.
        fade = engine::Shader::Register({"Test/Fadable",
                                         {{"_cutOff", engine::PropertyKind::Float, {1, 0, 0, 0}}},
                                         2000,
                                         {{"RenderType", "Opaque"}}});
        player = SceneObject::Create("player")->transform();
        SceneObject* camObject = SceneObject::Create("camera");
        camObject->set_tag("MainCamera");
        camObject->AddComponent<engine::Camera>();
        camObject->transform()->set_position({0, 0, -10});
        fader = camObject->AddComponent<CameraCollider>();
        Frame();  // Start: the camera's pose is recorded
        fader->mainPlayer = player;
    }

    // A wall across the line of sight at z = -5 (x from -2 to 2) unless moved.
    SceneObject* Wall(int layer, Vector3 at = {0, 0, -5}, bool fadable = true) {
        SceneObject* w = SceneObject::Create("wall");
        w->set_layer(layer);
        w->transform()->set_position(at);
        w->AddComponent<engine::BoxCollider>()->set_size({4, 4, 0.5f});
        w->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube());
        auto* r = w->AddComponent<engine::MeshRenderer>();
        // The material is set as the shared one. The fader works on the renderer's own materials,
        // which Mat reads.
        r->set_sharedMaterial(engine::Material::Create(fadable ? fade : engine::Shader::Default()));
        return w;
    }
    static Material* Mat(SceneObject* wall) { return wall->GetComponent<engine::MeshRenderer>()->ownMaterials()[0]; }
    static float Cut(SceneObject* wall) { return Mat(wall)->GetFloat("_cutOff"); }
    // The default of 0.01 is enough to count as a move and keeps the wall in the line of sight.
    // With 10, the line to the player crosses z = -5 at about x = 5 and misses the wall, which
    // ends at 2.
    void NudgeCamera(float dx = 0.01f) {
        Transform* t = fader->transform();
        t->set_position(t->position() + Vector3(dx, 0, 0));
    }
    // Materials are compared by identity, as two walls may have equal values but must be listed
    // separately.
    static bool Holds(const std::vector<engine::Ref<Material>>& list, const Material* m) {
        for (auto& r : list)
            if (r.get() == m) return true;
        return false;
    }

    engine::Shader* fade = nullptr;
    Transform* player = nullptr;
    CameraCollider* fader = nullptr;
};

TEST_F(CameraColliderTest, AGroundWallFadesOutOnceTheCameraMovesAndBackWhenTheViewClears) {
    SceneObject* wall = Wall(kGround);
    NudgeCamera();
    // The frame that finds the wall does not fade it yet, because the fade step runs before the
    // look. This is why the counts below start with the frame after it.
    Frame();  // the look: the wall starts fading
    Material* m = Mat(wall);
    EXPECT_TRUE(Holds(fader->reduceCutOffMats, m));
    // Queue and blend values switch as soon as the fade begins; while the cut is still near 1, the
    // wall must already be drawn as transparent.
    EXPECT_EQ(m->queue(), 3001);
    EXPECT_EQ(m->GetInt("_BlendSrc"), 5);
    EXPECT_EQ(m->GetInt("_BlendDrc"), 10);
    ASSERT_EQ(fader->preList.size(), 1u);
    Frame(22);  // about 0.73 s
    EXPECT_NEAR(Cut(wall), 1 - 22 * kStep, 1e-4);
    EXPECT_EQ(m->Tag("RenderType"), "Transparent");
    Frame();  // the 23rd step passes 0.02: fully cut
    EXPECT_EQ(Cut(wall), 0);
    EXPECT_TRUE(fader->reduceCutOffMats.empty());

    // The camera moves aside: the wall fades back in and gets its shader's queue back.
    NudgeCamera(10);
    Frame();
    EXPECT_TRUE(Holds(fader->addCutOffMats, m));
    // The blend values go back as soon as the wall is released, but queue and tag wait until it is
    // fully opaque again.
    EXPECT_EQ(m->GetInt("_BlendSrc"), 1);
    EXPECT_EQ(m->GetInt("_BlendDrc"), 0);
    // The way back takes about as many steps as the way out, so 40 frames are ample.
    EXPECT_TRUE(StepUntil([&] { return fader->addCutOffMats.empty(); }, 40));
    EXPECT_EQ(Cut(wall), 1);
    EXPECT_EQ(m->queue(), 2000);
    EXPECT_EQ(m->Tag("RenderType"), "Opaque");
}

TEST_F(CameraColliderTest, OnlyFadableGroundMaterialsFade) {
    // nameGround set to false removes the layer name before the wall is made. Layers 31 and 0 are
    // tried then because a failed lookup could be mistaken for one of them.
    struct Case {
        const char* what;
        int layer;
        bool fadable;
        bool nameGround;
    } cases[] = {
        {"another layer", 3, true, true},
        {"no _cutOff", kGround, false, true},
        {"no Ground layer anywhere: layer 31", 31, true, false},
        {"no Ground layer anywhere: layer 0", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.nameGround) engine::LayerNames::Reset();
        SceneObject* wall = Wall(c.layer, {0, 0, -5}, c.fadable);
        NudgeCamera();
        // Thirty frames would be enough for a complete fade, so an unwanted one could not go
        // unnoticed.
        Frame(30);
        EXPECT_TRUE(fader->reduceCutOffMats.empty());
        EXPECT_EQ(Mat(wall)->queue(), 2000);
        // A material without the property reads as 0, which is why the expected value depends on
        // the shader.
        EXPECT_EQ(Mat(wall)->GetFloat("_cutOff"), c.fadable ? 1 : 0);
        // The wall is destroyed and the layer name put back so that the next row has just its own
        // wall in the line of sight.
        engine::Object::DestroyNow(wall);
        engine::LayerNames::Set(kGround, "Ground");
    }
}

TEST_F(CameraColliderTest, AHalfFadedWallFadesBackFromWhereItIs) {
    SceneObject* wall = Wall(kGround);
    NudgeCamera();
    // Ten steps of 0.0433 bring the cut from 1 to about 0.567.
    Frame(11);  // the look, then ten steps
    Material* m = Mat(wall);
    float mid = Cut(wall);
    EXPECT_NEAR(mid, 1 - 10 * kStep, 1e-4);
    NudgeCamera(10);
    // The step runs before the look, so the wall still loses one step, to about 0.523, before it
    // changes lists. It must leave the first list on joining the second, or the two fades would
    // work against each other.
    Frame();  // one more step out, then the exit
    EXPECT_NEAR(Cut(wall), mid - kStep, 1e-4);
    EXPECT_TRUE(Holds(fader->addCutOffMats, m));
    EXPECT_FALSE(Holds(fader->reduceCutOffMats, m));
    EXPECT_EQ(m->GetInt("_BlendSrc"), 1);
    Frame();
    EXPECT_NEAR(Cut(wall), mid, 1e-4);
    EXPECT_EQ(m->queue(), 3001);  // until it is fully opaque
    // A fade-in starts from at least 0.02.
    m->SetFloat("_cutOff", 0);
    // The value is raised to 0.02 before the step is added, which gives about 0.063.
    Frame();
    EXPECT_NEAR(Cut(wall), 0.02f + kStep, 1e-4);
}

TEST_F(CameraColliderTest, WithTheCameraAtRestNothingIsLookedAtAgain) {
    // The wall starts at x = 20, clear of the line, so the look caused by the first nudge finds
    // nothing.
    SceneObject* wall = Wall(kGround, {20, 0, -5});
    NudgeCamera();
    Frame();
    // Moving the wall into the line does not cause a look; the fader notices changes of the
    // camera, and the wall stays opaque until the next nudge.
    wall->transform()->set_position({0, 0, -5});
    Frame(5);
    EXPECT_TRUE(fader->reduceCutOffMats.empty());
    NudgeCamera();
    Frame();
    EXPECT_TRUE(Holds(fader->reduceCutOffMats, Mat(wall)));
}

// The triggers are called directly on walls that are off the line and on another layer, which
// gives control over when each fade starts. Taking two finished materials out during one pass must
// neither skip the third nor step it twice.
TEST_F(CameraColliderTest, MaterialsThatFinishTogetherLeaveTogetherAndTheRestAdvanceOnce) {
    SceneObject* a = Wall(1, {30, 0, 0});
    SceneObject* b = Wall(1, {40, 0, 0});
    SceneObject* c = Wall(1, {50, 0, 0});
    fader->TriggerEnter(a->transform());
    fader->TriggerEnter(b->transform());
    // This frame puts the first two walls one step ahead. After 22 more they have had 23 steps and
    // are done, while the third has had 22 and remains.
    Frame();
    fader->TriggerEnter(c->transform());
    fader->TriggerEnter(c->transform());  // entering twice lists it once
    EXPECT_EQ(fader->reduceCutOffMats.size(), 3u);
    Frame(22);
    EXPECT_EQ(fader->reduceCutOffMats.size(), 1u);
    EXPECT_EQ(Cut(a), 0);
    EXPECT_EQ(Cut(b), 0);
    EXPECT_NEAR(Cut(c), 1 - 22 * kStep, 1e-4);
}

TEST_F(CameraColliderTest, OccludersDestroyedMidFadeLeaveTheLists) {
    SceneObject* out = Wall(1, {30, 0, 0});
    SceneObject* in = Wall(1, {40, 0, 0});
    fader->TriggerEnter(out->transform());
    fader->TriggerEnter(in->transform());
    Frame(5);
    // The exit moves this wall to the fade-in list, so that both lists hold a material when their
    // owners are destroyed.
    fader->TriggerExit(in->transform());
    Frame(2);
    ASSERT_EQ(fader->reduceCutOffMats.size(), 1u);
    ASSERT_EQ(fader->addCutOffMats.size(), 1u);
    engine::Object::DestroyNow(out);
    engine::Object::DestroyNow(in);
    Frame();
    EXPECT_TRUE(fader->reduceCutOffMats.empty());
    EXPECT_TRUE(fader->addCutOffMats.empty());
    // Triggers on nothing, or on objects without renderers or materials, change nothing.
    fader->TriggerEnter(nullptr);
    SceneObject* bare = SceneObject::Create("bare");
    // A renderer with no material set has nothing to fade and must not leave an empty entry in the
    // list.
    bare->AddComponent<engine::MeshRenderer>();
    fader->TriggerEnter(bare->transform());
    EXPECT_TRUE(fader->reduceCutOffMats.empty());
}

TEST_F(CameraColliderTest, WithoutAPlayerTheCutsStayAndComeBackWithTheNextPlayer) {
    SceneObject* wall = Wall(kGround);
    NudgeCamera();
    Frame(11);
    float mid = Cut(wall);
    fader->mainPlayer = nullptr;
    // The nudge rules out a resting camera as the reason why nothing changes.
    NudgeCamera();
    Frame(5);
    EXPECT_EQ(Cut(wall), mid) << "no player: the cut values stay";
    EXPECT_TRUE(fader->newList.empty());
    // A new player out of the wall's way: the wall comes back although the camera rests.
    Transform* next = SceneObject::Create("next")->transform();
    // From the camera near x = 0 to this player, the line passes z = -5 at about x = 5, beside the
    // wall.
    next->set_position({10, 0, 0});
    fader->mainPlayer = next;
    Frame();
    EXPECT_TRUE(Holds(fader->addCutOffMats, Mat(wall)));
    // The wall was cut to about 0.567, so some ten steps bring it back to 1.
    EXPECT_TRUE(StepUntil([&] { return Cut(wall) == 1; }, 40));
    // A destroyed player counts as none.
    engine::Object::DestroyNow(next->sceneObject());
    Frame(2);
    EXPECT_TRUE(fader->newList.empty());
}

TEST_F(CameraColliderTest, ABrokenPlayerPositionCastsNothing) {
    SceneObject* wall = Wall(kGround);
    // A position that is not a number would give a ray without a direction, so the look must be
    // left out altogether.
    player->set_position({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    NudgeCamera();
    Frame(3);
    EXPECT_TRUE(fader->reduceCutOffMats.empty());
    player->set_position({0, 0, 0});
    // Repairing the position is not enough, as the camera is at rest; another nudge brings on the
    // look.
    NudgeCamera();
    Frame();
    EXPECT_TRUE(Holds(fader->reduceCutOffMats, Mat(wall)));
}

// The target stands at (1, 0, 2) but is not given to the control here, so a test can also run
// frames without one. The counter shows how often the control reports its late step on the bus.
class CameraControlTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        target = SceneObject::Create("target")->transform();
        target->set_position({1, 0, 2});
        control = SceneObject::Create("camera")->AddComponent<vorne::CameraControl>();
        vorne::EventManager::Regist(vorne::EventEnum::afterCameraControlLateUpdate,
                                    vorne::EventCallback(this, 1, [this](const vorne::EventArg&) { ++sent; }));
    }
    // The callback captures the fixture, so it has to leave the bus before the fixture is
    // destroyed.
    void TearDown() override { vorne::EventManager::Dispose(); }

    engine::Transform* target = nullptr;
    vorne::CameraControl* control = nullptr;
    int sent = 0;
};

// _DistanceSmoothTime acts as the fraction of the way, clamped to 0 to 1 and shaped by a smooth
// step. For 0.5 that is 0.25 * (3 - 1) = 0.5, so the distance goes from 16 to 13; a second step in
// the same frame would give 11.5. The values 5 and -1 act like 1 and 0.
TEST_F(CameraControlTest, TheDistanceEasesBySmoothStepOncePerFrame) {
    struct Case {
        float smoothTime;
        float want;  // from 16 towards 10
    } cases[] = {{1, 10}, {0, 16}, {0.5f, 13}, {5, 10}, {-1, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smoothTime);
        control->_target = target;
        control->_distance = 16;
        control->_desireDistance = 10;
        control->_DistanceSmoothTime = c.smoothTime;
        Frame();
        EXPECT_NEAR(control->_distance, c.want, 1e-4);
    }
}

TEST_F(CameraControlTest, ThePlacedCameraLooksAtTheRaisedTargetAndTellsTheBus) {
    Frame(2);
    EXPECT_EQ(sent, 0) << "no target, no late step";
    control->_target = target;
    Frame(3);
    EXPECT_EQ(sent, 3);
    Vector3 focus = target->position() + Vector3(0, 1.69f, 0);
    // The camera sits 16 units back along a view pitched by 43 and turned by 30. That offset is
    // about (-5.85, 10.91, -10.13), which puts the camera near (-4.85, 12.60, -8.13) once target
    // and raise are added.
    Vector3 want = target->position() + Quaternion::Euler(43, 30, 0) * Vector3(0, 0, -16) + Vector3(0, 1.69f, 0);
    Transform* cam = control->transform();
    EXPECT_NEAR(Vector3::Distance(cam->position(), want), 0, 1e-4);
    // A dot product of 1 between two unit vectors means the same direction, so the camera looks at
    // the raised point and not at the target's feet.
    EXPECT_NEAR(Vector3::Dot(cam->forward(), (focus - want).normalized()), 1, 1e-5);
    // desirePos leaves out the raise of 1.69, which is added when the camera is placed.
    EXPECT_NEAR(Vector3::Distance(control->desirePos(), want - Vector3(0, 1.69f, 0)), 0, 1e-4);
    // A broken target position leaves the camera where it was.
    target->set_position({0, std::numeric_limits<float>::infinity(), 0});
    Frame();
    EXPECT_TRUE(Finite(cam->position()));
    EXPECT_NEAR(Vector3::Distance(cam->position(), want), 0, 1e-4);
}

TEST(MainRoleCameraTest, HoldsAPortraitCameraInFrontOfTheMainPlayer) {
    vorne_test::FrameDriver frames;
    // The portrait camera looks up its target by the path GameLuach/Unit/MainPlayer, so names and
    // nesting have to match exactly.
    SceneObject* root = SceneObject::Create("GameLuach");
    SceneObject* unit = SceneObject::Create("Unit");
    unit->transform()->SetParent(root->transform(), false);
    SceneObject* hero = SceneObject::Create("MainPlayer");
    hero->transform()->SetParent(unit->transform(), false);
    hero->transform()->SetPlacement({1, 0, 2}, Quaternion::Euler(0, 90, 0));
    SceneObject* go = SceneObject::Create("portrait");
    go->AddComponent<engine::Camera>();
    auto* portrait = go->AddComponent<vorne::MainRoleCamera>();
    // Camera and target are found as soon as the component is added, before any frame runs.
    EXPECT_EQ(portrait->camera.get(), go->GetComponent<engine::Camera>());
    EXPECT_EQ(portrait->target.get(), hero->transform());
    frames.Step();
    Transform* t = hero->transform();
    // At yaw 90 the player's forward is +X and its right is -Z, so the camera belongs at about
    // (3.63, 0.87, 2.56). A world-space offset would end up elsewhere, which is why the player is
    // turned.
    Vector3 want = t->position() + t->up() * 0.87f + t->forward() * 2.63f + t->right() * -0.56f;
    EXPECT_NEAR(Vector3::Distance(go->transform()->position(), want), 0, 1e-4);
    EXPECT_NEAR(Vector3::Dot(go->transform()->forward(), -t->forward()), 1, 1e-5);
    EXPECT_EQ(portrait->offset, want);
    portrait->UpdateCamera(nullptr);  // kept for the scripts: does nothing

    engine::LogCapture log;
    // With the whole branch gone, the lookup of a second portrait camera fails and logs the path.
    engine::Object::DestroyNow(root);
    SceneObject::Create("lonely")->AddComponent<vorne::MainRoleCamera>();
    EXPECT_TRUE(log.Contains("GameLuach/Unit/MainPlayer"));
    // Both portrait cameras are now without a player, and a frame must still run through.
    frames.Step();
}

TEST(SysnCameraPositionTest, CopiesTheMainCameraEveryFrame) {
    vorne_test::FrameDriver frames;
    SceneObject* main = SceneObject::Create("main");
    main->set_tag("MainCamera");
    main->AddComponent<engine::Camera>();
    // A tilted and turned pose makes sure that rotation is copied as well as position.
    main->transform()->SetPlacement({3, 4, 5}, Quaternion::Euler(10, 20, 0));
    SceneObject* copy = SceneObject::Create("copy");
    copy->AddComponent<vorne::SysnCameraPosition>();
    frames.Step();
    EXPECT_EQ(copy->transform()->position(), Vector3(3, 4, 5));
    EXPECT_EQ(copy->transform()->rotation(), Quaternion::Euler(10, 20, 0));
    main->transform()->set_position({-1, 0, 0});
    frames.Step();
    EXPECT_EQ(copy->transform()->position(), Vector3(-1, 0, 0));
    // The main camera goes away and another one takes its place.
    engine::Object::DestroyNow(main);
    // A frame without a main camera has to pass. The copier must then find the new one by itself
    // and not hold on to the destroyed one.
    frames.Step();
    SceneObject* next = SceneObject::Create("next");
    next->set_tag("MainCamera");
    next->AddComponent<engine::Camera>();
    next->transform()->set_position({7, 7, 7});
    frames.Step();
    EXPECT_EQ(copy->transform()->position(), Vector3(7, 7, 7));
}

TEST(OccluderScriptTest, ScriptsReachTheSmallCameraComponentsByTheirNames) {
    vorne_test::FrameDriver frames;
    script::Env env;
    vorne::RegisterShellBindings(env);
    engine::LogCapture log;  // the portrait camera finds no main player here
    SceneObject* go = SceneObject::Create("camera");
    env.Global().Set("control", go->AddComponent<vorne::CameraControl>());
    env.Global().Set("portrait", go->AddComponent<vorne::MainRoleCamera>());
    env.Global().Set("fader", go->AddComponent<CameraCollider>());
    env.Global().Set("go", go->transform());
    // No chunk is needed because the globals are set from here. Each case is a single expression,
    // so assignments and calls without a result are wrapped in a function that returns one. The
    // portrait offsets are compared with a tolerance, since a float such as 2.63 differs slightly
    // from the script's double.
    vorne_test::ExpectLuaCases(env, "", {
        {"control defaults", "control._desireDistance == 16 and control._farDistance == 30 and control._mouseY == 43"},
        {"spelled as the scripts know it", "control._mouseWheelSensityvity == 50 and control._nearDistance == 1"},
        {"control target", "(function() control._target = go; return control._target ~= nil end)()"},
        {"portrait offsets", "math.abs(portrait.offsetZ - 2.63) < 1e-6 and math.abs(portrait.offsetX + 0.56) < 1e-6"},
        {"portrait operation", "(function() portrait:UpdateCamera(go); return true end)()"},
        {"fader player", "(function() fader.mainPlayer = go; return fader.mainPlayer ~= nil end)()"},
        {"fader triggers", "(function() fader:TriggerEnter(go); fader:TriggerExit(go); return true end)()"},
        {"the copier type", "Native.SysnCameraPosition ~= nil"},
    });
}

}  // namespace
}  // namespace occluder_test
