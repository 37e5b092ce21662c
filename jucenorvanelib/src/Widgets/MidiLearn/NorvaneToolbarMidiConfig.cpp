/*
 * Drives the toolbar through which the user chooses, saves, imports and exports MIDI
 * configurations; the configurations themselves live in the manager. UpdateAfterChildrenLoading
 * finds the toolbar's own children, then InitAfterAllGUILoaded binds the popups and the controller
 * combobox from the shared context. A menu choice of another configuration first passes
 * GuardUnsavedChanges; then the old assignments are withdrawn from the display, the manager
 * switches, and the name and new assignments are published, the latter as records written to one
 * data parameter. Manager notifications that arrive on other threads are handed to the message
 * thread through handleAsyncUpdate.
 */
#include "Widgets/MidiLearn/NorvaneToolbarMidiConfig.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Dialogs/MessagePopup.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Widgets/Combobox.h"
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

// Dividing a stored range value by this gives the 0 to 1 range of a record: 127 becomes 1.0 and 64
// about 0.504.
constexpr float kStepsPerRange = 127.0f;
// The controller models of the combobox's order: every model but those of this mask.
constexpr std::uint32_t kSkippedModels = 0xC01E;
// The fallback configurations of the controllers without a fader.
bool HasNoFader(const std::string& fallback)
{
    return fallback == "Palmkeys mkII" || fallback == "Palmkeys";
}

// Gives the IViewControlled base the parameter to bind: one id, or none without a generator or a
// change parameter. The cast keeps the bits of a negative id, so -2 becomes 0xFFFFFFFE and is
// still a valid binding.
std::vector<std::uint32_t> RecordBinding(const IMidiAssignmentManager& manager,
                                         DeclarativeUI::IParameterControllerGenerator* generator)
{
    const std::int32_t id = manager.GetMidiAssignmentChangedParamId();
    // -1 is "none": the instrument's internal ids set the high bit and read negative.
    if (generator == nullptr || id == -1)
        return {};
    return {static_cast<std::uint32_t>(id)};
}

} // namespace

// The manager is kept by reference and called again in the destructor, so it must outlive the
// toolbar. RecordBinding is evaluated twice because the base class needs its result before the
// toolbar's own members exist.
NorvaneToolbarMidiConfig::NorvaneToolbarMidiConfig(const std::string& name, IMidiAssignmentManager& manager,
                                                   DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlled(generator, RecordBinding(manager, generator), this),
      ISmartComponentListener(name + "_Listener"), mManager(manager), mChooser(MakeToolkitFileChooser()),
      mExportFolder(juce::File::getSpecialLocation(juce::File::userHomeDirectory))
{
    if (const std::vector<std::uint32_t> bound = RecordBinding(manager, generator); !bound.empty())
        mRecordParam = bound.front();
    RegisterSignal("ShowHideFader", DeclarativeUI::SignatureOf<void(int)>, &mShowHideFader);
    RegisterSignal("ShowHideMidiAssign", DeclarativeUI::SignatureOf<void(int)>, &mShowHideMidiAssign);
    // Listening starts last, so that a notification such as FallbackConfigLoaded finds the signals
    // already registered.
    mManager.AddListener(this);
}

// Undoes the registrations while the members still exist, since a pending update, a timer or a
// click could otherwise reach a toolbar that is half destroyed. Pointers that
// onSmartComponentDeleted has nulled are skipped.
NorvaneToolbarMidiConfig::~NorvaneToolbarMidiConfig()
{
    cancelPendingUpdate();
    for (const int timer : {kNameEditorTimer, kMenuButtonTimer})
        stopTimer(timer);
    mManager.RemoveListener(this);
    if (juce::TextEditor* editor = GetNameEditor())
        editor->removeListener(this);
    for (DeclarativeUI::SmartComponent* listened :
         {mMenuButton, mSaveOkButton, mSaveCancelButton, mSaveDiscardButton,
          static_cast<DeclarativeUI::SmartComponent*>(mControllerCombobox)})
        if (listened != nullptr)
            listened->RemoveListener(this);
}

// A missing manager is an error, but a missing generator is accepted: the toolbar is then built
// without a bound record parameter. The "extension" attribute is optional.
std::unique_ptr<NorvaneToolbarMidiConfig> NorvaneToolbarMidiConfig::Create(const rapidxml::xml_node<>& element,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared,
                                                                           IMidiAssignmentManager* manager)
{
    if (manager == nullptr)
        throw CException("[NorvaneToolbarMidiConfig] " + name + ": this interface has no MIDI learn",
                         "NorvaneToolbarMidiConfig", __LINE__);
    auto toolbar = std::make_unique<NorvaneToolbarMidiConfig>(name, *manager, shared.mControllerGenerator);
    if (const rapidxml::xml_attribute<>* extension = element.first_attribute("extension"))
        toolbar->SetFileExtension(extension->value());
    return toolbar;
}

// The menu button and the name label are both optional. The methods that use them check for null,
// so a description without them still loads.
void NorvaneToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mMenuButton = FindChild("Toolbar_MidiConfig_MidiMenu", true, 1);
    if (mMenuButton != nullptr)
        mMenuButton->AddListener(this);
    mConfigNameDisplay = FindChild("Toolbar_MidiConfig_ConfigName", true, 1);
}

