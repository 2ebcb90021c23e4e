#pragma once
// WebCamTool: shows the live picture of the front or back device camera on a texture element,
// keeping its aspect ratio, mirroring and rotation right every frame. A singleton component
// (object "WebCamTool", under "Unit" when there is one, kept across scene loads); every
// operation and the constructor are hot-patchable. Main thread only.
//
// Starting a preview stops the one running (or still waiting for the camera permission) first,
// and a preview whose element was destroyed stops by itself. A camera texture whose height reads
// 0 leaves the aspect ratio as it was.
#include <string>

#include "core/routines/mono_singleton.h"
#include "engine/camera_device/device_camera.h"
#include "engine/runtime/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "script/class/hotpatch.h"

namespace vorne {

class WebCamTool : public MonoSingleton<WebCamTool> {
public:
    static constexpr int kFrameRate = 60;

    WebCamTool();

    std::string DeviceName;
    bool isFront = false;
    engine::Ref<engine::DeviceCameraTexture> webCamera;  // null while no preview runs
    engine::Ref<engine::ui::AspectFitter> fit;
    engine::Ref<engine::ui::TextureImage> background;
    float Scale = 0.5f;

    // Stores the element and the side, takes the element's aspect fitter (adding one when it has
    // none) and starts the camera routine: permission, then the first device facing that side.
    void StartWebCamera(engine::ui::TextureImage* raw, bool front);
    // Stops and forgets the running camera texture; nothing when there is none.
    void StopWebCamera();
    // StopWebCamera, then the singleton's object goes; the next Instance() makes a new one.
    void Destroy();

    void Update() override;
    void OnDestroy() override;

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(WebCamTool);
        VORNE_PATCHABLE(WebCamTool, StartWebCamera);
        VORNE_PATCHABLE(WebCamTool, StopWebCamera);
        VORNE_PATCHABLE(WebCamTool, Destroy);
    };
    static Patches patches;

private:
    engine::Routine OpenCamera();
    engine::RoutineHandle opening_;
};

inline WebCamTool::Patches WebCamTool::patches;

}  // namespace vorne
