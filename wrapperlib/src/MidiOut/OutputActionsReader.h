/*
 * Turns one controller's XML node into entries of a definition the caller owns. ReadActions is the
 * only way in; the private readers work on the nodes below it and share nothing but the two
 * references held here. What is parsed about type and version travels between them in a
 * TypeAndVersion value, not in a field.
 */
#pragma once

#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/ControllersFileOptions.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// Reads the actions and flags of one "controller" element into its definition. Every refusal
// throws Norvane::CException naming the controller.
class OutputActionsReader
{
public:
    // Both arguments are kept as references, so they must outlive the reader; a temporary options
    // object would dangle once the constructor call ends.
    OutputActionsReader(ControllerDefinition& definition, const ControllersFileOptions& options);

    void ReadActions(const rapidxml::xml_node<>& controllerNode);

private:
    struct TypeAndVersion
    {
        MidiMessageType mType = MidiMessageType::SetValue;
        std::int32_t mSubCommandId = -1;
        std::uint64_t mVersion = 1;
    };

    void ReadSingleAction(const rapidxml::xml_node<>& node);
    void ReadActionGroup(const rapidxml::xml_node<>& node);
    void ReadFlags(const rapidxml::xml_node<>& node);

    TypeAndVersion ParseTypeAndVersion(const rapidxml::xml_node<>& node) const;
    MidiMessageType ParseMessageType(const rapidxml::xml_node<>& node, std::int32_t& subCommandId) const;
    // Takes the message type as input, so ParseMessageType has to run first.
    std::uint64_t ParseProtocolVersion(const rapidxml::xml_node<>& node, MidiMessageType type) const;
    std::uint32_t GetParamIdFromNode(const rapidxml::xml_node<>& node) const;
    OutputAction& InsertParamAction(std::uint32_t paramId, const std::string& duplicateMessage);

    void ReadActionBody(const rapidxml::xml_node<>& node, OutputAction& action, const TypeAndVersion& tv,
                        const std::string& paramText) const;
    void ReadValueOptions(const rapidxml::xml_node<>& node, OutputAction& action) const;
    void ReadTransmitOptions(const rapidxml::xml_node<>& node, OutputAction& action) const;
    void ReadItems(const rapidxml::xml_node<>& node, OutputAction& action, const std::string& paramText) const;
    void ReadItem(const rapidxml::xml_node<>& node, OutputAction& action) const;
    void ReadValues(const rapidxml::xml_node<>& node, OutputAction& action) const;
    void CheckItemRange(const OutputAction& action) const;

    // Built afresh from mName on each call, so the name must be set before anything can be
    // refused: "Pad" gives "Pad: ".
    std::string Prefix() const { return mDefinition.mName + ": "; }
    std::optional<ControllerParamInfo> ParamInfo(std::int32_t paramId) const;

    // Being a reference, it stays writable even inside the const methods.
    ControllerDefinition& mDefinition;
    const ControllersFileOptions& mOptions;
};

} // namespace Norvane::WrapperLib
