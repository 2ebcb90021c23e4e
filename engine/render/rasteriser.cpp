/*
 * Turns indexed world-space triangles into pixels. Draw transforms the vertices to clip space and
 * passes each triangle to DrawClipped, which cuts it against the view volume and hands the pieces
 * to Fill. Fill projects them to integer sub-pixel positions, finds each row's covered span and
 * shades it. Draw must set the cached texture pointers before Fill runs, and the viewport and
 * matrix in force at that moment apply to the whole draw. Buffer rows run top down while viewport
 * coordinates run bottom up, so code that crosses between them flips y.
 */
#include "engine/render/rasteriser.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture2d.h"
#include "engine/render/property_ids.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {

// Eight fractional bits put the centre of pixel i at i * 256 + 128, a whole number, so coverage
// can be decided without rounding.
constexpr int kSubBits = 8;
constexpr std::int64_t kSub = 1 << kSubBits;  // sub-pixel steps per pixel
constexpr std::int64_t kHalf = kSub / 2;

// Integer division in C++ truncates towards zero, which is wrong for coordinates left of or above
// the origin: -7 / 2 gives -3, while this gives -4. Negating both the argument and the result
// turns it into a ceiling, as Fill does.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Interpolates before the divide by w, where position and attributes are all linear along an edge,
// so a cut vertex gets the right colour and UV even in perspective.
Rasteriser::ClipVertex Mix(const Rasteriser::ClipVertex& p, const Rasteriser::ClipVertex& q, float t) {
    return {p.clip + (q.clip - p.clip) * t, Color::LerpFree(p.color, q.color, t), Vector2::LerpFree(p.uv, q.uv, t),
            p.world + (q.world - p.world) * t};
}

// Signed distance to clip plane k (inside when >= 0).
float PlaneDistance(const Vector4& c, int k) {
    switch (k) {
        case 0: return c.w + c.x;
        case 1: return c.w - c.x;
        case 2: return c.w + c.y;
        case 3: return c.w - c.y;
        case 4: return c.w + c.z;
        default: return c.w - c.z;
    }
}

// Sets bit k when the point is outside plane k. ANDing the codes of three corners shows a plane
// that has them all outside; ORing them shows which planes need clipping.
unsigned OutCode(const Vector4& c) {
    unsigned code = 0;
    for (int k = 0; k < 6; ++k)
        if (PlaneDistance(c, k) < 0.0f) code |= 1u << k;
    return code;
}

// NaN reads 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Rgba8::ToByte for a channel already in 0..1 (clamped, x255, half to even) without a library
// call: x + 0.5 is exact below 2^23, and a tie lands on the odd neighbour only when it must go down.
std::uint8_t ToByte(float c) {
    // Worked ties: 126.5 becomes 127, which is odd and exactly 0.5 too high, so it drops to 126;
    // 127.5 becomes 128, which is even and stays.
    float x = c * 255.0f;
    int i = static_cast<int>(x + 0.5f);
    if ((i & 1) && static_cast<float>(i) - x == 0.5f) --i;
    return static_cast<std::uint8_t>(i);
}

