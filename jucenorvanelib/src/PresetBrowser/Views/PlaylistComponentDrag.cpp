// The playlist editor's drag and drop: rows moved within the playlist, presets dropped into it
// from the browser, presets dragged out of it.

#include "PresetBrowser/Views/PlaylistComponent.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetsDrag.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/MoveAfter.h"
#include "UserPresets/PlaylistController.h"
#include "Widgets/Button.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {
// A press moves this far before it drags rows.
constexpr int kDragStartDistance = 6;
} // namespace

int PlaylistComponent::GetRowIndexAt(juce::Point<int> position, bool forInsert) const
{
    const auto& items = GetItems();
    const int count = static_cast<int>(std::min(mRows.size(), items.size()));
    if (count == 0)
        return -2;
    const int x = position.getX();
    const int y = position.getY();
    const bool songs = MovesSongs();
    // Only the rows drawn are under the pointer; a gap above a row belongs to it.
    int shownBottom = -1;
    for (int i = 0; i < count; ++i)
    {
        const juce::Component& row = *items[static_cast<std::size_t>(i)];
        if (!row.isVisible())
            continue;
        const int from = shownBottom < 0 ? row.getY() : shownBottom;
        shownBottom = row.getBottom();
        if (x < row.getX() || x >= row.getRight() || y < from || y >= row.getBottom())
            continue;
        // The upper half points before the row: behind the one above it (hidden rows there take
        // no room, so behind them), before the first row only for songs to insert.
        if (y >= row.getY() + row.getHeight() / 2)
            return i;
        return i > 0 ? i - 1 : (forInsert && songs ? -1 : 0);
    }
    return y >= getHeight() || y >= std::max(shownBottom, 0) ? count - 1 : -2;
}

int PlaylistComponent::ShownTopOf(int row) const
{
    // Hidden rows take no room: a row is drawn where the next row shown starts.
    const auto& items = GetItems();
    int shownBottom = 0;
    for (std::size_t i = 0; i < items.size() && i < mRows.size(); ++i)
    {
        if (!items[i]->isVisible())
            continue;
        if (static_cast<int>(i) >= row)
            return items[i]->getY();
        shownBottom = items[i]->getBottom();
    }
    return shownBottom;
}

int PlaylistComponent::GetDropIndex(juce::Point<int> position) const
{
    const int row = GetRowIndexAt(position, true);
    if (row < -1)
        return -2;
    const int last = static_cast<int>(mRows.size()) - 1;
    // The toolkit hands the press's release to the editor before the drop: what snaps is the
    // hover of the editor's own rows, not the press that started them. Presets from elsewhere land
    // where the line under the pointer shows, whatever the selection.
    const bool songs = MovesSongs();
    if (!songs || !mInDrag || !mInDragOwnRows || row == last)
        return row;
    // Songs snap to the song boundary nearest the pointer.
    int start = SongRowOf(std::max(row, 0));
    if (start < 0)
        start = SongRowOf(0);
    if (start < 0)
        return row;
    int next = start;
    for (int r = start + 1; r <= last; ++r)
        if (mRows[static_cast<std::size_t>(r)].mIndex < 0)
        {
            next = r;
            break;
        }
    const int y = position.getY();
    return y - ShownTopOf(start) < ShownTopOf(next) - y ? start - 1 : next - 1;
}

int PlaylistComponent::SongRowOf(int row) const
{
    if (row < 0 || row >= static_cast<int>(mRows.size()))
        return -1;
    for (int r = row; r >= 0; --r)
        if (mRows[static_cast<std::size_t>(r)].mIndex < 0)
            return r;
    return -1;
}

std::vector<std::string> PlaylistComponent::GetDraggedPresetPaths() const
{
    std::vector<std::string> paths;
    // A drag under way carries the rows it took (a drag of songs none): the selection may change
    // while it hovers.
    if (mRowDrag)
    {
        for (const PlaylistModel::PlaylistEntry& entry : mRowDrag->mPresets)
            paths.push_back(entry.mPreset.mFilePath);
        return paths;
    }
    if (SelectionIsSongs())
        return paths;
    for (const int row : mSelection)
        if (const Row* entry = RowAt(row); entry != nullptr && entry->mIndex >= 0)
            paths.push_back(entry->mPath);
    return paths;
}

