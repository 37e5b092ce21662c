#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/MessagePopup.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Widgets/TextBox.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

NorvaneToolbarMidiConfig::NorvaneToolbarMidiConfig(const std::string& name, IMidiAssignmentManager& manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager),
      mChooser(MakeToolkitFileChooser()),
      mExportFolder(juce::File::getSpecialLocation(juce::File::userHomeDirectory))
{
    mManager.AddListener(this);
}

NorvaneToolbarMidiConfig::~NorvaneToolbarMidiConfig()
{
    mManager.RemoveListener(this);
    if (juce::TextEditor* editor = GetNameEditor())
        editor->removeListener(this);
    for (DeclarativeUI::SmartComponent* listened : {mMenuButton, mSaveOkButton, mSaveCancelButton})
        if (listened != nullptr)
            listened->RemoveListener(this);
}

std::unique_ptr<NorvaneToolbarMidiConfig> NorvaneToolbarMidiConfig::Create(const rapidxml::xml_node<>& element,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& /*shared*/,
                                                                           IMidiAssignmentManager* manager)
{
    if (manager == nullptr)
        throw CException("[NorvaneToolbarMidiConfig] " + name + ": this interface has no MIDI learn",
                         "NorvaneToolbarMidiConfig", __LINE__);
    auto toolbar = std::make_unique<NorvaneToolbarMidiConfig>(name, *manager);
    if (const rapidxml::xml_attribute<>* extension = element.first_attribute("extension"))
        toolbar->SetFileExtension(extension->value());
    return toolbar;
}

void NorvaneToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mMenuButton = FindChild("Toolbar_MidiConfig_MidiMenu", true, 1);
    if (mMenuButton != nullptr)
        mMenuButton->AddListener(this);
    mConfigNameDisplay = FindChild("Toolbar_MidiConfig_ConfigName", true, 1);
}

void NorvaneToolbarMidiConfig::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mSavePopup = DeclarativeUI::GetRequiredComponent(shared, "MidiSavePopup", "", "");
    mSaveNameEditor = mSavePopup->FindChild("Save MidiConfig Name Editor", true, 1);
    if (dynamic_cast<TextBox*>(mSaveNameEditor) == nullptr)
        mSaveNameEditor = nullptr;
    if (juce::TextEditor* editor = GetNameEditor())
        editor->addListener(this);
    mSaveOkButton = mSavePopup->FindChild("MidiConfig Save Buttons Ok", true, 1);
    mSaveCancelButton = mSavePopup->FindChild("MidiConfig Save Buttons Cancel", true, 1);
    for (DeclarativeUI::SmartComponent* button : {mSaveOkButton, mSaveCancelButton})
        if (button != nullptr)
            button->AddListener(this);
    mSaveHintLabel = mSavePopup->FindChild("Save MidiConfig Name Label", true, 1);
    if (mSaveHintLabel != nullptr)
        mSaveHintDefaultText = mSaveHintLabel->GetText();
    mMessagePopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
    UpdateConfigNameDisplay();
}

juce::TextEditor* NorvaneToolbarMidiConfig::GetNameEditor() const
{
    auto* box = dynamic_cast<TextBox*>(mSaveNameEditor);
    return box != nullptr ? &box->GetEditor() : nullptr;
}

void NorvaneToolbarMidiConfig::UpdateConfigNameDisplay()
{
    // The controller learns on the thread that delivers the controller value: the display is
    // updated on the message thread.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
        juce::MessageManager::callAsync([self] {
            if (self != nullptr)
                DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::name", [&] { self->UpdateConfigNameDisplay(); });
        });
        return;
    }
    if (mConfigNameDisplay == nullptr)
        return;
    std::string text = mManager.GetCurrentMidiConfigName();
    if (mManager.GetCurrentMidiConfig(false).modified)
        text += "*";
    mConfigNameDisplay->SetText(text);
    mConfigNameDisplay->repaint();
}

