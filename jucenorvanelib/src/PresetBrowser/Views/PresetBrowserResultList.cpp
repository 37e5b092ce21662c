#include "PresetBrowser/Views/PresetBrowserResultList.h"

#include "DeclarativeUI/SignalSlotOwner.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/CopyToBankMenu.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/TextInputPopup.h"
#include "LookAndFeel/NFont.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/Views/PresetInfoViewer.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "UserPresets/PlaylistController.h"

#include <CLog.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

Widgets::SResultListColumn Column(float widthRatio, float insetRatio,
                                  int justification = Widgets::SResultListColumn::kCentredLeft)
{
    Widgets::SResultListColumn column;
    column.widthRatio = widthRatio;
    column.marginRatio = insetRatio;
    column.justification = justification;
    return column;
}

// The columns of each layout, over the whole row. They line up with the header's, and the name's
// inset is the heart's room. The two columns of the narrow layout overlap on purpose (1.14 of the
// row): the type is short and the names take what they need.
std::vector<Widgets::SResultListColumn> ColumnsOf(PresetBrowserResultList::ColumnsToDisplay columns)
{
    using Layout = PresetBrowserResultList::ColumnsToDisplay;
    switch (columns)
    {
    case Layout::NameOnly:
        return {Column(1.0f, 0.0f, juce::Justification::centred)};
    case Layout::NameAndType:
        return {Column(0.64f, 0.11f), Column(0.50f, 0.04f)};
    default:
        return {Column(0.36f, 0.07f), Column(0.30f, 0.02f), Column(0.30f, 0.02f)};
    }
}

// A tag's colour as a menu icon: a dot, filled when the selection holds the tag; none for a tag
// whose colour is no colour.
std::unique_ptr<juce::Drawable> TagMenuIcon(const std::string& colour, bool held)
{
    try
    {
        auto icon = std::make_unique<juce::DrawableImage>();
        icon->setImage(TagsController::MakeTagIcon(colour, held));
        return icon;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

// The files of paths that are still there, with the names of the same positions when names
// holds one for each; a preset deleted since a menu opened is no longer the menu's to act on.
std::vector<std::string> StillThere(const std::vector<std::string>& paths, std::vector<std::string>* names = nullptr)
{
    std::vector<std::string> kept;
    std::vector<std::string> keptNames;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        std::error_code error;
        if (!std::filesystem::exists(paths[i], error))
            continue;
        kept.push_back(paths[i]);
        if (names != nullptr && i < names->size())
            keptNames.push_back((*names)[i]);
    }
    if (names != nullptr)
        *names = std::move(keptNames);
    return kept;
}

} // namespace

PresetBrowserResultList::PresetBrowserResultList(const std::string& name, const Widgets::SResultListInfos& infos,
                                                 IPresetManager* presetManager, ColumnsToDisplay columns)
    : ResultList(name, infos, *this), mPresetManager(presetManager), mColumnsToDisplay(columns),
      mHoverHeartColour(infos.textHoverColour.withAlpha(kHoverHeartAlpha)), mTextActiveColour(infos.textActiveColour),
      mTextHoverColour(infos.textHoverColour)
{
    GetColumns() = ColumnsOf(columns);
    mStartDraggingPreset = CreateSignal<void()>("StartDraggingPreset");
    mStartDraggingPresetRestricted = CreateSignal<void()>("StartDraggingPresetRestricted");
    mStartDraggingPresetList = CreateSignal<void(int)>("StartDraggingPresetList");
    mPresetDropped = CreateSignal<void()>("PresetDropped");
    mOpenRecommendation = CreateSignal<void()>("OpenRecommendation");
    mEscapePressed = CreateSignal<void()>("EscapePressed");
    mCreateNewPlaylist = CreateSignal<void()>("CreateNewPlaylist");
    mNbPresetsChanged = CreateSignal<void(const std::string&)>("NbPresetsChanged");
    CreateSlot<void()>("OpenRecommendation", [this] {
        RunUserAction("PresetBrowserResultList OpenRecommendation", this, [&] { OpenRecommendation(); });
    });
    mExtraRows = 0;
    // Ctrl+click and Shift+click gather rows that the tags, the playlists, the drag and Delete
    // Preset then act on together.
    mMultiSelection = true;
    // Rows drag onto a tag or a playlist.
    mDragEnabled = true;
    // A context click is also a row's click: an effect, whose rows have no menu, loads its row.
    mPopupClicksAsClicks = true;
    mScrollOverflowingText = true;
}

std::unique_ptr<PresetBrowserResultList> PresetBrowserResultList::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared,
                                                                         IPresetManager* presetManager)
{
    const Widgets::SResultListInfos infos =
        Widgets::ReadResultListInfos(node, "[PresetBrowserResultList] " + name, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto& constants = shared.GetNumericConstants();
    const ColumnsToDisplay columns =
        XMLUtils::GetBoolAttributeValue("display-only-preset-name", &node, style, false, constants)
            ? ColumnsToDisplay::NameOnly
        : XMLUtils::GetBoolAttributeValue("display-only-two-columns", &node, style, false, constants)
            ? ColumnsToDisplay::NameAndType
            : ColumnsToDisplay::All;
    auto list = std::make_unique<PresetBrowserResultList>(name, infos, presetManager, columns);
    const auto playlists = constants.find("IS_USING_PLAYLISTS");
    list->SetPlaylistEntriesEnabled(playlists == constants.end() || playlists->second == 1.0);
    if (const std::optional<double> offset = XMLUtils::FindAttributeValue("featured-icon-middle-offset-x", &node, style))
        list->SetFeaturedOffset(static_cast<int>(*offset));
    return list;
}

int PresetBrowserResultList::GetNbRows() const
{
    return mAwaitingFirstRefresh ? 1 : ResultCount();
}

int PresetBrowserResultList::ResultCount() const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    return browser == nullptr ? 0 : static_cast<int>(browser->GetResultRows().size());
}

