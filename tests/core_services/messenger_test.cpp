/*
 * Exercises a static message table that maps names to lists of script callbacks, driven partly
 * from C++ and partly through its Lua binding. Recorders from the fixture's script environment
 * append a line such as "a:" when they run, so the tests compare the recorded order with the
 * expected one. The table outlives a test, while the callbacks in it belong to an environment that
 * does not, so entries must be cleared before their environment is destroyed.
 */
#include "core/bus/messenger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bus/bindings.h"
#include "script/state/table.h"

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

class MessengerTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the stored callbacks are dropped while
    // their script environment still exists.
    void TearDown() override {
        Messenger::eventTable.clear();
        Messenger::permanentMessages.clear();
        Messenger::messengerHelper.reset();
    }
    vorne_test::FrameDriver frames;
    vorne_test::ScriptRecorder lua;
};

TEST_F(MessengerTest, BroadcastRunsCombinedCallbacksInOrder) {
    const script::Function a = lua.Recorder("a"), b = lua.Recorder("b");
    Messenger::AddListener("m", a);
    Messenger::AddListener("m", b);
    // The same callback may be registered twice; it is kept as a second occurrence and runs twice.
    Messenger::AddListener("m", a);
    EXPECT_NE(engine::SceneObject::Find("MessengerHelper"), nullptr);
    Messenger::Broadcast("m");
    Messenger::Broadcast("unknown");  // nothing
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"a:", "b:", "a:"}));
    lua.Clear();
    Messenger::RemoveListener("m", a);  // the last occurrence goes
    // Order tells which occurrence was removed: a, b, a without the last is a, b; dropping the
    // first would give b, a.
    Messenger::Broadcast("m");
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"a:", "b:"}));
    Messenger::RemoveListener("m", a);
    Messenger::RemoveListener("m", b);
    EXPECT_EQ(Messenger::eventTable.count("m"), 0u);  // an empty entry is removed
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentNames) {
    Messenger::AddListener("keep", lua.Recorder("k"));
    Messenger::AddListener("drop", lua.Recorder("d"));
    Messenger::MarkAsPermanent("keep");
    Messenger::Cleanup();
    EXPECT_EQ(Messenger::eventTable.size(), 1u);
    EXPECT_EQ(Messenger::eventTable.count("keep"), 1u);
    // Being marked permanent protects a name from Cleanup but not from this direct removal.
    Messenger::RemovedUIMgrOnBroad("keep");
    EXPECT_TRUE(Messenger::eventTable.empty());
}

TEST_F(MessengerTest, PrintEventTable) {
    Messenger::AddListener("m", lua.Recorder("a"));
    // Capturing starts after AddListener, so the count below covers what PrintEventTable itself
    // logs.
    engine::LogCapture log;
    Messenger::PrintEventTable();
    const auto m = log.Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "\t\t\t=== MESSENGER PrintEventTable ===");
    EXPECT_EQ(m[1].text, "\t\t\tm\t\tCallback");
}

