#pragma once

#include "MidiOut/IMidiOutputPortFactory.h"

namespace Norvane::WrapperLib {

// Ports on the toolkit's MIDI outputs; failures are logged and give null.
class JuceMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> Create(int index) override;
    std::unique_ptr<IMidiOutputPort> Create(const std::string& name) override;
    std::string GetOpenErrorMessage(const std::string& name) override;
};

} // namespace Norvane::WrapperLib
