// Animation events reaching AnimationEventSender's callback: the values carried, the dispatch by
// function name, and events nobody takes.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "presentation/animator/animation_event_sender.h"
#include "tests/animator/animator_fixture.h"
#include "tests/support/lua_cases.h"

namespace {

using vorne::AnimationEventSender;

// Builds a clip event from its time, function name and payload. Omitted values stay zero or empty,
// so an event with only the int 2 is recorded as "2|0.00|".
engine::ClipEvent Event(float time, std::string function, int i = 0, float f = 0, std::string text = {}) {
    engine::ClipEvent e;
    e.time = time;
    e.function = std::move(function);
    e.intParameter = i;
    e.floatParameter = f;
    e.stringParameter = std::move(text);
    return e;
}

// Puts the sender on the animator's own scene object, where the clip's events find it by function
// name. The callback turns each payload into one string, so 7, 1.5 and "hit" become "7|1.50|hit".
class EventRelayTest : public vorne_test::AnimatorFixture {
protected:
    void SetUp() override {
        swing = Clip("swing", 1, /*looping=*/true);
        animator = Unit(Controller({{"Swing", swing}}));
        sender = animator->sceneObject()->AddComponent<AnimationEventSender>();
        sender->SetAction(scripts.Function(
            "function(d) calls[#calls + 1] = string.format('%d|%.2f|%s', d.intData, d.floatData, d.stringData) end"));
    }
    engine::AnimClip* swing = nullptr;
    engine::Animator* animator = nullptr;
    AnimationEventSender* sender = nullptr;
};

// The clip is one second long and the time adds up to 0.2, 0.3, 0.8 and 1.3. These steps cross
// nothing, 0.25, 0.75, and then 0.25 again in the second loop.
TEST_F(EventRelayTest, EventsArriveAtTheirTimesWithTheirValues) {
    swing->AddEvent(Event(0.25f, "NotifyAnimationEvent", 7, 1.5f, "hit"));
    // A negative number and multi-byte text show that sign and bytes reach the script unchanged.
    swing->AddEvent(Event(0.75f, "NotifyAnimationEvent", -3, 0, "命中"));
    frames.Step(0.2f);
    EXPECT_TRUE(scripts.Calls().empty());
    frames.Step(0.1f);  // crosses 0.25 in the frame's animation step
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{"7|1.50|hit"}));
    frames.Step(0.5f);
    frames.Step(0.5f);  // the second loop's first event
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{"7|1.50|hit", "-3|0.00|命中", "7|1.50|hit"}));
}

TEST_F(EventRelayTest, OnlyTheNamedFunctionReachesTheSenderAndOthersAreReported) {
    swing->AddEvent(Event(0.1f, "PlayFootstep", 1));
    swing->AddEvent(Event(0.2f, "NotifyAnimationEvent", 2));
    engine::LogCapture log;
    // One step crosses both events. The unknown function comes first, so this also shows that it
    // does not hold up the one after it.
    animator->Step(0.3f);
    EXPECT_EQ(scripts.Calls(), (std::vector<std::string>{"2|0.00|"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'PlayFootstep'")) << "a function no component has";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(EventRelayTest, NoCallbackNoCallAndAFailingCallbackIsLogged) {
    swing->AddEvent(Event(0.1f, "NotifyAnimationEvent"));
    // A null Function clears the callback that SetUp installed.
    sender->SetAction(script::Function());
    engine::LogCapture log;
    animator->Step(0.2f);
    EXPECT_EQ(log.Count(), 0u) << "an event while no callback is set does nothing";

    sender->SetAction(scripts.Function("function() error('relay broke') end"));
    // Goes from 0.2 to 1.2, so the event at 0.1 is crossed again in the second loop, this time
    // with the failing callback.
    animator->Step(1.0f);
    EXPECT_TRUE(log.Contains("relay broke"));
    EXPECT_EQ(animator->currentState(0).name, "Swing") << "the animator goes on";
}

// Calls the receiver directly from Lua, without stepping the animator, so the payload checks do
// not depend on event timing.
TEST_F(EventRelayTest, ScriptsSetTheActionAndCallTheReceiver) {
    scripts.env().Global().Set("sender", sender);
    vorne_test::ExpectLuaCases(scripts.env(), R"(
        got = nil
        sender:SetAction(function(d) got = d end)
        sender:NotifyAnimationEvent(Native.Engine.ClipEvent(0.5, "NotifyAnimationEvent", 4, 0.25, "land"))
        direct = sender.m_Action ~= nil
        clip = Native.Engine.AnimClip("jump", 1)
        clip:AddEvent(Native.Engine.ClipEvent(0.5, "NotifyAnimationEvent", 9))
        count = #clip.events
    )",
                                {{"the int value", "got.intData == 4"},
                                 {"the float value", "math.abs(got.floatData - 0.25) < 1e-6"},
                                 {"the text value", "got.stringData == 'land'"},
                                 {"the callback is readable", "direct"},
                                 {"scripts add clip events", "count == 1"}});
}

}  // namespace
