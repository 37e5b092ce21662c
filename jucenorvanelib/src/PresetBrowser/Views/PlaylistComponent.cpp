#include "PresetBrowser/Views/PlaylistComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Widgets/Button.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistEditorRows.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistEntries.h"
#include "UserPresets/PlaylistFile.h"
#include "Utils/XMLUtils.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <XMLUtils.h>

#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

void ReadColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const char* name,
                juce::uint32& colour)
{
    const std::string text = XMLUtils::GetStringAttribute(shared, name, &node, shared.GetStyleOf(&node), "");
    if (!text.empty())
        colour = juce::Colour::fromString(juce::String(text)).getARGB();
}

} // namespace

namespace {
PlaylistComponent::Look LookOfHeight(int rowHeight)
{
    PlaylistComponent::Look look;
    look.mRowHeight = rowHeight;
    return look;
}
} // namespace

PlaylistComponent::PlaylistComponent(const std::string& name, IPresetManager* presetManager, int rowHeight)
    : PlaylistComponent(name, presetManager, LookOfHeight(rowHeight))
{
}

PlaylistComponent::PlaylistComponent(const std::string& name, IPresetManager* presetManager, const Look& look)
    : UserPresetsViewBase(name), mPresetManager(presetManager), mLook(look), mRowHeight(std::max(look.mRowHeight, 8))
{
    mListLook.mItemHeight = mRowHeight;
    mListLook.mItemActive = juce::Colour(look.mActive);
    mListLook.mTextGrey = juce::Colour(look.mGrey);
    mListLook.mDraggingLine = juce::Colour(kDraggingLineColour);
    GetDraggingLine().GetBackground().WriteColour(mListLook.mDraggingLine);
}

PlaylistComponent::~PlaylistComponent()
{
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.erase(this);
    if (mController != nullptr)
        mController->RemoveView(*this);
}

std::unique_ptr<PlaylistComponent> PlaylistComponent::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    // Without a preset manager no browser can ever come (one that starts later finds the editor).
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    const auto* style = shared.GetStyleOf(&node);
    const float rowHeight =
        XMLUtils::GetAttributeValue<float>("row-height", &node, style, shared.GetNumericConstants(), 22.0f, 200.0f);
    Look look;
    look.mRowHeight = static_cast<int>(rowHeight);
    ReadColour(shared, node, "text-color", look.mText);
    look.mFontSize = XMLUtils::FindPrefixedAttributeValue<float>("text-fontsize", "", &node, style,
                                                                 shared.GetNumericConstants());
    look.mTextX = XMLUtils::FindPrefixedAttributeValue<float>("text-x", "", &node, style, shared.GetNumericConstants());
    look.mOwnTypeface = !XMLUtils::GetStringAttribute(shared, "text-font", &node, style, "").empty();
    auto editor = std::make_unique<PlaylistComponent>(name, presetManager, look);
    editor->ReadListAttributes(node, shared);
    editor->mRowHeight = std::clamp(editor->mListLook.mItemHeight, 8, 200);
    return editor;
}

void PlaylistComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(context);
    mZoomable = nullptr;
    mNameLabel = nullptr;
    mInfoLabel = nullptr;
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
    {
        const std::string name = getName().toStdString();
        const auto find = [&](const std::string& what) -> DeclarativeUI::SmartComponent* {
            const auto found = shared->mComponents.find(what);
            return found == shared->mComponents.end() ? nullptr : found->second;
        };
        // A hidden editor would keep its rows out of sight however the page is shown.
        setVisible(true);
        // The rows scroll and auto-scroll only through the editor's own scroll area.
        mZoomable = &DeclarativeUI::GetRequiredComponentAs<Widgets::ZoomableComponent>(*shared, name + " Zoomable",
                                                                                      "playlistcomponent");
        mNameLabel = find(name + " Current Playlist Name");
        mInfoLabel = find(name + " Current Playlist Info");
    }
    // The minimum height is known now.
    LayoutChildren();
    if (!TakeUpBrowser() && mPresetManager != nullptr)
        mPresetManager->mListeners.insert(this);
}

bool PlaylistComponent::TakeUpBrowser()
{
    AttachController();
    if (mController == nullptr)
        return false;
    // An interface built while a playlist is played (a reopened editor) shows that playlist now,
    // not only at the playlist model's next news.
    if (mPlaylist.empty())
        mPlaylist = mController->GetCurrentPlaylistName();
    RunUserAction("PlaylistComponent browser taken up", this, [&] { Refresh(); });
    return true;
}

