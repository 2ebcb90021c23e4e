/*
 * Delivers pointer events to the components of an object, ranks raycast hits from front to back,
 * and tracks the selected object. Event systems enter a shared list when activated and leave it
 * when deactivated; the last live entry is the current one, and its Update hands the frame to the
 * input module. Sending goes through Execute, which SetSelected also uses for its Deselect and
 * Select events. RaycastAll gathers hits from the live raycasters and orders them by the same keys
 * that InFront compares.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <tuple>

#include "engine/base/log.h"
#include "engine/object/scratch_lists.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"

namespace engine::ui {

namespace {

// Activation order, latest last. The vector is never freed, so event systems going away during
// program exit can still reach it.
std::vector<Ref<EventSystem>>& Systems() {
    static auto* v = new std::vector<Ref<EventSystem>>();
    return *v;
}

// A component that is not a LiveComponent has no live state of its own, so its object's active
// state decides.
bool ReceiverLive(Component* c) {
    auto* live = dynamic_cast<LiveComponent*>(c);
    return live ? live->isLive() : c->sceneObject() && c->sceneObject()->activeInTree();
}

}  // namespace

// ---- pointer events and execution

Camera* PointerEvent::eventCamera() const { return hit.raycaster ? hit.raycaster->eventCamera() : nullptr; }
Camera* PointerEvent::pressCamera() const { return pressHit.raycaster ? pressHit.raycaster->eventCamera() : nullptr; }

// Matches exact objects only: a parent of a hovered object counts just when it is in the list
// itself.
bool PointerEvent::IsHovering(const SceneObject* go) const {
    if (!go) return false;
    for (const auto& h : hovered)
        if (h.get() == go) return true;
    return false;
}

// Applies the same tests as Execute without sending anything, so callers can look for a receiver
// first.
bool Handles(const SceneObject* go, PointerKind kind) {
    if (!go || go->IsDestroyed() || !go->activeInTree()) return false;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        auto* r = dynamic_cast<PointerReceiver*>(c);
        if (r && (r->pointerKinds() & KindBit(kind)) && ReceiverLive(c)) return true;
    }
    return false;
}

bool Execute(SceneObject* go, PointerKind kind, PointerEvent& event) {
    if (!go || go->IsDestroyed() || !go->activeInTree()) return false;
    // Handlers may add, remove or destroy components: take the list first, ask each if still there.
    // Handlers may also send notices of their own: each depth has a reused list.
    static auto* pool = new ScratchLists<Ref<Component>>();
    ScratchLists<Ref<Component>>::Lease takers(*pool);
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        auto* r = dynamic_cast<PointerReceiver*>(c);
        // Liveness is not tested here but right before each call, because an earlier handler may
        // switch a later receiver off.
        if (r && (r->pointerKinds() & KindBit(kind))) takers->emplace_back(c);
    }
    bool any = false;
    for (auto& ref : *takers) {
        Component* c = ref.get();
        if (!c || !ReceiverLive(c)) continue;
        auto* r = dynamic_cast<PointerReceiver*>(c);
        if (!r) continue;
        // Set before the call, so a receiver that throws still counts as having taken the event,
        // and the ones after it still get theirs.
        any = true;
        try {
            r->OnPointer(kind, event);
        } catch (const std::exception& ex) {
            Log::Exception(ex.what());
        }
    }
    return any;
}

// The search starts at the object itself and climbs, so the nearest handler wins.
SceneObject* FindHandler(SceneObject* go, PointerKind kind) {
    if (!go || go->IsDestroyed()) return nullptr;
    for (Transform* t = go->transform(); t; t = t->parent())
        if (Handles(t->sceneObject(), kind)) return t->sceneObject();
    return nullptr;
}

SceneObject* ExecuteUpward(SceneObject* go, PointerKind kind, PointerEvent& event) {
    // Held through a Ref because the handler may destroy its own object; the caller then gets
    // null, just as when nobody handles the event.
    Ref<SceneObject> handler(FindHandler(go, kind));
    if (!handler) return nullptr;
    Execute(handler.get(), kind, event);
    return handler.get();
}

// ---- EventSystem

EventSystem::EventSystem() = default;
// A copy takes over the threshold but starts with no selection and no selection change in
// progress.
EventSystem::EventSystem(const EventSystem& other) : Cloneable(other), drag_threshold_(other.drag_threshold_) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    auto& list = Systems();
    std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
    // Searching from the back finds the latest live system: with A then B activated, B is current,
    // and A takes over when B goes.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->isLive()) return it->get();
    return nullptr;
}

void EventSystem::OnActivated() {
    auto& list = Systems();
    // Removing this system before appending it keeps a single entry and moves a reactivated one to
    // the end, making it current.
    std::erase_if(list, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    list.emplace_back(this);
}

void EventSystem::OnDeactivated() {
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
}

void EventSystem::SetSelected(SceneObject* go) {
    if (selecting_) {
        Log::Warning("event system: selection changed while a selection change was being sent; ignored");
        return;
    }
    if (go == selected_.get()) return;
    selecting_ = true;
    PointerEvent e;
    Ref<SceneObject> old = selected_;
    // Stored before anything is sent, so a Deselect handler asking for the selected object already
    // sees the new one.
    selected_ = Ref<SceneObject>(go);
    if (old) Execute(old.get(), PointerKind::Deselect, e);
    // Tested again here: the new selection may be null, or the Deselect handler may have destroyed
    // it.
    if (selected_) Execute(selected_.get(), PointerKind::Select, e);
    selecting_ = false;
}

namespace {

// Sort key of a hit; smaller sorts first.
struct HitKey {
    int overlay;       // 0 overlay, 1 camera
    float camOrder;    // negated draw order of the camera
    int layer;         // negated
    int order;         // negated
    int kind;          // 0 canvas, 1 physics
    int rank;          // raycaster position among the live ones
    int depth;         // negated
    float distance;
    int index;
    // The order of the fields is the order of comparison, so a later field matters only when all
    // earlier ones are equal; distance, for one, never overrides depth.
    auto tie() const { return std::tie(overlay, camOrder, layer, order, kind, rank, depth, distance, index); }
};

// What a raycaster contributes to the keys of its hits, asked once per raycast.
struct CasterKey {
    int overlay;
    float camOrder;
    int kind;
    int rank;
};

CasterKey CasterKeyOf(PointerRaycaster* r, int rank) {
    // These defaults stand for a hit whose raycaster is gone: it ranks as a camera hit with draw
    // order 0.
    CasterKey k{1, 0.0f, 0, rank};
    if (!r) return k;
    Camera* cam = r->eventCamera();
    k.overlay = r->overlay() ? 0 : 1;
    // Negated so that the later camera sorts first: draw orders 5 and 1 become -5 and -1.
    k.camOrder = cam ? -cam->drawOrder() : 0.0f;
    k.kind = dynamic_cast<PhysicsRaycaster*>(r) ? 1 : 0;
    return k;
}

HitKey KeyOf(const PointerHit& h, const CasterKey& c) {
    // Where the higher value lies in front, the sign is flipped: sorting order 30000 becomes
    // -30000 and comes before 0.
    return HitKey{c.overlay, c.camOrder, -h.sortingLayer, -h.sortingOrder, c.kind, c.rank, -h.depth, h.distance, h.index};
}

HitKey KeyOf(const PointerHit& h, int rank) { return KeyOf(h, CasterKeyOf(h.raycaster.get(), rank)); }

int RankOf(const PointerHit& h) {
    auto live = PointerRaycaster::Live();
    for (std::size_t i = 0; i < live.size(); ++i)
        if (live[i] == h.raycaster.get()) return static_cast<int>(i);
    // A raycaster that is no longer live ranks behind every live one.
    return static_cast<int>(live.size());
}

}  // namespace

bool EventSystem::InFront(const PointerHit& a, const PointerHit& b) {
    // Strict comparison: of two hits with equal keys, neither is in front. Ranks are looked up
    // anew on each call, which suits single comparisons rather than sorting a list.
    return KeyOf(a, RankOf(a)).tie() < KeyOf(b, RankOf(b)).tie();
}

void EventSystem::RaycastAll(const PointerEvent& event, std::vector<PointerHit>& out) const {
    out.clear();
    // Raycasts run for every pointer every frame: the working lists are reused (one set per
    // nesting depth, for a raycaster that raycasts from inside its cast).
    static auto* casters = new ScratchLists<PointerRaycaster*>();
    static auto* keyLists = new ScratchLists<std::pair<HitKey, std::size_t>>();
    static auto* hitLists = new ScratchLists<PointerHit>();
    ScratchLists<PointerRaycaster*>::Lease live(*casters);
    ScratchLists<std::pair<HitKey, std::size_t>>::Lease keys(*keyLists);
    PointerRaycaster::Live(*live);
    for (std::size_t i = 0; i < live->size(); ++i) {
        // Casters append to the shared list, so the hits from this position on belong to the
        // current caster and share its key.
        std::size_t before = out.size();
        (*live)[i]->Cast(event, out);
        if (out.size() == before) continue;
        CasterKey ck = CasterKeyOf((*live)[i], static_cast<int>(i));
        for (std::size_t j = before; j < out.size(); ++j) keys->emplace_back(KeyOf(out[j], ck), j);
    }
    if (out.size() < 2) return;
    std::sort(keys->begin(), keys->end(), [](const auto& a, const auto& b) {
        if (a.first.tie() != b.first.tie()) return a.first.tie() < b.first.tie();
        // Equal keys fall back to the position in the unsorted list, which keeps the result
        // repeatable although std::sort is not stable.
        return a.second < b.second;
    });
    ScratchLists<PointerHit>::Lease sorted(*hitLists);
    // Keys carry positions, not hits, so each hit is moved just once, after the order is settled.
    for (auto& k : *keys) sorted->push_back(std::move(out[k.second]));
    // The caller's list takes the sorted hits; its old storage goes back to the pool.
    out.swap(*sorted);
}

std::vector<PointerHit> EventSystem::RaycastAll(const PointerEvent& event) const {
    std::vector<PointerHit> out;
    RaycastAll(event, out);
    return out;
}

PointerInput* EventSystem::inputModule() const {
    const SceneObject* go = sceneObject();
    if (!go) return nullptr;
    // The first live module in component order wins; one that is switched off is passed over.
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i)
        if (auto* m = dynamic_cast<PointerInput*>(go->ComponentAt(i)); m && m->isLive()) return m;
    return nullptr;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    PointerInput* m = inputModule();
    const PointerEvent* e = m ? m->pointer(pointerId) : nullptr;
    // Uses the hit already stored for the pointer, without a new raycast. A hit from a physics
    // raycaster does not count as UI.
    return e && e->hit.valid() && dynamic_cast<CanvasRaycaster*>(e->hit.raycaster.get()) != nullptr;
}

void EventSystem::Update() {
    // Every live event system gets this hook, so without the test several of them would process
    // the same input in one frame.
    if (current() != this) return;
    if (PointerInput* m = inputModule()) m->Process(*this);
}

}  // namespace engine::ui
