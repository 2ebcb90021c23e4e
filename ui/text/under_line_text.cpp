/*
 * Builds a line of repeated marks over a text. OnCreated picks the mark from underLineType, and
 * Start calls CreateLink when autoLink is set. CreateLink clones the text's object, stretches the
 * clone over its new parent, and fills it with marks by comparing preferred widths.
 */
#include "ui/text/under_line_text.h"

#include <cmath>

#include "engine/object/scene.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

void UnderLineText::OnCreated() { underLineText = underLineType == UnderLineType::Bottom ? "_" : "-"; }

void UnderLineText::Start() {
    if (autoLink) CreateLink(linkText.get());
}

engine::SceneObject* UnderLineText::CreateLink(engine::ui::Text* text) {
    if (!text) return nullptr;
    engine::SceneObject* copy = engine::Instantiate(text->sceneObject());
    copy->set_name("Underline");
    copy->transform()->SetParent(text->transform(), true);
    copy->transform()->set_localScale({1, 1, 1});
    if (auto* rt = dynamic_cast<engine::RectTransform*>(copy->transform())) {
        rt->set_anchoredPosition3D({0, 0, 0});
        rt->set_upperRightOffset({0, 0});
        rt->set_lowerLeftOffset({0, 0});
        rt->set_anchorMax({1, 1});
        rt->set_anchorMin({0, 0});
    }
    if (auto* line = copy->GetComponent<engine::ui::Text>()) {
        line->set_text(underLineText);
        line->set_raycastTarget(false);
        const float whole = engine::ui::PreferredTextWidth(text->text(), text->CurrentSettings());
        const float one = engine::ui::PreferredTextWidth(line->text(), line->CurrentSettings());
        // An underline mark of no width (or a text of none) repeats nothing.
        const float ratio = one > 0.0f ? whole / one : 0.0f;
        if (std::isfinite(ratio) && ratio < 100000.0f) {
            // Width 103 with a mark of 10 gives 10.3, so 10 marks; 2.5 gives 2. A ratio below one
            // still leaves one mark.
            const long n = std::lrint(ratio);  // half to even in the default rounding mode
            std::string filled = underLineText;
            for (long k = 1; k < n; ++k) filled += underLineText;
            line->set_text(filled);
        }
    }
    // The clone may carry this component too; with autoLink left on, its Start would clone again.
    if (auto* again = copy->GetComponent<UnderLineText>()) again->autoLink = false;
    return copy;
}

}  // namespace vorne
