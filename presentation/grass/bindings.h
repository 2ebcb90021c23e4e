#pragma once
// Script surface of presentation/grass (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterGrassUtil(script::Env& env);  // Native.GrassUtil
void RegisterGrassCtrl(script::Env& env);  // Native.GrassCtrl
void RegisterGrassRenderPassFeature(script::Env& env);  // Native.GrassRenderPassFeature
void RegisterGrassRenderPass(script::Env& env);         // Native.GrassRenderPassFeature.GrassRenderPass
void RegisterTerrainMesh(script::Env& env);             // Native.TerrainMesh (reflection only)

}  // namespace vorne
