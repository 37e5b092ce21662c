#pragma once

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// Reassembles incoming RPN and NRPN controller sequences (parameter number on CC 101/100 or
// 99/98, data on CC 6 and 38) into complete messages, one per channel at a time. Used on the
// thread that receives controller changes; holds no lock.
class MidiRPN
{
public:
    // How a 14-bit value stands for a parameter value.
    enum Format : std::int32_t
    {
        kMappedValue = 0,     // signed, the value within the parameter's mapping range
        kNormalizedValue = 1, // 0..1 scaled to 0..16383
    };

    struct Message
    {
        std::uint16_t mNumber = 0;
        std::uint16_t mValue = 0;
        bool mIsNRPN = false;
        std::int32_t mChannel = 0;
    };

    // The controllers an RPN or NRPN sequence is made of: data entry (6, 38) and the parameter
    // numbers (98 to 101). They arrive in bursts.
    static constexpr bool IsRpnController(std::int32_t controller)
    {
        return controller == 6 || controller == 38 || (controller >= 98 && controller <= 101);
    }

    MidiRPN() = default;
    virtual ~MidiRPN() = default;

    // A complete message once both data bytes followed a parameter number; each parameter number
    // carries exactly one value.
    std::optional<Message> ProcessCC(std::int32_t controller, std::uint8_t value, std::int32_t channel);

private:
    static constexpr std::uint8_t kNotReceived = 0xFF;

    std::optional<Message> Complete();

    std::uint8_t mParamMSB = 0;
    std::uint8_t mParamLSB = 0;
    std::uint8_t mDataMSB = 0;
    std::uint8_t mDataLSB = 0;
    std::int32_t mChannel = -1;
    bool mIsNRPN = false;
};

} // namespace Norvane::WrapperLib
