/*
 * Runs a row of voices, each a preset loader with optional buttons, on top of a model of preset
 * parts. Refresh carries the model's state into the voices; clicks, loader signals and slots carry
 * changes back. A menu choice, a previous or next step and a finished save all end in
 * LoadChosenPresetIntoGroup, which is given the loader's name. UpdateAfterChildrenLoading has to
 * fill the voices before InitAfterAllGUILoaded, which inspects them to learn which popups are
 * needed. The voices only point at child components, so ForgetVoices drops them all as soon as one
 * is deleted.
 */
#include "PresetBrowser/Views/Pickers/PresetMultiLoaderComponent.h"
#include "Preset/PresetTaxonomy.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Preset/IPresetManager.h"
#include "Preset/UndoTransactionScope.h"
#include "PresetBrowser/Views/Pickers/PresetLoaderComponent.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/Button.h"
#include "PresetFolderNames.h"
#include "PresetLoaderNames.h"

#include <XMLUtils.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

constexpr const char* kMultiLoaderSource = "PresetMultiLoaderComponent";

// A child of the voice controls, kept only when it is a button.
DeclarativeUI::SmartComponent* FindVoiceButton(const DeclarativeUI::SmartComponent& owner, const std::string& name)
{
    DeclarativeUI::SmartComponent* found = owner.FindChild(name, true);
    return dynamic_cast<Widgets::Button*>(found) != nullptr ? found : nullptr;
}

void ShowIfPresent(DeclarativeUI::SmartComponent* control, bool shown)
{
    if (control != nullptr)
        control->setVisible(shown);
}

} // namespace

std::unique_ptr<PresetMultiLoaderComponent> PresetMultiLoaderComponent::Create(const rapidxml::xml_node<>& node,
                                                                               const std::string& name,
                                                                               DeclarativeUI::UIBuilder& builder)
{
    IPresetManager* manager = builder.GetPresetManager();
    // The parts interface is another side of the same manager object, reached by a cross-cast. A
    // null manager casts to null, so both failures end in the exception below and the constructor
    // can take references.
    auto* model = dynamic_cast<IMultiPartModel*>(manager);
    if (manager == nullptr || model == nullptr)
        throw CException("PresetMultiLoaderComponent " + name + " : the preset manager has no parts", kMultiLoaderSource,
                         __LINE__);
    DeclarativeUI::SShared& shared = builder.GetContext();
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Options options;
    options.mVoiceCount =
        XMLUtils::GetRequiredAttributeValue<int>(NbChildAttr, &node, style, shared.mVariables, INT_MAX, name);
    options.mSingleType = XMLUtils::GetStringAttribute(shared, SingleTypeAttr, &node, style, DefaultSingleType);
    options.mResetPresetName = XMLUtils::GetStringAttribute(shared, ResetPresetNameAttr, &node, style, "");
    return std::make_unique<PresetMultiLoaderComponent>(name, *manager, *model, options);
}

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, IPresetManager& manager,
                                                       IMultiPartModel& model, const Options& options)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager), mModel(model),
      mOptions(options)
{
    CreateSignalsAndSlots();
    // Registered before any voice exists: a notification that comes before the children are loaded
    // finds an empty list and changes no loader.
    mModel.AddPartListener(this);
}

PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    // The slots reach the voices, which go before the bases that hold the connections.
    DisconnectIncoming();
    ForgetVoices();
    // The model was given a raw pointer to this object in the constructor, so it has to be
    // withdrawn before the object is gone.
    mModel.RemovePartListener(this);
}

