#include "core/util/path_and_skeleton_tools.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/exception.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/skeleton/skeleton_image.h"
#include "engine/skeleton/skeleton_model.h"
#include "engine/tween/tween_path.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

using engine::Transform;
using engine::Vector3;
using engine::tween::TweenHandle;

float MalvoTool::_pointCount = MalvoTool::kDefaultPointCount;

namespace {

struct PathEntry {
    engine::Ref<Transform> trans;
    TweenHandle tween;
};

// Keyed by instance id rather than by pointer: ids are never reused, so a transform freed and a
// new one made at the same address cannot inherit an entry.
std::unordered_map<int, PathEntry>& Paths() {
    static std::unordered_map<int, PathEntry> paths;
    return paths;
}

// A tween whose transform was destroyed ends silently, without its completion, so its entry
// would stay forever; drop such entries (and any other that no longer runs) whenever we look.
void Prune() {
    auto& paths = Paths();
    for (auto it = paths.begin(); it != paths.end();) {
        if (!it->second.trans || !it->second.tween.alive())
            it = paths.erase(it);
        else
            ++it;
    }
}

Transform* Require(Transform* trans, const char* what) {
    if (!trans || trans->IsDestroyed()) throw engine::NullObjectError(std::string(what) + ": transform is null");
    return trans;
}

engine::skeleton::SkeletonImage* Require(engine::skeleton::SkeletonImage* g, const char* what) {
    if (!g || g->IsDestroyed()) throw engine::NullObjectError(std::string(what) + ": skeleton graphic is null");
    return g;
}

}  // namespace

float MalvoTool::EffectivePointCount() {
    const float n = _pointCount;
    if (std::isnan(n)) return kDefaultPointCount;
    if (n < kMinPointCount) return kMinPointCount;
    if (n > kMaxPointCount) return kMaxPointCount;
    return n;
}

Vector3 MalvoTool::Bezier2(Vector3 startPos, Vector3 controlPos, Vector3 endPos, float t) {
    const float u = 1.0f - t;
    return startPos * (u * u) + controlPos * (2.0f * t * u) + endPos * (t * t);
}

void MalvoTool::DOPath(Transform* trans, Vector3 midPos, Vector3 endPos, float time) {
    Require(trans, "MalvoTool.DOPath");
    const float count = EffectivePointCount();
    const Vector3 start = trans->position();
    // The start itself is left out: the tween starts from where the transform stands. A whole
    // count ends exactly on endPos (t = count / count).
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 1; static_cast<float>(i) <= count; ++i)
        points.push_back(Bezier2(start, midPos, endPos, static_cast<float>(i) / count));
    StartPath(trans, points, time);
}

void MalvoTool::DOPathNode(Transform* trans, std::span<const Vector3> nodes, float time) {
    Require(trans, "MalvoTool.DOPathNode");
    StartPath(trans, nodes, time);
}

void MalvoTool::StartPath(Transform* trans, std::span<const Vector3> waypoints, float time) {
    Prune();
    TweenHandle tween = engine::tween::MoveAlong(trans, waypoints, time, engine::tween::PathShape::CatmullRom,
                                                 engine::tween::TweenPath::kDefaultResolution);
    const int id = trans->instanceId();
    // An older tween of the same transform keeps running; when it arrives it must only forget
    // itself, not the newer tween that took its place.
    tween.set_onDone([id, tween] {
        auto& paths = Paths();
        auto it = paths.find(id);
        if (it != paths.end() && it->second.tween == tween) paths.erase(it);
    });
    Paths()[id] = PathEntry{trans, tween};
}

void MalvoTool::ClearMalvo(Transform* trans) {
    Require(trans, "MalvoTool.ClearMalvo");
    auto& paths = Paths();
    auto it = paths.find(trans->instanceId());
    if (it == paths.end()) return;
    TweenHandle tween = it->second.tween;
    paths.erase(it);
    tween.Kill();
}

TweenHandle MalvoTool::RunningPath(const Transform* trans) {
    if (!trans) return {};
    Prune();
    auto it = Paths().find(trans->instanceId());
    return it == Paths().end() ? TweenHandle{} : it->second.tween;
}

std::size_t MalvoTool::RememberedCount() {
    Prune();
    return Paths().size();
}

void MalvoTool::Reset() {
    Paths().clear();
    _pointCount = kDefaultPointCount;
}

void BexonTool::Play(engine::skeleton::SkeletonImage* graphic, std::string_view aniName, bool loop) {
    Require(graphic, "BexonTool.Play")->tracks().Play(0, aniName, loop);
}

void BexonTool::StopCurrentPlay(engine::skeleton::SkeletonImage* graphic) {
    if (auto* entry = Require(graphic, "BexonTool.StopCurrentPlay")->tracks().current(0)) entry->set_timeScale(0);
}

void BexonTool::ResumeCurrentPlay(engine::skeleton::SkeletonImage* graphic) {
    if (auto* entry = Require(graphic, "BexonTool.ResumeCurrentPlay")->tracks().current(0)) entry->set_timeScale(1);
}

engine::skeleton::SkeletonImage* BexonTool::LoadBexonAnimationFromResource(engine::skeleton::SkeletonModel* data,
                                                                           engine::Material* material,
                                                                           Transform* parent) {
    if (!data || data->IsDestroyed()) return nullptr;
    auto* image = engine::skeleton::SkeletonImage::Create(data, material, parent);
    if (!image) return nullptr;
    if (auto* rt = image->rectTransform()) rt->set_anchoredPosition({0, 0});
    image->sceneObject()->set_name(data->name());
    image->set_material(material);
    image->transform()->MoveToBack();
    image->FitRectToBounds();
    image->set_raycastTarget(false);
    image->Initialize(true);
    return image;
}

}  // namespace vorne
