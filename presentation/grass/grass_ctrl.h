#pragma once
// GrassCtrl: a relay on grass trigger volumes through which the scripts learn that something
// entered or left one. Both callbacks are shared by every volume and take (the GrassCtrl, the
// other collider); an unset callback makes the relay do nothing. Main thread only.
#include "engine/physics/collider.h"
#include "engine/physics/trigger_listener.h"
#include "engine/object/scene_object.h"
#include "script/state/function.h"

namespace vorne {

class GrassCtrl : public engine::Cloneable<GrassCtrl>, public engine::TriggerListener {
public:
    GrassCtrl() = default;
    GrassCtrl(const GrassCtrl&) = default;

    static script::Function onTriggerEnter;
    static script::Function onTriggerExit;

    // The relays, also called by the scripts with any collider.
    void TriggerEnter(engine::Collider* other);
    void TriggerExit(engine::Collider* other);

    void OnTriggerEntered(engine::Collider& other) override { TriggerEnter(&other); }
    void OnTriggerExited(engine::Collider& other) override { TriggerExit(&other); }

    // Both callbacks dropped (tests).
    static void Reset();
};

}  // namespace vorne
