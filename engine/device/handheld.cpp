/*
 * Counts vibration requests in an atomic, so calls from several threads are not lost; Reset sets
 * the count to zero.
 */
#include "engine/device/handheld.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_vibrations{0};
}

void Handheld::Vibrate() { g_vibrations.fetch_add(1, std::memory_order_relaxed); }
int Handheld::vibrateCount() { return g_vibrations.load(std::memory_order_relaxed); }
void Handheld::Reset() { g_vibrations.store(0); }

}  // namespace engine
