/*
 * Turns description nodes into the jacks of patch sources, in a plain form and in one that limits
 * how many cables it takes. Both factories read the required target name first, then the colours,
 * and pass them to the constructor. The stackable one sets its highlight colour after
 * construction, because the fallback is the colour the new jack already has.
 */
#include "Widgets/CablesKeyboards/CableOutput.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "XMLUtils.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

CableOutput::CableOutput(const std::string& name, std::string outTarget, std::uint32_t cableColour)
    : CableJack(name, 0x9900FF29u), mOutTarget(std::move(outTarget)), mCableColour(cableColour)
{
}

CableOutput::~CableOutput() = default;

std::string CableOutput::ReadOutTarget(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    // Styles are not searched: the source a jack stands for is never shared between jacks.
    const auto* target = node.first_attribute("out-target");
    XMLUtils::CheckRequiredAttribute(target, "widgets/CableOutput", __LINE__, "out-target", name);
    return XMLUtils::GetStringAttribute(shared, "out-target", &node, nullptr, "");
}

// Serves any colour attribute, the highlight as well as the cable. The node is searched before its
// style, and the fallback is an ARGB value returned as it is.
std::uint32_t CableOutput::ReadColour(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared,
                                      const char* attribute, std::uint32_t fallback)
{
    const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, shared.GetStyleOf(&node));
    return found != nullptr ? LookAndFeel::NColour::ParseColourAttribute(found, shared).getARGB() : fallback;
}

std::unique_ptr<CableOutput> CableOutput::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    std::string target = ReadOutTarget(node, name, shared);
    return std::make_unique<CableOutput>(name, std::move(target), ReadColour(node, shared, "cable-color", 0));
}

StackableCableOutput::StackableCableOutput(const std::string& name, std::string outTarget,
                                           std::uint32_t cableColour, int stackMax)
    : CableOutput(name, std::move(outTarget), cableColour), IStackableCableIO(0x9900FF29u), mStackMax(stackMax)
{
    RegisterHighlightSlot(*this);
}

std::unique_ptr<StackableCableOutput> StackableCableOutput::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    // Without the attribute the jack takes a single cable. An expression is cut towards zero: 2.9
    // gives 2, and 0.5 gives 0, with which CanAddCable refuses from the start.
    int stackMax = 1;
    if (const auto* max = XMLUtils::FindAttributeOrStyle("stack-max", &node, shared.GetStyleOf(&node)))
        stackMax = static_cast<int>(std::trunc(XMLUtils::EvaluateExpression(shared, max->value())));
    std::string target = ReadOutTarget(node, name, shared);
    auto jack = std::make_unique<StackableCableOutput>(name, std::move(target),
                                                       ReadColour(node, shared, "cable-color", 0), stackMax);
    jack->SetHighlightColour(ReadColour(node, shared, "highlight-color", jack->GetHighlightColour()));
    return jack;
}

// Gives back one place taken by AddCable, which lets CanAddCable accept again. Only the count is
// kept, so it doesn't matter which of the cables has left.
void StackableCableOutput::RemoveCable()
{
    // Never below zero: an unpaired removal must not let the socket take more than its stack.
    if (mNbCables > 0)
        --mNbCables;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
