// Story-timeline signals: start and finish timing of plot signal clips, the relay's
// subscribers, and the binding calls of TimelineBindController.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/timeline.h"
#include "engine/animation/timeline_player.h"
#include "engine/object/transform.h"
#include "engine/base/log.h"
#include "presentation/animator/plot_signal.h"
#include "presentation/animator/timeline_bind_controller.h"
#include "tests/animator/animator_fixture.h"
#include "tests/support/lua_cases.h"

namespace {

using vorne::PlotSignalClip;
using vorne::PlotSignalTrack;
using vorne::PlotSignalTypeDefine;
using vorne::TimelineBindController;

// Builds one small story timeline for each test and steps its player by hand, so signal timing is
// checked in timeline seconds and not by the clock. The player and the relay sit on the same
// object: when a step carries the time into a plot clip or close to its end, the relay calls its
// subscribers, and script recorders write those calls into one list that the tests compare. Signal
// clips are added before Play, and the binding tests rely on the track order that SetUp fixes.
class TimelineSignalsTest : public vorne_test::AnimatorFixture {
protected:
    void SetUp() override {
        timeline = engine::Timeline::Create("Story");
        plot = PlotSignalTrack::Add(*timeline, "Plot");
        // Track indexes follow the order of adding: plot is 0, Hero 1 and Effects 2. The binding
        // calls in the tests use these numbers, so a new track belongs at the end.
        animTrack = timeline->AddTrack("Hero", engine::TrackKind::Animation);
        control = timeline->AddTrack("Effects", engine::TrackKind::Control);
        engine::TimelineClip walk;
        walk.name = "walk";
        walk.start = 0;
        walk.duration = 3;
        walk.animation = engine::Ref<engine::AnimClip>(Clip("walk", 3));
        animTrack->AddClip(walk);
        // The copy keeps walk's duration of 3, so wave fills 3 to 6 s although its animation is
        // only 1 s long.
        engine::TimelineClip wave = walk;
        wave.name = "wave";
        wave.start = 3;
        wave.animation = engine::Ref<engine::AnimClip>(Clip("wave", 1));
        animTrack->AddClip(wave);
        engine::TimelineClip fx;
        fx.name = "fx";
        fx.duration = 1;
        // The same clip goes in twice so that a test can tell binding the first clip from binding
        // them all.
        control->AddClip(fx);
        control->AddClip(fx);

        stage = engine::SceneObject::Create("Stage");
        player = stage->AddComponent<engine::TimelinePlayer>();
        player->set_timeline(timeline);
        // The player has its timeline before the controller is added; the first test expects the
        // controller to hold both without a further call.
        binder = stage->AddComponent<TimelineBindController>();
        binder->SignalTriggerCB->Add(scripts.Recorder("trigger"));
        binder->SignalFinishCB->Add(scripts.Recorder("finish"));
    }
    // The type's number and the parameter return in the recorded text: Talk with "npc_01" is heard
    // as "trigger:0,npc_01".
    void Signal(PlotSignalTypeDefine type, const std::string& param, double start, double duration) {
        PlotSignalTrack::AddClip(*plot, PlotSignalClip::Create(type, param), start, duration);
    }
    // Steps of `dt` until `seconds` of timeline time have been evaluated.
    void Run(double seconds, float dt = 0.1f) {
        // Rounds to the nearest step count. 0.1f is slightly more than 0.1, so 1.7 / 0.1f is just
        // under 17 and plain truncation would run 16 steps.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) player->Step(dt);
    }
    // Both recorders and the tests' own script functions append to one list, so the order between
    // starts and finishes can be compared too.
    std::vector<std::string> Calls() { return scripts.Calls(); }

    engine::Timeline* timeline = nullptr;
    engine::TimelineTrack* plot = nullptr;
    engine::TimelineTrack* animTrack = nullptr;
    engine::TimelineTrack* control = nullptr;
    engine::SceneObject* stage = nullptr;
    engine::TimelinePlayer* player = nullptr;
    TimelineBindController* binder = nullptr;
};

TEST_F(TimelineSignalsTest, AClipStartsOnEntryAndFinishesATenthBeforeItsEnd) {
    EXPECT_EQ(binder->playableDirector.get(), player);
    EXPECT_EQ(binder->timelineAsset.get(), timeline);
    Signal(PlotSignalTypeDefine::Talk, "npc_01", 0, 2);
    // Gives the Hero track an animator target; left unbound, it is reported as a warning at Play.
    player->SetBinding(1, Unit(nullptr));
    player->Play();
    player->Step(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"trigger:0,npc_01"}));
    // The finish is due at 2 - 0.1 = 1.9 s. One step and 17 more stop one step short of it, so
    // only the start has been heard.
    Run(1.7);  // 1.8 s evaluated
    EXPECT_EQ(Calls().size(), 1u);
    player->Step(0.1f);  // 1.9 s
    EXPECT_EQ(Calls(), (std::vector<std::string>{"trigger:0,npc_01", "finish:0,npc_01"}));
    // Goes on to 2.4 s, past the clip's real end at 2 s, where a second finish would show.
    Run(0.5);
    EXPECT_EQ(Calls().size(), 2u) << "one finish for one pass";
}

