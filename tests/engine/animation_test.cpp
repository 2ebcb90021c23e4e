/*
 * Drives animators over small hand-built controllers and clips, and checks the state times,
 * events, state callbacks, layers, parameters, triggers and override clips they report. The
 * fixture owns most of the clips and controllers and puts an Animator and an event recorder on a
 * scene object; tests then call Step with chosen seconds, or step the Player where the order
 * within a frame matters. Event listeners and state behaviours write to one list through g_notes,
 * so a single expected list fixes their order relative to each other. Play and CrossFade only
 * leave a request, which the next step carries out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/animation/state_hash.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// ---- hashes

static_assert(StateHash("") == static_cast<std::int32_t>(0x811C9DC5u));
// Checked while compiling, so StateHash has to stay usable in constant expressions. The hash is a
// signed 32-bit number, hence the cast of a literal whose top bit is set.
static_assert(StateHash("a") == static_cast<std::int32_t>(0xE40C292Cu));

TEST(StateHashTest, PinnedValuesAndStateHashes) {
    struct Case {
        const char* text;
        std::uint32_t hash;
    };
    // FNV-1a 32-bit: any change breaks hashes stored in content.
    for (Case c : {Case{"foobar", 0xBF9CF968u}, Case{"Idle", 0x45AA17B3u}, Case{"Base.Idle", 0x419AF9B4u},
                   Case{"Attack", 0x8BA9331Du}, Case{"Base.Attack", 0x8CC6668Eu}})
        EXPECT_EQ(StateHash(c.text), static_cast<std::int32_t>(c.hash)) << c.text;

    // A state gets two hashes: one of its bare name and one of layer name, dot and state name.
    // Lookup by path checks the layer part too, so "Upper.Attack" is not found in layer "Base" and
    // gives -1.
    StateController ctl("Hero");
    int base = ctl.AddLayer("Base");
    int s = ctl.AddState(base, "Attack", nullptr);
    EXPECT_EQ(ctl.state(base, s)->shortNameHash, StateHash("Attack"));
    EXPECT_EQ(ctl.state(base, s)->fullPathHash, StateHash("Base.Attack"));
    EXPECT_EQ(ctl.FindStateByHash(base, StateHash("Base.Attack")), s);
    EXPECT_EQ(ctl.FindState(base, "Base.Attack"), s);
    EXPECT_EQ(ctl.FindState(base, "Upper.Attack"), -1);
}

// ---- recorders

std::vector<std::string>* g_notes = nullptr;
// Drops the text while no list is set. The pointer normally leads to the fixture's list, but the
// event cases aim it at a local one during a step.
void Note(std::string s) {
    if (g_notes) g_notes->push_back(std::move(s));
}

class EventRecorder : public LiveComponent, public ClipEventListener {
public:
    void OnClipEvent(const ClipEvent& e) override {
        // Gives "mid" for an event without a string parameter and "NotifyAnimationEvent:hit" for
        // one with it.
        Note(e.function + (e.stringParameter.empty() ? "" : ":" + e.stringParameter));
        // A full copy, so a test can look at the event's fields after the step has ended.
        last = e;
    }
    ClipEvent last;
};

class Noter : public StateBehaviour {
public:
    // The tag goes in front of each note and tells two behaviours on one state apart, as in
    // "2:enter Idle".
    explicit Noter(std::string tag = {}) : tag_(std::move(tag)) {}
    void OnStateEntered(Animator&, const StatePlayback& s) override { Note(tag_ + "enter " + s.name); }
    void OnStateUpdated(Animator&, const StatePlayback& s) override { Note(tag_ + "update " + s.name); }
    void OnStateExited(Animator&, const StatePlayback& s) override { Note(tag_ + "exit " + s.name); }

private:
    std::string tag_;
};

class AnimationTest : public testing::Test {
protected:
    AnimationTest() { g_notes = &notes; }
    // Cleared in the destructor's body, before the members go. The player is destroyed after
    // notes, so anything noted during its teardown must find null and not a dead list.
    ~AnimationTest() override { g_notes = nullptr; }

    // The fixture keeps the clip and the caller borrows it. Each clip is allocated on its own, so
    // its address holds while the vector grows.
    AnimClip* Clip(std::string name, float length, bool looping = false) {
        clips.push_back(std::make_unique<AnimClip>(std::move(name), length));
        clips.back()->set_looping(looping);
        return clips.back().get();
    }
    // One layer "Base" with the given states (the first is the default); every state notes.
    StateController* Controller(std::vector<std::pair<std::string, AnimClip*>> states, std::string name = "Hero") {
        controllers.push_back(std::make_unique<StateController>(std::move(name)));
        StateController* c = controllers.back().get();
        int base = c->AddLayer("Base");
        for (auto& [n, clip] : states) {
            int s = c->AddState(base, n, clip);
            // One shared behaviour serves every state; this works because each note takes the
            // state's name from the playback passed in.
            c->AddBehaviour(base, s, noter);
        }
        return c;
    }
    // Takes the base controller type, so an override controller would fit as well. Each call makes
    // a new object and points recorder at the newest one, and earlier animators keep their own
    // recorders.
    Animator* Make(AnimController* c) {
        auto* go = SceneObjectFor("Unit");
        auto* a = go->AddComponent<Animator>();
        a->set_controller(c);
        recorder = go->AddComponent<EventRecorder>();
        return a;
    }
    SceneObject* SceneObjectFor(const char* n) { return SceneObject::Create(n); }

    // Declared first, so it exists before anything is created in the scene and is destroyed after
    // the other members.
    Player player;
    std::vector<std::string> notes;
    std::shared_ptr<Noter> noter = std::make_shared<Noter>();
    std::vector<std::unique_ptr<AnimClip>> clips;
    std::vector<std::unique_ptr<StateController>> controllers;
    EventRecorder* recorder = nullptr;
};

// ---- stepping

struct TimeCase {
    const char* label;
    float length;
    std::optional<bool> loop;  // the state's flag; unset takes the clip's (looping)
    float stateSpeed;
    float animatorSpeed;
    std::optional<float> start;  // Play's normalised time
    std::vector<float> steps;
    std::vector<float> expected;  // normalised time after each step
};

// Makes the test library print the label of a failing case instead of the raw bytes of the struct.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.label; }

class Stepping : public AnimationTest, public testing::WithParamInterface<TimeCase> {};

TEST_P(Stepping, NormalisedTimeAfterEachStep) {
    const TimeCase& c = GetParam();
    StateController ctl("C");
    int base = ctl.AddLayer("Base");
    // A length of 0 stands for a state without a clip. The clip itself always loops, so a case
    // with the flag set to false shows that the state's flag wins over the clip's.
    AnimClip* clip = c.length > 0 ? Clip("clip", c.length, true) : nullptr;
    ctl.AddState(base, "S", clip, c.stateSpeed, c.loop);
    Animator* a = Make(&ctl);
    a->set_speed(c.animatorSpeed);
    // Without a start no Play is sent, and the first step enters the default state by itself.
    if (c.start) a->Play("S", 0, c.start);
    ASSERT_EQ(c.steps.size(), c.expected.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        a->Step(c.steps[i]);
        EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, c.expected[i]) << c.label << " step " << i;
    }
    StatePlayback s = a->currentState(0);
    // A state without a clip reports a length of one second, which is also what its time is
    // measured against.
    EXPECT_FLOAT_EQ(s.length, c.length > 0 ? c.length : 1.0f) << c.label;
    EXPECT_FLOAT_EQ(s.speed, c.stateSpeed) << c.label;
}

// Each step adds seconds × state speed × animator speed ÷ length: 0.25 × 2 ÷ 1 gives 0.5 in "state
// speed". The step that enters a state already advances it, so a start of 1.5 plus 1 ÷ 4 gives
// 1.75. Looping time is not wrapped: 1.25 is a quarter into the second loop. Without looping the
// time stays within 0 and 1, so going backwards from 0.25 by 0.5 stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Animator, Stepping,
    testing::Values(
        TimeCase{"looping counts whole loops", 2, true, 1, 1, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.75f, 1.0f, 1.25f}},
        TimeCase{"clamped stops at one", 2, false, 1, 1, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        TimeCase{"the clip's flag when the state has none", 1, {}, 1, 1, {}, {0.75f, 0.75f}, {0.75f, 1.5f}},
        TimeCase{"state speed", 1, true, 2, 1, {}, {0.25f, 0.25f, 0.25f}, {0.5f, 1.0f, 1.5f}},
        TimeCase{"animator speed", 1, true, 1, 0.5f, {}, {0.5f, 0.5f}, {0.25f, 0.5f}},
        TimeCase{"backwards clamps at zero", 1, false, -1, 1, 1.0f, {0.25f, 0.5f, 0.5f}, {0.75f, 0.25f, 0.0f}},
        TimeCase{"starts where played", 4, true, 1, 1, 1.5f, {1.0f}, {1.75f}},
        TimeCase{"a start past the end clamps", 1, false, 1, 1, 3.0f, {0.0f}, {1.0f}},
        TimeCase{"no clip runs one second", 0, false, 1, 1, {}, {0.25f, 0.5f, 0.5f}, {0.25f, 0.75f, 1.0f}},
        TimeCase{"zero steps stand still", 1, true, 1, 1, {}, {0.0f, 0.0f}, {0.0f, 0.0f}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters in the
        // label turn into underscores. Labels must still differ after that, since names within a
        // suite have to be unique.
        std::string n = info.param.label;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(AnimationTest, SpeedParameterMultipliesTheStateSpeed) {
    StateController ctl("C");
    int base = ctl.AddLayer("Base");
    int s = ctl.AddState(base, "Idle", Clip("idle", 1, true), 2);
    ctl.AddFloat("multiSpeed1", 1);
    // The parameter is a factor on the state's own speed: 2 × 1 moves a 0.25 s step by 0.5.
    ctl.SetSpeedParameter(base, s, "multiSpeed1");
    Animator* a = Make(&ctl);
    a->Step(0.25f);
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
    // With a factor of 0 the time stands still at 0.5, and the reported speed is the product 2 ×
    // 0, not the state's 2.
    a->SetFloat("multiSpeed1", 0);
    a->Step(0.25f);
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(a->currentState(0).speed, 0.0f);
}

// ---- events

struct EventCase {
    const char* label;
    bool loop;
    std::optional<float> start;
    std::vector<float> steps;
    std::vector<std::vector<std::string>> fired;  // per step
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.label; }

class Events : public AnimationTest, public testing::WithParamInterface<EventCase> {};

TEST_P(Events, FireOnceWhenCrossed) {
    const EventCase& c = GetParam();
    // One second; events at the start, the middle and the end.
    AnimClip* clip = Clip("clip", 1, c.loop);
    // Added in reverse on purpose: firing has to follow the events' times and not the order of
    // adding.
    clip->AddEvent({.time = 1, .function = "end"});
    clip->AddEvent({.time = 0.5f, .function = "mid"});
    clip->AddEvent({.time = 0, .function = "start"});
    Animator* a = Make(Controller({{"S", clip}}));
    if (c.start) a->Play("S", 0, c.start);
    ASSERT_EQ(c.steps.size(), c.fired.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        std::vector<std::string> got;
        // Each step writes to its own list so it can be compared alone. The pointer is put back
        // right after the step, because got dies at the end of this round.
        g_notes = &got;
        a->Step(c.steps[i]);
        g_notes = &notes;
        // Leaves only the events. Exit notes are not filtered out, so leaving the single state by
        // mistake would fail the comparison.
        std::erase_if(got, [](const std::string& s) { return s.starts_with("enter ") || s.starts_with("update "); });
        EXPECT_EQ(got, c.fired[i]) << c.label << " step " << i;
    }
}

// The step that enters a state includes its starting point, so "start" fires at 0 and "mid" when
// played from 0.5, even on a zero step. Later steps count from just after the old time up to and
// including the new one. Reaching exactly 1.0 in a loop fires "end" and the next loop's "start"
// together, and 1.0 to 1.25 then fires nothing. Ten steps of 0.1f add up with rounding, yet must
// give "mid" on the fifth and "end" on the tenth.
INSTANTIATE_TEST_SUITE_P(
    Animator, Events,
    testing::Values(
        EventCase{"clamped", false, {}, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {{"start"}, {"mid"}, {}, {"end"}, {}}},
        EventCase{"looping wraps", true, {}, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                  {{"start"}, {"mid"}, {}, {"end", "start"}, {}, {"mid"}}},
        EventCase{"a step across several loops", true, {}, {2.25f}, {{"start", "mid", "end", "start", "mid", "end", "start"}}},
        EventCase{"exactly at the start, a zero step", false, {}, {0, 0, 0.25f}, {{"start"}, {}, {}}},
        EventCase{"played from the middle", false, 0.5f, {0, 0.25f, 0.25f}, {{"mid"}, {}, {"end"}}},
        EventCase{"tenths reach the end", false, {}, std::vector<float>(10, 0.1f),
                  {{"start"}, {}, {}, {}, {"mid"}, {}, {}, {}, {}, {"end"}}}),
    [](const auto& info) {
        std::string n = info.param.label;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(AnimationTest, EventsCarryTheirParametersAndSource) {
    AnimClip* clip = Clip("attack", 2);
    clip->AddEvent({.time = 1, .function = "NotifyAnimationEvent", .stringParameter = "hit", .floatParameter = 0.5f, .intParameter = 7});
    Animator* a = Make(Controller({{"Attack", clip}}));
    // The event sits at 1 s of a 2 s clip, so the first half second only enters the state and the
    // second reaches the event exactly.
    a->Step(0.5f);
    a->Step(0.5f);
    // The entering step gives no update note. In the next step the event comes before the state's
    // update.
    ASSERT_EQ(notes, (std::vector<std::string>{"enter Attack", "NotifyAnimationEvent:hit", "update Attack"}));
    const ClipEvent& e = recorder->last;
    EXPECT_FLOAT_EQ(e.floatParameter, 0.5f);
    EXPECT_EQ(e.intParameter, 7);
    // Clip, animator, layer and state hash were not given to AddEvent; they are filled in when the
    // event fires.
    EXPECT_EQ(e.clip, clip);
    EXPECT_EQ(e.animator, a);
    EXPECT_EQ(e.layer, 0);
    EXPECT_EQ(e.stateShortNameHash, StateHash("Attack"));
}

class Throwing : public LiveComponent, public ClipEventListener {
public:
    void OnClipEvent(const ClipEvent&) override { throw std::runtime_error("listener broke"); }
};

TEST_F(AnimationTest, ListenersOnTheObjectOnlyAndGuarded) {
    AnimClip* clip = Clip("c", 1);
    clip->AddEvent({.time = 0, .function = "go"});
    Animator* a = Make(Controller({{"S", clip}}));
    SceneObject* go = a->sceneObject();
    // Listeners in component order: the thrower sits before the recorder.
    go->AddComponent<Throwing>();
    // Comes after the thrower in component order, so it hears the event only if the exception is
    // caught for each listener separately.
    auto* second = go->AddComponent<EventRecorder>();
    auto* disabled = go->AddComponent<EventRecorder>();
    disabled->set_enabled(false);
    auto* child = SceneObject::Create("child");
    // Parented under the animator's object, so the count below also shows that events are not
    // passed down to children.
    child->transform()->SetParent(go->transform());
    child->AddComponent<EventRecorder>();
    LogCapture log;
    // A zero step is enough: it enters the state, and the event lies at time 0.
    a->Step(0);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "listener broke"));
    // The first recorder and the one after the thrower; not the disabled one or the child's.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "go"), 2);
    EXPECT_EQ(second->last.function, "go");
    // Still the default event with no function name, so this listener was never called.
    EXPECT_TRUE(disabled->last.function.empty());
}

class Destroyer : public LiveComponent, public ClipEventListener {
public:
    // Destroys the sender while its step is still handing out events. The event's name is noted
    // before that.
    void OnClipEvent(const ClipEvent& e) override {
        Note("destroy at " + e.function);
        Object::DestroyNow(e.animator);
    }
};

TEST_F(AnimationTest, AListenerThatDestroysTheAnimatorEndsItsStep) {
    AnimClip* clip = Clip("c", 1);
    clip->AddEvent({.time = 0, .function = "first"});
    // Due in the same step as "first". Once the first event has destroyed the animator, neither
    // this event nor the state's update may follow.
    clip->AddEvent({.time = 0, .function = "second"});
    StateController* ctl = Controller({{"S", clip}});
    auto* go = SceneObject::Create("Unit");
    Animator* a = go->AddComponent<Animator>();
    a->set_controller(ctl);
    // Built by hand instead of with Make, which would add a recorder that also notes the events.
    go->AddComponent<Destroyer>();
    player.Step(0.1f);
    EXPECT_EQ(notes, (std::vector<std::string>{"enter S", "destroy at first"}));
    EXPECT_EQ(go->GetComponent<Animator>(), nullptr);
    // One more frame, to show that the player no longer tries to step the destroyed animator.
    player.Step(0.1f);
}

// ---- states and components

TEST_F(AnimationTest, StateBehavioursHearEnterUpdateExitInOrder) {
    AnimClip* idle = Clip("idle", 1, true);
    AnimClip* attack = Clip("attack", 0.5f);
    StateController* ctl = Controller({{"Idle", idle}, {"Attack", attack}});
    // A second component on Idle hears after the first.
    ctl->AddBehaviour(0, 0, std::make_shared<Noter>("2:"));
    Animator* a = Make(ctl);
    a->Step(0.25f);
    a->Step(0.25f);
    a->Play("Attack");
    EXPECT_EQ(a->currentState(0).name, "Idle") << "a request waits for the next step";
    // Carries out the request and already spends its time in the new state: 0.25 ÷ 0.5 gives 0.5.
    // That step notes the exit and the enter but no update.
    a->Step(0.25f);
    EXPECT_EQ(a->currentState(0).name, "Attack");
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
    a->Step(0.25f);
    a->Play("Attack");  // already current, no time: keeps playing
    a->Step(0.25f);
    a->Play("Attack", 0, 0.0f);  // a time re-enters it
    a->Step(0);
    // One row per step, six in all. The plain Play of the current state adds no exit or enter,
    // while the one with a time leaves Attack and enters it again. Within a phase the behaviours
    // are called in the order they were added to the state.
    EXPECT_EQ(notes, (std::vector<std::string>{"enter Idle", "2:enter Idle",                   //
                                               "update Idle", "2:update Idle",                 //
                                               "exit Idle", "2:exit Idle", "enter Attack",     //
                                               "update Attack",                                //
                                               "update Attack",                                //
                                               "exit Attack", "enter Attack"}));
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.0f);
}

TEST_F(AnimationTest, CrossFadeEndsInTheTarget) {
    AnimClip* idle = Clip("idle", 1, true);
    AnimClip* run = Clip("run", 2, true);
    run->AddEvent({.time = 0, .function = "run starts"});
    idle->AddEvent({.time = 0.5f, .function = "idle middle"});
    Animator* a = Make(Controller({{"Idle", idle}, {"Run", run}}));
    a->Step(0.25f);
    // Two steps of 0.25 use up the fade of 0.5. During it Idle stays the current state and Run is
    // the next one, and both advance.
    a->CrossFade("Run", 0.5f);
    a->Step(0.25f);
    EXPECT_TRUE(a->inTransition(0));
    EXPECT_EQ(a->currentState(0).name, "Idle");
    EXPECT_EQ(a->nextState(0).name, "Run");
    // The fade target moves by its own length: 0.25 ÷ 2 gives 0.125.
    EXPECT_FLOAT_EQ(a->nextState(0).normalizedTime, 0.125f);
    a->Step(0.25f);
    EXPECT_FALSE(a->inTransition(0));
    EXPECT_FALSE(a->nextState(0).valid());
    StatePlayback s = a->currentState(0);
    EXPECT_EQ(s.name, "Run");
    EXPECT_EQ(s.shortNameHash, StateHash("Run"));
    EXPECT_EQ(s.fullPathHash, StateHash("Base.Run"));
    // Run keeps the time it gathered during the fade, 0.125 + 0.125, and does not start again when
    // it becomes current.
    EXPECT_FLOAT_EQ(s.normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(s.length, 2.0f);
    a->Step(0.25f);
    // The fade's first step enters Run, then fires the current state's event before the target's,
    // and updates only Idle. The step that ends the fade exits Idle and updates Run, with no last
    // update for Idle.
    EXPECT_EQ(notes, (std::vector<std::string>{"enter Idle",                          //
                                               "enter Run", "idle middle", "run starts", "update Idle",  //
                                               "exit Idle", "update Run",            //
                                               "update Run"}));
}

TEST_F(AnimationTest, FadeAndPlayInterruptions) {
    struct Case {
        const char* label;
        bool secondIsFade;
        std::vector<std::string> expected;  // notes from the second request's step on
        const char* current;
        const char* next;  // "" when not fading
    };
    // Play leaves both states of the running fade and enters C at once. A second fade first
    // finishes the running one: A exits, B becomes current, and C is the new target.
    for (const Case& c : {
             Case{"play during a fade exits both", false, {"exit A", "exit B", "enter C"}, "C", ""},
             Case{"a new fade ends the running one", true, {"exit A", "enter C", "update B"}, "B", "C"},
         }) {
        notes.clear();
        // Every round works on a new object and controller. Animators from earlier rounds add no
        // notes, since only the new one is stepped.
        Animator* a = Make(Controller({{"A", Clip("a", 1, true)}, {"B", Clip("b", 1, true)}, {"C", Clip("c", 1, true)}}));
        a->Step(0.1f);
        a->CrossFade("B", 1);
        a->Step(0.1f);
        // Drops the notes of the first fade, so the expected lists begin with the second request.
        notes.clear();
        if (c.secondIsFade) {
            a->CrossFade("C", 1);
        } else {
            a->Play("C");
        }
        a->Step(0.1f);
        EXPECT_EQ(notes, c.expected) << c.label;
        EXPECT_EQ(a->currentState(0).name, c.current) << c.label;
        // With no fade running, the next state's name is empty, which is what the "" in the table
        // matches.
        EXPECT_EQ(a->nextState(0).name, c.next) << c.label;
    }
}

TEST_F(AnimationTest, UnknownStatesAndLayersWarn) {
    Animator* a = Make(Controller({{"Idle", Clip("idle", 1)}}));
    LogCapture log;
    a->Play("Jump");
    a->CrossFade("Idle", 0.2f, 3);
    a->Play(StateHash("Nope"));
    // One warning each for an unknown name, a layer out of range and an unknown hash. None of them
    // leaves a request behind, so the step below simply enters the default state.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    a->Step(0.25f);
    EXPECT_EQ(a->currentState(0).name, "Idle");
    // Reading a layer that does not exist gives an invalid playback with a zero hash, not an
    // error.
    EXPECT_FALSE(a->currentState(5).valid());
    EXPECT_EQ(a->currentState(5).shortNameHash, 0);
    // A full path hash is accepted as well as a short one. The given time re-enters the current
    // state at 0.5, and the zero step keeps it there.
    a->Play(StateHash("Base.Idle"), -1, 0.5f);
    a->Step(0);
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
}

TEST_F(AnimationTest, LayersHaveTheirOwnStatesAndWeights) {
    StateController ctl("C");
    int base = ctl.AddLayer("Base");
    int upper = ctl.AddLayer("Upper", 0.25f);
    ctl.AddState(base, "Idle", Clip("idle", 1, true));
    ctl.AddState(upper, "Idle", Clip("idle2", 2, true));
    ctl.AddState(upper, "Wave", Clip("wave", 1));
    Animator* a = Make(&ctl);
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->layerIndex("Upper"), 1);
    EXPECT_EQ(a->layerIndex("Lower"), -1);
    EXPECT_FLOAT_EQ(a->layerWeight(1), 0.25f);
    // Weights are limited to 1, so 3 becomes 1. The first layer keeps its full weight whatever is
    // set, so the 0 has no effect.
    a->SetLayerWeight(1, 3);
    a->SetLayerWeight(0, 0);
    EXPECT_FLOAT_EQ(a->layerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(a->layerWeight(0), 1.0f);
    a->Play("Wave");  // layer -1: the first layer that has it
    a->Step(0.5f);
    // One step advances every layer. Idle exists in both, but only the upper layer got the request
    // for Wave, so the first stays in its default state.
    EXPECT_EQ(a->currentState(0).name, "Idle");
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
    EXPECT_EQ(a->currentState(1).name, "Wave");
    EXPECT_EQ(a->currentState(1).fullPathHash, StateHash("Upper.Wave"));
    EXPECT_TRUE(a->HasState(1, StateHash("Wave")));
    EXPECT_FALSE(a->HasState(0, StateHash("Wave")));
}

// ---- parameters

TEST_F(AnimationTest, ParametersByKind) {
    StateController* ctl = Controller({{"Idle", Clip("idle", 1)}});
    ctl->AddFloat("f", 1.5f);
    ctl->AddInt("i", 3);
    ctl->AddBool("b", true);
    ctl->AddParameter("t", ParameterKind::Trigger);
    {
        LogCapture log;
        // The name is already taken by a Float, so nothing is added and the result is -1. The
        // later checks find "f" still a Float with its default of 1.5.
        EXPECT_EQ(ctl->AddInt("f", 0), -1) << "names are unique";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'f'"));
    }
    Animator* a = Make(ctl);
    // Shares the controller with the first animator. Its "f" must stay at 1.5 after the first
    // one's is set to -2, since values belong to the animator.
    Animator* other = Make(ctl);
    // Defaults, then each animator's own values.
    EXPECT_FLOAT_EQ(a->GetFloat("f"), 1.5f);
    EXPECT_EQ(a->GetInteger("i"), 3);
    EXPECT_TRUE(a->GetBool("b"));
    EXPECT_FALSE(a->IsTriggerSet("t"));
    a->SetFloat("f", -2);
    a->SetInteger("i", 9);
    a->SetBool("b", false);
    a->SetTrigger("t");
    EXPECT_FLOAT_EQ(a->GetFloat("f"), -2.0f);
    EXPECT_EQ(a->GetInteger("i"), 9);
    EXPECT_FALSE(a->GetBool("b"));
    EXPECT_TRUE(a->IsTriggerSet("t"));
    EXPECT_FLOAT_EQ(other->GetFloat("f"), 1.5f);
    a->Step(0.1f);
    EXPECT_TRUE(a->IsTriggerSet("t")) << "no route consumes it";
    a->ResetTrigger("t");
    EXPECT_FALSE(a->IsTriggerSet("t"));

    struct Bad {
        const char* label;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the animator as an argument.
        void (*set)(Animator*);
        const char* fragment;
    };
    // Every wrong write gives exactly one warning. It names the parameter when that is unknown,
    // and the parameter's real kind when the setter does not match.
    for (const Bad& b : {
             Bad{"unknown float", [](Animator* x) { x->SetFloat("speed", 1); }, "'speed'"},
             Bad{"unknown trigger", [](Animator* x) { x->SetTrigger("jump"); }, "'jump'"},
             Bad{"float as int", [](Animator* x) { x->SetInteger("f", 1); }, "Float"},
             Bad{"int as bool", [](Animator* x) { x->SetBool("i", true); }, "Int"},
             Bad{"trigger as bool", [](Animator* x) { x->SetBool("t", true); }, "Trigger"},
         }) {
        LogCapture log;
        b.set(a);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << b.label;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, b.fragment)) << b.label;
    }
    // The values are those from before the wrong writes: a refused setter changes nothing and does
    // not convert between kinds.
    EXPECT_FLOAT_EQ(a->GetFloat("f"), -2.0f);
    EXPECT_EQ(a->GetInteger("i"), 9);
    EXPECT_FALSE(a->GetBool("b"));
    EXPECT_FALSE(a->IsTriggerSet("t"));
    EXPECT_FALSE(a->HasParameter("speed"));
}

TEST_F(AnimationTest, TriggersTakeTheirRoutes) {
    StateController* ctl = Controller({{"Idle", Clip("idle", 1, true)}, {"Run", Clip("run", 1, true)}, {"Attack", Clip("attack", 1)}});
    ctl->AddParameter("attack", ParameterKind::Trigger);
    ctl->AddParameter("run", ParameterKind::Trigger);
    // States are given by index in the order they were added: 0 is Idle, 1 Run and 2 Attack. The 0
    // before fromState is the fade length, so this route switches at once.
    ctl->AddTriggerRoute("attack", 0, 2, 0, /*fromState=*/1);  // only from Run
    ctl->AddTriggerRoute("run", 0, 1, 0.5f);                    // from anywhere, fading
    {
        LogCapture log;
        // A route needs a declared trigger and an existing state. Either failure returns false,
        // logs an error and leaves the good routes working.
        EXPECT_FALSE(ctl->AddTriggerRoute("missing", 0, 1));
        EXPECT_FALSE(ctl->AddTriggerRoute("run", 0, 7));
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    }
    Animator* a = Make(ctl);
    a->Step(0.1f);
    a->SetTrigger("attack");
    a->Step(0.1f);
    EXPECT_EQ(a->currentState(0).name, "Idle");
    EXPECT_TRUE(a->IsTriggerSet("attack")) << "waits for a state that routes it";
    // A trigger stays set until a route uses it or it is reset. Left set, this one would fire as
    // soon as Run is the layer's state.
    a->ResetTrigger("attack");
    a->SetTrigger("run");
    a->Step(0.25f);
    // The route uses up the trigger in the step that starts the fade, not when the fade ends.
    EXPECT_FALSE(a->IsTriggerSet("run"));
    EXPECT_EQ(a->nextState(0).name, "Run");
    a->SetTrigger("attack");  // the fade target counts as the layer's state
    // This step alone would bring the fade of 0.5 to its end in Run. The route from Run to Attack
    // applies instead, ends the fade and switches without a new one.
    a->Step(0.25f);
    EXPECT_EQ(a->currentState(0).name, "Attack");
    EXPECT_FALSE(a->inTransition(0));
    EXPECT_FALSE(a->IsTriggerSet("attack"));
}

