/*
 * Turns a text with sprite tags into layout markup plus child images. SetText parses the tags
 * through GetOutPutString, which fills spriteInfoList, hands the resulting markup to the base
 * text, and then HandleImages gives tag i the entry imagesList[i]. When the mesh is rebuilt,
 * BuildMesh pairs those images with the placeholder quads at the end of the mesh and moves each
 * image onto its quad. That pairing works by position alone, so the tags, the images and the quads
 * have to stay in the same order. Sprites may finish loading after the text has changed again, so
 * each assignment of an image carries a ticket that ShowIfCurrent compares.
 */
#include "ui/text/text_extend1.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/host/lua_manager.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/object/transform.h"
#include "engine/ui/rect_transform.h"
#include "script/state/callback.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "ui/text/lua_globals.h"

namespace vorne {

namespace {

std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The result has at least one piece, so callers may read the first without a check, and empty
// pieces are kept: "a,,b" gives "a", "" and "b". The pieces are views into s and must not outlive
// it.
std::vector<std::string_view> Split(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> out;
    // An empty separator would match at every position without moving forward, and the loop would
    // never end.
    if (sep.empty()) {
        out.push_back(s);
        return out;
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + sep.size();
    }
}

// The whole trimmed piece has to be a number: "12px", an empty piece and a value out of float
// range all throw. from_chars also reads "inf" and "nan", which is why QuadMarkup checks for
// finite values.
float Number(std::string_view piece) {
    piece = Trim(piece);
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    // from_chars accepts a leading minus but no plus, so the plus is skipped here.
    if (first != last && *first == '+') ++first;
    float v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (piece.empty() || r.ec != std::errc() || r.ptr != last)
        throw engine::Exception("TextExtend1: '" + std::string(piece) + "' is not a number");
    return v;
}

// "w*h" sets `size`; any other shape keeps it.
void SizeField(std::string_view field, engine::Vector2& size) {
    // "48*32" gives {48, 32}, while "48" or "1*2*3" leaves the default in place. Two pieces that
    // are not numbers throw out of the parse.
    const auto pieces = Split(Trim(field), "*");
    if (pieces.size() != 2) return;
    size = {Number(pieces[0]), Number(pieces[1])};
}

}  // namespace

// Writes the height as the size and the width as a multiple of it: {48, 32} gives size=0032 and
// width=1.500. The sign goes in front of the zero padding, so a height of -5 reads -0005.
std::string TextExtend1::QuadMarkup(engine::Vector2 q) {
    // The limits keep the rounding within long long and the text within the buffer.
    const double h = std::isfinite(q.y) ? std::clamp(static_cast<double>(q.y), -1e9, 1e9) : 0.0;
    const long long height = std::llround(h);
    const double ratio = q.y != 0.0f && std::isfinite(q.x / q.y) ? static_cast<double>(q.x) / q.y : 0.0;
    // Rounding before printing lets a tiny negative ratio become zero, which the comparison below
    // then prints as 0.000 and not -0.000.
    const double shown = std::round(std::clamp(ratio, -1e9, 1e9) * 1000.0) / 1000.0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "<quad material=1 size=%s%04lld width=%.3f />", height < 0 ? "-" : "",
                  height < 0 ? -height : height, shown == 0.0 ? 0.0 : shown);
    return buf;
}

