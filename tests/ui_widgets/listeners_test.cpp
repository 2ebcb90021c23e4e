// The pointer listeners driven by the engine's own touches: clicks, double clicks, long presses,
// press scale, bubbling and scroll forwarding.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/object/transform.h"
#include "engine/scroll/recycling_scroll_view.h"
#include "engine/ui/scroll_view.h"
#include "tests/ui_widgets/widget_fixture.h"
#include "ui/listeners/ui_button_extend.h"
#include "ui/listeners/ui_button_long_press.h"
#include "ui/listeners/ui_drag_event_listener.h"
#include "ui/listeners/ui_drag_listener.h"

namespace widgets_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vorne::UIButtonExtend;
using vorne::UIButtonLongPress;
using vorne::UIDragEventListener;
using vorne::UIDragListener;

// Simulated touches are fed to listener components on freshly built boxes, and the tests compare
// what the script callbacks wrote. Each recorder appends its name, and for some events the pointer
// position, to one shared call list, so an expected list checks order as well as count. That list
// and the fixture's clock run through a whole test: a second step usually clears the list and
// advances the clock first, or an earlier tap would still weigh on the next. Time moves by
// explicit advances or by running frames, so holds and gaps are given in seconds or frame counts.
class ListenersTest : public WidgetTest {};

// The limit lies between the first two rows: 0.1 s apart is still one click, while 0.2 s already
// counts as two.
TEST_F(ListenersTest, ClicksCloserThanTheDebounceCountOnce) {
    struct Case {
        double gap;
        int clicks;
    };
    for (const Case c : {Case{0.1, 1}, Case{0.2, 2}, Case{0.3, 2}}) {
        SCOPED_TRACE(c.gap);
        SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
        auto* l = go->AddComponent<UIDragListener>();
        l->OnClick = Recorder("click");
        auto* b = go->AddComponent<UIButtonExtend>();
        b->OnClick = Recorder("bclick");
        ClearCalls();
        // Moves the clock away from the previous round, so that only the gap of this case decides
        // the result.
        clock.Advance(1.0);
        Tap(150, 150);
        clock.Advance(c.gap);
        Tap(150, 150);
        std::vector<std::string> expected;
        // Both components sit on one object and both get the click, in the order they were added.
        // A gap of 0.2 s therefore expects click, bclick, click, bclick; at 0.1 s both drop the
        // second tap.
        for (int i = 0; i < c.clicks; ++i) {
            expected.push_back("click");
            expected.push_back("bclick");
        }
        EXPECT_EQ(Calls(), expected);
        // The next case puts its button in the same place, so this one has to be gone at once or
        // it would remain under the pointer.
        engine::Object::DestroyNow(go);
    }
}

// The first press must not pass for a double merely because the clock itself still reads less than
// half a second. Later presses are measured from the first press of the window, and a reported
// double does not use that window up: presses at 0.2 s and 0.4 s both count. The last one comes
// about 1 s after the first and starts over. On a double press, the double callback runs before
// the down callback.
TEST_F(ListenersTest, NoDoubleClickRightAfterStartUpAndTheWindowIsNotRestarted) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    auto* l = go->AddComponent<UIDragListener>();
    l->OnDoubleClick = Recorder("double");
    l->OnPointerDownEvent = Recorder("down");
    clock.Advance(0.1);  // well inside the first half second of the process
    Tap(150, 150);
    EXPECT_THAT(Calls(), ElementsAre("down(150,150)"));
    ClearCalls();
    clock.Advance(0.2);
    Tap(150, 150);  // second press 0.2 s after the first
    clock.Advance(0.2);
    Tap(150, 150);  // third press 0.4 s after the first: still inside the window
    clock.Advance(0.6);
    Tap(150, 150);  // a new first press
    EXPECT_THAT(Calls(), ElementsAre("double", "down(150,150)", "double", "down(150,150)", "down(150,150)"));
}

