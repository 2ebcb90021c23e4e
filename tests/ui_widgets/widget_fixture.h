#pragma once
// A screen-space canvas with an event system reading the engine's own touches, a script
// environment with the shell's surface, and a hand-set real-time clock, for the listener and
// widget tests. Script callbacks made by Recorder append a line to the Lua table `calls`.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/device/screen.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace widgets_test {

using engine::SceneObject;

inline engine::RectTransform* Rt(SceneObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// An element with a plain rectangle graphic at (x, y, w, h) from its parent's lower-left corner.
inline SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h,
                        bool graphic = true) {
    SceneObject* go = engine::ui::CreateElement(name, parent->transform());
    engine::RectTransform* rt = Rt(go);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({w, h});
    rt->set_anchoredPosition({x, y});
    if (graphic) go->AddComponent<engine::ui::ColorRect>();
    return go;
}

class WidgetTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        clock.Set(100);
        engine::Time::SetClockSource(&clock);
        vorne::RegisterShellBindings(env);
        env.RunChunk(R"(
            calls = {}
            function rec(name)
                return function(a, b)
                    local s = name
                    if type(a) == 'number' then s = s .. '(' .. string.format('%g', a) .. (type(b) == 'number' and (',' .. string.format('%g', b)) or '') .. ')' end
                    calls[#calls + 1] = s
                end
            end)",
                     "fixture");
        SceneObject* es = SceneObject::Create("events");
        system = es->AddComponent<engine::ui::EventSystem>();
        module = es->AddComponent<engine::ui::PointerInput>();
        canvas = engine::ui::CreateElement("canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasRaycaster>();
    }
    void TearDown() override {
        engine::Time::SetClockSource(nullptr);
        engine::Screen::Reset();
    }

    // A script callback that records `name` (and its two numbers, when it gets numbers).
    script::Function Recorder(const std::string& name) {
        env.RunChunk("__made = rec('" + name + "')", "recorder");
        return env.Global().Get<script::Function>("__made");
    }
    std::vector<std::string> Calls() {
        script::Table t = env.Global().Get<script::Table>("calls");
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(static_cast<int>(i)));
        return out;
    }
    void ClearCalls() { env.RunChunk("calls = {}", "clear"); }

    void Tap(float x, float y) {
        Begin(x, y);
        End(x, y);
    }

    engine::ManualClock clock;
    script::Env env;
    engine::ui::EventSystem* system = nullptr;
    engine::ui::PointerInput* module = nullptr;
    SceneObject* canvas = nullptr;
};

}  // namespace widgets_test
