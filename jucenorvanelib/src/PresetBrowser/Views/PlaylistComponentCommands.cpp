#include "PresetBrowser/Views/PlaylistComponent.h"

#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistEditorRows.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
constexpr int kEditorNameLength = 32;
// The title icons of the name popups: creating and renaming.
const char* const kCreateIcon = "\xEE\xAC\xAB";
const char* const kRenameIcon = "\xEE\xA7\xBE";

// The model's words in the editor's titles; none without a model, which offers nothing to edit.
std::string PlaylistWord(const IPlaylistController* model)
{
    return model != nullptr ? model->GetPlaylistWord(false) : std::string();
}

std::string SongWord(const IPlaylistController* model, bool plural = false)
{
    return model != nullptr ? model->GetSongWord(plural) : std::string();
}

// Runs a controller command and turns its refusal into the text the user sees. While it runs the
// editor is marked as editing: the focus the live playlist moves in answer to the editor's own edit
// does not replace the selection the user made there.
template <class Command>
void Require(PresetBrowserController* browser, bool& editing, Command command)
{
    if (browser == nullptr)
        return;
    PlaylistController controller(*browser);
    std::string error;
    struct Restore
    {
        bool& flag;
        bool was;
        ~Restore() { flag = was; }
    } restore{editing, std::exchange(editing, true)};
    if (!command(controller, error))
        throw std::runtime_error(error);
}
} // namespace

const PlaylistComponent::Row* PlaylistComponent::RowAt(int row) const
{
    return row >= 0 && row < static_cast<int>(mRows.size()) ? &mRows[static_cast<std::size_t>(row)] : nullptr;
}

bool PlaylistComponent::SelectionIsSongs() const
{
    const Row* anchor = RowAt(mSelected);
    return anchor != nullptr && anchor->mIndex < 0;
}

juce::PopupMenu PlaylistComponent::BuildItemMenu(int row) const
{
    juce::PopupMenu menu;
    const Row* clicked = RowAt(row);
    if (clicked == nullptr)
        return menu;
    const bool presets = !mSelection.empty() && !SelectionIsSongs();
    // A placeholder holds a place for a preset and keeps its name.
    if (!IsPlaceholderRow(row))
        menu.addItem(kRenameId, "Rename", mSelected >= 0);
    if (presets)
        menu.addItem(kCopyId, "Copy", !mSelection.empty());
    menu.addItem(kPasteId, "Paste", !GetCopied().empty());
    menu.addItem(kDeleteId, "Delete", !mSelection.empty());
    if (presets)
        menu.addItem(kDuplicateId, "Duplicate", !mSelection.empty());
    return menu;
}

void PlaylistComponent::ShowItemMenu(int row)
{
    // The click chose what the menu acts on: the selection it lands in, else the row alone.
    BuildItemMenu(row).showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(this),
        [safe = juce::Component::SafePointer<PlaylistComponent>(this), row](int id) {
            if (PlaylistComponent* editor = safe.getComponent())
                RunUserAction("PlaylistComponent item menu", editor, [&] { editor->OnItemMenuChoice(id, row); });
        });
}

void PlaylistComponent::OnItemMenuChoice(int id, int row)
{
    switch (id)
    {
    case kCopyId:
        CopySelection();
        break;
    case kRenameId:
        AskRenameRow(row);
        break;
    case kPasteId:
        PostPaste(row);
        break;
    case kDeleteId:
        AskDeleteSelection();
        break;
    case kDuplicateId:
        if (!mSelection.empty())
            PostDuplicate();
        break;
    default:
        // Dismissed: while the menu was open the rows' marks may have changed (a drop's, the
        // entry played's); they show the selection the menu would have acted on.
        RefreshSelectionDisplay();
        break;
    }
}

juce::PopupMenu PlaylistComponent::BuildPlaylistMenu() const
{
    juce::PopupMenu menu;
    const bool any = !mPlaylist.empty();
    const std::string word = PlaylistWord(Model());
    menu.addItem(kRenamePlaylistId, "Rename " + word, any);
    menu.addItem(kSavePlaylistAsId, "Save " + word + " As", any);
    menu.addItem(kExportPlaylistId, "Export " + word, any);
    menu.addItem(kDeletePlaylistId, "Delete " + word, any);
    return menu;
}

void PlaylistComponent::ShowPlaylistMenu()
{
    BuildPlaylistMenu().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(this),
        [safe = juce::Component::SafePointer<PlaylistComponent>(this)](int id) {
            if (PlaylistComponent* editor = safe.getComponent(); editor != nullptr && id != 0)
                RunUserAction("PlaylistComponent playlist menu", editor, [&] { editor->OnPlaylistMenuChoice(id); });
        });
}

