#pragma once

#include "MidiOut/IMidiOutputPort.h"
#include "MidiOut/LonewireApi.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// One port opened through the single-port library; destroying it closes the port. The library
// that api points into must outlive the port (the factory owns both).
class LonewireOutputPort : public IMidiOutputPort
{
public:
    LonewireOutputPort(const LonewireApi& api, std::int32_t index, std::int32_t portNumber);
    ~LonewireOutputPort() override;
    LonewireOutputPort(const LonewireOutputPort&) = delete;
    LonewireOutputPort& operator=(const LonewireOutputPort&) = delete;

    bool LockPort() override;
    bool UnlockPort() override;
    bool SendDataNow(const juce::MidiMessage& message) override;
    // Message by message; stops at the first that fails.
    bool SendBlockNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    int GetLockState() override;
    bool CanSpeak() override;

private:
    const LonewireApi& mApi;
    std::int32_t mIndex;
    std::int32_t mPortNumber;
};

} // namespace Norvane::WrapperLib
