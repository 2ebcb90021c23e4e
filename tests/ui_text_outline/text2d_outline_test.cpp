// The shader text outline: glyph growth with its texture rectangle, the shadow half, gradients,
// the material and canvas channels it sets up and releases, degenerate meshes, and its script
// surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/state/env.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"
#include "ui/text/text2d_outline.h"

namespace {

using engine::Rgba8;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::MeshBuilder;
using engine::ui::Vertex;
using vorne::Text2DOutline;

// The tests work at two levels. Some hand a small mesh straight to ModifyMesh and read the
// vertices back, so their expected numbers can be worked out by hand; others put a text under a
// canvas and watch its material, the canvas channels and the log while the effect is added,
// copied, validated and destroyed. Vertex checks count six vertices a glyph, with the shadow half,
// when there is one, in front of the text half. The last tests cover the canvas channel mask, the
// triangle list copies that carry the extra channels, and the script properties.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One glyph quad 10 wide and 20 high with its lower-left corner at (x, y), texture (0,0)-(1,1).
MeshBuilder Glyph(float x = 0, float y = 0, Rgba8 color = {10, 20, 30, 200}) {
    MeshBuilder mb;
    // An alpha of 200 instead of 255 makes scaling by the vertex alpha visible: 128 * 200 / 255 is
    // 100 in whole numbers, where an opaque glyph would leave 128.
    mb.AddQuad(engine::Rect{x, y, 10, 20}, engine::Rect{0, 0, 1, 1}, color);
    return mb;
}

// Starts inside out, with minimums at plus infinity and maximums at minus infinity, so the first
// vertex sets each bound. An empty range leaves it that way.
struct Box {
    float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
    float u0 = kInf, v0 = kInf, u1 = -kInf, v1 = -kInf;
};

// Bounds position and uv0 together over the half-open range [from, to), which must lie within the
// vector; callers assert the size first. A NaN coordinate loses each comparison and is skipped, so
// this cannot reveal one; AllFinite does that.
Box BoxOf(const std::vector<Vertex>& v, std::size_t from, std::size_t to) {
    Box b;
    for (std::size_t i = from; i < to; ++i) {
        b.x0 = std::min(b.x0, v[i].position.x);
        b.x1 = std::max(b.x1, v[i].position.x);
        b.y0 = std::min(b.y0, v[i].position.y);
        b.y1 = std::max(b.y1, v[i].position.y);
        b.u0 = std::min(b.u0, v[i].uv0.x);
        b.u1 = std::max(b.u1, v[i].uv0.x);
        b.v0 = std::min(b.v0, v[i].uv0.y);
        b.v1 = std::max(b.v1, v[i].uv0.y);
    }
    return b;
}

// Rejects infinities as well as NaN, in the position and the four texture channels. An empty mesh
// passes.
bool AllFinite(const std::vector<Vertex>& v) {
    auto f2 = [](Vector2 u) { return std::isfinite(u.x) && std::isfinite(u.y); };
    for (const Vertex& x : v)
        if (!std::isfinite(x.position.x) || !std::isfinite(x.position.y) || !std::isfinite(x.position.z) || !f2(x.uv0) ||
            !f2(x.uv1) || !f2(x.uv2) || !f2(x.uv3))
            return false;
    return true;
}

// The second list holds the alpha keys, both 1, so the result is opaque wherever it is sampled.
engine::Gradient RedToBlue() {
    return engine::Gradient({{engine::Color::red(), 0}, {engine::Color::blue(), 1}}, {{1, 0}, {1, 1}});
}

// An effect on a bare object: its mesh work needs no graphic.
class OutlineMeshTest : public ::testing::Test {
protected:
    SceneObject* go = engine::ui::CreateElement("t");
    // Must stay below go: members are initialised in declaration order and this one uses it.
    Text2DOutline* fx = go->AddComponent<Text2DOutline>();
};

// With width 2 the quad from (100, 50) to (110, 70) becomes (98, 48) to (112, 72). Both sides
// move, so the size rises by twice the width, to 14 by 24, and the centre stays at (105, 60).
TEST_F(OutlineMeshTest, GlyphGrowsByTheWidthAroundItsCentreAndKeepsItsTextureRectangle) {
    fx->outlineWidth = 2;
    MeshBuilder mb = Glyph(100, 50);
    fx->ModifyMesh(mb);
    const auto& v = mb.mesh().vertices;
    // The quad comes back unrolled into two triangles of three vertices. This is an assertion
    // because the box below indexes all six.
    ASSERT_EQ(v.size(), 6u);
    const Box b = BoxOf(v, 0, 6);
    EXPECT_FLOAT_EQ(b.x1 - b.x0, 14);
    EXPECT_FLOAT_EQ(b.y1 - b.y0, 24);
    EXPECT_FLOAT_EQ((b.x0 + b.x1) / 2, 105);
    EXPECT_FLOAT_EQ((b.y0 + b.y1) / 2, 60);
    // The texture rectangle grows in proportion: 2 of 10 across, 2 of 20 up.
    EXPECT_FLOAT_EQ(b.u0, -0.2f);
    EXPECT_FLOAT_EQ(b.u1, 1.2f);
    EXPECT_FLOAT_EQ(b.v0, -0.1f);
    EXPECT_FLOAT_EQ(b.v1, 1.1f);
    for (const Vertex& x : v) {
        // Each corner's coordinate follows its own position.
        EXPECT_FLOAT_EQ(x.uv0.x, (x.position.x - 100) / 10);
        // At the grown top edge, y = 72 gives 22 / 20 = 1.1. A corner that got another corner's
        // coordinate would pass the box checks above but fail here.
        EXPECT_FLOAT_EQ(x.uv0.y, (x.position.y - 50) / 20);
        // uv1 and uv2 match the lower and upper corners of the ungrown texture rectangle, the same
        // on each vertex, while uv0 runs past them. The zero in uv3 marks the text half.
        EXPECT_EQ(x.uv1, Vector2(0, 0));
        EXPECT_EQ(x.uv2, Vector2(1, 1));
        EXPECT_EQ(x.uv3, Vector2(0, 0));
        EXPECT_EQ(x.color, Rgba8(10, 20, 30, 200));
    }
}

// Each half grows by its own width: the shadow by 3 a side, 10 + 6 = 16, the text by 1 a side, 10
// + 2 = 12. The offset moves the shadow's centre alone, from (5, 10) to (9, 5).
TEST_F(OutlineMeshTest, ShadowIsASecondGrownCopyDrawnFirst) {
    fx->outlineWidth = 1;
    fx->bUseShadow = true;
    fx->shadowOutlineWidth = 3;
    fx->shadowOutlineOffset = {4, -5};
    // The red key at 1 must not show: bUseShadowGradient is left alone here, and the shadow takes
    // the colour at 0. Its alpha of 0.5 becomes 128 as a byte.
    fx->shadowGradient = engine::Gradient({{engine::Color(0, 1, 0, 0.5f), 0}, {engine::Color::red(), 1}}, {});
    MeshBuilder mb = Glyph();
    fx->ModifyMesh(mb);
    const auto& v = mb.mesh().vertices;
    ASSERT_EQ(v.size(), 12u);
    const Box shadow = BoxOf(v, 0, 6), text = BoxOf(v, 6, 12);
    EXPECT_FLOAT_EQ(shadow.x1 - shadow.x0, 16);
    EXPECT_FLOAT_EQ((shadow.x0 + shadow.x1) / 2, 5 + 4);
    EXPECT_FLOAT_EQ((shadow.y0 + shadow.y1) / 2, 10 - 5);
    EXPECT_FLOAT_EQ(text.x1 - text.x0, 12);
    for (std::size_t i = 0; i < 6; ++i) {
        // The first colour key, its alpha times the vertex alpha / 255.
        EXPECT_EQ(v[i].color, Rgba8(0, 255, 0, 128 * 200 / 255)) << i;
        // The sign of uv3.x is what tells the halves apart in the finished mesh: -1 for shadow
        // vertices, 0 for text.
        EXPECT_EQ(v[i].uv3.x, -1.0f) << i;
        EXPECT_EQ(v[6 + i].uv3.x, 0.0f) << i;
        EXPECT_EQ(v[6 + i].color, Rgba8(10, 20, 30, 200)) << i;
    }
    // With this flag on the vertex alpha no longer scales the shadow, so the key's 128 comes
    // through in place of 100.
    fx->bShadowAlphaStand = true;
    // A fresh glyph is needed because the first mesh has already been grown and doubled; another
    // pass would work on twelve vertices.
    MeshBuilder again = Glyph();
    fx->ModifyMesh(again);
    EXPECT_EQ(again.mesh().vertices[0].color, Rgba8(0, 255, 0, 128));
}

// Six vertices a glyph, doubled by the shadow: three glyphs give 18, or 36. A text without glyphs
// stays empty even with the shadow on.
TEST_F(OutlineMeshTest, VertexCountIsTheTextsOrTwiceWithTheShadow) {
    struct Case {
        int glyphs;
        bool shadow;
        std::size_t vertices;
    } cases[] = {{1, false, 6}, {1, true, 12}, {3, false, 18}, {3, true, 36}, {0, true, 0}};
    for (const Case& c : cases) {
        fx->bUseShadow = c.shadow;
        MeshBuilder mb;
        for (int g = 0; g < c.glyphs; ++g) mb.AddQuad(engine::Rect{g * 12.0f, 0, 10, 20}, engine::Rect{0, 0, 1, 1}, {255, 255, 255, 255});
        fx->ModifyMesh(mb);
        EXPECT_EQ(mb.mesh().vertices.size(), c.vertices) << c.glyphs << " " << c.shadow;
        // As many indices as vertices means corners are not shared between triangles, even the two
        // that make up one quad.
        EXPECT_EQ(mb.mesh().indices.size(), c.vertices);
    }
}

// The gradient replaces the vertex colour, alpha included: the second colour goes in with alpha 10
// and must come out at 255.
TEST_F(OutlineMeshTest, TextGradientRunsFromTheTopEdgeToTheBottomWhateverTheColour) {
    fx->bUseTextGradient = true;
    fx->textGradient = RedToBlue();
    for (Rgba8 colour : {Rgba8(255, 255, 255, 255), Rgba8(0, 200, 0, 10)}) {
        MeshBuilder mb = Glyph(0, 0, colour);
        fx->ModifyMesh(mb);
        for (const Vertex& x : mb.mesh().vertices) {
            // The glyph spans 0 to 20, so 10 is its middle. Its vertices lie on the top or bottom
            // edge, which puts each one at an end of the gradient with no blend to compute.
            if (x.position.y > 10) EXPECT_EQ(x.color, Rgba8(255, 0, 0, 255));
            else EXPECT_EQ(x.color, Rgba8(0, 0, 255, 255));
        }
    }
}

// The gradient switches are on but no gradient is set. The shadow then falls back to white, still
// scaled by the vertex alpha of 200, and the text keeps its own colour.
TEST_F(OutlineMeshTest, MissingGradientsChangeNoColourAndGiveAWhiteShadow) {
    fx->bUseTextGradient = true;
    fx->bUseShadow = true;
    fx->bUseShadowGradient = true;
    MeshBuilder mb = Glyph();
    fx->ModifyMesh(mb);
    const auto& v = mb.mesh().vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, Rgba8(255, 255, 255, 200));
    EXPECT_EQ(v[6].color, Rgba8(10, 20, 30, 200));
}

