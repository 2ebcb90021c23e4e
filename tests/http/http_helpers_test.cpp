// The scripts' small HTTP helpers: BriselWebRequest (answer text or null), SimpleHttp (one
// component per request, time-out on scaled frame time, headers from formData) and DownLoadUtil
// (success flag first), over the scripted transport and a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "content/web/brisel_web_request.h"
#include "content/web/down_load_util.h"
#include "content/web/simple_http.h"
#include "core/routines/task_manager.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/runtime/time.h"
#include "engine/web/fake_transport.h"
#include "engine/web/web_transport.h"
#include "script/state/error.h"
#include "script/state/table.h"
#include "tests/content/content_fixture.h"
#include "tests/support/lua_cases.h"
#include "tests/support/script_recorder.h"

namespace {

using content_test::Bytes;
using content_test::ToBytes;
using engine::FakeResponse;
using engine::LogLevel;

// Shared set-up: the scripted transport takes the place of the network, and the test keeps a
// pointer to the same object to script answers and inspect what was sent.
class HttpHelpers : public content_test::PlayerFixture {
protected:
    // The base fixture is set up first; the transport is in place before any test body can send a
    // request.
    void SetUp() override {
        PlayerFixture::SetUp();
        fake_ = std::make_shared<engine::FakeTransport>();
        engine::SetTransport(fake_);
        vorne::RegisterShellBindings(scripts_.env());
    }

    static FakeResponse Answer(long status, const std::string& body) {
        FakeResponse r;
        r.status = status;
        r.body = ToBytes(body);
        return r;
    }
    // Stays pending until Finish is called. It carries a valid 200 answer, so if it were delivered
    // after a time-out or an abort, it would show up as a success.
    static FakeResponse Held() {
        FakeResponse r = Answer(200, "late");
        r.hold = true;
        return r;
    }
    std::shared_ptr<engine::FakeTransport> fake_;
    engine::LogCapture log_;
    vorne_test::ScriptRecorder scripts_;
};

// ---- BriselWebRequest ------------------------------------------------------------------------

TEST_F(HttpHelpers, BriselNullAddressSendsNothingAndCallsNothing) {
    // One counter serves both the GET and the POST call: null means no request, no callback and no
    // error line, so a caller waiting for the callback would wait forever.
    int calls = 0;
    vorne::BriselWebRequest::SendRequest(std::nullopt, [&](const std::optional<std::string>&) { ++calls; }, 5);
    vorne::BriselWebRequest::SendPostRequest(std::nullopt, [&](const std::optional<std::string>&) { ++calls; },
                                             engine::PostForm(), 5);
    Frame(5);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fake_->requests().empty());
    EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

// Any failure reaches the callback as null; the reason is found only in the log. The expected
// lines differ slightly, as the POST text has a comma after the result number and the GET text has
// none.
TEST_F(HttpHelpers, BriselAnswersTextOrNullWithTheLoggedResult) {
    struct Case {
        bool post;
        FakeResponse response;
        std::optional<std::string> expected;
        std::string logged;  // empty: no error line
    };
    // No status at all: the connection itself fails, which is logged as result 2, while the 404
    // and 500 answers are logged as result 3.
    FakeResponse refused;
    refused.refuse = true;
    const std::string url = "http://h/x";
    const std::vector<Case> cases = {
        {false, Answer(200, "hello"), "hello", ""},
        {true, Answer(200, "posted"), "posted", ""},
        {false, Answer(404, "gone"), std::nullopt, "HttpGetRequest Error: http://h/x  Result: 3 Error: HTTP/1.1 404 Not Found"},
        {true, Answer(500, "oops"), std::nullopt,
         "HttpPostRequest Error: http://h/x  Result: 3, Error: HTTP/1.1 500 Internal Server Error"},
        {false, refused, std::nullopt, "HttpGetRequest Error: http://h/x  Result: 2 Error: Connection refused"},
    };
    for (const auto& c : cases) {
        // Cases without a log line are the successful ones and do have an expected text, so the
        // dereference is valid.
        SCOPED_TRACE(c.logged.empty() ? *c.expected : c.logged);
        // The capture lives as long as the fixture, so it is emptied for each case; otherwise an
        // earlier error would spoil the count of zero.
        log_.Clear();
        fake_->Respond(url, c.response);
        std::vector<std::optional<std::string>> got;
        auto cb = [&](const std::optional<std::string>& t) { got.push_back(t); };
        engine::PostForm form;
        form.AddField("k", "v w");
        if (c.post) {
            vorne::BriselWebRequest::SendPostRequest(url, cb, form, 5);
        } else {
            vorne::BriselWebRequest::SendRequest(url, cb, 5);
        }
        ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
        // Two more frames after the first answer would reveal a second call of the callback.
        Frame(2);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected);
        if (c.logged.empty()) {
            EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
        } else {
            EXPECT_TRUE(log_.Contains(LogLevel::Error, c.logged));
        }
        const auto& sent = fake_->requests().back();
        EXPECT_EQ(sent.method, c.post ? "POST" : "GET");
        if (c.post) {
            // The form encodes a space as %20 and not as a plus sign.
            EXPECT_EQ(std::string(sent.body.begin(), sent.body.end()), "k=v%20w");
        }
    }
    EXPECT_EQ(vorne::BriselWebRequest::Instance()->sceneObject()->name(), "BriselWebRequest");
}

