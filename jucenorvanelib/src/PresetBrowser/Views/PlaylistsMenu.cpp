#include "PresetBrowser/Views/PlaylistsMenu.h"

#include "Widgets/ListsMeters/ZoomableComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistDetailComponent.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
// What may be typed; longer names that exist (imported, made elsewhere) are still shown and kept.
constexpr int kNameLength = 32;
// The icon font's playlist glyph (U+E9FE), shown in the rename and duplicate popups.
constexpr const char* kPlaylistGlyph = "\xEE\xA7\xBE";
constexpr const char* kExportFailed = "An error occurred while exporting the playlist.";
}

PlaylistsMenu::PlaylistsMenu(const std::string& name, IPresetManager* presetManager, std::string editorName)
    : UserPresetsViewBase(name), mPresetManager(presetManager), mEditorName(std::move(editorName))
{
    SetSeparatorsEnabled(false);
    mListLook.mItemActive = juce::Colour(PlaylistDetailComponent::kOnColour);
    GetDraggingLine().GetBackground().WriteColour(juce::Colour(0xFF4FC3F7));
}

PlaylistsMenu::~PlaylistsMenu()
{
    stopTimer();
    if (mPresetManager != nullptr)
        mPresetManager->mListeners.erase(this);
    if (mModel != nullptr && mModel->GetMenu() == this)
        mModel->SetMenu(nullptr);
}

std::unique_ptr<PlaylistsMenu> PlaylistsMenu::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager)
{
    // Without a preset manager no browser can ever come; a browser that starts after the editor
    // (its database locked a moment) is found when the list refreshes.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    const auto* style = shared.GetStyleOf(&node);
    auto menu = std::make_unique<PlaylistsMenu>(
        name, presetManager, XMLUtils::GetStringAttribute(shared, "editor", &node, style, "Playlist Editor"));
    menu->ReadListAttributes(node, shared);
    if (Widgets::ReadButtonFlag(node, shared, "is-icon")
        || !XMLUtils::GetStringAttribute(shared, "icon-text", &node, style, "").empty())
        menu->mRowIcon = Widgets::GetIconAttribute(node, shared);
    menu->mListLook.mItemHeight = std::max(menu->mListLook.mItemHeight, 1);
    return menu;
}

void PlaylistsMenu::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(context);
    // A browser that starts after the editor (its database locked a moment) is told to the preset
    // manager's listeners.
    if (!AttachBrowser() && mPresetManager != nullptr)
        mPresetManager->mListeners.insert(this);
    setVisible(true);
    Refresh();
    ReopenPlaylistsView();
}

void PlaylistsMenu::ReopenPlaylistsView()
{
    IPlaylistController* model = Model();
    if (model == nullptr || !model->IsPlaylistsOpen())
        return;
    NotifyPlaylistOpened();
    // The views built anew show the entry played where it is: the row of its song is chosen
    // again, which keeps the entry and tells every view of it.
    const int current = model->GetCurrentEntryIndex();
    const std::vector<PlaylistModel::PlaylistEntry> entries = model->GetCurrentEntries();
    if (current < 0 || current >= static_cast<int>(entries.size()))
        return;
    for (int row = current; row >= 0; --row)
        if (entries[static_cast<std::size_t>(row)].mIsSong)
        {
            model->SelectEntry(row, true);
            return;
        }
}

bool PlaylistsMenu::AttachBrowser()
{
    if (mModel != nullptr)
        return true;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return false;
    mModel = &browser->GetLivePlaylist();
    mModel->SetMenu(this);
    return true;
}

void PlaylistsMenu::OnPresetManagerChanged()
{
    RunUserAction("PlaylistsMenu browser started", this, [&] {
        if (!AttachBrowser())
            return;
        mPresetManager->mListeners.erase(this);
        Refresh();
    });
}

void PlaylistsMenu::Refresh()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser != nullptr && mController == nullptr)
        mController = std::make_unique<PlaylistController>(*browser);
    mNames = mController ? mController->GetPlaylistNames() : std::vector<std::string>{};
    const auto listed = [this](const std::string& name) {
        return std::find(mNames.begin(), mNames.end(), name) != mNames.end();
    };
    // The editor may have changed playlists on its own (a playlist renamed elsewhere, its "Save As"
    // copy): the menu's is the editor's.
    if (const PlaylistComponent* editor = FindEditor())
        mSelected = editor->GetPlaylist();
    if (!listed(mSelected))
        mSelected.clear();
    RebuildRows();
    FitHeightToRows();
    ShowRowStates();
}

void PlaylistsMenu::Refresh(bool rebuild)
{
    if (rebuild)
        return Refresh();
    LayoutChildren();
    ShowRowStates();
}