std::string PresetBrowserResultList::TypeText(const std::string& type, const std::string& subtype)
{
    return subtype.empty() ? type : type + " > " + subtype;
}

std::string PresetBrowserResultList::GetText(int row, int column) const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (mAwaitingFirstRefresh || browser == nullptr || row < 0 || row >= ResultCount())
        return {};
    const PresetDataId& id = browser->GetResultRows()[static_cast<std::size_t>(row)].mId;
    switch (column)
    {
    case kNameColumn:
        return id.mName;
    case kTypeColumn:
        return TypeText(id.mType, id.mSubtype);
    case kDesignerColumn:
        return mThirdColumn == ThirdColumn::Bank ? id.mBank : id.mSoundDesigner;
    default:
        return {};
    }
}

void PresetBrowserResultList::SetThirdColumn(ThirdColumn shown)
{
    if (shown == mThirdColumn)
        return;
    mThirdColumn = shown;
    repaint();
}

void PresetBrowserResultList::RefreshRows()
{
    mAwaitingFirstRefresh = false;
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    const int current = browser == nullptr ? -1 : browser->GetCurrentRow();
    ReplaceSelectionQuietly(current >= 0 && current < ResultCount() ? std::vector<int>{current} : std::vector<int>{});
    ResetHoveredRow();
    LayoutChildren();
    repaint();
    EmitListChanged();
    EmitCount();
}

std::string PresetBrowserResultList::CountText(int rows)
{
    return std::to_string(rows) + " preset" + (rows > 1 ? "s" : "");
}

void PresetBrowserResultList::EmitCount()
{
    // Told at every refresh, the same count too: a label another view wrote over in between (or
    // one connected since) shows the list's count again.
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList count", mNbPresetsChanged, CountText(GetNbRows()));
}

void PresetBrowserResultList::ShowAndGrabFocus()
{
    setVisible(true);
    if (isShowing())
        grabKeyboardFocus();
}

void PresetBrowserResultList::OpenRecommendation()
{
    if (mDragging)
        return;
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList OpenRecommendation", mOpenRecommendation);
    if (!GetSelection().empty() && GetScrollingContainer() != nullptr)
        GetScrollingContainer()->SetViewY(ScrollTargetY(GetSelection().front()));
}

void PresetBrowserResultList::ShowRow(int row)
{
    const Widgets::IScrollingContainer* container = GetScrollingContainer();
    if (container == nullptr ||
        container->GetViewArea().contains(juce::Rectangle<int>(0, ScrollTargetY(row), 1, GetRowHeight())))
        return;
    ScrollToRow(row, INT_MAX);
}

void PresetBrowserResultList::ShowFirstRow()
{
    if (Widgets::IScrollingContainer* container = GetScrollingContainer())
        container->SetViewY(0);
}

void PresetBrowserResultList::ShowRowAtTop(float rows)
{
    Widgets::IScrollingContainer* container = GetScrollingContainer();
    if (container == nullptr)
        return;
    const int lowest = std::max(0, getHeight() - container->GetViewArea().getHeight());
    const int y = static_cast<int>(std::lround(rows * static_cast<float>(GetRowHeight())));
    container->SetViewY(std::clamp(y, 0, lowest));
}

void PresetBrowserResultList::SelectRowsQuietly(const std::vector<int>& rows)
{
    std::vector<int> valid;
    for (const int row : rows)
        if (row >= 0 && row < ResultCount())
            valid.push_back(row);
    ReplaceSelectionQuietly(valid);
    // The browser's copy follows also a selection no listener hears of.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->SetSelectedRows(valid);
    if (!valid.empty())
        ShowRow(valid.front());
}

void PresetBrowserResultList::NotifyRowClicked(int row, int kind)
{
    ResultList::NotifyRowClicked(row, kind);
    // The first click of a double click already loaded the row; the empty row before the first
    // refresh stands for no preset. A context click arrives here only for an effect, whose rows
    // have no menu: it loads its row as a click does.
    if ((kind != kClick && kind != kPopupClick) || mAwaitingFirstRefresh)
        return;
    RunUserAction("PresetBrowserResultList click", this, [&] {
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            browser->SelectPresetAt(row);
    });
}

