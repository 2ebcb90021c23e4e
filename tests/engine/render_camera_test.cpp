/*
 * Checks the arithmetic and bookkeeping of cameras without drawing a picture: mapping between
 * world, viewport and screen, the choice of main camera, the drawing order and copying. Tests
 * create cameras through the fixture, change them with setters and read back derived values such
 * as aspect, pixel size and rays. A parameterised suite sends points to the screen and back under
 * many settings, while single tests pin results worked out by hand. The camera lists and the
 * screen size are shared static state, so what one test leaves behind could change what the next
 * one sees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

class RenderCameraTest : public testing::Test {
protected:
    // Some tests resize the screen or create render textures, and both would otherwise carry over
    // into later tests.
    void TearDown() override {
        Screen::Reset();
        AssetStore::Clear();
    }
    // With a null tag the object keeps the tag it was created with, which Camera::Main() does not
    // accept.
    Camera* MakeCamera(const char* name = "Camera", const char* tag = nullptr) {
        SceneObject* go = SceneObject::Create(name);
        if (tag) go->set_tag(tag);
        return go->AddComponent<Camera>();
    }
    Player player;
};

// Removes from the offset its part along the ray and measures what is left. The direction must
// have length 1, or that part is scaled wrongly. The line is treated as endless both ways, so a
// point behind the origin can also give 0.
float DistanceToRay(const Ray& r, Vector3 p) {
    Vector3 d = p - r.origin;
    float along = Vector3::Dot(d, r.direction);
    return (d - r.direction * along).magnitude();
}

// One camera setup for the round trip; the label appears in failure messages and, adapted, in the
// test name.
struct ProjectionCase {
    const char* label;
    bool ortho;
    Vector3 position;
    Vector3 euler;
    Rect viewport;
    int targetSize;  // 0: the screen
};

class RoundTrip : public RenderCameraTest, public testing::WithParamInterface<ProjectionCase> {};

// Each point goes to the screen and back, and the ray through its screen position must pass
// through it too. Field of view and orthographic size are both set in every case, and the
// projection in use decides which one matters.
TEST_P(RoundTrip, WorldToScreenToWorldAndTheRayThroughTheScreenPoint) {
    const ProjectionCase& c = GetParam();
    Camera* cam = MakeCamera();
    cam->set_orthographic(c.ortho);
    cam->set_orthographicSize(4.0f);
    cam->set_fieldOfView(50.0f);
    cam->transform()->set_position(c.position);
    cam->transform()->set_euler(c.euler);
    cam->set_viewport(c.viewport);
    // The texture is half as high as it is wide, so 256 gives 256 x 128 and an aspect of 2, which
    // would expose width and height being swapped.
    if (c.targetSize) cam->set_target(AssetStore::Create<RenderTexture>(c.targetSize, c.targetSize / 2));

    // Points spread in front of the camera, in its own frame.
    const Vector3 locals[] = {{0, 0, 5}, {1.5f, -0.5f, 3}, {-2, 1, 12}, {0.25f, 2, 40}, {-1, -1, 0.5f}};
    // The last point lies outside the perspective view: at depth 0.5 half the height is 0.5 *
    // tan(25) = 0.23, but y is -1. The mappings therefore must not clamp to the screen.
    for (Vector3 local : locals) {
        Vector3 world = cam->cameraToWorld().MapPoint(local);
        Vector3 s = cam->WorldToScreen(world);
        // The z of a screen point is the distance in front of the camera in world units, not a 0
        // to 1 depth, and ScreenToWorld needs it to find the way back.
        EXPECT_NEAR(s.z, local.z, 1e-3f) << c.label;
        Vector3 back = cam->ScreenToWorld(s);
        EXPECT_NEAR(Vector3::Distance(back, world), 0.0f, 1e-3f) << c.label;
        Ray ray = cam->ScreenToRay(s);
        EXPECT_LT(DistanceToRay(ray, world), 1e-3f) << c.label;
        // DistanceToRay accepts points behind the origin, so the direction has to be checked
        // separately.
        EXPECT_GT(Vector3::Dot(world - ray.origin, ray.direction), 0.0f) << c.label;  // ahead, not behind
        Vector3 v = cam->WorldToViewport(world);
        EXPECT_NEAR(Vector3::Distance(cam->ViewportToWorld(v), world), 0.0f, 1e-3f) << c.label;
        Ray vray = cam->ViewportToRay(v);
        EXPECT_LT(DistanceToRay(vray, world), 1e-3f) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, RoundTrip,
    testing::Values(ProjectionCase{"perspective", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 0},
                    ProjectionCase{"perspective turned", false, {3, -2, 7}, {20, 135, 10}, {0, 0, 1, 1}, 0},
                    ProjectionCase{"perspective in a viewport", false, {1, 2, 3}, {-30, 45, 0}, {0.25f, 0.5f, 0.5f, 0.5f}, 0},
                    ProjectionCase{"perspective into a texture", false, {0, 5, -5}, {45, 0, 0}, {0, 0, 1, 1}, 256},
                    ProjectionCase{"orthographic", true, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 0},
                    ProjectionCase{"orthographic turned", true, {-4, 1, 2}, {60, 300, 45}, {0, 0, 1, 1}, 0},
                    ProjectionCase{"orthographic in a viewport", true, {0, 0, -10}, {0, 90, 0}, {0.5f, 0, 0.5f, 1}, 128}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "perspective
        // turned" becomes "perspective_turned". Labels must still differ after the replacement.
        std::string s = info.param.label;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(RenderCameraTest, ProjectionsPlaceKnownPointsWhereExpected) {
    Screen::SetSize(200, 100);
    Camera* cam = MakeCamera();
    cam->set_fieldOfView(90.0f);  // tan(45) = 1: at depth d the view is 2d high and 4d wide
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    Vector3 centre = cam->WorldToScreen({0, 0, 10});
    EXPECT_NEAR(centre.x, 100.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // At depth 10 half the height is 10 and half the width 20, so (20, 10) is the upper right
    // corner, (1, 1) in the viewport.
    Vector3 corner = cam->WorldToViewport({20, 10, 10});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // x = -10 is half way from the centre to the left edge, which puts it at a quarter of 200
    // pixels.
    Vector3 left = cam->WorldToScreen({-10, 0, 10});
    EXPECT_NEAR(left.x, 50.0f, 1e-4f);

    cam->set_orthographic(true);
    cam->set_orthographicSize(5.0f);  // 10 high, 20 wide whatever the depth
    Vector3 o = cam->WorldToScreen({10, -5, 300});
    EXPECT_NEAR(o.x, 200.0f, 1e-3f);
    EXPECT_NEAR(o.y, 0.0f, 1e-3f);
    // Screen y grows upwards, so (0, 100) is the upper left corner. An orthographic ray starts on
    // the near plane, here 0.3 ahead, and runs parallel to the view.
    Ray r = cam->ScreenToRay({0, 100, 0});
    EXPECT_EQ(r.direction, Vector3::forward());
    EXPECT_EQ(r.origin, Vector3(-10, 5, 0.3f));

    // The right half of 200 x 100 is 100 x 100, so the aspect drops to 1 by itself. An aspect set
    // by hand holds until ResetAspect derives it from the pixels again.
    cam->set_viewport({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(cam->pixelRect(), Rect(100, 0, 100, 100));
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->set_aspect(3.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
}

TEST_F(RenderCameraTest, TheTargetDecidesThePixelSize) {
    Camera* cam = MakeCamera();
    EXPECT_EQ(cam->targetWidth(), Screen::width());
    auto* rt = AssetStore::Create<RenderTexture>(64, 32);
    cam->set_target(rt);
    EXPECT_EQ(cam->targetWidth(), 64);
    EXPECT_EQ(cam->targetHeight(), 32);
    // Once its texture is unloaded the camera reports no target and takes its size from the screen
    // again.
    AssetStore::Unload(rt);
    EXPECT_EQ(cam->target(), nullptr);
    EXPECT_EQ(cam->targetHeight(), Screen::height());
}

// Values out of range are brought into it, not refused. The last check also rules out a stored
// NaN, since NaN > 0 is false.
TEST_F(RenderCameraTest, FieldOfViewStaysInRange) {
    Camera* cam = MakeCamera();
    cam->set_fieldOfView(400.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 179.0f);
    cam->set_fieldOfView(-3.0f);
    EXPECT_GT(cam->fieldOfView(), 0.0f);
    cam->set_fieldOfView(NAN);
    EXPECT_GT(cam->fieldOfView(), 0.0f);
}

// A candidate needs the tag, an enabled component and an active object. The order is that of
// creation, so a camera that is switched off and on again regains its place ahead of later ones.
TEST_F(RenderCameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = MakeCamera("Plain");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera("First", "MainCamera");
    Camera* second = MakeCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    first->set_enabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->set_enabled(true);
    first->sceneObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    first->sceneObject()->SetActive(true);
    EXPECT_EQ(Camera::Main(), first);
    Object::DestroyNow(first->sceneObject());
    EXPECT_EQ(Camera::Main(), second);
    // The tag is given last, yet this camera wins: the time of tagging plays no part.
    untagged->sceneObject()->set_tag("MainCamera");  // created before `second`
    EXPECT_EQ(Camera::Main(), untagged);
    Object::DestroyNow(untagged->sceneObject());
    Object::DestroyNow(second->sceneObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

// A texture target outranks the order number, so d comes first despite its 100. Then b with -1
// precedes a and c, whose tie at 5 is settled by creation order.
TEST_F(RenderCameraTest, DrawingOrderPutsTextureTargetsFirstThenByOrder) {
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    Camera* c = MakeCamera("C");
    Camera* d = MakeCamera("D");
    a->set_drawOrder(5);
    b->set_drawOrder(-1);
    c->set_drawOrder(5);
    d->set_target(AssetStore::Create<RenderTexture>(8, 8));
    d->set_drawOrder(100);
    EXPECT_EQ(Camera::DrawingOrder(), (std::vector<Camera*>{d, b, a, c}));
    // Disabled cameras drop out of the list and the others keep their sequence.
    b->set_enabled(false);
    EXPECT_EQ(Camera::DrawingOrder(), (std::vector<Camera*>{d, a, c}));
}

TEST_F(RenderCameraTest, PipelineSettingsDefaultsAndInstantiateCopiesCameras) {
    SceneObject* go = SceneObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    auto* settings = go->AddComponent<CameraPipelineSettings>();
    EXPECT_FALSE(settings->postProcessing());
    EXPECT_EQ(settings->rendererIndex(), -1);
    EXPECT_TRUE(settings->renderShadows());
    // Shadows are on by default, so finding them off in the copy shows that the value was copied
    // and not just initialised.
    settings->set_renderShadows(false);
    cam->set_fieldOfView(33.0f);
    // Each layer is one bit of the mask, so this leaves layer 5 alone visible. Layer 32 also has
    // to read as unseen.
    cam->set_visibleLayers(1 << 5);
    EXPECT_TRUE(cam->Sees(5));
    EXPECT_FALSE(cam->Sees(0));
    EXPECT_FALSE(cam->Sees(32));

    SceneObject* twin = Instantiate(go);
    auto* copy = twin->GetComponent<Camera>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cam);
    EXPECT_FLOAT_EQ(copy->fieldOfView(), 33.0f);
    EXPECT_EQ(copy->visibleLayers(), 1 << 5);
    ASSERT_NE(twin->GetComponent<CameraPipelineSettings>(), nullptr);
    EXPECT_FALSE(twin->GetComponent<CameraPipelineSettings>()->renderShadows());
    // The copy registers itself as a camera of its own, after the original, and leaves the list as
    // soon as its object is destroyed.
    EXPECT_EQ(Camera::All(), (std::vector<Camera*>{cam, copy}));
    Object::DestroyNow(twin);
    EXPECT_EQ(Camera::All(), (std::vector<Camera*>{cam}));
}

}  // namespace
}  // namespace engine