std::string TextExtend1::GetOutPutString() {
    spriteInfoList.clear();
    // Without settings the markup uses their defaults.
    const TextExtend1Args* a = args.get();
    const std::string start = a ? a->tagStartStr : std::string("[");
    const std::string end = a ? a->tagEndStr : std::string("]");
    std::string split;
    engine::AppendUtf8(split, a ? a->tagSplitChar : u',');
    const engine::Vector2 quadDefault = a ? a->QuadSize : engine::Vector2{32, 32};
    const engine::Vector2 spriteDefault = a ? a->SpriteSize : engine::Vector2{32, 32};

    std::string out;
    std::string_view rest = originalText_;
    while (!rest.empty()) {
        // An empty marker would be found at once everywhere, so it switches tags off and the text
        // passes through as it is.
        const std::size_t s = start.empty() ? std::string_view::npos : rest.find(start);
        if (s == std::string_view::npos) {
            out += rest;
            break;
        }
        out += rest.substr(0, s);
        rest.remove_prefix(s);
        // The end marker is looked for after the start marker, never inside it.
        const std::size_t e = end.empty() ? std::string_view::npos : rest.find(end, start.size());
        // A start marker with no end after it is ordinary text, as is everything behind it.
        if (e == std::string_view::npos) {
            out += rest;
            break;
        }
        const auto fields = Split(rest.substr(start.size(), e - start.size()), split);
        // The tag names the quad size before the sprite size, but the struct holds them the other
        // way round. With the default markers, "[coin,48*32,40*40]" gives quadSize 48 by 32 and
        // spriteSize 40 by 40; fields after the third are ignored.
        SpriteInfo info{std::string(Trim(fields[0])), spriteDefault, quadDefault};
        if (fields.size() >= 2) SizeField(fields[1], info.quadSize);
        if (fields.size() >= 3) SizeField(fields[2], info.spriteSize);
        out += QuadMarkup(info.quadSize);
        spriteInfoList.push_back(std::move(info));
        rest.remove_prefix(e + end.size());
    }
    return out.empty() ? originalText_ : out;
}

void TextExtend1::SetText(const std::string& value) {
    if (!args) args = GetComponent<TextExtend1Args>();
    // assigned_ lets the first call through even when the value is empty and so equals the initial
    // originalText_.
    if (assigned_ && value == originalText_) return;
    const std::string previous = originalText_;
    originalText_ = value;
    std::string shown;
    try {
        shown = GetOutPutString();
    } catch (...) {
        originalText_ = previous;  // a failed assignment changes nothing
        throw;
    }
    assigned_ = true;
    set_text(std::move(shown));
    HandleImages();
}

void TextExtend1::HandleImages() {
    // Hiding everything first means a shorter text leaves its surplus images hidden but kept for
    // reuse: going from three tags to one, entries 1 and 2 stay invalid.
    ClearImages();
    for (std::size_t i = 0; i < spriteInfoList.size(); ++i) AddImage(spriteInfoList[i], static_cast<int>(i));
}

void TextExtend1::ClearImages() {
    for (ImageInfo& entry : imagesList) {
        if (auto* img = entry.image.get()) img->sceneObject()->SetActive(false);
        entry.valid = false;
    }
}

void TextExtend1::AddImage(const SpriteInfo& info, int index) {
    if (index < 0) return;
    ImageInfo* entry = nullptr;
    if (static_cast<std::size_t>(index) < imagesList.size()) {
        entry = &imagesList[static_cast<std::size_t>(index)];
        entry->valid = true;
        if (!entry->image) entry->image = AddChild<engine::ui::Image>(*sceneObject());
    } else {
        imagesList.push_back({AddChild<engine::ui::Image>(*sceneObject()), true, 0});
        // Taken after the push, since growing the vector can move its entries.
        entry = &imagesList.back();
    }
    // Makes any load still running for the entry's earlier tag out of date.
    const int ticket = ++entry->ticket;
    engine::ui::Image* image = entry->image.get();
    // A reused image would otherwise still carry the sprite of its former tag.
    image->set_sprite(nullptr);
    image->set_raycastTarget(false);
    // A negative sprite size asks the script for the sprite's native size, and sizeDelta is then
    // left alone below.
    const bool nativeSize = info.spriteSize.x < 0 || info.spriteSize.y < 0;

    if (ScriptHook setSprite = FindScriptHook("UIUtil", "SetSprite")) {
        // The image stays hidden until the completion callback, so no blank picture shows while
        // the sprite loads.
        image->sceneObject()->SetActive(false);
        // The callback may run after this text is gone, so it holds a Ref that it tests. It
        // carries the index and ticket because an entry pointer could go stale when imagesList
        // grows.
        engine::Ref<TextExtend1> self(this);
        script::Function done = script::MakeFunction(*LuaManager::Current()->LuaEnv(), [self, index, ticket] {
            if (TextExtend1* t = self.get()) t->ShowIfCurrent(index, ticket);
        });
        setSprite.function.Call(setSprite.table, image, info.spriteName, nativeSize, done, true);
    }
    // The script may have destroyed the image; a later rebuild makes a new one.
    if (!entry->image) return;
    image->sceneObject()->set_name("Image-" + info.spriteName);
    if (!nativeSize) {
        if (auto* rt = image->rectTransform()) rt->set_sizeDelta(info.spriteSize);
    }
    engine::Transform* t = image->transform();
    t->set_localScale({1, 1, t->localScale().z});
}

