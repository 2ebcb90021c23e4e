// Script surface of engine/audio: the microphone (devices, recordings into clips).
#include <string>

#include "engine/audio/microphone.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"

namespace script {

// No device handle or other state is kept on this side: each recording call names its device by
// string and passes straight on to engine::Microphone. Start hands back the engine's result, while
// End returns nothing. The device names are wrapped in a List, the container type used for script
// lists.
void RegisterMicrophone(Env& env) {
    using M = engine::Microphone;
    Class<M>(env, "Engine.Microphone")
        .StaticProperty("devices", [] { return List<std::string>{M::devices()}; })
        .StaticMethod("Start", [](const std::string& device, bool loop, int lengthSec, int frequency) {
            return M::Start(device, loop, lengthSec, frequency);
        })
        .StaticMethod("End", [](const std::string& device) { M::End(device); })
        .StaticMethod("IsRecording", [](const std::string& device) { return M::IsRecording(device); })
        .StaticMethod("GetPosition", [](const std::string& device) { return M::GetPosition(device); });
}

}  // namespace script
