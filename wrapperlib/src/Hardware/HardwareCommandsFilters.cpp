// The hardware controller's filter commands (multi filter, filter buttons, active filter preset and
// category) and its part buttons (the three part selectors and the part button with its long
// press), arriving as reserved parameters of slot 0. Message thread only: changes made elsewhere
// reach here posted.

#include "Hardware/HardwareCommands.h"

#include "HostValues/IParamChanges.h"
#include "MidiOut/ControllerDefinition.h"
#include "MidiOut/IControllerPortCommands.h"
#include "MidiOut/IHardwareSurface.h"
#include "MidiOut/TDE3Browser.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IHardwareFilterParams.h"
#include "Preset/IHardwarePresets.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Hardware/OutputHWBrowseAdaptor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

namespace Command = ReservedVst;


// Indexed by how far a command's id lies past ControllerTabSelect1, so the order and the count of
// three must match the id range tested in HandleFilterAndPartCommand.
constexpr std::array<const char*, 3> kPartButtonNames = {"Live", "Part 1", "Part 2"};
// Compared whole with mOutputs.mControllerName: any difference in spelling or case turns off the
// behaviour kept for this controller.
constexpr const char* kRedizerurMk3 = "Tonedeck Redizerur mk3";
// The instrument entries of the preset-library host, whose multi presets hold two parts.
constexpr std::array<std::int32_t, 2> kPartHostInstruments = {60, 1};

} // namespace

// Gives the browser its link to the hardware screen without starting it. The answer is null when
// there are no presets or when the browser is of another type, so callers test it before use.
HardwareCommands::Browser* HardwareCommands::BindBrowseHardware()
{
    if (mSite.GetHardwarePresets() == nullptr)
        return nullptr;
    auto* browser = dynamic_cast<Browser*>(mSite.GetHardwarePresets()->GetPresetBrowser());
    if (browser == nullptr)
        return nullptr;
    // Made at the first call and kept. The callback reads mOutputs.mSurface when it is called, so
    // a surface that changes later needs no new adaptor. The browser is handed only a bare
    // pointer, and this member keeps the object alive.
    if (!mBrowseHardwareAdaptor)
        mBrowseHardwareAdaptor = std::make_shared<OutputHWBrowseAdaptor>(
            [this] { return mOutputs.mSurface; }, mSite.GetAnnouncer());
    // Set again at each call, because the surface can have come or gone since the last one. With
    // no surface the browser is given null.
    browser->SetBrowseHardware(mOutputs.mSurface != nullptr ? mBrowseHardwareAdaptor.get() : nullptr);
    return browser;
}

