// Script surface of ui/graphics.
#include "ui/graphics/bindings.h"

#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/graphics/hollow_image.h"
#include "ui/graphics/mirror.h"
#include "ui/graphics/radar_charts.h"
#include "ui/graphics/scratch_card.h"

namespace vorne {

// Describes the components of ui/graphics to the script engine, one function per topic, so that
// scripts can add them and reach their members. The functions repeat a pair of steps for a
// component: AllowAddComponent, then a Class chain that names the base and the members. Setters
// and methods run the component's own code, while a Field names the data member itself and so
// passes no setter. The functions share no state beyond the Env handed in and do not call one
// another.
void RegisterRadarGraphic(script::Env& env) {
    using R = RadarGraphic;
    script::AllowAddComponent<R>();
    // Writing VertexCount or Weights as a field skips the SetAllDirty call that SetWeights and
    // SetFiveWeights make, so the methods are the way to get a redraw along with the new values.
    script::Class<R>(env, "RadarGraphic")
        .Base<engine::LiveComponent>()
        .Field("VertexCount", &R::VertexCount)
        .Field("Weights", &R::Weights)
        .Method("SetWeights", [](R& r, std::vector<float> w) { r.SetWeights(std::move(w)); })
        .Method("SetFiveWeights", &R::SetFiveWeights);
}

void RegisterRadarMap(script::Env& env) {
    using M = RadarMap;
    script::AllowAddComponent<M>();
    // The property setters mark the vertices dirty themselves. SetData also changes SideCount to
    // the length of its list, so a script need not set both.
    script::Class<M>(env, "RadarMap")
        .Base<engine::LiveComponent>()
        .Property("SideCount", &M::SideCount, &M::set_SideCount)
        .Property("Split", &M::Split, &M::set_Split)
        .Property("Radius", &M::Radius, &M::set_Radius)
        .Property("LineColor", &M::LineColor, &M::set_LineColor)
        .Property("Width", &M::Width, &M::set_Width)
        .Method("SetData", [](M& m, std::vector<float> v, bool animate) { m.SetData(std::move(v), animate); })
        .StaticMethod("GetHorizontalDir", &M::GetHorizontalDir);
}

void RegisterMirror(script::Env& env) {
    script::AllowAddComponent<Mirror>();
    // The lambdas are needed for members inherited from MirrorBase: a pointer such as
    // &Mirror::SetNativeSize has the type of a MirrorBase member, not of a Mirror one. The enum
    // numbers must stay equal to those of MirrorType in mirror.h.
    script::Class<Mirror>(env, "Mirror")
        .Base<engine::LiveComponent>()
        .Enum("MirrorType", {{"Horizontal", 0}, {"Vertical", 1}, {"Quarter", 2}})
        .Property("mirrorType", [](const Mirror& m) { return m.mirrorType(); }, [](Mirror& m, MirrorType t) { m.set_mirrorType(t); })
        .Property("isReversed", &Mirror::isReversed, &Mirror::set_isReversed)
        .Property("rectTransform", [](Mirror& m) { return m.rectTransform(); })
        .Method("SetNativeSize", [](Mirror& m) { m.SetNativeSize(); });
    script::AllowAddComponent<BasicMirror>();
    // Scripts see no MirrorBase, so the shared members are listed again here. The property takes
    // the same MirrorType whose value names are registered under Mirror.
    script::Class<BasicMirror>(env, "BasicMirror")
        .Base<engine::LiveComponent>()
        .Property("mirrorType", [](const BasicMirror& m) { return m.mirrorType(); },
                  [](BasicMirror& m, MirrorType t) { m.set_mirrorType(t); })
        .Property("rectTransform", [](BasicMirror& m) { return m.rectTransform(); })
        .Method("SetNativeSize", [](BasicMirror& m) { m.SetNativeSize(); });
}

void RegisterScratchCard(script::Env& env) {
    using S = ScratchCard;
    script::AllowAddComponent<S>();
    // The object properties unwrap their references with get(), and renderTexture has no setter,
    // so scripts can read but not replace it. PlayScratchAnimation is registered twice under one
    // name; the lambdas pick the overload with points and time or the one with time alone.
    script::Class<S>(env, "ScratchCard")
        .Base<engine::LiveComponent>()
        .Property("maskImage", [](const S& s) { return s.maskImage.get(); }, [](S& s, engine::ui::Image* i) { s.maskImage = i; })
        .Property("brushTexture", [](const S& s) { return s.brushTexture.get(); },
                  [](S& s, engine::Texture2D* t) { s.brushTexture = t; })
        .Property("renderTexture", [](const S& s) { return s.renderTexture.get(); })
        .Field("brushSize", &S::brushSize)
        .Field("scratchThreshold", &S::scratchThreshold)
        .Field("renderTextureWidth", &S::renderTextureWidth)
        .Field("renderTextureHeight", &S::renderTextureHeight)
        .Field("scratchEndToBlank", &S::scratchEndToBlank)
        .Field("edgeFeather", &S::edgeFeather)
        .Field("useAnimation", &S::useAnimation)
        .Field("playInEnabled", &S::playInEnabled)
        .Field("animationDuration", &S::animationDuration)
        .Field("scratchPoints", &S::scratchPoints)
        .Method("InitRenderTexture", &S::InitRenderTexture)
        .Method("ResetScratchCard", &S::ResetScratchCard)
        .Method("PlayScratchAnimation", [](S& s, std::vector<engine::Vector2> p, float t) { s.PlayScratchAnimation(p, t); })
        .Method("PlayScratchAnimation", [](S& s, float t) { s.PlayScratchAnimation(t); })
        .Method("StopScratchAnimation", &S::StopScratchAnimation)
        .Method("SetCompletedCallback", [](S& s, script::Function f) { s.SetCompletedCallback(std::move(f)); })
        .Method("SetBrushFeather", &S::SetBrushFeather)
        .Method("AddScratchPoint", &S::AddScratchPoint)
        .Method("ClearScratchPoints", &S::ClearScratchPoints)
        .Method("CleanRTAndBrushTexture", &S::CleanRTAndBrushTexture);
}

void RegisterHollowAndClipping(script::Env& env) {
    using H = HollowImage;
    script::AllowAddComponent<H>();
    // outer_trans is not offered to scripts, as OnCreated fills it. CalcBounds just measures; the
    // redraw comes from Update while realtimeRefresh is on.
    script::Class<H>(env, "HollowImage")
        .Base<engine::LiveComponent>()
        .Field("Radius", &H::Radius)
        .Field("TriangleNum", &H::TriangleNum)
        .Property("inner_trans", [](const H& h) { return h.inner_trans.get(); },
                  [](H& h, engine::RectTransform* t) { h.inner_trans = t; })
        .Field("realtimeRefresh", &H::realtimeRefresh)
        .Field("ShowHollowOut", &H::ShowHollowOut)
        .Method("CalcBounds", &H::CalcBounds);
    script::AllowAddComponent<EmptyRaycast>();
    script::Class<EmptyRaycast>(env, "EmptyRaycast").Base<engine::LiveComponent>();
    script::AllowAddComponent<UIImage>();
    // The base is Image rather than LiveComponent, matching the C++ parent.
    script::Class<UIImage>(env, "UIImage").Base<engine::ui::Image>();
    script::AllowAddComponent<ParticleMask>();
    // Start looks up the mask and then clips, while SetClip keeps the mask found before. After a
    // move to another parent, Start is the one to call.
    script::Class<ParticleMask>(env, "ParticleMask")
        .Base<engine::LiveComponent>()
        .Method("SetClip", &ParticleMask::SetClip)
        .Method("Start", &ParticleMask::Start);
    using U = UIParticleMask;
    script::AllowAddComponent<U>();
    // Writing a limit or RenderOn as a field reaches the materials at the next ResetRender.
    // ResetView overwrites the four limits from the rectangle's corners, so limits set by hand
    // must be followed by ResetRender instead.
    script::Class<U>(env, "UIParticleMask")
        .Base<engine::LiveComponent>()
        .Field("MaskMinX", &U::MaskMinX)
        .Field("MaskMinY", &U::MaskMinY)
        .Field("MaskMaxX", &U::MaskMaxX)
        .Field("MaskMaxY", &U::MaskMaxY)
        .Field("RenderOn", &U::RenderOn)
        .Field("ShareMat", &U::ShareMat)
        .Property("Target", [](U& u) { return u.Target(); })
        .Method("ResetView", &U::ResetView)
        .Method("ResetRender", &U::ResetRender)
        .Method("SetRenderOn", &U::SetRenderOn);
}

}  // namespace vorne
