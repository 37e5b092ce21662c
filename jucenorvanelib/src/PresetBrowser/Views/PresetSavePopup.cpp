#include "PresetBrowser/Views/PresetSavePopup.h"

#include "Dialogs/MessagePopup.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/TextBox.h"

#include <CException.h>
#include <SharedConstants.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNameField = " Name";
constexpr const char* kBankField = " Bank";
constexpr const char* kAuthorField = " Author";
constexpr const char* kCommentField = " Comment";
constexpr const char* kOkButton = " Ok";
constexpr const char* kCancelButton = " Cancel";
constexpr const char* kTitleLabel = " Title";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An entry of folder named like name in other letter case only.
bool HasCaseTwin(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string entry = it->path().filename().string();
        if (entry != name && Lower(entry) == Lower(name))
            return true;
    }
    return false;
}

} // namespace

PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name), PresetSaveAsHelper(presetManager)
{
}

PresetSavePopup::~PresetSavePopup()
{
    for (SmartComponent* child : mListened)
        child->RemoveListener(this);
}

Widgets::TextBox* PresetSavePopup::Field(const char* suffix) const
{
    return dynamic_cast<Widgets::TextBox*>(FindChild(getName().toStdString() + suffix, true, 1));
}

std::string PresetSavePopup::FieldText(const char* suffix) const
{
    const Widgets::TextBox* box = Field(suffix);
    return box == nullptr ? std::string() : box->GetText();
}

void PresetSavePopup::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    const std::string prefix = getName().toStdString();
    for (const char* required : {kNameField, kBankField, kOkButton, kCancelButton, kTitleLabel})
        if (FindChild(prefix + required, true, 1) == nullptr)
            throw CException("Missing mandatory components in PresetSavePopup", "PresetSavePopup", __LINE__);
    if (Field(kNameField) == nullptr || Field(kBankField) == nullptr)
        throw CException("Missing mandatory components in PresetSavePopup", "PresetSavePopup", __LINE__);
    Field(kNameField)->SetAllowedCharacters(kNameLength, std::string(AllowedNameCharacters));
    Field(kBankField)->SetAllowedCharacters(kBankLength, std::string(AllowedNameCharacters));
    if (Widgets::TextBox* author = Field(kAuthorField))
        author->SetAllowedCharacters(kAuthorLength, std::string(AllowedNameCharacters));
    if (Widgets::TextBox* comment = Field(kCommentField))
        comment->SetAllowedCharacters(kCommentLength,
                                      std::string(AllowedNameCharacters) + std::string(ExtraTextCharacters));
    for (const char* suffix : {kNameField, kBankField, kAuthorField, kCommentField, kOkButton, kCancelButton})
        if (SmartComponent* child = FindChild(prefix + suffix, true, 1))
        {
            child->AddListener(this);
            mListened.push_back(child);
        }
}

std::string PresetSavePopup::SaveTitle(const PresetDataId& id, int part)
{
    constexpr std::int32_t kPresetLibraryHost = 60;
    if (part >= 1)
    {
        const std::string label = GetPartPrefixAndLabel(static_cast<std::uint32_t>(part - 1), id.mInstrument).label;
        return label.empty() ? "Save As" : "Save As (" + label + ")";
    }
    if (id.mInstrument == kPresetLibraryHost && id.mMode == 1)
        return "Save As " + GetInstrumentName(kPresetLibraryHost, false) + " Preset";
    return "Save As";
}

void PresetSavePopup::Prepare(const PresetData& preset, SavedCallback saved, int part)
{
    mPrepared = preset;
    mSaved = std::move(saved);
    mPrepared.mId.mPlaylistPreset = 0;
    std::string bank = kDefaultBank;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
    {
        const std::vector<std::string> banks = browser->GetBankNames(1);
        if (preset.mId.mBank != "Factory" && std::find(banks.begin(), banks.end(), preset.mId.mBank) != banks.end())
            bank = preset.mId.mBank;
    }
    const auto set = [&](const char* suffix, const std::string& text) {
        if (Widgets::TextBox* box = Field(suffix))
            box->SetTextBoxText(text);
    };
    set(kNameField, preset.mId.mName);
    set(kBankField, bank);
    set(kAuthorField, preset.mId.mSoundDesigner);
    set(kCommentField, preset.mId.mComment);
    if (SmartComponent* title = FindChild(getName().toStdString() + kTitleLabel, true, 1))
        title->SetText(SaveTitle(preset.mId, part));
    setVisible(true);
    toFront(false);
    if (Widgets::TextBox* name = Field(kNameField))
        name->BeginEditing();
}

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

