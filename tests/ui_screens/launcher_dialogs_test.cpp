// The launcher screen and the notice box: set-up from fixed child paths, the three notice
// variants and their button order, answers, follow-up notices opened from a callback, screens
// with missing parts, the wait routine, hot patches, and the start-view switch.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"
#include "ui/launcher/start_view_ctr.h"
#include "ui/launcher/ui_launcher.h"
#include "ui/launcher/ui_notice_tip.h"

namespace vorne {
namespace {

using engine::SceneObject;
using engine::ui::Button;
using engine::ui::Text;

// Makes every object on the path under `root` (reusing those that exist) and returns the last.
SceneObject* Path(SceneObject* root, const std::string& path) {
    engine::Transform* at = root->transform();
    std::size_t start = 0;
    while (start <= path.size()) {
        // For "BgRoot/BgParent/WinTitle" the first slash is at 6, giving "BgRoot" and a new start
        // of 7. The next is at 15, and the last part runs to the end of the string because no
        // slash follows.
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Looking up before creating lets paths share parents. Otherwise
        // "ContentRoot/ButtonOne/Button" would become a second object beside the one already made
        // for its text.
        engine::Transform* next = at->Find(name);
        if (!next) next = engine::ui::CreateElement(name, at)->transform();
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at->sceneObject();
}

// Gives each test its own script state with the shell bindings, and clears what the launcher and
// the notice box keep in statics. Tests build a bare screen by path, hand it to the singleton and
// then read the result back from the screen's own objects.
class LauncherDialogsTest : public vorne_test::SteppedTest {
protected:
    LauncherDialogsTest() {
        RegisterShellBindings(env);
        // The index is static and outlives a test, so an answer left by an earlier one would spoil
        // the checks for -1.
        UINoticeTip::LastClickIndex = -1;
    }
    // The body runs before the members are destroyed, so both singletons are released while env
    // still exists. A notice can hold script functions that belong to that state.
    ~LauncherDialogsTest() override {
        UINoticeTip::Release();
        UILauncher::Release();
    }

    // Builds the parts a notice looks up by path, leaving out the component at `skip`. The object
    // itself may still exist: skipping "ContentRoot/ButtonTwo/Button" leaves an object without a
    // Button, because its text child was created first. Skipping a title or label path leaves no
    // object there at all.
    SceneObject* NoticeScreen(const std::string& skip = "") {
        SceneObject* screen = engine::ui::CreateElement("Notice");
        for (const char* p : {"BgRoot/BgParent/WinTitle", "ContentRoot/NoticeInfo", "ContentRoot/ButtonOne/Button/text",
                              "ContentRoot/ButtonTwo/Button/text", "ContentRoot/ButtonThree/Button/text"}) {
            if (skip == p) continue;
            Path(screen, p)->AddComponent<Text>();
        }
        for (const char* p : {"ContentRoot/ButtonOne/Button", "ContentRoot/ButtonTwo/Button", "ContentRoot/ButtonThree/Button"}) {
            if (skip == p) continue;
            Path(screen, p)->AddComponent<Button>();
        }
        return screen;
    }
    // Returns null when either the object or its Text is missing. ButtonAt and Shown do not check
    // the lookup, so they need a screen that has the named object.
    static Text* TextAt(SceneObject* screen, const char* path) {
        engine::Transform* t = screen->transform()->Find(path);
        return t ? t->GetComponent<Text>() : nullptr;
    }
    static Button* ButtonAt(SceneObject* screen, const char* name) {
        return screen->transform()->Find(std::string("ContentRoot/") + name + "/Button")->GetComponent<Button>();
    }
    // Reads the object's own flag, so the result does not depend on whether the screen above it is
    // hidden.
    static bool Shown(SceneObject* screen, const char* name) {
        return screen->transform()->Find(std::string("ContentRoot/") + name)->sceneObject()->activeOwn();
    }
    // Defines a global script function that appends n to the shared list `pressed`. Creating the
    // list only when it is absent keeps earlier entries, so several recorders log their calls in
    // the order they ran.
    script::Function Recorder(int n) {
        env.RunChunk("pressed = pressed or {}; function press" + std::to_string(n) + "() pressed[#pressed + 1] = " +
                     std::to_string(n) + " end");
        return env.Global().Get<script::Function>("press" + std::to_string(n));
    }
    // Reads entries from index 1 up to the first gap, then empties the list, so a call reports
    // just the presses since the previous one. If no recorder was ever made there is no table, and
    // the result is empty.
    std::vector<int> Pressed() {
        std::vector<int> out;
        const auto t = env.Global().Get<std::optional<script::Table>>("pressed");
        for (int i = 1; t; ++i) {
            auto v = t->Get<std::optional<int>>(i);
            if (!v) break;
            out.push_back(*v);
        }
        env.RunChunk("pressed = {}");
        return out;
    }

    script::Env env;
};

TEST_F(LauncherDialogsTest, TheLauncherShowsStatusAndProgress) {
    SceneObject* screen = engine::ui::CreateElement("Launcher");
    Text* status = Path(screen, "layout/lodingText")->AddComponent<Text>();
    auto* bar = Path(screen, "progressBG/progressBar")->AddComponent<engine::ui::Image>();
    auto launcher = UILauncher::Instance();
    launcher->set_UIGameObject(screen);
    // Assigning the screen is what sets it up: the default status text is written and the progress
    // bar is hidden.
    EXPECT_EQ(status->text(), "资源加载中...");
    EXPECT_FALSE(bar->sceneObject()->activeOwn());
    launcher->SetSatus("下载中");
    launcher->set_UIGameObject(screen);
    EXPECT_EQ(status->text(), "下载中") << "the same screen is not set up again";
    launcher->SetValue(0.4f, true);
    EXPECT_TRUE(bar->sceneObject()->activeOwn());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);
    launcher->HidLauncher();
    EXPECT_FALSE(screen->activeOwn());
    EXPECT_FALSE(bar->sceneObject()->activeOwn());
    // Hiding also sets the fill back to 0, so the 0.4 from before does not linger on the bar.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    // The reference can still be asked whether its object is alive after the object is gone. A
    // frame passes before that check, so the screen need not vanish inside Dispose itself.
    engine::Ref<SceneObject> kept = screen;
    launcher->Dispose();
    Frame();
    EXPECT_FALSE(kept.alive());
}

TEST_F(LauncherDialogsTest, ALauncherScreenWithoutItsPartsIsReportedAndSafe) {
    engine::LogCapture log;
    SceneObject* screen = engine::ui::CreateElement("Launcher");
    Path(screen, "layout/lodingText")->AddComponent<Text>();
    auto launcher = UILauncher::Instance();
    launcher->set_UIGameObject(screen);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "progressBG/progressBar"));
    // These calls have no expectation of their own; they must simply get through without the bar
    // that the screen lacks.
    launcher->SetValue(1, true);
    launcher->HidLauncher();
    // Releasing drops the launcher that knows the partial screen, so the next Instance call yields
    // one that was never given a screen.
    UILauncher::Release();
    UILauncher::Instance()->SetSatus("x");  // no screen at all
    UILauncher::Instance()->HidLauncher();
    UILauncher::Instance()->Dispose();
}

