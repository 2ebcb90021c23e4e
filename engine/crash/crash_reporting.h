#pragma once
// Stand-in for the crash-reporting service client: it records its settings and the exceptions
// it would have reported, so the shell's calls can be observed.
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class CrashReporting {
public:
    static void SetDebugMode(bool on);
    static void Start(const std::string& appId);
    static void CaptureExceptions(bool on);

    struct State {
        bool debugMode = false;
        bool initialised = false;
        bool capture = false;
        std::string appId;
        std::vector<std::string> captured;
    };
    static State Snapshot();
    static void Reset();

private:
    static int hook_;
};

}  // namespace engine
