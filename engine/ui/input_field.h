#pragma once
// A one-line text entry: a Selectable that takes the focus when clicked (it becomes the event
// system's selection) and, while focused, takes the characters typed this frame from the engine
// input at the caret, Enter ending the edit. Losing the selection ends the edit too.
//
// Caret and selection are code point indices into the text: the selection runs between the
// anchor and the caret (empty when they meet). Left/Right move the caret by one character,
// Home/End to either end; with Shift held they extend the selection instead. A press that takes
// the focus puts the caret at the end; a press while focused puts it at the character under the
// pointer, and a drag from there selects. Typing replaces the selection; Backspace and Delete
// remove it, or else the character before or after the caret.
//
// The text always obeys the field's rules: at most characterLimit code points (0: no limit) and,
// for the filtering content types, only what could have been typed. A Text child shows it
// (asterisks for passwords); the placeholder graphic is shown only while the text is empty.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/vector.h"
#include "engine/ui/notice.h"
#include "engine/ui/selectable.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Text;

// What an entry accepts, character by character (typed text and text set by code alike).
enum class EntryContent {
    Standard = 0,      // anything printable
    Integer = 1,       // digits, a minus sign first
    Decimal = 2,       // digits, a minus sign first, one point
    Alphanumeric = 3,  // ASCII letters and digits
    Name = 4,          // letters, single spaces between words, each word starting upper-case
    Email = 5,         // ASCII letters, digits, the address punctuation and one '@'
    Password = 6,      // anything printable, shown as one '*' per character
};

class EntryField : public Cloneable<EntryField, Selectable> {
public:
    const std::string& text() const noexcept { return text_; }
    // Filtered and cut to the limit; onValueChanged reports a change.
    void set_text(std::string_view t);
    void SetTextQuietly(std::string_view t);
    int characterLimit() const noexcept { return limit_; }
    // Negative values count as 0 (no limit); a lower limit cuts the text (with a notice).
    void set_characterLimit(int n);
    EntryContent contentType() const noexcept { return content_; }
    // Re-filters the text (with a notice when it changed).
    void set_contentType(EntryContent c);

    Text* textComponent() const noexcept { return shown_.get(); }
    void set_textComponent(Text* t);
    Graphic* placeholder() const noexcept { return placeholder_.get(); }
    void set_placeholder(Graphic* g);

    // Caret and selection anchor, 0..code points of the text.
    int caretPosition() const noexcept { return caret_; }
    int selectionAnchor() const noexcept { return anchor_; }
    int selectionStart() const noexcept { return caret_ < anchor_ ? caret_ : anchor_; }
    int selectionEnd() const noexcept { return caret_ < anchor_ ? anchor_ : caret_; }
    bool hasSelection() const noexcept { return caret_ != anchor_; }
    std::string selectedText() const;
    // Both ends are clamped into the text; the caret ends at `caret`.
    void Select(int anchor, int caret);
    void set_caretPosition(int caret) { Select(caret, caret); }
    // The caret index nearest to a screen point over the text component (the end without one).
    int CaretIndexAt(Vector2 screen, Camera* camera) const;

    // Focused: taking typed characters.
    bool isFocused() const noexcept { return focused_; }
    // Takes the selection (and so the focus); nothing when not interactable.
    void Focus();
    // Ends the edit: onEndEdit with the text, and the selection goes.
    void EndEdit();

    // The string the text component shows for the current text.
    std::string ShownText() const;
    // Whether `cp` may follow `before` (the text so far) under content type `c`.
    static bool Accepts(EntryContent c, std::string_view before, char32_t cp);
    // `t` as typing it character by character would leave it: rejected characters dropped,
    // name words capitalised, at most `limit` code points (0: any number).
    static std::string Clean(EntryContent c, std::string_view t, int limit);

    Notice<const std::string&> onValueChanged;
    Notice<const std::string&> onEndEdit;

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void Update() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

private:
    void Apply(std::string t, bool notify);
    // Apply for text set by code: the caret goes to the end.
    void Replace(std::string t, bool notify);
    void Show();
    void Finish(bool dropSelection);
    void Edit();


    std::string text_;
    int limit_ = 0;
    EntryContent content_ = EntryContent::Standard;
    Ref<Text> shown_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    int caret_ = 0;
    int anchor_ = 0;
};

}  // namespace engine::ui
