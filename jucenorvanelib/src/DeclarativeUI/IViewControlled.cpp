/*
 * Ties a widget to a list of parameters: an entry holds an id, the controller the generator made
 * for it, a notify flag and, when there is an owner, a MIDI-learn marking. Work on one parameter
 * goes through GetParameterController, where a set mCurrentIndex wins over the id asked for; work
 * on a group goes through ForEachNotifiedController, which follows the flags. Rebinding goes
 * through BindEntry, and the change is then reported with the mapping before the value. The owner
 * drives all this by name: it asks for signals and slots through the registration listener, and
 * the slots call back into the entries.
 */
#include "DeclarativeUI/IViewControlled.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

std::string FloatText(float value)
{
    // std::to_string writes six decimals whatever the value: 0.5 becomes "0.500000".
    return std::to_string(value);
}

} // namespace

IViewControlled::IViewControlled(IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& paramIds,
                                 SmartComponent* owner)
    : mGenerator(generator), mOwner(owner)
{
    // An empty list is accepted here and leaves a binding without entries;
    // CreateParameterControllers itself throws on one.
    if (!paramIds.empty())
        CreateParameterControllers(paramIds);
    // Comes after the controllers on purpose: if their creation throws, the destructor does not
    // run, and an owner registered earlier would keep a pointer to an object that never came to
    // life.
    if (mOwner != nullptr)
        mOwner->SetRegistrationListener(this);
}

IViewControlled::~IViewControlled()
{
    if (mOwner != nullptr)
    {
        mOwner->SetRegistrationListener(nullptr);
        // The owner's parameter slots call into this binding, which goes before the owner's
        // registries do: nothing may reach them from now on.
        mOwner->DisconnectIncoming();
    }
    mTooltipName.clear();
    mMacroController.reset();
    // Removed one at a time from the back, so the controllers go in the reverse of their list
    // order, and while the signals below still exist.
    while (!mControllers.empty())
        mControllers.pop_back();
    mDiscreteParamValueChangedSignal.reset();
    mParamValueChangedWithIdSignal.reset();
    mParamValueChangedSignal.reset();
}

// Used in exception texts, where an owner may be missing; whenNone is the text put in its place.
std::string IViewControlled::OwnerName(const char* whenNone) const
{
    return mOwner != nullptr ? mOwner->getName().toStdString() : std::string(whenNone);
}

void IViewControlled::CreateParameterControllers(const std::vector<std::uint32_t>& paramIds)
{
    // Entries without a parameter need no generator: they hold no controller.
    const bool bindsAny = std::any_of(paramIds.begin(), paramIds.end(), [](std::uint32_t id) { return id != kNoParam; });
    // Both checks come before the first entry is added, so a refused list leaves mControllers as
    // it was. An empty list has no bound id and so passes this check and fails the next one.
    if (mGenerator == nullptr && bindsAny)
        throw CException("Init failed, ParameterController Generator is null for component " + OwnerName(""),
                         "DeclarativeUI/IViewControlled", __LINE__);
    if (paramIds.empty())
        throw CException("Init failed, no param id defined for component" + OwnerName(""),
                         "DeclarativeUI/IViewControlled", __LINE__);
    // Only the first bound entry starts as notified. With the ids {kNoParam, 12, 15}, the flag
    // goes to entry 1 (id 12) and entry 2 gets false.
    bool first = true;
    for (const std::uint32_t id : paramIds)
    {
        ParamControllerEntry entry;
        if (id != kNoParam)
        {
            entry.mParamId = id;
            entry.mNotify = first;
            first = false;
            entry.mController = mGenerator->CreateParameterController(id, mOwner, this);
            // Needs the controller to be set already: without one, no marking is created.
            RefreshMidiAssignable(entry);
        }
        // Entries without a parameter are stored too, so that an index in mControllers is the same
        // as the index in paramIds.
        mControllers.push_back(std::move(entry));
    }
    RecomputeHasController();
}

