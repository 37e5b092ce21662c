#include "PresetBrowser/Views/PresetInfoViewer.h"

#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/Filters/FilterTypesController.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/TextBox.h"

#include <SharedConstants.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using Info = PresetSelectionInfo;

// The children that show and edit one detail each, by either of their names, with what they accept.
struct InfoViewerDetailChild
{
    Info::Field mField;
    std::array<const char*, 2> mNames;
    int mLimit;
    bool mPunctuation;
};
constexpr InfoViewerDetailChild kInfoViewerDetailChildren[] = {
    {Info::kName, {"Preset Name", "Preset Name Editor"}, 32, false},
    {Info::kBank, {"Preset Pack", PresetInfoViewer::kPackSelector}, 24, false},
    {Info::kSoundDesigner, {"Preset Designer", "Preset Sound Designer Editor"}, 21, false},
    {Info::kArtist, {"Preset Artist", "Preset Artist Editor"}, 21, false},
    {Info::kComment, {"Preset Comment", "Preset Comments Editor"}, 250, true},
};
constexpr const char* kInfoViewerTypeBox = "Preset Type";
constexpr int kInfoViewerTypeLimit = 20;
// The hardware synthesizer's presets take shorter names.
constexpr std::int32_t kInfoViewerShortNameInstrument = 66;
constexpr int kInfoViewerShortNameLimit = 13;

std::string InfoViewerAllowed(bool punctuation)
{
    return std::string(AllowedNameCharacters) + (punctuation ? std::string(ExtraTextCharacters) : std::string());
}

// A detail's text, whatever kind of child shows it.
std::string InfoViewerChildText(const DeclarativeUI::SmartComponent& child)
{
    if (const auto* combobox = dynamic_cast<const Widgets::BrowserCombobox*>(&child))
        return combobox->GetChildText();
    return child.GetText();
}

void VisitInfoViewerDescendants(juce::Component& root, const std::function<void(juce::Component&)>& visit)
{
    for (juce::Component* child : root.getChildren())
    {
        visit(*child);
        VisitInfoViewerDescendants(*child, visit);
    }
}

std::string JoinInfoViewerNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The type and subtype of a typed "Type > Subtype", "Type" or "Subtype" (of this instrument's
// table); none for a type the table does not know.
std::optional<std::pair<std::string, std::string>> ParseInfoViewerTypeText(const std::string& text)
{
    const std::string typed = PresetSavePopup::Trim(text);
    const std::vector<std::string> types = GetTaxonomyTypeNames();
    const auto isType = [&](const std::string& name) { return std::find(types.begin(), types.end(), name) != types.end(); };
    if (typed.empty())
        return std::pair<std::string, std::string>();
    if (const std::size_t cut = typed.find('>'); cut != std::string::npos)
    {
        std::string type = PresetSavePopup::Trim(typed.substr(0, cut));
        std::string subtype = PresetSavePopup::Trim(typed.substr(cut + 1));
        return isType(type) ? std::optional(std::pair(type, subtype)) : std::nullopt;
    }
    if (isType(typed))
        return std::pair(typed, std::string());
    if (const std::optional<std::string> type =
            FilterTypesController::FindTypeOfSubtype(Widgets::BrowserCombobox::kInstrument, typed))
        return std::pair(*type, typed);
    return std::nullopt;
}

bool InfoViewerNameLess(const EditableSmartFilledComponent::Item& a, const EditableSmartFilledComponent::Item& b)
{
    return juce::String::fromUTF8(a.mName.c_str()).compareIgnoreCase(juce::String::fromUTF8(b.mName.c_str())) < 0;
}

} // namespace

PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* presetManager)
    : PresetInfoViewer(name, presetManager, Options())
{
}

PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* presetManager, const Options& options)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager),
      mOptions(options)
{
    RegisterSignalsAndSlots();
}

PresetInfoViewer::~PresetInfoViewer()
{
    if (mDelete != nullptr)
        mDelete->RemoveListener(this);
    for (SmartComponent* box : mEditBoxes)
        box->RemoveListener(static_cast<ISmartComponentListener*>(this));
    if (PresetBrowserResultList* list = mList.getComponent())
        list->RemoveListener(static_cast<Widgets::ResultList::IListener*>(this));
    if (mListening)
        mPresetManager->mListeners.erase(this);
}

