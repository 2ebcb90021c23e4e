// The typewriters and the fading text, stepped by frames of scaled time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "boot/registrars.h"
#include "engine/object/scene_object.h"
#include "engine/ui/text.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/text/typewriter.h"

namespace {

using engine::SceneObject;

// The script function counts its calls in the global done, so a test can tell one completion from
// two or none.
class TypewriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorne::RegisterShellBindings(env);
        env.RunChunk("done = 0; function finished() done = done + 1 end", "fixture");
        go = engine::ui::CreateElement("label");
        text = go->AddComponent<engine::ui::Text>();
    }
    script::Function Finished() { return env.Global().Get<script::Function>("finished"); }
    int Done() { return env.Global().Get<int>("done"); }

    // Each text the label shows, with the time it first showed it, over `seconds` of 10 ms frames.
    std::vector<std::pair<std::string, int>> Watch(float seconds) {
        // A text is noted when it differs from the last one noted, so a steady label adds a single
        // entry and two changes within one frame show up as one. A label that is not empty at the
        // start is noted at time 0.
        std::vector<std::pair<std::string, int>> seen;
        if (!text->text().empty()) seen.emplace_back(text->text(), 0);
        for (int ms = 10; ms <= static_cast<int>(seconds * 1000); ms += 10) {
            frames.Step(0.01f);
            if (seen.empty() || seen.back().first != text->text()) seen.emplace_back(text->text(), ms);
        }
        return seen;
    }
    static std::vector<std::string> Texts(const std::vector<std::pair<std::string, int>>& seen) {
        std::vector<std::string> out;
        for (const auto& s : seen) out.push_back(s.first);
        return out;
    }

    vorne_test::FrameDriver frames;
    script::Env env;
    SceneObject* go = nullptr;
    engine::ui::Text* text = nullptr;
};

TEST_F(TypewriterTest, SpeedMarksChangeTheWaitAndLeaveTheFinalText) {
    auto* typer = go->AddComponent<vorne::TypeTextComponent>();
    typer->SetOnComplete(Finished());
    // A speed of 0 stands for the default of 50 ms. The wait after b still runs at that pace; the
    // half second of the mark applies from c on, so c comes at about 100 ms and d at about 600.
    typer->SetText("ab[speed=0.5]cd", 0);
    EXPECT_EQ(typer->_finalText, "abcd");
    const auto seen = Watch(1.3f);
    ASSERT_EQ(Texts(seen), (std::vector<std::string>{"a", "ab", "abc", "abcd"}));
    EXPECT_NEAR(seen[1].second, 50, 20);
    EXPECT_NEAR(seen[2].second, 100, 20);
    EXPECT_NEAR(seen[3].second, 600, 20);
    EXPECT_EQ(Done(), 1);
    EXPECT_FALSE(typer->IsSkippable());
}

TEST_F(TypewriterTest, MarksThatAreNotNumbersTypeAtTheDefaultPace) {
    for (const char* mark : {"[speed=x]ab", "[speed=nan]ab", "[speed=inf]ab"}) {
        auto* typer = go->AddComponent<vorne::TypeTextComponent>();
        // The bad mark is still taken out, and the pace falls back to 50 ms, not to the 300 ms
        // passed in. Common float parsers accept nan and inf, so parsing alone does not reject
        // them, and an infinite wait would never end.
        typer->SetText(mark, 0.3f);
        const auto seen = Watch(0.2f);
        ASSERT_EQ(Texts(seen), (std::vector<std::string>{"a", "ab"})) << mark;
        EXPECT_NEAR(seen[1].second, 50, 20) << mark;
        engine::Object::DestroyNow(typer);
    }
}

TEST_F(TypewriterTest, TagsStayWholeAndTheOpenOneIsClosed) {
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    // A recognised tag arrives whole with the letter after it, and its closing tag is added to the
    // partial text. A size that is not a number, or a tag without its end, is plain text typed
    // letter by letter. Steps go by code points, so no character is split into bytes.
    const Case cases[] = {
        {"<b>hi</b>!", {"<b>h</b>", "<b>hi</b>", "<b>hi</b>!"}},
        {"<color=#ff0000ff>r</color>", {"<color=#ff0000ff>r</color>"}},
        {"<size=ab>c", {"<", "<s", "<si", "<siz", "<size", "<size=", "<size=a", "<size=ab", "<size=ab>", "<size=ab>c"}},
        {"<size=12", {"<", "<s", "<si", "<siz", "<size", "<size=", "<size=1", "<size=12"}},
        {"<size=20>x</size>", {"<size=20>x</size>"}},
        {"[123456]xy", {"[123456]x", "[123456]xy"}},
        {"中文", {"中", "中文"}},
    };
    for (const Case& c : cases) {
        text->set_text("");
        auto* typer = go->AddComponent<vorne::TypeTextComponent>();
        typer->SetText(c.text, 0.02f);
        EXPECT_EQ(Texts(Watch(0.5f)), c.shown) << c.text;
        engine::Object::DestroyNow(typer);
    }
}

