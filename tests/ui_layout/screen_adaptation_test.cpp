// Screens designed at 1280 x 720 on other aspects, and the size fitters.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/text/qtx_world_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/frame_driver.h"
#include "ui/layout/screen_adaptation.h"

namespace {

using engine::SceneObject;
using engine::Vector2;

// Lays out UI elements and a world-space sprite at several screen, target and text sizes, then
// checks the size or scale the adaptation components give them. A test sets the screen or the
// fields first and then steps a frame, since the components do their work during the step; the
// sliced sprite's last check calls Refresh directly instead. Results are read back from the
// transforms, the fitter's current size or the sprite. The screen size is shared by the whole
// process, so the fixture resets it after each test.
engine::RectTransform* Rt(SceneObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

class AdaptTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Screen::Reset(); }
    // An image showing a 1280 x 720 picture at one pixel per unit.
    engine::ui::Image* Background() {
        SceneObject* go = engine::ui::CreateElement("bg");
        auto* image = go->AddComponent<engine::ui::Image>();
        auto* tex = engine::AssetStore::Create<engine::Texture2D>(1280, 720);
        image->set_sprite(engine::Sprite::Create(tex, engine::Rect{0, 0, 1280, 720}, {0.5f, 0.5f}, 100.0f));
        return image;
    }
    vorne_test::FrameDriver frames;
};

TEST_F(AdaptTest, DesignSizeGrowsAlongOneAxisOnly) {
    struct Case {
        int w, h;
        Vector2 expect;
    };
    // The design aspect is 1280 / 720, about 1.78. 2340 x 1080 is wider, so the height stays 720
    // and the width becomes 720 * 2340 / 1080 = 1560. 1024 x 768 is narrower, so the width stays
    // 1280 and the height becomes 1280 * 768 / 1024 = 960.
    for (const Case& c : {Case{1920, 1080, {1280, 720}}, Case{2340, 1080, {1560, 720}}, Case{1024, 768, {1280, 960}},
                          Case{1280, 720, {1280, 720}}}) {
        engine::Screen::SetSize(c.w, c.h);
        const Vector2 a = vorne::DesignScreenSize();
        EXPECT_NEAR(a.x, c.expect.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(a.y, c.expect.y, 0.01f) << c.w << "x" << c.h;
    }
}

TEST_F(AdaptTest, BackgroundsCoverWiderScreensAndKeepNativeSizeOnTheDesignOne) {
    engine::Screen::SetSize(1280, 720);
    engine::ui::Image* image = Background();
    ASSERT_FLOAT_EQ(image->preferredWidth(), 1280.0f);
    auto* adapt = image->sceneObject()->AddComponent<vorne::FullScreenAdapt>();
    // Start from a size that is neither native nor scaled, so that the match below can come from
    // nothing but the component.
    Rt(image->sceneObject())->set_sizeDelta({10, 10});
    frames.Step();
    EXPECT_EQ(Rt(image->sceneObject())->sizeDelta(), Vector2(1280, 720));  // native size

    engine::Screen::SetSize(2560, 1080);
    frames.Step();
    // The design width here is 720 * 2560 / 1080 = 1706.67, so k is about 1.333. Both axes take
    // the same factor, which keeps the proportions: the picture becomes about 1706.67 x 960 and
    // overflows the 720 height.
    const float k = (720.0f * 2560.0f / 1080.0f) / 1280.0f;
    EXPECT_NEAR(Rt(image->sceneObject())->sizeDelta().x, 1280.0f * k, 0.05f);
    EXPECT_NEAR(Rt(image->sceneObject())->sizeDelta().y, 720.0f * k, 0.05f);
    (void)adapt;

    // Without a picture nothing is scaled (no infinite factor, no NaN size).
    SceneObject* empty = engine::ui::CreateElement("empty");
    // The screen is still 2560 x 1080, so a scale is called for while there is no picture width to
    // divide by.
    empty->AddComponent<engine::ui::Image>();
    empty->AddComponent<vorne::FullScreenAdapt>();
    frames.Step();
    EXPECT_TRUE(std::isfinite(Rt(empty)->sizeDelta().x));
}

TEST_F(AdaptTest, PanelsScaleUpAndKeepTheirScaleWhenTheScreenShrinks) {
    engine::Screen::SetSize(2340, 1080);
    SceneObject* panel = engine::ui::CreateElement("panel");
    panel->AddComponent<vorne::FullScreenAdaptAppoint>();
    frames.Step();
    const float s = panel->transform()->localScale().x;
    EXPECT_NEAR(s, 1560.0f / 1280.0f, 1e-3f);
    // At the design size the ratio would be 1, yet the panel keeps its 1.21875.
    engine::Screen::SetSize(1280, 720);
    frames.Step();
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, s);
}

