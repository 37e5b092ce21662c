// The discrete-converter step of the actions.
#include "DeclarativeUI/Builder/UIBuilder.h"

#include "Actions/DiscreteConstantConverter.h"
#include "Actions/DiscreteParamConverter.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "xml_tools.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// A parameter's converter whose destination is on a page still to be made connects to it once the
// page is made, and hands it the parameter's present conversion then: the page waits. False when
// the destination is made (or none waits).
bool ConnectWhenDestinationIsMade(SShared& shared, Actions::DiscreteParamConverter& converter, const std::string& name,
                                  const std::string& destination, const std::string& slot)
{
    // Outside the build of a description nothing is deferred, and the caller connects at once.
    if (PagesBuiltWhenShown::BuildingDescription() == nullptr)
        return false;
    const juce::Component* waiting = PagesBuiltWhenShown::PageHolding(&shared, destination);
    if (waiting == nullptr)
        return false;
    // The strings are copied, but the shared state and the converter are held by reference: both
    // must still exist when the page is made.
    PagesBuiltWhenShown::AfterBuilt(*waiting, [&shared, &converter, name, destination, slot] {
        try
        {
            if (!converter.ConnectDestination(*shared.GetSlots(destination), slot))
                throw CException("no slot " + slot + " on " + destination, __FILE__, __LINE__);
            // Connecting alone sends no value here, and conversions made while the page waited did
            // not reach this destination. Converting the current index again brings it up to date.
            converter.Convert(converter.GetCurrentIndex());
        }
        catch (const std::exception& e)
        {
            NORVANE_LOG("gui", CLog::Error, "[XML] Discrete converter (" + name + ") not connected: " + e.what());
        }
    });
    // True means the connection is now left to the callback, so the caller must not connect the
    // destination itself.
    return true;
}

} // namespace

std::unique_ptr<ISmartComponentListener> UIBuilder::BuildDiscreteConverter(const rapidxml::xml_node<>& node,
                                                                           const std::string& name,
                                                                           bool isParamConverter)
{
    using Actions::DiscreteSignalConverter;
    // Handed to the Create functions so that they visit their "child" elements through the
    // builder's own ProcessChildren, as the actions elements do.
    const DiscreteSignalConverter::ChildWalker walker = [this](const rapidxml::xml_node<>& parent,
                                                               const std::function<void(const rapidxml::xml_node<>&)>& visit) {
        BuilderSteps::ProcessChildren(*this, parent, "child", 0, visit);
    };
    std::unique_ptr<DiscreteSignalConverter> converter;
    // The flag decides before the tag name: a parameter converter is made whatever the node is
    // called, and only otherwise does the tag choose between the constant and the plain converter.
    if (isParamConverter)
        converter = Actions::DiscreteParamConverter::Create(node, name, mShared, walker);
    else if (std::string_view(node.name(), node.name_size()) == "discrete_constant_converter")
        converter = Actions::DiscreteConstantConverter::Create(node, name, mShared, walker);
    else
        converter = DiscreteSignalConverter::Create(node, name, mShared, walker);

    std::string signal, source;
    // A null source is not an error here: the converter is then left without one. A source that is
    // found but refuses the signal stops the build.
    if (Signals* signals = GetConnectorSource(mShared, node, signal, source))
        if (!converter->ConnectSource(*signals, signal))
            throw CException("Cannot connect signal " + signal + " from component (" + source
                                 + ") to discrete converter (" + name + ")",
                             __FILE__, __LINE__);
    // Only a parameter converter can wait for its destination, because it can be asked for its
    // current index later. The other kinds go straight to the connection below.
    if (auto* paramConverter = dynamic_cast<Actions::DiscreteParamConverter*>(converter.get()))
    {
        const auto* destAttribute = FindXmlAttribute(&node, "dest");
        const auto* slotAttribute = FindXmlAttribute(&node, "slot");
        // Both attributes are needed to defer; if one is missing, GetConnectorDestination deals
        // with the element. Returning here moves only the ownership, so the reference kept by the
        // callback still points to the same object.
        if (destAttribute != nullptr && slotAttribute != nullptr
            && ConnectWhenDestinationIsMade(mShared, *paramConverter, name, ResolveName({destAttribute->value(), destAttribute->value_size()}),
                                            ResolveName({slotAttribute->value(), slotAttribute->value_size()})))
            return converter;
    }
    std::string slot, destination;
    if (Slots* slots = GetConnectorDestination(mShared, node, slot, destination))
        if (!converter->ConnectDestination(*slots, slot))
            throw CException("Cannot connect discrete converter (" + name + ") to slot " + slot + " for component ("
                                 + destination + ")",
                             __FILE__, __LINE__);
    return converter;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
