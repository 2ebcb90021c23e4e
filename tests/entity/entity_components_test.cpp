// Entity view, lighting and LOD components.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "presentation/entity/bill_board.h"
#include "presentation/entity/entity_attr.h"
#include "presentation/entity/lightmapped_lod.h"
#include "presentation/entity/smooth_normal.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace entity_test {
namespace {

using engine::Camera;
using engine::SceneObject;
using engine::Vector3;
using engine::Vector4;

// Stands at the origin looking along +Z unless moved, so objects at positive z are in view. No
// test passes this camera to a component; the tag marks it as the main one.
Camera* MainCamera(Vector3 at = {}) {
    SceneObject* go = SceneObject::Create("Main Camera");
    go->set_tag("MainCamera");
    go->transform()->set_position(at);
    return go->AddComponent<Camera>();
}

// A skinned part under `parent` drawing a unit cube.
engine::SkinnedMeshRenderer* SkinnedPart(SceneObject* parent, const char* name) {
    SceneObject* go = SceneObject::Create(name);
    // false keeps the local placement, so a part of a model at z 10 starts at z 10 too. Keeping
    // the world placement would leave it at the origin, where the camera stands.
    go->transform()->SetParent(parent->transform(), false);
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->set_mesh(engine::Mesh::CreateCube(1));
    return r;
}

class EntityComponentsTest : public vorne_test::SteppedTest {
protected:
    // Meshes and textures made by a test live in the asset store; clearing it keeps them from
    // reaching the next test.
    void TearDown() override { engine::AssetStore::Clear(); }
};

TEST_F(EntityComponentsTest, AnEntitySharesOneInViewStateAcrossItsRenderers) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    env.RunChunk("calls = {} function onVisible(v) calls[#calls + 1] = v end");
    MainCamera();
    SceneObject* model = SceneObject::Create("Model");
    model->transform()->set_position({0, 0, 10});
    auto* left = SkinnedPart(model, "Left");
    auto* right = SkinnedPart(model, "Right");
    right->sceneObject()->SetActive(false);  // inactive parts get a relay too
    auto* attr = model->AddComponent<vorne::EntityAttr>();
    attr->visibleEvent = env.Global().Get<script::Function>("onVisible");
    // World z is 10 - 100 = -90, so Left alone can come into view on the first frame.
    right->transform()->set_localPosition({0, 0, -100});  // behind the camera for now
    Frame();
    // The test adds no CameraVisibleCheck itself: EntityAttr puts one on each renderer's object,
    // with attr pointing back to the entity they share.
    auto* leftCheck = left->sceneObject()->GetComponent<vorne::CameraVisibleCheck>();
    auto* rightCheck = right->sceneObject()->GetComponent<vorne::CameraVisibleCheck>();
    ASSERT_NE(leftCheck, nullptr);
    ASSERT_NE(rightCheck, nullptr);
    EXPECT_EQ(rightCheck->attr.get(), attr);
    EXPECT_TRUE(attr->_isInCamera);

    right->sceneObject()->SetActive(true);
    right->transform()->set_localPosition({1, 0, 0});  // the second one comes into view: no call
    Frame();
    // Right is still in view, but the state follows the latest change and not a count of visible
    // parts, so one part leaving makes it false.
    left->transform()->set_localPosition({0, 0, -100});  // either leaving: false
    Frame();
    vorne_test::ExpectLuaCases(env, "", {
        {"true once, then false", "#calls == 2 and calls[1] == true and calls[2] == false", "#calls"},
    });
}

TEST_F(EntityComponentsTest, SetIsInCameraCallsOnlyOnChange) {
    script::Env env;
    env.RunChunk("n = 0 function f(v) n = n + 1 end");
    auto* attr = SceneObject::Create("e")->AddComponent<vorne::EntityAttr>();
    attr->visibleEvent = env.Global().Get<script::Function>("f");
    // The state starts as false: the first call changes it, the second does not and the third
    // does, which makes two callbacks.
    attr->SetIsInCamera(true);
    attr->SetIsInCamera(true);
    attr->SetIsInCamera(false);
    EXPECT_EQ(env.Global().Get<int>("n"), 2);
    attr->visibleEvent = nullptr;
    attr->SetIsInCamera(true);  // no callback set: skipped
    EXPECT_TRUE(attr->_isInCamera);
}