// mHasController is a stored answer, not a live one: it is true when at least one entry has a
// controller, and it goes stale if controllers come or go without a call to this.
void IViewControlled::RecomputeHasController()
{
    mHasController = std::any_of(mControllers.begin(), mControllers.end(),
                                 [](const ParamControllerEntry& e) { return e.mController != nullptr; });
}

// kNoParam has two sources here: an entry that is bound to nothing, returned silently, and an
// index outside the list, which is logged as an error first.
std::uint32_t IViewControlled::GetParamIdFromIdx(int index) const
{
    if (index >= 0 && static_cast<std::size_t>(index) < mControllers.size())
        return mControllers[static_cast<std::size_t>(index)].mParamId;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "DeclarativeUI/IViewControlled:", __LINE__,
                                        " [GetParamIdFromIdx] ", "Cannot find index ", index,
                                        " on the parameter controller list (size:", mControllers.size(), ")");
    return kNoParam;
}

int IViewControlled::GetParamIdxFromId(std::uint32_t paramId) const
{
    // The first match wins, so when two entries share an id the lower index is returned.
    for (std::size_t i = 0; i < mControllers.size(); ++i)
        if (mControllers[i].mParamId == paramId)
            return static_cast<int>(i);
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "DeclarativeUI/IViewControlled:", __LINE__,
                                        " [GetParamIdxFromId] ", "Cannot find param id ", paramId,
                                        " on the parameter controller list (size:", mControllers.size(), ")");
    return -1;
}

// Resolves which controller a call is about, and never returns null: it throws when there is none.
// Once mCurrentIndex is set, the argument is ignored. With the entries {10, 20} and mCurrentIndex
// at 1, asking for 10 gives the controller of 20; with mCurrentIndex at -1 it gives that of 10.
IParameterController* IViewControlled::GetParameterController(int paramId)
{
    std::uint32_t id = static_cast<std::uint32_t>(paramId);
    if (mCurrentIndex != -1)
        id = GetParamIdFromIdx(mCurrentIndex);
    const ParamControllerEntry* found = nullptr;
    // kNoParam stands for the front entry, not for a search. If that entry has no controller the
    // call throws, even when a later entry has one.
    if (id == kNoParam)
        found = mControllers.empty() ? nullptr : &mControllers.front();
    else
    {
        const auto it = std::find_if(mControllers.begin(), mControllers.end(),
                                     [id](const ParamControllerEntry& e) { return e.mParamId == id; });
        found = it != mControllers.end() ? &*it : nullptr;
    }
    if (found == nullptr || found->mController == nullptr)
        throw CException("An IViewControlled does not have its IParameterController param_id " + std::to_string(id),
                         "DeclarativeUI/IViewControlled", __LINE__);
    return found->mController.get();
}

// Goes strictly by position and pays no heed to mCurrentIndex, unlike GetParameterController. An
// index past the end and an entry without controller both throw, with different texts.
IParameterController* IViewControlled::GetParameterControllerAt(std::size_t index)
{
    if (index >= mControllers.size())
        throw CException("IViewControlled: out of range ParameterController index " + std::to_string(index),
                         "DeclarativeUI/IViewControlled", __LINE__);
    if (mControllers[index].mController == nullptr)
        throw CException("IViewControlled: does not have a IParameterController at index " + std::to_string(index),
                         "DeclarativeUI/IViewControlled", __LINE__);
    return mControllers[index].mController.get();
}

// ---- reads

std::uint32_t IViewControlled::GetParamPlugInsBinding(int paramId)
{
    return GetParameterController(paramId)->GetPlugInsBinding();
}

std::string IViewControlled::GetParamName(int paramId)
{
    return GetParameterController(paramId)->GetName();
}

std::string IViewControlled::GetParamDisplayName(int paramId)
{
    return GetParameterController(paramId)->GetParamText();
}

