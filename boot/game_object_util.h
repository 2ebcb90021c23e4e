#pragma once
// GameObjectUtil: null tests, showing and hiding, and two material values over an object tree
// (inactive objects included, own material copies). Flags are real booleans. Main thread only.
#include <string_view>

namespace engine {
class Object;
class SceneObject;
}  // namespace engine

namespace vorne {

class GameObjectUtil {
public:
    static constexpr std::string_view kUIModelAOProperty = "_AO_AlbedoUIModel";

    // True for null and for an object already destroyed.
    static bool IsNull(const engine::Object* object);
    static void SetActive(engine::SceneObject& go, bool isActive);
    // "_Cutoff" = alpha on the materials of the skinned-mesh renderers only.
    static void SetTransparent(engine::SceneObject& go, float alpha);
    // On the materials whose shader declares "_AO_AlbedoUIModel".
    static void SetUIModelAO(engine::SceneObject& go, float ao);
};

}  // namespace vorne