void PlaylistComponent::Emit(boost::signals2::signal<void()>* signal) const
{
    if (signal != nullptr)
        (*signal)();
}

void PlaylistComponent::OnPlaylistMenuChoice(int id)
{
    if (id == kRenamePlaylistId)
        Emit(mRenamePlaylist);
    else if (id == kSavePlaylistAsId)
        AskSavePlaylistAs();
    else if (id == kExportPlaylistId)
        Emit(mExportPlaylist);
    else if (id == kDeletePlaylistId)
        Emit(mDeletePlaylist);
}

void PlaylistComponent::AskName(const std::string& title, const std::string& proposal,
                                std::function<void(PlaylistComponent&, const std::string&)> onName)
{
    if (mTextInputPopup == nullptr)
        return;
    const bool renaming = title.rfind("Rename", 0) == 0;
    const juce::Component::SafePointer<PlaylistComponent> safe(this);
    mTextInputPopup->Open(
        [safe, onName](const std::string& text) {
            // The popup closes whatever the answer; a refusal shows under "Error".
            if (PlaylistComponent* editor = safe.getComponent())
                RunUserAction("PlaylistComponent name", editor, [&] { onName(*editor, text); });
            return true;
        },
        proposal, title, renaming ? kRenameIcon : kCreateIcon, kEditorNameLength);
    mTextInputPopup->Show();
}

void PlaylistComponent::AskRenameRow(int row)
{
    const Row* clicked = RowAt(row);
    if (clicked == nullptr)
        return;
    // The callback holds the song's place and name, never the row: the rows may be rebuilt
    // meanwhile. The place tells apart two songs of one name.
    if (clicked->mIndex < 0)
        AskName("Rename " + SongWord(Model()), clicked->mSong,
                [song = PlaylistController::SongAt{SongPlaceOf(row), clicked->mSong}](PlaylistComponent& editor,
                                                                                       const std::string& name) {
                    editor.RenameSongAt(song, name);
                });
    else
        AskName("Rename Preset", clicked->mName,
                [uuid = clicked->mUuid](PlaylistComponent& editor, const std::string& name) {
                    editor.RenamePreset(uuid, name);
                });
}

void PlaylistComponent::AskNewSong()
{
    const IPlaylistController* model = Model();
    if (model == nullptr || mPlaylist.empty())
        return;
    AskName("New " + model->GetSongWord(false), model->GetNextDefaultSongName(mPlaylist),
            [](PlaylistComponent& editor, const std::string& name) { editor.AddSong(name); });
}

void PlaylistComponent::AskSavePlaylistAs()
{
    if (!mPlaylist.empty())
        AskName("Save " + PlaylistWord(Model()) + " As", mPlaylist,
                [](PlaylistComponent& editor, const std::string& name) { editor.SavePlaylistAs(name); });
}

int PlaylistComponent::GetDeleteCount() const
{
    return mSelection.count(mSelected) != 0 ? static_cast<int>(mSelection.size()) : 1;
}

std::string PlaylistComponent::GetDeleteQuestion() const
{
    const int n = GetDeleteCount();
    const std::string what = SelectionIsSongs() ? SongWord(Model(), n > 1) : (n > 1 ? "Presets" : "Preset");
    return "Are you sure you want to delete " + std::to_string(n) + " " + what + " ?\n";
}

void PlaylistComponent::AskDeleteSelection()
{
    if (mSelection.empty() || RowAt(mSelected) == nullptr)
        return;
    const int count = GetDeleteCount();
    if (mMessagePopup == nullptr)
    {
        DeleteSelection(count);
        return;
    }
    const juce::Component::SafePointer<PlaylistComponent> safe(this);
    Ask(*mMessagePopup, {Dialogs::MessageKind::Delete, "Delete", GetDeleteQuestion(), "Ok",
                         [safe, count] {
                             if (PlaylistComponent* editor = safe.getComponent())
                                 RunUserAction("PlaylistComponent delete", editor,
                                               [&] { editor->DeleteSelection(count); });
                         },
                         {}});
}

