/*
 * Passes messages straight through to a juce::MidiOutput it owns, and reports failure when it
 * holds none. Nothing is locked or disconnected here: those calls only answer whether an output is
 * held, and the lock state is 1 or 0 accordingly.
 */
#include "MidiOut/JuceMidiOutputPort.h"
#include "MidiOut/SystemMidiDevices.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

JuceMidiOutputPort::JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> output)
    : mOutput(std::move(output))
{
}

JuceMidiOutputPort::JuceMidiOutputPort(const std::string& identifier)
    : mOutput(SystemMidiSequencerPresent() ? juce::MidiOutput::openDevice(juce::String::fromUTF8(identifier.c_str()))
                                           : nullptr)
{
    // openDevice returns null on failure, and without a system sequencer it is not even called;
    // both cases end in this one exception.
    if (mOutput == nullptr)
        throw std::runtime_error("Couldn't open port");
}

bool JuceMidiOutputPort::LockPort()
{
    return mOutput != nullptr;
}

bool JuceMidiOutputPort::UnlockPort()
{
    return mOutput != nullptr;
}

bool JuceMidiOutputPort::SendDataNow(const juce::MidiMessage& message)
{
    if (mOutput == nullptr)
        return false;
    mOutput->sendMessageNow(message);
    return true;
}

bool JuceMidiOutputPort::SendBlockNow(const juce::MidiBuffer& buffer)
{
    if (mOutput == nullptr)
        return false;
    mOutput->sendBlockOfMessagesNow(buffer);
    return true;
}

bool JuceMidiOutputPort::SendSoftDisconnect()
{
    return mOutput != nullptr;
}

int JuceMidiOutputPort::GetLockState()
{
    return mOutput != nullptr ? 1 : 0;
}

bool JuceMidiOutputPort::CanSpeak()
{
    return false;
}

} // namespace Norvane::WrapperLib
