#pragma once
// UINoticeTip: the modal notice box with one, two or three buttons, shown before the scripted
// screens exist (an update to report, a network failure). The scripts hand it the screen object;
// it finds its parts by fixed child paths. Every operation, the constructor included, asks its
// hot-patch slot first. Main thread only.
//
// Waiting (LastClickIndex -1, screen shown) -> answered (index recorded, screen hidden). A press
// runs the button's callback first; when that callback opens a follow-up notice, the follow-up
// keeps the screen (it is not hidden and its buttons stay bound) and waits for its own answer.
#include <memory>
#include <string>

#include "core/routines/singleton.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "script/class/hotpatch.h"
#include "script/state/function.h"

namespace vorne {

class UINoticeTip : public Singleton<UINoticeTip>, public std::enable_shared_from_this<UINoticeTip> {
public:
    UINoticeTip();

    engine::SceneObject* UIGameObject() const noexcept { return go.get(); }
    void set_UIGameObject(engine::SceneObject* value);

    void InitGo(engine::SceneObject* screen);
    void ResetView(bool isShow);
    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& buttonText,
                          script::Function callback);
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& text1,
                          const std::string& text2, script::Function callback1, script::Function callback2);
    void ShowThreeButtonTip(const std::string& title, const std::string& content, const std::string& text1,
                            const std::string& text2, const std::string& text3, script::Function callback1,
                            script::Function callback2, script::Function callback3);
    void HideTip();
    void BindCallback(int index, engine::ui::Button* button, script::Function callback);
    // Ends once a button was pressed (LastClickIndex is not -1), checked on later frames.
    engine::Routine WaitForResponse();
    float progress();
    bool isDone();
    void Dispose() override;

    static inline int LastClickIndex = -1;
    bool IsShowing = false;

    engine::Ref<engine::SceneObject> go;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> noticeText;
    engine::Ref<engine::SceneObject> buttonOneGo;
    engine::Ref<engine::SceneObject> buttonTwoGo;
    engine::Ref<engine::SceneObject> buttonThreeGo;
    engine::Ref<engine::ui::Button> buttonOne;
    engine::Ref<engine::ui::Button> buttonTwo;
    engine::Ref<engine::ui::Button> buttonThree;
    engine::Ref<engine::ui::Text> buttonOneText;
    engine::Ref<engine::ui::Text> buttonTwoText;
    engine::Ref<engine::ui::Text> buttonThreeText;

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(UINoticeTip);
        VORNE_PATCHABLE_SETTER(UINoticeTip, UIGameObject, set_UIGameObject);
        VORNE_PATCHABLE(UINoticeTip, InitGo);
        VORNE_PATCHABLE(UINoticeTip, ResetView);
        VORNE_PATCHABLE(UINoticeTip, ShowOneButtonTip);
        VORNE_PATCHABLE(UINoticeTip, ShowTwoButtonTip);
        VORNE_PATCHABLE(UINoticeTip, ShowThreeButtonTip);
        VORNE_PATCHABLE(UINoticeTip, HideTip);
        VORNE_PATCHABLE(UINoticeTip, BindCallback);
        VORNE_PATCHABLE(UINoticeTip, WaitForResponse);
        VORNE_PATCHABLE_GETTER(UINoticeTip, progress);
        VORNE_PATCHABLE_GETTER(UINoticeTip, isDone);
        VORNE_PATCHABLE(UINoticeTip, Dispose);
    };
    static Patches patches;

private:
    // Counts notices shown, so a press can tell whether its callback opened a follow-up.
    int shown_ = 0;
};

inline UINoticeTip::Patches UINoticeTip::patches;

}  // namespace vorne
