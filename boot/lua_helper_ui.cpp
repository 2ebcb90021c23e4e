// LuaHelper's UI hook-ups (listeners added to scene objects with script callbacks), the
// sprite-digit text with its bounded cache, and the platform operations, most of which belong to
// the mini-game build and answer with neutral values here.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "boot/lua_helper.h"
#include "boot/main.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/device/application.h"
#include "engine/device/vibrator.h"
#include "engine/text/qtx_sprite_asset.h"
#include "engine/text/qtx_text_base.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/text/qtx_world_text.h"
#include "platform/agent/wx_api_button.h"
#include "ui/listeners/ui_button_extend.h"
#include "ui/listeners/ui_button_long_press.h"
#include "ui/listeners/ui_drag_listener.h"

namespace vorne {

namespace {

// Flags come in as ints, and just the value 1 counts as true: 0, 2 and -1 all read as false.
bool Flag(int v) { return v == 1; }

// Entry k holds k + 1 sprite tags, "<sprite={0}>" up to "<sprite={0}>...<sprite={9}>".
std::vector<std::string> DefaultFormats() {
    std::vector<std::string> out;
    std::string f;
    for (std::size_t k = 0; k < LuaHelper::kSpriteDigits; ++k) {
        // The string is not reset between rounds, so each entry is the previous one plus one more
        // tag: round 0 stores "<sprite={0}>", round 1 stores "<sprite={0}><sprite={1}>".
        f += "<sprite={" + std::to_string(k) + "}>";
        out.push_back(f);
    }
    return out;
}

// The index is the digit's value, which lets GetNumberToSpriteNumStr look a digit up directly with
// magnitude % 10.
std::vector<std::string> DefaultDigits() {
    std::vector<std::string> out;
    for (int d = 0; d < 10; ++d) out.push_back(std::to_string(d));
    return out;
}

// GetNumberToSpriteNumStr indexes both tables without a bounds check, by digit value in one and by
// digit count less one in the other. A table of another length is therefore rejected here, with
// the member's name and both counts in the message.
void CheckTexts(const std::vector<std::string>& texts, const char* what) {
    if (texts.size() != LuaHelper::kSpriteDigits)
        throw engine::ArgumentError(std::string("LuaHelper.") + what + ": needs " +
                                    std::to_string(LuaHelper::kSpriteDigits) + " texts, got " +
                                    std::to_string(texts.size()));
}

// The hook-ups below share this listener, so hooks for different events on one object sit side by
// side, while a second hook for the same event replaces the first callback. The isBubble and
// isScale flags belong to the listener and not to a callback, so the last hook-up that writes them
// decides for the earlier ones too.
UIDragListener& Listener(engine::SceneObject& go) { return *LuaHelper::GetOrAddComponent<UIDragListener>(go); }

}  // namespace

std::vector<std::string> LuaHelper::_str2QtxSpriteNumStr = DefaultFormats();
std::vector<std::string> LuaHelper::_num2StringArray = DefaultDigits();
// Scratch space for the digits of one number, lowest digit first. Reserving the full digit count
// up front spares the conversion any regrowth, since clear() keeps the capacity.
std::vector<std::string> LuaHelper::_spriteNumList = [] {
    std::vector<std::string> v;
    v.reserve(kSpriteDigits);
    return v;
}();
// Sized at once because the conversion writes it by index. It is shared by all conversions, so
// slots past the current number's digits can still hold digits of an earlier, longer number.
std::vector<std::string> LuaHelper::_spriteNumArray(LuaHelper::kSpriteDigits);
std::unordered_map<int, std::string> LuaHelper::_spriteNumStrCache;
int LuaHelper::_maxSpriteNumStrCacheCount = 100;
// Kept by hand next to the map: it goes up with each insertion and back to zero wherever the map
// is cleared. Code that changes the map elsewhere has to adjust it too.
int LuaHelper::_curSpriteNumStrCacheCount = 0;

// ---- UI hook-ups

void LuaHelper::UIAddClickDown(engine::SceneObject& go, script::Function action, int isBubble, int isScale) {
    UIDragListener& l = Listener(go);
    l.OnPointerDownEvent = std::move(action);
    l.isBubble = Flag(isBubble);
    l.isScale = Flag(isScale);
}

void LuaHelper::UIAddClickUp(engine::SceneObject& go, script::Function action, int isBubble, int isScale) {
    UIDragListener& l = Listener(go);
    l.OnPointerUpEvent = std::move(action);
    l.isBubble = Flag(isBubble);
    l.isScale = Flag(isScale);
}

void LuaHelper::UIAddDrag(engine::SceneObject& go, script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnDragEvent = std::move(action);
    // There is no scale argument here, so isScale keeps whatever an earlier hook-up on this
    // listener gave it.
    l.isBubble = Flag(isBubble);
}

void LuaHelper::UIAddDragData(engine::SceneObject& go, script::Function action) {
    // Sets the callback alone; both flags stay as other hook-ups left them.
    Listener(go).OnDragDataEvent = std::move(action);
}

void LuaHelper::UIAddClick(engine::SceneObject& go, script::Function action, int isBubble, int isScale) {
    UIDragListener& l = Listener(go);
    l.OnClick = std::move(action);
    l.isBubble = Flag(isBubble);
    l.isScale = Flag(isScale);
}

void LuaHelper::UIAddDoubleClick(engine::SceneObject& go, script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnDoubleClick = std::move(action);
    l.isBubble = Flag(isBubble);
}

void LuaHelper::UIAddOnLongPress(engine::SceneObject& go, script::Function action, float delay, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnLongPress = std::move(action);
    l.isBubble = Flag(isBubble);
    // The delay is stored on the listener, so a second long-press hook-up on the same object
    // changes the threshold along with the callback.
    l.durationThreshold = delay;
}

void LuaHelper::UIAddPressOn(engine::SceneObject& go, script::Function action, int isBubble, int isScale) {
    UIDragListener& l = Listener(go);
    l.OnPressEvent = std::move(action);
    l.isBubble = Flag(isBubble);
    l.isScale = Flag(isScale);
    // Besides its callback the press hook needs this switch turned on. None of the hook-ups here
    // turns it off again.
    l.isPressOn = true;
}

void LuaHelper::UIAddScrollDrag(engine::SceneObject& go, engine::SceneObject* scrollGo, int scrollType,
                                script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    // The script's number is cast without a range check, so the caller must pass a value that
    // ScrollType defines.
    l.scrollType = static_cast<UIDragListener::ScrollType>(scrollType);
    l.ScrollViewGo = scrollGo;
    l.OnScrollViewDragEvent = std::move(action);
    l.isBubble = Flag(isBubble);
}

void LuaHelper::UIAddBeginDrag(engine::SceneObject& go, script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnBeginDragEvent = std::move(action);
    l.isBubble = Flag(isBubble);
}

void LuaHelper::UIAddEndDrag(engine::SceneObject& go, script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnEndDragEvent = std::move(action);
    l.isBubble = Flag(isBubble);
}

void LuaHelper::UIAddPointerEnter(engine::SceneObject& go, script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnPointEnterEvent = std::move(action);
    l.isBubble = Flag(isBubble);
}

void LuaHelper::UIAddPointerExit(engine::SceneObject& go, script::Function action, int isBubble) {
    UIDragListener& l = Listener(go);
    l.OnPointExitEvent = std::move(action);
    l.isBubble = Flag(isBubble);
}

UIButtonExtend* LuaHelper::UIAddButtonClick(engine::SceneObject& go, script::Function action, int isScale,
                                            int isBubble) {
    UIButtonExtend* b = GetOrAddComponent<UIButtonExtend>(go);
    // Without a component there is nothing to hook up, and the caller gets null, so the result has
    // to be tested before use.
    if (!b) return nullptr;
    b->OnClick = std::move(action);
    b->isBubble = Flag(isBubble);
    b->isScale = Flag(isScale);
    return b;
}

void LuaHelper::UIAddLongPressButton(engine::SceneObject& go, script::Function action, float interval, int max,
                                     int noFirst, int isScale, int isBubble) {
    // This is the same component type that UIAddButtonClick uses, so an object can carry a click
    // and a long-press action together; the flags written last hold for both.
    UIButtonExtend* b = GetOrAddComponent<UIButtonExtend>(go);
    if (!b) return;
    b->SetLongPressAction(std::move(action), interval, max, Flag(noFirst));
    b->isBubble = Flag(isBubble);
    b->isScale = Flag(isScale);
}

void LuaHelper::UIAddLongPressButton2(engine::SceneObject& go, script::Function action, float delay, float interval,
                                      int max, int isScale) {
    // Uses a separate component from UIAddLongPressButton, taking a start delay in place of the
    // noFirst flag. It has no bubble argument and leaves that setting alone.
    UIButtonLongPress* b = GetOrAddComponent<UIButtonLongPress>(go);
    if (!b) return;
    b->SetLongPressAction(std::move(action), delay, interval, max);
    b->isScale = Flag(isScale);
}

// ---- Sprite digits

std::string LuaHelper::GetNumberToSpriteNumStr(int number) {
    // Zero needs its own branch: the digit loop below would collect nothing, and n - 1 would wrap
    // around.
    if (number == 0) {
        _spriteNumArray[0] = _num2StringArray[0];
        return engine::FormatArgs(_str2QtxSpriteNumStr[0], std::span<const std::string>(_spriteNumArray));
    }
    // The magnitude in unsigned arithmetic: defined for every int, the smallest included.
    std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    _spriteNumList.clear();
    // Digits come off lowest first, so 305 fills the list with 5, 0, 3. The sign was dropped
    // above, so -305 gives the same text as 305.
    while (magnitude > 0) {
        _spriteNumList.push_back(_num2StringArray[magnitude % 10]);
        magnitude /= 10;
    }
    const std::size_t n = _spriteNumList.size();
    // Turns the list round into reading order: 305 becomes 3, 0, 5 in slots 0 to 2.
    for (std::size_t i = 0; i < n; ++i) _spriteNumArray[i] = _spriteNumList[n - 1 - i];
    // The entry for n digits names slots 0 to n - 1 and so never reads leftovers behind them. With
    // the default tables 305 uses entry 2 and gives "<sprite=3><sprite=0><sprite=5>".
    return engine::FormatArgs(_str2QtxSpriteNumStr[n - 1], std::span<const std::string>(_spriteNumArray));
}

// The result refers to the string inside the cache. It stays valid until the cache is next
// cleared, which a later call with a new number can do, so copy it if it must last longer.
const std::string& LuaHelper::GetSpriteFontNumStr(int num) {
    if (auto it = _spriteNumStrCache.find(num); it != _spriteNumStrCache.end()) return it->second;
    // The whole cache is dropped at once instead of single entries. The test runs before the
    // insertion and is strict: with a limit of 100 the map can reach 101 entries, and the next new
    // number empties it first.
    if (_curSpriteNumStrCacheCount > _maxSpriteNumStrCacheCount) {
        _spriteNumStrCache.clear();
        _curSpriteNumStrCacheCount = 0;
    }
    auto [it, added] = _spriteNumStrCache.emplace(num, GetNumberToSpriteNumStr(num));
    // Reached only after the lookup missed, so the insertion did add an entry and the counter
    // matches the map's size.
    ++_curSpriteNumStrCacheCount;
    return it->second;
}

void LuaHelper::ClearSpriteNumStrCache() {
    _spriteNumStrCache.clear();
    _curSpriteNumStrCacheCount = 0;
}

// A lower limit evicts nothing by itself; the next number not in the cache triggers the check.
// With a limit of 0 the cache still holds one entry, the latest.
void LuaHelper::SetMaxSpriteNumStrCacheCount(int num) { _maxSpriteNumStrCacheCount = num; }
int LuaHelper::GetMaxSpriteNumStrCacheCount() { return _maxSpriteNumStrCacheCount; }

// The overloads differ only in the text type and share one cache, so a number shown by one kind of
// text is ready for the others.
void LuaHelper::SetQtxFontNum(engine::text::QtxUIText& text, int num) { text.set_text(GetSpriteFontNumStr(num)); }
void LuaHelper::SetQtxFontNum(engine::text::QtxWorldText& text, int num) { text.set_text(GetSpriteFontNumStr(num)); }
void LuaHelper::SetQtxFontNum(engine::text::QtxTextBase& text, int num) { text.set_text(GetSpriteFontNumStr(num)); }

void LuaHelper::SetQtxDefaultSpriteAsset(const engine::text::QtxSpriteAsset& asset) {
    engine::text::QtxSpriteAsset* def = engine::text::QtxSpriteAsset::GlobalDefault();
    // With no global default asset there is nothing to change, and the call does nothing.
    if (!def) return;
    // Copied first: the given asset may be the default itself.
    std::vector<engine::Ref<engine::text::QtxSpriteAsset>> fallbacks = asset.fallbacks();
    // Only the fallback list is taken over. The default asset itself stays in place, and its
    // former list is replaced, not extended.
    def->fallbacks() = std::move(fallbacks);
}

void LuaHelper::SetSpriteNumFormats(std::vector<std::string> formats) {
    // Checked before the move, so a rejected list throws and leaves the current formats in use.
    CheckTexts(formats, "_str2QtxSpriteNumStr");
    _str2QtxSpriteNumStr = std::move(formats);
}

void LuaHelper::SetSpriteDigitTexts(std::vector<std::string> digits) {
    // Entry d must be the text for digit d, since the conversion picks entries by digit value. A
    // list of the wrong length throws before the current one is touched.
    CheckTexts(digits, "_num2StringArray");
    _num2StringArray = std::move(digits);
}

// ---- Platform operations

int LuaHelper::GetSystemLanguage() { return static_cast<int>(engine::Application::language()); }
void LuaHelper::Vibrate() { engine::Vibrator::Buzz(); }
void LuaHelper::InitVexly() {
    // The instance is set in Main::OnCreated; before that the call has no effect.
    if (Main* main = Main::Instance()) main->InitVexly();
}
std::string LuaHelper::SDKCall(const std::string&, const std::string&) { return {}; }
engine::Rect LuaHelper::GetWXMenuButtonBoundingRect() { return engine::Rect(0, 0, 0, 0); }
std::string LuaHelper::GetWXWindowInfo() { return {}; }
std::string LuaHelper::GetWXDeviceInfo() { return {}; }
std::string LuaHelper::GetWXPersistentPath() { return {}; }
// The callback is not invoked, here or in RestartMiniProgram, so a script must not wait for it.
void LuaHelper::SetWXSetKeepScreenOn(const script::Function&, bool) {}
void LuaHelper::EnsureMakeDir(const std::string&) {}
void LuaHelper::RestartMiniProgram(const script::Function&) {}
void LuaHelper::VersionUpdateRestartMiniProgram() {}
// Always null in this build, so scripts have to test the result before using the button.
WxApiButton* LuaHelper::RegistWXBtn(engine::SceneObject*) { return nullptr; }
unsigned int LuaHelper::GetTotalMemorySize() { return 0; }
unsigned int LuaHelper::GetStaticMemorySize() { return 0; }
unsigned int LuaHelper::GetDynamicMemorySize() { return 0; }
unsigned int LuaHelper::GetUsedMemorySize() { return 0; }
void LuaHelper::ResetShader(engine::SceneObject*) {}

}  // namespace vorne
