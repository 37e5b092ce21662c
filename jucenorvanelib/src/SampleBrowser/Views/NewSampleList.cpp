/*
 * Lists the files of the root folder whose extension is accepted, and passes the user's choices on
 * to mOwner. Each file row is named by its path, and that name identifies the sample in the calls
 * to the owner. Two positions are kept side by side: the chosen row and the cued row, which the
 * arrow keys move. SelectItem tells the owner and scrolls but does not recolour rows; that happens
 * in SelectItemByName. Files that cannot be read stay visible, marked as damaged, and are not
 * passed on by SelectItem.
 */
#include "SampleBrowser/Views/NewSampleList.h"

#include "AudioFile/SoundFile.h"
#include "SampleBrowser/Views/FolderEntries.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "PresetFolderNames.h"

#include <CLog.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// The result keeps its dot: "Kick.WAV" gives ".wav", and a name without an extension gives an
// empty string. The unsigned char parameter matters because std::tolower is undefined for negative
// values.
std::string LowerExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Why an audio file cannot be played, for the kinds the sound file reader knows; empty when it can
// (or when the kind is one the instrument reads by other means).
std::string DamageOf(const std::string& path)
{
    static const std::vector<std::string> kReadable{".wav", ".aif", ".aiff", ".flac", ".ogg"};
    // Kinds outside the list are reported as undamaged without being opened.
    if (std::find(kReadable.begin(), kReadable.end(), LowerExtension(path)) == kReadable.end())
        return {};
    SoundFile file;
    // An empty result means playable, so a failure without a text of its own needs this
    // substitute. Each listed file is opened once per refresh, which makes large folders slower to
    // show.
    if (!file.Open(path))
        return file.ErrorText().empty() ? std::string("not a readable audio file") : file.ErrorText();
    return {};
}

} // namespace

NewSampleList::NewSampleList(const std::string& name, std::vector<std::string> extensions, const Options& options)
    : NewSampleBrowserList(name), mExtensions(std::move(extensions)), mOptions(options)
{
    // The list takes the focus only through TakeFocusForSelection, after a row was chosen.
    setWantsKeyboardFocus(false);
}

// "*.WAV;*.aif" first becomes ".wav;.aif", then splits into ".wav" and ".aif". Spaces are kept, so
// entries have to be separated by semicolons alone.
std::vector<std::string> NewSampleList::ExtensionsOf(const std::string& wildcard)
{
    std::string text;
    for (char c : wildcard)
        if (c != '*')
            text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::vector<std::string> extensions;
    std::size_t start = 0;
    while (start <= text.size())
    {
        // When no semicolon is left, find gives npos; taking the text size instead yields the last
        // piece and lets start = end + 1 pass the end. Adding 1 to npos would wrap to 0 and the
        // loop would never finish.
        const std::size_t end = std::min(text.find(';', start), text.size());
        // Skips empty pieces, such as those from a doubled or trailing semicolon.
        if (end > start)
            extensions.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return extensions;
}

NewSampleList::Options NewSampleList::OptionsOf(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes styled(node, shared);
    Options options;
    options.mUseCueItem = styled.Bool("use-cue-item", false);
    options.mHighlightLastLine = styled.Bool("highlight-last-line", true);
    options.mCloseOnItemDoubleClick = styled.Bool("close-on-item-double-click", false);
    return options;
}

std::vector<std::string> NewSampleList::WildcardExtensions(const rapidxml::xml_node<>& node,
                                                           DeclarativeUI::SShared& shared)
{
    return ExtensionsOf(Widgets::NodeAttributes(node, shared, true).Text("wildcard", SampleFileWildcard));
}

void NewSampleList::ReadStyleAndType(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    ReadListAttributes(node, shared);
    // Checked after the attributes are read, so it fills in for a height that is still zero; rows
    // would otherwise have no height at all.
    if (mStyle.itemHeight == 0.0f)
        mStyle.itemHeight = 30.0f;
    mSampleType = Widgets::NodeAttributes(node, shared, true).Text(SampleTypeAttr, "sample");
}

bool NewSampleList::HasAcceptedExtension(const std::string& path) const
{
    // The path's extension is lower-cased but mExtensions is compared as given, so a list passed
    // to the constructor needs lower-case entries with their dot. An empty list accepts nothing.
    return std::find(mExtensions.begin(), mExtensions.end(), LowerExtension(path)) != mExtensions.end();
}

std::unique_ptr<NewSampleList> NewSampleList::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    // The extensions and options are constructor arguments, so they are read from the node first;
    // the style needs an existing list and follows.
    auto list = std::make_unique<NewSampleList>(name, WildcardExtensions(node, shared), OptionsOf(node, shared));
    list->ReadStyleAndType(node, shared);
    return list;
}