void PresetMultiLoaderComponent::CreateSignalsAndSlots()
{
    mChildrenStateChanged = CreateSignal<void(int, int)>(ChildrenStateChangedSignal);
    mGroupPresetName = CreateSignal<void(const std::string&)>(GroupPresetNameSignal);
    mGroupId = CreateSignal<void(const std::string&)>(GroupIdSignal);
    mSingleWasReset = CreateSignal<void(int)>(SingleWasResetSignal);
    // The slots are the way in for other components. The two group slots ignore the text they
    // receive and differ only in direction, -1 or +1.
    CreateSlot<void(const std::string&)>(PresetChangedSlot,
                                         [this](const std::string& loader) { LoadChosenPresetIntoGroup(loader); });
    CreateSlot<void(int)>(PresetModifiedSlot, [this](int voice) { MarkVoiceModified(voice); });
    CreateSlot<void(const std::string&)>(EditPreviousGroupSlot, [this](const std::string&) { SelectGroup(-1); });
    CreateSlot<void(const std::string&)>(EditNextGroupSlot, [this](const std::string&) { SelectGroup(+1); });
    CreateSlot<void(const std::string&, int)>(
        SetSingleNameSlot, [this](const std::string& text, int voice) { SetSingleName(text, voice); });
}

// The one list behind adding listeners, removing them and noticing a deletion. Absent controls
// appear as null, so callers test each entry. A control added to VoiceEntry has to be added here
// too, or its clicks never arrive and its deletion leaves a dangling pointer.
std::array<DeclarativeUI::SmartComponent*, 7> PresetMultiLoaderComponent::VoiceEntry::Controls() const
{
    return {mSwitch, mPrevious, mNext, mSave, mReset, mGroupLabel, mLoader};
}

// Voices count from 0 and child names from 1: index 2 looks for
// "PresetMultiLoader_Preset_Single3". Buttons and the group label may be missing and stay null,
// but a voice without a loader throws, which is why later code uses mLoader without a test.
PresetMultiLoaderComponent::VoiceEntry PresetMultiLoaderComponent::FindVoice(int index)
{
    const std::string n = std::to_string(index + 1);
    VoiceEntry voice;
    voice.mIndex = index;
    voice.mSwitch = FindVoiceButton(*this, "PresetMultiLoader_Button_Single" + n);
    voice.mPrevious = FindVoiceButton(*this, "PresetMultiLoader_Button_previous" + n);
    voice.mNext = FindVoiceButton(*this, "PresetMultiLoader_Button_next" + n);
    voice.mSave = FindVoiceButton(*this, "PresetMultiLoader_Button_save" + n);
    voice.mReset = FindVoiceButton(*this, "PresetMultiLoader_Button_reset" + n);
    voice.mGroupLabel = FindChild("PresetMultiLoader_SC_Group" + n, true);
    voice.mLoader = dynamic_cast<PresetLoaderComponent*>(FindChild("PresetMultiLoader_Preset_Single" + n, true));
    if (voice.mLoader == nullptr)
        throw CException("The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single" + n,
                         kMultiLoaderSource, __LINE__);
    return voice;
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A repeated call stops here, so listeners and signal connections are not made twice.
    if (!mVoices.empty() || mOptions.mVoiceCount <= 0)
        return;
    // All voices are looked up before the first is wired, so a missing loader throws while no
    // control has this object as a listener yet.
    std::vector<VoiceEntry> voices;
    for (int i = 0; i < mOptions.mVoiceCount; ++i)
        voices.push_back(FindVoice(i));
    for (VoiceEntry& voice : voices)
    {
        for (DeclarativeUI::SmartComponent* control : voice.Controls())
            if (control != nullptr)
                control->AddListener(this);
        // A voice's menu offers the ordinary presets only: a browser result is no part.
        if (PresetPopupMenu* menu = voice.mLoader->GetPopupMenu())
            menu->SetShowFilter(false);
        DeclarativeUI::SignalInfo changed;
        if (!voice.mLoader->GetSignal("ComponentChanged", changed))
            throw CException("Cannot connect signal ComponentChanged from PresetLoaderComponent to slot " +
                                 std::string(PresetChangedSlot) + " from PresetMultiLoaderComponent",
                             kMultiLoaderSource, __LINE__);
        // The signal travels in a type-erased value, and the cast throws unless the pointer type
        // matches exactly; the loader must therefore keep the signature void(const std::string&).
        auto* signal = boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(changed.mValue);
        mLoaderConnections.emplace_back(signal->connect([this](const std::string& loader) {
            DeclarativeUI::GuiBorder::Run("PresetMultiLoaderComponent preset chosen",
                                          [&] { LoadChosenPresetIntoGroup(loader); });
        }));
    }
    mVoices = std::move(voices);
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    // The argument is a pointer to a member, so one lambda can ask of any control whether at least
    // one voice has it.
    const auto any = [&](DeclarativeUI::SmartComponent* VoiceEntry::*control) {
        return std::any_of(mVoices.begin(), mVoices.end(), [&](const VoiceEntry& v) { return v.*control != nullptr; });
    };
    // Each popup is looked up only when some voice has the button that uses it; otherwise its
    // pointer stays null, and SaveVoice and AskResetVoice test for that.
    if (any(&VoiceEntry::mSave))
    {
        mSavePopup = &DeclarativeUI::GetRequiredComponentAs<PresetSavePopup>(
            shared, "PresetSavePopup", kMultiLoaderSource, "Required if you have Save buttons.");
    }
    if (any(&VoiceEntry::mReset))
    {
        mMessagePopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(
            shared, "MessagePopup", kMultiLoaderSource, "Required if you have Reset buttons.");
    }
    // The first filling of the voices; until here the loaders have not been given the model's
    // presets.
    Refresh();
}

