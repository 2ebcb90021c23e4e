#pragma once
// A text graphic: the generator's layout of its string inside the rectangle, with the
// built-in font (see text_generator.h for the metrics and the vertex layout).
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_generator.h"

namespace engine::ui {

class Text : public Cloneable<Text, Graphic>, public LayoutSource {
public:
    const std::string& text() const noexcept { return text_; }
    void set_text(std::string t);
    float fontSize() const noexcept { return settings_.fontSize; }
    // Kept in [0, 1000]; non-finite values are ignored.
    void set_fontSize(float s);
    float lineSpacing() const noexcept { return settings_.lineSpacing; }
    void set_lineSpacing(float s);
    bool bold() const noexcept { return settings_.bold; }
    void set_bold(bool v);
    bool italic() const noexcept { return settings_.italic; }
    void set_italic(bool v);
    Alignment alignment() const noexcept { return settings_.alignment; }
    void set_alignment(Alignment a);
    // Wrap at the rectangle's width (otherwise lines run past it).
    bool wrap() const noexcept { return settings_.wrap; }
    void set_wrap(bool v);
    // Leave out lines that do not fit the height (otherwise they run past it).
    bool clipVertical() const noexcept { return settings_.clipVertical; }
    void set_clipVertical(bool v);
    bool richText() const noexcept { return settings_.richText; }
    void set_richText(bool v);
    bool bestFit() const noexcept { return settings_.bestFit; }
    void set_bestFit(bool v);
    int bestFitMin() const noexcept { return settings_.bestFitMin; }
    int bestFitMax() const noexcept { return settings_.bestFitMax; }
    void set_bestFitRange(int minSize, int maxSize);

    // The layout of the last mesh build.
    const TextLayout& layout() const noexcept { return layout_; }
    // The settings a build would use now (the rectangle's size and pivot, the colour).
    TextSettings CurrentSettings() const;

    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override { return preferred_.x; }
    float preferredHeight() const override { return preferred_.y; }
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    void GatherHorizontal() override;
    void GatherVertical() override;
    LayoutSource* layoutSource() override { return this; }

protected:
    void BuildMesh(MeshBuilder& mb) override;

private:
    void Changed();
    std::string text_;
    TextSettings settings_;
    TextLayout layout_;
    Vector2 preferred_{0, 0};
};

}  // namespace engine::ui
