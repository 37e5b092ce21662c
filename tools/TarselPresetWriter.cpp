// Writes one preset file of the instrument: the test roots of the browser's end-to-end tests (and
// the preset sources of the build) are made with it, in the instrument's own file format.
//
// Usage: tarsel_preset_writer [--force] FILE NAME BANK TYPE factory|user [DESIGNER] [PARAM=VALUE ...]
//            [--subtype=SUBTYPE] [--comment=TEXT] [--style=STYLE ...] [--characteristic=GROUP|VALUE ...]
// PARAM is a parameter's code name or the display name a host shows for it (as tarsel_bundle_play
// --set takes it; the macros go by their code names); VALUE is its host value, from 0 to 1. The names are held to the rules the save dialog
// keeps, and the parameters to those a preset of the instrument keeps, read from its description:
// whatever the instrument would misread is refused with its own reason, and nothing is written.
// FILE replaces an earlier preset file; any other existing file only with --force.

#include "OptionTable.h"
#include "OutputRule.h"
#include "PresetParameterNames.h"

#include "Instruments/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetTaxonomy.h"
#include "Preset/PresetUpgrade.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::PresetData;

// Status 2: nothing written, the command line said something the instrument would not take.
struct Refused
{
    std::string mReason;
    bool mWithUsage = false;
};

int Report(const Refused& refused)
{
    if (!refused.mReason.empty())
        std::fprintf(stderr, "%s\n", refused.mReason.c_str());
    if (refused.mWithUsage || refused.mReason.empty())
        std::fprintf(stderr, "usage: tarsel_preset_writer [--force] FILE NAME BANK TYPE factory|user [DESIGNER] "
                             "[PARAM=VALUE ...] [--subtype=SUBTYPE] [--comment=TEXT] [--style=STYLE ...] "
                             "[--characteristic=GROUP|VALUE ...]\n");
    return 2;
}

// The descriptive options, given as "--name=text": false when the argument is none of them, an
// error text for a malformed one.
bool ReadOption(const std::string& argument, PresetData& preset, std::string& error)
{
    const std::pair<const char*, std::string*> options[] = {{"--subtype=", &preset.mId.mSubtype},
                                                            {"--comment=", &preset.mId.mComment}};
    for (const auto& [prefix, field] : options)
        if (argument.starts_with(prefix))
        {
            *field = argument.substr(std::string(prefix).size());
            return true;
        }
    // One of the preset's styles (its characteristics of the group "Styles").
    const std::string style = "--style=";
    if (argument.starts_with(style))
    {
        preset.mId.mCharacteristics["Styles"].push_back(argument.substr(style.size()));
        return true;
    }
    // One characteristic of a group (the browser's style filters), as "Group|Value".
    const std::string characteristic = "--characteristic=";
    if (!argument.starts_with(characteristic))
        return false;
    const std::string pair = argument.substr(characteristic.size());
    const std::size_t bar = pair.find('|');
    if (bar == std::string::npos || bar == 0 || bar + 1 == pair.size())
        error = "a characteristic is GROUP|VALUE, not " + pair;
    else
        preset.mId.mCharacteristics[pair.substr(0, bar)].push_back(pair.substr(bar + 1));
    return true;
}

// The preset's identity from the five fixed arguments and the designer, as the instrument's own
// save would record it; the index of the first argument after them.
std::size_t ReadIdentity(const std::vector<std::string>& arguments, PresetData& preset)
{
    preset.mId.mName = arguments[1];
    preset.mId.mBank = arguments[2];
    preset.mId.mType = arguments[3];
    preset.mId.mIsFactory = arguments[4] == "factory";
    preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    // A preset records the release that wrote it: the upgrade rules of older releases pass it by.
    preset.mId.mInstrumentVersion = Norvane::JuceNorvaneLib::kRunningProductVersion;
    std::size_t next = 5;
    if (next < arguments.size() && arguments[next].find('=') == std::string::npos && !arguments[next].starts_with("--"))
        preset.mId.mSoundDesigner = arguments[next++];
    return next;
}

// Every argument after the identity: a descriptive option or a parameter's value, by its code name.
Refused ReadContent(const std::vector<std::string>& arguments, std::size_t next,
                    const Norvane::Tools::PresetParameterNames& names, PresetData& preset)
{
    for (; next < arguments.size(); ++next)
    {
        std::string error;
        if (ReadOption(arguments[next], preset, error))
        {
            if (!error.empty())
                return {error};
            continue;
        }
        std::pair<std::string, float> setting;
        if (std::string refusal = Norvane::Tools::ReadHostSetting(arguments[next], setting); !refusal.empty())
            return {refusal};
        const std::string code = names.CodeNameOf(setting.first, error);
        if (code.empty())
            return {arguments[next] + ": " + error};
        preset.mParamValues[code] = setting.second;
    }
    return {};
}

const Norvane::Tools::OutputRule& PresetRule()
{
    static const Norvane::Tools::OutputRule rule{"preset file", [](const std::filesystem::path& path) {
        PresetData existing;
        return PresetData::ReadPresetFile(path.string(), existing, 0);
    }};
    return rule;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool force = std::erase(arguments, "--force") > 0;
    if (arguments.size() < 5)
        return Report({});
    if (arguments[4] != "factory" && arguments[4] != "user")
        return Report({"the kind is factory or user, not " + arguments[4], true});
    PresetData preset;
    const std::size_t next = ReadIdentity(arguments, preset);
    // The save dialog's rules: the bank "Factory" is the factory presets' alone.
    if (const auto refusal = Norvane::JuceNorvaneLib::RefusePresetNames(preset.mId.mBank, preset.mId.mName,
                                                                           preset.mId.mIsFactory))
        return Report({refusal->mMessage});

    std::string error;
    const auto names = Norvane::Tools::PresetParameterNames::Read(TARSEL_DESCRIPTION_FILE, error);
    if (!names)
    {
        std::fprintf(stderr, "%s: no preset can be checked against it\n", error.c_str());
        return 1;
    }
    if (const Refused refused = ReadContent(arguments, next, *names, preset); !refused.mReason.empty())
        return Report(refused);
    if (const std::string refusal = Norvane::Tools::RefuseOutput(
            PresetRule(), {.mPath = arguments[0], .mInputs = {TARSEL_DESCRIPTION_FILE}, .mForce = force});
        !refusal.empty())
        return Report({refusal});
    if (!PresetData::WritePresetFile(arguments[0], preset))
    {
        std::fprintf(stderr, "could not write %s\n", arguments[0].c_str());
        return 1;
    }
    return 0;
}
