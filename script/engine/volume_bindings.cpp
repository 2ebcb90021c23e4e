// Native.Engine types of the post-processing volumes that script helpers take or hand out: the
// volume component and the depth-of-field override of its profile.
#include "engine/render/volume.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::DepthOfField;
using engine::Volume;

void RegisterVolume(Env& env) {
    AllowAddComponent<Volume>();
    Class<Volume>(env, "Engine.Volume")
        .Base<engine::LiveComponent>()
        .Property("isGlobal", &Volume::isGlobal, &Volume::set_isGlobal)
        .Property("weight", &Volume::weight, &Volume::set_weight)
        .Property("priority", &Volume::priority, &Volume::set_priority)
        .Property("blendDistance", &Volume::blendDistance, &Volume::set_blendDistance);
}

// Borrowed from its volume's profile: valid while the profile keeps the override.
void RegisterDepthOfField(Env& env) {
    Class<DepthOfField>(env, "Engine.DepthOfField")
        .Property("active", &DepthOfField::active, &DepthOfField::set_active)
        .Property("mode", [](const DepthOfField& d) { return d.mode().intValue(); },
                  [](DepthOfField& d, int v) { d.mode().SetInt(v); })
        .Property("focusDistance", [](const DepthOfField& d) { return d.focusDistance().floatValue(); },
                  [](DepthOfField& d, float v) { d.focusDistance().SetFloat(v); })
        .Property("aperture", [](const DepthOfField& d) { return d.aperture().floatValue(); },
                  [](DepthOfField& d, float v) { d.aperture().SetFloat(v); })
        .Property("focalLength", [](const DepthOfField& d) { return d.focalLength().floatValue(); },
                  [](DepthOfField& d, float v) { d.focalLength().SetFloat(v); });
}

}  // namespace script
