#pragma once
// CreateRoleCameraViewer: the role-creation screen's viewer. It moves and turns its child
// "Camera" between nine presets. Main thread only.
#include <array>
#include <memory>

#include "camera/viewers/preset_viewer.h"

namespace vorne {

class CreateRoleCameraViewer : public engine::Cloneable<CreateRoleCameraViewer, PresetViewer> {
public:
    enum class ViewTypes { VT1 = 0, VT2, VT3, VT4, VT5, VT6, VT7, VT8, VT9 };
    static constexpr int kViewTypeCount = 9;

    struct Args : PresetArgs {};

    std::shared_ptr<Args> args1 = std::make_shared<Args>();
    std::shared_ptr<Args> args2 = std::make_shared<Args>();
    std::shared_ptr<Args> args3 = std::make_shared<Args>();
    std::shared_ptr<Args> args4 = std::make_shared<Args>();
    std::shared_ptr<Args> args5 = std::make_shared<Args>();
    std::shared_ptr<Args> args6 = std::make_shared<Args>();
    std::shared_ptr<Args> args7 = std::make_shared<Args>();
    std::shared_ptr<Args> args8 = std::make_shared<Args>();
    std::shared_ptr<Args> args9 = std::make_shared<Args>();

    CreateRoleCameraViewer() = default;
    CreateRoleCameraViewer(const CreateRoleCameraViewer&) = default;

    // Jumps to the preset of `type` at once.
    void Set(int type);
    // Finds "Camera" and its camera and records the start state from them.
    void ResetParams();

    void Start() override { ResetParams(); }

    // A copy gets presets of its own.
    void RetargetCopiedReferences(const engine::CopyMap& copies) override {
        PresetViewer::RetargetCopiedReferences(copies);
        if (args1) args1 = std::make_shared<Args>(*args1);
        if (args2) args2 = std::make_shared<Args>(*args2);
        if (args3) args3 = std::make_shared<Args>(*args3);
        if (args4) args4 = std::make_shared<Args>(*args4);
        if (args5) args5 = std::make_shared<Args>(*args5);
        if (args6) args6 = std::make_shared<Args>(*args6);
        if (args7) args7 = std::make_shared<Args>(*args7);
        if (args8) args8 = std::make_shared<Args>(*args8);
        if (args9) args9 = std::make_shared<Args>(*args9);
    }

protected:
    const PresetArgs* PresetOf(int type) const override;
    engine::Transform* Moved() const override { return m_transCamera.get(); }
};

}  // namespace vorne