TEST_F(TimelineSignalsTest, ScrubbingBackDoesNotStartAgainButANewBuildDoes) {
    Signal(PlotSignalTypeDefine::OpenView, "bag", 1, 2);
    player->Play();
    Run(1.5);
    // Two kinds of scrub: this one stays inside the clip, which spans 1 to 3 s, and the later one
    // to 0 leaves it and enters it again. Neither may repeat the start.
    player->set_time(1.2);
    Run(0.5);
    player->set_time(0.0);
    Run(1.5);
    auto triggers = [&] {
        int n = 0;
        // rfind with position 0 matches only at the beginning, so this counts entries that start
        // with "trigger:" and ignores finishes.
        for (const auto& c : Calls()) n += c.rfind("trigger:", 0) == 0;
        return n;
    };
    EXPECT_EQ(triggers(), 1);
    // Stop and Play build the timeline anew, which clears the memory of clips already started.
    player->Stop();
    player->Play();
    Run(1.5);
    EXPECT_EQ(triggers(), 2) << "each built timeline starts its clips once";
}

TEST_F(TimelineSignalsTest, AShortClipFinishesOnce) {
    // The clip is shorter than the 0.1 s lead: 1.05 - 0.1 = 0.95 lies before its start at 1. The
    // start must still come first, and the finish once.
    Signal(PlotSignalTypeDefine::PlaySound, "bell", 1, 0.05);
    player->set_endMode(engine::TimelineEnd::Hold);
    // Ends the timeline exactly where the signal clip ends, though walk lasts longer. Hold then
    // keeps the time there for the remaining steps, each of which could repeat the finish.
    timeline->set_duration(1.05);
    player->Play();
    Run(1.2, 0.01f);  // five frames in the clip, then resting in it at the end
    EXPECT_EQ(Calls(), (std::vector<std::string>{"trigger:5,bell", "finish:5,bell"}));
}

TEST_F(TimelineSignalsTest, NoSignalNoControllerNoSubscribers) {
    Signal(static_cast<PlotSignalTypeDefine>(-1), "none", 0, 1);
    player->Play();
    Run(0.3);
    EXPECT_TRUE(Calls().empty()) << "a negative type sends no start";

    // A player without the relay drops its signals.
    engine::SceneObject* bare = engine::SceneObject::Create("Bare");
    auto* lone = bare->AddComponent<engine::TimelinePlayer>();
    engine::Timeline* other = engine::Timeline::Create("Other");
    PlotSignalTrack::AddClip(*PlotSignalTrack::Add(*other), PlotSignalClip::Create(PlotSignalTypeDefine::Qte, "x"), 0, 1);
    lone->set_timeline(other);
    lone->Play();
    // Capturing begins after Play, so only messages from the steps count. Twelve steps reach 1.2 s
    // and pass both the start and the finish of the 1 s clip.
    engine::LogCapture log;
    for (int i = 0; i < 12; ++i) lone->Step(0.1f);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TimelineSignalsTest, SubscribersMayChangeTheListWhileTheyRun) {
    // Back-to-back clips give two starts, at 0 and 1 s: the first changes the list, the second
    // shows the result.
    Signal(PlotSignalTypeDefine::Speech, "line", 0, 1);
    Signal(PlotSignalTypeDefine::Speech, "line2", 1, 1);
    scripts.env().Global().Set("event", binder->SignalTriggerCB);
    script::Function late = scripts.Recorder("late");
    scripts.env().Global().Set("late", late);
    script::Function once = scripts.Function(
        "function(t, p) calls[#calls + 1] = 'once:' .. p; event:Remove(__self); event:Add(late) end");
    // The function needs its own handle to remove itself, and that exists only after it is
    // created. Lua looks globals up when the body runs, so setting it here is early enough.
    scripts.env().Global().Set("__self", once);
    binder->SignalTriggerCB->Add(once);
    player->Play();
    Run(1.5);
    // "late" is added during the first start but hears only the second, so a call in progress does
    // not reach new subscribers. The second clip's finish, due at 1.9 s, lies beyond the run.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"trigger:1,line", "once:line", "finish:1,line", "trigger:1,line2",
                                                 "late:1,line2"}));
    // The fixture's recorder and "late" remain; "once" has gone.
    EXPECT_EQ(binder->SignalTriggerCB->Count(), 2);
}

