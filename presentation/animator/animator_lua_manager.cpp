/*
 * Relays animator state events to script callbacks, testing a hot-patch slot at the top of each
 * body. A filled method slot takes over the call and the native code below it is skipped. Enter
 * events go through the table and function stored together by RegisterEnter, while exit and update
 * events go straight to function fields.
 */
#include "presentation/animator/animator_lua_manager.h"

namespace vorne {

AnimatorLuaManager::AnimatorLuaManager() {
    if (patches.ctor) patches.ctor(this);
}

void AnimatorLuaManager::RegisterEnter(script::Table obj, script::Function function) {
    if (patches.RegisterEnter) return patches.RegisterEnter(this, obj, function);
    stateEnterObj = std::move(obj);
    stateExistFunction = std::move(function);
}

void AnimatorLuaManager::EnterState(int animatorId, int shortNameHash) {
    if (patches.EnterState) return patches.EnterState(this, animatorId, shortNameHash);
    // Both halves of the pair are needed, so an enter event that comes before registration is
    // dropped silently.
    if (!stateEnterObj || !stateExistFunction) return;
    stateExistFunction.Call(stateEnterObj, animatorId, shortNameHash);
}

void AnimatorLuaManager::ExistState(int animatorId, int shortNameHash) {
    if (patches.ExistState) return patches.ExistState(this, animatorId, shortNameHash);
    if (StateExist) StateExist.Call(animatorId, shortNameHash);
}

void AnimatorLuaManager::UpdateState(int animatorId, int shortNameHash) {
    if (patches.UpdateState) return patches.UpdateState(this, animatorId, shortNameHash);
    if (UpdateFightState) UpdateFightState.Call(animatorId, shortNameHash);
}

void AnimatorLuaManager::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
}

void AnimatorLuaManager::Init() {
    if (patches.Init) return patches.Init(this);
}

}  // namespace vorne