TEST_F(AdaptTest, TargetFitterFollowsWithinItsLimits) {
    SceneObject* target = engine::ui::CreateElement("target");
    Rt(target)->set_sizeDelta({500, 80});
    SceneObject* own = engine::ui::CreateElement("own");
    Rt(own)->set_sizeDelta({50, 50});
    auto* f = own->AddComponent<vorne::TargetSizeFitter>();
    f->rect = Rt(target);
    // An x offset of 0 follows the target's width; the negative y leaves the own height at 50
    // although the target is 80 high.
    f->size = {0, -1};
    f->MinWidthLimit = 100;
    // This limit is an upper cap: the target's 500 is cut to 300.
    f->PreferWidthLimit = 300;
    frames.Step();
    EXPECT_FLOAT_EQ(f->curWidth(), 300.0f);
    EXPECT_FLOAT_EQ(f->curHeight(), 50.0f);

    // A negative limit lifts the cap, which is why 480 can pass further down.
    f->PreferWidthLimit = -1;
    f->size = {-20, -1};
    frames.Step();
    EXPECT_FLOAT_EQ(f->curWidth(), 300.0f);  // a negative offset needs isReverseX
    f->isReverseX = true;
    frames.Step();
    EXPECT_FLOAT_EQ(f->curWidth(), 480.0f);
    // The minimum of 600 exceeds both the target's 500 and the current 480, so it decides the
    // width.
    f->size = {-1, -1};
    f->MinWidthLimit = 600;
    frames.Step();
    EXPECT_FLOAT_EQ(f->curWidth(), 600.0f);  // only the limits apply
}

TEST_F(AdaptTest, ContentFitterCarriesItsAttachedTarget) {
    SceneObject* go = engine::ui::CreateElement("content");
    auto* le = go->AddComponent<engine::ui::LayoutElement>();
    le->set_preferredWidth(120);
    le->set_preferredHeight(40);
    SceneObject* back = engine::ui::CreateElement("back");
    auto* f = go->AddComponent<vorne::UIContentSizeFitter>();
    f->AttachedTarget = Rt(back);
    // Padding is added once per axis, not per side: 120 + 10 and 40 + 20 give 130 x 60.
    f->Padding = {10, 20};
    f->set_horizontalFit(engine::ui::ContentFitter::Fit::Preferred);
    f->set_verticalFit(engine::ui::ContentFitter::Fit::Preferred);
    frames.Step();
    EXPECT_EQ(Rt(go)->sizeDelta(), Vector2(120, 40));
    EXPECT_EQ(Rt(back)->sizeDelta(), Vector2(130, 60));
}

TEST_F(AdaptTest, SlicedSpriteFollowsTheTextBounds) {
    SceneObject* go = SceneObject::Create("bubble");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->set_drawMode(engine::SpriteDrawMode::Sliced);
    SceneObject* label = SceneObject::Create("label");
    auto* text = label->AddComponent<engine::text::QtxWorldText>();
    text->set_fontSize(1);
    text->set_text("abcdef");
    auto* f = go->AddComponent<vorne::SpriteRendererSlicedSizeFitter>();
    f->spriteRenderer = sprite;
    f->text = text;
    f->_offest = {0.2f, 0.1f};
    frames.Step();
    const engine::Vector3 b = text->LocalBounds().size();
    // Besides the offset and the text bounds, a fixed 1 goes into each axis: 1 + 0.2 in x, 1 + 0.1
    // in y.
    EXPECT_NEAR(sprite->size().x, 1.2f + b.x, 1e-4f);
    EXPECT_NEAR(sprite->size().y, 1.1f + b.y, 1e-4f);
    // With y adaptation off the text height drops out and 1 + 0.1 remains. Refresh applies this at
    // once, without a frame.
    f->set_AdaptationY(false);
    f->Refresh();
    EXPECT_NEAR(sprite->size().y, 1.1f, 1e-4f);
}

}  // namespace
