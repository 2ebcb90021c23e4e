/*
 * Turns a pixel rectangle of a texture into quads in the object's plane. Sprite holds the
 * rectangle, pivot, scale and border; SpriteRenderer reads them on each call and keeps no geometry
 * of its own. localBounds and BuildGeometry both derive their extents from size() and the pivot,
 * so a change to one layout must be made in the other, or the bounds stop matching the drawn
 * quads. AdjustDrawState then supplies the texture with neutral scale and offset, because the
 * vertices already carry final texture coordinates.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <utility>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/object/transform.h"
#include "engine/render/rasteriser.h"

namespace engine {

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    return AssetStore::Create<Sprite>(texture, rect, pivot, pixelsPerUnit, border);
}

// A scale of zero, below zero or NaN fails the comparison and becomes 100, so later divisions by
// ppu_ never divide by zero.
Sprite::Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border)
    : Object("Sprite"),
      texture_(texture),
      rect_(rect),
      pivot_(pivot),
      ppu_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      border_(border) {}

Texture2D* Sprite::texture() const noexcept { return texture_.get(); }

// A 64 x 32 rect at (32, 0) in a 128 x 64 texture gives {0.25, 0, 0.5, 0.5}.
Rect Sprite::uvRect() const {
    Texture2D* t = texture_.get();
    if (!t) return {0, 0, 1, 1};
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

Vector2 SpriteRenderer::size() const {
    if (mode_ == SpriteDrawMode::Simple && sprite_) return sprite_->size();
    return size_;
}

Bounds SpriteRenderer::localBounds() const {
    Sprite* s = sprite_.get();
    if (!s) return {};
    Vector2 sz = size();
    Vector2 pv = s->pivot();
    Vector3 mn(-pv.x * sz.x, -pv.y * sz.y, 0), mx((1 - pv.x) * sz.x, (1 - pv.y) * sz.y, 0);
    // A flip mirrors the range around the pivot: [a, b] becomes [-b, -a].
    if (flip_x_) mn.x = -std::exchange(mx.x, -mn.x);
    // The exchange stores the negated minimum in mx and returns the old maximum, so [-1, 3]
    // becomes [-3, 1] and the minimum stays the smaller end.
    if (flip_y_) mn.y = -std::exchange(mx.y, -mn.y);
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

bool SpriteRenderer::BuildGeometry(int, const DrawView&, DrawGeometry& out) const {
    out.Clear();
    Sprite* s = sprite_.get();
    Transform* t = transform();
    if (!s || !t) return false;
    Vector2 sz = size();
    Vector2 pv = s->pivot();
    Rect uv = s->uvRect();
    // Break points across and up: positions in the object's plane and texture coordinates.
    float xs[4], ys[4], us[4], vs[4];
    int nx = 2, ny = 2;
    float x0 = -pv.x * sz.x, x1 = (1 - pv.x) * sz.x, y0 = -pv.y * sz.y, y1 = (1 - pv.y) * sz.y;
    if (mode_ == SpriteDrawMode::Sliced) {
        Vector4 b = s->border();
        float ppu = s->pixelsPerUnit();
        float l = b.x / ppu, bo = b.y / ppu, r = b.z / ppu, tp = b.w / ppu;
        // Borders of 3 and 1 units on a width of 2 give 0.5: they shrink to 1.5 and 0.5 and the
        // middle column has no width.
        float fx = (l + r) > sz.x && (l + r) > 0 ? sz.x / (l + r) : 1.0f;
        float fy = (bo + tp) > sz.y && (bo + tp) > 0 ? sz.y / (bo + tp) : 1.0f;
        Texture2D* tex = s->texture();
        float tw = tex ? static_cast<float>(tex->width()) : s->rect().width;
        float th = tex ? static_cast<float>(tex->height()) : s->rect().height;
        xs[0] = x0, xs[1] = x0 + l * fx, xs[2] = x1 - r * fx, xs[3] = x1;
        ys[0] = y0, ys[1] = y0 + bo * fy, ys[2] = y1 - tp * fy, ys[3] = y1;
        // Texture coordinates use the unshrunk border, so a shrunk border is squeezed rather than
        // cropped.
        us[0] = uv.x, us[1] = uv.x + b.x / tw, us[2] = uv.right() - b.z / tw, us[3] = uv.right();
        vs[0] = uv.y, vs[1] = uv.y + b.y / th, vs[2] = uv.top() - b.w / th, vs[3] = uv.top();
        nx = ny = 4;
    } else {
        xs[0] = x0, xs[1] = x1, ys[0] = y0, ys[1] = y1;
        us[0] = uv.x, us[1] = uv.right(), vs[0] = uv.y, vs[1] = uv.top();
    }
    Matrix4x4 m = t->localToWorld();
    float sx = flip_x_ ? -1.0f : 1.0f, sy = flip_y_ ? -1.0f : 1.0f;
    bool mirrored = flip_x_ != flip_y_;
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            // Cells without area are skipped, such as the left column when the left border is 0.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            // Only positions take the flip signs; each corner keeps its texture coordinates, which
            // is what mirrors the picture.
            auto at = [&](int a, int b) {
                return DrawVertex{m.MapPoint({xs[a] * sx, ys[b] * sy, 0}), color_, {us[a], vs[b]}};
            };
            DrawVertex bl = at(i, j), tl = at(i, j + 1), tr = at(i + 1, j + 1), br = at(i + 1, j);
            // Clockwise seen from -Z; a single flip mirrors the winding, so it is turned back.
            if (mirrored)
                out.AddQuad(bl, br, tr, tl);
            else
                out.AddQuad(bl, tl, tr, br);
        }
    return !out.indices.empty();
}

void SpriteRenderer::AdjustDrawState(int, RasterState& state) const {
    Sprite* s = sprite_.get();
    state.texture = s ? s->texture() : nullptr;
    state.textureScale = {1, 1};
    state.textureOffset = {0, 0};
}

}  // namespace engine
