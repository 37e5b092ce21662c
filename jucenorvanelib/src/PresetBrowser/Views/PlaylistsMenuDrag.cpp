// The playlists menu's drags: its rows reordered, presets dropped on a playlist, a resting drag
// opening the playlist under it; and the slots that act on the open playlist.

#include "PresetBrowser/Views/PlaylistsMenu.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PlaylistDetailComponent.h"
#include "PresetBrowser/Views/IPresetDragSource.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
// A press moves at least this far before it drags a row.
constexpr int kRowDragDistance = 7;

// While a drop would copy the dragged presets into a playlist, the pointer says so; anywhere else,
// and once the drag left or was let go, it is the plain pointer again.
void ShowCopyingCursor(const juce::DragAndDropTarget::SourceDetails& details, bool copying)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(copying ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::NormalCursor);
}
} // namespace

int PlaylistsMenu::DropIndexAt(int y) const
{
    const int count = static_cast<int>(mRows.size());
    if (count == 0)
        return -2;
    // A gap belongs to the row under it.
    if (const int row = GetItemIndexAt(y); row >= 0)
    {
        const juce::Rectangle<int> bounds = mRows[static_cast<std::size_t>(row)]->getBounds();
        return y < bounds.getY() + bounds.getHeight() / 2 ? row - 1 : row;
    }
    return y >= getHeight() || y >= GetRowsBottom() ? count - 1 : -2;
}

void PlaylistsMenu::MovePlaylistRow(int row, int position)
{
    if (mController == nullptr || row < 0 || row >= static_cast<int>(mNames.size()))
        return;
    if (position < -1)
        return;
    // The playlist the row shows, by its name: its place may be another playlist's too.
    if (!mController->MovePlaylist(mNames[static_cast<std::size_t>(row)], position))
        throw std::runtime_error("The playlists could not be reordered.");
    Refresh();
}

void PlaylistsMenu::ShowDropLine(int position)
{
    if (position < -1 || position >= static_cast<int>(mRows.size()))
        mDropLine = -1;
    else
    {
        const int y = position < 0 ? 0 : mRows[static_cast<std::size_t>(position)]->getBottom();
        mDropLine = y <= 0 ? 0 : std::min(y - 1, std::max(getHeight() - 3, 0));
    }
    ShowRowStates();
}

void PlaylistsMenu::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    SetHoveredItem(GetItemIndexAt(e.getPosition().getY()));
}

void PlaylistsMenu::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    SetHoveredItem(-1);
}

void PlaylistsMenu::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    const int row = GetRowAt(e.getPosition().getY());
    mPressedRow = row >= 0 && row < static_cast<int>(mNames.size()) ? row : -1;
}

void PlaylistsMenu::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (mDraggingRow || mPressedRow < 0 || mPressedRow >= static_cast<int>(mRows.size()) || e.mods.isPopupMenu()
        || e.getDistanceFromDragStart() < kRowDragDistance)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    mDraggingRow = true;
    const juce::Rectangle<int> rowArea = mRows[static_cast<std::size_t>(mPressedRow)]->getBounds();
    juce::Image image = createComponentSnapshot(rowArea).convertedToFormat(juce::Image::ARGB);
    image.multiplyAllAlphas(0.7f);
    const juce::Point<int> offset(-e.getMouseDownX(), -(e.getMouseDownY() - rowArea.getY()));
    container->startDragging(juce::var(kPlaylistsInMenu), this, juce::ScaledImage(image), false, &offset);
}

void PlaylistsMenu::itemDragEnter(const SourceDetails&)
{
    mDropRow = -1;
    ShowRowStates();
}

void PlaylistsMenu::itemDragMove(const SourceDetails& details)
{
    const int y = details.localPosition.getY();
    if (details.sourceComponent.get() == this)
    {
        ShowDropLine(DropIndexAt(y));
        return;
    }
    const int row = GetRowAt(y);
    const bool onPlaylist = row >= 0 && row < static_cast<int>(mNames.size());
    ShowCopyingCursor(details, onPlaylist);
    if (!onPlaylist)
    {
        stopTimer();
        mDropRow = -1;
        ShowRowStates();
        return;
    }
    if (row == mDropRow)
        return;
    // The row under the pointer is where a drop lands, the playlist the timer already opened too;
    // that one is not opened again, another one starts the delay again.
    mDropRow = row;
    ShowRowStates();
    if (row == mHoverOpenedRow)
        stopTimer();
    else
        startTimer(kHoverOpenMs);
}

