/*
 * Rewrites a graphic's finished mesh so that one part of it is shown again in mirror image.
 * ModifyMesh takes the mesh out as a triangle list, picks a path by image kind and puts the list
 * back. Simple and sliced images are first squeezed towards the rectangle's lower-left corner,
 * then MirrorHalves appends the copies through the virtual MirrorVerts. Tiled images keep their
 * vertices and get turned texture coordinates in odd tiles instead. The steps rely on three
 * vertices in a row forming one triangle.
 */
#include "ui/graphics/mirror.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture2d.h"
#include "engine/render/sprite.h"

namespace vorne {

using engine::Rect;
using engine::Vector2;
using engine::Vector4;
using engine::ui::Image;
using engine::ui::Vertex;

namespace {

// Compares squared lengths, which saves the root: the limit 1e-10 stands for a distance of
// 0.00001.
bool Near(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}

// The sprite's texture rectangle without its border, as texture coordinates.
Rect InnerUv(const engine::Sprite& s) {
    // Borders are in pixels, so they are divided by the texture size: a full-width sprite on a
    // texture 100 wide, with borders 10 left and 20 right, gives 0.1 to 0.8.
    const Rect uv = s.uvRect();
    const Vector4 b = s.border();
    float tw = s.rect().width, th = s.rect().height;
    if (const engine::Texture2D* t = s.texture()) {
        tw = static_cast<float>(t->width());
        th = static_cast<float>(t->height());
    } else {
        // With no texture the size is worked back from the sprite: 50 pixels covering 0.5 of the
        // width mean a width of 100.
        tw = tw > 0 ? tw / uv.width : 1.0f;
        th = th > 0 ? th / uv.height : 1.0f;
    }
    if (!(tw > 0) || !(th > 0)) return uv;
    return Rect::FromEdges(uv.x + b.x / tw, uv.y + b.y / th, uv.x + uv.width - b.z / tw, uv.y + uv.height - b.w / th);
}

}  // namespace

void MirrorBase::set_mirrorType(MirrorType t) {
    if (t == m_MirrorType) return;
    m_MirrorType = t;
    if (graphic()) Touch();
}

engine::RectTransform* MirrorBase::rectTransform() {
    // Looked up on the first call and kept for later ones.
    if (!m_RectTransform) m_RectTransform = dynamic_cast<engine::RectTransform*>(transform());
    return m_RectTransform.get();
}

void MirrorBase::SetNativeSize() {
    auto* image = dynamic_cast<Image*>(graphic());
    engine::RectTransform* rt = rectTransform();
    if (!image || !image->sprite() || !rt) return;
    const engine::Sprite& s = *image->sprite();
    Vector2 size{s.rect().width / image->pixelsPerUnit(), s.rect().height / image->pixelsPerUnit()};
    // Quarter doubles both axes: a 64 by 32 sprite at 1 pixel per unit becomes 128 by 64.
    if (m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter) size.x *= 2;
    if (m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter) size.y *= 2;
    // The anchors are made to meet first, so that sizeDelta is the whole size and not an addition
    // to a stretched span.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(size);
    image->SetAllDirty();
}

void MirrorBase::ModifyMesh(engine::ui::MeshBuilder& mb) {
    engine::ui::Graphic* g = graphic();
    engine::RectTransform* rt = rectTransform();
    if (!g || !rt || mb.vertexCount() == 0) return;
    const Rect r = rt->rect();
    const auto* image = dynamic_cast<const Image*>(g);
    // Filled images leave here with their mesh untouched, as do tiled ones when drawsTiled() says
    // no.
    if (image && image->kind() == Image::Kind::Filled) return;
    if (image && image->kind() == Image::Kind::Tiled && !drawsTiled()) return;
    mb.CopyTriangleList(list_);
    if (!image || image->kind() == Image::Kind::Simple) DrawSimple(list_, r);
    else if (image->kind() == Image::Kind::Sliced) DrawSliced(list_, r, *image);
    else DrawTiled(list_, r, *image);
    mb.SetTriangleList(list_);
}

void MirrorBase::SimpleScale(std::vector<Vertex>& list, Rect r) const {
    const bool h = m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter;
    const bool v = m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter;
    for (Vertex& x : list) {
        // Halves the distance to the left or lower edge. In a rectangle from -100 to 100, x = 100
        // moves to 0 and x = -100 stays.
        if (h) x.position.x = (x.position.x + r.x) * 0.5f;
        if (v) x.position.y = (x.position.y + r.y) * 0.5f;
    }
}

void MirrorBase::MirrorHalves(std::vector<Vertex>& list, Rect r) {
    // Taken before anything is appended, as it marks where the source vertices end.
    const std::size_t n = list.size();
    switch (m_MirrorType) {
        case MirrorType::Horizontal:
            ExtendCapacity(list, n);
            MirrorVerts(list, r, n, true, true);
            break;
        case MirrorType::Vertical:
            ExtendCapacity(list, n);
            MirrorVerts(list, r, n, false, true);
            break;
        case MirrorType::Quarter:
            // The first pass makes n into 2n, the second copies all 2n upwards to reach 4n, hence
            // room for 3n more. Reversal is off because a pass here must mirror along one axis
            // alone.
            ExtendCapacity(list, 3 * n);
            MirrorVerts(list, r, n, true, false);
            MirrorVerts(list, r, 2 * n, false, false);
            break;
    }
}

void MirrorBase::DrawSimple(std::vector<Vertex>& list, Rect r) {
    SimpleScale(list, r);
    MirrorHalves(list, r);
}

Vector4 MirrorBase::GetAdjustedBorders(Rect r, const Image& image) {
    Vector4 b{};
    if (const engine::Sprite* s = image.sprite()) {
        const float ppu = image.pixelsPerUnit();
        b = s->border() / ppu;
    }
    // Borders that do not fit are shrunk in proportion: 30 + 30 in a width of 40 gives a factor of
    // 2/3 and 20 on each side.
    const float sx = b.x + b.z, sy = b.y + b.w;
    if (sx > r.width && sx > 0) {
        const float k = r.width / sx;
        b.x *= k;
        b.z *= k;
    }
    if (sy > r.height && sy > 0) {
        const float k = r.height / sy;
        b.y *= k;
        b.w *= k;
    }
    return b;
}

void MirrorBase::SlicedScale(std::vector<Vertex>& list, Rect r, Vector4 b) const {
    const bool h = m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter;
    const bool v = m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter;
    const Vector2 c = r.center();
    for (Vertex& x : list) {
        if (h) {
            // When the left border is wider than half the rectangle, vertices from the centre on
            // are pulled onto the centre line. Triangles whose points then coincide are dropped by
            // SliceExcludeVerts, which must therefore run afterwards.
            if (r.width / 2 < b.x && x.position.x >= c.x) x.position.x = c.x;
            else if (x.position.x >= b.x) x.position.x = (x.position.x + r.x) * 0.5f;
        }
        if (v) {
            if (r.height / 2 < b.y && x.position.y >= c.y) x.position.y = c.y;
            else if (x.position.y >= b.y) x.position.y = (x.position.y + r.y) * 0.5f;
        }
    }
}

// Drops triangles with two coinciding points, in place. The last triangle is copied over the
// dropped one: of 9 vertices with a bad first triangle, 6 to 8 move to 0 to 2 and 6 remain. The
// order of triangles may change.
void MirrorBase::SliceExcludeVerts(std::vector<Vertex>& list) {
    std::size_t end = list.size() - list.size() % 3;
    std::size_t i = 0;
    while (i + 3 <= end) {
        const auto& a = list[i].position;
        const auto& b = list[i + 1].position;
        const auto& c = list[i + 2].position;
        if (Near(a, b) || Near(b, c) || Near(a, c)) {
            end -= 3;
            if (i != end) std::copy_n(list.begin() + static_cast<std::ptrdiff_t>(end), 3, list.begin() + static_cast<std::ptrdiff_t>(i));
            // i stays put, since the triangle just moved in has not been checked yet.
            continue;
        }
        i += 3;
    }
    list.resize(end);
}

void MirrorBase::DrawSliced(std::vector<Vertex>& list, Rect r, const Image& image) {
    const engine::Sprite* s = image.sprite();
    // With no border there is nothing to keep unsqueezed, so the simple path serves.
    if (!s || s->border() == Vector4{}) {
        DrawSimple(list, r);
        return;
    }
    SlicedScale(list, r, GetAdjustedBorders(r, image));
    SliceExcludeVerts(list);
    MirrorHalves(list, r);
}

void MirrorBase::DrawTiled(std::vector<Vertex>& list, Rect r, const Image& image) {
    const engine::Sprite* s = image.sprite();
    if (!s || list.size() < 3) return;
    const float ppu = image.pixelsPerUnit();
    const float tw = s->rect().width / ppu, th = s->rect().height / ppu;
    const Rect inner = InnerUv(*s);
    const bool h = m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter;
    const bool v = m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter;
    for (std::size_t t = 0; t + 3 <= list.size(); t += 3) {
        Vertex* tri = &list[t];
        if (h && tw > 0) {
            const float cx = Mirror::GetCenter(tri[0].position.x, tri[1].position.x, tri[2].position.x);
            // Index of the tile the triangle lies in, counted from the left edge: with tiles 50
            // wide and r.x 0, a centre at 75 gives 1 and is turned, one at 25 gives 0 and is not.
            const float f = std::floor((cx - r.x) / tw);
            // The finite test must come first, as converting NaN or infinity to an integer is
            // undefined.
            if (std::isfinite(f) && static_cast<long long>(f) % 2 == 1)
                for (int k = 0; k < 3; ++k) tri[k].uv0 = Mirror::GetOverturnUV(tri[k].uv0, inner.x, inner.x + inner.width, true);
        }
        // Independent of the horizontal step, so in Quarter mode a tile odd on both axes is turned
        // twice.
        if (v && th > 0) {
            const float cy = Mirror::GetCenter(tri[0].position.y, tri[1].position.y, tri[2].position.y);
            const float f = std::floor((cy - r.y) / th);
            if (std::isfinite(f) && static_cast<long long>(f) % 2 == 1)
                for (int k = 0; k < 3; ++k) tri[k].uv0 = Mirror::GetOverturnUV(tri[k].uv0, inner.y, inner.y + inner.height, false);
        }
    }
}

// ---- Mirror ----

void Mirror::set_isReversed(bool v) {
    if (v == m_IsReversed) return;
    m_IsReversed = v;
    if (graphic()) Touch();
}

// The middle of the extent, not the average: 0, 0 and 50 give 25, so both triangles of a tile get
// the same centre.
float Mirror::GetCenter(float a, float b, float c) {
    return (std::max({a, b, c}) + std::min({a, b, c})) / 2.0f;
}

// Reflects within start to end: in 0.2 to 0.6, a value of 0.3 becomes 0.5. Swapping the two ends
// gives the same result.
Vector2 Mirror::GetOverturnUV(Vector2 uv, float start, float end, bool horizontal) {
    if (horizontal) uv.x = end - uv.x + start;
    else uv.y = end - uv.y + start;
    return uv;
}

void Mirror::MirrorVerts(std::vector<Vertex>& list, Rect r, std::size_t n, bool horizontal, bool reversalAllowed) {
    const bool reversed = reversalAllowed && m_IsReversed;
    const Vector2 c = r.center();
    for (std::size_t k = 0; k < n; ++k) {
        // Mirroring along one axis turns a triangle's winding over, and reading the source
        // backwards restores it. A reversed copy is mirrored along both axes, a half turn that
        // keeps the winding, so it is read forwards.
        Vertex v = list[reversed ? k : n - 1 - k];
        if (horizontal || reversed) v.position.x = 2 * c.x - v.position.x;
        if (!horizontal || reversed) v.position.y = 2 * c.y - v.position.y;
        list.push_back(v);
    }
}

// ---- BasicMirror ----

void BasicMirror::MirrorVerts(std::vector<Vertex>& list, Rect r, std::size_t n, bool horizontal, bool) {
    const Vector2 c = r.center();
    for (std::size_t k = 0; k < n; ++k) {
        // Works on a copy of the vertex and stops at n, so appended vertices are not mirrored
        // again. The reversal flag is ignored here.
        Vertex v = list[k];
        if (horizontal) v.position.x = 2 * c.x - v.position.x;
        else v.position.y = 2 * c.y - v.position.y;
        list.push_back(v);
    }
}

}  // namespace vorne
