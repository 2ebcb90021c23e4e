#pragma once
// TransformFollowManager: moves pooled head-up followers (health bars and the like) to their
// targets on each bus event `lateUpdate`, optionally leaning them toward the camera, turning them
// with it and scaling them with the camera distance. Followers are named by int ids that are
// never reused while the program runs; idle followers wait in a pool per type. Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "presentation/warning/record_book.h"

namespace vorne {

enum class EnumTransformFollowType : int { None = 0, OnlyAngle = 1, AngleAndScale = 2 };

// The plain follower: target position plus offset, optionally looking at the camera.
class TransformFollowBase {
public:
    explicit TransformFollowBase(EnumTransformFollowType type = EnumTransformFollowType::None) : _followType(type) {}
    virtual ~TransformFollowBase() = default;

    bool _notFollowCameraDirOffest = false;
    Watched<engine::Transform> _t;
    engine::Ref<engine::SceneObject> _go;
    engine::Ref<engine::Transform> _tTarget;
    engine::Vector3 _offset;
    bool _isLookAtCamera = false;
    bool _isFollow = false;
    int _id = 0;
    EnumTransformFollowType _followType;

    virtual void SetData(int id, engine::Transform* follow, engine::SceneObject* go, engine::Transform* target,
                         engine::Vector3 offset, bool isLookAtCamera, bool notFollowCameraDirOffest);
    virtual void SetOffset(float x, float y, float z);
    // One late step with the camera's transform.
    virtual void Update(const engine::Transform& camera);

protected:
    // The follower and target when this one moves this step, else null.
    engine::Transform* Ready(engine::Transform*& target);
};

// Leans toward the camera by the offset's horizontal length and copies the camera's angles.
class TransformFollowHealth : public TransformFollowBase {
public:
    TransformFollowHealth() : TransformFollowBase(EnumTransformFollowType::OnlyAngle) {}
    float _hDistance = 0;

    void SetData(int id, engine::Transform* follow, engine::SceneObject* go, engine::Transform* target,
                 engine::Vector3 offset, bool isLookAtCamera, bool notFollowCameraDirOffest) override;
    void SetOffset(float x, float y, float z) override;
    void Update(const engine::Transform& camera) override;

protected:
    explicit TransformFollowHealth(EnumTransformFollowType type) : TransformFollowBase(type) {}
    // Places the follower; the straight distance from its target to the camera, or -1 when it
    // did not move.
    float Place(const engine::Transform& camera);
};

// As the health follower, and scaled so that it keeps its size on screen up close.
class TransformFollowHealthScale : public TransformFollowHealth {
public:
    TransformFollowHealthScale() : TransformFollowHealth(EnumTransformFollowType::AngleAndScale) {}
    float MIN_SIZE_DISTANCE = 2;
    float MAX_SIZE_DISTANCE = 1;

    void Update(const engine::Transform& camera) override;
    // The scale at distance d with the camera's far clip f (f <= 0: no camera, 1).
    float ScaleAt(float d, float f) const;
};

class TransformFollowManager {
public:
    TransformFollowManager();

    static std::shared_ptr<TransformFollowManager> Instance();
    static std::shared_ptr<TransformFollowManager> mInstance;

    // The main camera, looked up again whenever the stored one is missing or destroyed.
    engine::Camera* MainCamera();
    void set_MainCamera(engine::Camera* camera);

    int AddFollowVo(int mType, engine::Transform* follow, engine::Transform* target, bool isLookCamera, float x,
                    float y, float z, bool notFollowCameraDirOffest);
    void RecoverFollowVo(int id);
    void SetFollowState(int id, bool isFollow);
    void SetOffest(int id, float x, float y, float z);
    void SetGameConstParam(int id, float minDistance, float maxDistance);
    void LateUpdate();

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _tCamera;
    std::map<int, std::vector<std::unique_ptr<TransformFollowBase>>> _poolMap;
    std::vector<std::unique_ptr<TransformFollowBase>> _followList;
    int _uId = 0;

    std::size_t PoolCount(EnumTransformFollowType type) const;
    static void ResetForTests() { mInstance.reset(); }

private:
    TransformFollowBase* Live(int id) const;
};

}  // namespace vorne
