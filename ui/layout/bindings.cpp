// Script surface of ui/layout: the circle layout and the two relative-sorting components.
#include "ui/layout/bindings.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycasters.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/layout/circle_layout_group.h"
#include "ui/layout/relative_sorting.h"
#include "ui/layout/screen_adaptation.h"

namespace vorne {

// Scripts reach the six properties through the C++ setters, and each setter lays the children out
// again at once. A script that sets Radius, Offset and Mode in turn therefore moves the children
// three times.
void RegisterCircleLayoutGroup(script::Env& env) {
    using C = CircleLayoutGroup;
    script::AllowAddComponent<C>();
    // The EMode pairs repeat the values of CircleLayoutGroup::EMode by hand, so a new or
    // renumbered enumerator has to be changed in both places. ONE_CIRCLE is given a getter only.
    script::Class<C>(env, "CircleLayoutGroup")
        .Base<engine::LiveComponent>()
        .Enum("EMode", {{"AverageFill", 0}, {"FixedStep", 1}})
        .StaticProperty("ONE_CIRCLE", [] { return C::ONE_CIRCLE; })
        .Property("Radius", &C::Radius, &C::set_Radius)
        .Property("Spacing", &C::Spacing, &C::set_Spacing)
        .Property("Offset", &C::Offset, &C::set_Offset)
        .Property("LookAtToPivot", &C::LookAtToPivot, &C::set_LookAtToPivot)
        .Property("Mode", &C::Mode, &C::set_Mode)
        .Property("Clockwise", &C::Clockwise, &C::set_Clockwise)
        .Method("ManualUpdateLayout", &C::ManualUpdateLayout);
}

// Assigning layerID or sortingOrder pushes the value to the canvas and the sorting elements below,
// but only when it differs from the stored one. The canvas and isInit entries have no setter,
// because OnCreated and the enable and disable steps own them.
void RegisterRelativeRootCanvas(script::Env& env) {
    using R = RelativeRootCanvas;
    script::AllowAddComponent<R>();
    // SetLayer and SetCanvasOrder push the stored value even when it has not changed, which the
    // property setters refuse to do. SetCanvas does both and also marks the root as ready.
    script::Class<R>(env, "RelativeRootCanvas")
        .Base<engine::LiveComponent>()
        .Property("layerID", &R::layerID, &R::set_layerID)
        .Property("sortingOrder", &R::sortingOrder, &R::set_sortingOrder)
        .Property("canvas", [](const R& r) { return r.canvas.get(); })
        .Property("isInit", [](const R& r) { return r.isInit; })
        .Method("SetCanvas", &R::SetCanvas)
        .Method("SetLayer", &R::SetLayer)
        .Method("SetCanvasOrder", &R::SetCanvasOrder);
}

// relativeOrder is bound as a plain field, so writing it moves nothing by itself. With the root at
// 100, changing it from 5 to 7 leaves the element at 105 until ChangeAll or the root's
// SetCanvasOrder works out 107.
void RegisterRelativeSortingLayer(script::Env& env) {
    using S = RelativeSortingLayer;
    script::AllowAddComponent<S>();
    // ChangeOrder expects the final order, while IntiaticeChangeCanvasOrder expects the root's
    // order and adds relativeOrder to it. The strings follow the C++ spelling letter for letter,
    // and scripts look the methods up by exactly that spelling.
    script::Class<S>(env, "RelativeSortingLayer")
        .Base<engine::LiveComponent>()
        .Property("needRaycaster", &S::needRaycaster, &S::set_needRaycaster)
        .Property("isUI", &S::isUI, &S::set_isUI)
        .Property("layerID", &S::layerID, &S::set_layerID)
        .Field("relativeOrder", &S::relativeOrder)
        .Property("rootCanvas", [](const S& s) { return s.rootCanvas.get(); })
        .Method("ChangeAll", &S::ChangeAll)
        .Method("ChangeOrder", &S::ChangeOrder)
        .Method("ChangeCanvasLayer", &S::ChangeCanvasLayer)
        .Method("IsSameOrder", &S::IsSameOrder)
        .Method("IsSameCanvasLayer", &S::IsSameCanvasLayer)
        .Method("SetLayer", &S::SetLayer)
        .Method("SetRaycaster", &S::SetRaycaster)
        .Method("SetCanvas", &S::SetCanvas)
        .Method("InitiativeChangeAll", &S::InitiativeChangeAll)
        .Method("IntiativeChangeCanvasLayer", &S::IntiativeChangeCanvasLayer)
        .Method("IntiaticeChangeCanvasOrder", &S::IntiaticeChangeCanvasOrder);
}

// Five separate types are registered here, each under its own local alias or full name; none of
// the blocks uses another's result.
void RegisterScreenAdaptation(script::Env& env) {
    script::AllowAddComponent<FullScreenAdapt>();
    // addScale is stored as written and is read the next time ReSetFullBgSize gets as far as
    // scaling the image.
    script::Class<FullScreenAdapt>(env, "FullScreenAdapt")
        .Base<engine::LiveComponent>()
        .StaticProperty("DesignWidth", [] { return FullScreenAdapt::DesignWidth; })
        .StaticProperty("DesignHeight", [] { return FullScreenAdapt::DesignHeight; })
        .Field("addScale", &FullScreenAdapt::addScale)
        .Method("ReSetFullBgSize", &FullScreenAdapt::ReSetFullBgSize);
    using A = FullScreenAdaptAppoint;
    script::AllowAddComponent<A>();
    // With UseFullResolution on, Start overwrites preferredWidth and preferredHeight with the
    // computed screen area, so values a script set before Start count only when that flag is off.
    script::Class<A>(env, "FullScreenAdaptAppoint")
        .Base<engine::LiveComponent>()
        .Field("UseFullResolution", &A::UseFullResolution)
        .Field("addScale", &A::addScale)
        .Field("preferredWidth", &A::preferredWidth)
        .Field("preferredHeight", &A::preferredHeight)
        .Method("ReSetFullBgSize", &A::ReSetFullBgSize);
    using C = UIContentSizeFitter;
    script::AllowAddComponent<C>();
    // The fit modes cross to scripts as plain integers. Clamping before the cast keeps the enum
    // within 0 to 2: a script passing 7 gets 2, and one passing -1 gets 0.
    script::Class<C>(env, "UIContentSizeFitter")
        .Base<engine::LiveComponent>()
        .Property("horizontalFit", [](const C& c) { return static_cast<int>(c.horizontalFit()); },
                  [](C& c, int f) { c.set_horizontalFit(static_cast<engine::ui::ContentFitter::Fit>(std::clamp(f, 0, 2))); })
        .Property("verticalFit", [](const C& c) { return static_cast<int>(c.verticalFit()); },
                  [](C& c, int f) { c.set_verticalFit(static_cast<engine::ui::ContentFitter::Fit>(std::clamp(f, 0, 2))); })
        .Property("AttachedTarget", [](const C& c) { return c.AttachedTarget.get(); },
                  [](C& c, engine::RectTransform* t) { c.AttachedTarget = t; })
        .Field("Padding", &C::Padding)
        .Method("Refresh", &C::Refresh);
    using T = TargetSizeFitter;
    script::AllowAddComponent<T>();
    // Writing these fields only stores them; SetDirty turns them into a size. The four limits can
    // also be read under the shorter min and prefer names, which return the same fields, while
    // curWidth and curHeight are measured from the object's rectangle on each read.
    script::Class<T>(env, "TargetSizeFitter")
        .Base<engine::LiveComponent>()
        .Property("rect", [](const T& t) { return t.rect.get(); }, [](T& t, engine::RectTransform* r) { t.rect = r; })
        .Field("Scale", &T::Scale)
        .Field("size", &T::size)
        .Field("MinWidthLimit", &T::MinWidthLimit)
        .Field("MinHeightLimit", &T::MinHeightLimit)
        .Field("PreferWidthLimit", &T::PreferWidthLimit)
        .Field("PreferHeightLimit", &T::PreferHeightLimit)
        .Field("isReverseX", &T::isReverseX)
        .Field("Changed", &T::Changed)
        .Property("minWidth", [](const T& t) { return t.MinWidthLimit; })
        .Property("minHeight", [](const T& t) { return t.MinHeightLimit; })
        .Property("preferWidth", [](const T& t) { return t.PreferWidthLimit; })
        .Property("preferHeight", [](const T& t) { return t.PreferHeightLimit; })
        .Property("curWidth", &T::curWidth)
        .Property("curHeight", &T::curHeight)
        .Method("SetDirty", &T::SetDirty)
        .Method("DelayDirty", &T::DelayDirty);
    using S = SpriteRendererSlicedSizeFitter;
    script::AllowAddComponent<S>();
    // The two setters only mark the component when the value really changes, and LateUpdate then
    // does the resize. A script that needs the new size within the same call has to use Refresh.
    script::Class<S>(env, "SpriteRendererSlicedSizeFitter")
        .Base<engine::LiveComponent>()
        .Property("AdaptationX", &S::AdaptationX, &S::set_AdaptationX)
        .Property("AdaptationY", &S::AdaptationY, &S::set_AdaptationY)
        .Method("Refresh", &S::Refresh)
        .Method("RefreshSize", &S::RefreshSize);
}

}  // namespace vorne