// Binds components that lie outside the toolbar, which is why it waits until the whole interface
// is loaded. The reference cast throws std::bad_cast for a context of another type. The last three
// calls show the state the manager already has, without waiting for a notification.
void NorvaneToolbarMidiConfig::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mSavePopup = DeclarativeUI::GetRequiredComponent(shared, "MidiSavePopup", "", "");
    BindSavePopup();
    BindControllerCombobox(shared);
    mMessagePopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
    UpdateConfigNameDisplay();
    PublishMidiAssignments();
    FallbackConfigLoaded();
}

// Returns, for each display position, the index of the combobox item to show there. With items {X,
// B, A} and the unskipped models A then B, the result is {2, 1, 0}: the known models in model
// order, then the leftover X. A model without a matching item throws.
std::vector<int> NorvaneToolbarMidiConfig::ControllerDisplayOrder(const std::vector<std::string>& items)
{
    std::vector<int> order;
    for (std::size_t model = 0; model < MidiConfigManager::kNbControllerModels; ++model)
    {
        // Bit n of the mask drops model n. 0xC01E has bits 1 to 4, 14 and 15 set, so model 0 is
        // kept, model 1 is skipped and model 5 is kept again.
        if (((kSkippedModels >> model) & 1u) != 0)
            continue;
        const std::string name = MidiConfigManager::kControllerModelNames[model];
        const auto found = std::find(items.begin(), items.end(), name);
        if (found == items.end())
            throw CException("The MIDI Controller expected name " + name +
                                 " defined in MidiAssignmentManager has not been found on controllers.pref.xml",
                             "InitAfterAllGUILoaded", __LINE__);
        order.push_back(static_cast<int>(found - items.begin()));
    }
    // Items of no listed model follow in their own order, each once.
    for (int item = 0; item < static_cast<int>(items.size()); ++item)
        if (std::find(order.begin(), order.end(), item) == order.end())
            order.push_back(item);
    return order;
}

// Without this combobox in the interface the toolbar works on with a null pointer, which
// OnControllerComboboxClicked and the destructor check for.
void NorvaneToolbarMidiConfig::BindControllerCombobox(const DeclarativeUI::SShared& shared)
{
    const auto it = shared.mComponents.find(kControllerCombobox);
    mControllerCombobox = it == shared.mComponents.end() ? nullptr : dynamic_cast<Combobox*>(it->second);
    if (mControllerCombobox == nullptr)
        return;
    mControllerCombobox->AddListener(this);
    // The toolbar opens the menu itself: a modified configuration asks first.
    if (const DeclarativeUI::AttributesMap::Attribute* popup = mControllerCombobox->GetAttributesMap().Find("show-popup"))
        popup->setter(*mControllerCombobox, DeclarativeUI::AttributeValue(false));
    // The choice arrives as the item's text, not its position, so it does not depend on the
    // display order set below.
    RegisterSlot("SelectControllerConfig", DeclarativeUI::SignatureOf<void(const std::string&)>,
                 std::function<void(const std::string&)>([this](const std::string& controller) {
                     mManager.SelectConfigForController(controller);
                     UpdateConfigNameDisplay();
                     PublishMidiAssignments();
                 }));
    if (!DeclarativeUI::SignalConnector(*mControllerCombobox, *this).Connect("ClickOnItemString", "SelectControllerConfig"))
        Log().Log("gui", CLog::Error, "The controller combobox cannot tell the toolbar its choice");
    // The order is reset before the entries are read, so that positions are item indices, which is
    // what ControllerDisplayOrder returns.
    mControllerCombobox->ResetDisplayOrder();
    std::vector<std::string> items;
    // The loop has no count to go by: the first empty text marks the end of the entries.
    for (int position = 0;; ++position)
    {
        std::string text = mControllerCombobox->GetEntryText(position);
        if (text.empty())
            break;
        items.push_back(std::move(text));
    }
    // A list of fewer than two items needs no order, and an empty one would make
    // ControllerDisplayOrder throw for the first model it looks up.
    if (items.size() >= 2)
        mControllerCombobox->SetDisplayOrder(ControllerDisplayOrder(items));
}

