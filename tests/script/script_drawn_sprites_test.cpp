// Scripts paint small textures, cut sprites from them and hand them to images and text sprite
// assets; the values must reach the engine objects unchanged.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/runtime/player.h"
#include "engine/text/qtx_sprite_asset.h"
#include "engine/ui/image.h"
#include "lua_fixture.h"
#include "tests/support/lua_cases.h"

namespace script::testing {
namespace {

class DrawnSpritesTest : public LuaTest {
protected:
    // Declared in the derived fixture, it is built after env and destroyed before it.
    engine::Player player;  // the scene the test's elements live in
};

TEST_F(DrawnSpritesTest, TexturePixelsSpritesAndSpriteAssets) {
    // The cases also use the local E, so they must run in the scope of this setup; moving the
    // setup into a chunk of its own would break them.
    const std::string setup = R"(
        local E = Native.Engine
        tex = E.Texture2D(4, 2)
        tex:SetPixel(1, 0, E.Color(1, 0.5, 0, 1))
        tex:SetPixel(9, 9, E.Color(1, 1, 1, 1))  -- outside: ignored
        tex:SetPixel(-1, 0, E.Color(1, 1, 1, 1))
        read = tex:GetPixel(1, 0)
        tex:Apply()

        full = E.Sprite.Create(tex, E.Rect(0, 0, 4, 2), E.Vector2(0, 1), 50, E.Vector4(1, 0, 1, 0))
        plain = E.Sprite.Create(tex, E.Rect(1, 0, 2, 2))

        asset = E.QtxSpriteAsset("Coins", tex)
        first = asset:AddSprite("coin", E.Rect(0, 0, 2, 2))
        second = asset:AddSprite("gem", E.Rect(2, 0, 2, 2), 3)
        bare = E.QtxSpriteAsset("Bare", nil)
    )";
    // A channel of 0.5 scales to 127.5 and is stored as 128, so green reads back as 128 / 255,
    // about 0.502, and is compared with a tolerance. The texels read as zero are where stray
    // writes could land: clamping would move (9, 9) to (3, 1) and (-1, 0) to (0, 0), and wrapping
    // would move (-1, 0) to (3, 0).
    vorne_test::ExpectLuaCases(env, setup, {
        {"a written texel reads back", "read.r == 1 and math.abs(read.g - 128 / 255) < 1e-6 and read.b == 0"},
        {"other texels stay zero", "tex:GetPixel(0, 0).a == 0 and tex:GetPixel(3, 1).r == 0"},
        {"writes outside the texture are dropped", "tex:GetPixel(0, 1).r == 0 and tex:GetPixel(3, 0).r == 0"},
        {"Apply keeps it readable by default", "tex.isReadable"},
        {"textures blend texels unless told not to",
         "tex.filter == E.Texture2D.Filter.Bilinear and (function() tex.filter = E.Texture2D.Filter.Point; "
         "return tex.filter == E.Texture2D.Filter.Point end)()"},
        {"a sprite keeps every argument",
         "full.texture == tex and full.rect.width == 4 and full.pivot.y == 1 and full.pixelsPerUnit == 50 and "
         "full.border.x == 1 and full.border.z == 1 and full.border.y == 0"},
        {"a sprite's defaults", "plain.pivot.x == 0.5 and plain.pixelsPerUnit == 100 and plain.border.w == 0"},
        {"a scale of zero or less falls back to 100",
         "E.Sprite.Create(tex, E.Rect(0, 0, 1, 1), E.Vector2(0, 0), 0).pixelsPerUnit == 100 and "
         "E.Sprite.Create(tex, E.Rect(0, 0, 1, 1), E.Vector2(0, 0), -5).pixelsPerUnit == 100"},
        {"sprite indices count up", "first == 0 and second == 1 and asset.spriteCount == 2"},
        {"the asset keeps its texture", "asset.texture == tex and bare.texture == nil"},
    });
}

TEST_F(DrawnSpritesTest, ImageTakesASlicedSprite) {
    // Only img is a global, because the C++ side fetches it by name afterwards.
    Run(R"(
        local E = Native.Engine
        local tex = E.Texture2D(16, 16)
        local rt = E.RectTransform.CreateElement("Card", nil)
        img = rt.sceneObject:AddComponent(E.Image)
        img.sprite = E.Sprite.Create(tex, E.Rect(0, 0, 16, 16), E.Vector2(0.5, 0.5), 100, E.Vector4(4, 4, 4, 4))
        img.kind = E.Image.Kind.Sliced
    )");
    // Reading the engine object directly shows that the values crossed over, which a read through
    // the script's own getters would not prove.
    auto* image = env.Global().Get<engine::ui::Image*>("img");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->border().y, 4.0f);
    // Sliced must arrive as the engine's enumerator with the value 1.
    EXPECT_EQ(static_cast<int>(image->kind()), 1);
    // Assigning nil must clear the sprite, seen in C++ as a null pointer.
    Run("img.sprite = nil");
    EXPECT_EQ(image->sprite(), nullptr);
}

TEST_F(DrawnSpritesTest, ApplyCanDropTheReadableCopy) {
    // The true argument gives up the writable copy. The pixel is set before Apply, so it belongs
    // to what was applied and can still be read back as 1.
    Run("tex = Native.Engine.Texture2D(2, 2); tex:SetPixel(0, 0, Native.Engine.Color(1, 1, 1, 1)); tex:Apply(true)");
    EXPECT_FALSE(Eval<bool>("tex.isReadable"));
    // Drawing still sees the applied pixels; writing now fails as a script error.
    EXPECT_EQ(Eval<float>("tex:GetPixel(0, 0).r"), 1.0f);
    // ErrorOf returns an empty string, and adds a failure of its own, when the code raises
    // nothing.
    EXPECT_FALSE(ErrorOf("tex:SetPixel(1, 1, Native.Engine.Color(1, 1, 1, 1))").empty());
}

}  // namespace
}  // namespace script::testing
