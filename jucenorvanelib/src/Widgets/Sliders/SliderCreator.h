#pragma once

// The creator of composed sliders: the element's name (or, on "slider", its "view") chooses the
// view, its "type" the feature set.

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
struct ComponentEntry;
struct ComponentRequest;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

class ISlider;

struct SliderBuildRequest
{
    const rapidxml::xml_node<>* node = nullptr;
    std::string name;
    IMidiAssignmentManager* manager = nullptr;
    DeclarativeUI::SShared& shared;
};

// The composition of View and the feature set whose word is type (exact comparison) among one half
// of the feature sets (0 the first, 1 the second, 2 those with the modulation display); null when
// no set of that group has the word. Each group of a view's compositions is instantiated in a
// translation unit of its own.
template <class View, int Half>
std::unique_ptr<ISlider> CreateTypedSliderOfHalf(std::string_view type, const SliderBuildRequest& request);

// The composition of View and the feature set whose word is type, from any group; null when no set
// has that word.
template <class View>
std::unique_ptr<ISlider> CreateTypedSliderOf(std::string_view type, const SliderBuildRequest& request)
{
    if (std::unique_ptr<ISlider> slider = CreateTypedSliderOfHalf<View, 0>(type, request))
        return slider;
    if (std::unique_ptr<ISlider> slider = CreateTypedSliderOfHalf<View, 1>(type, request))
        return slider;
    return CreateTypedSliderOfHalf<View, 2>(type, request);
}

// Each view's groups are instantiated once, in the view's own composition files. A translation unit
// that also sees the compositions' definitions (a batch of sources that joins a composition file to
// this creator) would otherwise instantiate every composition of every view again: 27 groups, some
// four hundred classes, which made that one batch take minutes to compile.
class CurveSlopeSlider;
class ImageSlider;
class ImageTextSlider;
class SlidingKnob;
class SoftBar;
class SoftImageKnob;
class SoftKnob;
class TextSlider;

#define TARSEL_DECLARE_SLIDER_COMPOSITIONS(View)                                                                  \
    extern template std::unique_ptr<ISlider> CreateTypedSliderOfHalf<View, 0>(std::string_view,                    \
                                                                              const SliderBuildRequest&);        \
    extern template std::unique_ptr<ISlider> CreateTypedSliderOfHalf<View, 1>(std::string_view,                    \
                                                                              const SliderBuildRequest&);        \
    extern template std::unique_ptr<ISlider> CreateTypedSliderOfHalf<View, 2>(std::string_view,                    \
                                                                              const SliderBuildRequest&)
TARSEL_DECLARE_SLIDER_COMPOSITIONS(ISlider);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(CurveSlopeSlider);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(ImageSlider);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(ImageTextSlider);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(SlidingKnob);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(SoftBar);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(SoftImageKnob);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(SoftKnob);
TARSEL_DECLARE_SLIDER_COMPOSITIONS(TextSlider);
#undef TARSEL_DECLARE_SLIDER_COMPOSITIONS

// Whether name is a slider view element this library builds other than "slider" and "softbar"
// (exact comparison): the builder asks it for the views its tag table does not list.
bool IsSliderViewName(std::string_view name);

// The composition of the view named viewName with the feature set of type; null when either is
// unknown.
std::unique_ptr<ISlider> CreateTypedSlider(std::string_view viewName, std::string_view type,
                                           const SliderBuildRequest& request);

// The slider of a slider element. Throws CException "ISlider: slider unknown. view:'<view>',
// type='<type>'" for a type no composition of the view has and "ISlider: view unknown:'<view>'"
// for an unknown view; errors of the options, the binding, the view and the mixins pass through.
std::unique_ptr<ISlider> CreateSlider(const rapidxml::xml_node<>* node, const std::string& name,
                                      IMidiAssignmentManager* manager, DeclarativeUI::SShared& shared);

// The component table's creator of every slider element.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateSliderFromTag(const DeclarativeUI::ComponentRequest& request);

// The tags of this family with their creators, for the library's assembly of the builder's tables.
std::span<const DeclarativeUI::ComponentEntry> Entries();

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
