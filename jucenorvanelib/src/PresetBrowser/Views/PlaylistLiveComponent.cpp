/*
 * Shows the playable presets of one song of the live playlist as a column of buttons and hands
 * clicks back to that playlist. Playlist updates, entry changes and SetSong all end in Refresh,
 * which reads the playlist anew and has MakeButtons build one button per item. Items, preset
 * indices and buttons therefore share one index, which mOnItem and mFocusedItem use too. The song
 * follows the playlist until SetSong chooses one. The browser may not exist yet when the GUI is
 * loaded, so a watch on the preset manager retries the attachment at each change.
 */
#include "PresetBrowser/Views/PlaylistLiveComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <CException.h>
#include <XMLUtils.h>

#include <algorithm>
#include <map>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// Leaves the colour as it was when neither node nor style gives a text, so the look's own defaults
// stand. The text is read as hexadecimal ARGB: six digits without an alpha give a fully
// transparent colour.
void ReadLiveItemColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const char* name,
                        juce::Colour& colour)
{
    const std::string text = XMLUtils::GetStringAttribute(shared, name, &node, shared.GetStyleOf(&node), "");
    if (!text.empty())
        colour = juce::Colour::fromString(juce::String(text));
}

} // namespace

PlaylistLiveItemLook PlaylistLiveItemLook::Read(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node)
{
    PlaylistLiveItemLook look;
    ReadLiveItemColour(shared, node, "item-text-color-active", look.mTextOn);
    ReadLiveItemColour(shared, node, "item-text-color-inactive", look.mTextOff);
    ReadLiveItemColour(shared, node, "item-bg-color-active", look.mBackgroundOn);
    ReadLiveItemColour(shared, node, "item-hover-color", look.mHover);
    const auto* style = shared.GetStyleOf(&node);
    // At least 1, so that a description with zero or a negative height still gives items that can
    // be stacked.
    look.mItemHeight = std::max(1, XMLUtils::GetAttributeValue<int>("item-height", &node, style,
                                                                    shared.GetNumericConstants(), 60, 2147483647));
    look.mTextInset =
        XMLUtils::GetAttributeValue<int>("item-text-x-pos", &node, style, shared.GetNumericConstants(), 0, 2147483647);
    return look;
}

// Gives the item the owner's background and font as they are at this moment; a later change of the
// owner reaches the items when MakeButtons builds them again.
void PlaylistLiveItem::JoinOwner(DeclarativeUI::SmartComponent& owner, DeclarativeUI::ISmartComponentListener& listener)
{
    SetOffBackground(owner.GetBackground().GetColour());
    SetTypeface(owner.GetCurrentDrawable().GetTextPart().GetFont());
    AddListener(&listener);
}

// Registers itself with the manager by address, hence no copies, and leaves in its destructor so
// that the manager keeps no pointer to it. A manager that is not null must outlive it.
class LateBrowserWatch::Listener final : public IPresetManager::IListener
{
public:
    Listener(IPresetManager* manager, std::function<bool()> attach) : mManager(manager), mAttach(std::move(attach)) {}
    ~Listener() override { Stop(); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    void Start()
    {
        if (mManager != nullptr)
            mManager->mListeners.insert(this);
    }
    void Stop()
    {
        if (mManager != nullptr)
            mManager->mListeners.erase(this);
    }
    void OnPresetManagerChanged() override
    {
        // The manager tells its listeners from a copy of them: leaving the set here is safe.
        RunUserAction("Live playlist browser started", nullptr, [&] {
            // A failed attempt stays registered and is tried again at the manager's next change.
            if (mAttach())
                Stop();
        });
    }
    void OnPresetLoaded() override {}

private:
    IPresetManager* mManager;
    std::function<bool()> mAttach;
};

LateBrowserWatch::LateBrowserWatch(IPresetManager* manager, std::function<bool()> attach)
    : mListener(std::make_unique<Listener>(manager, std::move(attach)))
{
}

// Defined here, where Listener is a complete type, as its unique_ptr needs to delete it.
LateBrowserWatch::~LateBrowserWatch() = default;

// Takes the result of an attempt just made: only a failed one leaves something to wait for.
void LateBrowserWatch::Wait(bool attachedNow)
{
    if (attachedNow)
        mListener->Stop();
    else
        mListener->Start();
}

PlaylistLiveComponent::PlaylistLiveComponent(const std::string& name, IPresetManager* presetManager,
                                             const PlaylistLiveItemLook& look)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager), mLook(look),
      mBrowserWatch(presetManager, [this] {
          if (!AttachController())
              return false;
          Refresh();
          return true;
      })
{
}

