#pragma once
// Cameras. A camera looks along its object's +Z with +Y up (left-handed) and draws, when asked,
// into its target: a RenderTexture, or the screen buffer (Screen::width() x Screen::height()) when
// it has none. Its viewport is a normalised rectangle of the target ((0, 0) bottom left, (1, 1)
// top right).
//
// Coordinates:
//   screen    pixels of the target, (0, 0) at the bottom-left corner of the target, y up; z is the
//             distance in front of the camera along its forward axis, in world units;
//   viewport  (0, 0) bottom left to (1, 1) top right of the camera's own rectangle; z as above.
// Screen x and y of a point are the same for perspective and orthographic cameras' conventions
// (the projection differs): WorldToScreen and ScreenToWorld are inverses of each other for points
// in front of the camera, and the ray of ScreenToRay through a screen point passes through every
// world point that projects to it.
//
// The main camera (Camera::Main) is the first created camera that is enabled, on an active object
// and tagged "MainCamera"; null when there is none. Main thread only.
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {

class RenderTexture;

// What a camera fills its rectangle with before drawing. Sky draws no sky box in this stand-in (a
// camera's SkyBox component, skybox.h, only records the material) and clears to the background
// colour like Color.
enum class ClearMode { Sky = 1, Color = 2, Depth = 3, Nothing = 4 };

class Camera : public Cloneable<Camera> {
public:
    static constexpr std::string_view kMainTag = "MainCamera";

    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    // Vertical field of view in degrees (perspective only), kept in [0.00001, 179].
    float fieldOfView() const noexcept { return fov_; }
    void set_fieldOfView(float degrees);
    bool orthographic() const noexcept { return ortho_; }
    void set_orthographic(bool on) noexcept { ortho_ = on; }
    // Half the height of the view in world units (orthographic only).
    float orthographicSize() const noexcept { return ortho_size_; }
    void set_orthographicSize(float size) noexcept { ortho_size_ = size; }
    float nearClip() const noexcept { return near_; }
    void set_nearClip(float d) noexcept { near_ = d; }
    float farClip() const noexcept { return far_; }
    void set_farClip(float d) noexcept { far_ = d; }

    // Bit i set: objects on layer i are drawn. -1 (every bit) by default.
    int visibleLayers() const noexcept { return visible_layers_; }
    void set_visibleLayers(int mask) noexcept { visible_layers_ = mask; }
    bool Sees(int layer) const noexcept {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(visible_layers_) >> layer) & 1u);
    }
    // Cameras draw in ascending order (later ones over earlier ones); ties in creation order.
    float drawOrder() const noexcept { return draw_order_; }
    void set_drawOrder(float order) noexcept { draw_order_ = order; }

    // Null: the screen.
    RenderTexture* target() const noexcept;
    void set_target(RenderTexture* texture);
    // Normalised rectangle of the target; parts outside 0..1 are not drawn.
    Rect viewport() const noexcept { return viewport_; }
    void set_viewport(Rect r) noexcept { viewport_ = r; }
    ClearMode clearMode() const noexcept { return clear_mode_; }
    void set_clearMode(ClearMode m) noexcept { clear_mode_ = m; }
    Color background() const noexcept { return background_; }
    void set_background(Color c) noexcept { background_ = c; }

    // Size of the target in pixels.
    int targetWidth() const;
    int targetHeight() const;
    // The viewport in target pixels (unrounded).
    Rect pixelRect() const;
    // Width over height of pixelRect (1 when that is empty), unless set by hand.
    float aspect() const;
    void set_aspect(float a) noexcept { aspect_ = a; }
    void ResetAspect() noexcept { aspect_ = 0; }

    // World to view space: the camera at the origin looking down -Z (so that the projections
    // below map the visible depth range to clip z in [-1, 1]). Both follow an override while one
    // is set (drawing uses them; the screen and viewport conversions below keep to the camera's
    // own placement and lens).
    Matrix4x4 worldToView() const;
    Matrix4x4 projection() const;
    // Overrides, kept until reset. A matrix with a non-finite entry is refused (nothing changes)
    // so that no drawing is handed one.
    bool SetWorldToViewOverride(const Matrix4x4& m);
    void ResetWorldToView() noexcept { has_view_override_ = false; }
    bool hasWorldToViewOverride() const noexcept { return has_view_override_; }
    bool SetProjectionOverride(const Matrix4x4& m);
    void ResetProjection() noexcept { has_projection_override_ = false; }
    bool hasProjectionOverride() const noexcept { return has_projection_override_; }
    // The projection whose near plane is `viewPlane` (a plane in view space, (a, b, c, d) with
    // a x + b y + c z + d = 0, facing the visible side), for cameras that must not see what lies
    // behind a plane (reflections). The far plane tilts accordingly. A plane the projection cannot
    // turn into a near plane (it passes through the eye, or the result is not finite) gives the
    // projection unchanged.
    static Matrix4x4 ObliqueNearPlane(const Matrix4x4& projection, Vector4 viewPlane);

    // Drawn with front and back faces swapped (for views through a mirroring matrix, whose
    // screen winding is reversed). Off by default.
    bool invertsCulling() const noexcept { return inverts_culling_; }
    void set_invertsCulling(bool on) noexcept { inverts_culling_ = on; }
    // Whether the camera keeps a depth picture of what it drew (depthTexture()). Off by default.
    bool wantsDepthTexture() const noexcept { return wants_depth_; }
    void set_wantsDepthTexture(bool on) noexcept { wants_depth_ = on; }
    // The depth of the camera's last drawing while asked for: one texel per target pixel, grey
    // level = depth (0 near, 1 far or nothing drawn); null when never asked.
    RenderTexture* depthTexture() const noexcept;
    // Called by the drawing with the target's depth buffer (one value per target pixel, top row
    // first like the pixels; null when the target keeps no depth). Kept only when asked.
    void KeepDepth(const float* depth, int width, int height);
    Matrix4x4 worldToClip() const { return projection() * worldToView(); }
    // The camera's own placement (position and rotation, no scale).
    Matrix4x4 cameraToWorld() const;

    Vector3 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector3 screen) const;
    Vector3 WorldToViewport(Vector3 world) const;
    Vector3 ViewportToWorld(Vector3 viewport) const;
    Vector3 ScreenToViewport(Vector3 screen) const;
    Vector3 ViewportToScreen(Vector3 viewport) const;
    // The ray from the near plane through the screen point: away from the camera's position for a
    // perspective camera, along the camera's forward axis for an orthographic one.
    Ray ScreenToRay(Vector3 screen) const;
    Ray ViewportToRay(Vector3 viewport) const { return ScreenToRay(ViewportToScreen(viewport)); }

    // Draws this camera into its target now (whatever else is drawn this frame).
    void Render();

    static Camera* Main();
    // Every live camera in creation order.
    static std::vector<Camera*> All();
    // The cameras that draw, in drawing order: enabled on active objects, those with a render
    // texture target first, then the screen's; each group by drawOrder, ties in creation order.
    static std::vector<Camera*> DrawingOrder();

