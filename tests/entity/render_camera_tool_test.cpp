// The model camera: framing, render textures, read-back to PNG and the checks on script input.
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_readback.h"
#include "engine/ui/image.h"
#include "presentation/entity/render_camera_tool.h"
#include "script/state/env.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace entity_test {
namespace {

using engine::SceneObject;
using engine::Vector3;
using vorne::RenderCameraTool;

class RenderCameraToolTest : public vorne_test::SteppedTest {
protected:
    // Empties the shared AssetStore after each test, so textures that a test creates and does not
    // unload, such as previous or tex, do not carry over into the next one.
    void TearDown() override { engine::AssetStore::Clear(); }

    // A green cube on layer 5, the model the camera frames.
    SceneObject* Model() {
        // Layer 5 has to match the 1 << 5 mask given to the cameras below; on another layer the
        // cube would be culled and the centre pixel would stay transparent.
        SceneObject* go = SceneObject::Create("Model");
        go->set_layer(5);
        go->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube(1));
        auto* r = go->AddComponent<engine::MeshRenderer>();
        engine::Material* m = engine::Material::Create();
        m->set_color({0, 1, 0, 1});
        r->set_sharedMaterial(m);
        return go;
    }
};

TEST_F(RenderCameraToolTest, CameraDefaultsAndFraming) {
    // The second argument is a bit mask of layers: 1 << 5 is 32, which selects layer 5 alone.
    engine::Camera* cam = RenderCameraTool::CreateCamera(2, 1 << 5);
    EXPECT_EQ(cam->sceneObject()->name(), "ModelCamera");
    EXPECT_EQ(cam->clearMode(), engine::ClearMode::Color);
    EXPECT_EQ(cam->visibleLayers(), 1 << 5);
    EXPECT_EQ(cam->background(), engine::Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 10);

    auto tool = RenderCameraTool::CreateRender(cam, 64, 32, 24, 0);
    SceneObject* model = Model();
    // Moved away from the origin so that the checks on local position differ from world position:
    // the camera must be a child of the model, not merely placed at the offset.
    model->transform()->set_position({5, 0, 0});
    tool->SetTarget(model);
    engine::Transform* t = cam->transform();
    EXPECT_EQ(t->parent(), model->transform());
    // Without an offset SetTarget uses the default one. The camera sits on the model's +z side, so
    // it needs the half turn about y to look back at the model.
    EXPECT_LT((t->localPosition() - Vector3(0, 0.55f, 7)).magnitude(), 1e-5f);
    EXPECT_LT((t->localEuler() - Vector3(0, 180, 0)).magnitude(), 1e-3f);
    // A second call with an explicit offset replaces the position but keeps the same half turn.
    tool->SetTarget(model, Vector3(0, 1, 3));
    EXPECT_EQ(t->localPosition(), Vector3(0, 1, 3));
    EXPECT_LT((t->localEuler() - Vector3(0, 180, 0)).magnitude(), 1e-3f);

    // Visibility is the active flag of the camera's own scene object; the model is left alone.
    tool->SetVisible(false);
    EXPECT_FALSE(cam->sceneObject()->activeOwn());
    tool->SetVisible(true);
    EXPECT_TRUE(cam->sceneObject()->activeOwn());
}

