/*
 * Exercises the static event bus: callbacks are registered under an id and Send runs them in
 * registration order with one argument. A dispatch works on a scratch copy of the list, which is
 * what lets callbacks register, unregister or send again while it runs. The fixture's recorders
 * append their names to a shared list, and the tests compare that list with the expected order.
 * The last test covers the text forms of the argument.
 */
#include "core/bus/event_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/log.h"

namespace vorne {
namespace {

// Ids far from the ones the shell uses, so nothing else registered in the process interferes.
constexpr int kId = 1001;

class EventManagerTest : public ::testing::Test {
protected:
    // The bus outlives the fixture, and the recorders capture `this`, so a callback left behind
    // would run on a destroyed object in a later test.
    void TearDown() override { EventManager::Dispose(); }

    // A callback with its own identity that records its name into `calls`.
    EventCallback Recorder(const char* name, std::function<void(const EventArg&)> extra = {}) {
        // Identity is the target plus a numeric key. The target is the fixture for all recorders,
        // so the address of the name is what tells "a" from "b".
        return EventCallback(this, reinterpret_cast<std::uintptr_t>(name),
                             [this, name, extra](const EventArg& a) {
                                 // The name is recorded before the extra action, so a callback
                                 // that throws still appears in the list.
                                 calls.push_back(name);
                                 if (extra) extra(a);
                             },
                             name);
    }

    std::vector<std::string> calls;
};

TEST_F(EventManagerTest, RunsCallbacksInRegistrationOrderWithTheArgument) {
    std::string seen;
    EventManager::Regist(kId, Recorder("a", [&](const EventArg& a) { seen = a.ToString(); }));
    EventManager::Regist(EventEnum::max, Recorder("m"));
    EventManager::Regist(kId, Recorder("b"));
    EventManager::Send(kId, std::string("42"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(seen, "42");
    calls.clear();
    EventManager::Send(EventEnum::max);
    EXPECT_EQ(calls, (std::vector<std::string>{"m"}));
}

TEST_F(EventManagerTest, DuplicateRegistrationLogsOnceAndKeepsOne) {
    engine::LogCapture log;
    EventManager::Regist(kId, Recorder("a"));
    EventManager::Regist(kId, Recorder("a"));
    // The second registration is refused rather than replacing the first, so one Send gives one
    // call.
    EXPECT_EQ(EventManager::CallbackCount(kId), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("存在该事件回调: a"));
    EventManager::Send(kId);
    EXPECT_EQ(calls.size(), 1u);
}

void FreeHandler(const EventArg&) {}
struct Owner {
    void Handle(const EventArg&) { ++count; }
    int count = 0;
};

TEST_F(EventManagerTest, IdentityIsTargetAndFunction) {
    Owner a, b;
    EventManager::Regist(kId, EventCallback::Of<&Owner::Handle>(&a));
    EventManager::Regist(kId, EventCallback::Of<&Owner::Handle>(&b));
    EventManager::Regist(kId, EventCallback::Of<&FreeHandler>());
    // The same method on two owners counts as two callbacks, and the free function, which has no
    // owner, is the third.
    EXPECT_EQ(EventManager::CallbackCount(kId), 3u);
    EventManager::UnRegist(kId, EventCallback::Of<&Owner::Handle>(&a));
    EventManager::UnRegist(kId, EventCallback::Of<&Owner::Handle>(&a));  // not there: ignored
    EventManager::UnRegist(kId + 1, EventCallback::Of<&FreeHandler>());  // id never used
    EventManager::Send(kId);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(b.count, 1);
}

TEST_F(EventManagerTest, ChangesDuringADispatchApplyFromTheNextSend) {
    // Named copies are needed here, since registering and unregistering must present the same
    // identity.
    const EventCallback late = Recorder("late");
    const EventCallback added = Recorder("added");
    EventManager::Regist(kId, Recorder("first", [&](const EventArg&) {
                             EventManager::UnRegist(kId, late);
                             EventManager::Regist(kId, added);
                         }));
    EventManager::Regist(kId, late);
    EventManager::Send(kId);
    // "late" is unregistered while "first" runs, yet it is still called, and "added" has to wait:
    // the running dispatch keeps to the list it started with.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    calls.clear();
    EventManager::UnRegist(kId, added);  // so the second send does not register it again
    EventManager::Send(kId);
    // "first" registers "added" again during this send, but again too late for the dispatch under
    // way.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(EventManagerTest, CallbackRemovingItselfKeepsRunningSafely) {
    EventCallback self;
    int after = 0;
    self = EventCallback(this, 7, [&](const EventArg&) {
        EventManager::UnRegist(kId, self);
        self = EventCallback();  // drops the last outside copy of the running callable
        // Uses the captured `this` after both the registered copy and the local one are gone, so
        // the dispatch itself must be keeping the callable alive.
        calls.push_back("self");
    });
    EventManager::Regist(kId, self);
    EventManager::Regist(kId, Recorder("next", [&](const EventArg&) { ++after; }));
    EventManager::Send(kId);
    EventManager::Send(kId);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "next", "next"}));
    EXPECT_EQ(after, 2);
}

TEST_F(EventManagerTest, NestedSendRunsACompleteInnerDispatch) {
    int depth = 0;
    EventManager::Regist(kId, Recorder("a", [&](const EventArg&) {
                             // Post-increment lets the outer call alone send again: it sees 0, the
                             // nested one sees 1 and stops the recursion.
                             if (depth++ == 0) EventManager::Send(kId);
                         }));
    EventManager::Regist(kId, Recorder("b"));
    // Many subscribers, so the nested dispatch grows the scratch list past its capacity.
    for (int i = 0; i < 40; ++i) {
        // The keys 100 to 139 differ, so none of the forty is turned away as a duplicate.
        EventManager::Regist(kId, EventCallback(&depth, static_cast<std::uintptr_t>(100 + i), [](const EventArg&) {}));
    }
    EventManager::Send(kId);
    // The outer "a" starts the inner dispatch, which runs "a" and "b" to the end before the outer
    // one goes on to its own "b".
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b", "b"}));
}

TEST_F(EventManagerTest, ExceptionsAreLoggedAndTheNextCallbackRuns) {
    engine::LogCapture log;
    EventManager::Regist(kId, Recorder("throws", [](const EventArg&) {
                             throw engine::FormatError("bad", "at here");
                         }));
    EventManager::Regist(kId, Recorder("next"));
    EventManager::Send(kId);
    EXPECT_EQ(calls, (std::vector<std::string>{"throws", "next"}));
    // The log entry joins the exception's message and its stack with a line break.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad\nat here"));
}

TEST_F(EventManagerTest, SendOfAnUnregisteredIdCreatesNoScratchList) {
    EventManager::Send(kId + 5);
    // The scratch list is made by a send that has callbacks, so sending unused ids leaves nothing
    // behind.
    EXPECT_FALSE(EventManager::HasScratchList(kId + 5));
    EventManager::Regist(kId + 5, Recorder("a"));
    EventManager::Send(kId + 5);
    EXPECT_TRUE(EventManager::HasScratchList(kId + 5));
}

TEST(EventArgTest, TextForms) {
    EXPECT_EQ(EventArg().ToString(), "");
    EXPECT_EQ(EventArg("65").ToString(), "65");
    EXPECT_EQ(EventArg(65).ToString(), "65");
    // A bool has its own text form with a capital T and is not written as the number 1.
    EXPECT_EQ(EventArg(true).ToString(), "True");
    EXPECT_EQ(EventArg(2.5).ToString(), "2.5");
}

}  // namespace
}  // namespace vorne
