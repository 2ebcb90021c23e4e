#pragma once
// RenderCameraTool: the model camera of UI screens that show a 3D model. It makes the camera,
// gives it a render texture (shown by a raw-image element), attaches it to the model at a standard
// framing, shows or hides it, and turns render textures or shown textures into PNG bytes.
// Reached by the scripts through reflection; every operation and the constructor are
// hot-patchable. Main thread only.
//
// Sizes, depth bits and formats come from scripts and are checked before anything is made: a
// side below 1 or a picture above the texture cap, depth bits other than 0, 16, 24 or 32, or a
// format the engine does not have are refused with an error line and make no texture.
// Read-back copies made inside GetBytes are released before it returns.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "script/class/hotpatch.h"

namespace vorne {

class RenderCameraTool {
public:
    using Bytes = std::vector<std::uint8_t>;

    static const engine::Vector3 TARGET_POS;
    static const engine::Vector3 TARGET_ROT;

    engine::Ref<engine::Camera> renderCamera;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::RenderTexture> renderTexture;

    RenderCameraTool();

    static engine::Camera* CreateCamera(int clearFlags, int layerMask);
    static std::shared_ptr<RenderCameraTool> CreateRender(engine::Camera* camera, engine::ui::TextureImage* raw,
                                                          int width, int height, int depth, int format);
    static std::shared_ptr<RenderCameraTool> CreateRender(engine::Camera* camera, int width, int height, int depth,
                                                          int format);

    void SetTarget(engine::SceneObject* go, std::optional<engine::Vector3> pos = std::nullopt,
                   std::optional<engine::Vector3> rot = std::nullopt);
    void SetVisible(bool visible);
    void Destroy();
    Bytes GetBytes();
    static Bytes GetBytes(engine::RenderTexture* texture);
    static Bytes GetBytes(engine::ui::TextureImage* image);
    // A readable RGBA copy of a Texture2D or RenderTexture, owned by the caller (the asset store
    // holds it until unloaded); null for anything else.
    static engine::Texture2D* TextureToTexture2D(engine::Object* texture);
    // Private step of both CreateRender forms (public for the patch table and reflection).
    void AddRenderTex(engine::Camera* camera, int width, int height, int depth, int format);


    using CreateRenderWithRaw = std::shared_ptr<RenderCameraTool> (*)(engine::Camera*, engine::ui::TextureImage*, int,
                                                                     int, int, int);
    using CreateRenderPlain = std::shared_ptr<RenderCameraTool> (*)(engine::Camera*, int, int, int, int);
    using GetOwnBytes = Bytes (RenderCameraTool::*)();
    using GetTextureBytes = Bytes (*)(engine::RenderTexture*);
    using GetImageBytes = Bytes (*)(engine::ui::TextureImage*);

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(RenderCameraTool);
        VORNE_PATCHABLE(RenderCameraTool, CreateCamera);
        VORNE_PATCHABLE_OVERLOADS(RenderCameraTool, CreateRender, CreateRenderWithRaw, CreateRenderPlain);
        VORNE_PATCHABLE(RenderCameraTool, AddRenderTex);
        VORNE_PATCHABLE(RenderCameraTool, SetTarget);
        VORNE_PATCHABLE(RenderCameraTool, SetVisible);
        VORNE_PATCHABLE(RenderCameraTool, Destroy);
        VORNE_PATCHABLE_OVERLOADS(RenderCameraTool, GetBytes, GetOwnBytes, GetTextureBytes, GetImageBytes);
        VORNE_PATCHABLE(RenderCameraTool, TextureToTexture2D);
    };
    static Patches patches;

    // Whether a script's render-texture description is one the engine can make.
    static bool ValidTextureArgs(int width, int height, int depth, int format);
};

inline RenderCameraTool::Patches RenderCameraTool::patches;

}  // namespace vorne
