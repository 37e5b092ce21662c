#include "PresetBrowser/Views/PlaylistLivePanel.h"

#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
constexpr int kChooserHeight = 36;
constexpr int kButtonsHeight = 64;
const char* const kButtonTexts[] = {"", "<< Song", "< Preset", "Preset >", "Song >>"};
} // namespace

PlaylistLivePanel::PlaylistLivePanel(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), mPresetManager(presetManager)
{
    mSongNameChanged = CreateSignal<void(const std::string&)>("song-name-changed");
    mPresetNameChanged = CreateSignal<void(const std::string&)>("preset-name-changed");
    mPresetCommentsChanged = CreateSignal<void(const std::string&)>("preset-comments-changed");
    mSongPresetNameChanged = CreateSignal<void(const std::string&)>("song-preset-name-changed");
}

bool PlaylistLivePanel::RegisterSlotImpl(const std::string& name)
{
    static const std::pair<const char*, Zone> slots[] = {{"previous-preset", kPreviousPreset},
                                                         {"next-preset", kNextPreset},
                                                         {"previous-song", kPreviousSong},
                                                         {"next-song", kNextSong}};
    for (const auto& entry : slots)
        if (name == entry.first)
        {
            // Named copies: not every compiler the project builds with lets a lambda capture a
            // structured binding.
            const char* slot = entry.first;
            const Zone zone = entry.second;
            CreateSlot<void()>(name, [this, slot, zone] { RunUserAction(slot, this, [&] { Press(zone); }); });
            return true;
        }
    return SmartComponent::RegisterSlotImpl(name);
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    if (mListening)
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            browser->GetLivePlaylist().SetListener(this, {});
}

std::unique_ptr<PlaylistLivePanel> PlaylistLivePanel::Create(const rapidxml::xml_node<>&, const std::string& name,
                                                             DeclarativeUI::SShared&, IPresetManager* presetManager)
{
    return std::make_unique<PlaylistLivePanel>(name, presetManager);
}

void PlaylistLivePanel::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const juce::Component::SafePointer<PlaylistLivePanel> safe(this);
        browser->GetLivePlaylist().SetListener(this, [safe] {
            if (PlaylistLivePanel* panel = safe.getComponent())
                panel->Refresh();
        });
        mListening = true;
    }
    Refresh();
}

void PlaylistLivePanel::Refresh()
{
    const std::string song = std::exchange(mSong, {});
    const std::string preset = std::exchange(mPreset, {});
    const std::string comments = std::exchange(mComments, {});
    mPlaylist.clear();
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const LivePlaylist& live = browser->GetLivePlaylist();
        mPlaylist = live.GetPlaylist();
        const auto entries = live.GetEntries();
        if (const int index = live.GetEntryIndex(); index >= 0)
        {
            mSong = entries[static_cast<std::size_t>(index)].mSong;
            mPreset = entries[static_cast<std::size_t>(index)].mName;
            // The preset played is the one the plug-in holds once the entry's load went through.
            if (mPresetManager != nullptr)
                mComments = mPresetManager->mCurrentPreset.mId.mComment;
        }
    }
    if (mSong != song)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel song-name-changed", mSongNameChanged, mSong);
    if (mPreset != preset)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel preset-name-changed", mPresetNameChanged, mPreset);
    if (mComments != comments)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel preset-comments-changed", mPresetCommentsChanged,
                                             mComments);
    if (mSong != song || mPreset != preset)
        DeclarativeUI::SignalSlotOwner::Emit("PlaylistLivePanel song-preset-name-changed", mSongPresetNameChanged,
                                             mSong + " : " + mPreset);
    repaint();
}

juce::Rectangle<int> PlaylistLivePanel::GetZoneArea(Zone zone) const
{
    if (zone == kChooser)
        return {0, 0, getWidth(), kChooserHeight};
    if (zone == kNone)
        return {};
    const int width = getWidth() / 4;
    return {(zone - kPreviousSong) * width, getHeight() - kButtonsHeight, width, kButtonsHeight};
}

PlaylistLivePanel::Zone PlaylistLivePanel::GetZoneAt(juce::Point<int> position) const
{
    for (const Zone zone : {kChooser, kPreviousSong, kPreviousPreset, kNextPreset, kNextSong})
        if (GetZoneArea(zone).contains(position))
            return zone;
    return kNone;
}

void PlaylistLivePanel::Press(Zone zone)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    LivePlaylist& live = browser->GetLivePlaylist();
    switch (zone)
    {
    case kPreviousSong:
        live.StepSong(-1);
        break;
    case kPreviousPreset:
        live.Step(-1);
        break;
    case kNextPreset:
        live.Step(1);
        break;
    case kNextSong:
        live.StepSong(1);
        break;
    case kChooser:
    {
        juce::PopupMenu menu;
        std::vector<std::string> names = PlaylistController(*browser).GetPlaylistNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            menu.addItem(static_cast<int>(i) + 1, names[i], true, names[i] == live.GetPlaylist());
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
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
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        browser->GetLivePlaylist().SetPlaylist(name);
        browser->GetLivePlaylist().SelectEntryAt(0, true);
    }
    Refresh();
}

void PlaylistLivePanel::mouseDown(const juce::MouseEvent&)
{
    // The arrows step once the user clicked the panel.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void PlaylistLivePanel::mouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && !e.mods.isPopupMenu())
        RunUserAction("PlaylistLivePanel click", this, [&] { Press(GetZoneAt(e.getPosition())); });
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    const Zone zone = key == juce::KeyPress::leftKey    ? kPreviousPreset
                      : key == juce::KeyPress::rightKey ? kNextPreset
                      : key == juce::KeyPress::upKey    ? kPreviousSong
                      : key == juce::KeyPress::downKey  ? kNextSong
                                                        : kNone;
    if (zone == kNone)
        return false;
    RunUserAction("PlaylistLivePanel key", this, [&] { Press(zone); });
    return true;
}

void PlaylistLivePanel::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const juce::Colour text(0xFFE6E6E6);
    g.setColour(juce::Colour(0xFF2A2F36));
    g.fillRect(GetZoneArea(kChooser));
    g.setColour(text);
    g.setFont(juce::Font(18.0f));
    g.drawText(juce::String(mPlaylist.empty() ? std::string(kNoPlaylist) : mPlaylist),
               GetZoneArea(kChooser).reduced(12, 0), juce::Justification::centredLeft, true);
    const juce::Rectangle<int> middle(0, kChooserHeight, getWidth(), getHeight() - kChooserHeight - kButtonsHeight);
    g.setColour(juce::Colour(0xFFFFB628));
    g.setFont(juce::Font(static_cast<float>(middle.getHeight()) * 0.22f));
    g.drawText(juce::String(mSong), middle.withHeight(middle.getHeight() / 2), juce::Justification::centred, true);
    g.setColour(text);
    g.setFont(juce::Font(static_cast<float>(middle.getHeight()) * 0.3f));
    g.drawText(juce::String(mPreset), middle.withTrimmedTop(middle.getHeight() / 2), juce::Justification::centred,
               true);
    g.setFont(juce::Font(20.0f));
    for (const Zone zone : {kPreviousSong, kPreviousPreset, kNextPreset, kNextSong})
    {
        const juce::Rectangle<int> area = GetZoneArea(zone).reduced(4);
        g.setColour(juce::Colour(0xFF3A4048));
        g.fillRoundedRectangle(area.toFloat(), 6.0f);
        g.setColour(text);
        g.drawText(kButtonTexts[zone], area, juce::Justification::centred, false);
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