std::string IViewControlled::GetParamValueText(int paramId)
{
    return GetParameterController(paramId)->GetValueText();
}

const std::string& IViewControlled::GetParamDescription(int paramId)
{
    return GetParameterController(paramId)->GetDescription();
}

const std::vector<std::string>& IViewControlled::GetParamItemList(int paramId)
{
    return GetParameterController(paramId)->GetValueNames();
}

// The plain number from GetValue, as in "0.250000", where GetParamValueText returns the text the
// controller makes itself.
std::string IViewControlled::GetParamDisplayedValue(int paramId)
{
    return FloatText(GetParameterController(paramId)->GetValue());
}

float IViewControlled::GetParamDefaultValue(int paramId)
{
    return GetParameterController(paramId)->GetDefaultValue();
}

bool IViewControlled::GetParamFlag(int paramId)
{
    return GetParameterController(paramId)->HasAuxiliaryFlag();
}

int IViewControlled::GetParamNbDiscreteValues(int paramId)
{
    return GetParameterController(paramId)->GetNbDiscreteValues();
}

template <class Call>
void IViewControlled::ForEachNotifiedController(Call&& call)
{
    // Entries that are notified but unbound are skipped without an error, so with no match the
    // call simply never runs. The callback must not add or remove entries, since that would
    // invalidate the loop over the vector.
    for (ParamControllerEntry& entry : mControllers)
        if (entry.mNotify && entry.mController != nullptr)
            call(*entry.mController);
}

// This list and those of value texts and values are built by the same walk, so the same position
// means the same parameter in all three, as long as no flag or binding changes between the calls.
std::vector<std::string> IViewControlled::GetNotifiedParamNames()
{
    std::vector<std::string> names;
    ForEachNotifiedController([&](IParameterController& c) { names.push_back(c.GetName()); });
    return names;
}

std::vector<std::string> IViewControlled::GetNotifiedParamValueTexts()
{
    std::vector<std::string> texts;
    ForEachNotifiedController([&](IParameterController& c) { texts.push_back(c.GetValueText()); });
    return texts;
}

std::vector<float> IViewControlled::GetNotifiedParamValues()
{
    std::vector<float> values;
    ForEachNotifiedController([&](IParameterController& c) { values.push_back(c.GetValue()); });
    return values;
}

std::string IViewControlled::GetTooltipName(int paramId)
{
    // A name set on the widget wins and needs no controller; only the fallback can throw for lack
    // of one.
    return !mTooltipName.empty() ? mTooltipName : GetParamDisplayName(paramId);
}

void IViewControlled::AddTooltipEntries(std::vector<TooltipEntry>& entries)
{
    // The vector is replaced, not extended: the caller gets exactly one entry. It has already been
    // emptied if the lookup below throws.
    entries.clear();
    IParameterController* current = GetParameterController(kCurrent);
    TooltipEntry entry;
    entry.mParamId = static_cast<std::int32_t>(current->mParamId);
    entry.mName = GetTooltipName(kCurrent);
    // The text is asked for by GetTooltipParamId, the other parameter fields by kCurrent. While
    // mCurrentIndex is set, GetParameterController ignores both arguments and they come from the
    // same controller.
    entry.mText = GetParamValueText(static_cast<int>(GetTooltipParamId()));
    entry.mColour = mTooltipColour;
    entry.mValue = FloatText(current->GetValue());
    entry.mParamName = GetParamName(kCurrent);
    entries.push_back(std::move(entry));
}

void IViewControlled::AddDescriptionTooltipEntries(std::vector<TooltipEntry>& entries)
{
    entries.clear();
    TooltipEntry entry;
    entry.mParamId = static_cast<std::int32_t>(GetTooltipParamId());
    entry.mName = GetTooltipName(kCurrent);
    entry.mText = GetParamDescription(static_cast<int>(GetTooltipParamId()));
    entries.push_back(std::move(entry));
}

// ---- writes

