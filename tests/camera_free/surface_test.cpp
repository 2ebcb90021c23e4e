// The free camera as the scripts see it: its enumerations, tunings, properties and operations,
// the speed table as a list of rows, and a camera built from a script.
#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/device/preferences.h"
#include "script/state/env.h"
#include "tests/camera_free/free_camera_fixture.h"
#include "tests/support/lua_cases.h"

namespace free_camera_test {
namespace {

// The camera is placed in the script environment as the global cam after it has been bound and has
// run a frame, so the scripts work on a running camera. The bindings must be registered first, or
// the environment would not know the camera's type.
class SurfaceTest : public FreeCameraTest {
protected:
    void SetUp() override {
        FreeCameraTest::SetUp();
        vorne::RegisterShellBindings(env);
        Bind();
        Frame();
        env.Global().Set("cam", cam);
    }
    // As a member of the derived class, the environment is destroyed before the members of the
    // base fixture.
    script::Env env;
};

TEST_F(SurfaceTest, NamesValuesAndOperations) {
    // The chunk ends with the camera switched to 3D, yet is3DMode is expected to be false: it
    // follows this stored value and not the current mode.
    engine::Preferences::SetInt("CameraMode", 2);
    // The chunk runs first and the expressions are checked against what it leaves behind. Values
    // that later lines overwrite, such as the state and the 2D distance, are therefore kept in
    // globals at the moment they hold. The final ResetCameraParam replaces the yaw goal 75 by 45
    // and the zoom goal 12 by 9. Lua lists count from 1, so row 2 is the one with 45 degrees.
    vorne_test::ExpectLuaCases(env, R"(
        local C = Native.CMCameraFree
        cam.autoNavRotateSpeedList = { C.AutoNavRotateSpeedData(20, 1), C.AutoNavRotateSpeedData(45, 2),
                                       C.AutoNavRotateSpeedData(90, 3) }
        cam.topClamp_Free = 40
        cam.OrvaneTargetYaw = 75
        cam:SwitchState(C.State.StartCollect2, true)
        state = cam.CurState
        lerping = cam.isLerpPosition
        cam:Switch3DMode(false)
        mode2D = cam:Is3D()
        initAngle = cam.CameraInitAngel
        initDistance = cam.CameraInitDistance
        cam:Switch3DMode(true)
        cam.ZommDistance = 12
        cam.ZommSpeed = 3
        cam.LockCameraPositionX = true
        cam.IsNav = true
        cam.YOffset = 0.25
        cam:ResetCameraParam(9, 25, 45)
    )", {
        {"state values", "C.State.Normal == 0 and C.State.AutoNav == 1 and C.State.ZoomAndRotation == 8"},
        {"smoothing check values", "C.LerpCheck.Down == -1 and C.LerpCheck.LerpPlay == 2"},
        {"speed table rows", "#cam.autoNavRotateSpeedList == 3 and cam.autoNavRotateSpeedList[2].angles == 45"},
        {"a tuning field", "cam.topClamp_Free == 40"},
        {"the yaw goal", "cam.OrvaneTargetYaw == 45"},
        {"a switch from the scripts", "state == C.State.StartCollect2 and lerping"},
        {"2D mode values", "mode2D == false and initAngle == 35 and initDistance == 10"},
        {"zoom goal and speed", "cam.ZommDistance == 9 and cam.ZommSpeed == 3"},
        {"flags", "cam.LockCameraPositionX and cam.IsNav and cam.YOffset == 0.25"},
        {"the stored mode", "cam.is3DMode == false"},
        {"the body", "cam.orvane3rdPersonFollow ~= nil"},
        {"angle helpers", "C.ClampAngle(-370, -30, 35) == -10 and cam:WrapAngle(190) == -170"},
        {"the component", "cam.sceneObject ~= nil and not cam:IsNull()"},
        {"reached through the manager", "Native.CMCameraManager.Instance:GetCMCamera(0).CameraInitDistance == 7.5"},
    });
}

// Adding the component from a script must also bring the virtual camera and its body, with the
// distance already at the default of 7.5. The result is a global because the expressions run
// outside the chunk and could not see a local.
TEST_F(SurfaceTest, AScriptAddsAFreeCameraToAnObject) {
    vorne_test::ExpectLuaCases(env, R"(
        local E = Native.Engine
        local go = E.SceneObject("Script Camera")
        made = go:AddComponent(Native.CMCameraFree)
    )", {
        {"made", "made ~= nil and not made:IsNull()"},
        {"defaults", "made.CameraInitDistance == 7.5 and made.scrollSpeed == 2 and made.minZoom == -50"},
        {"its virtual camera and body come with it",
         "made.virtualCamera ~= nil and made.orvane3rdPersonFollow ~= nil and made.orvane3rdPersonFollow.cameraDistance == 7.5"},
    });
}

}  // namespace
}  // namespace free_camera_test