private:
    float fov_ = 60.0f;
    bool ortho_ = false;
    float ortho_size_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    int visible_layers_ = -1;
    float draw_order_ = 0.0f;
    Ref<RenderTexture> target_;
    Rect viewport_{0, 0, 1, 1};
    ClearMode clear_mode_ = ClearMode::Sky;
    Color background_{0, 0, 0, 1};
    float aspect_ = 0.0f;
    Matrix4x4 view_override_;
    Matrix4x4 projection_override_;
    bool has_view_override_ = false;
    bool has_projection_override_ = false;
    bool inverts_culling_ = false;
    bool wants_depth_ = false;
    Ref<RenderTexture> depth_texture_;
};

// The render pipeline's per-camera settings, set by the pipeline's users.
class CameraPipelineSettings : public Cloneable<CameraPipelineSettings, Component> {
public:
    CameraPipelineSettings() = default;
    // Post-processing (volumes) applies to this camera. Off by default.
    bool postProcessing() const noexcept { return post_processing_; }
    void set_postProcessing(bool on) noexcept { post_processing_ = on; }
    // Which of the pipeline's renderers draws this camera; -1 is the pipeline's default.
    int rendererIndex() const noexcept { return renderer_index_; }
    void set_rendererIndex(int i) noexcept { renderer_index_ = i; }
    bool renderShadows() const noexcept { return render_shadows_; }
    void set_renderShadows(bool on) noexcept { render_shadows_ = on; }

private:
    bool post_processing_ = false;
    int renderer_index_ = -1;
    bool render_shadows_ = true;
};

}  // namespace engine
