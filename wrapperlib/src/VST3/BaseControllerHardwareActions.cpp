// What the hardware controller's octave, transposition, part and browsing controls do to the
// instrument: parameters written as the plug-in's own changes, the preset browser driven, the
// hardware screen told, and the screen reader told while the user has it on. Message thread only.

#include "VST3/BaseController.h"

#include "MidiOut/OutputHWManager.h"
#include "Preset/PresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/HardwareBrowserAdaptor.h"
#include "VST3/OutputHWBrowseAdaptor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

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
Browser* RequireBrowser(PresetManager& presets)
{
    if (presets.mPresetBrowserController == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return dynamic_cast<Browser*>(presets.mPresetBrowserController.get());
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

void BaseController::AnnounceForAccessibility(const std::string& text) const
{
    const std::optional<ParamId> enabled = mParams.GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
    if (!enabled || mParams.GetParamFloatValue(*enabled) < 0.5f)
        return;
    if (mAnnouncer)
    {
        mAnnouncer(text);
        return;
    }
    juce::AccessibilityHandler::postAnnouncement(juce::String(text),
                                                 juce::AccessibilityHandler::AnnouncementPriority::medium);
}

bool BaseController::StepPartSetting(std::int32_t reservedIndex, std::int32_t steps)
{
    const std::optional<ParamId> id = mParams.GetReservedStateParamId(reservedIndex, 0);
    const BaseParameter* parameter = id ? mParams.FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return false;
    const std::uint32_t count = parameter->GetValueCount();
    // Summed in 64 bits: a step from the hardware is any 32-bit number.
    const auto wanted = static_cast<std::int64_t>(ItemIndexOf(*id, parameter->GetValue().GetFloat())) + steps;
    const auto target = static_cast<std::int32_t>(
        std::max<std::int64_t>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(count) - 1), 0));
    ParamValue value(ItemValue(target, count));
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, value);
    return true;
}

void BaseController::StepPartTransposition(std::int32_t part, std::int32_t steps, bool transposition)
{
    if (!IsPart(part))
        return;
    const std::size_t index = static_cast<std::size_t>(part - 1);
    const std::optional<ParamId> id =
        mParams.GetReservedStateParamId(transposition ? kPartTranspose[index] : kPartOctave[index], 0);
    const BaseParameter* parameter = id ? mParams.FindParamInterface(*id, 0) : nullptr;
    if (parameter == nullptr)
        return;
    StepParamByEncoder(*id, steps, 0.0f);
    const std::string item = ItemText(*parameter, ItemIndexOf(*id, parameter->GetValue().GetFloat()));
    if (mOutputHWManager)
        mOutputHWManager->ShowPartTranspose(part, item, transposition, steps);
    AnnounceForAccessibility(std::string(transposition ? "Transpose" : "Octave") + " Part " + std::to_string(part) +
                             " " + item);
}

void BaseController::StepPartDiscreteParam(std::int32_t part, std::int32_t steps)
{
    if (!IsPart(part))
        return;
    if (!StepPartSetting(kPartEditedSetting[static_cast<std::size_t>(part - 1)], steps))
        return;
    if (mOutputHWManager)
        mOutputHWManager->ShowPartMidiChannel(part);
}

void BaseController::StepHardwareSelectorParam(std::int32_t steps)
{
    if (!mOutputHWManager)
        return;
    // The range editor's field, not the part selector: the selector's three values would never
    // reach the second part's stop.
    const int field = mOutputHWManager->GetRangeField();
    if (field < 0 || static_cast<std::size_t>(field) >= kSelectorSettings.size())
        return;
    if (StepPartSetting(kSelectorSettings[static_cast<std::size_t>(field)], steps))
        mOutputHWManager->ShowPartRanges();
}

void BaseController::BrowseFiltersFromHardware(std::int32_t steps, float fraction, bool flag)
{
    if (!mPresetManager || steps == 0)
        return;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr)
        return;
    // The hardware walks the browser's own tree of filter categories; the flag wraps at the ends.
    const JuceNorvaneLib::BrowseDisplayInfo state = browser->BrowseTurn(steps, fraction, flag);
    RefreshHiddenBrowser();
    if (mOutputHWManager)
        mBrowseHardwareAdaptor->ShowBrowseDisplay(state);
}

void BaseController::RefreshHiddenBrowser()
{
    if (!mPresetManager)
        return;
    RequireBrowser(*mPresetManager);
    // The browser's result rows are what both the hardware and the editor read; there is no
    // separate hidden list to bring up to date.
}

void BaseController::ValidateFilterFromHardware(bool pressed)
{
    if (!mPresetManager)
        return;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr)
        return;
    if (pressed)
    {
        if (mMessageListener)
            mMessageListener->startTimer(BaseControllerMessageListener::kLikeFromHardwareTimer,
                                         BaseControllerMessageListener::kLikeFromHardwarePeriodMs);
        return;
    }
    if (mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
    // The long press (the like toggle) took this press; left set, its mark would swallow the next
    // release of the preset button.
    if (std::exchange(mHardwareLongPress, false))
        return;
    const JuceNorvaneLib::BrowseDisplayInfo state = browser->BrowseClick(true);
    browser->AnnounceBrowsingState(state);
    if (mOutputHWManager)
        mBrowseHardwareAdaptor->ShowBrowseDisplay(state);
}

void BaseController::BrowsePresetsFromHardware(std::int32_t steps, float fraction)
{
    if (!mPresetManager)
        return;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr || steps == 0)
        return;
    browser->GetPresetAtOffset(steps, fraction);
    const std::optional<HardwarePreset> shown = HardwareBrowserAdaptor(*mPresetManager).GetCurrentResult();
    if (!shown || shown->mName.empty())
        return;
    if (mOutputHWManager)
        mOutputHWManager->UpdateShownPreset(*shown, false, false);
    // The first of a run of steps says what is being browsed; the next ones only the names.
    if (mBrowsingAnnouncementPrefix != kBrowsingPrefix)
    {
        mBrowsingAnnouncementPrefix = kBrowsingPrefix;
        AnnounceForAccessibility(kBrowsingPrefix + shown->mName);
    }
    else
        AnnounceForAccessibility(shown->mName);
}

void BaseController::ValidatePresetFromHardware(bool pressed)
{
    if (!mPresetManager)
        return;
    Browser* browser = StartHardwareBrowser();
    if (browser == nullptr)
        return;
    if (pressed)
    {
        if (mMessageListener)
            mMessageListener->startTimer(BaseControllerMessageListener::kLikeFromHardwareTimer,
                                         BaseControllerMessageListener::kLikeFromHardwarePeriodMs);
        return;
    }
    if (mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
    if (mHardwareLongPress)
    {
        // The long press was the like toggle: its release loads nothing.
        mHardwareLongPress = false;
        return;
    }
    const std::optional<HardwarePreset> selected = HardwareBrowserAdaptor(*mPresetManager).GetCurrentResult();
    if (!selected)
        return;
    // The browser here browses whole presets (no part target): the selection is loaded as a whole.
    browser->LoadPreset();
    // A new run of browsing starts with its prefix again.
    mBrowsingAnnouncementPrefix.clear();
    AnnounceForAccessibility("Load " + selected->mName);
}

void BaseController::OnHardwareLongPress()
{
    // Set first: the toggle throws while the browser is missing, and the release must still know.
    mHardwareLongPress = true;
    ToggleLikeFromHardware(true);
}

} // namespace Norvane::WrapperLib