void PresetBrowserResultList::OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods)
{
    // An instrument's context click reaches here only for the row it has just selected
    // (HandleContextClick): the base's click of kind 2 loads it, on the heart too. An effect's rows
    // have no menu to offer: its context click is the base's click of kind 2 everywhere but the heart.
    if (kind == kPopupClick && !IsEffectInstrument(GetProductInstrumentId()))
        return ResultList::OnRowClicked(kind, row, x, mods);
    if (row >= 0 && row < ResultCount() && IsOnHeart(x))
    {
        // Each release on the heart toggles it, the second of a quick pair and an effect's
        // context click too.
        RunUserAction("PresetBrowserResultList heart", this, [&] {
            PresetBrowserController* browser = FindBrowser(mPresetManager);
            if (browser == nullptr)
                return;
            // The whole selection when the row is in it, else the row alone.
            const std::vector<int> rows = IsRowSelected(row) ? GetSelection() : std::vector<int>{row};
            const bool liked = !browser->GetResultRows()[static_cast<std::size_t>(row)].mId.mIsFavorite;
            if (!SetLikedOnRows(rows, liked))
                throw std::runtime_error("The preset could not be liked: its file cannot be written.");
        });
        return;
    }
    ResultList::OnRowClicked(kind, row, x, mods);
}

void PresetBrowserResultList::mouseUp(const juce::MouseEvent& e)
{
    // A drag let go with the context button ends there and goes on as that button's click: the
    // rows' menu opens where it was let go. Any other release ends the drag and clicks nothing
    // (the base's end of a drag).
    if (e.mods.isPopupMenu())
        EndDrag();
    if (e.mods.isPopupMenu() && !IsEffectInstrument(GetProductInstrumentId()))
        return HandleContextClick(e);
    const bool frozen = mSelectionFrozen;
    // A release on the heart likes rows and selects none, with any button.
    mSelectionFrozen = frozen || IsOnHeart(e.x);
    ResultList::mouseUp(e);
    mSelectionFrozen = frozen;
}

int PresetBrowserResultList::GetColumnTextWidth(int column) const
{
    // Each column's text stops a row height short of its width: the name's leaves room for its
    // heart, and the other columns keep the same margin.
    return std::max(0, ResultList::GetColumnTextWidth(column) - GetRowHeight());
}

void PresetBrowserResultList::HandleContextClick(const juce::MouseEvent& e)
{
    // The row under the mouse; a click below the last row stands for none.
    const int count = ResultCount();
    const int row = e.y < 0 ? 0 : std::min(e.y / std::max(1, GetRowHeight()), count);
    const bool named = row < count && !GetText(row, kNameColumn).empty();
    // A named row outside the selection is clicked as the base clicks it: selected by the
    // modifier rules, and loaded. The menu then acts on the selection.
    if (named && !IsRowSelected(row))
        ResultList::mouseUp(e);
    // A single (or no) selection gives way to the row under the mouse, which must be a preset;
    // a multiple selection is the menu's wherever the click lands, below the last row too.
    const std::vector<int>& selection = GetSelection();
    if (selection.size() <= 1 && !(named && IsRowSelected(row)))
        return;
    RunUserAction("PresetBrowserResultList context click", this, [&] { ShowContextMenu(); });
}

bool PresetBrowserResultList::keyPressed(const juce::KeyPress& key)
{
    // A playlist being played takes the arrows first: they walk its entries, not the rows.
    bool hooked = false;
    RunUserAction("PresetBrowserResultList playlist key", this, [&] {
        if (PresetBrowserController* browser = FindBrowser(mPresetManager))
            hooked = browser->HandlePlaylistArrowKey(key.getKeyCode());
    });
    if (hooked)
        return true;
    if (key == juce::KeyPress(juce::KeyPress::escapeKey))
        DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList escape", mEscapePressed);
    const bool command = key.getModifiers().isCommandDown() && !key.getModifiers().isAltDown();
    if (command && (key.getKeyCode() == 'l' || key.getKeyCode() == 'L') && !GetSelection().empty())
    {
        RunUserAction("PresetBrowserResultList like key", this, [&] {
            const PresetBrowserController* browser = FindBrowser(mPresetManager);
            const int first = GetSelection().front();
            if (browser == nullptr || first < 0 || first >= ResultCount())
                return;
            if (!SetLikedOnRows(GetSelection(), !browser->GetResultRows()[static_cast<std::size_t>(first)].mId.mIsFavorite))
                throw std::runtime_error("The preset could not be liked: its file cannot be written.");
        });
        return true;
    }
    // In a tag's view Delete takes the selection out of that tag (nothing without a selection, the
    // key taken all the same). Elsewhere the base reports the selection to the listeners, none of
    // which deletes a file: a preset goes only through the menu's Delete Preset and its question.
    if (key.getKeyCode() == juce::KeyPress::deleteKey)
        if (const std::string tag = ViewedTag(); !tag.empty())
        {
            RunUserAction("PresetBrowserResultList untag key", this, [&] {
                if (GetSelection().empty())
                    return;
                UntagOn(PresetPathsOfRows(GetSelection()), tag);
                if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                    browser->RefreshResults();
                if (mPresetManager != nullptr)
                    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
            });
            return true;
        }
    // Ctrl+1..9 (main keys or number pad) toggles the tag of that number on the selection.
    const int code = key.getKeyCode();
    const int digit = code >= '1' && code <= '9'                                       ? code - '0'
                      : code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9 ? code - juce::KeyPress::numberPad0
                                                                                         : 0;
    if (digit != 0 && key.getModifiers().isCommandDown() && !key.getModifiers().isAltDown() && !GetSelection().empty())
    {
        RunUserAction("PresetBrowserResultList tag key", this,
                      [&] { ToggleTag(static_cast<std::size_t>(digit - 1)); });
        return true;
    }
    return ResultList::keyPressed(key);
}

