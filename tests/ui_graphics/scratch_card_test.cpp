// The scratch card: the mask and its material, the brush stamped by finger and by path, the
// mapping of simple and sliced covers, and completion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "boot/registrars.h"
#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/render/property_ids.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_stamp.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/graphics/scratch_card.h"

namespace {

using engine::SceneObject;
using engine::Vector2;
using vorne::ScratchCard;

engine::RectTransform* Rt(SceneObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

class ScratchCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        vorne::RegisterShellBindings(env);
        env.RunChunk("done = 0; function completed() done = done + 1 end", "fixture");
        canvas = engine::ui::CreateElement("canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // A 200 x 100 cover at the screen's lower-left corner, with its card.
    ScratchCard* Card(Vector2 pivot = {0, 0}) {
        SceneObject* go = engine::ui::CreateElement("cover", canvas->transform());
        auto* rt = Rt(go);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot(pivot);
        rt->set_sizeDelta({200, 100});
        rt->set_anchoredPosition({200 * pivot.x, 100 * pivot.y});
        auto* image = go->AddComponent<engine::ui::Image>();
        auto* card = go->AddComponent<ScratchCard>();
        card->maskImage = image;
        card->InitRenderTexture();
        card->SetCompletedCallback(env.Global().Get<script::Function>("completed"));
        return card;
    }
    int Done() { return env.Global().Get<int>("done"); }
    static int White(const ScratchCard* c, int x, int row) { return c->renderTexture->PixelAt(x, row).r; }

    vorne_test::FrameDriver frames;
    script::Env env;
    SceneObject* canvas = nullptr;
};

TEST_F(ScratchCardTest, SetUpGivesTheCoverAMaskedMaterialAndARoundBrush) {
    ScratchCard* card = Card();
    ASSERT_NE(card->renderTexture.get(), nullptr);
    EXPECT_EQ(card->renderTexture->format(), engine::RenderTargetFormat::R8);
    EXPECT_EQ(card->renderTexture->PixelAt(10, 10), engine::Rgba8(0, 0, 0, 255));
    ASSERT_NE(card->material(), nullptr);
    EXPECT_EQ(card->maskImage->material(), card->material());
    EXPECT_FLOAT_EQ(card->material()->GetFloat("_Feather"), 0.5f);
    ASSERT_NE(card->brushTexture.get(), nullptr);
    EXPECT_EQ(card->brushTexture->width(), 20);
    EXPECT_FLOAT_EQ(card->brushTexture->GetPixel(10, 10).a, 1.0f);
    EXPECT_FLOAT_EQ(card->brushTexture->GetPixel(0, 0).a, 0.0f);

    // A second set-up frees what the first made.
    engine::RenderTexture* first = card->renderTexture.get();
    engine::Texture2D* brush = card->brushTexture.get();
    engine::Ref<engine::RenderTexture> firstRef(first);
    engine::Ref<engine::Texture2D> brushRef(brush);
    card->InitRenderTexture();
    EXPECT_FALSE(firstRef.alive());
    EXPECT_FALSE(brushRef.alive());
    EXPECT_NE(card->renderTexture.get(), nullptr);

    card->brushSize = 0;  // no brush is made, and nothing is stamped
    card->InitRenderTexture();
    EXPECT_EQ(card->brushTexture.get(), nullptr);
    card->ScratchByFigure({100, 50});
    EXPECT_FLOAT_EQ(card->ScratchedShare(), 0.0f);
}

TEST_F(ScratchCardTest, AFingerStampsWhereItIsAndPivotsDoNotMatter) {
    for (Vector2 pivot : {Vector2{0, 0}, Vector2{0.5f, 0.5f}}) {
        ScratchCard* card = Card(pivot);
        card->ScratchByFigure({100, 75});  // a quarter from the top, the middle across
        EXPECT_EQ(White(card, 128, 64), 255) << pivot.x;
        EXPECT_EQ(White(card, 128, 200), 0) << pivot.x;
        EXPECT_EQ(White(card, 10, 64), 0) << pivot.x;
        engine::Object::DestroyNow(card->sceneObject());
    }
}

TEST_F(ScratchCardTest, CompletesAtTheThresholdAndAgainOnEveryLaterCheck) {
    ScratchCard* card = Card();
    card->scratchEndToBlank = false;
    card->CheckScratchCompletion();
    EXPECT_EQ(Done(), 0);
    // Scratch 80 % of the mask by stamping a big brush.
    card->renderTexture->Fill({0, 0, 0, 255});
    auto& px = card->renderTexture->pixels();
    for (std::size_t i = 0; i < px.size() * 8 / 10; i += 4) px[i] = 255;
    card->CheckScratchCompletion();
    EXPECT_EQ(Done(), 1);
    card->CheckScratchCompletion();
    EXPECT_EQ(Done(), 2);

    ScratchCard* blank = Card();
    auto& bp = blank->renderTexture->pixels();
    for (std::size_t i = 0; i < bp.size() * 8 / 10; i += 4) bp[i] = 255;
    blank->CheckScratchCompletion();
    EXPECT_FLOAT_EQ(blank->ScratchedShare(), 1.0f);  // the whole cover vanished
}

TEST_F(ScratchCardTest, PathPointsStepByHalfABrush) {
    ScratchCard* card = Card();
    // (0.25, 0.5) to (0.75, 0.5) of a 200-wide cover: 100 units, steps of 10.
    auto points = card->GeneratePathPoints({{0.25f, 0.5f}, {0.75f, 0.5f}});
    ASSERT_EQ(points.size(), 11u);
    EXPECT_FLOAT_EQ(points[0].x, 50.0f);
    EXPECT_FLOAT_EQ(points[10].x, 150.0f);
    EXPECT_EQ(card->GeneratePathPoints({{0.5f, 0.5f}, {0.5f, 0.5f}}).size(), 1u);  // equal points: once
    EXPECT_TRUE(card->GeneratePathPoints({{0.5f, 0.5f}}).empty());
}

TEST_F(ScratchCardTest, AnAnimationStampsItsPathOverItsTimeThenChecks) {
    ScratchCard* card = Card();
    card->scratchThreshold = 0.01f;
    card->PlayScratchAnimation(0.5f);  // useAnimation is off: nothing
    EXPECT_FALSE(card->isPlayingAnimation());
    card->PlayScratchAnimation({{0.25f, 0.5f}, {0.75f, 0.5f}}, 1.0f);
    EXPECT_TRUE(card->isPlayingAnimation());
    EXPECT_EQ(White(card, 64, 128), 255);  // the first point at once
    EXPECT_EQ(White(card, 192, 128), 0);
    card->PlayScratchAnimation({{0, 0}, {1, 1}}, 1.0f);  // refused while one plays
    frames.StepUntil([&] { return !card->isPlayingAnimation(); }, 400);
    EXPECT_EQ(White(card, 190, 128), 255);
    EXPECT_EQ(Done(), 1);
}

TEST_F(ScratchCardTest, ASlicedCoverMapsItsBordersToTheSpritesOwn) {
    ScratchCard* card = Card();
    auto* tex = engine::AssetStore::Create<engine::Texture2D>(100, 50);
    // Borders: left 10, bottom 5, right 20, top 15 (sprite pixels).
    card->maskImage->set_sprite(engine::Sprite::Create(tex, engine::Rect{0, 0, 100, 50}, {0.5f, 0.5f}, 100.0f, {10, 5, 20, 15}));
    card->maskImage->set_kind(engine::ui::Image::Kind::Sliced);
    // The top border of the cover (distance from the top below 15) maps to the sprite's top rows.
    Vector2 top = card->GetRenderTexturePosition({5, 95});  // 5 from the top, in the top border
    EXPECT_FLOAT_EQ(top.y, 5.0f / 50.0f * 256.0f);
    Vector2 bottom = card->GetRenderTexturePosition({5, 2});  // 98 from the top: in the bottom border
    EXPECT_FLOAT_EQ(bottom.y, (50.0f - 5.0f + (98.0f - 95.0f)) / 50.0f * 256.0f);
    Vector2 right = card->GetRenderTexturePosition({190, 50});
    EXPECT_FLOAT_EQ(right.x, (100.0f - 20.0f + (190.0f - 180.0f)) / 100.0f * 256.0f);
    // Inside, the brush is narrowed by the stretch of the middle part.
    engine::Rect r = card->GetBrushRect({0, 0}, {100, 50});
    EXPECT_FLOAT_EQ(r.width, 20.0f / ((200.0f - 30.0f) / (100.0f - 30.0f)));
    EXPECT_FLOAT_EQ(r.height, 20.0f / ((100.0f - 20.0f) / (50.0f - 20.0f)));
}

TEST(TextureStamp, BlendsByAlphaAndCutsAtTheEdges) {
    vorne_test::FrameDriver frames;
    auto* target = engine::AssetStore::Create<engine::RenderTexture>(8, 8, 0);
    target->Fill({0, 0, 0, 255});
    auto* brush = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) brush->SetPixel(x, y, {1, 1, 1, 0.5f});
    brush->Apply();
    engine::StampTexture(*target, *brush, {6, -2, 4, 4});
    EXPECT_EQ(target->PixelAt(7, 0).r, 128);
    EXPECT_EQ(target->PixelAt(5, 0).r, 0);
    EXPECT_EQ(target->PixelAt(7, 2).r, 0);
    engine::StampTexture(*target, *brush, {0, 0, std::nanf(""), 4});
    engine::StampTexture(*target, *brush, {0, 0, 0, 4});
    EXPECT_EQ(target->PixelAt(0, 0).r, 0);
}

}  // namespace