// Connections go first, so no loader can call back while the voices are being taken apart. A
// second call finds both lists empty and does nothing, which lets the destructor run it after a
// deletion already has.
void PresetMultiLoaderComponent::ForgetVoices()
{
    mLoaderConnections.clear();
    for (VoiceEntry& voice : mVoices)
        for (DeclarativeUI::SmartComponent* control : voice.Controls())
            if (control != nullptr)
                control->RemoveListener(this);
    mVoices.clear();
}

// The return right after ForgetVoices is essential: that call empties the vector both loops are
// walking.
void PresetMultiLoaderComponent::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // A control going away leaves the voices incomplete: the loader reacts to nothing from then on.
    for (const VoiceEntry& voice : mVoices)
        for (const DeclarativeUI::SmartComponent* control : voice.Controls())
            if (control != nullptr && control == component)
                return ForgetVoices();
}

void PresetMultiLoaderComponent::OnPartsChanged()
{
    DeclarativeUI::GuiBorder::Run("PresetMultiLoaderComponent parts changed", [&] {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "PresetMultiLoaderComponent : the preset manager has changed ");
        Refresh();
    });
}

// One part's change touches only the name marks; presets, visibility and groups are left for
// OnPartsChanged, which refreshes everything.
void PresetMultiLoaderComponent::OnPartChanged(int part)
{
    DeclarativeUI::GuiBorder::Run("PresetMultiLoaderComponent part changed", [&] { RefreshVoiceNames(part); });
}

bool PresetMultiLoaderComponent::ShowsMulti() const
{
    return mModel.GetShownPreset().mMode == 1;
}

std::string PresetMultiLoaderComponent::Mark() const
{
    return mManager.mModified ? std::string(ModifiedMark) : std::string();
}

// An index that is no voice gives -1.
int PresetMultiLoaderComponent::GetVoiceGroup(int voice) const
{
    return IsVoice(voice) ? mVoices[static_cast<std::size_t>(voice)].mGroup : -1;
}

// Read from the loader's menu and not from mPreset, so it is the preset last chosen or displayed
// there. An index that is no voice, or a loader without a menu, gives an empty id.
PresetDataId PresetMultiLoaderComponent::GetVoicePreset(int voice) const
{
    if (!IsVoice(voice))
        return {};
    const PresetPopupMenu* menu = mVoices[static_cast<std::size_t>(voice)].mLoader->GetPopupMenu();
    return menu != nullptr ? menu->GetSelectedPreset() : PresetDataId{};
}