// Covers too few vertices for a triangle, shapes without area, positions that are not finite, and
// widths that overflow. A float ends near 3.4e38, so doubling a width of 3e38 already gives
// infinity, and so does dividing it by a side of 1e-3.
TEST_F(OutlineMeshTest, DegenerateMeshesGiveNoNaN) {
    struct Case {
        const char* name;
        std::vector<engine::Vector3> positions;
        float width, shadowWidth;
        Vector2 offset;
    } cases[] = {
        {"empty", {}, 2, 2, {1, 1}},
        {"one vertex", {{1, 2, 0}}, 2, 2, {1, 1}},
        {"two vertices", {{1, 2, 0}, {3, 4, 0}}, 2, 2, {1, 1}},
        {"a point", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 2, 2, {1, 1}},
        {"a line", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 2, 2, {1, 1}},
        {"NaN position", {{kNaN, 0, 0}, {0, 10, 0}, {10, 10, 0}}, 2, 2, {1, 1}},
        {"infinite position", {{kInf, 0, 0}, {0, -kInf, 0}, {10, 10, 0}}, 2, 2, {1, 1}},
        {"NaN width", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, kNaN, kInf, {kNaN, kInf}},
        {"huge width", {{0, 0, 0}, {0, 1e-3f, 0}, {1e-3f, 1e-3f, 0}}, 3e38f, -3e38f, {3e38f, 3e38f}},
    };
    fx->bUseShadow = true;
    fx->bUseTextGradient = true;
    fx->textGradient = RedToBlue();
    for (const Case& c : cases) {
        fx->outlineWidth = c.width;
        fx->shadowOutlineWidth = c.shadowWidth;
        fx->shadowOutlineOffset = c.offset;
        MeshBuilder mb;
        // The vertices share one texture coordinate, so the texture rectangle has no extent
        // either, even where the triangle itself has area.
        for (const auto& p : c.positions) mb.AddVertex(p, {1, 2, 3, 4}, {0.5f, 0.5f});
        // Forms whole triangles only. The one- and two-vertex meshes reach ModifyMesh with
        // vertices but no index.
        for (int i = 0; i + 2 < mb.vertexCount(); i += 3) mb.AddTriangle(i, i + 1, i + 2);
        fx->ModifyMesh(mb);
        EXPECT_TRUE(AllFinite(mb.mesh().vertices)) << c.name;
        // One or two stray vertices would fail this, as would their doubled copies, so those
        // meshes may not come out as they went in.
        EXPECT_EQ(mb.mesh().vertices.size() % 3, 0u) << c.name;
    }
}