TEST_F(LauncherDialogsTest, NoticesBeforeTheScreenAreRefused) {
    engine::LogCapture log;
    auto tip = UINoticeTip::Instance();
    tip->ShowOneButtonTip("t", "c", "ok", Recorder(0));
    tip->ShowTwoButtonTip("t", "c", "a", "b", nullptr, nullptr);
    tip->ShowThreeButtonTip("t", "c", "a", "b", "c", nullptr, nullptr, nullptr);
    // One error for each of the three refused calls, so none of them may fail silently or report
    // twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("You should set UIGameObject first!"));
    EXPECT_FALSE(tip->isDone());
    EXPECT_FLOAT_EQ(tip->progress(), 0);
    // Hiding, resetting and disposing must also get through when no screen was ever assigned.
    tip->HideTip();
    tip->ResetView(true);
    tip->Dispose();
}

TEST_F(LauncherDialogsTest, EachVariantShowsItsButtonsInLeftToRightOrder) {
    struct Case {
        int buttons;
        std::vector<const char*> shown;  // in binding order: index 0 first
    };
    // The index belongs to the answer, not to a fixed button. A single notice uses the middle
    // button as 0, while two buttons use the outer pair, so index 1 is ButtonThree there and
    // ButtonTwo when three are shown.
    const Case cases[] = {
        {1, {"ButtonTwo"}},
        {2, {"ButtonOne", "ButtonThree"}},
        {3, {"ButtonOne", "ButtonTwo", "ButtonThree"}},
    };
    SceneObject* screen = NoticeScreen();
    auto tip = UINoticeTip::Instance();
    tip->set_UIGameObject(screen);
    EXPECT_FALSE(screen->activeOwn()) << "set up hidden";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        if (c.buttons == 1) tip->ShowOneButtonTip("Title", "Body", "t0", Recorder(0));
        if (c.buttons == 2) tip->ShowTwoButtonTip("Title", "Body", "t0", "t1", Recorder(0), Recorder(1));
        if (c.buttons == 3)
            tip->ShowThreeButtonTip("Title", "Body", "t0", "t1", "t2", Recorder(0), Recorder(1), Recorder(2));
        EXPECT_TRUE(screen->activeOwn());
        EXPECT_TRUE(tip->IsShowing);
        EXPECT_EQ(TextAt(screen, "BgRoot/BgParent/WinTitle")->text(), "Title");
        EXPECT_EQ(TextAt(screen, "ContentRoot/NoticeInfo")->text(), "Body");
        // The count catches buttons left over from the previous round: ButtonTwo, shown for the
        // single notice, has to disappear when the two-button notice follows.
        int shownCount = 0;
        for (const char* b : {"ButtonOne", "ButtonTwo", "ButtonThree"}) shownCount += Shown(screen, b);
        EXPECT_EQ(shownCount, c.buttons);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_TRUE(Shown(screen, c.shown[i]));
            EXPECT_EQ(TextAt(screen, (std::string("ContentRoot/") + c.shown[i] + "/Button/text").c_str())->text(),
                      "t" + std::to_string(i));
            EXPECT_EQ(ButtonAt(screen, c.shown[i])->onClick.count(), 1u) << "the earlier notice's listeners are gone";
        }
        // Press the last button of the variant.
        const int last = static_cast<int>(c.shown.size()) - 1;
        // From the second round on this also shows that opening a notice clears the old answer,
        // because the round before left its own index here.
        EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
        EXPECT_FALSE(tip->isDone());
        // Calls the click event directly, so no pointer, raycast or layout is involved.
        ButtonAt(screen, c.shown[last])->onClick();
        // Just the pressed button's callback may have run: with three buttons the list is {2},
        // without 0 or 1.
        EXPECT_EQ(Pressed(), (std::vector<int>{last}));
        EXPECT_EQ(UINoticeTip::LastClickIndex, last);
        EXPECT_TRUE(tip->isDone()) << "done even though hidden";
        EXPECT_FALSE(screen->activeOwn());
        EXPECT_FALSE(tip->IsShowing);
        EXPECT_EQ(ButtonAt(screen, c.shown[last])->onClick.count(), 0u);
    }
}