TEST_F(RenderCameraToolTest, GetBytesDrawsTheModelAndRestoresTheActiveTarget) {
    engine::Camera* cam = RenderCameraTool::CreateCamera(2, 1 << 5);
    auto tool = RenderCameraTool::CreateRender(cam, 32, 32, 24, 0);
    SceneObject* model = Model();
    tool->SetTarget(model, Vector3(0, 0, 10));
    // Stands in for a target that other code had active. GetBytes must put it back after reading
    // its own texture.
    auto* previous = engine::AssetStore::Create<engine::RenderTexture>(4, 4);
    engine::TextureReadback::set_active(previous);
    tool->GetBytes();  // the first draw sets up what drawing keeps
    std::size_t assets = engine::AssetStore::Count();

    std::vector<std::uint8_t> png = tool->GetBytes();
    EXPECT_EQ(engine::TextureReadback::active(), previous);
    EXPECT_EQ(engine::AssetStore::Count(), assets);  // the read-back copy is gone
    // Decoding creates a new texture in the store, so it has to come after the asset count is
    // compared.
    auto decoded = engine::Texture2D::FromImage(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 32);
    // A 10 degree view spans about 1.75 units at distance 10 (2 * 10 * tan 5°). A cube of edge 1
    // therefore covers the middle pixel and leaves the corners to the background.
    engine::Color centre = decoded->GetPixel(16, 16), corner = decoded->GetPixel(0, 0);
    EXPECT_GT(centre.g, 0.9f);
    EXPECT_EQ(corner.a, 0);  // the transparent background
    // TearDown clears the store, so previous must not stay the active target after this test.
    engine::TextureReadback::set_active(nullptr);
}

