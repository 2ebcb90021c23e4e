/*
 * Wraps script callbacks around the slider's own pointer handling. Drag and Up reach the base
 * Slider first, so a callback that reads value sees the result. Down stops here, and other kinds
 * pass straight through.
 */
#include "ui/widgets/ui_slider.h"

#include "ui/listeners/pointer_bubbling.h"

namespace vorne {

using engine::ui::PointerKind;

void UISlider::OnPointer(PointerKind kind, engine::ui::PointerEvent& event) {
    switch (kind) {
        case PointerKind::Down:
            return;
        case PointerKind::Drag:
            Slider::OnPointer(kind, event);
            CallWithEvent(OnDragEvent, "UISlider.OnDragEvent", event);
            return;
        case PointerKind::Up:
            Slider::OnPointer(kind, event);
            CallWithEvent(OnClickUpEvent, "UISlider.OnClickUpEvent", event);
            return;
        default:
            Slider::OnPointer(kind, event);
    }
}

}  // namespace vorne
