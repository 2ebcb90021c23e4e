// Developer test-scene tools: the joystick and test character, the spawn point, the model loader
// with its lightmap walk, the map cell view and the camera tuning panel.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/orbit/third_camera.h"
#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/assets_path_mapping.h"
#include "core/host/lua_manager.h"
#include "devtools/born_point.h"
#include "devtools/debug_view.h"
#include "devtools/player_move.h"
#include "devtools/test_model_loader.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/text_asset.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/device/preferences.h"
#include "engine/input/keys.h"
#include "engine/navmesh/nav_agent.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light_probe.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "presentation/entity/lightmapped_lod.h"
#include "tests/support/frame_driver.h"

namespace devtools_test {

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// The RectTransform is handed to Create and becomes the object's own transform, which is what
// makes the cast below valid. The object keeps ownership; the caller only borrows the pointer.
engine::RectTransform* Rect(const char* name, float w, float h) {
    SceneObject* go = SceneObject::Create(name, std::make_unique<engine::RectTransform>());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_sizeDelta({w, h});
    return rt;
}

// An orbit camera on the main camera object, watching a target with the mount it needs.
vorne::ThirdCamera* OrbitCamera() {
    SceneObject* target = SceneObject::Create("MainPlayer");
    SceneObject* mount = SceneObject::Create(vorne::ThirdCamera::kMountName);
    mount->transform()->SetParent(target->transform(), false);
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* orbit = cam->AddComponent<vorne::ThirdCamera>();
    orbit->target = engine::Ref<engine::Transform>(target->transform());
    return orbit;
}

// Wires a pad to a character but gives it no drag listener, so the tests call the pointer handlers
// themselves. The frame at the end of SetUp lets the pad set itself up; before it the drag radius
// is not ready.
class JoyStickTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        SceneObject* hero = SceneObject::Create("Hero");
        player = hero->AddComponent<vorne::PlayerMove>();
        SceneObject* pad = SceneObject::Create("Pad");
        stick = pad->AddComponent<vorne::JoyStick>();
        stick->ImgDirBG = engine::Ref<engine::RectTransform>(Rect("bg", 200, 200));
        stick->ImgPointer = engine::Ref<engine::RectTransform>(Rect("knob", 40, 40));
        stick->player = engine::Ref<vorne::PlayerMove>(player);
        engine::LogCapture quiet;  // no listener in these cases
        Frame();
    }
    vorne::PlayerMove* player = nullptr;
    vorne::JoyStick* stick = nullptr;
};

