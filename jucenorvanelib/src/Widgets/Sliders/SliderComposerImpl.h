#pragma once

// The member definitions of SliderComposer and the generic builder of a view's compositions.
// Include this only in the translation units that instantiate one view's compositions (one unit
// per half of the feature sets).

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Sliders/FeatureSets.h"
#include "Widgets/Sliders/SliderComposer.h"
#include "Widgets/Sliders/SliderCreator.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A seam for tests of the hook order: a view type of a test that specialises SliderHookTrace with
// kOn = true and a static Record(const std::type_info& mixin, const char* hook) hears of every
// mixin hook a composed operation calls, in call order. Off for every view of the library, where
// nothing of it is compiled.
template <class View>
struct SliderHookTrace
{
    static constexpr bool kOn = false;
};

// One hook (the view's or a mixin's) inside a composed operation. A hook that throws is logged in
// "gui" and gives no answer, so that the hooks after it and the slider's own work around the
// chain (the end of a gesture on release, the rest of a paint) still run.
template <class Work>
void RunFeatureHook(const char* hook, Work&& work)
{
    DeclarativeUI::GuiBorder::Run(hook, std::forward<Work>(work));
}

// A mixin's hook: traced where the seam is on, then run as above.
template <class View, class Mixin, class Work>
void RunMixinHook(const char* hook, Work&& work)
{
    if constexpr (SliderHookTrace<View>::kOn)
        SliderHookTrace<View>::Record(typeid(Mixin), hook);
    RunFeatureHook(hook, std::forward<Work>(work));
}

template <class View, class Tag, class... Mixins>
SliderComposer<View, Tag, Mixins...>::SliderComposer(const std::string& name, const ISliderAttribute& attributes,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     const std::vector<std::uint32_t>& paramIds)
    : View(name, attributes, generator, paramIds), Mixins()...
{
}

template <class View, class Tag, class... Mixins>
SliderComposer<View, Tag, Mixins...>::~SliderComposer() = default;

template <class View, class Tag, class... Mixins>
void SliderComposer<View, Tag, Mixins...>::SetFeatureAttributes(const rapidxml::xml_node<>* node,
                                                                const std::string& name, DeclarativeUI::SShared& shared,
                                                                const DeclarativeUI::SParameterAttribute& parameters)
{
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.SetAttributes(node, name, shared, parameters); })
                static_cast<Mixins&>(*this).SetAttributes(node, name, shared, parameters);
        }(),
        ...);
}

template <class View, class Tag, class... Mixins>
bool SliderComposer<View, Tag, Mixins...>::hitTest(int x, int y)
{
    if (this->GetIgnoreAlpha())
        return true;
    bool hit = View::hitTest(x, y);
    // Every mixin is asked, also after a miss: some track the pointer through their hit test.
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.HitTest(x, y); })
                RunMixinHook<View, Mixins>("HitTest",
                                           [&] { hit = static_cast<Mixins&>(*this).HitTest(x, y) && hit; });
        }(),
        ...);
    return hit;
}

template <class View, class Tag, class... Mixins>
void SliderComposer<View, Tag, Mixins...>::PaintBackground(juce::Graphics& g)
{
    if (this->GetValueDisplayMode() != 1)
        View::PaintBackground(g);
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.Paint(g); })
                RunMixinHook<View, Mixins>("Paint", [&] { static_cast<Mixins&>(*this).Paint(g); });
        }(),
        ...);
}

template <class View, class Tag, class... Mixins>
juce::Point<int> SliderComposer<View, Tag, Mixins...>::GetPopupPosition() const
{
    const juce::Point<int> none(SliderFeature::kNoAnchor, SliderFeature::kNoAnchor);
    juce::Point<int> anchor = none;
    auto& self = const_cast<SliderComposer&>(*this);
    (
        [&] {
            const juce::Point<int> p = static_cast<Mixins&>(self).GetAnchorPoint();
            if (p != none)
                anchor = p;
        }(),
        ...);
    // Only the whole point says "none": an answer may lie at the far end of one axis.
    return anchor != none ? anchor : View::GetPopupPosition();
}

