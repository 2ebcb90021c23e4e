/*
 * Supplies six presets to the blend in PresetViewer and applies them to the model anchor instead
 * of the camera.
 */
#include "camera/viewers/fashion_camera_viewer.h"

#include "engine/math/quaternion.h"

namespace vorne {

void FashionCameraViewer::Start() {
    FindCamera();
    // Must come before RecordStart, which reads the start pose from Moved(), that is, from this
    // anchor.
    m_transModel = transform()->Find("modelPos");
    RecordStart();
}

void FashionCameraViewer::Reset(int type) {
    Jump(type);
    ResetModelChildren();
    Apply();
}

// Turns only the direct children; the anchor's own rotation belongs to Apply.
void FashionCameraViewer::ResetModelChildren() {
    engine::Transform* model = m_transModel.get();
    if (!model) return;
    for (engine::Transform* child : model->children()) child->set_localRotation(engine::Quaternion::identity());
}

const PresetArgs* FashionCameraViewer::PresetOf(int type) const {
    const std::shared_ptr<Args>* all[kViewTypeCount] = {&suitArgs, &headwearArgs, &hairArgs,
                                                        &bodyArgs, &backArgs,     &weaponArgs};
    if (type < 0 || type >= kViewTypeCount) return nullptr;
    return all[type]->get();
}

}  // namespace vorne