void NewSampleList::RefreshItems(bool factory, bool addNone)
{
    std::vector<std::string> paths;
    for (std::string& path : ListFolder(mRootFolder).mFiles)
        if (HasAcceptedExtension(path))
            paths.push_back(std::move(path));
    // The "none" row is added first and takes index 0, so the files start at index 1 when it is
    // present. It is not removable.
    if (addNone)
        AddItem(mNoneItemText, ItemKind{true, false, true, false, false}, false);
    for (const std::string& path : paths)
    {
        NewSampleBrowserItem& row = AddItem(path, ItemKind{factory, false, false, false, false}, true);
        // A damaged file keeps its row, with the reason attached, so the user can see it and
        // remove it.
        if (const std::string damage = DamageOf(path); !damage.empty())
            row.SetDamaged(damage);
    }
}

// With scale 1.5, item height 30 and vertical padding 2, rows are 45 high with a gap of 3. Four
// rows then start at 0, 48, 96 and 144, and the result is 45 * 5 = 225.
int NewSampleList::LayoutItems()
{
    mStyle.showExtension = false;
    const float scale = mStyle.scale;
    const int height = static_cast<int>(scale * mStyle.itemHeight);
    // A negative padding means 3.1% of the width: at 400 pixels that is 12.4, cut to 12, and rows
    // are 388 wide.
    const int inset = static_cast<int>(mStyle.itemPaddingX >= 0.0f ? scale * mStyle.itemPaddingX : getWidth() * 0.031f);
    const int gap = mStyle.itemPaddingY >= 0.0f ? static_cast<int>(scale * mStyle.itemPaddingY) : 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        mItems[i]->setBounds(0, static_cast<int>(i) * (height + gap), std::max(getWidth() - inset, 0), height);
        mItems[i]->ApplyStyle(mStyle);
    }
    // One empty row below the last; the gaps are not counted.
    return height * static_cast<int>(mItems.size() + 1);
}

juce::Colour NewSampleList::GetLastLineColour() const
{
    // The empty check is needed: for no rows, size() - 1 wraps to the largest value, which equals
    // kNoSelection and would count as a selected last row.
    if (mOptions.mHighlightLastLine && !mItems.empty() && mSelectedIndex == mItems.size() - 1)
        return mStyle.selectedTextColour;
    // 0x1A out of 255 is about 10% opacity. The cast picks the 0 to 255 overload of withAlpha
    // rather than the one taking a float from 0 to 1.
    return mStyle.textColour.withAlpha(static_cast<juce::uint8>(0x1A));
}

void NewSampleList::paintOverChildren(juce::Graphics& g)
{
    // Drawn after the children, so the rows' own painting does not cover the lines.
    PaintSeparators(g);
    SmartComponent::paintOverChildren(g);
}

void NewSampleList::PaintSeparators(juce::Graphics& g) const
{
    if (mItems.empty())
        return;
    // Lines at least one pixel thick: a list without a border still separates its rows.
    const int t = std::max(static_cast<int>(mStyle.borderThickness), 1);
    g.setColour(mStyle.textColour.withAlpha(static_cast<juce::uint8>(0x1A)));
    // One line along the top of each row, plus one under the last: three rows give four lines. The
    // extra line falls in the empty row that LayoutItems leaves at the bottom.
    for (const auto& item : mItems)
        g.fillRect(item->getX(), item->getY(), item->getWidth(), t);
    const NewSampleBrowserItem& last = *mItems.back();
    g.setColour(GetLastLineColour());
    g.fillRect(last.getX(), last.getBottom(), last.getWidth(), t);
}

void NewSampleList::SelectItemByName(const std::string& name, bool cue)
{
    // An empty name clears the chosen row whatever cue says; the stored cue is not touched.
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    if (!cue)
    {
        mSelectedName.clear();
        mSelectedIndex = kNoSelection;
    }
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        NewSampleBrowserItem& item = *mItems[i];
        const bool match = item.getName().toStdString() == name;
        // Cueing changes borders only, so the chosen row keeps its text and background. If no row
        // matches, the borders return to normal but mCueName and mCueIndex keep their old values.
        if (cue)
        {
            if (match)
            {
                mCueName = name;
                mCueIndex = i;
            }
            item.SetBorderColour(match ? mStyle.selectedBorderColour : mStyle.borderColour);
            continue;
        }
        if (match)
        {
            mSelectedName = name;
            mSelectedIndex = i;
        }
        // With cueing the border marks the cued row, not the chosen one.
        const juce::Colour border = mOptions.mUseCueItem ? item.GetBorderColour()
                                    : match              ? mStyle.selectedBorderColour
                                                         : mStyle.borderColour;
        // With cueing on, if B is cued and A is then chosen, A gets the selected text and
        // background with its normal border, while B keeps the selected border.
        if (match)
            item.SetLook(mStyle.selectedTextColour, mStyle.selectedBgColour, border, mStyle.selectedBgColour);
        else
            item.SetLook(mStyle.textColour, mStyle.bgColour, border, mStyle.hoverColour);
    }
}

