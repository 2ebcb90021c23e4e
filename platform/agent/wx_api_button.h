#pragma once
// WxApiButton: the subscribe-message button of the mini-game build. In this build it only keeps
// what the scripts give it (and logs that it did): nothing reaches any platform, and the ids and
// callbacks are never used. Main thread only.
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/ui/selectable.h"
#include "script/state/function.h"

namespace vorne {

class WxApiButton : public engine::Cloneable<WxApiButton> {
public:
    engine::Ref<engine::ui::Button> _button;  // the UI button on the same object
    std::vector<std::string> _tmplIds;        // message template ids
    script::Function _success;                // no arguments
    script::Function _fail;                   // an int
    bool _touchState = false;

    void SetTouchState(bool touchState);
    void SetInfo(std::vector<std::string> tmplIds, script::Function success, script::Function fail);

    // Logs and takes the UI button on its object, adding one when missing.
    void OnActivated() override;
};

}  // namespace vorne
