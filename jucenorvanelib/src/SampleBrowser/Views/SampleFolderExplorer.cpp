/*
 * Shows a folder as a tree kept in one flat row list: mItems holds the visible rows in display
 * order, and each row's mUserData is its depth. Opening a folder inserts its content right after
 * its row, and closing it removes the deeper rows that follow. SelectItem drives both, for clicks
 * and keys alike, and records the last chain of folders in mOpenPath. RefreshItems builds the top
 * level and then replays that chain. mCursor is the row the keys act on; it stays -1 until a row
 * has been selected.
 */
#include "SampleBrowser/Views/SampleFolderExplorer.h"

#include "SampleBrowser/Views/FolderEntries.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

SampleFolderExplorer::SampleFolderExplorer(const std::string& name, std::vector<std::string> extensions,
                                           const Options& options, float folderIndent)
    : NewSampleList(name, std::move(extensions), options), mFolderIndent(folderIndent)
{
}

std::unique_ptr<SampleFolderExplorer> SampleFolderExplorer::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const float indent = static_cast<float>(Widgets::NodeAttributes(node, shared, true).Number("folder-item-offsetx", 20.0));
    auto explorer = std::make_unique<SampleFolderExplorer>(name, WildcardExtensions(node, shared),
                                                           OptionsOf(node, shared), indent);
    explorer->ReadStyleAndType(node, shared);
    return explorer;
}

// The rows take consecutive places from index on, folders before files, so the rows already at
// index and below move down. Within each group the order is the one ListFolder gave.
std::size_t SampleFolderExplorer::AddFolderRows(const std::string& folder, std::size_t index, std::uint64_t depth,
                                                bool factory)
{
    FolderEntries entries = ListFolder(folder);
    std::vector<std::string>& folders = entries.mFolders;
    std::vector<std::string> files;
    for (std::string& path : entries.mFiles)
        if (HasAcceptedExtension(path))
            files.push_back(std::move(path));
    std::size_t at = index;
    for (const auto* group : {&folders, &files})
        for (const std::string& path : *group)
        {
            // Both groups share one loop body, so the address of the group tells which kind of row
            // this is.
            const bool isFolder = group == &folders;
            NewSampleBrowserItem& row =
                AddItem(path, ItemKind{factory, !mExplorerRows, false, isFolder, mExplorerRows}, true, at++);
            // Close finds a folder's content by this depth and LayoutItems indents by it, so each
            // row needs it.
            row.mUserData = depth;
        }
    return at - index;
}

// The content goes in one level deeper: a folder at row 2 with depth 0 gets its first child at row
// 3 with depth 1. The row reference outlives the insertion because mItems holds pointers, not the
// rows themselves.
void SampleFolderExplorer::Open(std::size_t index)
{
    NewSampleBrowserItem& row = *mItems[index];
    row.SetOpen(true);
    AddFolderRows(row.getName().toStdString(), index + 1, row.mUserData + 1, false);
}

// A folder's content is the unbroken run of deeper rows after it, however many sub-folders are
// open inside. With depths 0, 1, 2, 1, 0, closing row 0 stops at row 4 and removes rows 1 to 3.
void SampleFolderExplorer::Close(std::size_t index)
{
    NewSampleBrowserItem& row = *mItems[index];
    std::size_t end = index + 1;
    while (end < mItems.size() && mItems[end]->mUserData > row.mUserData)
        ++end;
    RemoveItems(index + 1, end);
    row.SetOpen(false);
}

void SampleFolderExplorer::RefreshItems(bool factory, bool /*addNone*/)
{
    AddFolderRows(mRootFolder, 0, 0, factory);
    // The remembered chain opens level after level: the rows an opening inserts are visited next.
    std::size_t k = 0;
    // The size is read again on each pass because Open makes the list grow. With a chain of Drums,
    // Kicks, the Drums row opens first, and its children then follow at i + 1, where Kicks is
    // looked for.
    for (std::size_t i = 0; i < mItems.size() && k < mOpenPath.size(); ++i)
    {
        NewSampleBrowserItem& row = *mItems[i];
        if (row.IsFolder() && fs::path(row.getName().toStdString()).filename().string() == mOpenPath[k])
        {
            Open(i);
            ++k;
        }
    }
}

int SampleFolderExplorer::LayoutItems()
{
    // Set before the rows are styled below, so this list overrides whatever the style held.
    mStyle.showExtension = false;
    const float scale = mStyle.scale;
    const float height = scale * mStyle.itemHeight;
    const int gap = mStyle.itemPaddingY >= 0.0f ? static_cast<int>(scale * mStyle.itemPaddingY) : 0;
    // A negative padding counts as not given: the gap then becomes 0 and the inset 3.1 % of the
    // width. At a width of 300 that inset is 9 pixels, so a row of depth 2 with an indent of 20
    // starts at x 40 and is 251 wide.
    const float inset = mStyle.itemPaddingX >= 0.0f ? scale * mStyle.itemPaddingX : 0.031f * getWidth();
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        NewSampleBrowserItem& row = *mItems[i];
        const int x = static_cast<int>(static_cast<float>(row.mUserData) * mFolderIndent);
        // Deep rows in a narrow list would get a negative width, hence the floor of 0.
        row.setBounds(x, static_cast<int>(i * (height + gap)), std::max(getWidth() - (static_cast<int>(inset) + x), 0),
                      static_cast<int>(height));
        row.ApplyStyle(mStyle);
    }
    return static_cast<int>(height * static_cast<float>(mItems.size() + 1));
}

