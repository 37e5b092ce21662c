#include "PresetBrowser/Views/PlaylistLivePanel.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistLiveComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
constexpr const char* kRequester = "liveplaylistpanel";

using Rows = std::vector<LivePlaylist::PlaylistEntry>;

// A preset's row of the song at that position: its song and its position within the song.
bool IsPresetRow(const Rows& rows, int row)
{
    return row > 0 && row < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(row)].mIsSong;
}

std::vector<std::string> SongNames(const Rows& rows)
{
    std::vector<std::string> songs;
    for (const auto& row : rows)
        if (row.mIsSong)
            songs.push_back(row.mSongName);
    return songs;
}

// The row of the song's first preset, -1 when the song has none.
int FirstPresetRow(const Rows& rows, int song)
{
    for (std::size_t row = 0; row + 1 < rows.size(); ++row)
        if (rows[row].mIsSong && rows[row].mSong == song)
            return rows[row + 1].mIsSong ? -1 : static_cast<int>(row) + 1;
    return -1;
}

// The live column's item of the song's preset at that position, -1 when it has none.
int ColumnItemOf(const PlaylistLiveComponent& column, int preset)
{
    const auto& buttons = column.GetButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->GetPresetIndex() == preset)
            return static_cast<int>(i);
    return -1;
}
} // namespace

PlaylistLivePanel::PlaylistLivePanel(const std::string& name, IPresetManager* presetManager,
                                     const PlaylistLiveItemLook& look)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager), mLook(look),
      mBrowserWatch(presetManager, [this] {
          if (!AttachController())
              return false;
          Rebuild(kTellAll);
          return true;
      })
{
    mSongNameChanged = CreateSignal<void(const std::string&)>("song-name-changed");
    mPresetNameChanged = CreateSignal<void(const std::string&)>("preset-name-changed");
    mPresetCommentsChanged = CreateSignal<void(const std::string&)>("preset-comments-changed");
    mSongPresetNameChanged = CreateSignal<void(const std::string&)>("song-preset-name-changed");
    // The arrows step the playlist whenever the panel has the keyboard, a click on it or not.
    setWantsKeyboardFocus(true);
}

bool PlaylistLivePanel::RegisterSlotImpl(const std::string& name)
{
    static const std::pair<const char*, Action> slots[] = {{"previous-preset", kPreviousPreset},
                                                         {"next-preset", kNextPreset},
                                                         {"previous-song", kPreviousSong},
                                                         {"next-song", kNextSong}};
    for (const auto& entry : slots)
        if (name == entry.first)
        {
            // Named copies: not every compiler the project builds with lets a lambda capture a
            // structured binding.
            const char* slot = entry.first;
            const Action action = entry.second;
            CreateSlot<void()>(name, [this, slot, action] { RunUserAction(slot, this, [&] { Press(action); }); });
            return true;
        }
    return SmartComponent::RegisterSlotImpl(name);
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    if (mController != nullptr)
        mController->RemoveView(*this);
    if (mColumn != nullptr)
        mColumn->RemoveListener(this);
    if (mChooser != nullptr)
        mChooser->RemoveListener(this);
    mSongButtons.clear();
}

std::unique_ptr<PlaylistLivePanel> PlaylistLivePanel::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    // Without a preset manager no browser can ever come; a browser that starts after the editor
    // (its database locked a moment) is attached when the manager tells of it.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return std::make_unique<PlaylistLivePanel>(name, presetManager, PlaylistLiveItemLook::Read(shared, node));
}

void PlaylistLivePanel::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
    {
        mViewport = &DeclarativeUI::GetRequiredComponentAs<Widgets::ZoomableComponent>(*shared, kViewportName,
                                                                                        kRequester);
        if (mColumn != nullptr)
            mColumn->RemoveListener(this);
        mColumn = &DeclarativeUI::GetRequiredComponentAs<PlaylistLiveComponent>(*shared, kLiveColumnName, kRequester);
        mColumn->AddListener(this);
        if (mChooser != nullptr)
            mChooser->RemoveListener(this);
        mChooser = DeclarativeUI::GetRequiredComponent(*shared, kChooserName, kRequester, {});
        mChooser->AddListener(this);
        const auto optional = [shared](const char* name) -> DeclarativeUI::SmartComponent* {
            const auto found = shared->mComponents.find(name);
            return found != shared->mComponents.end() ? found->second : nullptr;
        };
        mPreviousSongStep = optional(kPreviousSongStepName);
        mNextSongStep = optional(kNextSongStepName);
    }
    mBrowserWatch.Wait(AttachController());
    Refresh();
}

bool PlaylistLivePanel::AttachController()
{
    return AttachToLivePlaylist(mPresetManager, mController, *this);
}

