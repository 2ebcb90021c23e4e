/*
 * Holds one process-wide queue of functions that any thread may fill, and remembers which thread
 * counts as the main one. Drain takes the whole queue under the lock and runs it unlocked.
 */
#include "engine/runtime/main_thread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/object/world.h"

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};
Queue& TheQueue() {
    static auto* q = new Queue();
    return *q;
}
std::atomic<bool> g_bound{false};
std::thread::id g_main_id;
std::mutex g_id_mutex;
}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

std::size_t MainThread::Drain() {
    // A Player binds its thread when constructed; without one, the first drain does it. Until then
    // IsMainThread returns false on every thread.
    if (!g_bound.load(std::memory_order_acquire)) BindCurrentThread();
    Queue& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        // Work in the batch can call Post without deadlocking on the mutex, and what it posts
        // waits for the next drain.
        batch.swap(q.work);
    }
    for (auto& w : batch) detail::CallHook(w);
    return batch.size();
}

std::size_t MainThread::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.work.size();
}

void MainThread::Clear() {
    // Destroyed after the lock is released, so a captured object whose destructor posts work does
    // not deadlock.
    std::vector<std::function<void()>> dropped;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        dropped.swap(q.work);
    }
}

void MainThread::BindCurrentThread() {
    std::lock_guard lock(g_id_mutex);
    g_main_id = std::this_thread::get_id();
    g_bound.store(true, std::memory_order_release);
}

bool MainThread::IsMainThread() {
    if (!g_bound.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(g_id_mutex);
    return g_main_id == std::this_thread::get_id();
}

}  // namespace engine
