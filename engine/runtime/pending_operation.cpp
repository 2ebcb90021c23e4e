/*
 * Publishes completion and progress through a shared state and passes the operation to its
 * callbacks when Complete runs.
 */
#include "engine/runtime/pending_operation.h"

#include <cmath>
#include <utility>

#include "engine/object/world.h"

namespace engine {

PendingOperation::PendingOperation() : state_(std::make_shared<detail::PendingState>()), state_view_(state_) {}

PendingOperation::~PendingOperation() {
    // Whoever still waits on it resumes rather than waiting forever.
    state_->done.store(true, std::memory_order_release);
}

void PendingOperation::AddCompleted(Completed callback) {
    if (!callback) return;
    if (isDone()) {
        detail::CallHook([&] { callback(*this); });
        return;
    }
    completed_.push_back(std::move(callback));
}

void PendingOperation::SetProgress(float value) {
    if (!std::isfinite(value)) value = 0.0f;
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    state_->progress.store(value, std::memory_order_relaxed);
}

void PendingOperation::Complete() {
    if (isDone()) return;
    state_->progress.store(1.0f, std::memory_order_relaxed);
    // Progress is stored before this release store, so a thread that sees done through isDone's
    // acquire load also reads progress 1.
    state_->done.store(true, std::memory_order_release);
    // With done already set, a callback that adds another has it run at once inside AddCompleted,
    // so the list is not touched during the loop.
    std::vector<Completed> callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks) detail::CallHook([&] { cb(*this); });
}

}  // namespace engine