void IViewControlled::SetNotifiedParamsValue(bool notify, float value)
{
    ForEachNotifiedController([&](IParameterController& c) { c.SetValueFromGui(notify, value); });
}

void IViewControlled::SetNotifiedParamsData(const DataBlock& data, bool notify)
{
    // The bytes are copied before the first write, so every notified controller receives the same
    // block even if a write changes the memory data points to. A null mData gives an empty block
    // whatever mSize says.
    const std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(data.mData),
                                         static_cast<const std::uint8_t*>(data.mData) + (data.mData ? data.mSize : 0));
    ForEachNotifiedController([&](IParameterController& c) {
        c.SetDataValueFromGui(copy.data(), static_cast<std::uint32_t>(copy.size()), notify);
    });
}

void IViewControlled::SetParamValueById(int paramId, bool notify, float value)
{
    GetParameterController(paramId)->SetValueFromGui(notify, value);
}

void IViewControlled::SetParamDataById(int paramId, const DataBlock* data, bool notify)
{
    IParameterController* controller = GetParameterController(paramId);
    // A null block is passed on as a null pointer with size 0. Otherwise the caller's memory is
    // handed over directly, without the copy SetNotifiedParamsData makes, as there is a single
    // receiver.
    if (data == nullptr)
        controller->SetDataValueFromGui(nullptr, 0, notify);
    else
        controller->SetDataValueFromGui(data->mData, data->mSize, notify);
}

void IViewControlled::SetParamDataFromString(int paramId, const std::string& text, bool notify)
{
    IParameterController* controller = GetParameterController(paramId);
    // The block always has the size the controller asks for. With a size of 8, "abc" is followed
    // by five zero bytes, while a text of ten characters loses its last two and leaves no zero at
    // the end.
    std::vector<char> block(controller->GetDataSize(), '\0');
    std::memcpy(block.data(), text.data(), std::min(block.size(), text.size()));
    controller->SetDataValueFromGui(block.data(), static_cast<std::uint32_t>(block.size()), notify);
}

void IViewControlled::SetParamDiscreteIndex(int paramId, int index, bool notify)
{
    const int count = GetParameterController(paramId)->GetNbDiscreteValues();
    // Spreads the indices evenly from 0 to 1: with 5 values, index 2 gives 2 / 4 = 0.5 and index 4
    // gives 1. A single value is handled apart because count - 1 would make the divisor zero.
    const float value = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    SetParamValueById(paramId, notify, value);
}

void IViewControlled::ResetAllParamsToDefault(bool notify)
{
    // Reaches every bound entry, notified or not, and gives each its own default.
    for (ParamControllerEntry& entry : mControllers)
        if (entry.mController != nullptr)
            entry.mController->SetValueFromGui(notify, entry.mController->GetDefaultValue());
}

// ---- entries

void IViewControlled::SetParamNotified(int index, int on)
{
    // An index outside the list changes no flag and is not logged; the steps below still run. Any
    // on above zero sets the flag, zero or less clears it.
    if (index >= 0 && static_cast<std::size_t>(index) < mControllers.size())
        mControllers[static_cast<std::size_t>(index)].mNotify = on > 0;
    // Without a current entry, only the flag changes: nothing is selected and no value change is
    // reported.
    if (mCurrentIndex == -1)
        return;
    // The current entry follows the first notified one. With the ids {10, 20, 30} and flags on
    // entries 0 and 2, clearing entry 0 moves mCurrentIndex to 2 and reports id 30. When no flag
    // is left, the current entry stays where it was.
    const auto notified =
        std::find_if(mControllers.begin(), mControllers.end(), [](const ParamControllerEntry& e) { return e.mNotify; });
    if (notified == mControllers.end())
        return;
    const std::uint32_t id = notified->mParamId;
    mCurrentIndex = GetParamIdxFromId(id);
    OnParamValueChanged(id);
}

