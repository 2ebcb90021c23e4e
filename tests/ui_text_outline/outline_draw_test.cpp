// The canvas drawing of the text outline shader's contract: a ring of the outline colour round
// the glyphs, the shadow's own ring, and nothing of the kind when the canvas does not pass the
// texture channels. Read back as pixels and counted by colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/frame_driver.h"
#include "ui/text/text2d_outline.h"

namespace {

using engine::Rgba8;

constexpr int kW = 96, kH = 64;
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};

class OutlineDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(kW, kH);
        engine::FrameDraw::Reset();
        // The black background is none of the four colours counted, so whatever Count finds was
        // drawn by the label.
        engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>()->set_background(engine::Color::black());
        engine::SceneObject* root = engine::ui::CreateElement("Canvas");
        canvas = root->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* go = engine::ui::CreateElement("Label", root->transform());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({10, 20});
        rt->set_sizeDelta({70, 30});
        text = go->AddComponent<engine::ui::Text>();
        text->set_text("HI");
        text->set_fontSize(24);
        text->set_color(static_cast<engine::Color>(kGreen));
        outline = go->AddComponent<vorne::Text2DOutline>();
        outline->set_OutlineColor(static_cast<engine::Color>(kRed));
        outline->set_OutlineWidth(2);
    }
    void TearDown() override {
        frames.reset();
        engine::Screen::Reset();
        engine::FrameDraw::Reset();
        engine::AssetStore::Clear();
    }
    // The frame is stepped first, so a change made just before the call is in the picture. Pixels
    // must match exactly, which leaves out those blended at a glyph's edge; the tests therefore
    // use limits and not fixed numbers.
    int Count(Rgba8 c) {
        frames->Step();
        const std::vector<std::uint8_t>& px = engine::FrameDraw::ReadScreen();
        int n = 0;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            if (Rgba8{px[i], px[i + 1], px[i + 2], px[i + 3]} == c) ++n;
        return n;
    }

    // Held in a pointer so that TearDown can end the driver before it resets the state shared
    // between tests.
    std::unique_ptr<vorne_test::FrameDriver> frames = std::make_unique<vorne_test::FrameDriver>();
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::Text* text = nullptr;
    vorne::Text2DOutline* outline = nullptr;
};

TEST_F(OutlineDrawTest, GlyphsGetARingOfTheOutlineColour) {
    // Both counts are taken before the width changes: red is measured against the fill, and the
    // green count is kept to show that removing the ring leaves the glyphs as they were.
    const int green = Count(kGreen), red = Count(kRed);
    EXPECT_GT(green, 50);
    EXPECT_GT(red, green / 2);
    outline->set_OutlineWidth(0);
    EXPECT_EQ(Count(kRed), 0);
    EXPECT_NEAR(Count(kGreen), green, green / 10);  // the same glyphs, cut back from their grown quads
}

TEST_F(OutlineDrawTest, TheShadowHasItsOwnFillAndRing) {
    outline->set_BUseShadow(true);
    // The offset moves the shadow right and down, far enough for its fill and ring to show beside
    // the glyphs. Blue is used by nothing else here, and red must remain because the text keeps
    // its own ring.
    outline->set_ShadowOutlineOffset({6, -6});
    outline->set_ShadowOutlineColor(static_cast<engine::Color>(kBlue));
    outline->set_ShadowOutlineWidth(1);
    EXPECT_GT(Count(kWhite), 20);  // a shadow without a gradient is white
    EXPECT_GT(Count(kBlue), 20);
    EXPECT_GT(Count(kRed), 20);
}

TEST_F(OutlineDrawTest, ACanvasThatDoesNotPassTheChannelsDrawsNoRing) {
    // The outline's values reach the shader through the extra vertex channels. With these off
    // there must be no red at all, while the green count shows that the glyphs themselves are
    // still drawn.
    canvas->set_additionalShaderChannels(engine::ui::kShaderChannelsNone);
    EXPECT_EQ(Count(kRed), 0);
    EXPECT_GT(Count(kGreen), 50);
}

}  // namespace
