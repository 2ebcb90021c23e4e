#pragma once
// Pictures: an Image draws a sprite (simple, nine-sliced, tiled or partly filled); a
// TextureImage draws a whole texture through a UV rectangle.
//
// Units: the canvas counts 100 sprite pixels per unit as "one pixel", so an image's
// pixelsPerUnit() is the sprite's pixels per unit / 100 times the multiplier, and its native
// size is the sprite's pixel size divided by that. Sliced and tiled images keep the sprite's
// borders at that scale; borders larger than the rectangle shrink evenly.
//
// Filled images: fillAmount (0..1) of the picture is drawn. Horizontal (origin 0 left, 1 right),
// Vertical (0 bottom, 1 top); the radial kinds sweep an angle around a centre, in the picture's
// normalised space (so half of Radial90 always cuts along the diagonal): Radial90 around a
// corner (origin 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right), Radial180 around the
// middle of an edge (0 bottom, 1 left, 2 top, 3 right), Radial360 around the centre starting
// towards an edge (0 bottom, 1 right, 2 top, 3 left). Each covered quarter is one quad of four
// vertices (a cut quarter repeats its last vertex).
#include "engine/math/rect.h"
#include "engine/assets/texture2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class Image : public Cloneable<Image, Graphic>, public LayoutSource {
public:
    enum class Kind { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Sprite* sprite() const noexcept { return sprite_.get(); }
    void set_sprite(Sprite* s);
    Kind kind() const noexcept { return kind_; }
    void set_kind(Kind k);
    FillMethod fillMethod() const noexcept { return fill_method_; }
    void set_fillMethod(FillMethod m);
    float fillAmount() const noexcept { return fill_amount_; }
    // Kept in [0, 1]; NaN counts as 0.
    void set_fillAmount(float a);
    int fillOrigin() const noexcept { return fill_origin_; }
    // 0..3 (taken modulo 4; Horizontal and Vertical use 0 and 1).
    void set_fillOrigin(int o);
    bool fillClockwise() const noexcept { return clockwise_; }
    void set_fillClockwise(bool v);
    // Sliced: whether the middle part is drawn.
    bool fillCenter() const noexcept { return fill_center_; }
    void set_fillCenter(bool v);
    // Simple and filled: the picture keeps the sprite's aspect inside the rectangle.
    bool preserveAspect() const noexcept { return preserve_aspect_; }
    void set_preserveAspect(bool v);
    float pixelsPerUnitMultiplier() const noexcept { return ppu_multiplier_; }
    // At least 0.01.
    void set_pixelsPerUnitMultiplier(float m);
    float pixelsPerUnit() const;

    // Sets the rectangle's size to the sprite's native size (nothing without a sprite).
    void SetNativeSize();

    Texture2D* mainTexture() const override;

    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override;
    float preferredHeight() const override;
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    LayoutSource* layoutSource() override { return this; }

protected:
    void BuildMesh(MeshBuilder& mb) override;

private:
    Rect DrawRect() const;
    void BuildSliced(MeshBuilder& mb, Rect r) const;
    void BuildTiled(MeshBuilder& mb, Rect r) const;
    void BuildFilled(MeshBuilder& mb, Rect r) const;
    Ref<Sprite> sprite_;
    Kind kind_ = Kind::Simple;
    FillMethod fill_method_ = FillMethod::Radial360;
    float fill_amount_ = 1;
    int fill_origin_ = 0;
    bool clockwise_ = true;
    bool fill_center_ = true;
    bool preserve_aspect_ = false;
    float ppu_multiplier_ = 1;
};

class TextureImage : public Cloneable<TextureImage, Graphic> {
public:
    Texture2D* texture() const noexcept { return texture_.get(); }
    void set_texture(Texture2D* t);
    // The part of the texture shown, in texture coordinates (default the whole 0..1 square).
    Rect uvRect() const noexcept { return uv_; }
    void set_uvRect(Rect r);
    // Sizes the rectangle to the texture's pixel size times the uv rectangle's size.
    void SetNativeSize();
    Texture2D* mainTexture() const override { return texture_.get(); }

protected:
    void BuildMesh(MeshBuilder& mb) override;

private:
    Ref<Texture2D> texture_;
    Rect uv_{0, 0, 1, 1};
};

}  // namespace engine::ui
