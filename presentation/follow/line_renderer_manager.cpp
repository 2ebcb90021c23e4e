/*
 * Keeps the two ends of line renderers on pairs of moving units, in two independent ways. The
 * static manager holds one record per line object: a line is added first, then given its follower
 * and target, and on each lateUpdate Step redraws it when a unit has moved or collapses it when
 * the pair is out of range. The component MyLineRender instead holds its own pair, set through
 * UpdatePoint, and redraws in its own Update. Both raise the ends by a height above the unit
 * positions.
 */
#include "presentation/follow/line_renderer_manager.h"

#include <string>

#include "engine/base/log.h"

namespace vorne {

using engine::Transform;
using engine::Vector3;

int LineRendererManager::_maxFreeCount = 10;
RecordBook<LineRendererManager::LineRendererInfo> LineRendererManager::_book;

namespace {
constexpr const char* kOwner = "LineRendererManager";
// Compared with a squared length, so the real threshold is a distance of 0.00001.
constexpr float kStill = 1e-10f;  // squared distance below which a unit has not moved

bool Moved(Vector3 a, Vector3 b) { return (a - b).lengthSquared() >= kStill; }
Vector3 Raised(Vector3 p, float height) { return {p.x, p.y + height, p.z}; }
}  // namespace

void LineRendererManager::LineRendererInfo::Dispose() {
    followT = nullptr;
    targetT = nullptr;
    lineRenderer = nullptr;
    lineT = nullptr;
    isInit = false;
    range = 0;
    lastFollowPos = Vector3::zero();
    lastTargetPos = Vector3::zero();
}

void LineRendererManager::Init() {
    _book.Create();
    EventManager::Regist(EventEnum::lateUpdate,
                         EventCallback::Of<&LineRendererManager::LateUpdate>("LineRendererManager.LateUpdate"));
}

void LineRendererManager::ResetForTests() {
    _book.Forget();
    _maxFreeCount = 10;
}

LineRendererManager::LineRendererInfo* LineRendererManager::Find(const Transform* lineT) {
    return lineT ? _book.Find(lineT->instanceId()) : nullptr;
}

// Sets every field of the record, so nothing from an earlier use carries over. The tether is not
// drawn until ChangeFollow and ChangeTarget have both supplied live units. An object without a
// line renderer is still recorded, and Step skips it.
void LineRendererManager::AddLineRenderer(Transform* lineT, float range) {
    if (!lineT) {
        engine::Log::Error("LineRendererManager.AddLineRenderer: the line object is null");
        return;
    }
    if (!_book.exists()) Init();
    LineRendererInfo& info = _book.Acquire(lineT->instanceId());
    info.lineT = lineT;
    engine::LineRenderer* line = lineT->GetComponent<engine::LineRenderer>();
    if (!line) engine::Log::Error("LineRendererManager.AddLineRenderer: " + lineT->name() + " has no line renderer");
    // A tether is a two-point line whatever the object held.
    if (line && line->pointCount() < 2) line->set_pointCount(2);
    info.lineRenderer = line;
    info.followT = nullptr;
    info.targetT = nullptr;
    info.lastFollowPos = Vector3::zero();
    info.lastTargetPos = Vector3::zero();
    info.followHeight = 0;
    info.targetHeight = 0;
    info.range = range;
    info.isInit = true;
}

void LineRendererManager::RemoveLineRenderer(Transform* lineT) {
    LineRendererInfo* info = Find(lineT);
    if (!info) return;
    if (engine::LineRenderer* line = info->lineRenderer.get()) {
        // Both ends go to the same point, which leaves no visible segment. This has to happen
        // before the release, while the record is still in use.
        line->SetPoint(0, Vector3::zero());
        line->SetPoint(1, Vector3::zero());
    }
    _book.Release(lineT->instanceId(), _maxFreeCount);
}

void LineRendererManager::ChangeFollow(Transform* lineT, Transform* followT, float followHeight) {
    if (LineRendererInfo* info = Find(lineT)) {
        info->followT = followT;
        info->followHeight = followHeight;
    }
}

void LineRendererManager::ChangeTarget(Transform* lineT, Transform* targetT, float targetHeight) {
    if (LineRendererInfo* info = Find(lineT)) {
        info->targetT = targetT;
        info->targetHeight = targetHeight;
    }
}

void LineRendererManager::LateUpdate(const EventArg&) {
    if (!_book.exists()) return;
    _book.ForEach([](int, LineRendererInfo& info) { Step(info); });
}

void LineRendererManager::Step(LineRendererInfo& info) {
    if (!info.isInit) return;
    // Lost units or a lost line skip this tether (reported once); the others still draw.
    engine::LineRenderer* line = info.lineRenderer.Live(kOwner, "the line renderer of a tether", "the tether is skipped");
    Transform* follow = info.followT.Live(kOwner, "the follower unit of a tether", "the tether is skipped");
    Transform* target = info.targetT.Live(kOwner, "the target unit of a tether", "the tether is skipped");
    if (!line || !follow || !target) return;
    const Vector3 f = follow->position();
    const Vector3 t = target->position();
    if (Moved(f, info.lastFollowPos)) {
        line->SetPoint(0, Raised(f, info.followHeight));
        info.lastFollowPos = f;
    }
    // A range of 0 means no limit. With a range of 5 and the units 6 apart, both ends sit at the
    // raised follower position. The heights do not count in the distance.
    if (info.range != 0 && Vector3::Distance(f, t) > info.range) {
        line->SetPoint(1, Raised(f, info.followHeight));
        // Remembers where the end was put, not where the target stands. Once the pair is in range
        // again the target therefore counts as moved and the line is redrawn, even if only the
        // follower walked.
        info.lastTargetPos = f;
        return;
    }
    // lastFollowPos already matches f here, so the target's movement alone decides; a move of the
    // follower was handled by the first block.
    if (!Moved(f, info.lastFollowPos) && !Moved(t, info.lastTargetPos)) return;
    info.lastFollowPos = f;
    info.lastTargetPos = t;
    line->SetPoint(0, Raised(f, info.followHeight));
    line->SetPoint(1, Raised(t, info.targetHeight));
}

// ---- MyLineRender -------------------------------------------------------------------------------

void MyLineRender::OnCreated() {
    // The line on the same object serves when the content named none.
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
}

void MyLineRender::RetargetCopiedReferences(const engine::CopyMap& copies) {
    lineRenderer = engine::Retarget(copies, lineRenderer);
}

void MyLineRender::UpdatePoint(Transform* a, float da, Transform* d, float dd) {
    attacker = a;
    deltaAttack = da;
    deffer = d;
    deltaDeffer = dd;
    // Tells a defender destroyed later from one that was null to begin with, so that Update logs
    // only the first case.
    defferHeld_ = d != nullptr;
    if (engine::LineRenderer* line = lineRenderer.get()) line->set_enabled(true);
}

void MyLineRender::Update() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line) {
        if (!rendererReported_) {
            rendererReported_ = true;
            engine::Log::Error("MyLineRender: " + name() + " has no line renderer; nothing is drawn");
        }
        return;
    }
    Transform* from = attacker.get();
    Transform* to = deffer.get();
    // Either end gone hides the line rather than reading a destroyed unit.
    if (!from || !to) {
        if (!to && defferHeld_) {
            defferHeld_ = false;
            engine::Log::Error("MyLineRender: the defender of " + name() + " was destroyed; the line is hidden");
        }
        // Update does not enable the line again; that takes a new UpdatePoint call.
        line->set_enabled(false);
        return;
    }
    if (line->pointCount() != 2) line->set_pointCount(2);
    line->SetPoint(0, Raised(from->position(), deltaAttack));
    line->SetPoint(1, Raised(to->position(), deltaDeffer));
}

}  // namespace vorne
