/*
 * Opens JUCE MIDI outputs by list position or by identifier and wraps them as ports. A
 * std::exception raised on either path stops inside Create: its text goes to the log and the
 * caller gets null.
 */
#include "MidiOut/JuceMidiOutputPortFactory.h"

#include "CLog.h"
#include "CSingleton.h"
#include "MidiOut/JuceMidiOutputPort.h"
#include "MidiOut/SystemMidiDevices.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

void LogOpenFailure(const std::exception& error)
{
    CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, error.what());
}

} // namespace

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::Create(int index)
{
    try
    {
        const juce::Array<juce::MidiDeviceInfo> devices = SystemMidiOutputDevices();
        std::unique_ptr<juce::MidiOutput> output;
        // An index outside the list leaves output null, so it fails like a device that will not
        // open: with 2 devices, 2 and -1 both reach the throw below.
        if (index >= 0 && index < devices.size())
            output = juce::MidiOutput::openDevice(devices[index].identifier);
        if (output == nullptr)
            throw std::runtime_error("Couldn't open port");
        return std::make_unique<JuceMidiOutputPort>(std::move(output));
    }
    catch (const std::exception& error)
    {
        LogOpenFailure(error);
        return nullptr;
    }
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::Create(const std::string& name)
{
    try
    {
        return std::make_unique<JuceMidiOutputPort>(name);
    }
    catch (const std::exception& error)
    {
        LogOpenFailure(error);
        return nullptr;
    }
}

std::string JuceMidiOutputPortFactory::GetOpenErrorMessage(const std::string& name)
{
    return "Couldn't open port " + name + ".";
}

} // namespace Norvane::WrapperLib