std::vector<std::string> NorvaneToolbarMidiConfig::TemplateNames() const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mManager.GetFallbackMidiConfigs())
        if (!config.IsNameEmpty())
            names.emplace_back(config.GetName());
    return names;
}

std::vector<std::string> NorvaneToolbarMidiConfig::ListedNames(bool factory) const
{
    std::vector<std::string> names = mManager.GetMidiConfigNames(factory);
    if (!factory)
        return names;
    // The factory section offers the connected controller's layout and the two generic ones.
    const std::int32_t layout = MidiConfigManager::GetLayoutIndexFromControllerName(
        mManager.GetCurrentFallbackMidiConfigName());
    const std::string layoutName =
        layout >= 0 && layout < 3 ? MidiConfigManager::kFactoryLayoutNames[static_cast<std::size_t>(layout)] : "";
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) { return n != layoutName && n != "Generic" && n != "Empty"; }),
                names.end());
    return names;
}

std::size_t NorvaneToolbarMidiConfig::ControllerModel() const
{
    const std::int32_t model = MidiConfigManager::GetControllerIndexFromName(mManager.GetCurrentFallbackMidiConfigName());
    return model < 0 ? 0 : static_cast<std::size_t>(model);
}

std::string NorvaneToolbarMidiConfig::DefaultName() const
{
    return mManager.GetDefaultConfigForController(ControllerModel());
}

void NorvaneToolbarMidiConfig::SetDefaultName(const std::string& name)
{
    mManager.SetDefaultConfigForController(ControllerModel(), name);
    // A failed write would silently forget the choice at the next start.
    if (!mManager.SaveUserMIDIConfigs())
        Log().Log("gui", CLog::Error, "Cannot save MIDI configs");
}

std::vector<NorvaneToolbarMidiConfig::Entry> NorvaneToolbarMidiConfig::BuildMenuEntries() const
{
    const MidiAssignmentConfig& working = mManager.GetCurrentMidiConfig(false);
    const std::string current = mManager.GetCurrentMidiConfigName();
    const bool unsaved = !working.factory && !mManager.MidiConfigExists({current, false});
    const bool blocked = working.factory || unsaved;
    std::vector<Entry> entries{
        {0, "MIDI Controller Configs", true, false, true},
        {kSaveAs, "Save Current Config As... ", true},
        {kSave, "Save Current Config", working.modified && !blocked},
        {kDelete, "Delete Current Config", mManager.GetMidiConfigCount() > 0 && !blocked},
        {kSetDefault, "Set User Config As Default", !blocked && DefaultName() != current},
        {kResetDefault, "Reset Factory Default Config", !DefaultName().empty()},
        {kImport, "Import Config", true},
        {kExport, "Export Current Config", mManager.GetMidiConfigCount() > 0},
    };
    const std::vector<std::string> templates = TemplateNames();
    if (!templates.empty())
        entries.push_back({0, "Controller Templates", true, false, true});
    for (std::size_t k = 0; k < templates.size(); ++k)
        entries.push_back({kFirstTemplate + static_cast<int>(k), templates[k], true,
                           templates[k] == mManager.GetCurrentFallbackMidiConfigName()});
    for (const bool factory : {true, false})
    {
        const std::vector<std::string> names = ListedNames(factory);
        if (names.empty())
            continue;
        entries.push_back({0, factory ? "Factory" : "User", true, false, true});
        for (std::size_t k = 0; k < names.size(); ++k)
            entries.push_back({(factory ? kFirstFactory : kFirstUser) + static_cast<int>(k), names[k], true,
                               names[k] == current && working.factory == factory});
    }
    return entries;
}

void NorvaneToolbarMidiConfig::ShowMenu()
{
    juce::PopupMenu menu;
    for (const Entry& entry : BuildMenuEntries())
    {
        if (entry.header)
            menu.addSectionHeader(entry.text);
        else
            menu.addItem(entry.id, entry.text, entry.enabled, entry.ticked);
    }
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    juce::Component* target = mMenuButton != nullptr ? static_cast<juce::Component*>(mMenuButton) : this;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), [self](int id) {
        if (self != nullptr)
            DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::menu", [&] { self->ChooseMenuItem(id); });
    });
}

