// Native.Engine types of engine/device: the application's settings and quit request.
#include <string>
#include <utility>

#include "engine/device/application.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

void RegisterApplication(Env& env) {
    using engine::Application;
    Class<Application>(env, "Engine.Application")
        .StaticMethod("Quit", [] { Application::Quit(); })
        // Content whose data files sit below the content folder reads them after pointing here.
        .StaticProperty("dataFolder", &Application::dataFolder,
                        [](std::string path) { Application::SetDataFolder(std::move(path)); })
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate,
                        &Application::set_targetFrameRate);
}

}  // namespace script
