// Clip swapping through AnimatorOpt and AnimationUtil: the script sequence, the recorded clips,
// the failures, and the helper dictionary's bounds.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "presentation/animator/animation_util.h"
#include "presentation/animator/animator_opt.h"
#include "tests/animator/animator_fixture.h"
#include "tests/support/lua_cases.h"

namespace {

using vorne::AnimationUtil;
using vorne::AnimatorOpt;

// Fixture for swapping clips on one animator, whose "hero" controller has the states Idle and
// Attack playing the clips "idle" and "attack". Swaps go by the clip's own lower-case name, not by
// the state's name, so a test replaces a clip by making another one with the same name.
class ClipOverrideTest : public vorne_test::AnimatorFixture {
protected:
    void SetUp() override {
        // Only "idle" loops, while both clips get a curve from Clip's default. The loop and
        // content queries depend on these settings.
        idle = Clip("idle", 1, true);
        attack = Clip("attack", 0.5f);
        // Idle is listed first and so is the default state, which is why tests can look at the
        // played clip without calling Play.
        hero = Controller({{"Idle", idle}, {"Attack", attack}});
        animator = Unit(hero);
    }
    // Reads the clip from the animator's current state, so tests step the animator after a swap
    // before they ask.
    engine::AnimClip* Played(int layer = 0) const { return animator->currentState(layer).clip; }

