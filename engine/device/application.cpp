/*
 * Holds process-wide settings in one struct behind a mutex, and the quit request in a separate
 * atomic flag. Getters return copies taken under the lock, so two getter calls in a row may see
 * different states if another thread writes between them. The folder paths are empty until the
 * program sets them. Whether the application is running is not stored here but asked of the
 * current Player.
 */
#include "engine/device/application.h"

#include <mutex>

#include "engine/runtime/player.h"

namespace engine {

namespace {
struct Settings {
    std::mutex mutex;
    std::string data_path;
    std::string streaming_path;
    std::string persistent_path;
    std::string cache_path;
    std::string version = "1.0";
    HostPlatform platform = HostPlatform::Android;
    Language language = Language::SimplifiedChinese;
    NetworkReach reach = NetworkReach::LocalNetwork;
    int target_frame_rate = 30;
    bool run_in_background = false;
};
// Made on first use and never destroyed, so code that runs during static destruction can still
// read the settings.
Settings& S() {
    static auto* s = new Settings();
    return *s;
}
// Lock-free, so setting it from a signal handler is safe.
std::atomic<bool> g_quit_requested{false};
// Stops the build on a platform where the flag would need a lock, since taking a lock inside a
// signal handler could deadlock.
static_assert(std::atomic<bool>::is_always_lock_free);

// The caller passes a reference without holding the lock; the string itself is read here, and the
// returned copy is made before the lock is released. The mutex is not recursive, so a caller must
// not already hold it.
std::string Read(const std::string& field) {
    std::lock_guard lock(S().mutex);
    return field;
}
void Write(std::string& field, std::string value) {
    std::lock_guard lock(S().mutex);
    field = std::move(value);
}
}  // namespace

std::string Application::dataFolder() { return Read(S().data_path); }
std::string Application::readOnlyFolder() { return Read(S().streaming_path); }
std::string Application::writableFolder() { return Read(S().persistent_path); }
std::string Application::cacheFolder() { return Read(S().cache_path); }
void Application::SetDataFolder(std::string path) { Write(S().data_path, std::move(path)); }
void Application::SetReadOnlyFolder(std::string path) { Write(S().streaming_path, std::move(path)); }
void Application::SetWritableFolder(std::string path) { Write(S().persistent_path, std::move(path)); }
void Application::SetCacheFolder(std::string path) { Write(S().cache_path, std::move(path)); }

HostPlatform Application::platform() {
    std::lock_guard lock(S().mutex);
    return S().platform;
}
void Application::SetPlatform(HostPlatform platform) {
    std::lock_guard lock(S().mutex);
    S().platform = platform;
}
bool Application::onPhone() {
    HostPlatform p = platform();
    return p == HostPlatform::Android || p == HostPlatform::Ios;
}
bool Application::running() {
    Player* p = Player::current();
    return p && !p->hasQuit();
}
std::string Application::version() { return Read(S().version); }
void Application::SetVersion(std::string version) { Write(S().version, std::move(version)); }
Language Application::language() {
    std::lock_guard lock(S().mutex);
    return S().language;
}
void Application::SetLanguage(Language language) {
    std::lock_guard lock(S().mutex);
    S().language = language;
}
NetworkReach Application::networkReach() {
    std::lock_guard lock(S().mutex);
    return S().reach;
}
void Application::SetNetworkReach(NetworkReach reach) {
    std::lock_guard lock(S().mutex);
    S().reach = reach;
}

int Application::targetFrameRate() {
    std::lock_guard lock(S().mutex);
    return S().target_frame_rate;
}
void Application::set_targetFrameRate(int fps) {
    std::lock_guard lock(S().mutex);
    S().target_frame_rate = fps;
}
bool Application::keepsRunningInBackground() {
    std::lock_guard lock(S().mutex);
    return S().run_in_background;
}
void Application::set_keepsRunningInBackground(bool value) {
    std::lock_guard lock(S().mutex);
    S().run_in_background = value;
}

// Relaxed order is enough because the flag stands alone: no other data is published through it.
void Application::Quit() { g_quit_requested.store(true, std::memory_order_relaxed); }
bool Application::quitRequested() noexcept { return g_quit_requested.load(std::memory_order_relaxed); }
void Application::ClearQuitRequest() noexcept { g_quit_requested.store(false, std::memory_order_relaxed); }

// The values repeat the initialisers of Settings, so a changed default must be changed in both
// places. The mutex is a member of the struct, which is why the fields are reset one by one
// instead of assigning a fresh Settings.
void Application::Reset() {
    {
        std::lock_guard lock(S().mutex);
        Settings& s = S();
        s.data_path.clear();
        s.streaming_path.clear();
        s.persistent_path.clear();
        s.cache_path.clear();
        s.version = "1.0";
        s.platform = HostPlatform::Android;
        s.language = Language::SimplifiedChinese;
        s.reach = NetworkReach::LocalNetwork;
        s.target_frame_rate = 30;
        s.run_in_background = false;
    }
    ClearQuitRequest();
}

}  // namespace engine
