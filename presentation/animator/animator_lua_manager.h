#pragma once
// AnimatorLuaManager: where the animator state behaviours report (animator id, state short-name
// hash), forwarded to the callbacks the scripts set. The animator id is the animator
// component's engine instance id, the hash the engine's hash of the state's own name. Scripts
// reach it through reflection only; every operation, the constructor included, asks its
// hot-patch slot first. Main thread only (the animation phase of the frame).
#include <memory>

#include "core/routines/singleton.h"
#include "script/class/hotpatch.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

class AnimatorLuaManager : public Singleton<AnimatorLuaManager> {
public:
    AnimatorLuaManager();

    // Callbacks taking (animator id, state short-name hash); empty ones are skipped. StateEnter
    // is kept for the scripts and called by nothing.
    script::Function UpdateFightState;
    script::Function StateEnter;
    script::Function StateExist;
    // The enter callback: stateExistFunction is called as a method of stateEnterObj.
    script::Table stateEnterObj;
    script::Function stateExistFunction;

    void RegisterEnter(script::Table obj, script::Function function);
    // (table, id, hash) to the registered function when a table is registered.
    void EnterState(int animatorId, int shortNameHash);
    // To StateExist.
    void ExistState(int animatorId, int shortNameHash);
    // To UpdateFightState.
    void UpdateState(int animatorId, int shortNameHash);
    void Dispose() override;
    void Init() override;

    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(AnimatorLuaManager);
        VORNE_PATCHABLE(AnimatorLuaManager, RegisterEnter);
        VORNE_PATCHABLE(AnimatorLuaManager, EnterState);
        VORNE_PATCHABLE(AnimatorLuaManager, ExistState);
        VORNE_PATCHABLE(AnimatorLuaManager, UpdateState);
        VORNE_PATCHABLE(AnimatorLuaManager, Dispose);
        VORNE_PATCHABLE(AnimatorLuaManager, Init);
    };
    static Patches patches;
};

inline AnimatorLuaManager::Patches AnimatorLuaManager::patches;

}  // namespace vorne
