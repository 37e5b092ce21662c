/*
 * Runs the dialog that saves a preset under the details entered in its child boxes, selectors and
 * lists. Prepare copies the preset, fills the children from it and shows the dialog; Ok or Return
 * then leads through TrySave to Save, which writes the file and tells the listener. The copy in
 * mPrepared stays as it was opened, and each attempt lays the fields over it anew, so Prepare has
 * to come before a save. The StopOn methods return true when a message or question has halted the
 * save; a question hides the dialog, and the save goes on from its callback.
 */
#include "PresetBrowser/Views/PresetSavePopup.h"

#include "Preset/PresetNamingRules.h"
#include "Preset/PresetTaxonomy.h"

#include "Dialogs/MessagePopup.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/Filters/FilterTypesController.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/TextBox.h"

#include "CLog.h"
#include "CSingleton.h"

#include <CException.h>
#include <SharedConstants.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

namespace fs = std::filesystem;

using SavePopupRole = PresetSavePopup::Role;

// Each child's two names (suffixes of the dialog's own name), and the set a list shows.
struct SavePopupChild
{
    SavePopupRole mRole;
    // Tried in this order: where a dialog has children under both names, the first one is used.
    std::array<const char*, 2> mSuffixes;
    // Null for roles that are not lists. A std::string may not be built from null, so this is read
    // only for the roles in kSavePopupLists.
    const char* mSet = nullptr;
};
// A dialog named "Save" finds its name box as "Save Name" or, failing that, as "Save Save Preset
// Name Editor". The suffixes begin with a space because they are appended directly to the dialog's
// name.
constexpr SavePopupChild kSavePopupChildren[] = {
    {SavePopupRole::Name, {" Name", " Save Preset Name Editor"}},
    {SavePopupRole::Author, {" Author", " Save Author Name Editor"}},
    {SavePopupRole::Artist, {" Artist", " Save Artist Name Editor"}},
    {SavePopupRole::Bank, {" Bank", " Save Pack Selector"}},
    {SavePopupRole::Type, {" Type", " Save Type Selector"}},
    {SavePopupRole::Comment, {" Comment", " Save Comment Name Editor"}},
    {SavePopupRole::Styles, {" Styles", " Save Viewer Characteristics Styles"}, "Styles"},
    {SavePopupRole::Genres, {" Genres", " Save Viewer Characteristics Genres"}, "Genres"},
    {SavePopupRole::Characteristics, {" Characteristics", " Save Viewer Characteristics Characteristics"},
     "Characteristics"},
    {SavePopupRole::Cancel, {" Cancel", " Save Buttons Cancel"}},
    {SavePopupRole::Ok, {" Ok", " Save Buttons Ok"}},
    {SavePopupRole::Title, {" Title", " Toolbar_Save Title"}},
};
// Artist and the three characteristic lists are absent because a dialog may do without them; code
// that uses those roles has to cope with null.
constexpr SavePopupRole kSavePopupRequired[] = {SavePopupRole::Name,    SavePopupRole::Author, SavePopupRole::Bank,
                                                SavePopupRole::Type,    SavePopupRole::Comment, SavePopupRole::Cancel,
                                                SavePopupRole::Ok,      SavePopupRole::Title};
// Each role added here needs a set name in kSavePopupChildren, since filling and reading the lists
// build a string from it.
constexpr SavePopupRole kSavePopupLists[] = {SavePopupRole::Styles, SavePopupRole::Genres,
                                             SavePopupRole::Characteristics};
// The fields whose text is trimmed when an edit of theirs is committed.
constexpr SavePopupRole kSavePopupTrimmed[] = {SavePopupRole::Name, SavePopupRole::Author, SavePopupRole::Artist,
                                               SavePopupRole::Bank};

const SavePopupChild& SavePopupChildOf(SavePopupRole role)
{
    for (const SavePopupChild& child : kSavePopupChildren)
        if (child.mRole == role)
            return child;
    // Reached only when a role has no entry in the table, which is a programming mistake and not a
    // fault of the dialog's description.
    throw std::logic_error("no save dialog child of this role");
}

