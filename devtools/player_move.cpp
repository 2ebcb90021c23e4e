/*
 * Moves a test player from an on-screen joystick or the keyboard axes. JoyStick registers
 * script-callable handlers on the drag listener, turns a drag or key direction into an offset of
 * at most the pad radius, and passes it to PlayerMove. PlayerMove rotates that offset by the
 * camera's yaw into MoveDir, and its Update advances the transform while JoyStickIsOperating is
 * set. Releasing the pad, or having no axis input outside a drag, clears that flag.
 */
#include "devtools/player_move.h"

#include <algorithm>
#include <cmath>

#include "core/host/lua_manager.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/time.h"
#include "script/state/callback.h"
#include "script/state/lua_api.h"

namespace vorne {

using engine::Vector2;
using engine::Vector3;

PlayerMove* PlayerMove::instance = nullptr;

// Uses only the camera's yaw, so its pitch never tilts the movement off the ground plane. The
// rotation keeps the length of `dir`, which means half the pull gives half the speed. With no
// camera the yaw is 0 and (3, 4) becomes (3, 0, 4).
void PlayerMove::ChangeJoyDir(Vector2 dir) {
    float yaw = 0;
    if (ThirdCamera* cam = camera.get()) yaw = cam->transform()->euler().y;
    MoveDir = engine::Quaternion::Euler(0, yaw, 0) * Vector3(dir.x, 0, dir.y);
    JoyStickIsOperating = true;
}

void PlayerMove::CancelJoyDir(Vector2 dir) {
    MoveDir = {dir.x, 0, dir.y};
    JoyStickIsOperating = false;
}

void PlayerMove::SetDir(Vector3 v) {
    engine::Transform* sprite = SpriteRenderer.get();
    if (!sprite) return;
    // A direction close to zero, or one that is purely vertical, gives no usable heading, so the
    // sprite keeps its facing.
    if (std::fabs(v.x) > kTurnThreshold || std::fabs(v.z) > kTurnThreshold)
        sprite->LookAt(sprite->position() + v, Vector3::up());
}

void PlayerMove::Start() {
    instance = this;
    LoginPos = transform()->position();
    animator_ = engine::Ref<engine::Animator>(sceneObject()->GetComponent<engine::Animator>());
    if (ThirdCamera* cam = camera.get()) cam->InitCamera();
}

void PlayerMove::OnDestroy() {
    // A newer player may have registered itself in Start already; its pointer must survive this
    // one's destruction.
    if (instance == this) instance = nullptr;
}

void PlayerMove::Update() {
    if (!JoyStickIsOperating) return;
    float speed = MoveSpeed;
    if (engine::Input::KeyHeld(engine::Keys::LeftShift) || engine::Input::KeyHeld(engine::Keys::RightShift))
        speed *= kShiftFactor;
    engine::Transform* t = transform();
    Vector3 pos = t->position();
    Vector3 target = pos + MoveDir * (speed * engine::Time::frameTime());
    // The target is recomputed from the current position each frame, so smoothing acts as a factor
    // on the step: 0.25 turns a step of 4 into 1, and 0 stops movement.
    if (IsSupportSmooth)
        t->set_position(pos + (target - pos) * std::clamp(MoveSmoothing, 0.0f, 1.0f));
    else
        t->set_position(target);
    if (std::fabs(MoveDir.x) > kTurnThreshold || std::fabs(MoveDir.z) > kTurnThreshold)
        t->LookAt(t->position() + MoveDir, Vector3::up());
}

namespace {

// The drag listener reports to script functions with the pointer's screen position (x, y); the
// joystick's handlers are native functions in the shell's environment reading those two numbers.
script::Function PositionHandler(script::Env& env, engine::Ref<JoyStick> stick, void (JoyStick::*handler)(Vector2)) {
    lua_State* L = env.L();
    // The handler captures a reference and checks it when called, because the script function can
    // outlast the joystick. lua_tonumber yields 0 for an argument that isn't a number.
    return script::MakeFunction(env, [L, stick, handler] {
        Vector2 p(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
        if (JoyStick* s = stick.get()) (s->*handler)(p);
    });
}

}  // namespace

void JoyStick::Start() {
    UIDragListener* l = listener.get();
    LuaManager* host = LuaManager::Current();
    if (l && host && host->LuaEnv()) {
        script::Env& env = *host->LuaEnv();
        engine::Ref<JoyStick> self(this);
        l->OnPointerUpEvent = PositionHandler(env, self, &JoyStick::OnPointerUp);
        l->OnPointerDownEvent = PositionHandler(env, self, &JoyStick::OnPointerDown);
        l->OnDragEvent = PositionHandler(env, self, &JoyStick::OnDrag);
    } else {
        engine::Log::Error("JoyStick: no drag listener or no script host; the pad takes keys only");
    }
    engine::RectTransform* bg = ImgDirBG.get();
    engine::RectTransform* knob = ImgPointer.get();
    // The knob's travel keeps its edge inside the background: widths of 200 and 80 give a radius
    // of 60.
    if (bg && knob) pointerR = (bg->rect().width - knob->rect().width) / 2;
    if (bg) dirBGDefaultPos = {bg->localPosition().x, bg->localPosition().y};
}

void JoyStick::OnPointerDown(Vector2 p) {
    beginDragPos = p;
    isJoyDrag = true;
    if (auto* knob = ImgPointer.get()) knob->set_localPosition({0, 0, 0});
    if (auto* bg = ImgDirBG.get()) {
        engine::Rect r = bg->rect();
        // Keeps the pad from crossing the left and bottom edges: with a width of 200, a press at x
        // = 40 centres it at 100. Drags are still measured from the press itself.
        bg->set_localPosition({std::max(p.x, r.width / 2), std::max(p.y, r.height / 2), 0});
    }
}

void JoyStick::OnDrag(Vector2 p) {
    Vector2 d = p - beginDragPos;
    // Limits the length and keeps the direction: with a radius of 60, (90, 120) becomes (36, 48).
    if (d.magnitude() > pointerR) d = d.normalized() * pointerR;
    if (auto* knob = ImgPointer.get()) knob->set_localPosition({d.x, d.y, 0});
    Drive(d);
}

void JoyStick::Drive(Vector2 d) {
    Vector2 diff = d - preDir;
    if (diff.x * diff.x + diff.y * diff.y < 1e-10f) return;
    preDir = d;
    if (PlayerMove* pm = player.get()) pm->ChangeJoyDir(d);
}

void JoyStick::OnPointerUp(Vector2) {
    isJoyDrag = false;
    currentDir = {};
    if (auto* knob = ImgPointer.get()) knob->set_localPosition({0, 0, 0});
    if (auto* bg = ImgDirBG.get()) bg->set_localPosition({dirBGDefaultPos.x, dirBGDefaultPos.y, 0});
    if (PlayerMove* pm = player.get()) pm->CancelJoyDir({});
}

void JoyStick::Update() {
    // A drag takes precedence; otherwise idle keys would cancel it on the next frame.
    if (isJoyDrag) return;
    float h = engine::Input::AxisValue("Horizontal"), v = engine::Input::AxisValue("Vertical");
    if (h == 0 && v == 0) {
        if (PlayerMove* pm = player.get()) pm->CancelJoyDir({});
        return;
    }
    Vector2 dir(h, v);
    // Normalizing keeps diagonals from being faster: (1, 1) becomes about (0.71, 0.71). The length
    // check avoids normalizing a vector near zero.
    dir = dir.magnitude() > 1e-5f ? dir.normalized() : Vector2();
    if (auto* knob = ImgPointer.get()) knob->set_localPosition({dir.x * pointerR, dir.y * pointerR, 0});
    // Keys compare the unit direction with the last one (a drag compares the knob offset).
    Vector2 diff = dir - preDir;
    if (diff.x * diff.x + diff.y * diff.y < 1e-10f) return;
    preDir = dir;
    // Scaled by the radius so that a key press matches a full drag in speed.
    if (PlayerMove* pm = player.get()) pm->ChangeJoyDir(dir * pointerR);
}

}  // namespace vorne