// The limit of 2 belongs to this request. A few frames leave it waiting; moving the clock on by
// 2.5 exceeds the limit, and the time-out then ends like any other failure, with null and an error
// line.
TEST_F(HttpHelpers, BriselUsesTheRequestsOwnTimeOut) {
    fake_->Respond("http://h/slow", Held());
    std::vector<std::optional<std::string>> got;
    vorne::BriselWebRequest::SendRequest("http://h/slow", [&](const std::optional<std::string>& t) { got.push_back(t); }, 2);
    Frame(3);
    EXPECT_TRUE(got.empty());
    clock_.Advance(2.5);
    Frame(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].has_value());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "Request timeout"));
}

TEST_F(HttpHelpers, BriselInstanceSurvivesSceneLoads) {
    // The scene list is global, so it is emptied before and after the test.
    engine::Scenes::ClearList();
    engine::Scenes::AddScene("next", [] {});
    auto* first = vorne::BriselWebRequest::Instance();
    engine::Scenes::LoadScene("next");
    Frame();
    // Instance() might create a new object if the old one were gone, so the pointer is compared
    // with the first one, and the stored handle is checked separately.
    EXPECT_EQ(vorne::BriselWebRequest::Instance(), first);
    EXPECT_EQ(vorne::BriselWebRequest::instance.get(), first);
    engine::Scenes::ClearList();
}

// ---- SimpleHttp ------------------------------------------------------------------------------

TEST_F(HttpHelpers, SimplePostTimesOutOnceAndItsLateAnswerCallsNothing) {
    // The limit is 0.1 s and a frame lasts 1/30 s: after two frames 0.067 s have passed, after
    // four 0.133 s, so the time-out falls in the second pair.
    fake_->Respond("http://h/p", Held());
    std::vector<bool> got;  // true: a request, false: null
    vorne::SimpleHttp::HttpPost("http://h/p", {}, ToBytes("b"),
                                [&](const std::shared_ptr<vorne::OneShotRequest>& w) { got.push_back(w != nullptr); },
                                0.1f);
    EXPECT_NE(engine::SceneObject::Find("SimpleHttp"), nullptr);
    Frame(2);  // 2/30 s
    EXPECT_TRUE(got.empty());
    Frame(2);
    // A time-out calls the callback once with a null request, so callbacks must test the pointer
    // before using it.
    ASSERT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(engine::SceneObject::Find("SimpleHttp"), nullptr);
    EXPECT_TRUE(fake_->aborted("http://h/p"));
    // The answer arrives after the abort. The component is already gone, and the callback must not
    // run a second time.
    fake_->Finish("http://h/p");
    Frame(5);
    EXPECT_EQ(got.size(), 1u);
}

// Time-outs add up scaled frame time, so a paused game does not use up the limit: 60 frames at
// scale 0 add nothing to m_during.
TEST_F(HttpHelpers, SimpleTimeOutCountsScaledTime) {
    fake_->Respond("http://h/p", Held());
    int calls = 0;
    vorne::SimpleHttp::HttpPost("http://h/p", {}, ToBytes("b"), [&](const auto&) { ++calls; }, 0.1f);
    engine::Time::set_scale(0.0f);
    Frame(60);
    EXPECT_EQ(calls, 0);
    auto* go = engine::SceneObject::Find("SimpleHttp");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<vorne::SimpleHttp>()->m_during, 0.0f);
    engine::Time::set_scale(1.0f);
    // Four frames at normal speed make 0.133 s, past the limit of 0.1 s, counted from zero.
    Frame(4);
    EXPECT_EQ(calls, 1);
}

