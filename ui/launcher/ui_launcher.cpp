/*
 * Drives a loading screen through a status text and a fill bar, both looked up when the screen
 * object is set. While a part is missing, the calls that write to it do nothing.
 */
#include "ui/launcher/ui_launcher.h"

#include "core/log/logger.h"
#include "engine/object/transform.h"
#include "ui/launcher/screen_parts.h"

namespace vorne {

void UILauncher::set_UIGameObject(engine::SceneObject* value) {
    if (value == go.get()) return;
    go = engine::Ref<engine::SceneObject>(value);
    // Emptied before the null check, so that clearing the screen also lets go of the old screen's
    // parts.
    statusText.reset();
    slider.reset();
    if (!value) return;
    statusText = engine::Ref<engine::ui::Text>(FindScreenPart<engine::ui::Text>("UILauncher", value, kStatusPath));
    slider = engine::Ref<engine::ui::Image>(FindScreenPart<engine::ui::Image>("UILauncher", value, kBarPath));
    // The bar stays hidden until SetValue asks for it.
    if (engine::ui::Image* bar = slider.get()) bar->sceneObject()->SetActive(false);
    SetSatus("资源加载中...");
}

void UILauncher::SetSatus(const std::string& text) {
    if (engine::ui::Text* t = statusText.get()) t->set_text(text);
}

void UILauncher::SetValue(float progress, bool active) {
    engine::ui::Image* bar = slider.get();
    if (!bar) return;
    bar->sceneObject()->SetActive(active);
    bar->set_fillAmount(progress);
}

void UILauncher::HidLauncher() {
    if (engine::SceneObject* screen = go.get()) screen->SetActive(false);
    SetValue(0, false);
}

void UILauncher::Dispose() {
    if (engine::SceneObject* screen = go.get()) engine::Object::Destroy(screen);
}

}  // namespace vorne
