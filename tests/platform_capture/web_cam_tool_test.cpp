/*
 * Runs the camera preview tool against listed fake devices and a preset permission answer, then
 * checks the texture, fitter and transform it leaves on a UI element. A start does not finish
 * inside the call: the tests step frames until the permission is answered and the preview is up,
 * and only then read the tool's fields. The tool is one shared instance, so a new start replaces
 * whatever preview or pending request it holds. Devices and the permission answer have to be set
 * before the start that is to use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "boot/registrars.h"
#include "engine/assets/asset_store.h"
#include "engine/camera_device/device_camera.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "platform/capture/web_cam_tool.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/platform_capture/capture_fixture.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace vorne {
namespace {

using engine::CameraDevice;
using engine::CameraDevices;
using engine::CameraPermission;
using engine::ui::TextureImage;

// Four bytes per pixel, so rgba must hold width * height * 4 bytes. The cast widens width first,
// which keeps the whole product out of int arithmetic.
void Grey(int, int width, int height, std::span<std::uint8_t> rgba) {
    for (std::size_t i = 0; i < std::size_t(width) * height * 4; ++i) rgba[i] = 128;
}

class WebCamToolTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        // The front camera test reads this size back as the requested camera size.
        engine::Screen::SetSize(1280, 720);
        CameraPermission::SetAnswer(true, 1);
    }

    // Only the component is returned; tests reach its object through sceneObject(), for instance
    // to destroy the element under a preview.
    TextureImage* Raw(const char* name = "preview") {
        auto* go = engine::SceneObject::Create(name, std::make_unique<engine::RectTransform>());
        return go->AddComponent<TextureImage>();
    }

    // Compares per axis with a tolerance, because angles read back from a rotation carry float
    // rounding.
    static bool Near(engine::Vector3 a, engine::Vector3 b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    }
};

TEST_F(WebCamToolTest, FrontCameraPreviewIsMirroredAndTurnedEveryFrame) {
    CameraDevices::SetDevices({{"back", false}, {"selfie", true, 640, 480, 90, true, &Grey}});
    TextureImage* raw = Raw();
    WebCamTool* tool = WebCamTool::Instance();
    tool->StartWebCamera(raw, true);
    // Still empty straight after the call, since the permission has not been answered before a
    // frame runs.
    EXPECT_FALSE(tool->webCamera);
    Frame(3);
    ASSERT_TRUE(tool->webCamera);
    EXPECT_EQ(tool->DeviceName, "selfie");
    // The request follows the screen, 1280 by 720, and not the 640 by 480 the device delivers; the
    // latter shows up in the aspect ratio below.
    EXPECT_EQ(tool->webCamera->requestedWidth(), 1280);
    EXPECT_EQ(tool->webCamera->requestedHeight(), 720);
    EXPECT_EQ(tool->webCamera->requestedFrameRate(), 60);
    EXPECT_TRUE(tool->webCamera->isPlaying());
    EXPECT_EQ(raw->texture(), tool->webCamera.get());
    ASSERT_TRUE(tool->fit);
    EXPECT_EQ(tool->fit->sceneObject(), raw->sceneObject());
    // The ratio is width over height of the picture as delivered, 1.333, and is not swapped for
    // the quarter turn.
    EXPECT_FLOAT_EQ(tool->fit->aspectRatio(), 640.0f / 480.0f);
    EXPECT_TRUE(Near(raw->transform()->localScale(), {0.5f, -0.5f, 0.5f}));
    EXPECT_TRUE(Near(raw->transform()->localEuler(), {0, 180, 270}));  // -90, read back in [0, 360)
    // Changing Scale on a running preview needs no restart: the next frame writes the transform
    // again, and y keeps its negative sign.
    tool->Scale = 2;
    Frame();
    EXPECT_TRUE(Near(raw->transform()->localScale(), {2, -2, 2}));
}

TEST_F(WebCamToolTest, BackCameraUnturnedKeepsItsOwnFitter) {
    // The front camera comes first in the list, so a tool that took the first device instead of
    // matching the facing would report the wrong name.
    CameraDevices::SetDevices({{"front", true}, {"rear", false, 1600, 1200, 0, false}});
    TextureImage* raw = Raw();
    // Added before the start, so the tool has to find and use this fitter; a second one on the
    // same object would make the count below 2.
    auto* own = raw->sceneObject()->AddComponent<engine::ui::AspectFitter>();
    WebCamTool::Instance()->StartWebCamera(raw, false);
    Frame(3);
    WebCamTool* tool = WebCamTool::Instance();
    ASSERT_TRUE(tool->webCamera);
    EXPECT_EQ(tool->DeviceName, "rear");
    EXPECT_EQ(tool->fit.get(), own);
    EXPECT_EQ(raw->sceneObject()->GetComponents<engine::ui::AspectFitter>().size(), 1u);
    EXPECT_FLOAT_EQ(own->aspectRatio(), 4.0f / 3.0f);
    EXPECT_TRUE(Near(raw->transform()->localScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(raw->transform()->localEuler(), {0, 0, 0}));
}

TEST_F(WebCamToolTest, NoPreviewWithoutPermissionOrAMatchingCamera) {
    struct Case {
        const char* what;
        bool grants;
        bool front;
    };
    // Each case fails for one reason only: the first has permission but no front camera, the
    // second has the back camera it asks for but no permission.
    for (const Case c : {Case{"only a back camera, front asked", true, true}, Case{"permission refused", false, false}}) {
        SCOPED_TRACE(c.what);
        CameraDevices::Reset();
        CameraDevices::SetDevices({{"back", false}});
        CameraPermission::SetAnswer(c.grants, 1);
        TextureImage* raw = Raw();
        WebCamTool::Instance()->StartWebCamera(raw, c.front);
        // One frame more than the three that suffice for a successful start elsewhere, so an empty
        // result does not just mean it was read too early.
        Frame(4);
        EXPECT_FALSE(WebCamTool::Instance()->webCamera);
        EXPECT_EQ(raw->texture(), nullptr);
    }
}

TEST_F(WebCamToolTest, StartingAgainStopsTheRunningPreviewFirst) {
    CameraDevices::SetDevices({{"back", false}, {"front", true}});
    WebCamTool* tool = WebCamTool::Instance();
    tool->StartWebCamera(Raw("one"), false);
    Frame(3);
    // This handle reads as false once the texture is destroyed, which lets the test follow the old
    // camera after the tool has moved on.
    engine::Ref<engine::DeviceCameraTexture> first = tool->webCamera;
    ASSERT_TRUE(first);
    TextureImage* second = Raw("two");
    tool->StartWebCamera(second, true);
    // Right after the second start the old texture may be stopped or already gone; the null check
    // comes first so that isPlaying() is not called on a dead handle.
    EXPECT_TRUE(!first || !first->isPlaying());
    Frame(3);
    EXPECT_FALSE(first);  // stopped and let go
    ASSERT_TRUE(tool->webCamera);
    EXPECT_EQ(tool->DeviceName, "front");
    EXPECT_EQ(second->texture(), tool->webCamera.get());

    // A start while the permission is still being asked replaces that one too.
    CameraDevices::Reset();
    CameraDevices::SetDevices({{"back", false}, {"front", true}});
    CameraPermission::SetAnswer(true, 2);
    TextureImage* third = Raw("three");
    TextureImage* fourth = Raw("four");
    tool->StartWebCamera(third, false);
    // No frame runs between the two starts, so the first is still waiting; only the fourth element
    // may end up with a texture.
    tool->StartWebCamera(fourth, true);
    Frame(4);
    EXPECT_EQ(third->texture(), nullptr);
    EXPECT_NE(fourth->texture(), nullptr);
}

TEST_F(WebCamToolTest, APreviewWhoseElementWasDestroyedStops) {
    CameraDevices::SetDevices({{"back", false}});
    TextureImage* raw = Raw();
    WebCamTool* tool = WebCamTool::Instance();
    tool->StartWebCamera(raw, false);
    Frame(3);
    engine::Ref<engine::DeviceCameraTexture> camera = tool->webCamera;
    ASSERT_TRUE(camera);
    // The element goes away without a call to StopWebCamera, so the tool has to notice by itself
    // in the following frames and release the camera.
    engine::Object::DestroyNow(raw->sceneObject());
    Frame(2);
    EXPECT_FALSE(tool->webCamera);
    EXPECT_FALSE(camera);

    // Destroyed while the permission was asked: nothing starts.
    CameraPermission::SetAnswer(false, 1);
    CameraPermission::SetAnswer(true, 2);
    TextureImage* gone = Raw();
    tool->StartWebCamera(gone, false);
    // Destroyed before any frame runs, so the waiting start finds its element gone when the answer
    // comes.
    engine::Object::DestroyNow(gone->sceneObject());
    Frame(4);
    EXPECT_FALSE(tool->webCamera);
}

TEST_F(WebCamToolTest, StopWithoutAPreviewDoesNothingAndDestroyEndsTheSingleton) {
    WebCamTool* tool = WebCamTool::Instance();
    EXPECT_NO_THROW(tool->StopWebCamera());
    EXPECT_FALSE(tool->webCamera);
    engine::SceneObject* object = tool->sceneObject();
    EXPECT_EQ(object->name(), "WebCamTool");
    CameraDevices::SetDevices({{"back", false}});
    tool->StartWebCamera(Raw(), false);
    Frame(3);
    engine::Ref<engine::DeviceCameraTexture> camera = tool->webCamera;
    ASSERT_TRUE(camera);
    tool->Destroy();
    // The object and its camera are checked only after a frame, which gives the destruction time
    // to take effect.
    Frame();
    EXPECT_FALSE(camera);
    EXPECT_EQ(engine::SceneObject::Find("WebCamTool"), nullptr);
    // Asking again after Destroy gives a usable new tool with the default Scale of 0.5.
    WebCamTool* fresh = WebCamTool::Instance();
    EXPECT_NE(fresh->sceneObject(), nullptr);
    EXPECT_FLOAT_EQ(fresh->Scale, 0.5f);
}

TEST_F(WebCamToolTest, TheSingletonSitsUnderUnit) {
    // The parent must exist before Instance() creates the tool.
    engine::SceneObject* unit = engine::SceneObject::Create("Unit");
    WebCamTool* tool = WebCamTool::Instance();
    EXPECT_EQ(tool->transform()->parent(), unit->transform());
}

TEST_F(WebCamToolTest, ScriptsReachTheToolByReflectionAndPatchItsOperations) {
    script::Env env;
    RegisterShellBindings(env);
    CameraDevices::SetDevices({{"back", false}, {"front", true, 320, 240, 0, false}});
    env.Global().Set("raw", Raw());
    env.RunChunk(R"(
        tool = Native.WebCamTool.Instance
        tool:StartWebCamera(raw, true)
    )");
    Frame(3);
    // While the replacement is in place, a stop only counts and the preview keeps playing; setting
    // it to nil brings back the built-in stop, so stops remains 1 after the second call. The 320
    // by 240 picture gives a ratio of 1.333, inside the checked range.
    vorne_test::ExpectLuaCases(env, R"(
        local kind = Native.reflect(Native.WebCamTool, "type")
        reflectionOnly = kind.reflectionOnly
        stops = 0
        Native.hotpatch(Native.WebCamTool, "StopWebCamera", function(self) stops = stops + 1 end)
        tool:StopWebCamera()
        stillRunning = tool.webCamera ~= nil and tool.webCamera.isPlaying
        Native.hotpatch(Native.WebCamTool, "StopWebCamera", nil)
        tool:StopWebCamera()
    )", {
        {"reached by reflection", "reflectionOnly == true"},
        {"the preview ran", "tool.DeviceName == 'front' and tool.isFront == true and tool.Scale == 0.5"},
        {"the replacement ran instead", "stops == 1 and stillRunning"},
        {"the built-in stop ran", "tool.webCamera == nil or tool.webCamera:IsNull()"},
        {"the fitter is the element's", "tool.fit.aspectRatio > 1.33 and tool.fit.aspectRatio < 1.34"},
    });
}

}  // namespace
}  // namespace vorne
