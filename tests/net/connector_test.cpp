// The connector against the loopback server: states and their reports, frames in and out,
// the connect poll on the scaled clock, closing, and a misbehaving server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_fixture.h"

namespace vorne_test {
namespace {

using State = vorne::Connector::SocketState;
// The numbers the state callback hands to the scripts, as they appear in the recorded lists. The
// init state, 0, is left out because no expected list contains it.
constexpr int kConnecting = 1, kConnected = 2, kDisconnected = 3;

// The helpers used below tie a connector to a script global, "c" unless another name is given. Its
// state reports gather in a table such as c_states and the bodies it receives in one such as
// c_got.
class ConnectorTest : public NetTest {};

TEST_F(ConnectorTest, EchoesFramesInOrderWholeAndEmpty) {
    auto c = MakeConnector();
    ConnectToServer(*c);
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kConnected}));
    EXPECT_TRUE(c->HasWorker());

    // Several frames in one array, an empty body, a body far larger than one receive (so it is
    // gathered over many receives and the socket takes the array in many pieces), and arrays
    // that each hold only part of a frame.
    Run(R"(
        big = string.rep("0123456789abcdef", 256 * 1024)   -- 4 MiB
        c:Send(frame("one") .. frame("") .. frame("three"))
        c:Send(frame(big))
        local f = frame("split across sends")
        c:Send(f:sub(1, 2)) c:Send(f:sub(3, 9)) c:Send(f:sub(10))
    )");
    // Frames are handed over while the test steps, so the test steps until all five are in and
    // then compares them in order. The last of them was sent in three parts, the first only two
    // bytes long, which is less than the four of the length.
    ASSERT_TRUE(StepUntil([&] { return Count("c_got") >= 5; }));
    const auto got = Strings("c_got");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "one");
    EXPECT_EQ(got[1], "");
    EXPECT_EQ(got[2], "three");
    EXPECT_EQ(got[3], env.Global().Get<std::string>("big"));
    EXPECT_EQ(got[4], "split across sends");
    EXPECT_EQ(c->ExceptionCode(), 0);
    // Failures in the worker are logged with texts that start with "ThreadSend" or
    // "ThreadReceive", so this one word covers both.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Thread"));
}

TEST_F(ConnectorTest, BytesWrittenOneAtATimeStillMakeWholeFrames) {
    auto c = MakeConnector();
    ConnectToServer(*c);
    // The first frame is a command to the server and is not echoed, so three bodies are expected
    // for four frames sent.
    Run(R"(c:Send(frame("!split") .. frame("ab") .. frame("") .. frame("cde")))");
    ASSERT_TRUE(StepUntil([&] { return Count("c_got") >= 3; }));
    EXPECT_EQ(Strings("c_got"), (std::vector<std::string>{"ab", "", "cde"}));
}

// Sending depends on the state at the time of the call: nothing is queued for later, so the two
// early frames must not turn up once the connection stands.
TEST_F(ConnectorTest, SendBeforeConnectedIsDropped) {
    auto c = MakeConnector();
    Run("c:Send(frame('before connect'))");  // state init
    Run("c:Connect('127.0.0.1', " + std::to_string(server.Port()) + ")");
    Run("c:Send(frame('while connecting'))");
    ASSERT_TRUE(StepUntil([&] { return Connected(*c); }));
    Run("c:Send(frame('after'))");
    ASSERT_TRUE(StepUntil([&] { return Count("c_got") >= 1; }));
    EXPECT_EQ(Strings("c_got"), (std::vector<std::string>{"after"}));
    // Looks at the server's side too, which shows that the early frames were not sent at all,
    // rather than that their echoes were lost.
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::string(received[0].begin(), received[0].end()), "after");
}

