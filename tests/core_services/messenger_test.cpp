#include "core/bus/messenger.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "tests/support/frame_driver.h"
#include "tests/support/script_recorder.h"

namespace vorne {
namespace {

class MessengerTest : public ::testing::Test {
protected:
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
    Messenger::AddListener("m", a);
    EXPECT_NE(engine::GameObject::Find("MessengerHelper"), nullptr);
    Messenger::Broadcast("m");
    Messenger::Broadcast("unknown");  // nothing
    EXPECT_EQ(lua.Calls(), (std::vector<std::string>{"a:", "b:", "a:"}));
    lua.Clear();
    Messenger::RemoveListener("m", a);  // the last occurrence goes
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
    Messenger::RemovedUIMgrOnBroad("keep");
    EXPECT_TRUE(Messenger::eventTable.empty());
}

TEST_F(MessengerTest, PrintEventTable) {
    Messenger::AddListener("m", lua.Recorder("a"));
    engine::LogCapture log;
    Messenger::PrintEventTable();
    const auto m = log.Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "\t\t\t=== MESSENGER PrintEventTable ===");
    EXPECT_EQ(m[1].text, "\t\t\tm\t\tCallback");
}

}  // namespace
}  // namespace vorne
