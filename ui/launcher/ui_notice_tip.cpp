/*
 * Runs a notice box with one to three buttons. Showing a notice resets the view, counts it in
 * shown_, switches on the buttons it needs and binds their clicks; a click runs its callback, then
 * stores its index in LastClickIndex and hides the box. WaitForResponse and isDone only watch that
 * index, where -1 means no answer yet. The screen object has to be set before a notice is shown,
 * and methods hand over to their entry in patches when there is one.
 */
#include "ui/launcher/ui_notice_tip.h"

#include <utility>

#include "core/log/logger.h"
#include "engine/object/transform.h"
#include "ui/launcher/screen_parts.h"

namespace vorne {

namespace {

constexpr const char* kOwner = "UINoticeTip";

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& text) {
    if (engine::ui::Text* p = t.get()) p->set_text(text);
}

void Show(const engine::Ref<engine::SceneObject>& go) {
    if (engine::SceneObject* p = go.get()) p->SetActive(true);
}

// Finds one part; false (the error is logged) when the screen lacks it.
template <class T>
bool Take(engine::Ref<T>& into, engine::SceneObject* screen, const char* path) {
    into = engine::Ref<T>(FindScreenPart<T>(kOwner, screen, path));
    return into.alive();
}

}  // namespace

UINoticeTip::UINoticeTip() {
    // Unlike the other entries, this one replaces nothing: it runs on an object whose members are
    // already set up.
    if (patches.ctor) patches.ctor(this);
}

void UINoticeTip::set_UIGameObject(engine::SceneObject* value) {
    if (patches.set_UIGameObject) return patches.set_UIGameObject(this, value);
    if (value == go.get()) return;
    go = engine::Ref<engine::SceneObject>(value);
    InitGo(value);
}

void UINoticeTip::InitGo(engine::SceneObject* screen) {
    if (patches.InitGo) return patches.InitGo(this, screen);
    if (!screen) return;
    // The search below stops at the first missing part, so without these resets the parts after it
    // would still point into the previous screen.
    titleText.reset();
    noticeText.reset();
    buttonOneGo.reset();
    buttonTwoGo.reset();
    buttonThreeGo.reset();
    buttonOne.reset();
    buttonTwo.reset();
    buttonThree.reset();
    buttonOneText.reset();
    buttonTwoText.reset();
    buttonThreeText.reset();
    // Set-up stops at the first missing part; every use below checks its part.
    const bool complete = Take(titleText, screen, "BgRoot/BgParent/WinTitle") &&
                          Take(noticeText, screen, "ContentRoot/NoticeInfo") &&
                          Take(buttonOneGo, screen, "ContentRoot/ButtonOne") &&
                          Take(buttonTwoGo, screen, "ContentRoot/ButtonTwo") &&
                          Take(buttonThreeGo, screen, "ContentRoot/ButtonThree") &&
                          Take(buttonOne, screen, "ContentRoot/ButtonOne/Button") &&
                          Take(buttonTwo, screen, "ContentRoot/ButtonTwo/Button") &&
                          Take(buttonThree, screen, "ContentRoot/ButtonThree/Button") &&
                          Take(buttonOneText, screen, "ContentRoot/ButtonOne/Button/text") &&
                          Take(buttonTwoText, screen, "ContentRoot/ButtonTwo/Button/text") &&
                          Take(buttonThreeText, screen, "ContentRoot/ButtonThree/Button/text");
    if (!complete) return;
    // Brings the new screen to the current shown or hidden state. Its buttons end up hidden and
    // without handlers in either case.
    ResetView(IsShowing);
}

void UINoticeTip::ResetView(bool isShow) {
    if (patches.ResetView) return patches.ResetView(this, isShow);
    IsShowing = isShow;
    // Cleared only on showing. The hide that follows a click has to leave the index in place,
    // because WaitForResponse and isDone read the answer from it.
    if (isShow) LastClickIndex = -1;
    engine::SceneObject* screen = go.get();
    if (!screen) return;
    screen->SetActive(isShow);
    // All three go off, so each kind of notice switches on just the ones it uses.
    for (const auto* b : {&buttonOneGo, &buttonTwoGo, &buttonThreeGo})
        if (engine::SceneObject* p = b->get()) p->SetActive(false);
    // Otherwise handlers of earlier notices would pile up and one click would run them all.
    for (const auto* b : {&buttonOne, &buttonTwo, &buttonThree})
        if (engine::ui::Button* p = b->get()) p->onClick.Clear();
}