// The popup may open much later, once the unsaved-changes message is answered, so the combobox is
// held by a SafePointer and checked again at that moment.
void NorvaneToolbarMidiConfig::OnControllerComboboxClicked()
{
    if (mControllerCombobox == nullptr)
        return;
    juce::Component::SafePointer<Combobox> combobox(mControllerCombobox);
    GuardUnsavedChanges([combobox] {
        if (combobox != nullptr)
            combobox->ShowPopupMenu();
    });
}

// Packs one assignment into a record and sends it as the data of the bound parameter; without a
// bound parameter nothing is sent. Controller and channel -1 stand for "no assignment".
void NorvaneToolbarMidiConfig::WriteRecord(std::int32_t paramId, std::int32_t controller, std::int32_t channel,
                                           float min, float max, bool relative)
{
    if (mRecordParam == kNoParam)
        return;
    MidiAssignmentChangeRecord record;
    record.mParamId = paramId;
    record.mController = controller;
    record.mChannel = channel;
    record.mMin = min;
    record.mMax = max;
    record.mRelative = relative;
    const auto bytes = record.ToBytes();
    // The block only points into the local bytes, so they have to stay alive until
    // SetParamDataById returns.
    const DataBlock block{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    SetParamDataById(static_cast<int>(mRecordParam), &block, true);
}

// Sends one record for each controller and channel pair that has a parameter in the working
// configuration, then has the manager announce the change once, after the last record. Parameters
// without an assignment get no record here; withdrawing old ones is the work of
// ClearMidiAssignmentDisplay.
void NorvaneToolbarMidiConfig::PublishMidiAssignments()
{
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(false);
    for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
            if (const MidiCCAssignment* entry = config.FindCC(controller, channel); entry && entry->paramId != -1)
                WriteRecord(entry->paramId, controller, channel, static_cast<float>(entry->min) / kStepsPerRange,
                            static_cast<float>(entry->max) / kStepsPerRange, entry->isRelative != 0);
    mManager.NotifyMidiConfigChanged();
}

// Has to run before the manager switches configuration, because it reads from the current one
// which parameters to withdraw. Each of them gets a record with no controller or channel and the
// full range 0 to 1, and a final record addresses kEveryParam.
void NorvaneToolbarMidiConfig::ClearMidiAssignmentDisplay()
{
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(false);
    for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
            if (const MidiCCAssignment* entry = config.FindCC(controller, channel); entry && entry->paramId != -1)
                WriteRecord(entry->paramId, -1, -1, 0.0f, 1.0f, false);
    WriteRecord(MidiAssignmentChangeRecord::kEveryParam, -1, -1, 0.0f, 1.0f, false);
}

void NorvaneToolbarMidiConfig::FallbackConfigLoaded()
{
    // A controller chosen on another thread (its parameter set by the host or a MIDI controller)
    // shows or hides the faders on the message thread, as the name display does.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The flag is set before the update is triggered, so the handler cannot run for this
        // request without seeing it.
        mFallbackPending.store(true);
        triggerAsyncUpdate();
        return;
    }
    // The name is read here and not carried over from the notifying thread. Several quick changes
    // that merge into one update therefore end with the latest controller.
    const std::string fallback = mManager.GetCurrentFallbackMidiConfigName();
    Log().Log("midi", CLog::Notice, "FallbackConfigLoaded " + fallback);
    // The signal carries 0 for the two controllers without a fader and 1 for any other name, an
    // unknown one included.
    mShowHideFader(HasNoFader(fallback) ? 0 : 1);
}

