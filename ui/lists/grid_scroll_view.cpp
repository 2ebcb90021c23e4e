/*
 * Shows a long grid inside a scroll view with only about as many objects as the view can hold.
 * InitCom binds the scroll view and listens to its scrolling; Init checks the script-set fields,
 * sizes the content, fills the pool and copies the settings into the _cur fields. UpdateShowing
 * then turns the content position into a range of indices, moves objects outside it from
 * _showingMap to _cachedGoList and hands cached ones to the indices that came in. A change of
 * count, size, spacing, direction or cells per line reaches the scrolling only through another
 * Init.
 */
#include "ui/lists/grid_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"

namespace vorne {

namespace {

// Indices leaving the view during one update; shared, so updates are not re-entrant.
std::vector<int>& ScratchIndices() {
    // Keeps its capacity between calls, so scrolling need not allocate a list on every update.
    static std::vector<int> list;
    return list;
}

// A pitch (cell plus spacing) that a division may use; the caller refuses the others.
bool UsablePitch(float pitch) { return std::isfinite(pitch) && pitch > 0.0f; }

int TruncateToInt(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return static_cast<int>(v);
}

}  // namespace

// Carries the settings over but not _callback, the item objects, the _cur snapshot or the
// subscriptions; the handler added in InitCom captures one grid and cannot serve another. A copy
// has no items of its own until its Init runs.
CustomGridScroll::CustomGridScroll(const CustomGridScroll& other)
    : engine::LiveComponent(other),
      _scrollRect(other._scrollRect),
      _goItem(other._goItem),
      _count(other._count),
      _perLineCount(other._perLineCount),
      _offset(other._offset),
      _size(other._size),
      _spacing(other._spacing),
      _moveType(other._moveType),
      _needChangeIdx(other._needChangeIdx),
      _debug(other._debug),
      _refresh(other._refresh),
      _removeIndex(other._removeIndex),
      _scrollRectTransform(other._scrollRectTransform),
      _viewport(other._viewport),
      _content(other._content),
      _originContentSize(other._originContentSize) {}

// Covers the references that the copy constructor carries over; a reference added there needs a
// line here too.
void CustomGridScroll::RetargetCopiedReferences(const engine::CopyMap& copies) {
    _scrollRect = engine::Retarget(copies, _scrollRect);
    _goItem = engine::Retarget(copies, _goItem);
    _scrollRectTransform = engine::Retarget(copies, _scrollRectTransform);
    _viewport = engine::Retarget(copies, _viewport);
    _content = engine::Retarget(copies, _content);
}

// A grid already on the object comes back as it is; InitCom runs only for one added here, so
// repeated calls do not disturb a running grid.
CustomGridScroll* CustomGridScroll::Get(engine::SceneObject* go) {
    if (!go || go->IsDestroyed()) return nullptr;
    if (auto* grid = go->GetComponent<CustomGridScroll>()) return grid;
    auto* grid = go->AddComponent<CustomGridScroll>();
    if (grid) grid->InitCom();
    return grid;
}

CustomGridScroll* CustomGridScroll::Get(engine::Transform* t) { return t ? Get(t->sceneObject()) : nullptr; }

void CustomGridScroll::InitCom() {
    _scrollRect = engine::Ref<engine::ui::ScrollView>(GetComponent<engine::ui::ScrollView>());
    engine::ui::ScrollView* view = _scrollRect.get();
    if (!view) return;
    _scrollRectTransform = engine::Ref<engine::RectTransform>(view->rectTransform());
    _viewport = engine::Ref<engine::RectTransform>(view->viewport());
    _content = engine::Ref<engine::RectTransform>(view->content());
    // Recorded before Init writes its own size to the content; Init decides from it whether the
    // content is stretched.
    if (_content) _originContentSize = _content->sizeDelta();
    // Drops the handler of an earlier InitCom, so that one scroll event never updates this grid
    // twice.
    Unsubscribe();
    _subscribedTo = _scrollRect;
    _valueToken = view->onValueChanged.Add([this](engine::Vector2 p) { OnScrollValueChanged(p); });
}

// Works on _subscribedTo rather than _scrollRect, because scripts can assign another view to
// _scrollRect after the handler was added.
void CustomGridScroll::Unsubscribe() {
    if (engine::ui::ScrollView* old = _subscribedTo.get()) old->onValueChanged.Remove(_valueToken);
    _subscribedTo.reset();
    _valueToken = 0;
}

// The handlers have to go with the grid, since the one from InitCom captures its address. Script
// listeners are removed from the view each was added to, which need not be the current one.
void CustomGridScroll::OnDestroy() {
    _callback = script::Function();
    Unsubscribe();
    for (const ScriptListener& l : _scriptListeners)
        if (engine::ui::ScrollView* view = l.view.get()) view->onValueChanged.Remove(l.token);
    _scriptListeners.clear();
}

void CustomGridScroll::Init() {
    engine::SceneObject* item = _goItem.get();
    if (!item) {
        engine::Log::Error("_goItem为空!");
        return;
    }
    engine::ui::ScrollView* view = _scrollRect.get();
    // A grid whose scroll view was set on a template may not have gone through InitCom, so the
    // content and the view rectangle fall back to what the view itself reports.
    engine::RectTransform* content = _content ? _content.get() : (view ? view->content() : nullptr);
    engine::RectTransform* viewRect = _scrollRectTransform ? _scrollRectTransform.get() : (view ? view->rectTransform() : nullptr);
    if (!view || !content || !viewRect) return;
    if (!_content) {
        _content = engine::Ref<engine::RectTransform>(content);
        _originContentSize = content->sizeDelta();
    }

    // A script may set a line count or pitch that no layout can use: refuse them plainly
    // instead of dividing by zero.
    const int perLine = _perLineCount;
    if (perLine < 1) {
        engine::Log::Error("CustomGridScroll: _perLineCount must be at least 1, not " + std::to_string(perLine));
        return;
    }
    const bool vertical = _moveType == MoveType::Vertical;
    const float pitch = vertical ? _size.y + _spacing.y : _size.x + _spacing.x;
    if (!UsablePitch(pitch)) {
        engine::Log::Error("CustomGridScroll: cell size plus spacing along the scroll axis must be above 0");
        return;
    }
    const int count = std::max(_count, 0);

    // Division rounded up: 10 items at 3 per line give 3 full lines and one more for the rest, so
    // 4.
    _maxLine = count / perLine + (count % perLine != 0 ? 1 : 0);
    const engine::Rect r = viewRect->rect();
    const float w = r.width;
    const float h = r.height;
    const float contentSpan = vertical ? _originContentSize.y : _originContentSize.x;
    // A content size near 0 along the axis is taken as stretched over the view, where sizeDelta
    // counts only what exceeds the view. With pitch 110, spacing 10, no offset and 10 lines the
    // length is 1110; in a view of 400 the value set is 710.
    const float stretch = std::fabs(contentSpan) < 0.01f ? (vertical ? h : w) : 0.0f;
    if (vertical) {
        // The extra line covers the moment when the first line is partly scrolled out. A view of
        // 400 with spacing 10 and pitch 110 gives 390 / 110, rounded up to 4, plus 1, so 5 lines.
        _maxShowingLine = TruncateToInt(std::ceil((h - _spacing.y) / pitch)) + 1;
        const engine::Vector2 sd = content->sizeDelta();
        content->set_sizeDelta({sd.x, _spacing.y + _offset.y + pitch * static_cast<float>(_maxLine) - stretch});
    } else {
        _maxShowingLine = TruncateToInt(std::ceil((w - _spacing.x) / pitch)) + 1;
        const engine::Vector2 sd = content->sizeDelta();
        content->set_sizeDelta({_spacing.x + _offset.x + pitch * static_cast<float>(_maxLine) - stretch, sd.y});
    }
    // At least one line is kept for tiny views. The upper limits, with the product taken in long
    // long, keep the count within int for large values of perLine.
    _maxShowingLine = std::clamp(_maxShowingLine, 1, 1 << 20);
    _maxShowingCount = static_cast<int>(std::min<long long>(static_cast<long long>(_maxShowingLine) * perLine, 1 << 30));

    const int hash = item->instanceId();
    const engine::Vector2 viewSize{w, h};
    const bool templateChanged = hash != _curItemHashCode;
    // UpdateShowing leaves objects that keep their index where they are, so a change that moves
    // cells must first send all of them to the cache. A changed count alone does not; the shown
    // objects then keep their indices where possible.
    if (templateChanged || !(viewSize == _curSdScrollRect) || perLine != _curPerLineCount || !(_offset == _curOffset) ||
        !(_size == _curSize) || !(_spacing == _curSpacing) || _moveType != _curMoveType) {
        for (auto& [index, go] : _showingMap) ToCache(go.get());
        _showingMap.clear();
        _showingPosMap.clear();
        _showingCount = 0;
        if (templateChanged) {
            // Cached objects are copies of the previous template and cannot stand in for the new
            // one. The shown ones were cached just above, so they go as well.
            for (auto& go : _cachedGoList) engine::Object::DestroyNow(go.get());
            _cachedGoList.clear();
        }
    }
    // Empty references would count as pooled objects below and leave the pool too small.
    std::erase_if(_cachedGoList, [](const engine::Ref<engine::SceneObject>& go) { return !go; });

    // The pool never needs more objects than there are items: 5 lines of 3 could show 15, but a
    // count of 10 asks for 10. The loop only tops up what exists.
    const int needed = std::min(_maxShowingCount, count);
    while (static_cast<int>(_cachedGoList.size() + _showingMap.size()) < needed) {
        const int number = static_cast<int>(_cachedGoList.size() + _showingMap.size());
        engine::SceneObject* copy = engine::Instantiate(item, content, false);
        if (!copy) break;
        copy->SetActive(false);
        copy->set_name(std::to_string(number));
        _cachedGoList.emplace_back(copy);
    }

    _curPerLineCount = perLine;
    _curOffset = _offset;
    _curSize = _size;
    _curSpacing = _spacing;
    _curMoveType = _moveType;
    _curSdScrollRect = viewSize;
    _curCount = count;
    _curItemHashCode = hash;
    // With both at 0 the early return in UpdateShowing cannot apply, as it needs a range of more
    // than one index. The call below therefore does the full pass even if the range is the same as
    // before.
    _beginIdx = _endIdx = 0;
    // The begin index of the last line, so a scroll to the end never starts past the last item.
    _maxBeginIdx = count > 0 ? ((count - 1) / perLine) * perLine : 0;
    UpdateShowing(false);
}

// Objects join at the back and UpdateShowing takes them from the front, so the one idle longest is
// reused first.
void CustomGridScroll::ToCache(engine::SceneObject* go) {
    if (!go) return;
    go->SetActive(false);
    if (_needChangeIdx || _debug) go->set_name("item(clone cache)");
    _cachedGoList.emplace_back(go);
}

void CustomGridScroll::OnScrollValueChanged(engine::Vector2 /*position*/) { UpdateShowing(true); }

// Outgoing objects are cached before incoming indices are served, because the pool is sized for
// one range and has few or no spare objects. Indices that stay in range keep their object and get
// no new callback.
void CustomGridScroll::UpdateShowing(bool needCallback) {
    engine::RectTransform* content = _content.get();
    if (!content) return;
    const engine::Vector2 pos = content->anchoredPosition();
    const int perLine = std::max(_curPerLineCount, 1);
    const float pitch = Vertical() ? _curSize.y + _curSpacing.y : _curSize.x + _curSpacing.x;
    int line = 0;
    // Scrolling forward raises y in a vertical grid but lowers x in a horizontal one, hence the
    // sign. At y = 250 with pitch 110 the line is 2, and with 3 cells per line the range begins at
    // index 6.
    if (UsablePitch(pitch)) line = TruncateToInt(Vertical() ? pos.y / pitch : -pos.x / pitch);
    const long long first = static_cast<long long>(std::max(line, 0)) * perLine;
    int begin = static_cast<int>(std::clamp<long long>(first, 0, _maxBeginIdx));
    int end = std::min(begin + _maxShowingCount - 1, _curCount - 1);

    // Most scroll events stay within the same line and end here. Ranges of one index or none go
    // on, which also lets an emptied grid return its objects.
    if (begin == _beginIdx && end == _endIdx && end - begin + 1 > 1 && _curCount != 0) return;

    _showingCount = std::max(end - begin + 1, 0);
    std::vector<int>& leaving = ScratchIndices();
    leaving.clear();
    // Collected first and erased afterwards, since erasing inside this loop would invalidate its
    // iterator.
    for (const auto& [index, go] : _showingMap)
        if (index < begin || index > end) leaving.push_back(index);
    for (int index : leaving) {
        auto it = _showingMap.find(index);
        ToCache(it->second.get());
        _showingMap.erase(it);
    }
    leaving.clear();

    _beginIdx = begin;
    _endIdx = end;
    for (int i = begin; i <= end && !_cachedGoList.empty(); ++i) {
        if (_showingMap.count(i)) continue;
        engine::SceneObject* go = nullptr;
        // References whose object is gone are discarded until a usable one turns up.
        while (!go && !_cachedGoList.empty()) {
            go = _cachedGoList.front().get();
            _cachedGoList.erase(_cachedGoList.begin());
        }
        if (!go) break;
        go->SetActive(true);
        _showingMap[i] = engine::Ref<engine::SceneObject>(go);
        if (_needChangeIdx || _debug) go->set_name(std::to_string(i));
        const engine::Vector2 cell = CalItemPos(i);
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        if (rt) rt->set_anchoredPosition(cell);
        // Entries stay when the index scrolls out, so GetItemPos still answers for it until Init
        // clears the map.
        _showingPosMap[i] = cell;
        // Comes last, so the callback finds the object active, placed and available through
        // GetItem.
        if (needCallback && _callback) _callback.Call(i, rt);
    }
}

// Gives the cell's centre, with one spacing kept before the first row and column. For cells of 100
// by 100, spacing 10, no offset and 3 per line, index 7 of a vertical grid is column 1, row 2, at
// (170, -280).
engine::Vector2 CustomGridScroll::CalItemPos(int index) const {
    const int n = std::max(_curPerLineCount, 1);
    const float sx = _curSize.x, sy = _curSize.y;
    const float gx = _curSpacing.x, gy = _curSpacing.y;
    if (_curMoveType == MoveType::Vertical) {
        const int column = index % n, row = index / n;
        return {_offset.x + (sx + gx) * static_cast<float>(column) + sx * 0.5f + gx,
                _offset.y - (sy + gy) * static_cast<float>(row) - sy * 0.5f - gy};
    }
    // A horizontal grid fills downwards first, so index 7 from the same example is row 1, column
    // 2, at (280, -170).
    const int row = index % n, column = index / n;
    return {_offset.x + (sx + gx) * static_cast<float>(column) + sx * 0.5f + gx,
            _offset.y - (sy * 0.5f + (sy + gy) * static_cast<float>(row) + gy)};
}

// Fills the shown items in index order without moving them. It is needed after Init, which places
// items without calling back.
void CustomGridScroll::CallAll() {
    if (!_callback) return;
    for (const auto& [index, go] : _showingMap) {
        if (!go) continue;
        _callback.Call(index, dynamic_cast<engine::RectTransform*>(go->transform()));
    }
}

// An index out of view is ignored; the callback runs for it anyway when it scrolls in.
void CustomGridScroll::CallItem(int idx) {
    if (!_callback) return;
    auto it = _showingMap.find(idx);
    if (it == _showingMap.end() || !it->second) return;
    _callback.Call(idx, dynamic_cast<engine::RectTransform*>(it->second->transform()));
}

engine::SceneObject* CustomGridScroll::GetItem(int idx) const {
    auto it = _showingMap.find(idx);
    return it == _showingMap.end() ? nullptr : it->second.get();
}

engine::Vector2 CustomGridScroll::GetItemPos(int idx) const {
    auto it = _showingPosMap.find(idx);
    return it == _showingPosMap.end() ? engine::Vector2{0, 0} : it->second;
}

void CustomGridScroll::ScrollTo(int idx) {
    engine::ui::ScrollView* view = _scrollRect.get();
    engine::RectTransform* content = _content.get();
    if (!view || !content) return;
    engine::RectTransform* viewRect = view->viewRect();
    if (!viewRect) return;
    // The target is the item's line, not the item: with several cells per line the index
    // counts cells, and the content moves by lines.
    const float line = static_cast<float>(idx / std::max(_perLineCount, 1));
    const engine::Rect c = content->rect();
    const engine::Rect v = viewRect->rect();
    engine::Vector2 p = content->anchoredPosition();
    if (_moveType == MoveType::Vertical) {
        const float t = _offset.y + (_spacing.y + _size.y) * line;
        p.y = t < 0 ? 0.0f : std::min(t, std::max(c.height - v.height, 0.0f));
    } else {
        const float t = _offset.x - (_spacing.x + _size.x) * line;
        const float far = -std::max(c.width - v.width, 0.0f);
        p.x = t < far ? far : std::min(t, 0.0f);
    }
    content->set_anchoredPosition(p);
    // Brings the items up to date at once, with callbacks, instead of waiting for a scroll event.
    UpdateShowing(true);
}

void CustomGridScroll::AddScollValueChangedEventListener(const script::Function& listener) {
    engine::ui::ScrollView* view = _scrollRect.get();
    if (!view || !listener) return;
    const int token = view->onValueChanged.Add([listener](engine::Vector2 p) { listener.Call(p); });
    // The view and token are kept with the function, as removal needs both.
    _scriptListeners.push_back({listener, _scrollRect, token});
}

// Removes one registration per call, the oldest match; a listener added twice has to be removed
// twice.
void CustomGridScroll::RemoveScollValueChangedEventListener(const script::Function& listener) {
    for (auto it = _scriptListeners.begin(); it != _scriptListeners.end(); ++it) {
        if (it->fn == listener) {
            if (engine::ui::ScrollView* view = it->view.get()) view->onValueChanged.Remove(it->token);
            _scriptListeners.erase(it);
            return;
        }
    }
}

}  // namespace vorne
