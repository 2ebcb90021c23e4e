/*
 * Runs decal volumes against moving walkers in a stepped physics scene and checks the render queue
 * of the walkers' materials. A volume is a box collider with a DecalTrigger, and overlapping it
 * raises a queue of 2000 to 2505 until no volume holds the material any more. Who holds what lives
 * in DecalTriggerManager's static state, while each volume also keeps its own rendererMats list.
 * Tests create the objects, run a frame so they start, fetch the material instance, and then move
 * the walker so that physics reports entering and leaving.
 */
#include <gtest/gtest.h>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/materials/decal_trigger.h"
#include "presentation/materials/decal_trigger_manager.h"
#include "tests/support/frame_driver.h"

namespace vorne_test {
namespace {

using engine::Material;
using engine::SceneObject;
using engine::Vector3;
using vorne::DecalTrigger;
using vorne::DecalTriggerManager;

class DecalTriggerTest : public SteppedTest {
protected:
    // The manager's state is static and outlives a test, so it is cleared on both sides: holders
    // left from an earlier test would change the counts here.
    void SetUp() override { DecalTriggerManager::Reset(); }
    void TearDown() override { DecalTriggerManager::Reset(); }

    DecalTrigger* Volume(const char* name, Vector3 at) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>();  // not a trigger yet: the volume makes it one
        return go->AddComponent<DecalTrigger>();
    }
    // A walker with a body and a collider, drawing one material in the given queue.
    SceneObject* Walker(int queue) {
        SceneObject* go = SceneObject::Create("Walker");
        // Parked far from the volumes, which sit near the origin, so a new walker is held by none
        // until MoveTo brings it in.
        go->transform()->set_position({100, 0, 0});
        go->AddComponent<engine::BoxCollider>();
        go->AddComponent<engine::RigidBody>();
        go->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube());
        Material* m = Material::Create();
        m->set_queue(queue);
        go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
        return go;
    }
    // The queue changes on the renderer's own instance, not on the shared material given to
    // Walker, so checks have to read this one.
    static Material* Instance(SceneObject* go) { return go->GetComponent<engine::MeshRenderer>()->ownMaterial(); }
    // Setting the position alone reports no overlap. The volume hears of entering or leaving when
    // physics steps, hence the frames before a caller checks anything.
    void MoveTo(SceneObject* go, Vector3 at) {
        go->transform()->set_position(at);
        Frame(2);  // at least one fixed step
    }
};

TEST_F(DecalTriggerTest, StartMakesATriggerWithABodyWithoutGravity) {
    DecalTrigger* v = Volume("V", {0, 0, 0});
    Frame();
    EXPECT_TRUE(v->GetComponent<engine::BoxCollider>()->trigger());
    auto* body = v->GetComponent<engine::RigidBody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->usesGravity());
    EXPECT_TRUE(v->rendererMats.empty());
}

TEST_F(DecalTriggerTest, OnlyOpaqueQueueMaterialsMoveAndComeBack) {
    // The queue of 2000 is raised but 2450 is not, so the limit for being moved lies between the
    // two. The value in after must equal the starting queue in each row.
    struct Case {
        int queue;
        int inside;
        int after;
    };
    // 2505 on its own (no volume holds it) is content's choice: left alone.
    const Case cases[] = {{2000, 2505, 2000}, {2450, 2450, 2450}, {3000, 3000, 3000}, {2505, 2505, 2505}};
    DecalTrigger* v = Volume("V", {0, 0, 0});
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        SceneObject* w = Walker(c.queue);
        Frame();
        Material* m = Instance(w);
        MoveTo(w, {0, 0, 0});
        EXPECT_EQ(m->queue(), c.inside);
        MoveTo(w, {100, 0, 0});
        EXPECT_EQ(m->queue(), c.after);
        EXPECT_TRUE(v->rendererMats.empty());
        // Removes the walker so the next case starts with the volume empty and a single walker in
        // the scene.
        engine::Object::DestroyNow(w);
    }
}

