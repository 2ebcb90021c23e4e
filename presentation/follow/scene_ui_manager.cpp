/*
 * Fades interface objects by the player's horizontal distance to them, and one interface layer by
 * the camera pitch. Callers register a target with AddSceneUIDis and keep the returned id for
 * removal; each lateUpdate passes the player position to the records, which choose a goal of 0 or
 * 1 and move their alpha toward it. The record's kind decides whether that value goes to a canvas
 * group or to the materials behind a renderer tween. Removed records are cleared and wait on a
 * static free stack per kind.
 */
#include "presentation/follow/scene_ui_manager.h"

#include <string>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/runtime/time.h"

namespace vorne {

using engine::Transform;
using engine::Vector3;

std::shared_ptr<SceneUIManager> SceneUIManager::mInstance;
FreeStack<SceneUIManager::SceneUIInfo> SceneUIManager::_freeCgStack;
FreeStack<SceneUIManager::SceneUIInfo> SceneUIManager::_freeTwStack;

namespace {

// `current` toward `goal` by at most `step`, never past it.
float Toward(float current, float goal, float step) {
    // A step that would reach or pass the goal returns the goal itself: 0.99 toward 1 by 0.016
    // gives exactly 1, so the callers' equality tests can end the fade.
    if (current < goal) return current + step < goal ? current + step : goal;
    return current - step > goal ? current - step : goal;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------

void SceneUIManager::SceneUIInfo::Init(Transform* target, float showRange) {
    _target = target;
    _showRange = showRange;
    // Makes the next OnUpdate set the alpha at once, without a fade, whatever _curAlpha still
    // holds.
    _first = true;
}

void SceneUIManager::SceneUIInfo::Clear() {
    _target = nullptr;
    _showRange = 0;
    _tarAlpha = 0;
    _curAlpha = 0;
    _first = true;
}

void SceneUIManager::SceneUIInfo::OnUpdate(Vector3 player) {
    Transform* target = _target.Live("SceneUIManager", "a scene UI target", "its fade is skipped until it is removed");
    if (!target || !IsValid()) return;
    const Vector3 p = target->position();
    const float dx = p.x - player.x;
    const float dz = p.z - player.z;
    // Height is ignored and squares are compared, so no root is needed: with a range of 3,
    // differences of 2 and 2 give 8 < 9 and the object shows. The bound itself counts as outside.
    _tarAlpha = dx * dx + dz * dz < _showRange * _showRange ? 1.0f : 0.0f;
    if (_first) {
        _first = false;
        _curAlpha = _tarAlpha;
        SetAlpha(_curAlpha);
        return;
    }
    if (_curAlpha == _tarAlpha) return;
    _curAlpha = Toward(_curAlpha, _tarAlpha, engine::Time::frameTime());
    SetAlpha(_curAlpha);
}

void SceneUIManager::SceneUICanvasGroup::Init(Transform* target, float showRange) {
    SceneUIInfo::Init(target, showRange);
    _canvasGroup = target ? target->GetComponent<engine::ui::CanvasGroup>() : nullptr;
}

void SceneUIManager::SceneUICanvasGroup::Release(std::unique_ptr<SceneUIInfo> self) {
    Clear();
    _canvasGroup.reset();
    _freeCgStack.Push(std::move(self));
}

void SceneUIManager::SceneUICanvasGroup::SetAlpha(float alpha) {
    if (engine::ui::CanvasGroup* group = _canvasGroup.get()) group->set_alpha(alpha);
}

void SceneUIManager::SceneUITwRenderer::Init(Transform* target, float showRange) {
    SceneUIInfo::Init(target, showRange);
    _tweenRenderer = target ? target->GetComponent<TweenRendererAlpha>() : nullptr;
}

void SceneUIManager::SceneUITwRenderer::Release(std::unique_ptr<SceneUIInfo> self) {
    Clear();
    _tweenRenderer.reset();
    _freeTwStack.Push(std::move(self));
}

void SceneUIManager::SceneUITwRenderer::SetAlpha(float alpha) {
    TweenRendererAlpha* tween = _tweenRenderer.get();
    if (!tween) return;
    for (const auto& r : tween->mListGraphic) {
        engine::Renderer* renderer = r.get();
        if (!renderer) continue;
        // The renderer appends to the list, so without the clear the materials of earlier
        // renderers would be written again for each later one.
        materials_.clear();
        renderer->AppendOwnMaterials(materials_);
        for (engine::Material* m : materials_)
            if (m) m->SetFloat("_Cutoff", alpha);
    }
}

// ---- the manager --------------------------------------------------------------------------------

SceneUIManager::SceneUIManager() {
    _camera = engine::Camera::Main();
    _tCamera = _camera ? _camera->transform() : nullptr;
}

std::shared_ptr<SceneUIManager> SceneUIManager::Instance() {
    if (!mInstance) {
        mInstance = std::make_shared<SceneUIManager>();
        // The callback holds the manager weakly, so once the last owner lets go the subscription
        // does nothing.
        std::weak_ptr<SceneUIManager> weak = mInstance;
        EventManager::Regist(EventEnum::lateUpdate, EventCallback(mInstance.get(), 1,
                                                                  [weak](const EventArg&) {
                                                                      if (auto self = weak.lock()) self->LateUpdate();
                                                                  },
                                                                  "SceneUIManager.LateUpdate"));
    }
    return mInstance;
}

void SceneUIManager::ResetForTests() {
    mInstance.reset();
    _freeCgStack.Clear();
    _freeTwStack.Clear();
}

void SceneUIManager::SetMaxHideAngel(float angle, Transform* t) {
    _maxHideAngel = angle;
    if (!t) {
        engine::Log::Error("SceneUIManager.SetMaxHideAngel: the layer is null");
        _canvasGroup.reset();
        return;
    }
    engine::SceneObject* go = t->sceneObject();
    engine::ui::CanvasGroup* group = go->GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = go->AddComponent<engine::ui::CanvasGroup>();
    _canvasGroup = group;
    // Starts from the alpha the layer has now, so the first fade does not jump.
    _curAlpha = group ? group->alpha() : 0;
}

std::unique_ptr<SceneUIManager::SceneUIInfo> SceneUIManager::Make(int type) {
    FreeStack<SceneUIInfo>& stack = type == 1 ? _freeCgStack : _freeTwStack;
    if (auto info = stack.Pop()) return info;
    if (type == 1) return std::make_unique<SceneUICanvasGroup>();
    return std::make_unique<SceneUITwRenderer>();
}

// Returns the target's instance id as the handle, or -1 on failure. Adding the same target again
// restarts its fade. If the target lacks the component for the type, the call fails and an earlier
// registration of that target is gone too.
int SceneUIManager::AddSceneUIDis(int type, Transform* target, float showRange) {
    if (type != 1 && type != 2) return -1;
    if (!target) {
        engine::Log::Error("SceneUIManager.AddSceneUIDis: the target is null");
        return -1;
    }
    const int key = target->instanceId();
    std::unique_ptr<SceneUIInfo> info;
    auto it = _map.find(key);
    if (it != _map.end()) {
        info = std::move(it->second);
        _map.erase(it);
        // A target registered again with the other kind gets a record of that kind: reusing the
        // old one would fade the wrong component (or none) under the new type.
        if (info->Kind() != type) {
            // The raw pointer is taken first because the move empties info, through which Release
            // would otherwise be reached. Since info is null afterwards, the code below fetches
            // another record.
            SceneUIInfo* old = info.get();
            old->Release(std::move(info));
        }
    }
    if (!info) info = Make(type);
    info->Init(target, showRange);
    if (!info->IsValid()) {
        SceneUIInfo* record = info.get();
        record->Release(std::move(info));
        return -1;
    }
    // An old entry for this key was erased above, so emplace does insert.
    _map.emplace(key, std::move(info));
    return key;
}

// An unknown id is ignored. The object keeps the alpha it last had.
void SceneUIManager::RemoveSceneUIDis(int id) {
    auto it = _map.find(id);
    if (it == _map.end()) return;
    std::unique_ptr<SceneUIInfo> info = std::move(it->second);
    _map.erase(it);
    SceneUIInfo* record = info.get();
    record->Release(std::move(info));
}

void SceneUIManager::LateUpdate() {
    engine::Camera* camera = _camera.get();
    engine::Transform* tCamera = _tCamera.get();
    engine::ui::CanvasGroup* group = _canvasGroup.get();
    if (_maxHideAngel != 0 && camera && tCamera && group) {
        const float p = tCamera->euler().x;
        // With a limit of 50, a pitch of 60 shows the layer, 40 hides it, and 350 hides it as well
        // because it fails the p < 180 test.
        _tarAlpha = p < 180 && p > _maxHideAngel ? 1.0f : 0.0f;
        if (_curAlpha != _tarAlpha) {
            _curAlpha = Toward(_curAlpha, _tarAlpha, engine::Time::frameTime());
            group->set_alpha(_curAlpha);
        }
    }
    engine::SceneObject* role = _roleMain.get();
    // Without a player the records keep their alpha; the layer fade above has already run.
    if (!role) return;
    const Vector3 player = role->transform()->position();
    for (auto& [key, info] : _map) info->OnUpdate(player);
}

}  // namespace vorne