// A file row is handed to the base list; a folder row toggles. Both move the cursor first. The row
// is found again by its name, which is its full path, and a name not in the list changes nothing.
void SampleFolderExplorer::SelectItem(NewSampleBrowserItem* item, bool notify)
{
    if (item == nullptr)
        return;
    const std::string name = item->getName().toStdString();
    std::size_t index = mItems.size();
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->getName().toStdString() == name)
        {
            index = i;
            break;
        }
    if (index == mItems.size())
        return;
    mCursor = static_cast<std::int64_t>(index);
    if (!item->IsFolder())
    {
        NewSampleList::SelectItem(item, notify);
        return;
    }
    // The chain of open folders, compared element by element below the root, so that a root
    // with or without a trailing separator, and one-character folder names, are all kept.
    mOpenPath.clear();
    // With the root /S, the folder /S/Drums/Kicks gives Drums, Kicks. Only this latest chain is
    // remembered: other branches may stay open on screen, but a rebuild does not open them again.
    for (const fs::path& element : fs::path(name).lexically_relative(mRootFolder))
        if (const std::string text = element.string(); !text.empty() && text != "." && text != "..")
            mOpenPath.push_back(text);
    // Closing drops the last name, so the parents stay in the chain: Drums, Kicks becomes Drums.
    if (mItems[index]->IsOpen())
    {
        if (!mOpenPath.empty())
            mOpenPath.pop_back();
        Close(index);
    }
    else
        Open(index);
    // LayoutItems already places the rows while the new height is computed, and setBounds calls
    // resized at once when the size changes. The flag is therefore up for the whole statement.
    mSuspendLayout = true;
    setBounds(getX(), getY(), getWidth(), LayoutItems());
    mSuspendLayout = false;
    if (!hasKeyboardFocus(false))
    {
        // JUCE gives the focus only to a component that wants it, so this must come before the
        // grab.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void SampleFolderExplorer::ChooseSelectedFile(bool notify, bool selected)
{
    // An index outside the list falls back to the first row, and the second check catches an empty
    // list.
    std::uint64_t chosen = GetSelectedIndex(false);
    if (chosen >= mItems.size())
        chosen = 0;
    if (chosen >= mItems.size())
        return;
    SelectItem(mItems[chosen].get(), notify);
    // Toggling a folder changes only the rows after it, so chosen still names the same row here.
    SetSelectedIndex(chosen, selected);
}

// Moves the highlighted border from the previous row to the cursor row. When the cursor has not
// moved, the borders stay and the row is only scrolled into view and repainted.
void SampleFolderExplorer::MoveCursorLook(std::int64_t previous)
{
    if (previous != mCursor)
    {
        if (NewSampleBrowserItem* old = GetItem(static_cast<std::size_t>(previous)))
            old->SetBorderColour(mStyle.borderColour);
        if (NewSampleBrowserItem* now = GetItem(static_cast<std::size_t>(mCursor)))
            now->SetBorderColour(mStyle.selectedBorderColour);
    }
    if (NewSampleBrowserItem* now = GetItem(static_cast<std::size_t>(mCursor)))
    {
        ScrollToItem(*now);
        now->repaint();
    }
}

bool SampleFolderExplorer::keyPressed(const juce::KeyPress& key)
{
    // Without a valid cursor the key is not consumed, so JUCE offers it to the parent components.
    if (mCursor < 0 || static_cast<std::size_t>(mCursor) >= mItems.size())
        return false;
    const std::int64_t previous = mCursor;
    NewSampleBrowserItem* row = mItems[static_cast<std::size_t>(mCursor)].get();
    // Only a file is cued; on a folder the cursor just moves. It takes the index after the step,
    // as the callers change mCursor in the argument.
    const auto cue = [this](std::int64_t index) {
        NewSampleBrowserItem& moved = *mItems[static_cast<std::size_t>(index)];
        if (!moved.IsFolder() && mOwner != nullptr)
            mOwner->OnSampleCued(moved.getName().toStdString(), moved.mUserData);
    };
    if (key.isKeyCode(juce::KeyPress::returnKey))
    {
        if (row->IsFolder())
            SelectItem(row, true);
        else
            ChooseSelectedFile(true, true);
    }
    else if (key.isKeyCode(juce::KeyPress::upKey))
    {
        if (mCursor > 0)
            cue(--mCursor);
    }
    else if (key.isKeyCode(juce::KeyPress::downKey))
    {
        if (static_cast<std::size_t>(mCursor) + 1 < mItems.size())
            cue(++mCursor);
    }
    else if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        // At the top level Left leaves the list, even from an open folder. Deeper down it closes
        // an open folder, and on a file or a closed folder the key is consumed without effect.
        if (row->mUserData == 0)
        {
            if (mOwner != nullptr)
                mOwner->FocusBankList();
        }
        else if (row->IsFolder() && row->IsOpen())
            SelectItem(row, true);
    }
    else if (key.isKeyCode(juce::KeyPress::rightKey))
    {
        if (row->IsFolder() && !row->IsOpen())
            SelectItem(row, true);
        else if (!row->IsFolder())
            ChooseSelectedFile(false, false);
    }
    else
        return false;
    MoveCursorLook(previous);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
