#pragma once
// Script surface of ui/layout (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterCircleLayoutGroup(script::Env& env);     // Native.CircleLayoutGroup
void RegisterRelativeRootCanvas(script::Env& env);    // Native.RelativeRootCanvas
void RegisterRelativeSortingLayer(script::Env& env);  // Native.RelativeSortingLayer
// Native.FullScreenAdapt, FullScreenAdaptAppoint, UIContentSizeFitter, TargetSizeFitter,
// SpriteRendererSlicedSizeFitter
void RegisterScreenAdaptation(script::Env& env);

}  // namespace vorne
