// The grass pass in the render pipeline: enqueued for the main camera only, drawing every batch
// in use with instanced draws before the opaques, handing the centre to the materials as the
// player's position, and leaving out only a brush that has no material. Also the trigger relay.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/device/screen.h"
#include "engine/render/frame_draw.h"
#include "engine/render/instanced_shaders.h"
#include "engine/render/pipeline.h"
#include "presentation/grass/grass_render_pass_feature.h"
#include "tests/grass/grass_scene.h"

namespace grass_test {
namespace {

using engine::Vector3;
using engine::Vector4;
using vorne::GrassUtil;

// Pixels of the last drawn screen whose colour is mostly `channel` (0 red, 1 green, 2 blue).
int PixelsOf(int channel) {
    const auto& px = engine::FrameDraw::screenPixels();
    int n = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i + static_cast<std::size_t>(channel)] > 200 && px[i + static_cast<std::size_t>((channel + 1) % 3)] < 50) ++n;
    return n;
}

class GrassPass : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(160, 90);
        feature = vorne::GrassRenderPassFeature::Make();
        engine::PipelineAsset::current()->renderer()->AddFeature(feature);
        red = GrassMaterial({1, 0, 0, 1});
        green = GrassMaterial({0, 1, 0, 1});
        s.AddBrush(nullptr, red);
        s.AddBrush(nullptr, green);
        for (int i = 0; i < 6; ++i) {
            s.AddInstance(0, {2.0f + i * 0.3f, 0, 4});
            s.AddInstance(1, {6.0f + i * 0.3f, 0, 4});
        }
        s.BakeAndEnable();
        camera = s.MainCamera({5, 0.5f, -1});
        camera->set_clearMode(engine::ClearMode::Color);
        camera->set_background({0, 0, 0, 1});
    }

    GrassScene s;
    vorne::GrassRenderPassFeature* feature = nullptr;
    engine::Material* red = nullptr;
    engine::Material* green = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(GrassPass, DrawsEveryBrushForTheMainCamera) {
    engine::FrameDraw::DrawCamera(*camera);
    EXPECT_GT(PixelsOf(0), 20);
    EXPECT_GT(PixelsOf(1), 20);
    EXPECT_EQ(feature->m_QueueMode, engine::PassPoint::BeforeOpaques);
    ASSERT_TRUE(feature->m_ScriptablePass);
    EXPECT_EQ(feature->m_ScriptablePass->injectionPoint(), 250);
    // The centre was the camera's position and reaches the materials as the player's.
    EXPECT_EQ(red->GetVector(engine::kPlayerPositionProperty), Vector4(5, 0.5f, -1, 0));
    EXPECT_EQ(vorne::GrassRenderPassFeature::GrassRenderPass::GrassCmdName, "GrassCmd");
    // The buffers go back to the pool.
    EXPECT_EQ(engine::PassCommandsPool::freeCount(), engine::PassCommandsPool::madeCount());
}

TEST_F(GrassPass, ABrushWithoutMaterialLeavesTheOthersDrawn) {
    s.mesh->materials[0] = {};
    engine::FrameDraw::DrawCamera(*camera);
    EXPECT_EQ(PixelsOf(0), 0);
    EXPECT_GT(PixelsOf(1), 20);
}

TEST_F(GrassPass, NotForOtherCamerasAndNotWhileSwitchedOff) {
    engine::SceneObject* other = engine::SceneObject::Create("Other");
    other->transform()->set_position({5, 0.5f, -1});
    auto* second = other->AddComponent<engine::Camera>();
    second->set_clearMode(engine::ClearMode::Color);
    engine::FrameDraw::DrawCamera(*second);
    EXPECT_EQ(PixelsOf(1), 0);
    EXPECT_EQ(GrassUtil::lastCenterPos(), Vector3(0, 0, 0)) << "the pass did not run";

    feature->set_isActive(false);
    engine::FrameDraw::DrawCamera(*camera);
    EXPECT_EQ(PixelsOf(1), 0);
    feature->set_isActive(true);
    engine::FrameDraw::DrawCamera(*camera);
    EXPECT_GT(PixelsOf(1), 20);
}

TEST_F(GrassPass, ScriptCountsBeyondTheBatchesSkipTheBrush) {
    engine::FrameDraw::DrawCamera(*camera);
    GrassUtil::grassShader1023Cnt[0] = 5;  // more than the one batch it holds
    GrassUtil::grassShader1023Cnt.resize(1);  // and no count at all for brush 1
    engine::FrameDraw::DrawCamera(*camera);
    EXPECT_EQ(PixelsOf(0), 0);
    EXPECT_EQ(PixelsOf(1), 0);
}

}  // namespace
}  // namespace grass_test
