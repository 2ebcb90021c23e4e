/*
 * Drives text fields and drop-downs the way a user would, with taps, keys and typed text fed in
 * frame by frame, and checks their values, what they display and what they report. The fixture
 * builds each control from plain scene parts at fixed screen places, so the coordinates in the
 * tests follow from those layouts. Tap, Key and Type run the frames their input needs, so a check
 * right after them sees the result. Tests that loop over cases build a fresh control for each one
 * and destroy it at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/object/scene.h"
#include "engine/render/sprite.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_pointer_fixture.h"

namespace engine::ui {
namespace {

using namespace pointer_testing;

// ---- filtering without a scene

struct CleanCase {
    EntryContent content;
    const char* input;
    // Counted in code points; 0 means no limit.
    int limit;
    const char* expected;
};

TEST(EntryFilter, KeepsWhatTypingWouldKeep) {
    // Integer drops the second minus and the letter of "-12-3a4" but keeps the digits after them.
    // Name drops leading spaces, folds a double space into one and capitalizes the first letter of
    // each word, though not the letter after an apostrophe. Email keeps the first @ alone. The
    // literals are split after \x7f and \xff because a hex escape takes in each hex digit that
    // follows, and the c is one.
    const CleanCase cases[] = {
        {EntryContent::Standard, "héllo wörld", 0, "héllo wörld"},
        {EntryContent::Standard, "héllo", 3, "hél"},        // code points, not bytes
        {EntryContent::Standard, "中文字", 2, "中文"},
        {EntryContent::Standard, "a\tb\x7f" "c", 0, "abc"},  // control characters never get in
        {EntryContent::Standard, "ab\xff" "c", 0, "abc"},    // a stray byte is dropped
        {EntryContent::Integer, "-12-3a4", 0, "-1234"},
        {EntryContent::Integer, "1-2", 0, "12"},
        {EntryContent::Integer, "12345", 3, "123"},
        {EntryContent::Decimal, "-1.2.3", 0, "-1.23"},
        {EntryContent::Decimal, ".5", 0, ".5"},
        {EntryContent::Alphanumeric, "a_b 9é", 0, "ab9"},
        {EntryContent::Name, "  john  o'neil", 0, "John O'neil"},
        {EntryContent::Name, "ann3 lee", 0, "Ann Lee"},
        {EntryContent::Email, "a@b@c.d e", 0, "a@bc.de"},
        {EntryContent::Email, "x+y_z@host.io", 0, "x+y_z@host.io"},
        {EntryContent::Password, "pa ss", 0, "pa ss"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryField::Clean(c.content, c.input, c.limit), c.expected)
            << "content " << static_cast<int>(c.content) << " input '" << c.input << "' limit " << c.limit;
}

// ---- scene fixture

class InputsTest : public PointerTest {
protected:
    // The extra frame puts the canvas in place before a test sets controls on it by screen
    // position.
    void SetUp() override {
        PointerTest::SetUp();
        Frame();
    }
    // Press and release arrive in a single sample, so one frame holds the whole click.
    void Tap(float x, float y) { Play({{Finger(x, y, true, true)}}); }
    // The release gets a frame of its own, so a second call with the same key counts as a new
    // press.
    void Key(int code) {
        frames.input().KeyDown(code);
        Frame();
        frames.input().KeyUp(code);
        Frame();
    }
    // One frame is enough, and the limit too: typed text is gone from the input in the frame
    // after.
    void Type(const char* utf8) {
        frames.input().TypeText(utf8);
        Frame();
    }
    Text* AddText(const char* name, SceneObject* parent) {
        SceneObject* go = CreateElement(name, parent->transform());
        return go->AddComponent<Text>();
    }

    // A field over the screen rectangle (100, 100, 200, 40) with its text and placeholder.
    EntryField* MakeField(SceneObject*& root) {
        // root goes back to the caller so that it can destroy the field with its parts. shown and
        // hint then refer to the newest field and go stale once that root is destroyed.
        root = PlacedBox("field", canvas, 100, 100, 200, 40);
        auto* f = root->AddComponent<EntryField>();
        shown = AddText("text", root);
        hint = AddText("placeholder", root);
        hint->set_text("Enter name...");
        f->set_textComponent(shown);
        f->set_placeholder(hint);
        return f;
    }

    // A drop-down over (100, 400, 200, 40); its inactive template lies under it with an item of
    // height 30 at its top, so shown row i covers y 370 - 30 i .. 400 - 30 i.
    DropDown* MakeDropDown(SceneObject*& root) {
        root = PlacedBox("choice", canvas, 100, 400, 200, 40);
        auto* d = root->AddComponent<DropDown>();
        caption = AddText("caption", root);
        SceneObject* icon = CreateElement("icon", root->transform());
        captionIcon = icon->AddComponent<Image>();
        // The template spans screen y 300 to 400, and the item, 70 above its bottom and 30 high,
        // spans 370 to 400.
        SceneObject* tpl = PlacedBox("template", root, 0, -100, 200, 100);
        SceneObject* item = PlacedBox("item", tpl, 0, 70, 200, 30);
        item->AddComponent<Toggle>();
        Text* label = AddText("label", item);
        SceneObject* pic = CreateElement("pic", item->transform());
        d->set_captionText(caption);
        d->set_captionImage(captionIcon);
        d->set_listTemplate(Rt(tpl));
        d->set_itemText(label);
        d->set_itemImage(pic->AddComponent<Image>());
        // The template stays hidden; showing the list displays a copy of it, with one row for each
        // option.
        tpl->SetActive(false);
        return d;
    }
    // The screen y of the middle of a row: row 0 gives 385, row 2 gives 325. It holds while the
    // list is not scrolled.
    static float RowY(int i) { return 385.0f - 30.0f * static_cast<float>(i); }

    Text* shown = nullptr;
    Text* hint = nullptr;
    Text* caption = nullptr;
    Image* captionIcon = nullptr;
};

TEST_F(InputsTest, TypedTextReachesTheInputForOneFrame) {
    // The first literal is split so that the b does not become part of the \x08 escape. The last
    // one holds two of the three bytes of a character, and nothing of it comes through.
    const struct {
        const char* queued;
        const char* expected;
    } cases[] = {
        {"a中\x08" "b", "a中b"},        // control characters stay keys
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // four-byte characters whole
        {"\xff" "x", "x"},              // a stray byte is skipped
        {"\xe4\xb8", ""},               // so is a cut-off character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        frames.input().TypeText(c.queued);
        Frame();
        EXPECT_EQ(Input::typedText(), c.expected);
        // A frame without new typing has to come up empty, or a focused field would take the same
        // text twice.
        Frame();
        EXPECT_EQ(Input::typedText(), "");
    }
}

struct TypingCase {
    const char* name;
    EntryContent content;
    int limit;
    const char* start;
    const char* typed;
    // Pressed after the typed text, one full key press at a time.
    int backspaces;
    const char* expected;
};

TEST_F(InputsTest, TypingWhileFocusedFollowsTheRules) {
    const TypingCase cases[] = {
        {"plain", EntryContent::Standard, 0, "", "hi there", 0, "hi there"},
        {"appends", EntryContent::Standard, 0, "ab", "c", 0, "abc"},
        {"limit", EntryContent::Standard, 3, "", "abcdef", 0, "abc"},
        {"limit counts code points", EntryContent::Standard, 2, "", "中文字", 0, "中文"},
        {"integer", EntryContent::Integer, 0, "", "12a-3", 0, "123"},
        {"minus only first", EntryContent::Integer, 0, "", "-5", 0, "-5"},
        {"backspace", EntryContent::Standard, 0, "abc", "", 1, "ab"},
        {"backspace a wide char", EntryContent::Standard, 0, "a中", "", 1, "a"},
        {"backspace to empty", EntryContent::Standard, 0, "a", "", 3, ""},
        {"name", EntryContent::Name, 0, "", "bo  li", 0, "Bo Li"},
    };
    // The start text is set quietly and the tap then gives the focus with the caret at the end, so
    // typing appends and Backspace removes the last character. In "backspace to empty" the second
    // and third presses meet an empty text and change nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = nullptr;
        EntryField* f = MakeField(root);
        f->set_contentType(c.content);
        f->set_characterLimit(c.limit);
        f->SetTextQuietly(c.start);
        Tap(150, 120);
        ASSERT_TRUE(f->isFocused());
        if (*c.typed) Type(c.typed);
        for (int i = 0; i < c.backspaces; ++i) Key(Keys::Backspace);
        EXPECT_EQ(f->text(), c.expected);
        EXPECT_EQ(shown->text(), c.expected);
        // The placeholder shows exactly while the text is empty.
        EXPECT_EQ(hint->enabled(), std::string(c.expected).empty());
        Object::DestroyNow(root);
    }
}

TEST_F(InputsTest, TypingNeedsTheFocus) {
    SceneObject* root = nullptr;
    EntryField* f = MakeField(root);
    // Text typed without the focus is lost rather than kept for later.
    Type("early");
    EXPECT_EQ(f->text(), "");
    // A field that is not interactable refuses the focus even when tapped, so the typing that
    // follows has no effect.
    f->set_interactable(false);
    Tap(150, 120);
    EXPECT_FALSE(f->isFocused());
    Type("x");
    EXPECT_EQ(f->text(), "");
    f->set_interactable(true);
    Tap(150, 120);
    EXPECT_TRUE(f->isFocused());
    EXPECT_EQ(system->selectedObject(), root);
}

TEST_F(InputsTest, ChangesAndEndsAreReported) {
    SceneObject* root = nullptr;
    EntryField* f = MakeField(root);
    std::vector<std::string> changes, ends;
    f->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
    f->onEndEdit.Add([&](const std::string& t) { ends.push_back(t); });

    Tap(150, 120);
    Type("ab");
    Type("c");
    Key(Keys::Backspace);
    // Changes are reported once for each frame of typing and not for each character, so "ab" is a
    // single entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc", "ab"}));
    EXPECT_TRUE(ends.empty());

    // Enter ends the edit and gives the selection up.
    Key(Keys::Enter);
    // Enter takes the focus away as well, so the "zz" typed next is ignored and the text stays
    // "ab".
    EXPECT_EQ(ends, std::vector<std::string>{"ab"});
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(system->selectedObject(), nullptr);
    Type("zz");
    EXPECT_EQ(f->text(), "ab");

    // A press elsewhere ends it too, once.
    Tap(150, 120);
    Type("d");
    Tap(900, 600);
    EXPECT_EQ(ends, (std::vector<std::string>{"ab", "abd"}));
    EXPECT_FALSE(f->isFocused());

    // Setting the text by code reports it unless asked not to; an equal text is no change.
    changes.clear();
    f->set_text("abd");
    f->set_text("q");
    f->SetTextQuietly("r");
    EXPECT_EQ(changes, std::vector<std::string>{"q"});
}

TEST_F(InputsTest, RulesChangedLaterApplyToTheText) {
    SceneObject* root = nullptr;
    EntryField* f = MakeField(root);
    f->set_text("12ab34");
    // Each new rule is applied to the text already there: the limit cuts "12ab34" to "12ab", and
    // the integer rule then drops the letters.
    f->set_characterLimit(4);
    EXPECT_EQ(f->text(), "12ab");
    f->set_contentType(EntryContent::Integer);
    EXPECT_EQ(f->text(), "12");
    // Masking touches the display alone. text() keeps the characters, and the mask has one star
    // for each code point, so two Chinese characters give two stars.
    f->set_contentType(EntryContent::Password);
    EXPECT_EQ(f->text(), "12");
    EXPECT_EQ(shown->text(), "**");
    f->set_text("密码");
    EXPECT_EQ(shown->text(), "**");
    EXPECT_FALSE(hint->enabled());
    // The limit of 4 is still set here, but the placeholder goes by the text being empty.
    f->set_text("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(InputsTest, CopiedFieldUsesItsOwnParts) {
    SceneObject* root = nullptr;
    EntryField* f = MakeField(root);
    f->set_text("orig");
    // The original has the focus when it is copied, so the check below shows that the focus is not
    // copied along.
    Tap(150, 120);
    SceneObject* copyRoot = Instantiate(root, canvas->transform());
    auto* copy = copyRoot->GetComponent<EntryField>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->textComponent(), nullptr);
    // The copy's references must point into its own subtree; otherwise setting its text would
    // change what the original shows.
    EXPECT_TRUE(copy->textComponent()->transform()->IsChildOf(copyRoot->transform()));
    EXPECT_TRUE(copy->placeholder()->transform()->IsChildOf(copyRoot->transform()));
    EXPECT_FALSE(copy->isFocused());
    copy->set_text("copy");
    EXPECT_EQ(shown->text(), "orig");
    EXPECT_EQ(copy->textComponent()->text(), "copy");
}

// ---- caret and selection

// One editing step: a key (0: none), with Shift held or not, and text typed in the same frame.
struct EditStep {
    int key = 0;
    bool shift = false;
    const char* typed = "";
};

struct EditCase {
    const char* name;
    EntryContent content;
    int limit;
    const char* start;
    std::vector<EditStep> steps;
    const char* expected;
    // Caret and anchor are code point positions, from 0 before the first character to the length
    // after the last. They are equal when nothing is selected, and with Shift the caret moves
    // while the anchor stays.
    int caret;
    int anchor;
};

constexpr int kLeft = Keys::Left, kRight = Keys::Right, kHome = Keys::Home, kEnd = Keys::End;
constexpr int kBack = Keys::Backspace, kDel = Keys::Delete;

TEST_F(InputsTest, CaretKeysSelectionAndEditing) {
    const EditStep shiftLeft{kLeft, true}, shiftRight{kRight, true};
    // Each case starts with the caret at the end. Two Shift+Left on "abcd" move the caret to 2 and
    // leave the anchor at 4, so typing Z replaces "cd" and gives "abZ" with the caret at 3. With a
    // limit of 4, replacing "d" leaves room for one character, so of "XY" just the X gets in. A
    // refused character must not delete the selection, so the x typed into an integer leaves caret
    // 1 and anchor 2.
    const EditCase cases[] = {
        {"typing at the caret", EntryContent::Standard, 0, "abc", {{kLeft}, {0, false, "X"}}, "abXc", 3, 3},
        {"home", EntryContent::Standard, 0, "abc", {{kHome}, {0, false, "X"}}, "Xabc", 1, 1},
        {"end after home", EntryContent::Standard, 0, "ab", {{kHome}, {kEnd}, {0, false, "c"}}, "abc", 3, 3},
        {"delete after the caret", EntryContent::Standard, 0, "abc", {{kHome}, {kRight}, {kDel}}, "ac", 1, 1},
        {"backspace before the caret", EntryContent::Standard, 0, "abc", {{kLeft}, {kLeft}, {kBack}}, "bc", 0, 0},
        {"nothing before the start", EntryContent::Standard, 0, "ab", {{kHome}, {kBack}, {kLeft}}, "ab", 0, 0},
        {"nothing after the end", EntryContent::Standard, 0, "ab", {{kDel}, {kRight}}, "ab", 2, 2},
        {"shift selects", EntryContent::Standard, 0, "abcd", {shiftLeft, shiftLeft}, "abcd", 2, 4},
        {"typing replaces the selection", EntryContent::Standard, 0, "abcd", {shiftLeft, shiftLeft, {0, false, "Z"}},
         "abZ", 3, 3},
        {"backspace removes the selection", EntryContent::Standard, 0, "abcd", {{kHome, true}, {kBack}}, "", 0, 0},
        {"delete removes the selection", EntryContent::Standard, 0, "abcd", {{kHome}, shiftRight, shiftRight, {kDel}},
         "cd", 0, 0},
        {"left collapses to the start", EntryContent::Standard, 0, "abcd", {shiftLeft, shiftLeft, {kLeft}}, "abcd", 2, 2},
        {"right collapses to the end", EntryContent::Standard, 0, "abcd", {{kHome}, shiftRight, shiftRight, {kRight}},
         "abcd", 2, 2},
        {"code points", EntryContent::Standard, 0, "中文字", {{kLeft}, {kBack}}, "中字", 1, 1},
        {"selection over code points", EntryContent::Standard, 0, "a中文", {shiftLeft, shiftLeft, {0, false, "b"}},
         "ab", 2, 2},
        {"limit after replacing", EntryContent::Standard, 4, "abcd", {shiftLeft, {0, false, "XY"}}, "abcX", 4, 4},
        {"limit inside the text", EntryContent::Standard, 3, "abc", {{kLeft}, {0, false, "X"}}, "abc", 2, 2},
        {"minus only at the start", EntryContent::Integer, 0, "12", {{kLeft}, {0, false, "-"}}, "12", 1, 1},
        {"minus typed at the start", EntryContent::Integer, 0, "12", {{kHome}, {0, false, "-"}}, "-12", 1, 1},
        {"a refused character keeps the selection", EntryContent::Integer, 0, "12", {shiftLeft, {0, false, "x"}}, "12",
         1, 2},
        {"password", EntryContent::Password, 0, "abc", {{kLeft}, {kBack}}, "ac", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = nullptr;
        EntryField* f = MakeField(root);
        f->set_contentType(c.content);
        f->set_characterLimit(c.limit);
        f->SetTextQuietly(c.start);
        Tap(150, 120);
        ASSERT_TRUE(f->isFocused());
        for (const EditStep& step : c.steps) {
            // Shift goes down before the key and in the same frame, so the field sees the two
            // together. The second frame, with the keys up again, makes two equal steps in a row
            // count as two presses.
            if (step.shift) frames.input().KeyDown(Keys::LeftShift);
            if (step.key) frames.input().KeyDown(step.key);
            if (*step.typed) frames.input().TypeText(step.typed);
            Frame();
            if (step.key) frames.input().KeyUp(step.key);
            if (step.shift) frames.input().KeyUp(Keys::LeftShift);
            Frame();
        }
        EXPECT_EQ(f->text(), c.expected);
        EXPECT_EQ(f->caretPosition(), c.caret);
        EXPECT_EQ(f->selectionAnchor(), c.anchor);
        // For a password ShownText() differs from text(), so the display is compared with the
        // former.
        EXPECT_EQ(shown->text(), f->ShownText());
        Object::DestroyNow(root);
    }
}

TEST_F(InputsTest, CaretFollowsCodeAndRuleChanges) {
    SceneObject* root = nullptr;
    EntryField* f = MakeField(root);
    f->set_text("hello");
    EXPECT_EQ(f->caretPosition(), 5);
    // The first argument is the anchor and the second the caret. In Select(9, -3) they are held to
    // 5 and 0 separately and keep their direction, so the caret ends up before the anchor.
    f->Select(1, 4);
    EXPECT_EQ(f->selectedText(), "ell");
    EXPECT_EQ(f->selectionStart(), 1);
    EXPECT_EQ(f->selectionEnd(), 4);
    f->Select(9, -3);  // clamped into the text
    EXPECT_EQ(f->selectionAnchor(), 5);
    EXPECT_EQ(f->caretPosition(), 0);
    // The anchor moves from 5 to 2, while the caret at 0 already fits.
    f->set_characterLimit(2);  // a shorter text pulls the ends in
    EXPECT_EQ(f->selectionAnchor(), 2);
    EXPECT_EQ(f->selectedText(), "he");
    // The limit of 2 cuts this to "xy", so the caret lands at 2. Setting the text also drops the
    // selection.
    f->set_text("xyz");
    EXPECT_FALSE(f->hasSelection());
    EXPECT_EQ(f->caretPosition(), 2);
}

// The field's text child is 100 x 100 around the field's centre: its first line starts at screen
// x 150 and each narrow character is 7 px wide at size 14.
TEST_F(InputsTest, PressPutsTheCaretAndDragSelects) {
    SceneObject* root = nullptr;
    EntryField* f = MakeField(root);
    f->SetTextQuietly("abcdef");
    // The text child spans y 70 to 170, more than the field's 100 to 140, so a press at y 160 hits
    // the text and the field above it in the tree takes it.
    Tap(165, 160);  // takes the focus: the caret stays at the end
    ASSERT_TRUE(f->isFocused());
    EXPECT_EQ(f->caretPosition(), 6);
    // Character i covers x 150 + 7 i to 157 + 7 i, so 'c' runs from 164 to 171 with its middle at
    // 167.5. At 165 the caret goes before it, at 169 after it.
    Tap(165, 160);  // over 'c', left of its middle
    EXPECT_EQ(f->caretPosition(), 2);
    EXPECT_FALSE(f->hasSelection());
    Tap(169, 160);  // right of its middle
    EXPECT_EQ(f->caretPosition(), 3);
    Tap(110, 120);  // left of the text
    EXPECT_EQ(f->caretPosition(), 0);
    Tap(290, 120);  // right of it, below the line
    EXPECT_EQ(f->caretPosition(), 6);

    // 158 lies left of the middle of 'b' (160.5), giving anchor 1, and 186 lies left of the middle
    // of 'f' (188.5), giving caret 5. The range 1 to 5 is "bcde".
    Play({{Finger(158, 160, true)}, {Finger(172, 160)}, {Finger(186, 160)}, {Finger(186, 160, false, true)}});
    EXPECT_EQ(f->selectionAnchor(), 1);
    EXPECT_EQ(f->caretPosition(), 5);
    EXPECT_EQ(f->selectedText(), "bcde");
    Type("X");
    EXPECT_EQ(f->text(), "aXf");

    // Masked text maps one star to one character.
    f->set_contentType(EntryContent::Password);
    f->SetTextQuietly("secret");
    Tap(165, 160);
    EXPECT_EQ(f->caretPosition(), 2);
}

// ---- drop-down

struct ClampCase {
    int options;
    int asked;
    int expected;
};

TEST_F(InputsTest, DropDownValueIsClampedAndReported) {
    // A value past the end becomes the last index, as 7 of 3 options gives 2. A negative one
    // becomes 0, and so does any value when there are no options.
    const ClampCase cases[] = {{3, 1, 1}, {3, 7, 2}, {3, -4, 0}, {0, 5, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " options, asked " << c.asked);
        SceneObject* root = nullptr;
        DropDown* d = MakeDropDown(root);
        for (int i = 0; i < c.options; ++i) d->AddOption({"o" + std::to_string(i)});
        std::vector<int> seen;
        d->onValueChanged.Add([&](int v) { seen.push_back(v); });
        d->set_value(c.asked);
        EXPECT_EQ(d->value(), c.expected);
        // The value starts at 0, so a request clamped back to 0 is no change and is not reported.
        EXPECT_EQ(seen.size(), c.expected != 0 ? 1u : 0u);
        EXPECT_EQ(caption->text(), c.options ? "o" + std::to_string(c.expected) : "");
        Object::DestroyNow(root);
    }
}

TEST_F(InputsTest, ShrinkingTheOptionsPullsTheValueIn) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    d->AddOptions({"a", "b", "c"});
    d->SetValueQuietly(2);
    std::vector<int> seen;
    d->onValueChanged.Add([&](int v) { seen.push_back(v); });
    // With two options left, the value 2 is pulled in to 1 and reported. Clearing the options then
    // takes it to 0, which is reported as well.
    d->set_options({{"x"}, {"y"}});
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(caption->text(), "y");
    d->ClearOptions();
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(caption->text(), "");
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST_F(InputsTest, CaptionShowsTextAndPictureOfTheValue) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    Sprite* pic = Sprite::Create(nullptr, {0, 0, 8, 8});
    d->set_options({{"plain"}, {"pictured", pic}});
    EXPECT_EQ(caption->text(), "plain");
    // An option without a picture disables the caption image instead of leaving an earlier sprite
    // on show.
    EXPECT_FALSE(captionIcon->enabled());
    d->set_value(1);
    EXPECT_EQ(caption->text(), "pictured");
    EXPECT_EQ(captionIcon->sprite(), pic);
    EXPECT_TRUE(captionIcon->enabled());
    // Caption parts changed by hand come back on refresh.
    caption->set_text("stale");
    // Rewrites the caption from the current option; the value itself is not touched.
    d->RefreshShownValue();
    EXPECT_EQ(caption->text(), "pictured");
    // Each shown item carries its option's picture.
    d->Show();
    ASSERT_EQ(d->shownItems().size(), 2u);
    Image* first = d->shownItems()[0]->sceneObject()->FindInSubtree<Image>(true);
    Image* second = d->shownItems()[1]->sceneObject()->FindInSubtree<Image>(true);
    EXPECT_FALSE(first->enabled());
    EXPECT_EQ(second->sprite(), pic);
    EXPECT_TRUE(second->enabled());
}

TEST_F(InputsTest, ClickShowsTheListAndPickingHidesIt) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    d->AddOptions({"red", "green", "blue"});
    d->SetValueQuietly(1);
    std::vector<int> seen;
    d->onValueChanged.Add([&](int v) { seen.push_back(v); });

    // Lands on the drop-down itself, which spans y 400 to 440, above the rows.
    Tap(150, 420);
    ASSERT_TRUE(d->isShown());
    ASSERT_EQ(d->shownItems().size(), 3u);
    EXPECT_TRUE(d->shownList()->activeInTree());
    std::vector<bool> on;
    std::vector<std::string> labels;
    for (const auto& t : d->shownItems()) {
        on.push_back(t->isOn());
        labels.push_back(t->sceneObject()->FindInSubtree<Text>()->text());
    }
    // The row of the current value is the one that comes up switched on.
    EXPECT_EQ(on, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(labels, (std::vector<std::string>{"red", "green", "blue"}));

    // Row 2 is the third option, "blue", at screen y 325.
    Tap(200, RowY(2));
    EXPECT_FALSE(d->isShown());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(caption->text(), "blue");
    EXPECT_EQ(seen, std::vector<int>{2});

    // Picking the current option hides the list without a change.
    Tap(150, 420);
    ASSERT_TRUE(d->isShown());
    Tap(200, RowY(2));
    EXPECT_FALSE(d->isShown());
    EXPECT_EQ(seen, std::vector<int>{2});
}

struct HideCase {
    const char* name;
    float x, y;
};

TEST_F(InputsTest, ClickOutsideOrOnTheDropDownHidesTheList) {
    SceneObject* other = PlacedBox("other", canvas, 700, 100, 100, 50);
    other->AddComponent<Button>();
    // The places differ in what lies under the press: nothing, another control that takes it, and
    // the drop-down itself, where the second click must close the list and not open it again.
    const HideCase cases[] = {{"empty space", 900, 600}, {"another control", 750, 120}, {"the drop-down", 150, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = nullptr;
        DropDown* d = MakeDropDown(root);
        d->AddOptions({"a", "b"});
        Tap(150, 420);
        ASSERT_TRUE(d->isShown());
        Tap(c.x, c.y);
        EXPECT_FALSE(d->isShown());
        // Closing the list this way must leave the value as it was.
        EXPECT_EQ(d->value(), 0);
        Object::DestroyNow(root);
        Frame();
    }
}

TEST_F(InputsTest, ListNeedsAnInteractableDropDownAndAnItem) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    d->AddOptions({"a"});
    // This blocks opening by a click. The later Show() calls are made with the drop-down
    // interactable again.
    d->set_interactable(false);
    Tap(150, 420);
    EXPECT_FALSE(d->isShown());
    d->set_interactable(true);
    d->Show();
    ASSERT_TRUE(d->isShown());
    // Going inactive takes the list away.
    root->SetActive(false);
    EXPECT_FALSE(d->isShown());
    root->SetActive(true);
    // Without a template there is nothing to copy, so Show() leaves the list hidden.
    d->set_listTemplate(nullptr);
    d->Show();
    EXPECT_FALSE(d->isShown());
}

TEST_F(InputsTest, CopiedDropDownUsesItsOwnPartsAndStartsHidden) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    d->AddOptions({"a", "b"});
    // The list is open during the copy, so the copied subtree also holds a duplicate of the shown
    // list, which the copy has to get rid of.
    Tap(150, 420);
    ASSERT_TRUE(d->isShown());
    SceneObject* copyRoot = Instantiate(root, canvas->transform());
    auto* copy = copyRoot->GetComponent<DropDown>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isShown());
    EXPECT_TRUE(d->isShown());
    EXPECT_EQ(copy->options().size(), 2u);
    // All five references have to lead into the copy's own subtree, or picking a value in one
    // drop-down would change the other's caption.
    for (Component* part : std::vector<Component*>{copy->captionText(), copy->captionImage(), copy->listTemplate(),
                                                   copy->itemText(), copy->itemImage()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->transform()->IsChildOf(copyRoot->transform()));
    }
    copy->set_value(1);
    EXPECT_EQ(copy->captionText()->text(), "b");
    EXPECT_EQ(caption->text(), "a");
    Frame();
    // The copy of the shown list went; the copy's own template stays for its own showing.
    int lists = 0;
    // The shown list's name also begins with "template", so a leftover duplicate would make the
    // count 2.
    for (Transform* t : copyRoot->transform()->children())
        if (t->sceneObject()->name().starts_with("template")) ++lists;
    EXPECT_EQ(lists, 1);
}

TEST_F(InputsTest, ShownListDrawsAndTakesPressesAboveOtherCanvases) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    d->AddOptions({"a", "b", "c"});
    // A later canvas with a higher order covering where the rows appear.
    SceneObject* cover = CreateElement("cover");
    cover->AddComponent<Canvas>()->set_sortingOrder(100);
    cover->AddComponent<CanvasRaycaster>();
    // The button reaches up to y 390, so it covers the lower rows, among them row 2 at 325, but
    // not the drop-down at 400 to 440.
    auto* blocker = PlacedBox("blocker", cover, 0, 0, 1280, 390)->AddComponent<Button>();
    int blocked = 0;
    blocker->onClick.Add([&] { ++blocked; });

    Tap(150, 420);
    ASSERT_TRUE(d->isShown());
    // The list carries a nested canvas with its own sorting order and its own raycaster. The order
    // puts it above the cover, and the raycaster lets its rows take presses there.
    auto* listCanvas = d->shownList()->GetComponent<Canvas>();
    ASSERT_NE(listCanvas, nullptr);
    EXPECT_FALSE(listCanvas->isRootCanvas());
    EXPECT_TRUE(listCanvas->overrideSorting());
    EXPECT_EQ(listCanvas->sortingOrder(), DropDown::kListSortingOrder);
    EXPECT_NE(d->shownList()->GetComponent<CanvasRaycaster>(), nullptr);
    Tap(200, RowY(2));
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(blocked, 0);
    // Below the list the cover takes the press, and the list closes.
    Tap(150, 420);
    ASSERT_TRUE(d->isShown());
    // The rows end at y 310, so this point belongs to the blocker.
    Tap(200, 200);
    EXPECT_EQ(blocked, 1);
    EXPECT_FALSE(d->isShown());
}

// The template as a 100-high scroll view over a content of the same size holding the item; six
// rows of 30 need 180.
TEST_F(InputsTest, ALongListScrollsInsideTheTemplate) {
    SceneObject* root = nullptr;
    DropDown* d = MakeDropDown(root);
    RectTransform* tpl = d->listTemplate();
    SceneObject* content = PlacedBox("content", tpl->sceneObject(), 0, 0, 200, 100);
    // The parent of the item's text is the item itself. The content has the same place and size as
    // the template, so keeping the item's local placement leaves it where it was on screen.
    d->itemText()->transform()->parent()->SetParent(content->transform(), false);
    auto* view = tpl->sceneObject()->AddComponent<ScrollView>();
    view->set_content(Rt(content));
    view->set_horizontal(false);
    // Without inertia and with clamped movement the view stops exactly where the drag leaves it,
    // so the scroll position can be checked.
    view->set_inertia(false);
    view->set_movementType(ScrollMovement::Clamped);
    d->AddOptions({"o0", "o1", "o2", "o3", "o4", "o5"});

    Tap(150, 420);
    ASSERT_TRUE(d->isShown());
    auto* shownView = d->shownList()->GetComponent<ScrollView>();
    ASSERT_NE(shownView, nullptr);
    // The shown view must point to the content in its own copy; scrolling the template's content
    // would move nothing on screen.
    RectTransform* shownContent = shownView->content();
    ASSERT_NE(shownContent, nullptr);
    EXPECT_TRUE(shownContent->IsChildOf(d->shownList()->transform()));
    EXPECT_FLOAT_EQ(shownContent->rect().height, 180.0f);
    // 1 is the top of the content and 0 the bottom. Content of 180 in a view of 100 leaves 80 to
    // scroll.
    EXPECT_FLOAT_EQ(shownView->verticalPosition(), 1.0f);
    // The rows kept their places: the first at the top of the template, each 30 lower.
    ASSERT_EQ(d->shownItems().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        auto* row = Rt(d->shownItems()[static_cast<std::size_t>(i)]->sceneObject());
        Vector3 top = row->PointToWorld({0, row->rect().top(), 0});
        EXPECT_NEAR(top.y, 400.0f - 30.0f * static_cast<float>(i), 1e-3f) << "row " << i;
    }
    // Dragging the list up by 80 brings the last row into the template's height.
    Play({{Finger(200, 350, true)}, {Finger(200, 360)}, {Finger(200, 440)}, {Finger(200, 440, false, true)}});
    // The scroll view takes the drag from the pressed row, so lifting the finger picks nothing and
    // the list stays open.
    EXPECT_TRUE(d->isShown());
    EXPECT_NEAR(shownView->verticalPosition(), 0.0f, 1e-4f);
    // Row 5 began at y 220 to 250. Moved up by 80 it covers 300 to 330, with 315 as its middle.
    Tap(200, 315);
    EXPECT_FALSE(d->isShown());
    EXPECT_EQ(d->value(), 5);
}

}  // namespace
}  // namespace engine::ui
