#include "engine/ui/drop_down.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/object/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

// Child indices from `root` down to `t` (empty for the root itself); none when `t` is outside.
// Indices rather than names: copies keep the child order, and siblings may share a name.
std::optional<std::vector<int>> PathFrom(const Transform* root, const Transform* t) {
    if (!root || !t || !t->IsChildOf(root)) return std::nullopt;
    std::vector<int> path;
    for (; t != root; t = t->parent()) {
        const auto& siblings = t->parent()->children();
        auto at = std::find(siblings.begin(), siblings.end(), t);
        path.push_back(static_cast<int>(at - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

Transform* Follow(Transform* root, const std::vector<int>& path) {
    for (int i : path) {
        if (!root) return nullptr;
        root = root->GetChild(i);
    }
    return root;
}

template <class T>
T* Counterpart(Transform* copyRoot, const Transform* originalRoot, const T* original) {
    if (!original) return nullptr;
    auto path = PathFrom(originalRoot, original->transform());
    if (!path) return nullptr;
    Transform* t = Follow(copyRoot, *path);
    return t ? t->sceneObject()->template GetComponent<T>() : nullptr;
}

// Grows the content of the list's scroll view (when the rows are its children) downwards until
// it holds every row, keeping its top edge and the rows where they are, and scrolls to the top.
void FitScrollContent(SceneObject* list, const Transform* rowParent, const std::vector<RectTransform*>& rows) {
    auto* view = list->FindInSubtree<ScrollView>(true);
    RectTransform* content = view ? view->content() : nullptr;
    if (!content || content != rowParent) return;
    float lowest = std::numeric_limits<float>::infinity();
    for (const RectTransform* rt : rows) lowest = std::min(lowest, rt->localPosition().y + rt->rect().bottom());
    const float extra = content->rect().bottom() - lowest;
    if (std::isfinite(extra) && extra > 0) {
        Vector2 size = content->sizeDelta();
        size.y += extra;
        content->set_sizeDelta(size);
        Vector2 at = content->anchoredPosition();
        at.y -= extra * (1 - content->pivot().y);
        content->set_anchoredPosition(at);
        // A row's anchor moved down with the bottom edge by its share of the growth.
        for (RectTransform* rt : rows) {
            Vector2 p = rt->anchoredPosition();
            p.y += extra * (1 - rt->anchorMin().y);
            rt->set_anchoredPosition(p);
        }
    }
    view->StopMoving();
    view->set_verticalPosition(1);
}

}  // namespace

void DropDown::set_options(std::vector<ChoiceOption> options) {
    options_ = std::move(options);
    Apply(value_, true);
    RefreshShownValue();
}

void DropDown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.emplace_back(t);
    Apply(value_, true);
    RefreshShownValue();
}

void DropDown::AddOption(ChoiceOption option) {
    options_.push_back(std::move(option));
    Apply(value_, true);
    RefreshShownValue();
}

void DropDown::ClearOptions() { set_options({}); }

void DropDown::set_value(int v) { Apply(v, true); }
void DropDown::SetValueQuietly(int v) { Apply(v, false); }

int DropDown::Clamp(int v) const {
    if (options_.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void DropDown::Apply(int v, bool notify) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged(value_);
}

void DropDown::set_captionText(Text* t) {
    caption_text_ = Ref<Text>(t);
    RefreshShownValue();
}

void DropDown::set_captionImage(Image* i) {
    caption_image_ = Ref<Image>(i);
    RefreshShownValue();
}

void DropDown::set_listTemplate(RectTransform* rt) { template_ = Ref<RectTransform>(rt); }
void DropDown::set_itemText(Text* t) { item_text_ = Ref<Text>(t); }
void DropDown::set_itemImage(Image* i) { item_image_ = Ref<Image>(i); }

void DropDown::RefreshShownValue() {
    const ChoiceOption* o = options_.empty() ? nullptr : &options_[static_cast<std::size_t>(value_)];
    if (Text* t = caption_text_.get()) t->set_text(o ? o->text : std::string());
    if (Image* i = caption_image_.get()) {
        Sprite* s = o ? o->image.get() : nullptr;
        i->set_sprite(s);
        i->set_enabled(s != nullptr);
    }
}

void DropDown::Show() {
    RectTransform* tpl = template_.get();
    if (shown_ || !tpl || !IsInteractable()) return;
    SceneObject* tplObject = tpl->sceneObject();
    Toggle* item = tplObject->FindInSubtree<Toggle>(true);
    // The item must lie strictly inside the template: it is copied next to itself.
    if (!item || item->transform() == tpl) return;
    auto itemPath = PathFrom(tpl, item->transform());

    SceneObject* list = Instantiate(tplObject, tpl->parent());
    if (!list) return;
    shown_ = Ref<SceneObject>(list);
    Transform* listItem = Follow(list->transform(), *itemPath);
    SceneObject* rowTemplate = listItem->sceneObject();
    rowTemplate->SetActive(false);
    list->SetActive(true);
    // Its own canvas and raycaster put the list in front of every other canvas, for drawing and
    // for pointers alike.
    auto* listCanvas = list->GetComponent<Canvas>();
    if (!listCanvas) listCanvas = list->AddComponent<Canvas>();
    listCanvas->set_overrideSorting(true);
    listCanvas->set_sortingOrder(kListSortingOrder);
    if (!list->GetComponent<CanvasRaycaster>()) list->AddComponent<CanvasRaycaster>();

    auto* rowRect = dynamic_cast<RectTransform*>(listItem);
    Vector2 base = rowRect ? rowRect->anchoredPosition() : Vector2{};
    float step = rowRect ? rowRect->rect().height : 0;
    Ref<DropDown> self(this);
    std::vector<RectTransform*> rows;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        SceneObject* row = Instantiate(rowTemplate, listItem->parent());
        if (!row) continue;
        row->set_name(options_[i].text);
        if (auto* rt = dynamic_cast<RectTransform*>(row->transform())) {
            rt->set_anchoredPosition({base.x, base.y - step * static_cast<float>(i)});
            rows.push_back(rt);
        }
        if (Text* t = Counterpart(row->transform(), item->transform(), item_text_.get())) t->set_text(options_[i].text);
        if (Image* im = Counterpart(row->transform(), item->transform(), item_image_.get())) {
            im->set_sprite(options_[i].image.get());
            im->set_enabled(options_[i].image.get() != nullptr);
        }
        auto* toggle = row->GetComponent<Toggle>();
        // The drop-down decides what is on; a group could refuse the click on the current item.
        toggle->set_group(nullptr);
        toggle->SetIsOnQuietly(static_cast<int>(i) == value_);
        int index = static_cast<int>(i);
        toggle->onValueChanged.Add([self, index](bool) {
            if (DropDown* d = self.get()) d->Pick(index);
        });
        row->SetActive(true);
        items_.emplace_back(toggle);
    }
    FitScrollContent(list, listItem->parent(), rows);
    if (EventSystem* es = EventSystem::current())
        if (es->selectedObject() != sceneObject()) es->SetSelected(sceneObject());
}

void DropDown::Hide() {
    if (SceneObject* list = shown_.get()) Object::Destroy(list);
    shown_ = nullptr;
    items_.clear();
}

void DropDown::Pick(int index) {
    if (!shown_) return;
    Apply(index, true);
    Hide();
    // The picked item goes with the list: the selection comes back here.
    if (isLive())
        if (EventSystem* es = EventSystem::current()) es->SetSelected(sceneObject());
}

std::uint32_t DropDown::pointerKinds() const { return Selectable::pointerKinds() | KindBit(PointerKind::Click); }

void DropDown::OnPointer(PointerKind kind, PointerEvent& e) {
    if (kind != PointerKind::Click) {
        Selectable::OnPointer(kind, e);
        return;
    }
    if (!IsPressButton(e) || !IsInteractable()) return;
    if (shown_)
        Hide();
    else
        Show();
}

void DropDown::OnActivated() { RefreshShownValue(); }

void DropDown::OnDeactivated() {
    Hide();
    Selectable::OnDeactivated();
}

void DropDown::LateUpdate() {
    if (!shown_) return;
    EventSystem* es = EventSystem::current();
    if (!es) return;
    // A press outside took the selection away from the drop-down and its list.
    SceneObject* sel = es->selectedObject();
    bool inside = sel && (sel == sceneObject() || sel->transform()->IsChildOf(shown_->transform()));
    if (!inside) Hide();
}

void DropDown::RetargetCopiedReferences(const CopyMap& copies) {
    Selectable::RetargetCopiedReferences(copies);
    caption_text_ = Retarget(copies, caption_text_);
    caption_image_ = Retarget(copies, caption_image_);
    template_ = Retarget(copies, template_);
    item_text_ = Retarget(copies, item_text_);
    item_image_ = Retarget(copies, item_image_);
    // A copy starts hidden: a copied list would still report its picks to the original.
    if (auto it = copies.find(shown_.get()); shown_ && it != copies.end()) Object::Destroy(it->second);
    shown_ = nullptr;
    items_.clear();
}

}  // namespace engine::ui