TEST_F(RenderCameraToolTest, EachToolHasItsOwnTextureAndTheCameraUsesTheLast) {
    // -1 has every bit set, so no layer is masked out.
    engine::Camera* cam = RenderCameraTool::CreateCamera(2, -1);
    auto first = RenderCameraTool::CreateRender(cam, 16, 16, 16, 0);
    // CreateRender points the shared camera at the newest texture, while the first tool keeps its
    // own. The format number 1 arrives as RgbaHalf.
    auto second = RenderCameraTool::CreateRender(cam, 8, 8, 0, 1);
    ASSERT_TRUE(first->renderTexture && second->renderTexture);
    EXPECT_NE(first->renderTexture.get(), second->renderTexture.get());
    EXPECT_EQ(cam->target(), second->renderTexture.get());
    EXPECT_EQ(second->renderTexture->format(), engine::RenderTargetFormat::RgbaHalf);

    engine::RenderTexture* kept = first->renderTexture.get();
    // The 99 x 99 size is ignored because the tool already has a texture, but the call still
    // points the camera back at it.
    first->AddRenderTex(cam, 99, 99, 24, 0);  // made once per tool
    EXPECT_EQ(first->renderTexture.get(), kept);
    EXPECT_EQ(cam->target(), kept);

    // A frame runs before the handles are checked. The camera is shared with first, so neither cam
    // nor first can draw with it after this.
    second->Destroy();
    Frame();
    EXPECT_FALSE(second->renderTexture.alive());
    EXPECT_FALSE(second->renderCamera.alive());
    // Opened after Destroy, so the count of two covers exactly the SetVisible and SetTarget calls
    // below.
    engine::LogCapture log;
    second->SetVisible(true);  // the camera went with the tool's Destroy: said, nothing else
    second->SetTarget(SceneObject::Create("m"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

// One refused set of CreateRender arguments. The label appears in failure messages and, in changed
// form, in the test name.
struct BadArgs {
    const char* label;
    int width, height, depth, format;
};

// Joins the fixture with the parameter, so the store is also cleared after each refused case.
class RefusedTextures : public RenderCameraToolTest, public testing::WithParamInterface<BadArgs> {};

// A refusal still returns a usable tool object: it holds no texture, the camera keeps no target,
// and GetBytes answers with an empty vector instead of failing.
TEST_P(RefusedTextures, MakeNoTextureAndSayWhy) {
    const BadArgs& a = GetParam();
    // Must exist before CreateRender, which is where the error is logged.
    engine::LogCapture log;
    engine::Camera* cam = RenderCameraTool::CreateCamera(2, -1);
    auto tool = RenderCameraTool::CreateRender(cam, a.width, a.height, a.depth, a.format);
    EXPECT_FALSE(tool->renderTexture.alive()) << a.label;
    EXPECT_EQ(cam->target(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RenderCameraTool")) << a.label;
    EXPECT_TRUE(tool->GetBytes().empty());
}

// Apart from "huge", which has 1,048,576 pixels on both sides, a row spoils one argument and keeps
// the others valid, so a refusal points at that argument.
INSTANTIATE_TEST_SUITE_P(Each, RefusedTextures,
                         testing::Values(BadArgs{"zero width", 0, 16, 24, 0}, BadArgs{"negative height", 16, -4, 24, 0},
                                         BadArgs{"huge", 1 << 20, 1 << 20, 24, 0},
                                         BadArgs{"odd depth", 16, 16, 8, 0}, BadArgs{"unknown format", 16, 16, 24, 77},
                                         BadArgs{"negative format", 16, 16, 24, -1}),
                         [](const testing::TestParamInfo<BadArgs>& i) {
                             // Test names may not contain spaces, so "zero width" becomes
                             // "zero_width". The labels must stay distinct, as duplicate names are
                             // rejected.
                             std::string s = i.param.label;
                             for (char& c : s)
                                 if (c == ' ') c = '_';
                             return s;
                         });

TEST_F(RenderCameraToolTest, ImagesAndTexturesTurnIntoReleasedCopies) {
    auto* tex = engine::AssetStore::Create<engine::Texture2D>(4, 2);
    // The far corner of a 4 x 2 texture: a copy that is flipped or mirrored would put the red
    // pixel elsewhere.
    tex->SetPixel(3, 1, {1, 0, 0, 1});
    tex->Apply();
    engine::Texture2D* copy = RenderCameraTool::TextureToTexture2D(tex);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isReadable());
    EXPECT_EQ(copy->GetPixel(3, 1), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(copy->GetPixel(0, 0).a, 0);
    // The copy belongs to the caller, who has to unload it.
    engine::AssetStore::Unload(copy);

    SceneObject* ui = SceneObject::Create("raw", std::make_unique<engine::RectTransform>());
    auto* raw = ui->AddComponent<engine::ui::TextureImage>();
    raw->set_texture(tex);
    // GetBytes makes its copy internally, so the count must be the same afterwards.
    std::size_t assets = engine::AssetStore::Count();
    std::vector<std::uint8_t> png = RenderCameraTool::GetBytes(raw);
    EXPECT_EQ(engine::AssetStore::Count(), assets);
    auto decoded = engine::Texture2D::FromImage(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->GetPixel(3, 1), engine::Color(1, 0, 0, 1));

    engine::LogCapture log;
    EXPECT_EQ(RenderCameraTool::TextureToTexture2D(ui), nullptr);
    // The cast picks the RenderTexture overload; a bare nullptr would fit more than one pointer
    // overload.
    EXPECT_TRUE(RenderCameraTool::GetBytes(static_cast<engine::RenderTexture*>(nullptr)).empty());
}

TEST(RenderCameraToolScriptTest, ReflectionReachesItAndPatchesReplaceOperations) {
    // Declared before the Env, so it is destroyed after it and outlives the script objects.
    vorne_test::FrameDriver frames;
    script::Env env;
    vorne::RegisterShellBindings(env);
    // The chunk runs first, then the expressions are checked against its globals. The patch sets
    // hidden to not v, so SetVisible(false) leaves it true. A PNG starts with an 8-byte signature
    // whose bytes 2 to 4 spell PNG, hence the length check and sub(2, 4).
    vorne_test::ExpectLuaCases(env,
                               "local T = Native.RenderCameraTool\n"
                               "local cam = T.CreateCamera(2, -1)\n"
                               "local tool = T.CreateRender(cam, 8, 8, 24, 0)\n"
                               "Native.hotpatch(T, 'SetVisible', function(self, v) hidden = not v end)\n"
                               "tool:SetVisible(false)\n"
                               "Native.hotpatch(T, 'SetVisible', nil)",
                               {
                                   {"framing default", "math.abs(T.TARGET_POS.z - 7) < 1e-6 and T.TARGET_ROT.y == 180"},
                                   {"texture made", "tool.renderTexture ~= nil and tool.renderCamera ~= nil"},
                                   {"patched", "hidden == true"},
                                   {"png bytes", "#tool:GetBytes() > 8 and tool:GetBytes():sub(2, 4) == 'PNG'"},
                               });
}

}  // namespace
}  // namespace entity_test
