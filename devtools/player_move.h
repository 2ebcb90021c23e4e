#pragma once
// The joystick-driven test character of the developer test scenes and its on-screen joystick.
// PlayerMove moves by MoveDir while the joystick drives it (turned by the orbit camera's yaw);
// JoyStick turns pointer drags, or the keyboard's "Horizontal" and "Vertical" axes while nothing
// drags, into move vectors up to the knob's travel radius. Not script-facing; main thread only.
#include "camera/orbit/third_camera.h"
#include "engine/animation/animator.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/rect_transform.h"
#include "ui/listeners/ui_drag_listener.h"

namespace vorne {

class PlayerMove : public engine::Cloneable<PlayerMove> {
public:
    static constexpr float kShiftFactor = 5;
    static constexpr float kTurnThreshold = 0.01f;

    float MoveSpeed = 0.2f;
    bool IsSupportSmooth = true;
    float MoveSmoothing = 0.8f;
    engine::Vector3 MoveDir;
    engine::Vector3 LoginPos;
    bool JoyStickIsOperating = false;
    engine::Ref<engine::Transform> SpriteRenderer;
    engine::Ref<ThirdCamera> camera;

    static PlayerMove* instance;

    void ChangeJoyDir(engine::Vector2 dir);
    void CancelJoyDir(engine::Vector2 dir);
    void SetDir(engine::Vector3 v);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Animator> animator_;
};

class JoyStick : public engine::Cloneable<JoyStick> {
public:
    engine::Ref<engine::RectTransform> ImgDirBG;
    engine::Ref<engine::RectTransform> ImgPointer;
    engine::Ref<UIDragListener> listener;
    engine::Ref<PlayerMove> player;
    engine::Vector2 preDir;
    engine::Vector2 currentDir;
    engine::Vector2 dirBGDefaultPos;
    engine::Vector2 beginDragPos;
    bool isJoyDrag = false;
    float pointerR = 0;

    void Start() override;
    void Update() override;

    void OnPointerDown(engine::Vector2 p);
    void OnDrag(engine::Vector2 p);
    void OnPointerUp(engine::Vector2 p);

private:
    void Drive(engine::Vector2 d);
};

}  // namespace vorne
