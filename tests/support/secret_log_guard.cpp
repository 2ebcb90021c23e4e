/*
 * Watches the log during each test and fails the test when a registered text shows up in a message
 * or its stack. WatchSecret stores the text and, on its first accepted call, adds one listener to
 * the test framework. That listener installs a log hook when a test starts, the hook collects
 * matching messages, and the end of the test removes the hook and turns the matches into failures.
 * The texts and the matches live in one shared state behind a mutex. Texts stay registered for the
 * whole run, while matches belong to the running test.
 */
#include "tests/support/secret_log_guard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/base/log.h"

namespace vorne_test {
namespace {

// The mutex guards both lists, since a message may be logged from a thread other than the one
// running the test.
struct Watch {
    std::mutex mutex;
    std::vector<std::string> secrets;
    std::vector<std::string> leaks;  // of the running test
};

// A function-local static is built on first use, so WatchSecret can be called from the static
// initialisers of other files, whatever order they run in.
Watch& State() {
    static Watch w;
    return w;
}

class LeakPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        {
            // The inner block releases the lock before the hook is added. The hook takes the same
            // mutex, which is not recursive, so holding it across the call could deadlock if that
            // call logged.
            std::lock_guard<std::mutex> lock(State().mutex);
            State().leaks.clear();
        }
        token_ = engine::Log::AddLogHook([](const std::string& text, const std::string& stack, engine::LogLevel) {
            Watch& w = State();
            std::lock_guard<std::mutex> lock(w.mutex);
            // The message is stored once per matching text, so one that contains two registered
            // texts gives two failures.
            for (const std::string& s : w.secrets)
                if (text.find(s) != std::string::npos || stack.find(s) != std::string::npos) w.leaks.push_back(text);
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The hook goes first and the lock is taken afterwards, so the mutex is not held while
        // calling into the log.
        engine::Log::RemoveLogHook(token_);
        std::lock_guard<std::mutex> lock(State().mutex);
        // Only the length of the message is printed, because printing the text would put the
        // secret into the test output. The framework still counts a failure raised here towards
        // the test that is ending.
        for (const std::string& line : State().leaks) ADD_FAILURE() << "a secret reached the log: " << line.size() << " characters";
        State().leaks.clear();
    }
    // Handle from adding the hook at the start of a test, needed to remove the same hook at its
    // end.
    int token_ = 0;
};

}  // namespace

bool WatchSecret(std::string secret) {
    // An empty text is found in every string, so accepting it would make each logged message a
    // failure.
    if (secret.empty()) return false;
    // The static initialiser runs once however many texts are registered; a second listener would
    // report each leak twice. The framework takes ownership of the listener. End events reach
    // listeners in reverse order, so this one, appended after the default printer, adds its
    // failures before the printer writes the result.
    static const bool installed = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new LeakPerTest);
        return true;
    }();
    (void)installed;
    std::lock_guard<std::mutex> lock(State().mutex);
    State().secrets.push_back(std::move(secret));
    return true;
}

}  // namespace vorne_test
