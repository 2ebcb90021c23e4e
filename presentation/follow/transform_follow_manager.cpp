/*
 * Moves follower objects to their targets once per lateUpdate, through small records pooled by
 * type. AddFollowVo takes or creates a record and returns an id; the other calls find the record
 * by that id, and RecoverFollowVo sends it back to the pool. LateUpdate refreshes the camera and
 * runs the virtual Update of each listed record: the plain one adds an offset, the health one can
 * shift toward the camera, and the scaled one builds on that and sets the size from the camera
 * distance.
 */
#include "presentation/follow/transform_follow_manager.h"

#include <cmath>
#include <string>

#include "engine/base/log.h"

namespace vorne {

using engine::Transform;
using engine::Vector3;

std::shared_ptr<TransformFollowManager> TransformFollowManager::mInstance;

// ---- followers ----------------------------------------------------------------------------------

void TransformFollowBase::SetData(int id, Transform* follow, engine::SceneObject* go, Transform* target,
                                  Vector3 offset, bool isLookAtCamera, bool notFollowCameraDirOffest) {
    _id = id;
    _t = follow;
    _go = go;
    _tTarget = target;
    _offset = offset;
    _isLookAtCamera = isLookAtCamera;
    _notFollowCameraDirOffest = notFollowCameraDirOffest;
    // Id 0 marks an idle record, so the reset in RecoverFollowVo also switches following off.
    _isFollow = id != 0;
}

void TransformFollowBase::SetOffset(float x, float y, float z) { _offset = {x, y, z}; }

// Returns null, and so leaves the follower where it is, when following is off, the follower is
// lost or inactive, or the target is gone. The caller may use target only when the result is not
// null.
Transform* TransformFollowBase::Ready(Transform*& target) {
    if (!_isFollow) return nullptr;
    Transform* self = _t.Live("TransformFollowManager", "a follower", "it is skipped until it is recovered");
    if (!self) return nullptr;
    engine::SceneObject* go = _go.get();
    if (!go || !go->activeInTree()) return nullptr;
    target = _tTarget.get();
    return target ? self : nullptr;
}

void TransformFollowBase::Update(const Transform& camera) {
    Transform* target = nullptr;
    Transform* self = Ready(target);
    if (!self) return;
    self->set_position(target->position() + _offset);
    if (_isLookAtCamera) self->LookAt(camera.position());
}

namespace {
float HorizontalLength(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
}  // namespace

void TransformFollowHealth::SetData(int id, Transform* follow, engine::SceneObject* go, Transform* target,
                                    Vector3 offset, bool isLookAtCamera, bool notFollowCameraDirOffest) {
    TransformFollowBase::SetData(id, follow, go, target, offset, isLookAtCamera, notFollowCameraDirOffest);
    // The length ignores y: an offset of (3, 2, 4) gives 5. SetOffset has to recompute it, since
    // Place uses this value instead of x and z when it shifts toward the camera.
    _hDistance = HorizontalLength(offset);
}

void TransformFollowHealth::SetOffset(float x, float y, float z) {
    TransformFollowBase::SetOffset(x, y, z);
    _hDistance = HorizontalLength(_offset);
}

float TransformFollowHealth::Place(const Transform& camera) {
    Transform* target = nullptr;
    Transform* self = Ready(target);
    if (!self) return -1;
    const Vector3 c = camera.position();
    const Vector3 p = target->position();
    const float d = Vector3::Distance(p, c);
    float ox = _offset.x;
    float oz = _offset.z;
    if (!_notFollowCameraDirOffest) {
        ox = c.x - p.x;
        oz = c.z - p.z;
        // d includes the height difference, so a raised camera shortens the shift: with the target
        // at the origin, the camera at (0, 3, 4) and _hDistance 5, d is 5 and the z shift is 4. At
        // d = 0 both parts are already 0 and the division is skipped.
        if (d != 0) {
            ox /= d;
            oz /= d;
        }
        ox *= _hDistance;
        oz *= _hDistance;
    }
    self->set_position({p.x + ox, p.y + _offset.y, p.z + oz});
    if (_isLookAtCamera) self->set_euler(camera.euler());
    return d;
}

void TransformFollowHealth::Update(const Transform& camera) { Place(camera); }

// With the default MAX of 1 and MIN of 2 and f = 100, d = 0.5 gives 0.005, d = 1.5 gives 0.01 and
// d = 4 gives 0.02. The factor MAX / MIN makes the far branch start at the middle value, 0.01 at d
// = 2, so the size does not jump there. MIN must not be 0.
float TransformFollowHealthScale::ScaleAt(float d, float f) const {
    if (!(f > 0)) return 1;
    if (d < MAX_SIZE_DISTANCE) return d / f;
    if (d > MIN_SIZE_DISTANCE) return d / f * (MAX_SIZE_DISTANCE / MIN_SIZE_DISTANCE);
    return MAX_SIZE_DISTANCE / f;
}

void TransformFollowHealthScale::Update(const Transform& camera) {
    const float d = Place(camera);
    // A negative distance means that Place skipped the follower, so its scale is left alone and _t
    // may not be live.
    if (d < 0) return;
    engine::Camera* main = TransformFollowManager::Instance()->MainCamera();
    const float s = ScaleAt(d, main ? main->farClip() : 0);
    _t->set_localScale({s, s, s});
}

// ---- the manager --------------------------------------------------------------------------------

TransformFollowManager::TransformFollowManager() { _followList.reserve(64); }

std::shared_ptr<TransformFollowManager> TransformFollowManager::Instance() {
    if (!mInstance) {
        mInstance = std::make_shared<TransformFollowManager>();
        // The bus keeps the subscription for the whole run; it holds the manager weakly so that a
        // dropped instance is never called.
        std::weak_ptr<TransformFollowManager> weak = mInstance;
        EventManager::Regist(EventEnum::lateUpdate,
                             EventCallback(mInstance.get(), 1,
                                           [weak](const EventArg&) {
                                               if (auto self = weak.lock()) self->LateUpdate();
                                           },
                                           "TransformFollowManager.LateUpdate"));
    }
    return mInstance;
}

engine::Camera* TransformFollowManager::MainCamera() {
    engine::Camera* camera = _camera.get();
    if (!camera) {
        camera = engine::Camera::Main();
        _camera = camera;
        _tCamera = camera ? camera->transform() : nullptr;
    }
    return camera;
}

void TransformFollowManager::set_MainCamera(engine::Camera* camera) {
    _camera = camera;
    _tCamera = camera ? camera->transform() : nullptr;
}

// Ids count up from 1, which leaves 0 to mean failure. A null follower or target still gets a
// record and an id, and Ready then skips it.
int TransformFollowManager::AddFollowVo(int mType, Transform* follow, Transform* target, bool isLookCamera, float x,
                                        float y, float z, bool notFollowCameraDirOffest) {
    if (mType < 0 || mType > 2) {
        engine::Log::Error("TransformFollowManager.AddFollowVo: unsupported follower type " + std::to_string(mType));
        return 0;
    }
    ++_uId;
    std::unique_ptr<TransformFollowBase> vo;
    auto pool = _poolMap.find(mType);
    if (pool != _poolMap.end() && !pool->second.empty()) {
        // The pool key equals the record's _followType, so a pooled record has the class this type
        // needs. The one idle longest is taken first.
        vo = std::move(pool->second.front());
        pool->second.erase(pool->second.begin());
    } else if (mType == 1) {
        vo = std::make_unique<TransformFollowHealth>();
    } else if (mType == 2) {
        vo = std::make_unique<TransformFollowHealthScale>();
    } else {
        vo = std::make_unique<TransformFollowBase>();
    }
    vo->SetData(_uId, follow, follow ? follow->sceneObject() : nullptr, target, {x, y, z}, isLookCamera,
                notFollowCameraDirOffest);
    _followList.push_back(std::move(vo));
    return _uId;
}

TransformFollowBase* TransformFollowManager::Live(int id) const {
    for (const auto& vo : _followList)
        if (vo->_id == id) return vo.get();
    return nullptr;
}

void TransformFollowManager::RecoverFollowVo(int id) {
    for (auto it = _followList.begin(); it != _followList.end(); ++it) {
        if ((*it)->_id != id) continue;
        std::unique_ptr<TransformFollowBase> vo = std::move(*it);
        _followList.erase(it);
        vo->SetData(0, nullptr, nullptr, nullptr, Vector3::zero(), false, false);
        _poolMap[static_cast<int>(vo->_followType)].push_back(std::move(vo));
        // The erase made the iterator invalid, so the loop must not go on.
        return;
    }
}

// Pauses or resumes a follower without giving up its id; while paused it stays where it was.
void TransformFollowManager::SetFollowState(int id, bool isFollow) {
    if (TransformFollowBase* vo = Live(id)) vo->_isFollow = isFollow;
}

void TransformFollowManager::SetOffest(int id, float x, float y, float z) {
    if (TransformFollowBase* vo = Live(id)) vo->SetOffset(x, y, z);
}

void TransformFollowManager::SetGameConstParam(int id, float minDistance, float maxDistance) {
    // An unknown id or a follower of another type makes the cast null, and the call does nothing.
    if (auto* vo = dynamic_cast<TransformFollowHealthScale*>(Live(id))) {
        vo->MIN_SIZE_DISTANCE = minDistance;
        vo->MAX_SIZE_DISTANCE = maxDistance;
    }
}

void TransformFollowManager::LateUpdate() {
    // MainCamera also refreshes _tCamera, so it has to run before the transform is read.
    if (!MainCamera()) return;
    const Transform* camera = _tCamera.get();
    if (!camera) return;
    // Records run in the order they were added, so a follower whose target is itself a follower
    // sees this step's position only if that one was added earlier. Update must not add or recover
    // records, because that would invalidate this loop.
    for (const auto& vo : _followList) vo->Update(*camera);
}

std::size_t TransformFollowManager::PoolCount(EnumTransformFollowType type) const {
    auto it = _poolMap.find(static_cast<int>(type));
    return it == _poolMap.end() ? 0 : it->second.size();
}

}  // namespace vorne
