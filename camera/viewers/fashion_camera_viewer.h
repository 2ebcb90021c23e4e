#pragma once
// FashionCameraViewer: the wardrobe screen's viewer. The camera stays in place; the model anchor
// "modelPos" moves and turns between six presets while the camera's orthographic size zooms, and
// every change of preset puts the model's children back to no turn (undoing a drag-to-rotate).
// Main thread only.
#include <memory>

#include "camera/viewers/preset_viewer.h"

namespace vorne {

class FashionCameraViewer : public engine::Cloneable<FashionCameraViewer, PresetViewer> {
public:
    enum class ViewTypes { Suit = 0, Headwear = 1, Hair = 2, Body = 3, Back = 4, Weapon = 5 };
    static constexpr int kViewTypeCount = 6;

    struct Args : PresetArgs {};

    std::shared_ptr<Args> suitArgs = std::make_shared<Args>();
    std::shared_ptr<Args> headwearArgs = std::make_shared<Args>();
    std::shared_ptr<Args> hairArgs = std::make_shared<Args>();
    std::shared_ptr<Args> bodyArgs = std::make_shared<Args>();
    std::shared_ptr<Args> backArgs = std::make_shared<Args>();
    std::shared_ptr<Args> weaponArgs = std::make_shared<Args>();
    engine::Ref<engine::Transform> m_transModel;

    FashionCameraViewer() = default;
    FashionCameraViewer(const FashionCameraViewer&) = default;

    // Jumps to the preset of `type` at once, the model's children back to no turn.
    void Reset(int type);

    void Start() override;

    // A copy gets presets of its own.
    void RetargetCopiedReferences(const engine::CopyMap& copies) override {
        PresetViewer::RetargetCopiedReferences(copies);
        if (suitArgs) suitArgs = std::make_shared<Args>(*suitArgs);
        if (headwearArgs) headwearArgs = std::make_shared<Args>(*headwearArgs);
        if (hairArgs) hairArgs = std::make_shared<Args>(*hairArgs);
        if (bodyArgs) bodyArgs = std::make_shared<Args>(*bodyArgs);
        if (backArgs) backArgs = std::make_shared<Args>(*backArgs);
        if (weaponArgs) weaponArgs = std::make_shared<Args>(*weaponArgs);
        m_transModel = engine::Retarget(copies, m_transModel);
    }

protected:
    const PresetArgs* PresetOf(int type) const override;
    engine::Transform* Moved() const override { return m_transModel.get(); }
    void OnTransition() override { ResetModelChildren(); }

private:
    void ResetModelChildren();
};

}  // namespace vorne