std::vector<DraggedPreset> PlaylistComponent::GetDraggedPresets() const
{
    std::vector<DraggedPreset> presets;
    for (const std::string& path : GetDraggedPresetPaths())
    {
        DraggedPreset dragged{{}, path};
        // A copy gone or damaged is left out; the others still go.
        if (!PresetData::ReadPresetFile(path, dragged.mPreset, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
        {
            CSingleton<CLog>::GetInstance().Log("playlists", CLog::Error, "Preset ", path, " could not be read");
            continue;
        }
        presets.push_back(std::move(dragged));
    }
    return presets;
}

std::string PlaylistComponent::GetFirstDraggedPresetPath() const
{
    const std::vector<std::string> paths = GetDraggedPresetPaths();
    return paths.empty() ? std::string() : paths.front();
}

int PlaylistComponent::GetDragRowCount() const
{
    // A drag of preset rows copied them when it started: it counts the copied entries.
    if (mRowDrag)
        return mRowDrag->mIsSongs ? 0 : static_cast<int>(GetCopied().size());
    return static_cast<int>(GetDraggedPresetPaths().size());
}

bool PlaylistComponent::MovesSongs() const
{
    return mRowDrag ? mRowDrag->mIsSongs : !mSelection.empty() && SelectionIsSongs();
}

std::vector<std::string> PlaylistComponent::PresetsToMove() const
{
    std::vector<std::string> moved;
    if (mRowDrag)
        for (const PlaylistModel::PlaylistEntry& entry : mRowDrag->mPresets)
            moved.push_back(entry.mPreset.mUuid);
    else
        for (const int selected : mSelection)
            if (const Row* entry = RowAt(selected))
                moved.push_back(entry->mUuid);
    return moved;
}

std::vector<int> PlaylistComponent::SongsToMove() const
{
    return mRowDrag ? mRowDrag->mSongs : SelectedSongPlaces();
}

std::vector<int> PlaylistComponent::SelectedSongPlaces() const
{
    // One walk over the rows, counting songs on the way (the selection is ordered by row).
    std::vector<int> places;
    int song = -1;
    for (std::size_t r = 0; r < mRows.size(); ++r)
    {
        if (mRows[r].mIndex >= 0)
            continue;
        ++song;
        if (mSelection.count(static_cast<int>(r)) != 0)
            places.push_back(song);
    }
    return places;
}

int PlaylistComponent::SongPlaceOf(int row) const
{
    if (row < 0 || row >= static_cast<int>(mRows.size()) || mRows[static_cast<std::size_t>(row)].mIndex >= 0)
        return -1;
    int song = -1;
    for (int r = 0; r <= row; ++r)
        song += mRows[static_cast<std::size_t>(r)].mIndex < 0 ? 1 : 0;
    return song;
}

void PlaylistComponent::MoveItems(int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || row < -1)
        return;
    if (MovesSongs())
        MoveSongsTo(*browser, row);
    else
        MovePresetsTo(*browser, row);
}

void PlaylistComponent::MoveSongsTo(PresetBrowserController& browser, int row)
{
    const std::vector<int> moved = SongsToMove();
    if (moved.empty())
        return;
    // Songs move behind the song that ends just above the drop.
    const int target = row < 0 ? -1 : SongPlaceOf(SongRowOf(row));
    std::string error;
    if (!PlaylistController(browser).MoveSongs(mPlaylist, moved, target, error))
        throw std::runtime_error(error);
    // Where each song landed, told by place: songs of one name are not mistaken for each other.
    std::vector<int> order;
    for (std::size_t r = 0; r < mRows.size(); ++r)
        if (mRows[r].mIndex < 0)
            order.push_back(static_cast<int>(order.size()));
    const auto isMoved = [&moved](int song) { return std::find(moved.begin(), moved.end(), song) != moved.end(); };
    MoveAfter(order, isMoved, target);
    Refresh();
    // What moved stays selected where it landed.
    mSelection.clear();
    int place = -1;
    for (std::size_t r = 0; r < mRows.size(); ++r)
    {
        if (mRows[r].mIndex >= 0)
            continue;
        ++place;
        if (place < static_cast<int>(order.size()) && isMoved(order[static_cast<std::size_t>(place)]))
            mSelection.insert(static_cast<int>(r));
    }
    mSelected = mSelection.empty() ? -1 : *mSelection.begin();
    RefreshSelectionDisplay();
}

void PlaylistComponent::MovePresetsTo(PresetBrowserController& browser, int row)
{
    const std::vector<std::string> moved = PresetsToMove();
    if (moved.empty())
        return;
    std::string error;
    if (!PlaylistController(browser).MovePresets(mPlaylist, moved, row, error))
        throw std::runtime_error(error);
    Refresh();
    // What moved stays selected where it landed.
    mSelection.clear();
    for (std::size_t r = 0; r < mRows.size(); ++r)
        if (std::find(moved.begin(), moved.end(), mRows[r].mUuid) != moved.end())
            mSelection.insert(static_cast<int>(r));
    mSelected = mSelection.empty() ? -1 : *mSelection.begin();
    RefreshSelectionDisplay();
}

void PlaylistComponent::DropPresetsAt(const std::vector<std::string>& paths, int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || mPlaylist.empty() || paths.empty() || row < -1)
        return;
    const int song = SongRowOf(std::max(row, 0));
    if (song < 0)
    {
        // A playlist without songs: its first song is made for them.
        DropPresets(paths);
        return;
    }
    const Row& at = mRows[static_cast<std::size_t>(row < 0 ? song : row)];
    const std::size_t position = row < 0 || at.mIndex < 0 ? 0 : static_cast<std::size_t>(at.mIndex) + 1;
    std::string error;
    if (!PlaylistController(*browser).InsertPresets(mPlaylist, at.mSong, position, paths, error))
        throw std::runtime_error(error.empty() ? "The presets could not be added to the playlist." : error);
    Refresh();
}