// Row 0 in memory is the top of the picture, hence the flip. With a 4 x 4 image, x = 1 and
// yFromBottom = 0 read byte (3 * 4 + 1) * 4 = 52. The caller must keep x and y in range, as
// nothing is checked here.
Color Fetch(const std::uint8_t* rgba, int width, int height, int x, int yFromBottom) {
    const std::uint8_t* p = rgba + (static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// 1 well inside the clip rectangle, 0 outside, a linear ramp over the soft edge.
float ClipVisibility(Vector3 w, const RasterState& s) {
    const Rect& r = s.clipRect;
    // Written as a negated "inside" test so that a NaN coordinate counts as outside.
    if (!(w.x >= r.x && w.x < r.x + r.width && w.y >= r.y && w.y < r.y + r.height)) return 0.0f;
    float dx = std::min(w.x - r.x, r.x + r.width - w.x);
    float dy = std::min(w.y - r.y, r.y + r.height - w.y);
    // With softness 4, a point 1 unit from the nearer vertical edge gets 0.25. Zero softness skips
    // the division and gives a hard edge.
    float kx = s.clipSoftness.x > 0.0f ? std::min(1.0f, dx / s.clipSoftness.x) : 1.0f;
    float ky = s.clipSoftness.y > 0.0f ? std::min(1.0f, dy / s.clipSoftness.y) : 1.0f;
    return kx * ky;
}

// The remainder takes the sign of i, so -1 with n = 4 yields -1 and has to be lifted to 3.
int Wrap(int i, int n) {
    int r = i % n;
    return r < 0 ? r + n : r;
}

}  // namespace

// White is the answer for unusable input because callers multiply by the texel, so it leaves their
// colour unchanged.
Color detail::SampleRgba8(const std::uint8_t* rgba, int width, int height, float u, float v, TextureSampling sampling) {
    if (!rgba || width <= 0 || height <= 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::white();
    if (sampling == TextureSampling::Point) {
        u -= std::floor(u);
        v -= std::floor(v);
        // The min is needed because u minus its floor can round up to exactly 1 for a tiny
        // negative u, which would index one column past the end.
        int x = std::min(static_cast<int>(u * width), width - 1);
        int y = std::min(static_cast<int>(v * height), height - 1);
        return Fetch(rgba, width, height, x, y);
    }
    // Texel centres sit at (i + 0.5) / size; neighbours repeat across the edges.
    float fx = u * width - 0.5f, fy = v * height - 0.5f;
    // At u = 0 with width 4, fx is -0.5, so x0f is -1 and tx is 0.5: columns 3 and 0 are blended
    // equally.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    // The remainder is taken in long long before narrowing, so a coordinate that repeats the
    // texture very many times need not fit an int.
    int x0 = Wrap(static_cast<int>(static_cast<long long>(x0f) % width), width), x1 = Wrap(x0 + 1, width);
    int y0 = Wrap(static_cast<int>(static_cast<long long>(y0f) % height), height), y1 = Wrap(y0 + 1, height);
    Color c00 = Fetch(rgba, width, height, x0, y0), c10 = Fetch(rgba, width, height, x1, y0);
    Color c01 = Fetch(rgba, width, height, x0, y1), c11 = Fetch(rgba, width, height, x1, y1);
    return Color::LerpFree(Color::LerpFree(c00, c10, tx), Color::LerpFree(c01, c11, tx), ty);
}

// Finds the texture's type on each call. Fill uses this for the screen texture, while the main
// texture goes through the pointers Draw has already resolved.
Color detail::SampleTexture(const Object* texture, float u, float v, TextureSampling sampling) {
    if (auto* t = dynamic_cast<const Texture2D*>(texture)) {
        switch (sampling) {
            case TextureSampling::Point: return t->SamplePoint(u, v);
            case TextureSampling::Bilinear: return t->SampleBilinear(u, v);
            default: return t->Sample(u, v);
        }
    }
    if (auto* r = dynamic_cast<const RenderTexture*>(texture))
        return SampleRgba8(r->pixels().data(), r->width(), r->height(), u, v,
                           sampling == TextureSampling::Point ? TextureSampling::Point : TextureSampling::Bilinear);
    return Color::white();
}

// Stencil, clip rectangle and colourWrite keep their defaults; a caller that wants them sets them
// on the returned state.
RasterState RasterState::FromMaterial(const Material& m) {
    static const int tex = PropertyIds::Of(kMainTextureProperty);
    RasterState s;
    s.tint = m.color();
    s.texture = m.GetTexture(tex);
    s.textureScale = m.GetTextureScale(tex);
    s.textureOffset = m.GetTextureOffset(tex);
    s.sampling = m.sampling();
    bool transparent = m.isTransparent();
    s.blend = transparent;
    // Transparent surfaces leave depth alone so that something drawn later behind them is not
    // rejected.
    s.depthWrite = !transparent;
    s.depthTest = true;
    s.cull = m.faceCull();
    static const int screen = PropertyIds::Of(kScreenTextureProperty);
    s.screenTexture = m.GetTexture(screen);
    return s;
}

Rasteriser::Rasteriser(PixelTarget target) : target_(target), viewport_{0, 0, target.width, target.height} {}

void Rasteriser::SetViewport(IntRect r) {
    int x0 = std::clamp(r.x, 0, target_.width), y0 = std::clamp(r.y, 0, target_.height);
    // The far edges are summed in 64 bits because x + width may overflow an int. Clamping them to
    // no less than x0 and y0 keeps the size from going negative. On a 100-pixel-wide target, x =
    // -10 with width 30 becomes x = 0 with width 20.
    long long x1l = static_cast<long long>(r.x) + r.width, y1l = static_cast<long long>(r.y) + r.height;
    int x1 = static_cast<int>(std::clamp<long long>(x1l, x0, target_.width));
    int y1 = static_cast<int>(std::clamp<long long>(y1l, y0, target_.height));
    viewport_ = {x0, y0, x1 - x0, y1 - y0};
}

// Without a colour buffer nothing happens, not even the depth clear. Pixels outside the viewport
// keep their values.
void Rasteriser::Clear(bool colour, Color c, bool depth) {
    if (!target_.rgba) return;
    std::uint8_t px[4] = {Rgba8::ToByte(c.r), Rgba8::ToByte(c.g), Rgba8::ToByte(c.b), Rgba8::ToByte(c.a)};
    for (int y = viewport_.y; y < viewport_.y + viewport_.height; ++y) {
        std::size_t row = static_cast<std::size_t>(target_.height - 1 - y) * target_.width;
        for (int x = viewport_.x; x < viewport_.x + viewport_.width; ++x) {
            std::size_t i = row + x;
            if (colour) std::copy(px, px + 4, target_.rgba + i * 4);
            if (depth && target_.depth) target_.depth[i] = 1.0f;
        }
    }
}

void Rasteriser::Draw(const DrawGeometry& g, const RasterState& s) {
    if (!target_.rgba || viewport_.width <= 0 || viewport_.height <= 0) return;
    // Resolve the texture's kind once per draw rather than once per pixel.
    tex2d_ = dynamic_cast<const Texture2D*>(s.texture);
    // At most one of the two pointers is set. Both null means Fill skips texturing, which equals
    // sampling white.
    texrt_ = tex2d_ ? nullptr : dynamic_cast<const RenderTexture*>(s.texture);
    // The scratch vector is a member so its storage is reused from draw to draw. Each vertex is
    // transformed once, however many triangles share it.
    std::vector<ClipVertex>& cv = clip_scratch_;
    cv.resize(g.vertices.size());
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        const DrawVertex& v = g.vertices[i];
        cv[i] = {world_to_clip_ * Vector4(v.position.x, v.position.y, v.position.z, 1.0f), v.color, v.uv,
                 s.clip ? s.clipSpace.MapPoint(v.position) : Vector3{}};
    }
    const std::size_t n = cv.size();
    // One or two leftover indices at the end are ignored, and a triangle with an index outside the
    // vertex list is skipped without stopping the rest.
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        int i0 = g.indices[t], i1 = g.indices[t + 1], i2 = g.indices[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<std::size_t>(i0) >= n || static_cast<std::size_t>(i1) >= n ||
            static_cast<std::size_t>(i2) >= n)
            continue;
        DrawClipped(cv[i0], cv[i1], cv[i2], s);
    }
}

