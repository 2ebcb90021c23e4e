/*
 * Checks the UI element that draws a skeleton: how it is created, sized to the skeleton, animated
 * and rebuilt into a mesh. A small model is built in code and passed to the image as a plain
 * pointer, so the fixture keeps it alive for the tests. Initialize sets up the tracks, a player
 * step advances them, and Rebuild then turns the current pose into vertices that the tests read
 * back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/runtime/player.h"
#include "engine/skeleton/skeleton_image.h"
#include "engine/skeleton/skeleton_model.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"

namespace engine::skeleton {
namespace {

// Two pictures: a 100 x 200 body centred at (0, 50) and a 10 x 4 hand at (30, 20).
std::unique_ptr<SkeletonModel> Model() {
    auto m = std::make_unique<SkeletonModel>("hero");
    EXPECT_TRUE(m->AddBone({"root"}));
    EXPECT_TRUE(m->AddBone({"arm", 0, 10, 0, 90}));
    EXPECT_TRUE(m->AddSlot({"body", 0, true, {"body", 0, 50, 100, 200, 0}}));
    // The arm's 90 degree turn maps the offset (20, -20) to (20, 20); added to the arm's place
    // (10, 0) this gives (30, 20). Slots refer to bones by index, so the bones go in first.
    EXPECT_TRUE(m->AddSlot({"hand", 1, true, {"hand", 20, -20, 10, 4, 0}}));
    EXPECT_TRUE(m->AddAnimation({"wave", 1.0f, {}}));
    return m;
}

class SkeletonImageTest : public testing::Test {
protected:
    Player player;
    std::unique_ptr<SkeletonModel> model = Model();
};

TEST_F(SkeletonImageTest, FactoryMakesANamedElementUnderTheParent) {
    SceneObject* parent = ui::CreateElement("Panel");
    EXPECT_EQ(SkeletonImage::Create(nullptr, nullptr, parent->transform()), nullptr);
    SkeletonImage* image = SkeletonImage::Create(model.get(), nullptr, parent->transform());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sceneObject()->name(), "hero");
    EXPECT_EQ(image->transform()->parent(), parent->transform());
    EXPECT_NE(image->rectTransform(), nullptr);
    EXPECT_EQ(image->model(), model.get());
    EXPECT_FALSE(image->initialized());
}

TEST_F(SkeletonImageTest, FittedRectangleHoldsTheMeshExactly) {
    SkeletonImage* image = SkeletonImage::Create(model.get(), nullptr, nullptr);
    image->FitRectToBounds();
    // Body x -50..50, y -50..150; the hand (arm upright at (10, 0)) centre (30, 20): inside.
    const Rect want = model->Bounds();
    EXPECT_NEAR(want.x, -50, 1e-4);
    EXPECT_NEAR(want.height, 200, 1e-4);
    const Rect r = image->rectTransform()->rect();
    EXPECT_NEAR(r.x, want.x, 1e-3);
    EXPECT_NEAR(r.y, want.y, 1e-3);
    EXPECT_NEAR(r.width, want.width, 1e-3);
    EXPECT_NEAR(r.height, want.height, 1e-3);
    image->Rebuild();
    // Two attachments with four corners each, in slot order: 0 to 3 are the body, 4 to 7 the hand.
    ASSERT_EQ(image->mesh().vertices.size(), 8u);
    for (const ui::Vertex& v : image->mesh().vertices) {
        EXPECT_GE(v.position.x, r.x - 1e-3f);
        EXPECT_LE(v.position.x, r.x + r.width + 1e-3f);
        EXPECT_GE(v.position.y, r.y - 1e-3f);
        EXPECT_LE(v.position.y, r.y + r.height + 1e-3f);
    }
    EXPECT_NEAR(image->mesh().vertices[1].position.y, 150, 1e-3);  // body's upper-left
}

TEST_F(SkeletonImageTest, TracksStepWithTheFrameAndInitializeRebuilds) {
    SkeletonImage* image = SkeletonImage::Create(model.get(), nullptr, nullptr);
    image->Initialize(false);
    EXPECT_TRUE(image->initialized());
    ASSERT_NE(image->tracks().Play(0, "wave", true), nullptr);
    player.Step(0.25f);
    EXPECT_NEAR(image->tracks().current(0)->animationTime(), 0.25f, 1e-6f);
    image->Initialize(false);  // already initialised: left alone
    EXPECT_NE(image->tracks().current(0), nullptr);
    // With true the setup is done again, and the track that was playing is gone.
    image->Initialize(true);
    EXPECT_EQ(image->tracks().current(0), nullptr);
    image->set_raycastTarget(false);
    EXPECT_FALSE(image->raycastTarget());
}

TEST_F(SkeletonImageTest, AnimationsThatTurnBonesRedrawEachFrame) {
    // The keys give a turn on top of the setup angle: half way through the second it is 45, so the
    // arm stands at 90 + 45 = 135 degrees.
    BoneRotation turn{1, {{0, 0}, {1, 90}}};
    ASSERT_TRUE(model->AddAnimation({"turn", 1.0f, {}, {turn}}));
    SkeletonImage* image = SkeletonImage::Create(model.get(), nullptr, nullptr);
    image->Initialize(false);
    image->Rebuild();
    // A copy, since later rebuilds write new vertex positions.
    const Vector3 setupHand = image->mesh().vertices[4].position;

    ASSERT_NE(image->tracks().Play(0, "wave", true), nullptr);  // moves no bone
    player.Step(0.5f);
    image->Rebuild();
    // Compared exactly: with no bone turned, the rebuild has to give the same position.
    EXPECT_EQ(image->mesh().vertices[4].position, setupHand);

    ASSERT_NE(image->tracks().Play(0, "turn", false), nullptr);
    player.Step(0.5f);
    image->Rebuild();
    // The arm turned from 90 to 135 degrees: the hand moved, the body did not.
    EXPECT_GT((image->mesh().vertices[4].position - setupHand).magnitude(), 1.0f);
    EXPECT_NEAR(image->mesh().vertices[1].position.y, 150, 1e-3);
}

}  // namespace
}  // namespace engine::skeleton