void PlaylistComponent::ShowDropLine(int row)
{
    if (row < -1 || row >= static_cast<int>(mRows.size()))
        mDropLine = -1;
    else
    {
        const int y = row < 0 ? 0 : ShownTopOf(row + 1);
        mDropLine = y <= 0 ? 0 : std::min(y - 1, std::max(getHeight() - 3, 0));
    }
    RefreshSelectionDisplay();
}

void PlaylistComponent::StartRowDrag(const juce::MouseEvent& e, int row)
{
    // Without a place to drag to, the press changes nothing.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive() || RowAt(row) == nullptr)
        return;
    if (mSelection.count(row) == 0)
    {
        if (e.mods.isCommandDown())
            ToggleRow(row);
        else
        {
            mSelection = {row};
            mSelected = row;
        }
    }
    mDragging = true;
    ++mRowDragCount;
    RefreshSelectionDisplay();
    // The drag offers its own rows, never a list prepared for an earlier one. It keeps them, and
    // they land as copies when the editor shows another playlist by the time it is let go. Its
    // preset rows are also what the playlist holds copied: Paste pastes them next, in whichever
    // playlist the user takes them to.
    ForgetPreparedPresets();
    CopyRows(mSelection);
    RowDrag drag{.mIsSongs = SelectionIsSongs(), .mPlaylist = mPlaylist, .mPresets = EntriesOfRows(mSelection),
                 .mSongs = {}};
    if (drag.mIsSongs)
        drag.mSongs = SelectedSongPlaces();
    mRowDrag = std::move(drag);
    // The selected rows shown, one below the other, faded, under the pointer where the row was
    // taken (a hidden row takes no room in the image either).
    const auto& items = GetItems();
    std::vector<const juce::Component*> shown;
    int height = 0;
    int above = 0;
    for (const int selected : mSelection)
    {
        if (selected < 0 || selected >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(selected)]->isVisible())
            continue;
        const juce::Component* item = items[static_cast<std::size_t>(selected)].get();
        shown.push_back(item);
        above += selected < row ? item->getHeight() : 0;
        height += item->getHeight();
    }
    juce::Image image(juce::Image::ARGB, std::max(getWidth(), 1), std::max(height, 1), true);
    {
        juce::Graphics g(image);
        int y = 0;
        for (const juce::Component* item : shown)
        {
            g.drawImageAt(createComponentSnapshot(item->getBounds()), 0, y);
            y += item->getHeight();
        }
    }
    image.multiplyAllAlphas(0.7f);
    const int rowTop = items[static_cast<std::size_t>(row)]->getY();
    const juce::Point<int> offset(-e.getMouseDownX(), -(above + e.getMouseDownY() - rowTop));
    // The description only tells where the drag comes from: the targets ask the editor for what it
    // offers, and another playlist view refuses a drag so described.
    container->startDragging(juce::var(kPresetsFromPlaylists), this, juce::ScaledImage(image), false, &offset);
}

