/*
 * Hands a text message to the components of one named scene object in two passes: receivers are
 * collected first, then called in component order. A std::exception from one receiver is logged
 * and does not keep the message from the next.
 */
#include "engine/android/native_message_target.h"

#include <exception>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"

namespace engine {

std::size_t DeliverToSceneObject(const std::string& objectName, const std::string& methodName,
                                 const std::string& message) {
    SceneObject* target = SceneObject::Find(objectName);
    if (!target) {
        Log::Warning(Format("Native message {0}: no scene object named {1}", methodName, objectName));
        return 0;
    }
    // Weak handles: a receiver may destroy its neighbours (or the object) while it runs.
    std::vector<Ref<Component>> receivers;
    // Collection ends before the first call, so a component that a receiver adds while it runs
    // does not get this message.
    for (std::size_t i = 0; i < target->componentCount(); ++i) {
        Component* c = target->ComponentAt(i);
        if (dynamic_cast<NativeMessageTarget*>(c)) receivers.emplace_back(c);
    }
    std::size_t ran = 0;
    bool known = false;
    for (const auto& ref : receivers) {
        Component* c = ref.get();
        if (!c) continue;
        auto* receiver = dynamic_cast<NativeMessageTarget*>(c);
        try {
            if (receiver->ReceiveNativeMessage(methodName, message)) {
                known = true;
                // Only a true answer counts here. A receiver that throws sets known but not ran,
                // so a lone throwing receiver gives 0 without the "no method" warning.
                ++ran;
            }
        } catch (const std::exception& e) {
            // The method exists (it threw); the failure belongs to this message only.
            known = true;
            Log::Exception(e.what(), ExceptionStack(e));
        }
    }
    if (!known) {
        Log::Warning(Format("Native message: scene object {0} has no method {1}", objectName, methodName));
    }
    return ran;
}

}  // namespace engine