void PlaylistComponent::OnPresetManagerChanged()
{
    RunUserAction("PlaylistComponent browser started", this, [&] {
        if (TakeUpBrowser())
            mPresetManager->mListeners.erase(this);
    });
}

void PlaylistComponent::AttachController()
{
    // A browser whose database was busy starts after the interface is built: the editor takes it
    // up when the start is told, or at its next reading of the rows, and from then on hears of
    // the playlist played.
    if (mController != nullptr)
        return;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        mController = &browser->GetLivePlaylist();
        mController->AddView(*this);
        // With a model the arrows and Delete have something to act on: the editor takes the
        // keyboard when it is given it, not only after a click (which still grabs it).
        setWantsKeyboardFocus(true);
    }
}

bool PlaylistComponent::ShowsLivePlaylist() const
{
    return mController != nullptr && !mPlaylist.empty() && mController->GetCurrentPlaylistName() == mPlaylist;
}

void PlaylistComponent::OnPlaylistUpdated()
{
    // Another playlist's news: what the editor shows did not change.
    if (ShowsLivePlaylist())
        RunUserAction("PlaylistComponent playlist updated", this, [&] { Refresh(); });
}

void PlaylistComponent::OnCurrentEntryChanged(int entry)
{
    // Rows of another playlist would mark whatever sits at that place there. The rows are those
    // of the playlist played (its edits arrive as OnPlaylistUpdated). The row of the entry played
    // is lit alone; the user's selection and anchor stay what they were (a selection made by the
    // playlist arrives as SelectEntry) and show again at the next display of the selection. The
    // editor's own edit shows its selection once it is done.
    if (mEditing || !ShowsLivePlaylist())
        return;
    const auto& rows = GetItems();
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetToggleState(static_cast<int>(i) == entry);
    repaint();
}

void PlaylistComponent::OnPlaylistRenamed(const std::string& oldName, const std::string& newName)
{
    if (mPlaylist.empty() || mPlaylist != oldName)
        return;
    // The rows are the same, so the selection stays. Left on the old name the editor would show an
    // empty playlist, and an edit there would make the old one again.
    mPlaylist = newName;
    // The playlist played is read again by the update that follows the rename.
    if (!ShowsLivePlaylist())
        RunUserAction("PlaylistComponent playlist renamed", this, [&] { Refresh(); });
}

void PlaylistComponent::ScrollToEntry(int entry)
{
    juce::Viewport* viewport =
        mZoomable != nullptr ? &mZoomable->GetViewport() : findParentComponentOfClass<juce::Viewport>();
    if (mDropping || viewport == nullptr || viewport->getViewedComponent() == nullptr || !ShowsLivePlaylist() ||
        entry < 0 || entry >= static_cast<int>(GetItems().size()))
        return;
    // The row's bounds in the viewed component's space.
    const juce::Rectangle<int> row =
        viewport->getViewedComponent()->getLocalArea(this, GetItems()[static_cast<std::size_t>(entry)]->getBounds());
    const juce::Rectangle<int> shown = viewport->getViewArea();
    if (row.getY() >= shown.getY() && row.getBottom() <= shown.getBottom())
        return;
    viewport->setViewPosition(0, row.getY() + row.getHeight() / 2 - viewport->getHeight() / 2);
}

void PlaylistComponent::SelectEntry(int entry)
{
    if (mEditing || !ShowsLivePlaylist())
        return;
    // The focus on no row (cleared, or gone with its entry) leaves nothing selected: a command
    // must not act on rows the controller no longer points at.
    const bool valid = entry >= 0 && entry < static_cast<int>(mRows.size());
    mSelected = valid ? entry : -1;
    mSelection.clear();
    if (valid)
        mSelection.insert(entry);
    RefreshSelectionDisplay();
}

bool PlaylistComponent::IsItemSelected(int row) const
{
    return row == mDropHighlight || mSelection.count(row) != 0;
}

IPlaylistController* PlaylistComponent::Model() const
{
    if (mController != nullptr)
        return mController;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    return browser != nullptr ? &browser->GetLivePlaylist() : nullptr;
}