// The vector results mix inputs: the minimum takes x = 0 from the third and y = -3 from the
// second, a point that is none of the three.
TEST(OutlineHelpers, MinAndMaxAreComponentwise) {
    EXPECT_EQ(Text2DOutline::_Min(3, -1, 2), -1);
    EXPECT_EQ(Text2DOutline::_Max(3, -1, 2), 3);
    EXPECT_EQ(Text2DOutline::_Min(Vector2{1, 5}, Vector2{2, -3}, Vector2{0, 4}), Vector2(0, -3));
    EXPECT_EQ(Text2DOutline::_Max(Vector2{1, 5}, Vector2{2, -3}, Vector2{0, 4}), Vector2(2, 5));
}

// A text on a canvas, with the effect added after it.
class OutlineLifecycleTest : public ::testing::Test {
protected:
    // Parents the text under the canvas before a test adds the effect, so the effect finds both a
    // graphic and a canvas at its creation.
    void SetUp() override {
        canvasGo = engine::ui::CreateElement("Canvas");
        canvas = canvasGo->AddComponent<engine::ui::Canvas>();
        textGo = engine::ui::CreateElement("Label", canvasGo->transform());
        text = textGo->AddComponent<engine::ui::Text>();
        text->set_text("ab");
    }

    // As a member it exists before SetUp creates the objects and outlives the test body.
    vorne_test::FrameDriver frames;
    SceneObject* canvasGo = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    SceneObject* textGo = nullptr;
    engine::ui::Text* text = nullptr;
};

