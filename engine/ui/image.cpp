/*
 * Turns sprites and textures into quads for the graphic rebuild. Setters store a value and mark
 * the vertices dirty, and also the layout where the preferred size may change. BuildMesh then
 * takes the rectangle from DrawRect and picks a builder by kind. Sliced and tiled images work in
 * local units scaled by pixelsPerUnit, while filled images are cut in a unit square that is mapped
 * onto both the rectangle and the UVs. TextureImage skips all this and emits one quad.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture2d.h"
#include "engine/math/math_util.h"

namespace engine::ui {

namespace {

constexpr float kReferencePixelsPerUnit = 100.0f;
// More tiles than this draw one stretched quad instead (a tiny sprite on a huge rectangle).
constexpr int kMaxTiles = 16384;

// Used with the same n for the position and for the UV, so a cut removes part of the picture
// instead of squeezing it.
Vector2 MapInto(Rect r, Vector2 n) { return {r.x + r.width * n.x, r.y + r.height * n.y}; }

// Texture coordinates of the sprite's rect and of its inner (border-less) rect.
void SpriteUvs(const Sprite* s, Rect& outer, Rect& inner) {
    outer = s ? s->uvRect() : Rect(0, 0, 1, 1);
    inner = outer;
    if (!s) return;
    Rect pr = s->rect();
    Vector4 b = s->border();
    if (pr.width <= 0 || pr.height <= 0) return;
    // UV distance per sprite pixel. A sprite 64 pixels wide covering u 0..0.5 with a 16 pixel left
    // border has its inner edge at 0.5 / 64 * 16 = 0.125 from the outer one.
    float fx = outer.width / pr.width, fy = outer.height / pr.height;
    inner = Rect::FromEdges(outer.x + b.x * fx, outer.y + b.y * fy, outer.x + outer.width - b.z * fx,
                            outer.y + outer.height - b.w * fy);
}

void AddPolygon(MeshBuilder& mb, const std::array<Vector2, 4>& n, Rect r, Rect uv, Rgba8 c) {
    std::array<Vertex, 4> v;
    for (int i = 0; i < 4; ++i) {
        Vector2 p = MapInto(r, n[i]);
        v[i] = Vertex{{p.x, p.y, 0}, c, MapInto(uv, n[i]), {}};
    }
    mb.AddQuad(v);
}

// With y up, (0, 1) turns to (1, 0) clockwise and to (-1, 0) counter-clockwise.
Vector2 TurnClockwise(Vector2 d) { return {d.y, -d.x}; }
Vector2 TurnCounter(Vector2 d) { return {-d.y, d.x}; }

// Distance from c (normalised space) to the unit square's edge along the axis direction d.
float Reach(Vector2 c, Vector2 d) {
    // Expects d to be a unit axis direction. From (0.5, 0) the reach is 1 upwards and 0.5 to the
    // left.
    if (d.x > 0.5f) return 1 - c.x;
    if (d.x < -0.5f) return c.x;
    if (d.y > 0.5f) return 1 - c.y;
    return c.y;
}

// One quarter around `c` between the axis directions a (start) and b (swept towards), filled to
// the fraction t of its 90 degrees; the cut runs through the quarter's own unit square.
void AddQuarter(MeshBuilder& mb, Vector2 c, Vector2 a, Vector2 b, float t, Rect r, Rect uv, Rgba8 col) {
    if (t <= 0) return;
    // U and V are the quarter's two edges from the centre to the picture's border. In their
    // coordinates the quarter is a unit square, whatever its real proportions.
    Vector2 U = a * Reach(c, a), V = b * Reach(c, b);
    if (U.lengthSquared() <= 0 || V.lengthSquared() <= 0) return;
    auto at = [&](float s, float q) { return c + U * s + V * q; };
    std::array<Vector2, 4> n;
    if (t >= 1) {
        n = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    } else {
        float phi = t * 90.0f * MathUtil::kRadPerDeg;
        // Up to 45 degrees the cut leaves through the side opposite V's edge, at height tan(phi);
        // beyond that it leaves through the other side, at 1 / tan(phi). For t = 0.25 the cut ends
        // at (1, 0.414), for t = 0.75 at (0.414, 1), and at t = 0.5 it meets the corner (1, 1).
        if (t <= 0.5f) {
            float y = std::tan(phi);
            n = {at(0, 0), at(1, 0), at(1, y), at(1, y)};
        } else {
            float x = 1.0f / std::tan(phi);
            n = {at(0, 0), at(1, 0), at(1, 1), at(x, 1)};
        }
    }
    // Keep the winding of the builder's quads (front towards -Z) whichever way the quarter turns.
    Vector2 e1 = n[1] - n[0], e2 = n[2] - n[0];
    // A positive cross product means counter-clockwise, so the order is reversed around the centre
    // vertex. Lower-left sweeping right to up gives +1 and is flipped; up to right gives -1 and
    // stays.
    if (e1.x * e2.y - e1.y * e2.x > 0) n = {n[0], n[3], n[2], n[1]};
    AddPolygon(mb, n, r, uv, col);
}

}  // namespace

void Image::set_sprite(Sprite* s) {
    if (sprite_.get() == s) return;
    sprite_ = Ref<Sprite>(s);
    // The preferred size comes from the sprite, so the layout is marked along with the vertices.
    SetAllDirty();
}
void Image::set_kind(Kind k) {
    if (kind_ == k) return;
    kind_ = k;
    SetAllDirty();
}
void Image::set_fillMethod(FillMethod m) {
    if (fill_method_ == m) return;
    fill_method_ = m;
    SetVerticesDirty();
}
void Image::set_fillAmount(float a) {
    float v = std::isnan(a) ? 0.0f : MathUtil::Clamp01(a);
    // Compared after clamping, so going from 1.5 to 2 causes no rebuild.
    if (v == fill_amount_) return;
    fill_amount_ = v;
    SetVerticesDirty();
}
void Image::set_fillOrigin(int o) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives 3.
    // BuildFilled indexes its four-entry tables with this value, so it must stay in 0..3.
    int v = ((o % 4) + 4) % 4;
    if (v == fill_origin_) return;
    fill_origin_ = v;
    SetVerticesDirty();
}
void Image::set_fillClockwise(bool v) {
    if (clockwise_ == v) return;
    clockwise_ = v;
    SetVerticesDirty();
}
void Image::set_fillCenter(bool v) {
    if (fill_center_ == v) return;
    fill_center_ = v;
    SetVerticesDirty();
}
void Image::set_preserveAspect(bool v) {
    if (preserve_aspect_ == v) return;
    preserve_aspect_ = v;
    SetVerticesDirty();
}
void Image::set_pixelsPerUnitMultiplier(float m) {
    // Keeps the multiplier finite and above zero, since the preferred size divides by it.
    ppu_multiplier_ = std::isfinite(m) ? std::max(0.01f, m) : 1.0f;
    SetAllDirty();
}

float Image::pixelsPerUnit() const {
    float sp = sprite_ ? sprite_->pixelsPerUnit() : kReferencePixelsPerUnit;
    // A sprite with 200 pixels per unit and multiplier 1 gives 2, so 64 sprite pixels become 32
    // units.
    return sp / kReferencePixelsPerUnit * ppu_multiplier_;
}

Texture2D* Image::mainTexture() const { return sprite_ ? sprite_->texture() : nullptr; }

float Image::preferredWidth() const { return sprite_ ? sprite_->rect().width / pixelsPerUnit() : 0; }
float Image::preferredHeight() const { return sprite_ ? sprite_->rect().height / pixelsPerUnit() : 0; }

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!sprite_ || !rt) return;
    // With both anchors at one point the size delta is the size itself, not an addition to the
    // span between anchors.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({preferredWidth(), preferredHeight()});
    SetAllDirty();
}

Rect Image::DrawRect() const {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (!preserve_aspect_ || !sprite_ || (kind_ != Kind::Simple && kind_ != Kind::Filled)) return r;
    Rect sr = sprite_->rect();
    // Prevents division by zero below, and must stay ahead of the pivot read, which needs a rect
    // transform.
    if (sr.width <= 0 || sr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = sr.width / sr.height, rectAspect = r.width / r.height;
    Vector2 pivot = rt->pivot();
    // The picture shrinks around the pivot.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        // A square sprite in a 200 x 100 rectangle gets w = 100; with pivot x 0.5 it moves right
        // by 50 and is centred.
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::BuildMesh(MeshBuilder& mb) {
    Rect r = DrawRect();
    switch (kind_) {
        case Kind::Sliced:
            // Without a sprite or borders there is nothing to slice, so the image falls through to
            // the plain quad.
            if (sprite_ && sprite_->border() != Vector4{}) return BuildSliced(mb, r);
            break;
        case Kind::Tiled: return BuildTiled(mb, r);
        case Kind::Filled: return BuildFilled(mb, r);
        case Kind::Simple: break;
    }
    Rect outer, inner;
    SpriteUvs(sprite_.get(), outer, inner);
    mb.AddQuad(r, outer, color8());
}

void Image::BuildSliced(MeshBuilder& mb, Rect r) const {
    Rect outer, inner;
    SpriteUvs(sprite_.get(), outer, inner);
    Vector4 b = sprite_->border();
    float ppu = pixelsPerUnit();
    float l = b.x / ppu, bo = b.y / ppu, rr = b.z / ppu, t = b.w / ppu;
    // Borders wider than the rectangle shrink evenly so that the middle is empty, never negative.
    if (l + rr > r.width && l + rr > 0) {
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    // Cut positions and UV cuts pair up by index, so corners keep their scale while edges and
    // middle stretch.
    float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
    float us[4] = {outer.x, inner.x, inner.x + inner.width, outer.x + outer.width};
    float vs[4] = {outer.y, inner.y, inner.y + inner.height, outer.y + outer.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fill_center_) continue;
            // Empty cells emit nothing, so the number of quads depends on the borders and is not
            // always nine.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            mb.AddQuad(Rect::FromEdges(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect::FromEdges(us[i], vs[j], us[i + 1], vs[j + 1]),
                       color8());
        }
}

void Image::BuildTiled(MeshBuilder& mb, Rect r) const {
    Rect outer, inner;
    SpriteUvs(sprite_.get(), outer, inner);
    float tw = preferredWidth(), th = preferredHeight();
    // Also the path without a sprite, whose preferred size is 0. The negated tests catch NaN too.
    if (!(tw > 0) || !(th > 0) || r.width <= 0 || r.height <= 0) {
        mb.AddQuad(r, outer, color8());
        return;
    }
    // Counted in double so that the product cannot overflow an int before it meets the limit;
    // casting to int is done only after that check.
    double nx = std::ceil(r.width / tw), ny = std::ceil(r.height / th);
    if (!(nx * ny <= kMaxTiles)) {
        mb.AddQuad(r, outer, color8());
        return;
    }
    // Whole tiles from the lower-left corner; the last row and column are cut, with their UVs.
    for (int j = 0; j < static_cast<int>(ny); ++j)
        for (int i = 0; i < static_cast<int>(nx); ++i) {
            // Computed from the index instead of summed up, so rounding errors do not accumulate.
            // A width of 250 with tiles of 100 gives three columns, the last 50 wide with fu =
            // 0.5.
            float x0 = r.x + i * tw, y0 = r.y + j * th;
            float x1 = std::min(x0 + tw, r.x + r.width), y1 = std::min(y0 + th, r.y + r.height);
            float fu = (x1 - x0) / tw, fv = (y1 - y0) / th;
            mb.AddQuad(Rect::FromEdges(x0, y0, x1, y1), Rect(outer.x, outer.y, outer.width * fu, outer.height * fv),
                       color8());
        }
}

void Image::BuildFilled(MeshBuilder& mb, Rect r) const {
    Rect outer, inner;
    SpriteUvs(sprite_.get(), outer, inner);
    float a = fill_amount_;
    if (a <= 0) return;
    Rgba8 c = color8();
    if (fill_method_ == FillMethod::Horizontal || fill_method_ == FillMethod::Vertical) {
        bool vertical = fill_method_ == FillMethod::Vertical;
        // Only odd or even matters here: origins 2 and 3 act like 0 and 1.
        bool fromEnd = (fill_origin_ % 2) == 1;
        // A fill of 0.25 covers 0..0.25 from the start or 0.75..1 from the end.
        float lo = fromEnd ? 1 - a : 0, hi = fromEnd ? 1 : a;
        Vector2 n0 = vertical ? Vector2{0, lo} : Vector2{lo, 0};
        Vector2 n1 = vertical ? Vector2{1, hi} : Vector2{hi, 1};
        AddPolygon(mb, {Vector2{n0.x, n0.y}, Vector2{n0.x, n1.y}, Vector2{n1.x, n1.y}, Vector2{n1.x, n0.y}}, r, outer, c);
        return;
    }
    Vector2 centre, start;
    int quarters;
    auto turn = clockwise_ ? TurnClockwise : TurnCounter;
    if (fill_method_ == FillMethod::Radial90) {
        static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Clockwise from each corner: lower-left starts up, upper-left right, upper-right down,
        // lower-right left; counter-clockwise starts along the other edge.
        static const Vector2 cw[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        centre = corners[fill_origin_];
        // The opposite sweep begins on the edge where the clockwise one ends: at the lower-left
        // corner it goes from right to up.
        start = clockwise_ ? cw[fill_origin_] : TurnClockwise(cw[fill_origin_]);
        quarters = 1;
    } else if (fill_method_ == FillMethod::Radial180) {
        static const Vector2 mids[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const Vector2 cw[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        centre = mids[fill_origin_];
        // Both sweeps cover the same half from opposite ends. From the bottom, clockwise runs
        // left, up, right and the other way runs right, up, left.
        start = clockwise_ ? cw[fill_origin_] : cw[fill_origin_] * -1.0f;
        quarters = 2;
    } else {
        static const Vector2 towards[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        centre = {0.5f, 0.5f};
        start = towards[fill_origin_];
        quarters = 4;
    }
    Vector2 dir = start;
    for (int q = 0; q < quarters; ++q) {
        Vector2 next = turn(dir);
        // Shares the fill out over the quarters in sweep order: 0.6 of four quarters is 2.4,
        // giving t = 1, 1, 0.4 and 0, and the last adds no quad.
        float t = MathUtil::Clamp01(a * quarters - q);
        AddQuarter(mb, centre, dir, next, t, r, outer, c);
        dir = next;
    }
}

// ---- TextureImage

void TextureImage::set_texture(Texture2D* t) {
    if (texture_.get() == t) return;
    texture_ = Ref<Texture2D>(t);
    SetAllDirty();
}
void TextureImage::set_uvRect(Rect r) {
    if (r == uv_) return;
    uv_ = r;
    // The UV rectangle affects only the vertices; the element's size follows it only when
    // SetNativeSize is called.
    SetVerticesDirty();
}
void TextureImage::SetNativeSize() {
    auto* rt = rectTransform();
    Texture2D* t = texture_.get();
    if (!rt || !t) return;
    rt->set_anchorMax(rt->anchorMin());
    // Rounded to whole units: a 256 pixel texture with uv width 0.3 gives 76.8, so 77. No
    // pixels-per-unit scale applies here, unlike for Image.
    rt->set_sizeDelta({std::round(t->width() * uv_.width), std::round(t->height() * uv_.height)});
    SetAllDirty();
}
void TextureImage::BuildMesh(MeshBuilder& mb) {
    auto* rt = rectTransform();
    if (!rt) return;
    // The UVs go in unclamped, and the quad is built even when no texture is set.
    mb.AddQuad(rt->rect(), uv_, color8());
}

}  // namespace engine::ui
