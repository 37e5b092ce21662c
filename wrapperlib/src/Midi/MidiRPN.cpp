/*
 * Gathers single controller bytes into one parameter message, keeping the partial sequence in
 * members between calls. ProcessCC files each byte by controller number, and the two data
 * controllers then try Complete, which answers only when no byte is missing. A finished message
 * clears the gathered bytes, so the next one needs its parameter number sent again.
 */
#include "Midi/MidiRPN.h"

#include "CLog.h"
#include "CSingleton.h"

namespace Norvane::WrapperLib {

std::optional<MidiRPN::Message> MidiRPN::ProcessCC(std::int32_t controller, std::uint8_t value, std::int32_t channel)
{
    // Data bytes gathered on another channel must not complete a message on this one.
    if (channel != mChannel)
    {
        mDataMSB = kNotReceived;
        mDataLSB = kNotReceived;
        mChannel = channel;
    }
    // A new number byte drops earlier data, which belonged to the previous number.
    const auto numberByte = [&](std::uint8_t& target, bool isNRPN) {
        target = value;
        mIsNRPN = isNRPN;
        mDataMSB = kNotReceived;
        mDataLSB = kNotReceived;
    };
    switch (controller)
    {
    case 99: numberByte(mParamMSB, true); return std::nullopt;
    case 98: numberByte(mParamLSB, true); return std::nullopt;
    case 101: numberByte(mParamMSB, false); return std::nullopt;
    case 100: numberByte(mParamLSB, false); return std::nullopt;
    case 6: mDataMSB = value; return Complete();
    case 38: mDataLSB = value; return Complete();
    default: return std::nullopt;
    }
}

std::optional<MidiRPN::Message> MidiRPN::Complete()
{
    // MIDI data bytes leave bit 7 clear, so it shows in the OR only while a byte is still
    // kNotReceived (0xFF).
    if (((mParamMSB | mParamLSB | mDataMSB | mDataLSB) & 0x80) != 0)
        return std::nullopt;
    Message message;
    // Seven bits each: MSB 1 and LSB 8 give 136.
    message.mNumber = static_cast<std::uint16_t>(mParamMSB * 128 + mParamLSB);
    message.mValue = static_cast<std::uint16_t>(mDataMSB * 128 + mDataLSB);
    message.mIsNRPN = mIsNRPN;
    message.mChannel = mChannel;

    CLog& log = CSingleton<CLog>::GetInstance();
    if (log.IsEnabled("midi", CLog::Debug))
    {
        const char* kind = mIsNRPN ? "NPRN" : "RPN";
        log.Log("midi", CLog::Debug, "<== ", kind, " Param MSB : ", int(mParamMSB), " LSB : ", int(mParamLSB),
                " => ", message.mNumber);
        log.Log("midi", CLog::Debug, "<== ", kind, " Data  MSB : ", int(mDataMSB), " LSB : ", int(mDataLSB), " => ",
                message.mValue);
    }
    mParamMSB = mParamLSB = mDataMSB = mDataLSB = kNotReceived;
    mIsNRPN = false;
    return message;
}

} // namespace Norvane::WrapperLib