void PresetInfoViewer::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    mDelete = FindChild(kDeleteButton, true, 1);
    if (mDelete != nullptr)
        mDelete->AddListener(this);
    FindDetailChildren();
    VisitInfoViewerDescendants(*this, [&](juce::Component& child) {
        if (auto* list = dynamic_cast<EditableSmartFilledComponent*>(&child))
        {
            list->SetToggledHandler([this](const CharacteristicChange& change) { OnCharacteristicToggled(change); });
            list->SetNewNamesOffered(mOptions.mEditableCharacteristics);
            mCharacteristicLists.push_back(list);
        }
    });
    // The result list's selection decides what is shown: listen to the page's list.
    if (mList == nullptr)
        if (juce::Component* top = getTopLevelComponent())
            VisitInfoViewerDescendants(*top, [&](juce::Component& child) {
                if (auto* list = dynamic_cast<PresetBrowserResultList*>(&child); list != nullptr && mList == nullptr)
                {
                    mList = list;
                    list->AddListener(static_cast<Widgets::ResultList::IListener*>(this));
                }
            });
    if (mPresetManager != nullptr && !mListening)
    {
        mPresetManager->mListeners.insert(this);
        mListening = true;
    }
    UpdateInfo();
}

void PresetInfoViewer::FindDetailChildren()
{
    // A child of a detail's name that is not what the panel needs would edit nothing: refused.
    const auto refuse = [](const std::string& name) {
        throw std::runtime_error("Mandatory component " + name + " not found");
    };
    const auto selector = [&](const char* name, Widgets::BrowserComboboxItemKind kind) {
        SmartComponent* child = FindChild(name, true, 1);
        auto* combobox = dynamic_cast<Widgets::BrowserCombobox*>(child);
        if (child != nullptr && combobox == nullptr)
            refuse(name);
        if (combobox != nullptr)
            combobox->SetKind(kind);
        return combobox;
    };
    mTypeSelector = selector(kTypeSelector, Widgets::BrowserComboboxItemKind::Type);
    mPackSelector = selector(kPackSelector, Widgets::BrowserComboboxItemKind::Pack);
    if (SmartComponent* summary = FindChild(kCharacteristicsSummary, true, 1);
        summary != nullptr && dynamic_cast<EditableSmartFilledComponent*>(summary) == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kCharacteristicsSummary
                                 + " for the characteristics not found");
    mPlaylistTitle = FindChild(kPlaylistTitle, true, 1);
    const auto listen = [&](SmartComponent* child) {
        if (child == nullptr
            || std::find(mEditBoxes.begin(), mEditBoxes.end(), child) != mEditBoxes.end())
            return;
        child->AddListener(static_cast<ISmartComponentListener*>(this));
        mEditBoxes.push_back(child);
    };
    for (const InfoViewerDetailChild& detail : kInfoViewerDetailChildren)
        for (const char* name : detail.mNames)
        {
            SmartComponent* child = FindChild(name, true, 1);
            if (auto* box = dynamic_cast<Widgets::TextBox*>(child))
            {
                box->SetAllowedCharacters(detail.mLimit, InfoViewerAllowed(detail.mPunctuation));
                listen(box);
            }
            else if (auto* combobox = dynamic_cast<Widgets::BrowserCombobox*>(child))
            {
                if (Widgets::TextBox* text = combobox->GetTextChild())
                    text->SetAllowedCharacters(detail.mLimit, InfoViewerAllowed(detail.mPunctuation));
                listen(combobox);
            }
        }
    if (auto* type = dynamic_cast<Widgets::TextBox*>(FindChild(kInfoViewerTypeBox, true, 1)))
        listen(type);
    if (mTypeSelector != nullptr)
    {
        if (Widgets::TextBox* text = mTypeSelector->GetTextChild())
            text->SetAllowedCharacters(kInfoViewerTypeLimit, InfoViewerAllowed(true));
        listen(mTypeSelector);
    }
}