PresetLoaderComponent* PresetMultiLoaderComponent::GetVoiceLoader(int voice) const
{
    return IsVoice(voice) ? mVoices[static_cast<std::size_t>(voice)].mLoader : nullptr;
}

void PresetMultiLoaderComponent::Refresh()
{
    const PresetDataId shown = mModel.GetShownPreset();
    const std::vector<PresetDataId> parts = mModel.GetShownParts();
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "PresetMultiLoaderComponent : the current preset has changed ",
                                        shown.ToString());
    const bool any = !parts.empty();
    for (VoiceEntry& voice : mVoices)
    {
        const auto index = static_cast<std::size_t>(voice.mIndex);
        // A voice beyond the model's parts falls back to the shown preset: with four voices and
        // two parts, voices 0 and 1 take their parts and voices 2 and 3 the shown preset. With no
        // parts all of them show it, their loaders are disabled and the listed controls are
        // hidden.
        voice.mPreset = index < parts.size() ? parts[index] : shown;
        // No notification here: "ComponentChanged" is connected to LoadChosenPresetIntoGroup, so
        // announcing a mere refresh would load the presets again.
        voice.mLoader->DisplayPreset(voice.mPreset, false);
        voice.mLoader->setEnabled(any);
        for (DeclarativeUI::SmartComponent* control : {voice.mNext, voice.mPrevious, voice.mReset, voice.mGroupLabel})
            ShowIfPresent(control, any);
        // A preview is listened to, not kept: nothing of it is saved.
        ShowIfPresent(voice.mSave, any && !mManager.IsPreviewMode());
    }
    // Both calls wait until the loop is done, when each voice holds its new preset.
    RenumberGroups();
    SendSingleStateChanged();
}

// The model gets the complete list in voice order, so an entry's position is its part number; a
// single voice's change also rewrites all the others.
void PresetMultiLoaderComponent::WriteVoices()
{
    std::vector<PresetDataId> presets;
    presets.reserve(mVoices.size());
    for (const VoiceEntry& voice : mVoices)
        presets.push_back(voice.mPreset);
    mModel.WriteParts(presets);
}

void PresetMultiLoaderComponent::MarkVoiceModified(int voice)
{
    if (!IsVoice(voice))
        return;
    mModel.MarkPartModified(voice);
    RefreshVoiceNames(voice);
}

void PresetMultiLoaderComponent::RefreshVoiceNames(int voice)
{
    if (!IsVoice(voice))
        return;
    const VoiceEntry& changed = mVoices[static_cast<std::size_t>(voice)];
    // The text is read before the loop below, which may add the mark to this very loader and hide
    // whether it was there before.
    const std::string text = changed.mLoader->GetText();
    const std::string mark = Mark();
    const bool marked = mark.size() == 1 && !text.empty() && text.back() == mark.front();
    for (const VoiceEntry& other : mVoices)
        if (other.mIndex == voice || other.mGroup == changed.mGroup)
            other.mLoader->RefreshModifiedMark();
    // The group's name is sent when the mark is new: "Pad" turns into "Pad*" and is announced,
    // while a later call finds the mark in place and stays silent. Without a modification the mark
    // is empty and the plain name is sent on each call. Only the current group is reported.
    if (!marked && changed.mGroup == mCurrentGroup)
        Emit(kMultiLoaderSource, mGroupPresetName, changed.mPreset.mName + mark);
}

// ---- clicks ----

