/*
 * Keeps the tweens of the process in a pool of records and steps them in the order they were made.
 * The starters express their value as a Vector3 and go through Make; a handle is a slot and a
 * serial, so it stops resolving once its tween has ended. Ending a tween marks its record over,
 * and Compact frees it when no user function is running. A tween's first step reads the start
 * value; each step then advances the time, calls the setter and, on arrival, the completion
 * callback.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/base/exception.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine::tween {

struct TweenAccess {
    static TweenHandle Handle(int slot, std::uint64_t serial) { return TweenHandle(slot, serial); }
    static int Slot(const TweenHandle& h) { return h.slot_; }
    static std::uint64_t Serial(const TweenHandle& h) { return h.serial_; }
};

namespace {

// A record goes from Free to Running to Over and back to Free. An Over one still sits in the order
// list and keeps its getter and setter until Compact.
enum class State { Free, Running, Over };

struct Record {
    std::uint64_t serial = 0;
    State state = State::Free;
    // Tells a tween made without a target from one whose target was destroyed; the reference is
    // null in both.
    bool hasTarget = false;
    Ref<Object> target;
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    std::function<void()> onDone;
    // Smaller values use the leading components: a float sits in x, with y and z at 0.
    Vector3 start, end;
    float duration = 0;
    float elapsed = 0;
    EaseKind ease = kDefaultEase;
    bool unscaled = false;
    // False until the start value is read, which happens at the first step and not at creation, so
    // changes made in between are picked up.
    bool started = false;
    bool retargetable = true;
    // Bumped by Retarget, so a step can tell that a setter restarted its own tween.
    std::uint32_t revision = 0;
    // Paths: the waypoints as given, and the measured path built from the start on the first step.
    bool isPath = false;
    std::vector<Vector3> waypoints;
    // The start followed by the waypoints, as input for path.Build; kept as a member so its
    // capacity is reused.
    std::vector<Vector3> scratch;
    TweenPath path;
    PathShape shape = PathShape::CatmullRom;
    int resolution = TweenPath::kDefaultResolution;
};

struct Runner {
    // Records keep their address for the life of the process: a handle's slot is an index here.
    std::vector<std::unique_ptr<Record>> slots;
    // Slots ready for reuse; the one freed last is taken first.
    std::vector<int> free;
    // Running slots in creation order; over ones stay until the next compaction.
    std::vector<int> order;
    // Starts at 1 so that no tween shares the 0 of a new record.
    std::uint64_t nextSerial = 1;
    // Depth of user code run by the runner; records are recycled only at depth 0, so the
    // functions of a record are never destroyed while one of them runs.
    int busy = 0;
    bool dirty = false;
};

// Never deleted, so handles used during static destruction still find the runner.
Runner& TheRunner() {
    static auto* r = new Runner();
    return *r;
}

void EnsureHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Hooks outlive players, so one registration serves every player of the process.
    Player::AddPhaseHook(Phase::Animation, [] { detail::StepTweens(Time::frameTime(), Time::unscaledFrameTime()); });
    Player::AddPhaseHook(Phase::Shutdown, [] { detail::ResetTweens(); });
}

float SafeDuration(float d) { return std::isfinite(d) && d > 0.0f ? d : 0.0f; }

// Releases the functions with whatever they captured. The serial can stay, since Resolve refuses a
// record that is not running.
void Recycle(Record& r) {
    r.state = State::Free;
    r.target.reset();
    r.get = nullptr;
    r.set = nullptr;
    r.onDone = nullptr;
}

// Takes ended records out of the order list, keeping the order of the rest, and gives their slots
// back. While user code runs it does nothing, because a caller further up may be walking that list
// or executing a function of such a record; dirty then stays set for the outermost BusyScope.
void Compact() {
    Runner& run = TheRunner();
    if (run.busy > 0 || !run.dirty) return;
    run.dirty = false;
    // The test also does the recycling, which works because erase_if applies it exactly once to
    // each slot.
    std::erase_if(run.order, [&](int slot) {
        Record& r = *run.slots[static_cast<std::size_t>(slot)];
        if (r.state == State::Running) return false;
        Recycle(r);
        run.free.push_back(slot);
        return true;
    });
}

struct BusyScope {
    BusyScope() { ++TheRunner().busy; }
    ~BusyScope() {
        --TheRunner().busy;
        Compact();
    }
};

// Outside a BusyScope the record is recycled before this returns, so callers must not use its
// contents afterwards.
void MarkOver(Record& r) {
    r.state = State::Over;
    TheRunner().dirty = true;
    Compact();
}

// Finds the running tween a handle means, or null. If slot 3 was handed out with serial 7 and
// later reused with serial 12, the old handle no longer matches and cannot touch the new tween.
Record* Resolve(int slot, std::uint64_t serial) {
    Runner& run = TheRunner();
    if (slot < 0 || static_cast<std::size_t>(slot) >= run.slots.size()) return nullptr;
    Record* r = run.slots[static_cast<std::size_t>(slot)].get();
    return r->serial == serial && r->state == State::Running ? r : nullptr;
}

Record* Get(const TweenHandle& h) { return Resolve(TweenAccess::Slot(h), TweenAccess::Serial(h)); }

Vector3 ReadStart(Record& r) {
    // Without a getter the end value is also the start, so the tween stands still at its end.
    Vector3 v = r.end;
    if (r.get) engine::detail::Guarded([&] { v = r.get(); });
    return v;
}

void Begin(Record& r) {
    // Set before the getter runs, so a getter that jumps its own tween to the end does not begin
    // it a second time.
    r.started = true;
    r.start = ReadStart(r);
    if (r.isPath) {
        r.scratch.clear();
        r.scratch.push_back(r.start);
        r.scratch.insert(r.scratch.end(), r.waypoints.begin(), r.waypoints.end());
        r.path.Build(r.scratch, r.shape, r.resolution);
    }
}

// Runs the record's end: marks it over, then its completion callback. The callback is moved out
// first so the record can take a new tween while it runs.
void Finish(Record& r) {
    std::function<void()> done = std::move(r.onDone);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    r.onDone = nullptr;
    r.state = State::Over;
    TheRunner().dirty = true;
    if (done) engine::detail::Guarded(done);
}

// One step of a running tween; callers hold a BusyScope so the record outlives its callbacks. With
// duration 2, elapsed 0.9, dt 0.1 and the default ease, progress is EaseAt(0.5) = 0.75, and a
// value going from 0 to 10 is set to 7.5.
void Advance(Record& r, float dt) {
    if (!r.started) Begin(r);
    // The getter called by Begin may have ended this tween.
    if (r.state != State::Running) return;
    r.elapsed += dt;
    // A zero duration arrives on the first step, which also keeps it away from the division below.
    const bool arrived = !(r.duration > 0.0f) || r.elapsed >= r.duration;
    if (arrived) r.elapsed = r.duration;
    const float progress = arrived ? 1.0f : EaseAt(r.ease, r.elapsed / r.duration);
    Vector3 value;
    // On arrival the last waypoint itself is used, free of rounding in the measured path. Before
    // that, overshooting curves are clamped, since a path has no points beyond its ends.
    if (r.isPath) {
        value = arrived ? (r.waypoints.empty() ? r.start : r.waypoints.back())
                        : r.path.PointAt(MathUtil::Clamp01(progress));
    } else {
        value = arrived ? r.end : Vector3::LerpFree(r.start, r.end, progress);
    }
    const std::uint64_t serial = r.serial;
    // Arrival was worked out for the old end. If the setter retargets its own tween, the changed
    // revision keeps this step from finishing the restarted one.
    const std::uint32_t revision = r.revision;
    if (r.set) engine::detail::Guarded([&] { r.set(value); });
    // The setter may have killed, completed or restarted its own tween.
    if (r.serial != serial || r.state != State::Running || r.revision != revision) return;
    if (arrived) Finish(r);
}

// Takes a freed slot or adds a record, then resets what an earlier tween may have left there. The
// path, its scratch list, shape and resolution are left alone: they are read only when isPath is
// set, and MoveAlong fills them in.
TweenHandle Make(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                 float duration) {
    EnsureHooks();
    Runner& run = TheRunner();
    int slot;
    if (!run.free.empty()) {
        slot = run.free.back();
        run.free.pop_back();
    } else {
        slot = static_cast<int>(run.slots.size());
        run.slots.push_back(std::make_unique<Record>());
    }
    Record& r = *run.slots[static_cast<std::size_t>(slot)];
    // The new serial is what cuts off handles to the slot's earlier tweens.
    r.serial = run.nextSerial++;
    r.state = State::Running;
    r.hasTarget = target != nullptr;
    r.target = target;
    r.get = std::move(get);
    r.set = std::move(set);
    r.onDone = nullptr;
    r.start = Vector3::zero();
    r.end = end;
    r.duration = SafeDuration(duration);
    r.elapsed = 0;
    r.ease = kDefaultEase;
    r.unscaled = false;
    r.started = false;
    r.retargetable = true;
    r.revision = 0;
    r.isPath = false;
    r.waypoints.clear();
    run.order.push_back(slot);
    return TweenAccess::Handle(slot, r.serial);
}

Transform* Require(Transform* t) {
    if (!t || static_cast<Object*>(t)->IsDestroyed()) throw NullObjectError("tween target transform is null");
    return t;
}

}  // namespace

bool TweenHandle::alive() const { return Get(*this) != nullptr; }

// Like the other setters here, does nothing on a dead handle and still returns it, so a chain of
// calls can go on.
TweenHandle& TweenHandle::set_ease(EaseKind kind) {
    if (Record* r = Get(*this)) r->ease = kind;
    return *this;
}

TweenHandle& TweenHandle::set_onDone(std::function<void()> onDone) {
    if (Record* r = Get(*this)) r->onDone = std::move(onDone);
    return *this;
}

TweenHandle& TweenHandle::set_unscaled(bool unscaled) {
    if (Record* r = Get(*this)) r->unscaled = unscaled;
    return *this;
}

// The value stays where the last step put it, and the completion callback is not called.
void TweenHandle::Kill() {
    if (Record* r = Get(*this)) MarkOver(*r);
}

// Sets the end value and completes within the call. The BusyScope keeps the record from being
// recycled while its setter and callback run.
void TweenHandle::JumpToEnd() {
    Record* r = Get(*this);
    if (!r) return;
    BusyScope busy;
    // With the target gone the setter must not run, as it may hold a pointer to it; the tween ends
    // without completing.
    if (r->hasTarget && !r->target) {
        MarkOver(*r);
        return;
    }
    // Needed even for a jump: a path without waypoints ends at its start, which has to be read
    // first.
    if (!r->started) Begin(*r);
    if (r->state != State::Running) return;
    r->elapsed = r->duration;
    const Vector3 value = r->isPath ? (r->waypoints.empty() ? r->start : r->waypoints.back()) : r->end;
    const std::uint64_t serial = r->serial;
    if (r->set) engine::detail::Guarded([&] { r->set(value); });
    if (r->serial == serial && r->state == State::Running) Finish(*r);
}

// Sends a running tween to a new end with its time back at 0. A duration that is not finite and
// positive keeps the old one. Without fromCurrent the old start is kept, or read at the first step
// if the tween has not begun.
bool TweenHandle::Retarget(Vector3 end, float newDuration, bool fromCurrent) {
    Record* r = Get(*this);
    if (!r || !r->retargetable) return false;
    r->end = end;
    if (std::isfinite(newDuration) && newDuration > 0.0f) r->duration = newDuration;
    if (fromCurrent) {
        BusyScope busy;
        const std::uint64_t serial = r->serial;
        const Vector3 now = ReadStart(*r);
        // The getter may have ended this tween, and then there is nothing to restart.
        if (r->serial != serial || r->state != State::Running) return false;
        r->start = now;
        // Keeps the first step from reading the start again.
        r->started = true;
    }
    r->elapsed = 0;
    ++r->revision;
    return true;
}

EaseKind TweenHandle::ease() const {
    Record* r = Get(*this);
    return r ? r->ease : kDefaultEase;
}
float TweenHandle::duration() const {
    Record* r = Get(*this);
    return r ? r->duration : 0.0f;
}
float TweenHandle::elapsed() const {
    Record* r = Get(*this);
    return r ? r->elapsed : 0.0f;
}
bool TweenHandle::unscaled() const {
    Record* r = Get(*this);
    return r && r->unscaled;
}
Vector3 TweenHandle::startValue() const {
    Record* r = Get(*this);
    return r ? r->start : Vector3::zero();
}
Vector3 TweenHandle::endValue() const {
    Record* r = Get(*this);
    if (!r) return Vector3::zero();
    if (r->isPath) return r->waypoints.empty() ? r->start : r->waypoints.back();
    return r->end;
}
Object* TweenHandle::target() const {
    Record* r = Get(*this);
    return r ? r->target.get() : nullptr;
}
// Null until the first step, which is when the path is measured. The pointer leads into the
// record, so a later path tween in the same slot rebuilds what it shows.
const TweenPath* TweenHandle::path() const {
    Record* r = Get(*this);
    return r && r->isPath && r->started ? &r->path : nullptr;
}

TweenHandle MoveAlong(Transform* transform, std::span<const Vector3> waypoints, float duration, PathShape shape,
                      int resolution) {
    Transform* t = Require(transform);
    TweenHandle h = Make(
        t, [t] { return t->position(); }, [t](Vector3 p) { t->set_position(p); },
        waypoints.empty() ? Vector3::zero() : waypoints.back(), duration);
    Record* r = Get(h);
    r->isPath = true;
    // The arrival point comes from the waypoints, not from the end value, so a new end would have
    // no effect.
    r->retargetable = false;
    r->waypoints.assign(waypoints.begin(), waypoints.end());
    r->shape = shape;
    r->resolution = resolution;
    // Sized now, so the first step measures the path without allocating.
    r->scratch.reserve(waypoints.size() + 1);
    r->path.Reserve(waypoints.size() + 1, resolution);
    return h;
}

TweenHandle MoveTo(Transform* transform, Vector3 end, float duration) {
    Transform* t = Require(transform);
    return Make(t, [t] { return t->position(); }, [t](Vector3 p) { t->set_position(p); }, end, duration);
}

TweenHandle ScaleTo(Transform* transform, float scale, float duration) {
    Transform* t = Require(transform);
    return Make(
        t, [t] { return t->localScale(); }, [t](Vector3 s) { t->set_localScale(s); }, Vector3(scale, scale, scale),
        duration);
}

TweenHandle FloatTo(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                    Object* target) {
    std::function<Vector3()> g;
    // A missing getter stays missing, so that ReadStart sees it; a wrapper round an empty function
    // would throw when called.
    if (get) g = [get = std::move(get)] { return Vector3(get(), 0, 0); };
    std::function<void(Vector3)> s;
    if (set) s = [set = std::move(set)](Vector3 v) { set(v.x); };
    return Make(target, std::move(g), std::move(s), Vector3(end, 0, 0), duration);
}

TweenHandle Vector2To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration,
                      Object* target) {
    std::function<Vector3()> g;
    if (get) g = [get = std::move(get)] {
        const Vector2 v = get();
        return Vector3(v.x, v.y, 0);
    };
    std::function<void(Vector3)> s;
    if (set) s = [set = std::move(set)](Vector3 v) { set(Vector2(v.x, v.y)); };
    return Make(target, std::move(g), std::move(s), Vector3(end.x, end.y, 0), duration);
}

TweenHandle VectorTo(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
                     Object* target) {
    return Make(target, std::move(get), std::move(set), end, duration);
}

// The start is fixed by a constant getter. Nothing is set at creation, and the first step already
// counts its frame's time, so the setter may never receive `from` itself.
TweenHandle FloatFromTo(float from, float to, float duration, std::function<void(float)> set, Object* target) {
    return FloatTo([from] { return from; }, std::move(set), to, duration, target);
}

namespace {

// Ends every running tween the test accepts, without completing it; answers how many.
template <typename Test>
int KillWhere(Test accept) {
    Runner& run = TheRunner();
    int killed = 0;
    for (int slot : run.order) {
        Record& r = *run.slots[static_cast<std::size_t>(slot)];
        if (r.state == State::Running && accept(r)) {
            // Only marked here: MarkOver could compact the order list while this loop walks it, so
            // one Compact follows after the loop.
            r.state = State::Over;
            ++killed;
        }
    }
    if (killed) {
        run.dirty = true;
        Compact();
    }
    return killed;
}

}  // namespace

int KillAllOf(const Object* target) {
    // Null selects nothing, not even the tweens made without a target.
    if (!target) return 0;
    return KillWhere([target](const Record& r) { return r.hasTarget && r.target.get() == target; });
}

int KillEveryTween() {
    return KillWhere([](const Record&) { return true; });
}

// Counts by state, because the list can still hold ended tweens that wait for compaction.
int RunningCount() {
    int n = 0;
    for (int slot : TheRunner().order)
        if (TheRunner().slots[static_cast<std::size_t>(slot)]->state == State::Running) ++n;
    return n;
}

int RunningCountOf(const Object* target) {
    if (!target) return 0;
    int n = 0;
    for (int slot : TheRunner().order) {
        const Record& r = *TheRunner().slots[static_cast<std::size_t>(slot)];
        if (r.state == State::Running && r.hasTarget && r.target.get() == target) ++n;
    }
    return n;
}

namespace detail {

// Advances the running tweens by one frame. A negative or non-finite delta counts as 0, which
// still begins new tweens and completes those with zero duration.
void StepTweens(float scaledDelta, float unscaledDelta) {
    if (!std::isfinite(scaledDelta) || scaledDelta < 0.0f) scaledDelta = 0.0f;
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    Runner& run = TheRunner();
    BusyScope busy;
    // Tweens made by callbacks of this step join the list behind this count: they start next frame.
    const std::size_t n = run.order.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Callbacks may add slots and order entries, so the list is read by index; the reference
        // stays valid because each record is allocated on its own.
        Record& r = *run.slots[static_cast<std::size_t>(run.order[i])];
        if (r.state != State::Running) continue;
        // Checked before any function of the tween runs, since its getter and setter may hold the
        // destroyed target's pointer.
        if (r.hasTarget && !r.target) {
            r.state = State::Over;
            run.dirty = true;
            continue;
        }
        Advance(r, r.unscaled ? unscaledDelta : scaledDelta);
    }
}

// Ends everything without completion callbacks. Called from inside a callback, it leaves the
// recycling to the outermost BusyScope.
void ResetTweens() {
    Runner& run = TheRunner();
    for (int slot : run.order) run.slots[static_cast<std::size_t>(slot)]->state = State::Over;
    run.dirty = true;
    Compact();
}

}  // namespace detail

}  // namespace engine::tween