// If a load starts with ticket 1 and a new text takes the entry with ticket 2, the first
// completion is ignored and only the second shows the image.
void TextExtend1::ShowIfCurrent(int index, int ticket) {
    if (index < 0 || static_cast<std::size_t>(index) >= imagesList.size()) return;
    ImageInfo& entry = imagesList[static_cast<std::size_t>(index)];
    // A newer text took this image (or hid it) since the load began: stay as that text left it.
    if (entry.ticket != ticket || !entry.valid) return;
    if (auto* img = entry.image.get()) img->sceneObject()->SetActive(true);
}

void TextExtend1::SetScaleXY(engine::Transform& t, float value) { t.set_localScale({value, value, t.localScale().z}); }

void TextExtend1::SetLocalPositionXY(engine::Transform& t, engine::Vector2 p) {
    t.set_localPosition({p.x, p.y, t.localPosition().z});
}

// Corrects both overflow settings once, after the base has started.
void TextExtend1::Start() {
    Text::Start();
    if (!wrap()) {
        set_wrap(true);
        engine::Log::Warning("VezoZed needs set [horizontalOverflow] to [Wrap].");
    }
    if (clipVertical()) {
        set_clipVertical(false);
        engine::Log::Warning(
            "VezoZed needs set [verticalOverflow] to [Overflow].This can block <quad/> height caculation error in some cases. ");
    }
}

void TextExtend1::BuildMesh(engine::ui::MeshBuilder& mb) {
    Text::BuildMesh(mb);
    // Rebuilt on every mesh build, because images come and go between builds.
    validImages.clear();
    for (const ImageInfo& entry : imagesList)
        if (entry.valid)
            if (auto* img = entry.image.get()) validImages.push_back(img);
    auto& v = mb.vertices();
    const int count = mb.vertexCount();
    const int firstQuad = layout().quadVertexStart;
    // Integer halving: font size 25 gives 12, which lifts the image 8.4 units above the corner.
    const int fontHalf = static_cast<int>(fontSize()) / 2;
    for (std::size_t k = 1; k <= validImages.size(); ++k) {
        // Counts back from the end of the mesh, where the placeholders lie. With 40 vertices and
        // two images, k = 1 takes vertex 36 for the last image and k = 2 takes vertex 32 for the
        // first.
        const int start = count - 4 * static_cast<int>(k);
        if (start < firstQuad || start < 0) break;  // fewer placeholders drawn than images
        // The placeholder's lower-left corner carries the image: the toolkit writes a quad as
        // lower-left, upper-left, upper-right, lower-right, so that corner comes first. The
        // placeholder collapses onto it and draws nothing.
        const engine::ui::Vertex corner = v[static_cast<std::size_t>(start)];
        for (int j = 1; j <= 3; ++j) v[static_cast<std::size_t>(start + j)] = corner;
        const std::size_t index = validImages.size() - k;
        if (index < spriteInfoList.size()) {
            engine::Transform* t = validImages[index]->transform();
            t->set_localPosition({corner.position.x + spriteInfoList[index].quadSize.x * 0.5f,
                                  corner.position.y + static_cast<float>(fontHalf) * 0.7f, t->localPosition().z});
        }
    }
}

}  // namespace vorne
