/*
 * Passes what the browse tree wants shown on to the hardware output manager, translating browsing
 * states and preset ids into the hardware's own structures. The manager is fetched from the
 * controller inside each call that needs it and is never kept, so a null check precedes each use.
 * Some different requests end in the same refresh of the manager.
 */
#include "VST3/OutputHWBrowseAdaptor.h"

#include "MidiOut/OutputHWManager.h"
#include "Preset/PresetData.h"
#include "VST3/BaseController.h"

namespace Norvane::WrapperLib {

HardwareFilterInfo OutputHWBrowseAdaptor::ToFilterInfo(const JuceNorvaneLib::BrowseDisplayInfo& info)
{
    HardwareFilterInfo lines;
    // The extra text goes directly in front of the item text with no separator: "A" and "Bass"
    // give "ABass".
    lines.mLabel = info.mExtraText + info.mItemText;
    lines.mHeader = info.mCategoryText;
    lines.mSelected = info.mIsLoadedPreset;
    lines.mIsResult = info.mIsResult;
    return lines;
}

void OutputHWBrowseAdaptor::ShowCurrentPreset(bool flag)
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->RefreshPresetScreen(flag);
}

void OutputHWBrowseAdaptor::SelectPart(int part)
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->SelectPartForBrowsing(part);
}

void OutputHWBrowseAdaptor::RefreshParts()
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->UpdatePartLEDState();
}

void OutputHWBrowseAdaptor::RefreshBrowser()
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->RefreshHardwareDisplay(false);
}

void OutputHWBrowseAdaptor::ShowPreset(const JuceNorvaneLib::PresetDataId& id)
{
    OutputHWManager* manager = mController.GetOutputHWManager();
    // An id without a name counts as no preset, and the screen keeps what it shows.
    if (manager == nullptr || id.mName.empty())
        return;
    // The id carries no file path, so mPath is left as the structure initialises it.
    HardwarePreset preset;
    preset.mName = id.mName;
    preset.mBank = id.mBank;
    preset.mTypeName = id.mType;
    preset.mSubtypeName = id.mSubtype;
    preset.mInstrument = id.mInstrument;
    preset.mLiked = id.mIsFavorite;
    manager->UpdateShownPreset(preset, false, false);
}

void OutputHWBrowseAdaptor::ShowBrowseDisplay(const JuceNorvaneLib::BrowseDisplayInfo& info)
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->ShowFilter(ToFilterInfo(info));
}

void OutputHWBrowseAdaptor::PresetListShown()
{
    // The same refresh as ShowCurrentPreset(true).
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->RefreshPresetScreen(true);
}

void OutputHWBrowseAdaptor::RefreshFilterDisplay()
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->RefreshHardwareDisplay(false);
}

void OutputHWBrowseAdaptor::Announce(const std::string& text)
{
    // This goes to the controller itself and not to the hardware manager, so text is announced
    // even when there is no manager.
    mController.AnnounceForAccessibility(text);
}

void OutputHWBrowseAdaptor::ShowLikedMode(bool on)
{
    if (OutputHWManager* manager = mController.GetOutputHWManager())
        manager->SetLikedMode(on);
}

bool OutputHWBrowseAdaptor::IsThirdGenerationKeyboard() const
{
    const OutputHWManager* manager = mController.GetOutputHWManager();
    // Without a manager the answer is false, the same as for a keyboard of another kind.
    return manager != nullptr && manager->IsTDE3();
}

} // namespace Norvane::WrapperLib