TEST_F(JoyStickTest, ADragBeyondTheRadiusMovesTheCharacterAtTheCappedSpeed) {
    // Half the pad's width less half the knob's: 100 - 20 = 80.
    EXPECT_FLOAT_EQ(stick->pointerR, 80);
    stick->OnPointerDown({300, 50});
    // The press is at y = 50, but the pad is 200 high, so its centre is lifted to 100 to keep it
    // whole on the screen.
    EXPECT_EQ(stick->ImgDirBG->localPosition(), Vector3(300, 100, 0));  // kept off the lower edge
    stick->OnDrag({600, 50});
    // The drag is measured from the press point, not from the lifted pad centre, otherwise the
    // knob would also be pulled down. The offset of (300, 0) is then cut to the radius of 80.
    EXPECT_EQ(stick->ImgPointer->localPosition(), Vector3(80, 0, 0));
    EXPECT_TRUE(player->JoyStickIsOperating);
    // The direction carries the knob's offset as its length, so a shorter drag gives a smaller
    // vector.
    EXPECT_EQ(player->MoveDir, Vector3(80, 0, 0));

    Frame(30);  // one second
    // An offset of 80 moves the character 12.8 units in a second, a factor of 0.16.
    EXPECT_NEAR(player->transform()->position().x, 12.8f, 1e-3f);
    frames.input().KeyDown(engine::Keys::LeftShift);
    Frame(30);
    // With Shift held the next second adds 64 units, five times as much, on top of the 12.8
    // already covered.
    EXPECT_NEAR(player->transform()->position().x, 12.8f + 64.0f, 1e-2f);
    EXPECT_LT((player->transform()->forward() - Vector3(1, 0, 0)).magnitude(), 1e-4f);

    // Letting go stops the character and puts both the knob and the pad back at their resting
    // place.
    stick->OnPointerUp({600, 50});
    EXPECT_FALSE(player->JoyStickIsOperating);
    EXPECT_EQ(stick->ImgPointer->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(stick->ImgDirBG->localPosition(), Vector3(0, 0, 0));
}

TEST_F(JoyStickTest, KeysDriveThePadWhileNothingDrags) {
    frames.input().KeyDown(engine::Keys::Right);
    // A key change shows up only once a frame has run, so a frame follows the press as well as the
    // release.
    Frame();
    // A held arrow key counts as a drag to the full radius, giving the same vector as the capped
    // drag.
    EXPECT_EQ(player->MoveDir, Vector3(80, 0, 0));
    EXPECT_TRUE(player->JoyStickIsOperating);
    frames.input().KeyUp(engine::Keys::Right);
    Frame();
    EXPECT_FALSE(player->JoyStickIsOperating);
    EXPECT_EQ(player->MoveDir, Vector3(0, 0, 0));
}

TEST_F(JoyStickTest, TheCameraYawTurnsJoystickInput) {
    SceneObject* camObj = SceneObject::Create("orbit");
    auto* orbit = camObj->AddComponent<vorne::ThirdCamera>();
    // Only the yaw of the object is wanted here, not the orbiting.
    orbit->set_enabled(false);
    camObj->transform()->set_euler({0, 90, 0});
    player->camera = engine::Ref<vorne::ThirdCamera>(orbit);
    player->ChangeJoyDir({1, 0});
    // A yaw of 90 degrees turns world +x into -z, so pushing right moves the character to the
    // right as the camera sees it.
    EXPECT_LT((player->MoveDir - Vector3(0, 0, -1)).magnitude(), 1e-5f);
    player->CancelJoyDir({1, 0});
    // Cancelling stores the direction as given, without the camera's turn.
    EXPECT_EQ(player->MoveDir, Vector3(1, 0, 0));

    SceneObject* sprite = SceneObject::Create("sprite");
    player->SpriteRenderer = engine::Ref<engine::Transform>(sprite->transform());
    // The vector is long only because of its y part; the turn is judged by x and z, and at 0.001
    // they leave the sprite facing as before.
    player->SetDir({0.001f, 5, 0.001f});  // too small a turn
    EXPECT_EQ(sprite->transform()->forward(), Vector3(0, 0, 1));
    player->SetDir({-1, 0, 0});
    EXPECT_LT((sprite->transform()->forward() - Vector3(-1, 0, 0)).magnitude(), 1e-5f);
}

// Covers the route the fixture above bypasses: the pad hooks its handlers into the listener's
// events, and calling those events has to reach the pad. No player is assigned, so the pad must
// also cope without a character.
TEST(JoyStickListenerTest, TheDragListenerReachesThePadThroughTheScriptHost) {
    vorne_test::FrameDriver frames;
    vorne::LuaManager host;
    host.Init();
    SceneObject* pad = SceneObject::Create("Pad", std::make_unique<engine::RectTransform>());
    auto* listener = pad->AddComponent<vorne::UIDragListener>();
    auto* stick = pad->AddComponent<vorne::JoyStick>();
    stick->listener = engine::Ref<vorne::UIDragListener>(listener);
    stick->ImgDirBG = engine::Ref<engine::RectTransform>(Rect("bg", 100, 100));
    stick->ImgPointer = engine::Ref<engine::RectTransform>(Rect("knob", 20, 20));
    // The handlers are attached while this frame runs; before it the events are empty.
    frames.Step();
    ASSERT_TRUE(static_cast<bool>(listener->OnDragEvent));
    listener->OnPointerDownEvent.Call(10.0f, 10.0f);
    EXPECT_TRUE(stick->isJoyDrag);
    listener->OnDragEvent.Call(20.0f, 10.0f);
    // The drag of 10 stays below this pad's radius of 50 - 10 = 40, so the knob follows the
    // pointer exactly.
    EXPECT_EQ(stick->ImgPointer->localPosition(), Vector3(10, 0, 0));
    listener->OnPointerUpEvent.Call(20.0f, 10.0f);
    EXPECT_FALSE(stick->isJoyDrag);
}

// Lightmaps and the asset store are static and would leak from one test into the next, so both are
// cleared after a test.
class SceneToolsTest : public vorne_test::SteppedTest {
protected:
    void TearDown() override {
        engine::SceneLightmaps::Clear();
        engine::AssetStore::Clear();
    }
};

TEST_F(SceneToolsTest, TheSpawnPointMovesThePlayerWithItsAgentOffDuringTheMove) {
    SceneObject* hero = SceneObject::Create("MainPlayer");
    hero->transform()->set_position({9, 9, 9});
    auto* agent = hero->AddComponent<engine::nav::NavAgent>();
    SceneObject* spawn = SceneObject::Create("Born");
    spawn->transform()->set_position({3, 0, 4});
    auto* born = spawn->AddComponent<vorne::BornPoint>();
    engine::LogCapture quiet;
    Frame();
    EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 0));  // the origin until a position is taken
    Frame();
    EXPECT_EQ(hero->transform()->position(), Vector3(3, 0, 4));
    // The spawn position is taken over one frame after the first move, which is why two frames
    // pass before the player stands on it.
    EXPECT_EQ(born->_bornPoint, Vector3(3, 0, 4));
    // The agent is off only while the position is being written and has to be back on afterwards.
    EXPECT_TRUE(agent->enabled());
    hero->transform()->set_position({1, 1, 1});
    Frame();  // the spawn point did not move: the player stays
    EXPECT_EQ(hero->transform()->position(), Vector3(1, 1, 1));
    // Taken before the close, because the raw pointer must not be used once the object is
    // destroyed; the reference can still be asked whether it is alive.
    engine::Ref<SceneObject> spawnRef(spawn);
    born->OnBtnClose();
    EXPECT_FALSE(spawnRef.alive());
}