// Channels are logged as stored, counted from 0: controller 7 on the first channel reads
// "CC7-Ch0", while the assignment list shows that channel as 1.
void NorvaneToolbarMidiConfig::LogCurrentAssignments() const
{
    const MidiAssignmentConfig& config = mManager.GetCurrentMidiConfig(false);
    for (std::int32_t controller = 0; controller < MidiAssignmentConfig::kNbControllersPerChannel; ++controller)
        for (std::int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
            if (const MidiCCAssignment* entry = config.FindCC(controller, channel); entry && entry->paramId != -1)
                Log().Log("midi", CLog::Notice, "[Current midi config] CC" + std::to_string(controller) + "-Ch" +
                                                    std::to_string(channel) + ":" + mManager.GetParamName(entry->paramId));
}

// Stopping the timer first makes each of them one-shot, as they would otherwise keep firing. The
// menu button's timer is started when the menu has answered, and sends the button a synthetic
// mouse exit.
void NorvaneToolbarMidiConfig::timerCallback(int timerId)
{
    stopTimer(timerId);
    DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::timer", [&] {
        if (timerId == kNameEditorTimer)
            ResumeNameEditing();
        else if (timerId == kMenuButtonTimer && mMenuButton != nullptr)
            mMenuButton->mouseExit(mMenuButton->MakeSyntheticMouseEvent());
    });
}

// Null while no name field is bound, and also when the bound component is not a TextBox, so
// callers have to check the result.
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
        // The toolbar's own update message, made once: nothing is built on the caller's thread.
        triggerAsyncUpdate();
        return;
    }
    if (mConfigNameDisplay == nullptr)
        return;
    // The star marks unsaved changes: a configuration named "Live" reads "Live*" while its
    // modified flag is set.
    std::string text = mManager.GetCurrentMidiConfigName();
    if (mManager.GetCurrentMidiConfig(false).modified)
        text += "*";
    mConfigNameDisplay->SetText(text);
    mConfigNameDisplay->repaint();
}

void NorvaneToolbarMidiConfig::handleAsyncUpdate()
{
    DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::name", [&] {
        // The exchange clears the flag before the work is done, so a notification that arrives
        // meanwhile sets it again and is not lost. The name is refreshed in either case, because
        // both kinds of request share this one update.
        if (mFallbackPending.exchange(false))
            FallbackConfigLoaded();
        UpdateConfigNameDisplay();
    });
}

// Unnamed fallback configurations are left out, so a position in this list is not an index into
// the manager's list. BuildMenuEntries and ChooseMenuItem both count positions here and have to
// keep using the same list.
std::vector<std::string> NorvaneToolbarMidiConfig::TemplateNames() const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mManager.GetFallbackMidiConfigs())
        if (!config.IsNameEmpty())
            names.emplace_back(config.GetName());
    return names;
}

// User names are returned unfiltered. Menu ids are positions in the returned list, so a change to
// this filter affects the menu's entries and the decoding of the choice alike.
std::vector<std::string> NorvaneToolbarMidiConfig::ListedNames(bool factory) const
{
    std::vector<std::string> names = mManager.GetMidiConfigNames(factory);
    if (!factory)
        return names;
    // The factory section offers the connected controller's layout and the two generic ones.
    const std::int32_t layout = MidiConfigManager::GetLayoutIndexFromControllerName(
        mManager.GetCurrentFallbackMidiConfigName());
    // The range check protects the array access. With an index outside 0 to 2 there is no layout
    // to offer, and the generic names remain.
    const std::string layoutName =
        layout >= 0 && layout < 3 ? MidiConfigManager::kFactoryLayoutNames[static_cast<std::size_t>(layout)] : "";
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) { return n != layoutName && n != "Generic" && n != "Empty"; }),
                names.end());
    return names;
}

// An unknown controller name falls back to model 0, so the result can be used as an index; such a
// controller shares its default configuration with that model.
std::size_t NorvaneToolbarMidiConfig::ControllerModel() const
{
    const std::int32_t model = MidiConfigManager::GetControllerIndexFromName(mManager.GetCurrentFallbackMidiConfigName());
    return model < 0 ? 0 : static_cast<std::size_t>(model);
}

std::string NorvaneToolbarMidiConfig::DefaultName() const
{
    return mManager.GetDefaultConfigForController(ControllerModel());
}