DeclarativeUI::SmartComponent* PresetInfoViewer::DetailChild(PresetSelectionInfo::Field field) const
{
    for (const InfoViewerDetailChild& detail : kInfoViewerDetailChildren)
        if (detail.mField == field)
            for (const char* name : detail.mNames)
                if (SmartComponent* child = FindChild(name, true, 1))
                    return child;
    return nullptr;
}

void PresetInfoViewer::UpdateInfo()
{
    if (mPresetManager == nullptr || mSaving)
        return;
    mInfo = {};
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const std::vector<std::string> selected = mList != nullptr ? mList->SelectedPaths() : std::vector<std::string>();
    if (browser != nullptr && selected.size() >= 2)
        for (const std::string& path : selected)
            if (PresetDataId id = browser->GetPresetIdByPath(path); !id.mName.empty())
                mInfo.Add(id, path);
    if (mInfo.Count() < 2)
    {
        // The database's row, when there is one, holds every characteristic the file has: an edit
        // applied to a partial copy would drop the others.
        mInfo = {};
        const std::string& path = mPresetManager->mCurrentPath;
        PresetDataId id = browser != nullptr && !path.empty() ? browser->GetPresetIdByPath(path) : PresetDataId();
        mInfo.Add(id.mName.empty() ? mPresetManager->mCurrentPreset.mId : id, path);
    }
    mShown = mInfo.mPresets.front();
    mShownPath = mInfo.Count() == 1 ? mInfo.mPaths.front() : std::string();
    mUnlistedChanges.clear();
    ShowInfo();
    ShowPlaylistTitle();
    ShowCharacteristics();
    SetEditMode(true);
    SetEditable(CanEdit());
}

void PresetInfoViewer::ShowPlaylistTitle()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (mPlaylistTitle == nullptr || browser == nullptr || mInfo.Count() != 1)
        return;
    // Named only while the preset shown is the one the live playlist's entry plays; another
    // preset leaves the title as it was.
    const LivePlaylist& playlist = browser->GetLivePlaylist();
    const std::vector<LivePlaylist::Entry> entries = playlist.GetEntries();
    const int index = playlist.GetEntryIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return;
    const LivePlaylist::Entry& entry = entries[static_cast<std::size_t>(index)];
    if (entry.mPath.empty() || (entry.mPath != mShownPath && entry.mName != mInfo.mFields[Info::kName]))
        return;
    mPlaylistTitle->SetText(playlist.GetPlaylist() + ": " + entry.mName);
}

bool PresetInfoViewer::CanEdit() const
{
    // A browser may lock the description of the current preset against any edit.
    if (const PresetBrowserController* browser = FindBrowser(mPresetManager); browser && browser->IsPresetInfoEditLocked())
        return false;
    // Factory presets are edited alone (a user copy is saved) but in sound-design mode, where they stay factory
    // presets and may be mixed with others.
    return mInfo.Count() < 2 || !mInfo.mHasFactory || mPresetManager->IsSoundDesignModeEnabled();
}

void PresetInfoViewer::ShowInfo()
{
    const bool several = mInfo.Count() >= 2;
    const std::string multiple = kMultipleSelection;
    // A text box shows what its editor holds: its text goes there.
    const auto showText = [&](SmartComponent* component, const std::string& text, const std::string& emptyText) {
        if (auto* combobox = dynamic_cast<Widgets::BrowserCombobox*>(component))
        {
            if (Widgets::TextBox* box = combobox->GetTextChild())
                box->SetEmptyText(several ? emptyText : std::string());
            combobox->SetText(text);
        }
        else if (auto* box = dynamic_cast<Widgets::TextBox*>(component))
        {
            box->SetTextBoxText(text);
            box->SetEmptyText(several ? emptyText : std::string());
        }
        else if (component != nullptr)
            component->SetText(text);
    };
    if (auto* name = dynamic_cast<Widgets::TextBox*>(DetailChild(Info::kName)))
    {
        const bool shortNames = !mInfo.mPresets.empty() && mInfo.mPresets.front().mInstrument == kInfoViewerShortNameInstrument;
        // One more for the edited mark the name may carry.
        name->SetAllowedCharacters((shortNames ? kInfoViewerShortNameLimit : PresetSavePopup::kNameLength) + 1,
                                   std::string(AllowedNameCharacters) + "*");
    }
    for (const InfoViewerDetailChild& detail : kInfoViewerDetailChildren)
        showText(DetailChild(detail.mField), mInfo.mFields[detail.mField],
                 detail.mField == Info::kName ? multiple + " (" + std::to_string(mInfo.Count()) + ")" : multiple);
    showText(FindChild(kInfoViewerTypeBox, true, 1),
             PresetBrowserResultList::TypeText(mInfo.mFields[Info::kType], mInfo.mFields[Info::kSubtype]), multiple);
    if (mTypeSelector != nullptr)
    {
        const std::string& subtype = mInfo.mFields[Info::kSubtype];
        mTypeSelector->mCurrentType = mInfo.mFields[Info::kType];
        mTypeSelector->SetText(subtype.empty() ? mTypeSelector->mCurrentType : subtype);
    }
}