void PlaylistsMenu::SetHighlightedIndex(int index)
{
    // -1 is "no highlight": the open playlist's row is lit again. Any other index off the list
    // (a task posted before the rows changed) is no highlight at all.
    if (index < -1 || index >= static_cast<int>(mNames.size()) || index == mHighlighted)
        return;
    mHighlighted = index;
    ShowRowStates();
}

void PlaylistsMenu::NotifyPlaylistOpened()
{
    if (mOpenPlaylistsView != nullptr)
        (*mOpenPlaylistsView)();
}

void PlaylistsMenu::RebuildRows()
{
    ClearItems();
    mRows.clear();
    mHighlighted = -1;
    for (const std::string& name : mNames)
    {
        auto row = std::make_unique<PlaylistDetailComponent>(
            getName().toStdString() + "_Item_" + std::to_string(mRows.size()), name);
        // A name wider than the menu ends in an ellipsis rather than being cut.
        row->GetTextPart().WriteEllipsize(true);
        if (mRowIcon)
            row->SetIconAttributes(*mRowIcon);
        mRows.push_back(row.get());
        AddItem(std::move(row));
    }
    LayoutChildren();
}

void PlaylistsMenu::LayoutChildren()
{
    UserPresetsViewBase::LayoutChildren();
    StackItems(0);
}

int PlaylistsMenu::GetRowsBottom() const
{
    return mRows.empty() ? 0 : mRows.back()->getBottom();
}

bool PlaylistsMenu::IsItemActive(int row) const
{
    if (row < 0 || row >= static_cast<int>(mNames.size()))
        return false;
    if (mHighlighted >= 0)
        return row == mHighlighted;
    if (mDropRow >= 0)
        return row == mDropRow;
    const IPlaylistController* model = Model();
    return model != nullptr && model->IsPlaylistsOpen() && !model->GetCurrentPlaylistName().empty() &&
           mNames[static_cast<std::size_t>(row)] == model->GetCurrentPlaylistName();
}

void PlaylistsMenu::ShowRowStates()
{
    RefreshItemStates();
    for (std::size_t i = 0; i < mRows.size(); ++i)
        mRows[i]->SetDropTarget(static_cast<int>(i) == mDropRow && !mRows[i]->GetToggleState());
    DeclarativeUI::SmartComponent& line = GetDraggingLine();
    line.setVisible(mDropLine >= 0);
    if (mDropLine >= 0)
    {
        line.setBounds(0, mDropLine, getWidth(), 3);
        line.toFront(false);
    }
    repaint();
}

void PlaylistsMenu::FitHeightToRows()
{
    // The menu is as tall as its rows (an empty menu is one row high), so that the last playlist
    // can be scrolled to in a scroll area; there never shorter than the area, whose whole room
    // takes drops.
    int height = std::max(GetItemPixelHeight(), GetRowsBottom());
    if (const auto* scroll = findParentComponentOfClass<Widgets::ZoomableComponent>())
        height = std::max(height, scroll->getHeight());
    if (height <= 0 || height == getHeight())
        return;
    setSize(getWidth(), height);
    UpdateChildRelativeBounds();
}

int PlaylistsMenu::GetRowAt(int y) const
{
    return y < 0 ? -1 : GetItemIndexAt(y);
}

PlaylistComponent* PlaylistsMenu::FindEditor() const
{
    return dynamic_cast<PlaylistComponent*>(FindInDescription(*this, mEditorName));
}

void PlaylistsMenu::SelectPlaylist(const std::string& name)
{
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->GetLivePlaylist().SetPlaylist(name);
    OpenInEditor(name);
}

void PlaylistsMenu::OpenInEditor(const std::string& name)
{
    mSelected = name;
    if (PlaylistComponent* editor = FindEditor())
        editor->SetPlaylist(name);
    ShowRowStates();
}

IPlaylistController* PlaylistsMenu::Model() const
{
    if (mModel != nullptr)
        return mModel;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    return browser != nullptr ? &browser->GetLivePlaylist() : nullptr;
}

void PlaylistsMenu::ClickRow(int row)
{
    mHighlighted = -1;
    SelectIndex(row);
    ShowRowStates();
}

void PlaylistsMenu::SelectIndex(int row)
{
    if (row >= 0 && row < static_cast<int>(mNames.size()))
        SelectPlaylist(mNames[static_cast<std::size_t>(row)]);
}

void PlaylistsMenu::OpenItemMenu(Widgets::Button& item)
{
    const int row = GetItemIndex(&item);
    if (row < 0 || row >= static_cast<int>(mNames.size()))
        return;
    const std::string playlist = mNames[static_cast<std::size_t>(row)];
    MakeRowMenu(row).showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                                   [safe = juce::Component::SafePointer<PlaylistsMenu>(this), playlist](int id) {
                                       if (PlaylistsMenu* list = safe.getComponent())
                                           RunUserAction("PlaylistsMenu menu", list,
                                                         [&] { list->OnMenuChoice(id, playlist); });
                                   });
    // The menu takes the pointer: the row's hover look ends.
    SetHoveredItem(-1);
}