void PlaylistComponent::EndRowDrag()
{
    // What lit up under the drag goes back, and the source's end-of-drag action runs.
    Emit(mPresetDropped);
    DragEnded();
    // The toolkit hands the drop to its target right after this release: the rows go once that
    // is through, unless another drag started by then.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistComponent>(this), drag = mRowDragCount] {
        if (PlaylistComponent* editor = safe.getComponent(); editor != nullptr && editor->mRowDragCount == drag &&
                                                             !editor->mDragging)
            editor->mRowDrag.reset();
    });
}

void PlaylistComponent::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (mDragging || mPressedRow < 0 || e.mods.isPopupMenu() || e.getDistanceFromDragStart() <= kDragStartDistance)
        return;
    RunUserAction("PlaylistComponent drag", this, [&] { StartRowDrag(e, mPressedRow); });
}

bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    if (mPlaylist.empty())
        return false;
    if (details.sourceComponent.get() == this)
        return true;
    // Only a preset source says what is dragged: a description alone can name any file. Another
    // playlist view's presets are copies of its own: refused.
    return IPresetDragSource::Of(details) != nullptr &&
           ReadPresetsDragOrigin(details.description) != kPresetsFromPlaylists;
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    mInDrag = true;
    mInDragOwnRows = details.sourceComponent.get() == this;
    if (mInDragOwnRows)
        ShowDropLine(GetDropIndex(details.localPosition));
    else
    {
        const int row = GetRowIndexAt(details.localPosition, true);
        mDropHighlight = row >= 0 ? SongRowOf(row) : -1;
        ShowDropLine(row < 0 ? -2 : row);
    }
    // Near the scroll area's top or bottom edge the rows out of view scroll in.
    if (mZoomable != nullptr)
        mZoomable->OnChildDraggedY(mZoomable->getLocalPoint(this, details.localPosition).getY());
}

void PlaylistComponent::ClearDragHover()
{
    mDropHighlight = -1;
    mDropLine = -1;
    mInDrag = false;
    mInDragOwnRows = false;
}

void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    ClearDragHover();
    RefreshSelectionDisplay();
}

void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    mDropping = true;
    Emit(mItemDropped);
    const int drop = GetDropIndex(details.localPosition);
    if (details.sourceComponent.get() == this)
        RunUserAction("PlaylistComponent move", this, [&] {
            if (drop < -1)
                return;
            // The playlist was switched while the rows were dragged: they land as copies.
            if (mRowDrag && !mRowDrag->mPlaylist.empty() && mRowDrag->mPlaylist != mPlaylist)
                PasteEntriesAfter(mRowDrag->mPresets, drop);
            else
                MoveItems(drop);
        });
    else if (drop >= -1)
    {
        // What the source hands over (its prepared list once), never what the description names.
        const std::vector<std::string> paths = IPresetDragSource::TakeDraggedPathsOf(details);
        RunUserAction("PlaylistComponent drop", this, [&] { DropPresetsAt(paths, drop); });
    }
    itemDragExit(details);
    // A target passed on the way may have left the source showing its copying cursor.
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragging = false;
    mRowDrag.reset();
    mDropping = false;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