void PresetBrowserResultList::ToggleTag(std::size_t number)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    const std::vector<TagRecord> tags = browser->GetModel().GetTags(false);
    if (number < tags.size())
        ToggleTagOn(PresetPathsOfRows(GetSelection()), tags[number].mName);
    browser->RefreshResults();
}

void PresetBrowserResultList::ToggleTagOn(const std::vector<std::string>& paths, const std::string& tag)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || paths.empty())
        return;
    // The toggle takes the tag off all of them when any of them holds it.
    std::string error;
    bool removed = false;
    if (!browser->GetTagsController().TogglePresetsInTag(paths, tag, error, &removed))
        throw std::runtime_error(error);
    // A screen reader hears what the key did (the manager speaks only while the user wants it).
    if (mPresetManager != nullptr)
        mPresetManager->AnnounceForAccessibility(TagToggleText(paths, tag, removed));
}

void PresetBrowserResultList::UntagOn(const std::vector<std::string>& paths, const std::string& tag)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || paths.empty())
        return;
    // Only ever out of the tag: a toggle decided on the file would tag presets another instance
    // had untagged since the view was filled.
    std::string error;
    if (!browser->GetTagsController().RemovePresetsFromTag(paths, tag, error))
        throw std::runtime_error(error);
    if (mPresetManager != nullptr)
        mPresetManager->AnnounceForAccessibility(TagToggleText(paths, tag, true));
}

std::string PresetBrowserResultList::TagToggleText(const std::vector<std::string>& paths, const std::string& tag,
                                                   bool removed)
{
    std::string text = "Preset ";
    for (std::size_t i = 0; i < paths.size(); ++i)
        text += std::filesystem::path(paths[i]).filename().string() + (i + 1 < paths.size() ? ", " : " ");
    return text + (removed ? "removed from" : "added to") + " tag " + tag;
}

void PresetBrowserResultList::AddToPlaylist(const std::vector<std::string>& paths, const std::string& playlist)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    std::string error;
    std::string name = playlist.empty() ? browser->GetLivePlaylist().GetPlaylistWord(false) + " 1" : playlist;
    PlaylistController playlists(*browser);
    const bool ok = playlist.empty() ? playlists.CreatePlaylist(name, paths, true, error)
                                     : playlists.AddPresetsToPlaylist(paths, name, error);
    if (!ok)
        throw std::runtime_error(error);
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

void PresetBrowserResultList::DragEnded()
{
    // The release that ends a drag of rows: whatever took the presets has them by now.
    mDragging = false;
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList PresetDropped", mPresetDropped);
    IPresetDragSource::DragEnded();
}

const PresetResultRow* PresetBrowserResultList::DraggablePreset(int row) const
{
    const PresetResultRow* entry = NamedPreset(row);
    return entry == nullptr || entry->mId.mBank.empty() ? nullptr : entry;
}

const PresetResultRow* PresetBrowserResultList::NamedPreset(int row) const
{
    const PresetResultRow* entry = ListedPreset(row);
    return entry == nullptr || entry->mId.mName.empty() ? nullptr : entry;
}

const PresetResultRow* PresetBrowserResultList::ListedPreset(int row) const
{
    // The list's rows, not the browser's: the empty row before the first refresh stands for no
    // preset, whatever the browser holds.
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (mAwaitingFirstRefresh || browser == nullptr || row < 0 || row >= GetNbRows() || row >= ResultCount())
        return nullptr;
    return &browser->GetResultRows()[static_cast<std::size_t>(row)];
}

bool PresetBrowserResultList::StartDragging(juce::DragAndDropContainer* container, const juce::Image& image,
                                            juce::Point<int> offset)
{
    const std::vector<int>& rows = GetDraggedRows();
    if (container == nullptr || rows.empty() || NamedPreset(rows.front()) == nullptr)
        return false;
    // The description only says where the drag comes from: the targets take the presets from
    // this list as the drag's source, and a description alone could name any file.
    container->startDragging(juce::String(GetDragDescription()), this, juce::ScaledImage(image), false, &offset);
    mDragging = true;
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList drag", mStartDraggingPresetList,
                                         GetDraggedRowCount());
    if (rows.size() != 1)
        return true;
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList drag", mStartDraggingPreset);
    DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList drag", mStartDraggingPresetRestricted);
    return true;
}

int PresetBrowserResultList::GetDraggedRowCount() const
{
    return static_cast<int>(GetDraggedRows().size());
}

std::vector<DraggedPreset> PresetBrowserResultList::GetDraggedPresets() const
{
    std::vector<DraggedPreset> presets;
    for (const int row : GetDraggedRows())
    {
        const PresetResultRow* entry = DraggablePreset(row);
        if (entry == nullptr)
            continue;
        DraggedPreset dragged{{}, entry->mPath};
        // A file gone or damaged since the query is left out; the others still go.
        if (!PresetData::ReadPresetFile(entry->mPath, dragged.mPreset, 0))
        {
            NORVANE_LOG("internal", CLog::Error, "Preset ", entry->mPath, " could not be read");
            continue;
        }
        presets.push_back(std::move(dragged));
    }
    return presets;
}