void PresetInfoViewer::ApplyEnablement()
{
    const bool on = mEditable && CanEdit();
    const bool several = mInfo.Count() >= 2;
    for (SmartComponent* box : mEditBoxes)
        box->setEnabled(on && !(several && box == DetailChild(Info::kName)));
    for (EditableSmartFilledComponent* list : mCharacteristicLists)
        list->setEnabled(on);
}

void PresetInfoViewer::SetEditable(bool on)
{
    mEditable = on;
    ApplyEnablement();
    if (!on)
        Emit("PresetInfoViewer DisableEdit", mDisableEditSignal);
}

void PresetInfoViewer::SetEditMode(bool on)
{
    const bool permitted = CanEdit();
    if (on && permitted)
    {
        if (mEditMode)
            return;
        mEditMode = true;
    }
    else if (mEditMode)
        mEditMode = false;
    else if (!permitted)
        return;
    SetEditable(CanEdit());
}

void PresetInfoViewer::ShowCharacteristics()
{
    if (mCharacteristicLists.empty())
        return;
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    std::map<std::string, std::vector<std::string>> offered;
    if (browser != nullptr)
        offered = browser->GetCharacteristicsByType();
    const CharacteristicsMap ticked = mInfo.AllCharacteristics();
    // What the presets carry is offered too, whatever the lists know: it must be possible to untick it.
    for (const auto& [set, names] : ticked)
        for (const std::string& name : names)
            if (std::vector<std::string>& list = offered[set]; std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
    for (EditableSmartFilledComponent* list : mCharacteristicLists)
    {
        std::vector<EditableSmartFilledComponent::Item> items;
        for (const auto& [set, names] : offered)
        {
            if (!list->OffersSet(set))
                continue;
            const auto carried = ticked.find(set);
            for (const std::string& name : names)
                items.push_back({set, name,
                                 carried != ticked.end()
                                     && std::find(carried->second.begin(), carried->second.end(), name)
                                            != carried->second.end()});
        }
        if (list->GetSet().empty())
            std::stable_sort(items.begin(), items.end(), InfoViewerNameLess);
        // The lists record what the user ticks from the presets shown on: a save applies it.
        list->SetItems(std::move(items),
                       EditableSmartFilledComponent::FillOptions{.mRecord = true, .mClearRecorded = true});
    }
    ApplyEnablement();
}

void PresetInfoViewer::OnCharacteristicToggled(const CharacteristicChange& /*change*/)
{
    // The list recorded the change already (RecordedCharacteristicChanges).
    SaveChanges();
}

std::vector<CharacteristicChange> PresetInfoViewer::RecordedCharacteristicChanges() const
{
    std::vector<CharacteristicChange> changes = mUnlistedChanges;
    for (const EditableSmartFilledComponent* list : mCharacteristicLists)
        for (const auto& recorded : list->GetRecordedChanges())
        {
            const auto& [name, state] = recorded;
            // A list of every set records names only: the name's item says its set.
            const auto& items = list->GetItems();
            const auto item = std::find_if(items.begin(), items.end(),
                                           [&](const EditableSmartFilledComponent::Item& i) { return i.mName == recorded.first; });
            changes.push_back({item != items.end() ? item->mSet : list->GetSet(), name, state != 0});
        }
    return changes;
}

std::string PresetInfoViewer::DeleteQuestion(const std::vector<std::string>& names)
{
    std::string text = "Are you sure you want to delete " + std::to_string(names.size()) + " preset"
                       + (names.size() >= 2 ? "s" : "") + "?";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "\n" : ", ") + names[i];
    return text;
}