// Two failures are told apart here: no browser at all throws, while a browser of another type
// gives null. The binding is done before Start, so the browser already has its adaptor when it
// starts.
HardwareCommands::Browser* HardwareCommands::StartHardwareBrowser()
{
    if (mSite.GetHardwarePresets() == nullptr || mSite.GetHardwarePresets()->GetPresetBrowser() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    Browser* browser = BindBrowseHardware();
    if (browser == nullptr)
        return nullptr;
    browser->Start();
    return browser;
}

// True for a multi preset of a listed host with both parts filled. For example, mode 1, instrument
// 60 and two nonzero parts give true; the same preset with part 2 at 0 gives false.
bool HardwareCommands::IsTwoPartMode() const
{
    if (mSite.GetHardwarePresets() == nullptr)
        return false;
    const JuceNorvaneLib::PresetDataId& current = mSite.GetHardwarePresets()->GetCurrentPresetId();
    return current.mMode == 1 &&
           std::find(kPartHostInstruments.begin(), kPartHostInstruments.end(), current.mInstrument) !=
               kPartHostInstruments.end() &&
           current.mInstrumentPart1 != 0 && current.mInstrumentPart2 != 0;
}

// Matches the id against slot 0's reserved tables and runs the one command that fits. True means
// only that the command was dropped because of its origin. False comes back both after a command
// has run and for an id that is none of these, so a caller cannot read it as "not handled".
bool HardwareCommands::HandleFilterAndPartCommand(ParamId id, const ParamValue& value, std::int32_t origin)
{
    // A table entry can hold kNoParamId for a parameter that does not exist, and without this test
    // such an id would match that entry.
    if (id == kNoParamId)
        return false;
    const ReservedIdTables& tables = mSite.Params().GetReservedTables(0, false);
    const auto vst = [&tables](std::int32_t index) { return tables.mVst[static_cast<std::size_t>(index)]; };
    const auto state = [&tables](std::int32_t index) { return tables.mState[static_cast<std::size_t>(index)]; };
    const bool fromMidi = origin == kOriginMidiController;
    // Read once a command needs it: a data parameter (a screen's text, the controller's name) is
    // none of these commands.
    std::optional<float> read;
    const auto v = [&] { return read ? *read : *(read = value.GetFloat()); };

    if (id == vst(Command::SelectMultiFilter))
    {
        if (mSite.IsCommandOriginIgnored(origin))
            return true;
        Browser* browser = StartHardwareBrowser();
        // On from 0.5 upwards. Only a refused "on" is written back below, since after an "off" the
        // switch already stands where it should.
        const bool on = v() >= 0.5f;
        const bool selected = browser != nullptr && browser->SelectMultiFilter(on);
        // Refused: the switch goes back off.
        if (on && !selected)
        {
            ParamValue off(0.0f);
            mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, off);
        }
        return false;
    }
    if (id == vst(Command::SelectTonedeckMk2Filter))
    {
        if (mSite.IsCommandOriginIgnored(origin))
            return true;
        Browser* browser = StartHardwareBrowser();
        // Turns the normalized value back into a whole number from 0 to 127. For example, 3/127
        // gives 3.02, cut to 3, which is odd and counts as a press; 1.0 gives 128, which the clamp
        // brings down to 127.
        const int k = std::clamp(static_cast<int>(v() * 128.0f), 0, 127);
        // The buttons send odd values when pressed.
        if (k % 2 == 0 || browser == nullptr)
            return false;
        // Read before the validation releases the shift: Shift and a filter button keep the
        // filters in force under that button.
        const bool store = browser->GetHardwareButtons().mShift;
        browser->ValidateSelection(true);
        const IParamReads& params = mSite.Params();
        const std::optional<ParamId> display = params.GetReservedInternalParamId(ReservedInternal::HardwareFilterDisplay, 0);
        // With no display parameter the filter is 0, and PressFilterSnapshotButton does nothing
        // for 0 or less.
        const int filter = display ? mSite.ItemIndexOf(*display, params.GetParamFloatValue(*display)) : 0;
        browser->SelectFilterSnapshot(filter, k);
        PressFilterSnapshotButton(*browser, filter, store);
        return false;
    }
    // The three selectors have consecutive ids. The kNoParamId test keeps a missing first selector
    // from claiming the ids that follow that value, and the range keeps the button index between 0
    // and 2.
    if (const ParamId first = state(ReservedState::ControllerTabSelect1); first != kNoParamId && id >= first && id < first + 3)
    {
        if (!fromMidi)
            return true;
        Browser* browser = StartHardwareBrowser();
        const auto button = static_cast<std::size_t>(id - first);
        if (v() > 0.0f)
            AnnounceForAccessibility(std::string("Select ") + kPartButtonNames[button]);
        // Both movements are stored: a value above 0 marks the button as held, and 0 lets it go.
        // Only the press is announced.
        if (browser != nullptr)
            browser->GetHardwareButtons().mParts[button] = v() > 0.0f;
        return false;
    }
    if (id == state(ReservedState::MapControllerTab))
    {
        if (!fromMidi)
            return true;
        // A press only starts the timer. What the button does is settled later, by
        // OnPartButtonLongPress or by the release handled below, depending on which comes first.
        if (v() > 0.5f)
        {
            mSite.StartTimer(HardwareTimer::PartButtonLongPress);
            return false;
        }
        // The long press has already acted, so this release must not cycle the parts as well. With
        // two parts it takes the screen back to browsing presets.
        if (mPartButtonLongPress)
        {
            if (IsTwoPartMode() && mOutputs.mSurface != nullptr)
            {
                mOutputs.mSurface->GetBrowser().EnterBrowsingPresets();
                mOutputs.mSurface->UpdatePartLEDState();
            }
            // OnPartButtonLongPress returns at once while this flag is set, so leaving it set
            // would block the next long press.
            mPartButtonLongPress = false;
        }
        else if (mOutputs.mControllerName == kRedizerurMk3 && !IsTwoPartMode())
        {
            // One part only: nothing to cycle through, the long press edits it.
            if (mOutputs.mSurface != nullptr && mSite.GetHardwarePresets() != nullptr)
            {
                const JuceNorvaneLib::PresetDataId& current = mSite.GetHardwarePresets()->GetCurrentPresetId();
                const bool onePart = current.mInstrumentPart1 != 0 || current.mInstrumentPart2 != 0;
                mOutputs.mSurface->WriteScreenText(std::string(onePart ? "Single part" : "No Part") +
                                                      "\nLong press to edit",
                                                  true);
            }
        }
        else
            CyclePartControl();
        // Reached on release alone, after a short or a long press. A timer left running could
        // report a long press for a button no longer held.
        mSite.StopTimer(HardwareTimer::PartButtonLongPress);
        return false;
    }
    if (id == vst(Command::ActiveFilterPreset))
    {
        if (mSite.IsCommandOriginIgnored(origin))
            return true;
        Browser* browser = StartHardwareBrowser();
        // Stored for press and release alike, so the flag follows the button; only the press goes
        // on to validate the selection.
        mActiveFilterPreset = v() >= 0.5f;
        if (!mActiveFilterPreset || browser == nullptr)
            return false;
        const JuceNorvaneLib::PresetDataId validated = browser->ValidateSelection(true);
        // The adaptor exists here because a non-null browser means BindBrowseHardware went through
        // to its end. An empty name leaves the screen as it is.
        if (mOutputs.mSurface != nullptr && !validated.mName.empty())
            mBrowseHardwareAdaptor->ShowPreset(validated);
        return false;
    }
    if (id == vst(Command::ActiveFilterCategory))
    {
        if (mSite.IsCommandOriginIgnored(origin))
            return true;
        Browser* browser = StartHardwareBrowser();
        mActiveFilterCategory = v() >= 0.5f;
        if (!mActiveFilterCategory || browser == nullptr)
            return false;
        browser->SelectNextFilterCategory();
        // These parameters are null only together with the presets, and the browser tested above
        // was reached through those presets.
        mSite.GetHardwareFilterParams()->SetHardwareFilterDisplay(0.0f);
        return false;
    }
    return false;
}