TEST_F(SceneToolsTest, RepeatedModelIdsKeepTheFirstPathAndLogErrorOnce) {
    SceneObject* go = SceneObject::Create("Loader");
    auto* loader = go->AddComponent<vorne::TestModelLoader>();
    engine::LogCapture log;
    loader->ReadModelPaths(R"([{"Id": 7, "Path": "a.prefab"}, {"Id": 7, "Path": "b.prefab"}, {"Id": 8, "Path": "c"}])");
    // The second entry with id 7 is reported and skipped, and reading goes on, so id 8 is still
    // there.
    EXPECT_EQ(loader->ModelIdList.at(7), "a.prefab");
    EXPECT_EQ(loader->ModelIdList.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error"));
}

TEST_F(SceneToolsTest, TheLightmapWalkPassesOverBorrowersAndStaysWithinBothLists) {
    // Two lightmaps are loaded, so 0 and 1 are the valid indexes; -1 on a renderer means that it
    // has none.
    engine::SceneLightmaps::Set({{}, {}});
    SceneObject* model = SceneObject::Create("Model");
    std::vector<engine::MeshRenderer*> rs;
    for (const char* n : {"r0", "r1", "r2"}) {
        SceneObject* part = SceneObject::Create(n);
        part->transform()->SetParent(model->transform());
        rs.push_back(part->AddComponent<engine::MeshRenderer>());
    }
    rs[1]->sceneObject()->AddComponent<vorne::StealLightmap>();
    std::vector<vorne::LightMapData> infos{{1, {0.5f, 0.5f, 0, 0.5f}}, {0, {1, 1, 0, 0}}};
    // Only r0 gets an entry: r1 borrows its lightmap and is passed over, and r2 lies beyond the
    // two entries. The second entry is therefore never applied, although r2 has no lightmap.
    vorne::TestModelLoader::ApplyLightInfo(*model, infos);
    EXPECT_EQ(rs[0]->lightmapIndex(), 1);
    EXPECT_EQ(rs[0]->lightmapScaleOffset().w, 0.5f);
    EXPECT_EQ(rs[1]->lightmapIndex(), -1);
    EXPECT_EQ(rs[2]->lightmapIndex(), -1);  // the walk stopped at index 2

    // Every renderer borrowing: no entry is taken, nothing reads past the entries.
    for (auto* r : rs)
        if (!r->sceneObject()->GetComponent<vorne::StealLightmap>()) r->sceneObject()->AddComponent<vorne::StealLightmap>();
    vorne::TestModelLoader::ApplyLightInfo(*model, {{1, {}}});
    // An index beyond the loaded lightmaps is used up without effect.
    SceneObject* single = SceneObject::Create("Single");
    auto* lone = single->AddComponent<engine::MeshRenderer>();
    // Index 5 does not exist among the two loaded lightmaps, so the renderer keeps its -1.
    vorne::TestModelLoader::ApplyLightInfo(*single, {{5, {}}});
    EXPECT_EQ(lone->lightmapIndex(), -1);
}

TEST_F(SceneToolsTest, TheModelLoaderPlacesCachedModelsAfterItsDelay) {
    engine::SceneLightmaps::Set({{}});
    SceneObject* tmpl = SceneObject::Create("Tree");
    tmpl->AddComponent<engine::MeshRenderer>();
    // The template is switched off so that it does not count as a visible model itself.
    tmpl->SetActive(false);
    auto* manager = vorne::AssetBundles::AssetBundleManager::Instance();
    auto map = std::make_shared<vorne::AssetBundles::AssetsPathMapping>();
    map->Initialize("trees.ab,Assets/Tree.prefab");
    manager->assetsPathMapping = map;
    // With the asset already cached the loader gets its model without a real bundle; the mapping
    // above ties the asset path to a bundle name.
    manager->AddAssetCache("Assets/Tree.prefab", vorne::AssetBundles::CachedAsset::Single(tmpl));

    auto* paths = engine::AssetStore::Create<engine::TextAsset>("paths", R"([{"Id": 3, "Path": "Assets/Tree.prefab"}])");
    // Of the three elements only the first can be placed. Model 4 has no path in the list above,
    // and the last one is known but gives two coordinates instead of three.
    auto* lights = engine::AssetStore::Create<engine::TextAsset>(
        "lights", R"([{"modelId": 3, "pos": [1, 2, 3], "rotate": [0, 90, 0], "scale": [2, 2, 2],
                       "lightInfo": [{"lightmapIndex": 0, "lightmapScaleOffset": [0.5, 0.5, 0.25]}]},
                      {"modelId": 4, "pos": [0, 0, 0], "rotate": [0, 0, 0], "scale": [1, 1, 1], "lightInfo": []},
                      {"modelId": 3, "pos": [1, 2], "rotate": [0, 0, 0], "scale": [1, 1, 1], "lightInfo": []}])");
    SceneObject* go = SceneObject::Create("Loader");
    auto* loader = go->AddComponent<vorne::TestModelLoader>();
    loader->ModelPathCfg = engine::Ref<engine::TextAsset>(paths);
    loader->ModelLightInfoCfg = engine::Ref<engine::TextAsset>(lights);
    loader->DelayLoad = 0.5f;
    engine::LogCapture log;
    // At 30 frames a second the delay of 0.5 is 15 frames: after 5 nothing may have been placed,
    // and after 25 the loading is done.
    Frame(5);
    EXPECT_EQ(go->transform()->childCount(), 0);
    Frame(20);
    ASSERT_EQ(go->transform()->childCount(), 1);  // the third element has a short "pos"
    engine::Transform* placed = go->transform()->GetChild(0);
    EXPECT_EQ(placed->position(), Vector3(1, 2, 3));
    EXPECT_EQ(placed->localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(placed->euler().y, 90, 1e-3f);
    // A scale-offset of three numbers cannot be applied.
    EXPECT_EQ(placed->sceneObject()->GetComponent<engine::MeshRenderer>()->lightmapIndex(), -1);
    // The log names the field at fault, for the short scale-offset as well as for the short
    // position.
    EXPECT_TRUE(log.Contains("lightmapScaleOffset"));
    EXPECT_TRUE(log.Contains("pos"));
}