TEST_F(ConnectorTest, InvalidArgumentsReportDisconnectedOnce) {
    struct Case {
        const char* call;
        const char* logged;
    };
    // The arguments are checked before the state moves to connecting, so connecting is not among
    // the reports. Each call still logs its own error, and no poll timer is left behind.
    const Case cases[] = {
        {"c:Connect('', 5000)", "连接参数异常!host:,port:5000"},
        {"c:Connect('127.0.0.1', 0)", "连接参数异常!host:127.0.0.1,port:0"},
        {"c:Connect('127.0.0.1', -7)", "连接参数异常!host:127.0.0.1,port:-7"},
    };
    // One connector serves all three calls. The first takes it from init to disconnected, and the
    // other two change nothing, so they report nothing.
    auto c = MakeConnector();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.call);
        log.Clear();
        Run(k.call);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, k.logged));
        EXPECT_TRUE(Disconnected(*c));
        EXPECT_EQ(c->ConnectCheckTimerId(), 0);
    }
    // Reported once: the later calls found it disconnected already.
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kDisconnected}));
}

TEST_F(ConnectorTest, UnresolvableHostAndRefusedPortEndDisconnected) {
    auto c = MakeConnector();
    // The .invalid domain is reserved and does not resolve. The failure is dealt with inside
    // Connect, so the state can be checked at once without stepping a frame, though connecting has
    // been reported first.
    Run("c:Connect('no-such-host.invalid', 80)");
    EXPECT_TRUE(Disconnected(*c));
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kDisconnected}));

    // A port nobody listens on: the poll sees the connect fail.
    int closedPort = 0;
    {
        // Starting a server and letting it go at the end of the block yields a port number that
        // was just free.
        vorne::loopback::Server gone;
        closedPort = gone.Port();
    }
    log.Clear();
    // The list is cleared in the same chunk, just before the call, because Connect reports
    // connecting before it returns.
    Run("c_states = {} c:Connect('127.0.0.1', " + std::to_string(closedPort) + ")");
    ASSERT_TRUE(StepUntil([&] { return !(c->State() == State::connecting); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "disconnected"));
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kDisconnected}));
    EXPECT_EQ(c->ConnectCheckTimerId(), 0);
}

TEST_F(ConnectorTest, ConnectPollRunsOnTheScaledClock) {
    auto c = MakeConnector();
    Run("c:Connect('127.0.0.1', " + std::to_string(server.Port()) + ")");
    // Waits until the server has accepted, so the connection really exists while the connector
    // still says connecting. The state can then change through the poll alone, which is what the
    // frames below hold back.
    ASSERT_TRUE(server.WaitAccepted(1, std::chrono::seconds(10)));
    const int timer = c->ConnectCheckTimerId();
    EXPECT_NE(timer, 0);
    EXPECT_TRUE(vorne::TimerManager::HasTimer(timer));
    // The scale is set for the whole process, so it has to go back to 1 before stepping on, or the
    // poll would not come due and the wait would fail.
    engine::Time::set_scale(0.0f);
    Frame(20);  // time scale 0: the poll never comes due
    EXPECT_EQ(c->State(), State::connecting);
    engine::Time::set_scale(1.0f);
    ASSERT_TRUE(StepUntil([&] { return Connected(*c); }));
    // Once connected, the poll must be gone from the timer manager and its id back to 0, the value
    // that stands for no timer.
    EXPECT_FALSE(vorne::TimerManager::HasTimer(timer));
    EXPECT_EQ(c->ConnectCheckTimerId(), 0);
}

TEST_F(ConnectorTest, CloseInEveryStateReportsOnlyChanges) {
    auto c = MakeConnector();
    Run("c:Close()");  // init -> disconnected
    Run("c:Close()");  // nothing new
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kDisconnected}));

    Run("c_states = {} c:Connect('127.0.0.1', " + std::to_string(server.Port()) + ")");
    // The id is read before closing because the connector forgets it afterwards, and the check
    // needs it to ask whether the timer itself is gone.
    const int timer = c->ConnectCheckTimerId();
    Run("c:Close()");  // while connecting: the poll stops, the socket goes
    EXPECT_FALSE(vorne::TimerManager::HasTimer(timer));
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kDisconnected}));

    // Connected again without a second Init, then closed: the worker is joined.
    Run("c_states = {}");
    ConnectToServer(*c);
    Run("c:Close()");
    EXPECT_FALSE(c->HasWorker());
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kConnected, kDisconnected}));
    // Two connections were opened in this test, one closed while connecting and one with a worker
    // running, and the server must see both end.
    EXPECT_TRUE(server.WaitEnded(2, std::chrono::seconds(10)));
}