TEST_F(ListenersTest, DragListenerLongPressFiresOnceAndSwallowsTheClick) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    auto* l = go->AddComponent<UIDragListener>();
    l->OnLongPress = Recorder("long");
    l->OnClick = Recorder("click");
    l->isPressOn = true;
    l->OnPressEvent = Recorder("press");
    Begin(150, 150);
    // The press callback runs again for each frame of the hold, while the long press fires once
    // however long the finger stays.
    Frame(40);  // 1.3 s held
    End(150, 150);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "long"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "click"), 0);
    // Press entries carry the pointer position, so they are matched by their prefix. The bound is
    // a minimum because frames run while the finger goes down or up may add entries to the 40.
    EXPECT_GE(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("press(", 0) == 0; }),
              40);
}

// One second of holding at a 0.1 s interval has room for about ten calls, so it is the maximum of
// 3 that ends the series. The release then adds no click, because the long press has already
// fired.
TEST_F(ListenersTest, ButtonExtendLongPressRepeatsUpToItsMaximumAndSwallowsTheClick) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    auto* b = go->AddComponent<UIButtonExtend>();
    b->OnClick = Recorder("click");
    b->SetLongPressAction(Recorder("long"), 0.1f, 3, false);
    Begin(150, 150);
    Frame(30);
    // Read while the finger is still down, since the count goes back to zero once it has left.
    EXPECT_EQ(b->m_LongPressCurCount, 3);
    End(150, 150);
    EXPECT_THAT(Calls(), ElementsAre("long", "long", "long"));
    Frame();
    EXPECT_EQ(b->m_LongPressCurCount, 0);  // no finger on the screen
}

TEST_F(ListenersTest, ButtonExtendNoFirstWaitsOneIntervalAndUnlimitedNeverStops) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    auto* b = go->AddComponent<UIButtonExtend>();
    // 0.45 s is 13.5 frames: every call comes 14 frames after the one before (the clock starts
    // following the press one frame before it).
    b->SetLongPressAction(Recorder("long"), 0.45f, -1, true);
    // Idle frames before the press must not count towards the interval. If they did, 3 + 12 = 15
    // frames would exceed the 14 needed and the next check would find a call.
    Frame(3);
    Begin(150, 150);
    Frame(12);
    EXPECT_THAT(Calls(), IsEmpty());
    Frame(3);
    EXPECT_EQ(Calls().size(), 1u);
    // 75 frames have now run since the press. Five steps of 14 frames end at 70 and a sixth would
    // need 84, so five calls are due, with slack on both sides.
    Frame(60);
    EXPECT_EQ(Calls().size(), 5u);
}

// The three numbers are the delay before the first call, the interval between repeats, and the
// maximum, where -1 means no limit. The same action serves both holds and taps: a hold that has
// already fired adds nothing on release, while a short press fires once when the finger lifts.
TEST_F(ListenersTest, LongPressButtonRepeatsAfterItsDelayAndTapsCountOnce) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    auto* b = go->AddComponent<UIButtonLongPress>();
    b->SetLongPressAction(Recorder("long"), 0.5f, 0.1f, -1);
    // Frames of 10 ms let the checks fall between two calls, at 0.45 s and 0.74 s, so small
    // rounding errors in the summed time cannot change the counts.
    frames.set_frameSeconds(0.01f);
    Begin(150, 150);  // t = 0
    Frame(45);        // 0.45 s
    EXPECT_THAT(Calls(), IsEmpty());
    Frame(29);        // 0.74 s: calls near 0.5, 0.6 and 0.7
    EXPECT_EQ(Calls().size(), 3u);
    End(150, 150);    // released at 0.75 s
    EXPECT_EQ(Calls().size(), 3u);
    ClearCalls();
    Tap(150, 150);
    EXPECT_EQ(Calls().size(), 1u);  // a tap is one call, on release
}

TEST_F(ListenersTest, LongPressButtonCountsNoTapForAPressThatWasGivenUp) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    auto* b = go->AddComponent<UIButtonLongPress>();
    b->SetLongPressAction(Recorder("long"), 0.5f, 0.1f, -1);
    Begin(150, 150);
    // Sent straight to the input as a cancel, because an ordinary end would be a release and so
    // count as a tap. The hold stays far below the 0.5 s delay, so any recorded call could only be
    // a wrongly counted tap.
    frames.input().TouchCanceled(0, 150, 150);
    Frame();
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());

    // A finger that vanishes without any end.
    Begin(150, 150);
    // Switching the input module off takes the press from the button without a release ever being
    // sent. That loss must not be taken for a tap either.
    module->set_enabled(false);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
    module->set_enabled(true);
}

