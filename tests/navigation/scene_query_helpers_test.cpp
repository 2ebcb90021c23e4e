// The scene query helpers' physics, pointer, tween, signature and layer operations, in C++ and
// through the script surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/registrars.h"
#include "engine/base/exception.h"
#include "engine/device/application.h"
#include "engine/device/screen.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/volume.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"
#include "navigation/queries/physics_tool.h"
#include "navigation/queries/vorne_func_helper.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Layer 8 gives the mask 1 << 8 = 256, the number the script cases expect from H.maskTerrain. It
// also sits away from layer 0, where AddBox puts its boxes by default, so one mask can pick out
// the ground alone.
constexpr int kTerrainLayer = 8;

// A flat terrain slab (top at y = 0) on the "Terrain" layer, a box on the default layer in front
// of a main camera that looks along +Z from z = -10.
class SceneQueryTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        // The helper is reached through static calls and keeps static state such as mousePos, so
        // it is reset both here and in TearDown to keep one test from seeing what another left.
        VorneFuncHelper::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::LayerNames::Set(kTerrainLayer, "Terrain");
        terrain = SceneObject::Create("terrain");
        terrain->set_layer(kTerrainLayer);
        auto* slab = terrain->AddComponent<engine::BoxCollider>();
        // With its centre at y = -1 and a height of 2, the slab fills y from -2 to 0, and x and z
        // from -50 to 50. Points such as x = 80 or x = 500 therefore have no ground under them.
        slab->set_size({100, 2, 100});
        slab->set_center({0, -1, 0});
    }
    void TearDown() override {
        engine::Screen::Reset();
        VorneFuncHelper::Reset();
    }

    // The collider keeps its default size, one unit on each side, so a box placed at z = 0 shows
    // its near face at z = -0.5. The distances expected in the tests depend on that.
    SceneObject* AddBox(const char* name, Vector3 at, int layer = 0) {
        SceneObject* go = SceneObject::Create(name);
        go->set_layer(layer);
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>();
        return go;
    }
    // The rotation is left alone, so the camera looks along +Z at height 0.5. The ray through the
    // middle of the 1280 x 720 screen, pixel (640, 360), runs along x = 0, y = 0.5: through boxes
    // set at that height and above the terrain's top at y = 0.
    engine::Camera* AddMainCamera() {
        SceneObject* go = SceneObject::Create("camera");
        go->set_tag(std::string(engine::Camera::kMainTag));
        go->transform()->set_position({0, 0.5f, -10});
        return go->AddComponent<engine::Camera>();
    }

    SceneObject* terrain = nullptr;
};

// The rows behave like a downward cast begun 1000 units above the given point. From y = -999 it
// would begin at 1, above the surface, and hit; from y = -1001 it would begin at -1, already
// beneath the top, and miss.
TEST_F(SceneQueryTest, GetHitYFindsTheTerrainFromAboveAndBelowItsSurface) {
    struct Case {
        const char* what;
        Vector3 at;
        bool hit;
        float y;
    } cases[] = {
        {"above the terrain", {3, 5, 3}, true, 0},
        {"on the surface", {0, 0, 0}, true, 0},
        {"999 units below the surface", {0, -999, 0}, true, 0},
        {"more than 1000 units below", {0, -1001, 0}, false, -1001},
        {"beside the terrain", {500, 5, 0}, false, 5},
    };
    for (const Case& c : cases) {
        // The odd starting value shows that the out parameter is written on a miss as well: it
        // then holds the height that was passed in.
        float y = -12345;
        EXPECT_EQ(VorneFuncHelper::GetHitY(c.at.x, c.at.y, c.at.z, y), c.hit) << c.what;
        EXPECT_FLOAT_EQ(y, c.y) << c.what;
    }
}

TEST_F(SceneQueryTest, TerrainMaskIsZeroWithoutATerrainLayerAndOtherLayersAreNotGround) {
    EXPECT_EQ(VorneFuncHelper::maskTerrain(), 1 << kTerrainLayer);
    // At x = 80 the crate stands beyond the slab's edge at 50, so it is the only thing under the
    // point and the miss can only come from the layer mask.
    AddBox("crate", {80, 0.5f, 0});
    float y = 0;
    EXPECT_FALSE(VorneFuncHelper::GetHitY(80, 5, 0, y)) << "a box on the default layer is not terrain";

    // The mask was already read above under the old name, so the helper is reset before the name
    // is cleared and the mask read again. With a mask of 0 even a point over the slab misses, and
    // y comes back as the 5 passed in.
    VorneFuncHelper::Reset();
    engine::LayerNames::Set(kTerrainLayer, "");
    EXPECT_EQ(VorneFuncHelper::maskTerrain(), 0);
    EXPECT_FALSE(VorneFuncHelper::GetHitY(0, 5, 0, y));
    EXPECT_FLOAT_EQ(y, 5);
}

