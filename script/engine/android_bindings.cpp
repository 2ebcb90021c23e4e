// Native.Engine types of engine/android: the Java class and object handles the bridge calls take
// and return.
#include <memory>
#include <string>

#include "engine/android/java_bridge.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

void RegisterJavaClass(Env& env) {
    Class<engine::JavaClass>(env, "Engine.JavaClass")
        .Constructor([](const std::string& className) { return std::make_shared<engine::JavaClass>(className); })
        .Property("className", [](const engine::JavaClass& c) { return c.className(); });
}

void RegisterJavaObject(Env& env) {
    Class<engine::JavaObject>(env, "Engine.JavaObject")
        .Property("className", [](const engine::JavaObject& o) { return o.className(); })
        .Method("Dispose", [](engine::JavaObject& o) { o.Dispose(); });
}

}  // namespace script
