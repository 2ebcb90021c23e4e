#pragma once
// CustomGridScroll: a pooled grid on the toolkit's plain scroll view. The scripts set the cell
// template, count, cells per line, cell size, spacing, offset and direction, call Init, and get
// `_callback` (index, item rectangle) whenever an item object is given a new index. Only the
// objects that fit in the view plus one line exist; the ones that scroll out wait in a cache.
//
// Usually added by Get (which also sets it up); placed on a template, its scroll view fields
// must be set there, since its creation step does nothing. Main thread only.
#include <map>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "script/state/function.h"

namespace vorne {

class CustomGridScroll : public engine::LiveComponent {
public:
    enum class MoveType { Horizontal = 0, Vertical = 1 };

    CustomGridScroll() = default;
    CustomGridScroll(const CustomGridScroll& other);
    std::unique_ptr<engine::Component> Clone() const override {
        return std::unique_ptr<engine::Component>(new CustomGridScroll(*this));
    }
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

    // The object's grid, added and set up when it has none; null for a null object.
    static CustomGridScroll* Get(engine::SceneObject* go);
    static CustomGridScroll* Get(engine::Transform* t);

    void InitCom();
    void Init();
    void CallAll();
    void CallItem(int idx);
    engine::SceneObject* GetItem(int idx) const;
    engine::Vector2 GetItemPos(int idx) const;
    engine::Vector2 CalItemPos(int index) const;
    void ScrollTo(int idx);
    void OnScrollValueChanged(engine::Vector2 position);
    void AddScollValueChangedEventListener(const script::Function& listener);
    void RemoveScollValueChangedEventListener(const script::Function& listener);

    int BeginIdx() const noexcept { return _beginIdx; }
    int EndIdx() const noexcept { return _endIdx; }
    int ShowingCount() const noexcept { return _showingCount; }
    // Idle objects waiting for an index (tests and tools).
    int CachedCount() const noexcept { return static_cast<int>(_cachedGoList.size()); }
    int MaxLine() const noexcept { return _maxLine; }
    int MaxShowingLine() const noexcept { return _maxShowingLine; }
    int MaxShowingCount() const noexcept { return _maxShowingCount; }
    int MaxBeginIdx() const noexcept { return _maxBeginIdx; }

    void OnDestroy() override;

    // Script-set fields.
    engine::Ref<engine::ui::ScrollView> _scrollRect;
    engine::Ref<engine::SceneObject> _goItem;
    int _count = 0;
    int _perLineCount = 1;
    engine::Vector2 _offset{0, 0};
    engine::Vector2 _size{10, 10};
    engine::Vector2 _spacing{0, 0};
    MoveType _moveType = MoveType::Vertical;
    script::Function _callback;
    bool _needChangeIdx = false;
    bool _debug = false;
    // Carried for the scripts; the grid does not read them.
    bool _refresh = false;
    int _removeIndex = -1;

private:
    void UpdateShowing(bool needCallback);
    void ToCache(engine::SceneObject* go);
    void Unsubscribe();
    bool Vertical() const noexcept { return _curMoveType == MoveType::Vertical; }

    engine::Ref<engine::RectTransform> _scrollRectTransform;
    engine::Ref<engine::RectTransform> _viewport;
    engine::Ref<engine::RectTransform> _content;
    engine::Vector2 _originContentSize;
    std::map<int, engine::Ref<engine::SceneObject>> _showingMap;
    std::vector<engine::Ref<engine::SceneObject>> _cachedGoList;
    std::map<int, engine::Vector2> _showingPosMap;

    int _curPerLineCount = 1;
    engine::Vector2 _curOffset;
    engine::Vector2 _curSize;
    engine::Vector2 _curSpacing;
    MoveType _curMoveType = MoveType::Vertical;
    engine::Vector2 _curSdScrollRect;
    int _curCount = 0;
    int _curItemHashCode = 0;

    int _maxLine = 0;
    int _maxShowingLine = 0;
    int _maxShowingCount = 0;
    int _showingCount = 0;
    int _beginIdx = 0;
    int _endIdx = 0;
    int _minBeginIdx = 0;
    int _maxBeginIdx = 0;

    engine::Ref<engine::ui::ScrollView> _subscribedTo;
    int _valueToken = 0;
    struct ScriptListener {
        script::Function fn;
        engine::Ref<engine::ui::ScrollView> view;
        int token;
    };
    std::vector<ScriptListener> _scriptListeners;
};

}  // namespace vorne
