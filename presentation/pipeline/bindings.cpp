// Script surface of the screen-effect passes: the glass switch, and the four features so that
// scripts can make them and hand them to the pipeline (their settings are read when the
// pipeline creates the feature's pass: change them before the feature is first used, or mark
// the renderer dirty).
#include "presentation/pipeline/bindings.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/pass_effects.h"
#include "presentation/pipeline/post_passes.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

namespace {

using engine::Material;

template <class F, class M>
auto MaterialGetter(M F::*settings, engine::Ref<Material> M::*field) {
    return [settings, field](const F& f) { return ((f.*settings).*field).get(); };
}

template <class F, class M>
auto MaterialSetter(M F::*settings, engine::Ref<Material> M::*field) {
    return [settings, field](F& f, Material* m) { (f.*settings).*field = engine::Ref<Material>(m); };
}

}  // namespace

void RegisterGlassCtrl(script::Env& env) {
    // The effect shaders are content; the shell's stand-ins are ready before any script runs.
    engine::PassEffects::RegisterPostProcessEffects();
    script::AllowAddComponent<GlassCtrl>();
    script::Class<GlassCtrl>(env, "GlassCtrl")
        .Base<engine::LiveComponent>()
        .StaticField("showGlass", &GlassCtrl::showGlass)
        .StaticField("waveStartTime", &GlassCtrl::waveStartTime)
        .StaticField("takeShot", &GlassCtrl::takeShot)
        .StaticField("realShowIndex", &GlassCtrl::realShowIndex)
        .StaticMethod("StartShowGlass", &GlassCtrl::StartShowGlass);
}

void RegisterDistrotRenderPassFeature(script::Env& env) {
    using F = DistrotRenderPassFeature;
    using S = F::Settings;
    script::Class<F>(env, "DistrotRenderPassFeature")
        .Base<engine::RendererFeature>()
        .Constructor([] { return F::Make(); })
        .Property("distrotMat", MaterialGetter(&F::m_Settings, &S::distrotMat),
                  MaterialSetter(&F::m_Settings, &S::distrotMat));
}

void RegisterScanRenderPassFeature(script::Env& env) {
    using F = ScanRenderPassFeature;
    using S = F::Settings;
    script::Class<F>(env, "ScanRenderPassFeature")
        .Base<engine::RendererFeature>()
        .Constructor([] { return F::Make(); })
        .Property("postEffectMat", MaterialGetter(&F::m_Settings, &S::postEffectMat),
                  MaterialSetter(&F::m_Settings, &S::postEffectMat))
        .Field("m_QueueMode", &F::m_QueueMode);
}

void RegisterZoomBlurRenderPassFeature(script::Env& env) {
    using F = ZoomBlurRenderPassFeature;
    using S = F::Settings;
    script::Class<F>(env, "ZoomBlurRenderPassFeature")
        .Base<engine::RendererFeature>()
        .Constructor([] { return F::Make(); })
        .Property("zoomBlurMaterial", MaterialGetter(&F::m_Settings, &S::zoomBlurMaterial),
                  MaterialSetter(&F::m_Settings, &S::zoomBlurMaterial));
}

void RegisterGlassBlurRenderPassFeature(script::Env& env) {
    using F = GlassBlurRenderPassFeature;
    using S = F::Settings;
    script::Class<F>(env, "GlassBlurRenderPassFeature")
        .Base<engine::RendererFeature>()
        .Constructor([] { return F::Make(); })
        .Property("blurMat", MaterialGetter(&F::settings, &S::blurMat), MaterialSetter(&F::settings, &S::blurMat))
        .Property("renderEvent", [](const F& f) { return f.settings.renderEvent; },
                  [](F& f, int v) { f.settings.renderEvent = v; })
        .Property("cmdName", [](const F& f) { return f.settings.cmdName; },
                  [](F& f, const std::string& v) { f.settings.cmdName = v; });
}

}  // namespace vorne