TEST_F(SceneQueryTest, RaycastsHonourDistanceAndMask) {
    AddBox("crate", {0, 5, 0});
    engine::RayHit hit;
    // The cast starts at z = -10 and meets the crate's near face at z = -0.5, a distance of 9.5. A
    // length of 5 ends at z = -5 and falls short.
    EXPECT_TRUE(VorneFuncHelper::Raycast(0, 5, -10, 0, 0, 1, hit, 100, -1));
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_FALSE(VorneFuncHelper::Raycast(0, 5, -10, 0, 0, 1, hit, 5, -1)) << "too short";
    EXPECT_FALSE(VorneFuncHelper::Raycast(0, 5, -10, 0, 0, 1, hit, 100, 1 << kTerrainLayer)) << "masked out";
    // The first cast filled this same record, so a failed cast has to overwrite it; otherwise
    // callers would find the collider of an earlier hit.
    EXPECT_FALSE(hit.collider.alive());

    const engine::Ray ray({0, 5, -10}, {0, 0, 1});
    EXPECT_TRUE(VorneFuncHelper::RaycastOutHit(ray, hit));
    // The last argument is a mask, not a layer index: 1 is the bit of layer 0, where the crate is,
    // and 2 is the bit of layer 1, which is empty.
    EXPECT_TRUE(VorneFuncHelper::RaycastOutHitWithParams(ray, hit, 100, 1));
    EXPECT_FALSE(VorneFuncHelper::RaycastOutHitWithParams(ray, hit, 100, 2));
}

// The result tells whether there was a ray to cast, not whether it hit. No camera or no touch
// gives false, while a ray that meets nothing gives true with an empty list.
TEST_F(SceneQueryTest, RaycastAllUsesTheFirstTouchOrTheEditorMouse) {
    // The list starts with three entries so that the check for emptiness proves a failed call
    // clears it.
    std::vector<engine::RayHit> hits(3);
    EXPECT_FALSE(VorneFuncHelper::RaycastAll(hits, 100, -1)) << "no main camera";
    EXPECT_TRUE(hits.empty());

    AddMainCamera();
    AddBox("near", {0, 0.5f, 0});
    AddBox("far", {0, 0.5f, 5});
    engine::Application::SetPlatform(engine::HostPlatform::Android);
    Frame();
    EXPECT_FALSE(VorneFuncHelper::RaycastAll(hits, 100, -1)) << "no touch on a touch platform";

    // The touch is at the middle of the screen, so its ray passes through both boxes and over the
    // terrain, giving two hits, nearest first. The frame after it lets the input system take the
    // touch in before the query.
    frames.input().TouchBegan(0, 640, 360);
    Frame();
    ASSERT_TRUE(VorneFuncHelper::RaycastAll(hits, 100, -1));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_LT(hits[0].distance, hits[1].distance);

    engine::Application::SetPlatform(engine::HostPlatform::WindowsTool);
    frames.input().MouseMove(5, 5);
    Frame();
    // Mask 1 keeps only the default layer, so the terrain cannot add a hit to the list expected to
    // be empty.
    ASSERT_TRUE(VorneFuncHelper::RaycastAll(hits, 100, 1));
    EXPECT_TRUE(hits.empty()) << "the mouse points beside the boxes";
    engine::Application::Reset();
}

TEST_F(SceneQueryTest, ChangeLayerSkipsDescendantsInactiveInTheHierarchy) {
    SceneObject* root = SceneObject::Create("root");
    SceneObject* on = SceneObject::Create("on");
    SceneObject* off = SceneObject::Create("off");
    // This object is active itself and only its parent is switched off. It must keep layer 0 too,
    // which shows that the whole branch under an inactive object is skipped.
    SceneObject* underOff = SceneObject::Create("underOff");
    SceneObject* deep = SceneObject::Create("deep");
    on->transform()->SetParent(root->transform());
    off->transform()->SetParent(root->transform());
    underOff->transform()->SetParent(off->transform());
    deep->transform()->SetParent(on->transform());
    off->SetActive(false);

    VorneFuncHelper::ChangeLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(on->layer(), 5);
    EXPECT_EQ(deep->layer(), 5);
    EXPECT_EQ(off->layer(), 0);
    EXPECT_EQ(underOff->layer(), 0);
    VorneFuncHelper::ChangeLayer(nullptr, 5);  // nothing to change
}

