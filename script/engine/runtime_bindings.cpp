// Native.Engine types of engine/runtime: the frame clock and the finished file write.
#include "engine/runtime/file_work.h"
#include "engine/runtime/time.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

// Gives scripts the clock as static properties, read without an instance, and file writes as
// objects whose state they poll. Neither block registers a constructor or a method.
void RegisterTime(Env& env) {
    using engine::Time;
    // Only fixedStepTime and scale have setters; the other values can be read but not assigned.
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

void RegisterFileWriteTask(Env& env) {
    using Task = engine::FileWriteTask;
    // The lambdas take the task as const and have deduced return types, which drop references, so
    // path and error reach the builder as values rather than references into the task.
    Class<Task>(env, "Engine.FileWriteTask")
        .Property("path", [](const Task& t) { return t.path(); })
        .Property("isDone", [](const Task& t) { return t.isDone(); })
        .Property("isFailed", [](const Task& t) { return t.isFailed(); })
        .Property("error", [](const Task& t) { return t.error(); })
        .Property("bytesWritten", [](const Task& t) { return t.bytesWritten(); });
}

}  // namespace script
