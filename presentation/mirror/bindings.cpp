// The planar mirror has no script adapter: scene content carries it. It is reachable by name so
// that scripts that build scenes (the demo, tools) can place one and set its value settings.
#include "presentation/mirror/bindings.h"

#include "presentation/mirror/mirror_reflection.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

void RegisterMirrorReflection(script::Env& env) {
    script::Class<MirrorReflection>(env, "MirrorReflection")
        .ReflectionOnly()
        .Base<engine::LiveComponent>()
        .Field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .Field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .Field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers)
        .Field("m_MirrorBlurOn", &MirrorReflection::m_MirrorBlurOn)
        .Field("m_FadeDepth", &MirrorReflection::m_FadeDepth);
    script::AllowAddComponent<MirrorReflection>();
}

}  // namespace vorne
