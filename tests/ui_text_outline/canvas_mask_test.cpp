// The canvas drawing honours a material's "_MaskTex": a scratch card's cover clears where it was
// scratched and shows what lies under it, read back as pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/frame_driver.h"
#include "ui/graphics/scratch_card.h"

namespace {

using engine::Rgba8;
using engine::SceneObject;

// A 64 x 48 screen: a green backdrop and, over it, a red 40 x 20 cover at (10, 10) with its card.
constexpr int kW = 64, kH = 48;
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};

class CanvasMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(kW, kH);
        engine::FrameDraw::Reset();
        engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
        canvas = engine::ui::CreateElement("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        // Children of the canvas are drawn in the order they were made, so the backdrop has to
        // come before the cover to lie under it.
        Element("Backdrop", 0, 0, kW, kH)->AddComponent<engine::ui::ColorRect>()->set_color(static_cast<engine::Color>(kGreen));
        SceneObject* cover = Element("Cover", 10, 10, 40, 20);
        auto* image = cover->AddComponent<engine::ui::Image>();
        image->set_color(static_cast<engine::Color>(kRed));
        card = cover->AddComponent<vorne::ScratchCard>();
        // The mask gets one texel for each of the cover's 40 x 20 pixels. Sizes, brush and image
        // are all set before InitRenderTexture makes the texture.
        card->renderTextureWidth = 40;
        card->renderTextureHeight = 20;
        card->brushSize = 10;
        card->maskImage = image;
        card->InitRenderTexture();
    }
    void TearDown() override {
        // Members are destroyed after TearDown, so the driver is held in a pointer and ended here,
        // before the screen, drawing and asset state is wiped.
        frames.reset();
        engine::Screen::Reset();
        engine::FrameDraw::Reset();
        engine::AssetStore::Clear();
    }
    SceneObject* Element(const char* name, float x, float y, float w, float h) {
        SceneObject* go = engine::ui::CreateElement(name, canvas->transform());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        // With anchors and pivot at zero, position and size are plain pixels from the canvas's
        // lower-left corner, the same coordinates that Pixel takes.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x, y});
        rt->set_sizeDelta({w, h});
        return go;
    }
    // The pixel at column x, row y counted from the bottom, after a frame.
    Rgba8 Pixel(int x, int y) {
        frames->Step();
        const std::vector<std::uint8_t>& px = engine::FrameDraw::ReadScreen();
        // The screen is stored top row first with four bytes a pixel: (20, 20) lies in stored row
        // 27 and starts at byte (27 x 64 + 20) x 4 = 6992.
        const std::size_t i = (static_cast<std::size_t>(kH - 1 - y) * kW + static_cast<std::size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }

    std::unique_ptr<vorne_test::FrameDriver> frames = std::make_unique<vorne_test::FrameDriver>();
    SceneObject* canvas = nullptr;
    vorne::ScratchCard* card = nullptr;
};

TEST_F(CanvasMaskTest, AnUnscratchedCoverHidesWhatLiesUnderIt) {
    EXPECT_EQ(Pixel(20, 20), kRed);
    EXPECT_EQ(Pixel(45, 25), kRed);
    EXPECT_EQ(Pixel(5, 5), kGreen);
}

TEST_F(CanvasMaskTest, AScratchClearsTheCoverOnlyWhereTheBrushWent) {
    // The point is in screen pixels. Of the pixels that must stay red, (12, 12) is about 11.3
    // away, just beyond the brush size of 10, and (45, 25) is about 25 away.
    card->ScratchByFigure({20, 20});
    EXPECT_EQ(Pixel(20, 20), kGreen);
    EXPECT_EQ(Pixel(21, 19), kGreen);
    EXPECT_EQ(Pixel(45, 25), kRed);
    EXPECT_EQ(Pixel(12, 12), kRed);
}

TEST_F(CanvasMaskTest, ACompletedCardClearsTheWholeCoverAndAResetBringsItBack) {
    // With a threshold of 0 the card counts as complete without a scratch. The cover spans columns
    // 10 to 49, so the three columns test both edges and the middle.
    card->scratchThreshold = 0;
    card->CheckScratchCompletion();
    for (int x : {11, 30, 48}) EXPECT_EQ(Pixel(x, 15), kGreen) << x;
    card->ResetScratchCard();
    EXPECT_EQ(Pixel(30, 15), kRed);
}

}  // namespace