// An empty name withdraws the user's default, which is how the reset entry of the menu uses it.
// The menu then marks the controller's factory layout as the default instead.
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
    // A user configuration that the manager does not hold under its name counts as unsaved. It is
    // blocked just like a factory one: Save, Delete and Set As Default are disabled, and Save As
    // remains available.
    const bool unsaved = !working.factory && !mManager.MidiConfigExists({current, false});
    const bool blocked = working.factory || unsaved;
    const auto separator = [] {
        Entry entry;
        entry.separator = true;
        return entry;
    };
    // The values are id, text, enabled, ticked and header, in that order. Headers carry id 0,
    // since they cannot be chosen.
    std::vector<Entry> entries{
        {0, "MIDI Controller Configs", true, false, true},
        {kSaveAs, "Save Current Config As... ", true},
        {kSave, "Save Current Config", working.modified && !blocked},
        {kDelete, "Delete Current Config", mManager.GetMidiConfigCount() > 0 && !blocked},
        separator(),
        {kSetDefault, "Set User Config As Default", !blocked && DefaultName() != current},
        {kResetDefault, "Reset Factory Default Config", !DefaultName().empty()},
        separator(),
        {kImport, "Import Config", true},
        {kExport, "Export Current Config", mManager.GetMidiConfigCount() > 0},
        separator(),
    };
    const std::vector<std::string> templates = TemplateNames();
    if (!templates.empty())
        entries.push_back({0, "Controller Templates", true, false, true});
    // An id is the section's base plus the position, so the third template gets kFirstTemplate +
    // 2. ChooseMenuItem subtracts the base again.
    for (std::size_t k = 0; k < templates.size(); ++k)
        entries.push_back({kFirstTemplate + static_cast<int>(k), templates[k], true,
                           templates[k] == mManager.GetCurrentFallbackMidiConfigName()});
    const std::string defaultName = DefaultName();
    const std::int32_t layout =
        MidiConfigManager::GetLayoutIndexFromControllerName(mManager.GetCurrentFallbackMidiConfigName());
    const std::string layoutName =
        layout >= 0 && layout < 3 ? MidiConfigManager::kFactoryLayoutNames[static_cast<std::size_t>(layout)] : "";
    for (const bool factory : {true, false})
    {
        const std::vector<std::string> names = ListedNames(factory);
        if (names.empty())
            continue;
        entries.push_back({0, factory ? "Factory" : "User", true, false, true});
        for (std::size_t k = 0; k < names.size(); ++k)
        {
            // The controller's default: the user's when one is set, else its factory layout.
            const bool isDefault = factory ? defaultName.empty() && names[k] == layoutName : names[k] == defaultName;
            // The tick needs both the name and the origin to match, so that a user configuration
            // named like a factory one does not tick both entries.
            entries.push_back({(factory ? kFirstFactory : kFirstUser) + static_cast<int>(k),
                               names[k] + (isDefault ? " (default)" : ""), true,
                               names[k] == current && working.factory == factory});
        }
    }
    return entries;
}

void NorvaneToolbarMidiConfig::ShowMenu()
{
    LogCurrentAssignments();
    juce::PopupMenu menu;
    for (const Entry& entry : BuildMenuEntries())
    {
        if (entry.separator)
            menu.addSeparator();
        else if (entry.header)
            menu.addSectionHeader(entry.text);
        else
            menu.addItem(entry.id, entry.text, entry.enabled, entry.ticked);
    }
    juce::Component::SafePointer<NorvaneToolbarMidiConfig> self(this);
    juce::Component* target = mMenuButton != nullptr ? static_cast<juce::Component*>(mMenuButton) : this;
    // The menu answers after ShowMenu has returned, when the toolbar may be gone, hence the
    // SafePointer. JUCE answers 0 for a dismissed menu, and the button's timer is started in that
    // case too.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target), [self](int id) {
        if (self == nullptr)
            return;
        DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::menu", [&] { self->ChooseMenuItem(id); });
        self->startTimer(kMenuButtonTimer, kMenuButtonDelayMs);
    });
}

// Turns a menu id back into its action. The range tests run from the higher base down, which
// relies on kFirstTemplate being below kFirstFactory and that below kFirstUser. For id kFirstUser
// + 1, factory is false and index 1 picks the second user name.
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
        // The names are fetched anew after the menu has answered, so the index is checked in case
        // the list has become shorter. The key is copied into the action, which may run after this
        // method has returned.
        if (index < names.size())
            GuardUnsavedChanges([this, key = MidiConfigKey{names[index], factory}] { SelectMidiConfig(key); });
    }
    else if (id >= kFirstTemplate)
    {
        const std::vector<std::string> names = TemplateNames();
        const auto index = static_cast<std::size_t>(id - kFirstTemplate);
        if (index < names.size())
            GuardUnsavedChanges([this, name = names[index]] {
                // The order matters: the old assignments are withdrawn while their configuration
                // is still current, then the controller and its configuration change, and the name
                // and new assignments are shown last.
                ClearMidiAssignmentDisplay();
                mManager.SetCurrentFallbackMidiConfigName(name);
                mManager.SelectConfigForController(name);
                UpdateConfigNameDisplay();
                PublishMidiAssignments();
            });
    }
}