TEST_F(LauncherDialogsTest, HidingLeavesTheNoticeUnanswered) {
    SceneObject* screen = NoticeScreen();
    auto tip = UINoticeTip::Instance();
    tip->set_UIGameObject(screen);
    tip->ShowOneButtonTip("t", "c", "ok", nullptr);
    tip->HideTip();
    EXPECT_FALSE(screen->activeOwn());
    // Hiding is not an answer: the index stays -1 and the notice does not count as done.
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
    EXPECT_FALSE(tip->isDone());
    screen->SetActive(true);
    tip->set_UIGameObject(screen);
    EXPECT_TRUE(screen->activeOwn()) << "the same screen is not set up (and hidden) again";
}

TEST_F(LauncherDialogsTest, AFollowUpNoticeOpenedFromAButtonStaysShown) {
    SceneObject* screen = NoticeScreen();
    auto tip = UINoticeTip::Instance();
    tip->set_UIGameObject(screen);
    // The script gets the same notice object, so its callback can reopen the box that is still
    // handling the press.
    env.Global().Set("tip", tip);
    env.RunChunk(R"(
        followed = 0
        function retry()
            tip:ShowOneButtonTip('again', 'still offline', 'ok', function() followed = followed + 1 end)
        end
    )");
    tip->ShowTwoButtonTip("offline", "retry?", "retry", "quit", env.Global().Get<script::Function>("retry"), nullptr);
    // The retry callback opens a new notice while the first press is still being handled. Whatever
    // the press does afterwards, such as hiding the box or storing index 0, must not land on that
    // follow-up.
    ButtonAt(screen, "ButtonOne")->onClick();
    EXPECT_TRUE(screen->activeOwn());
    EXPECT_TRUE(tip->IsShowing);
    EXPECT_EQ(TextAt(screen, "BgRoot/BgParent/WinTitle")->text(), "again");
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1) << "the follow-up waits for its own answer";
    // The follow-up has a single button, so its listener sits on ButtonTwo although ButtonOne was
    // pressed. The assertion stops the test here if the listener is missing, before the click
    // below.
    ASSERT_EQ(ButtonAt(screen, "ButtonTwo")->onClick.count(), 1u);
    ButtonAt(screen, "ButtonTwo")->onClick();
    EXPECT_EQ(env.Global().Get<int>("followed"), 1);
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
    EXPECT_FALSE(screen->activeOwn());
}

