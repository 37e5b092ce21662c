/*
 * Builds a composed slider from an XML element by choosing a view and then one of that view's
 * feature sets. Control enters at CreateSliderFromTag, which the span from Entries pairs with the
 * tags, and goes on to CreateSlider, where the view and type words are worked out.
 * CreateTypedSlider then finds the view in kViews, and the function stored there tries the view's
 * three groups of feature sets in turn. A failed match travels back up as null, and CreateSlider
 * turns it into an exception. The "opengl_knob" tag takes none of this path: OpenGLSlider creates
 * it.
 */
#include "Widgets/Sliders/SliderCreator.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/views/CurveSlopeSlider.h"
#include "Widgets/Sliders/views/ImageSlider.h"
#include "Widgets/Sliders/views/ImageTextSlider.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SlidingKnob.h"
#include "Widgets/Sliders/views/SoftImageKnob.h"
#include "Widgets/Sliders/views/SoftKnob.h"
#include "Widgets/Sliders/views/TextSlider.h"
#include "DeclarativeUI/TagHash.h"
#include "Widgets/Sliders/OpenGLSlider.h"

#include <XMLUtils.h>

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/Sliders";

using TypedCreator = std::unique_ptr<ISlider> (*)(std::string_view, const SliderBuildRequest&);

// Pairs a view's word with the instantiation that builds it, so that a run-time string can select
// a compile-time type. The names view string literals and so stay valid for the whole run.
struct ViewEntry
{
    std::string_view name;
    TypedCreator create;
};

// Every view, by its element name (or a "slider" element's "view").
constexpr std::array<ViewEntry, 9> kViews = {{
    {"curveslopeslider", &CreateTypedSliderOf<CurveSlopeSlider>},
    {"imageslider", &CreateTypedSliderOf<ImageSlider>},
    {"imagetextslider", &CreateTypedSliderOf<ImageTextSlider>},
    {"slider", &CreateTypedSliderOf<ISlider>},
    {"slidingknob", &CreateTypedSliderOf<SlidingKnob>},
    {"softbar", &CreateTypedSliderOf<SoftBar>},
    {"softimageknob", &CreateTypedSliderOf<SoftImageKnob>},
    {"softknob", &CreateTypedSliderOf<SoftKnob>},
    {"textslider", &CreateTypedSliderOf<TextSlider>},
}};

// Compares exactly, so "SoftKnob" does not find "softknob". The result points into kViews and
// needs no release.
const ViewEntry* FindView(std::string_view name)
{
    for (const ViewEntry& entry : kViews)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::string Resolved(const rapidxml::xml_attribute<>* a, DeclarativeUI::SShared& shared)
{
    // The length is passed along with the pointer, so the value need not end in a null character.
    // A missing attribute gives an empty string, which makes no type and type="" the same case for
    // CreateSlider.
    return a != nullptr ? shared.ResolveConstants(std::string_view(a->value(), a->value_size())) : std::string();
}

} // namespace

bool IsSliderViewName(std::string_view name)
{
    return name != "slider" && name != "softbar" && FindView(name) != nullptr;
}

std::unique_ptr<ISlider> CreateTypedSlider(std::string_view viewName, std::string_view type,
                                           const SliderBuildRequest& request)
{
    const ViewEntry* view = FindView(viewName);
    // Null can mean an unknown view or a type the view lacks; the caller cannot tell which from
    // the result.
    return view != nullptr ? view->create(type, request) : nullptr;
}

std::unique_ptr<ISlider> CreateSlider(const rapidxml::xml_node<>* node, const std::string& name,
                                      IMidiAssignmentManager* manager, DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(node);
    const std::string element(node->name(), node->name_size());
    std::string view = element;
    // Only a "slider" element may name another view: <slider view="softknob"> gives "softknob",
    // while a "view" on <softbar> is not read.
    if (element == "slider")
        if (const auto* a = XMLUtils::FindAttributeOrStyle("view", node, style))
            view = Resolved(a, shared);
    const std::string type = Resolved(XMLUtils::FindAttributeOrStyle("type", node, style), shared);
    const SliderBuildRequest request{node, name, manager, shared};
    std::unique_ptr<ISlider> slider;
    // type="slider" counts as no type, so both build the composition whose feature word is empty.
    if (!type.empty() && type != "slider")
    {
        // With a type given, an unknown view also ends in the "slider unknown" message, which is
        // why that message names both words.
        slider = CreateTypedSlider(view, type, request);
        if (slider == nullptr)
            throw CException("ISlider: slider unknown. view:'" + view + "', type='" + type + "'", kSource, __LINE__);
    }
    else
    {
        slider = CreateTypedSlider(view, "", request);
        if (slider == nullptr)
            throw CException("ISlider: view unknown:'" + view + "'", kSource, __LINE__);
    }
    if (shared.mRecordUsedComponents)
    {
        shared.mUsedComponents.insert("ISlider");
        // A "softknob" without a type is recorded as "softknob"; with type "autofade" it becomes
        // "autofade_softknob".
        shared.mUsedComponents.insert(type.empty() ? view : type + "_" + view);
    }
    return slider;
}

std::unique_ptr<DeclarativeUI::SmartComponent> CreateSliderFromTag(const DeclarativeUI::ComponentRequest& request)
{
    // The element's children (parameters, magnet zones) are the slider's own, not widgets.
    request.buildChildren = false;
    return CreateSlider(&request.node, request.name, request.builder.GetMidiAssignmentManager(),
                        request.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // Static storage keeps the table alive after the return, as the span only refers to it.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("curveslopeslider"), CreateSliderFromTag}, // SliderComposer<CurveSlopeSlider, ...>
        {TagHash("imageslider"), CreateSliderFromTag}, // SliderComposer<ImageSlider, ...>
        {TagHash("imagetextslider"), CreateSliderFromTag}, // SliderComposer<ImageTextSlider, ...>
        {TagHash("opengl_knob"), OpenGLSlider::CreateFromTag}, // OpenGLSlider
        {TagHash("slider"), CreateSliderFromTag}, // SliderComposer<ISlider, ...>
        {TagHash("slidingknob"), CreateSliderFromTag}, // SliderComposer<SlidingKnob, ...>
        {TagHash("softbar"), CreateSliderFromTag}, // SliderComposer<SoftBar, ...>
        {TagHash("softimageknob"), CreateSliderFromTag}, // SliderComposer<SoftImageKnob, ...>
        {TagHash("softknob"), CreateSliderFromTag}, // SliderComposer<SoftKnob, ...>
        {TagHash("textslider"), CreateSliderFromTag}, // SliderComposer<TextSlider, ...>
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
