// Native.Engine types of engine/runtime: the frame clock.
#include "engine/runtime/time.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

void RegisterTime(Env& env) {
    using engine::Time;
    Class<Time>(env, "Engine.Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::set_fixedDeltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale)
        .StaticProperty("frameCount", &Time::frameCount);
}

}  // namespace script
