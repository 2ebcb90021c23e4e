#pragma once
// Texts on screen templates tied to the scripts and to touches: LocalizeText and
// LocalizeQtxText ask the scripts' LocalizeUtil to fill their text from a key when they are
// created; HyperLinkScaleAnimation shrinks the characters of a pressed link of a distance-field
// text and springs them back on release; SyncRichTextAlpha keeps a reference to the text on its
// object. Pointer events before HyperLinkScaleAnimation.Init, and a scene without "UICamera", are
// handled (nothing is hit without a text). Main thread only.
#include <memory>

#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/tween/glyph_animator.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"

namespace vorne {

class LocalizeText : public engine::Cloneable<LocalizeText> {
public:
    int key = 0;
    void OnCreated() override;
};

class LocalizeQtxText : public engine::Cloneable<LocalizeQtxText> {
public:
    int key = 0;
    void OnCreated() override;
};

class HyperLinkScaleAnimation : public engine::Cloneable<HyperLinkScaleAnimation, engine::ui::UiComponent>,
                                public engine::ui::PointerReceiver {
public:
    static constexpr float kPressedScale = 0.95f;
    static constexpr float kSeconds = 0.1f;

    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::text::QtxUIText> m_Text;
    int m_CurLinkIndex = -1;

    void Init(engine::text::QtxUIText* text);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;

private:
    void ScaleLink(int link, float scale);
    std::shared_ptr<engine::tween::GlyphAnimator> m_Animator;  // remade when the text is another
};

class SyncRichTextAlpha : public engine::Cloneable<SyncRichTextAlpha> {
public:
    engine::Ref<engine::ui::Text> TargetText;
    void OnCreated() override { TargetText = GetComponent<engine::ui::Text>(); }
    void OnActivated() override { TargetText = GetComponent<engine::ui::Text>(); }
    void LateUpdate() override {}
};

}  // namespace vorne
