#pragma once
// AnimationUtil: the scripts' static entry to clip swapping, over override controllers directly
// and over the AnimatorOpt of an animator's object. Main thread only.
//
// `dict` remembers, per override controller, the clips SetAnimatorClip put into it, so that
// ResetSetAnimatorClips can write them again. It holds one clip per name (the latest; writing
// the list back gives the same result as writing every call's clip in call order) and forgets
// controllers and clips once they are destroyed, so it stays as large as the live controllers
// the scripts swap clips on.
#include <map>
#include <string>
#include <vector>

#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"

namespace vorne {

class AnimatorOpt;

class AnimationUtil {
public:
    struct ControllerClips {
        engine::Ref<engine::OverrideController> controller;
        std::vector<engine::Ref<engine::AnimClip>> clips;  // call order, one per name
    };
    // In the order controllers were first given.
    static std::vector<ControllerClips> dict;

    // The AnimatorOpt of the animator's object (added when missing), initialised.
    static void AddAnimatorOpt(engine::Animator* animator);
    // The AnimatorOpt operations on the animator's object, which must carry one (else
    // engine::InvalidStateError; a null animator: engine::NullObjectError).
    static void OptInitClips(engine::Animator* animator);
    static void OptSetOverride(engine::Animator* animator);
    static void OptResetClips(engine::Animator* animator);
    static std::string OptGetName(engine::Animator* animator);
    static void OptSetAnimatorClip(engine::Animator* animator, engine::AnimClip* clip);
    static bool GetNoDynamicClip(engine::Animator* animator, const std::string& name);
    static bool GetClipIsLoop(engine::Animator* animator, const std::string& name);

    // Remembers the clip for the controller, then the controller's clip of that name plays it.
    static void SetAnimatorClip(engine::OverrideController* controller, engine::AnimClip* clip);
    // Each entry's clip plays for the controller's clip of the entry's name.
    static void SetAnimatorClips(engine::OverrideController* controller,
                                 const std::map<std::string, engine::AnimClip*>& clips);
    // Writes the remembered clips into the controller again, in order; nothing for a controller
    // SetAnimatorClip never saw.
    static void ResetSetAnimatorClips(engine::OverrideController* controller);

    // Forgets everything (tests, a new session).
    static void Reset() { dict.clear(); }

private:
    static AnimatorOpt& OptOf(engine::Animator* animator, const char* operation);
    static void Prune();
};

}  // namespace vorne