// ---- override controllers

TEST_F(AnimationTest, OverridesByNameAndByClip) {
    AnimClip* idle = Clip("Idle", 1, true);
    AnimClip* attack = Clip("Attack", 1);
    AnimClip* sword = Clip("SwordAttack", 2);
    AnimClip* stranger = Clip("Stranger", 1);
    StateController* base = Controller({{"Idle", idle}, {"Attack", attack}, {"Attack2", attack}}, "HeroController");
    OverrideController o(base);
    EXPECT_EQ(o.name(), "HeroController");
    EXPECT_EQ(o.graph(), base);
    // Attack and Attack2 share a clip, and the list names it once.
    EXPECT_EQ(o.clips(), (std::vector<AnimClip*>{idle, attack}));

    struct Step {
        const char* label;
        void (*apply)(OverrideController&, AnimClip* attack, AnimClip* sword, AnimClip* stranger);
        bool attackReplaced;
    };
    // The steps run one after another on the same override controller, so each removal undoes the
    // entry made just before it. A name or clip the base does not use is ignored, and so is a null
    // original; its cast picks the overload that takes a clip.
    for (const Step& s : {
             Step{"by name", [](OverrideController& c, AnimClip*, AnimClip* sw, AnimClip*) { c.SetOverride("Attack", sw); }, true},
             Step{"null by name removes", [](OverrideController& c, AnimClip*, AnimClip*, AnimClip*) { c.SetOverride("Attack", nullptr); }, false},
             Step{"by clip", [](OverrideController& c, AnimClip* at, AnimClip* sw, AnimClip*) { c.SetOverride(at, sw); }, true},
             Step{"null by clip removes", [](OverrideController& c, AnimClip* at, AnimClip*, AnimClip*) { c.SetOverride(at, nullptr); }, false},
             Step{"a name the base lacks", [](OverrideController& c, AnimClip*, AnimClip* sw, AnimClip*) { c.SetOverride("Jump", sw); }, false},
             Step{"a foreign clip", [](OverrideController& c, AnimClip*, AnimClip* sw, AnimClip* st) { c.SetOverride(st, sw); }, false},
             Step{"a null original", [](OverrideController& c, AnimClip*, AnimClip* sw, AnimClip*) { c.SetOverride(static_cast<AnimClip*>(nullptr), sw); }, false},
         }) {
        s.apply(o, attack, sword, stranger);
        EXPECT_EQ(o.Resolve(attack), s.attackReplaced ? sword : attack) << s.label;
        // OverrideOf gives null where nothing is replaced, while Resolve falls back to the
        // original clip.
        EXPECT_EQ(o.OverrideOf("Attack"), s.attackReplaced ? sword : nullptr) << s.label;
        EXPECT_EQ(o.overrideCount(), s.attackReplaced ? 1u : 0u) << s.label;
        EXPECT_EQ(o.Resolve(idle), idle) << s.label;
    }
    o.SetOverride("Attack", sword);
    o.SetOverride("Idle", stranger);
    // Lists the clips as they resolve now, in the order of the base's states.
    EXPECT_EQ(o.clips(), (std::vector<AnimClip*>{stranger, sword}));
    o.ClearOverrides();
    EXPECT_EQ(o.overrideCount(), 0u);
    EXPECT_EQ(o.Resolve(attack), attack);
}

