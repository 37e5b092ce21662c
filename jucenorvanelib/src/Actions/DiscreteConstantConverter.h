#pragma once

#include "Actions/DiscreteSignalConverter.h"

namespace Norvane::JuceNorvaneLib::Actions {

// A discrete converter with a fixed index ("constant"), emitted once each time its output is
// connected to a destination.
//
// Thread: the message thread only.
class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    DiscreteConstantConverter(const std::string& name, EType type, std::vector<SChildInfo> children, int constant);

    // Throws CException for a missing, negative or too big "constant" (the number of children is
    // accepted and emits nothing).
    static std::unique_ptr<DiscreteConstantConverter> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             const ChildWalker& walker = {});

    bool ConnectDestination(DeclarativeUI::Slots& destination, const std::string& slotName) override;

    int GetConstant() const { return mConstant; }

private:
    int mConstant = -1;
};

} // namespace Norvane::JuceNorvaneLib::Actions