void PlaylistsMenu::timerCallback()
{
    RunUserAction("PlaylistsMenu hover", this, [&] { OpenHoveredPlaylist(); });
}

void PlaylistsMenu::OpenHoveredPlaylist()
{
    stopTimer();
    if (mDropRow < 0 || mDropRow >= static_cast<int>(mNames.size()))
        return;
    mHoverOpenedRow = mDropRow;
    SelectPlaylist(mNames[static_cast<std::size_t>(mDropRow)]);
}

void PlaylistsMenu::EndDrag()
{
    stopTimer();
    mDropRow = -1;
    mHoverOpenedRow = -1;
    mDraggingRow = false;
    ShowDropLine(-2);
}

void PlaylistsMenu::itemDragExit(const SourceDetails& details)
{
    EndDrag();
    ShowCopyingCursor(details, false);
}

void PlaylistsMenu::itemDropped(const SourceDetails& details)
{
    const int y = details.localPosition.getY();
    ShowCopyingCursor(details, false);
    if (details.sourceComponent.get() == this)
    {
        const int pressed = mPressedRow;
        EndDrag();
        RunUserAction("PlaylistsMenu reorder", this, [&] { MovePlaylistRow(pressed, DropIndexAt(y)); });
        return;
    }
    // The playlist lit under the drag takes the presets; let go off the playlists' rows (on the
    // last row or below it) the drag adds nothing.
    const int row = mDropRow;
    EndDrag();
    if (row < 0 || row >= static_cast<int>(mNames.size()))
        return;
    const std::vector<std::string> paths = IPresetDragSource::TakeDraggedPathsOf(details);
    RunUserAction("PlaylistsMenu drop", this, [&] { DropPresets(row, paths); });
}

bool PlaylistsMenu::RegisterSlotImpl(const std::string& name)
{
    using Action = void (*)(PlaylistsMenu&);
    static const std::pair<const char*, Action> slots[] = {
        {"ExitPlaylists",
         [](PlaylistsMenu& menu) {
             // Playlists mode ends; the playlist played, and the one the editor shows, stay.
             if (IPlaylistController* model = menu.Model())
                 model->ExitPlaylists();
         }},
        {"RenameCurrentPlaylist",
         [](PlaylistsMenu& menu) { menu.ActOnCurrentPlaylist(kRenameId); }},
        {"DeleteCurrentPlaylist",
         [](PlaylistsMenu& menu) { menu.ActOnCurrentPlaylist(kDeleteId); }},
        {"ExportCurrentPlaylist",
         [](PlaylistsMenu& menu) { menu.ActOnCurrentPlaylist(kExportId); }},
        {"DragEnded", [](PlaylistsMenu& menu) { menu.EndDrag(); }},
    };
    for (const auto& entry : slots)
        if (name == entry.first)
        {
            // Named copies: not every compiler the project builds with lets a lambda capture a
            // structured binding.
            const auto slot = entry.first;
            const auto action = entry.second;
            CreateSlot<void()>(name, [this, action, slot] {
                RunUserAction(slot, this, [&] { action(*this); });
            });
            return true;
        }
    return SmartComponent::RegisterSlotImpl(name);
}

void PlaylistsMenu::ActOnCurrentPlaylist(int id)
{
    // A copy: a delete changes the current name while the choice still reads it.
    const std::string current = CurrentPlaylist();
    if (!current.empty())
        OnMenuChoice(id, current);
}

std::string PlaylistsMenu::CurrentPlaylist() const
{
    // The editor's playlist menu asks through these slots, under the name the editor shows: that
    // playlist is meant even when the stage panel or a controller has since played another one.
    if (const PlaylistComponent* editor = FindEditor())
        return editor->GetPlaylist();
    const IPlaylistController* model = Model();
    return model != nullptr ? model->GetCurrentPlaylistName() : std::string();
}

bool PlaylistsMenu::RegisterSignalImpl(const std::string& name)
{
    if (name == "OpenPlaylistsView")
        mOpenPlaylistsView = CreateSignal<void()>(name);
    else if (name == "OpenAllSoundsView")
        mOpenAllSoundsView = CreateSignal<void()>(name);
    else
        return UserPresetsViewBase::RegisterSignalImpl(name);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
