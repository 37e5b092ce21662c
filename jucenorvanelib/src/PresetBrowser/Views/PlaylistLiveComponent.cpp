#include "PresetBrowser/Views/PlaylistLiveComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <XMLUtils.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

constexpr float kLiveItemFontShare = 0.44f;

void ReadLiveItemColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const char* name,
                        juce::Colour& colour)
{
    const std::string text = XMLUtils::GetStringAttribute(shared, name, &node, shared.GetStyleOf(&node), "");
    if (!text.empty())
        colour = juce::Colour::fromString(juce::String(text));
}

} // namespace

PlaylistLiveComponent::PlaylistLiveComponent(const std::string& name, IPresetManager* presetManager,
                                             const PlaylistLiveItemLook& look)
    : SmartComponent(name), mPresetManager(presetManager), mLook(look)
{
}

PlaylistLiveComponent::~PlaylistLiveComponent()
{
    if (mListening)
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            browser->GetLivePlaylist().SetListener(this, {});
}

std::unique_ptr<PlaylistLiveComponent> PlaylistLiveComponent::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared,
                                                                     IPresetManager* presetManager)
{
    PlaylistLiveItemLook look;
    ReadLiveItemColour(shared, node, "item-text-color-active", look.mTextOn);
    ReadLiveItemColour(shared, node, "item-text-color-inactive", look.mTextOff);
    ReadLiveItemColour(shared, node, "item-bg-color-active", look.mBackgroundOn);
    ReadLiveItemColour(shared, node, "item-hover-color", look.mHover);
    const auto* style = shared.GetStyleOf(&node);
    look.mItemHeight = std::max(1, XMLUtils::GetAttributeValue<int>("item-height", &node, style,
                                                                    shared.GetNumericConstants(), 60, 2147483647));
    look.mTextInset =
        XMLUtils::GetAttributeValue<int>("item-text-x-pos", &node, style, shared.GetNumericConstants(), 0, 2147483647);
    return std::make_unique<PlaylistLiveComponent>(name, presetManager, look);
}

void PlaylistLiveComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const juce::Component::SafePointer<PlaylistLiveComponent> safe(this);
        browser->GetLivePlaylist().SetListener(this, [safe] {
            if (PlaylistLiveComponent* column = safe.getComponent())
                RunUserAction("PlaylistLiveComponent live playlist changed", nullptr, [&] { column->Refresh(); });
        });
        mListening = true;
    }
    Refresh();
}

int PlaylistLiveComponent::GetItemHeight() const
{
    return std::max(1, static_cast<int>(GetScaleFactor() * static_cast<float>(mLook.mItemHeight)));
}

void PlaylistLiveComponent::Refresh()
{
    mSong.clear();
    mItems.clear();
    mOnItem = -1;
    mFocusedItem = -1;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const LivePlaylist& live = browser->GetLivePlaylist();
        const std::vector<LivePlaylist::Entry> entries = live.GetEntries();
        const int current = live.GetEntryIndex();
        const std::vector<LivePlaylist::PlaylistEntry> rows = live.GetPlaylistEntries();
        const int focused = live.GetFocusedEntryIndex();
        const std::string focusedUuid = focused >= 0 && focused < static_cast<int>(rows.size())
                                            ? rows[static_cast<std::size_t>(focused)].mUuid
                                            : std::string();
        if (!entries.empty())
            mSong = entries[static_cast<std::size_t>(std::max(current, 0))].mSong;
        // The song's presets that can be played: an entry without a name or file has no item.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].mSong == mSong && !entries[i].mName.empty() && !entries[i].mPath.empty())
            {
                if (static_cast<int>(i) == current)
                    mOnItem = static_cast<int>(mItems.size());
                if (!focusedUuid.empty() && entries[i].mUuid == focusedUuid)
                    mFocusedItem = static_cast<int>(mItems.size());
                mItems.push_back(entries[i]);
            }
    }
    const int height = static_cast<int>(mItems.size()) * GetItemHeight();
    setSize(getWidth(), std::max(height, 1));
    setVisible(height > 0);
    repaint();
}

int PlaylistLiveComponent::GetItemAt(int y) const
{
    const int item = y < 0 ? -1 : y / GetItemHeight();
    return item < static_cast<int>(mItems.size()) ? item : -1;
}

void PlaylistLiveComponent::ClickItem(int item)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || item < 0 || item >= static_cast<int>(mItems.size()))
        return;
    browser->GetLivePlaylist().SelectEntry(mItems[static_cast<std::size_t>(item)].mUuid, true);
}

void PlaylistLiveComponent::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    if (const int item = GetItemAt(e.y); item != mHoveredItem)
    {
        mHoveredItem = item;
        repaint();
    }
}

void PlaylistLiveComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    mHoveredItem = -1;
    repaint();
}

void PlaylistLiveComponent::mouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && !e.mods.isPopupMenu())
        RunUserAction("PlaylistLiveComponent click", this, [&] { ClickItem(GetItemAt(e.y)); });
}

void PlaylistLiveComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int h = GetItemHeight();
    g.setFont(juce::Font(static_cast<float>(h) * kLiveItemFontShare));
    const int inset = static_cast<int>(GetScaleFactor() * static_cast<float>(mLook.mTextInset));
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        const juce::Rectangle<int> area(0, static_cast<int>(i) * h, getWidth(), h);
        const bool on = static_cast<int>(i) == mOnItem;
        if (on)
        {
            g.setColour(mLook.mBackgroundOn);
            g.fillRect(area);
        }
        else if ((static_cast<int>(i) == mHoveredItem || static_cast<int>(i) == mFocusedItem) &&
                 mLook.mHover != juce::Colour(0x00FFFFFF))
        {
            g.setColour(mLook.mHover);
            g.fillRect(area);
        }
        g.setColour(on ? mLook.mTextOn : mLook.mTextOff);
        g.drawText(juce::String::fromUTF8(mItems[i].mName.c_str()), area.withTrimmedLeft(inset),
                   juce::Justification::centredLeft, true);
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
