#pragma once
// UnderLineText: underlines (or strikes through) a text by laying a copy of the text's object
// over it, its text made of underscores (or dashes) repeated to about the text's width. The
// underline is a plain child made once; it does not follow later changes of the text.
#include <string>

#include "engine/object/scene_object.h"
#include "engine/ui/text.h"

namespace vorne {

class UnderLineText : public engine::Cloneable<UnderLineText> {
public:
    enum class UnderLineType { Bottom = 0, Center = 1 };

    engine::Ref<engine::ui::Text> linkText;
    UnderLineType underLineType = UnderLineType::Bottom;
    bool autoLink = false;
    std::string underLineText = "_";

    // Makes the underline of `text`; nothing for a null text. Returns the copy (or null).
    engine::SceneObject* CreateLink(engine::ui::Text* text);

    void OnCreated() override;
    void Start() override;
};

}  // namespace vorne
