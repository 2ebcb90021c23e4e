/*
 * Checks which values level-of-detail groups, lightmaps and decal projectors accept, and how a
 * group refers to its renderers. Bad numbers meet two policies: the group setters log an error and
 * keep the old value, while the decal setters pull the value into range. Cross-fade time,
 * lightmaps and assets are static state, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/decal.h"
#include "engine/render/light_probe.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

class RenderLodTest : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so player still exists during the clean-up.
    // The 0.5 must match what the cross-fade test expects on entry, or results would depend on
    // test order.
    void TearDown() override {
        LodGroup::set_crossFadeTime(0.5f);
        SceneLightmaps::Clear();
        AssetStore::Clear();
    }
    Player player;
};

TEST_F(RenderLodTest, CrossFadeTimeIsSharedAndRefusesBadValues) {
    EXPECT_FLOAT_EQ(LodGroup::crossFadeTime(), 0.5f);
    LodGroup::set_crossFadeTime(1.25f);
    EXPECT_FLOAT_EQ(LodGroup::crossFadeTime(), 1.25f);
    LogCapture log;
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        LodGroup::set_crossFadeTime(bad);
    EXPECT_FLOAT_EQ(LodGroup::crossFadeTime(), 1.25f);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST_F(RenderLodTest, LevelsHoldRenderersWeaklyAndCopiesPointAtTheirOwn) {
    SceneObject* root = SceneObject::Create("Tree");
    SceneObject* near = SceneObject::Create("Near");
    SceneObject* far = SceneObject::Create("Far");
    near->transform()->SetParent(root->transform());
    far->transform()->SetParent(root->transform());
    auto* a = near->AddComponent<MeshRenderer>();
    auto* b = far->AddComponent<MeshRenderer>();
    auto* group = root->AddComponent<LodGroup>();
    group->set_levels({LodLevel(0.6f, {a}), LodLevel(0.1f, {b})});
    group->set_size(4);
    group->set_localReferencePoint({0, 1, 0});
    EXPECT_EQ(group->levelCount(), 2);

    // Instantiate has to redirect the references held inside the levels, or the copied group would
    // still refer to the original tree's renderers.
    SceneObject* copy = Instantiate(root);
    auto* g2 = copy->GetComponent<LodGroup>();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->size(), 4);
    EXPECT_EQ(g2->localReferencePoint().y, 1);
    Renderer* copied = g2->levels()[0].renderers[0].get();
    EXPECT_NE(copied, a);
    EXPECT_EQ(copied, copy->transform()->Find("Near")->sceneObject()->GetComponent<MeshRenderer>());

    // The slot stays in the list and reads null, so code walking a level must check each entry.
    Object::DestroyNow(near);
    EXPECT_EQ(group->levels()[0].rendererList()[0], nullptr);

    LogCapture log;
    group->set_size(-2);
    EXPECT_EQ(group->size(), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "size"));
}

TEST_F(RenderLodTest, LightingDataAndDecalsKeepCleanValues) {
    SceneLightmaps::Set({LightmapTextures{}, LightmapTextures{}});
    EXPECT_EQ(SceneLightmaps::count(), 2);

    auto* decal = SceneObject::Create("Decal")->AddComponent<DecalProjector>();
    // Each axis is handled alone: 2 is kept, while -1 and NaN both become 0.
    decal->set_size({2, -1, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(decal->size().x, 2);
    EXPECT_EQ(decal->size().y, 0);
    EXPECT_EQ(decal->size().z, 0);
    decal->set_fade(3);
    EXPECT_EQ(decal->fade(), 1);
    decal->set_fade(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(decal->fade(), 0);
}

}  // namespace
}  // namespace engine
