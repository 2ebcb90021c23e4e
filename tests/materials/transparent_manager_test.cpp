/*
 * Drives object fades by hand with chosen time steps and checks the _Cutoff value and RenderType
 * tag written to the materials. AddTransparent registers an object in a static map under its
 * transform's instance id, Update moves each registered fade on, and an entry goes when its fade
 * reaches the limit, when its object is destroyed or when RemoveTransparent is called. Most cases
 * call Update directly. The last fixture boots the program instead, and reaches the same map from
 * a Lua script and the frame loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bus/event_manager.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/materials/transparent_manager.h"
#include "tests/core/boot_fixture.h"
#include "tests/support/frame_driver.h"

namespace vorne_test {
namespace {

using engine::Material;
using engine::SceneObject;
using vorne::TransparentManager;

class TransparentManagerTest : public ::testing::Test {
protected:
    // The fade map is static, so an entry left by one test would be stepped by the next one's
    // Update calls.
    void SetUp() override { TransparentManager::Reset(); }
    void TearDown() override { TransparentManager::Reset(); }

    // An object drawing one shared material, with a child that draws another (inactive when asked).
    SceneObject* Faded(bool inactiveChild = false) {
        SceneObject* go = Drawn("Faded", shared);
        // Parent and child draw the same shared material. The two materials a fade works on appear
        // because each renderer makes its own instance.
        SceneObject* child = Drawn("Child", shared);
        child->transform()->SetParent(go->transform());
        if (inactiveChild) child->SetActive(false);
        return go;
    }
    SceneObject* Drawn(const char* name, Material* m) {
        SceneObject* go = SceneObject::Create(name);
        go->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube());
        go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
        return go;
    }
    static std::vector<Material*> Instances(SceneObject* go) {
        std::vector<Material*> out;
        // Passing true includes inactive children, so the result matches what a fade takes. These
        // are the renderers' own instances, which is where a fade writes.
        for (auto* r : go->FindAllInSubtree<engine::MeshRenderer>(true)) r->AppendOwnMaterials(out);
        return out;
    }

    FrameDriver frames;
    // Members are initialised in declaration order, so the frame driver exists before this
    // material is created.
    Material* shared = Material::Create();
};

// One fade and its expected course. The vectors cutoffs and tags are read with the index of
// deltas, so they must be at least as long as it.
struct StepCase {
    const char* name;
    int alphaType;
    float speed;
    std::vector<float> deltas;
    std::vector<float> cutoffs;  // after each step
    std::vector<std::string> tags;
    int finishedAfter;  // steps after which the fade is gone; 0: still running at the end
};

class FadeSteps : public TransparentManagerTest, public ::testing::WithParamInterface<StepCase> {};

// Each step adds or subtracts speed times delta, starting from 0 for a fade in and from 1 for a
// fade out. With speed 2 and two steps of 0.25, a fade in gives 0.5 and then 1.0.
TEST_P(FadeSteps, WritesCutoffAndTagEveryStepAndEndsAtTheLimit) {
    const StepCase& c = GetParam();
    SceneObject* go = Faded();
    // The 0.5 passed here does not stop the fade: the case in_half_then_full reaches 0.5 on its
    // first step and still runs on to 1.
    int key = TransparentManager::AddTransparent(go, 0.5f, c.alphaType, c.speed);
    ASSERT_EQ(key, go->transform()->instanceId());
    std::vector<Material*> mats = Instances(go);
    ASSERT_EQ(mats.size(), 2u);
    for (Material* m : mats) EXPECT_FALSE(m->HasOwnTag("RenderType")) << "nothing written before the first step";
    for (std::size_t i = 0; i < c.deltas.size(); ++i) {
        TransparentManager::Update(c.deltas[i]);
        for (Material* m : mats) {
            EXPECT_NEAR(m->GetFloat("_Cutoff"), c.cutoffs[i], 1e-5f) << "step " << i;
            EXPECT_EQ(m->Tag("RenderType"), c.tags[i]) << "step " << i;
        }
        // For finishedAfter 2, the step with i = 0 gives 1 >= 2, so the entry must still be there;
        // i = 1 gives 2 >= 2, so it must be gone. A value of 0 makes gone false throughout. The
        // finishing step still writes its cutoff and tag before the entry goes.
        bool gone = c.finishedAfter && static_cast<int>(i) + 1 >= c.finishedAfter;
        EXPECT_EQ(TransparentManager::_map.contains(key), !gone) << "step " << i;
    }
    EXPECT_FALSE(shared->HasOwnTag("RenderType")) << "the shared material is never touched";
    // Removal reports 1 if it took an entry out and 0 if there was none, so a fade that ended by
    // itself yields 0.
    EXPECT_EQ(TransparentManager::RemoveTransparent(key), c.finishedAfter ? 0 : 1);
}

// The rows fix three rules. A fade in is tagged Opaque already at 0.9995 but stays registered
// until it reaches 1. Overshoot is clamped: 0.2 - 4 * 0.2 would be -0.6 and is written as 0. An
// alphaType of 7 runs as a fade out, just like 0.
INSTANTIATE_TEST_SUITE_P(
    Fades, FadeSteps,
    ::testing::Values(
        StepCase{"in_half_then_full", 1, 2.0f, {0.25f, 0.25f}, {0.5f, 1.0f}, {"Transparent", "Opaque"}, 2},
        StepCase{"out_in_tenths", 0, 0.5f, {0.1f, 0.1f, 0.1f}, {0.95f, 0.9f, 0.85f},
                 {"Transparent", "Transparent", "Transparent"}, 0},
        StepCase{"in_opaque_from_0_999", 1, 1.0f, {0.9995f, 0.0004f}, {0.9995f, 0.9999f}, {"Opaque", "Opaque"}, 0},
        StepCase{"out_overshoot_clamped", 7, 4.0f, {0.2f, 0.2f}, {0.2f, 0.0f}, {"Transparent", "Transparent"}, 2},
        StepCase{"in_overshoot_clamped", 1, 3.0f, {0.5f}, {1.0f}, {"Opaque"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransparentManagerTest, RefusesNullAndASecondFadeOfTheSameObject) {
    EXPECT_EQ(TransparentManager::AddTransparent(nullptr, 1, 1, 1), 0);
    SceneObject* go = Faded();
    int key = TransparentManager::AddTransparent(go, 0.5f, 0, 1.0f);
    ASSERT_NE(key, 0);
    // One step first, so the current value is 1 - 1.0 * 0.25 = 0.75. Had the refused second call
    // restarted or replaced the fade, the checks below would see another value, type or speed.
    TransparentManager::Update(0.25f);
    EXPECT_EQ(TransparentManager::AddTransparent(go, 0.5f, 1, 9.0f), 0);
    const vorne::TransparentInfo& info = TransparentManager::_map.at(key);
    EXPECT_EQ(info.alphaType, 0);
    EXPECT_FLOAT_EQ(info.speed, 1.0f);
    EXPECT_FLOAT_EQ(info.curAlphaValue, 0.75f);
    EXPECT_FLOAT_EQ(info.toAlphaValue, 0.5f);
    EXPECT_EQ(TransparentManager::RemoveTransparent(key), 1);
    EXPECT_EQ(TransparentManager::RemoveTransparent(key), 0);
    // With the entry gone this step must write nothing, which leaves the cutoff at 0.75.
    TransparentManager::Update(0.25f);
    for (Material* m : Instances(go)) EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.75f) << "removal keeps the last values";
}

TEST_F(TransparentManagerTest, TakesInactiveChildrenToo) {
    SceneObject* go = Faded(true);
    ASSERT_NE(TransparentManager::AddTransparent(go, 0, 1, 1), 0);
    EXPECT_EQ(TransparentManager::_map.begin()->second.mats.size(), 2u);
}

TEST_F(TransparentManagerTest, FadeOfADestroyedObjectIsDroppedAndOthersGoOn) {
    SceneObject* doomed = Faded();
    SceneObject* kept = Drawn("Kept", shared);
    int doomedKey = TransparentManager::AddTransparent(doomed, 0, 0, 0.5f);
    int keptKey = TransparentManager::AddTransparent(kept, 0, 0, 0.5f);
    engine::Object::DestroyNow(doomed);
    // Update meets the dead object, drops its entry and goes on in the same pass: the kept fade
    // still moves to 1 - 0.5 * 0.1 = 0.95.
    TransparentManager::Update(0.1f);
    EXPECT_FALSE(TransparentManager::_map.contains(doomedKey));
    ASSERT_TRUE(TransparentManager::_map.contains(keptKey));
    EXPECT_NEAR(Instances(kept)[0]->GetFloat("_Cutoff"), 0.95f, 1e-5f);
}

TEST_F(TransparentManagerTest, PartlyDestroyedObjectKeepsFadingWhatIsLeft) {
    SceneObject* go = Faded();
    SceneObject* child = go->transform()->GetChild(0)->sceneObject();
    int key = TransparentManager::AddTransparent(go, 0, 0, 0.5f);
    // Only the child and its material go. The entry stays because the registered object is alive,
    // and the dead material must be skipped.
    engine::Object::DestroyNow(child);
    TransparentManager::Update(0.1f);
    ASSERT_TRUE(TransparentManager::_map.contains(key));
    EXPECT_NEAR(Instances(go)[0]->GetFloat("_Cutoff"), 0.95f, 1e-5f);
}

// An empty material list does not end a fade. Progress runs on time alone, and two steps of 0.5 at
// speed 1 reach the limit of 1.
TEST_F(TransparentManagerTest, ObjectWithoutRenderersStillRunsToItsEnd) {
    SceneObject* bare = SceneObject::Create("Bare");
    int key = TransparentManager::AddTransparent(bare, 0, 1, 1.0f);
    TransparentManager::Update(0.5f);
    EXPECT_TRUE(TransparentManager::_map.contains(key));
    TransparentManager::Update(0.5f);
    EXPECT_FALSE(TransparentManager::_map.contains(key));
}

// ---- Through the boot's frame fan-out and the script surface

class TransparentSeamTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        TransparentManager::Reset();
        // Cleared so that finding it set after Boot proves the boot did it, and not an earlier
        // test.
        vorne::FrameSeams::transparentManagerUpdate = nullptr;
    }
    void TearDown() override { TransparentManager::Reset(); }
};

TEST_F(TransparentSeamTest, ScriptsFadeAndTheFrameGoesOnAfterTheObjectIsDestroyed) {
    // The script keeps the object and the key in globals, because the chunks passed to Run later
    // have to find them. Its two asserts check through the binding that a second fade and a nil
    // object return 0.
    Resource("DriverMain.lua", R"(
        local E = Native.Engine
        local go = E.SceneObject("Faded")
        go:AddComponent(E.MeshFilter).mesh = E.Mesh.CreateCube(1)
        go:AddComponent(E.MeshRenderer).sharedMaterial = E.Material(E.Shader.Find("Vorne/Unlit"))
        fadeObject = go
        fadeKey = Native.TransparentManager.AddTransparent(go, 1, 1, 0.5)
        assert(Native.TransparentManager.AddTransparent(go, 1, 1, 0.5) == 0)
        assert(Native.TransparentManager.AddTransparent(nil, 1, 1, 0.5) == 0)
    )");
    Boot();
    EXPECT_TRUE(vorne::FrameSeams::transparentManagerUpdate) << "the boot plugs the fade step in";
    Frame();  // Start: DriverMain runs
    int updates = 0;
    // Registered after the first frame, so the counter sees just the two frames that follow.
    vorne::EventManager::Regist(vorne::EventEnum::update, vorne::EventCallback(this, 1, [&](const vorne::EventArg&) { ++updates; }));
    ASSERT_EQ(TransparentManager::_map.size(), 1u);
    auto* go = engine::SceneObject::Find("Faded");
    ASSERT_TRUE(go);
    Material* m = go->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    // Read and not assumed to be 0, since the frame that ran the script may already have stepped
    // the fade. The next frame adds 0.5 * 0.2 = 0.1.
    float before = m->GetFloat("_Cutoff");
    Frame(0.2f);
    EXPECT_NEAR(m->GetFloat("_Cutoff"), before + 0.1f, 1e-5f) << "one step of the scaled frame time";
    Run("assert(Native.TransparentManager.RemoveTransparent(fadeKey) == 1)");
    // The first fade was removed above; otherwise this call would be refused for the same object.
    Run("fadeKey = Native.TransparentManager.AddTransparent(fadeObject, 1, 0, 0.5)");
    engine::Object::DestroyNow(go);
    Frame();
    EXPECT_TRUE(TransparentManager::_map.empty());
    EXPECT_EQ(updates, 2) << "the bus event of the frame still went out";
}

}  // namespace
}  // namespace vorne_test
