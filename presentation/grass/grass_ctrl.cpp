/*
 * Forwards trigger events to two static script callbacks, passing the volume itself along so that
 * one callback can tell the volumes apart.
 */
#include "presentation/grass/grass_ctrl.h"

namespace vorne {

script::Function GrassCtrl::onTriggerEnter;
script::Function GrassCtrl::onTriggerExit;

void GrassCtrl::TriggerEnter(engine::Collider* other) {
    if (onTriggerEnter) onTriggerEnter.Call(this, other);
}

void GrassCtrl::TriggerExit(engine::Collider* other) {
    if (onTriggerExit) onTriggerExit.Call(this, other);
}

void GrassCtrl::Reset() {
    onTriggerEnter = nullptr;
    onTriggerExit = nullptr;
}

}  // namespace vorne
