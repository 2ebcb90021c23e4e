/*
 * Plays scripted finger touches to buttons, toggles, sliders and scrollbars and checks the values
 * and events that come out. The tests place their controls on a shared canvas from the pointer
 * fixture, let a frame pass where the layout has to settle, and then send touches with Tap or
 * Play. The positions are screen pixels, so an expected value can be worked out from the rectangle
 * of the control. Other tests set values directly, to check limits, or copy a control to check the
 * links between its parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "engine/device/screen.h"
#include "engine/object/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui_pointer_fixture.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

using namespace pointer_testing;

class ControlsTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        Frame();
    }

    SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        return PlacedBox(name, parent, x, y, w, h);
    }
    // An element stretched over its parent (anchors set later by the control).
    SceneObject* Fill(const char* name, SceneObject* parent) {
        SceneObject* go = CreateElement(name, parent->transform());
        Rt(go)->set_sizeDelta({0, 0});
        go->AddComponent<ColorRect>();
        return go;
    }
    // The finger goes down and up within a single frame, the shortest touch there is. A drag or a
    // release elsewhere needs several frames and uses Play directly.
    void Tap(float x, float y) { Play({{Finger(x, y, true, true)}}); }

    // A slider whose track is the screen rectangle (100, 100, 200, 40), with fill and handle.
    Slider* MakeSlider(SceneObject*& root) {
        root = Box("slider", canvas, 100, 100, 200, 40);
        auto* s = root->AddComponent<Slider>();
        SceneObject* fill = Fill("fill", root);
        SceneObject* handle = Fill("handle", root);
        // The handle is 20 px wide along the track. The 0 keeps its height equal to that of the
        // track.
        Rt(handle)->set_sizeDelta({20, 0});
        s->set_fillRect(Rt(fill));
        s->set_handleRect(Rt(handle));
        return s;
    }

};

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractable) {
    SceneObject* go = Box("button", canvas, 100, 100, 100, 50);
    auto* b = go->AddComponent<Button>();
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Tap(150, 120);
    EXPECT_EQ(clicks, 1);
    b->set_interactable(false);
    Tap(150, 120);
    // The button's own flag is set again first, so that the group alone stops the next tap. The
    // look is then Disabled although the button itself is interactable.
    b->set_interactable(true);
    auto* group = go->AddComponent<CanvasGroup>();
    group->set_interactable(false);
    Tap(150, 120);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->look(), Selectable::Look::Disabled);
    group->set_interactable(true);
    // Pressed, then released elsewhere: no click.
    Play({{Finger(150, 120, true)}, {Finger(500, 500, false, true)}});
    EXPECT_EQ(clicks, 1);
    Tap(150, 120);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    SceneObject* gGo = Box("group", canvas, 0, 0, 10, 10);
    auto* group = gGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<Graphic*> marks;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        SceneObject* go = Box(("t" + std::to_string(i)).c_str(), canvas, 100.0f + 100 * i, 100, 50, 50);
        auto* tg = go->AddComponent<Toggle>();
        SceneObject* mark = Box("mark", go, 10, 10, 10, 10);
        // The mark lies on top of the toggle and must not catch the touches meant for it.
        mark->GetComponent<Graphic>()->set_raycastTarget(false);
        tg->set_checkmark(mark->GetComponent<Graphic>());
        tg->set_group(group);
        // The index is captured by value, as the loop variable is gone when the callback runs.
        // Each entry gives the toggle and its new state, such as "2+".
        tg->onValueChanged.Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t.push_back(tg);
        marks.push_back(mark->GetComponent<Graphic>());
    }
    Tap(125, 125);
    EXPECT_TRUE(t[0]->isOn());
    EXPECT_TRUE(marks[0]->enabled());
    Tap(325, 125);
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_FALSE(marks[0]->enabled());
    EXPECT_TRUE(t[2]->isOn());
    Tap(325, 125);  // the last one on stays on
    EXPECT_TRUE(t[2]->isOn());
    group->set_allowSwitchOff(true);
    Tap(325, 125);
    EXPECT_FALSE(group->AnyOn());
    // Switching on toggle 2 first reports toggle 0 going off. The refused tap on the last toggle
    // left no entry, so "2-" comes only from the tap after switching off was allowed.
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "2+", "2-"}));
}

struct SliderCase {
    const char* name;
    SlideDirection direction;
    float min, max;
    bool whole;
    float pressX, pressY;
    float expected;
};

// ControlsTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class SliderFromPointer : public ControlsTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderFromPointer, PressSetsTheValue) {
    const SliderCase& c = GetParam();
    SceneObject* root = nullptr;
    Slider* s = MakeSlider(root);
    // Turns the track upright: it now covers y from 100 to 300, and a press at y = 250 is three
    // quarters of the way up.
    if (c.direction == SlideDirection::BottomToTop || c.direction == SlideDirection::TopToBottom)
        Rt(root)->set_sizeDelta({40, 200});
    s->set_direction(c.direction);
    s->set_minValue(c.min);
    s->set_maxValue(c.max);
    s->set_wholeNumbers(c.whole);
    // Starts each case at its minimum without raising an event. The frame after it lets the
    // changed settings reach the layout before the press.
    s->SetValueQuietly(c.min);
    Frame();
    Tap(c.pressX, c.pressY);
    EXPECT_NEAR(s->value(), c.expected, 1e-4f);
    // The fill reaches the value and the handle sits on it.
    int axis = c.direction == SlideDirection::LeftToRight || c.direction == SlideDirection::RightToLeft ? 0 : 1;
    bool reversed = c.direction == SlideDirection::RightToLeft || c.direction == SlideDirection::TopToBottom;
    float n = s->normalizedValue();
    // Anchors count from the left or the bottom. A reversed slider at 0.75 therefore has its
    // handle at 0.25, and its fill grows from the far side, so the fill's lower anchor is the one
    // that moves.
    float at = reversed ? 1 - n : n;
    EXPECT_NEAR(s->handleRect()->anchorMin()[axis], at, 1e-5f);
    EXPECT_NEAR(reversed ? s->fillRect()->anchorMin()[axis] : s->fillRect()->anchorMax()[axis], at, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliderFromPointer,
    testing::Values(SliderCase{"quarter", SlideDirection::LeftToRight, 0, 1, false, 150, 120, 0.25f},
                    SliderCase{"range", SlideDirection::LeftToRight, 10, 20, false, 250, 120, 17.5f},
                    SliderCase{"whole", SlideDirection::LeftToRight, 0, 10, true, 163, 120, 3},
                    SliderCase{"reversed", SlideDirection::RightToLeft, 0, 1, false, 150, 120, 0.75f},
                    SliderCase{"vertical", SlideDirection::BottomToTop, 0, 1, false, 120, 250, 0.75f},
                    SliderCase{"top_down", SlideDirection::TopToBottom, 0, 4, false, 120, 250, 1},
                    SliderCase{"past_the_end", SlideDirection::LeftToRight, 0, 1, false, 299, 139, 0.995f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, SliderDragKeepsWhereTheHandleWasGrabbed) {
    SceneObject* root = nullptr;
    Slider* s = MakeSlider(root);
    s->SetValueQuietly(0.5f);  // handle centred at screen x 200
    Frame();
    std::vector<float> values;
    s->onValueChanged.Add([&](float v) { values.push_back(v); });
    // Grab 6 px right of the handle's centre, then drag 40 px right.
    Play({{Finger(206, 120, true)}, {Finger(226, 120)}, {Finger(246, 120)}, {Finger(246, 120, false, true)}});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.6f, 1e-4f);
    EXPECT_NEAR(values[1], 0.7f, 1e-4f);
}

TEST_F(ControlsTest, ScrollbarValueFromPointerAndSteps) {
    SceneObject* bar = Box("bar", canvas, 100, 100, 200, 20);
    auto* sb = bar->AddComponent<Scrollbar>();
    SceneObject* handle = Fill("handle", bar);
    sb->set_handleRect(Rt(handle));
    sb->set_size(0.5f);  // the handle is 100 px and travels 100 px
    Frame();
    // Centred on 225, the handle starts at 175, which is 75 of its 100 px of travel, so the value
    // is 0.75. The anchors are fractions of the whole 200 px bar: 75 / 200 = 0.375 and 175 / 200 =
    // 0.875.
    Tap(225, 110);  // outside the handle: its centre comes under the pointer
    EXPECT_NEAR(sb->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(Rt(handle)->anchorMin().x, 0.375f, 1e-5f);
    EXPECT_NEAR(Rt(handle)->anchorMax().x, 0.875f, 1e-5f);
    // Setting the steps moves the present value at once: 0.75 lies midway between 0.5 and 1 and
    // goes up. Likewise 0.3 is nearer to 0.5 than to 0.
    sb->set_steps(3);  // 0, 0.5, 1
    EXPECT_NEAR(sb->value(), 1.0f, 1e-4f);
    sb->set_value(0.3f);
    EXPECT_NEAR(sb->value(), 0.5f, 1e-4f);
}

TEST_F(ControlsTest, BadValuesAreRefused) {
    SceneObject* root = nullptr;
    Slider* s = MakeSlider(root);
    s->set_value(0.4f);
    // NaN and infinity are ignored, so both the value and the old minimum stay as they were.
    s->set_value(std::nanf(""));
    s->set_minValue(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(s->value(), 0.4f);
    s->set_maxValue(-1);  // min above max: the value is clamped between them
    EXPECT_FLOAT_EQ(s->value(), 0);
    // Normalized 1 means the maximum even when that is the lower end: 0 + 1 * (-1 - 0) = -1.
    s->set_normalizedValue(1);
    EXPECT_FLOAT_EQ(s->value(), -1);
}

TEST_F(ControlsTest, CopiesPointAtTheirOwnParts) {
    SceneObject* root = nullptr;
    Slider* s = MakeSlider(root);
    auto* t = root->AddComponent<Toggle>();
    SceneObject* mark = Box("mark", root, 0, 0, 5, 5);
    t->set_checkmark(mark->GetComponent<Graphic>());
    s->set_targetGraphic(root->GetComponent<Graphic>());
    // Links to parts inside the copied tree must lead to the matching parts of the copy. A link
    // still leading to the source would let the copy move the original's handle, which the last
    // lines check.
    SceneObject* copy = Instantiate(root, canvas->transform());
    auto* cs = copy->GetComponent<Slider>();
    auto* ct = copy->GetComponent<Toggle>();
    ASSERT_NE(cs, nullptr);
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(cs->fillRect(), copy->transform()->Find("fill"));
    EXPECT_EQ(cs->handleRect(), copy->transform()->Find("handle"));
    EXPECT_EQ(cs->targetGraphic(), copy->GetComponent<Graphic>());
    EXPECT_EQ(ct->checkmark()->sceneObject(), copy->transform()->Find("mark")->sceneObject());
    // Moving the copy leaves the original alone.
    cs->set_value(1);
    auto* originalHandle = static_cast<RectTransform*>(root->transform()->Find("handle"));
    EXPECT_FLOAT_EQ(originalHandle->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(cs->handleRect()->anchorMin().x, 1);
}

}  // namespace
}  // namespace engine::ui