TEST_F(ListenersTest, LongPressButtonInsideAScrollViewCountsNoTapWhenTheListDrags) {
    SceneObject* view = Box("view", canvas, 0, 0, 600, 600);
    auto* scroll = view->AddComponent<engine::ui::ScrollView>();
    SceneObject* content = Box("content", view, 0, 0, 600, 1200, false);
    scroll->set_content(Rt(content));
    scroll->set_horizontal(false);
    SceneObject* go = Box("button", content, 100, 100, 100, 100);
    auto* b = go->AddComponent<UIButtonLongPress>();
    b->SetLongPressAction(Recorder("long"), 0.5f, 0.1f, -1);
    // The finger travels 70 pixels down the list, enough for the scroll view to take the gesture
    // over as a drag. The button then has to give up its press, or the release would run the
    // action as a tap.
    Begin(150, 150);
    Move(150, 180);
    Move(150, 220);
    End(150, 220);
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(ListenersTest, PressScaleFollowsEachListenersRule) {
    struct Case {
        const char* kind;
        float pressed;
        float released;
    };
    // The object starts at scale 2. The first two kinds shrink relative to that and return to it,
    // 2.0 to 1.9 and back. The long-press kind sets fixed values, 0.95 and 1.0, whatever the scale
    // was before.
    for (const Case c : {Case{"drag", 1.9f, 2.0f}, Case{"extend", 1.9f, 2.0f}, Case{"long", 0.95f, 1.0f}}) {
        SCOPED_TRACE(c.kind);
        SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
        // Set before the listener is added, so the listener finds 2 whenever it reads the resting
        // scale.
        go->transform()->set_localScale({2, 2, 2});
        if (std::string(c.kind) == "drag") go->AddComponent<UIDragListener>()->isScale = true;
        if (std::string(c.kind) == "extend") go->AddComponent<UIButtonExtend>()->isScale = true;
        if (std::string(c.kind) == "long") go->AddComponent<UIButtonLongPress>()->isScale = true;
        Frame();
        Begin(150, 150);
        // The scale gets several frames to arrive at its target before it is compared.
        Frame(6);
        EXPECT_NEAR(go->transform()->localScale().x, c.pressed, 1e-4);
        End(150, 150);
        Frame(6);
        EXPECT_NEAR(go->transform()->localScale().x, c.released, 1e-4);
        engine::Object::DestroyNow(go);
    }
}

// The point (170, 170) lies in both boxes, with the front one hit first. The front listener runs
// its own callback and then passes the click on to the next hit, which can refuse it through its
// own flag.
TEST_F(ListenersTest, BubblingHandsTheEventToTheElementBehindUnlessItRefuses) {
    SceneObject* back = Box("back", canvas, 100, 100, 200, 200);
    auto* behind = back->AddComponent<UIDragListener>();
    behind->OnClick = Recorder("back");
    SceneObject* front = Box("front", canvas, 150, 150, 50, 50);
    auto* l = front->AddComponent<UIDragListener>();
    l->isBubble = true;
    l->OnClick = Recorder("front");
    Tap(170, 170);
    EXPECT_THAT(Calls(), ElementsAre("front", "back"));

    ClearCalls();
    // Without this pause the debounce could drop the second tap, and the missing back click would
    // prove nothing about the refusal.
    clock.Advance(1);
    behind->isNotBeBubble = true;
    Tap(170, 170);
    EXPECT_THAT(Calls(), ElementsAre("front"));

    // A long-press button hands on without asking.
    ClearCalls();
    clock.Advance(1);
    behind->OnPointerDownEvent = Recorder("backdown");
    auto* lp = front->AddComponent<UIButtonLongPress>();
    lp->isBubble = true;
    // With the drag listener's bubbling off, the down event can reach the back only through the
    // long-press button. The back still has its refusal flag set, and gets the event all the same.
    l->isBubble = false;
    Begin(170, 170);
    EXPECT_THAT(Calls(), ElementsAre("backdown(170,170)"));
    End(170, 170);
}

// With a single hit there is nothing behind to hand to, and the click must not return to the
// listener that is passing it on: one entry, not two.
TEST_F(ListenersTest, BubblingFromTheRearmostHitPassesNothingOn) {
    SceneObject* go = Box("only", canvas, 100, 100, 100, 100);
    auto* l = go->AddComponent<UIDragListener>();
    l->isBubble = true;
    l->OnClick = Recorder("click");
    Tap(150, 150);
    EXPECT_THAT(Calls(), ElementsAre("click"));
}

// The parent is not among the hits itself, so a plain search for the next hit could pick its
// child, which has already had the event. A second child-enter would show that.
TEST_F(ListenersTest, BubblingNeverSendsTheEventBackToTheListenersOwnChild) {
    // The listener's object draws nothing: its child is what the pointer hits.
    SceneObject* parent = Box("parent", canvas, 100, 100, 200, 200, false);
    auto* l = parent->AddComponent<UIDragListener>();
    l->isBubble = true;
    l->OnPointEnterEvent = Recorder("parent-enter");
    SceneObject* child = Box("child", parent, 0, 0, 200, 200);
    child->AddComponent<UIDragListener>()->OnPointEnterEvent = Recorder("child-enter");
    SceneObject* back = Box("back", canvas, 0, 0, 600, 600);
    // Created last, this box would otherwise lie on top and take the pointer before the child
    // does.
    back->transform()->set_siblingIndex(0);
    back->AddComponent<UIDragListener>()->OnPointEnterEvent = Recorder("back-enter");
    Begin(150, 150);
    std::vector<std::string> calls = Calls();
    // Single names are counted instead of comparing the whole list, because the order of the
    // entries and what the back box receives are not the point here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "child-enter"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "parent-enter"), 1);
    End(150, 150);
}

TEST_F(ListenersTest, TwoBubblingListenersDoNotHandTheEventBackAndForth) {
    // Neither draws: each finds the other's child first, and the chain stops.
    SceneObject* a = Box("a", canvas, 100, 100, 200, 200);
    auto* la = a->AddComponent<UIDragListener>();
    la->isBubble = true;
    la->OnClick = Recorder("a");
    SceneObject* b = Box("b", canvas, 0, 0, 10, 10, false);
    auto* lb = b->AddComponent<UIDragListener>();
    lb->isBubble = true;
    lb->OnClick = Recorder("b");
    // b is not under the pointer at all; hand it the click as a's bubbling target would.
    engine::ui::PointerEvent e;
    e.position = {150, 150};
    // No touch is involved: the click goes directly to b, which records it and passes it to a, the
    // box under (150, 150). The chain has to end there, although a bubbles too; a third entry
    // would mean it went round again.
    engine::ui::Execute(b, engine::ui::PointerKind::Click, e);
    EXPECT_THAT(Calls(), ElementsAre("b", "a"));
}

TEST_F(ListenersTest, DisablingADragListenerMidDragReportsOneEndDrag) {
    SceneObject* go = Box("drag", canvas, 100, 100, 300, 300);
    auto* l = go->AddComponent<UIDragListener>();
    l->OnBeginDragEvent = Recorder("begin");
    l->OnEndDragEvent = Recorder("end");
    Begin(150, 150);
    Move(150, 180);
    Move(150, 200);
    // Disabled while the finger is still dragging. The disabling and the later lift together must
    // give one end, so script code that pairs begin with end stays balanced.
    l->set_enabled(false);
    End(150, 200);
    EXPECT_THAT(Calls(), ElementsAre("begin", "end"));
}

TEST_F(ListenersTest, DragsGoToThePlainScrollView) {
    SceneObject* view = Box("view", canvas, 0, 0, 600, 600);
    auto* scroll = view->AddComponent<engine::ui::ScrollView>();
    SceneObject* content = Box("content", view, 0, 0, 600, 1200, false);
    scroll->set_content(Rt(content));
    scroll->set_horizontal(false);
    scroll->set_movementType(engine::ui::ScrollMovement::Unrestricted);
    // The pad lies wholly to the right of the 600 wide view, so the finger never touches the list.
    // Content movement can come only from the listener's forwarding.
    SceneObject* pad = Box("pad", canvas, 700, 0, 300, 300);
    auto* l = pad->AddComponent<UIDragListener>();
    l->ScrollViewGo = view;
    l->OnDragEvent = Recorder("drag");
    Begin(800, 100);
    Move(800, 130);
    Move(800, 160);
    End(800, 160);
    // The finger moves 60 pixels in all. The looser bound allows for distance spent before the
    // drag takes hold, while the listener's own callback still runs for both moves.
    EXPECT_GT(Rt(content)->anchoredPosition().y, 30.0f);
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(ListenersTest, RecyclingScrollViewGetsTheDragHookAndLosesItWithTheListener) {
    SceneObject* view = Box("view", canvas, 0, 0, 600, 600);
    auto* scroll = view->AddComponent<engine::scroll::RecyclingScrollView>();
    SceneObject* pad = Box("pad", canvas, 700, 0, 300, 300);
    auto* l = pad->AddComponent<UIDragListener>();
    l->ScrollViewGo = view;
    l->scrollType = UIDragListener::ScrollType::Recycling;
    l->OnScrollViewDragEvent = Recorder("hook");
    Begin(800, 100);
    Move(800, 130);
    // The first move starts the drag and leaves the hook installed on the scroll view, but does
    // not call it yet. That is why only the second move, to (800, 160), is recorded below.
    EXPECT_TRUE(static_cast<bool>(scroll->dragHook));
    Move(800, 160);
    End(800, 160);
    EXPECT_THAT(Calls(), ElementsAre("hook(800,160)"));
    engine::Object::DestroyNow(pad);
    // The hook calls into the listener, so it must not outlive it on a scroll view that stays in
    // the scene.
    EXPECT_FALSE(static_cast<bool>(scroll->dragHook));
}

// Getting the listener twice from script yields the same component, so the stored parameter
// survives. Deltas are per move, not totals: 180 - 150 = 30, then 200 - 180 = 20. The first move
// yields both the begin and a drag with the full 30.
TEST_F(ListenersTest, DragEventListenerReportsTheObjectAndTheDelta) {
    SceneObject* go = Box("drag", canvas, 100, 100, 300, 300);
    env.Global().Set("target", go);
    env.RunChunk(R"(
        local l = Native.UIDragEventListener.Get(target)
        l._param = 'mine'
        l._onBeginDrag = function(g) calls[#calls + 1] = 'begin:' .. g.name end
        l._onDrag = function(g, x, y) calls[#calls + 1] = 'drag:' .. x .. ',' .. y end
        l._onDragOut = function(g) calls[#calls + 1] = 'end:' .. g.name end
        same = Native.UIDragEventListener.Get(target) == l and l._param == 'mine')",
                 "setup");
    EXPECT_TRUE(env.Global().Get<bool>("same"));
    Begin(150, 150);
    Move(150, 180);
    Move(150, 200);
    End(150, 200);
    EXPECT_THAT(Calls(), ElementsAre("begin:drag", "drag:0.0,30.0", "drag:0.0,20.0", "end:drag"));
    // The event data keeps the last position after the gesture has ended.
    EXPECT_EQ(go->GetComponent<UIDragEventListener>()->_pointEventData.position.y, 200);
}

// A script may keep a reference to the event, but reading it after the callback has to raise an
// error instead of returning old data. The pcall turns that error into a flag the test can read.
TEST_F(ListenersTest, ScriptsSeeTheEventDuringTheCallbackOnly) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 100);
    env.RunChunk("function keep(e) kept = e; seenX = e.position.x; pressed = e.pressedObject end", "keep");
    auto* l = go->AddComponent<UIDragListener>();
    l->OnClick = env.Global().Get<script::Function>("keep");
    Tap(150, 160);
    env.RunChunk("stale = not pcall(function() return kept.position end)", "stale");
    EXPECT_EQ(env.Global().Get<float>("seenX"), 150);
    EXPECT_TRUE(env.Global().Get<bool>("stale"));
}

}  // namespace
}  // namespace widgets_test