TEST_F(OutlineLifecycleTest, CreationMakesTheOutlineMaterialOpensTheChannelsAndWritesTheParameters) {
    auto* fx = textGo->AddComponent<Text2DOutline>();
    engine::Material* m = text->material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), engine::Shader::Find(Text2DOutline::kDefaultShader));
    // The effect records the instance id of the material it made, which ties the two together in
    // the copy test as well.
    EXPECT_EQ(fx->iMatHash, m->instanceId());
    EXPECT_TRUE(canvas->HasShaderChannels(engine::ui::kShaderChannelUv1 | engine::ui::kShaderChannelUv2 |
                                          engine::ui::kShaderChannelUv3));

    fx->set_OutlineColor({1, 0, 0, 1});
    fx->set_OutlineWidth(1.5f);
    fx->set_ShadowOutlineOffset({2, -3});
    fx->set_ShadowOutlineColor({0, 0, 1, 1});
    fx->set_ShadowOutlineWidth(0.5f);
    // No frame has run since the setters, so they must write to the material themselves.
    EXPECT_EQ(m->GetColor("_OutlineColor"), engine::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_OutlineWidth"), 1.5f);
    // The shadow offset goes to the property named _OutlineOffset, with z and w left at 0.
    EXPECT_EQ(m->GetVector("_OutlineOffset"), engine::Vector4(2, -3, 0, 0));
    EXPECT_EQ(m->GetColor("_ShadowOutlineColor"), engine::Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_ShadowOutlineWidth"), 0.5f);
    // Besides writing the material, the setters mark the text for a rebuild; the mesh itself
    // changes in a later frame.
    EXPECT_TRUE(text->verticesDirty());

    // The live rebuild carries the shadow half and the texture channels into the kept mesh.
    fx->set_BUseShadow(true);
    frames.Step();
    const engine::ui::UiMesh& mesh = text->mesh();
    ASSERT_FALSE(mesh.vertices.empty());
    // The first vertex belongs to the shadow half and the last to the text half, the same order as
    // in the hand-built meshes.
    EXPECT_EQ(mesh.vertices.front().uv3.x, -1.0f);
    EXPECT_EQ(mesh.vertices.back().uv3.x, 0.0f);
    // A real glyph covers some area of its texture, so the two corners of its rectangle must
    // differ. Equal values would mean the channels were lost on the way to the kept mesh.
    EXPECT_NE(mesh.vertices.back().uv1, mesh.vertices.back().uv2);

    // Going away clears the graphic's material and frees the one it made.
    engine::Ref<engine::Material> made(m);
    engine::Object::DestroyNow(fx);
    EXPECT_EQ(text->material(), nullptr);
    EXPECT_TRUE(made == nullptr);
}

TEST_F(OutlineLifecycleTest, WithoutAGraphicOrAMaterialCreationReportsItAndOpensNoChannel) {
    engine::LogCapture log;
    SceneObject* tmpl = engine::ui::CreateElement("Template", canvasGo->transform());
    auto* fx = tmpl->AddComponent<Text2DOutline>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Graphic Component !"));
    // Creation stops at the missing graphic, before it reaches the canvas, so the channel mask is
    // untouched.
    EXPECT_EQ(canvas->additionalShaderChannels(), engine::ui::kShaderChannelsNone);

    // A copy whose outline shader is not shipped makes no material for its text.
    fx->sOutlineShader = "Content/Not Shipped";
    // The text arrives after the template's effect has already failed to find one, so the template
    // gets no material. The copy has both components when its effect is created, and it carries
    // the changed shader name.
    tmpl->AddComponent<engine::ui::Text>();
    // Empties the log so that the next check sees just what Instantiate reports.
    log.Clear();
    SceneObject* copy = engine::Instantiate(tmpl, canvasGo->transform());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Material !"));
    EXPECT_EQ(copy->GetComponent<engine::ui::Text>()->material(), nullptr);
    EXPECT_EQ(canvas->additionalShaderChannels(), engine::ui::kShaderChannelsNone);
}

// The copy starts with the original's field values. If it kept the original's material too,
// destroying either object would free a material the other still draws with.
TEST_F(OutlineLifecycleTest, ACopyMakesItsOwnMaterialSoNeitherFreesTheOthers) {
    textGo->AddComponent<Text2DOutline>();
    engine::Material* original = text->material();
    SceneObject* copy = engine::Instantiate(textGo, canvasGo->transform());
    auto* copyText = copy->GetComponent<engine::ui::Text>();
    auto* copyFx = copy->GetComponent<Text2DOutline>();
    ASSERT_NE(copyText->material(), nullptr);
    EXPECT_NE(copyText->material(), original);
    // The hash must name the copy's new material, not the value carried over from the original.
    EXPECT_EQ(copyFx->iMatHash, copyText->material()->instanceId());
    engine::Object::DestroyNow(textGo);
    EXPECT_NE(copyText->material(), nullptr);
}

TEST_F(OutlineLifecycleTest, ValidationWarnsOnceOnACanvasWithoutTheChannelsAndOpensThemOnThePreview) {
    auto* fx = textGo->AddComponent<Text2DOutline>();
    // The setter replaces the mask, where AddShaderChannels would add to it. This takes away the
    // uv1 and uv2 channels that creation had opened.
    canvas->set_additionalShaderChannels(engine::ui::kShaderChannelUv3);
    {
        engine::LogCapture log;
        fx->OnValidate();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "Text2DOutline may display incorrect if TexCoord1, TexCoord2 and TexCoord3 Channels are "
                                 "not open at Canvas where Text2DOutline object in."));
        // The first warning raises this flag, and the second call stays quiet while it is up.
        EXPECT_TRUE(fx->bSetPreviewCanvas);
        log.Clear();
        fx->OnValidate();
        EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Text2DOutline may display"));
    }
    // The canvas name selects the other behaviour: on a canvas with this name OnValidate opens the
    // channels itself.
    canvasGo->set_name("Canvas (Environment)");
    // The flag is still raised from the block above; lowering it puts validation back in its
    // first-call state.
    fx->bSetPreviewCanvas = false;
    fx->OnValidate();
    EXPECT_EQ(canvas->additionalShaderChannels(), engine::ui::kShaderChannelsAll);
}

