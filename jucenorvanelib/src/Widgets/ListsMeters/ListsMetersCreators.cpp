/*
 * Connects XML tag names to the functions that build the matching widgets. Each creator takes a
 * ComponentRequest and returns a new component owned by the caller, in most cases by handing the
 * node, the name and the builder's context to the widget's own Create. Entries pairs the hash of a
 * tag with its creator, so a new widget needs both a function and a row there. Errors thrown while
 * a widget is built pass through to the caller, as nothing is caught here.
 */
#include "Widgets/ListsMeters/ListsMetersCreators.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "Widgets/ListsMeters/DynaList.h"
#include "Widgets/ListsMeters/FileNavigator.h"
#include "Widgets/ListsMeters/HighlightContainer.h"
#include "Widgets/ListsMeters/HighlightMenu.h"
#include "Widgets/ListsMeters/HighlightOverlay.h"
#include "Widgets/ListsMeters/LoggerOutputView.h"
#include "Widgets/ListsMeters/ParamTextDisplay.h"
#include "Widgets/ListsMeters/SCList.h"
#include "Widgets/ListsMeters/VuMeter.h"
#include "Widgets/ListsMeters/VuMeterReadouts.h"
#include "Widgets/ListsMeters/VuMeterViews.h"
#include "Widgets/ListsMeters/WebBrowser.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "DeclarativeUI/TagHash.h"

#include <array>
#include <span>

namespace Norvane::JuceNorvaneLib::Widgets::ListsMetersCreators {

// Only the name is passed on, so attributes on the node have no effect through this call.
std::unique_ptr<SmartComponent> LoggerOutput(const ComponentRequest& r)
{
    return LoggerOutputView::Create(r.name);
}

std::unique_ptr<SmartComponent> ParamText(const ComponentRequest& r)
{
    return ParamTextDisplay::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> WebBrowser(const ComponentRequest& r)
{
    // Built directly instead of through a Create function, and nothing is read from the node. The
    // Widgets:: prefix is needed because this function hides the class of the same name; the same
    // holds for the other creators that carry it.
    return std::make_unique<Widgets::WebBrowser>(r.name, "");
}

// The meter reads its "optionalcolor" children itself; none of them is a component.
std::unique_ptr<SmartComponent> SoftVuMeter(const ComponentRequest& r)
{
    // Written through a const reference, so the change reaches the request the caller holds and
    // not a copy. It is set before Create runs.
    r.buildChildren = false;
    return Widgets::SoftVuMeter::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> ImageVuMeter(const ComponentRequest& r)
{
    // Unlike SoftVuMeter, this leaves buildChildren as the caller set it.
    return Widgets::ImageVuMeter::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> VuMeter(const ComponentRequest& r)
{
    return Widgets::VuMeter::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> VuMeterClip(const ComponentRequest& r)
{
    return Widgets::VuMeterClip::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> VuMeterPeak(const ComponentRequest& r)
{
    // The class has a different name from the function, so it is found without the Widgets::
    // prefix.
    return VuMeterPeakDisplay::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> ZoomableComponent(const ComponentRequest& r)
{
    return Widgets::ZoomableComponent::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> ZoomableHeader(const ComponentRequest& r)
{
    return Widgets::ZoomableHeader::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> SCList(const ComponentRequest& r)
{
    return Widgets::SCList::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> FileNavigator(const ComponentRequest& r)
{
    return Widgets::FileNavigator::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> DynaList(const ComponentRequest& r)
{
    return Widgets::DynaList::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> HighlightMenu(const ComponentRequest& r)
{
    // Fails with an exception when the node lacks "button", and the result still needs its
    // InitAfterAllGUILoaded call before the menu can ask for confirmation.
    return Widgets::HighlightMenu::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> HighlightContainer(const ComponentRequest& r)
{
    return Widgets::HighlightContainer::Create(r.node, r.name, r.builder.GetContext());
}

std::unique_ptr<SmartComponent> HighlightOverlay(const ComponentRequest& r)
{
    // Create accepts one fixed name only, so a node with this tag and another name ends in an
    // exception.
    return Widgets::HighlightOverlay::Create(r.node, r.name, r.builder.GetContext());
}

std::span<const DeclarativeUI::ComponentEntry> Entries()
{
    using DeclarativeUI::TagHash;
    // The table is static, so the returned span stays valid after the call, and constexpr, so the
    // tags are hashed at compile time. to_array takes the size from the rows, so adding one needs
    // no count to be changed. The rows are sorted by tag text, not by hash value.
    static constexpr auto kEntries = std::to_array<DeclarativeUI::ComponentEntry>({
        {TagHash("dynalist"), DynaList}, // DynaList
        {TagHash("file_navigator"), FileNavigator}, // FileNavigator
        {TagHash("highlight_overlay"), HighlightOverlay}, // HighlightOverlay
        {TagHash("highlightcontainer"), HighlightContainer}, // HighlightContainer
        {TagHash("highlightmenu"), HighlightMenu}, // HighlightMenu
        {TagHash("imagevumeter"), ImageVuMeter}, // ImageVuMeter
        {TagHash("logger_output"), LoggerOutput}, // LoggerOutputView
        {TagHash("paramtext"), ParamText}, // ParamTextDisplay
        {TagHash("sclist"), SCList}, // SCList
        {TagHash("softvumeter"), SoftVuMeter}, // SoftVuMeter
        {TagHash("vumeter"), VuMeter}, // VuMeter
        {TagHash("vumeterclip"), VuMeterClip}, // VuMeterClip
        {TagHash("vumeterpeak"), VuMeterPeak}, // VuMeterPeakDisplay
        {TagHash("webbrowser"), WebBrowser}, // WebBrowser
        {TagHash("zoomablecomponent"), ZoomableComponent}, // ZoomableComponent
        {TagHash("zoomableheader"), ZoomableHeader}, // ZoomableHeader
    });
    return kEntries;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ListsMetersCreators