std::string Lower(std::string text)
{
    // Each char is taken as unsigned because std::tolower is undefined for negative values. The
    // text is folded byte by byte, so letters of several bytes are not matched across case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An entry of folder named like name in other letter case only.
bool HasCaseTwin(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    // The error-code overloads keep the scan from throwing: a folder that does not exist or cannot
    // be read ends the loop, and the answer is that there is no twin.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string entry = it->path().filename().string();
        // An identical entry is no twin: with "Bass" asked for, an existing "bass" counts and an
        // existing "Bass" does not. The latter is an ordinary overwrite, which
        // StopOnExistingPreset asks about.
        if (entry != name && Lower(entry) == Lower(name))
            return true;
    }
    return false;
}

} // namespace

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* presetManager)
    : PresetSavePopup(name, presetManager, Options())
{
}

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* presetManager, const Options& options)
    : SmartComponent(name), ISmartComponentListener(name), PresetSaveAsHelper(presetManager), mOptions(options)
{
    // The flag true includes events of nested children, so the watch also gets the mouse events of
    // the boxes and buttons inside the dialog.
    addMouseListener(&mPressWatch, true);
}

PresetSavePopup::~PresetSavePopup()
{
    removeMouseListener(&mPressWatch);
    // mListened holds exactly the children registered in InitAfterAllGUILoaded, and is empty if
    // that was never called.
    for (SmartComponent* child : mListened)
        child->RemoveListener(this);
}

// Searches by name on each call and keeps no pointer. The dialog's own name is the prefix, so
// children have to be named after it. Null when neither name is found.
DeclarativeUI::SmartComponent* PresetSavePopup::FindRole(Role role) const
{
    const std::string prefix = getName().toStdString();
    for (const char* suffix : SavePopupChildOf(role).mSuffixes)
        if (SmartComponent* child = FindChild(prefix + suffix, true, 1))
            return child;
    return nullptr;
}

// Hides the difference between a plain text box and a combobox, whose text child is returned. Null
// stands for a missing child as well as for one of another kind, since dynamic_cast passes null
// through.
Widgets::TextBox* PresetSavePopup::Field(Role role) const
{
    SmartComponent* child = FindRole(role);
    if (auto* combobox = dynamic_cast<Widgets::BrowserCombobox*>(child))
        return combobox->GetTextChild();
    return dynamic_cast<Widgets::TextBox*>(child);
}

// A missing box reads the same as an empty one. Where that difference matters, as in TakeFields,
// Field has to be tested first.
std::string PresetSavePopup::FieldText(Role role) const
{
    const Widgets::TextBox* box = Field(role);
    return box == nullptr ? std::string() : box->GetText();
}

Widgets::BrowserCombobox* PresetSavePopup::TypeSelector() const
{
    return dynamic_cast<Widgets::BrowserCombobox*>(FindRole(Role::Type));
}

void PresetSavePopup::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    // This pass tests presence only; the one after it tests the kind, for those roles whose text
    // or type is read later.
    for (const Role required : kSavePopupRequired)
        if (FindRole(required) == nullptr)
            throw CException("Missing mandatory components in PresetSavePopup", "PresetSavePopup", __LINE__);
    // A child of the right name and the wrong kind counts as missing.
    if (Field(Role::Name) == nullptr || Field(Role::Author) == nullptr || Field(Role::Bank) == nullptr ||
        Field(Role::Comment) == nullptr || TypeSelector() == nullptr)
        throw CException("Missing mandatory components in PresetSavePopup", "PresetSavePopup", __LINE__);
    // A list may be absent, but a child that has a list's name and is something else is refused.
    for (const Role role : kSavePopupLists)
        if (SmartComponent* child = FindRole(role))
        {
            auto* list = dynamic_cast<EditableSmartFilledComponent*>(child);
            if (list == nullptr)
                throw CException("Missing mandatory components in PresetSavePopup", "PresetSavePopup", __LINE__);
            list->SetNewNamesOffered(mOptions.mEditableCharacteristics);
        }
    const std::string name(AllowedNameCharacters);
    // Comment and type take the extra characters too, while names, banks and people are held to
    // the narrower set.
    const std::string text = name + std::string(ExtraTextCharacters);
    // A first limit only: Prepare replaces it with the one for the instrument of the preset being
    // saved.
    Field(Role::Name)->SetAllowedCharacters(kNameLength, name);
    Field(Role::Bank)->SetAllowedCharacters(kBankLength, name);
    for (const Role person : {Role::Author, Role::Artist})
        if (Widgets::TextBox* box = Field(person))
            box->SetAllowedCharacters(kAuthorLength, name);
    if (Widgets::TextBox* comment = Field(Role::Comment))
        comment->SetAllowedCharacters(kCommentLength, text);
    if (Widgets::BrowserCombobox* type = TypeSelector())
    {
        type->SetKind(Widgets::BrowserComboboxItemKind::Type);
        type->MakeTextReadOnly();
        if (Widgets::TextBox* typed = type->GetTextChild())
            typed->SetAllowedCharacters(kTypeLength, text);
    }
    // The bank may also be a plain text box, which passes the check above and has no item kind to
    // set.
    if (auto* bank = dynamic_cast<Widgets::BrowserCombobox*>(FindRole(Role::Bank)))
        bank->SetKind(Widgets::BrowserComboboxItemKind::Pack);
    for (const Role role : {Role::Name, Role::Author, Role::Artist, Role::Bank, Role::Type, Role::Comment, Role::Ok,
                            Role::Cancel})
        if (SmartComponent* child = FindRole(role))
        {
            child->AddListener(static_cast<ISmartComponentListener*>(this));
            // Remembered so that the destructor unregisters the same children. The title and the
            // characteristic lists are not listened to.
            mListened.push_back(child);
        }
}

