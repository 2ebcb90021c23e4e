/*
 * Drives text reveal by two separate routes. TypewriterEffect is polled from Update: OnStartWriter
 * adds up frame time and shows a longer prefix of words until OnFinish. TypeTextComponent runs a
 * coroutine instead: SetText stores the final text without speed marks and starts TypeText, which
 * pulls one visible character per step from TypeTextScanner and ends in Complete. SetText and
 * SkipTypeText share typing_, routine_ and generation_ to replace or cut that run. UIText works on
 * the built mesh and changes vertex alpha.
 */
#include "ui/text/typewriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/base/utf8.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

using Points = std::vector<char32_t>;

std::string Encode(const Points& p, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < p.size(); ++i) engine::AppendUtf8(s, p[i]);
    return s;
}

bool At(const Points& t, std::size_t i, std::string_view ascii) {
    if (i + ascii.size() > t.size()) return false;
    // The cast keeps a char above 127 from being sign-extended before it is compared with a
    // char32_t.
    for (std::size_t k = 0; k < ascii.size(); ++k)
        if (t[i + k] != static_cast<unsigned char>(ascii[k])) return false;
    return true;
}

// A decimal number, finite; surrounding spaces allowed.
std::optional<float> Decimal(const std::string& s) {
    std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    const char* first = s.data() + b;
    const char* last = s.data() + e + 1;
    // from_chars takes neither spaces nor a leading plus, so both are stepped over here: " +1.5 "
    // gives 1.5. "1.5x" stops short of last and gives nothing, and "inf" parses but fails
    // isfinite.
    if (*first == '+') ++first;
    float v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

constexpr float kDefaultTypeSpeed = 0.05f;
const char* const kOpenTags[] = {"b", "i"};
const char* const kCloseTags[] = {"b", "i", "size", "color"};

}  // namespace

// ---- TypewriterEffect ----

void TypewriterEffect::OnCreated() {
    timer = 0.0f;
    charsPerSecond = std::isfinite(charsPerSecond) ? std::max(charsPerSecond, 0.01f) : 0.01f;
    myText = GetComponent<engine::ui::Text>();
    if (auto* t = myText.get()) words = t->text();
}

void TypewriterEffect::Show(const std::string& s) {
    if (auto* t = myText.get()) t->set_text(s);
}

void TypewriterEffect::ResetInfo(script::Function callback) {
    endCallBack = std::move(callback);
    timer = 0.0f;
    // The label is read before it is blanked; the other order would leave words empty.
    if (auto* t = myText.get()) words = t->text();
    Show("");
    currentPos = 0;
    isActive = true;
}

void TypewriterEffect::OnStartWriter() {
    if (!isActive) return;
    const Points points = engine::DecodeUtf8(words);
    if (points.empty()) {  // nothing to reveal
        OnFinish();
        return;
    }
    timer += engine::Time::frameTime();
    if (timer < charsPerSecond) return;
    // Restarts from zero instead of carrying the remainder, so a call reveals at most one code
    // point. With 0.2 and frames of 0.15, the timer reaches 0.30 on the second frame and one
    // character appears.
    timer = 0.0f;
    ++currentPos;
    Show(Encode(points, 0, static_cast<std::size_t>(currentPos)));
    if (static_cast<std::size_t>(currentPos) >= points.size()) OnFinish();
}

void TypewriterEffect::OnFinish() {
    // State is reset before the callback runs, so nothing here overwrites what the callback sets.
    isActive = false;
    timer = 0.0f;
    currentPos = 0;
    Show(words);
    if (!endCallBack.IsNull()) endCallBack.Call();
}

// ---- TypeTextComponent ----

void TypeTextComponent::Init() {
    if (!label) label = GetComponent<engine::ui::Text>();
}

void TypeTextComponent::Show(const std::string& s) {
    if (auto* t = label.get()) t->set_text(s);
}

