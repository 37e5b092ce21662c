#include "PresetBrowser/Views/PlaylistComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"

#include <XMLUtils.h>

#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
constexpr const char* kInstrument = kPlaylistInstrument;
}

PlaylistComponent::PlaylistComponent(const std::string& name, IPresetManager* presetManager, int rowHeight)
    : SmartComponent(name), mPresetManager(presetManager), mRowHeight(std::max(rowHeight, 8))
{
}

std::unique_ptr<PlaylistComponent> PlaylistComponent::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presetManager)
{
    const float rowHeight = XMLUtils::GetAttributeValue<float>("row-height", &node, shared.GetStyleOf(&node),
                                                               shared.GetNumericConstants(), 22.0f, 200.0f);
    return std::make_unique<PlaylistComponent>(name, presetManager, static_cast<int>(rowHeight));
}

void PlaylistComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
}

void PlaylistComponent::SetPlaylist(const std::string& name)
{
    mPlaylist = name;
    mSelected = -1;
    mSelection.clear();
    Refresh();
}

void PlaylistComponent::Refresh()
{
    mRows.clear();
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser != nullptr && !mPlaylist.empty())
    {
        const PlaylistFile file(mPlaylist, kInstrument, *browser, browser->GetModel(), true, false);
        const std::string root = browser->GetModel().GetPresetsFolder();
        for (const JsonData::Song& song : file.mData.songs)
        {
            mRows.push_back({song.name, -1, song.name, {}, {}});
            for (std::size_t i = 0; i < song.presets.size(); ++i)
                mRows.push_back({song.name, static_cast<int>(i), song.presets[i].name, song.presets[i].uuid,
                                 root + song.presets[i].path});
        }
    }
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
    repaint();
}

int PlaylistComponent::GetRowAt(int y) const
{
    const int row = y < 0 ? -1 : y / mRowHeight;
    return row < static_cast<int>(mRows.size()) ? row : -1;
}

void PlaylistComponent::SelectRow(int row)
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return;
    mSelected = row;
    mSelection = {row};
    repaint();
    const Row& entry = mRows[static_cast<std::size_t>(row)];
    if (entry.mIndex < 0)
        return;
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
    mPressedRow = GetRowAt(e.getPosition().getY());
    // The arrows and Delete work once the user clicked here; the editor's opening never gives the
    // editor's focus to a list on a hidden page.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void PlaylistComponent::mouseUp(const juce::MouseEvent& e)
{
    const int row = GetRowAt(e.getPosition().getY());
    mPressedRow = -1;
    // A drag of rows ends in the target's itemDropped.
    if (std::exchange(mDragging, false))
        return;
    if (e.mods.isPopupMenu())
    {
        if (row >= 0)
            RunUserAction("PlaylistComponent menu", this, [&] { ShowItemMenu(row); });
        return;
    }
    if (e.mouseWasClicked() && e.mods.isCommandDown())
        ToggleRow(row);
    else if (e.mouseWasClicked() && e.mods.isShiftDown())
        ExtendSelectionTo(row);
    else if (e.mouseWasClicked())
        RunUserAction("PlaylistComponent click", this, [&] { SelectRow(row); });
}

void PlaylistComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int row = GetRowAt(e.getPosition().getY());
    if (row < 0)
        return;
    // After the click's own handling, which may rebuild the rows.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistComponent>(this), row] {
        if (PlaylistComponent* editor = safe.getComponent())
            RunUserAction("PlaylistComponent rename", editor, [&] { editor->AskRenameRow(row); });
    });
}

bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
    {
        RunUserAction("PlaylistComponent delete", this, [&] { AskDeleteSelection(); });
        return true;
    }
    if (key.getModifiers().isCommandDown())
    {
        const int code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
        const int after = mSelection.empty() ? static_cast<int>(mRows.size()) - 1 : *mSelection.rbegin();
        if (code == 'C')
            RunUserAction("PlaylistComponent copy", this, [&] { CopySelection(); });
        else if (code == 'V')
            RunUserAction("PlaylistComponent paste", this, [&] { PasteAfter(after); });
        else if (code == 'D')
            RunUserAction("PlaylistComponent duplicate", this, [&] { DuplicateSelection(); });
        return code == 'C' || code == 'V' || code == 'D';
    }
    const int step = key == juce::KeyPress::downKey ? 1 : key == juce::KeyPress::upKey ? -1 : 0;
    if (step == 0)
        return false;
    // The arrows skip the song rows.
    int row = mSelected;
    do
        row += step;
    while (row >= 0 && row < static_cast<int>(mRows.size()) && mRows[static_cast<std::size_t>(row)].mIndex < 0);
    if (row >= 0 && row < static_cast<int>(mRows.size()))
        RunUserAction("PlaylistComponent key", this, [&] { SelectRow(row); });
    return true;
}

void PlaylistComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int h = mRowHeight;
    g.setFont(juce::Font(static_cast<float>(h) * 0.6f));
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const Row& row = mRows[i];
        const juce::Rectangle<int> area(0, static_cast<int>(i) * h, getWidth(), h);
        if (mSelection.count(static_cast<int>(i)) != 0 || static_cast<int>(i) == mDropHighlight)
        {
            g.setColour(juce::Colour(0xFF2F8FC0));
            g.fillRect(area);
        }
        const bool song = row.mIndex < 0;
        g.setColour(song ? juce::Colour(0xFFFFB628) : juce::Colour(0xFFCFD8DC));
        const juce::String text = song ? juce::String(row.mName).toUpperCase()
                                       : juce::String(row.mIndex + 1) + ". " + juce::String(row.mName);
        g.drawText(text, area.withTrimmedLeft(song ? h / 3 : h), juce::Justification::centredLeft, true);
    }
    if (mDropLine >= 0)
    {
        g.setColour(juce::Colour(kDraggingLineColour));
        g.fillRect(0, mDropLine, getWidth(), 3);
    }
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
