#include "presentation/materials/transparent_manager.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/render/renderer.h"

namespace vorne {

std::unordered_map<int, TransparentInfo> TransparentManager::_map;
std::vector<int> TransparentManager::_tmpList;

namespace {

// Writes the clamped alpha to every live material of the fade; false when the fade had materials
// and every one of them is gone (its object was destroyed), so the fade has nothing left to drive.
bool Apply(TransparentInfo& info, float alpha) {
    if (info.mats.empty()) return true;
    const char* type = alpha >= TransparentManager::kOpaqueFrom ? "Opaque" : "Transparent";
    bool any = false;
    for (const auto& ref : info.mats) {
        engine::Material* m = ref.get();
        if (!m) continue;
        any = true;
        m->SetTag("RenderType", type);
        m->SetFloat("_Cutoff", alpha);
    }
    return any;
}

}  // namespace

int TransparentManager::AddTransparent(engine::SceneObject* go, float alphaValue, int alphaType, float speed) {
    if (patches.AddTransparent) return patches.AddTransparent(go, alphaValue, alphaType, speed);
    if (!go || go->IsDestroyed()) return 0;
    int key = go->transform()->instanceId();
    if (_map.contains(key)) return 0;
    TransparentInfo info;
    info.alphaType = alphaType;
    info.curAlphaValue = alphaType == 1 ? 0.0f : 1.0f;
    info.toAlphaValue = alphaValue;
    info.speed = speed;
    std::vector<engine::Material*> mats;
    for (engine::Renderer* r : go->FindAllInSubtree<engine::Renderer>(true)) r->AppendOwnMaterials(mats);
    info.mats.reserve(mats.size());
    for (engine::Material* m : mats)
        if (m) info.mats.emplace_back(m);
    _map.emplace(key, std::move(info));
    return key;
}

int TransparentManager::RemoveTransparent(int key) {
    if (patches.RemoveTransparent) return patches.RemoveTransparent(key);
    return _map.erase(key) ? 1 : 0;
}

void TransparentManager::Update(float delta) {
    if (patches.Update) return patches.Update(delta);
    for (auto& [key, info] : _map) {
        bool finished;
        if (info.alphaType == 1) {
            info.curAlphaValue += info.speed * delta;
            finished = info.curAlphaValue >= 1.0f;
        } else {
            info.curAlphaValue -= info.speed * delta;
            finished = info.curAlphaValue <= 0.0f;
        }
        float c = std::clamp(info.curAlphaValue, 0.0f, 1.0f);
        // A fade whose materials were all destroyed is dropped here rather than left to fail on
        // every later frame.
        if (!Apply(info, c)) finished = true;
        if (finished) _tmpList.push_back(key);
    }
    for (int key : _tmpList) _map.erase(key);
    _tmpList.clear();
}

void TransparentManager::Reset() {
    _map.clear();
    _tmpList.clear();
}

}  // namespace vorne
