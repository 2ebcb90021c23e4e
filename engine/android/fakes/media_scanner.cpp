/*
 * Imitates the system media scanner with a constructor handler and a static scanFile handler. Both
 * work on one mutex-guarded ScannerState, which holds the options, the scanned paths and weak
 * references to the connections made. The failure options and the argument checks throw
 * JavaException, so callers meet them as Java errors. The query functions read the same state back
 * for tests.
 */
#include "engine/android/fakes/media_scanner.h"

#include <memory>
#include <mutex>
#include <utility>
#include <variant>

#include "engine/android/java_bridge.h"

namespace engine::fakes {

namespace {

struct ScannerState {
    std::mutex mutex;
    MediaScannerOptions options;
    std::vector<std::string> scanned;
    // Weak references, so that this record does not keep a connection alive and hide whether its
    // owner let go of it.
    std::vector<std::weak_ptr<JavaObject>> connections;
    std::size_t made = 0;
};

ScannerState& State() {
    static auto* state = new ScannerState();
    return *state;
}

// A JavaValue holding monostate is how a Java null argument shows up here.
bool IsNull(const JavaValue& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace

void RegisterMediaScannerFake(MediaScannerOptions options) {
    UnregisterMediaScannerFake();
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.options = options;
    }
    JavaClassHandlers scanner;
    scanner.construct = [](JavaObject& self, JavaArgs args) {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Counted before the checks below, so a construction that is refused counts as made too.
        ++s.made;
        s.connections.push_back(self.weak_from_this());
        if (s.options.failConstruction) throw JavaException("java.lang.RuntimeException: media scanner unavailable");
        if (JavaArg<JavaObjectPtr>(args, 0) == nullptr) throw JavaException("java.lang.NullPointerException: context");
        // The client must be null, as this scanner has no callbacks to deliver.
        if (!IsNull(JavaArgAt(args, 1))) throw JavaException("java.lang.IllegalArgumentException: unexpected client");
    };
    scanner.staticMethods["scanFile"] = [](JavaArgs args) -> JavaValue {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (JavaArg<JavaObjectPtr>(args, 0) == nullptr) throw JavaException("java.lang.NullPointerException: context");
        // The paths are recorded only after all checks have passed, so a refused scan adds
        // nothing. Later scans append to the earlier ones, and a path scanned twice appears twice.
        const auto paths = JavaArg<std::vector<std::string>>(args, 1);
        if (!IsNull(JavaArgAt(args, 2)) || !IsNull(JavaArgAt(args, 3)))
            throw JavaException("java.lang.IllegalArgumentException: mime types and callback must be null");
        if (s.options.failScan) throw JavaException("java.lang.SecurityException: scanning refused");
        s.scanned.insert(s.scanned.end(), paths.begin(), paths.end());
        return {};
    };
    JavaBridge::RegisterClass(kMediaScannerClass, std::move(scanner));
}

void UnregisterMediaScannerFake() {
    auto& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.options = {};
        s.scanned.clear();
        s.connections.clear();
        s.made = 0;
    }
    // The class is unregistered after the state's lock has been released.
    JavaBridge::UnregisterClass(kMediaScannerClass);
}

std::vector<std::string> MediaScannerScannedPaths() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.scanned;
}

std::size_t MediaScannerConnectionsMade() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.made;
}

// A connection counts as held while its object is alive and not disposed. Of three made, with one
// destroyed and one disposed but still referenced, the result is 1.
std::size_t MediaScannerConnectionsHeld() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::size_t held = 0;
    for (const auto& w : s.connections)
        if (auto o = w.lock(); o && !o->disposed()) ++held;
    return held;
}

}  // namespace engine::fakes
