#pragma once
// Every process-wide service back to its starting state, when the slate is made and again when it
// goes: the engine's world and scene list, routines, the main-thread queue, the transport
// override, preferences, time and its clock, input, device and application settings, loaded
// bundles and assets, the log sink, and whatever the layers above the engine add (the shell's
// managers, singletons and current script host). Every test runs inside one (see
// each_test_on_a_clean_slate.cpp), so a failing test cannot leak state into the next; a fixture
// may hold one of its own to reset in the middle.
#include <functional>

namespace vorne_test {

class CleanSlate {
public:
    CleanSlate() { Reset(); }
    ~CleanSlate() { Reset(); }
    CleanSlate(const CleanSlate&) = delete;
    CleanSlate& operator=(const CleanSlate&) = delete;

    // The world first (destroyed objects may still call services), then the layers above the
    // engine, then the engine's services.
    static void Reset();
    // A reset of a layer above the engine; layers register once, at start-up.
    static bool AddLayer(std::function<void()> reset);
};

}  // namespace vorne_test
