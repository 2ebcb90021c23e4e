#pragma once
// UILauncher: the loading screen shown before the scripted screens exist: a status line and a
// progress bar (a filled image). The scripts hand it the screen object; it finds its parts by
// fixed child paths. Main thread only.
#include <string>

#include "core/routines/singleton.h"
#include "engine/object/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace vorne {

class UILauncher : public Singleton<UILauncher> {
public:
    static constexpr const char* kStatusPath = "layout/lodingText";
    static constexpr const char* kBarPath = "progressBG/progressBar";

    UILauncher() = default;

    engine::SceneObject* UIGameObject() const noexcept { return go.get(); }
    void set_UIGameObject(engine::SceneObject* value);

    void SetSatus(const std::string& text);
    void SetValue(float progress, bool active);
    void HidLauncher();
    void Dispose() override;

    engine::Ref<engine::SceneObject> go;
    engine::Ref<engine::ui::Text> statusText;
    engine::Ref<engine::ui::Image> slider;
};

}  // namespace vorne