TEST_F(ConnectorTest, ConnectWhileConnectedClosesFirst) {
    auto c = MakeConnector();
    ConnectToServer(*c);
    // Cleared after the first connect, so the list below shows the second call alone: it closes
    // the old connection, reports that, and then runs through the usual states.
    Run("c_states = {}");
    ConnectToServer(*c);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "socket未关闭!"));
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kDisconnected, kConnecting, kConnected}));
    Run("c:Send(frame('still works'))");
    ASSERT_TRUE(StepUntil([&] { return Count("c_got") >= 1; }));
    EXPECT_EQ(Strings("c_got"), (std::vector<std::string>{"still works"}));
}

// A server that breaks the stream after some good frames: the good frames arrive whole and in
// order, the connection then ends with one disconnected report, and the shell goes on.
TEST_F(ConnectorTest, MisbehavingServerEndsTheConnectionAfterTheGoodFrames) {
    struct Case {
        const char* command;
        const char* logged;
    };
    // The first two commands make the server announce an impossible length, -1 and the largest
    // int, which must be refused before any room is made for the body. The other two end the
    // stream, within a frame or between frames, and give the same message.
    const Case cases[] = {
        {"!negative", "ThreadReceive异常:negative frame length -1"},
        {"!huge", "ThreadReceive异常:frame length 2147483647 is above the limit"},
        {"!closemid", "ThreadReceive异常:the server closed the connection"},
        {"!close", "ThreadReceive异常:the server closed the connection"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        log.Clear();
        // Each pass uses a new connector under the global m, which is set to nil at the end of the
        // pass so that the next one starts without it.
        auto c = MakeConnector("m");
        ConnectToServer(*c, "m");
        Run(std::string("m:Send(frame('a') .. frame('b') .. frame('c') .. frame('") + k.command +
            "'))");
        ASSERT_TRUE(StepUntil([&] { return Disconnected(*c); }));
        Frame(5);  // nothing more is reported
        // The three bodies arrived before the stream broke, so they must still be delivered
        // although the connection has ended.
        EXPECT_EQ(Strings("m_got"), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(Ints("m_states"), (std::vector<int>{kConnecting, kConnected, kDisconnected}));
        // The code outlives the close, so a script can still ask after the disconnected report
        // which direction failed.
        EXPECT_EQ(c->ExceptionCode(), vorne::Connector::RECEIVE_EXCEPTION_MASK.load());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, k.logged));
        EXPECT_FALSE(c->HasWorker());
        Run("m = nil");
    }
}

TEST_F(ConnectorTest, BodyCapIsConfigurable) {
    auto c = MakeConnector();
    // The limit is inclusive: a body of 1000 bytes passes and one of 1001 ends the connection. It
    // applies to frames coming in, so the longer one is still sent and its echo is what gets
    // refused.
    c->SetMaxBodyLength(1000);
    ConnectToServer(*c);
    Run("c:Send(frame(string.rep('x', 1000)) .. frame(string.rep('y', 1001)))");
    ASSERT_TRUE(StepUntil([&] { return Disconnected(*c); }));
    const auto got = Strings("c_got");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string(1000, 'x'));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "ThreadReceive异常:frame length 1001 is above the limit of 1000 bytes"));
}