std::string PresetSavePopup::SaveTitle(const PresetDataId& id, int part)
{
    constexpr std::int32_t kPresetLibraryHost = 60;
    // Parts count from 1 here and from 0 in the label lookup, so part 1 asks for index 0. A part
    // of 0 or below means the whole preset; the test also keeps the subtraction from wrapping
    // round in the unsigned type.
    if (part >= 1)
    {
        const std::string label = GetPartPrefixAndLabel(static_cast<std::uint32_t>(part - 1), id.mInstrument).label;
        // A part labelled "Upper" gives "Save As (Upper)"; a part without a label gets the plain
        // title.
        return label.empty() ? "Save As" : "Save As (" + label + ")";
    }
    if (id.mInstrument == kPresetLibraryHost && id.mMode == 1)
        return "Save As " + GetInstrumentName(kPresetLibraryHost, false) + " Preset";
    return "Save As";
}

int PresetSavePopup::NameLengthOf(std::int32_t instrument)
{
    return static_cast<int>(MaxPresetNameLength(instrument));
}

// Fills the dialog completely before showing it, so that nothing from an earlier opening is left
// in the fields. It can be called again for each save, with children that InitAfterAllGUILoaded
// has already set up.
void PresetSavePopup::Prepare(const PresetData& preset, ISavePopupListener* listener, int part)
{
    mPrepared = preset;
    mListener = listener;
    // Cleared on the dialog's copy only; the caller's preset is left as it is.
    mPrepared.mId.mPlaylistPreset = 0;
    // A sound designer saves into any bank, the factory's own included; a user into a bank of theirs.
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignModeEnabled();
    // The default bank stands unless the preset's own bank is on the browser's list. A preset from
    // bank "Mine" opens with "Mine" if that is listed, and with the default bank otherwise or when
    // there is no browser.
    std::string bank = kDefaultBank;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const std::vector<std::string> banks = browser->GetBankNames(soundDesign ? 2 : 1);
        if (preset.mId.mBank != FactoryBankName && std::find(banks.begin(), banks.end(), preset.mId.mBank) != banks.end())
            bank = preset.mId.mBank;
    }
    // Decided apart from the list search, so in sound-design mode the factory bank is kept even
    // without a browser. In user mode a factory preset opens with the default bank.
    if (preset.mId.mBank == FactoryBankName && soundDesign)
        bank = FactoryBankName;
    if (Widgets::TextBox* name = Field(Role::Name))
        name->SetAllowedCharacters(NameLengthOf(preset.mId.mInstrument), std::string(AllowedNameCharacters));
    const auto set = [&](Role role, const std::string& text) {
        if (Widgets::TextBox* box = Field(role))
            box->SetTextBoxText(text);
    };
    set(Role::Name, preset.mId.mName);
    set(Role::Bank, bank);
    set(Role::Author, preset.mId.mSoundDesigner);
    set(Role::Artist, preset.mId.mArtist);
    set(Role::Comment, preset.mId.mComment);
    if (Widgets::BrowserCombobox* type = TypeSelector())
    {
        // The prepared type stays behind the text until another is chosen: a preset saved with its
        // subtype untouched keeps the type it had, whether the instrument's table knows it or not.
        type->mCurrentType = preset.mId.mType;
        // Set together with the current type, so no type from an earlier opening stays behind in
        // the selector.
        type->mPreviousType = preset.mId.mType;
        type->mCustomEntry = false;
        // With type "Bass" and no subtype the box shows "Bass"; TakeTypeFromSelector later finds
        // the text equal to the type and leaves the subtype empty again. With subtype "Acid" it
        // shows "Acid", and "Bass" is held only in mCurrentType.
        type->SetText(preset.mId.mSubtype.empty() ? preset.mId.mType : preset.mId.mSubtype);
        type->MakeTextReadOnly();
    }
    FillCharacteristics(preset.mId);
    if (SmartComponent* title = FindRole(Role::Title))
        title->SetText(SaveTitle(preset.mId, part));
    setVisible(true);
    // False means the dialog comes forward without taking the keyboard focus itself; the name box
    // is given it next.
    toFront(false);
    if (Widgets::TextBox* name = Field(Role::Name))
        name->BeginEditing();
    // Once the dialog has come up the name takes the keyboard again: the click or key that opened
    // the dialog may have moved the focus elsewhere meanwhile.
    startTimer(kFocusNameDelayMs);
}

