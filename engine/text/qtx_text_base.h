#pragma once
// The distance-field text: what the UI text (QtxUIText, in a canvas) and the world-space text
// (QtxWorldText) share. It lays its string out with the toolkit's text generator (line breaks,
// wrapping, alignment, rich-text styles; see engine/ui/text_generator.h) and draws with the
// built-in font's full atlas (engine/render/glyph_atlas.h), so characters the font lacks draw as
// fallback boxes. In rich text it also knows inline sprites and links (engine/ui/rich_text.h).
//
// Characters. Every character of the text without its tags has an index, spaces, line breaks and
// sprites included (a sprite takes one index); textInfo() lists them with their quad corners in
// the object's local space (lower-left, upper-left, upper-right, lower-right; for spaces and line
// breaks the box of their advance; all zero for characters cut away by vertical clipping).
//
// Sprites. A sprite tag shows its sprite from spriteAsset() (the global default when null), found
// as the asset's lookup says (qtx_sprite_asset.h). It stands on the baseline like a glyph of the
// current size: as high as the size, as wide as its rectangle's aspect says, and moves the text
// on by its advance. A sprite that is not found keeps its index but takes no room and draws
// nothing. Sprites are white, with the text colour's alpha.
//
// Links. links() lists the <link> runs in order: index, id, first character and length (in the
// character indices above) and their text. FindLinkAt tests a screen point against the boxes of
// each link's characters and returns the first link hit, or -1.
//
// Per-character scale: set_glyphScale scales one character's quad about its centre in the mesh
// (1 is the normal size), so a tween::GlyphAnimator can animate single characters. Scales go
// back to 1 when the text changes. The layout is made again when the text, a setting or the
// rectangle changes (what textInfo() and links() return stays valid until then); a sprite asset
// that changes afterwards is seen at the next text change or Refresh(). Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/text/qtx_sprite_asset.h"
#include "engine/tween/glyph_animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_generator.h"

namespace engine {
class Camera;
}  // namespace engine

namespace engine::text {

struct QtxCharInfo {
    int index = 0;
    char32_t character = 0;  // ui::kQuadPlaceholder for a sprite
    bool visible = false;    // draws something (a glyph, or a sprite that was found)
    bool isSprite = false;
    int spriteIndex = -1;  // the found sprite's index in its asset
    int lineNumber = -1;   // -1 when clipped away
    int linkIndex = -1;    // the link it belongs to
    std::array<Vector3, 4> corners{};
};

struct QtxLinkInfo {
    int index = 0;
    std::string id;
    int firstCharacterIndex = 0;
    int length = 0;
    std::string text;  // its characters (sprites left out), UTF-8
};

class QtxTextBase : public ui::Graphic, public ui::LayoutSource, public tween::GlyphScaleSink {
public:
    ~QtxTextBase() override;

    const std::string& text() const noexcept { return text_; }
    void set_text(std::string t);
    float fontSize() const noexcept { return settings_.fontSize; }
    // Kept in [0, 1000]; non-finite values are ignored.
    void set_fontSize(float s);
    ui::Alignment alignment() const noexcept { return settings_.alignment; }
    void set_alignment(ui::Alignment a);
    bool richText() const noexcept { return settings_.richText; }
    void set_richText(bool v);
    // Wrap at the layout width (otherwise lines run past it).
    bool wrap() const noexcept { return settings_.wrap; }
    void set_wrap(bool v);
    // Null: the global default.
    QtxSpriteAsset* spriteAsset() const noexcept { return sprite_asset_.get(); }
    void set_spriteAsset(QtxSpriteAsset* asset);
    // The asset sprites come from: spriteAsset(), or the global default.
    QtxSpriteAsset* usedSpriteAsset() const;
    // Lays out again now (after a sprite asset changed).
    void Refresh();

    int characterCount() const { return static_cast<int>(Built().chars.size()); }
    const std::vector<QtxCharInfo>& textInfo() const { return Built().chars; }
    const std::vector<QtxLinkInfo>& links() const { return Built().links; }
    int linkCount() const { return static_cast<int>(Built().links.size()); }
    // Null for an index out of range.
    const QtxLinkInfo* LinkAt(int index) const;
    // The link under a screen point as `camera` sees it; -1 when none. Without a camera the
    // point is in world units seen straight along +Z (an overlay canvas: screen pixels).
    int FindLinkAt(Vector2 screenPoint, const Camera* camera) const;

    // Box around the drawn characters and sprites, in the object's space (empty at the layout's
    // origin when nothing draws) and in world space.
    Bounds LocalBounds() const { return Built().bounds; }
    Bounds WorldBounds() const;

    // tween::GlyphScaleSink
    int glyphCount() const override { return characterCount(); }
    float glyphScale(int index) const override;
    void set_glyphScale(int index, float scale) override;

    // ui::LayoutSource: the preferred size of the text (width unwrapped, height at the width).
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override { return preferred_.x; }
    float preferredHeight() const override { return preferred_.y; }
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    void GatherHorizontal() override;
    void GatherVertical() override;
    ui::LayoutSource* layoutSource() override { return this; }

    // The font atlas, with the textures of the shown sprites stacked above it when there are any.
    Texture2D* mainTexture() const override;

protected:
    QtxTextBase();
    QtxTextBase(const QtxTextBase& other);
    void BuildMesh(ui::MeshBuilder& mb) override;
    // The area the text is laid out in (width 0: no wrapping) and where the local origin sits in
    // it (0..1 each way).
    virtual Vector2 LayoutExtents() const = 0;
    virtual Vector2 LayoutPivot() const = 0;
    // The layout or its area may have changed.
    void Changed();

private:
    struct SpriteUse {
        QtxSprite sprite;
        Ref<QtxSpriteAsset> asset;
        int sheet = -1;  // which stacked texture draws it
    };
    struct Sheet {
        Ref<Texture2D> texture;
        int x = 0, y = 0, width = 0, height = 0;  // its place in the stacked texture
    };
    struct Layout {
        bool valid = false;
        std::string text;
        ui::TextSettings settings;
        ui::StyledText styled;
        ui::TextLayout layout;
        std::vector<int> quadOfChar;       // index into styled.quads, or -1
        std::vector<SpriteUse> sprites;    // one per styled.quads entry (asset null: not shown)
        std::vector<int> glyphVertex;      // first generator vertex of each char, or -1
        std::vector<QtxCharInfo> chars;
        std::vector<QtxLinkInfo> links;
        std::vector<Sheet> sheets;
        int stackedWidth = 0, stackedHeight = 0;
        Bounds bounds;
    };
    const Layout& Built() const;
    ui::TextSettings SettingsNow() const;
    ui::StyledText Scan(const ui::TextSettings& s, std::vector<SpriteUse>& sprites) const;
    Vector2 AtlasUv(Vector2 fullAtlasUv) const;
    Vector2 SheetUv(int sheet, Vector2 texel) const;

    std::string text_;
    ui::TextSettings settings_;
    Ref<QtxSpriteAsset> sprite_asset_;
    std::vector<float> scales_;
    Vector2 preferred_{0, 0};
    mutable Layout built_;
    // What the kept mesh's texture coordinates point into (from its build).
    std::vector<Sheet> mesh_sheets_;
    int mesh_width_ = 0, mesh_height_ = 0;
    mutable std::unique_ptr<Texture2D> stacked_;
};

}  // namespace engine::text
