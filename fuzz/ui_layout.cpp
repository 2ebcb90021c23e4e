// Layout groups, layout elements and fitters built from bytes, with any figures the bytes give
// (NaN, infinities, negatives, huge values): after the layout and mesh passes every rectangle and
// every vertex of the tree is finite.
//
// The input is read as a tree, depth first: per element a shape byte (bits 0-1: none, row,
// column or grid; bit 2: a layout element; bit 3: a content fitter; bit 4: an aspect fitter;
// bit 5: a plain rectangle graphic, bit 6: a text; bit 7: anchors stretched to the parent) and a count byte (children
// 0-3), the element's own size and place (finite, as code sets them), then the figures each
// component takes. A figure is one byte: below 0xF0 it indexes a table of awkward values; from
// 0xF0 the next four bytes are a raw float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/device/screen.h"
#include "engine/runtime/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using namespace engine::ui;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ >= end_; }
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    int Int() { return static_cast<int8_t>(Byte()) * 1000 / 64; }
    float Figure() {
        static const float kTable[] = {
            std::numeric_limits<float>::quiet_NaN(),
            std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(),
            -1.0f, 0.0f, 1.0f, 10.0f, 100.0f, -100.0f, 1e30f, -1e30f,
            std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 0.5f, 37.0f,
        };
        uint8_t b = Byte();
        if (b >= 0xF0) {
            uint8_t raw[4] = {Byte(), Byte(), Byte(), Byte()};
            float f;
            std::memcpy(&f, raw, sizeof f);
            return f;
        }
        return kTable[b % (sizeof kTable / sizeof kTable[0])];
    }
    Vector2 Pair() {
        float x = Figure();
        return {x, Figure()};
    }
    // What code sets by hand on an element (its own size and place): finite and within a screen's
    // reach, so that anything non-finite afterwards came from the layout.
    Vector2 Placement() {
        static const float kTable[] = {0.0f, 1.0f, -1.0f, 37.5f, 100.0f, -100.0f, 640.0f, 1e6f, -1e6f};
        float x = kTable[Byte() % 9];
        return {x, kTable[Byte() % 9]};
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

void Build(Reader& in, SceneObject* parent, int depth, int& budget) {
    if (in.empty() || budget <= 0) return;
    --budget;
    SceneObject* go = CreateElement("e" + std::to_string(budget), parent->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    const uint8_t shape = in.Byte();
    const int children = depth < 3 ? in.Byte() & 3 : 0;
    rt->set_sizeDelta(in.Placement());
    rt->set_anchoredPosition(in.Placement());
    if (shape & 0x80) rt->set_anchorMax({1, 1});
    switch (shape & 3) {
        case 1:
        case 2: {
            LineLayout* line = (shape & 3) == 1 ? static_cast<LineLayout*>(go->AddComponent<RowLayout>())
                                                : static_cast<LineLayout*>(go->AddComponent<ColumnLayout>());
            line->set_spacing(in.Figure());
            line->set_padding({in.Int(), in.Int(), in.Int(), in.Int()});
            const uint8_t flags = in.Byte();
            line->set_controlChildWidth(flags & 1);
            line->set_controlChildHeight(flags & 2);
            line->set_expandChildWidth(flags & 4);
            line->set_expandChildHeight(flags & 8);
            line->set_reverseOrder(flags & 16);
            line->set_childAlignment(static_cast<Alignment>((flags >> 5) % 9));
            break;
        }
        case 3: {
            auto* grid = go->AddComponent<GridLayout>();
            grid->set_cellSize(in.Pair());
            grid->set_spacing(in.Pair());
            grid->set_padding({in.Int(), in.Int(), in.Int(), in.Int()});
            const uint8_t flags = in.Byte();
            grid->set_startCorner(static_cast<GridLayout::Corner>(flags & 3));
            grid->set_fillAxis(static_cast<GridLayout::FillAxis>((flags >> 2) & 1));
            grid->set_limit(static_cast<GridLayout::Limit>(((flags >> 3) & 3) % 3));
            grid->set_limitCount(static_cast<int8_t>(in.Byte()));
            break;
        }
        default: break;
    }
    if (shape & 4) {
        auto* e = go->AddComponent<LayoutElement>();
        e->set_minWidth(in.Figure());
        e->set_minHeight(in.Figure());
        e->set_preferredWidth(in.Figure());
        e->set_preferredHeight(in.Figure());
        e->set_flexibleWidth(in.Figure());
        e->set_flexibleHeight(in.Figure());
        e->set_layoutPriority(static_cast<int8_t>(in.Byte()));
        e->set_ignoreLayout(in.Byte() == 1);
    }
    if (shape & 8) {
        auto* f = go->AddComponent<ContentFitter>();
        const uint8_t fit = in.Byte();
        f->set_horizontalFit(static_cast<ContentFitter::Fit>((fit & 3) % 3));
        f->set_verticalFit(static_cast<ContentFitter::Fit>(((fit >> 2) & 3) % 3));
    }
    if (shape & 16) {
        auto* a = go->AddComponent<AspectFitter>();
        a->set_mode(static_cast<AspectFitter::Mode>(in.Byte() % 5));
        a->set_aspectRatio(in.Figure());
    }
    if (shape & 32) {
        go->AddComponent<ColorRect>();
    } else if (shape & 64) {
        auto* t = go->AddComponent<Text>();
        t->set_text(in.Byte() & 1 ? "Wrap me 中文 please" : "x");
        t->set_fontSize(in.Figure());
    }
    for (int i = 0; i < children; ++i) Build(in, go, depth + 1, budget);
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Check(const Transform* t) {
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
        const Rect r = rt->rect();
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
            std::abort();
        if (!Finite(rt->localPosition()) || !Finite(rt->anchoredPosition()) || !Finite(rt->sizeDelta())) std::abort();
    }
    if (SceneObject* go = t->sceneObject())
        for (std::size_t i = 0; i < go->componentCount(); ++i)
            if (auto* g = dynamic_cast<Graphic*>(go->ComponentAt(i)))
                for (const Vertex& v : g->mesh().vertices)
                    if (!Finite(v.position)) std::abort();
    for (const Transform* c : t->children()) Check(c);
}

struct Stage {
    std::unique_ptr<Player> player;
    SceneObject* canvas = nullptr;
    Stage() {
        Log::SetSink([](const LogMessage&) {});
        Screen::SetSize(1280, 720);
        player = std::make_unique<Player>();
        canvas = CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        player->Step(1 / 30.0f);
    }
};

Stage& TheStage() {
    static Stage* s = new Stage();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    Stage& s = TheStage();
    Reader in(data, size);
    int budget = 24;
    SceneObject* holder = CreateElement("holder", s.canvas->transform());
    Build(in, holder, 0, budget);
    s.player->Step(1 / 30.0f);
    Check(holder->transform());
    // A second pass over the laid-out tree, as the next frame after a change would run it.
    if (holder->transform()->childCount() > 0)
        static_cast<RectTransform*>(holder->transform()->GetChild(0))->set_sizeDelta({300, 200});
    s.player->Step(1 / 30.0f);
    Check(holder->transform());
    Object::DestroyNow(holder);
    return 0;
}