PresetData PresetSavePopup::BuildPresetFromFields() const
{
    PresetData preset = mPrepared;
    preset.mId.mName = Trim(FieldText(kNameField));
    preset.mId.mBank = Trim(FieldText(kBankField));
    if (Field(kAuthorField) != nullptr)
        preset.mId.mSoundDesigner = Trim(FieldText(kAuthorField));
    if (Field(kCommentField) != nullptr)
        preset.mId.mComment = FieldText(kCommentField);
    return preset;
}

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
    mPresetToSave = BuildPresetFromFields().mId;
    const std::optional<PresetDataId> id = TryGetPresetToSave();
    return id && Save(*id);
}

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
        OpenMessagePopup(SoundDesignManager::GetPresetCheckMessage(30), kNameCharactersMessage, false);
        return true;
    }
    if (presetId.mName.size() > static_cast<std::size_t>(kNameLength))
    {
        OpenMessagePopup(SoundDesignManager::GetPresetCheckMessage(32),
                         "A preset name holds at most " + std::to_string(kNameLength) + " characters.", false);
        return true;
    }
    return false;
}

bool PresetSavePopup::StopOnProtectedPreset(const PresetDataId& presetId)
{
    if (!CollidesInLetterCase(mPresetManager->GetPresetSavePath(presetId)))
        return false;
    OpenMessagePopup(kCaseTitle, kCaseMessage, false);
    return true;
}

bool PresetSavePopup::StopOnFactoryOverwrite(const PresetDataId& presetId)
{
    if (presetId.mIsFactory || mMessagePopup == nullptr)
        return false;
    PresetDataId factory = presetId;
    factory.mIsFactory = true;
    std::error_code error;
    if (!fs::exists(mPresetManager->GetPresetSavePath(factory), error))
        return false;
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
    AskThenContinue(kOverwriteMessage, [presetId](PresetSavePopup& popup) { popup.Save(presetId); });
    return true;
}

void PresetSavePopup::AskThenContinue(const std::string& message, std::function<void(PresetSavePopup&)> then)
{
    setVisible(false);
    const Component::SafePointer<PresetSavePopup> safe(this);
    Ask(*mMessagePopup, {Dialogs::MessageKind::Save, {}, message, "Ok",
                         [safe, then] {
                             if (PresetSavePopup* popup = safe.getComponent())
                                 RunUserAction("PresetSavePopup confirm", popup, [&] { then(*popup); });
                         },
                         [safe] {
                             if (PresetSavePopup* popup = safe.getComponent())
                                 popup->setVisible(true);
                         }});
}

bool PresetSavePopup::Save(const PresetDataId& id)
{
    PresetData preset = BuildPresetFromFields();
    preset.mId = id;
    return Save(preset);
}

bool PresetSavePopup::Save(const PresetData& preset)
{
    // Without a parameter wrapper there are no instrument versions to bring up to date.
    const bool keepVersions = mPresetManager->mPresetParamWrapper == nullptr;
    const SaveResult saved = mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0, keepVersions, true);
    if (!saved.mOk)
    {
        OpenMessagePopup("Error", "The preset could not be saved.", false);
        return false;
    }
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->RefreshResults();
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    Hide();
    if (SavedCallback saved = std::exchange(mSaved, {}))
        saved(preset.mId);
    return true;
}

void PresetSavePopup::Hide()
{
    setVisible(false);
}

void PresetSavePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    RunUserAction("PresetSavePopup click", this, [&] {
        const std::string name = component == nullptr ? std::string() : component->getName().toStdString();
        if (name == getName().toStdString() + kOkButton)
            TrySave();
        else if (name == getName().toStdString() + kCancelButton)
            Hide();
    });
}

void PresetSavePopup::onSmartComponentReturnKey(DeclarativeUI::SmartComponent*)
{
    RunUserAction("PresetSavePopup return", this, [&] { TrySave(); });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