void PlaylistLivePanel::Refresh()
{
    Rebuild({});
}

void PlaylistLivePanel::Rebuild(const Tell& tell)
{
    const std::string song = std::exchange(mSong, {});
    const std::string preset = std::exchange(mPreset, {});
    const std::string comments = std::exchange(mComments, {});
    const std::string playlist = std::exchange(mPlaylist, {});
    Rows rows;
    int currentRow = -1;
    int focusedRow = -1;
    const IPlaylistController* model = nullptr;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const LivePlaylist& live = browser->GetLivePlaylist();
        model = &live;
        mPlaylist = live.GetPlaylist();
        rows = live.GetPlaylistEntries();
        currentRow = live.GetCurrentPlaylistEntryIndex(rows);
        focusedRow = live.GetFocusedEntryIndex();
    }
    const std::vector<std::string> songs = SongNames(rows);
    if (mPlaylist != playlist)
    {
        mDisplayedSong = 0;
        if (mViewport != nullptr)
            mViewport->GetViewport().setViewPosition(0, 0);
        // A playlist that plays on under a new name shows the song played again.
        mLastCurrentRow = -1;
    }
    // A selection shows its song.
    if (currentRow != mLastCurrentRow && currentRow >= 0)
        mDisplayedSong = rows[static_cast<std::size_t>(currentRow)].mSong;
    mLastCurrentRow = currentRow;
    const bool shown = mDisplayedSong >= 0 && mDisplayedSong < static_cast<int>(songs.size());
    // The song shown is named, also before anything of it plays: its presets are the column's.
    if (shown)
        mSong = songs[static_cast<std::size_t>(mDisplayedSong)];
    const bool playedIsShown =
        IsPresetRow(rows, currentRow) && rows[static_cast<std::size_t>(currentRow)].mSong == mDisplayedSong;
    if (playedIsShown)
    {
        mPreset = rows[static_cast<std::size_t>(currentRow)].mName;
        // The preset played is the one the plug-in holds once the entry's load went through.
        if (mPresetManager != nullptr)
            mComments = mPresetManager->mCurrentPreset.mId.mComment;
    }
    MakeSongButtons(songs);
    ShowPlaylistName();
    ShowSongStepWords(model);
    if (mColumn != nullptr)
        mColumn->SetSong(shown ? mDisplayedSong : -1);
    // A focus that moved without its own notification (a playlist made current drops it).
    if (focusedRow != mLastFocusedRow)
    {
        FocusRow(focusedRow);
        AutoScrollToIndex(focusedRow);
    }
    else if (mPendingFocus)
        FocusRow(focusedRow);

    if (tell.mSong || mSong != song)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel song-name-changed", mSongNameChanged, mSong);
    if (tell.mEntry || mPreset != preset)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel preset-name-changed", mPresetNameChanged, mPreset);
    if (tell.mEntry || mComments != comments)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel preset-comments-changed", mPresetCommentsChanged,
                                             mComments);
    if (tell.mEntry || mSong != song || mPreset != preset)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel song-preset-name-changed", mSongPresetNameChanged,
                                             mSong + " : " + mPreset);
    repaint();
}

void PlaylistLivePanel::OnPlaylistUpdated()
{
    // While the user chooses a playlist the panel follows once the choice is made.
    if (!mChoosing)
        Rebuild(kTellAll);
}

void PlaylistLivePanel::OnCurrentEntryChanged(int /*entry*/)
{
    if (!mChoosing)
        Rebuild({.mEntry = true});
}

void PlaylistLivePanel::ScrollToEntry(int entry)
{
    if (!mChoosing)
        AutoScrollToIndex(entry);
}

void PlaylistLivePanel::SelectEntry(int entry)
{
    if (!mChoosing)
        FocusRow(entry);
}

void PlaylistLivePanel::FocusRow(int row)
{
    mLastFocusedRow = row;
    Rows rows;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        rows = browser->GetLivePlaylist().GetPlaylistEntries();
    mPendingFocus = false;
    if (mColumn != nullptr)
        mColumn->SetFocusedItem(-1);
    if (!IsPresetRow(rows, row))
        return;
    const LivePlaylist::PlaylistEntry& entry = rows[static_cast<std::size_t>(row)];
    if (entry.mSong != mDisplayedSong)
        mPendingFocus = true;
    else if (mColumn != nullptr)
        mColumn->SetFocusedItem(ColumnItemOf(*mColumn, entry.mPreset));
}