TEST_F(SceneToolsTest, MapCellsAreColouredByValueAndTheViewSetsItselfUp) {
    SceneObject* go = SceneObject::Create("Gizmos");
    auto* view = go->AddComponent<vorne::MapGizmos>();
    Frame();
    // The view puts itself on its layer and adds its own collider during the first frame; the test
    // sets up neither.
    EXPECT_EQ(go->layer(), 31);
    auto* box = go->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), Vector3(1000, 0.1f, 1000));

    vorne::MapData map;
    // Both ends are inclusive, so 0 to 1 on each axis gives a 2 by 2 map and needs four values.
    map.startX = 0;
    map.endX = 1;
    map.startY = 0;
    map.endY = 1;
    map.mapWidth = 2;
    map.values = {0, 1, 2, 3};
    // The view holds only a pointer, so the map has to outlive its use, and the later change to
    // the values is seen without assigning it again.
    view->mapData = &map;
    std::vector<vorne::MapGizmos::CellBox> boxes;
    view->OnDrawGizmos(boxes);
    EXPECT_TRUE(boxes.empty());  // editor only
    view->CellBoxes(boxes);
    ASSERT_EQ(boxes.size(), 4u);
    // The second box moves along z, not x, so that axis runs fastest. Cells are half a unit apart,
    // and boxes 0.4 wide leave a gap of 0.1 between neighbours.
    EXPECT_EQ(boxes[1].center, Vector3(0, 2, 0.5f));
    EXPECT_EQ(boxes[1].size, Vector3(0.4f, 50, 0.4f));
    EXPECT_EQ(boxes[1].color, engine::Color(0, 1, 0, 0.8f));
    EXPECT_EQ(boxes[0].color, engine::Color(0, 0, 0, 0.8f));
    map.values[3] = 9;
    boxes.clear();
    // There is no colour for 9, and an unknown value throws instead of falling back to a default.
    EXPECT_THROW(view->CellBoxes(boxes), engine::ArgumentError);
}