void NewSampleList::SetSelectedIndex(std::uint64_t index, bool selected)
{
    if (selected)
        mSelectedIndex = index;
    else
        mCueIndex = index;
}

void NewSampleList::SelectItem(NewSampleBrowserItem* item, bool choose)
{
    if (item == nullptr || item->IsFolder())
        return;
    // A damaged file never reaches the instrument: it would only fail there, out of sight.
    if (item->IsDamaged())
    {
        NORVANE_LOG("sample", CLog::Warning, "Damaged sample not loaded: ", item->getName().toStdString());
        return;
    }
    if (mOwner != nullptr)
    {
        // Without cueing every accepted row counts as chosen, whatever choose says; with it, a
        // plain click only cues.
        if (!mOptions.mUseCueItem || choose)
            mOwner->OnSampleSelected(item->getName().toStdString(), item->IsDefault(), item->mUserData);
        else
            mOwner->OnSampleCued(item->getName().toStdString(), item->mUserData);
    }
    // The row is used again after the owner was called, so the owner's handler must not delete it.
    ScrollToItem(*item);
    TakeFocusForSelection();
}

void NewSampleList::OnItemDoubleClicked(NewSampleBrowserItem* item)
{
    if (item == nullptr || mOwner == nullptr)
        return;
    // Taken as a copy, so the close request does not depend on the row after OnSampleSelected has
    // run.
    const std::string name = item->getName().toStdString();
    // With cueing a single click has only cued the sample, so the double click has to select it
    // before closing.
    if (mOptions.mUseCueItem)
    {
        if (item->IsFolder() || item->IsDamaged())
            return;
        mOwner->OnSampleSelected(name, item->IsDefault(), item->mUserData);
        mOwner->OnCloseRequested(name);
    }
    else if (mOptions.mCloseOnItemDoubleClick)
        mOwner->OnCloseRequested(name);
}

bool NewSampleList::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::returnKey))
    {
        if (mSelectedIndex != kNoSelection && mOwner != nullptr)
            mOwner->OnSampleSelected(mSelectedName, false, 0);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::leftKey))
    {
        if (mOwner != nullptr)
            mOwner->FocusBankList();
        return true;
    }
    const bool down = key.isKeyCode(juce::KeyPress::downKey);
    if (!down && !key.isKeyCode(juce::KeyPress::upKey))
        return false;
    const std::uint64_t n = mItems.size();
    // Leaves before the modulo below, which would divide by zero; the key still counts as handled.
    if (n == 0)
        return true;
    std::uint64_t index = 0;
    // Without a cued row, either arrow goes to row 0. Down wraps around: with 5 rows, row 4 gives
    // (4 + 1) % 5 = 0, while Up from row 3 gives 2. The modulo also brings an index left from a
    // longer list back into range.
    if (mCueIndex == kNoSelection)
        index = 0;
    else if (down)
        index = (mCueIndex + 1) % n;
    else if (mCueIndex == 0)
        return true; // Up on the first row stays there
    else
        index = (mCueIndex - 1) % n;
    if (index < n)
    {
        SelectItem(mItems[index].get(), false);
        // Stored even if SelectItem declined the row, so the arrows can step past a damaged file
        // instead of stopping before it.
        SetSelectedIndex(index, false);
    }
    return true;
}

// Runs once the user has confirmed. Only the owner is told; the row itself stays until the list is
// refreshed.
void NewSampleList::RemoveItem(const std::string& name)
{
    if (mOwner != nullptr)
        mOwner->OnSampleRemoved(name);
}

std::string NewSampleList::GetDeleteConfirmationText(const std::string& name) const
{
    const std::string& t = mSampleType;
    // The row name is a path, so only the file name without its last extension is shown:
    // "Drums/Kick 01.wav" appears as "Kick 01".
    const std::string shown = fs::path(name).stem().string();
    return "Are you sure you want to delete " + t + " " + shown + "? This will affect all presets using this " + t +
           ".\nIf this " + t + " was used in the current preset, it will be removed as well.";
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