TEST_F(TypewriterTest, SkippingShowsTheFinalTextAndCompletesOnce) {
    auto* typer = go->AddComponent<vorne::TypeTextComponent>();
    typer->SetOnComplete(Finished());
    typer->SetText("long[speed=1] text", 0.1f);
    frames.Step(0.01f);
    EXPECT_TRUE(typer->IsSkippable());
    typer->SkipTypeText();
    EXPECT_EQ(text->text(), "long text");
    EXPECT_FALSE(typer->IsSkippable());
    Watch(3.0f);
    EXPECT_EQ(Done(), 1);
}

TEST_F(TypewriterTest, TheHelperCallsItsCallbackEvenWithNothingToType) {
    // Once the mark is taken out no letter is left for a frame to reveal, so the callback has to
    // run inside this call.
    vorne::TypeTextComponentUtility::TypeText(text, "[speed=1]", 0, Finished());
    EXPECT_EQ(Done(), 1);
    EXPECT_FALSE(vorne::TypeTextComponentUtility::IsSkippable(text));
    vorne::TypeTextComponentUtility::TypeText(text, "abc", 0.05f, Finished());
    EXPECT_TRUE(vorne::TypeTextComponentUtility::IsSkippable(text));
    vorne::TypeTextComponentUtility::SkipTypeText(text);
    EXPECT_EQ(text->text(), "abc");
    EXPECT_EQ(Done(), 2);
    // Two calls on one label must not leave two typewriters writing to it.
    EXPECT_EQ(go->GetComponents<vorne::TypeTextComponent>().size(), 1u);
}

TEST_F(TypewriterTest, TheSimpleTypewriterRevealsCodePointsOnePerFrameAtMost) {
    text->set_text("é中z");
    auto* w = go->AddComponent<vorne::TypewriterEffect>();
    // Here charsPerSecond acts as the seconds between letters: at 0.01 with 10 ms frames, three
    // letters fit into the 100 ms watched.
    w->charsPerSecond = 0.0f;
    w->OnCreated();  // what a template with 0 gets: the floor
    EXPECT_FLOAT_EQ(w->charsPerSecond, 0.01f);
    // ResetInfo takes the label's present text as its goal and empties the label, so the text has
    // to be set before the call.
    w->ResetInfo(Finished());
    EXPECT_EQ(text->text(), "");
    const auto seen = Watch(0.1f);
    EXPECT_EQ(Texts(seen), (std::vector<std::string>{"é", "é中", "é中z"}));
    EXPECT_EQ(Done(), 1);
    EXPECT_FALSE(w->isActive);

    text->set_text("");
    w->ResetInfo(Finished());
    frames.Step(0.01f);
    EXPECT_FALSE(w->isActive);  // nothing to reveal: finished at once
    EXPECT_EQ(Done(), 2);
}

TEST_F(TypewriterTest, FadingTextHalvesTheNewVerticesOnly) {
    SceneObject* o = engine::ui::CreateElement("fading");
    auto* t = o->AddComponent<vorne::UIText>();
    t->Rebuild();
    EXPECT_EQ(t->mTadeInIndex, 0);  // an empty text leaves the index at 0, not -1
    t->set_text("ab");
    t->SetFadeIn(true);
    t->Rebuild();
    ASSERT_EQ(t->mesh().vertices.size(), 12u);
    for (const auto& v : t->mesh().vertices) EXPECT_EQ(v.color.a, 128);
    // The index is that of the last vertex built, and the next fade starts on it, not after it.
    // With a third glyph added, vertex 10 is opaque while 11 to 17 have half alpha.
    EXPECT_EQ(t->mTadeInIndex, 11);
    t->set_text("abc");
    t->Rebuild();
    EXPECT_EQ(t->mesh().vertices[10].color.a, 255);
    EXPECT_EQ(t->mesh().vertices[11].color.a, 128);
    EXPECT_EQ(t->mesh().vertices[17].color.a, 128);
    t->SetFadeIn(false);
    // Each switch-off appends a space, even when the fade is already off, hence the two at the
    // end.
    t->SetFadeIn(false);
    EXPECT_EQ(t->text(), "abc  ");
}

}  // namespace
