// Native.Engine types of engine/tween that script helpers hand out: the handle of a running tween.
#include "engine/tween/tween.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/engine/tween_values.h"

namespace script {

using engine::tween::TweenHandle;

// Scripts see the tween's state through getters alone and change it only through the three
// methods. Each of those goes through a lambda that returns nothing. Without __eq, Lua would
// compare two handle objects by identity, so separate copies for one tween would differ.
void RegisterTweenHandle(Env& env) {
    Class<TweenHandle>(env, "Engine.TweenHandle")
        .Property("alive", &TweenHandle::alive)
        .Property("duration", &TweenHandle::duration)
        .Property("elapsed", &TweenHandle::elapsed)
        .Property("startValue", &TweenHandle::startValue)
        .Property("endValue", &TweenHandle::endValue)
        .Method("Kill", [](TweenHandle& t) { t.Kill(); })
        .Method("JumpToEnd", [](TweenHandle& t) { t.JumpToEnd(); })
        .Method("SetUnscaled", [](TweenHandle& t, bool unscaled) { t.set_unscaled(unscaled); })
        .MetaMethod("__eq", [](const TweenHandle& a, const TweenHandle& b) { return a == b; });
}

}  // namespace script
