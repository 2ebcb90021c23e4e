#include "engine/ui/input_field.h"

#include <vector>

#include "engine/base/utf8.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

// Code points of UTF-8 text; bytes that do not decode are dropped.
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters beyond ASCII are taken as letters: names in other scripts must be typeable.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }
bool IsPrintable(char32_t c) { return c >= 0x20 && c != 0x7F; }
bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

constexpr std::string_view kEmailPunctuation = "!#$%&'*+-/=?^_`{|}~.";

}  // namespace

bool EntryField::Accepts(EntryContent c, std::string_view before, char32_t cp) {
    if (!IsPrintable(cp)) return false;
    switch (c) {
        case EntryContent::Standard:
        case EntryContent::Password: return true;
        case EntryContent::Integer: return IsDigit(cp) || (cp == '-' && before.empty());
        case EntryContent::Decimal:
            return IsDigit(cp) || (cp == '-' && before.empty()) || (cp == '.' && !Contains(before, '.'));
        case EntryContent::Alphanumeric: return IsDigit(cp) || IsAsciiLetter(cp);
        case EntryContent::Name:
            if (cp == ' ') return !before.empty() && before.back() != ' ';
            if (cp == '\'') return !before.empty() && before.back() != ' ' && before.back() != '\'';
            return IsLetter(cp);
        case EntryContent::Email:
            if (cp == '@') return !Contains(before, '@');
            return IsDigit(cp) || IsAsciiLetter(cp) || (cp < 0x80 && Contains(kEmailPunctuation, static_cast<char>(cp)));
    }
    return false;
}

std::string EntryField::Clean(EntryContent c, std::string_view t, int limit) {
    std::string out;
    int count = 0;
    for (char32_t cp : DecodeUtf8(t, BadUtf8::Drop)) {
        if (limit > 0 && count >= limit) break;
        if (!Accepts(c, out, cp)) continue;
        if (c == EntryContent::Name && cp >= 'a' && cp <= 'z' && (out.empty() || out.back() == ' '))
            cp = cp - 'a' + 'A';
        AppendUtf8(out, cp);
        ++count;
    }
    return out;
}

std::string EntryField::ShownText() const {
    if (content_ != EntryContent::Password) return text_;
    return std::string(DecodeUtf8(text_, BadUtf8::Drop).size(), '*');
}

void EntryField::set_text(std::string_view t) { Apply(Clean(content_, t, limit_), true); }
void EntryField::SetTextQuietly(std::string_view t) { Apply(Clean(content_, t, limit_), false); }

void EntryField::set_characterLimit(int n) {
    limit_ = n < 0 ? 0 : n;
    Apply(Clean(content_, text_, limit_), true);
}

void EntryField::set_contentType(EntryContent c) {
    content_ = c;
    Apply(Clean(content_, text_, limit_), true);
    Show();  // a password shows differently even when the text stays
}

void EntryField::set_textComponent(Text* t) {
    shown_ = Ref<Text>(t);
    Show();
}

void EntryField::set_placeholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    Show();
}

void EntryField::Apply(std::string t, bool notify) {
    if (t == text_) return;
    text_ = std::move(t);
    Show();
    if (notify) onValueChanged(text_);
}

void EntryField::Show() {
    if (Text* t = shown_.get()) t->set_text(ShownText());
    if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty());
}

void EntryField::Focus() {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) {
        if (es->selectedObject() != sceneObject()) es->SetSelected(sceneObject());
    } else {
        focused_ = true;  // no event system: the field keeps the focus by itself
    }
}

void EntryField::EndEdit() { Finish(true); }

void EntryField::Finish(bool dropSelection) {
    if (!focused_) return;
    focused_ = false;
    if (dropSelection)
        if (EventSystem* es = EventSystem::current())
            if (es->selectedObject() == sceneObject()) es->SetSelected(nullptr);
    onEndEdit(text_);
}

std::uint32_t EntryField::pointerKinds() const { return Selectable::pointerKinds(); }

void EntryField::OnPointer(PointerKind kind, PointerEvent& e) {
    Selectable::OnPointer(kind, e);
    if (kind == PointerKind::Select) {
        if (IsInteractable()) focused_ = true;
    } else if (kind == PointerKind::Deselect) {
        Finish(false);
    }
}

void EntryField::OnActivated() { Show(); }

void EntryField::OnDeactivated() {
    Finish(true);
    Selectable::OnDeactivated();
}

void EntryField::Update() {
    if (!focused_) return;
    if (!IsInteractable()) {
        Finish(true);
        return;
    }
    std::string next = text_;
    int count = static_cast<int>(DecodeUtf8(next, BadUtf8::Drop).size());
    for (char32_t cp : DecodeUtf8(Input::typedText(), BadUtf8::Drop)) {
        if (limit_ > 0 && count >= limit_) break;
        std::string one = Clean(content_, next + [cp] {
            std::string s;
            AppendUtf8(s, cp);
            return s;
        }(), 0);
        // Clean keeps what was accepted; a rejected character leaves the text as it was.
        if (DecodeUtf8(one, BadUtf8::Drop).size() > static_cast<std::size_t>(count)) {
            next = std::move(one);
            ++count;
        }
    }
    if (Input::KeyPressed(Keys::Backspace) && !next.empty()) {
        // Drop the last code point: back over continuation bytes to its lead byte.
        std::size_t end = next.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(next[end]) & 0xC0) == 0x80) --end;
        next.erase(end);
    }
    Apply(std::move(next), true);
    if (Input::KeyPressed(Keys::Enter)) Finish(true);
}

void EntryField::RetargetCopiedReferences(const CopyMap& copies) {
    Selectable::RetargetCopiedReferences(copies);
    focused_ = false;  // only copies get here, and the selection stays with the original
    shown_ = Retarget(copies, shown_);
    placeholder_ = Retarget(copies, placeholder_);
}

}  // namespace engine::ui
