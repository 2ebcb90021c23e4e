// GameUtility: platform, pointer and scene queries.
#include <string>

#include "core/util/game_utility.h"
#include "core/util/game_utility_io.h"
#include "engine/device/application.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace vorne {

std::string GameUtility::GetPlatform() {
    if (patches.GetPlatform) return patches.GetPlatform();
    switch (engine::Application::platform()) {
        case engine::HostPlatform::Ios: return "IOS";
        case engine::HostPlatform::Android: return "Android";
        default: return "Windows";
    }
}

bool GameUtility::IsMobile() {
    if (patches.IsMobile) return patches.IsMobile();
    return engine::Application::onPhone();
}

int GameUtility::GetInternet() {
    if (patches.GetInternet) return patches.GetInternet();
    return static_cast<int>(engine::Application::networkReach());
}

void GameUtility::NeverSleep() {
    if (patches.NeverSleep) return patches.NeverSleep();
    engine::Screen::set_sleepAfter(-1);
}

// The engine stand-in has no UI event system yet, so no pointer is ever over a UI element.
bool GameUtility::IsPointerOverGameObject() {
    if (patches.IsPointerOverGameObject) return patches.IsPointerOverGameObject();
    return false;
}

bool GameUtility::GetPointerOverGameObject(engine::SceneObject*& pressObject) {
    pressObject = nullptr;
    if (patches.GetPointerOverGameObject) return patches.GetPointerOverGameObject(pressObject);
    if (!IsPointerOverGameObject()) return false;
    // The raycast against the UI needs the event system the stand-in lacks: no hit.
    return false;
}

engine::Transform* GameUtility::FindChildRecursion(engine::Transform* parent, const std::string& name) {
    if (patches.FindChildRecursion) return patches.FindChildRecursion(parent, name);
    if (!parent) return nullptr;
    // Each child's own name before its subtree, a whole subtree before the next sibling.
    for (engine::Transform* child : parent->children()) {
        if (!child) continue;
        if (child->name() == name) return child;
        if (engine::Transform* found = FindChildRecursion(child, name)) return found;
    }
    return nullptr;
}

std::optional<std::string> GameUtility::FullPathToAssetPath(const std::string& full_path) {
    if (patches.FullPathToAssetPath) return patches.FullPathToAssetPath(full_path);
    const std::string path = FormatToVornePath(full_path);
    const std::string data = engine::Application::dataFolder();
    if (path.compare(0, data.size(), data) != 0) return std::nullopt;
    std::string rest;
    if (data.empty()) {
        rest = path;
    } else {
        for (std::size_t i = 0; i < path.size();) {
            if (path.compare(i, data.size(), data) == 0) {
                i += data.size();
            } else {
                rest += path[i++];
            }
        }
    }
    return AssetsFolderName + rest;
}

}  // namespace vorne
