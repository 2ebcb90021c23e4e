#pragma once
// A screen-space canvas with an event system whose pointer input reads a script of samples, one
// entry per frame, for the pointer, control and scroll view tests.
#include <deque>
#include <vector>

#include "engine/device/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "tests/support/frame_driver.h"

namespace engine::ui::pointer_testing {

inline RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

inline PointerSample Finger(float x, float y, bool pressed = false, bool released = false) {
    PointerSample s;
    s.id = 0;
    s.position = {x, y};
    s.finger = true;
    s.pressed = pressed;
    s.released = released;
    return s;
}

// An element with a plain rectangle graphic at (x, y, w, h) from its parent's lower-left corner
// (screen pixels when the parent is the canvas).
inline SceneObject* PlacedBox(const char* name, SceneObject* parent, float x, float y, float w, float h) {
    SceneObject* go = CreateElement(name, parent->transform());
    RectTransform* rt = Rt(go);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({w, h});
    rt->set_anchoredPosition({x, y});
    go->AddComponent<ColorRect>();
    return go;
}

class PointerTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        SceneObject* es = SceneObject::Create("events");
        system = es->AddComponent<EventSystem>();
        module = es->AddComponent<PointerInput>();
        module->set_feed([this](std::vector<PointerSample>& out) {
            if (script.empty()) return;
            out = script.front();
            script.pop_front();
        });
        canvas = CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        raycaster = canvas->AddComponent<CanvasRaycaster>();
    }
    void TearDown() override { Screen::Reset(); }

    // Runs one frame per entry of `frames`.
    void Play(const std::vector<std::vector<PointerSample>>& frames) {
        for (const auto& f : frames) {
            script.push_back(f);
            Frame();
        }
    }

    EventSystem* system = nullptr;
    PointerInput* module = nullptr;
    SceneObject* canvas = nullptr;
    CanvasRaycaster* raycaster = nullptr;
    std::deque<std::vector<PointerSample>> script;
};

}  // namespace engine::ui::pointer_testing