// The controller pointer doubles as the attached flag: once it is set, further calls return true
// without adding the view a second time. With no browser yet it stays null and the caller may try
// again.
bool AttachToLivePlaylist(IPresetManager* manager, IPlaylistController*& controller,
                          IPlaylistController::IView& view)
{
    if (controller != nullptr)
        return true;
    PresetBrowserController* browser = FindBrowser(manager);
    if (browser == nullptr)
        return false;
    controller = &browser->GetLivePlaylist();
    controller->AddView(view);
    return true;
}

bool PlaylistLiveComponent::AttachController()
{
    return AttachToLivePlaylist(mPresetManager, mController, *this);
}

// The view is taken off before the members go, so the playlist cannot notify a column half
// destroyed; a column that never attached has nothing to undo.
PlaylistLiveComponent::~PlaylistLiveComponent()
{
    if (mController != nullptr)
        mController->RemoveView(*this);
}

std::unique_ptr<PlaylistLiveComponent> PlaylistLiveComponent::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared,
                                                                     IPresetManager* presetManager)
{
    return std::make_unique<PlaylistLiveComponent>(name, presetManager, PlaylistLiveItemLook::Read(shared, node));
}

void PlaylistLiveComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context))
    {
        // A missing component and one of another type both end as null, and so in the exception,
        // before the column attaches to the playlist.
        const auto found = shared->mComponents.find(std::string(kScrollAreaName));
        mScrollArea = found != shared->mComponents.end() ? dynamic_cast<Widgets::ZoomableComponent*>(found->second)
                                                         : nullptr;
        if (mScrollArea == nullptr)
            throw CException("Cannot find zoomable parent of PlaylistLiveComponent(" + getName().toStdString() +
                                 ") named " + kScrollAreaName,
                             "InitAfterAllGUILoaded", 90);
    }
    // Refresh runs whether or not the attachment worked: without a browser it leaves the column
    // empty and hidden until the watch succeeds.
    mBrowserWatch.Wait(AttachController());
    Refresh();
}

void PlaylistLiveComponent::OnPlaylistUpdated()
{
    RunUserAction("PlaylistLiveComponent playlist updated", nullptr, [&] { Refresh(); });
}

void PlaylistLiveComponent::OnCurrentEntryChanged(int /*entry*/)
{
    RunUserAction("PlaylistLiveComponent entry changed", nullptr, [&] { Refresh(); });
}

void PlaylistLiveComponent::ScrollToEntry(int /*entry*/) {}

// The entry passed is not used: Refresh asks the playlist for its focused row itself, and ignores
// that row once SetSong has chosen a song.
void PlaylistLiveComponent::SelectEntry(int /*entry*/)
{
    RunUserAction("PlaylistLiveComponent focus changed", nullptr, [&] { Refresh(); });
}

int PlaylistLiveComponent::GetItemHeight() const
{
    // Cut to whole pixels: 60 at scale 1.5 gives 90, while 60 at 0.01 gives 0, raised to 1.
    return std::max(1, static_cast<int>(GetScaleFactor() * static_cast<float>(mLook.mItemHeight)));
}

// Two numberings meet here: the current index counts entries, the focused one counts rows, song
// rows included. With rows song, a, b and entries a, b, a current index of 1 switches on b (item
// 1), while a focused index of 1 highlights a (item 0).
void PlaylistLiveComponent::Refresh()
{
    mSong.clear();
    mItems.clear();
    mPresetIndices.clear();
    mOnItem = -1;
    if (!mSongChosen)
        mFocusedItem = -1;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const LivePlaylist& live = browser->GetLivePlaylist();
        const std::vector<LivePlaylist::Entry> entries = live.GetEntries();
        std::map<std::string, std::size_t> entryOfUuid;
        // Of entries sharing a uuid the first is kept, since emplace does not overwrite.
        for (std::size_t i = 0; i < entries.size(); ++i)
            entryOfUuid.emplace(entries[i].mUuid, i);
        const int current = live.GetEntryIndex();
        const std::vector<LivePlaylist::PlaylistEntry> rows = live.GetPlaylistEntries();
        const int focused = live.GetFocusedEntryIndex();
        int song = mChosenSong;
        if (!mSongChosen)
        {
            // The song played, else the first song that has a preset.
            const int currentRow = live.GetCurrentPlaylistEntryIndex(rows);
            const auto firstPreset =
                std::find_if(rows.begin(), rows.end(), [](const auto& row) { return !row.mIsSong; });
            song = currentRow >= 0                ? rows[static_cast<std::size_t>(currentRow)].mSong
                   : firstPreset != rows.end() ? firstPreset->mSong
                                               : -1;
        }
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            if (rows[row].mSong != song)
                continue;
            // Taken before the filters below, so a song without playable presets still has its
            // name.
            mSong = rows[row].mSongName;
            const auto found = entryOfUuid.find(rows[row].mUuid);
            if (rows[row].mIsSong || found == entryOfUuid.end())
                continue;
            // The song's presets that can be played: an entry without a name or file has no item.
            const LivePlaylist::Entry& entry = entries[found->second];
            if (entry.mName.empty() || entry.mPath.empty())
                continue;
            // The size before push_back is the index this item is about to get; entries left out
            // above do not count.
            if (static_cast<int>(found->second) == current)
                mOnItem = static_cast<int>(mItems.size());
            if (!mSongChosen && static_cast<int>(row) == focused)
                mFocusedItem = static_cast<int>(mItems.size());
            mItems.push_back(entry);
            mPresetIndices.push_back(rows[row].mPreset);
        }
    }
    MakeButtons();
    // A focus kept for a chosen song may point past a list that became shorter: item 4 of 3
    // becomes none.
    if (mFocusedItem >= static_cast<int>(mItems.size()))
        mFocusedItem = -1;
    FitToItems();
    repaint();
}

