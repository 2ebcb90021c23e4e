#pragma once
// AnimatorOpt: the per-animator helper behind clip swapping. It remembers the controller the
// animator had when first initialised and that controller's clips by name, installs override
// controllers over it and puts clips into the installed one. Lives and dies with its scene
// object; nothing happens when it is created. Main thread only.
//
//   opt->InitAni();            // once: the animator and its initial controller
//   opt->InitClips();          // the initial clips by name (first one of a name wins)
//   opt->SetOverride();        // a fresh override controller over the initial one, installed
//   opt->SetAnimatorClip(c);   // the clip of c's name now plays c
//   opt->ResetClips();         // the initial controller again, the override's clips put back
#include <map>
#include <string>

#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/object/scene_object.h"

namespace vorne {

class AnimatorOpt : public engine::Cloneable<AnimatorOpt> {
public:
    AnimatorOpt() = default;
    AnimatorOpt(const AnimatorOpt& other) = default;

    engine::Animator* Anim() const noexcept { return m_anim.get(); }
    engine::AnimController* InitOverride() const noexcept { return m_initOverride.get(); }
    engine::OverrideController* Override() const noexcept { return m_override.get(); }
    bool isInit() const noexcept { return m_isInit; }

    // Once per component: the animator of this object and its current controller.
    void InitAni();
    // Records every clip the animator's current controller plays under its name; a name
    // already recorded keeps its first clip.
    void InitClips();
    // A new override controller over the initial controller, set on the animator.
    void SetOverride();
    // The installed override controller plays `clip` for the clip of the same name. Throws
    // engine::InvalidStateError when no override controller was installed.
    void SetAnimatorClip(engine::AnimClip* clip);
    // With clips recorded: the initial controller back on the animator, and every recorded clip
    // written into the override controller under its name (when there is one).
    void ResetClips();
    // True when no clip of that name is recorded, else whether the recorded clip has content.
    bool GetNoDynamicClip(const std::string& name) const;
    // The recorded clip's loop flag; false when none is recorded.
    bool GetClipIsLoop(const std::string& name) const;
    // The initial controller's name ("" before InitAni).
    std::string GetName() const;

    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

private:
    engine::Ref<engine::Animator> m_anim;
    engine::Ref<engine::AnimController> m_initOverride;
    engine::Ref<engine::OverrideController> m_override;
    bool m_isInit = false;
    std::map<std::string, engine::Ref<engine::AnimClip>> m_clipsDic;
};

}  // namespace vorne