TEST_F(EntityComponentsTest, SceneEffectSwitchesChildrenByHorizontalDistance) {
    // Height is ignored: at y 500 the camera is still 29.9 away in the horizontal plane, just
    // inside the limit of 30.
    Camera* cam = MainCamera({29.9f, 500, 0});
    SceneObject* root = SceneObject::Create("Effect");
    SceneObject* child = SceneObject::Create("child");
    SceneObject* grandchild = SceneObject::Create("grandchild");
    child->transform()->SetParent(root->transform());
    grandchild->transform()->SetParent(child->transform());
    auto* effect = root->AddComponent<vorne::SceneEffect>();
    // The list is filled when the component is added and reaches below the direct children, so the
    // hierarchy has to be built before AddComponent.
    EXPECT_EQ(effect->childList.size(), 2u);
    Frame();
    EXPECT_TRUE(child->activeOwn());
    EXPECT_TRUE(effect->isEnable);

    cam->transform()->set_position({30, -20, 0});  // exactly 30: off
    Frame();
    EXPECT_FALSE(child->activeOwn());
    EXPECT_FALSE(grandchild->activeOwn());
    child->SetActive(true);  // nothing is touched while the state stays
    Frame();
    EXPECT_TRUE(child->activeOwn());
    // The horizontal distance is now 5, from 3 and 4, so the state changes back and the
    // descendants are switched on again.
    cam->transform()->set_position({3, 0, 4});
    Frame();
    EXPECT_TRUE(grandchild->activeOwn());
}

TEST_F(EntityComponentsTest, AOnceBillboardTurnsForElevenFramesAfterEachEnable) {
    Camera* cam = MainCamera();
    SceneObject* go = SceneObject::Create("board");
    go->transform()->set_position({0, 0, 10});
    auto* board = go->AddComponent<vorne::BillBoard>();
    board->isOnce = true;
    board->lockYAxis = true;
    auto facing = [&] { return go->transform()->forward(); };
    cam->transform()->set_euler({0, 30, 0});
    Frame(11);
    Vector3 f = facing();
    EXPECT_NEAR(f.y, 0, 1e-5f);
    // The board takes the reverse of the camera's forward direction, not the direction towards the
    // camera, which from (0, 0, 10) would be along -Z whatever the camera's yaw. Opposite unit
    // vectors add up to zero.
    EXPECT_LT((f + cam->transform()->forward()).magnitude(), 1e-4f);  // faces the camera
    cam->transform()->set_euler({0, -40, 0});
    Frame(3);
    EXPECT_LT((facing() - f).magnitude(), 1e-6f);  // stays after the 11 frames

    // Enabling starts a new run of frames, so a single frame is enough to follow the turn to -40
    // that was ignored above.
    board->set_enabled(false);
    board->set_enabled(true);
    Frame();
    EXPECT_LT((facing() + cam->transform()->forward()).magnitude(), 1e-4f);
}

TEST_F(EntityComponentsTest, FixedRotationAndModelScaleHoldTheirValues) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* fx = SceneObject::Create("fx");
    fx->transform()->SetParent(parent->transform());
    auto* fixed = fx->AddComponent<vorne::FixedEffectRotation>();
    fixed->SetRotation({0, 0.000001f, 0});
    EXPECT_EQ(fixed->rotation, engine::Quaternion::identity());
    fixed->SetRotation({0, 90, 0});
    // The component holds the world rotation: after the frame the yaw is still 90, where a plain
    // child would have followed its parent's turn of 45.
    parent->transform()->set_euler({0, 45, 0});
    auto* scale = fx->AddComponent<vorne::ModelScale>();
    scale->scale = 2.5f;
    Frame();
    EXPECT_NEAR(fx->transform()->euler().y, 90, 1e-3f);
    EXPECT_EQ(fx->transform()->localScale(), Vector3(2.5f, 2.5f, 2.5f));
}