TEST_F(ConnectorTest, SendThatCannotProgressFailsAfterTheTimeout) {
    auto c = MakeConnector();
    ConnectToServer(*c);
    Run("c:Send(frame('!deaf'))");
    // The flood must wait until the server has taken the command to stop reading, or it might
    // still drain part of the data. The chunks come to 32 * 4 MiB = 128 MiB.
    ASSERT_TRUE(server.WaitReceived(1, std::chrono::seconds(10)));
    // Far more than the two socket buffers hold: the worker waits for room, then gives up.
    Run("local chunk = string.rep('z', 4 * 1024 * 1024) for i = 1, 32 do c:Send(chunk) end");
    ASSERT_TRUE(StepUntil([&] { return Disconnected(*c); }));
    // The failure must be marked as one of sending, although the receiving side of the same worker
    // was idle as well.
    EXPECT_EQ(c->ExceptionCode(), vorne::Connector::SEND_EXCPTION_MASK.load());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ThreadSend异常:send timed out"));
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kConnected, kDisconnected}));
}

TEST_F(ConnectorTest, ScriptsMayReadAndSetTheErrorBits) {
    auto c = MakeConnector();
    ConnectToServer(*c);
    // The script reads and writes the same code the worker sets when it fails. The 2 written below
    // equals RECEIVE_EXCEPTION_MASK, so the connector takes the same way out as after a real
    // receive failure.
    Run("code = c._exceptionCode");
    EXPECT_EQ(env.Global().Get<int>("code"), 0);
    Run("c._exceptionCode = 2");  // the worker stops; the next update closes
    ASSERT_TRUE(StepUntil([&] { return Disconnected(*c); }));
    EXPECT_FALSE(c->HasWorker());
}

TEST_F(ConnectorTest, SecondInitIsRefusedByTheBusAndClosesAnOpenConnection) {
    auto c = MakeConnector();
    // Init puts the connector on the update event of the bus, where it gets its turn each frame.
    // The count must stay at one after a second Init, or each frame would be handled twice.
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::update)), 1u);
    ConnectToServer(*c);
    Run("c_states = {} c:Init(2, 2, 128)");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "存在该事件回调: "));
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::update)), 1u);
    // The second Init is refused by the bus but still acts on the connector: it closes the open
    // connection, joins the worker and sets up the rings anew, with a single disconnected report.
    EXPECT_FALSE(c->HasWorker());
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kDisconnected}));
    // The re-initialised rings serve a new connection.
    ConnectToServer(*c);
    Run("c:Send(frame('after init'))");
    ASSERT_TRUE(StepUntil([&] { return Count("c_got") >= 1; }));
    EXPECT_EQ(Strings("c_got"), (std::vector<std::string>{"after init"}));
}

TEST_F(ConnectorTest, DestroyingAConnectorClosesItAndLeavesTheBus) {
    // Owned by C++ (the scripts only borrow it), so destroying it ends it, connected or not.
    auto c = std::make_unique<vorne::Connector>();
    // The scripts get a bare pointer that does not keep the connector alive. After the reset below
    // nothing may use d any more, so the later lines read only d_states.
    env.Global().Set("d", c.get());
    Run("d_states = {} d._stateChangedCallback = function(s) table.insert(d_states, s) end "
        "d:Init(4, 4, 65536)");
    ConnectToServer(*c, "d");
    Run("d_states = {}");
    c.reset();
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::update)), 0u);
    EXPECT_TRUE(server.WaitEnded(1, std::chrono::seconds(10)));
    // Runs one more frame so that a report left waiting on the bus would show up in the list.
    Frame();
    EXPECT_EQ(Ints("d_states"), std::vector<int>{});  // no report from a destroyed connector
}

