#pragma once
// UISlider: the toolkit's slider with script callbacks for drag and release. A press does
// nothing at all (the handle does not jump to the pressed point), so OnClickDownEvent is never
// called; a drag moves the value and then calls OnDragEvent, a release runs the toolkit's
// release handling and then calls OnClickUpEvent. Main thread only.
#include "engine/ui/slider.h"
#include "script/state/function.h"

namespace vorne {

class UISlider : public engine::Cloneable<UISlider, engine::ui::Slider> {
public:
    // Callbacks with the pointer event.
    script::Function OnDragEvent;
    script::Function OnClickUpEvent;
    script::Function OnClickDownEvent;

    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
};

}  // namespace vorne
