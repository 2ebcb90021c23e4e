#pragma once
// Sprite assets of the distance-field text: one texture and a list of named sprites, each a
// rectangle of that texture, that texts show inline through sprite tags (rich_text.h).
//
// A lookup by index or by name searches the asset itself, then its fallback assets depth-first
// in list order (each asset once, so a cycle of fallbacks ends), then the global default asset
// and its fallbacks. Fallbacks are weak: a destroyed asset in the list is passed over.
//
// The global default lives in the asset store: it keeps its identity for as long as the store
// keeps it (callers may change its fallbacks but not replace it), and a cleared store (tests)
// makes a fresh, empty one on the next use. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"
#include "engine/object/object.h"


namespace engine::text {

struct QtxSprite {
    std::string name;
    int index = 0;      // its place in the asset's list
    Rect rect;          // in texture pixels from the texture's lower-left corner
    float advance = 0;  // how far the text moves on, in the same pixels (the width when 0)
};

class QtxSpriteAsset : public Object {
public:
    // Made in and owned by the asset store.
    static QtxSpriteAsset* Create(std::string name, Texture2D* texture = nullptr);
    explicit QtxSpriteAsset(std::string name = "Sprite Asset", Texture2D* texture = nullptr);

    Texture2D* texture() const noexcept { return texture_.get(); }
    void set_texture(Texture2D* t) { texture_ = Ref<Texture2D>(t); }

    // Appends a sprite; returns its index. A rectangle with no area is kept but draws nothing.
    int AddSprite(std::string name, Rect rect, float advance = 0);
    const std::vector<QtxSprite>& sprites() const noexcept { return sprites_; }
    int spriteCount() const noexcept { return static_cast<int>(sprites_.size()); }
    // This asset only; null when absent. The first sprite of a name wins.
    const QtxSprite* SpriteAt(int index) const;
    const QtxSprite* SpriteNamed(std::string_view name) const;

    std::vector<Ref<QtxSpriteAsset>>& fallbacks() noexcept { return fallbacks_; }
    const std::vector<Ref<QtxSpriteAsset>>& fallbacks() const noexcept { return fallbacks_; }

    struct Found {
        QtxSprite sprite;
        Ref<QtxSpriteAsset> asset;  // where it was found (its texture draws it)
        explicit operator bool() const noexcept { return asset.alive(); }
    };
    // The search order at the top of this file.
    Found FindSprite(int index) const;
    Found FindSprite(std::string_view name) const;

    // The one process-wide default (made on first use).
    static QtxSpriteAsset* GlobalDefault();
    // Puts `asset` in the default's place (tests); null makes a fresh one on the next use.
    static void SetGlobalDefault(QtxSpriteAsset* asset);

private:
    Ref<Texture2D> texture_;
    std::vector<QtxSprite> sprites_;
    std::vector<Ref<QtxSpriteAsset>> fallbacks_;
};

}  // namespace engine::text