void PlaylistComponent::DeleteSelection(int count)
{
    std::vector<int> rows;
    if (count > 1)
        rows.assign(mSelection.begin(), mSelection.end());
    else if (RowAt(mSelected) != nullptr)
        rows.push_back(mSelected);
    std::vector<PlaylistController::SongAt> songs;
    std::vector<std::string> uuids;
    for (const int row : rows)
    {
        const Row& r = mRows[static_cast<std::size_t>(row)];
        // By place: of two songs of one name only the one selected goes.
        if (r.mIndex < 0)
            songs.push_back({SongPlaceOf(row), r.mSong});
        else
            uuids.push_back(r.mUuid);
    }
    if (rows.empty())
        return;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (SelectionIsSongs())
        Require(browser, mEditing, [&](PlaylistController& c, std::string& e) { return c.DeleteSongsAt(mPlaylist, songs, e); });
    else
    {
        // A deleted entry leaves the model's clipboard with it: it is not pasted back later.
        Require(browser, mEditing, [&](PlaylistController& c, std::string& e) { return c.RemovePresets(mPlaylist, uuids, e); });
    }
    mSelection.clear();
    mSelected = -1;
    Refresh();
}

void PlaylistComponent::AddSong(const std::string& name)
{
    // A name the playlist has already is the user's choice all the same: the song gets it with a
    // number, "Verse (1)", rather than being refused.
    Require(FindBrowser(mPresetManager), mEditing,
            [&](PlaylistController& c, std::string& e) { return c.AddSong(mPlaylist, name, true, e); });
    Refresh();
}

void PlaylistComponent::RenameSong(const std::string& oldName, const std::string& newName)
{
    Require(FindBrowser(mPresetManager), mEditing,
            [&](PlaylistController& c, std::string& e) { return c.RenameSong(mPlaylist, oldName, newName, e); });
    Refresh();
}

void PlaylistComponent::RenameSongAt(const PlaylistController::SongAt& song, const std::string& newName)
{
    Require(FindBrowser(mPresetManager), mEditing,
            [&](PlaylistController& c, std::string& e) { return c.RenameSongAt(mPlaylist, song, newName, e); });
    Refresh();
}

void PlaylistComponent::RenamePreset(const std::string& uuid, const std::string& newName)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    Require(browser, mEditing, [&](PlaylistController& c, std::string& e) { return c.RenamePreset(mPlaylist, uuid, newName, e); });
    Refresh();
    // The loaded preset's shown name follows its entry's.
    if (browser != nullptr && mRenamePresetDone != nullptr && browser->GetLivePlaylist().GetPlaylist() == mPlaylist &&
        browser->GetLivePlaylist().GetEntryUuid() == uuid)
        (*mRenamePresetDone)(newName);
}

void PlaylistComponent::SavePlaylistAs(const std::string& name)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    std::string chosen = name;
    if (name == mPlaylist)
        throw std::runtime_error("You must select a different name");
    Require(browser, mEditing,
            [&](PlaylistController& c, std::string& e) { return c.DuplicatePlaylist(mPlaylist, chosen, e); });
    SetPlaylist(chosen);
}

const std::vector<PlaylistModel::PlaylistEntry>& PlaylistComponent::GetCopied() const
{
    static const std::vector<PlaylistModel::PlaylistEntry> none;
    const IPlaylistController* model = Model();
    return model != nullptr ? model->GetCopiedElements() : none;
}

void PlaylistComponent::CopySelection()
{
    CopyRows(mSelection.count(mSelected) != 0 ? mSelection : std::set<int>{mSelected});
}

void PlaylistComponent::CopyRows(const std::set<int>& rows)
{
    if (IPlaylistController* model = Model())
        model->SetCopiedElements(EntriesOfRows(rows));
}

std::vector<PlaylistModel::PlaylistEntry> PlaylistComponent::EntriesOfRows(const std::set<int>& rows) const
{
    // Only preset rows are taken: copying songs leaves nothing to paste.
    std::vector<PlaylistModel::PlaylistEntry> copied;
    for (const int row : rows)
    {
        if (row < 0 || row >= static_cast<int>(GetItems().size()))
            continue;
        // A preset row carries its entry's preset as the playlist's file and the database gave it.
        const auto* preset = dynamic_cast<const PresetsDetailComponent*>(GetItems()[static_cast<std::size_t>(row)].get());
        if (preset == nullptr)
            continue;
        PlaylistModel::PlaylistEntry entry;
        entry.mPreset = preset->GetPreset();
        copied.push_back(std::move(entry));
    }
    return copied;
}

void PlaylistComponent::PasteAfter(int row)
{
    // A copy: the paste's edit may let go of copied entries whose copies are gone.
    PasteEntriesAfter(std::vector<PlaylistModel::PlaylistEntry>(GetCopied()), row);
}