bool PresetMultiLoaderComponent::DispatchClick(VoiceEntry& voice, DeclarativeUI::SmartComponent* component)
{
    using Self = PresetMultiLoaderComponent;
    // The lambdas capture nothing, so they convert to plain function pointers in one table. The
    // loader is left out because it handles its own press and reports the choice by signal. The
    // switch ignores its voice number and passes 0, where the group slots pass -1 or +1.
    const std::pair<DeclarativeUI::SmartComponent*, void (*)(Self&, int)> handlers[] = {
        {voice.mSwitch, [](Self& self, int) { self.SelectGroup(0); }},
        {voice.mGroupLabel, [](Self& self, int v) { self.ShowGroupMenu(v); }},
        {voice.mPrevious, [](Self& self, int v) { self.StepVoice(v, -1); }},
        {voice.mNext, [](Self& self, int v) { self.StepVoice(v, +1); }},
        {voice.mSave, [](Self& self, int v) { self.SaveVoice(v); }},
        {voice.mReset, [](Self& self, int v) { self.AskResetVoice(v); }},
    };
    // Absent controls are skipped by the null test, so they can never match. The voice is not used
    // again once its handler has run.
    for (const auto& [control, run] : handlers)
        if (control != nullptr && control == component)
        {
            run(*this, voice.mIndex);
            return true;
        }
    return false;
}

void PresetMultiLoaderComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    RunUserAction("PresetMultiLoaderComponent click", nullptr, [&] {
        for (VoiceEntry& voice : mVoices)
            if (DispatchClick(voice, component))
                return;
    });
}

// ---- previous and next ----

void PresetMultiLoaderComponent::StepVoice(int voice, int direction)
{
    if (!IsVoice(voice))
        return;
    PresetLoaderComponent& loader = *mVoices[static_cast<std::size_t>(voice)].mLoader;
    PresetPopupMenu* menu = loader.GetPopupMenu();
    if (menu == nullptr)
        return;
    // The entries may still be missing if the menu has not been built yet, so they are made now to
    // give the step a list to walk.
    if (menu->GetEntries().empty())
        (void)menu->Build(PresetPopupMenu::kBanks);
    const std::vector<PresetPopupMenu::Entry>& entries = menu->GetEntries();
    const PresetDataId chosen = menu->GetSelectedPreset();
    // A multi preset offered part by part is found by the part a step starts from.
    const bool byPart = menu->GetMenuMode() == PresetPopupMenu::kSingle && chosen.mMode == 1;
    // A multi preset can have several entries, one per part, so the step needs a fixed one to
    // start from: part 0 going back, the instrument's default part going forward.
    const int part = direction < 0 ? 0 : PresetPopupMenu::DefaultPart(menu->GetInstrument());
    const auto current = std::find_if(entries.begin(), entries.end(), [&](const PresetPopupMenu::Entry& entry) {
        return entry.mPreset == chosen && (!byPart || entry.mPart == part);
    });
    // A preset that the menu does not list has no neighbours, and the voice keeps it.
    if (current == entries.end())
        return;
    // Steps stop at the ends and do not wrap: from entry 0 a step back gives -1, and from entry 4
    // of 5 a step forward gives 5; both return.
    const auto index = current - entries.begin() + (direction < 0 ? -1 : +1);
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(entries.size()))
        return;
    // A copy, because the entries belong to the menu and the calls below act on that menu.
    const PresetDataId taken = entries[static_cast<std::size_t>(index)].mPreset;
    menu->SetSelectedPreset(taken);
    menu->SetSelectedPart(0);
    // Displayed without notification because the load follows directly; with it, the connected
    // signal would load the preset a second time.
    loader.DisplayPreset(taken, false);
    LoadChosenPresetIntoGroup(loader.getName().toStdString());
}

// ---- reset ----

void PresetMultiLoaderComponent::AskResetVoice(int voice)
{
    if (!IsVoice(voice))
        return;
    if (mMessagePopup == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error,
                                            "PresetMultiLoaderComponent: MessagePopup not found. (Required if you have "
                                            "Reset buttons)");
        return;
    }
    Question question;
    question.mKind = Dialogs::MessageKind::Info;
    question.mTitle = "Reset";
    question.mMessage = "Are you sure you want to reset this " + mOptions.mSingleType + "?";
    question.mOkLabel = "Reset";
    // The answer comes after this method has returned, when the component may have been deleted;
    // the SafePointer is null by then and the answer is dropped. The voice number is captured by
    // value and checked again in ResetVoice.
    question.mOnOk = [safe = juce::Component::SafePointer<PresetMultiLoaderComponent>(this), voice] {
        if (auto* self = safe.getComponent())
            RunUserAction("PresetMultiLoaderComponent reset", nullptr, [&] { self->ResetVoice(voice); });
    };
    Ask(*mMessagePopup, question);
}