TEST_F(AnimationTest, AnOverrideOfAnOverrideChains) {
    AnimClip* idle = Clip("Idle", 1, true);
    AnimClip* attack = Clip("Attack", 1);
    AnimClip* a2 = Clip("A2", 1);
    AnimClip* i2 = Clip("I2", 1);
    StateController* base = Controller({{"Idle", idle}, {"Attack", attack}});
    OverrideController first(base);
    first.SetOverride("Attack", a2);
    // A lookup starts with the outer overrides, goes on to the inner ones and ends at the original
    // clip. So attack gives a2 through the first controller, and idle gives i2 from the second.
    OverrideController second(&first);
    second.SetOverride(idle, i2);
    EXPECT_EQ(second.graph(), base);
    EXPECT_EQ(second.Resolve(attack), a2);
    EXPECT_EQ(second.Resolve(idle), i2);
    // Replacing a clip in the outer controller does not write through to the inner one.
    EXPECT_EQ(first.Resolve(idle), idle);
}

TEST_F(AnimationTest, TheAnimatorPlaysThroughItsOverride) {
    AnimClip* attack = Clip("Attack", 1);
    attack->AddEvent({.time = 0.5f, .function = "base hit"});
    // Carries the same name as the clip it replaces. Its event at 1 s of 2 s lies at the same
    // normalised 0.5 as the base clip's, so only the event's name tells which clip was played.
    AnimClip* sword = Clip("Attack", 2);
    sword->AddEvent({.time = 1, .function = "sword hit"});
    StateController* base = Controller({{"Attack", attack}});
    Animator* a = Make(base);
    a->Step(0.25f);
    // Installed mid-state: the same states and times, the new clip from the next step.
    OverrideController o(base);
    o.SetOverride("Attack", sword);
    // Both controllers lead to the same graph, so the state and its time of 0.25 stay, and the
    // clip and length change at once without a step.
    a->set_controller(&o);
    EXPECT_EQ(a->controller(), &o);
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.25f);
    EXPECT_EQ(a->currentState(0).clip, sword);
    EXPECT_FLOAT_EQ(a->currentState(0).length, 2.0f);
    a->Step(0.5f);  // 0.25 + 0.5 / 2
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
    // No second "enter Attack" and no "base hit": swapping the clip does not re-enter the state,
    // and the replaced clip's events are silent.
    EXPECT_EQ(notes, (std::vector<std::string>{"enter Attack", "sword hit", "update Attack"}));
    // Clearing gives the base back, still in the same state.
    a->set_controller(o.base());
    EXPECT_EQ(a->controller(), base);
    EXPECT_EQ(a->currentState(0).clip, attack);
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);
    // Another graph starts over.
    StateController* other = Controller({{"Dance", Clip("dance", 1)}});
    a->set_controller(other);
    // A new graph drops the old state. The default state of the new one can be read right away,
    // before any step.
    EXPECT_EQ(a->currentState(0).name, "Dance");
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.0f);
}