void NorvaneToolbarMidiConfig::ChooseMenuItem(int id)
{
    if (id == kSaveAs)
        OpenSavePopup();
    else if (id == kSave)
        SaveCurrentConfigAs(mManager.GetCurrentMidiConfigName());
    else if (id == kDelete)
        AskDeleteCurrentConfig();
    else if (id == kSetDefault || id == kResetDefault)
        SetDefaultName(id == kSetDefault ? mManager.GetCurrentMidiConfigName() : std::string());
    else if (id == kImport)
        GuardUnsavedChanges([this] { ImportConfig(); });
    else if (id == kExport)
        ExportCurrentConfig();
    else if (id >= kFirstFactory)
    {
        const bool factory = id < kFirstUser;
        const std::vector<std::string> names = ListedNames(factory);
        const auto index = static_cast<std::size_t>(id - (factory ? kFirstFactory : kFirstUser));
        if (index < names.size())
            GuardUnsavedChanges([this, key = MidiConfigKey{names[index], factory}] { SelectMidiConfig(key); });
    }
    else if (id >= kFirstTemplate)
    {
        const std::vector<std::string> names = TemplateNames();
        const auto index = static_cast<std::size_t>(id - kFirstTemplate);
        if (index < names.size())
            GuardUnsavedChanges([this, name = names[index]] {
                mManager.SetCurrentFallbackMidiConfigName(name);
                mManager.SelectConfigForController(name);
                UpdateConfigNameDisplay();
            });
    }
}

void NorvaneToolbarMidiConfig::SelectMidiConfig(const MidiConfigKey& key)
{
    if (!key.name.empty())
        mManager.SetCurrentMidiConfigName(key);
    else
        mManager.SelectConfigForController(mManager.GetCurrentFallbackMidiConfigName());
    mManager.NotifyMidiConfigChanged();
    UpdateConfigNameDisplay();
}

void NorvaneToolbarMidiConfig::GuardUnsavedChanges(std::function<void()> action)
{
    if (!mManager.GetCurrentMidiConfig(false).modified || mMessagePopup == nullptr)
    {
        action();
        return;
    }
    mMessagePopup->Reset(Dialogs::MessageKind::Warning);
    mMessagePopup->SetMessage(kNotSavedMessage);
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    mMessagePopup->SetButton(0, "Save As", [self] {
        if (self != nullptr)
            self->OpenSavePopup();
        return true;
    }, true, true);
    // The pending action runs after the click that chose it, never inside it.
    mMessagePopup->SetButton(1, "Discard", [self, action = std::move(action)] {
        juce::MessageManager::callAsync([self, action] {
            if (self != nullptr)
                DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::discard", action);
        });
        return true;
    }, true, true);
    mMessagePopup->SetButton(2, "Cancel", [] { return true; }, true, true);
    mMessagePopup->setVisible(true);
}

void NorvaneToolbarMidiConfig::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::click", [&] {
        if (component == mMenuButton)
            ShowMenu();
        else if (component == mSaveOkButton)
            SaveCurrentConfig_Ok();
        else if (component == mSaveCancelButton)
            HideSavePopup();
        else
            Log().Log("gui", CLog::Error, "No widgets contains the event");
    });
}

void NorvaneToolbarMidiConfig::onSmartComponentDeleted(DeclarativeUI::SmartComponent* /*component*/)
{
    if (juce::TextEditor* editor = GetNameEditor())
        editor->removeListener(this);
    mMenuButton = nullptr;
    mSaveNameEditor = nullptr;
    mSaveOkButton = nullptr;
    mSaveCancelButton = nullptr;
    mSaveHintLabel = nullptr;
}

void NorvaneToolbarMidiConfig::textEditorReturnKeyPressed(juce::TextEditor& /*editor*/)
{
    DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::return", [&] { SaveCurrentConfig_Ok(); });
}

void NorvaneToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor& /*editor*/)
{
    HideSavePopup();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
