#pragma once
// UIDragEventListener: the minimal drag listener. It reports begin, delta and end of a drag on
// its element with the element's scene object; `_param` is the scripts' own slot. Main thread
// only.
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/object/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "script/state/function.h"
#include "script/state/reference.h"

namespace vorne {

// Any script value kept from C++ (nil when empty).
class ScriptSlot : public script::Reference {
public:
    ScriptSlot() = default;
    static ScriptSlot At(lua_State* L, int index) { return ScriptSlot(script::detail::BoxValue(L, index)); }

private:
    explicit ScriptSlot(std::shared_ptr<script::detail::RefBox> box) : script::Reference(std::move(box)) {}
};

class UIDragEventListener : public engine::Cloneable<UIDragEventListener>, public engine::ui::PointerReceiver {
public:
    // VoidDelegate (scene object) and VectorDelegate (scene object, delta x, delta y).
    using VoidDelegate = script::Function;
    using VectorDelegate = script::Function;

    VoidDelegate _onBeginDrag;
    VoidDelegate _onDragOut;
    VectorDelegate _onDrag;
    // Any script value; the component never reads it.
    ScriptSlot _param;
    // The last pointer event received (a copy).
    engine::ui::PointerEvent _pointEventData;

    // The object's listener, added when missing; null for a null object.
    static UIDragEventListener* Get(engine::SceneObject* go);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
};

}  // namespace vorne