void Rasteriser::DrawClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const RasterState& s) {
    unsigned ca = OutCode(a.clip), cb = OutCode(b.clip), cc = OutCode(c.clip);
    if (ca & cb & cc) return;  // wholly outside one plane
    // The common case: a triangle inside all six planes needs no cutting and no copies.
    if ((ca | cb | cc) == 0) {
        Fill(a, b, c, s);
        return;
    }
    // Sutherland-Hodgman against each plane the triangle crosses.
    ClipVertex buf[2][12];
    int count = 3;
    buf[0][0] = a;
    buf[0][1] = b;
    buf[0][2] = c;
    int cur = 0;
    unsigned crossed = ca | cb | cc;
    for (int k = 0; k < 6; ++k) {
        // Pieces lie within the original triangle, so a plane that no original corner was outside
        // of cannot cut them either.
        if (!(crossed & (1u << k))) continue;
        ClipVertex* in = buf[cur];
        ClipVertex* out = buf[cur ^ 1];
        int m = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& p = in[i];
            const ClipVertex& q = in[(i + 1) % count];
            float dp = PlaneDistance(p.clip, k), dq = PlaneDistance(q.clip, k);
            if (dp >= 0.0f) out[m++] = p;
            // The distances have opposite signs here, so the divisor is not zero. With dp = 1 and
            // dq = -3 the cut is at t = 0.25 from p.
            if ((dp >= 0.0f) != (dq >= 0.0f)) out[m++] = Mix(p, q, dp / (dp - dq));
        }
        count = m;
        cur ^= 1;
        if (count < 3) return;
    }
    // A fan around corner 0 keeps the winding of the original triangle, so every piece gets the
    // same culling decision in Fill.
    for (int i = 1; i + 1 < count; ++i) Fill(buf[cur][0], buf[cur][i], buf[cur][i + 1], s);
}

