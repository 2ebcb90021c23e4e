// Native.Engine types of engine/runtime: the frame clock.
#include "engine/runtime/time.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

void RegisterTime(Env& env) {
    using engine::Time;
    Class<Time>(env, "Engine.Time")
        .StaticProperty("frameTime", &Time::frameTime)
        .StaticProperty("unscaledFrameTime", &Time::unscaledFrameTime)
        .StaticProperty("fixedStepTime", &Time::fixedStepTime, &Time::set_fixedStepTime)
        .StaticProperty("scaledElapsed", &Time::scaledElapsed)
        .StaticProperty("unscaledElapsed", &Time::unscaledElapsed)
        .StaticProperty("clockSeconds", &Time::clockSeconds)
        .StaticProperty("scale", &Time::scale, &Time::set_scale)
        .StaticProperty("frameNumber", &Time::frameNumber);
}

}  // namespace script