void PlaylistLivePanel::AutoScrollToIndex(int row)
{
    Rows rows;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        rows = browser->GetLivePlaylist().GetPlaylistEntries();
    if (!IsPresetRow(rows, row))
        return;
    const int song = rows[static_cast<std::size_t>(row)].mSong;
    const int preset = rows[static_cast<std::size_t>(row)].mPreset;
    // Called from the live playlist's notification: the song shown changes once that is over.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistLivePanel>(this), song, preset] {
        if (PlaylistLivePanel* panel = safe.getComponent())
            RunUserAction("PlaylistLivePanel scroll", panel, [&] { panel->ShowSong(song, preset); });
    });
}

void PlaylistLivePanel::ShowSong(int song, int preset)
{
    if (song != mDisplayedSong)
    {
        mDisplayedSong = song;
        Rebuild(kTellAll);
    }
    ScrollSongsTo(song);
    // A song's first preset is at the top of its column already.
    if (preset > 0 && mColumn != nullptr)
        mColumn->ScrollToItem(ColumnItemOf(*mColumn, preset));
}

void PlaylistLivePanel::SelectSong(int song)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || song < 0)
        return;
    LivePlaylist& live = browser->GetLivePlaylist();
    const Rows rows = live.GetPlaylistEntries();
    const int currentRow = live.GetCurrentPlaylistEntryIndex(rows);
    const int playedSong = currentRow >= 0 ? rows[static_cast<std::size_t>(currentRow)].mSong : -1;
    if (song != playedSong)
        if (const int first = FirstPresetRow(rows, song); first > 0)
            live.SelectEntry(rows[static_cast<std::size_t>(first)].mUuid, true);
    if (song != mDisplayedSong && song < static_cast<int>(SongNames(rows).size()))
    {
        mDisplayedSong = song;
        Rebuild(kTellAll);
    }
}

void PlaylistLivePanel::StepShownSong(int step)
{
    const int song = mDisplayedSong + step;
    if (song >= 0 && song < static_cast<int>(mSongButtons.size()))
        SelectSong(song);
}

int PlaylistLivePanel::GetSongScroll() const
{
    return mViewport != nullptr ? mViewport->GetViewArea().getY() : 0;
}

void PlaylistLivePanel::MakeSongButtons(const std::vector<std::string>& songs)
{
    mSongButtons.clear();
    const int h = std::max(1, static_cast<int>(GetScaleFactor() * static_cast<float>(mLook.mItemHeight)));
    for (std::size_t i = 0; i < songs.size(); ++i)
    {
        auto button = std::make_unique<PlaylistLiveItem>(songs[i], mLook, GetScaleFactor());
        button->setBounds(0, static_cast<int>(i) * h, getWidth(), h);
        button->JoinOwner(*this, *this);
        button->SetToggleState(static_cast<int>(i) == mDisplayedSong);
        addAndMakeVisible(*button);
        mSongButtons.push_back(std::move(button));
    }
    FitToSongs();
}

void PlaylistLivePanel::FitToSongs()
{
    const int height = mSongButtons.empty() ? 0 : mSongButtons.back()->getBottom();
    // Without songs the panel keeps its parent's width, so that the next rebuild's items are as
    // wide as the viewport.
    const juce::Component* parent = getParentComponent();
    const int width = height == 0 && parent != nullptr ? parent->getWidth() : getWidth();
    // The viewport's view stays within the songs as they are now. The panel's own new height is
    // no new layout of its songs.
    const juce::ScopedValueSetter<bool> fitting(mFitting, true);
    setBounds(0, getY(), width, std::max(height, 1));
    setVisible(height > 0);
}

void PlaylistLivePanel::ShowPlaylistName()
{
    if (mChooser != nullptr)
        mChooser->SetText(mPlaylist.empty() ? std::string(kNoPlaylist) : mPlaylist);
}

std::string PlaylistLivePanel::GetStepText(Action action, const IPlaylistController* model)
{
    const std::string song = model != nullptr ? model->GetSongWord(false) : std::string("Song");
    switch (action)
    {
    case kPreviousSong:
        return "<< " + song;
    case kPreviousPreset:
        return "< Preset";
    case kNextPreset:
        return "Preset >";
    case kNextSong:
        return song + " >>";
    case kChooser:
    case kNone:
        break;
    }
    return {};
}

void PlaylistLivePanel::ShowSongStepWords(const IPlaylistController* model)
{
    if (mPreviousSongStep != nullptr)
        mPreviousSongStep->SetText(GetStepText(kPreviousSong, model));
    if (mNextSongStep != nullptr)
        mNextSongStep->SetText(GetStepText(kNextSong, model));
}