void PresetSavePopup::timerCallback()
{
    // A JUCE timer repeats until it is stopped, and this one is to fire once per opening.
    stopTimer();
    // A dialog hidden in the meantime must not pull the keyboard back to its name box.
    if (Widgets::TextBox* name = Field(Role::Name); name != nullptr && isVisible())
        name->BeginEditing();
}

void PresetSavePopup::FillCharacteristics(const PresetDataId& preset)
{
    // A local copy, so looking up a set the browser does not know adds an empty entry here and
    // touches nothing else.
    std::map<std::string, std::vector<std::string>> offered;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        offered = browser->GetCharacteristicsByType();
    for (const Role role : kSavePopupLists)
    {
        auto* list = dynamic_cast<EditableSmartFilledComponent*>(FindRole(role));
        if (list == nullptr)
            continue;
        const std::string set = SavePopupChildOf(role).mSet;
        std::vector<std::string> names = offered[set];
        const auto carried = preset.mCharacteristics.find(set);
        // A set the preset has no entry for yields an empty vector, and all names offered in it
        // start unticked.
        const std::vector<std::string> ticked =
            carried != preset.mCharacteristics.end() ? carried->second : std::vector<std::string>();
        // What the preset carries is offered too: it must be possible to untick it.
        for (const std::string& name : ticked)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        // If "Warm" and "Dark" are offered and the preset carries "Dark" and "Odd", the items are
        // "Warm" unticked, then "Dark" and "Odd" ticked.
        std::vector<EditableSmartFilledComponent::Item> items;
        for (const std::string& name : names)
            items.push_back({set, name, std::find(ticked.begin(), ticked.end(), name) != ticked.end()});
        list->SetItems(std::move(items));
    }
}