TEST_F(SceneToolsTest, CheckSceneKeepsItsNodeAndLoadsTheNamedScene) {
    bool built = false;
    engine::Scenes::AddScene("Arena", [&] { built = true; });
    // The scene to load is picked by this stored preference, so it has to be set before the frame
    // in which the component runs.
    engine::Preferences::SetString("TestSceneName", "Arena");
    SceneObject* node = SceneObject::Create("Keep");
    SceneObject* go = SceneObject::Create("Check");
    go->AddComponent<vorne::CheckScene>()->DonDestroyNode = engine::Ref<SceneObject>(node);
    // Loading a scene destroys what belongs to the old one, so the raw pointers may not be used
    // after the frame; these references can be.
    engine::Ref<SceneObject> nodeRef(node), goRef(go);
    Frame();
    EXPECT_TRUE(built);
    EXPECT_TRUE(nodeRef.alive());
    // Only the node handed over survives the load; the object that started it goes with the old
    // scene.
    EXPECT_FALSE(goRef.alive());
}

// Builds a camera with its target and a tuning panel with just the fields the tests use. The panel
// is never given the camera; it finds it by itself during the first frame, so the camera has to
// exist before that frame runs.
class DebugViewTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        orbit = OrbitCamera();
        SceneObject* panel = SceneObject::Create("Panel");
        view = panel->AddComponent<vorne::DebugView>();
        auto input = [&](vorne::DebugView::Input& field) {
            SceneObject* go = SceneObject::Create("in", std::make_unique<engine::RectTransform>());
            field = vorne::DebugView::Input(go->AddComponent<engine::ui::EntryField>());
        };
        input(view->txtFov);
        input(view->txtMaxAngle);
        input(view->txtPosY);
        SceneObject* s = SceneObject::Create("slider", std::make_unique<engine::RectTransform>());
        auto* slider = s->AddComponent<engine::ui::Slider>();
        // The slider limits its value to its range, so the range must include the angles the tests
        // set, such as 45.
        slider->set_maxValue(100);
        view->sliderMaxAngle = vorne::DebugView::Bar(slider);
        SceneObject* t = SceneObject::Create("toggle", std::make_unique<engine::RectTransform>());
        view->toggle = engine::Ref<engine::ui::Toggle>(t->AddComponent<engine::ui::Toggle>());
        Frame();
    }
    vorne::ThirdCamera* orbit = nullptr;
    vorne::DebugView* view = nullptr;
};

