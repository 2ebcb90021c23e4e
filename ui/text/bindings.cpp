// Script surface of ui/text.
#include "ui/text/bindings.h"

#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/text/localize_text.h"
#include "ui/text/text2d_outline.h"
#include "ui/text/text_extend1.h"
#include "ui/text/text_mesh_effects.h"
#include "ui/text/typewriter.h"
#include "ui/text/under_line_text.h"

namespace vorne {

// Binds five mesh effects, one block each, which keeps the aliases O and G local. A Property goes
// through the functions given for it, a Field reads and writes the member itself, and a Property
// with a getter alone cannot be assigned from a script. The quoted names are the ones scripts use,
// so changing one breaks the scripts that mention it.
void RegisterTextMeshEffects(script::Env& env) {
    {
        using O = OutlineShadow;
        // Each component class bound here makes this call beside its binding; SpriteInfo and
        // TypeTextComponentUtility, which are bound without a component base, go without it.
        script::AllowAddComponent<O>();
        // The six settings go through setters, so an assignment runs the component's own code
        // instead of just storing a value. kMaxEffectDistance is read from the class, not from an
        // instance.
        script::Class<O>(env, "OutlineShadow")
            .Base<engine::LiveComponent>()
            .StaticProperty("kMaxEffectDistance", [] { return O::kMaxEffectDistance; })
            .Property("outlineEffectColor", &O::outlineEffectColor, &O::set_outlineEffectColor)
            .Property("outlineEffectDistance", &O::outlineEffectDistance, &O::set_outlineEffectDistance)
            .Property("outlineUseGraphicAlpha", &O::outlineUseGraphicAlpha, &O::set_outlineUseGraphicAlpha)
            .Property("shadowEffectColor", &O::shadowEffectColor, &O::set_shadowEffectColor)
            .Property("shadowEffectDistance", &O::shadowEffectDistance, &O::set_shadowEffectDistance)
            .Property("shadowUseGraphicAlpha", &O::shadowUseGraphicAlpha, &O::set_shadowUseGraphicAlpha);
    }
    {
        using G = Gradient;
        script::AllowAddComponent<G>();
        script::Class<G>(env, "Gradient")
            .Base<engine::LiveComponent>()
            .Property("angle", &G::angle, &G::set_angle)
            .Property("percent", &G::percent, &G::set_percent);
    }
    {
        script::AllowAddComponent<CircleText>();
        // Both members are bare fields: writing one runs no code of CircleText, so the assignment
        // by itself asks for no new mesh.
        script::Class<CircleText>(env, "CircleText")
            .Base<engine::LiveComponent>()
            .Field("radius", &CircleText::radius)
            .Field("spaceCoff", &CircleText::spaceCoff);
    }
    {
        script::AllowAddComponent<TextBold>();
        // Alpha and Strength can be written directly, while TextComp and effectColor have getters
        // alone and stay read-only for scripts.
        script::Class<TextBold>(env, "TextBold")
            .Base<engine::LiveComponent>()
            .Field("Alpha", &TextBold::Alpha)
            .Field("Strength", &TextBold::Strength)
            .Property("TextComp", [](TextBold& b) { return b.TextComp(); })
            .Property("effectColor", [](TextBold& b) { return b.effectColor(); });
    }
    {
        script::AllowAddComponent<TextSpacing>();
        script::Class<TextSpacing>(env, "TextSpacing")
            .Base<engine::LiveComponent>()
            .Field("_textSpacing", &TextSpacing::_textSpacing);
    }
}

void RegisterUnderLineText(script::Env& env) {
    using U = UnderLineText;
    script::AllowAddComponent<U>();
    // The enum values are written out as numbers, so they have to stay in step with the values
    // underLineType takes in C++. linkText is held through a reference: the getter unwraps it to a
    // plain pointer and the setter stores the pointer back. CreateLink is wrapped in a lambda that
    // returns nothing to the script.
    script::Class<U>(env, "UnderLineText")
        .Base<engine::LiveComponent>()
        .Enum("UnderLineType", {{"Bottom", 0}, {"Center", 1}})
        .Field("underLineType", &U::underLineType)
        .Field("autoLink", &U::autoLink)
        .Field("underLineText", &U::underLineText)
        .Property("linkText", [](const U& u) { return u.linkText.get(); },
                  [](U& u, engine::ui::Text* t) { u.linkText = t; })
        .Method("CreateLink", [](U& u, engine::ui::Text* t) { u.CreateLink(t); });
}

void RegisterTypewriterEffect(script::Env& env) {
    using W = TypewriterEffect;
    script::AllowAddComponent<W>();
    // The running state (isActive, timer, currentPos) is writable as well as the settings, so a
    // script can change an effect that is under way. endCallBack can be assigned directly or
    // handed to ResetInfo, which takes the function by value and moves it on. myText is read-only.
    script::Class<W>(env, "TypewriterEffect")
        .Base<engine::LiveComponent>()
        .Field("charsPerSecond", &W::charsPerSecond)
        .Field("words", &W::words)
        .Field("isActive", &W::isActive)
        .Field("timer", &W::timer)
        .Field("currentPos", &W::currentPos)
        .Field("endCallBack", &W::endCallBack)
        .Property("myText", [](const W& w) { return w.myText.get(); })
        .Method("ResetInfo", [](W& w, script::Function f) { w.ResetInfo(std::move(f)); })
        .Method("StartEffect", &W::StartEffect)
        .Method("OnStartWriter", &W::OnStartWriter)
        .Method("OnFinish", &W::OnFinish);
}

void RegisterTypeTextComponent(script::Env& env) {
    using T = TypeTextComponent;
    script::AllowAddComponent<T>();
    // _currentText and _finalText are handed out as copies without a setter, so a script changes
    // the text through SetText. The lambda around ReplaceSpeed fixes the script call to one string
    // argument.
    script::Class<T>(env, "TypeTextComponent")
        .Base<engine::LiveComponent>()
        .Field("_defaultSpeed", &T::_defaultSpeed)
        .Property("label", [](const T& t) { return t.label.get(); }, [](T& t, engine::ui::Text* l) { t.label = l; })
        .Property("_currentText", [](const T& t) { return t._currentText; })
        .Property("_finalText", [](const T& t) { return t._finalText; })
        .Method("SetText", &T::SetText)
        .StaticMethod("ReplaceSpeed", [](const std::string& s) { return T::ReplaceSpeed(s); })
        .Method("SkipTypeText", &T::SkipTypeText)
        .Method("IsSkippable", &T::IsSkippable)
        .Method("SetOnComplete", [](T& t, script::Function f) { t.SetOnComplete(std::move(f)); })
        .Method("Init", &T::Init);
}

void RegisterTypeTextComponentUtility(script::Env& env) {
    using U = TypeTextComponentUtility;
    // No base, constructor or fields are bound: scripts call the three static functions on the
    // class itself.
    script::Class<U>(env, "TypeTextComponentUtility")
        .StaticMethod("TypeText", &U::TypeText)
        .StaticMethod("IsSkippable", &U::IsSkippable)
        .StaticMethod("SkipTypeText", &U::SkipTypeText);
}

void RegisterUIText(script::Env& env) {
    script::AllowAddComponent<UIText>();
    // The base is the engine's Text, not LiveComponent, so what is bound for Text applies to this
    // class too. Assigning isFadeIn writes the member and does not run SetFadeIn.
    script::Class<UIText>(env, "UIText")
        .Base<engine::ui::Text>()
        .Field("isFadeIn", &UIText::isFadeIn)
        .Method("SetFadeIn", &UIText::SetFadeIn);
}

void RegisterTextExtend1(script::Env& env) {
    script::AllowAddComponent<TextExtend1Args>();
    // tagSplitChar crosses to scripts as a number, since it is a single UTF-16 unit: '#' reads as
    // 35. Writing keeps the low 16 bits, so 65571 (65536 + 35) also stores '#', and a character
    // beyond 65535 cannot be represented.
    script::Class<TextExtend1Args>(env, "TextExtend1Args")
        .Base<engine::LiveComponent>()
        .Field("QuadSize", &TextExtend1Args::QuadSize)
        .Field("SpriteSize", &TextExtend1Args::SpriteSize)
        .Field("tagStartStr", &TextExtend1Args::tagStartStr)
        .Field("tagEndStr", &TextExtend1Args::tagEndStr)
        .Property("tagSplitChar", [](const TextExtend1Args& a) { return static_cast<int>(a.tagSplitChar); },
                  [](TextExtend1Args& a, int c) { a.tagSplitChar = static_cast<char16_t>(c); });
    // A plain value that scripts build themselves, hence the constructor without arguments: they
    // create one, fill the three fields and pass it to TextExtend1's AddImage.
    script::Class<SpriteInfo>(env, "SpriteInfo")
        .Constructor<>()
        .Field("spriteName", &SpriteInfo::spriteName)
        .Field("spriteSize", &SpriteInfo::spriteSize)
        .Field("quadSize", &SpriteInfo::quadSize);
    using T = TextExtend1;
    script::AllowAddComponent<T>();
    // "text" reads originalText but writes through SetText, so both directions have to stay paired
    // if either is changed. args refers to a TextExtend1Args component and is not a copy of it:
    // several texts can point at the same one.
    script::Class<T>(env, "TextExtend1")
        .Base<engine::ui::Text>()
        .Property("text", [](const T& t) { return t.originalText(); }, [](T& t, const std::string& s) { t.SetText(s); })
        .Property("args", [](const T& t) { return t.args.get(); }, [](T& t, TextExtend1Args* a) { t.args = a; })
        .Method("AddImage", [](T& t, const SpriteInfo& info, int index) { t.AddImage(info, index); })
        .Method("ClearImages", &T::ClearImages);
}

// key is a bare field that LocalizeText and LocalizeQtxText read in OnCreated; writing it later
// does not translate the text again.
void RegisterLocalizedTexts(script::Env& env) {
    script::AllowAddComponent<LocalizeText>();
    script::Class<LocalizeText>(env, "LocalizeText").Base<engine::LiveComponent>().Field("key", &LocalizeText::key);
    script::AllowAddComponent<LocalizeQtxText>();
    script::Class<LocalizeQtxText>(env, "LocalizeQtxText").Base<engine::LiveComponent>().Field("key", &LocalizeQtxText::key);
    using H = HyperLinkScaleAnimation;
    script::AllowAddComponent<H>();
    // m_CurLinkIndex is read-only and holds -1 when the last press hit no link. The text and the
    // camera are not bound, so scripts supply the text through Init.
    script::Class<H>(env, "HyperLinkScaleAnimation")
        .Base<engine::LiveComponent>()
        .Property("m_CurLinkIndex", [](const H& h) { return h.m_CurLinkIndex; })
        .Method("Init", &H::Init);
    using S = SyncRichTextAlpha;
    script::AllowAddComponent<S>();
    // A TargetText assigned by a script lasts until the next activation, when OnActivated replaces
    // it with the Text on the component's own object.
    script::Class<S>(env, "SyncRichTextAlpha")
        .Base<engine::LiveComponent>()
        .Property("TargetText", [](const S& s) { return s.TargetText.get(); }, [](S& s, engine::ui::Text* t) { s.TargetText = t; });
}

void RegisterText2DOutline(script::Env& env) {
    // The gradients stay on the template: the scripts have no gradient type.
    using T = Text2DOutline;
    script::AllowAddComponent<T>();
    // Each assignment here ends in Changed, which rewrites the material's parameters and asks for
    // a new mesh if there is a graphic, so setting many properties repeats that work. The three
    // methods can also be called alone; CheckShader logs an error when it returns false.
    script::Class<T>(env, "Text2DOutline")
        .Base<engine::LiveComponent>()
        .Property("SOutlineShader", [](const T& t) { return t.SOutlineShader(); }, [](T& t, std::string v) { t.set_SOutlineShader(std::move(v)); })
        .Property("BUseTextGradient", &T::BUseTextGradient, &T::set_BUseTextGradient)
        .Property("OutlineColor", &T::OutlineColor, &T::set_OutlineColor)
        .Property("OutlineWidth", &T::OutlineWidth, &T::set_OutlineWidth)
        .Property("BUseShadow", &T::BUseShadow, &T::set_BUseShadow)
        .Property("BShadowAlphaStand", &T::BShadowAlphaStand, &T::set_BShadowAlphaStand)
        .Property("BUseShadowGradient", &T::BUseShadowGradient, &T::set_BUseShadowGradient)
        .Property("ShadowOutlineColor", &T::ShadowOutlineColor, &T::set_ShadowOutlineColor)
        .Property("ShadowOutlineOffset", &T::ShadowOutlineOffset, &T::set_ShadowOutlineOffset)
        .Property("ShadowOutlineWidth", &T::ShadowOutlineWidth, &T::set_ShadowOutlineWidth)
        .Property("IMatHash", &T::IMatHash, &T::set_IMatHash)
        .Property("BSetPreviewCanvas", &T::BSetPreviewCanvas, &T::set_BSetPreviewCanvas)
        .Method("CheckShader", &T::CheckShader)
        .Method("SetShaderChannels", &T::SetShaderChannels)
        .Method("SetShaderParams", &T::SetShaderParams);
}

}  // namespace vorne