TEST_F(DecalTriggerTest, OverlappingVolumesCountByMembership) {
    DecalTrigger* a = Volume("A", {0, 0, 0});
    DecalTrigger* b = Volume("B", {0.5f, 0, 0});
    SceneObject* w = Walker(2000);
    Frame();
    Material* m = Instance(w);
    // The positions suit boxes one unit wide, which overlap while their centres are less than 1
    // apart. At 0.25 the walker is 0.25 from both A and B; at 1.2 it is 1.2 from A but 0.7 from B.
    MoveTo(w, {0.25f, 0, 0});  // in both
    EXPECT_EQ(m->queue(), 2505);
    EXPECT_EQ(DecalTriggerManager::HolderCount(m), 2);
    // Entering the same volume twice counts once.
    DecalTriggerManager::AddTriggerCount(m, a);
    EXPECT_EQ(DecalTriggerManager::HolderCount(m), 2);
    MoveTo(w, {1.2f, 0, 0});  // left A, still in B
    EXPECT_EQ(m->queue(), 2505);
    EXPECT_EQ(DecalTriggerManager::HolderCount(m), 1);
    // The queue returns only when the last holder lets go. The dictionary entry for the material
    // remains, so HolderCount and not the presence of the key tells whether it is held.
    MoveTo(w, {100, 0, 0});
    EXPECT_EQ(m->queue(), 2000);
    EXPECT_TRUE(DecalTriggerManager::decalTriggerDic.contains(m->instanceId())) << "the empty list stays";
    (void)b;
}

TEST_F(DecalTriggerTest, DisablingReturnsMaterialsUnlessAnotherVolumeHoldsThem) {
    DecalTrigger* a = Volume("A", {0, 0, 0});
    DecalTrigger* b = Volume("B", {0.5f, 0, 0});
    SceneObject* inBoth = Walker(2000);
    SceneObject* onlyA = Walker(2000);
    Frame();
    Material* both = Instance(inBoth);
    Material* single = Instance(onlyA);
    MoveTo(inBoth, {0.25f, 0, 0});
    // At -0.9 the walker is 0.9 from A and 1.4 from B, so A alone holds it.
    MoveTo(onlyA, {-0.9f, 0, 0});
    ASSERT_EQ(single->queue(), 2505);
    // No frame runs before the checks: disabling has to give materials back within the call
    // itself. The material in both volumes keeps 2505 because B still holds it.
    a->set_enabled(false);
    EXPECT_EQ(single->queue(), 2000);
    EXPECT_EQ(both->queue(), 2505);
    EXPECT_EQ(a->rendererMats.size(), 2u) << "the list itself is kept";
    b->set_enabled(false);
    EXPECT_EQ(both->queue(), 2000);
}

TEST_F(DecalTriggerTest, DestroyedMaterialsAndVolumesAreHarmless) {
    DecalTrigger* a = Volume("A", {0, 0, 0});
    DecalTrigger* b = Volume("B", {0.5f, 0, 0});
    SceneObject* w = Walker(2000);
    Frame();
    Material* m = Instance(w);
    MoveTo(w, {0.25f, 0, 0});
    ASSERT_EQ(DecalTriggerManager::HolderCount(m), 2);
    // A volume destroyed without a chance to let go counts no more.
    engine::Object::DestroyNow(b->sceneObject());
    // The count falls from 2 to 1 without a frame in between, so a destroyed volume stops counting
    // at once.
    EXPECT_EQ(DecalTriggerManager::HolderCount(m), 1);
    engine::Object::DestroyNow(w);  // its material instance goes with it
    // Disabling A makes it let go of a list whose material may already be destroyed, so that path
    // must cope with dead entries.
    a->set_enabled(false);
    Frame(2);
    EXPECT_TRUE(a->rendererMats.size() <= 1u);
}

}  // namespace
}  // namespace vorne_test