TEST_F(TimelineSignalsTest, BindingsGoToValidTracksOnly) {
    engine::SceneObject* hero = engine::SceneObject::Create("Hero");
    engine::SceneObject* fx = engine::SceneObject::Create("Fx");
    {
        engine::LogCapture log;
        binder->SetTimelineBinding(-1, hero);
        // With indexes 0 to 2 in use, trackCount() is the first one past the end, while -1 and -2
        // lie before the start. Each of the three calls adds one warning.
        binder->SetTimelineBinding(timeline->trackCount(), hero);
        binder->SetTimelineBindingAnimatorClip(-2, Clip("walk"));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
        EXPECT_TRUE(log.Contains("no output track -1"));
    }
    for (int t = 0; t < timeline->trackCount(); ++t) EXPECT_EQ(player->binding(t), nullptr);

    binder->SetTimelineBinding(2, fx);
    EXPECT_EQ(player->binding(2), fx);
    EXPECT_EQ(control->clip(0)->source.get(), fx) << "a control track's first clip takes the object as its source";
    EXPECT_EQ(control->clip(1)->source.get(), nullptr);

    // An object without an animator gets one; one with an animator below is bound through it.
    binder->SetTimelineAnimatorBinding(1, hero, true);
    auto* added = hero->GetComponent<engine::Animator>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(player->binding(1), added);
    // The animator sits on a child here, so the search must go below the given object, and the
    // parent must not receive an animator of its own.
    engine::SceneObject* npc = engine::SceneObject::Create("Npc");
    engine::SceneObject* model = engine::SceneObject::Create("Model");
    model->transform()->SetParent(npc->transform());
    auto* below = model->AddComponent<engine::Animator>();
    binder->SetTimelineAnimatorBinding(1, npc, false);
    EXPECT_EQ(player->binding(1), below);
    EXPECT_EQ(npc->GetComponent<engine::Animator>(), nullptr);
}

TEST_F(TimelineSignalsTest, AnimationClipsSwapByNameAndSpeedIsWhole) {
    // Same name as the clip in the track but a different length and object, so comparing pointers
    // shows whether the swap took place.
    engine::AnimClip* walk2 = Clip("walk", 2);
    engine::AnimClip* original = animTrack->clip(0)->animation.get();
    binder->SetTimelineBindingAnimatorClip(1, Clip("run"));
    EXPECT_EQ(animTrack->clip(0)->animation.get(), original) << "no clip of that name";
    binder->SetTimelineBindingAnimatorClip(2, walk2);
    EXPECT_EQ(animTrack->clip(0)->animation.get(), original) << "not an animation track";
    // A null clip must pass without harm; the next call shows that swapping still works after it.
    binder->SetTimelineBindingAnimatorClip(1, nullptr);
    binder->SetTimelineBindingAnimatorClip(1, walk2);
    EXPECT_EQ(animTrack->clip(0)->animation.get(), walk2);
    EXPECT_EQ(animTrack->clip(1)->animation->name(), "wave");

    binder->SetSpeed(2);
    EXPECT_FLOAT_EQ(player->speed(), 2.0f);
}

TEST_F(TimelineSignalsTest, AnUnboundAnimationTrackIsReportedAndPlaybackGoesOn) {
    Signal(PlotSignalTypeDefine::Talk, "hi", 0, 1);
    // The capture must exist before Play, since the warning comes while Play runs and not at the
    // first step.
    engine::LogCapture log;
    player->Play();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Hero' has no bound object"));
    player->Step(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"trigger:0,hi"}));
}

TEST_F(TimelineSignalsTest, ScriptsReachTheRelayByReflection) {
    Signal(PlotSignalTypeDefine::Customize, "cut", 0, 1);
    scripts.env().Global().Set("stage", stage);
    player->SetBinding(1, Unit(nullptr));
    // The script keeps its listener and the "heard" table in globals, so they outlive this chunk:
    // the cases are checked first, and the signal arrives only in the step below.
    vorne_test::ExpectLuaCases(scripts.env(), R"(
        local T = Native.TimelineBindController
        binder = stage:GetComponent(T)
        heard = {}
        listener = function(kind, param) heard[#heard + 1] = kind .. ':' .. param end
        binder.SignalTriggerCB:Add(listener)
        binder:SetSpeed(3)
        speed = binder.playableDirector.speed
        info = Native.reflect(T, "type")
    )",
                                {{"the enumeration", "Native.PlotSignalTypeDefine.Customize == 6 and Native.PlotSignalTypeDefine.Talk == 0"},
                                 {"the speed", "speed == 3", "speed"},
                                 {"reflection only", "info.reflectionOnly == true"}});
    player->Play();
    // At speed 3 this step covers 0.3 s, still inside the clip and short of its finish at 0.9 s.
    player->Step(0.1f);
    EXPECT_EQ(scripts.env().Global().Get<script::Table>("heard").Get<std::string>(1), "6:cut");
}

}  // namespace
