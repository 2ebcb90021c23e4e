/*
 * Binds a panel of inputs and sliders to the live values of the main camera and its orbit
 * component. Start finds both components, shows their current values, and only then attaches the
 * handlers. From there a slider change becomes text in the paired input, whose handler parses it
 * with ReadNumber and writes the result, mostly through Tune, which holds player following off
 * during the write. Position and rotation edits also update the panel's own vectors, which supply
 * the axes that were not edited.
 */
#include "devtools/debug_view.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"

namespace vorne {

using engine::Vector3;

// Trims surrounding whitespace, then requires the rest to be one finite number: " +2.5 " gives
// 2.5, while "2.5x" throws because parsing stops before the end.
float DebugView::ReadNumber(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e) return 0;
    const char* first = text.data() + b;
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    float v = 0;
    auto [end, ec] = std::from_chars(first, text.data() + e, v);
    // std::from_chars also reads "inf" and "nan" successfully; the finite check keeps them out of
    // the camera's values.
    if (ec != std::errc() || end != text.data() + e || !std::isfinite(v))
        throw engine::FormatError("DebugView: \"" + text + "\" is not a number");
    return v;
}

void DebugView::OnBtnClose() { engine::Object::DestroyNow(sceneObject()); }

// A missing toggle counts as off, so Tune then leaves following off.
bool DebugView::ToggleOn() const {
    engine::ui::Toggle* t = toggle.get();
    return t && t->isOn();
}

// Without an orbit camera this returns before the text is parsed, so even malformed text is
// ignored. The body can live in this source file because the template is private and its uses are
// here.
template <class F>
void DebugView::Tune(const std::string& text, F set) {
    ThirdCamera* orbit = thirdCamera.get();
    if (!orbit) return;
    orbit->set_isFollowPlayer(false);
    float v = ReadNumber(text);
    set(*orbit, v);
    orbit->set_isFollowPlayer(ToggleOn());
}

void DebugView::ApplyFov(float v) {
    if (engine::Camera* c = camera.get()) c->set_fieldOfView(v);
}

// Replaces one axis (0 is x, 1 is y, anything else z) and hands on the whole vector: axis 1 with
// "4" turns the default (0, 3, -5) into (0, 4, -5). The camera is placed directly as well, while
// Tune has following switched off.
void DebugView::ApplyPos(int axis, const std::string& text) {
    Tune(text, [&](ThirdCamera& orbit, float v) {
        (axis == 0 ? initOffsetPos.x : axis == 1 ? initOffsetPos.y : initOffsetPos.z) = v;
        if (engine::Camera* c = camera.get()) c->transform()->set_position(initOffsetPos);
        orbit.initOffsetPosition = initOffsetPos;
    });
}

void DebugView::ApplyRot(int axis, const std::string& text) {
    Tune(text, [&](ThirdCamera& orbit, float v) {
        (axis == 0 ? initEular.x : axis == 1 ? initEular.y : initEular.z) = v;
        if (engine::Camera* c = camera.get()) c->transform()->set_euler(initEular);
        orbit.initEular = initEular;
    });
}