// Normals of vertices at the same position are averaged: the three axes give (1/3, 1/3, 1/3),
// whose length is sqrt(1/3) = 0.577. Scaling that back to 1 would fail the check.
TEST_F(EntityComponentsTest, SmoothNormalAveragesSplitCornersWithoutRenormalising) {
    engine::Mesh* mesh = engine::Mesh::Create("corner");
    mesh->set_positions({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}});
    mesh->set_normals({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}});
    SceneObject* go = SceneObject::Create("smooth");
    go->AddComponent<engine::MeshFilter>()->set_mesh(mesh);
    // The filter needs its mesh first: the work is done as the component is added, with no frame
    // in between, and leaves a changed copy in the filter.
    go->AddComponent<vorne::SmoothNormal>();
    engine::Mesh* copy = go->GetComponent<engine::MeshFilter>()->mesh();
    ASSERT_NE(copy, mesh);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(copy->normals()[i].x, 1.0f / 3, 1e-6f);
        EXPECT_NEAR(copy->normals()[i].magnitude(), 0.577f, 1e-3f);
    }
    EXPECT_EQ(copy->normals()[3], Vector3(0, 1, 0));
    EXPECT_EQ(mesh->normals()[0], Vector3(1, 0, 0));  // the shared original is untouched

    // NaN positions stay alone instead of breaking the grouping.
    float nan = std::nanf("");
    // NaN does not equal itself, so the two positions do not match and each vertex keeps its own
    // normal; averaging would have given (0.5, 0.5, 0).
    auto n = vorne::SmoothNormal::AveragedNormals({{nan, 0, 0}, {nan, 0, 0}}, {{1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(n[0], Vector3(1, 0, 0));
    // One position against no normals: lists of different length give an empty result.
    EXPECT_TRUE(vorne::SmoothNormal::AveragedNormals({{0, 0, 0}}, {}).empty());
}

TEST_F(EntityComponentsTest, LightmappedLodCopiesLodZeroSettingsAndSkipsMissingOnes) {
    SceneObject* root = SceneObject::Create("lod");
    // The index is also written into the offset's z, so a copied setting shows which renderer it
    // came from.
    auto make = [&](const char* name, int index) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(root->transform());
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->set_lightmapIndex(index);
        r->set_lightmapScaleOffset({0.5f, 0.5f, static_cast<float>(index), 0});
        return r;
    };
    auto* a0 = make("a0", 4);
    auto* a1 = make("a1", 5);
    a1->set_probeLighting(engine::ProbeLighting::Off);
    auto* b0 = make("b0", -1);
    auto* b1 = make("b1", -1);
    auto* b2 = make("b2", -1);
    root->AddComponent<engine::LodGroup>()->set_levels(
        {engine::LodLevel(0.5f, {a0, a1}), engine::LodLevel(0.1f, {b0, b1, b2})});
    // Must follow set_levels, since the copying is done on adding. The component on b0 serves its
    // whole level: renderers are paired by position with level 0, b0 with a0 and b1 with a1, while
    // b2 has no partner and keeps -1.
    b0->sceneObject()->AddComponent<vorne::LightmappedLOD>();
    EXPECT_EQ(b0->lightmapIndex(), 4);
    EXPECT_EQ(b1->lightmapIndex(), 5);
    EXPECT_EQ(b1->probeLighting(), engine::ProbeLighting::Off);
    EXPECT_EQ(b1->lightmapScaleOffset().z, 5);
    EXPECT_EQ(b2->lightmapIndex(), -1);

    engine::LogCapture log;
    // A child of the group's object that no level lists, so its level cannot be found and the log
    // names it.
    SceneObject* stray = SceneObject::Create("stray");
    stray->transform()->SetParent(root->transform());
    stray->AddComponent<engine::MeshRenderer>();
    stray->AddComponent<vorne::LightmappedLOD>();
    EXPECT_TRUE(log.Contains("Lightmapped LOD : lod index not found on stray"));
}

TEST_F(EntityComponentsTest, StealLightmapAndLodOverrideCopyTheirSettings) {
    auto* source = SceneObject::Create("src")->AddComponent<engine::MeshRenderer>();
    source->set_lightmapIndex(2);
    source->set_realtimeLightmapIndex(7);
    source->set_realtimeLightmapScaleOffset({2, 2, 1, 1});
    SceneObject* go = SceneObject::Create("thief");
    auto* mine = go->AddComponent<engine::MeshRenderer>();
    // The source is set after AddComponent and is still picked up, so the copying waits for the
    // frame.
    go->AddComponent<vorne::StealLightmap>()->lightmappedObject = engine::Ref<engine::MeshRenderer>(source);
    Frame();
    EXPECT_EQ(mine->lightmapIndex(), 2);
    EXPECT_EQ(mine->realtimeLightmapIndex(), 7);
    EXPECT_EQ(mine->realtimeLightmapScaleOffset().x, 2);

    auto* group = go->AddComponent<engine::LodGroup>();
    auto* over = go->AddComponent<vorne::LODGroupOverride>();
    over->lodSize = 3;
    over->localReference = {0, 2, 0};
    Frame();
    EXPECT_EQ(group->size(), 1);  // only a call by name applies it
    over->OnStart();
    EXPECT_EQ(group->size(), 3);
    EXPECT_EQ(group->localReferencePoint(), Vector3(0, 2, 0));
}

TEST_F(EntityComponentsTest, PigmentMapPublishesItsPlacementWhenItHasATexture) {
    engine::LogCapture log;
    SceneObject* go = SceneObject::Create("terrain");
    // Publishing happens on activation. Adding the component while the object is inactive leaves
    // time to fill its fields first, and switching off and on below publishes again with the
    // texture set.
    go->SetActive(false);
    auto* pigment = go->AddComponent<vorne::CustomPigmentMap>();
    pigment->terrainsCorner = {-10.5f, 3, 20};
    pigment->terrainWidth = 512;
    pigment->terrainLength = 256.25f;
    go->SetActive(true);
    EXPECT_EQ(log.Count(), 0u);  // no texture: nothing

    go->SetActive(false);
    auto* tex = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    pigment->pigmentMap = engine::Ref<engine::Texture2D>(tex);
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("pigmentMap params: -10.5, 20, 512, 256.25"));
    // Holds corner x, corner z, width and length in that order; the corner's height, 3, is left
    // out.
    Vector4 v = engine::ShaderGlobals::GetVector("_PigmentTrans");
    EXPECT_EQ(v.x, -10.5f);
    EXPECT_EQ(v.w, 256.25f);
    EXPECT_EQ(engine::ShaderGlobals::GetTexture(engine::PropertyIds::Of("_PigmentMap")), tex);
}

