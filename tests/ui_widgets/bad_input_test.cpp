// Touch input that real devices produce now and then: floods of touches in one frame, fingers
// that vanish mid-gesture, a tap in the very first frame, and script callbacks that raise. None
// may crash or leave a listener or scroll view stuck: the next clean tap or drag works.
#include <gmock/gmock.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/ui/scroll_view.h"
#include "tests/ui_widgets/widget_fixture.h"
#include "ui/listeners/ui_button_long_press.h"
#include "ui/listeners/ui_drag_listener.h"

namespace widgets_test {
namespace {

using ::testing::ElementsAre;
using vorne::UIButtonLongPress;
using vorne::UIDragListener;

class BadInputTest : public WidgetTest {
protected:
    // A 600 x 600 vertical scroll view whose content holds a listener button at (100, 100).
    void Build() {
        SceneObject* view = Box("view", canvas, 0, 0, 600, 600);
        scroll = view->AddComponent<engine::ui::ScrollView>();
        content = Box("content", view, 0, 0, 600, 1200, false);
        scroll->set_content(Rt(content));
        scroll->set_horizontal(false);
        scroll->set_movementType(engine::ui::ScrollMovement::Unrestricted);
        scroll->set_inertia(false);
        SceneObject* go = Box("button", content, 100, 100, 100, 100);
        listener = go->AddComponent<UIDragListener>();
        listener->OnClick = Recorder("click");
    }

    // The widgets answer normally again: one clean tap is one click, and a drag moves the list.
    void ExpectUsable(std::vector<std::string> tap = {"click"}) {
        scroll->StopMoving();
        Rt(content)->set_anchoredPosition({0, 0});  // the button back under (150, 150)
        clock.Advance(1.0);
        ClearCalls();
        Tap(150, 150);
        EXPECT_EQ(Calls(), tap);
        const float before = Rt(content)->anchoredPosition().y;
        Begin(300, 300);
        Move(300, 340);
        Move(300, 400);
        End(300, 400);
        EXPECT_GT(Rt(content)->anchoredPosition().y, before + 50);
    }

    engine::ui::ScrollView* scroll = nullptr;
    SceneObject* content = nullptr;
    UIDragListener* listener = nullptr;
};

TEST_F(BadInputTest, TapInTheFirstFrameClicks) {
    Build();
    Tap(150, 150);  // the very first frame this test runs
    EXPECT_THAT(Calls(), ElementsAre("click"));
}

TEST_F(BadInputTest, ThousandsOfTouchesInOneFrame) {
    Build();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 700);
    std::uniform_int_distribution<int> finger(0, 9), kind(0, 3);
    for (int i = 0; i < 3000; ++i) {
        const int f = finger(rng);
        const float x = pos(rng), y = pos(rng);
        switch (kind(rng)) {
            case 0: frames.input().TouchBegan(f, x, y); break;
            case 1: frames.input().TouchMoved(f, x, y); break;
            case 2: frames.input().TouchEnded(f, x, y); break;
            default: frames.input().TouchCanceled(f, x, y); break;
        }
    }
    Frame();
    for (int f = 0; f <= 9; ++f) frames.input().TouchEnded(f, 650, 650);
    Frame();
    Frame();
    ExpectUsable();
}

TEST_F(BadInputTest, FingersThatVanishMidGesture) {
    Build();
    auto* hold = listener->sceneObject()->AddComponent<UIButtonLongPress>();
    hold->SetLongPressAction(Recorder("long"), 0.5f, 0.1f, -1);
    struct Case {
        const char* what;
        float x, y;  // where the gesture starts
        bool drag;
    };
    for (const Case c : {Case{"press on the button", 150, 150, false}, Case{"drag of the list", 300, 300, true},
                         Case{"drag that began on the button", 150, 150, true}}) {
        SCOPED_TRACE(c.what);
        Begin(c.x, c.y);
        if (c.drag) {
            Move(c.x, c.y + 40);
            Move(c.x, c.y + 90);
        }
        engine::Input::Reset();  // the touch list is gone, no last phase
        Frame();
        clock.Advance(2.0);  // longer than the long press
        Frame();
        // Nothing fired for the lost finger: no tap, no click, no long press held forever.
        EXPECT_THAT(Calls(), ::testing::IsEmpty());
        // A clean tap on a long-press button is its tap action, then the listener's click.
        ExpectUsable({"long", "click"});
        ClearCalls();
    }
}

TEST_F(BadInputTest, CallbacksThatRaiseLeaveTheListenerUsable) {
    Build();
    env.RunChunk("raised = 0\nfunction boom() raised = raised + 1; error('boom from a click') end", "boom");
    listener->OnClick = env.Global().Get<script::Function>("boom");
    engine::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        clock.Advance(1.0);
        EXPECT_NO_THROW(Tap(150, 150));
    }
    EXPECT_EQ(env.Global().Get<int>("raised"), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "boom from a click"));
    listener->OnClick = Recorder("click");
    ExpectUsable();
}

}  // namespace
}  // namespace widgets_test
