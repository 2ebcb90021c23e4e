/*
 * Imitates a media player without sound: playMP3 works out how long the file would last, and
 * isPlaying compares that end time with the frame clock. The Java handlers and the query functions
 * share one PlayerState behind a mutex. The handlers log each call before acting on it, so calls
 * that then throw are logged too. Registering resets the state first and then stores the new
 * options.
 */
#include "engine/android/fakes/media_player_plugin.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/android/host_activity.h"
#include "engine/android/java_bridge.h"
#include "engine/base/format.h"
#include "engine/runtime/time.h"

namespace engine::fakes {

namespace {

struct PlayerState {
    std::mutex mutex;
    MediaPlayerOptions options;
    std::vector<MediaPlayerCall> calls;
    bool playing = false;
    double endsAt = 0;
    std::string lastPath;
    long long lastBytes = 0;
    double lastSeconds = 0;
};

PlayerState& State() {
    static auto* state = new PlayerState();
    return *state;
}

// No timer ends a play; the flag is dropped when someone asks at or after endsAt. The caller must
// hold the mutex.
bool PlayingNow(PlayerState& s) {
    if (s.playing && Time::unscaledElapsed() >= s.endsAt) s.playing = false;
    return s.playing;
}

JavaClassHandlers Handlers() {
    JavaClassHandlers h;
    h.construct = [](JavaObject&, JavaArgs args) {
        // Construction fails without an object as first argument, which the handler takes to be
        // the host activity.
        if (!JavaArg<JavaObjectPtr>(args, 0)) throw JavaException("AndroidMediaPlayer needs the host activity");
    };
    h.methods["playMP3"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        const auto path = JavaArg<std::string>(args, 0);
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back({"playMP3", path});
        // This throw and the one for an unreadable file come before any playback field changes, so
        // an earlier play goes on and the last path, size and length stay as they were.
        if (s.options.failPlay) throw JavaException("IllegalStateException: the player is not ready");
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) throw JavaException(Format("IOException: cannot open {0}", path));
        s.lastPath = path;
        s.lastBytes = static_cast<long long>(size);
        // At 16000 bits per second a file of 4000 bytes lasts 4000 * 8 / 16000 = 2 seconds. A
        // playSeconds of 0 or less selects this calculation.
        s.lastSeconds = s.options.playSeconds > 0 ? s.options.playSeconds : static_cast<double>(size) * 8.0 / 16000.0;
        // A new play simply replaces the running one, with its end counted from now.
        s.playing = true;
        s.endsAt = Time::unscaledElapsed() + s.lastSeconds;
        return std::monostate{};
    };
    h.methods["stopMP3"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back({"stopMP3", JavaArg<std::string>(args, 0)});
        // The path, size and length of the latest play are kept, so they can still be read after a
        // stop.
        s.playing = false;
        return std::monostate{};
    };
    h.methods["isPlaying"] = [](JavaObject&, JavaArgs args) -> JavaValue {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.calls.push_back({"isPlaying", JavaArg<std::string>(args, 0)});
        // The playing answer comes from the options, but the idle answer is fixed at "0".
        return PlayingNow(s) ? s.options.playingAnswer : std::string("0");
    };
    return h;
}

}  // namespace

void RegisterMediaPlayerPluginFake(MediaPlayerOptions options) {
    // Resets the options as well, so it has to run before the new ones are stored. It also locks
    // the mutex itself and must be called without it.
    UnregisterMediaPlayerPluginFake();
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.options = std::move(options);
    }
    JavaBridge::RegisterClass(HostJavaClassName(kMediaPlayerClass), Handlers());
}

void UnregisterMediaPlayerPluginFake() {
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.options = {};
        s.calls.clear();
        s.playing = false;
        s.endsAt = 0;
        s.lastPath.clear();
        s.lastBytes = 0;
        s.lastSeconds = 0;
    }
    JavaBridge::UnregisterClass(HostJavaClassName(kMediaPlayerClass));
}

std::vector<MediaPlayerCall> MediaPlayerCalls() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

std::string MediaPlayerLastPath() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastPath;
}

long long MediaPlayerLastBytes() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastBytes;
}

// Gives the full length computed when the play began, not the time left.
double MediaPlayerLastSeconds() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastSeconds;
}

}  // namespace engine::fakes