TEST_F(SceneQueryTest, ExitGameAsksThePlayerToQuit) {
    // The request is a global flag. Clearing it first means that a true value can only come from
    // ExitGame, and clearing it afterwards keeps it from later tests.
    engine::Application::ClearQuitRequest();
    VorneFuncHelper::ExitGame();
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::ClearQuitRequest();
}

// ---- pointer tests -----------------------------------------------------------------------------

// Counts the pointer notices it takes.
class NoticeCounter : public engine::Cloneable<NoticeCounter, engine::ui::UiComponent>,
                      public engine::ui::PointerReceiver {
public:
    // The mask declares which kinds this component accepts; they are the three that
    // ExecutePointerEvent can send.
    std::uint32_t pointerKinds() const override {
        using engine::ui::KindBit;
        using engine::ui::PointerKind;
        return KindBit(PointerKind::Click) | KindBit(PointerKind::Up) | KindBit(PointerKind::Down);
    }
    // Kinds are stored in order of arrival, so a test can check both which kind a type number maps
    // to and that each call delivered one notice.
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent&) override { seen.push_back(kind); }
    std::vector<engine::ui::PointerKind> seen;
};

// Adds an event system and a canvas holding one button to the physics scene. The button covers x
// from 100 to 200 and y from 100 to 150 on the screen, and the points used in the pointer tests
// are chosen against that rectangle.
class ScenePointerTest : public SceneQueryTest {
protected:
    void SetUp() override {
        SceneQueryTest::SetUp();
        SceneObject* es = SceneObject::Create("events");
        es->AddComponent<engine::ui::EventSystem>();
        canvas = engine::ui::CreateElement("canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasRaycaster>();
        button = engine::ui::CreateElement("button", canvas->transform());
        auto* rt = static_cast<engine::RectTransform*>(button->transform());
        // Anchors and pivot are all at the lower left corner, so the anchored position is the
        // button's own corner and local coordinates are counted from there.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({100, 50});
        rt->set_anchoredPosition({100, 100});
        button->AddComponent<engine::ui::ColorRect>();
        counter = button->AddComponent<NoticeCounter>();
        Frame();
    }

    SceneObject* canvas = nullptr;
    SceneObject* button = nullptr;
    NoticeCounter* counter = nullptr;
};

TEST_F(ScenePointerTest, PointerOverTellsWhetherTheUiIsUnderAPoint) {
    EXPECT_TRUE(VorneFuncHelper::IsPointerOverGameObject(150, 120));
    EXPECT_FALSE(VorneFuncHelper::IsPointerOverGameObject(50, 50));
    EXPECT_TRUE(VorneFuncHelper::IsPointerOverGameObjectXY(101, 101));
    // The call with separate x and y also leaves its point in the static mousePos, which scripts
    // can read.
    EXPECT_EQ(VorneFuncHelper::mousePos, Vector2(101, 101));

    engine::ui::PointerEvent probe;
    probe.position = {150, 120};
    const auto hits = VorneFuncHelper::TouchRaycastAll(probe);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object.get(), button);

    // DestroyNow takes effect at once, so the next query already runs without an event system. It
    // must answer false or an empty list rather than fail.
    engine::Object::DestroyNow(engine::ui::EventSystem::current()->sceneObject());
    EXPECT_FALSE(VorneFuncHelper::IsPointerOverGameObject(150, 120)) << "no event system";
    EXPECT_TRUE(VorneFuncHelper::TouchRaycastAll(probe).empty());
}

