/*
 * Stores what scripts hand to the subscribe button, logging each call, and ties the component to a
 * UI button.
 */
#include "platform/agent/wx_api_button.h"

#include <utility>

#include "core/log/logger.h"

namespace vorne {

void WxApiButton::OnActivated() {
    Logger::Log("增加脚本开始订阅");
    // An existing button is reused, so activating again does not add a second one.
    engine::ui::Button* button = GetComponent<engine::ui::Button>();
    if (!button) button = sceneObject()->AddComponent<engine::ui::Button>();
    _button = button;
}

void WxApiButton::SetTouchState(bool touchState) {
    Logger::Log("开始订阅设置状态");
    _touchState = touchState;
}

void WxApiButton::SetInfo(std::vector<std::string> tmplIds, script::Function success, script::Function fail) {
    Logger::Log("开始订阅设置数据");
    _tmplIds = std::move(tmplIds);
    _success = std::move(success);
    _fail = std::move(fail);
}

}  // namespace vorne
