/*
 * Gives each object a fresh id and a shared handle pointing back at it, and carries out
 * destruction. Destroy queues the object with the world, while DestroyNow runs the virtual
 * DestroyObject at once. Clearing the handle is what makes existing Refs read null.
 */
#include "engine/object/object.h"

#include <cmath>

#include "engine/assets/asset_store.h"
#include "engine/object/world.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {
std::atomic<int> g_next_instance_id{1};
}

Object::Object(std::string name)
    : instance_id_(g_next_instance_id.fetch_add(1, std::memory_order_relaxed)),
      name_(std::move(name)),
      handle_(std::make_shared<detail::ObjectHandle>()) {
    handle_->object = this;
}

Object::Object(const Object& other)
    : instance_id_(g_next_instance_id.fetch_add(1, std::memory_order_relaxed)),
      name_(other.name_),
      handle_(std::make_shared<detail::ObjectHandle>()) {
    handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

void Object::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    // NaN, infinite and negative delays become 0: at 12 s of scaled time, a delay of -3 is due at
    // 12 and one of 2.5 at 14.5.
    double wait = (std::isfinite(delay) && delay > 0.0f) ? delay : 0.0;
    detail::World::Get().QueueDestroy(object, static_cast<double>(Time::scaledElapsed()) + wait);
}

void Object::DestroyNow(Object* object) {
    if (!object || object->IsDestroyed()) return;
    object->DestroyObject();  // may free the object
    detail::World::Get().FlushIfIdle();
}

void Object::DestroyObject() {
    ClearHandle();
    AssetStore::Unload(this);
}

}  // namespace engine