void PlaylistComponent::RefreshSelectionDisplay()
{
    RefreshItemStates();
    // The model's mirror holds entries of its current playlist only: rows of another one would
    // name whatever entries sit at those places there.
    if (IPlaylistController* model = Model())
        model->SetSelectionMirror(ShowsLivePlaylist() ? mSelection : std::set<int>{});
    DeclarativeUI::SmartComponent& line = GetDraggingLine();
    if (mDropLine >= 0)
    {
        line.setBounds(0, mDropLine, getWidth(), 3);
        line.setVisible(true);
        line.toFront(false);
    }
    else
        line.setVisible(false);
    repaint();
}

void PlaylistComponent::MakeRowComponents(const std::vector<PlaylistModel::PlaylistEntry>& entries)
{
    // The selection is of rows, which a rebuild keeps: it is shown again on the new ones.
    const std::set<int> selection = mSelection;
    ClearItems();
    ++mRowsGeneration;
    mSelection = selection;
    for (const PlaylistModel::PlaylistEntry& entry : entries)
    {
        const std::string name = getName().toStdString() + "_Item_" + std::to_string(GetItems().size());
        if (entry.mIsSong)
            AddItem(std::make_unique<SongDetailComponent>(name, entry.mSong));
        else
            AddItem(std::make_unique<PresetsDetailComponent>(name, entry.mPreset, mListLook.mTextGrey));
    }
    // The pointer has not moved: the row now under it shows hovered as the one before did.
    SetHoveredItem(mHoveredRow);
    LayoutChildren();
}

void PlaylistComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    PlaylistRowLook look;
    look.mGrey = mListLook.mTextGrey;
    // The rows follow the editor's scale: their height, text inset, font and number column.
    // The description's font height, else the text's own default of 14.
    look.mFontHeight = mLook.mFontSize.value_or(14.0f);
    look.mScale = GetScale();
    look.mTextX = mLook.mTextX ? static_cast<int>(*mLook.mTextX * look.mScale) : RowHeight() / 3;
    if (mLook.mOwnTypeface)
        look.mTypeface = GetTextPart().GetFont();
    // A hidden row keeps its bounds and takes no room: the rows under it move up. The rows shown
    // stand "item-spacing" apart, at the editor's scale.
    const int gap = GetItemPixelSpacing();
    int y = 0;
    bool first = true;
    for (const auto& item : GetItems())
    {
        Widgets::Button& row = *item;
        if (!row.isVisible())
            continue;
        if (!std::exchange(first, false))
            y += gap;
        row.setBounds(0, y, getWidth(), RowHeight());
        y += RowHeight();
        if (auto* song = dynamic_cast<SongDetailComponent*>(&row))
            song->SetLook(look);
        else if (auto* preset = dynamic_cast<PresetsDetailComponent*>(&row))
            preset->SetLook(look);
    }
    FitHeightToRows(y);
}

void PlaylistComponent::FitHeightToRows(int rowsHeight)
{
    // Outside a scroll area nothing could bring rows past the description's height into view, and
    // a shorter editor would stop taking drops on its empty room: there the height stays.
    if (findParentComponentOfClass<Widgets::ZoomableComponent>() == nullptr)
        return;
    const DeclarativeUI::SmartComponent* minimum = GetMinimumHeightComponent();
    const int height = std::max(rowsHeight, minimum != nullptr ? minimum->getHeight() : 10);
    if (height == getHeight())
        return;
    setSize(getWidth(), height);
    UpdateChildRelativeBounds();
}

void PlaylistComponent::ShowPlaylistLabels()
{
    if (mNameLabel != nullptr)
    {
        mNameLabel->SetText(mPlaylist);
        mNameLabel->repaint();
    }
    if (mInfoLabel != nullptr)
    {
        PresetBrowserController* browser = FindBrowser(mPresetManager);
        mInfoLabel->SetText(browser != nullptr ? browser->GetLivePlaylist().GetPlaylistInfo(mPlaylist) : std::string());
        mInfoLabel->repaint();
    }
}

void PlaylistComponent::SetPlaylist(const std::string& name)
{
    mPlaylist = name;
    // Showing no playlist the editor takes no drag, so the toolkit tells it of no exit either: a
    // hover left set would keep its clicks waiting.
    if (mPlaylist.empty())
        ClearDragHover();
    mSelected = -1;
    mSelection.clear();
    if (IPlaylistController* model = Model())
        model->EditorHook(mPlaylist);
    Refresh();
}