void IViewControlled::SwitchParam(int index)
{
    for (ParamControllerEntry& entry : mControllers)
        entry.mNotify = false;
    // If mCurrentIndex was already set, this call moves it and reports the value change itself,
    // and the last line of this method reports again. On the first switch, from -1, there is only
    // that last report.
    SetParamNotified(index, 1);
    mCurrentIndex = index < 0 ? 0 : std::min(index, static_cast<int>(mControllers.size()));
    OnParamValueChanged(GetParamIdFromIdx(mCurrentIndex));
}

// Callers check first that there is a generator whenever paramId is not kNoParam, because it is
// used here without a test.
void IViewControlled::BindEntry(ParamControllerEntry& entry, std::uint32_t paramId)
{
    entry.mParamId = paramId;
    if (paramId == kNoParam)
    {
        entry.mController.reset();
        // The entry's MIDI-learn marking forgets the deleted controller: left alone it would keep
        // showing that parameter's assignment on a widget no longer bound to it.
        RefreshMidiAssignable(entry);
        return;
    }
    // An existing controller is pointed at the new parameter rather than replaced, so the object
    // and the pointers held to it stay valid.
    if (entry.mController != nullptr)
        mGenerator->RetargetParameterController(entry.mController.get(), paramId);
    else
        entry.mController = mGenerator->CreateParameterController(paramId, mOwner, this);
    RefreshMidiAssignable(entry);
}

void IViewControlled::RefreshMidiAssignable(ParamControllerEntry& entry)
{
    if (mOwner == nullptr)
        return;
    // The marking is made once, when the entry first has a controller, and then kept for the life
    // of the entry. Later changes of binding only refresh it, with null when the entry has lost
    // its controller.
    if (entry.mMidiAssignable == nullptr)
    {
        if (entry.mController == nullptr)
            return;
        entry.mMidiAssignable = std::make_unique<MidiAssignable>();
        entry.mMidiAssignable->Init(mGenerator != nullptr ? mGenerator->GetMidiAssignmentManager() : nullptr, mOwner,
                                    entry.mController.get());
        return;
    }
    entry.mMidiAssignable->RefreshAssignment(entry.mController.get());
}

// By entry index, and null rather than an exception: the widgets ask while they paint, for the
// entry they show, and an entry without controller has no marking to show.
MidiAssignable* IViewControlled::GetMidiAssignable(std::size_t index) const
{
    // The controller is tested as well as the index because an unbound entry may still own the
    // marking from its earlier binding, and that one must not be shown.
    if (index >= mControllers.size() || mControllers[index].mController == nullptr)
        return nullptr;
    return mControllers[index].mMidiAssignable.get();
}

bool IViewControlled::PaintMidiAssignOverlay(juce::Graphics& g,
                                             const std::function<void(juce::Graphics&)>& paintShape) const
{
    // The current entry's marking is preferred; without one, the first entry that has a marking
    // stands in. With the ids {kNoParam, 12} and no current entry, that is entry 1.
    const MidiAssignable* assignable =
        mCurrentIndex >= 0 ? GetMidiAssignable(static_cast<std::size_t>(mCurrentIndex)) : nullptr;
    for (std::size_t i = 0; assignable == nullptr && i < mControllers.size(); ++i)
        assignable = GetMidiAssignable(i);
    if (assignable == nullptr || mOwner == nullptr)
        return false;
    // Whatever PaintOverlay and paintShape change on g is undone on return, so the widget's later
    // painting is not affected.
    const juce::Graphics::ScopedSaveState keep(g);
    // The shape is filled, and true returned, only when PaintOverlay agrees; with an empty
    // paintShape the whole bounds of the owner are filled.
    if (!assignable->PaintOverlay(g))
        return false;
    if (paintShape)
        paintShape(g);
    else
        g.fillRect(mOwner->getLocalBounds());
    return true;
}

