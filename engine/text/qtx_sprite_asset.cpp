/*
 * Keeps sprites in an append-only list and resolves an index or a name across linked assets. Both
 * FindSprite overloads wrap the asset's own lookup in a function and pass it to one shared search,
 * which tries the asset's tree first and the global default's second. The result holds a copy of
 * the sprite and a reference to the asset that had it.
 */
#include "engine/text/qtx_sprite_asset.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"

namespace engine::text {

namespace {

Ref<QtxSpriteAsset>& DefaultSlot() {
    static Ref<QtxSpriteAsset> slot;
    return slot;
}

// Depth-first over `asset` and its fallbacks; `visited` keeps each asset to one visit.
const QtxSpriteAsset* Search(const QtxSpriteAsset* asset, const std::function<const QtxSprite*(const QtxSpriteAsset&)>& find,
                             std::vector<const QtxSpriteAsset*>& visited, const QtxSprite*& out) {
    if (!asset || asset->IsDestroyed()) return nullptr;
    if (std::find(visited.begin(), visited.end(), asset) != visited.end()) return nullptr;
    visited.push_back(asset);
    if (const QtxSprite* s = find(*asset)) {
        out = s;
        return asset;
    }
    for (const Ref<QtxSpriteAsset>& f : asset->fallbacks())
        if (const QtxSpriteAsset* hit = Search(f.get(), find, visited, out)) return hit;
    return nullptr;
}

QtxSpriteAsset::Found Lookup(const QtxSpriteAsset& self, const std::function<const QtxSprite*(const QtxSpriteAsset&)>& find) {
    std::vector<const QtxSpriteAsset*> visited;
    const QtxSprite* sprite = nullptr;
    const QtxSpriteAsset* where = Search(&self, find, visited, sprite);
    // The visited list carries over, so assets that already missed are not tried again. The
    // default is only asked for, and so only made, after a miss.
    if (!where) where = Search(QtxSpriteAsset::GlobalDefault(), find, visited, sprite);
    QtxSpriteAsset::Found found;
    if (where && sprite) {
        // Copied out because the pointer leads into the asset's vector, which a later AddSprite
        // may move.
        found.sprite = *sprite;
        found.asset = Ref<QtxSpriteAsset>(const_cast<QtxSpriteAsset*>(where));
    }
    return found;
}

}  // namespace

QtxSpriteAsset* QtxSpriteAsset::Create(std::string name, Texture2D* texture) {
    return AssetStore::Create<QtxSpriteAsset>(std::move(name), texture);
}

QtxSpriteAsset::QtxSpriteAsset(std::string name, Texture2D* texture) : Object(std::move(name)), texture_(texture) {}

int QtxSpriteAsset::AddSprite(std::string name, Rect rect, float advance) {
    QtxSprite s;
    s.name = std::move(name);
    // The count before the append, so the first sprite gets 0 and an index equals the position
    // SpriteAt reads.
    s.index = spriteCount();
    s.rect = rect;
    s.advance = advance;
    sprites_.push_back(std::move(s));
    return sprites_.back().index;
}

const QtxSprite* QtxSpriteAsset::SpriteAt(int index) const {
    if (index < 0 || index >= spriteCount()) return nullptr;
    return &sprites_[static_cast<std::size_t>(index)];
}

const QtxSprite* QtxSpriteAsset::SpriteNamed(std::string_view name) const {
    for (const QtxSprite& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

QtxSpriteAsset::Found QtxSpriteAsset::FindSprite(int index) const {
    // The index is tried unchanged in each asset's own list: 5 misses in an asset of three sprites
    // and can still hit in a fallback of six.
    return Lookup(*this, [index](const QtxSpriteAsset& a) { return a.SpriteAt(index); });
}

QtxSpriteAsset::Found QtxSpriteAsset::FindSprite(std::string_view name) const {
    return Lookup(*this, [name](const QtxSpriteAsset& a) { return a.SpriteNamed(name); });
}

QtxSpriteAsset* QtxSpriteAsset::GlobalDefault() {
    // Held by reference so the assignment below fills the static slot itself and later calls
    // return the same asset.
    Ref<QtxSpriteAsset>& slot = DefaultSlot();
    if (!slot) slot = Ref<QtxSpriteAsset>(Create("Default Sprite Asset"));
    return slot.get();
}

void QtxSpriteAsset::SetGlobalDefault(QtxSpriteAsset* asset) { DefaultSlot() = Ref<QtxSpriteAsset>(asset); }

}  // namespace engine::text