void PresetMultiLoaderComponent::ResetVoice(int voice)
{
    if (!IsVoice(voice))
        return;
    VoiceEntry& entry = mVoices[static_cast<std::size_t>(voice)];
    // The loader is blanked first; it gets a name again only if a reset preset is configured and
    // the model reports a part for this voice.
    entry.mLoader->DisplayPreset(PresetDataId{}, false);
    {
        const std::string name = "Reset Voice " + std::to_string(voice + 1);
        // The inner block bounds the undo step. Locals are destroyed in reverse order, so the
        // gesture ends before the step closes, and both are over before the signal below goes out.
        // Voice 0 is named "Reset Voice 1".
        const UndoTransactionScope step(mManager.GetUndoSystem(), {name});
        const PartEditGesture gesture(mModel, name);
        if (!mOptions.mResetPresetName.empty())
        {
            PresetDataId factory;
            factory.mName = mOptions.mResetPresetName;
            factory.mBank = FactoryBankName;
            factory.mMode = 0;
            // The instrument is the one the voice has now, so it must be read before mPreset is
            // replaced below.
            factory.mInstrument = entry.mPreset.mInstrument;
            mModel.LoadPresetIntoPart(factory, 0, voice);
            // The preset is read back from the model and not taken from the request, so the voice
            // shows what the part really holds after loading.
            const std::vector<PresetDataId> parts = mModel.GetShownParts();
            if (static_cast<std::size_t>(voice) < parts.size())
            {
                entry.mPreset = parts[static_cast<std::size_t>(voice)];
                entry.mLoader->DisplayPreset(entry.mPreset, false);
            }
        }
        else
            mModel.ResetPartParameters(voice);
    }
    Emit(kMultiLoaderSource, mSingleWasReset, voice);
    WriteVoices();
    SendSingleStateChanged();
}

// ---- save ----

void PresetMultiLoaderComponent::SaveVoice(int voice)
{
    if (!IsVoice(voice))
        return;
    // Kept because the popup's answer, PopupSaveOk, brings only presets and does not say which
    // voice they belong to.
    mSavingVoice = voice;
    if (mSavePopup == nullptr)
        return;
    // The voice's sound as a single preset of its own, named as the voice's preset.
    PresetData preset = mModel.BuildPartPreset(voice);
    // The content comes from the model's part but the identity from the voice's menu. Mode 0 and
    // the emptied child lists make it a single preset even when the voice's choice was a multi.
    preset.mId = GetVoicePreset(voice);
    preset.mId.mMode = 0;
    preset.mChildren.clear();
    preset.mChildLists.clear();
    // The popup gets the voice number counted from 1, as in the children's names.
    mSavePopup->Prepare(preset, this, voice + 1);
}

void PresetMultiLoaderComponent::PopupSaveOk(const PresetData&, const PresetDataId& saved)
{
    OnVoiceSaved(mSavingVoice, saved);
}

void PresetMultiLoaderComponent::OnVoiceSaved(int voice, const PresetDataId& saved)
{
    // Only the voice whose save is pending is accepted, so a result for another voice changes
    // nothing.
    if (!IsVoice(voice) || voice != mSavingVoice)
        return;
    PresetLoaderComponent& loader = *mVoices[static_cast<std::size_t>(voice)].mLoader;
    // The saved preset is a single one, so a part chosen earlier from a multi preset no longer
    // applies.
    if (PresetPopupMenu* menu = loader.GetPopupMenu())
        menu->SetSelectedPart(0);
    loader.DisplayPreset(saved, false);
    // Loading the saved preset ties the voice to its new identity, and the refresh after it reads
    // the outcome back from the model.
    LoadChosenPresetIntoGroup(loader.getName().toStdString());
    Refresh();
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
