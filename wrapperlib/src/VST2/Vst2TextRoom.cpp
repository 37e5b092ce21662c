#include "VST2/Vst2TextRoom.h"

#include <array>

namespace Norvane::WrapperLib {

namespace {

struct KnownHost
{
    std::string_view mProduct;
    Vst2TextRoom mRoom;
};

// From each host's own reading of the texts.
constexpr std::array kKnownHosts = {
    // Ardour (its product string is its program name) reads a value into 64 bytes and then appends
    // a space and the unit into the same buffer: a value and a unit of 31 bytes each fit together.
    // Names get 64 bytes; its program names are kept to the interface's size.
    KnownHost{"Ardour", {.mDisplay = 32, .mLabel = 32, .mParamName = 64, .mProgramName = 24}},
    // Qtractor reads a value, its unit and a name into 64 bytes each, a program's name into 24.
    KnownHost{"Qtractor", {.mDisplay = 64, .mLabel = 64, .mParamName = 64, .mProgramName = 24}},
    // JUCE's hosting in a program that names no application of its own reads every text into 256
    // bytes.
    KnownHost{"Juce VST Host", {.mDisplay = 256, .mLabel = 256, .mParamName = 256, .mProgramName = 256}},
};

} // namespace

Vst2TextRoom Vst2TextRoom::ForHost(std::string_view product)
{
    for (const KnownHost& host : kKnownHosts)
        if (host.mProduct == product)
            return host.mRoom;
    return {};
}

} // namespace Norvane::WrapperLib
