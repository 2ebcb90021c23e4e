#pragma once
// A drop-down: a Selectable showing one option of a list in its caption; a click shows the whole
// list and a click on one of its items picks that option and hides the list again.
//
// The list is built from a template: an inactive child holding an item (the first Toggle in
// it), with the item's text and image. Showing copies the template next to it and copies the
// item once per option, stacked downwards by the item's height, each item's toggle on for the
// current value. The shown list goes when it is hidden, when a press lands outside the
// drop-down and its list (the press takes the selection away), and when the drop-down stops
// being live.
//
// The shown list draws above every other canvas: its root becomes a nested canvas with its own
// sorting (order kListSortingOrder) and its own raycaster. When the template holds a scroll view
// whose content is the item's parent, the content grows downwards to hold every item and starts
// scrolled to the top, so a long list scrolls inside the template's height. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/notice.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Image;
class Text;

struct ChoiceOption {
    std::string text;
    Ref<Sprite> image;

    ChoiceOption() = default;
    ChoiceOption(std::string t, Sprite* s = nullptr) : text(std::move(t)), image(s) {}
};

class DropDown : public Cloneable<DropDown, Selectable> {
public:
    static constexpr int kListSortingOrder = 30000;

    const std::vector<ChoiceOption>& options() const noexcept { return options_; }
    // The value is clamped into the new list (with a notice when that changes it).
    void set_options(std::vector<ChoiceOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOption(ChoiceOption option);
    void ClearOptions();

    int value() const noexcept { return value_; }
    // Clamped into [0, options - 1] (0 with no options); onValueChanged reports a change.
    void set_value(int v);
    void SetValueQuietly(int v);

    Text* captionText() const noexcept { return caption_text_.get(); }
    void set_captionText(Text* t);
    Image* captionImage() const noexcept { return caption_image_.get(); }
    void set_captionImage(Image* i);
    RectTransform* listTemplate() const noexcept { return template_.get(); }
    void set_listTemplate(RectTransform* rt);
    // Inside the template's item: where each copy shows its option.
    Text* itemText() const noexcept { return item_text_.get(); }
    void set_itemText(Text* t);
    Image* itemImage() const noexcept { return item_image_.get(); }
    void set_itemImage(Image* i);

    // The caption shows the current option (empty text and no picture with no options).
    void RefreshShownValue();

    // Builds the list from the template and takes the selection; nothing when not interactable,
    // already shown or without a usable template.
    void Show();
    void Hide();
    bool isShown() const { return static_cast<bool>(shown_); }
    // The shown list's root (null while hidden) and its item toggles in option order.
    SceneObject* shownList() const noexcept { return shown_.get(); }
    const std::vector<Ref<Toggle>>& shownItems() const noexcept { return items_; }

    Notice<int> onValueChanged;

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void LateUpdate() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

private:
    void Apply(int v, bool notify);
    int Clamp(int v) const;
    void Pick(int index);

    std::vector<ChoiceOption> options_;
    int value_ = 0;
    Ref<Text> caption_text_;
    Ref<Image> caption_image_;
    Ref<RectTransform> template_;
    Ref<Text> item_text_;
    Ref<Image> item_image_;
    Ref<SceneObject> shown_;
    std::vector<Ref<Toggle>> items_;
};

}  // namespace engine::ui