TEST_F(LauncherDialogsTest, AScreenMissingAPartIsReportedAndNoticesStaySafe) {
    // Covers a missing title, a missing Button component and a missing label, each on a different
    // branch of the screen.
    const char* parts[] = {"BgRoot/BgParent/WinTitle", "ContentRoot/ButtonTwo/Button", "ContentRoot/ButtonThree/Button/text"};
    for (const char* missing : parts) {
        SCOPED_TRACE(missing);
        engine::LogCapture log;
        // Without the release the next round would reuse the notice that already holds the
        // previous round's screen.
        UINoticeTip::Release();
        SceneObject* screen = NoticeScreen(missing);
        auto tip = UINoticeTip::Instance();
        tip->set_UIGameObject(screen);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, missing)) << "the line names the path";
        tip->ShowOneButtonTip("t", "c", "ok", nullptr);
        tip->ShowTwoButtonTip("t", "c", "a", "b", nullptr, nullptr);
        tip->ShowThreeButtonTip("t", "c", "a", "b", "c", nullptr, nullptr, nullptr);
        // A missing part does not keep the rest of the screen from being shown.
        EXPECT_TRUE(screen->activeOwn());
        tip->HideTip();
    }
}

// A host for the wait routine.
class Host : public engine::LiveComponent {};

TEST_F(LauncherDialogsTest, WaitForResponseEndsAfterAPress) {
    SceneObject* screen = NoticeScreen();
    auto tip = UINoticeTip::Instance();
    tip->set_UIGameObject(screen);
    tip->ShowOneButtonTip("t", "c", "ok", nullptr);
    Host* host = engine::SceneObject::Create("host")->AddComponent<Host>();
    bool ended = false;
    // The notice and the flag are passed as parameters because a coroutine copies those into its
    // own frame. Captures would live in the temporary lambda, which is gone by the time the
    // routine resumes.
    host->StartRoutine([](std::shared_ptr<UINoticeTip> t, bool* flag) -> engine::Routine {
        co_await t->WaitForResponse();
        *flag = true;
    }(tip, &ended));
    // Several frames without a press show that the wait really holds and does not end after a
    // single step.
    Frame(3);
    EXPECT_FALSE(ended);
    ButtonAt(screen, "ButtonTwo")->onClick();
    Frame(2);
    EXPECT_TRUE(ended);
}

TEST_F(LauncherDialogsTest, ScriptsDriveTheNoticeAndPatchItsOperations) {
    SceneObject* screen = NoticeScreen();
    env.Global().Set("screen", screen);
    // No cases are checked yet; this chunk just opens the notice. The names without `local` are
    // globals, so `tip`, `answered` and `waiting` are still there for the cases after the press.
    vorne_test::ExpectLuaCases(env, R"(
        local N = Native.UINoticeTip
        tip = N.Instance
        tip.UIGameObject = screen
        answered = nil
        tip:ShowOneButtonTip('t', 'c', 'ok', function() answered = N.LastClickIndex end)
        waiting = N.LastClickIndex
    )", {});
    // The button is pressed from C++ (the toolkit's click).
    ButtonAt(screen, "ButtonTwo")->onClick();
    // The press has stored 0 by now, while the callback itself still read -1. Release makes the
    // next Instance construct a new notice, which runs the constructor patch once. The replaced
    // ShowOneButtonTip just records its title, so the stored 0 survives for the cases. The patches
    // are then removed so that `tip.isDone` reaches the real getter.
    vorne_test::ExpectLuaCases(env, R"(
        local N = Native.UINoticeTip
        made = 0
        Native.hotpatch(N, 'new', function(self) made = made + 1 end)
        Native.hotpatch(N, 'isDone', function(self) return false end)
        Native.hotpatch(N, 'ShowOneButtonTip', function(self, title) shownTitle = title end)
        N.Release()
        local fresh = N.Instance
        fresh:ShowOneButtonTip('patched', 'c', 'ok', nil)
        patchedDone = fresh.isDone
        Native.hotpatch(N, 'isDone', nil)
        Native.hotpatch(N, 'ShowOneButtonTip', nil)
        Native.hotpatch(N, 'new', nil)
    )", {
        {"waiting while shown", "waiting == -1"},
        {"the callback ran first", "answered == -1"},
        {"answered", "N.LastClickIndex == 0 and tip.isDone and not tip.IsShowing"},
        {"constructor patch", "made == 1"},
        {"operation patch", "shownTitle == 'patched'"},
        {"getter patch", "patchedDone == false"},
    });
}

TEST_F(LauncherDialogsTest, StartViewShowsItsLayoutWhileEnabled) {
    SceneObject* layout = engine::ui::CreateElement("Layout");
    // Starts hidden, so finding it active later proves that the component switched it on.
    layout->SetActive(false);
    auto* ctr = engine::ui::CreateElement("Start")->AddComponent<StartViewCtr>();
    ctr->layoutGo = layout;
    Frame();
    EXPECT_TRUE(layout->activeOwn());
    // No frame follows, so disabling has to hide the layout at once.
    ctr->set_enabled(false);
    EXPECT_FALSE(layout->activeOwn());
}

}  // namespace
}  // namespace vorne
