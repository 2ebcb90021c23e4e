#pragma once
// Work handed to the main thread from any thread. The Player drains the queue once per frame,
// after the routines that wait for the next frame or for time.
#include <cstddef>
#include <functional>

namespace engine {

class MainThread {
public:
    // Safe from any thread. Work posted while the queue drains runs in the next drain.
    static void Post(std::function<void()> work);
    // Runs the work queued so far, in posting order, each guarded (an exception is logged and
    // the next still runs). Returns how many ran.
    static std::size_t Drain();
    static std::size_t Pending();
    // Drops queued work unrun (the Player does it when it ends).
    static void Clear();

    // The thread that runs frames: the first thread to drain, or the one bound here.
    static void BindCurrentThread();
    static bool IsMainThread();
};

}  // namespace engine