void PlaylistComponent::Refresh()
{
    AttachController();
    mRows.clear();
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    std::vector<PlaylistModel::PlaylistEntry> entries;
    // A playlist that is gone (deleted, renamed) shows empty: reading it would make it again.
    if (browser != nullptr && !mPlaylist.empty() && browser->GetLivePlaylist().Exists(mPlaylist))
    {
        if (mEntriesReader)
            entries = mEntriesReader(mPlaylist);
        else
        {
            const PlaylistFile file(mPlaylist, kPlaylistInstrument, *browser, browser->GetModel(), true, false,
                                    UserFileAccess::Read);
            entries = ReadPlaylistEntries(*browser, mPlaylist, file);
        }
    }
    for (const PlaylistModel::PlaylistEntry& entry : entries)
        if (entry.mIsSong)
            mRows.push_back({entry.mSong.mName, -1, entry.mSong.mName, {}, {}});
        else
            mRows.push_back({entry.mPreset.mSongName, entry.mPreset.mIdx, entry.mPreset.mName, entry.mPreset.mUuid,
                             entry.mPreset.mFilePath});
    MakeRowComponents(entries);
    if (mSelected >= static_cast<int>(mRows.size()))
        mSelected = -1;
    std::erase_if(mSelection, [&](int row) { return row >= static_cast<int>(mRows.size()); });
    // The live entry shows selected (a restored project's, or one the stage panel chose) unless the
    // user's own selection stands.
    if (browser != nullptr && browser->GetLivePlaylist().GetPlaylist() == mPlaylist)
        for (std::size_t i = 0; i < mRows.size(); ++i)
            if (!mRows[i].mUuid.empty() && mRows[i].mUuid == browser->GetLivePlaylist().GetEntryUuid() &&
                mSelection.empty())
            {
                mSelected = static_cast<int>(i);
                mSelection = {mSelected};
            }
    ShowPlaylistLabels();
    RefreshSelectionDisplay();
}

int PlaylistComponent::RowHeight() const
{
    return std::max(1, static_cast<int>(static_cast<float>(mRowHeight) * GetScale()));
}

int PlaylistComponent::GetRowAt(int y) const
{
    // The row drawn there, the gap above a row being that row's: hidden rows are passed over.
    const int row = GetItemIndexAt(y);
    return row < static_cast<int>(mRows.size()) ? row : -1;
}

void PlaylistComponent::SelectRow(int row)
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return;
    mSelected = row;
    mSelection = {row};
    RefreshSelectionDisplay();
    LoadRow(row);
}

void PlaylistComponent::LoadRow(int row)
{
    const Row* clicked = RowAt(row);
    if (clicked == nullptr || clicked->mIndex < 0)
        return;
    const Row& entry = *clicked;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        LivePlaylist& live = browser->GetLivePlaylist();
        if (live.GetPlaylist() != mPlaylist)
            live.SetPlaylist(mPlaylist);
        live.SelectEntry(entry.mUuid, true);
    }
}

void PlaylistComponent::MoveRow(int row, int target)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const auto count = static_cast<int>(mRows.size());
    if (browser == nullptr || row < 0 || row >= count || target < 0 || target >= count || row == target)
        return;
    const Row& from = mRows[static_cast<std::size_t>(row)];
    const Row& to = mRows[static_cast<std::size_t>(target)];
    // Within the song only; a drop on the song's header goes first.
    if (from.mIndex < 0 || from.mSong != to.mSong)
        return;
    std::string error;
    const int place = std::max(to.mIndex, 0);
    if (!PlaylistController(*browser).MovePreset(mPlaylist, from.mSong, static_cast<std::size_t>(from.mIndex),
                                                 static_cast<std::size_t>(place), error))
        throw std::runtime_error(error);
    Refresh();
    mSelected = target - (to.mIndex < 0 ? -1 : 0);
    mSelection = {mSelected};
    RefreshSelectionDisplay();
}

void PlaylistComponent::RemoveRow(int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || row < 0 || row >= static_cast<int>(mRows.size()) ||
        mRows[static_cast<std::size_t>(row)].mIndex < 0)
        return;
    std::string error;
    if (!PlaylistController(*browser).RemovePreset(mPlaylist, mRows[static_cast<std::size_t>(row)].mUuid, error))
        throw std::runtime_error(error);
    Refresh();
}

