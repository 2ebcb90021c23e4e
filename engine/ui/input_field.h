#pragma once
// A one-line text entry: a Selectable that takes the focus when clicked (it becomes the event
// system's selection) and, while focused, takes the characters typed this frame from the engine
// input, Backspace removing the last character and Enter ending the edit. Losing the selection
// ends the edit too.
//
// The text always obeys the field's rules: at most characterLimit code points (0: no limit) and,
// for the filtering content types, only what could have been typed. A Text child shows it
// (asterisks for passwords); the placeholder graphic is shown only while the text is empty.
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/notice.h"
#include "engine/ui/selectable.h"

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
    void Show();
    void Finish(bool dropSelection);

    std::string text_;
    int limit_ = 0;
    EntryContent content_ = EntryContent::Standard;
    Ref<Text> shown_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
};

}  // namespace engine::ui