// Strips blanks at both ends and keeps those inside: "  My Pad " has 9 characters, begin stops at
// 2 and end at 8, which leaves "My Pad". Text of blanks alone makes begin meet end, and the result
// is empty.
std::string PresetSavePopup::Trim(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Works on a copy, so a refused attempt leaves mPrepared unchanged for the next one. Only the id
// takes values from the fields; the rest of the data stays as it was opened.
PresetData PresetSavePopup::BuildPresetFromFields() const
{
    PresetData preset = mPrepared;
    TakeFields(preset.mId);
    return preset;
}

PresetDataId PresetSavePopup::PreparePresetToSave()
{
    // The save's own rules run on the preset as it was opened, so that a factory preset saved under
    // another name or bank records where it came from, not where it goes; the fields come after.
    PresetDataId prepared = PresetSaveAsHelper::PreparePresetToSave();
    TakeFields(prepared);
    return prepared;
}

// Name and bank are overwritten without a test because the dialog requires both boxes. For author,
// artist and comment a missing box keeps the preset's value, while an empty one clears it. The
// comment is taken untrimmed, so its line breaks and blanks survive.
void PresetSavePopup::TakeFields(PresetDataId& preset) const
{
    preset.mName = Trim(FieldText(Role::Name));
    preset.mBank = Trim(FieldText(Role::Bank));
    if (Field(Role::Author) != nullptr)
        preset.mSoundDesigner = Trim(FieldText(Role::Author));
    if (Field(Role::Artist) != nullptr)
        preset.mArtist = Trim(FieldText(Role::Artist));
    if (Field(Role::Comment) != nullptr)
        preset.mComment = FieldText(Role::Comment);
    TakeTypeFromSelector(preset);
    TakeCharacteristicsFromLists(preset);
}

void PresetSavePopup::TakeTypeFromSelector(PresetDataId& preset) const
{
    const Widgets::BrowserCombobox* selector = TypeSelector();
    if (selector == nullptr)
        return;
    std::string type = selector->mCurrentType;
    std::string subtype = Trim(selector->GetChildText());
    // Text equal to the type means that only a type was chosen, so no subtype is stored.
    if (subtype == type)
        subtype.clear();
    // A subtype typed or shown without a type takes the one the instrument's table gives it.
    if (type.empty() && !subtype.empty())
        type = FilterTypesController::FindTypeOfSubtype(Widgets::BrowserCombobox::kInstrument, subtype)
                   .value_or(kCustomType);
    // With neither a type nor any text, both are stored empty: the fallback above needs a subtype
    // to work on.
    preset.mType = type;
    preset.mSubtype = subtype;
}

void PresetSavePopup::TakeCharacteristicsFromLists(PresetDataId& preset) const
{
    // Only the sets the dialog lists are replaced: a set without its list keeps what the preset has.
    for (const Role role : kSavePopupLists)
    {
        const auto* list = dynamic_cast<const EditableSmartFilledComponent*>(FindRole(role));
        if (list == nullptr)
            continue;
        const std::string set = SavePopupChildOf(role).mSet;
        std::vector<std::string> ticked;
        for (const EditableSmartFilledComponent::Item& item : list->GetItems())
            if (item.mTicked)
                ticked.push_back(item.mName);
        // A set with nothing ticked is removed rather than stored as an empty list, so unticking
        // the last name of a set takes the whole entry away.
        if (ticked.empty())
            preset.mCharacteristics.erase(set);
        else
            preset.mCharacteristics[set] = std::move(ticked);
    }
}

// Tests the bank folder among its neighbours and then the file within its bank, extension
// included. For a target "Mine/Pad", an existing folder "mine" is enough to collide. Where the
// file system ignores letter case, two such names would mean one and the same file.
bool PresetSavePopup::CollidesInLetterCase(const std::string& targetPath)
{
    const fs::path target(targetPath);
    const fs::path bank = target.parent_path();
    return HasCaseTwin(bank.parent_path(), bank.filename().string()) || HasCaseTwin(bank, target.filename().string());
}

bool PresetSavePopup::TrySave()
{
    if (mPresetManager == nullptr)
        return false;
    // Set afresh from the opened preset on each attempt, so nothing from an attempt that was
    // stopped carries over.
    mPresetToSave = mPrepared.mId;
    const std::optional<PresetDataId> id = TryGetPresetToSave();
    // Without an id the attempt ends here with false. A save the user agrees to in a question is
    // started later, by that question's callback, and does not return through this method.
    return id && Save(*id);
}

// The checks run one after another and the first to fail ends them, so a single message appears.
// The dialog is not hidden for it, which leaves the fields at hand for correction.
bool PresetSavePopup::StopOnInvalidName(const PresetDataId& presetId)
{
    const SaveCheckResult check = mPresetManager->CheckCanSave(presetId);
    if (!check.ok)
    {
        OpenMessagePopup(check.title, check.message, false);
        return true;
    }
    // The pack validation refuses these names in factory packs; a user's own file names follow the
    // same rules so that a preset never needs renaming on its way into a pack. The text box already
    // keeps typed names inside them; a name taken from the preset opened may not be.
    if (presetId.mName.find_first_not_of(AllowedNameCharacters) != std::string::npos)
    {
        // An empty name does not get here, as it contains no character outside the allowed ones.
        OpenMessagePopup(SoundDesignManager::GetPresetCheckMessage(30), kNameCharactersMessage, false);
        return true;
    }
    // The limit itself is allowed: with a limit of 10, a name of 10 passes and one of 11 stops.
    // The size counts bytes, not visible characters.
    if (const int length = NameLengthOf(presetId.mInstrument); presetId.mName.size() > static_cast<std::size_t>(length))
    {
        OpenMessagePopup(SoundDesignManager::GetPresetCheckMessage(32),
                         "A preset name holds at most " + std::to_string(length) + " characters.", false);
        return true;
    }
    return false;
}

// A name that differs from an existing one in letter case alone is refused outright; no overwrite
// is offered, unlike for an exact match.
bool PresetSavePopup::StopOnProtectedPreset(const PresetDataId& presetId)
{
    if (!CollidesInLetterCase(mPresetManager->GetPresetSavePath(presetId)))
        return false;
    OpenMessagePopup(kCaseTitle, kCaseMessage, false);
    return true;
}

std::string PresetSavePopup::OverwriteMessage(bool soundDesign, bool factory)
{
    std::string message = kOverwriteMessage;
    // The note goes in front of the first full stop, so "Replace it. Sure?" would become "Replace
    // it (USER). Sure?". The message has to contain a full stop, or insert throws for a position
    // out of range.
    if (soundDesign)
        message.insert(message.find('.'), factory ? " (FACTORY)" : " (USER)");
    return message;
}

// The two modes ask about different cases. In sound-design mode the factory file itself would be
// replaced; in user mode the factory file stays and the user's preset is saved beside it under the
// same bank and name.
bool PresetSavePopup::StopOnFactoryOverwrite(const PresetDataId& presetId)
{
    if (mMessagePopup == nullptr)
        return false;
    // A sound designer's edit of a user preset saved over the factory preset of that bank and name.
    if (mPresetManager->IsSoundDesignModeEnabled())
    {
        std::error_code error;
        // The error-code form of exists does not throw, and a path that cannot be examined counts
        // as not there.
        if (mPrepared.mId.mIsFactory || !fs::exists(mPresetManager->GetPresetSavePath(presetId), error))
            return false;
        // The id is captured by value because the answer comes after this method has returned.
        // Consent here already covers the existing file, hence Replace.
        AskThenContinue(kUserOverFactoryMessage,
                        [presetId](PresetSavePopup& popup) { popup.Save(presetId, TakenName::Replace); });
        return true;
    }
    if (presetId.mIsFactory)
        return false;
    // The same id marked as factory yields the path where a factory preset of this bank and name
    // would be.
    PresetDataId factory = presetId;
    factory.mIsFactory = true;
    std::error_code error;
    if (!fs::exists(mPresetManager->GetPresetSavePath(factory), error))
        return false;
    // Agreeing to share the factory preset's name says nothing about a user file already there, so
    // that check runs next and may put a second question.
    AskThenContinue(kFactoryOverwriteMessage, [presetId](PresetSavePopup& popup) {
        if (!popup.StopOnExistingPreset(presetId))
            popup.Save(presetId);
    });
    return true;
}

bool PresetSavePopup::StopOnExistingPreset(const PresetDataId& presetId)
{
    std::error_code error;
    if (mMessagePopup == nullptr || !fs::exists(mPresetManager->GetPresetSavePath(presetId), error))
        return false;
    AskThenContinue(OverwriteMessage(mPresetManager->IsSoundDesignModeEnabled(), presetId.mIsFactory),
                    [presetId](PresetSavePopup& popup) { popup.Save(presetId, TakenName::Replace); });
    return true;
}

// Callers have to make sure that mMessagePopup is set, since it is dereferenced here. Whatever the
// callback needs has to be captured by value, because it runs after the caller's frame is gone.
void PresetSavePopup::AskThenContinue(const std::string& message, std::function<void(PresetSavePopup&)> then)
{
    Hide();
    // The dialog may be destroyed while the question is open; the safe pointer then gives null and
    // both answers do nothing.
    const Component::SafePointer<PresetSavePopup> safe(this);
    Ask(*mMessagePopup, {Dialogs::MessageKind::Save, {}, message, "Ok",
                         [safe, then] {
                             if (PresetSavePopup* popup = safe.getComponent())
                                 RunUserAction("PresetSavePopup confirm", popup, [&] { then(*popup); });
                         },
                         [safe] {
                             if (PresetSavePopup* popup = safe.getComponent())
                                 popup->CancelledSave();
                         }});
}

void PresetSavePopup::CancelledSave()
{
    // Prepare is not run again, so the dialog comes back with what the user had entered.
    setVisible(true);
    CLog& log = CSingleton<CLog>::GetInstance();
    // Tested first so that the preset is built from the fields only when the line will be logged.
    if (log.IsEnabled("preset", CLog::Info))
        log.Log("preset", CLog::Info, kCancelledLog, BuildPresetFromFields().mId.ToString());
}

bool PresetSavePopup::Save(const PresetDataId& id, TakenName taken)
{
    PresetData preset = BuildPresetFromFields();
    // The id that passed the checks replaces the one just built from the fields, so what is saved
    // is what was checked, even if the fields have changed since.
    preset.mId = id;
    return Save(preset, taken);
}

bool PresetSavePopup::Save(const PresetData& preset, TakenName taken)
{
    // Without a parameter wrapper there are no instrument versions to bring up to date.
    const bool keepVersions = mPresetManager->mPresetParamWrapper == nullptr;
    const SaveResult saved = mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0, keepVersions, true, taken);
    // Free when it was checked, the name was taken since (another instance saved it): asked as if it had been.
    if (saved.mNameTaken && StopOnExistingPreset(preset.mId))
        return false;
    if (!saved.mOk)
    {
        OpenMessagePopup("Error", mPresetManager->DescribeSaveFailure(preset.mId, saved), false);
        return false;
    }
    // Reached only after a successful save, so a refused one leaves the result list alone and the
    // dialog's listener without a PopupSaveOk.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->RefreshResults();
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    // Called ahead of Hide, so the listener hears of the success before it hears that the dialog
    // has closed.
    if (ISavePopupListener* listener = mListener.get())
        listener->PopupSaveOk(preset, preset.mId);
    Hide();
    return true;
}

