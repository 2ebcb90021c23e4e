/*
 * Keeps every constructed camera in one creation-ordered list, builds the matrices drawing uses,
 * and converts points between world, viewport and screen space. World and screen points convert
 * through viewport space, using the camera's own placement, lens and aspect and ignoring matrix
 * overrides. Queries such as the main camera and the drawing order scan the list afresh, so they
 * follow changes of tag, activity or target at once. The depth picture is owned by its camera and
 * dies with it, while the target is merely referenced.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/transform.h"
#include "engine/render/frame_draw.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {

// The list is allocated once and never freed, so a camera destroyed during static teardown can
// still take itself out.
std::vector<Camera*>& Registry() {
    static auto* r = new std::vector<Camera*>();
    return *r;
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

// Fields are copied by hand, so a new one must be added here or copies silently get its default.
// The depth texture stays out of the list: otherwise two cameras would hold the same one and each
// would destroy it.
Camera::Camera(const Camera& other)
    : Cloneable<Camera>(other),
      fov_(other.fov_),
      ortho_(other.ortho_),
      ortho_size_(other.ortho_size_),
      near_(other.near_),
      far_(other.far_),
      visible_layers_(other.visible_layers_),
      draw_order_(other.draw_order_),
      target_(other.target_),
      viewport_(other.viewport_),
      clear_mode_(other.clear_mode_),
      background_(other.background_),
      aspect_(other.aspect_),
      view_override_(other.view_override_),
      projection_override_(other.projection_override_),
      has_view_override_(other.has_view_override_),
      has_projection_override_(other.has_projection_override_),
      inverts_culling_(other.inverts_culling_),
      wants_depth_(other.wants_depth_) {
    Registry().push_back(this);
}

Camera::~Camera() {
    if (RenderTexture* t = depth_texture_.get()) Object::DestroyNow(t);
    auto& r = Registry();
    // Removal keeps the remaining cameras in creation order, which Main and the ties in
    // DrawingOrder depend on.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Camera::set_fieldOfView(float degrees) {
    // Clamping lets NaN through unchanged, so non-finite angles are refused first and the old
    // angle stays.
    if (!std::isfinite(degrees)) return;
    fov_ = std::clamp(degrees, 0.00001f, 179.0f);
}

RenderTexture* Camera::target() const noexcept { return target_.get(); }
void Camera::set_target(RenderTexture* texture) { target_ = Ref<RenderTexture>(texture); }

int Camera::targetWidth() const {
    if (RenderTexture* t = target_.get()) return t->width();
    return Screen::width();
}

int Camera::targetHeight() const {
    if (RenderTexture* t = target_.get()) return t->height();
    return Screen::height();
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::aspect() const {
    // Zero (stored by ResetAspect) or a negative value means the ratio is derived: the left half
    // of an 800 x 600 target is 400 x 600, giving about 0.667.
    if (aspect_ > 0.0f) return aspect_;
    Rect r = pixelRect();
    return (r.width > 0.0f && r.height > 0.0f) ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorld() const {
    Transform* t = transform();
    if (!t) return Matrix4x4::identity();
    return Matrix4x4::Compose(t->position(), t->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToView() const {
    if (has_view_override_) return view_override_;
    // The flip is applied after the inverse and turns +Z forward into -Z: a point 5 units ahead
    // has z = 5 in the camera's frame and z = -5 in view space.
    return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld().inverse();
}

namespace {

bool Finite(const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.Get(r, c))) return false;
    return true;
}

float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

}  // namespace

bool Camera::SetWorldToViewOverride(const Matrix4x4& m) {
    if (!Finite(m)) return false;
    view_override_ = m;
    has_view_override_ = true;
    return true;
}

bool Camera::SetProjectionOverride(const Matrix4x4& m) {
    if (!Finite(m)) return false;
    projection_override_ = m;
    has_projection_override_ = true;
    return true;
}

Matrix4x4 Camera::ObliqueNearPlane(const Matrix4x4& projection, Vector4 plane) {
    // The corner of the view volume opposite the plane, in view space; scaling the plane so that
    // this corner lands on the far plane keeps the depth range usable.
    Vector4 q = projection.inverse() * Vector4(Sign(plane.x), Sign(plane.y), 1.0f, 1.0f);
    float dot = plane.x * q.x + plane.y * q.y + plane.z * q.z + plane.w * q.w;
    if (!std::isfinite(dot) || std::fabs(dot) < 1e-12f) return projection;
    float k = 2.0f / dot;
    Vector4 c(plane.x * k, plane.y * k, plane.z * k, plane.w * k);
    Matrix4x4 out = projection;
    Vector4 last = projection.row(3);
    // Clip z becomes dot(c, p) - w, so the near plane z = -w lies exactly where dot(c, p) = 0. At
    // the corner q, w is 1 and dot(c, q) is 2, so z = 1 = w, which is the far plane.
    out.set_row(2, Vector4(c.x - last.x, c.y - last.y, c.z - last.z, c.w - last.w));
    return Finite(out) ? out : projection;
}

RenderTexture* Camera::depthTexture() const noexcept { return depth_texture_.get(); }

void Camera::KeepDepth(const float* depth, int width, int height) {
    if (!wants_depth_ || width < 1 || height < 1) return;
    RenderTexture* t = depth_texture_.get();
    // The texture is reused while the size holds. A change of size destroys it, so a pointer taken
    // earlier from depthTexture() must not be kept across drawings.
    if (!t || t->width() != width || t->height() != height) {
        if (t) Object::DestroyNow(t);
        t = AssetStore::Create<RenderTexture>(width, height, 0);
        t->set_name(name() + " depth");
        depth_texture_ = Ref<RenderTexture>(t);
    }
    std::uint8_t* px = t->pixels().data();
    std::size_t n = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < n; ++i, px += 4) {
        float d = depth ? std::clamp(depth[i], 0.0f, 1.0f) : 1.0f;
        // Infinities have already been clamped to 0 or 1; only NaN gets this far, and it counts as
        // nothing drawn.
        if (!std::isfinite(d)) d = 1.0f;
        Rgba8 c(Color(d, d, d, 1.0f));
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = 255;
    }
}

Matrix4x4 Camera::projection() const {
    if (has_projection_override_) return projection_override_;
    float a = aspect();
    if (ortho_) return Matrix4x4::Ortho(-ortho_size_ * a, ortho_size_ * a, -ortho_size_, ortho_size_, near_, far_);
    return Matrix4x4::Perspective(fov_, a, near_, far_);
}

Vector3 Camera::WorldToViewport(Vector3 world) const {
    Vector3 local = cameraToWorld().inverse().MapPoint(world);  // +Z forward
    float d = local.z;
    float a = aspect();
    float nx, ny;
    if (ortho_) {
        nx = ortho_size_ * a != 0.0f ? local.x / (ortho_size_ * a) : 0.0f;
        ny = ortho_size_ != 0.0f ? local.y / ortho_size_ : 0.0f;
    } else {
        float t = std::tan(fov_ * MathUtil::kRadPerDeg * 0.5f);
        // With a 90 degree lens (t = 1) and aspect 1, a local point (2, 0, 4) gives nx = 2 / 4 =
        // 0.5 and viewport x = 0.75. A point in the camera's own plane (d = 0) has no projection
        // and falls back to the centre.
        nx = d != 0.0f ? local.x / (d * t * a) : 0.0f;
        ny = d != 0.0f ? local.y / (d * t) : 0.0f;
    }
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, d};
}

Vector3 Camera::ViewportToWorld(Vector3 v) const {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f, d = v.z;
    float a = aspect();
    Vector3 local;
    if (ortho_) {
        local = {nx * ortho_size_ * a, ny * ortho_size_, d};
    } else {
        float t = std::tan(fov_ * MathUtil::kRadPerDeg * 0.5f);
        local = {nx * d * t * a, ny * d * t, d};
    }
    return cameraToWorld().MapPoint(local);
}

Vector3 Camera::ViewportToScreen(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewport(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreen(Vector3 world) const { return ViewportToScreen(WorldToViewport(world)); }
Vector3 Camera::ScreenToWorld(Vector3 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

Ray Camera::ScreenToRay(Vector3 screen) const {
    Vector3 start = ScreenToWorld({screen.x, screen.y, near_});
    if (ortho_) return Ray(start, cameraToWorld().MapVector(Vector3::forward()));
    Transform* t = transform();
    Vector3 eye = t ? t->position() : Vector3();
    return Ray(start, start - eye);
}

void Camera::Render() { FrameDraw::DrawCamera(*this); }

Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (!c->IsDestroyed() && c->isLive() && c->HasTag(kMainTag)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::All() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (!c->IsDestroyed()) out.push_back(c);
    return out;
}

std::vector<Camera*> Camera::DrawingOrder() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (!c->IsDestroyed() && c->isLive()) out.push_back(c);
    // Texture cameras come before screen cameras whatever their drawOrder: one at order 5 with a
    // target precedes one at -1 without. The sort must be stable, as equal orders keep creation
    // order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        bool at = a->target() != nullptr, bt = b->target() != nullptr;
        if (at != bt) return at;
        return a->drawOrder() < b->drawOrder();
    });
    return out;
}

}  // namespace engine