TEST_F(ScenePointerTest, ExecutePointerEventRunsOnlyTheThreeKnownKinds) {
    using engine::ui::PointerKind;
    engine::ui::PointerEvent e;
    // Type numbers outside 1 to 3 are refused and nothing is delivered, which the empty list below
    // confirms.
    for (int type : {0, 4, -1, 99}) EXPECT_FALSE(VorneFuncHelper::ExecutePointerEvent(button, e, type)) << type;
    EXPECT_TRUE(counter->seen.empty());
    EXPECT_TRUE(VorneFuncHelper::ExecutePointerEvent(button, e, 1));
    EXPECT_TRUE(VorneFuncHelper::ExecutePointerEvent(button, e, 2));
    EXPECT_TRUE(VorneFuncHelper::ExecutePointerEvent(button, e, 3));
    EXPECT_EQ(counter->seen, (std::vector<PointerKind>{PointerKind::Click, PointerKind::Up, PointerKind::Down}));
    // The event goes to the named object only: the canvas has no receiver, and the one on its
    // child button is not tried.
    EXPECT_FALSE(VorneFuncHelper::ExecutePointerEvent(canvas, e, 1)) << "no handler on the canvas itself";
    EXPECT_FALSE(VorneFuncHelper::ExecutePointerEvent(nullptr, e, 1));
}

TEST_F(ScenePointerTest, ScreenPointToLocalPointUsesTheRectanglesPlane) {
    Vector2 local(9, 9);
    auto* rt = static_cast<engine::RectTransform*>(button->transform());
    // The button's corner is at (100, 100) and is also its pivot, so screen point (110, 105)
    // becomes local (10, 5). The starting value (9, 9) shows that the result was really written.
    EXPECT_TRUE(VorneFuncHelper::ScreenPointToLocalPointInRectangle(rt, 110, 105, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    EXPECT_FALSE(VorneFuncHelper::ScreenPointToLocalPointInRectangle(nullptr, 110, 105, nullptr, local));
}

// ---- tweens and volumes ------------------------------------------------------------------------

TEST_F(SceneQueryTest, ChangeTweenerEndValueRetargetsARunningVectorTween) {
    Vector3 value;
    auto t = engine::tween::VectorTo([&] { return value; }, [&](Vector3 v) { value = v; }, {10, 0, 0}, 1.0f);
    // One frame passes first, so the new end value reaches a tween that is already under way
    // towards (10, 0, 0).
    Frame();
    VorneFuncHelper::ChangeTweenerEndValueV3(t, 0, 0, 4, 0.5f, true);
    EXPECT_EQ(t.endValue(), Vector3(0, 0, 4));
    EXPECT_FLOAT_EQ(t.duration(), 0.5f);
    // The tween's lambdas refer to the local value, which therefore has to outlive it; waiting for
    // the handle to die also ensures the final value has been set.
    ASSERT_TRUE(StepUntil([&] { return !t.alive(); }, 100));
    EXPECT_EQ(value, Vector3(0, 0, 4));
    VorneFuncHelper::ChangeTweenerEndValueV3({}, 1, 2, 3, 1, false);  // an empty handle is ignored
}

TEST_F(SceneQueryTest, TryGetDepthOfFieldReadsTheVolumesProfile) {
    SceneObject* go = SceneObject::Create("volume");
    auto* volume = go->AddComponent<engine::Volume>();
    // A new volume already has a profile, only without this effect. Null comes back for that, for
    // a volume whose profile was removed, and for a null volume.
    EXPECT_EQ(VorneFuncHelper::TryGetDepthOfField(volume), nullptr);
    auto* dof = volume->profile()->Add<engine::DepthOfField>();
    EXPECT_EQ(VorneFuncHelper::TryGetDepthOfField(volume), dof);
    volume->set_profile(nullptr);
    EXPECT_EQ(VorneFuncHelper::TryGetDepthOfField(volume), nullptr);
    EXPECT_EQ(VorneFuncHelper::TryGetDepthOfField(nullptr), nullptr);
}

// ---- signature and digests ---------------------------------------------------------------------

TEST(RequestSignatureTest, PairsAreJoinedInByteOrderOfTheirNamesWithTheKeyAppended) {
    // The names of the first row arrive as t, a, n, _, f, B and have to be sorted to B, _, a, f,
    // n, t before joining. Its values mix strings, booleans, a whole number and a fraction, so the
    // digest also fixes how each is turned into text.
    struct Case {
        const char* json;
        const char* key;
        const char* digest;
    } cases[] = {
        // Byte order: "B" (66) < "_" (95) < "a" (97), whatever a language's collation says.
        {R"({"t":true,"a":1,"n":1.5,"_":"u","f":false,"B":2})", "KEY", "c167335ba31be8e19dfd49ea90843666"},
        {R"({"z":"","a":"名字"})", "KEY", "827e47da4070a89d706385c273837a77"},
    };
    for (const Case& c : cases) EXPECT_EQ(VorneFuncHelper::GetKelvadEncrypt(c.json, c.key), c.digest) << c.json;
}

TEST(RequestSignatureTest, TextThatIsNotANonEmptyObjectFails) {
    // Broken JSON, JSON of another kind and an object without members all raise the same
    // FormatError, so a caller has one error to handle.
    for (const char* bad : {"", "{}", "[1,2]", "\"text\"", "{\"a\":", "42"})
        EXPECT_THROW(VorneFuncHelper::GetKelvadEncrypt(bad, "k"), engine::FormatError) << bad;
}

// Both functions compute the same digest; despite its name, MD52Str does not turn a digest back
// into text.
TEST(Md5TextTest, DigestsAreLowerCaseHexOfTheUtf8Bytes) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"地图", "823ea45c670ba28045ecf61edf1c56c0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VorneFuncHelper::Str2MD5(c.text), c.digest);
        EXPECT_EQ(VorneFuncHelper::MD52Str(c.text), c.digest);
    }
}