void DebugView::Start() {
    engine::SceneObject* main = engine::SceneObject::FindWithTag(engine::Camera::kMainTag);
    if (!main) {
        engine::Log::Error("DebugView: no object tagged MainCamera");
        return;
    }
    thirdCamera = engine::Ref<ThirdCamera>(main->GetComponent<ThirdCamera>());
    camera = engine::Ref<engine::Camera>(main->GetComponent<engine::Camera>());
    ThirdCamera* orbit = thirdCamera.get();
    engine::Camera* cam = camera.get();
    // Both components are required; returning here leaves the panel unfilled and without handlers.
    if (!orbit || !cam) {
        engine::Log::Error("DebugView: the main camera has no orbit camera or no camera");
        return;
    }
    using engine::ToText;
    // Every input and slider is filled before its handler goes on, so filling applies nothing.
    auto fill = [](const Input& in, const Bar& bar, const std::string& text, float value) {
        if (auto* i = in.get()) i->set_text(text);
        if (auto* s = bar.get()) s->SetValueQuietly(value);
    };
    // Pairs an input with its slider. If the input is missing, the slider gets no handler either,
    // since it has nowhere to write its text. The slider's handler holds a reference that it
    // checks on each change instead of a raw pointer.
    auto link = [this](const Input& in, const Bar& bar, std::function<void(const std::string&)> apply) {
        engine::ui::EntryField* i = in.get();
        if (!i) return;
        i->onValueChanged.Add(std::move(apply));
        if (auto* s = bar.get()) {
            Input target = in;
            s->onValueChanged.Add([target](float v) {
                if (auto* t = target.get()) t->set_text(engine::ToText(v));
            });
        }
    };
    Vector3 p = cam->transform()->position(), e = cam->transform()->euler();
    fill(txtFov, sliderFov, ToText(cam->fieldOfView()), cam->fieldOfView());
    fill(txtMaxDistance, sliderMaxDistance, ToText(orbit->maxDistance), orbit->maxDistance);
    fill(txtMinDistance, sliderMinDistance, ToText(orbit->minDistance), orbit->minDistance);
    fill(txtMaxAngle, sliderMaxAngle, ToText(orbit->maxAngle), orbit->maxAngle);
    fill(txtMinAngle, sliderMinAngle, ToText(orbit->minAngle), orbit->minAngle);
    fill(txtScrollSpeed, sliderScrollSpeed, ToText(orbit->scrollSpeed), orbit->scrollSpeed);
    fill(txtVRotateSpeed, sliderVRotateSpeed, ToText(orbit->VerticalRotateSpeed), orbit->VerticalRotateSpeed);
    fill(txtHRotateSpeed, sliderHSpeed, ToText(orbit->HorizontalRotateSpeed), orbit->HorizontalRotateSpeed);
    // These six texts are literals that repeat the header's defaults for initOffsetPos and
    // initEular, so a change to those defaults must be made here too. The sliders start from the
    // camera's current transform instead.
    fill(txtPosX, sliderPosX, "0", p.x);
    fill(txtPosY, sliderPosY, "3", p.y);
    fill(txtPosZ, sliderPosZ, "-5", p.z);
    fill(txtRotateX, sliderRotateX, "30", e.x);
    fill(txtRotateY, sliderRotateY, "0", e.y);
    fill(txtRotateZ, sliderRotateZ, "0", e.z);
    if (auto* t = toggle.get()) t->set_isOn(orbit->isFollowPlayer());

    // The field of view belongs to the camera, not the orbit component, so it bypasses Tune and
    // leaves following untouched.
    link(txtFov, sliderFov, [this](const std::string& s) { ApplyFov(ReadNumber(s)); });
    link(txtMaxDistance, sliderMaxDistance, [this](const std::string& s) { Tune(s, [](ThirdCamera& o, float v) { o.maxDistance = v; }); });
    link(txtMinDistance, sliderMinDistance, [this](const std::string& s) { Tune(s, [](ThirdCamera& o, float v) { o.minDistance = v; }); });
    link(txtMaxAngle, sliderMaxAngle, [this](const std::string& s) {
        // Limits the stored angle, not the displayed text: entering 120 stores 90.
        Tune(s, [](ThirdCamera& o, float v) { o.maxAngle = std::min(v, kMaxAngleCap); });
    });
    link(txtMinAngle, sliderMinAngle, [this](const std::string& s) { Tune(s, [](ThirdCamera& o, float v) { o.minAngle = v; }); });
    link(txtScrollSpeed, sliderScrollSpeed, [this](const std::string& s) { Tune(s, [](ThirdCamera& o, float v) { o.scrollSpeed = v; }); });
    link(txtVRotateSpeed, sliderVRotateSpeed, [this](const std::string& s) {
        Tune(s, [](ThirdCamera& o, float v) { o.VerticalRotateSpeed = v; });
    });
    link(txtHRotateSpeed, sliderHSpeed, [this](const std::string& s) {
        Tune(s, [](ThirdCamera& o, float v) { o.HorizontalRotateSpeed = v; });
    });
    link(txtPosX, sliderPosX, [this](const std::string& s) { ApplyPos(0, s); });
    link(txtPosY, sliderPosY, [this](const std::string& s) { ApplyPos(1, s); });
    link(txtPosZ, sliderPosZ, [this](const std::string& s) { ApplyPos(2, s); });
    link(txtRotateX, sliderRotateX, [this](const std::string& s) { ApplyRot(0, s); });
    link(txtRotateY, sliderRotateY, [this](const std::string& s) { ApplyRot(1, s); });
    link(txtRotateZ, sliderRotateZ, [this](const std::string& s) { ApplyRot(2, s); });
    if (auto* t = toggle.get()) {
        engine::Ref<ThirdCamera> o = thirdCamera;
        t->onValueChanged.Add([o](bool on) {
            if (ThirdCamera* c = o.get()) c->set_isFollowPlayer(on);
        });
    }

    // The panel's starting angles and offset are assigned first so that they are in place when the
    // two Init calls run.
    orbit->initEular = initEular;
    orbit->initOffsetPosition = initOffsetPos;
    orbit->InitCamera();
    orbit->InitPlayer();
}

}  // namespace vorne
