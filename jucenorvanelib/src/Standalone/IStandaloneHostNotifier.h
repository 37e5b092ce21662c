#pragma once

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {

class IStandaloneHost;

// The sending side of the channel towards the maker's standalone application. The operations keep
// this order: the application's side is matched to it slot by slot.
class IStandaloneHostNotifier
{
public:
    virtual ~IStandaloneHostNotifier() = default;

    virtual void OpenAudioSettings() = 0;
    // A non-empty name reaches only an attached application; an empty one is kept until one attaches.
    virtual void SendMidiInputPort(const std::string& name) = 0;
    virtual void SendMidiOutputPort(const std::string& name) = 0;
    virtual void SendMidiOutputWanted(std::uint8_t wanted) = 0;
    virtual void SendExcludedMidiInput(const std::string& name) = 0;
    virtual void SendExcludedMidiOutput(const std::string& name) = 0;
    virtual void SendEmptyMessage() = 0;
    virtual void SendOpenAllPorts(bool inputs, bool outputs) = 0;
    // Reaches only an attached application: the pair means nothing outside this process's moment.
    virtual void SendPointerValuePair(std::uint64_t pointer, std::uint64_t value) = 0;
    virtual void SendFloatMessage(float value) = 0;
    virtual void SendIntMessage(std::int32_t value) = 0;
    virtual void SendByteMessage(std::uint8_t value) = 0;
    // Reaches only an attached application; the pointer is passed on as it is.
    virtual void SendPointerMessage(const void* pointer) = 0;
    virtual void SendGlobalInputMidiChannel(std::uint8_t channel) = 0;
    // count records of kRecordSize bytes each.
    virtual void SendRecords(std::uint64_t count, const void* records) = 0;
    // count 32-bit values.
    virtual void SendValues(std::uint64_t count, const std::uint32_t* values) = 0;
    // Attaches the application (null detaches it) and delivers what was kept for it.
    virtual void SetHostListener(IStandaloneHost* host) = 0;
    virtual void RemoveHostListener() = 0;
};

} // namespace Norvane::JuceNorvaneLib