std::string TypeTextComponent::ReplaceSpeed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Byte-wise search is enough, since '[' and ']' never occur inside a multi-byte UTF-8
        // sequence. "a[speed=0.1]b" becomes "ab".
        if (text.compare(i, 7, "[speed=") == 0) {
            std::size_t close = text.find(']', i + 7);
            if (close == std::string_view::npos) break;  // an unclosed mark drops the rest
            i = close + 1;
            continue;
        }
        out += text[i++];
    }
    return out;
}

void TypeTextComponent::SetText(const std::string& text, float speed) {
    Init();
    // A zero, negative or non-finite speed keeps the previous default; an accepted one stays for
    // later calls too.
    if (speed > 0.0f && std::isfinite(speed)) _defaultSpeed = speed;
    _finalText = ReplaceSpeed(text);
    Show("");
    if (typing_) StopRoutine(routine_);
    typing_ = true;
    // Tells runs apart: if the completion callback calls SetText again inside StartRoutine,
    // generation_ has moved on and the older handle does not replace the newer one.
    const int run = ++generation_;
    engine::RoutineHandle h = StartRoutine(TypeText(text));
    // A text with nothing to wait for has finished inside StartRoutine.
    if (generation_ == run && typing_) routine_ = h;
    if (!h) typing_ = false;
}

void TypeTextComponent::SkipTypeText() {
    if (typing_) StopRoutine(routine_);
    typing_ = false;
    routine_ = {};
    // A SetText still inside StartRoutine then finds another generation and does not store its
    // handle.
    ++generation_;
    Show(_finalText);
    if (!_onCompleteCallback.IsNull()) _onCompleteCallback.Call();
}

void TypeTextComponent::Complete() {
    // Cleared before the callback, so a SetText made from it does not try to stop the routine that
    // is running this call.
    typing_ = false;
    routine_ = {};
    Show(_finalText);
    if (!_onCompleteCallback.IsNull()) _onCompleteCallback.Call();
}

TypeTextScanner::TypeTextScanner(std::string_view text, float speed)
    : t_(engine::DecodeUtf8(text)), speed_(std::isfinite(speed) && speed >= 0.0f ? speed : kDefaultTypeSpeed) {}

// Position, speed and typed_ carry over between calls. For "<b>hi</b>" the calls show "<b>h</b>"
// and "<b>hi</b>"; the third takes in the closing tag and returns false.
bool TypeTextScanner::Next(std::string& shown, float& wait) {
    const std::vector<char32_t>& t = t_;
    const std::size_t n = t.size();
    std::size_t& i = i_;
    while (i < n) {
        if (t[i] == U'[' && At(t, i, "[speed=")) {
            std::size_t close = i + 7;
            while (close < n && t[close] != U']') ++close;
            const auto v = Decimal(Encode(t, i + 7, close));
            // "[speed=]" or a negative value selects kDefaultTypeSpeed, not the speed given to the
            // constructor.
            speed_ = v && *v >= 0.0f ? *v : kDefaultTypeSpeed;
            // With no ']' close equals n, so i passes the end and the loop stops, dropping the
            // rest as ReplaceSpeed does.
            i = close + 1;
            continue;
        }
        if (t[i] == U'[' && i + 7 < n && t[i + 7] == U']') {
            typed_ += Encode(t, i, i + 8);
            i += 8;
            continue;
        }
        bool opened = false;
        for (const char* s : kOpenTags) {
            const std::string tag = std::string("<") + s + ">";
            if (t[i] == U'<' && At(t, i, tag)) {
                typed_ += tag;
                open_type_ = s;
                tag_open_ = opened = true;
                // Stops on the tag's '>', not after it: the checks below need '<' and so fail, and
                // t[i] stays in range. The opened branch steps past it.
                i += tag.size() - 1;
            }
        }
        // Needs exactly eight characters between '#' and '>', 17 in all; they are not checked to
        // be hex digits.
        if (t[i] == U'<' && i + 16 < n && At(t, i, "<color=#") && t[i + 16] == U'>') {
            typed_ += Encode(t, i, i + 17);
            open_type_ = "color";
            tag_open_ = opened = true;
            i += 16;
        }
        if (t[i] == U'<' && At(t, i, "<size=")) {
            std::size_t close = i + 6;
            while (close < n && t[close] != U'>') ++close;
            const std::string value = Encode(t, i + 6, close);
            if (close < n && Decimal(value)) {
                typed_ += "<size=" + value + ">";
                open_type_ = "size";
                tag_open_ = opened = true;
                i = close;
            }
        }
        bool closed = false;
        for (const char* s : kCloseTags) {
            const std::string tag = std::string("</") + s + ">";
            if (t[i] == U'<' && At(t, i, tag)) {
                typed_ += tag;
                tag_open_ = false;
                i += tag.size();
                closed = true;
                // Needed because i may now equal n, and another pass would read t[i] beyond the
                // end.
                break;
            }
        }
        if (closed) continue;
        if (opened) {
            ++i;
            continue;
        }
        engine::AppendUtf8(typed_, t[i]);
        ++i;
        // The temporary closing tag goes into shown only; typed_ stays open for the next
        // character.
        shown = tag_open_ ? typed_ + "</" + open_type_ + ">" : typed_;
        wait = speed_;
        return true;
    }
    return false;
}

