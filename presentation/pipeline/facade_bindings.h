#pragma once
// Script surface of the pipeline facade (facade_bindings.cpp). GlobalLuminSetting has none: the
// scripts reach it only through GameTool.GetLuminSetting.
namespace script {
class Env;
}

namespace vorne {

void RegisterRenderFeatureManager(script::Env& env);  // Native.RenderFeatureManager

}  // namespace vorne
