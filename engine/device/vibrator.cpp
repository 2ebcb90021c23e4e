/*
 * Counts vibration requests in an atomic that tests read back and reset; no device is driven.
 */
#include "engine/device/vibrator.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_vibrations{0};
}

void Vibrator::Buzz() { g_vibrations.fetch_add(1, std::memory_order_relaxed); }
int Vibrator::buzzCount() { return g_vibrations.load(std::memory_order_relaxed); }
void Vibrator::Reset() { g_vibrations.store(0); }

}  // namespace engine