VORNE_ROUTINE_BODY engine::Routine TypeTextComponent::TypeText(std::string text) {
    // The scanner and the by-value text live in the coroutine frame, so they outlast the caller's
    // string across waits.
    TypeTextScanner scanner(text, _defaultSpeed);
    _currentText.clear();
    std::string shown;
    float wait = 0.0f;
    while (scanner.Next(shown, wait)) {
        _currentText = scanner.typed();
        Show(shown);
        co_await engine::WaitSeconds{wait};
    }
    // Picks up tags after the last visible character, which Next adds to typed_ before returning
    // false.
    _currentText = scanner.typed();
    Complete();
}

// ---- TypeTextComponentUtility ----

TypeTextComponent* TypeTextComponentUtility::Of(engine::ui::Text* graphic) {
    if (!graphic) return nullptr;
    engine::SceneObject* go = graphic->sceneObject();
    TypeTextComponent* c = go->GetComponent<TypeTextComponent>();
    return c ? c : go->AddComponent<TypeTextComponent>();
}

void TypeTextComponentUtility::TypeText(engine::ui::Text* graphic, const std::string& text, float speed,
                                        script::Function callback) {
    TypeTextComponent* c = Of(graphic);
    if (!c) return;
    c->SetOnComplete(std::move(callback));  // first: a text with nothing to type completes at once
    c->SetText(text, speed);
}

bool TypeTextComponentUtility::IsSkippable(engine::ui::Text* graphic) {
    // Of adds a missing component, so even this query may create one; a new one is not typing and
    // gives false.
    TypeTextComponent* c = Of(graphic);
    return c && c->IsSkippable();
}

void TypeTextComponentUtility::SkipTypeText(engine::ui::Text* graphic) {
    if (TypeTextComponent* c = Of(graphic)) c->SkipTypeText();
}

// ---- UIText ----

void UIText::SetFadeIn(bool on) {
    mTadeInIndex = 0;
    isFadeIn = on;
    if (!on) set_text(text() + " ");  // forces a rebuild without the fade
}

void UIText::BuildMesh(engine::ui::MeshBuilder& mb) {
    Text::BuildMesh(mb);
    mb.CopyTriangleList(mTempUIVertexs);
    const int count = static_cast<int>(mTempUIVertexs.size());
    if (isFadeIn && mTadeInIndex < count)
        for (int i = std::max(mTadeInIndex, 0); i < count; ++i) mTempUIVertexs[static_cast<std::size_t>(i)].color.a = 128;
    // After a first build of 6 vertices the index is 5, so a build of 12 fades vertices 5 to 11.
    mTadeInIndex = std::max(count - 1, 0);
    mb.SetTriangleList(mTempUIVertexs);
}

}  // namespace vorne