void PresetInfoViewer::DeletePreset()
{
    if (FindBrowser(mPresetManager) == nullptr)
        return;
    if (mEditMode)
    {
        // What was typed over and not saved goes back before the question.
        ShowInfo();
        SetEditMode(false);
    }
    if (mMessagePopup == nullptr || mInfo.Count() == 0 || mInfo.mPaths.front().empty())
        return;
    // The opening preset (shown by its file in the settings folder) and a file the browser does
    // not list are no presets to delete: refused before the question, as a factory preset is.
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const bool deletable = std::all_of(mInfo.mPaths.begin(), mInfo.mPaths.end(),
                                       [browser](const std::string& path) { return browser->CanDeletePreset(path); });
    if (!deletable || (mInfo.mHasFactory && !mPresetManager->IsSoundDesignModeEnabled()))
    {
        // Refused under the delete icon, as the question would have been asked.
        OpenMessagePopup("Delete", kRefusal, false, Dialogs::MessageKind::Delete);
        return;
    }
    // The question is about the presets shown now: the answer deletes those files, whatever is
    // selected or shown by the time it comes.
    const juce::Component::SafePointer<PresetInfoViewer> safe(this);
    const std::vector<std::string> paths = mInfo.mPaths;
    std::vector<std::string> names;
    for (const PresetDataId& preset : mInfo.mPresets)
        names.push_back(preset.mName);
    Ask(*mMessagePopup, {Dialogs::MessageKind::Delete, "Delete", DeleteQuestion(names), "Ok",
                         [safe, paths] {
                             if (PresetInfoViewer* viewer = safe.getComponent())
                                 RunUserAction("PresetInfoViewer delete", viewer, [&] { viewer->DeleteShown(paths); });
                         },
                         {}});
}

void PresetInfoViewer::DeleteShown(const std::vector<std::string>& paths)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    // The browser goes on with the row where the deleted current preset stood.
    const std::size_t failed = browser->DeletePresets(paths);
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    if (failed == 1 && paths.size() == 1)
        throw std::runtime_error("The preset could not be deleted.");
    if (failed != 0)
        throw std::runtime_error(std::to_string(failed) + " of " + std::to_string(paths.size())
                                 + " presets could not be deleted.");
}

void PresetInfoViewer::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mDelete)
        RunUserAction("PresetInfoViewer click", this, [&] { DeletePreset(); });
}

std::string PresetInfoViewer::BoxText(Info::Field field) const
{
    const SmartComponent* child = DetailChild(field);
    return child != nullptr ? InfoViewerChildText(*child) : mInfo.mFields[field];
}

std::array<std::string, Info::kFieldCount> PresetInfoViewer::EditedTexts() const
{
    std::array<std::string, Info::kFieldCount> texts = mInfo.mFields;
    // The edited mark is no part of the name; blanks around the details are dropped.
    std::string name = BoxText(Info::kName);
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    texts[Info::kName] = PresetSavePopup::Trim(name);
    texts[Info::kBank] = PresetSavePopup::Trim(BoxText(Info::kBank));
    texts[Info::kSoundDesigner] = PresetSavePopup::Trim(BoxText(Info::kSoundDesigner));
    texts[Info::kArtist] = PresetSavePopup::Trim(BoxText(Info::kArtist));
    texts[Info::kComment] = BoxText(Info::kComment);
    if (mTypeSelector != nullptr)
    {
        std::string type = mTypeSelector->mCurrentType;
        std::string subtype = PresetSavePopup::Trim(mTypeSelector->GetChildText());
        // A subtype typed alone brings its type along.
        if (type.empty() && !subtype.empty())
            type = FilterTypesController::FindTypeOfSubtype(Widgets::BrowserCombobox::kInstrument, subtype)
                       .value_or(std::string());
        if (subtype == type)
            subtype.clear();
        texts[Info::kType] = type;
        texts[Info::kSubtype] = type.empty() ? std::string() : subtype;
    }
    else if (const auto* box = dynamic_cast<const Widgets::TextBox*>(FindChild(kInfoViewerTypeBox, true, 1));
             box != nullptr && box->IsEditable()
             && box->GetText() != PresetBrowserResultList::TypeText(mInfo.mFields[Info::kType], mInfo.mFields[Info::kSubtype]))
    {
        // Only a changed text is read: a preset may carry a type the table no longer knows.
        const auto parsed = ParseInfoViewerTypeText(box->GetText());
        if (!parsed)
            throw std::invalid_argument("\"" + box->GetText() + "\" is no type of this instrument.");
        texts[Info::kType] = parsed->first;
        texts[Info::kSubtype] = parsed->second;
    }
    return texts;
}

