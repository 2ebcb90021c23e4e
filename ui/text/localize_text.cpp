/*
 * Fills texts from script translations on creation and animates pressed links. The two localizing
 * components look up their function in LocalizeUtil and pass it the text and the key, doing
 * nothing without a text or a function. The link animation needs Init first; a press then stores
 * the link index that the release uses.
 */
#include "ui/text/localize_text.h"

#include "ui/text/lua_globals.h"

namespace vorne {

void LocalizeText::OnCreated() {
    engine::ui::Text* text = GetComponent<engine::ui::Text>();
    if (!text) return;
    if (ScriptHook hook = FindScriptHook("LocalizeUtil", "TranslateText")) hook.function.Call(text, key);
}

void LocalizeQtxText::OnCreated() {
    engine::text::QtxUIText* text = GetComponent<engine::text::QtxUIText>();
    if (!text) return;
    if (ScriptHook hook = FindScriptHook("LocalizeUtil", "TranslateQtxText")) hook.function.Call(text, key);
}

void HyperLinkScaleAnimation::Init(engine::text::QtxUIText* text) {
    m_Text = text;
    // Dropped so that ScaleLink builds an animator for the new text at its next use.
    m_Animator.reset();
    m_Camera = nullptr;
    if (engine::SceneObject* go = engine::SceneObject::Find("UICamera")) m_Camera = go->GetComponent<engine::Camera>();
}

std::uint32_t HyperLinkScaleAnimation::pointerKinds() const {
    return engine::ui::KindBit(engine::ui::PointerKind::Down) | engine::ui::KindBit(engine::ui::PointerKind::Up);
}

void HyperLinkScaleAnimation::ScaleLink(int link, float scale) {
    engine::text::QtxUIText* text = m_Text.get();
    if (!text) return;
    const engine::text::QtxLinkInfo* info = text->LinkAt(link);
    if (!info) return;
    if (!m_Animator || m_Animator->owner() != text) m_Animator = std::make_shared<engine::tween::GlyphAnimator>(text, text);
    // The range is half open: first character 5 and length 3 scale glyphs 5, 6 and 7.
    for (int i = info->firstCharacterIndex; i < info->firstCharacterIndex + info->length; ++i)
        m_Animator->ScaleGlyph(i, scale, kSeconds);
}

void HyperLinkScaleAnimation::OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) {
    if (kind == engine::ui::PointerKind::Down) {
        engine::text::QtxUIText* text = m_Text.get();
        m_CurLinkIndex = text ? text->FindLinkAt(event.position, m_Camera.get()) : -1;
        if (m_CurLinkIndex != -1) ScaleLink(m_CurLinkIndex, kPressedScale);
    } else if (kind == engine::ui::PointerKind::Up) {
        // Uses the index stored at the press, so the link springs back even if the pointer has
        // left it.
        if (m_CurLinkIndex != -1) ScaleLink(m_CurLinkIndex, 1.0f);
    }
}

}  // namespace vorne
