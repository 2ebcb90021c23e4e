/*
 * Swaps the clips of one animator while keeping what is needed to undo it: the initial controller
 * and a dictionary of clips by name. InitAni has to come first, since the other steps work from
 * the animator and controller it stores. SetOverride then gives SetAnimatorClip a controller to
 * write into, and ResetClips uses the dictionary to reverse those writes.
 */
#include "presentation/animator/animator_opt.h"

#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

void AnimatorOpt::InitAni() {
    if (m_isInit) return;
    // Set before the lookup, so an object without an Animator is not searched again on a later
    // call.
    m_isInit = true;
    m_anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    m_initOverride = engine::Ref<engine::AnimController>(m_anim ? m_anim->controller() : nullptr);
}

void AnimatorOpt::InitClips() {
    engine::Animator* anim = m_anim.get();
    engine::AnimController* controller = anim ? anim->controller() : nullptr;
    if (!controller) {
        engine::Log::Error(engine::Format("AnimatorOpt on '{0}': no animator controller to take clips from", name()));
        return;
    }
    // Entries are only added here and never cleared, so a second call can add new names but not
    // replace recorded clips.
    for (engine::AnimClip* clip : controller->clips()) m_clipsDic.try_emplace(clip->name(), clip);
}

void AnimatorOpt::SetOverride() {
    engine::Animator* anim = m_anim.get();
    engine::AnimController* base = m_initOverride.get();
    if (!anim || !base) {
        engine::Log::Error(engine::Format("AnimatorOpt on '{0}': no initial controller to override", name()));
        return;
    }
    // Built on the initial controller and not on the one now installed, so overrides do not stack
    // on repeated calls.
    m_override = engine::Ref<engine::OverrideController>(engine::OverrideController::Create(base));
    anim->set_controller(m_override.get());
}

void AnimatorOpt::SetAnimatorClip(engine::AnimClip* clip) {
    engine::OverrideController* over = m_override.get();
    if (!over)
        throw engine::InvalidStateError(
            engine::Format("AnimatorOpt on '{0}': SetAnimatorClip without an override controller (SetOverride first)", name()));
    if (!clip) {
        engine::Log::Error(engine::Format("AnimatorOpt on '{0}': SetAnimatorClip of no clip", name()));
        return;
    }
    over->SetOverride(clip->name(), clip);
}

void AnimatorOpt::ResetClips() {
    if (m_clipsDic.empty()) return;
    if (engine::Animator* anim = m_anim.get()) anim->set_controller(m_initOverride.get());
    // Before any SetOverride there is no override controller to put the clips back into.
    engine::OverrideController* over = m_override.get();
    if (!over) return;
    // If "run" was swapped for another clip named "run", this writes the recorded "run" back over
    // it.
    for (const auto& [clipName, clip] : m_clipsDic) over->SetOverride(clipName, clip.get());
}

bool AnimatorOpt::GetNoDynamicClip(const std::string& clipName) const {
    auto it = m_clipsDic.find(clipName);
    // An unknown name gives the same answer as a clip with content; only a recorded but empty clip
    // yields false.
    if (it == m_clipsDic.end()) return true;
    return !engine::IsClipEmpty(it->second.get());
}

bool AnimatorOpt::GetClipIsLoop(const std::string& clipName) const {
    auto it = m_clipsDic.find(clipName);
    const engine::AnimClip* clip = it == m_clipsDic.end() ? nullptr : it->second.get();
    return clip && clip->looping();
}

std::string AnimatorOpt::GetName() const {
    const engine::AnimController* c = m_initOverride.get();
    return c ? c->name() : std::string();
}

// The copy also inherits m_isInit, so InitAni on an initialised copy returns at once and cannot
// look up the new animator. The reference has to be redirected here.
void AnimatorOpt::RetargetCopiedReferences(const engine::CopyMap& copies) {
    // A copied unit drives its own animator; controllers and clips are shared assets.
    m_anim = engine::Retarget(copies, m_anim);
}

}  // namespace vorne
