#pragma once
// GlobalLuminSetting: the scene component on "Global Setting/Global Volume" that puts a scene's
// luminance settings into the shaders' globals while it is enabled.
//
// Enabling it runs SetGlobalLumin: the four luminance globals from SceneLumin, PlayerLumin,
// SceneUILumin and the bloom threshold of the current volume stack (1 without a bloom override
// there), "_BakedMinLumin" from BakedMinLumin and "_OpenGray" 0. Disabling it sets the four
// luminance globals to 0, "_BakedMinLumin" to BakedDefaultMinLumin and "_OpenGray" to 0. It acts
// only then and on the calls below; later changes of its fields, or of the bloom threshold, wait
// for the next call. Not exposed to the scripts. Main thread only.
#include <string_view>

#include "engine/object/scene_object.h"

namespace vorne {

class GlobalLuminSetting : public engine::Cloneable<GlobalLuminSetting> {
public:
    static constexpr std::string_view kBakedMinLumin = "_BakedMinLumin";
    static constexpr std::string_view kOpenGray = "_OpenGray";

    float SceneLumin = 1.0f;
    float PlayerLumin = 1.0f;
    float SceneUILumin = 1.0f;
    float BakedMinLumin = 0.15f;
    float BakedDefaultMinLumin = 0.15f;
    float Gray = 1.0f;

    void SetGlobalLumin();
    // The three luminance fields back to 1 and the luminance globals to 0; "_BakedMinLumin" and
    // "_OpenGray" stay as they are.
    void SetDefault();
    // "_OpenGray" = Gray.
    void SetGray();

    void OnActivated() override { SetGlobalLumin(); }
    void OnDeactivated() override;
};

}  // namespace vorne
