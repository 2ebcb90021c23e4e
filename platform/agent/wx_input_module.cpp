/*
 * Runs the base module's creation first, then sets its feed to wxInput.
 */
#include "platform/agent/wx_input_module.h"

namespace vorne {

void WXInputModule::OnCreated() {
    engine::ui::PointerInput::OnCreated();
    set_feed(wxInput);
}

}  // namespace vorne