// Covers the other way out: any answer, including a 404, hands over the request itself. Null is
// kept for time-outs, so callers tell failures apart by the error text.
TEST_F(HttpHelpers, SimpleCompletionHandsOverTheRequestThenDestroysItsObject) {
    struct Case {
        vorne::HTTP_TYPE type;
        long status;
        std::string method;
        // GET is given the payload as well but sends no body; only POST puts it on the wire.
        bool bodySent;
    };
    const std::vector<Case> cases = {
        {vorne::HTTP_TYPE::POST, 200, "POST", true},
        {vorne::HTTP_TYPE::POST, 404, "POST", true},
        {vorne::HTTP_TYPE::GET, 200, "GET", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.status));
        fake_->Respond("http://h/s", Answer(c.status, "answer"));
        std::shared_ptr<vorne::OneShotRequest> seen;
        std::string text, error;
        // Text and error are copied inside the callback because the request is disposed once it
        // returns. The shared pointer keeps the object alive, not its data.
        auto cb = [&](const std::shared_ptr<vorne::OneShotRequest>& w) {
            seen = w;
            text = w->text();
            error = w->error();
        };
        const std::map<std::string, std::string> headers = {{"X-Token", "t1"}};
        if (c.type == vorne::HTTP_TYPE::POST) {
            vorne::SimpleHttp::HttpPost("http://h/s", headers, ToBytes("payload"), cb, 10);
        } else {
            vorne::SimpleHttp::HttpGet("http://h/s", headers, ToBytes("payload"), cb, 10);
        }
        ASSERT_TRUE(StepUntil([&] { return seen != nullptr; }));
        EXPECT_EQ(text, "answer");
        EXPECT_EQ(error.empty(), c.status == 200);
        EXPECT_TRUE(seen->disposed());
        EXPECT_EQ(engine::SceneObject::Find("SimpleHttp"), nullptr);
        const auto& sent = fake_->requests().back();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.has_body, c.bodySent);
        bool token = false;
        for (const auto& [k, v] : sent.headers) token |= k == "X-Token" && v == "t1";
        EXPECT_TRUE(token);
    }
}

// An exception from the callback must not escape into the frame loop or leave the object behind.
// Both paths are tried, completion first and then time-out.
TEST_F(HttpHelpers, SimpleCallbackErrorsAreLoggedAndTheObjectStillGoes) {
    fake_->Respond("http://h/s", Answer(200, "ok"));
    vorne::SimpleHttp::HttpPost("http://h/s", {}, ToBytes("b"),
                                [](const auto&) { throw engine::InvalidStateError("boom", "at here"); }, 10);
    ASSERT_TRUE(StepUntil([] { return engine::SceneObject::Find("SimpleHttp") == nullptr; }));
    // The message appears twice, once as an error and once at another level, so the lines are
    // counted by type. The search text is the exception's message and its trace, joined by a line
    // break.
    std::size_t errors = 0, infos = 0;
    for (const auto& m : log_.Messages()) {
        if (m.text.find("http complete callback got exception boom\nat here") == std::string::npos) continue;
        (m.type == LogLevel::Error ? errors : infos)++;
    }
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(infos, 1u);

    log_.Clear();
    fake_->Respond("http://h/slow", Held());
    // 0.01 s is shorter than one frame of 1/30 s, so the time-out strikes at once and its callback
    // throws.
    vorne::SimpleHttp::HttpPost("http://h/slow", {}, ToBytes("b"),
                                [](const auto&) { throw engine::InvalidStateError("late", "at there"); }, 0.01f);
    Frame(2);
    EXPECT_EQ(engine::SceneObject::Find("SimpleHttp"), nullptr);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "http timeout callback got exception late\nat there"));
}

// Without a record there is nothing to send: the component stays idle, with m_info still null.
TEST_F(HttpHelpers, SimpleStartHttpIgnoresANullRecord) {
    auto* s = vorne::SimpleHttp::newInstance();
    s->StartHttp(nullptr);
    Frame(3);
    EXPECT_TRUE(fake_->requests().empty());
    EXPECT_EQ(s->m_info, nullptr);
}

// ---- DownLoadUtil ----------------------------------------------------------------------------

// Unscripted addresses of the scripted transport answer 404, as a server without the file does.
TEST_F(HttpHelpers, DownloadGivesAFlagFirst) {
    // Only the first address is scripted. The callback gets the success flag first, then the text
    // on success or the status code on failure.
    fake_->Respond("http://h/a.txt", Answer(200, "abc"));
    vorne::DownLoadUtil::Download("http://h/a.txt", scripts_.Recorder("ok"));
    vorne::DownLoadUtil::Download("http://h/missing.txt", scripts_.Recorder("missing"));
    ASSERT_TRUE(StepUntil([&] { return scripts_.Calls().size() == 2; }));
    auto calls = scripts_.Calls();
    // The two transfers are independent, so the calls are sorted and the test does not rely on
    // which one ends first.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"missing:false,404", "ok:true,abc"}));
}