// Three items of 60 make the column 180 high; without items it is hidden at a height of 1.
void PlaylistLiveComponent::FitToItems()
{
    const int height = mButtons.empty() ? 0 : mButtons.back()->getBottom();
    setSize(getWidth(), std::max(height, 1));
    setVisible(height > 0);
}

void PlaylistLiveComponent::LayoutChildren()
{
    // Only the width follows the column; tops and heights stay as MakeButtons set them from the
    // scale at that time.
    for (const auto& button : mButtons)
        button->setSize(getWidth(), button->getHeight());
    SmartComponent::LayoutChildren();
    // The layout gives the column the size its description has: it is as tall as its items.
    FitToItems();
}

void PlaylistLiveComponent::MakeButtons()
{
    // Destroys the old buttons, so no pointer to one may be kept across a Refresh.
    mButtons.clear();
    const int h = GetItemHeight();
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        auto button =
            std::make_unique<PresetLiveComponent>(mItems[i].mName, mLook, GetScaleFactor(), mPresetIndices[i]);
        button->setBounds(0, static_cast<int>(i) * h, getWidth(), h);
        button->JoinOwner(*this, *this);
        button->SetToggleState(static_cast<int>(i) == mOnItem);
        button->SetHighlighted(static_cast<int>(i) == mFocusedItem);
        addAndMakeVisible(*button);
        mButtons.push_back(std::move(button));
    }
}

void PlaylistLiveComponent::SetSong(int song)
{
    // Must come before Refresh, which keeps the focus of a chosen song. Choosing the same song
    // again keeps the highlighted item.
    if (!mSongChosen || song != mChosenSong)
        mFocusedItem = -1;
    mSongChosen = true;
    mChosenSong = song;
    Refresh();
}

void PlaylistLiveComponent::SetFocusedItem(int item)
{
    // An index out of range clears the highlight. Only the buttons change; the playlist is not
    // told.
    mFocusedItem = item >= 0 && item < static_cast<int>(mButtons.size()) ? item : -1;
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        mButtons[i]->SetHighlighted(static_cast<int>(i) == mFocusedItem);
}

void PlaylistLiveComponent::ScrollToItem(int item)
{
    Widgets::ZoomableComponent* zoomable = mScrollArea.getComponent();
    if (zoomable == nullptr || item < 0 || item >= static_cast<int>(mButtons.size()))
        return;
    juce::Component* content = zoomable->GetAttached();
    // The button's bounds are relative to this column, the view area to the scrolled content, so
    // they are converted before being compared.
    const juce::Rectangle<int> bounds =
        content != nullptr ? content->getLocalArea(this, mButtons[static_cast<std::size_t>(item)]->getBounds())
                           : mButtons[static_cast<std::size_t>(item)]->getBounds();
    const juce::Rectangle<int> view = zoomable->GetViewArea();
    // An item wholly in view moves nothing; otherwise it is centred. In an area 300 high, an item
    // of 60 at 600 gives 600 + 30 - 150 = 480; one at 30 gives -90, held at 0.
    if (bounds.getY() < view.getY() || bounds.getBottom() > view.getBottom())
        zoomable->SetViewY(std::max(0, bounds.getY() + bounds.getHeight() / 2 - zoomable->getHeight() / 2));
}

void PlaylistLiveComponent::ClickEntry(const std::string& uuid)
{
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->GetLivePlaylist().SelectEntry(uuid, true);
}

// Finds the item by the clicked button's place in mButtons; a component that is not one of them
// does nothing.
void PlaylistLiveComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].get() == component && i < mItems.size())
        {
            // The load rebuilds the buttons: the clicked one goes once its click is over.
            juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistLiveComponent>(this),
                                             uuid = mItems[i].mUuid] {
                // The uuid was copied, as the items may be rebuilt before this runs, and the
                // pointer is null if the column is gone by then.
                if (PlaylistLiveComponent* column = safe.getComponent())
                    RunUserAction("PlaylistLiveComponent click", column, [&] { column->ClickEntry(uuid); });
            });
            return;
        }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
