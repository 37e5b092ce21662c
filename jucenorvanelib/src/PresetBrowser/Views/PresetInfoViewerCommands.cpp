// The details panel's signals, slots and sound-design keys: what a GUI description connects to it
// and what the in-house preset editors type.

#include "PresetBrowser/Views/PresetInfoViewer.h"

#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/EditableSmartFilledComponent.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/TextBox.h"

#include <algorithm>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The callables built here capture this object's pointer, so they are only good while the panel
// lives. Only the signals this class emits itself are kept in members.
void PresetInfoViewer::RegisterSignalsAndSlots()
{
    mSaveSignal = CreateSignal<void()>("Save");
    CreateSignal<void()>("SaveAs");
    mDisableEditSignal = CreateSignal<void()>("DisableEdit");
    // Each slot is a user action: nothing it throws reaches the signal that called it.
    const auto guarded = [this](const char* where, std::function<void()> work) {
        // The work is moved into the returned callable and lives as long as the slot does. The
        // label is kept as a bare pointer, which holds because the callers pass string literals.
        return [this, where, work = std::move(work)] { RunUserAction(where, this, work); };
    };
    // Both names do the same thing: the state argument decides between ticking and unticking, and
    // the slot's name serves only as the label of the guarded action.
    for (const char* name : {"AddOrRemoveCharacteristicsView", "AddOrRemoveCharacteristicsSet"})
        CreateSlot<void(const std::string&, int)>(name, [this, name](const std::string& characteristic, int state) {
            RunUserAction(name, this, [&] { SetCharacteristic(characteristic, state); });
        });
    CreateSlot<void()>("UpdateInfo", guarded("PresetInfoViewer UpdateInfo", [this] { UpdateInfo(); }));
    // Both arguments are ignored: whatever event arrives, the details are read and shown afresh.
    CreateSlot<void(const std::string&, int)>("component-event", [this](const std::string&, int) {
        RunUserAction("PresetInfoViewer component-event", this, [&] { UpdateInfo(); });
    });
    CreateSlot<void()>("SaveChanges", guarded("PresetInfoViewer SaveChanges", [this] { SaveChanges(); }));
    CreateSlot<void(int)>("SavePreset", [this](int value) {
        RunUserAction("PresetInfoViewer SavePreset", this, [&] { SavePreset(value); });
    });
    CreateSlot<void()>("delete-preset", guarded("PresetInfoViewer delete-preset", [this] { DeletePreset(); }));
    CreateSlot<void()>("SaveAndLoadNextPreset",
                       guarded("PresetInfoViewer SaveAndLoadNextPreset", [this] { SaveAndLoadNextPreset(); }));
    CreateSlot<void(int)>("ToggleEdit", [this](int value) {
        RunUserAction("PresetInfoViewer ToggleEdit", this, [&] { SetEditable(value != 0); });
    });
}

void PresetInfoViewer::SavePreset(int value)
{
    if (value == 0 || mPresetManager == nullptr)
        return;
    // Outside edit mode the short circuit skips SaveChanges altogether, and the signal goes out
    // without the panel's edits being saved here.
    if (mEditMode && !SaveChanges())
        return;
    // The whole preset's save follows the panel's own: the lists were refreshed by that one.
    const juce::ScopedValueSetter<bool> noRefresh(mPresetManager->mBatchSave, mEditMode);
    // Emitted while the scoped setter is alive, so handlers that run inside this call see
    // mBatchSave as set above. Its old value comes back when the scope ends, also through an
    // exception.
    Emit("PresetInfoViewer Save", mSaveSignal);
}

void PresetInfoViewer::SaveAndLoadNextPreset()
{
    SaveChanges();
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->StepAndLoadPreset(1);
}

// The first source that knows the name wins: the lists on screen, then the shown presets, then all
// names the browser knows. A name that occurs in two sets therefore resolves to the one on screen.
// An empty result means the name is unknown, which SetCharacteristic turns into an exception.
std::string PresetInfoViewer::SetOfCharacteristic(const std::string& name) const
{
    for (const EditableSmartFilledComponent* list : mCharacteristicLists)
        for (const EditableSmartFilledComponent::Item& item : list->GetItems())
            if (item.mName == name)
                return item.mSet;
    for (const PresetDataId& preset : mInfo.mPresets)
        for (const auto& [set, names] : preset.mCharacteristics)
            if (std::find(names.begin(), names.end(), name) != names.end())
                return set;
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        for (const auto& [set, names] : browser->GetCharacteristicsByType())
            if (std::find(names.begin(), names.end(), name) != names.end())
                return set;
    return {};
}

void PresetInfoViewer::SetCharacteristic(const std::string& name, int state)
{
    const std::string set = SetOfCharacteristic(name);
    if (set.empty())
        throw std::invalid_argument("\"" + name + "\" is no characteristic of the presets.");
    // A listed characteristic changes in its list, which records it (and saves through its handler).
    for (EditableSmartFilledComponent* list : mCharacteristicLists)
        if (list->OffersSet(set) && list->Holds(name))
        {
            // A state of 0 or below unticks. Returning right after keeps the change out of
            // mUnlistedChanges, where it would be recorded a second time.
            list->SetTicked(name, state > 0);
            return;
        }
    // Recorded before the save starts, because the save works from the recorded changes.
    mUnlistedChanges.push_back({set, name, state > 0});
    SaveChanges();
}

bool PresetInfoViewer::keyPressed(const juce::KeyPress& key)
{
    if (mPresetManager == nullptr || !mPresetManager->IsSoundDesignModeEnabled() || !isVisible())
        return SmartComponent::keyPressed(key);
    const juce::juce_wchar character = key.getTextCharacter();
    // Only the lower-case letters match: a typed "D" goes on to the base class like any other key.
    if (character != 'd' && character != 'z' && character != 'q')
        return SmartComponent::keyPressed(key);
    RunUserAction("PresetInfoViewer key", this, [&] {
        if (character == 'd')
        {
            if (PresetBrowserController* browser = FindBrowser(mPresetManager))
                browser->StepAndLoadPreset(1);
        }
        else if (character == 'z')
        {
            SaveChanges();
            SetEditMode(false);
        }
        else
        {
            SetEditMode(true);
            if (mPackSelector != nullptr && mPackSelector->GetTextChild() != nullptr)
                mPackSelector->GetTextChild()->SetEditing(false);
        }
    });
    // The key counts as used even when nothing came of it, such as d without a browser, so JUCE
    // does not offer it to the parent components.
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