void IViewControlled::SetParamIdForIndex(std::size_t index, std::uint32_t paramId, bool notify)
{
    if (index < mControllers.size())
    {
        // Tested before the entry is touched, so an entry keeps its old binding when this throws.
        // Unbinding with kNoParam works without a generator.
        if (mGenerator == nullptr && paramId != kNoParam)
            throw CException("Init failed, ParameterController Generator is null for component " + OwnerName(""),
                             "DeclarativeUI/IViewControlled", __LINE__);
        BindEntry(mControllers[index], paramId);
    }
    // Brought up to date before the two reports below, so that their handlers read the right
    // mHasController.
    RecomputeHasController();
    if (notify)
    {
        OnParamMappingChanged(index, paramId);
        OnParamValueChanged(paramId);
    }
}

void IViewControlled::OffsetParamIds(int offset)
{
    OffsetParamIds([offset](std::size_t) { return offset; });
}

void IViewControlled::OffsetParamIds(const std::function<int(std::size_t)>& offsetOfIndex)
{
    for (std::size_t i = 0; i < mControllers.size(); ++i)
    {
        ParamControllerEntry& entry = mControllers[i];
        // An unbound entry stays unbound, and offsetOfIndex is not asked about it.
        if (entry.mParamId == kNoParam)
            continue;
        // A negative offset works through unsigned wrap-around: 20 with an offset of -5 gives 15.
        const std::uint32_t id = entry.mParamId + static_cast<std::uint32_t>(offsetOfIndex(i));
        if (mGenerator == nullptr && id != kNoParam)
            throw CException("Init failed, ParameterController Generator is null for component " + OwnerName(""),
                             "DeclarativeUI/IViewControlled", __LINE__);
        BindEntry(entry, id);
    }
    // Reported only after the loop, so no handler sees a list in which some ids are shifted and
    // others are not.
    RefreshAllParameters();
}

// Reports all the mappings in entry order, then the values in ascending order of id. For the ids
// {30, 10, 10}, the mappings go out for entries 0, 1 and 2, then the values for 10, 10 and 30: a
// shared id is reported once per entry.
void IViewControlled::RefreshAllParameters()
{
    std::vector<std::uint32_t> ids;
    ids.reserve(mControllers.size());
    for (std::size_t i = 0; i < mControllers.size(); ++i)
    {
        ids.push_back(mControllers[i].mParamId);
        if (mControllers[i].mParamId != kNoParam)
            OnParamMappingChanged(i, mControllers[i].mParamId);
    }
    // Sorts the copy, since the order of mControllers is what indices refer to. The value reports
    // also run over this copy and not over the entries.
    std::sort(ids.begin(), ids.end());
    for (const std::uint32_t id : ids)
        if (id != kNoParam)
            OnParamValueChanged(id);
}

void IViewControlled::CheckParamIsDiscrete(int paramId)
{
    IParameterController* controller = GetParameterController(paramId);
    // A count of zero is what marks a parameter as not discrete.
    if (controller->GetNbDiscreteValues() != 0)
        return;
    throw CException("IViewControlled - The parameter " + controller->GetName() + "(attached to " +
                         OwnerName("None") +
                         ") should be discrete but isn't, maybe you forgot to assign an item list for this parameter.",
                     "DeclarativeUI/IViewControlled", __LINE__);
}

void IViewControlled::CheckParamDiscreteCount(int paramId, int expectedCount)
{
    // Goes first so that a parameter with no discrete values gets the message about the item list
    // rather than one about a wrong count.
    CheckParamIsDiscrete(paramId);
    IParameterController* controller = GetParameterController(paramId);
    const int count = controller->GetNbDiscreteValues();
    if (count == expectedCount)
        return;
    throw CException("IViewControlled - The parameter " + controller->GetName() + "(attached to " +
                         OwnerName("None") + ") have " + std::to_string(count) +
                         " discrete values but this not match to the component nb values (" +
                         std::to_string(static_cast<unsigned>(expectedCount)) + ")",
                     "DeclarativeUI/IViewControlled", __LINE__);
}

// ---- names offered to the owner

