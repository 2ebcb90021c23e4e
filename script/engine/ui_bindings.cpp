// Native.Engine types of engine/ui that script-facing helpers take or hand out: the UI rectangle
// transform, the text graphic and the layout element.
#include <optional>
#include <string>

#include "engine/object/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::RectTransform;
using engine::ui::LayoutElement;
using engine::ui::Text;

void RegisterRectTransform(Env& env) {
    Class<RectTransform>(env, "Engine.RectTransform")
        .Base<engine::Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D)
        .Property("lowerLeftOffset", &RectTransform::lowerLeftOffset, &RectTransform::set_lowerLeftOffset)
        .Property("upperRightOffset", &RectTransform::upperRightOffset, &RectTransform::set_upperRightOffset)
        .Property("rect", &RectTransform::rect)
        // A new UI object under parent (a root when nil); its transform is the rect transform.
        .StaticMethod("CreateElement", [](std::string name, engine::Transform* parent) {
            return static_cast<RectTransform*>(engine::ui::CreateElement(std::move(name), parent)->transform());
        });
}

void RegisterText(Env& env) {
    AllowAddComponent<Text>();
    Class<Text>(env, "Engine.Text")
        .Base<engine::LiveComponent>()
        .Property("text", [](const Text& t) { return t.text(); }, [](Text& t, std::string s) { t.set_text(std::move(s)); })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("wrap", &Text::wrap, &Text::set_wrap)
        .Property("rectTransform", &Text::rectTransform)
        .Property("preferredWidth", [](const Text& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](const Text& t) { return t.preferredHeight(); });
}

void RegisterLayoutElement(Env& env) {
    AllowAddComponent<LayoutElement>();
    Class<LayoutElement>(env, "Engine.LayoutElement")
        .Base<engine::LiveComponent>()
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::set_ignoreLayout)
        .Property("minWidth", [](const LayoutElement& l) { return l.minWidth(); }, &LayoutElement::set_minWidth)
        .Property("minHeight", [](const LayoutElement& l) { return l.minHeight(); }, &LayoutElement::set_minHeight)
        .Property("preferredWidth", [](const LayoutElement& l) { return l.preferredWidth(); },
                  &LayoutElement::set_preferredWidth)
        .Property("preferredHeight", [](const LayoutElement& l) { return l.preferredHeight(); },
                  &LayoutElement::set_preferredHeight)
        .Property("flexibleWidth", [](const LayoutElement& l) { return l.flexibleWidth(); },
                  &LayoutElement::set_flexibleWidth)
        .Property("flexibleHeight", [](const LayoutElement& l) { return l.flexibleHeight(); },
                  &LayoutElement::set_flexibleHeight)
        .Property("layoutPriority", [](const LayoutElement& l) { return l.layoutPriority(); },
                  &LayoutElement::set_layoutPriority);
}

}  // namespace script