// The common way out for cancelling, for a finished save and for making room for a question. Each
// call tells the listener that the dialog closed, whether or not a preset was saved.
void PresetSavePopup::Hide()
{
    // Otherwise the focus timer could still fire after a dialog closed at once.
    stopTimer();
    setVisible(false);
    if (Widgets::BrowserCombobox* type = TypeSelector())
        type->MakeTextReadOnly();
    if (ISavePopupListener* listener = mListener.get())
        listener->PopupSaveClosed();
}

bool PresetSavePopup::keyPressed(const juce::KeyPress& key)
{
    // While hidden, the dialog leaves Escape to the base class like any other key.
    if (key != juce::KeyPress::escapeKey || !isVisible())
        return SmartComponent::keyPressed(key);
    RunUserAction("PresetSavePopup escape", this, [&] { Hide(); });
    return true;
}

void PresetSavePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    RunUserAction("PresetSavePopup click", this, [&] {
        // The null test matters because FindRole may return null as well, and two nulls would
        // compare equal.
        if (component != nullptr && component == FindRole(Role::Ok))
            TrySave();
        else if (component != nullptr && component == FindRole(Role::Cancel))
            Hide();
    });
}

void PresetSavePopup::onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component)
{
    RunUserAction("PresetSavePopup return", this, [&] {
        TrySave();
        // A successful save has already locked the type text in Hide; this covers an attempt that
        // was refused and left the dialog open.
        if (Widgets::BrowserCombobox* type = TypeSelector(); type != nullptr && component == type)
            type->MakeTextReadOnly();
    });
}

void PresetSavePopup::onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated)
{
    if (!validated || component == nullptr)
        return;
    RunUserAction("PresetSavePopup edit", this, [&] {
        // The event names the role's own child, which for the bank may be the combobox, while the
        // text is written to the box that Field finds inside it. Type text is not trimmed here but
        // when TakeTypeFromSelector reads it.
        for (const Role role : kSavePopupTrimmed)
            if (component == FindRole(role))
                if (Widgets::TextBox* box = Field(role))
                    box->SetTextBoxText(Trim(box->GetText()));
    });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
