// What the hardware controller's octave, transposition, part and browsing controls do to the
// instrument: parameters written as the plug-in's own changes, the preset browser driven, the
// hardware screen told, and the screen reader told while the user has it on. Message thread only.

#include "Hardware/HardwareCommands.h"

#include "HostValues/IParamChanges.h"
#include "MidiOut/HardwarePreset.h"
#include "MidiOut/IHardwareSurface.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IHardwarePresets.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Hardware/HardwareBrowserAdaptor.h"
#include "Hardware/OutputHWBrowseAdaptor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

using Browser = JuceNorvaneLib::Browser::PresetBrowserController;

// Reserved state parameters of the parts (slot 0), by part 1 and 2.
constexpr std::array<std::int32_t, 2> kPartTranspose = {32, 37};
constexpr std::array<std::int32_t, 2> kPartOctave = {33, 38};
constexpr std::array<std::int32_t, 2> kPartEditedSetting = {31, 36};
// The part range settings the range editor's fields 0-3 stand for.
constexpr std::array<std::int32_t, 4> kSelectorSettings = {29, 30, 34, 35};

constexpr const char* kBrowsingPrefix = "Browsing presets, ";

bool IsPart(std::int32_t part)
{
    return part == 1 || part == 2;
}

// Throws while the preset manager has no browser; null for a browser the hardware cannot drive.
Browser* RequireCommandsBrowser(const IHardwarePresets& presets)
{
    if (presets.GetPresetBrowser() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return dynamic_cast<Browser*>(presets.GetPresetBrowser());
}

std::string ItemText(const BaseParameter& parameter, std::int32_t index)
{
    const std::vector<std::string>& texts = parameter.GetValueList().mTexts;
    if (index >= 0 && static_cast<std::size_t>(index) < texts.size())
        return texts[static_cast<std::size_t>(index)];
    return std::to_string(index);
}

float ItemValue(std::int32_t index, std::uint32_t count)
{
    return count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
}

} // namespace

HardwareCommands::HardwareCommands(IHardwareSite& site) : mSite(site) {}

HardwareCommands::~HardwareCommands() = default;

void HardwareCommands::SetSlotHardwareFocus(std::uint32_t slot, bool focused)
{
    if (slot < mPartSelected.size())
        mPartSelected[slot] = focused;
}

void HardwareCommands::AnnounceForAccessibility(const std::string& text) const
{
    const IParamReads& params = mSite.Params();
    const std::optional<ParamId> enabled = params.GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
    if (!enabled || params.GetParamFloatValue(*enabled) < 0.5f)
        return;
    if (mAnnouncer)
    {
        mAnnouncer(text);
        return;
    }
    juce::AccessibilityHandler::postAnnouncement(juce::String(text),
                                                 juce::AccessibilityHandler::AnnouncementPriority::medium);
}

bool HardwareCommands::StepPartSetting(std::int32_t reservedIndex, std::int32_t steps)
{
    const std::optional<ParamId> id = mSite.Params().GetReservedStateParamId(reservedIndex, 0);
    const BaseParameter* parameter = id ? mSite.Params().FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return false;
    const std::uint32_t count = parameter->GetValueCount();
    // Summed in 64 bits: a step from the hardware is any 32-bit number.
    const auto wanted = static_cast<std::int64_t>(mSite.ItemIndexOf(*id, parameter->GetValue().GetFloat())) + steps;
    const auto target = static_cast<std::int32_t>(
        std::max<std::int64_t>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(count) - 1), 0));
    ParamValue value(ItemValue(target, count));
    mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    return true;
}

void HardwareCommands::StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction)
{
    mSite.StepParamByEncoder(id, wholeSteps, fraction);
}

void HardwareCommands::StepPartTransposition(std::int32_t part, std::int32_t steps, bool transposition)
{
    if (!IsPart(part))
        return;
    const std::size_t index = static_cast<std::size_t>(part - 1);
    const std::optional<ParamId> id =
        mSite.Params().GetReservedStateParamId(transposition ? kPartTranspose[index] : kPartOctave[index], 0);
    const BaseParameter* parameter = id ? mSite.Params().FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return;
    mSite.StepParamByEncoder(*id, steps, 0.0f);
    const std::string item = ItemText(*parameter, mSite.ItemIndexOf(*id, parameter->GetValue().GetFloat()));
    if (mOutputs.mSurface != nullptr)
        mOutputs.mSurface->ShowPartTranspose(part, item, transposition, steps);
    AnnounceForAccessibility(std::string(transposition ? "Transpose" : "Octave") + " Part " + std::to_string(part) +
                             " " + item);
}

void HardwareCommands::StepPartDiscreteParam(std::int32_t part, std::int32_t steps)
{
    if (!IsPart(part))
        return;
    if (!StepPartSetting(kPartEditedSetting[static_cast<std::size_t>(part - 1)], steps))
        return;
    if (mOutputs.mSurface != nullptr)
        mOutputs.mSurface->ShowPartMidiChannel(part);
}

