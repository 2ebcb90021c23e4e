#pragma once
// DebugView: the tuning panel of the touch orbit camera in the developer test scenes. Each tuned
// value has a text input and a slider; a slider writes its value as text into its input, and the
// input applies it. Not script-facing; main thread only.
#include <string>

#include "camera/orbit/third_camera.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace vorne {

class DebugView : public engine::Cloneable<DebugView> {
public:
    using Input = engine::Ref<engine::ui::EntryField>;
    using Bar = engine::Ref<engine::ui::Slider>;
    static constexpr float kMaxAngleCap = 90;

    Input txtFov, txtMaxDistance, txtMinDistance, txtMaxAngle, txtMinAngle, txtScrollSpeed, txtVRotateSpeed,
        txtHRotateSpeed, txtPosX, txtPosY, txtPosZ, txtRotateX, txtRotateY, txtRotateZ;
    Bar sliderFov, sliderMaxDistance, sliderMinDistance, sliderMaxAngle, sliderMinAngle, sliderScrollSpeed,
        sliderVRotateSpeed, sliderHSpeed, sliderPosX, sliderPosY, sliderPosZ, sliderRotateX, sliderRotateY,
        sliderRotateZ;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<ThirdCamera> thirdCamera;
    engine::Ref<engine::Camera> camera;
    engine::Vector3 initEular{30, 0, 0};
    engine::Vector3 initOffsetPos{0, 3, -5};

    void OnBtnClose();
    void Start() override;

    // The text as a number; empty reads 0, anything else that is not a number throws
    // engine::FormatError.
    static float ReadNumber(const std::string& text);

private:
    // Follow off, `set` the orbit camera's value, follow back to the toggle's state.
    template <class F>
    void Tune(const std::string& text, F set);
    bool ToggleOn() const;

    void ApplyFov(float v);
    void ApplyPos(int axis, const std::string& text);
    void ApplyRot(int axis, const std::string& text);
};

}  // namespace vorne