// ---- PhysicsTool ---------------------------------------------------------------------------------

TEST_F(SceneQueryTest, PhysicsToolCastsFromThePointItselfAndCountsLayersModulo32) {
    // Unlike the helper's GetHitY, this one returns the height directly and casts from the point
    // itself, so a point under the surface finds nothing and gets its own y back.
    EXPECT_FLOAT_EQ(PhysicsTool::GetHitY(0, 5, 0), 0);
    EXPECT_FLOAT_EQ(PhysicsTool::GetHitY(0, -5, 0), -5) << "below the surface: nothing under the point";

    struct Case {
        int layer;
        int mask;
    } masks[] = {{0, 1}, {8, 1 << 8}, {40, 1 << 8}, {-1, static_cast<int>(1u << 31)}, {-24, 1 << 8}};
    for (const Case& c : masks) EXPECT_EQ(PhysicsTool::MaskOfLayerIndex(c.layer), c.mask) << c.layer;

    AddBox("crate", {0, 5, 0}, 3);
    EXPECT_TRUE(PhysicsTool::LineCastLayer(0, 5, -10, 0, 0, 1, 100, 3).has_value());
    // LineCastLayer takes a layer index, and 35 wraps to 3, the crate's layer. LineCastLayers
    // takes a ready mask instead, hence 1 << 3.
    EXPECT_TRUE(PhysicsTool::LineCastLayer(0, 5, -10, 0, 0, 1, 100, 35).has_value());
    EXPECT_FALSE(PhysicsTool::LineCastLayer(0, 5, -10, 0, 0, 1, 100, 4).has_value());
    EXPECT_TRUE(PhysicsTool::LineCastLayers(0, 5, -10, 0, 0, 1, 100, 1 << 3).has_value());
    EXPECT_FALSE(PhysicsTool::LineCastLayers(0, 5, -10, 0, 0, 1, 5, -1).has_value()) << "too short";

    engine::RayHit hit;
    // Linecast takes two end points, not an origin and a direction. The segment to z = 10 crosses
    // the crate, while the one to z = -5 ends before its near face.
    EXPECT_TRUE(PhysicsTool::Linecast(0, 5, -10, 0, 5, 10, hit));
    EXPECT_FALSE(PhysicsTool::Linecast(0, 5, -10, 0, 5, -5, hit));
    EXPECT_FALSE(PhysicsTool::RayCastLayer(100, 3).has_value()) << "no main camera";
}

TEST_F(SceneQueryTest, PhysicsToolMouseRayUsesTheMainCamera) {
    AddMainCamera();
    AddBox("crate", {0, 0.5f, 0}, 3);
    // The mouse is put at the middle of the screen, where the camera's ray runs into the crate, so
    // the misses below come from the layer or from the reach of 5 alone.
    frames.input().MouseMove(640, 360);
    Frame();
    EXPECT_TRUE(PhysicsTool::RayCastLayer(100, 3).has_value());
    EXPECT_FALSE(PhysicsTool::RayCastLayer(100, 4).has_value());
    EXPECT_TRUE(PhysicsTool::RayCastLayers(100, 1 << 3).has_value());
    EXPECT_FALSE(PhysicsTool::RayCastLayers(5, 1 << 3).has_value());
}

// ---- the script surface ------------------------------------------------------------------------