TEST_F(HttpHelpers, DownloadAssetFileHandsTheRequestOnlyDuringTheCall) {
    fake_->Respond("http://h/f.bin", Answer(200, "bytes"));
    fake_->Respond("http://h/none", Answer(404, ""));
    // The script reads the text during the call and also stores the request in a global, so that
    // it can be examined after the call has ended.
    scripts_.env().RunChunk(R"(
        kept = nil
        function took(ok, req) calls[#calls + 1] = tostring(ok) .. ':' .. req.handler.text; kept = req end
    )", "t");
    vorne::DownLoadUtil::DownloadAssetFileAsync("http://h/f.bin", scripts_.env().Global().Get<script::Function>("took"));
    vorne::DownLoadUtil::DownloadAssetFileAsync("http://h/none", scripts_.Recorder("none"));
    vorne::DownLoadUtil::Download("http://h/none", nullptr);  // an unset function is skipped
    // Three requests were started but only two calls are awaited, since the one without a function
    // has nobody to tell.
    ASSERT_TRUE(StepUntil([&] { return scripts_.Calls().size() == 2; }));
    Frame(2);
    auto calls = scripts_.Calls();
    std::sort(calls.begin(), calls.end());
    // On failure this variant passes the address after the status code, which Download does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"none:false,404,http://h/none", "true:bytes"}));
    // The kept request can still be read without an error, but its text is empty: scripts must
    // copy what they need during the call.
    vorne_test::ExpectLuaCases(scripts_.env(), "",
                               {{"a request kept past the call holds no data", "kept.handler.text == ''"}}, "after");
    EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

// A scene load destroys the task host with its routines: the transfer must not run on unowned.
TEST_F(HttpHelpers, DownloadStopsItsTransferWithTheTaskHost) {
    fake_->Respond("http://h/slow", Held());
    vorne::DownLoadUtil::Download("http://h/slow", scripts_.Recorder("slow"));
    Frame(2);
    // Makes sure the transfer is still running, so that the abort below is caused by the
    // destruction and not by something earlier.
    EXPECT_FALSE(fake_->aborted("http://h/slow"));
    engine::Object::DestroyNow(vorne::TaskManager::Instance()->sceneObject());
    // Checked with no frame in between: the abort has to happen during the destruction itself,
    // since no routine is left to do it later.
    EXPECT_TRUE(fake_->aborted("http://h/slow"));
    fake_->Finish("http://h/slow");
    Frame(3);
    EXPECT_TRUE(scripts_.Calls().empty());
}

// ---- the script surface ----------------------------------------------------------------------

TEST_F(HttpHelpers, ScriptsReachTheHelpers) {
    // Walks through the helpers as a script uses them. The globals info and f, set in one chunk,
    // are used again by the later ones.
    fake_->Respond("http://h/s", Answer(200, "from server"));
    fake_->Respond("http://h/b", Answer(200, "brisel"));
    // The call with a nil address would add an entry 'nil url' to the list; the exact comparison
    // at the end shows that it never does.
    vorne_test::ExpectLuaCases(scripts_.env(), R"(
        Native.BriselWebRequest.SendRequest(nil, function() calls[#calls + 1] = 'nil url' end, 5)
        Native.BriselWebRequest.SendRequest('http://h/b', function(t) calls[#calls + 1] = 'b:' .. tostring(t) end, 5)
        info = Native.HttpInfo()
    )", {
        {"time-out defaults to 10", "info.timeOut == 10"},
        {"type defaults to GET", "info.type == Native.HttpInfo.HTTP_TYPE.GET"},
        {"no callback at first", "info.callbackDel == nil"},
    }, "defaults");
    // Checks how values cross the border between Lua and C++: the number 3 in the form comes back
    // as the text '3', and the byte string with a zero inside keeps its length of 3.
    vorne_test::ExpectLuaCases(scripts_.env(), R"(
        info.type = Native.SimpleHttp.HTTP_TYPE.POST
        info.url = 'http://h/s'
        info.formData = { ['X-A'] = 'a', n = 3 }
        info.byteData = 'x\0y'
        f = function(www) calls[#calls + 1] = 's:' .. www.text .. ':' .. www.url end
        info.callbackDel = f
    )", {
        {"the callback reads back as the same function", "info.callbackDel == f"},
        {"form values read back as text", "info.formData.n == '3'"},
        {"byte data keeps its zero", "#info.byteData == 3"},
    }, "fields");
    // Caught here so that a failing script reports its Lua traceback along with the message.
    try {
        scripts_.env().RunChunk("Native.SimpleHttp.newInstance():StartHttp(info)", "start");
    } catch (const script::ScriptError& e) {
        FAIL() << e.what() << "\n" << e.traceback();
    }
    ASSERT_TRUE(StepUntil([&] { return scripts_.Calls().size() == 2; }));
    auto calls = scripts_.Calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"b:brisel", "s:from server:http://h/s"}));
    // The SimpleHttp request was started last, so it is the last one the transport recorded.
    const auto& sent = fake_->requests().back();
    // The length is given explicitly because building the string from the literal alone would stop
    // at the zero, after one character.
    EXPECT_EQ(std::string(sent.body.begin(), sent.body.end()), std::string("x\0y", 3));
}

}  // namespace
