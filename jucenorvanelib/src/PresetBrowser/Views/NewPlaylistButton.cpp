#include "PresetBrowser/Views/NewPlaylistButton.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"
#include "Widgets/ButtonAttributes.h"

#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// The outermost component of the description the button is part of.
juce::Component* NewPlaylistButtonTree(juce::Component& button)
{
    juce::Component* top = &button;
    for (juce::Component* c = &button; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<DeclarativeUI::SmartComponent*>(c) != nullptr)
            top = c;
    return top;
}

PlaylistsMenu* FindPlaylistsPanelFrom(juce::Component* component)
{
    if (auto* panel = dynamic_cast<PlaylistsMenu*>(component))
        return panel;
    for (juce::Component* child : component->getChildren())
        if (PlaylistsMenu* panel = FindPlaylistsPanelFrom(child))
            return panel;
    return nullptr;
}

} // namespace

NewPlaylistButton::NewPlaylistButton(const std::string& name, bool toggleable, IPresetManager* presetManager)
    : Button(name, toggleable), DeclarativeUI::ISmartComponentListener(name + "_Listener"),
      mPresetManager(presetManager)
{
}

NewPlaylistButton::~NewPlaylistButton()
{
    RemoveListener(this);
}

std::unique_ptr<NewPlaylistButton> NewPlaylistButton::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    // Without a preset manager no browser can ever come; a browser that starts after the editor
    // (its database locked a moment) is found when the button is used.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    const Widgets::ToggleAttributes toggle = Widgets::GetToggleAttribute(node, shared);
    auto button = std::make_unique<NewPlaylistButton>(name, toggle.mToggleable, presetManager);
    button->SetToggleAttributes(toggle);
    ReadIconAndSwitch(*button, node, shared, "");
    return button;
}

void NewPlaylistButton::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    Button::InitAfterAllGUILoaded(context);
    InitPopups(context);
    AddListener(this);
    setVisible(true);
}

void NewPlaylistButton::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == this)
        RunUserAction("NewPlaylistButton click", this, [&] { CreateNewPlaylist({}); });
}

bool NewPlaylistButton::RegisterSlotImpl(const std::string& name)
{
    if (name == "DragEnded")
    {
        // The toolkit lets the drag's source take the release before the target takes the drop, so
        // the end of a drag that is let go here comes first: it resets the colour only, and the
        // drop that follows still knows the drag was over the button.
        CreateSlot<void()>(name, [this] {
            RunUserAction("NewPlaylistButton DragEnded", nullptr, [&] { ShowTextInHoverColour(false); });
        });
        return true;
    }
    if (name == "NewPlaylistFromToolbar")
    {
        CreateSlot<void()>(name, [this] {
            RunUserAction("NewPlaylistButton NewPlaylistFromToolbar", this,
                          [&] { CreateNewPlaylist(CollectToolbarPresets()); });
        });
        return true;
    }
    return Button::RegisterSlotImpl(name);
}

void NewPlaylistButton::CreateNewPlaylist(std::vector<std::string> paths)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const IPlaylistController& model = browser->GetLivePlaylist();
    const std::string proposal = model.GetNextDefaultPlaylistName();
    if (mTextInputPopup == nullptr)
    {
        MakePlaylist(proposal, paths);
        return;
    }
    const juce::Component::SafePointer<NewPlaylistButton> safe(this);
    mTextInputPopup->Open(
        [safe, paths = std::move(paths)](const std::string& name) {
            NewPlaylistButton* button = safe.getComponent();
            bool made = button == nullptr;
            if (button != nullptr)
                RunUserAction("NewPlaylistButton name", button, [&] { made = button->MakePlaylist(name, paths); });
            return made;
        },
        proposal, "New " + model.GetPlaylistWord(false), kGlyph, kNameLength);
    mTextInputPopup->Show();
}

