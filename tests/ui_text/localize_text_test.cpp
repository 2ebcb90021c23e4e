// Texts filled by the scripts from a key, the link press animation and the text reference.
#include <gtest/gtest.h>

#include <string>

#include "boot/registrars.h"
#include "core/host/lua_manager.h"
#include "engine/device/screen.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/text/localize_text.h"

namespace {

using engine::SceneObject;

// Checks how text components ask the scripts for their words, how a pressed link shrinks and
// recovers, and how a text reference is found again. The fixture starts a script host and gives it
// a small LocalizeUtil table that logs its calls, so tests can compare what was asked and in which
// order. Components ask as they are added or cloned, with no frame step, while the link animation
// needs frames to reach its target size.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        vorne::LuaManager::SetSurfaceRegistrar(&vorne::RegisterShellBindings);
        host.Init();
        // Both functions log the key, but only the first writes a text. That makes the round trip
        // into the component visible as "word" plus the key.
        host.RunChunk(R"(
            calls = {}
            LocalizeUtil = {
                TranslateText = function(text, key) calls[#calls + 1] = 'text:' .. key; text.text = 'word ' .. key end,
                TranslateQtxText = function(text, key) calls[#calls + 1] = 'qtx:' .. key end,
            })",
                      "util");
    }
    // Joins the log without clearing it, so expectations within a test are cumulative and an
    // unchanged string means that nothing new was asked.
    std::string Calls() {
        host.RunChunk("RESULT = table.concat(calls, ',')", "calls");
        return host.GTable().Get<std::string>("RESULT");
    }

    // Declared before the host, so it is destroyed after it.
    vorne_test::FrameDriver frames;
    vorne::LuaManager host;
};

TEST_F(LocalizeTest, TemplatesAskTheScriptsOnceWhenMade) {
    SceneObject* original = engine::ui::CreateElement("label");
    auto* text = original->AddComponent<engine::ui::Text>();
    auto* loc = original->AddComponent<vorne::LocalizeText>();  // made: asks with its key (0)
    // The label has already asked with key 0 and does not ask again when the key changes. The
    // clone takes over 1001 and asks for itself.
    loc->key = 1001;
    SceneObject* copy = engine::Instantiate(original);
    EXPECT_EQ(Calls(), "text:0,text:1001");
    EXPECT_EQ(copy->GetComponent<engine::ui::Text>()->text(), "word 1001");
    (void)text;

    SceneObject* bare = engine::ui::CreateElement("bare");
    bare->AddComponent<vorne::LocalizeText>();  // no text: nothing asked
    SceneObject* qtx = engine::ui::CreateElement("qtx");
    qtx->AddComponent<engine::text::QtxUIText>();
    qtx->AddComponent<vorne::LocalizeQtxText>();
    EXPECT_EQ(Calls(), "text:0,text:1001,qtx:0");

    host.RunChunk("LocalizeUtil = nil", "gone");
    SceneObject* later = engine::ui::CreateElement("later");
    later->AddComponent<engine::ui::Text>();
    later->AddComponent<vorne::LocalizeText>();  // a missing table is skipped
    EXPECT_EQ(Calls(), "text:0,text:1001,qtx:0");
}

TEST_F(LocalizeTest, PressedLinksShrinkAndSpringBack) {
    SceneObject* canvas = engine::ui::CreateElement("canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    SceneObject* go = engine::ui::CreateElement("text", canvas->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // Anchors and pivot in the lower left corner and a fixed size keep the text's rectangle
    // independent of the canvas size.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({300, 40});
    auto* text = go->AddComponent<engine::text::QtxUIText>();
    text->set_fontSize(20);
    text->set_text("go <link=\"shop\">shops</link> now");
    auto* anim = go->AddComponent<vorne::HyperLinkScaleAnimation>();

    engine::ui::PointerEvent press;
    press.position = {250, 20};
    anim->OnPointer(engine::ui::PointerKind::Down, press);  // before Init, and without "UICamera"
    EXPECT_EQ(anim->m_CurLinkIndex, -1);
    anim->Init(text);
    EXPECT_EQ(anim->m_Camera.get(), nullptr);

    anim->OnPointer(engine::ui::PointerKind::Down, press);  // outside the link
    EXPECT_EQ(anim->m_CurLinkIndex, -1);
    anim->OnPointer(engine::ui::PointerKind::Up, press);
    frames.Steps(20);
    // A press outside the link followed by a release must not start an animation on any glyph.
    for (int i = 0; i < text->glyphCount(); ++i) EXPECT_FLOAT_EQ(text->glyphScale(i), 1.0f) << i;

    // Tags produce no glyphs, so the visible text is "go shops now" and index 4 is the "h" of
    // "shops". The midpoint of two opposite corners is the centre of that glyph, well inside the
    // link.
    const auto& c = text->textInfo()[4].corners;
    const engine::Vector3 mid = go->transform()->PointToWorld((c[0] + c[2]) * 0.5f);
    // The world position serves directly as the pointer position, which fits here because the
    // animation found no camera.
    press.position = {mid.x, mid.y};
    anim->OnPointer(engine::ui::PointerKind::Down, press);
    EXPECT_EQ(anim->m_CurLinkIndex, 0);
    frames.Steps(20);
    // Glyphs 3 to 7 are "shops". Index 2, the space just before it, must keep its full size.
    for (int i = 3; i < 8; ++i) EXPECT_NEAR(text->glyphScale(i), 0.95f, 1e-4f) << i;
    EXPECT_FLOAT_EQ(text->glyphScale(2), 1.0f);
    anim->OnPointer(engine::ui::PointerKind::Up, press);
    frames.Steps(20);
    for (int i = 3; i < 8; ++i) EXPECT_NEAR(text->glyphScale(i), 1.0f, 1e-4f) << i;
    EXPECT_EQ(anim->m_CurLinkIndex, 0);  // kept until the next press
}

TEST_F(LocalizeTest, SyncKeepsTheTextOfItsObject) {
    SceneObject* go = engine::ui::CreateElement("label");
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* sync = go->AddComponent<vorne::SyncRichTextAlpha>();
    EXPECT_EQ(sync->TargetText.get(), text);
    // Clearing the reference first means that the text found after re-enabling must come from a
    // new lookup on the same object.
    sync->TargetText = nullptr;
    sync->set_enabled(false);
    sync->set_enabled(true);
    EXPECT_EQ(sync->TargetText.get(), text);
}

}  // namespace