void HardwareCommands::StepHardwareSelectorParam(std::int32_t steps)
{
    if (mOutputs.mSurface == nullptr)
        return;
    // The range editor's field, not the part selector: the selector's three values would never
    // reach the second part's stop.
    const int field = mOutputs.mSurface->GetRangeField();
    if (field < 0 || static_cast<std::size_t>(field) >= kSelectorSettings.size())
        return;
    if (StepPartSetting(kSelectorSettings[static_cast<std::size_t>(field)], steps))
        mOutputs.mSurface->ShowPartRanges();
}

void HardwareCommands::BrowseFiltersFromHardware(std::int32_t steps, float fraction, bool flag)
{
    if (mSite.GetHardwarePresets() == nullptr || steps == 0)
        return;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr)
        return;
    // The hardware walks the browser's own tree of filter categories; the flag wraps at the ends.
    const JuceNorvaneLib::BrowseDisplayInfo state = browser->BrowseTurn(steps, fraction, flag);
    RefreshHiddenBrowser();
    if (mOutputs.mSurface != nullptr)
        mBrowseHardwareAdaptor->ShowBrowseDisplay(state);
}

void HardwareCommands::RefreshHiddenBrowser()
{
    if (mSite.GetHardwarePresets() == nullptr)
        return;
    RequireCommandsBrowser(*mSite.GetHardwarePresets());
    // The browser's result rows are what both the hardware and the editor read; there is no
    // separate hidden list to bring up to date.
}

HardwareCommands::Browser* HardwareCommands::TakeValidateRelease(bool pressed)
{
    if (mSite.GetHardwarePresets() == nullptr)
        return nullptr;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr)
        return nullptr;
    if (pressed)
    {
        mSite.StartTimer(HardwareTimer::LikeLongPress);
        return nullptr;
    }
    mSite.StopTimer(HardwareTimer::LikeLongPress);
    // The long press was the like toggle and took this press: its release does nothing. Left set,
    // its mark would swallow the next release of a validate button.
    if (std::exchange(mHardwareLongPress, false))
        return nullptr;
    return browser;
}

void HardwareCommands::ValidateFilterFromHardware(bool pressed)
{
    Browser* browser = TakeValidateRelease(pressed);
    if (browser == nullptr)
        return;
    const JuceNorvaneLib::BrowseDisplayInfo state = browser->BrowseClick(true);
    browser->AnnounceBrowsingState(state);
    if (mOutputs.mSurface != nullptr)
        mBrowseHardwareAdaptor->ShowBrowseDisplay(state);
}

void HardwareCommands::BrowsePresetsFromHardware(std::int32_t steps, float fraction)
{
    if (mSite.GetHardwarePresets() == nullptr)
        return;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr || steps == 0)
        return;
    browser->GetPresetAtOffset(steps, fraction);
    const std::optional<HardwarePreset> shown = HardwareBrowserAdaptor::CurrentResultOf(*browser);
    if (!shown || shown->mName.empty())
        return;
    if (mOutputs.mSurface != nullptr)
        mOutputs.mSurface->UpdateShownPreset(*shown, false, false);
    // The first of a run of steps says what is being browsed; the next ones only the names.
    if (mBrowsingAnnouncementPrefix != kBrowsingPrefix)
    {
        mBrowsingAnnouncementPrefix = kBrowsingPrefix;
        AnnounceForAccessibility(kBrowsingPrefix + shown->mName);
    }
    else
        AnnounceForAccessibility(shown->mName);
}

void HardwareCommands::ValidatePresetFromHardware(bool pressed)
{
    Browser* browser = TakeValidateRelease(pressed);
    if (browser == nullptr)
        return;
    const std::optional<HardwarePreset> selected = HardwareBrowserAdaptor::CurrentResultOf(*browser);
    if (!selected)
        return;
    // The browser here browses whole presets (no part target): the selection is loaded as a whole.
    browser->LoadPreset();
    // A new run of browsing starts with its prefix again.
    mBrowsingAnnouncementPrefix.clear();
    AnnounceForAccessibility("Load " + selected->mName);
}

void HardwareCommands::OnHardwareLongPress()
{
    // Set first: the toggle throws while the browser is missing, and the release must still know.
    mHardwareLongPress = true;
    if (mSite.ToggleLikeFromHardware())
        mSite.StopTimer(HardwareTimer::LikeLongPress);
}

void HardwareCommands::OnControllerClosing()
{
    // The press started the like's long-press timer; its release will never come through the
    // closed port. A long press already taken would swallow the next controller's first release.
    mSite.StopTimer(HardwareTimer::LikeLongPress);
    mHardwareLongPress = false;
}

} // namespace Norvane::WrapperLib
