/*
 * Checks how QtxSpriteAsset resolves a sprite by name or index: the asset itself, then its
 * fallbacks depth first, then the global default. SpriteLookup builds a small graph of assets,
 * with a cycle in it, before each of its tests. The global default is shared state that the
 * fixture adds to and that AssetStore::Clear replaces. The remaining tests cover that default's
 * lifetime and the handling of repeated names.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_store.h"
#include "engine/text/qtx_sprite_asset.h"

namespace engine::text {
namespace {

// The order of the names fixes the sprite indices that the index tests rely on; the rects sit side
// by side, 8 apart.
QtxSpriteAsset* AssetWith(const char* asset, std::initializer_list<const char*> sprites) {
    QtxSpriteAsset* a = QtxSpriteAsset::Create(asset);
    float x = 0;
    for (const char* s : sprites) {
        a->AddSprite(s, {x, 0, 8, 8});
        x += 8;
    }
    return a;
}

// own: a, shared; its fallbacks: first (b, then its own fallback deep: c) and second (c, shared);
// the global default: d, shared. deep falls back to own again (a cycle).
class SpriteLookup : public testing::Test {
protected:
    void SetUp() override {
        own = AssetWith("own", {"a", "shared"});
        first = AssetWith("first", {"b"});
        deep = AssetWith("deep", {"c", "x", "y"});
        second = AssetWith("second", {"c", "shared"});
        // The order matters: c is in both deep and second, and deep is reached first through
        // first.
        own->fallbacks() = {first, second};
        first->fallbacks() = {deep};
        // Closes the loop own, first, deep, own, so a search that forgot where it had been would
        // not end.
        deep->fallbacks() = {own};
        global = QtxSpriteAsset::GlobalDefault();
        global->AddSprite("d", {0, 0, 4, 4});
        global->AddSprite("shared", {0, 0, 4, 4});
    }
    QtxSpriteAsset *own, *first, *deep, *second, *global;
};

// The c case tells the orders apart: a breadth-first search would reach second before deep.
TEST_F(SpriteLookup, ByNameSearchesTheAssetThenFallbacksDepthFirstThenTheDefault) {
    struct Case {
        const char* name;
        QtxSpriteAsset* where;
    } cases[] = {{"a", own}, {"shared", own}, {"b", first}, {"c", deep}, {"x", deep}, {"d", global}};
    for (const Case& c : cases) {
        QtxSpriteAsset::Found f = own->FindSprite(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f.asset.get(), c.where) << c.name;
        EXPECT_EQ(f.sprite.name, c.name);
    }
    // A missing name makes the search go through the whole graph, including the cycle, and still
    // finish.
    EXPECT_FALSE(own->FindSprite("missing"));
    // From the second asset: its own first, then the default.
    EXPECT_EQ(second->FindSprite("shared").asset.get(), second);
    EXPECT_EQ(second->FindSprite("d").asset.get(), global);
    // Fallbacks work one way: own lists second, but second does not lead back to own.
    EXPECT_FALSE(second->FindSprite("a"));
}

TEST_F(SpriteLookup, ByIndexFollowsTheSameOrder) {
    EXPECT_EQ(own->FindSprite(1).asset.get(), own);
    // An index is not a running total over the chain. Each asset is asked for its own index 2, and
    // deep is the first to have one.
    QtxSpriteAsset::Found f = own->FindSprite(2);  // own has two, first one, deep three
    ASSERT_TRUE(f);
    EXPECT_EQ(f.asset.get(), deep);
    EXPECT_EQ(f.sprite.name, "y");
    EXPECT_EQ(f.sprite.index, 2);
    // An asset needs four sprites to answer index 3, and SetUp gives none more than three.
    EXPECT_FALSE(own->FindSprite(3));
    EXPECT_FALSE(own->FindSprite(-1));
}

TEST_F(SpriteLookup, DestroyedFallbacksArePassedOver) {
    // Destroying first also cuts the path to deep, so c now comes from second and b is gone,
    // although own still lists the dead entry.
    Object::DestroyNow(first);
    EXPECT_EQ(own->FindSprite("c").asset.get(), second);
    EXPECT_FALSE(own->FindSprite("b"));
}

TEST(SpriteAssetDefault, KeepsItsIdentityUntilTheStoreIsCleared) {
    QtxSpriteAsset* d = QtxSpriteAsset::GlobalDefault();
    ASSERT_NE(d, nullptr);
    // The id is kept rather than the pointer, since a later object could be created at the same
    // address.
    int id = d->instanceId();
    d->fallbacks().push_back(QtxSpriteAsset::Create("extra"));
    EXPECT_EQ(QtxSpriteAsset::GlobalDefault()->instanceId(), id);
    // The list added through one call is seen through the next, so both calls reach the same
    // object.
    EXPECT_EQ(QtxSpriteAsset::GlobalDefault()->fallbacks().size(), 1u);

    AssetStore::Clear();
    QtxSpriteAsset* fresh = QtxSpriteAsset::GlobalDefault();
    EXPECT_NE(fresh->instanceId(), id);
    EXPECT_TRUE(fresh->fallbacks().empty());
    EXPECT_EQ(fresh->spriteCount(), 0);

    QtxSpriteAsset* mine = QtxSpriteAsset::Create("mine");
    QtxSpriteAsset::SetGlobalDefault(mine);
    EXPECT_EQ(QtxSpriteAsset::GlobalDefault(), mine);
    // Setting null drops mine, and the next request yields a different default.
    QtxSpriteAsset::SetGlobalDefault(nullptr);
    EXPECT_NE(QtxSpriteAsset::GlobalDefault(), mine);
}

TEST(SpriteAsset, ListsSpritesByIndexAndName) {
    QtxSpriteAsset* a = QtxSpriteAsset::Create("digits");
    // AddSprite returns the index it gave, counting up from 0.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a->AddSprite(std::to_string(i), {i * 10.0f, 0, 10, 16}), i);
    a->AddSprite("5", {0, 0, 1, 1});  // a repeated name: the first one wins
    // The repeated name still takes a slot of its own, index 10, but the lookup by name keeps
    // answering with index 5.
    EXPECT_EQ(a->spriteCount(), 11);
    ASSERT_NE(a->SpriteAt(7), nullptr);
    EXPECT_EQ(a->SpriteAt(7)->name, "7");
    EXPECT_FLOAT_EQ(a->SpriteAt(7)->rect.x, 70);
    EXPECT_EQ(a->SpriteNamed("5")->index, 5);
    // One past the last index, 10, gives null.
    EXPECT_EQ(a->SpriteAt(11), nullptr);
    EXPECT_EQ(a->SpriteNamed("none"), nullptr);
}

}  // namespace
}  // namespace engine::text