PresetInfoViewer::SavedOne PresetInfoViewer::SaveOne(PresetBrowserController& browser, const PresetDetailsEdit& edit,
                                                     const PresetDataId& preset, const std::string& path)
{
    if (path.empty())
        return {};
    // Asked before the save, while the file and its row are where the preset played from.
    const bool playing = browser.IsPlayingPresetAt(path, mPresetManager);
    std::error_code error;
    const bool browsersCurrent = !browser.GetCurrentPath().empty() &&
                                 browser.GetCurrentPath() == std::filesystem::weakly_canonical(path, error).string();
    const SavedPreset saved = browser.SaveOrRenamePreset({edit.ApplyTo(preset), path});
    if (!saved)
        return {};
    // The preset playing is one of those saved: the toolbar and the next save follow it.
    if (playing)
    {
        mPresetManager->mCurrentPath = saved.mPath;
        PresetDataId& current = mPresetManager->mCurrentPreset.mId;
        current.mName = saved.mId.mName;
        current.mBank = saved.mId.mBank;
        current.mType = saved.mId.mType;
        current.mSubtype = saved.mId.mSubtype;
        current.mSoundDesigner = saved.mId.mSoundDesigner;
        current.mArtist = saved.mId.mArtist;
        current.mComment = saved.mId.mComment;
        current.mCharacteristics = saved.mId.mCharacteristics;
        current.mIsFactory = saved.mId.mIsFactory;
    }
    return {saved.mPath, browsersCurrent, saved.mId};
}

