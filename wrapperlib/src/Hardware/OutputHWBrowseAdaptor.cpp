/*
 * Turns the browser's calls into calls on the hardware surface. Each surface call first asks
 * mCurrentManager for the surface and uses the answer within that call only. Browse records are
 * copied into the surface's own structures, HardwareFilterInfo and HardwarePreset, before they are
 * handed over.
 */
#include "Hardware/OutputHWBrowseAdaptor.h"

#include "MidiOut/IHardwareSurface.h"
#include "Preset/IPresetController.h"
#include "Preset/PresetData.h"

namespace Norvane::WrapperLib {

HardwareFilterInfo OutputHWBrowseAdaptor::ToFilterInfo(const JuceNorvaneLib::BrowseDisplayInfo& info)
{
    HardwareFilterInfo lines;
    // The extra text goes straight in front of the item text with no separator, so any space
    // between them has to be part of it: "* " and "Bass" give "* Bass".
    lines.mLabel = info.mExtraText + info.mItemText;
    lines.mHeader = info.mCategoryText;
    lines.mSelected = info.mIsLoadedPreset;
    lines.mIsResult = info.mIsResult;
    return lines;
}

void OutputHWBrowseAdaptor::ShowCurrentPreset(bool flag)
{
    if (IHardwareSurface* manager = mCurrentManager())
        manager->RefreshPresetScreen(flag);
}

void OutputHWBrowseAdaptor::SelectPart(int part)
{
    if (IHardwareSurface* manager = mCurrentManager())
        manager->SelectPartForBrowsing(part);
}

void OutputHWBrowseAdaptor::RefreshParts()
{
    if (IHardwareSurface* manager = mCurrentManager())
        manager->UpdatePartLEDState();
}

void OutputHWBrowseAdaptor::RefreshBrowser()
{
    if (IHardwareSurface* manager = mCurrentManager())
        manager->RefreshHardwareDisplay(false);
}

void OutputHWBrowseAdaptor::ShowPreset(const JuceNorvaneLib::PresetDataId& id)
{
    IHardwareSurface* manager = mCurrentManager();
    // An empty name counts as no preset: the surface is not called at all, rather than sent a
    // blank one.
    if (manager == nullptr || id.mName.empty())
        return;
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
    if (IHardwareSurface* manager = mCurrentManager())
        manager->ShowFilter(ToFilterInfo(info));
}

void OutputHWBrowseAdaptor::PresetListShown()
{
    // The same surface call as ShowCurrentPreset(true) makes.
    if (IHardwareSurface* manager = mCurrentManager())
        manager->RefreshPresetScreen(true);
}

void OutputHWBrowseAdaptor::RefreshFilterDisplay()
{
    if (IHardwareSurface* manager = mCurrentManager())
        manager->RefreshHardwareDisplay(false);
}

void OutputHWBrowseAdaptor::Announce(const std::string& text)
{
    mAnnouncer.AnnounceForAccessibility(text);
}

void OutputHWBrowseAdaptor::ShowLikedMode(bool on)
{
    if (IHardwareSurface* manager = mCurrentManager())
        manager->SetLikedMode(on);
}

bool OutputHWBrowseAdaptor::IsThirdGenerationKeyboard() const
{
    const IHardwareSurface* manager = mCurrentManager();
    // False also when there is no surface, so it does not prove that another keyboard is
    // connected.
    return manager != nullptr && manager->IsTDE3();
}

} // namespace Norvane::WrapperLib