std::string PresetBrowserResultList::GetFirstDraggedPresetPath() const
{
    const std::vector<int>& rows = GetDraggedRows();
    const PresetResultRow* entry = rows.empty() ? nullptr : ListedPreset(rows.front());
    return entry == nullptr ? std::string() : entry->mPath;
}

juce::Rectangle<int> PresetBrowserResultList::HeartArea(int row) const
{
    const int height = GetRowHeight();
    const Widgets::SResultListColumn& name = GetColumns().front();
    const int centre = name.x + (name.textX - name.x) / 2;
    return {centre - height / 2, row * height, height, height};
}

bool PresetBrowserResultList::IsOnHeart(int x) const
{
    // A name column without room before its text has no heart to click: the click is the row's.
    const Widgets::SResultListColumn& name = GetColumns().front();
    if (name.textX <= name.x)
        return false;
    // The row's own start is not the heart's: the arrow keys click a row there.
    const int quarter = GetRowHeight() / 4;
    const int centre = HeartArea(0).getCentreX();
    return x > name.x && x > centre - quarter && x < centre + quarter;
}

bool PresetBrowserResultList::SetLikedOnRows(const std::vector<int>& rows, bool liked)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return false;
    bool written = true;
    // Only the current preset's row tells the preset manager and the toolbar's heart.
    std::map<std::int64_t, bool> keys;
    for (const int row : rows)
        if (row >= 0 && row < ResultCount())
        {
            const PresetResultRow& entry = browser->GetResultRows()[static_cast<std::size_t>(row)];
            keys[entry.mKey] = browser->IsCurrentPresetFile(entry.mPath);
        }
    for (const auto& [key, current] : keys)
        written = browser->SetFavorite(std::to_string(key), liked, current, -1, true) && written;
    // The liked view and the liked-first order query again: the rows, not only the hearts, change,
    // and the page's count with them.
    if (browser->GetResultMode() == 1 || browser->GetModel().mSettings.mFavoritesFirst)
    {
        RefreshRows();
        if (mPresetManager != nullptr)
            mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    }
    else
        repaint();
    UpdateAccessibilityTitle();
    return written;
}

std::string PresetBrowserResultList::ViewedTag() const
{
    auto* browser = const_cast<PresetBrowserController*>(FindBrowser(mPresetManager));
    if (browser == nullptr || browser->GetResultMode() != 2)
        return {};
    const std::string current = browser->GetTagsController().GetCurrentTag();
    const std::vector<TagRecord> tags = browser->GetModel().GetTags(false);
    const bool listed = std::any_of(tags.begin(), tags.end(), [&](const TagRecord& tag) { return tag.mName == current; });
    return listed ? current : std::string();
}

std::string PresetBrowserResultList::CurrentTagLabel() const
{
    auto* browser = const_cast<PresetBrowserController*>(FindBrowser(mPresetManager));
    if (browser == nullptr)
        return {};
    // The liked view is the built-in tag's, though no tag is current there (the liked presets are
    // a filter of their own).
    if (browser->GetResultMode() == 1)
        return std::string(TagsListComponent::kLikedTag);
    if (browser->GetResultMode() != 2)
        return {};
    const std::string current = browser->GetTagsController().GetCurrentTag();
    for (const TagRecord& tag : browser->GetModel().GetTags(true))
        if (tag.mName == current)
            return tag.mDisplayName;
    return {};
}

void PresetBrowserResultList::UpdateAccessibilityTitle()
{
    UpdateAccessibilityTitle(CurrentTagLabel(), false);
}

void PresetBrowserResultList::UpdateAccessibilityTitle(const std::string& label, bool force)
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    if (GetSelection().empty())
    {
        const std::string title = FoundTitle(label);
        // The hint the description gave (how to use the list) moves from the help text into the
        // description on the first update and is kept from then on: the help text is empty after it,
        // and a selection empties the description.
        if (const std::string help = getHelpText().toStdString(); !help.empty())
            mHint = help;
        SetAccessibilityTexts(title, mHint, {}, hasKeyboardFocus(false));
        return;
    }
    const int row = GetSelection().back();
    if (row < 0 || row >= ResultCount())
        return;
    std::string title = GetText(row, kNameColumn);
    if (browser->GetResultRows()[static_cast<std::size_t>(row)].mId.mIsFavorite)
        title += ", liked";
    if (juce::String::fromUTF8(title.c_str()) != getTitle() || force)
        SetAccessibilityTexts(title, {}, {}, hasKeyboardFocus(false));
}

std::string PresetBrowserResultList::FoundTitle() const
{
    return FoundTitle(CurrentTagLabel());
}

std::string PresetBrowserResultList::FoundTitle(const std::string& label) const
{
    return (label.empty() ? std::string() : label + " presets, ") + std::to_string(GetNbRows()) + " presets found";
}

void PresetBrowserResultList::focusGained(FocusChangeType cause)
{
    // The base brings the title up to date (through the override above) and tells the listeners.
    ResultList::focusGained(cause);
    DeclarativeUI::GuiBorder::Run("PresetBrowserResultList focus", [this] { EmitCount(); });
}

