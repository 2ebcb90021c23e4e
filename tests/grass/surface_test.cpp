// The grass as the scripts see it: GrassUtil's tunings, centre, reads and operations, and the
// trigger relay of GrassCtrl calling the scripts' callbacks (also when physics reports a contact).
#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/grass/grass_scene.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace grass_test {
namespace {

// Each test owns a script environment, and SetUp registers the bindings in it before the body
// runs, so chunks can use Native from their first line. The GrassUtil values behind those bindings
// are static C++ state, shared with the direct calls in the tests.
class GrassSurface : public vorne_test::SteppedTest {
protected:
    void SetUp() override { vorne::RegisterShellBindings(env); }
    script::Env env;
};

TEST_F(GrassSurface, GrassUtilTuningsReadsAndOperations) {
    GrassScene s;
    s.AddBrush();
    s.AddInstance(0, {5, 0, 5});
    s.AddInstance(0, {15, 0, 5});
    // The value 40 differs from the default of 50, so the script can tell the split distance
    // before the data is read from the one loaded with it.
    s.mesh->splitDistance = 40;
    s.BakeAndEnable();
    s.MainCamera({5, 1, -1});
    // The order inside the chunk matters: defaults are taken before any read loads data, and the
    // tables are captured before ClearAllGrass. They still show one batch in use afterwards, so
    // scripts receive copies, not views of the cache. The two instances fill slots 1 and 2,
    // leaving slot 3 zero.
    vorne_test::ExpectLuaCases(env, R"(
        local G = Native.GrassUtil
        defaults = G.drawDistance == 50 and G.defaultSplitDis == 50
        G.drawDistance = 60
        local d = G.distances
        splitAfterRead = G.defaultSplitDis
        G.SetCalCenterPos(5, 0, 2, false)
        centre = G.calculateCenterPos
        batches = G.GetCameraAABBChunkMatrix()
        counts = G.grassShader1023Cnt
        planes = G.cameraFrustumPlanes
        full = G.matrixList
        feature = Native.GrassRenderPassFeature()
        boxes = G.bounds
        meshes = G.mesh
        materials = G.material
        sizes = G.instCountArray
        G.ClearAllGrass()
        cleared = G.grassShader1023Cnt[1]
        G.calculateCenterPos = Native.Engine.Vector3(1, 2, 3)
    )", {
        {"defaults", "defaults"},
        {"distances from the data, and the split distance with them", "#d == 1 and d[1] == 50 and splitAfterRead == 40"},
        {"the centre", "centre.x == 5 and centre.z == 2"},
        {"one batch in use", "#counts == 8 and counts[1] == 1"},
        {"the batches: 8 brushes, one batch of 1022", "#batches == 8 and #batches[1] == 1 and #batches[1][1] == 1022"},
        {"instance matrices", "batches[1][1][1].translation.x == 5 and batches[1][1][3] == Native.Engine.Matrix4x4.zero"},
        {"the view volume", "#planes == 6"},
        {"per-chunk lists", "#full == 1 and #full[1] == 100 and #full[1][1] == 1 and #full[1][2] == 1"},
        {"a feature the scripts can add", "feature.m_QueueMode == 250 and feature.name == 'GrassRenderPassFeature'"},
        {"the pass command list's name", "Native.GrassRenderPassFeature.GrassRenderPass.GrassCmdName == 'GrassCmd'"},
        {"the chunks with grass", "#boxes == 2 and boxes[2].center.x == 15"},
        {"meshes and materials", "#meshes == 1 and #materials == 1 and sizes[1] == 1022"},
        {"cleared", "cleared == 0"},
        {"the centre is writable", "Native.GrassUtil.calculateCenterPos.y == 2"},
        {"distance ignores height", "Native.GrassUtil.DistanceSquare(Native.Engine.Vector3(0, 9, 0), Native.Engine.Vector3(3, 0, 4)) == 25"},
    });
    // The script's write reaches the C++ value, and neither the reads nor ClearAllGrass put it
    // back to 50.
    EXPECT_EQ(vorne::GrassUtil::drawDistance, 60u);
}

// The same callbacks are reached in two ways, by a direct script call and through the physics
// step. They are set on the class and not on one object, so the first argument tells which volume
// was entered.
TEST_F(GrassSurface, TriggerRelayCallsTheCallbacksWhenSet) {
    engine::SceneObject* volume = engine::SceneObject::Create("GrassVolume");
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->set_trigger(true);
    auto* ctrl = volume->AddComponent<vorne::GrassCtrl>();
    engine::SceneObject* walker = engine::SceneObject::Create("Walker");
    // The walker starts 50 units away, clear of the volume, so no contact is logged before the
    // test moves it.
    walker->transform()->set_position({50, 0, 0});
    auto* body = walker->AddComponent<engine::SphereCollider>();
    walker->AddComponent<engine::RigidBody>();
    env.Global().Set("ctrl", ctrl);
    env.Global().Set("other", static_cast<engine::Collider*>(body));

    // Unset callbacks: the relays do nothing.
    env.RunChunk("ctrl:TriggerEnter(other) ctrl:TriggerExit(other)");
    env.RunChunk(R"(
        log = {}
        Native.GrassCtrl.onTriggerEnter = function(c, col) log[#log + 1] = "enter:" .. col.sceneObject.name .. ":" .. tostring(c == ctrl) end
        Native.GrassCtrl.onTriggerExit = function(c, col) log[#log + 1] = "exit:" .. col.sceneObject.name end
        ctrl:TriggerEnter(other)
    )");
    // Moving the walker to the volume's position starts the contact. It lasts for two frames but
    // must log a single enter, and moving away again must log a single exit.
    walker->transform()->set_position({0, 0, 0});
    Frame(2);
    walker->transform()->set_position({50, 0, 0});
    Frame(2);
    // The three entries come from the script's own call, the contact and the parting, in that
    // order. The earlier relay calls without callbacks leave no trace.
    vorne_test::ExpectLuaCases(env, "", {
        {"script call, contact, parting", "#log == 3 and log[1] == 'enter:Walker:true' and log[2] == 'enter:Walker:true' and log[3] == 'exit:Walker'",
         "table.concat(log, ',')"},
    });
}

}  // namespace
}  // namespace grass_test