// A broadcast runs the listeners its entry held when it began, whatever a listener changes on
// the way; the change shows from the next broadcast. Listeners: a, x (makes the change once), b.
TEST_F(MessengerTest, ChangesMadeByAListenerShowFromTheNextBroadcast) {
    struct Case {
        const char* what;
        const char* change;  // Lua, run once by x
        std::vector<std::string> during, next;
        // Whether "m" still has an entry after both broadcasts; false where the change leaves it
        // without listeners.
        bool entryLeft;
    };
    const std::vector<Case> cases = {
        {"add", "M.AddListener('m', c)", {"a:", "x:", "b:"}, {"a:", "x:", "b:", "c:"}, true},
        {"remove a later one", "M.RemoveListener('m', b)", {"a:", "x:", "b:"}, {"a:", "x:"}, true},
        {"remove an earlier one", "M.RemoveListener('m', a)", {"a:", "x:", "b:"}, {"x:", "b:"}, true},
        {"remove itself", "M.RemoveListener('m', x)", {"a:", "x:", "b:"}, {"a:", "b:"}, true},
        {"remove all one by one", "M.RemoveListener('m', a) M.RemoveListener('m', x) M.RemoveListener('m', b)",
         {"a:", "x:", "b:"}, {}, false},
        {"remove the entry", "M.RemovedUIMgrOnBroad('m')", {"a:", "x:", "b:"}, {}, false},
        {"clean up", "M.Cleanup()", {"a:", "x:", "b:"}, {}, false},
        {"clean up and listen again", "M.Cleanup() M.AddListener('m', c)", {"a:", "x:", "b:"}, {"c:"}, true},
        // The inner broadcast starts from a, x, b too and removes b: both still run b.
        {"nested broadcast that removes", "M.Broadcast('m') M.RemoveListener('m', b)",
         {"a:", "x:", "a:", "x:", "b:", "b:"}, {"a:", "x:"}, true},
        {"nested broadcast after adding", "M.AddListener('m', c) M.Broadcast('m')",
         {"a:", "x:", "a:", "x:", "b:", "c:", "b:"}, {"a:", "x:", "b:", "c:"}, true},
    };
    RegisterMessenger(lua.env());
    lua.env().RunChunk("M = Native.Messenger", "test");
    script::Table g = lua.env().Global();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A previous case can leave its entry behind, which would add its listeners to this one.
        Messenger::eventTable.clear();
        lua.Clear();
        g.Set("a", lua.Recorder("a"));
        g.Set("b", lua.Recorder("b"));
        g.Set("c", lua.Recorder("c"));
        // x sets changed before running the change, so the nested broadcasts, which reach x again,
        // do not recurse. With "nested broadcast after adding", the outer run holds a, x, b; x
        // adds c and the inner run gives a, x, b, c; then the outer one finishes with b, making a,
        // x, a, x, b, c, b.
        g.Set("x", lua.Function(std::string("function() calls[#calls + 1] = 'x:' if not changed then changed = true ") +
                                c.change + " end end"));
        // Clearing changed re-arms x for this case. The globals a, b, c and x must be set by now,
        // because the change text refers to them by name.
        lua.env().RunChunk("changed = false M.AddListener('m', a) M.AddListener('m', x) M.AddListener('m', b)", "test");
        Messenger::Broadcast("m");
        EXPECT_EQ(lua.Calls(), c.during);
        lua.Clear();
        Messenger::Broadcast("m");
        EXPECT_EQ(lua.Calls(), c.next);
        EXPECT_EQ(Messenger::eventTable.count("m"), c.entryLeft ? 1u : 0u);
    }
}

TEST_F(MessengerTest, AFailingListenerStopsTheBroadcastAndLeavesNothingBehind) {
    lua_State* L = lua.env().L();
    // The stack height is compared after the throw and after a good broadcast, since a leaked
    // error value or function would raise it.
    const int top = lua_gettop(L);
    const script::Function a = lua.Recorder("a"), b = lua.Recorder("b");
    const script::Function bad = lua.Function("function() error('listener failed') end");
    Messenger::AddListener("m", a);
    Messenger::AddListener("m", bad);
    Messenger::AddListener("m", b);
    // The error reaches the C++ caller, and b, registered after the failing listener, does not
    // run.
    EXPECT_THROW(Messenger::Broadcast("m"), script::ScriptError);
    EXPECT_EQ(lua.Calls(), std::vector<std::string>{"a:"});
    EXPECT_EQ(lua_gettop(L), top);
    lua.Clear();
    Messenger::RemoveListener("m", bad);
    Messenger::Broadcast("m");
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"a:", "b:"}));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(MessengerTest, ListenersOfTwoEnvironmentsAndEmptyOnesShareAnEntry) {
    // A local environment, destroyed at the end of this test body and therefore before TearDown
    // clears the table.
    vorne_test::ScriptRecorder other;
    Messenger::AddListener("m", script::Function());  // a listener the scripts left empty
    Messenger::AddListener("m", lua.Recorder("a"));
    Messenger::AddListener("m", other.Recorder("o"));
    Messenger::AddListener("m", lua.Recorder("b"));
    Messenger::Broadcast("m");
    // The two environments record separately, so o's place between a and b does not show here; the
    // empty callback is passed over without an error.
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"a:", "b:"}));
    EXPECT_EQ(other.Calls(), std::vector<std::string>{"o:"});
    Messenger::eventTable.clear();  // before `other` goes
}

}  // namespace
}  // namespace vorne
