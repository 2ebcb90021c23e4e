// Native.Engine types of engine/ui that script-facing helpers take or hand out, and what content
// needs to build a screen of UI: the rectangle transform, canvases with their scaler, canvas
// groups and raycaster, and the image and text graphics with the layout element.
#include <optional>
#include <string>

#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::RectTransform;
using engine::ui::Canvas;
using engine::ui::CanvasGroup;
using engine::ui::CanvasRaycaster;
using engine::ui::Image;
using engine::ui::LayoutElement;
using engine::ui::ScreenScaler;
using engine::ui::Text;

// Registers the only type in this group without an AllowAddComponent call: a script gets a new
// rect transform from CreateElement, together with the object that carries it. The properties up
// to upperRightOffset have a getter and a setter, while rect has a getter only and so changes
// through the others.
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
            // CreateElement returns the new object and transform() gives its transform as the
            // general type. The static_cast checks nothing at run time, so it relies on
            // CreateElement giving its objects a RectTransform; with any other transform the
            // returned pointer would be invalid. The name arrives by value, so it can be moved on
            // without another copy.
            return static_cast<RectTransform*>(engine::ui::CreateElement(std::move(name), parent)->transform());
        });
}

// The preferred sizes and rectTransform are read-only here. To fit a box to its content, a script
// sets text, fontSize and wrap, then reads preferredWidth or preferredHeight and writes the size
// through the rect transform.
void RegisterText(Env& env) {
    AllowAddComponent<Text>();
    // LiveComponent is named as the base, so whatever scripts need from classes between it and
    // Text has to be bound here by hand, as color is. The text getter's lambda has a deduced
    // return type, which is never a reference, so a string returned by reference is copied out
    // before the binding layer gets it.
    Class<Text>(env, "Engine.Text")
        .Base<engine::LiveComponent>()
        .Property("text", [](const Text& t) { return t.text(); }, [](Text& t, std::string s) { t.set_text(std::move(s)); })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("wrap", &Text::wrap, &Text::set_wrap)
        .Property("color", [](const Text& t) { return t.color(); }, [](Text& t, engine::Color c) { t.set_color(c); })
        .Property("rectTransform", &Text::rectTransform)
        .Property("preferredWidth", [](const Text& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](const Text& t) { return t.preferredHeight(); });
}

// Each size comes as a minimum, preferred and flexible value per axis, and each can be read and
// written separately. Nothing here checks one against another, so a rule such as minimum below
// preferred would have to come from the setters or the layout code.
void RegisterLayoutElement(Env& env) {
    AllowAddComponent<LayoutElement>();
    // The getters are lambdas typed on LayoutElement itself, whereas a pointer to an inherited
    // member carries the type of the class that declares it. The setters are passed as plain
    // member pointers, so their parameter types decide what a script may assign.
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

// isRootCanvas and rootCanvas have no setter, so scripts can ask where a canvas stands among
// nested ones but cannot assign it. The remaining properties hand their values straight to the
// Canvas setters.
void RegisterCanvas(Env& env) {
    AllowAddComponent<Canvas>();
    // The CanvasMode numbers are written out as literals instead of being taken from the engine's
    // own enum. The compiler will not notice if the two drift apart, so a change to the values
    // behind renderMode must be repeated here; ScreenCamera, for example, has to stay 1 on both
    // sides.
    Class<Canvas>(env, "Engine.Canvas")
        .Base<engine::LiveComponent>()
        .Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .Property("worldCamera", &Canvas::worldCamera, &Canvas::set_worldCamera)
        .Property("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("pixelPerfect", &Canvas::pixelPerfect, &Canvas::set_pixelPerfect)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting)
        .Property("sortingLayerId", &Canvas::sortingLayerId, &Canvas::set_sortingLayerId)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Enum("CanvasMode", {{"ScreenOverlay", 0}, {"ScreenCamera", 1}, {"World", 2}});
}

// match and matchWeight are two separate properties: the Match table names the choices for the
// first, while the second has no table of names. ScaleFor is bound directly, so its parameters and
// result are those of the C++ method.
void RegisterScreenScaler(Env& env) {
    AllowAddComponent<ScreenScaler>();
    // Mode and Match are separate tables that both count from 0, so a number means something only
    // together with its property: 1 is ScaleWithScreen for mode but Expand for match.
    Class<ScreenScaler>(env, "Engine.ScreenScaler")
        .Base<engine::LiveComponent>()
        .Property("mode", &ScreenScaler::mode, &ScreenScaler::set_mode)
        .Property("scaleFactor", &ScreenScaler::scaleFactor, &ScreenScaler::set_scaleFactor)
        .Property("referenceResolution", &ScreenScaler::referenceResolution, &ScreenScaler::set_referenceResolution)
        .Property("match", &ScreenScaler::match, &ScreenScaler::set_match)
        .Property("matchWeight", &ScreenScaler::matchWeight, &ScreenScaler::set_matchWeight)
        .Method("ScaleFor", &ScreenScaler::ScaleFor)
        .Enum("Mode", {{"ConstantPixelSize", 0}, {"ScaleWithScreen", 1}})
        .Enum("Match", {{"WidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
}

// The four properties are bound straight to the group's accessors with no conversion or check in
// between, so any limit on alpha is the one set_alpha applies.
void RegisterCanvasGroup(Env& env) {
    AllowAddComponent<CanvasGroup>();
    Class<CanvasGroup>(env, "Engine.CanvasGroup")
        .Base<engine::LiveComponent>()
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::set_interactable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::set_blocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::set_ignoreParentGroups);
}

// The first four properties go through lambdas that take Image itself, and the rest use Image's
// accessors directly. Kind and FillMethod name the numbers for kind and fillMethod; fillOrigin is
// bound without a table of names. When the engine's enums change, both tables must follow by hand:
// Filled is 3 in the one, while 3 in the other is Radial180.
void RegisterImage(Env& env) {
    AllowAddComponent<Image>();
    // Colour, material and raycast switch live on the graphic base, which scripts do not see.
    Class<Image>(env, "Engine.Image")
        .Base<engine::LiveComponent>()
        .Property("color", [](const Image& g) { return g.color(); }, [](Image& g, engine::Color c) { g.set_color(c); })
        .Property("material", [](const Image& g) { return g.material(); },
                  [](Image& g, engine::Material* m) { g.set_material(m); })
        .Property("raycastTarget", [](const Image& g) { return g.raycastTarget(); },
                  [](Image& g, bool v) { g.set_raycastTarget(v); })
        .Property("rectTransform", [](const Image& g) { return g.rectTransform(); })
        .Property("sprite", &Image::sprite, &Image::set_sprite)
        .Property("kind", &Image::kind, &Image::set_kind)
        .Property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Enum("Kind", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}})
        .Enum("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
}

// canvas has a getter only, so a script can look up the canvas a raycaster belongs to but cannot
// point it at another one. ignoreBackFacing is the single setting that can be changed.
void RegisterCanvasRaycaster(Env& env) {
    AllowAddComponent<CanvasRaycaster>();
    Class<CanvasRaycaster>(env, "Engine.CanvasRaycaster")
        .Base<engine::LiveComponent>()
        .Property("ignoreBackFacing", &CanvasRaycaster::ignoreBackFacing, &CanvasRaycaster::set_ignoreBackFacing)
        .Property("canvas", &CanvasRaycaster::canvas);
}

}  // namespace script
