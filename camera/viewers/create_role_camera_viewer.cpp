/*
 * Supplies nine presets to the blend in PresetViewer; Set shows one within the call, and
 * ResetParams makes the camera's present pose the base for later offsets.
 */
#include "camera/viewers/create_role_camera_viewer.h"

namespace vorne {

void CreateRoleCameraViewer::Set(int type) {
    Jump(type);
    Apply();
}

void CreateRoleCameraViewer::ResetParams() {
    FindCamera();
    RecordStart();
}

const PresetArgs* CreateRoleCameraViewer::PresetOf(int type) const {
    const std::shared_ptr<Args>* all[kViewTypeCount] = {&args1, &args2, &args3, &args4, &args5,
                                                        &args6, &args7, &args8, &args9};
    if (type < 0 || type >= kViewTypeCount) return nullptr;
    return all[type]->get();
}

}  // namespace vorne