    engine::AnimClip* idle = nullptr;
    engine::AnimClip* attack = nullptr;
    engine::StateController* hero = nullptr;
    engine::Animator* animator = nullptr;
};

// Walks the order that scripts use: add the helper, record the clips, install an override, swap,
// reset. Recording comes before the swap because reset can only put back what was recorded.
TEST_F(ClipOverrideTest, TheScriptSequenceSwapsAndResets) {
    AnimationUtil::AddAnimatorOpt(animator);
    AnimationUtil::AddAnimatorOpt(animator);  // get-or-add: still one, still the first controller
    ASSERT_EQ(animator->sceneObject()->GetComponents<AnimatorOpt>().size(), 1u);
    auto* opt = animator->sceneObject()->GetComponent<AnimatorOpt>();
    EXPECT_EQ(opt->Anim(), animator);
    EXPECT_EQ(opt->InitOverride(), hero);
    EXPECT_EQ(AnimationUtil::OptGetName(animator), "Hero");

    // Recorded while "hero" is still installed, so the remembered "idle" is the original clip and
    // not the sword swapped in below.
    AnimationUtil::OptInitClips(animator);
    AnimationUtil::OptSetOverride(animator);
    engine::OverrideController* first = opt->Override();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(animator->controller(), first);
    AnimationUtil::OptSetOverride(animator);
    EXPECT_NE(opt->Override(), first) << "every call makes a new override controller";
    EXPECT_EQ(opt->Override()->base(), hero) << "over the initial controller, not over the previous override";

    // Named "idle" so that it replaces the clip of the Idle state. Its different length and
    // missing loop flag do not matter for the match.
    engine::AnimClip* sword = Clip("idle", 2, false);
    AnimationUtil::OptSetAnimatorClip(animator, sword);
    animator->Step(0.1f);
    EXPECT_EQ(Played(), sword);
    EXPECT_EQ(animator->currentState(0).name, "Idle") << "the state keeps playing across the swap";

    AnimationUtil::OptResetClips(animator);
    // Reset brings back the initial controller itself, not an override controller holding the
    // original clips.
    EXPECT_EQ(animator->controller(), hero);
    animator->Step(0.1f);
    EXPECT_EQ(Played(), idle);
    // The override controller has its recorded clips back, so installing it again plays them.
    animator->set_controller(opt->Override());
    EXPECT_EQ(opt->Override()->Resolve(idle), idle);
}

TEST_F(ClipOverrideTest, RecordedClipsAnswerTheQueries) {
    // Differs from a default clip only in having no curve, which is what makes GetNoDynamicClip
    // answer false for it.
    engine::AnimClip* blank = Clip("blank", 1, false, /*content=*/false);
    engine::StateController* withBlank = Controller({{"Idle", idle}, {"Blank", blank}}, "Blanky");
    // Installed before AddAnimatorOpt because the helper takes the controller it finds then as the
    // initial one. That is why OptGetName answers "Blanky" and not "Hero".
    animator->set_controller(withBlank);
    AnimationUtil::AddAnimatorOpt(animator);
    AnimationUtil::OptInitClips(animator);
    struct Case {
        const char* name;
        bool noDynamic;
        bool loop;
    };
    // The last case is a name that was never recorded. It answers true for GetNoDynamicClip and
    // false for GetClipIsLoop, so the two queries fall back to opposite values.
    for (const Case& c : {Case{"idle", true, true}, Case{"blank", false, false}, Case{"never", true, false}}) {
        EXPECT_EQ(AnimationUtil::GetNoDynamicClip(animator, c.name), c.noDynamic) << c.name;
        EXPECT_EQ(AnimationUtil::GetClipIsLoop(animator, c.name), c.loop) << c.name;
    }
    EXPECT_EQ(AnimationUtil::OptGetName(animator), "Blanky");
}

TEST_F(ClipOverrideTest, RecordingAgainAfterASwapKeepsTheFirstClips) {
    AnimationUtil::AddAnimatorOpt(animator);
    AnimatorOpt* opt = animator->sceneObject()->GetComponent<AnimatorOpt>();
    opt->SetOverride();
    opt->SetAnimatorClip(Clip("idle", 3, /*looping=*/false, /*content=*/false));
    opt->InitClips();  // first recording happens while the swapped clip plays
    EXPECT_FALSE(opt->GetClipIsLoop("idle"));
    EXPECT_FALSE(opt->GetNoDynamicClip("idle"));

    // This clip loops and has a curve, so either query would turn true if the second InitClips
    // overwrote the record.
    opt->SetAnimatorClip(Clip("idle", 1, /*looping=*/true));
    opt->InitClips();
    EXPECT_FALSE(opt->GetClipIsLoop("idle")) << "a recorded name keeps its first clip";
    EXPECT_TRUE(opt->GetNoDynamicClip("attack"));
}

// Separates misuse that throws from resets that must stay quiet. A missing AnimatorOpt is an
// InvalidStateError, a null animator a NullObjectError.
TEST_F(ClipOverrideTest, FailuresAreRaisedOrHarmless) {
    EXPECT_THROW(AnimationUtil::OptInitClips(animator), engine::InvalidStateError) << "no AnimatorOpt yet";
    EXPECT_THROW(AnimationUtil::OptGetName(animator), engine::InvalidStateError);
    EXPECT_THROW(AnimationUtil::GetClipIsLoop(nullptr, "idle"), engine::NullObjectError);

    AnimationUtil::AddAnimatorOpt(animator);
    // Having the helper is not enough: OptSetOverride must run first, since the swap is written
    // into the override controller it creates.
    EXPECT_THROW(AnimationUtil::OptSetAnimatorClip(animator, Clip("idle")), engine::InvalidStateError)
        << "no override controller before SetOverride";

    // Resetting with clips recorded but no override controller: the initial controller comes
    // back and nothing is written anywhere.
    AnimationUtil::OptInitClips(animator);
    // An override controller the helper did not create. Reset must still take it off the animator
    // and bring "hero" back.
    engine::OverrideController* stranger = engine::OverrideController::Create(hero);
    animator->set_controller(stranger);
    EXPECT_NO_THROW(AnimationUtil::OptResetClips(animator));
    EXPECT_EQ(animator->controller(), hero);

    // With nothing recorded, resetting does nothing at all.
    engine::Animator* other = Unit(hero, "Other");
    AnimationUtil::AddAnimatorOpt(other);
    other->set_controller(stranger);
    // The same call as above, but without OptInitClips before it. Recorded clips are what makes
    // reset act, so the foreign controller stays installed.
    AnimationUtil::OptResetClips(other);
    EXPECT_EQ(other->controller(), stranger);
}

// Covers the AnimationUtil calls that take a controller directly and need no AnimatorOpt. The
// exact entry counts need the shared dict to start empty, and the fixture's destructor calls
// AnimationUtil::Reset after each test for that reason.
TEST_F(ClipOverrideTest, UtilityListsReplayInOrderAndStayBounded) {
    engine::OverrideController* over = engine::OverrideController::Create(hero);
    animator->set_controller(over);
    engine::AnimClip* idle2 = Clip("idle", 2);
    engine::AnimClip* idle3 = Clip("idle", 3);
    engine::AnimClip* attack2 = Clip("attack", 2);
    AnimationUtil::SetAnimatorClip(over, idle2);
    AnimationUtil::SetAnimatorClip(over, attack2);
    AnimationUtil::SetAnimatorClip(over, idle3);
    EXPECT_EQ(over->OverrideOf("idle"), idle3);

    // Empties the controller but not the list AnimationUtil remembers for it, so the overrides
    // found afterwards can only come from the replay.
    over->ClearOverrides();
    AnimationUtil::ResetSetAnimatorClips(over);
    EXPECT_EQ(over->OverrideOf("idle"), idle3) << "the later clip of a name wins";
    EXPECT_EQ(over->OverrideOf("attack"), attack2);

    engine::OverrideController* unseen = engine::OverrideController::Create(hero);
    AnimationUtil::ResetSetAnimatorClips(unseen);
    // A controller never passed to SetAnimatorClip has nothing to replay. Asking for it also adds
    // no entry, as the dict size checked below shows.
    EXPECT_EQ(unseen->overrideCount(), 0u);
    AnimationUtil::ResetSetAnimatorClips(nullptr);

    // Swapping the same names again and again does not grow the remembered lists, and a
    // destroyed controller is forgotten.
    for (int i = 0; i < 1000; ++i) AnimationUtil::SetAnimatorClip(over, i % 2 ? idle2 : attack2);
    ASSERT_EQ(AnimationUtil::dict.size(), 1u);
    // One remembered clip per name: odd rounds set "idle" and even rounds "attack", so 1000 swaps
    // still leave two entries.
    EXPECT_EQ(AnimationUtil::dict[0].clips.size(), 2u);
    engine::OverrideController* gone = engine::OverrideController::Create(hero);
    AnimationUtil::SetAnimatorClip(gone, idle2);
    EXPECT_EQ(AnimationUtil::dict.size(), 2u);
    engine::Object::DestroyNow(gone);
    // The count is read after one more SetAnimatorClip and not right after the destruction, so the
    // entry may be dropped as late as that call.
    AnimationUtil::SetAnimatorClip(over, idle3);
    EXPECT_EQ(AnimationUtil::dict.size(), 1u);

    std::map<std::string, engine::AnimClip*> both{{"idle", idle2}, {"attack", attack}};
    AnimationUtil::SetAnimatorClips(over, both);
    EXPECT_EQ(over->OverrideOf("idle"), idle2);
    // An empty map changes nothing. It does not clear the overrides set before it.
    AnimationUtil::SetAnimatorClips(over, {});
    EXPECT_EQ(over->OverrideOf("idle"), idle2);
}

// Runs the same sequence from Lua. The chunk leaves its results in globals, because the case
// expressions cannot see its locals.
TEST_F(ClipOverrideTest, ScriptsSwapThroughTheUtility) {
    scripts.env().Global().Set("unit", animator);
    // Named "attack" so that the swap lands on the Attack state's clip; the script then compares
    // the override with this same object.
    scripts.env().Global().Set("sword", Clip("attack", 0.8f));
    vorne_test::ExpectLuaCases(scripts.env(), R"(
        local U = Native.AnimationUtil
        U.AddAnimatorOpt(unit)
        U.OptInitClips(unit)
        U.OptSetOverride(unit)
        U.OptSetAnimatorClip(unit, sword)
        local opt = unit.sceneObject:GetComponent(Native.AnimatorOpt)
        swapped = opt.Override:OverrideOf("attack") == sword
        name = U.OptGetName(unit)
        loop = U.GetClipIsLoop(unit, "idle")
        missing = U.GetNoDynamicClip(unit, "nothing")
        U.OptResetClips(unit)
        back = unit.controller.name
        local ok, err = pcall(U.OptInitClips, Native.Engine.SceneObject("bare"):AddComponent(Native.Engine.Animator))
        failed, message = not ok, tostring(err)
    )",
                                {{"the swap reached the override", "swapped"},
                                 {"the initial controller's name", "name == 'Hero'", "name"},
                                 {"a looping recorded clip", "loop == true"},
                                 {"a name never recorded", "missing == true"},
                                 {"reset puts the initial controller back", "back == 'Hero'", "back"},
                                 {"an animator without AnimatorOpt raises", "failed and message:find('AnimatorOpt')", "message"}});
}

}  // namespace