void PresetBrowserResultList::ToggleLiked(int row)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || row < 0 || row >= ResultCount())
        return;
    const PresetResultRow& entry = browser->GetResultRows()[static_cast<std::size_t>(row)];
    if (!browser->SetFavorite(std::to_string(entry.mKey), !entry.mId.mIsFavorite, browser->IsCurrentPresetFile(entry.mPath),
                              row, true))
        throw std::runtime_error("The preset could not be liked: its file cannot be written.");
    // The liked view and the liked-first order query again: the rows, not only the heart, change,
    // and the page's count with them.
    if (browser->GetResultMode() == 1 || browser->GetModel().mSettings.mFavoritesFirst)
    {
        RefreshRows();
        if (mPresetManager != nullptr)
            mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
        return;
    }
    repaint(HeartArea(row));
}

void PresetBrowserResultList::PaintBackground(juce::Graphics& g)
{
    ResultList::PaintBackground(g);
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    const int height = GetRowHeight();
    if (browser == nullptr || height <= 0 || !IsInitialised())
        return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    PaintLikedAndFeaturedMarks(g, std::max(0, clip.getY() / height), std::min(mAwaitingFirstRefresh ? 0 : ResultCount(), clip.getBottom() / height + 1));
}

juce::Rectangle<int> PresetBrowserResultList::FeaturedArea(int row) const
{
    const int height = GetRowHeight();
    const Widgets::SResultListColumn& name = GetColumns().front();
    const int centre = name.x + name.width - static_cast<int>(GetScale() * static_cast<float>(mFeaturedOffset));
    return {centre - height / 2, row * height, height, height};
}

void PresetBrowserResultList::PaintLikedAndFeaturedMarks(juce::Graphics& g, int firstRow, int lastRow) const
{
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    // Without the icon font the rows show without marks, rather than with the plain font's
    // boxes for glyphs it lacks.
    if (!mMarkFont)
        return;
    g.setFont(mMarkFont->withHeight(GetTextFontHeight() * kMarkFontRatio));
    const auto draw = [&g](juce::juce_wchar glyph, juce::Rectangle<int> box) {
        g.drawText(juce::String::charToString(glyph), box, juce::Justification::centred, false);
    };
    for (int row = firstRow; row < lastRow; ++row)
    {
        const PresetResultRow& entry = browser->GetResultRows()[static_cast<std::size_t>(row)];
        const juce::Colour colour = RowMarkColour(row);
        if (entry.mFeatured)
        {
            g.setColour(colour);
            draw(kFeaturedGlyph, FeaturedArea(row));
        }
        if (entry.mId.mIsFavorite)
        {
            g.setColour(colour);
            draw(kLikedGlyph, HeartArea(row));
        }
        else if (row == GetHoveredRow())
        {
            // An outlined heart to click under the pointer, faint, where the row is not liked.
            g.setColour(mHoverHeartColour);
            draw(kUnlikedGlyph, HeartArea(row));
        }
    }
}

juce::Colour PresetBrowserResultList::RowMarkColour(int row) const
{
    if (IsRowSelected(row))
        return mTextActiveColour;
    if (row == GetHoveredRow() || row == GetHighlightedRow())
        return mTextHoverColour;
    // The drawable is only read here (its accessor is not const).
    return const_cast<PresetBrowserResultList*>(this)->GetCurrentDrawable().GetTextPart().GetColour();
}

std::vector<std::string> PresetBrowserResultList::SelectedPaths() const
{
    std::vector<std::string> paths;
    const PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return paths;
    for (const int row : GetSelection())
        if (row >= 0 && row < ResultCount())
            paths.push_back(browser->GetResultRows()[static_cast<std::size_t>(row)].mPath);
    return paths;
}

std::vector<std::string> PresetBrowserResultList::PresetPathsOfRows(const std::vector<int>& rows) const
{
    std::vector<std::string> paths;
    for (const int row : rows)
        if (const PresetResultRow* entry = DraggablePreset(row);
            entry != nullptr && std::find(paths.begin(), paths.end(), entry->mPath) == paths.end())
            paths.push_back(entry->mPath);
    return paths;
}

PresetBrowserResultList::RowsTags PresetBrowserResultList::GetTagsOfRows(const std::vector<int>& rows) const
{
    RowsTags record;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return record;
    record.mPaths = PresetPathsOfRows(rows);
    for (const std::string& path : record.mPaths)
        for (std::string& tag : browser->GetModel().GetPresetTagNames(path))
            record.mTags.insert(std::move(tag));
    return record;
}

PresetDataId PresetBrowserResultList::GetPresetIdAt(int row) const
{
    const PresetResultRow* entry = ListedPreset(row);
    return entry == nullptr ? PresetDataId() : entry->mId;
}

bool PresetBrowserResultList::CanDeleteSelection() const
{
    if (FindBrowser(mPresetManager) == nullptr || GetSelection().empty())
        return false;
    if (mPresetManager->IsSoundDesignModeEnabled())
        return true;
    // A row the list does not show is no preset to delete, nor one to leave alone: it refuses too.
    return std::none_of(GetSelection().begin(), GetSelection().end(), [&](int row) {
        return ListedPreset(row) == nullptr || GetPresetIdAt(row).mIsFactory;
    });
}

