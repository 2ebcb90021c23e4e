/*
 * Frame-driven helpers for test scenes. BornPoint searches for the player by name until one turns
 * up, puts it at the stored spawn point, and from then on moves it again when its own transform
 * shifts. ClickDetector casts the start of a press against the UI, and CheckScene marks its node
 * to survive loading before it asks for the next scene.
 */
#include "devtools/born_point.h"

#include <string>

#include "engine/base/log.h"
#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "engine/input/input.h"
#include "engine/navmesh/nav_agent.h"
#include "engine/object/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event.h"

namespace vorne {

void BornPoint::OnBtnClose() { engine::Object::DestroyNow(sceneObject()); }

void BornPoint::MovePlayer() {
    engine::Transform* p = player.get();
    if (!p) return;
    auto* agent = p->sceneObject()->GetComponent<engine::nav::NavAgent>();
    if (!agent) {
        engine::Log::Error("BornPoint: the player " + p->name() + " has no nav-mesh agent");
        return;
    }
    // The agent is off while the position is written, so it isn't driving the transform during the
    // jump.
    agent->set_enabled(false);
    p->set_position(_bornPoint);
    agent->set_enabled(true);
}

void BornPoint::Update() {
    if (!player) {
        engine::SceneObject* found = engine::SceneObject::Find(kPlayerName);
        if (!found) return;
        player = engine::Ref<engine::Transform>(found->transform());
        MovePlayer();
        return;
    }
    engine::Vector3 here = transform()->position();
    // This is a squared length, so 1e-10 means a distance of 1e-5. Storing the point before the
    // move makes one shift teleport the player once.
    if ((here - _bornPoint).lengthSquared() < 1e-10f) return;
    _bornPoint = here;
    MovePlayer();
}

void ClickDetector::Update() {
    engine::Vector2 at;
    if (engine::Application::onPhone()) {
        if (engine::Input::touchCount() < 1) return;
        engine::Touch t = engine::Input::TouchAt(0);
        // Only the landing of a finger counts, so holding it logs nothing more.
        if (t.phase != engine::TouchPhase::Began) return;
        at = t.position;
    } else {
        if (!engine::Input::ButtonPressed(0)) return;
        engine::Vector3 m = engine::Input::mousePosition();
        at = {m.x, m.y};
    }
    engine::ui::EventSystem* system = engine::ui::EventSystem::current();
    if (!system) return;
    engine::ui::PointerEvent event;
    event.position = at;
    if (!system->RaycastAll(event).empty()) engine::Log::Info(kHitMessage);
}

void CheckScene::Start() {
    if (engine::SceneObject* keep = DonDestroyNode.get()) engine::KeepAcrossLoads(keep);
    std::string name = engine::Preferences::GetString(kSceneKey, "");
    engine::Scenes::LoadScene(name);
}

}  // namespace vorne
