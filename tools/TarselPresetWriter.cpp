// Writes one preset file of the instrument: the test roots of the browser's end-to-end tests (and
// the preset sources of the build) are made with it, in the instrument's own file format.
//
// Usage: tarsel_preset_writer FILE NAME BANK TYPE factory|user [DESIGNER] [PARAM=VALUE ...]
//            [--subtype=SUBTYPE] [--comment=TEXT] [--style=STYLE ...] [--characteristic=GROUP|VALUE ...]
// VALUE is the host's value of the parameter, from 0 to 1.

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetUpgrade.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: tarsel_preset_writer FILE NAME BANK TYPE factory|user [DESIGNER] [PARAM=VALUE ...] "
                         "[--subtype=SUBTYPE] [--comment=TEXT] [--style=STYLE ...] [--characteristic=GROUP|VALUE ...]\n");
    return 2;
}

// The descriptive options, given as "--name=text"; false when the argument is none of them.
bool ReadOption(const std::string& argument, Norvane::JuceNorvaneLib::PresetData& preset)
{
    const std::pair<const char*, std::string*> options[] = {{"--subtype=", &preset.mId.mSubtype},
                                                            {"--comment=", &preset.mId.mComment}};
    for (const auto& [prefix, field] : options)
        if (argument.rfind(prefix, 0) == 0)
        {
            *field = argument.substr(std::string(prefix).size());
            return true;
        }
    // One of the preset's styles (its characteristics of the group "Styles").
    const std::string style = "--style=";
    if (argument.rfind(style, 0) == 0)
    {
        preset.mId.mCharacteristics["Styles"].push_back(argument.substr(style.size()));
        return true;
    }
    // One characteristic of a group (the browser's style filters), as "Group|Value".
    const std::string characteristic = "--characteristic=";
    if (argument.rfind(characteristic, 0) != 0)
        return false;
    const std::string pair = argument.substr(characteristic.size());
    const std::size_t bar = pair.find('|');
    if (bar == std::string::npos || bar == 0 || bar + 1 == pair.size())
        throw std::invalid_argument("a characteristic is GROUP|VALUE: " + pair);
    preset.mId.mCharacteristics[pair.substr(0, bar)].push_back(pair.substr(bar + 1));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using Norvane::JuceNorvaneLib::PresetData;
    if (argc < 6)
        return Usage();
    const std::string kind = argv[5];
    if (kind != "factory" && kind != "user")
        return Usage();
    PresetData preset;
    preset.mId.mName = argv[2];
    preset.mId.mBank = argv[3];
    preset.mId.mType = argv[4];
    preset.mId.mIsFactory = kind == "factory";
    preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    // A preset records the release that wrote it: the upgrade rules of older releases pass it by.
    preset.mId.mInstrumentVersion = Norvane::JuceNorvaneLib::kRunningProductVersion;
    int next = 6;
    if (next < argc && std::string(argv[next]).find('=') == std::string::npos)
        preset.mId.mSoundDesigner = argv[next++];
    for (; next < argc; ++next)
    {
        const std::string pair = argv[next];
        try
        {
            if (ReadOption(pair, preset))
                continue;
        }
        catch (const std::invalid_argument&)
        {
            return Usage();
        }
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0)
            return Usage();
        try
        {
            const float value = std::stof(pair.substr(equals + 1));
            if (!(value >= 0.0f && value <= 1.0f))
                return Usage();
            preset.mParamValues[pair.substr(0, equals)] = value;
        }
        catch (const std::exception&)
        {
            return Usage();
        }
    }
    if (!PresetData::WritePresetFile(argv[1], preset))
    {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