bool PresetInfoViewer::SaveChanges()
{
    // The confirmation of an empty artist box belongs to this save alone, whatever becomes of it.
    const bool artistCleared = std::exchange(mArtistCleared, false);
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || browser->IsPresetInfoEditLocked() || mInfo.Count() == 0 || mInfo.mPaths.front().empty())
        return false;
    // A subtype being typed into the type selector is taken now, and the box goes back to showing
    // the choice until the menu's new entry opens it again.
    if (mTypeSelector != nullptr)
        mTypeSelector->StopTyping();
    std::array<std::string, Info::kFieldCount> texts;
    try
    {
        texts = EditedTexts();
    }
    catch (const std::invalid_argument& refusal)
    {
        OpenMessagePopup("Operation canceled", refusal.what(), false);
        UpdateInfo();
        return false;
    }
    PresetDetailsEdit edit = PresetDetailsEdit::FromTexts(mInfo, texts);
    if (artistCleared && DetailChild(Info::kArtist) != nullptr)
        edit.ClearArtist();
    edit.mChanges = RecordedCharacteristicChanges();
    // A name or bank no preset can take refuses the whole edit before anything is written.
    const PresetSelectionInfo shown = mInfo;
    for (const PresetDataId& preset : shown.mPresets)
        if (const PresetDataId edited = edit.ApplyTo(preset); !CanEdit() || edited.mName.empty() || edited.mBank.empty())
        {
            OpenMessagePopup("Operation canceled",
                             "The preset could not be saved as " + edited.mBank + "/" + edited.mName + ".", false);
            UpdateInfo();
            return false;
        }
    // A move or rename onto a preset that exists is refused whole, before a first file moves.
    std::vector<PresetBrowserController::PresetMove> moves;
    for (std::size_t i = 0; i < shown.Count(); ++i)
        moves.push_back({shown.mPresets[i], shown.mPaths[i], edit.ApplyTo(shown.mPresets[i])});
    if (std::string refusal; !browser->CheckPresetsMove(moves, refusal))
    {
        OpenMessagePopup("Operation canceled", refusal, false);
        UpdateInfo();
        return false;
    }
    std::vector<std::string> failed;
    bool changed = false;
    // Renamed or moved, the browser's current preset is in another file and, after the refresh, another row.
    std::string currentSavedAt;
    PresetDataId currentSaved;
    {
        // Saving refreshes the list, whose selection would show other presets half way.
        const juce::ScopedValueSetter<bool> saving(mSaving, true);
        for (std::size_t i = 0; i < shown.Count(); ++i)
        {
            if (edit.LeavesUnchanged(shown.mPresets[i]))
                continue;
            changed = true;
            const SavedOne saved = SaveOne(*browser, edit, shown.mPresets[i], shown.mPaths[i]);
            if (saved.mPath.empty())
                failed.push_back(shown.mPresets[i].mName);
            else if (saved.mWasBrowsersCurrent)
            {
                currentSavedAt = saved.mPath;
                currentSaved = saved.mId;
            }
        }
    }
    if (!changed)
        return true;
    // A bank, type or characteristic the saved presets left goes from the database and the filter
    // lists, and one they took (a new bank typed in) joins them.
    browser->CleanUnusedEntries(true);
    browser->UpdateSmartFilledControllers(false);
    browser->RefreshResults();
    // Without this a like or a step from the current preset would act on its old file and row.
    // Saved out of what the filters and search list, it is still the preset the browser plays: it stays
    // current at its file with no row, so a like or a later save still reaches it.
    if (!currentSavedAt.empty() && !browser->SyncCurrentPresetRow(currentSavedAt))
        browser->GetModel().SetCurrentPreset(currentSaved, currentSavedAt, -1);
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    // A name given to the presets reaches whatever shows the current preset's name as a load
    // would: the toolbar, the hardware controller's display.
    if (!edit.mKept[Info::kName])
        mPresetManager->NotifyPresetLoaded();
    UpdateInfo();
    if (failed.empty())
        return true;
    // Some presets were saved and others not: say which, never report the whole as done.
    const PresetDataId edited = edit.ApplyTo(shown.mPresets.front());
    OpenMessagePopup("Operation canceled",
                     shown.Count() == 1 ? "The preset could not be saved as " + edited.mBank + "/" + edited.mName + "."
                                        : std::to_string(failed.size()) + " of " + std::to_string(shown.Count())
                                              + " presets could not be saved: " + JoinInfoViewerNames(failed) + ".",
                     false);
    return false;
}

void PresetInfoViewer::FocusResultList()
{
    if (PresetBrowserResultList* list = mList.getComponent(); list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

void PresetInfoViewer::onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated)
{
    if (!IsOurEditor(component))
        return;
    RunUserAction("PresetInfoViewer edit", this, [&] {
        if (validated)
        {
            mArtistCleared = component == DetailChild(Info::kArtist)
                             && PresetSavePopup::Trim(BoxText(Info::kArtist)).empty();
            SaveChanges();
        }
        else
            FocusResultList();
    });
}

bool PresetInfoViewer::IsOurEditor(const DeclarativeUI::SmartComponent* component) const
{
    return component != nullptr && std::find(mEditBoxes.begin(), mEditBoxes.end(), component) != mEditBoxes.end();
}

void PresetInfoViewer::OnSelectionChanged(const std::vector<int>&)
{
    RunUserAction("PresetInfoViewer selection", nullptr, [&] { UpdateInfo(); });
}

void PresetInfoViewer::OnPresetManagerChanged()
{
    RunUserAction("PresetInfoViewer preset manager changed", nullptr, [&] { UpdateInfo(); });
}

void PresetInfoViewer::OnPresetLoaded()
{
    RunUserAction("PresetInfoViewer preset loaded", nullptr, [&] { UpdateInfo(); });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
