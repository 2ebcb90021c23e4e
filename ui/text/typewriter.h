#pragma once
// Texts that reveal themselves: TypewriterEffect (one more character per interval, tags not
// recognised), TypeTextComponent (a typewriter that keeps rich-text tags whole, closes the tag it
// is inside while typing and changes speed on "[speed=...]" marks) with its helpers on a text
// graphic, and UIText (a text whose newly added vertices fade in at half alpha).
//
// Both typewriters reveal whole code points, never part of one, and wait in scaled game time.
// Kept sound where a plain reading would not be: an empty text finishes at once; typing ends by
// showing the whole final text (so a tag left open cannot stay cut); a speed that reads as NaN or
// infinity falls back to the default; a "<size=" without its '>' is typed as plain text; a
// completion callback handed to the helper is stored before typing starts, so a text with nothing
// to type still calls it; the fade index never goes below 0. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "engine/ui/text.h"
#include "script/state/function.h"

namespace vorne {

// The tag-aware typing of one text, one visible character at a time: Next gives what the label
// shows after the next visible character (the open tag closed) and the wait that follows it, and
// false at the end. Speed marks, eight-character bracket groups and recognised tags pass without
// a wait. `typed` is everything typed so far, tags included.
class TypeTextScanner {
public:
    TypeTextScanner(std::string_view text, float speed);
    bool Next(std::string& shown, float& wait);
    const std::string& typed() const noexcept { return typed_; }

private:
    std::vector<char32_t> t_;
    std::size_t i_ = 0;
    float speed_;
    std::string typed_;
    std::string open_type_;
    bool tag_open_ = false;
};

class TypewriterEffect : public engine::Cloneable<TypewriterEffect> {
public:
    float charsPerSecond = 0.2f;  // seconds per character, despite the name; at least 0.01
    std::string words;
    bool isActive = false;
    float timer = 0.0f;
    engine::Ref<engine::ui::Text> myText;
    int currentPos = 0;  // code points shown
    script::Function endCallBack;

    void ResetInfo(script::Function callback);
    void StartEffect() { isActive = true; }
    void OnStartWriter();
    void OnFinish();

    void OnCreated() override;
    void Update() override { OnStartWriter(); }

private:
    void Show(const std::string& s);
};

class TypeTextComponent : public engine::Cloneable<TypeTextComponent> {
public:
    float _defaultSpeed = 0.05f;
    engine::Ref<engine::ui::Text> label;
    std::string _currentText;
    std::string _finalText;
    script::Function _onCompleteCallback;

    void SetText(const std::string& text, float speed);
    static std::string ReplaceSpeed(std::string_view text);
    void SkipTypeText();
    bool IsSkippable() const noexcept { return typing_; }
    void SetOnComplete(script::Function callback) { _onCompleteCallback = std::move(callback); }
    engine::Routine TypeText(std::string text);
    void Init();

    void OnCreated() override { Init(); }

private:
    void Show(const std::string& s);
    void Complete();
    engine::RoutineHandle routine_;
    bool typing_ = false;
    int generation_ = 0;  // which typing run a routine belongs to
};

struct TypeTextComponentUtility {
    static void TypeText(engine::ui::Text* graphic, const std::string& text, float speed, script::Function callback);
    static bool IsSkippable(engine::ui::Text* graphic);
    static void SkipTypeText(engine::ui::Text* graphic);
    static TypeTextComponent* Of(engine::ui::Text* graphic);
};

class UIText : public engine::Cloneable<UIText, engine::ui::Text> {
public:
    bool isFadeIn = false;
    int mTadeInIndex = 0;

    void SetFadeIn(bool on);

protected:
    void BuildMesh(engine::ui::MeshBuilder& mb) override;

private:
    std::vector<engine::ui::Vertex> mTempUIVertexs;
};

}  // namespace vorne
