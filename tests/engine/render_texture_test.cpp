// Render textures: size and depth checks, the RGBA pixel layout, and the temporary pool.
#include <gtest/gtest.h>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

class RenderTextureTest : public testing::Test {
protected:
    // The pool and the pixel limit are static and outlive a test. FreeReleasedTemporaries leaves
    // textures still in use, so the store is cleared as well, and the limit goes back to its
    // default because one test lowers it to 100.
    void TearDown() override {
        RenderTexture::FreeReleasedTemporaries();
        AssetStore::Clear();
        Texture2D::SetMaxPixelCount(Texture2D::kDefaultMaxPixelCount);
    }
};

TEST_F(RenderTextureTest, DescriptionIsCheckedAndPixelsStartClear) {
    RenderTexture rt(5, 3, 16, RenderTargetFormat::RgbaHalf);
    EXPECT_EQ(rt.width(), 5);
    EXPECT_EQ(rt.height(), 3);
    EXPECT_EQ(rt.depthBits(), 16);
    EXPECT_EQ(rt.format(), RenderTargetFormat::RgbaHalf);
    EXPECT_FALSE(rt.isTemporary());
    // Four bytes a pixel even though the format is RgbaHalf: 5 x 3 x 4 = 60.
    ASSERT_EQ(rt.pixels().size(), 5u * 3u * 4u);
    for (auto b : rt.pixels()) EXPECT_EQ(b, 0);

    struct Bad {
        int w, h, depth;
    };
    // A zero width, a negative height and two depths that are not accepted; 0, 16 and 24 are used
    // successfully elsewhere in these tests.
    for (const Bad& b : {Bad{0, 4, 24}, Bad{4, -1, 24}, Bad{4, 4, 8}, Bad{4, 4, 25}}) {
        EXPECT_THROW(RenderTexture(b.w, b.h, b.depth), ArgumentError) << b.w << "x" << b.h << " d" << b.depth;
    }
    // The limit counts pixels, not bytes, and is inclusive: 11 x 10 = 110 is refused, 10 x 10 =
    // 100 is allowed.
    Texture2D::SetMaxPixelCount(100);
    EXPECT_THROW(RenderTexture(11, 10), ArgumentError);
    EXPECT_NO_THROW(RenderTexture(10, 10, 0));
}

TEST_F(RenderTextureTest, PixelsAreRowMajorTopRowFirst) {
    RenderTexture rt(3, 2, 0);
    rt.Fill(Rgba8(1, 2, 3, 4));
    EXPECT_EQ(rt.PixelAt(2, 1), Rgba8(1, 2, 3, 4));
    // Row 1 (the bottom row), column 2 sits at byte (1 * 3 + 2) * 4.
    rt.pixels()[(1 * 3 + 2) * 4] = 200;
    EXPECT_EQ(rt.PixelAt(2, 1), Rgba8(200, 2, 3, 4));
    EXPECT_EQ(rt.PixelAt(2, 0), Rgba8(1, 2, 3, 4));
    EXPECT_EQ(rt.PixelAt(3, 0), Rgba8());  // outside
    EXPECT_EQ(rt.PixelAt(0, -1), Rgba8());

    // Read into a texture, the top row lands at the texture's top (y = height - 1).
    Texture2D t(3, 2, PixelFormat::Rgba8888, false);
    t.CopyFromTopRowFirst(rt.pixels(), rt.width(), rt.height(), 0, 0, 3, 2, 0, 0);
    // Texture rows count from the bottom, so row 1 of the target becomes y = 2 - 1 - 1 = 0, and
    // the changed byte shows up there.
    EXPECT_EQ(Rgba8(t.GetPixel(2, 0)).r, 200);
    EXPECT_EQ(Rgba8(t.GetPixel(2, 1)).r, 1);
}

