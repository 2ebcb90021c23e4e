#pragma once
// GameTool: the scripts' switches for model effects and materials (shadows, quality tiers of
// effect parts, transparency, render queues, particle clipping inside UI masks), the scene's
// post-processing controls on "Global Setting/Global Volume", animator state queries, rotation
// arithmetic, the frame-rate meter and the persistent folder.
//
// Unlike LuaHelper, flags are real booleans both ways; out parameters come back to the scripts
// as extra results after the result. The renderers of go are those of go and its descendants,
// inactive ones included, and materials are the renderers' own copies (made on first use).
//
// The post-processing controls look the volume object up by its path on every call; without it
// (or, for bloom and colour, without a volume component on it) the call throws
// engine::NullObjectError, which the binding raises in the calling script. Main thread only.
#include <string_view>

#include "engine/object/scene_object.h"

namespace engine {
class Animator;
class Object;
}  // namespace engine

namespace vorne {

class GameTool {
public:
    static constexpr std::string_view kVolumePath = "Global Setting/Global Volume";

    static void DeletePersistentDir();
    static float GetFPS();
    static void HideFPS();
    static void RunGC();

    // A null go does nothing.
    static void CloseShadow(engine::SceneObject* go);
    static void OpenShadow(engine::SceneObject* go);
    // Level is a quality tier: 0 hides the whole effect, 1 shows the base parts, 2 adds the
    // "_Mid" parts, 3 and above the "_High" parts. Inactive false hides only the root.
    static void SetEffectActive(engine::SceneObject& effect, int level, bool active);
    static void SetGoAlpha(engine::SceneObject& go, float alpha);
    static void SetRenderQueue(engine::SceneObject& go, bool isTransparent, int queue);
    static void SetTransparent(engine::SceneObject& go, bool transparent);
    static void SetUIParticleMaskShow(engine::SceneObject& go, bool is_show);
    // Kept for the scripts; they do nothing in the player.
    static void SetVision(engine::SceneObject* go, bool isVision);
    static void ResetShader(engine::SceneObject* go);
    static void ResetSkyMat();
    static void LoadBank(engine::Object* asset, bool loadSamples);

    static float GetAxisHorizonetal();
    static float GetAxisVertonetal();

    // A layer index outside the animator's layers logs an error and gives 0.
    static int GetShortNameHash(engine::Animator& animator, int layerIndex);
    static float GetNormalizedTime(engine::Animator& animator, int layerIndex);
    static float GetAnimatorStateInfoLen(engine::Animator& animator, int layerIndex);

    static void GetVecMul(float dir, float vecX, float vecY, float vecZ, float& x, float& y, float& z);
    static void LookRotation(float moveDirX, float moveDirY, float moveDirZ, float dirX, float dirY, float dirZ,
                             float& rotX, float& rotY, float& rotZ, float& rotW);
    static void LerpRotation(engine::SceneObject& go, float dirX, float dirY, float dirZ, float time, float& eulerX,
                             float& eulerY, float& eulerZ);
    static void LerpLocalRotation(engine::SceneObject& go, float dirX, float dirY, float dirZ, float time);

    // Values only: whether an override or parameter is switched on stays as the profile has it.
    static void SetBloomVolume(float threshold, float intensity, float scatter);
    static bool GetBloomVolume(float& threshold, float& intensity, float& scatter);
    static void SetColorAdjustments(float postExposure, float constrast, float saturation);
    static bool GetColorAdjustments(float& postExposure, float& constrast, float& saturation);
    static bool GetLuminSetting(float& sceneLumin, float& playerLumin, float& uiLUmin);
};

}  // namespace vorne
