#pragma once
// Base of operations that finish some frames later (web requests, bundle creation). A routine
// can `co_await` one; others poll isDone() or add a completed callback. Completion and the
// callbacks happen on the main thread; isDone and progress may be read from any thread.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
// Outlives the operation, so a routine waiting on a destroyed operation resumes instead of
// reading freed memory.
struct PendingState {
    std::atomic<bool> done{false};
    std::atomic<float> progress{0.0f};
};
}  // namespace detail

class PendingOperation {
public:
    using Completed = std::function<void(PendingOperation&)>;

    PendingOperation();
    virtual ~PendingOperation();
    PendingOperation(const PendingOperation&) = delete;
    PendingOperation& operator=(const PendingOperation&) = delete;

    bool isDone() const noexcept { return state_->done.load(std::memory_order_acquire); }
    // 0..1; 1 once done.
    virtual float progress() const { return state_->progress.load(std::memory_order_relaxed); }
    int priority = 0;

    // Called once when the operation completes; added after completion it runs at once.
    void AddCompleted(Completed callback);

    // For the operation's owner, on the main thread.
    void SetProgress(float value);
    // Marks the operation done and runs the completed callbacks in order (each guarded: an
    // exception is logged and the next still runs). Later calls do nothing.
    void Complete();

    const std::shared_ptr<const detail::PendingState>& state() const noexcept { return state_view_; }

private:
    std::shared_ptr<detail::PendingState> state_;
    std::shared_ptr<const detail::PendingState> state_view_;
    std::vector<Completed> completed_;
};

}  // namespace engine