bool IViewControlled::onSmartComponentSignalRegistered(SmartComponent* /*component*/, const std::string& name)
{
    if (mOwner == nullptr)
        return false;
    // A signal is made once: the owner's registry keeps the first entry it was given, so a
    // replacement would leave that entry pointing at a deleted signal.
    const auto make = [&]<class F>(std::unique_ptr<boost::signals2::signal<F>>& member) {
        if (member == nullptr)
            member = std::make_unique<boost::signals2::signal<F>>();
        // Asking for the same name again registers nothing new but still answers true. The
        // registry is given a plain pointer; the signal stays owned by the member.
        if (!mOwner->IsSignalRegistered(name))
            mOwner->RegisterSignal(name, SignatureOf<F>, member.get());
        return true;
    };
    if (name == "ParameterValueChanged")
        return make(mParamValueChangedSignal);
    if (name == "ParameterValueChangedWithParamId")
        return make(mParamValueChangedWithIdSignal);
    if (name == "DiscreteParameterValueChanged")
        return make(mDiscreteParamValueChangedSignal);
    return false;
}

bool IViewControlled::onSmartComponentSlotRegistered(SmartComponent* /*component*/, const std::string& name)
{
    if (mOwner == nullptr)
        return false;
    IViewControlled* self = this;
    // The std::function type is deduced from the lambda, so the parameter types written in each
    // lambda below fix the signature of its slot; changing one changes what the slot accepts.
    const auto slot = [&](auto function) {
        mOwner->CreateSlot(name, std::function(function));
        return true;
    };
    if (name == "SwitchParam")
        return slot([self](int index) { self->SwitchParam(index); });
    // The string argument is unused. One default, read from the controller that kCurrent resolves
    // to, is written to all notified parameters, whereas ResetAllParamsToDefault uses each
    // parameter's own.
    if (name == "ResetParam")
        return slot([self](const std::string&) { self->SetNotifiedParamsValue(true, self->GetParamDefaultValue(kCurrent)); });
    if (name == "SetParamValue")
        return slot([self](double value) { self->SetNotifiedParamsValue(true, static_cast<float>(value)); });
    // The flag is set on unbound entries too; they are passed over until they get a controller.
    // mCurrentIndex is left alone, here and in Parameter_NotifyFirst.
    if (name == "Parameter_NotifyAll")
        return slot([self]() {
            for (ParamControllerEntry& entry : self->mControllers)
                entry.mNotify = true;
        });
    if (name == "Parameter_NotifyFirst")
        return slot([self]() {
            for (ParamControllerEntry& entry : self->mControllers)
                entry.mNotify = false;
            // Takes the front entry whether bound or not, while CreateParameterControllers gives
            // the flag to the first bound one.
            if (!self->mControllers.empty())
                self->mControllers.front().mNotify = true;
        });
    if (name == "Parameter_NotifyIdx")
        return slot([self](int index, int on) { self->SetParamNotified(index, on); });
    if (name == "SetParamIdForIndex")
        return slot([self](int index, int id) {
            // A negative index turns into a very large std::size_t, which lies outside the list,
            // so no entry is rebound.
            self->SetParamIdForIndex(static_cast<std::size_t>(index), static_cast<std::uint32_t>(id), true);
        });
    // This slot and SelectControllerForAssignment differ only in the first argument, true here and
    // false there. Both go to every entry with a controller, whatever its notify flag.
    if (name == "UnselectControllerForAssignment")
        return slot([self]() {
            for (ParamControllerEntry& entry : self->mControllers)
                if (entry.mController != nullptr)
                    entry.mController->SelectForAssignment(true, true);
        });
    if (name == "SelectControllerForAssignment")
        return slot([self]() {
            for (ParamControllerEntry& entry : self->mControllers)
                if (entry.mController != nullptr)
                    entry.mController->SelectForAssignment(false, true);
        });
    // Tells the owner that the name is not one this binding provides.
    return false;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
