#include "core/routines/check_fps.h"

#include "engine/runtime/routine.h"
#include "engine/runtime/time.h"

namespace vorne {

engine::Ref<CheckFPS> CheckFPS::_instance;

namespace {

engine::Routine Publish(engine::Ref<CheckFPS> meter) {
    for (;;) {
        CheckFPS* m = meter.get();
        if (!m) co_return;
        // The first value, taken before any frame was counted, is not a number.
        m->fps = m->accum / m->frames;
        m->accum = 0;
        m->frames = 0;
        co_await engine::WaitSeconds{0.5f};
    }
}

}  // namespace

CheckFPS* CheckFPS::Instance() {
    if (CheckFPS* m = _instance.get()) return m;
    engine::SceneObject* go = engine::SceneObject::Create("FPS");
    CheckFPS* m = go->AddComponent<CheckFPS>();
    _instance = m;
    return m;
}

void CheckFPS::Destroy() {
    if (CheckFPS* m = _instance.get()) engine::Object::Destroy(m);
    _instance.reset();
}

void CheckFPS::Start() { StartRoutine(Publish(engine::Ref<CheckFPS>(this))); }

void CheckFPS::Update() {
    const float dt = engine::Time::frameTime();
    // A frame without scaled time (time scale 0) has no rate; counting it would poison the sum.
    if (!(dt > 0)) return;
    accum += engine::Time::scale() / dt;
    frames += 1;
}

void CheckFPS::OnDestroy() {
    if (_instance.get() == this) _instance.reset();
}

}  // namespace vorne
