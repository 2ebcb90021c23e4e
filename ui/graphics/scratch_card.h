#pragma once
// ScratchCard: a cover image the player scratches away with a finger (or a scripted path
// scratches): the scratched parts are stamped white into a small one-channel mask that the
// cover's material reads as "_MaskTex"; when a share of the mask is scratched the card completes,
// optionally clears the whole cover and calls the script's callback (again on every later check
// that passes: completion is not a state).
//
// Kept sound where a plain reading would not be: a sliced cover's mapping compares each border
// with its own edge; a second InitRenderTexture frees the mask, material and brush of the first;
// a brush of size 0 stamps nothing and makes no texture; and equal consecutive path points give
// their point once instead of dividing by a zero step count. Main thread only.
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"
#include "script/state/function.h"

namespace vorne {

class ScratchCard : public engine::Cloneable<ScratchCard, engine::ui::UiComponent>, public engine::ui::PointerReceiver {
public:
    engine::Ref<engine::ui::Image> maskImage;
    engine::Ref<engine::Texture2D> brushTexture;
    engine::Ref<engine::RenderTexture> renderTexture;
    float brushSize = 20.0f;
    float scratchThreshold = 0.7f;
    int renderTextureWidth = 256;
    int renderTextureHeight = 256;
    bool scratchEndToBlank = true;
    float edgeFeather = 0.5f;
    bool useAnimation = false;
    bool playInEnabled = false;
    float animationDuration = 1.0f;
    std::vector<engine::Vector2> scratchPoints;

    void InitRenderTexture();
    void ResetScratchCard();
    void PlayScratchAnimation(const std::vector<engine::Vector2>& points, float totalTime);
    void PlayScratchAnimation(float totalTime);
    void StopScratchAnimation();
    void SetCompletedCallback(script::Function callback) { onScratchCompleted = std::move(callback); }
    void SetBrushFeather(float) { SetEdgeFeather(); }
    void AddScratchPoint(engine::Vector2 p) { scratchPoints.push_back(p); }
    void ClearScratchPoints() { scratchPoints.clear(); }
    void CleanRTAndBrushTexture();

    void ScratchByFigure(engine::Vector2 screenPoint);
    void CheckScratchCompletion();
    // The share of mask texels scratched (first channel above one half).
    float ScratchedShare() const;
    std::vector<engine::Vector2> GeneratePathPoints(const std::vector<engine::Vector2>& points) const;
    // A lower-left-based point of the cover to mask texels (y down from the top) and the brush
    // rectangle around it.
    engine::Vector2 GetRenderTexturePosition(engine::Vector2 local) const;
    engine::Rect GetBrushRect(engine::Vector2 maskPoint, engine::Vector2 local) const;
    bool isPlayingAnimation() const noexcept { return isPlayingAnimation_; }
    engine::Material* material() const noexcept { return material_.get(); }

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroy() override;

private:
    void SetEdgeFeather();
    void Scratch(engine::Rect r);
    void OnScratchComplete();
    void AnimScratch(engine::Vector2 local);
    engine::Routine Animate(std::vector<engine::Vector2> points, float totalTime);
    bool sliced() const;

    engine::Ref<engine::Material> material_;
    engine::Ref<engine::Texture2D> clearTexture;
    bool isScratching = false;
    bool isPlayingAnimation_ = false;
    bool isDefaultBrush = false;
    engine::RoutineHandle animation_;
    engine::Ref<engine::RectTransform> rectTransform_;
    script::Function onScratchCompleted;
};

}  // namespace vorne
