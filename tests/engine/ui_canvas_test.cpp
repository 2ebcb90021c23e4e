/*
 * Checks how a canvas fits the screen, how it gathers and sorts its graphics, and how groups and
 * masks act on what lies below them. The tests build small trees of elements and read the results
 * straight from the components. Where the layout depends on the screen size, a frame has to be
 * stepped before the new figures can be read. The screen size is global, so the test that changes
 * it also resets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/device/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

// The cast is unchecked, so it may be used only on objects whose transform is a RectTransform, as
// with those made by CreateElement.
RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// One screen size with the scale expected for it. The weight matters for WidthOrHeight, where 0
// follows the width and 1 the height. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct ScalerCase {
    const char* name;
    ScreenScaler::Match match;
    float weight;
    int w, h;
    float scale;
};

class ScalerFigures : public testing::TestWithParam<ScalerCase> {};

TEST_P(ScalerFigures, ScaleForScreenSizes) {
    const ScalerCase& c = GetParam();
    SceneObject* go = CreateElement("canvas");
    auto* scaler = go->AddComponent<ScreenScaler>();
    scaler->set_match(c.match);
    scaler->set_matchWeight(c.weight);
    EXPECT_NEAR(scaler->ScaleFor(static_cast<float>(c.w), static_cast<float>(c.h)), c.scale, 1e-4f);
}

// Scales are measured against 1280 x 720. For 2560 x 1080 the width gives 2560 / 1280 = 2 and the
// height 1080 / 720 = 1.5. For 2048 x 1536 the ratios are 1.6 and 2.1333: Expand takes the smaller
// one, Shrink the larger.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerFigures,
    testing::Values(ScalerCase{"reference", ScreenScaler::Match::WidthOrHeight, 0, 1280, 720, 1},
                    ScalerCase{"width_wide_phone", ScreenScaler::Match::WidthOrHeight, 0, 2560, 1080, 2},
                    ScalerCase{"height_wide_phone", ScreenScaler::Match::WidthOrHeight, 1, 2560, 1080, 1.5f},
                    // Half-way in log space: sqrt(2 x 1.5).
                    ScalerCase{"blend_wide_phone", ScreenScaler::Match::WidthOrHeight, 0.5f, 2560, 1080, 1.7320508f},
                    ScalerCase{"expand_tablet", ScreenScaler::Match::Expand, 0, 2048, 1536, 1.6f},
                    ScalerCase{"shrink_tablet", ScreenScaler::Match::Shrink, 0, 2048, 1536, 2.1333333f},
                    ScalerCase{"small_screen", ScreenScaler::Match::WidthOrHeight, 0, 640, 360, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, OverlayRootCoversTheScreenInScaledUnits) {
    vorne_test::FrameDriver frames;
    Screen::SetSize(2560, 1080);
    SceneObject* go = CreateElement("canvas");
    auto* canvas = go->AddComponent<Canvas>();
    go->AddComponent<ScreenScaler>();  // match width: scale 2
    frames.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // The rectangle is in canvas units, 2560 / 2 by 1080 / 2, while the world corners below are in
    // screen pixels.
    EXPECT_EQ(Rt(go)->rect().size(), Vector2(1280, 540));
    auto corners = Rt(go)->WorldCorners();
    EXPECT_EQ(corners[0], Vector3(0, 0, 0));
    EXPECT_EQ(corners[2], Vector3(2560, 1080, 0));

    // A stretched child follows a screen change on the next frame.
    SceneObject* panel = CreateElement("panel", go->transform());
    Rt(panel)->set_anchorMin({0, 0});
    Rt(panel)->set_anchorMax({1, 1});
    // With the anchors on opposite corners of the parent, a size delta of zero means exactly the
    // parent's size. At 1280 x 720 the scale is 1, so that is also the size of the screen.
    Rt(panel)->set_sizeDelta({0, 0});
    Screen::SetSize(1280, 720);
    frames.Step();
    EXPECT_EQ(Rt(panel)->rect().size(), Vector2(1280, 720));
    Screen::Reset();
}

TEST(Canvas, NestedSortingGraphicsOrderAndGroups) {
    vorne_test::FrameDriver frames;
    SceneObject* root = CreateElement("root");
    auto* rc = root->AddComponent<Canvas>();
    rc->set_sortingOrder(5);
    auto* g0 = root->AddComponent<ColorRect>();
    SceneObject* a = CreateElement("a", root->transform());
    auto* ga = a->AddComponent<ColorRect>();
    SceneObject* a1 = CreateElement("a1", a->transform());
    auto* ga1 = a1->AddComponent<ColorRect>();
    SceneObject* nested = CreateElement("nested", root->transform());
    auto* nc = nested->AddComponent<Canvas>();
    auto* gn = nested->AddComponent<ColorRect>();
    SceneObject* b = CreateElement("b", root->transform());
    auto* gb = b->AddComponent<ColorRect>();

    // Parents come before their children, and siblings follow in the order they were made. A
    // nested canvas takes its own graphics out of the outer list.
    EXPECT_EQ(rc->Graphics(), (std::vector<Graphic*>{g0, ga, ga1, gb}));
    EXPECT_EQ(nc->Graphics(), (std::vector<Graphic*>{gn}));
    EXPECT_EQ(rc->NestedCanvases(), (std::vector<Canvas*>{nc}));
    EXPECT_EQ(nc->rootCanvas(), rc);
    EXPECT_FALSE(nc->isRootCanvas());
    // Until it overrides sorting, a nested canvas reports the order of its root.
    EXPECT_EQ(nc->sortingOrder(), 5);
    nc->set_overrideSorting(true);
    nc->set_sortingOrder(9);
    EXPECT_EQ(nc->sortingOrder(), 9);
    EXPECT_EQ(gn->canvas(), nc);
    EXPECT_EQ(ga1->canvas(), rc);

    auto* outer = a->AddComponent<CanvasGroup>();
    outer->set_alpha(0.5f);
    auto* inner = a1->AddComponent<CanvasGroup>();
    inner->set_alpha(0.5f);
    inner->set_interactable(false);
    // The alphas of the groups on the way up are multiplied, 0.5 * 0.5. Once the inner group
    // ignores its parents, its own 0.5 is all that is left.
    EXPECT_FLOAT_EQ(ga1->inheritedAlpha(), 0.25f);
    inner->set_ignoreParentGroups(true);
    EXPECT_FLOAT_EQ(ga1->inheritedAlpha(), 0.5f);
    // A group acts on its own object and those below it, so the inner one blocks a1 but not its
    // parent a.
    EXPECT_FALSE(CanvasGroup::InteractableAt(a1->transform()));
    EXPECT_TRUE(CanvasGroup::InteractableAt(a->transform()));
    outer->set_alpha(7);
    EXPECT_FLOAT_EQ(outer->alpha(), 1);

    // Switching off a also drops a1 below it, so both of their graphics leave the list.
    a->SetActive(false);
    EXPECT_EQ(rc->Graphics(), (std::vector<Graphic*>{g0, gb}));
}

TEST(Masks, StencilDepthAndRectClipping) {
    SceneObject* root = CreateElement("root");
    Rt(root)->set_sizeDelta({100, 100});
    root->AddComponent<ColorRect>();
    auto* mask = root->AddComponent<Mask>();
    SceneObject* clip = CreateElement("clip", root->transform());
    Rt(clip)->set_sizeDelta({40, 40});
    auto* rm = clip->AddComponent<RectMask>();
    rm->set_softness({10, 0});
    SceneObject* inside = CreateElement("inside", clip->transform());
    Rt(inside)->set_sizeDelta({10, 10});
    auto* gi = inside->AddComponent<ColorRect>();
    SceneObject* outside = CreateElement("outside", clip->transform());
    Rt(outside)->set_sizeDelta({10, 10});
    Rt(outside)->set_anchoredPosition({100, 0});
    auto* go = outside->AddComponent<ColorRect>();

    EXPECT_TRUE(mask->masking());
    EXPECT_EQ(root->GetComponent<ColorRect>()->stencilDepth(), 0);
    // The mask's own graphic stays at depth 0 and what lies below it gets 1. The RectMask in
    // between clips by rectangle and adds no stencil level.
    EXPECT_EQ(gi->stencilDepth(), 1);
    Rect region;
    Vector2 soft;
    ASSERT_TRUE(gi->ClipRegion(region, soft));
    EXPECT_EQ(region, Rect(-20, -20, 40, 40));
    EXPECT_FALSE(gi->culledByClip());
    // This element is 10 wide and centred on x = 100, so it spans 95 to 105, wholly outside the
    // clip region that ends at 20.
    EXPECT_TRUE(go->culledByClip());
    EXPECT_FLOAT_EQ(rm->VisibilityAt({0, 0}), 1);
    // The soft edge is 10 wide and starts at x = -20. A point at -15 is 5 inside it, so it is half
    // visible.
    EXPECT_FLOAT_EQ(rm->VisibilityAt({-15, 0}), 0.5f);
    EXPECT_FLOAT_EQ(rm->VisibilityAt({30, 0}), 0);
    mask->set_enabled(false);
    EXPECT_EQ(gi->stencilDepth(), 0);
}

}  // namespace
}  // namespace engine::ui