TEST(AnimClipTest, EmptinessAndEventOrder) {
    // A negative length is taken as 0.
    AnimClip c("c", -1);
    EXPECT_FLOAT_EQ(c.length(), 0.0f);
    EXPECT_TRUE(IsClipEmpty(&c));
    EXPECT_TRUE(IsClipEmpty(nullptr));
    // A curve is enough to make a clip count as not empty. No events have been added at this
    // point.
    c.AddCurve("", "localPosition.x", Curve::Line(0, 0, 1, 1));
    EXPECT_FALSE(IsClipEmpty(&c));
    c.AddEvent({.time = 0.5f, .function = "b"});
    c.AddEvent({.time = 0.25f, .function = "a"});
    c.AddEvent({.time = 0.5f, .function = "c"});
    std::vector<std::string> order;
    for (const ClipEvent& e : c.events()) order.push_back(e.function);
    // Events are kept sorted by time, and those at the same time stay in the order they were
    // added: "a" at 0.25 moves to the front, and "b" stays before "c" at 0.5.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// ---- the frame

class PhaseProbe : public LiveComponent, public ClipEventListener {
public:
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    // Writes to the same list as Update and LateUpdate, which is what places the animator's step
    // between the two.
    void OnClipEvent(const ClipEvent& e) override { Note(e.function); }
};

TEST_F(AnimationTest, TheFrameStepsAnimatorsBetweenUpdateAndLateUpdate) {
    AnimClip* clip = Clip("c", 1);
    clip->AddEvent({.time = 0.5f, .function = "event"});
    StateController* ctl = Controller({{"S", clip}});
    auto* go = SceneObject::Create("Unit");
    Animator* a = go->AddComponent<Animator>();
    a->set_controller(ctl);
    go->AddComponent<PhaseProbe>();
    // The first frame enters the state and reaches 0.25. Its notes are dropped so that the list
    // below covers exactly one later frame.
    player.Step(0.25f);
    notes.clear();
    player.Step(0.25f);
    EXPECT_EQ(notes, (std::vector<std::string>{"Update", "event", "update S", "LateUpdate"}));
    EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, 0.5f);

    struct Case {
        const char* label;
        void (*setup)(Animator*);
        float timeScale;
        float expected;  // normalised time after one more 0.25 s frame
    };
    for (const Case& c : {
             Case{"disabled", [](Animator* x) { x->set_enabled(false); }, 1, 0.5f},
             Case{"inactive object", [](Animator* x) { x->sceneObject()->SetActive(false); }, 1, 0.5f},
             Case{"scaled time", [](Animator*) {}, 0.5f, 0.625f},
             Case{"unscaled time", [](Animator* x) { x->set_useUnscaledTime(true); }, 0, 0.75f},
         }) {
        // Brings the animator back to the same start before each case. It must be enabled and
        // active before the zero frame, or that frame would not carry out the Play that sets its
        // time to 0.5.
        a->set_enabled(true);
        go->SetActive(true);
        a->set_useUnscaledTime(false);
        a->Play("S", 0, 0.5f);
        player.Step(0);
        c.setup(a);
        // Set after the zero frame and put back to 1 right after the measured one, because the
        // scale is shared by everything that reads Time. From 0.5, a scale of 0.5 gives 0.5 +
        // 0.125 = 0.625. On unscaled time a scale of 0 still gives 0.75.
        Time::set_scale(c.timeScale);
        player.Step(0.25f);
        Time::set_scale(1);
        EXPECT_FLOAT_EQ(a->currentState(0).normalizedTime, c.expected) << c.label;
    }
}

TEST_F(AnimationTest, ACopyStartsFromTheDefaults) {
    StateController* ctl = Controller({{"Idle", Clip("idle", 1, true)}, {"Run", Clip("run", 1, true)}});
    ctl->AddFloat("f", 0);
    Animator* a = Make(ctl);
    a->SetFloat("f", 4);
    a->set_speed(2);
    a->Play("Run");
    a->Step(0.25f);
    LogCapture log;  // the event recorder cannot be copied
    SceneObject* copy = Instantiate(a->sceneObject());
    Animator* b = copy->GetComponent<Animator>();
    // Stops the test before the null pointer would be used below.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->controller(), ctl);
    EXPECT_FLOAT_EQ(b->speed(), 2.0f);
    // The copy takes over the controller, the speed and the parameter's present value, 4 and not
    // the default 0. What is playing is not copied: the source is in Run, and the copy begins in
    // the default state.
    EXPECT_FLOAT_EQ(b->GetFloat("f"), 4.0f);
    EXPECT_EQ(b->currentState(0).name, "Idle");
}

}  // namespace
}  // namespace engine
