/*
 * Runs a one-line text field in which text set by code and typed characters pass the same filter:
 * Clean asks Accepts about one code point at a time. Pointer notices move the focus, the caret and
 * the selection; while focused, Update runs Edit once a frame, and Enter, deselection,
 * deactivation or loss of interactability ends in Finish. The text is stored as UTF-8 but the
 * caret, the anchor and the limit count code points, so text is decoded before it is indexed.
 * After a change to text_, Select clamps the indices and Show refreshes the display before
 * listeners hear of it.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/base/utf8.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

// Code points of UTF-8 text; bytes that do not decode are dropped.
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters beyond ASCII are taken as letters: names in other scripts must be typeable.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }
// Control characters fail here, so a line break or tab in typed or assigned text never gets into
// the field.
bool IsPrintable(char32_t c) { return c >= 0x20 && c != 0x7F; }
bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// '@' is left out because Accepts handles it apart, allowing it once.
constexpr std::string_view kEmailPunctuation = "!#$%&'*+-/=?^_`{|}~.";

// Encodes the half-open range [from, to). An end past the data is cut back, and a start at or past
// the end gives an empty string.
std::string Encode(const std::vector<char32_t>& cps, std::size_t from = 0,
                   std::size_t to = std::numeric_limits<std::size_t>::max()) {
    std::string out;
    to = std::min(to, cps.size());
    for (std::size_t i = from; i < to; ++i) AppendUtf8(out, cps[i]);
    return out;
}

// Decodes the whole string, dropping bad bytes as the other decoding here does, so the count
// agrees with the caret indices.
int CountOf(std::string_view t) { return static_cast<int>(DecodeUtf8(t, BadUtf8::Drop).size()); }

bool ShiftHeld() { return Input::KeyHeld(Keys::LeftShift) || Input::KeyHeld(Keys::RightShift); }

}  // namespace

// The answer depends on what was kept before `cp`, not on the raw input. In Decimal text "1.2.3"
// the second point finds one in `before` and is refused, which leaves "1.23".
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
            // A space needs a kept character other than a space before it, so " ann  lee" loses
            // its leading and its doubled space. One trailing space stays possible, since the next
            // word may still follow.
            if (cp == ' ') return !before.empty() && before.back() != ' ';
            if (cp == '\'') return !before.empty() && before.back() != ' ' && before.back() != '\'';
            return IsLetter(cp);
        case EntryContent::Email:
            if (cp == '@') return !Contains(before, '@');
            // The range test must come before the cast: U+0121 narrowed to a char would become
            // 0x21 and pass as '!'.
            return IsDigit(cp) || IsAsciiLetter(cp) || (cp < 0x80 && Contains(kEmailPunctuation, static_cast<char>(cp)));
    }
    return false;
}

// The limit counts accepted characters only, so rejected ones use up no room. Cleaning text that
// is already clean returns it unchanged, and Edit relies on this to detect a refused character.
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
    // One asterisk per code point, not per byte, keeps caret indices valid for the masked string
    // too.
    return std::string(DecodeUtf8(text_, BadUtf8::Drop).size(), '*');
}

void EntryField::set_text(std::string_view t) { Replace(Clean(content_, t, limit_), true); }
void EntryField::SetTextQuietly(std::string_view t) { Replace(Clean(content_, t, limit_), false); }

void EntryField::set_characterLimit(int n) {
    limit_ = n < 0 ? 0 : n;
    // Apply rather than Replace: the caret stays where it was unless the shortened text ends
    // before it.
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
    // Equal text returns early without a notice, so a listener that sets the same text again does
    // not loop.
    if (t == text_) return;
    text_ = std::move(t);
    // Rules changed by code may shorten the text under the caret.
    Select(anchor_, caret_);
    Show();
    if (notify) onValueChanged(text_);
}

void EntryField::Replace(std::string t, bool notify) {
    if (t == text_) return;
    const int end = CountOf(t);
    // The caret is placed before Apply because Apply sends the notice, and listeners should
    // already find the caret at the end.
    caret_ = anchor_ = end;
    Apply(std::move(t), notify);
}

std::string EntryField::selectedText() const {
    return Encode(DecodeUtf8(text_, BadUtf8::Drop), static_cast<std::size_t>(selectionStart()),
                  static_cast<std::size_t>(selectionEnd()));
}

void EntryField::Select(int anchor, int caret) {
    const int n = CountOf(text_);
    anchor_ = std::clamp(anchor, 0, n);
    caret_ = std::clamp(caret, 0, n);
}

// Finds the line nearest to the point, then the first character on it whose middle lies to the
// right of the point. Without a text component, a usable rectangle or any line, the answer is the
// end of the text.
int EntryField::CaretIndexAt(Vector2 screen, Camera* camera) const {
    const int n = CountOf(text_);
    Text* t = shown_.get();
    if (!t) return n;
    auto* rt = dynamic_cast<RectTransform*>(t->transform());
    Vector2 local;
    if (!rt || !ScreenToLocalPoint(rt, screen, camera, local)) return n;
    // Laid out here rather than read from the component: its layout may be a frame old, and the
    // shown text maps one character to one code point only without markup.
    TextSettings settings = t->CurrentSettings();
    settings.richText = false;
    const TextLayout layout = GenerateText(ShownText(), settings);
    if (layout.lines.empty()) return n;
    // The line under the point, or the nearest one.
    const TextLine* line = &layout.lines.front();
    float best = std::numeric_limits<float>::infinity();
    for (const TextLine& l : layout.lines) {
        const float bottom = l.top - l.height;
        // Vertical distance to the line, zero inside it, with y growing upwards. A line with top
        // 10 and height 20 reaches down to -10, so a point at y -15 is 5 away.
        const float off = local.y > l.top ? local.y - l.top : local.y < bottom ? bottom - local.y : 0.0f;
        if (off < best) {
            best = off;
            line = &l;
        }
    }
    const int first = std::clamp(line->startChar, 0, static_cast<int>(layout.chars.size()));
    const int last = std::clamp(line->startChar + line->charCount, first, static_cast<int>(layout.chars.size()));
    for (int i = first; i < last; ++i) {
        const TextChar& c = layout.chars[static_cast<std::size_t>(i)];
        // Half the advance is the dividing point: for a character at x 40 with advance 10, a point
        // at 44 gives the index before it and one at 46 goes on to the next.
        if (local.x < c.cursor.x + c.advance * 0.5f) return std::min(i, n);
    }
    return std::min(last, n);
}

void EntryField::Show() {
    if (Text* t = shown_.get()) t->set_text(ShownText());
    if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty());
}

void EntryField::Focus() {
    if (!IsInteractable()) return;
    // With an event system only the selection is requested here; focused_ is set in OnPointer when
    // the Select notice arrives.
    if (EventSystem* es = EventSystem::current()) {
        if (es->selectedObject() != sceneObject()) es->SetSelected(sceneObject());
    } else {
        focused_ = true;  // no event system: the field keeps the focus by itself
    }
}

void EntryField::EndEdit() { Finish(true); }

void EntryField::Finish(bool dropSelection) {
    if (!focused_) return;
    // Cleared before the selection is dropped, because the resulting Deselect calls Finish again.
    // That inner call stops at the check above, so onEndEdit is sent once per edit.
    focused_ = false;
    if (dropSelection)
        if (EventSystem* es = EventSystem::current())
            if (es->selectedObject() == sceneObject()) es->SetSelected(nullptr);
    onEndEdit(text_);
}

std::uint32_t EntryField::pointerKinds() const {
    return Selectable::pointerKinds() | KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::Drag);
}

void EntryField::OnPointer(PointerKind kind, PointerEvent& e) {
    // Taken before the base class runs, since its handling of a press can select this field and
    // set focused_ within the same call.
    const bool wasFocused = focused_;
    if (kind != PointerKind::BeginDrag && kind != PointerKind::Drag) Selectable::OnPointer(kind, e);
    switch (kind) {
        case PointerKind::Select:
            if (IsInteractable() && !focused_) {
                focused_ = true;
                const int end = CountOf(text_);
                Select(end, end);
            }
            break;
        case PointerKind::Deselect: Finish(false); break;
        case PointerKind::Down:
            // The press that brought the focus leaves the caret at the end.
            if (wasFocused && focused_ && IsPressButton(e)) set_caretPosition(CaretIndexAt(e.position, e.pressCamera()));
            break;
        case PointerKind::BeginDrag:
        case PointerKind::Drag:
            if (focused_ && IsPressButton(e)) {
                // The anchor comes from where the button went down, not from the current position,
                // which has already moved by the time a drag begins.
                if (kind == PointerKind::BeginDrag) anchor_ = CaretIndexAt(e.pressPoint, e.pressCamera());
                Select(anchor_, CaretIndexAt(e.position, e.pressCamera()));
            }
            break;
        default: break;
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
    // Editing goes before the Enter test so that characters typed in the same frame are part of
    // the text onEndEdit reports.
    Edit();
    if (Input::KeyPressed(Keys::Enter)) Finish(true);
}

// One frame of typing and editing keys: characters first, then Backspace and Delete, then the
// caret keys, the way they arrived within the frame being unknown.
void EntryField::Edit() {
    std::vector<char32_t> cps = DecodeUtf8(text_, BadUtf8::Drop);
    std::size_t lo = static_cast<std::size_t>(std::clamp(selectionStart(), 0, static_cast<int>(cps.size())));
    std::size_t hi = static_cast<std::size_t>(std::clamp(selectionEnd(), 0, static_cast<int>(cps.size())));
    // Removes [lo, hi) and closes the gap. With lo equal to hi nothing is erased, so Backspace at
    // the start and Delete at the end do nothing.
    auto cut = [&] {
        cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(lo), cps.begin() + static_cast<std::ptrdiff_t>(hi));
        hi = lo;
    };
    for (char32_t cp : DecodeUtf8(Input::typedText(), BadUtf8::Drop)) {
        // The selection is replaced only by a character the field takes.
        const std::size_t kept = cps.size() - (hi - lo);
        // Selected characters do not count against the limit: with a limit of 5, five characters
        // and two of them selected, kept is 3 and typing can go on.
        if (limit_ > 0 && kept >= static_cast<std::size_t>(limit_)) break;
        std::string candidate = Encode(cps, 0, lo);
        AppendUtf8(candidate, cp);
        candidate += Encode(cps, hi);
        // The whole candidate is cleaned because an insertion can invalidate a later character. A
        // point typed before "1.5" gives ".1.5", which cleans to ".15": three characters instead
        // of four, so the point is refused.
        std::vector<char32_t> cleaned = DecodeUtf8(Clean(content_, candidate, 0), BadUtf8::Drop);
        // Clean keeps what was accepted; a rejected character leaves the text as it was.
        if (cleaned.size() != kept + 1) continue;
        // The cleaned form is taken over, not the candidate, because Name may capitalise: a space
        // typed after "Ann" in "Annlee" gives "Ann Lee".
        cps = std::move(cleaned);
        lo = hi = lo + 1;
    }
    if (Input::KeyPressed(Keys::Backspace)) {
        if (lo == hi && lo > 0) --lo;
        cut();
    }
    if (Input::KeyPressed(Keys::Delete)) {
        if (lo == hi && hi < cps.size()) ++hi;
        cut();
    }
    // Compares the results rather than noting key presses: with no selection, a character typed
    // and erased in one frame sends no notice.
    const bool edited = Encode(cps) != text_;
    int anchor = edited ? static_cast<int>(lo) : anchor_;
    int caret = edited ? static_cast<int>(lo) : caret_;
    const int n = static_cast<int>(cps.size());
    const bool shift = ShiftHeld();
    // Shift moves the caret alone; otherwise an existing selection collapses to one of its edges.
    // With anchor 2 and caret 5, Left puts both at 2, while Shift+Left only moves the caret to 4.
    auto move = [&](int to, int collapseTo) {
        if (shift) {
            caret = to;
        } else {
            caret = anchor != caret ? collapseTo : to;
            anchor = caret;
        }
    };
    if (Input::KeyPressed(Keys::Left)) move(std::max(caret - 1, 0), std::min(anchor, caret));
    if (Input::KeyPressed(Keys::Right)) move(std::min(caret + 1, n), std::max(anchor, caret));
    if (Input::KeyPressed(Keys::Home)) move(0, 0);
    if (Input::KeyPressed(Keys::End)) move(n, n);
    if (edited) {
        // The new text must be stored before Select, which clamps against text_.
        text_ = Encode(cps);
        Select(anchor, caret);
        Show();
        onValueChanged(text_);
    } else {
        Select(anchor, caret);
    }
}

void EntryField::RetargetCopiedReferences(const CopyMap& copies) {
    Selectable::RetargetCopiedReferences(copies);
    focused_ = false;  // only copies get here, and the selection stays with the original
    shown_ = Retarget(copies, shown_);
    placeholder_ = Retarget(copies, placeholder_);
}

}  // namespace engine::ui
