/*
 * Switches the layoutGo object on at start and off at deactivation, if set.
 */
#include "ui/launcher/start_view_ctr.h"

namespace vorne {

void StartViewCtr::Start() {
    if (engine::SceneObject* go = layoutGo.get()) go->SetActive(true);
}

void StartViewCtr::OnDeactivated() {
    if (engine::SceneObject* go = layoutGo.get()) go->SetActive(false);
}

}  // namespace vorne
