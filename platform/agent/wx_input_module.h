#pragma once
// WXInputModule: the input module of the mini-game build. Its mini-game input source is always
// none in this build, so it clears the module's input override when created and otherwise works
// exactly as the standard input module. Main thread only.
#include "engine/ui/pointer_input.h"

namespace vorne {

class WXInputModule : public engine::Cloneable<WXInputModule, engine::ui::PointerInput> {
public:
    // The mini-game's touch source; none in this build.
    engine::ui::PointerFeed wxInput;

    void OnCreated() override;
};

}  // namespace vorne
