/*
 * Sends MIDI through the function table of the single-port library, passing its port number and
 * device index with each call and reading a non-zero answer as success.
 */
#include "MidiOut/LonewireOutputPort.h"

namespace Norvane::WrapperLib {

LonewireOutputPort::LonewireOutputPort(const LonewireApi& api, std::int32_t index, std::int32_t portNumber)
    : mApi(api)
    , mIndex(index)
    , mPortNumber(portNumber)
{
}

LonewireOutputPort::~LonewireOutputPort()
{
    // A negative index marks a port with nothing to close; SendDataNow refuses to send on the same
    // condition.
    if (mIndex >= 0)
        mApi.mClosePort(mPortNumber, mIndex);
}

bool LonewireOutputPort::LockPort()
{
    return mApi.mLockPort(mPortNumber, mIndex) != 0;
}

bool LonewireOutputPort::UnlockPort()
{
    return mApi.mUnlockPort(mPortNumber, mIndex) != 0;
}

bool LonewireOutputPort::SendDataNow(const juce::MidiMessage& message)
{
    if (mIndex < 0)
        return false;
    return mApi.mSendDataNowToPort(mPortNumber, mIndex, message.getRawData(), message.getRawDataSize()) != 0;
}

bool LonewireOutputPort::SendBlockNow(const juce::MidiBuffer& buffer)
{
    // Messages go out back to back without regard to their sample positions; an empty buffer
    // succeeds.
    for (const juce::MidiMessageMetadata event : buffer)
        if (!SendDataNow(event.getMessage()))
            return false;
    return true;
}

bool LonewireOutputPort::SendSoftDisconnect()
{
    return mApi.mSendSoftDisconnect(mPortNumber, mIndex) != 0;
}

int LonewireOutputPort::GetLockState()
{
    return mApi.mGetLockState(mPortNumber, mIndex);
}

bool LonewireOutputPort::CanSpeak()
{
    return mApi.mCanSpeak(mPortNumber, mIndex) != 0;
}

} // namespace Norvane::WrapperLib