bool NewPlaylistButton::MakePlaylist(const std::string& name, const std::vector<std::string>& paths)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return false;
    PlaylistController playlists(*browser);
    std::string made = name;
    std::string error;
    if (!playlists.CreatePlaylist(made, paths, true, error))
    {
        OpenMessagePopup("Error", error, false);
        return false;
    }
    // The playlist exists now whatever becomes of its first song: asking the name again would
    // make a second one.
    const bool songRefused =
        paths.empty() && !playlists.AddSong(made, browser->GetLivePlaylist().GetSongWord(false) + " 1", false, error);
    ShowMadePlaylist(made);
    if (songRefused)
        OpenMessagePopup("Error", error, false);
    return true;
}

void NewPlaylistButton::ShowMadePlaylist(const std::string& name)
{
    if (PlaylistsMenu* panel = FindPlaylistsPanelFrom(NewPlaylistButtonTree(*this)))
    {
        panel->Refresh();
        panel->SelectPlaylist(name);
    }
    if (mPresetManager != nullptr)
        mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

std::vector<std::string> NewPlaylistButton::CollectToolbarPresets() const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    std::vector<std::string> paths;
    const auto* list = dynamic_cast<PresetBrowserResultList*>(FindInDescription(*this, kResultListName));
    // Asked by the rows' menu: the presets it was opened on, whatever is selected or current now.
    // The list answers only while its "CreateNewPlaylist" is being told, which is when the slot
    // calling this runs: the files are copied here, and the name popup keeps the copy.
    if (list != nullptr && list->GetNewPlaylistPresets() != nullptr)
        return *list->GetNewPlaylistPresets();
    if (list != nullptr)
        if (std::vector<std::string> selected = list->SelectedPaths(); selected.size() > 1)
        {
            for (const std::string& path : selected)
                if (PresetData preset; PresetData::ReadPresetFile(path, preset, 0))
                    paths.push_back(path);
            return paths;
        }
    std::string path = browser->GetModel().GetPresetFilePath(mPresetManager->mCurrentPreset.mId, true);
    // A current preset the database does not list (loaded from a file elsewhere) still has the
    // file it was loaded from; one never saved has none, and then the playlist starts empty.
    if (path.empty())
        if (PresetData preset; PresetData::ReadPresetFile(mPresetManager->mCurrentPath, preset, 0))
            path = mPresetManager->mCurrentPath;
    if (!path.empty())
        paths.push_back(std::move(path));
    return paths;
}

bool NewPlaylistButton::isInterestedInDragSource(const SourceDetails& details)
{
    // Only a preset source says what is dragged: a description alone can name any file. A drag
    // that offers no preset would make an empty playlist, which a click does.
    return IPresetDragSource::OffersPresets(details);
}

void NewPlaylistButton::EnterDragHover()
{
    if (mDragHover)
        return;
    mDragHover = true;
    ShowTextInHoverColour(true);
}

void NewPlaylistButton::EndDragHover()
{
    mDragHover = false;
    ShowTextInHoverColour(false);
}

void NewPlaylistButton::itemDragEnter(const SourceDetails&)
{
    RunUserAction("NewPlaylistButton drag enter", nullptr, [&] { EnterDragHover(); });
}

void NewPlaylistButton::itemDragMove(const SourceDetails& details)
{
    RunUserAction("NewPlaylistButton drag move", nullptr, [&] {
        EnterDragHover();
        if (details.sourceComponent != nullptr)
            details.sourceComponent->setMouseCursor(juce::MouseCursor::CopyingCursor);
    });
}

void NewPlaylistButton::itemDragExit(const SourceDetails& details)
{
    // The label keeps its hover colour until the drag is over ("DragEnded"): the pointer may come
    // straight back.
    if (details.sourceComponent != nullptr)
        details.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragHover = false;
}

void NewPlaylistButton::itemDropped(const SourceDetails& details)
{
    if (details.sourceComponent != nullptr)
        details.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    const bool hovering = mDragHover;
    RunUserAction("NewPlaylistButton drop", this, [&] {
        // Nothing to take is no new playlist: an empty one is a click's.
        if (std::vector<std::string> paths = hovering ? IPresetDragSource::TakeDraggedPathsOf(details)
                                                      : std::vector<std::string>();
            !paths.empty())
            CreateNewPlaylist(std::move(paths));
    });
    EndDragHover();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
