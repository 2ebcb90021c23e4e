#pragma once
// Script surface of the screen-effect passes (bindings.cpp): one registrar per type;
// boot/registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterGlassCtrl(script::Env& env);                   // Native.GlassCtrl
void RegisterDistrotRenderPassFeature(script::Env& env);    // Native.DistrotRenderPassFeature
void RegisterScanRenderPassFeature(script::Env& env);       // Native.ScanRenderPassFeature
void RegisterZoomBlurRenderPassFeature(script::Env& env);   // Native.ZoomBlurRenderPassFeature
void RegisterGlassBlurRenderPassFeature(script::Env& env);  // Native.GlassBlurRenderPassFeature

}  // namespace vorne