// Moves to the next page for a short press, and for a long press that does not open part editing.
// With two parts the page goes through the browser and the tab parameter; otherwise the site
// changes the macro page.
void HardwareCommands::CyclePartControl()
{
    const std::optional<ParamId> tab = mSite.Params().GetReservedStateParamId(ReservedState::MapControllerTab, 0);
    if (mSite.GetHardwarePresets() == nullptr || !tab)
        return;
    const std::uint32_t current = mSite.GetMacroPage();
    const JuceNorvaneLib::PresetDataId& preset = mSite.GetHardwarePresets()->GetCurrentPresetId();
    // Walks 0, 1, 2 and back to 0: from page 2, (2 + 1) % 3 gives 0.
    std::uint32_t next = (current + 1) % 3;
    // A multi preset whose first part is empty can only go to that part.
    if (preset.mMode == 1 && preset.mInstrumentPart1 == 0)
        next = 1;
    else if (mOutputs.mSurface != nullptr && mOutputs.mControllerName == kRedizerurMk3)
    {
        TDE3Browser& machine = mOutputs.mSurface->GetBrowser();
        // While a part is being added or replaced, the screen stays in that state instead of
        // following the page.
        if (machine.GetCurrentId() != TDE3Browser::kAddingOrReplacingPart)
        {
            if (next != 0)
                machine.EnterControllingPart();
            else
                machine.EnterBrowsingPresets();
        }
    }
    if (IsTwoPartMode())
    {
        // Any answer but 0 from the veto ends the call before the part page and the tab parameter
        // are changed.
        Browser* browser = StartHardwareBrowser();
        if (browser == nullptr || browser->VetoPartButton(static_cast<int>(current)) != 0)
            return;
        browser->SetHardwarePartPage(static_cast<int>(next));
        // The three pages are spread in thirds over the normalized range: page 1 is sent as about
        // 0.333 and page 2 as about 0.667.
        ParamValue page(static_cast<float>(next) * 0.33333334f);
        mSite.Changes().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *tab, page);
        return;
    }
    mSite.SelectMacroPageFromHardware(current, next);
}