TEST(EntityScriptTest, ScriptsReachTheEntityComponents) {
    vorne_test::FrameDriver frames;
    script::Env env;
    vorne::RegisterShellBindings(env);
    SceneObject* go = SceneObject::Create("e");
    env.Global().Set("attr", go->AddComponent<vorne::EntityAttr>());
    env.Global().Set("fixed", go->AddComponent<vorne::FixedEffectRotation>());
    env.Global().Set("scale", go->AddComponent<vorne::ModelScale>());
    // The setup text runs before the cases, which is how uid 7 and scale 2 get there. Reading
    // _isInCamera from Lua counts as private either when it raises or when it gives nil.
    vorne_test::ExpectLuaCases(env, "attr.uid = 7; attr.platform = 'p'; scale.scale = 2", {
        {"identity fields", "attr.uid == 7 and attr.platform == 'p' and attr.zoneID == 0"},
        {"in-view state is private", "not pcall(function() return attr._isInCamera end) or attr._isInCamera == nil"},
        {"set in camera", "(function() attr:SetIsInCamera(true); return true end)()"},
        {"rotation", "(function() fixed:SetRotation(Native.Engine.Vector3(0, 90, 0)); return fixed.rotation ~= nil end)()"},
        {"scale", "scale.scale == 2"},
        {"relay type", "Native.CameraVisibleCheck ~= nil"},
    });
}

}  // namespace
}  // namespace entity_test
