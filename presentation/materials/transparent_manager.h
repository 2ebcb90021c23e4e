#pragma once
// Whole-object fades: every material instance under a scene object has its alpha cut-off driven
// towards 1 (fade in) or 0 (fade out), and its render-type tag switched between opaque and
// transparent as it goes. The scripts start and cancel fades; the boot steps every running fade
// once a frame with the scaled frame time. Main thread only.
#include <unordered_map>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "script/class/hotpatch.h"

namespace vorne {

// One running fade.
struct TransparentInfo {
    // Every material instance of every renderer under the object, taken when the fade starts.
    std::vector<engine::Ref<engine::Material>> mats;
    float curAlphaValue = 0.0f;
    // Kept as given; fades always run to 1 or to 0.
    float toAlphaValue = 0.0f;
    float speed = 0.0f;
    // 1 fades in (towards 1); any other value fades out (towards 0).
    int alphaType = 0;
};

class TransparentManager {
public:
    static constexpr float kOpaqueFrom = 0.999f;

    // Starts a fade of the object; returns its key (the instance id of the object's transform), or
    // 0 when go is null or already fading (the running fade is left as it is).
    static int AddTransparent(engine::SceneObject* go, float alphaValue, int alphaType, float speed);
    // 1 when a fade with that key existed and was removed, else 0. The materials keep the values
    // of the last step.
    static int RemoveTransparent(int key);
    // Steps every running fade by delta seconds.
    static void Update(float delta);

    // Every fade forgotten (tests).
    static void Reset();

    static std::unordered_map<int, TransparentInfo> _map;
    // Keys finished during one step; kept between steps so a quiet step allocates nothing.
    static std::vector<int> _tmpList;

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE(TransparentManager, AddTransparent);
        VORNE_PATCHABLE(TransparentManager, RemoveTransparent);
        VORNE_PATCHABLE(TransparentManager, Update);
    };
    static Patches patches;
};

inline TransparentManager::Patches TransparentManager::patches;

}  // namespace vorne
