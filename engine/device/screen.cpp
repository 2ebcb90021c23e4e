/*
 * Keeps the screen's size, density, orientation and sleep setting as process-wide atomics that the
 * setters write and the getters read back. Each value is stored on its own, so width and height do
 * not change as one unit.
 */
#include "engine/device/screen.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<int> g_width{1280};
std::atomic<int> g_height{720};
std::atomic<float> g_dpi{320.0f};
std::atomic<int> g_orientation{static_cast<int>(Orientation::Left)};
std::atomic<int> g_sleep_timeout{-2};
}  // namespace

int Screen::width() { return g_width.load(std::memory_order_relaxed); }
int Screen::height() { return g_height.load(std::memory_order_relaxed); }
float Screen::dpi() { return g_dpi.load(std::memory_order_relaxed); }
void Screen::SetSize(int width, int height) {
    g_width.store(width < 1 ? 1 : width, std::memory_order_relaxed);
    g_height.store(height < 1 ? 1 : height, std::memory_order_relaxed);
}
void Screen::SetDpi(float dpi) {
    // NaN, infinity, zero and negative values are ignored and the previous density stays.
    if (std::isfinite(dpi) && dpi > 0.0f) g_dpi.store(dpi, std::memory_order_relaxed);
}
Orientation Screen::orientation() { return static_cast<Orientation>(g_orientation.load()); }
void Screen::set_orientation(Orientation o) { g_orientation.store(static_cast<int>(o)); }
int Screen::sleepAfter() { return g_sleep_timeout.load(); }
void Screen::set_sleepAfter(int value) { g_sleep_timeout.store(value); }
// Repeats the initial values of the globals above; change both together.
void Screen::Reset() {
    SetSize(1280, 720);
    g_dpi = 320.0f;
    g_orientation = static_cast<int>(Orientation::Left);
    g_sleep_timeout = -2;
}

}  // namespace engine