TEST(CanvasShaderChannels, AddingKeepsTheOthersAndUnknownBitsAreDropped) {
    vorne_test::FrameDriver frames;
    auto* c = engine::ui::CreateElement("c")->AddComponent<engine::ui::Canvas>();
    EXPECT_EQ(c->additionalShaderChannels(), engine::ui::kShaderChannelsNone);
    c->AddShaderChannels(engine::ui::kShaderChannelUv2);
    // 0x80 lies outside the known channels and is dropped, while uv1 joins the uv2 added before
    // it.
    c->AddShaderChannels(engine::ui::kShaderChannelUv1 | 0x80u);
    EXPECT_EQ(c->additionalShaderChannels(), engine::ui::kShaderChannelUv1 | engine::ui::kShaderChannelUv2);
    EXPECT_TRUE(c->HasShaderChannels(engine::ui::kShaderChannelUv1));
    // Asking for several channels needs each of them open. uv3 is still closed, so the answer is
    // no although two of the three are there.
    EXPECT_FALSE(c->HasShaderChannels(engine::ui::kShaderChannelsAll));
    auto* copy = engine::Instantiate(c->sceneObject())->GetComponent<engine::ui::Canvas>();
    EXPECT_EQ(copy->additionalShaderChannels(), c->additionalShaderChannels());
}

