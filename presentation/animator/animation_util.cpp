/*
 * Swaps animation clips along two separate paths. The Opt calls and the two clip queries go
 * through OptOf to the AnimatorOpt on the animator's object, so AddAnimatorOpt has to run first.
 * The others write to an override controller directly: SetAnimatorClip also records the clip in
 * the shared dict, and ResetSetAnimatorClips replays that record.
 */
#include "presentation/animator/animation_util.h"

#include <algorithm>

#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "presentation/animator/animator_opt.h"

namespace vorne {

std::vector<AnimationUtil::ControllerClips> AnimationUtil::dict;

// Throws instead of returning null, so the forwarding calls can use the result unchecked.
// operation serves only to name the failed call in the message.
AnimatorOpt& AnimationUtil::OptOf(engine::Animator* animator, const char* operation) {
    if (!animator || animator->IsDestroyed())
        throw engine::NullObjectError(engine::Format("AnimationUtil.{0}: no animator", operation));
    engine::SceneObject* go = animator->sceneObject();
    AnimatorOpt* opt = go ? go->GetComponent<AnimatorOpt>() : nullptr;
    if (!opt)
        throw engine::InvalidStateError(engine::Format(
            "AnimationUtil.{0}: the animator of '{1}' has no AnimatorOpt (AddAnimatorOpt first)", operation,
            animator->name()));
    return *opt;
}

void AnimationUtil::AddAnimatorOpt(engine::Animator* animator) {
    // Unlike OptOf, this logs and returns when the animator is missing or destroyed.
    if (!animator || animator->IsDestroyed() || !animator->sceneObject()) {
        engine::Log::Error("AnimationUtil.AddAnimatorOpt: no animator");
        return;
    }
    engine::SceneObject* go = animator->sceneObject();
    AnimatorOpt* opt = go->GetComponent<AnimatorOpt>();
    // A repeated call reuses the component already there but still runs InitAni again.
    if (!opt) opt = go->AddComponent<AnimatorOpt>();
    if (opt) opt->InitAni();
}

void AnimationUtil::OptInitClips(engine::Animator* animator) { OptOf(animator, "OptInitClips").InitClips(); }

void AnimationUtil::OptSetOverride(engine::Animator* animator) { OptOf(animator, "OptSetOverride").SetOverride(); }

void AnimationUtil::OptResetClips(engine::Animator* animator) { OptOf(animator, "OptResetClips").ResetClips(); }

std::string AnimationUtil::OptGetName(engine::Animator* animator) { return OptOf(animator, "OptGetName").GetName(); }

void AnimationUtil::OptSetAnimatorClip(engine::Animator* animator, engine::AnimClip* clip) {
    OptOf(animator, "OptSetAnimatorClip").SetAnimatorClip(clip);
}

bool AnimationUtil::GetNoDynamicClip(engine::Animator* animator, const std::string& name) {
    return OptOf(animator, "GetNoDynamicClip").GetNoDynamicClip(name);
}

bool AnimationUtil::GetClipIsLoop(engine::Animator* animator, const std::string& name) {
    return OptOf(animator, "GetClipIsLoop").GetClipIsLoop(name);
}

void AnimationUtil::Prune() {
    // Only a dead controller removes an entry; one whose clips are all gone stays, with an empty
    // list, while its controller lives.
    std::erase_if(dict, [](ControllerClips& e) {
        if (!e.controller) return true;
        std::erase_if(e.clips, [](const engine::Ref<engine::AnimClip>& c) { return !c; });
        return false;
    });
}

void AnimationUtil::SetAnimatorClip(engine::OverrideController* controller, engine::AnimClip* clip) {
    if (!controller || controller->IsDestroyed() || !clip || clip->IsDestroyed()) {
        engine::Log::Error("AnimationUtil.SetAnimatorClip: needs an override controller and a clip");
        return;
    }
    // Pruning comes first because the name comparison below dereferences every remembered clip of
    // the controller.
    Prune();
    auto it = std::find_if(dict.begin(), dict.end(), [&](const ControllerClips& e) { return e.controller.get() == controller; });
    if (it == dict.end()) {
        dict.push_back({engine::Ref<engine::OverrideController>(controller), {}});
        // push_back may move the vector's storage, so the iterator is taken anew.
        it = dict.end() - 1;
    }
    // A later clip of the same name wins when the list is written back, so only it is kept.
    std::erase_if(it->clips, [&](const engine::Ref<engine::AnimClip>& c) { return c->name() == clip->name(); });
    // The clip goes to the end even when it replaces one: setting run, idle and run again leaves
    // idle, run.
    it->clips.emplace_back(clip);
    controller->SetOverride(clip->name(), clip);
}

void AnimationUtil::SetAnimatorClips(engine::OverrideController* controller,
                                     const std::map<std::string, engine::AnimClip*>& clips) {
    // An empty map returns before the controller is checked, so it logs nothing even with a null
    // controller.
    if (clips.empty()) return;
    if (!controller || controller->IsDestroyed()) {
        engine::Log::Error("AnimationUtil.SetAnimatorClips: no override controller");
        return;
    }
    // The map's key picks the clip to replace, whatever the new clip is called. Nothing enters
    // dict, so a later ResetSetAnimatorClips can overwrite these with a remembered clip of the
    // same name.
    for (const auto& [name, clip] : clips) controller->SetOverride(name, clip);
}

void AnimationUtil::ResetSetAnimatorClips(engine::OverrideController* controller) {
    if (!controller) return;
    Prune();
    auto it = std::find_if(dict.begin(), dict.end(), [&](const ControllerClips& e) { return e.controller.get() == controller; });
    if (it == dict.end()) return;
    // A copy: writing clips changes nothing in the list, but stay safe against re-entry.
    std::vector<engine::Ref<engine::AnimClip>> clips = it->clips;
    for (const auto& c : clips)
        if (engine::AnimClip* clip = c.get()) controller->SetOverride(clip->name(), clip);
}

}  // namespace vorne
