/*
 * Turns a string with rich-text tags and inline sprites into placed characters, links and a mesh.
 * Setters that affect the layout drop the cached one, and Built() remakes it when measuring,
 * picking or meshing next needs it. Glyphs and sprites draw from one stacked texture: Built()
 * gives each sprite texture a band, BuildMesh maps uvs into the bands and keeps a copy of the band
 * list, and mainTexture paints the pixels from that copy. The texture therefore matches the mesh
 * built last, not a layout made since.
 */
#include "engine/text/qtx_text_base.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/assets/texture2d.h"
#include "engine/base/utf8.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/renderer.h"

namespace engine::text {

namespace {

constexpr int kAtlasWidth = GlyphAtlas::kCells * GlyphAtlas::kCellWidth;
// Together with the width this must equal the size of GlyphAtlas::FullTexture(), because
// mainTexture copies the atlas row by row using these numbers.
constexpr int kAtlasHeight = 2 * GlyphAtlas::kCells * GlyphAtlas::kCellHeight;
// A sprite never takes more room than a quad tag may (a hundred times its height).
constexpr float kMaxSpriteRatio = 100.0f;

// Decides whether Built() may reuse its cache. A new setting that affects the layout has to be
// compared here too, or the old layout keeps being served.
bool SameSettings(const ui::TextSettings& a, const ui::TextSettings& b) {
    return a.fontSize == b.fontSize && a.alignment == b.alignment && a.wrap == b.wrap && a.richText == b.richText &&
           a.extents == b.extents && a.pivot == b.pivot && a.color == b.color;
}

// Corners run lower-left, upper-left, upper-right, lower-right. The uv corner arrays in BuildMesh
// use the same order, so the two must change together.
std::array<Vector3, 4> Box(float x0, float y0, float x1, float y1) {
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

float SafeScale(float s) { return std::isfinite(s) ? std::clamp(s, 0.0f, 1000.0f) : 1.0f; }

}  // namespace

QtxTextBase::QtxTextBase() {
    settings_.fontSize = 36;
    settings_.richText = true;
    settings_.wrap = true;
}

// The layout cache, glyph scales and stacked texture are left out, so the copy lays its text out
// anew. The mesh sheets and their stacked size go along together, since mainTexture needs them to
// agree.
QtxTextBase::QtxTextBase(const QtxTextBase& other)
    : ui::Graphic(other),
      ui::LayoutSource(other),
      tween::GlyphScaleSink(other),
      text_(other.text_),
      settings_(other.settings_),
      sprite_asset_(other.sprite_asset_),
      preferred_(other.preferred_),
      mesh_sheets_(other.mesh_sheets_),
      mesh_width_(other.mesh_width_),
      mesh_height_(other.mesh_height_) {}

QtxTextBase::~QtxTextBase() = default;

void QtxTextBase::Changed() {
    built_.valid = false;
    SetAllDirty();
}

void QtxTextBase::set_text(std::string t) {
    // Setting the same text again keeps the glyph scales as well as the cached layout.
    if (t == text_) return;
    text_ = std::move(t);
    scales_.clear();
    Changed();
}

void QtxTextBase::set_fontSize(float s) {
    // A NaN would pass through the clamp, and since it never equals itself, SameSettings would
    // then fail and rebuild the layout on every call.
    if (!std::isfinite(s)) return;
    settings_.fontSize = std::clamp(s, 0.0f, 1000.0f);
    Changed();
}

void QtxTextBase::set_alignment(ui::Alignment a) {
    settings_.alignment = a;
    Changed();
}

void QtxTextBase::set_richText(bool v) {
    settings_.richText = v;
    // Turning tags on or off changes which characters exist, so scales stored by character index
    // would land on the wrong ones.
    scales_.clear();
    Changed();
}

void QtxTextBase::set_wrap(bool v) {
    settings_.wrap = v;
    Changed();
}

void QtxTextBase::set_spriteAsset(QtxSpriteAsset* asset) {
    sprite_asset_ = Ref<QtxSpriteAsset>(asset);
    Changed();
}

QtxSpriteAsset* QtxTextBase::usedSpriteAsset() const {
    if (QtxSpriteAsset* a = sprite_asset_.get()) return a;
    return QtxSpriteAsset::GlobalDefault();
}

// Needed after editing a sprite asset in place: Built() compares only text and settings and would
// not notice new sprites or rectangles.
void QtxTextBase::Refresh() { Changed(); }

// Colour, extents and pivot are read fresh here rather than from settings_, so a change to them
// reaches Built() through its comparison even if no setter of this class ran.
ui::TextSettings QtxTextBase::SettingsNow() const {
    ui::TextSettings s = settings_;
    s.color = color();
    s.extents = LayoutExtents();
    s.pivot = LayoutPivot();
    return s;
}

// Parses the tags, then resolves each sprite quad and writes its room as a width-to-height ratio.
// The sprites list runs parallel to the quads, and an entry stays empty where nothing was found.
ui::StyledText QtxTextBase::Scan(const ui::TextSettings& s, std::vector<SpriteUse>& sprites) const {
    ui::CharStyle base;
    base.size = s.fontSize;
    ui::StyledText st = ui::ScanRichText(text_, base, s.richText, true);
    sprites.assign(st.quads.size(), SpriteUse{});
    QtxSpriteAsset* asset = usedSpriteAsset();
    for (std::size_t k = 0; k < st.quads.size(); ++k) {
        ui::InlineQuad& q = st.quads[k];
        if (!q.sprite) continue;  // a picture quad keeps the room its tag asks for and draws nothing
        // An unresolved sprite takes no room in the line.
        q.widthRatio = 0;
        if (!asset) continue;
        QtxSpriteAsset::Found f = q.spriteIndex >= 0 ? asset->FindSprite(q.spriteIndex) : asset->FindSprite(q.spriteName);
        const Rect& r = f.sprite.rect;
        // Written as negated comparisons so that NaN sizes are refused too, and the division by
        // the height below never meets zero.
        if (!f || !(r.width > 0) || !(r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height)) continue;
        float advance = f.sprite.advance > 0 && std::isfinite(f.sprite.advance) ? f.sprite.advance : r.width;
        // A 64 by 32 sprite with advance 0 gets ratio 2; a 6400 by 32 one would get 200 and is
        // held at 100.
        q.widthRatio = std::min(advance / r.height, kMaxSpriteRatio);
        sprites[k].sprite = f.sprite;
        sprites[k].asset = f.asset;
    }
    return st;
}

// Returns the cached layout, or rebuilds it in place when the text or settings differ. The
// reference stays the same object, so its contents change under a caller that holds it across a
// later rebuild.
const QtxTextBase::Layout& QtxTextBase::Built() const {
    ui::TextSettings s = SettingsNow();
    Layout& L = built_;
    if (L.valid && L.text == text_ && SameSettings(L.settings, s)) return L;
    L = Layout{};
    L.valid = true;
    L.text = text_;
    L.settings = s;
    L.styled = Scan(s, L.sprites);
    L.layout = ui::GenerateStyledText(L.styled, s);

    const ui::StyledText& st = L.styled;
    const std::size_t n = st.chars.size();
    L.quadOfChar.assign(n, -1);
    for (std::size_t k = 0; k < st.quads.size(); ++k) {
        // A negative index turns into a huge unsigned value and fails the range test below.
        auto ci = static_cast<std::size_t>(st.quads[k].charIndex);
        if (ci < n) L.quadOfChar[ci] = static_cast<int>(k);
    }

    // The stacked texture: the font atlas at the bottom, each sprite texture above it once.
    L.stackedWidth = kAtlasWidth;
    L.stackedHeight = kAtlasHeight;
    // Sheets stack upwards and the width grows to the widest. Textures 64 and 128 high start at
    // kAtlasHeight and kAtlasHeight + 64, for a total of kAtlasHeight + 192.
    for (SpriteUse& use : L.sprites) {
        Texture2D* tex = use.asset ? use.asset->texture() : nullptr;
        if (!tex) continue;
        auto it = std::find_if(L.sheets.begin(), L.sheets.end(), [tex](const Sheet& sh) { return sh.texture.get() == tex; });
        if (it == L.sheets.end()) {
            // Computed in 64 bits so the area cannot overflow before it is compared with the
            // limit.
            std::uint64_t w = std::max(L.stackedWidth, tex->width());
            std::uint64_t h = static_cast<std::uint64_t>(L.stackedHeight) + static_cast<std::uint64_t>(tex->height());
            if (w * h > Texture2D::maxPixelCount() || h > 1u << 30) continue;  // too big to stack: not drawn
            L.sheets.push_back({Ref<Texture2D>(tex), 0, L.stackedHeight, tex->width(), tex->height()});
            L.stackedWidth = static_cast<int>(w);
            L.stackedHeight = static_cast<int>(h);
            it = L.sheets.end() - 1;
        }
        use.sheet = static_cast<int>(it - L.sheets.begin());
    }

    L.glyphVertex.assign(n, -1);
    L.chars.resize(n);
    // Index of the next glyph's first vertex. The layout holds four vertices for each visible
    // character, in order, so this moves on only for those.
    int v = 0;
    bool any = false;
    Vector3 lo, hi;
    for (std::size_t i = 0; i < n; ++i) {
        const ui::TextChar& tc = L.layout.chars[i];
        QtxCharInfo& info = L.chars[i];
        info.index = static_cast<int>(i);
        info.character = st.chars[i];
        info.lineNumber = tc.line;
        int quad = L.quadOfChar[i];
        info.isSprite = quad >= 0 && st.quads[static_cast<std::size_t>(quad)].sprite;
        if (tc.visible) {
            L.glyphVertex[i] = v;
            for (int c = 0; c < 4; ++c)
                info.corners[static_cast<std::size_t>(c)] = L.layout.vertices[static_cast<std::size_t>(v + c)].position;
            v += 4;
            info.visible = true;
        } else if (tc.line >= 0) {
            float size = st.styles[i].size;
            float base = tc.cursor.y;
            float x0 = tc.cursor.x, x1 = tc.cursor.x + tc.advance;
            if (info.isSprite) {
                const SpriteUse& use = L.sprites[static_cast<std::size_t>(quad)];
                if (use.asset) {
                    const Rect& r = use.sprite.rect;
                    // Uses the sprite's own width, not its advance, so extra advance becomes
                    // spacing instead of stretching the picture. At size 36 a 64 by 32 sprite is
                    // 72 wide.
                    x1 = x0 + size * std::min(r.width / r.height, kMaxSpriteRatio);
                    info.visible = use.sheet >= 0;
                    info.spriteIndex = use.sprite.index;
                }
            }
            // The box is exactly one font size high, a fifth of it below the baseline: size 50 at
            // baseline 100 spans 90 to 140.
            info.corners = Box(x0, base - 0.2f * size, x1, base + 0.8f * size);
        }
        if (info.visible) {
            for (const Vector3& p : info.corners) {
                if (!any) {
                    // Seeded from the first visible corner, so the origin is not pulled into the
                    // bounds.
                    lo = hi = p;
                    any = true;
                }
                lo = Vector3::Min(lo, p);
                hi = Vector3::Max(hi, p);
            }
        }
    }
    if (any) L.bounds.SetMinMax(lo, hi);

    for (std::size_t k = 0; k < st.links.size(); ++k) {
        const ui::TextLink& l = st.links[k];
        QtxLinkInfo info;
        info.index = static_cast<int>(k);
        info.id = l.id;
        info.firstCharacterIndex = l.firstChar;
        info.length = l.length;
        // The range is clipped to the characters that exist. Where links overlap, the later one
        // owns the character's linkIndex.
        for (int c = l.firstChar; c < l.firstChar + l.length && c < static_cast<int>(n); ++c) {
            L.chars[static_cast<std::size_t>(c)].linkIndex = static_cast<int>(k);
            if (st.chars[static_cast<std::size_t>(c)] != ui::kQuadPlaceholder)
                AppendUtf8(info.text, st.chars[static_cast<std::size_t>(c)]);
        }
        L.links.push_back(std::move(info));
    }
    return L;
}

const QtxLinkInfo* QtxTextBase::LinkAt(int index) const {
    const auto& ls = links();
    if (index < 0 || index >= static_cast<int>(ls.size())) return nullptr;
    return &ls[static_cast<std::size_t>(index)];
}

// Takes the pointer's ray into the text's local space, meets it with the plane z = 0 and tests
// each link character's box. Without a camera the screen point serves as a world position looking
// along +z. Boxes come from the layout, so glyph scales do not alter the hit area. Returns -1 on a
// miss.
int QtxTextBase::FindLinkAt(Vector2 screenPoint, const Camera* camera) const {
    const Layout& L = Built();
    Transform* t = transform();
    if (!t || L.links.empty() || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return -1;
    Ray ray = camera ? camera->ScreenToRay({screenPoint.x, screenPoint.y, 0}) : Ray({screenPoint.x, screenPoint.y, 0}, {0, 0, 1});
    Matrix4x4 toLocal = t->worldToLocal();
    Vector3 o = toLocal.MapPoint(ray.origin), d = toLocal.MapVector(ray.direction);
    // A ray parallel to the text plane never meets it, and the division below would blow up.
    if (!std::isfinite(o.z) || !std::isfinite(d.z) || std::fabs(d.z) < 1e-12f) return -1;
    // Solves o.z + d.z * along = 0: an origin at z -10 with direction z 2 gives 5.
    float along = -o.z / d.z;
    if (camera && along < 0) return -1;  // the text is behind the camera
    Vector3 p = o + d * along;
    for (const QtxLinkInfo& link : L.links)
        for (int c = link.firstCharacterIndex; c < link.firstCharacterIndex + link.length; ++c) {
            if (c < 0 || c >= static_cast<int>(L.chars.size())) break;
            const QtxCharInfo& ch = L.chars[static_cast<std::size_t>(c)];
            if (ch.lineNumber < 0) continue;
            float x0 = ch.corners[0].x, x1 = ch.corners[0].x, y0 = ch.corners[0].y, y1 = ch.corners[0].y;
            for (const Vector3& q : ch.corners) {
                x0 = std::min(x0, q.x);
                x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y);
                y1 = std::max(y1, q.y);
            }
            if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) return link.index;
        }
    return -1;
}

Bounds QtxTextBase::WorldBounds() const {
    Bounds local = LocalBounds();
    Transform* t = transform();
    if (!t) return local;
    return detail::TransformBounds(local, t->localToWorld());
}

float QtxTextBase::glyphScale(int index) const {
    // Indices without a stored scale read as 1, so the list may be shorter than the text.
    if (index < 0 || index >= static_cast<int>(scales_.size())) return 1.0f;
    return scales_[static_cast<std::size_t>(index)];
}

void QtxTextBase::set_glyphScale(int index, float scale) {
    int n = characterCount();
    if (index < 0 || index >= n || !std::isfinite(scale)) return;
    // The list is made on first use, with 1 for characters not yet set. Scales are applied only in
    // BuildMesh, so dirty vertices are enough and the layout stays cached.
    if (static_cast<int>(scales_.size()) < n) scales_.resize(static_cast<std::size_t>(n), 1.0f);
    scales_[static_cast<std::size_t>(index)] = SafeScale(scale);
    SetVerticesDirty();
}

void QtxTextBase::GatherHorizontal() {
    const Layout& L = Built();
    ui::TextSettings s = L.settings;
    // The preferred width is that of the unwrapped text; a wrapped width would depend on the
    // extents already given. The scanned text is reused, so tags and sprites are not resolved
    // again.
    s.wrap = false;
    preferred_.x = ui::GenerateStyledText(L.styled, s).width;
}

// Unlike the width, this is the height as wrapped in the current extents, so it follows whatever
// width is set when it runs.
void QtxTextBase::GatherVertical() { preferred_.y = Built().layout.height; }

// Shrinks an atlas uv to the atlas's share of the stacked texture: with a stack twice as high, v =
// 1 becomes 0.5. It reads the cache directly, so Built() must have run first.
Vector2 QtxTextBase::AtlasUv(Vector2 uv) const {
    const Layout& L = built_;
    return {uv.x * kAtlasWidth / static_cast<float>(L.stackedWidth), uv.y * kAtlasHeight / static_cast<float>(L.stackedHeight)};
}

// The sheet must be a valid index; BuildMesh ensures this by drawing only sprites whose visible
// flag required one.
Vector2 QtxTextBase::SheetUv(int sheet, Vector2 texel) const {
    const Layout& L = built_;
    const Sheet& sh = L.sheets[static_cast<std::size_t>(sheet)];
    return {(static_cast<float>(sh.x) + texel.x) / static_cast<float>(L.stackedWidth),
            (static_cast<float>(sh.y) + texel.y) / static_cast<float>(L.stackedHeight)};
}

void QtxTextBase::BuildMesh(ui::MeshBuilder& mb) {
    const Layout& L = Built();
    const std::uint8_t alpha = Rgba8(color()).a;
    for (std::size_t i = 0; i < L.chars.size(); ++i) {
        const QtxCharInfo& info = L.chars[i];
        if (!info.visible || info.lineNumber < 0) continue;
        std::array<ui::Vertex, 4> q;
        if (int v = L.glyphVertex[i]; v >= 0) {
            Rect uv = GlyphAtlas::CellUv(GlyphAtlas::CellOf(info.character));
            const Vector2 corner[4] = {{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height},
                                       {uv.x + uv.width, uv.y}};
            for (std::size_t c = 0; c < 4; ++c) {
                q[c] = L.layout.vertices[static_cast<std::size_t>(v) + c];
                q[c].uv0 = AtlasUv(corner[c]);
            }
        } else {
            // Only sprites with a sheet get here, since a visible character without glyph vertices
            // was marked visible by that test in Built().
            const SpriteUse& use = L.sprites[static_cast<std::size_t>(L.quadOfChar[i])];
            const Rect& r = use.sprite.rect;
            const Vector2 corner[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
            for (std::size_t c = 0; c < 4; ++c)
                q[c] = ui::Vertex{info.corners[c], Rgba8{255, 255, 255, alpha}, SheetUv(use.sheet, corner[c]), {}};
        }
        float scale = glyphScale(static_cast<int>(i));
        if (scale != 1.0f) {
            // Scaling about the quad's own centre leaves the neighbours in place: at 0.5 a corner
            // 10 units from the centre moves to 5.
            Vector3 centre = (q[0].position + q[1].position + q[2].position + q[3].position) * 0.25f;
            for (ui::Vertex& x : q) x.position = centre + (x.position - centre) * scale;
        }
        mb.AddQuad(q);
    }
    // Copied rather than read from the cache later, because the layout may be rebuilt before the
    // next draw while the mesh still has these uvs.
    mesh_sheets_ = L.sheets;
    mesh_width_ = L.stackedWidth;
    mesh_height_ = L.stackedHeight;
}

Texture2D* QtxTextBase::mainTexture() const {
    Texture2D* atlas = GlyphAtlas::FullTexture();
    // Without sheets the stacked size equals the atlas size, so AtlasUv changed nothing and the
    // atlas can be used directly.
    if (mesh_sheets_.empty()) return atlas;
    const int w = mesh_width_, h = mesh_height_;
    // Made again at every draw, so a sprite texture changed in place shows at once; drawing
    // happens only when pixels are read.
    if (!stacked_ || stacked_->width() != w || stacked_->height() != h) {
        stacked_ = std::make_unique<Texture2D>(w, h);
        stacked_->set_name("distance-field text sheet");
        stacked_->set_filter(SampleFilter::Point);
    }
    // Zero-filled, so space beside narrower sheets and bands skipped below stay transparent.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    std::span<const std::uint8_t> glyphs = atlas->rawPixels();
    // Row by row because the stack may be wider than the atlas; it is never narrower, as its width
    // starts at kAtlasWidth.
    for (int y = 0; y < kAtlasHeight; ++y)
        std::memcpy(px.data() + static_cast<std::size_t>(y) * w * 4, glyphs.data() + static_cast<std::size_t>(y) * kAtlasWidth * 4,
                    static_cast<std::size_t>(kAtlasWidth) * 4);
    for (const Sheet& sh : mesh_sheets_) {
        Texture2D* tex = sh.texture.get();
        // A texture destroyed or resized since the mesh was built no longer fits its band and is
        // passed over.
        if (!tex || tex->width() != sh.width || tex->height() != sh.height) continue;
        for (int y = 0; y < sh.height; ++y)
            for (int x = 0; x < sh.width; ++x) {
                Rgba8 c(tex->GetPixel(x, y));
                std::uint8_t* p = px.data() + (static_cast<std::size_t>(sh.y + y) * w + static_cast<std::size_t>(sh.x + x)) * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
    }
    stacked_->LoadRawPixels(px);
    return stacked_.get();
}

}  // namespace engine::text
