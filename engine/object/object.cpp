#include "engine/object/object.h"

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

Object::~Object() { handle_->object = nullptr; }

}  // namespace engine
