#pragma once
// SceneUIManager: world-space interface objects (names, markers, prompts) fade in while the player
// is near them and out when the player walks away, and one interface layer fades in only while
// the camera looks down steeply. A singleton stepped by the bus event `lateUpdate`; records are
// keyed by the target's instance id (see record_book.h), one free stack per record kind, without
// a cap. Main thread only.
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "presentation/warning/record_book.h"
#include "ui/tween/component_tweens.h"

namespace vorne {

class SceneUIManager {
public:
    class SceneUIInfo {
    public:
        virtual ~SceneUIInfo() = default;
        bool _first = true;
        float _showRange = 0;
        Watched<engine::Transform> _target;
        float _tarAlpha = 0;
        float _curAlpha = 0;

        virtual void Init(engine::Transform* target, float showRange);
        // Clears the record and puts it on its kind's free stack.
        virtual void Release(std::unique_ptr<SceneUIInfo> self) = 0;
        virtual void OnUpdate(engine::Vector3 playerPosition);
        virtual void SetAlpha(float) {}
        virtual bool IsValid() const { return false; }
        // 1 canvas group, 2 renderer tween.
        virtual int Kind() const = 0;

    protected:
        void Clear();
    };

    class SceneUICanvasGroup : public SceneUIInfo {
    public:
        engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
        void Init(engine::Transform* target, float showRange) override;
        void Release(std::unique_ptr<SceneUIInfo> self) override;
        void SetAlpha(float alpha) override;
        bool IsValid() const override { return _canvasGroup.alive(); }
        int Kind() const override { return 1; }
    };

    class SceneUITwRenderer : public SceneUIInfo {
    public:
        engine::Ref<TweenRendererAlpha> _tweenRenderer;
        void Init(engine::Transform* target, float showRange) override;
        void Release(std::unique_ptr<SceneUIInfo> self) override;
        void SetAlpha(float alpha) override;
        bool IsValid() const override { return _tweenRenderer.alive(); }
        int Kind() const override { return 2; }

    private:
        std::vector<engine::Material*> materials_;  // reused by every fade step
    };

    SceneUIManager();
    static std::shared_ptr<SceneUIManager> Instance();
    static std::shared_ptr<SceneUIManager> mInstance;

    float _maxHideAngel = 0;
    float _tarAlpha = 0;
    float _curAlpha = 0;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _tCamera;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<engine::SceneObject> _roleMain;
    std::unordered_map<int, std::unique_ptr<SceneUIInfo>> _map;
    static FreeStack<SceneUIInfo> _freeCgStack;
    static FreeStack<SceneUIInfo> _freeTwStack;

    void SetMaxHideAngel(float angle, engine::Transform* t);
    void AddRoleMain(engine::SceneObject* role) { _roleMain = role; }
    void RemoveRoleMain() { _roleMain.reset(); }
    int AddSceneUIDis(int type, engine::Transform* target, float showRange);
    void RemoveSceneUIDis(int id);
    void LateUpdate();

    static void ResetForTests();

private:
    static std::unique_ptr<SceneUIInfo> Make(int type);
};

}  // namespace vorne
