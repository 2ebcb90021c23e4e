/*
 * Keeps an operation's done flag and progress in a shared state block, so whoever holds that block
 * can still read them after the operation is gone. AddCompleted stores callbacks until Complete
 * publishes the flag and calls them in the order they were added.
 */
#include "engine/runtime/async_operation.h"

#include <cmath>
#include <utility>

#include "engine/object/world.h"

namespace engine {

AsyncOperation::AsyncOperation() : state_(std::make_shared<detail::AsyncState>()), state_view_(state_) {}

AsyncOperation::~AsyncOperation() {
    // Whoever still waits on it resumes rather than waiting forever.
    state_->done.store(true, std::memory_order_release);
}

void AsyncOperation::AddCompleted(Completed callback) {
    if (!callback) return;
    if (isDone()) {
        detail::CallHook([&] { callback(*this); });
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::SetProgress(float value) {
    // NaN would slip through both range checks below, since its comparisons are false. Infinity
    // also becomes 0 here, not 1.
    if (!std::isfinite(value)) value = 0.0f;
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    state_->progress.store(value, std::memory_order_relaxed);
}

void AsyncOperation::Complete() {
    if (isDone()) return;
    state_->progress.store(1.0f, std::memory_order_relaxed);
    state_->done.store(true, std::memory_order_release);
    std::vector<Completed> callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks) detail::CallHook([&] { cb(*this); });
}

}  // namespace engine
