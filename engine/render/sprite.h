#pragma once
// Sprites: a rectangle of a texture with a pivot, a pixels-per-unit scale and a border for
// nine-slice drawing; and the renderer that draws one in the 3D scene.
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture2D;

class Sprite : public Object {
public:
    // `rect` in texture pixels from the texture's lower-left corner; `pivot` normalised in the rect;
    // `border` left, bottom, right, top in pixels. Made in and owned by the asset store.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                          Vector4 border = {});
    Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border);

    Texture2D* texture() const noexcept;
    Rect rect() const noexcept { return rect_; }
    Vector2 pivot() const noexcept { return pivot_; }
    float pixelsPerUnit() const noexcept { return ppu_; }
    Vector4 border() const noexcept { return border_; }
    // Size in world units (rect size / pixels per unit).
    Vector2 size() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    // The rect as texture coordinates (0..1); the whole 0..1 square without a texture.
    Rect uvRect() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float ppu_;
    Vector4 border_;
};

enum class SpriteDrawMode { Simple = 0, Sliced = 1 };

// Draws its sprite in the object's XY plane, front face towards -Z, with the sprite's pivot at the
// object's origin. Simple: the sprite's own size. Sliced: `size`, with the border parts kept at
// their own size (shrunk evenly when `size` is smaller than the borders) and the middle parts
// stretched. The sprite's texture replaces the material's main texture; `color` multiplies the
// vertices; flips mirror around the pivot.
class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
public:
    SpriteRenderer() = default;
    Sprite* sprite() const noexcept { return sprite_.get(); }
    void set_sprite(Sprite* s) { sprite_ = Ref<Sprite>(s); }
    Color color() const noexcept { return color_; }
    void set_color(Color c) noexcept { color_ = c; }
    bool flipX() const noexcept { return flip_x_; }
    void set_flipX(bool on) noexcept { flip_x_ = on; }
    bool flipY() const noexcept { return flip_y_; }
    void set_flipY(bool on) noexcept { flip_y_ = on; }
    SpriteDrawMode drawMode() const noexcept { return mode_; }
    void set_drawMode(SpriteDrawMode m) noexcept { mode_ = m; }
    // Size in world units for Sliced drawing; the sprite's size otherwise.
    Vector2 size() const;
    void set_size(Vector2 s) noexcept { size_ = s; }

    Bounds localBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;
    void AdjustDrawState(int slot, RasterState& state) const override;

private:
    Ref<Sprite> sprite_;
    Color color_{1, 1, 1, 1};
    bool flip_x_ = false;
    bool flip_y_ = false;
    SpriteDrawMode mode_ = SpriteDrawMode::Simple;
    Vector2 size_{1, 1};
};

}  // namespace engine
