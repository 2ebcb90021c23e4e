// Pointer gestures decoded from bytes, over a small fixed screen (a button, a toggle, a slider, a
// scroll view with a draggable row inside): never a crash, and the controls' values stay in range.
//
// Three bytes per step: an op byte (low 2 bits: the pointer, fingers 0-2 or the left mouse button;
// bits 2-4: move, press, release, tap, scroll, vanish, destroy the button, flip the slider's
// object; bit 5: end the frame here) and the screen x and y (times 5 and 3).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/device/screen.h"
#include "engine/runtime/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace {

using namespace engine;
using namespace engine::ui;

RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// Anchors and pivot sit at the lower left corner, so x and y are the distance from the parent's
// lower left corner to the box's own.
SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h) {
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

struct Stage {
    std::unique_ptr<Player> player;
    PointerInput* module = nullptr;
    SceneObject* canvas = nullptr;
    // Inputs can destroy the button, so it is held by a Ref that is tested before use. The other
    // controls are reached the same way.
    Ref<SceneObject> button;
    Ref<Slider> slider;
    Ref<ScrollView> scroll;
    Ref<Toggle> toggle;
    std::vector<PointerSample> frame;

    void MakeButton() {
        SceneObject* b = Box("button", canvas, 50, 50, 200, 100);
        b->AddComponent<Button>()->onClick.Add([] {});
        button = b;
    }

    Stage() {
        engine::Screen::SetSize(1280, 720);
        player = std::make_unique<Player>();
        SceneObject* es = SceneObject::Create("events");
        es->AddComponent<EventSystem>();
        module = es->AddComponent<PointerInput>();
        // The lambda keeps this and copies frame whenever the module asks for samples, so the
        // Stage must stay at one address and frame must be filled before Step.
        module->set_feed([this](std::vector<PointerSample>& out) { out = frame; });
        canvas = CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasRaycaster>();
        player->Step(1 / 30.0f);
        MakeButton();
        SceneObject* t = Box("toggle", canvas, 300, 50, 100, 100);
        toggle = t->AddComponent<Toggle>();
        SceneObject* s = Box("slider", canvas, 450, 50, 300, 60);
        Slider* sl = s->AddComponent<Slider>();
        SceneObject* fill = CreateElement("fill", s->transform());
        fill->AddComponent<ColorRect>();
        SceneObject* handle = CreateElement("handle", s->transform());
        handle->AddComponent<ColorRect>();
        Rt(handle)->set_sizeDelta({20, 0});
        sl->set_fillRect(Rt(fill));
        sl->set_handleRect(Rt(handle));
        // The value check at the end of each input uses the same limits, -5 and 5, so change them
        // together.
        sl->set_minValue(-5);
        sl->set_maxValue(5);
        slider = sl;
        SceneObject* view = Box("view", canvas, 300, 250, 400, 400);
        // The content is 1200 high in a view of 400. At y = -800 its top edge meets the view's
        // (-800 + 1200 = 400), and the row at 900 shows at 100 inside the view.
        SceneObject* content = Box("content", view, 0, -800, 400, 1200);
        SceneObject* row = Box("row", content, 20, 900, 360, 80);
        row->AddComponent<Button>();
        ScrollView* sv = view->AddComponent<ScrollView>();
        sv->set_content(Rt(content));
        scroll = sv;
        player->Step(1 / 30.0f);
    }
};

Stage& TheStage() {
    static Stage* s = new Stage();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 3 * 512) return 0;
    Stage& s = TheStage();
    s.frame.clear();
    int frames = 0;
    for (size_t i = 0; i + 2 < size; i += 3) {
        // For example 0x27 is the mouse (low bits 3), a press (0x27 >> 2 & 7 = 1) and the end of
        // the frame (0x20 is set). Without that last bit, samples gather, and one pointer can
        // appear several times in a frame.
        uint8_t op = data[i];
        PointerSample p;
        int who = op & 3;
        p.id = who == 3 ? -1 : who;
        p.finger = who != 3;
        // x reaches 1275 and y reaches 765 on a 1280 by 720 screen, so y bytes above 240 point
        // outside it.
        p.position = {static_cast<float>(data[i + 1]) * 5, static_cast<float>(data[i + 2]) * 3};
        switch ((op >> 2) & 7) {
            case 0: break;
            case 1: p.pressed = true; break;
            case 2: p.released = true; break;
            case 3: p.pressed = p.released = true; break;
            // The position bytes serve again as signed amounts: 0xFF and 0x02 scroll by (-1, 2) at
            // (1275, 6).
            case 4: p.scroll = {static_cast<float>(static_cast<int8_t>(data[i + 1])), static_cast<float>(static_cast<int8_t>(data[i + 2]))}; break;
            case 5: p.id = -100; break;  // not reported this frame
            case 6:
                if (s.button) {
                    // Destroys at once, possibly while a pointer is holding the button. The Ref
                    // then tests as empty, so the next such step builds a new one.
                    Object::DestroyNow(s.button.get());
                } else {
                    s.MakeButton();
                }
                p.id = -100;
                break;
            case 7:
                if (s.slider) s.slider->sceneObject()->SetActive(!s.slider->sceneObject()->activeOwn());
                p.id = -100;
                break;
        }
        if (p.id != -100) s.frame.push_back(p);
        if (op & 0x20) {
            s.player->Step(1 / 30.0f);
            s.frame.clear();
            ++frames;
        }
    }
    // Delivers the samples gathered since the last ended frame.
    s.player->Step(1 / 30.0f);
    s.frame.clear();
    s.player->Step(1 / 30.0f);  // every finger vanishes
    if (Slider* sl = s.slider.get()) {
        // Written as a negated range because NaN fails both comparisons; testing for below -5 or
        // above 5 would let it through.
        if (!(sl->value() >= -5 && sl->value() <= 5)) std::abort();
    }
    if (ScrollView* sv = s.scroll.get()) {
        Vector2 c = sv->content()->anchoredPosition();
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) std::abort();
        Vector2 n = sv->normalizedPosition();
        if (!std::isfinite(n.x) || !std::isfinite(n.y)) std::abort();
    }
    // Start the next input from rest.
    s.module->ReleaseAll();
    // The stage outlives the input, so leftover motion or scroll offset would carry into the next
    // one and a failure might not repeat from its input alone.
    if (ScrollView* sv = s.scroll.get()) {
        sv->StopMoving();
        sv->set_normalizedPosition({0, 1});
    }
    (void)frames;
    return 0;
}
