/*
 * Tests when a renderer counts as visible to a camera and when its object is told so. The fixture
 * has a camera at the default place and a cube ten units ahead of it, with a component on the cube
 * that logs the notices. A test moves or switches something, steps the player one frame, then
 * reads isVisible and the log, since the step is what brings both up to date. The last test leaves
 * visibility aside and checks that lightmap and probe settings survive Instantiate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

// Records the notices its object's renderers send.
class Watcher : public Cloneable<Watcher>, public RendererVisibilityReceiver {
public:
    // Kept in order of arrival, so comparing the whole list also catches a repeated notice.
    std::vector<std::string> heard;
    void OnRendererBecameVisible(Renderer&) override { heard.push_back("visible"); }
    void OnRendererBecameInvisible(Renderer&) override { heard.push_back("invisible"); }
};

class RenderVisibilityTest : public testing::Test {
protected:
    void SetUp() override {
        SceneObject* eye = SceneObject::Create("Eye");
        camera = eye->AddComponent<Camera>();
        box = SceneObject::Create("Box");
        box->AddComponent<MeshFilter>()->set_mesh(Mesh::CreateCube(1));
        renderer = box->AddComponent<MeshRenderer>();
        watcher = box->AddComponent<Watcher>();
        // Ahead of the unturned camera, which looks along +z, so the box is in view from the first
        // step.
        box->transform()->set_position({0, 0, 10});
    }
    void TearDown() override { AssetStore::Clear(); }

public:
    // Public because the hide functions in the HideCase table are plain lambdas outside the class
    // and reach the objects through these members.
    Player player;
    Camera* camera = nullptr;
    SceneObject* box = nullptr;
    MeshRenderer* renderer = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(RenderVisibilityTest, NoticesFollowTheFrustumEachFrameWithoutDrawing) {
    // No frame has run yet, so nothing has been found visible.
    EXPECT_FALSE(renderer->isVisible());
    player.Step(0.02f);
    EXPECT_TRUE(renderer->isVisible());
    player.Step(0.02f);  // no change, no second notice
    EXPECT_EQ(watcher->heard, (std::vector<std::string>{"visible"}));

    box->transform()->set_position({0, 0, -10});  // behind the camera
    player.Step(0.02f);
    EXPECT_FALSE(renderer->isVisible());
    box->transform()->set_position({0, 0, 2000});  // past the far plane
    player.Step(0.02f);
    // The box was already out of view when it moved past the far plane, so the second move adds no
    // notice.
    EXPECT_EQ(watcher->heard, (std::vector<std::string>{"visible", "invisible"}));
}

// One way to hide the box. The lambdas capture nothing, which lets them convert to a plain
// function pointer.
struct HideCase {
    const char* label;
    void (*hide)(RenderVisibilityTest&);
};

class HiddenRenderers : public RenderVisibilityTest, public testing::WithParamInterface<HideCase> {};

TEST_P(HiddenRenderers, GoInvisible) {
    player.Step(0.02f);
    // The box must be seen first: without that change there would be no later notice, and back()
    // on an empty list is undefined.
    ASSERT_TRUE(renderer->isVisible());
    GetParam().hide(*this);
    player.Step(0.02f);
    EXPECT_FALSE(renderer->isVisible()) << GetParam().label;
    EXPECT_EQ(watcher->heard.back(), "invisible");
}

INSTANTIATE_TEST_SUITE_P(
    Each, HiddenRenderers,
    testing::Values(HideCase{"renderer disabled", [](RenderVisibilityTest& t) { t.renderer->set_enabled(false); }},
                    HideCase{"layer not seen", [](RenderVisibilityTest& t) { t.camera->set_visibleLayers(0); }},
                    HideCase{"camera disabled", [](RenderVisibilityTest& t) { t.camera->set_enabled(false); }},
                    HideCase{"shadows only",
                             [](RenderVisibilityTest& t) { t.renderer->set_shadowCasting(ShadowCasting::ShadowsOnly); }}),
    [](const testing::TestParamInfo<HideCase>& i) {
        std::string s = i.param.label;
        // Test names may not contain spaces, so "layer not seen" becomes "layer_not_seen".
        for (char& c : s)
            if (c == ' ') c = '_';
        return s;
    });

TEST_F(RenderVisibilityTest, AnyOneCameraIsEnoughAndDisabledReceiversHearNothing) {
    SceneObject* other = SceneObject::Create("Other");
    Camera* back = other->AddComponent<Camera>();
    // A half turn about y makes this camera look along -z, where the box is about to go.
    back->transform()->set_euler({0, 180, 0});
    box->transform()->set_position({0, 0, -10});
    player.Step(0.02f);
    EXPECT_TRUE(renderer->isVisible());  // seen by the camera looking back
    EXPECT_TRUE(renderer->SeenBy(*back));
    EXPECT_FALSE(renderer->SeenBy(*camera));

    // Switched off before the box goes out of view, so the change happens while the watcher is not
    // listening and the list keeps its single entry.
    watcher->set_enabled(false);
    back->set_enabled(false);
    player.Step(0.02f);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(watcher->heard, (std::vector<std::string>{"visible"}));
}

TEST_F(RenderVisibilityTest, LightmapDataStartsUnbakedAndIsCopiedWithTheRenderer) {
    EXPECT_EQ(renderer->lightmapIndex(), -1);
    EXPECT_EQ(renderer->realtimeLightmapIndex(), -1);
    EXPECT_EQ(renderer->probeLighting(), ProbeLighting::Blend);
    renderer->set_lightmapIndex(3);
    renderer->set_lightmapScaleOffset({0.5f, 0.5f, 0.25f, 0});
    renderer->set_probeLighting(ProbeLighting::Off);
    SceneObject* copy = Instantiate(box);
    auto* r = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->lightmapIndex(), 3);
    EXPECT_EQ(r->lightmapScaleOffset().z, 0.25f);
    EXPECT_EQ(r->probeLighting(), ProbeLighting::Off);
}

}  // namespace
}  // namespace engine