void PlaylistComponent::DropPresets(const std::vector<std::string>& paths)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || mPlaylist.empty() || paths.empty())
        return;
    std::string error;
    if (!PlaylistController(*browser).AddPresets(mPlaylist, paths, error))
        throw std::runtime_error(error);
    Refresh();
}

void PlaylistComponent::mouseDown(const juce::MouseEvent& e)
{
    // A new press: the drag of the last one is over, wherever it was let go.
    mRowDrag.reset();
    mPressedRow = GetRowAt(e.getPosition().getY());
    mPressedGeneration = mRowsGeneration;
    mPressedPreset = KindOfRow(mPressedRow) == 1;
    // The arrows and Delete work once the user clicked here; the editor's opening never gives the
    // editor's focus to a list on a hidden page.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void PlaylistComponent::mouseUp(const juce::MouseEvent& e)
{
    // The click is the pressed row's wherever the button is let go: a press that slid a few
    // pixels, too few for a drag, over the next row's edge chose the row it went down on.
    const int pressed = std::exchange(mPressedRow, -1);
    // A drag of rows ends in the target's itemDropped, which follows this release; while a drag
    // hovers over the editor no click is taken.
    const bool dragged = std::exchange(mDragging, false);
    if (dragged)
        EndRowDrag();
    if (dragged || mInDrag)
        return;
    const RowClick click{.mShift = e.mods.isShiftDown(),
                         .mCommand = e.mods.isCommandDown(),
                         .mPopup = e.mods.isPopupMenu(),
                         .mMoved = !e.mouseWasClicked()};
    // A press that moved a little and was no drag of rows still selects: only what a click plays
    // (the load, the gone row's release of the entry played) waits for a still press.
    // The row pressed was read again while the button was held: the row now under the pointer may
    // hold another entry, which the user never chose.
    if (std::exchange(mPressedGeneration, -1) != mRowsGeneration && pressed >= 0)
    {
        // What the pressed row was, not what now sits at its place.
        if (!mPressedPreset)
            return;
        RunUserAction("PlaylistComponent click on a row gone", this, [&] { ClickGoneRow(click); });
        return;
    }
    if (pressed < 0)
        return;
    RunUserAction("PlaylistComponent click", this, [&] {
        ClickRow(pressed, click);
        if (click.mPopup)
            ShowItemMenu(pressed);
    });
}

int PlaylistComponent::KindOfRow(int row) const
{
    const Row* entry = RowAt(row);
    return entry == nullptr ? 0 : entry->mIndex < 0 ? 2 : 1;
}

int PlaylistComponent::SelectionKind() const
{
    // Every selected row is of one kind.
    return mSelection.empty() ? 0 : KindOfRow(*mSelection.begin());
}

void PlaylistComponent::ClickRow(int row, const RowClick& click)
{
    const int kind = KindOfRow(row);
    if (kind == 0)
        return;
    const int selectionKind = SelectionKind();
    const bool selected = mSelection.count(row) != 0;
    bool loads = false;
    if (click.mShift && mSelected >= 0)
    {
        // The selection's kind before it is emptied decides which rows of the range join it.
        if (!click.mCommand)
            mSelection.clear();
        const int step = row >= mSelected ? 1 : -1;
        for (int r = mSelected;; r += step)
        {
            if (KindOfRow(r) == selectionKind && selectionKind != 0)
                mSelection.insert(r);
            if (r == row)
                break;
        }
        mSelected = row;
    }
    else if (click.mCommand)
    {
        if (selected && !click.mPopup)
        {
            // The row taken out is no anchor: a later delete or copy must not act on it.
            mSelection.erase(row);
            mSelected = -1;
        }
        else if (selected)
            mSelected = row;
        else
        {
            if (selectionKind != kind)
                mSelection.clear();
            mSelection.insert(row);
            mSelected = row;
        }
    }
    else if (click.mPopup)
    {
        // The menu acts on the selection it lands in, else on the row alone (the anchor).
        if (mSelection.empty())
            mSelection.insert(row);
        mSelected = row;
    }
    else
    {
        if (mSelection.size() < 2 && selected)
            mSelected = row;
        else
        {
            mSelection.clear();
            // A preset whose file is gone cannot load: the click leaves nothing selected.
            mSelected = IsUnavailablePresetRow(row) ? -1 : row;
            if (mSelected >= 0)
                mSelection.insert(row);
        }
        // A Shift click without an anchor selects as a plain one, and like every Shift click
        // it loads nothing.
        loads = kind == 1 && mSelection.count(row) != 0 && !click.mMoved && !click.mShift;
    }
    RefreshSelectionDisplay();
    if (loads)
        LoadRow(row);
}

bool PlaylistComponent::IsUnavailablePresetRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(GetItems().size()))
        return false;
    const auto* preset = dynamic_cast<const PresetsDetailComponent*>(GetItems()[static_cast<std::size_t>(row)].get());
    return preset != nullptr && !preset->GetPreset().mAvailable;
}