class SceneQueryScriptTest : public ScenePointerTest {
protected:
    void SetUp() override {
        ScenePointerTest::SetUp();
        RegisterShellBindings(env);
    }
    void TearDown() override {
        // The patches are static and may hold script functions, while env is destroyed only after
        // TearDown. Clearing them here keeps a patch from outliving its script state or changing
        // the next test.
        PhysicsTool::patches.GetHitY.Clear();
        PhysicsTool::patches.ctor.Clear();
        ScenePointerTest::TearDown();
    }
    script::Env env;
};

// A C++ out parameter becomes a further return value behind the boolean. The chunk leaves its
// results in globals because the case expressions are evaluated separately from it.
TEST_F(SceneQueryScriptTest, OutParametersComeBackAfterTheResult) {
    AddBox("crate", {0, 5, 0});
    vorne_test::ExpectLuaCases(env, R"(
        H = Native.VorneFuncHelper
        okY, y = H.GetHitY(0, 5, 0)
        missY, y2 = H.GetHitY(500, 7, 0)
        okR, hit = H.Raycast(0, 5, -10, 0, 0, 1, 100, -1)
        okL, lp = H.ScreenPointToLocalPointInRectangle(Native.Engine.SceneObject.Find('canvas/button').transform, 110, 105, nil)
        over = H.IsPointerOverGameObjectXY(150, 120)
    )", {
        {"hit: true and the height", "okY == true and y == 0"},
        {"miss: false and the height given", "missY == false and y2 == 7", "y2"},
        {"hit record", "okR and math.abs(hit.point.z + 0.5) < 1e-4 and hit.collider ~= nil"},
        {"local point", "okL and math.abs(lp.x - 10) < 1e-3"},
        {"pointer over the button", "over == true and H.mousePos.x == 150"},
        {"terrain mask", "H.maskTerrain == 256"},
        {"down", "H.v3Down.y == -1"},
        {"digest", "H.Str2MD5('abc') == '900150983cd24fb0d6963f7d28e17f72'"},
        {"signature error reaches the script", "not pcall(H.GetKelvadEncrypt, '{}', 'k')"},
    });
}

TEST_F(SceneQueryScriptTest, MalvoToCallsTheScriptWithEveryValue) {
    env.RunChunk(R"(
        values = {}
        tween = Native.VorneFuncHelper.MalvoTo(2, 4, 0.1, function(v) values[#values + 1] = v end)
    )");
    // Ten frames are enough to finish the 0.1 second tween. The cases check the order and the last
    // value, not an exact number of calls, which depends on the frame length.
    Frame(10);
    // The chunk is empty because the globals set by the earlier run are still in env.
    vorne_test::ExpectLuaCases(env, "", {
        {"values came", "#values >= 2", "#values"},
        {"ends at the end value", "values[#values] == 4", "values[#values]"},
        {"every value between start and end, rising", "(function() for i = 2, #values do if values[i] < values[i - 1] or values[i] < 2 then return false end end return true end)()"},
        {"over", "tween.alive == false"},
    });
}

// The patch must take effect for script and C++ callers alike: both get 1 + 2 + 3 + 100 = 106,
// where the built-in cast would find the terrain at 0. The name "new" stands for the constructor,
// whose patch runs once for the one object made.
TEST_F(SceneQueryScriptTest, PhysicsToolOperationsAndConstructorArePatchable) {
    env.RunChunk(R"(
        made = 0
        Native.hotpatch(Native.PhysicsTool, "GetHitY", function(x, y, z) return x + y + z + 100 end)
        Native.hotpatch(Native.PhysicsTool, "new", function(self) made = made + 1 end)
        viaScript = Native.PhysicsTool.GetHitY(1, 2, 3)
        local t = Native.PhysicsTool()
    )");
    EXPECT_FLOAT_EQ(PhysicsTool::GetHitY(1, 2, 3), 106);
    EXPECT_FLOAT_EQ(env.Global().Get<float>("viaScript"), 106);
    EXPECT_EQ(env.Global().Get<int>("made"), 1);
    // Passing nil removes the patch, and the next call finds the terrain's height again.
    env.RunChunk(R"(Native.hotpatch(Native.PhysicsTool, "GetHitY", nil))");
    EXPECT_FLOAT_EQ(PhysicsTool::GetHitY(0, 5, 0), 0);
}

}  // namespace
}  // namespace vorne
