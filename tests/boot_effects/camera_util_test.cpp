// CameraUtil and CommonUtil: the box visibility test against the main camera, culling-mask bits
// by layer id, the occluder-fading target, the screen in design units and particle play lengths.
#include <climits>
#include <cmath>
#include <string>

#include "boot/camera_util.h"
#include "boot/common_util.h"
#include "camera/occluder/camera_collider.h"
#include "engine/device/screen.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "tests/boot_effects/effects_fixture.h"
#include "tests/support/lua_cases.h"

namespace effects_test {
namespace {

using vorne::CameraUtil;
using vorne::CommonUtil;

// An orthographic main camera at the origin looking along +z whose view is x and y in [-5, 5]:
// viewport x = (x / 5 + 1) / 2, so x = -5 is exactly the left edge and x = 5 the right one.
engine::Camera* MainCamera() {
    engine::SceneObject* go = engine::SceneObject::Create("Main Camera");
    go->set_tag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    // The size is half the view's height, and with an aspect of 1 also half its width, which gives
    // the 5 in the viewport formula above.
    cam->set_orthographicSize(5);
    cam->set_aspect(1);
    cam->set_farClip(100);
    return cam;
}

class CameraUtilTest : public EffectsTest {};

// The fixture resets CameraUtil before each test, so a false flag and an empty list afterwards
// show that a call without a main camera gives up before it builds any corners.
TEST_F(CameraUtilTest, WithoutAMainCameraNothingIsVisibleAndNothingIsMade) {
    EXPECT_FALSE(CameraUtil::IsVisableInCamera(0, 0, 10));
    EXPECT_FALSE(CameraUtil::isInit);
    EXPECT_TRUE(CameraUtil::posList.empty());
}

// The box reaches 0.25 to each side of the point in x and y but runs from z to z + 0.8 in depth,
// so z is its near face and not its middle. At x = -5.25 the right corners lie at -5, viewport 0,
// and are refused; at x = 5.25 the left corners lie at 5, viewport 1, and count. The accepted
// range is therefore above 0 and up to and including 1.
TEST_F(CameraUtilTest, TheBoxCountsAtItsFirstCornerInsideTheView) {
    MainCamera();
    const struct {
        const char* what;
        float x, y, z;
        bool visible;
    } cases[] = {
        {"centre", 0, 0, 10, true},
        {"right corners on the left edge (x = 0) do not count", -5.25f, 0, 10, false},
        {"left corners on the right edge (x = 1) count", 5.25f, 0, 10, true},
        {"top corners on the bottom edge (y = 0) do not count", 0, -5.25f, 10, false},
        {"bottom corners on the top edge (y = 1) count", 0, 5.25f, 10, true},
        {"far corners 0.8 along z in front while the near ones are behind", 0, 0, -0.5f, true},
        {"whole box behind the camera", 0, 0, -0.9f, false},
        {"near corners within the far clip", 0, 0, 99.5f, true},
        {"whole box past the far clip", 0, 0, 100.5f, false},
        {"far off to the side", 20, 0, 10, false},
    };
    // The corners are static state that each call overwrites, so after the loop they describe the
    // last row, the point (20, 0, 10).
    for (const auto& c : cases) {
        EXPECT_EQ(CameraUtil::IsVisableInCamera(c.x, c.y, c.z), c.visible) << c.what;
    }
    EXPECT_TRUE(CameraUtil::isInit);
    // Ten calls have run and the list still holds eight corners: it is refilled, not appended to.
    ASSERT_EQ(CameraUtil::posList.size(), 8u);
    // The last test's corners: near four at z, the far four 0.8 further along +z.
    EXPECT_FLOAT_EQ(CameraUtil::pos1.x, 19.75f);
    EXPECT_FLOAT_EQ(CameraUtil::pos4.y, 0.25f);
    EXPECT_FLOAT_EQ(CameraUtil::pos4.z, 10.0f);
    EXPECT_FLOAT_EQ(CameraUtil::pos8.z, 10.8f);
    EXPECT_FLOAT_EQ(CameraUtil::posList[7].z, 10.8f);
}

// The size holds half extents in x and y and the full depth in z. At x = 5.9 a half width of 1
// puts the left corners at 4.9, inside the edge at 5, while 0.25 puts them at 5.65, outside.
TEST_F(CameraUtilTest, ScriptsTuneTheBoxAndGetRealBooleans) {
    MainCamera();
    // Results go into globals because the case expressions are evaluated outside this chunk, where
    // its locals are out of reach. The list is emptied after isInit has become true, so that flag
    // alone cannot decide whether the corners exist.
    vorne_test::ExpectLuaCases(env, R"(
        local C = Native.CameraUtil
        inside = C.IsVisableInCamera(4.5, 0, 10)
        C.size = Native.Engine.Vector3(1, 1, 0.8)
        grown = C.IsVisableInCamera(5.9, 0, 10)
        C.size = Native.Engine.Vector3(0.25, 0.25, 0.8)
        shrunk = C.IsVisableInCamera(5.9, 0, 10)
        C.posList = {}
        again = C.IsVisableInCamera(0, 0, 10)
    )",
                               {
                                   {"a real true", "inside == true"},
                                   {"a bigger box reaches into the view", "grown == true"},
                                   {"a real false", "shrunk == false"},
                                   {"the flag is readable", "Native.CameraUtil.isInit == true"},
                                   {"a list the scripts emptied is made again", "again == true and #Native.CameraUtil.posList == 8"},
                                   {"corners are readable", "math.abs(Native.CameraUtil.pos8.z - 10.8) < 1e-5"},
                               });
}

// The layer id is taken modulo 32, by its low five bits: 33 becomes 1 and sets the value 2, -1
// becomes 31 and sets the sign bit, -32 becomes 0. Removing bit 31 from a full mask leaves
// INT_MAX, and removing a bit that is not set, as 4 from the mask 3, changes nothing.
TEST_F(CameraUtilTest, CullingMaskBitsWrapAtThirtyTwo) {
    engine::Camera* cam = MainCamera();
    SetGlobal("cam", static_cast<engine::Component*>(cam));
    const struct {
        const char* call;
        int before, after;
    } cases[] = {
        {"Add(cam, 0)", 0, 1},
        {"Add(cam, 5)", 1, 33},
        {"Add(cam, 33)", 0, 2},
        {"Add(cam, 32)", 0, 1},
        {"Add(cam, 31)", 0, INT_MIN},
        {"Add(cam, -1)", 0, INT_MIN},
        {"Add(cam, -32)", 0, 1},
        {"Add(cam, -2147483648)", 0, 1},
        {"Remove(cam, 1)", -1, ~2},
        {"Remove(cam, 33)", -1, ~2},
        {"Remove(cam, -1)", -1, INT_MAX},
        {"Remove(cam, 4)", 3, 3},
        {"Clear(cam)", -1, 0},
    };
    for (const auto& c : cases) {
        // Each row starts from its own mask, so rows do not depend on one another.
        cam->set_visibleLayers(c.before);
        // The locals give the three functions the short names that the rows use; the row's call is
        // appended as the last statement of the same chunk, where they are still in scope.
        Run(std::string(R"(
            local C = Native.CameraUtil
            local Add, Remove, Clear = C.AddCullingMaskByLayerID, C.RemoveCullingMaskByLayerID, C.ClearCullingMaskByLayerID
        )") + c.call);
        EXPECT_EQ(cam->visibleLayers(), c.after) << c.call;
    }
}

// The plain camera comes first and the nil camera last, so the check after the three calls also
// shows that a nil camera does not clear a target set before. A nil player on a camera with the
// fader does clear it.
TEST_F(CameraUtilTest, TheColliderTargetGoesOnlyToACameraWithTheFader) {
    engine::Camera* plain = MainCamera();
    engine::SceneObject* withFader = engine::SceneObject::Create("world camera");
    auto* cam = withFader->AddComponent<engine::Camera>();
    auto* collider = withFader->AddComponent<vorne::CameraCollider>();
    engine::SceneObject* player = engine::SceneObject::Create("player");
    SetGlobal("plain", static_cast<engine::Component*>(plain));
    SetGlobal("cam", static_cast<engine::Component*>(cam));
    SetGlobal("player", static_cast<engine::Component*>(player->transform()));
    Run(R"(
        Native.CameraUtil.SetColliderTarget(plain, player)
        Native.CameraUtil.SetColliderTarget(cam, player)
        Native.CameraUtil.SetColliderTarget(nil, player)
    )");
    EXPECT_EQ(collider->mainPlayer.get(), player->transform());
    Run("Native.CameraUtil.SetColliderTarget(cam, nil)");
    EXPECT_EQ(collider->mainPlayer.get(), nullptr);
}

// Both sides are divided by the smaller of width / 1280 and height / 720, so neither result falls
// below the design size. For 2340x1080 the ratios are 1.83 and 1.5, giving 1560x720; for 720x1280
// the width ratio 0.5625 wins and the height grows to about 2275.56.
TEST(CommonUtil, TheScreenInDesignUnitsGrowsAlongOneAxis) {
    const struct {
        int w, h;
        float dw, dh;
    } cases[] = {
        {2340, 1080, 1560, 720}, {1024, 768, 1280, 960}, {1920, 1080, 1280, 720},
        {1280, 720, 1280, 720},  {720, 1280, 1280, 2275.5555f},
    };
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        float w = 0, h = 0;
        CommonUtil::GetScreenAcept(w, h);
        EXPECT_NEAR(w, c.dw, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(h, c.dh, 0.01f) << c.w << "x" << c.h;
    }
    // A screen asked to have no height never divides by zero: the numbers stay finite.
    engine::Screen::SetSize(1280, 0);
    float w = 0, h = 0;
    CommonUtil::GetScreenAcept(w, h);
    EXPECT_TRUE(std::isfinite(w) && std::isfinite(h));
    EXPECT_GE(w, 1280.0f);
    EXPECT_GE(h, 720.0f);
    // The screen size is global and this test has no fixture to restore it, so it is put back here
    // for the tests that follow.
    engine::Screen::Reset();
}

// A system counts as its delay plus the longer of duration and lifetime, and the largest sum wins:
// 1 + 3 = 4 against 0.5 + 4 = 4.5 gives 4.5. With a rate of 0 the duration is ignored, so 1 + 2 =
// 3 although the duration is 9.
TEST(CommonUtil, ParticleLengthIsTheLongestSystemOrMinusOneForALoop) {
    vorne_test::FrameDriver frames;
    // Rows are filled by position, so the member order matters: the fifth value is loop, the sixth
    // emission and the seventh active. Rows that stop earlier take the defaults.
    struct System {
        float delay, duration, life, rate;
        bool loop = false;
        bool emission = true;
        bool active = true;
    };
    const struct {
        const char* what;
        std::vector<System> systems;
        float length;
    } cases[] = {
        {"no systems", {}, 0},
        {"delay plus the longer of duration and lifetime", {{1, 3, 2, 10}, {0.5f, 1, 4, 10}}, 4.5f},
        {"no rate: delay plus lifetime", {{1, 9, 2, 0}}, 3},
        {"emission off is passed over", {{0, 9, 9, 10, false, false}, {0, 1, 1, 10}}, 1},
        {"inactive objects are passed over", {{0, 9, 9, 10, false, true, false}, {0, 2, 1, 10}}, 2},
        {"one loop ends it with -1 however long the rest", {{0, 1, 1, 10}, {0, 1, 1, 10, true}, {0, 50, 50, 10}}, -1},
        {"a loop whose emission is off does not count", {{0, 1, 1, 10, true, false}, {0, 2, 1, 10}}, 2},
    };
    for (const auto& c : cases) {
        engine::SceneObject* root = engine::SceneObject::Create("fx");
        for (const System& s : c.systems) {
            // The systems sit on children and the root has none, so the length must come from a
            // search below the transform that is passed in.
            engine::SceneObject* o = Child("ps", root);
            auto* p = o->AddComponent<engine::ParticleSystem>();
            p->set_startDelay(s.delay);
            p->set_duration(s.duration);
            p->set_startLifetime(s.life);
            p->set_emissionRate(s.rate);
            p->set_loop(s.loop);
            p->set_emissionEnabled(s.emission);
            o->SetActive(s.active);
        }
        EXPECT_FLOAT_EQ(CommonUtil::GetParticleLength(root->transform()), c.length) << c.what;
    }
    EXPECT_EQ(CommonUtil::GetParticleLength(nullptr), 0.0f);
}

// The emission switch of the engine's particle systems: off, nothing is born while the system
// plays on; on again, births go on from then without a burst of the ones missed.
TEST(CommonUtil, EmissionOffBearsNothingAndDoesNotCatchUp) {
    vorne_test::FrameDriver frames;
    engine::SceneObject* go = engine::SceneObject::Create("ps");
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->set_emissionRate(10);
    // A lifetime far beyond the simulated 1.5 seconds means that no particle dies, so the count
    // equals the number of births.
    p->set_startLifetime(100);
    p->Play();
    p->set_emissionEnabled(false);
    p->Simulate(1.0f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());
    p->set_emissionEnabled(true);
    p->Simulate(0.5f);
    // Half a second at 10 per second gives 5; making up for the second spent switched off would
    // give 15.
    EXPECT_EQ(p->particleCount(), 5);
}

}  // namespace
}  // namespace effects_test