TEST_F(ConnectorTest, CallbackThatClosesAndDropsTheConnectorMidDeliveryIsSafe) {
    auto c = MakeConnector();
    ConnectToServer(*c);
    // The callback looks c up as a global and does not capture it, so setting c to nil removes the
    // script's reference while its own delivery is still running. Closing there must also hold
    // back "y", which was sent together with "x".
    Run(R"(
        c._receiveCallback = function(b)
            table.insert(c_got, b)
            c:Close()
            c = nil
            collectgarbage() collectgarbage()
        end
        c:Send(frame("x") .. frame("y"))
    )");
    // The weak pointer lets the test see the connector's end without delaying it. The strong one
    // has to go first, because it would keep the connector alive however often the scripts
    // collect.
    std::weak_ptr<vorne::Connector> weak = c;
    c.reset();
    // Lua lets go of its share when its collector runs, not when c becomes nil, so every step
    // collects before it looks.
    ASSERT_TRUE(StepUntil([&] {
        Run("collectgarbage()");
        return weak.expired();
    }));
    Frame();
    EXPECT_EQ(Strings("c_got"), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kConnected, kDisconnected}));
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::update)), 0u);
}

TEST_F(ConnectorTest, AConnectorTheScriptsDropLivesWhileItConnectsOrHasAWorker) {
    // Made, wired and dropped by the scripts alone; the collector runs on every frame.
    Run("states = {} got = {} "
        "local c = Native.Connector() "
        "c._stateChangedCallback = function(s) table.insert(states, s) end "
        "c._receiveCallback = function(b) table.insert(got, b) end "
        "c:Init(4, 4, 65536) "
        "c:Connect('127.0.0.1', " + std::to_string(server.Port()) + ") "
        "held = setmetatable({c}, {__mode = 'v'}) "
        "c = nil collectgarbage() collectgarbage()");
    // The table held has weak values, so it shows whether the connector still exists without
    // keeping it. Its entry turns nil once the collector has taken the connector.
    const auto collected = [&] {
        Run("collectgarbage() collectgarbage() __gone = held[1] == nil");
        return env.Global().Get<bool>("__gone");
    };
    // Asking for collected() first runs the collector on every step. If the connector were taken
    // too early, the condition could not become true again and the wait would fail.
    ASSERT_TRUE(StepUntil([&] { return !collected() && Count("states") >= 2; }));
    EXPECT_EQ(Ints("states"), (std::vector<int>{kConnecting, kConnected}));

    // The worker runs: what the server sends still arrives.
    ASSERT_TRUE(server.WaitAccepted(1, std::chrono::seconds(10)));
    // The server speaks first here, because the scripts have dropped the connector and can no
    // longer send anything for it to echo.
    server.SendToAll(vorne::loopback::Frame("still here"));
    ASSERT_TRUE(StepUntil([&] { return !collected() && Count("got") >= 1; }));
    EXPECT_EQ(Strings("got"), std::vector<std::string>{"still here"});

    // The connection ends: reported, and then the connector is free to go.
    server.CloseAll();
    // This wait does not ask whether the connector still exists, since from the disconnected
    // report on it may be collected at any time.
    ASSERT_TRUE(StepUntil([&] { return Count("states") >= 3; }));
    EXPECT_EQ(Ints("states"), (std::vector<int>{kConnecting, kConnected, kDisconnected}));
    ASSERT_TRUE(StepUntil(collected));
    // Being collected must also take the connector's callback off the bus, or the next update
    // would call into an object that is gone.
    EXPECT_EQ(vorne::EventManager::CallbackCount(static_cast<int>(vorne::EventEnum::update)), 0u);
}

TEST_F(ConnectorTest, StateCallbackThatClosesOnConnectStartsNoWorker) {
    auto c = MakeConnector();
    // State 2 is connected, so the close happens inside that very report. The state is stored
    // before the call to Close, which keeps connected ahead of disconnected in the list. The
    // connector must look at its state again after the callback returns, before it starts a
    // worker.
    Run("c._stateChangedCallback = function(s) table.insert(c_states, s) if s == 2 then c:Close() end end");
    Run("c:Connect('127.0.0.1', " + std::to_string(server.Port()) + ")");
    ASSERT_TRUE(StepUntil([&] { return Disconnected(*c); }));
    EXPECT_FALSE(c->HasWorker());
    EXPECT_EQ(Ints("c_states"), (std::vector<int>{kConnecting, kConnected, kDisconnected}));
}

}  // namespace
}  // namespace vorne_test