void PresetBrowserResultList::AskToDeleteSelection()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || mMessagePopup == nullptr || !CanDeleteSelection())
        return;
    std::vector<std::string> names;
    for (const int row : GetSelection())
        names.push_back(browser->GetResultRows()[static_cast<std::size_t>(row)].mId.mName);
    AskToDelete(SelectedPaths(), names);
}

void PresetBrowserResultList::AskToDelete(const std::vector<std::string>& paths, const std::vector<std::string>& names)
{
    if (FindBrowser(mPresetManager) == nullptr || mMessagePopup == nullptr)
        return;
    std::vector<std::string> asked = names;
    const std::vector<std::string> kept = StillThere(paths, &asked);
    if (kept.empty())
        return;
    // The answer deletes the files asked about, whatever the list shows by then; one that went
    // while the question was open is not asked to go again.
    const juce::Component::SafePointer<PresetBrowserResultList> safe(this);
    Ask(*mMessagePopup,
        {Dialogs::MessageKind::Delete, asked.size() > 1 ? "Delete Presets" : "Delete Preset",
         PresetInfoViewer::DeleteQuestion(asked), "Ok",
         [safe, kept] {
             if (PresetBrowserResultList* list = safe.getComponent())
                 RunUserAction("PresetBrowserResultList delete", list, [&] {
                     if (const std::vector<std::string> left = StillThere(kept); !left.empty())
                         list->DeleteFiles(left);
                 });
         },
         {}});
}

void PresetBrowserResultList::DeleteFiles(const std::vector<std::string>& paths)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    // The browser goes on with the row where the deleted current preset stood.
    const std::size_t failed = browser->DeletePresets(paths);
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    if (failed != 0)
        throw std::runtime_error(std::to_string(failed) + " of " + std::to_string(paths.size())
                                 + " presets could not be deleted.");
}

PresetBrowserResultList::MenuTargets PresetBrowserResultList::CaptureMenuTargets() const
{
    MenuTargets targets;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return targets;
    targets.mRows = GetTagsOfRows(GetSelection());
    std::map<std::string, std::string> names;
    for (const int row : GetSelection())
        if (const PresetResultRow* entry = DraggablePreset(row))
            names.emplace(entry->mPath, entry->mId.mName);
    for (const std::string& path : targets.mRows.mPaths)
        targets.mNames.push_back(names[path]);
    for (const TagRecord& tag : browser->GetModel().GetTags(false))
        targets.mTags.push_back(tag.mName);
    targets.mPlaylists = PlaylistController(*browser).GetPlaylistNames();
    targets.mDeletable = mDeleteKeyEnabled && CanDeleteSelection();
    return targets;
}

juce::PopupMenu PresetBrowserResultList::BuildContextMenu(const MenuTargets& targets)
{
    juce::PopupMenu menu;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const std::vector<std::string>& paths = targets.mRows.mPaths;
    // Rows without a preset to act on get no menu.
    if (browser == nullptr || paths.empty())
        return menu;
    if (targets.mDeletable)
    {
        menu.addItem("Delete Preset", EntryAction(targets, [](PresetBrowserResultList& list, const MenuTargets& on) {
                         list.DeleteChosen(on);
                     }));
        menu.addSeparator();
    }
    // The tags, each ticked when a target holds it; a choice toggles it on the targets.
    menu.addItem(kTagsTitleId, "Tags...", false);
    const std::vector<TagRecord> tags = browser->GetModel().GetTags(false);
    for (std::size_t i = 0; i < targets.mTags.size(); ++i)
    {
        const auto tag = std::find_if(tags.begin(), tags.end(),
                                      [&](const TagRecord& record) { return record.mName == targets.mTags[i]; });
        if (tag == tags.end())
            continue;
        const bool held = targets.mRows.mTags.count(tag->mName) != 0;
        menu.addItem(kFirstTagId + static_cast<int>(i), tag->mDisplayName, true, held, TagMenuIcon(tag->mColour, held));
    }
    const std::vector<std::string>& playlistNames = targets.mPlaylists;
    if (mPlaylistEntries)
    {
        juce::PopupMenu playlistsMenu;
        for (const std::string& playlist : playlistNames)
            playlistsMenu.addItem(playlist, EntryAction(targets, [playlist](PresetBrowserResultList& list,
                                                                            const MenuTargets& on) {
                                      list.AddToPlaylistChosen(on, playlist);
                                  }));
        if (!playlistNames.empty())
            playlistsMenu.addSeparator();
        playlistsMenu.addItem("+ New Playlist",
                              EntryAction(targets, [](PresetBrowserResultList& list, const MenuTargets& on) {
                                  list.NewPlaylistChosen(on);
                              }));
        menu.addSubMenu("Add To Playlist", playlistsMenu);
    }
    if (mMessagePopup != nullptr && mTextInputPopup != nullptr)
    {
        menu.addSeparator();
        menu.addSubMenu("Copy To Bank", Dialogs::MakeCopyToBankMenu(*browser, paths, *mMessagePopup, *mTextInputPopup));
    }
    AddBrowserSection(menu, browser->GetAdditionalSubMenus(paths.size() > 1 ? 1 : 0,
                                                           mPresetManager->IsSoundDesignModeEnabled() ? 1 : 0));
    return menu;
}

