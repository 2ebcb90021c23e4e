#pragma once
// Script surface of core/util (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterGameUtility(script::Env& env);         // Native.GameUtility
void RegisterDataUtils(script::Env& env);           // Native.DataUtils
void RegisterDeviceUtils(script::Env& env);         // Native.DeviceUtils
void RegisterParticleSystemStop(script::Env& env);  // Native.ParticleSystemStop
void RegisterBytesPacker(script::Env& env);         // Native.BytesPacker
void RegisterVector2Packer(script::Env& env);       // Native.Vector2Packer
void RegisterTransformUtil(script::Env& env);       // Native.TransformUtil
void RegisterRectTransformUtil(script::Env& env);   // Native.RectTransformUtil
void RegisterMalvoTool(script::Env& env);           // Native.MalvoTool
void RegisterBexonTool(script::Env& env);           // Native.BexonTool

}  // namespace vorne