// A key with an empty name selects the configuration that belongs to the current controller
// instead of a named one.
void NorvaneToolbarMidiConfig::SelectMidiConfig(const MidiConfigKey& key)
{
    ClearMidiAssignmentDisplay();
    if (!key.name.empty())
        mManager.SetCurrentMidiConfigName(key);
    else
        mManager.SelectConfigForController(mManager.GetCurrentFallbackMidiConfigName());
    UpdateConfigNameDisplay();
    PublishMidiAssignments();
}

// Runs the action at once when nothing is modified or no message popup is bound. Otherwise the
// user decides: Discard runs it, while Cancel and Save As both drop it, so after saving the user
// has to make the original choice again.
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
        // Actions may capture the toolbar as a plain pointer, so the SafePointer is checked at the
        // moment the action runs, not when the button is clicked.
        juce::MessageManager::callAsync([self, action] {
            if (self != nullptr)
                DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::discard", action);
        });
        return true;
    }, true, true);
    mMessagePopup->SetButton(2, "Cancel", [] { return true; }, true, true);
    mMessagePopup->Show();
}

namespace {

// A click from a component the toolbar no longer knows (e.g. one already deleted): reported as the widgets'
// condition checks are, so it reads like every other "Condition failed" in the log.
void LogUnknownClick(int line)
{
    // The line is passed in by the caller, so the report points at the failed match in
    // onSmartComponentClicked and not at this helper.
    const char* file = ::Norvane::Detail::SourceFileName(__FILE__);
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "Condition failed  => false\nin file : ", file, ':', line,
                                        '\n', file, ':', line, " [onSmartComponentClicked] ",
                                        "No widgets contains the event");
}

} // namespace

// The sender is recognised by its pointer. The save popup's buttons stop the name editor's timer
// before they act, because timerCallback would otherwise call ResumeNameEditing after the popup
// has been dealt with.
void NorvaneToolbarMidiConfig::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::click", [&] {
        if (component == mMenuButton)
            ShowMenu();
        else if (component != nullptr && component == mControllerCombobox)
            OnControllerComboboxClicked();
        else if (component != nullptr && component == mSaveOkButton)
        {
            stopTimer(kNameEditorTimer);
            SaveCurrentConfig_Ok();
        }
        else if (component != nullptr && component == mSaveCancelButton)
        {
            stopTimer(kNameEditorTimer);
            HideSavePopup();
        }
        else if (component != nullptr && component == mSaveDiscardButton)
        {
            // Closes without saving; the name typed stays for the next opening to replace.
            stopTimer(kNameEditorTimer);
            if (mSavePopup != nullptr)
                mSavePopup->setVisible(false);
        }
        else
            LogUnknownClick(__LINE__);
    });
}

// Whichever component is deleted, these pointers are all dropped together, and a later click from
// one of the others ends in LogUnknownClick.
void NorvaneToolbarMidiConfig::onSmartComponentDeleted(DeclarativeUI::SmartComponent* /*component*/)
{
    if (juce::TextEditor* editor = GetNameEditor())
        editor->removeListener(this);
    mMenuButton = nullptr;
    mControllerCombobox = nullptr;
    mSaveNameEditor = nullptr;
    mSaveOkButton = nullptr;
    mSaveCancelButton = nullptr;
    mSaveDiscardButton = nullptr;
    mSaveTitleLabel = nullptr;
    mSaveHintLabel = nullptr;
}

// Return in the name field saves through the same method as the OK button.
void NorvaneToolbarMidiConfig::textEditorReturnKeyPressed(juce::TextEditor& /*editor*/)
{
    DeclarativeUI::GuiBorder::Run("NorvaneToolbarMidiConfig::return", [&] { SaveCurrentConfig_Ok(); });
}

// Escape leaves the popup through the same method as the Cancel button.
void NorvaneToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor& /*editor*/)
{
    HideSavePopup();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