void PresetBrowserResultList::AddBrowserSection(juce::PopupMenu& menu, const Browser::PresetMenuSection& section)
{
    // The action runs after the menu has closed, while the list is still there; what it throws
    // reaches the user as the list's own entries' failures do.
    const auto itemOf = [this](const Browser::ExtraPresetMenu::Entry& entry) {
        juce::PopupMenu::Item item(juce::String::fromUTF8(entry.mText.c_str()));
        item.setEnabled(entry.mEnabled);
        if (entry.mAction)
            item.setAction([safe = juce::Component::SafePointer<PresetBrowserResultList>(this), action = entry.mAction] {
                if (auto* list = safe.getComponent())
                    RunUserAction("PresetBrowserResultList menu", list, action);
            });
        return item;
    };
    if (section.mItems.empty() && section.mSubMenus.empty())
        return;
    menu.addSeparator();
    if (!section.mItems.empty())
    {
        if (!section.mTitle.empty())
            menu.addSectionHeader(juce::String::fromUTF8(section.mTitle.c_str()));
        for (const Browser::ExtraPresetMenu::Entry& entry : section.mItems)
            menu.addItem(itemOf(entry));
    }
    for (const auto& [title, entries] : section.mSubMenus)
    {
        juce::PopupMenu subMenu;
        for (const Browser::ExtraPresetMenu::Entry& entry : entries)
            subMenu.addItem(itemOf(entry));
        menu.addSubMenu(juce::String::fromUTF8(title.c_str()), subMenu);
    }
}

void PresetBrowserResultList::ShowContextMenu()
{
    // The menu stays open while the list goes on: its choice acts on what it was opened for.
    MenuTargets targets = CaptureMenuTargets();
    const juce::PopupMenu menu = BuildContextMenu(targets);
    // Rows without a file to act on get no menu.
    if (menu.getNumItems() == 0)
        return;
    auto chosen = [safe = juce::Component::SafePointer<PresetBrowserResultList>(this),
                   targets = std::move(targets)](int id) {
        if (auto* list = safe.getComponent())
            RunUserAction("PresetBrowserResultList menu", list, [&] { list->OnMenuChoice(id, targets); });
    };
    if (mMenuShower)
        return mMenuShower(menu, *this, std::move(chosen));
    juce::PopupMenu shown(menu);
    shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), std::move(chosen));
}

void PresetBrowserResultList::CreateNewPlaylist(const std::vector<std::string>& paths)
{
    // Nothing left to put in it: no playlist, asked for or made.
    if (paths.empty())
        return;
    // A description that has a new-playlist button asks the name there, for the menu's presets
    // (not those the list selects by now, nor the current preset a load may not have reached yet);
    // without one, the list makes the next free "Playlist n" itself.
    if (mCreateNewPlaylist != nullptr && mCreateNewPlaylist->num_slots() > 0)
    {
        // Answered by GetNewPlaylistPresets only while the listeners run: the emit is synchronous,
        // and they copy the files before it returns (the name is asked after that).
        const juce::ScopedValueSetter<std::optional<std::vector<std::string>>> asked(mNewPlaylistPresets, paths);
        return DeclarativeUI::SignalSlotOwner::Emit("PresetBrowserResultList new playlist", mCreateNewPlaylist);
    }
    AddToPlaylist(paths, {});
}

std::function<void()> PresetBrowserResultList::EntryAction(
    const MenuTargets& targets, std::function<void(PresetBrowserResultList&, const MenuTargets&)> act)
{
    return [safe = juce::Component::SafePointer<PresetBrowserResultList>(this), targets, act = std::move(act)] {
        if (auto* list = safe.getComponent())
            RunUserAction("PresetBrowserResultList menu", list, [&] { act(*list, targets); });
    };
}

void PresetBrowserResultList::OnMenuChoice(int id, const MenuTargets& targets)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || id < kFirstTagId || static_cast<std::size_t>(id - kFirstTagId) >= targets.mTags.size())
        return;
    const std::vector<std::string> paths = StillThere(targets.mRows.mPaths);
    if (paths.empty())
        return;
    ToggleTagOn(paths, targets.mTags[static_cast<std::size_t>(id - kFirstTagId)]);
    browser->RefreshResults();
}

void PresetBrowserResultList::DeleteChosen(const MenuTargets& targets)
{
    if (targets.mDeletable)
        AskToDelete(targets.mRows.mPaths, targets.mNames);
}

void PresetBrowserResultList::AddToPlaylistChosen(const MenuTargets& targets, const std::string& playlist)
{
    if (const std::vector<std::string> paths = StillThere(targets.mRows.mPaths); !paths.empty())
        AddToPlaylist(paths, playlist);
}

void PresetBrowserResultList::NewPlaylistChosen(const MenuTargets& targets)
{
    CreateNewPlaylist(StillThere(targets.mRows.mPaths));
}

void PresetBrowserResultList::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ResultList::InitAfterAllGUILoaded(context);
    // The plain font has none of the marks' glyphs and would draw its boxes in their place: without
    // a font of the marks' own (no file, or one that holds no font) the rows go without marks.
    mMarkFont = LookAndFeel::NFont::GetInstance().TryGetFont(kMarkFont);
    InitPopups(context);
    EmitCount();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