void PlaylistLivePanel::ScrollSongsTo(int song)
{
    if (mViewport == nullptr || song < 0 || song >= static_cast<int>(mSongButtons.size()))
        return;
    const juce::Rectangle<int> button = mSongButtons[static_cast<std::size_t>(song)]->getBounds();
    const juce::Rectangle<int> view = mViewport->GetViewArea();
    // A song in view stays where it is; one outside is centred, as far as the songs go.
    if (button.getY() >= view.getY() && button.getBottom() <= view.getBottom())
        return;
    mViewport->GetViewport().setViewPosition(0, button.getY() + button.getHeight() / 2 - mViewport->getHeight() / 2);
}

void PlaylistLivePanel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The song items take the width and scale of the panel's new size.
    if (!mFitting)
        OnPlaylistUpdated();
}

void PlaylistLivePanel::Press(Action action)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    LivePlaylist& live = browser->GetLivePlaylist();
    switch (action)
    {
    case kPreviousSong:
        StepShownSong(-1);
        break;
    case kPreviousPreset:
        // Back from nothing played is nowhere: the playlist starts at its first preset.
        if (live.GetCurrentPlaylistEntryIndex() >= 0)
            live.Step(-1);
        break;
    case kNextPreset:
        live.Step(1);
        break;
    case kNextSong:
        StepShownSong(1);
        break;
    case kChooser:
    {
        juce::PopupMenu menu;
        std::vector<std::string> names = PlaylistController(*browser).GetPlaylistNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            menu.addItem(static_cast<int>(i) + 1, names[i], true, names[i] == live.GetPlaylist());
        // Shown at the chooser the user clicked.
        juce::Component* target = mChooser != nullptr ? static_cast<juce::Component*>(mChooser) : this;
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target),
                           [safe = juce::Component::SafePointer<PlaylistLivePanel>(this), names](int id) {
                               PlaylistLivePanel* panel = safe.getComponent();
                               if (panel != nullptr && id > 0 && id <= static_cast<int>(names.size()))
                                   RunUserAction("PlaylistLivePanel chooser", panel, [&] {
                                       panel->ChoosePlaylist(names[static_cast<std::size_t>(id - 1)]);
                                   });
                           });
        break;
    }
    case kNone:
        break;
    }
    Refresh();
}

void PlaylistLivePanel::ChoosePlaylist(const std::string& name)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    // The playlist played chosen again goes on where it is: its first preset is not loaded again.
    // One only opened in the browser, with nothing of it played yet, starts as another would.
    if (browser != nullptr && name == browser->GetLivePlaylist().GetPlaylist() &&
        browser->GetLivePlaylist().GetCurrentPlaylistEntryIndex() >= 0)
        return;
    if (browser != nullptr)
    {
        // The playlist is current even when its first preset is refused: the panel shows its songs
        // as the live column does, and the refusal goes on to whoever asked.
        try
        {
            PlayFirstPreset(browser->GetLivePlaylist(), name);
        }
        catch (...)
        {
            Rebuild(kTellAll);
            throw;
        }
    }
    Rebuild(kTellAll);
}

void PlaylistLivePanel::PlayFirstPreset(LivePlaylist& live, const std::string& name)
{
    // One change for the panel: the playlist with its first preset playing.
    const juce::ScopedValueSetter<bool> choosing(mChoosing, true);
    live.SetPlaylist(name);
    live.SelectEntryAt(0, true);
}

void PlaylistLivePanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == mChooser)
    {
        RunUserAction("PlaylistLivePanel chooser click", this, [&] { Press(kChooser); });
        return;
    }
    // The song's load rebuilds the buttons, the clicked one among them: it runs once the click is over.
    for (std::size_t i = 0; i < mSongButtons.size(); ++i)
        if (mSongButtons[i].get() == component)
        {
            juce::MessageManager::callAsync(
                [safe = juce::Component::SafePointer<PlaylistLivePanel>(this), song = static_cast<int>(i)] {
                    if (PlaylistLivePanel* panel = safe.getComponent())
                        RunUserAction("PlaylistLivePanel song", panel, [&] { panel->SelectSong(song); });
                });
            return;
        }
}

void PlaylistLivePanel::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mChooser)
        mChooser = nullptr;
    if (component != nullptr && component == mColumn.getComponent())
        mColumn = nullptr;
}

void PlaylistLivePanel::mouseDown(const juce::MouseEvent&)
{
    grabKeyboardFocus();
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    // The arrows are the step buttons: down walks on through the presets as the list reads, up
    // back; left and right show the song before or after the one shown. An arrow with a modifier
    // is left to the host.
    const Action action = key == juce::KeyPress::downKey    ? kNextPreset
                          : key == juce::KeyPress::upKey    ? kPreviousPreset
                          : key == juce::KeyPress::leftKey  ? kPreviousSong
                          : key == juce::KeyPress::rightKey ? kNextSong
                                                            : kNone;
    if (action == kNone)
        return false;
    RunUserAction("PlaylistLivePanel key", this, [&] { Press(action); });
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