template <class View, class Tag, class... Mixins>
const DeclarativeUI::AttributesMap& SliderComposer<View, Tag, Mixins...>::GetAttributesMap() const
{
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built(std::string(View::GetViewTypeName()), View::GetAttributesMap());
        built.DefConstant("type", DeclarativeUI::AttributeValue::Reference(Tag::TypeName));
        (
            [&] {
                if constexpr (requires(DeclarativeUI::AttributesMap& m) { Mixins::AddAttributesToMap(m); })
                    Mixins::AddAttributesToMap(built);
            }(),
            ...);
        return built;
    }();
    return map;
}

template <class View, class Tag, class... Mixins>
void SliderComposer<View, Tag, Mixins...>::OnParamValueChanged(std::uint32_t paramId)
{
    RunFeatureHook("OnParamValueChanged", [&] { View::OnParamValueChanged(paramId); });
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.OnParamValueChanged(paramId); })
                RunMixinHook<View, Mixins>("OnParamValueChanged",
                                           [&] { static_cast<Mixins&>(*this).OnParamValueChanged(paramId); });
        }(),
        ...);
}

template <class View, class Tag, class... Mixins>
void SliderComposer<View, Tag, Mixins...>::SetGhostValue(std::uint32_t paramId, float value)
{
    View::SetGhostValue(paramId, value);
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.OnGhostValueChanged(); })
                RunMixinHook<View, Mixins>("OnGhostValueChanged",
                                           [&] { static_cast<Mixins&>(*this).OnGhostValueChanged(); });
        }(),
        ...);
}

template <class View, class Tag, class... Mixins>
void SliderComposer<View, Tag, Mixins...>::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    View::AddTooltipEntries(entries);
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.AddTooltipEntries(entries); })
                RunMixinHook<View, Mixins>("AddTooltipEntries",
                                           [&] { static_cast<Mixins&>(*this).AddTooltipEntries(entries); });
        }(),
        ...);
    const int hovered = this->GetHoverParamId();
    if (hovered == -1)
        return;
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const DeclarativeUI::TooltipEntry& e) { return e.mParamId == hovered; });
    if (it != entries.end())
        it->mKind = 1;
}

template <class View, class Tag, class... Mixins>
bool SliderComposer<View, Tag, Mixins...>::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    if (View::AllowFeatureMouseHandling())
    {
        bool consumed = false;
        (
            [&] {
                if constexpr (requires(Mixins& m) { m.HandleMouseEvent(kind, e, paramId); })
                    if (!consumed)
                        RunMixinHook<View, Mixins>("HandleMouseEvent", [&] {
                            consumed = static_cast<Mixins&>(*this).HandleMouseEvent(kind, e, paramId);
                        });
            }(),
            ...);
        if (consumed)
            return true;
    }
    bool taken = false;
    RunFeatureHook("HandleMouseEvent", [&] { taken = View::HandleMouseEvent(kind, e, paramId); });
    return taken;
}

template <class View, class Tag, class... Mixins>
bool SliderComposer<View, Tag, Mixins...>::GetWheelValue(const juce::MouseEvent& e,
                                                         const juce::MouseWheelDetails& wheel, int& paramId)
{
    bool handled = false;
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.GetWheelValue(e, wheel, paramId); })
                if (!handled)
                    RunMixinHook<View, Mixins>("GetWheelValue", [&] {
                        handled = static_cast<Mixins&>(*this).GetWheelValue(e, wheel, paramId);
                    });
        }(),
        ...);
    return handled;
}

template <class View, class Tag, class... Mixins>
float SliderComposer<View, Tag, Mixins...>::GetDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    float answer = ISlider::kNoSensitivity;
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.GetDragSensitivity(e, paramId); })
                if (answer == ISlider::kNoSensitivity)
                    RunMixinHook<View, Mixins>("GetDragSensitivity", [&] {
                        answer = static_cast<Mixins&>(*this).GetDragSensitivity(e, paramId);
                    });
        }(),
        ...);
    return answer;
}