// Acts once for each hold: the flag turns away repeated calls until the release clears it. It also
// tells that release that the press has been dealt with.
void HardwareCommands::OnPartButtonLongPress()
{
    if (mPartButtonLongPress)
        return;
    mPartButtonLongPress = true;
    if (IsTwoPartMode() && mOutputs.mSurface != nullptr && mOutputs.mControllerName == kRedizerurMk3)
    {
        mOutputs.mSurface->GetBrowser().EnterEditingParts();
        mOutputs.mSurface->UpdatePartLEDState();
        return;
    }
    CyclePartControl();
}

// Only looks: unlike the commands, it neither binds nor starts the browser, and it answers false
// when there is none.
bool HardwareCommands::IsHardwareShiftHeld() const
{
    const IHardwarePresets* presets = mSite.GetHardwarePresets();
    const auto* browser = presets != nullptr ? dynamic_cast<const Browser*>(presets->GetPresetBrowser()) : nullptr;
    return browser != nullptr && browser->GetHardwareButtons().mShift;
}

void HardwareCommands::CopyControllerFlagsToBrowser()
{
    if (mSite.GetHardwarePresets() == nullptr || mOutputs.mPort == nullptr)
        return;
    auto* browser = dynamic_cast<Browser*>(mSite.GetHardwarePresets()->GetPresetBrowser());
    if (browser == nullptr)
        return;
    const std::string& name = mOutputs.mControllerName;
    // With no controller named the flags are 0 and the call goes on, so the browser is given empty
    // capabilities rather than keeping those of an earlier controller.
    const std::uint64_t flags = name.empty() ? 0 : mOutputs.mPort->FindController(name).mFlags;
    // The definition's flags carry the browsing features bit for bit; the "no leave at start"
    // definition flag is not among the ones a controller passes on. The other browsing flags have
    // nothing to change in this browser: "dont_display_like_animation" is read from the definition
    // by the hardware manager itself, this browser's lists have no "All" entry that
    // "include_all_type_subtype" (only on the controller or not) would add, and
    // "singleinstance_link" decides only whether a port that cannot be opened is announced
    // (TryOpenMidiPort).
    constexpr std::uint64_t kBrowsingFlags = ControllerFlags::CanSelectFilteringMode | ControllerFlags::LockInCategory |
                                             ControllerFlags::AddBackButtonInCategory |
                                             ControllerFlags::SelectFirstPresetOnCategoryChange;
    browser->SetBrowseCapabilities(JuceNorvaneLib::BrowseCapabilities::FromDefinition(flags & kBrowsingFlags, 0));
    // The mode is set to 0 while Shift is held and to 1 otherwise, and is left alone for a
    // controller that cannot choose it.
    if ((flags & ControllerFlags::CanSelectFilteringMode) != 0)
        mSite.GetHardwareFilterParams()->SetHardwareFilterMode(browser->GetHardwareButtons().mShift ? 0.0f : 1.0f);
}

// A button with nothing kept stores the active filters, and a later press brings them back; store
// forces a new save over the old one. For example, the first press on filter 2 saves and the
// second recalls.
void HardwareCommands::PressFilterSnapshotButton(Browser& browser, int filter, bool store)
{
    using ActiveFilters = JuceNorvaneLib::Browser::ActiveFiltersModel;
    if (filter <= 0)
        return;
    const auto kept = mFilterSnapshots.find(filter);
    if (store || kept == mFilterSnapshots.end())
    {
        std::vector<std::pair<int, std::string>> snapshot;
        for (const ActiveFilters::Entry& entry : browser.GetActiveFilters().GetEntries())
            snapshot.emplace_back(static_cast<int>(entry.mCategory), entry.mValue);
        // An empty set is not kept, so the button's next press stores again instead of clearing
        // the filters.
        if (snapshot.empty())
            mFilterSnapshots.erase(filter);
        else
            mFilterSnapshots[filter] = std::move(snapshot);
        return;
    }
    // Copied: choosing the filters refreshes the views, which may press a button again.
    const std::vector<std::pair<int, std::string>> snapshot = kept->second;
    browser.ClearFilters(false);
    for (const auto& [kind, name] : snapshot)
    {
        const ActiveFilters::Entry entry =
            ActiveFilters::MakeEntry(static_cast<ActiveFilters::Kind>(kind), name, browser);
        // Toggle flips the state, so an entry that is already active must be skipped or it would
        // be switched off.
        if (!entry.IsActive())
            entry.Toggle();
    }
    // Run after the last entry is set, so that the list is filtered by the whole snapshot.
    browser.filterPresetList(true, true);
}

} // namespace Norvane::WrapperLib
