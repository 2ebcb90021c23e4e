#pragma once
// Canvases (where UI is drawn), the screen scaler (how big a root canvas's units are) and canvas
// groups (alpha and input switches for a subtree).
//
// A root canvas in a screen-space mode drives its own RectTransform every layout phase: its size
// is the screen size divided by the scale factor, its scale is the scale factor; in overlay mode
// its lower-left corner sits at the screen's lower-left (world position = screen pixels), in
// camera mode it is placed planeDistance in front of the world camera, filling the view (without
// a camera it behaves as overlay). A world-space canvas is placed like any other element.
//
// A canvas under another canvas is nested: it shares the root's render mode and scale, and its
// sorting layer and order are the parent's unless it overrides sorting.
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

class Graphic;

enum class CanvasMode { ScreenOverlay = 0, ScreenCamera = 1, World = 2 };

// Vertex data a canvas hands to its graphics' shaders besides position, colour and the first
// texture coordinate, as bit flags (a content shader that reads a channel the canvas does not
// pass sees zeros on a device).
inline constexpr std::uint32_t kShaderChannelsNone = 0;
inline constexpr std::uint32_t kShaderChannelUv1 = 1u << 0;
inline constexpr std::uint32_t kShaderChannelUv2 = 1u << 1;
inline constexpr std::uint32_t kShaderChannelUv3 = 1u << 2;
inline constexpr std::uint32_t kShaderChannelsAll = kShaderChannelUv1 | kShaderChannelUv2 | kShaderChannelUv3;

class Canvas : public Cloneable<Canvas, UiComponent> {
public:
    Canvas();
    ~Canvas() override;

    CanvasMode renderMode() const;
    void set_renderMode(CanvasMode m);
    Camera* worldCamera() const noexcept { return camera_.get(); }
    void set_worldCamera(Camera* c);
    float planeDistance() const noexcept { return plane_distance_; }
    void set_planeDistance(float d);
    // Units to screen pixels of a root screen-space canvas; nested canvases read the root's.
    // Kept above 0 (non-finite or non-positive values are refused with a log line).
    float scaleFactor() const;
    void set_scaleFactor(float f);
    bool pixelPerfect() const;
    void set_pixelPerfect(bool v) noexcept { pixel_perfect_ = v; }

    bool overrideSorting() const noexcept { return override_sorting_; }
    void set_overrideSorting(bool v) noexcept { override_sorting_ = v; }
    // Effective values: a nested canvas without override takes its parent canvas's.
    int sortingLayerId() const;
    void set_sortingLayerId(int id) noexcept { sorting_layer_ = id; }
    int sortingOrder() const;
    void set_sortingOrder(int order) noexcept { sorting_order_ = order; }

    // The extra shader channels this canvas passes (kShaderChannel* flags); none by default.
    // Unknown bits are dropped.
    std::uint32_t additionalShaderChannels() const noexcept { return shader_channels_; }
    void set_additionalShaderChannels(std::uint32_t channels) noexcept { shader_channels_ = channels & kShaderChannelsAll; }
    // Adds the channels to those already passed (the others stay).
    void AddShaderChannels(std::uint32_t channels) noexcept { shader_channels_ |= channels & kShaderChannelsAll; }
    // Whether every one of `channels` is passed.
    bool HasShaderChannels(std::uint32_t channels) const noexcept {
        return (shader_channels_ & channels & kShaderChannelsAll) == (channels & kShaderChannelsAll);
    }

    bool isRootCanvas() const;
    // The topmost live canvas above (itself for a root).
    Canvas* rootCanvas() const;
    // The nearest live canvas above this one, or null.
    Canvas* parentCanvas() const;

    // The live graphics this canvas draws, back to front: depth-first in child order, not
    // descending into nested canvases (those draw their own).
    std::vector<Graphic*> Graphics() const;
    // Live nested canvases directly under this one (not under another nested one).
    std::vector<Canvas*> NestedCanvases() const;

    // Places and sizes a root screen-space canvas for the current screen (done every layout phase
    // when the screen, camera or scale changed).
    void UpdatePlacement();

    void OnActivated() override;
    void OnDeactivated() override;
    void OnParentChanged() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

private:
    friend void UpdateRootCanvases();
    CanvasMode mode_ = CanvasMode::ScreenOverlay;
    Ref<Camera> camera_;
    float plane_distance_ = 100;
    float scale_ = 1;
    bool pixel_perfect_ = false;
    bool override_sorting_ = false;
    int sorting_layer_ = 0;
    int sorting_order_ = 0;
    std::uint32_t shader_channels_ = kShaderChannelsNone;
    // What the last placement was made for.
    int placed_w_ = -1, placed_h_ = -1;
    float placed_scale_ = -1;
};

// Every live root canvas: placement refreshed for the screen; and any attached scaler first.
void UpdateRootCanvases();

// Decides the scale factor of the root canvas on its object.
class ScreenScaler : public Cloneable<ScreenScaler, UiComponent> {
public:
    enum class Mode { ConstantPixelSize = 0, ScaleWithScreen = 1 };
    // How a screen of another aspect than the reference is matched.
    enum class Match { WidthOrHeight = 0, Expand = 1, Shrink = 2 };

    Mode mode() const noexcept { return mode_; }
    void set_mode(Mode m) noexcept { mode_ = m; }
    // ConstantPixelSize: the scale factor used.
    float scaleFactor() const noexcept { return scale_; }
    void set_scaleFactor(float f) noexcept { scale_ = f; }
    Vector2 referenceResolution() const noexcept { return reference_; }
    // Each side at least 0.00001.
    void set_referenceResolution(Vector2 r);
    Match match() const noexcept { return match_; }
    void set_match(Match m) noexcept { match_ = m; }
    // WidthOrHeight: 0 matches the width, 1 the height, between blends (log-scale); kept in [0, 1].
    float matchWeight() const noexcept { return weight_; }
    void set_matchWeight(float w);

    // The scale factor for a screen of that size.
    float ScaleFor(float screenWidth, float screenHeight) const;
    // Sets the canvas's scale factor for the current screen.
    void Apply();

private:
    Mode mode_ = Mode::ScaleWithScreen;
    float scale_ = 1;
    Vector2 reference_{1280, 720};
    Match match_ = Match::WidthOrHeight;
    float weight_ = 0;
};

// Alpha and input switches for a subtree.
class CanvasGroup : public Cloneable<CanvasGroup, UiComponent> {
public:
    float alpha() const noexcept { return alpha_; }
    // Kept in [0, 1]; NaN is refused.
    void set_alpha(float a);
    bool interactable() const noexcept { return interactable_; }
    void set_interactable(bool v) noexcept { interactable_ = v; }
    bool blocksRaycasts() const noexcept { return blocks_raycasts_; }
    void set_blocksRaycasts(bool v) noexcept { blocks_raycasts_ = v; }
    bool ignoreParentGroups() const noexcept { return ignore_parents_; }
    void set_ignoreParentGroups(bool v);

    // For an element: the product of the live groups' alphas from the object up, stopping after
    // a group that ignores its parents; 1 without groups.
    static float AlphaAt(const Transform* element);
    // Whether controls on the element may react: no live group above says otherwise.
    static bool InteractableAt(const Transform* element);
    // Whether pointer hits may find graphics on the element.
    static bool BlocksRaycastsAt(const Transform* element);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocks_raycasts_ = true;
    bool ignore_parents_ = false;
};

}  // namespace engine::ui