bool PlaylistComponent::IsPlaceholderRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(GetItems().size()))
        return false;
    const auto* preset = dynamic_cast<const PresetsDetailComponent*>(GetItems()[static_cast<std::size_t>(row)].get());
    return preset != nullptr && preset->GetPreset().mPlaceholder;
}

void PlaylistComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int row = GetRowAt(e.getPosition().getY());
    // A placeholder keeps its name.
    if (row < 0 || IsPlaceholderRow(row))
        return;
    // After the click's own handling, which may rebuild the rows.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistComponent>(this), row] {
        if (PlaylistComponent* editor = safe.getComponent())
            RunUserAction("PlaylistComponent rename", editor, [&] { editor->AskRenameRow(row); });
    });
}

bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    // The arrows walk from the playlist's current entry, whatever the user selected since; without
    // one they are left to the page, which has its own use for them, rather than playing the first
    // preset unasked. At either end they are still taken.
    if (const int step = key == juce::KeyPress::downKey ? 1 : key == juce::KeyPress::upKey ? -1 : 0; step != 0)
        if (const int current = ShowsLivePlaylist() ? mController->GetCurrentEntryIndex() : -1; current >= 0)
        {
            StepRow(current, step);
            return true;
        }
    // The other keys act on the selection: without one they are left to the page.
    if (mSelection.empty())
        return false;
    // Delete alone: Backspace belongs to the page's text fields, and Delete with a modifier asks
    // for something else.
    if (key.getKeyCode() == juce::KeyPress::deleteKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        RunUserAction("PlaylistComponent delete", this, [&] { AskDeleteSelection(); });
        return true;
    }
    if (!key.getModifiers().isCommandDown())
        return false;
    const int code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    if (code == 'C')
        RunUserAction("PlaylistComponent copy", this, [&] { CopySelection(); });
    else if (code == 'V')
        PostPaste(*mSelection.rbegin());
    else if (code == 'D')
        PostDuplicate();
    return code == 'C' || code == 'V' || code == 'D';
}

void PlaylistComponent::StepRow(int current, int step)
{
    RunUserAction("PlaylistComponent key", this, [&] {
        // The first preset row on the way plays; each song row passed becomes the current entry,
        // so that a walk that finds no preset rests on the last song row it passed.
        std::vector<int> passed;
        for (int row = current + step; row >= 0 && row < static_cast<int>(mRows.size()); row += step)
        {
            if (KindOfRow(row) == 1)
            {
                mController->PassSongRows(passed);
                SelectRow(row);
                return;
            }
            passed.push_back(row);
        }
        mController->PassSongRows(passed);
    });
}

void PlaylistComponent::PostPaste(int row)
{
    if (row < -1)
        return;
    // After the key's or the menu's own handling: the row is the one chosen then, the copied
    // entries are those the model holds when the paste runs.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistComponent>(this), row] {
        if (PlaylistComponent* editor = safe.getComponent())
            RunUserAction("PlaylistComponent paste", editor, [&] { editor->PasteAfter(row); });
    });
}

void PlaylistComponent::PostDuplicate()
{
    // After the key's own handling: the copy and the paste rebuild the rows, and the selection
    // is read when the duplicate runs (empty by then: nothing happens).
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistComponent>(this)] {
        if (PlaylistComponent* editor = safe.getComponent())
            RunUserAction("PlaylistComponent duplicate", editor, [&] { editor->DuplicateSelection(); });
    });
}

void PlaylistComponent::ClickGoneRow(const RowClick& click)
{
    // The selection stays. A plain click meant to play the entry that was pressed, which is gone:
    // the playlist played is left with no entry current rather than with one the user never chose.
    if (click.mShift || click.mCommand || click.mPopup || click.mMoved || !ShowsLivePlaylist())
        return;
    if (IPlaylistController* model = Model())
        model->SelectEntry(-1, false);
}

void PlaylistComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
