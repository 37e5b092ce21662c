/*
 * Gives the first browser's two lists their shared row marking, click reporting and keyboard
 * movement. Clicks and keys both end in SelectItem of the base list, while SetCurrentItem only
 * marks rows to follow a value set elsewhere. The selected name and index kept by the base are the
 * state they share.
 */
#include "SampleBrowser/Views/SampleBrowserList.h"

#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "PresetFolderNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// For "Drums/Kick.01.wav" this gives "Kick.01.wav" with extensions shown and "Kick.01" without:
// the folder and at most one extension go.
std::string ShownNameOfRow(const std::string& name, bool showExtension)
{
    const std::filesystem::path path(name);
    return (showExtension ? path.filename() : path.stem()).string();
}

} // namespace

SampleBrowserList::SampleBrowserList(const std::string& name) : NewSampleBrowserList(name)
{
    RegisterSignal("IsAdditionalElementClick", DeclarativeUI::SignatureOf<void(int)>, &mAdditionalElementClick);
}

void SampleBrowserList::ReadCommonAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    ReadListAttributes(node, shared);
    mSampleType = Widgets::NodeAttributes(node, shared, true).Text(SampleTypeAttr, "sample");
}

ItemKind SampleBrowserList::KindOf(bool isProtected, bool withLogo, bool rootEntry, bool folder)
{
    return ItemKind{isProtected, withLogo, rootEntry, folder, false, true};
}

void SampleBrowserList::SetCurrentItem(const std::string& name)
{
    if (name.empty())
    {
        ClearSelection();
        repaint();
        return;
    }
    // The loaded sample is named by its stem: one extension off, as the rows show it.
    MarkRowsShownAs(name, [this](const std::string& rowName) { return ShownNameOfRow(rowName, mStyle.showExtension); });
}

void SampleBrowserList::OnItemClicked(NewSampleBrowserItem* item)
{
    if (item == nullptr)
        return;
    const std::string name = item->getName().toStdString();
    // Clicking the row already selected neither emits the signal nor chooses it again.
    if (name == mSelectedName)
        return;
    if (!name.empty())
        mAdditionalElementClick(name == mAdditionalElementName ? 1 : 0);
    SelectItem(item, true);
}

// Returns true when the key is consumed, even if the selection stays. With 5 rows, Down on row 4
// gives (4 + 1) % 5 = 0.
bool SampleBrowserList::MoveByKey(const juce::KeyPress& key)
{
    const bool down = key.isKeyCode(juce::KeyPress::downKey);
    if (!down && !key.isKeyCode(juce::KeyPress::upKey))
        return false;
    const std::size_t n = mItems.size();
    std::size_t target = 0;
    // An empty list always enters this branch, so the modulo below never divides by zero.
    if (mSelectedIndex == kNoSelection || mSelectedIndex >= n)
    {
        if (n == 0)
            return true;
    }
    else if (down)
        target = (static_cast<std::size_t>(mSelectedIndex) + 1) % n;
    else if (mSelectedIndex == 0)
        return true;
    else
        target = static_cast<std::size_t>(mSelectedIndex) - 1;
    SelectItem(mItems[target].get(), true);
    mSelectedIndex = target;
    return true;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