template <class View, class Tag, class... Mixins>
DraggedValue SliderComposer<View, Tag, Mixins...>::ComputeDraggedValue(int paramId, float base, float delta)
{
    DraggedValue answer{ISlider::kNotHandled, false};
    (
        [&] {
            if constexpr (requires(Mixins& m) { m.ComputeDraggedValue(paramId, base, delta); })
                if (answer.mValue == ISlider::kNotHandled)
                    RunMixinHook<View, Mixins>("ComputeDraggedValue", [&] {
                        answer = static_cast<Mixins&>(*this).ComputeDraggedValue(paramId, base, delta);
                    });
        }(),
        ...);
    // The first answer wins as it is: a magnet answering for the shown parameter is not narrowed
    // by a constraint later in the set.
    if (answer.mValue == ISlider::kNotHandled)
        return {base + delta, false};
    return answer;
}

// ---------------------------------------------------------------- building

// One composition from its element: the parameter record, the options, the binding, the view's and
// then each mixin's attributes, and the first value shown.
template <class Composition>
std::unique_ptr<ISlider> BuildSliderComposition(const SliderBuildRequest& request)
{
    DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(request.node, request.name, request.shared, "param");
    // The main parameter is the first binding, also when the element names none: the slider then
    // holds one entry without controller, which a later binding of index 0 fills (the modulation
    // editors bind the knobs of their templates so).
    if (parameters.mParamIds.empty() || parameters.mParamIds.front() != parameters.mParamId)
    {
        parameters.mParamIds.insert(parameters.mParamIds.begin(), parameters.mParamId);
        parameters.mParamNames.insert(parameters.mParamNames.begin(), std::string());
    }
    ISliderAttribute attributes;
    GetISliderAttribute(request.node, request.shared, attributes);
    auto slider = std::make_unique<Composition>(request.name, attributes, parameters.mGenerator, parameters.mParamIds);
    DeclarativeUI::IViewControlled::SetParamIdsFromAttributes(request.node, request.name, request.shared, parameters,
                                                              slider.get(), false);
    if (parameters.mTooltipPopup != 2)
        slider->SetTooltipPopup(parameters.mTooltipPopup == 1);
    slider->SetTooltipDescription(parameters.mTooltipDescription);
    slider->SetSpecificAttributes(request.node, request.shared);
    slider->SetFeatureAttributes(request.node, request.name, request.shared, parameters);
    slider->OnParamValueChanged(parameters.mParamIds.front());
    return slider;
}

template <class View, class Tag, class... Mixins>
bool TryBuild(FeatureSet<Tag, Mixins...>, std::string_view type, const SliderBuildRequest& request,
              std::unique_ptr<ISlider>& out)
{
    if (out != nullptr || type != Tag::TypeName)
        return false;
    out = BuildSliderComposition<SliderComposer<View, Tag, Mixins...>>(request);
    return true;
}

template <class View, int Half>
std::unique_ptr<ISlider> CreateTypedSliderOfHalf(std::string_view type, const SliderBuildRequest& request)
{
    std::unique_ptr<ISlider> out;
    std::apply([&](auto... sets) { (TryBuild<View>(sets, type, request, out), ...); },
               typename FeatureSetHalf<Half>::Sets{});
    return out;
}

// Instantiates the compositions of View with one group of the feature sets (0 the first, 1 the
// second, 2 the modulation display's) in the including translation unit.
#define TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_HALF(View, Half)                                                 \
    template std::unique_ptr<ISlider> CreateTypedSliderOfHalf<View, Half>(std::string_view, const SliderBuildRequest&)
#define TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(View) TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_HALF(View, 0)
#define TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(View) TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_HALF(View, 1)
#define TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(View) TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_HALF(View, 2)
// Every composition of View in one translation unit.
#define TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS(View)                                                             \
    TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_FIRST(View);                                                          \
    TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_SECOND(View);                                                         \
    TARSEL_INSTANTIATE_SLIDER_COMPOSITIONS_MODULATION(View)

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
