#pragma once
// Small tools of the developer test scenes: BornPoint moves the player to its own position,
// ClickDetector logs when a press lands on UI, CheckScene keeps a node and loads the test scene
// named by the "TestSceneName" preference, and NavMeshCleaner holds an editor tool's data.
// Not script-facing; main thread only.
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace vorne {

class BornPoint : public engine::Cloneable<BornPoint> {
public:
    static constexpr const char* kPlayerName = "MainPlayer";

    engine::Vector3 _bornPoint;
    engine::Ref<engine::Transform> player;

    void OnBtnClose();
    void Update() override;

private:
    void MovePlayer();
};

class ClickDetector : public engine::Cloneable<ClickDetector> {
public:
    static constexpr const char* kHitMessage = "点击到UI";
    void Update() override;
};

class CheckScene : public engine::Cloneable<CheckScene> {
public:
    static constexpr const char* kSceneKey = "TestSceneName";
    engine::Ref<engine::SceneObject> DonDestroyNode;
    void Start() override;
};

class NavMeshCleaner : public engine::Cloneable<NavMeshCleaner> {
public:
    std::vector<engine::Vector3> m_WalkablePoint;
    float m_Height = 1;
    float m_Offset = 0;
    int m_MidLayerCount = 3;
};

}  // namespace vorne