void PlaylistsMenu::AskForName(const NameQuestion& question,
                               std::function<void(PlaylistsMenu&, const std::string&)> onName)
{
    if (mTextInputPopup == nullptr)
    {
        onName(*this, question.mProposal);
        return;
    }
    const juce::Component::SafePointer<PlaylistsMenu> safe(this);
    const bool keepAsking = question.mKeepAskingOnRefusal;
    mTextInputPopup->Open(
        [safe, onName, keepAsking](const std::string& text) {
            PlaylistsMenu* menu = safe.getComponent();
            const bool done = menu == nullptr || RunUserAction("PlaylistsMenu name", menu, [&] { onName(*menu, text); });
            return done || !keepAsking;
        },
        question.mProposal, question.mTitle, question.mGlyph, kNameLength);
    mTextInputPopup->Show();
}

void PlaylistsMenu::CreatePlaylist(const std::string& name, const std::vector<std::string>& presets)
{
    if (mController == nullptr)
        return;
    std::string chosen = name;
    std::string error;
    if (!mController->CreatePlaylist(chosen, presets, true, error))
        throw std::runtime_error(error);
    Refresh();
    SelectPlaylist(chosen);
}

void PlaylistsMenu::Rename(const std::string& oldName, const std::string& newName)
{
    std::string error;
    if (mController == nullptr)
        return;
    const bool renamed = mController->RenamePlaylist(oldName, newName, error);
    Refresh();
    if (!renamed)
        throw std::runtime_error(error);
    // The playlist played has followed the rename already (with its entry): choosing it again
    // would start it over.
    if (mSelected.empty() || mSelected == oldName)
        OpenInEditor(newName);
}

void PlaylistsMenu::Duplicate(const std::string& source, const std::string& name)
{
    if (mController == nullptr)
        return;
    std::string made = name;
    std::string error;
    if (!mController->DuplicatePlaylist(source, made, error))
        throw std::runtime_error(error);
    Refresh();
    SelectPlaylist(made);
}

void PlaylistsMenu::Delete(const std::string& name)
{
    const IPlaylistController* model = Model();
    const bool wasCurrent = model != nullptr ? model->GetCurrentPlaylistName() == name : mSelected == name;
    if (mController == nullptr || !mController->DeletePlaylist(name))
        throw std::runtime_error("The playlist \"" + name + "\" could not be deleted.");
    // The playlist played stops only when it is the one deleted (the controller saw to that).
    if (mSelected == name)
        OpenInEditor({});
    Refresh();
    if (wasCurrent)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistsMenu OpenAllSoundsView", mOpenAllSoundsView);
}

void PlaylistsMenu::ShowExportWait()
{
    const IPlaylistController* model = Model();
    if (mMessagePopup == nullptr || model == nullptr)
        return;
    mMessagePopup->Reset(Dialogs::MessageKind::Info);
    if (DeclarativeUI::SmartComponent* title = mMessagePopup->GetTitleComponent())
        title->SetText("Export " + model->GetPlaylistWord(false));
    mMessagePopup->SetMessage("Exporting, please wait . . .");
    mMessagePopup->SetButton(0, "Please wait", {}, false, true);
    mMessagePopup->Show();
}

void PlaylistsMenu::Export(const std::string& name, const std::string& archivePath)
{
    std::string error;
    if (mController == nullptr || mController->Export(name, archivePath, error))
    {
        if (mMessagePopup != nullptr)
            mMessagePopup->Hide();
        return;
    }
    if (mMessagePopup == nullptr)
        throw std::runtime_error(error);
    // The controller's reason goes to the log; the user reads the one message every export failure
    // shows.
    CSingleton<CLog>::GetInstance().Log("playlists", CLog::Error, "Export of ", name, ": ", error);
    mMessagePopup->Reset(Dialogs::MessageKind::Error);
    mMessagePopup->SetMessage(kExportFailed);
    mMessagePopup->Show();
}

juce::File PlaylistsMenu::GetChooserStartFile(const IPlaylistController& model, const std::string& playlist)
{
    // A playlist without a name (none open) starts on one named with the model's word.
    const std::string name = playlist.empty() ? model.GetPlaylistWord(false) : playlist;
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile(juce::String(name + model.GetPlaylistFileExtension()));
}

