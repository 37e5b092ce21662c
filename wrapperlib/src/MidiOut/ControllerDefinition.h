#pragma once

#include "MidiOut/OutputAction.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::WrapperLib {

enum MidiForwardMode : std::int32_t
{
    MidiForwardOff = 0,
    MidiForwardAll = 1,
    MidiForwardParts = 2,
};

// Options of a controller that other parts of the plug-in read from the current definition; one
// bit per attribute of the "flags" elements, in this order.
enum ControllerFlags : std::uint64_t
{
    DisplayValues = 1u << 0,
    CanSelectFilteringMode = 1u << 1,
    FixBrowsingParams = 1u << 2,
    LockInCategory = 1u << 3,
    AddBackButtonInCategory = 1u << 4,
    SelectFirstPresetOnCategoryChange = 1u << 5,
    DontDisplayLikeAnimation = 1u << 6,
    IncludeAllTypeSubtype = 1u << 7,
    IncludeAllTypeSubtypeOnlyOnController = 1u << 8,
    SingleInstanceLink = 1u << 9,
};

// One hardware controller of the controllers file.
struct ControllerDefinition
{
    std::string mName;
    std::vector<std::string> mOutputNames;
    // Always as long as mOutputNames: input i belongs with output i.
    std::vector<std::string> mInputNames;
    std::unordered_map<std::uint32_t, OutputAction> mParamActions;
    std::unordered_map<std::uint32_t, OutputAction> mControlActions;
    std::vector<OutputAction> mInitActions;
    std::vector<OutputAction> mCloseActions;
    bool mOpenOutput = true;
    bool mSynth = false;
    std::int32_t mMidiForward = MidiForwardOff;
    std::uint32_t mSubstr = 0;
    std::int32_t mPatchIdSetValues = 0;
    std::int32_t mPatchIdGlobal = 0;
    std::uint64_t mFlags = 0;
    bool mSleepBetweenMessages = true;
};

// MIDI port options of the standalone application.
struct StandaloneMidiConfig
{
    bool mOpenAllInputs = false;
    bool mOpenAllOutputs = false;
    bool mEnableMidiOutput = false;
    std::vector<std::string> mMidiInputs;
    std::vector<std::string> mMidiOutputs;
    std::vector<std::string> mExcludedMidiInputs;
    std::vector<std::string> mExcludedMidiOutputs;
};

} // namespace Norvane::WrapperLib
