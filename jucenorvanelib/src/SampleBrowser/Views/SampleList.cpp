/*
 * Lists the matching files of one folder as equal rows and passes what the user does with them to
 * an owner. RefreshItems creates the rows, LayoutItems stacks them, and the separators are then
 * drawn from the rows' bounds. Selecting, choosing, deleting and the Left key end in a call to
 * mOwner; without an owner those calls are skipped. The list does not mark the current row itself
 * when one is selected: the keys and the separators read the selection the list holds.
 */
#include "SampleBrowser/Views/SampleList.h"

#include "SampleBrowser/Views/FolderEntries.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "PresetFolderNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// Lower-cases both the wildcard and the file extensions, which makes their comparison ignore case.
// The unsigned char matters: std::tolower is undefined for the negative values a plain char can
// hold.
std::string LowerCopyOfText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

SampleList::SampleList(const std::string& name, float itemHeight, std::vector<std::string> extensions)
    : SampleBrowserList(name), mItemHeight(itemHeight), mExtensions(std::move(extensions))
{
    setWantsKeyboardFocus(false);
    // The rows of this list carry no icon unless the description asks for one.
    mStyle.displayIcon = false;
}

// Drops each '*', then cuts at each ';'. The result has at least one element, as an empty wildcard
// gives one empty piece. Spaces are kept, so patterns are to be separated by ';' alone.
std::vector<std::string> SampleList::ExtensionsOfWildcard(const std::string& wildcard)
{
    std::string text;
    for (char c : wildcard)
        if (c != '*')
            text.push_back(c);
    text = LowerCopyOfText(text);
    std::vector<std::string> extensions;
    for (std::size_t start = 0;;)
    {
        const std::size_t end = text.find(';', start);
        // For the last piece end is npos, and substr cuts the oversized length at the end of the
        // text. After a trailing ';' start equals the text's size, which substr still allows and
        // answers with an empty piece.
        extensions.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return extensions;
        start = end + 1;
    }
}

std::unique_ptr<SampleList> SampleList::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes own(node, shared, true);
    auto list = std::make_unique<SampleList>(name, static_cast<float>(own.Number("item-height", 30.0)),
                                             ExtensionsOfWildcard(own.Text("wildcard", SampleFileWildcard)));
    list->ReadCommonAttributes(node, shared);
    return list;
}

// Only the last extension counts, so loop.old.WAV is compared as .wav. A file named just .wav has
// no extension for std::filesystem and matches only an empty piece.
bool SampleList::HasAcceptedExtension(const std::string& path) const
{
    const std::string extension = LowerCopyOfText(fs::path(path).extension().string());
    return std::find(mExtensions.begin(), mExtensions.end(), extension) != mExtensions.end();
}

void SampleList::RefreshItems(bool itemsProtected, bool addRootEntry)
{
    std::vector<std::string> paths;
    for (std::string& path : ListFolder(mRootFolder).mFiles)
        if (HasAcceptedExtension(path))
            paths.push_back(std::move(path));
    // The root entry is added before the files and even when there are none. Its name is the
    // label, not a path.
    if (addRootEntry)
        AddItem(mRootEntryLabel, KindOf(true, false, true, false), false);
    for (const std::string& path : paths)
        AddItem(path, KindOf(itemsProtected, false, false, false), true);
}

int SampleList::LayoutItems()
{
    mStyle.showExtension = false;
    // The height is truncated once and then multiplied, so the rows touch without rounding gaps.
    // At scale 1.25 and height 30 each row is 37 high, row 2 starts at 74, and three rows return
    // 148, one row more than they fill.
    const int h = static_cast<int>(GetScale() * mItemHeight);
    const int rowWidth = static_cast<int>(0.969 * getWidth());
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, static_cast<int>(i) * h, rowWidth, h);
        mItems[i]->ApplyStyle(mStyle);
    }
    return static_cast<int>(mItems.size() + 1) * h;
}

void SampleList::SelectItem(NewSampleBrowserItem* item, bool /*notify*/)
{
    if (item == nullptr)
        return;
    // The owner marks the current row: it knows whether the choice was taken.
    if (mOwner != nullptr)
        mOwner->OnSampleSelected(item->getName().toStdString(), item->IsDefault());
    ScrollToItem(*item);
    TakeFocusForSelection();
}

// Left and Return are consumed even when there is no owner or no selection to act on; other keys
// go to the base list's movement.
bool SampleList::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        if (mOwner != nullptr)
            mOwner->OnLeftKeyPressed(key);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::returnKey))
    {
        if (mSelectedIndex != kNoSelection && mOwner != nullptr)
            mOwner->OnSampleChosen(mSelectedName);
        return true;
    }
    return MoveByKey(key);
}

void SampleList::OnItemDoubleClicked(NewSampleBrowserItem* item)
{
    if (item != nullptr && mOwner != nullptr)
        mOwner->OnSampleChosen(item->getName().toStdString());
}

// Neither the file nor the row is removed here: both are left to the owner.
void SampleList::RemoveItem(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->RemoveSample(name);
}

std::string SampleList::GetDeleteConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    // The name is shown without folder and extension: /S/User/kick.wav appears as kick.
    return "Are you sure you want to delete " + t + " " + fs::path(name).stem().string() +
           " ? This will affect all presets using this " + t + ".\nIf this " + t +
           " was used in the current preset, it will be removed as well.";
}

juce::Colour SampleList::GetSeparatorColour(std::size_t index) const
{
    const bool framesCurrent = mSelectedIndex != kNoSelection &&
                               (index == mSelectedIndex || (index > 0 && index - 1 == mSelectedIndex));
    return framesCurrent ? mStyle.selectedTextColour
                         : juce::Colour((mStyle.textColour.getARGB() & 0x00FFFFFFu) | 0x1A000000u);
}

void SampleList::paintOverChildren(juce::Graphics& g)
{
    PaintSeparators(g);
    SmartComponent::paintOverChildren(g);
}

void SampleList::PaintSeparators(juce::Graphics& g) const
{
    if (mItems.empty())
        return;
    // The list's border thickness, at least one pixel, so the current row is framed in any look.
    const int t = std::max(static_cast<int>(mStyle.borderThickness), 1);
    // Three rows need four lines: the extra pass reuses the last row and draws at its bottom edge.
    // The empty check above matters here, since size() - 1 would wrap.
    for (std::size_t i = 0; i <= mItems.size(); ++i)
    {
        const NewSampleBrowserItem& row = *mItems[std::min(i, mItems.size() - 1)];
        g.setColour(GetSeparatorColour(i));
        g.fillRect(row.getX(), i < mItems.size() ? row.getY() : row.getBottom(), row.getWidth(), t);
    }
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