TEST(MeshChannels, EveryTextureChannelSurvivesTheTriangleListCopies) {
    MeshBuilder mb;
    // The channels hold different values at each corner, so a swapped channel or corner shows up.
    // The third corner carries (1, 3), (2, 4) and (3, 5).
    mb.AddQuad({Vertex{{0, 0, 0}, {1, 2, 3, 4}, {0, 0}, {1, 1}, {2, 2}, {3, 3}}, Vertex{{0, 1, 0}, {1, 2, 3, 4}, {0, 1}, {1, 2}, {2, 3}, {3, 4}},
                Vertex{{1, 1, 0}, {1, 2, 3, 4}, {1, 1}, {1, 3}, {2, 4}, {3, 5}}, Vertex{{1, 0, 0}, {1, 2, 3, 4}, {1, 0}, {1, 4}, {2, 5}, {3, 6}}});
    std::vector<Vertex> list;
    mb.CopyTriangleList(list);
    // Four shared corners become two separate triangles, and entry 2 is the third corner of the
    // first.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[2].uv3, Vector2(3, 5));
    MeshBuilder back;
    back.SetTriangleList(list);
    EXPECT_EQ(back.mesh().vertices[2].uv1, Vector2(1, 3));
    EXPECT_EQ(back.mesh().vertices[2].uv2, Vector2(2, 4));
    EXPECT_EQ(back.mesh().vertices[2].uv3, Vector2(3, 5));
}

TEST(OutlineScriptSurface, ScriptsSetTheOutlineThroughItsProperties) {
    vorne_test::FrameDriver frames;
    script::Env env;
    // The bindings must be in place before the chunk runs, since it looks up Native at once.
    vorne::RegisterShellBindings(env);
    // The chunk leaves fx global, unlike its other names, because the expressions below are
    // evaluated outside it. 2.5 is exact in binary, so comparing with == holds.
    vorne_test::ExpectLuaCases(env, R"(
        local E = Native.Engine
        local rt = E.RectTransform.CreateElement("Canvas", nil)
        rt.sceneObject:AddComponent(E.Canvas)
        local label = E.RectTransform.CreateElement("Label", rt)
        label.sceneObject:AddComponent(E.Text).text = "hi"
        fx = label.sceneObject:AddComponent(Native.Text2DOutline)
        fx.OutlineWidth = 2.5
        fx.BUseShadow = true
        fx.ShadowOutlineOffset = E.Vector2(1, -2)
    )",
                               {
                                   {"width", "fx.OutlineWidth == 2.5"},
                                   {"shadow", "fx.BUseShadow == true"},
                                   {"offset", "fx.ShadowOutlineOffset.y == -2"},
                                   {"shader", "fx.SOutlineShader == 'TextEffect/Text2DOutline'"},
                                   {"material", "fx.IMatHash ~= 0 and fx:CheckShader() == true"},
                               });
}

}  // namespace