void UINoticeTip::ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& buttonText,
                                   script::Function callback) {
    if (patches.ShowOneButtonTip) return patches.ShowOneButtonTip(this, title, content, buttonText, callback);
    // Refused before ResetView, so IsShowing and LastClickIndex keep their values.
    if (!go) {
        Logger::LogError("You should set UIGameObject first!");
        return;
    }
    ResetView(true);
    // Lets a click handler notice that its callback has opened another notice.
    ++shown_;
    // A single button uses the middle place but still reports index 0.
    Show(buttonTwoGo);
    SetText(titleText, title);
    SetText(noticeText, content);
    SetText(buttonTwoText, buttonText);
    BindCallback(0, buttonTwo.get(), std::move(callback));
}

void UINoticeTip::ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& text1,
                                   const std::string& text2, script::Function callback1, script::Function callback2) {
    if (patches.ShowTwoButtonTip)
        return patches.ShowTwoButtonTip(this, title, content, text1, text2, callback1, callback2);
    if (!go) {
        Logger::LogError("You should set UIGameObject first!");
        return;
    }
    ResetView(true);
    ++shown_;
    Show(buttonOneGo);
    Show(buttonThreeGo);
    SetText(titleText, title);
    SetText(noticeText, content);
    SetText(buttonOneText, text1);
    SetText(buttonThreeText, text2);
    // The index counts the shown buttons, not their places: the two outer buttons report 0 and 1,
    // so buttonThree gives 1 here and 2 in a three-button notice.
    BindCallback(0, buttonOne.get(), std::move(callback1));
    BindCallback(1, buttonThree.get(), std::move(callback2));
}

void UINoticeTip::ShowThreeButtonTip(const std::string& title, const std::string& content, const std::string& text1,
                                     const std::string& text2, const std::string& text3, script::Function callback1,
                                     script::Function callback2, script::Function callback3) {
    if (patches.ShowThreeButtonTip)
        return patches.ShowThreeButtonTip(this, title, content, text1, text2, text3, callback1, callback2, callback3);
    if (!go) {
        Logger::LogError("You should set UIGameObject first!");
        return;
    }
    ResetView(true);
    ++shown_;
    Show(buttonOneGo);
    Show(buttonTwoGo);
    Show(buttonThreeGo);
    SetText(titleText, title);
    SetText(noticeText, content);
    SetText(buttonOneText, text1);
    SetText(buttonTwoText, text2);
    SetText(buttonThreeText, text3);
    BindCallback(0, buttonOne.get(), std::move(callback1));
    BindCallback(1, buttonTwo.get(), std::move(callback2));
    BindCallback(2, buttonThree.get(), std::move(callback3));
}

void UINoticeTip::HideTip() {
    if (patches.HideTip) return patches.HideTip(this);
    if (engine::SceneObject* screen = go.get()) screen->SetActive(false);
}

void UINoticeTip::BindCallback(int index, engine::ui::Button* button, script::Function callback) {
    if (patches.BindCallback) return patches.BindCallback(this, index, button, callback);
    if (!button) return;
    // The manager is a shared singleton; a released one is not reached from a stale button.
    const std::weak_ptr<UINoticeTip> owner = weak_from_this();
    // The weak pointer is empty when no shared_ptr owns this object. The handler then keeps the
    // plain pointer, so such an object has to outlive the button's handlers.
    UINoticeTip* const unowned = owner.expired() ? this : nullptr;
    button->onClick.Add([owner, unowned, index, callback] {
        // Held for the whole click, so the object survives a callback that releases the singleton.
        const std::shared_ptr<UINoticeTip> kept = owner.lock();
        UINoticeTip* tip = kept ? kept.get() : unowned;
        if (!tip) return;
        // If shown_ is 4 and the callback shows a new notice, it becomes 5 and the handler stops
        // there; going on would hide the new notice and mark it as answered.
        const int before = tip->shown_;
        if (callback) callback.Call();
        // A callback that opened a follow-up notice handed the screen to it.
        if (tip->shown_ != before) return;
        // Set only after the callback, so isDone still reports false while the callback runs.
        LastClickIndex = index;
        tip->ResetView(false);
    });
}

// Checks once a frame and ends without waiting if an answer is already stored. A patch is called
// once, and the routine then ends without polling.
engine::Routine UINoticeTip::WaitForResponse() {
    if (patches.WaitForResponse) {
        patches.WaitForResponse(this);
        co_return;
    }
    while (LastClickIndex == -1) co_await engine::NextFrame{};
}

float UINoticeTip::progress() {
    if (patches.get_progress) return patches.get_progress(this);
    return 0;
}

bool UINoticeTip::isDone() {
    if (patches.get_isDone) return patches.get_isDone(this);
    // LastClickIndex is static and may hold an earlier answer, so without a screen it is not
    // consulted.
    if (!go) return false;
    return LastClickIndex != -1;
}

void UINoticeTip::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
    if (engine::SceneObject* screen = go.get()) engine::Object::Destroy(screen);
}

}  // namespace vorne
