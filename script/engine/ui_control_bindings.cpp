// Native.Engine types of the toolkit's controls that shell widgets take or hand out: the plain
// scroll view (grids and paged views sit on it) and the button (notice dialogs bind its click).
#include "engine/math/vector.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::ui::Button;
using engine::ui::EventSystem;
using engine::ui::PointerInput;
using engine::ui::ScrollView;

void RegisterScrollView(Env& env) {
    AllowAddComponent<ScrollView>();
    Class<ScrollView>(env, "Engine.ScrollView")
        .Base<engine::LiveComponent>()
        .Property("content", &ScrollView::content, &ScrollView::set_content)
        .Property("viewport", &ScrollView::viewport, &ScrollView::set_viewport)
        .Property("horizontal", &ScrollView::horizontal, &ScrollView::set_horizontal)
        .Property("vertical", &ScrollView::vertical, &ScrollView::set_vertical)
        .Property("inertia", &ScrollView::inertia, &ScrollView::set_inertia)
        .Property("decelerationRate", &ScrollView::decelerationRate, &ScrollView::set_decelerationRate)
        .Property("velocity", &ScrollView::velocity, &ScrollView::set_velocity)
        .Property("normalizedPosition", &ScrollView::normalizedPosition, &ScrollView::set_normalizedPosition)
        .Property("horizontalPosition", &ScrollView::horizontalPosition, &ScrollView::set_horizontalPosition)
        .Property("verticalPosition", &ScrollView::verticalPosition, &ScrollView::set_verticalPosition)
        .Method("StopMoving", &ScrollView::StopMoving);
}

void RegisterButton(Env& env) {
    AllowAddComponent<Button>();
    Class<Button>(env, "Engine.Button").Base<engine::LiveComponent>();
}

// Screens built by scripts alone need an object that routes touches to their canvases.
void RegisterEventSystem(Env& env) {
    AllowAddComponent<EventSystem>();
    Class<EventSystem>(env, "Engine.EventSystem").Base<engine::LiveComponent>();
}

void RegisterPointerInput(Env& env) {
    AllowAddComponent<PointerInput>();
    Class<PointerInput>(env, "Engine.PointerInput").Base<engine::LiveComponent>();
}

}  // namespace script