void PlaylistComponent::PasteEntriesAfter(const std::vector<PlaylistModel::PlaylistEntry>& copied, int row)
{
    if (copied.empty() || mPlaylist.empty() || row < -1)
        return;
    // A row past the end (the rows were read again since the paste was asked for) is no place to
    // paste: nothing changes.
    if (row >= static_cast<int>(mRows.size()))
        return;
    const Row* after = RowAt(row);
    if (after == nullptr)
        after = RowAt(0);
    if (after == nullptr)
        throw std::runtime_error("This playlist has no song to paste into.");
    std::vector<std::string> paths;
    for (const PlaylistModel::PlaylistEntry& entry : copied)
        paths.push_back(entry.mPreset.mFilePath);
    const std::size_t position = row < 0 || after->mIndex < 0 ? 0 : static_cast<std::size_t>(after->mIndex) + 1;
    const std::string song = after->mSong;
    Require(FindBrowser(mPresetManager), mEditing, [&](PlaylistController& c, std::string& e) {
        return c.InsertPresets(mPlaylist, song, position, paths, e);
    });
    Refresh();
}

void PlaylistComponent::DuplicateSelection()
{
    if (mSelection.empty() || SelectionIsSongs())
        return;
    const int last = *mSelection.rbegin();
    CopySelection();
    PasteAfter(last);
}

void PlaylistComponent::AskDeleteLoadedPreset()
{
    // The loaded preset's entry is one of the playlist played: the rows of another playlist hold
    // none of its entries, and their selection stays.
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || browser->GetLivePlaylist().GetPlaylist() != mPlaylist)
        return;
    const std::string uuid = browser->GetLivePlaylist().GetEntryUuid();
    if (uuid.empty())
        return;
    // The question is about the loaded preset alone: without its entry among the rows nothing is
    // left selected and nothing is asked. The anchor goes with it, since a delete of one row
    // deletes the anchor's.
    mSelection.clear();
    mSelected = -1;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mIndex >= 0 && mRows[i].mUuid == uuid)
        {
            mSelected = static_cast<int>(i);
            mSelection = {mSelected};
            break;
        }
    RefreshSelectionDisplay();
    if (mSelected >= 0)
        AskDeleteSelection();
}

bool PlaylistComponent::RegisterSlotImpl(const std::string& name)
{
    using Action = void (PlaylistComponent::*)();
    static const std::unordered_map<std::string, Action> actions{
        {"CreateNewSong", &PlaylistComponent::AskNewSong},
        {"DeleteSelectedPresets", &PlaylistComponent::AskDeleteLoadedPreset},
        {"PlaylistMenuClicked", &PlaylistComponent::ShowPlaylistMenu},
    };
    if (const auto it = actions.find(name); it != actions.end())
    {
        const Action action = it->second;
        CreateSlot<void()>(name, [this, action, name] {
            RunUserAction(name.c_str(), this, [&] { (this->*action)(); });
        });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void PlaylistComponent::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    HoverRow(GetRowAt(e.getPosition().getY()));
}

void PlaylistComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    HoverRow(-1);
}

void PlaylistComponent::HoverRow(int row)
{
    // The rows take no mouse of their own: the editor shows the row under the pointer hovered.
    SetHoveredItem(row);
    if (row == mHoveredRow)
        return;
    const Row* before = RowAt(mHoveredRow);
    const Row* now = RowAt(row);
    mHoveredRow = row;
    if (mTooltipMessage == nullptr)
        return;
    if (before != nullptr && before->mIndex < 0)
        (*mTooltipMessage)(std::string());
    if (now != nullptr && now->mIndex < 0)
        (*mTooltipMessage)("Drag & Drop presets from the presets list");
}

bool PlaylistComponent::RegisterSignalImpl(const std::string& name)
{
    if (name == "RenamePresetDone" || name == "NewTooltipMessage")
    {
        (name == "RenamePresetDone" ? mRenamePresetDone : mTooltipMessage) =
            CreateSignal<void(const std::string&)>(name);
        return true;
    }
    boost::signals2::signal<void()>** signal = name == "RenamePlaylist"   ? &mRenamePlaylist
                                               : name == "ExportPlaylist" ? &mExportPlaylist
                                               : name == "DeletePlaylist" ? &mDeletePlaylist
                                               : name == "ItemDropped"    ? &mItemDropped
                                               : name == "PresetDropped"  ? &mPresetDropped
                                                                          : nullptr;
    if (signal == nullptr)
        return SmartComponent::RegisterSignalImpl(name);
    *signal = CreateSignal<void()>(name);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
