// The rig cameras as the scripts see them.
#include "boot/registrars.h"
#include "script/state/env.h"
#include "tests/camera_rig/rig_scene_fixture.h"
#include "tests/support/lua_cases.h"

namespace rig_camera_test {
namespace {

// Runs the same rig behind a script environment, so that names, enums and fields are checked
// through the bindings and not through C++.
class RigSurfaceTest : public RigSceneTest {
protected:
    // The base must build the scene first, since Bind needs the manager and player. The extra
    // frame lets the rig take a step with its player before a script looks at it.
    void SetUp() override {
        RigSceneTest::SetUp();
        vorne::RegisterShellBindings(env);
        Bind();
        Frame();
    }
    // As a member it is made before SetUp and destroyed after TearDown, so the bindings last for
    // the whole test.
    script::Env env;
};

TEST_F(RigSurfaceTest, ManagerAndCamerasByTheirNames) {
    // The chunk runs first and the expressions then read its locals. Passing states are caught in
    // locals, such as the impulse being active before the reset. A native exception reaches the
    // script as an error, which pcall turns into false. The clamp case brings -370 up a full turn
    // to -10, inside -30 to 35, and the hair row's size is 2 + 2 = 4.
    vorne_test::ExpectLuaCases(env, R"(
        local m = Native.CMCameraManager.Instance
        m:SwitchSceneCamera(Native.CameraType.Bag)
        local bagType = m:GetCameraType()
        local bag = m:GetCMCamera(Native.CameraType.Bag)
        bag:SetViewType(Native.CMCameraBag.ViewType.Rank, true)
        local noEntry = pcall(m.GetCMCamera, m, Native.CameraType.None)
        m:StartImpulse(Native.Engine.Vector3(0, -2, 0), 2, 0.1, 0)
        local impulseActive = m.cmCameraImpulse.Active
        m:ResetImpulse()
        local closeup = Native.CMCameraCloseup.Instance
        closeup.m_FieldOfView = 33
        closeup:SetTrackName("track")
        local fashion = m:GetCMCamera(Native.CameraType.Fashion)
        local args = fashion:GetArgs(Native.CMCameraFashion.PartType.Hair)
        local badPart = pcall(fashion.GetArgs, fashion, 9)
        m:UpdateOffesetY(0.5)
    )", {
        {"camera types", "Native.CameraType.None == -1 and Native.CameraType.Free == 0 and Native.CameraType.Closeup == 3"},
        {"switch", "bagType == Native.CameraType.Bag"},
        {"bag camera", "bag.orvane3rdPersonFollow.damping.x == 1"},
        {"missing entry raises", "noEntry == false"},
        {"impulse", "impulseActive == true and m.cmCameraImpulse.Active == false"},
        {"clamp", "Native.CMCameraManager.ClampAngle(-370, -30, 35) == -10"},
        {"closeup fields", "closeup.m_FieldOfView == 33"},
        {"args row", "math.abs(args.size - 4) < 1e-6"},
        {"bad part raises", "badPart == false"},
        {"offset", "math.abs(m.followOffsetY - 0.5) < 1e-6"},
        {"players", "m.mainPlayer ~= nil and m.CameraHandNode ~= nil and m.secondTarget == nil"},
        {"brain", "m.orvaneBrain.liveCamera ~= nil"},
        {"dic", "m.cmCameraDic[Native.CameraType.Bag] ~= nil"},
    });
}

TEST_F(RigSurfaceTest, ShakeFieldsAndSteps) {
    auto* vcam = SceneObject::Create("ShakeCam")->AddComponent<VirtualCamera>();
    auto* shake = vcam->sceneObject()->AddComponent<vorne::CameraShake>();
    // The camera and its base field of view are in place before the first frame, so the component
    // does not start without them.
    shake->virtualCamera = vcam;
    shake->fov = 60;
    Frame();
    // NeedReverse is read between Reset and StartShake2 to show the effect of Reset alone. No
    // frame is stepped after the chunk, so the wider lens has to come from starting the shake.
    // ShakeSize is compared with a tolerance because 1.1 has no exact binary form.
    vorne_test::ExpectLuaCases(env, R"(
        local vcam = Native.Engine.SceneObject.Find("ShakeCam")
        local shake = vcam:GetComponent(Native.CameraShake)
        shake.ShakeSize = 1.1
        shake.ShakeTime = 0.2
        shake.ShakeTimes = 3
        shake.HoldOnTime = 0.1
        shake.NeedReverse = true
        shake:Reset()
        local reverseAfterReset = shake.NeedReverse
        shake:StartShake2()
        shake.isShake = true
    )", {
        {"fields", "math.abs(shake.ShakeSize - 1.1) < 1e-6 and shake.ShakeTimes == 3 and shake.isShake"},
        {"reset clears reversing", "reverseAfterReset == false"},
        {"lens moved", "shake.virtualCamera.lens.fieldOfView > 60"},
    });
}

}  // namespace
}  // namespace rig_camera_test