void PlaylistsMenu::ChooseExportFile(const std::string& playlist)
{
    const IPlaylistController* model = Model();
    if (model == nullptr)
        return;
    const juce::String extension(model->GetPlaylistFileExtension());
    const std::string title = "Export " + model->GetPlaylistWord(false) + " " + playlist;
    ShowExportWait();
    mChooser = std::make_unique<juce::FileChooser>(juce::String(title), GetChooserStartFile(*model, playlist),
                                                   "*" + extension);
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting |
                      juce::FileBrowserComponent::canSelectFiles;
    const juce::Component::SafePointer<PlaylistsMenu> safe(this);
    mChooser->launchAsync(flags, [safe, playlist, extension](const juce::FileChooser& chooser) {
        PlaylistsMenu* menu = safe.getComponent();
        const juce::File chosen = chooser.getResult();
        if (menu == nullptr)
            return;
        if (chosen == juce::File())
        {
            if (menu->mMessagePopup != nullptr)
                menu->mMessagePopup->Hide();
            return;
        }
        RunUserAction("PlaylistsMenu file", menu, [&] {
            menu->Export(playlist, chosen.withFileExtension(extension).getFullPathName().toStdString());
        });
    });
}

void PlaylistsMenu::OnMenuChoice(int id, const std::string& playlist)
{
    switch (id)
    {
    case kRenameId:
        if (const IPlaylistController* model = Model())
            AskForName({.mTitle = "Rename " + model->GetPlaylistWord(false), .mProposal = playlist,
                        .mGlyph = kPlaylistGlyph,
                        .mKeepAskingOnRefusal = false},
                       [playlist](PlaylistsMenu& menu, const std::string& name) { menu.Rename(playlist, name); });
        break;
    case kDuplicateId:
        if (const IPlaylistController* model = Model(); model != nullptr && mController != nullptr)
            AskForName({.mTitle = "Duplicate " + model->GetPlaylistWord(false), .mProposal = playlist,
                        .mGlyph = kPlaylistGlyph,
                        .mKeepAskingOnRefusal = false},
                       [playlist](PlaylistsMenu& menu, const std::string& name) { menu.Duplicate(playlist, name); });
        break;
    case kDeleteId:
        if (mMessagePopup == nullptr)
            Delete(playlist);
        else
        {
            const juce::Component::SafePointer<PlaylistsMenu> safe(this);
            Ask(*mMessagePopup, {Dialogs::MessageKind::Delete, "Delete",
                                 "Are you sure you want to delete " + playlist + " ?", "Ok",
                                 [safe, playlist] {
                                     if (PlaylistsMenu* menu = safe.getComponent())
                                         RunUserAction("PlaylistsMenu delete", menu, [&] { menu->Delete(playlist); });
                                 },
                                 {}});
        }
        break;
    case kExportId:
        ChooseExportFile(playlist);
        break;
    default:
        // Dismissed: the hover the menu took away and any state it hid show again.
        ShowRowStates();
        break;
    }
}

void PlaylistsMenu::DropPresets(int row, const std::vector<std::string>& paths)
{
    // Only a playlist's row takes presets: the space below the rows is no playlist, and a drop
    // there makes none.
    if (mController == nullptr || row < 0 || row >= static_cast<int>(mNames.size()) || paths.empty())
        return;
    std::string error;
    const std::string& name = mNames[static_cast<std::size_t>(row)];
    if (!mController->AddPresets(name, paths, error))
        throw std::runtime_error(error);
    if (name == mSelected)
        SelectPlaylist(name);
}

void PlaylistsMenu::mouseUp(const juce::MouseEvent& e)
{
    const int row = GetRowAt(e.getPosition().getY());
    // A row's drag ends in itemDropped.
    if (std::exchange(mDraggingRow, false))
        return;
    if (!e.mods.isPopupMenu())
    {
        if (e.mouseWasClicked())
            RunUserAction("PlaylistsMenu click", this, [&] { ClickRow(row); });
        return;
    }
    // Only a playlist's row has a menu.
    mHighlighted = -1;
    if (row >= 0 && row < static_cast<int>(mRows.size()))
        OpenItemMenu(*mRows[static_cast<std::size_t>(row)]);
    ShowRowStates();
}

juce::PopupMenu PlaylistsMenu::MakeRowMenu(int row) const
{
    const bool isPlaylist = row >= 0 && row < static_cast<int>(mNames.size());
    juce::PopupMenu menu;
    menu.addItem(kRenameId, "Rename", isPlaylist);
    menu.addItem(kDuplicateId, "Duplicate", isPlaylist);
    menu.addItem(kDeleteId, "Delete", isPlaylist);
    menu.addItem(kExportId, "Export", isPlaylist);
    return menu;
}

bool PlaylistsMenu::isInterestedInDragSource(const SourceDetails& details)
{
    // Only a preset source says what is dragged: a description alone can name any file.
    return details.sourceComponent.get() == this || IPresetDragSource::OffersPresets(details);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