// Expects corners already clipped to the view volume. The steps build on each other: project, cull
// and fix the winding, bound the pixels, set up edge functions, then walk the rows. Tests that can
// drop a pixel come before any write to stencil, colour or depth.
void Rasteriser::Fill(const ClipVertex& va, const ClipVertex& vb, const ClipVertex& vc, const RasterState& s) {
    const ClipVertex* v[3] = {&va, &vb, &vc};
    struct Projected {
        std::int64_t x, y;  // sub-pixel, buffer space (y down)
        float z;            // depth 0..1
        float iw;           // 1 / w
    } p[3];
    const double H = target_.height;
    for (int i = 0; i < 3; ++i) {
        float w = v[i]->clip.w;
        // Clipping still lets through w = 0, which cannot be divided by; the negated comparison
        // also drops NaN.
        if (!(w > 1e-20f)) return;
        double iw = 1.0 / w;
        double nx = v[i]->clip.x * iw, ny = v[i]->clip.y * iw, nz = v[i]->clip.z * iw;
        // Maps -1..1 onto the viewport: with x = 0 and width 100, nx = 0 lands at 50, which is
        // 12800 sub-pixel steps.
        double sx = viewport_.x + (nx + 1.0) * 0.5 * viewport_.width;
        double sy = viewport_.y + (ny + 1.0) * 0.5 * viewport_.height;
        double by = H - sy;
        p[i].x = std::llround(sx * kSub);
        p[i].y = std::llround(by * kSub);
        p[i].z = static_cast<float>(std::clamp(nz * 0.5 + 0.5, 0.0, 1.0));
        p[i].iw = static_cast<float>(iw);
    }
    // Twice the signed area, in sub-pixel units. It is also the sum of the three edge functions at
    // any point, which is what makes invArea below turn them into weights.
    std::int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0) return;
    // In buffer space (y down) a positive area is clockwise on screen: a front face.
    bool front = area > 0;
    if (s.cull == FaceCull::Back && !front) return;
    if (s.cull == FaceCull::Front && front) return;
    // The inside tests assume positive area. Positions and attributes must be swapped together or
    // the weights would apply to the wrong corners.
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }

    // Pixel rows and columns of the viewport, in buffer space.
    const int colLo = viewport_.x, colHi = viewport_.x + viewport_.width;  // [lo, hi)
    // For a target 100 high and a viewport at y = 10 with height 30, the buffer rows are 60 up to
    // but not including 90.
    const int rowLo = target_.height - (viewport_.y + viewport_.height), rowHi = target_.height - viewport_.y;
    std::int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    std::int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    // Pixel i has its centre at i * kSub + kHalf.
    std::int64_t c0 = std::max<std::int64_t>(colLo, -FloorDiv(-(minX - kHalf), kSub));
    std::int64_t c1 = std::min<std::int64_t>(colHi - 1, FloorDiv(maxX - kHalf, kSub));
    std::int64_t r0 = std::max<std::int64_t>(rowLo, -FloorDiv(-(minY - kHalf), kSub));
    std::int64_t r1 = std::min<std::int64_t>(rowHi - 1, FloorDiv(maxY - kHalf, kSub));
    if (c0 > c1 || r0 > r1) return;

    // Edge k is opposite vertex k; its function is positive inside.
    struct Edge {
        std::int64_t dx, dy;  // steps per pixel in x and y
        std::int64_t start;   // value at the first pixel centre
        std::int64_t bias;    // -1 on edges that do not own their pixels (right and bottom ones)
    } e[3];
    for (int k = 0; k < 3; ++k) {
        const Projected& P = p[(k + 1) % 3];
        const Projected& Q = p[(k + 2) % 3];
        std::int64_t ex = Q.x - P.x, ey = Q.y - P.y;
        // With positive area and y down, left edges run upwards (ey < 0) and top edges run
        // rightwards. A centre exactly on an edge gives 0, and the bias of -1 rejects it unless
        // the edge is top or left, so two triangles sharing the edge do not both claim it.
        bool topLeft = ey < 0 || (ey == 0 && ex > 0);
        std::int64_t px = c0 * kSub + kHalf, py = r0 * kSub + kHalf;
        e[k].start = ex * (py - P.y) - ey * (px - P.x);
        e[k].bias = topLeft ? 0 : -1;
        e[k].dx = -ey * kSub;
        e[k].dy = ex * kSub;
    }

    const double invArea = 1.0 / static_cast<double>(area);
    const bool textured = tex2d_ || texrt_;
    const TextureSampling rtSampling = s.sampling == TextureSampling::Point ? TextureSampling::Point : TextureSampling::Bilinear;
    std::uint8_t* rgba = target_.rgba;
    float* depth = target_.depth;
    for (std::int64_t row = r0; row <= r1; ++row) {
        std::int64_t rowStart[3];
        // The row's span inside all three edges, found exactly: edge k holds where
        // rowStart + (col - c0) * dx + bias >= 0.
        std::int64_t lo = c0, hi = c1;
        for (int k = 0; k < 3; ++k) {
            rowStart[k] = e[k].start + (row - r0) * e[k].dy;
            // Solving for the column avoids testing each pixel. With need = 300 and dx = 256, lo
            // becomes c0 + 2, since one step reaches only 256. With need = -600 and dx = -256, hi
            // becomes c0 + 2, since a third step would reach -768.
            std::int64_t need = -e[k].bias - rowStart[k];  // (col - c0) * dx >= need
            if (e[k].dx > 0) {
                lo = std::max(lo, c0 - FloorDiv(-need, e[k].dx));
            } else if (e[k].dx < 0) {
                hi = std::min(hi, c0 + FloorDiv(need, e[k].dx));
            } else if (need > 0) {
                // A horizontal edge is the same for the whole row; if the row is outside, the span
                // is made empty, and later edges can only shrink it further.
                hi = lo - 1;
            }
        }
        // The bias is left out here: it only settles ownership, and including it would skew the
        // interpolation weights.
        std::int64_t w0 = rowStart[0] + (lo - c0) * e[0].dx;
        std::int64_t w1 = rowStart[1] + (lo - c0) * e[1].dx;
        std::int64_t w2 = rowStart[2] + (lo - c0) * e[2].dx;
        for (std::int64_t col = lo; col <= hi; ++col, w0 += e[0].dx, w1 += e[1].dx, w2 += e[2].dx) {
            double l0 = static_cast<double>(w0) * invArea;
            double l1 = static_cast<double>(w1) * invArea;
            double l2 = static_cast<double>(w2) * invArea;
            float z = static_cast<float>(l0 * p[0].z + l1 * p[1].z + l2 * p[2].z);
            std::size_t idx = static_cast<std::size_t>(row) * static_cast<std::size_t>(target_.width) +
                              static_cast<std::size_t>(col);
            // Equal depth passes, so a surface drawn again at the same depth replaces the earlier
            // one.
            if (s.depthTest && depth && z > depth[idx]) continue;
            if (s.stencil && s.stencil[idx] != s.stencilRef) continue;
            // Dividing the weights by w and renormalising corrects for perspective. Halfway on
            // screen between corners with w = 1 and w = 3, the weights become 0.75 and 0.25,
            // favouring the nearer corner.
            double q0 = l0 * p[0].iw, q1 = l1 * p[1].iw, q2 = l2 * p[2].iw;
            double iq = 1.0 / (q0 + q1 + q2);
            float a0 = static_cast<float>(q0 * iq), a1 = static_cast<float>(q1 * iq), a2 = static_cast<float>(q2 * iq);
            Color col4 = v[0]->color * a0 + v[1]->color * a1 + v[2]->color * a2;
            Color src = col4 * s.tint;
            if (s.clip) {
                Vector3 w = v[0]->world * a0 + v[1]->world * a1 + v[2]->world * a2;
                float k = ClipVisibility(w, s);
                // Skipping here leaves stencil and depth untouched for pixels outside the clip
                // rectangle.
                if (!(k > 0.0f)) continue;
                src.a *= k;
            }
            if (textured) {
                Vector2 uv = v[0]->uv * a0 + v[1]->uv * a1 + v[2]->uv * a2;
                float u = uv.x * s.textureScale.x + s.textureOffset.x;
                float t = uv.y * s.textureScale.y + s.textureOffset.y;
                Color texel;
                if (tex2d_) {
                    texel = s.sampling == TextureSampling::Point      ? tex2d_->SamplePoint(u, t)
                            : s.sampling == TextureSampling::Bilinear ? tex2d_->SampleBilinear(u, t)
                                                                      : tex2d_->Sample(u, t);
                } else {
                    texel = detail::SampleRgba8(texrt_->pixels().data(), texrt_->width(), texrt_->height(), u, t, rtSampling);
                }
                src = src * texel;
                if (s.stencil && s.stencilOp != StencilOp::Keep && !(texel.a > 0.0f)) continue;
            }
            if (s.screenTexture) {
                // Measured from the pixel's centre and relative to the viewport: column 0 of a
                // 100-wide viewport at x = 0 samples at 0.005. The row is flipped back because v
                // grows upwards.
                float su = (static_cast<float>(col) + 0.5f - viewport_.x) / static_cast<float>(viewport_.width);
                float sv = (static_cast<float>(target_.height - 1 - row) + 0.5f - viewport_.y) / static_cast<float>(viewport_.height);
                src = src * detail::SampleTexture(s.screenTexture, su, sv, TextureSampling::Bilinear);
            }
            if (s.stencil) {
                std::uint8_t& st = s.stencil[idx];
                // The byte stops at 255 and at 0. Wrapping round would make deep nesting match the
                // wrong reference value.
                if (s.stencilOp == StencilOp::Increment && st < 255) ++st;
                if (s.stencilOp == StencilOp::Decrement && st > 0) --st;
            }
            if (!s.colourWrite) {
                if (depth && s.depthWrite) depth[idx] = z;
                // Pixels that only touch depth or stencil are counted too.
                ++written_;
                continue;
            }
            std::uint8_t* px = rgba + idx * 4;
            float sr = Clamp01(src.r), sg = Clamp01(src.g), sb = Clamp01(src.b), sa = Clamp01(src.a);
            // The colour read back is the stored 8-bit value. A red of 1 at alpha 0.25 over black
            // gives 0.25.
            if (s.blend) {
                float k = 1.0f - sa;
                sr = sr * sa + px[0] / 255.0f * k;
                sg = sg * sa + px[1] / 255.0f * k;
                sb = sb * sa + px[2] / 255.0f * k;
                sa = sa + px[3] / 255.0f * k;
            }
            px[0] = ToByte(sr);
            px[1] = ToByte(sg);
            px[2] = ToByte(sb);
            px[3] = ToByte(sa);
            if (depth && s.depthWrite) depth[idx] = z;
            // Pixels dropped by the stencil, clip rectangle or zero-alpha tests never get here, so
            // the count excludes them as well as those that fail the depth test.
            ++written_;
        }
    }
}

}  // namespace engine