TEST_F(DebugViewTest, FillingShowsTheValuesAndEditsApplyThem) {
    EXPECT_EQ(view->txtFov->text(), "60");
    EXPECT_EQ(view->txtPosY->text(), "3");
    EXPECT_EQ(orbit->initEular, Vector3(30, 0, 0));
    // Filling the panel only shows values; it must not move the target.
    EXPECT_EQ(orbit->target->position(), Vector3(0, 0, 0));

    view->txtMaxAngle->set_text("95");
    // The angle is capped at 90 on its way to the camera, so the typed 95 does not get through.
    EXPECT_EQ(orbit->maxAngle, 90);
    view->sliderMaxAngle->set_value(45);
    // Slider and text field stand for the same angle, so a change to the slider has to reach the
    // text and the camera alike.
    EXPECT_EQ(view->txtMaxAngle->text(), "45");
    EXPECT_EQ(orbit->maxAngle, 45);
    view->txtFov->set_text("");
    EXPECT_LT(view->camera->fieldOfView(), 0.001f);  // cleared: 0 (the camera keeps its minimum)
    view->txtPosY->set_text("7");
    // The edit replaces only y; x and z keep their 0 and -5, and the panel's copy and the camera's
    // offset stay equal.
    EXPECT_EQ(view->initOffsetPos, Vector3(0, 7, -5));
    EXPECT_EQ(orbit->initOffsetPosition, Vector3(0, 7, -5));
    EXPECT_TRUE(orbit->isFollowPlayer());  // back to the toggle, which showed the follow flag
}

TEST_F(DebugViewTest, ATextThatIsNotANumberIsRejectedAndLeavesFollowingOff) {
    // Following must be on beforehand, or finding it off after the failed edit would prove
    // nothing.
    view->toggle->set_isOn(true);
    EXPECT_TRUE(orbit->isFollowPlayer());
    engine::LogCapture log;
    view->txtMaxAngle->set_text("abc");
    // An edit first switches following off and takes it back from the toggle at its end. The
    // failed read breaks it off in between, so following stays off although the toggle is still
    // on.
    EXPECT_FALSE(orbit->isFollowPlayer());
    // Setting the text does not throw; the error ends up in the log, once, and either level is
    // accepted.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception) + log.Count(engine::LogLevel::Error), 1u);
    // Called directly, the reader throws. The whole text has to be a number, so trailing letters
    // are refused, while blanks around it are allowed.
    EXPECT_THROW(vorne::DebugView::ReadNumber("1x"), engine::FormatError);
    EXPECT_EQ(vorne::DebugView::ReadNumber(" -2.5 "), -2.5f);
}

}  // namespace
}  // namespace devtools_test
