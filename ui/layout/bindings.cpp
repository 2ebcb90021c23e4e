// Script surface of ui/layout: the circle layout and the two relative-sorting components.
#include "ui/layout/bindings.h"

#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycasters.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/layout/circle_layout_group.h"
#include "ui/layout/relative_sorting.h"

namespace vorne {

void RegisterCircleLayoutGroup(script::Env& env) {
    using C = CircleLayoutGroup;
    script::AllowAddComponent<C>();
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

void RegisterRelativeRootCanvas(script::Env& env) {
    using R = RelativeRootCanvas;
    script::AllowAddComponent<R>();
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

void RegisterRelativeSortingLayer(script::Env& env) {
    using S = RelativeSortingLayer;
    script::AllowAddComponent<S>();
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

}  // namespace vorne