TEST_F(RenderTextureTest, PoolReusesReleasedTexturesOfTheSameDescription) {
    RenderTexture* a = RenderTexture::GetTemporary(64, 32, 24);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isTemporary());
    EXPECT_TRUE(AssetStore::Owns(a));
    RenderTexture* b = RenderTexture::GetTemporary(64, 32, 24);
    EXPECT_NE(a, b);  // a is still in use
    RenderTexture::ReleaseTemporary(a);
    // If the second release counted, a could stand in the pool twice and be handed to two callers
    // at once.
    RenderTexture::ReleaseTemporary(a);  // twice: ignored

    // Every field of the description must match.
    struct Desc {
        int w, h, depth;
        RenderTargetFormat format;
    };
    // Each differs from a in one respect: width and height swapped (same pixel count), no depth,
    // another format. a is free all the while, so a loose match would return it.
    for (const Desc& d : {Desc{32, 64, 24, RenderTargetFormat::Rgba8888}, Desc{64, 32, 0, RenderTargetFormat::Rgba8888},
                          Desc{64, 32, 24, RenderTargetFormat::RgbaHalf}}) {
        RenderTexture* other = RenderTexture::GetTemporary(d.w, d.h, d.depth, d.format);
        EXPECT_NE(other, a);
        RenderTexture::ReleaseTemporary(other);
    }
    a->pixels()[0] = 77;
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, 24), a);
    EXPECT_EQ(a->pixels()[0], 77);  // pixels are kept
    // The count covers textures in use as well as released ones: a, b and the three made in the
    // loop.
    EXPECT_EQ(RenderTexture::temporaryCount(), 5u);

    // The texture released first is handed out first.
    RenderTexture::ReleaseTemporary(b);
    // b goes back before a although a was made first, so the order of release decides, not the
    // order of creation.
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, 24), b);
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, 24), a);
}

TEST_F(RenderTextureTest, ReleasingOthersIsIgnoredAndFreeingDropsOnlyReleasedOnes) {
    RenderTexture own(8, 8);
    RenderTexture::ReleaseTemporary(&own);
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0u);

    RenderTexture* held = RenderTexture::GetTemporary(8, 8);
    RenderTexture* released = RenderTexture::GetTemporary(8, 8);
    // The Ref reads null once its texture is destroyed, so the test can check that without
    // touching the raw pointer.
    Ref<RenderTexture> releasedRef(released);
    RenderTexture::ReleaseTemporary(released);
    RenderTexture::FreeReleasedTemporaries();
    EXPECT_EQ(releasedRef, nullptr);
    EXPECT_EQ(RenderTexture::temporaryCount(), 1u);
    // held is still in use and the released one is gone, so this call makes a new texture and
    // brings the count to 2; destroying held then takes it back to 1.
    EXPECT_NE(RenderTexture::GetTemporary(8, 8), held);

    // A pool texture destroyed by someone else leaves the pool.
    Object::DestroyNow(held);
    EXPECT_EQ(RenderTexture::temporaryCount(), 1u);
}

TEST_F(RenderTextureTest, ReleasedTexturesIdleForTooManyFramesAreFreed) {
    Player player;
    player.Step(0.02f);
    RenderTexture* rt = RenderTexture::GetTemporary(16, 16);
    Ref<RenderTexture> ref(rt);
    RenderTexture::ReleaseTemporary(rt);
    for (int i = 0; i < RenderTexture::kTemporaryIdleFrames; ++i) player.Step(0.02f);
    EXPECT_EQ(RenderTexture::temporaryCount(), 1u);  // idle for exactly the limit: kept
    EXPECT_EQ(RenderTexture::GetTemporary(16, 16), rt);
    RenderTexture::ReleaseTemporary(rt);
    // With <= this loop runs one step more than the one above, which takes the texture just past
    // the idle limit.
    for (int i = 0; i <= RenderTexture::kTemporaryIdleFrames; ++i) player.Step(0.02f);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0u);
    EXPECT_EQ(ref, nullptr);
}

}  // namespace
}  // namespace engine
