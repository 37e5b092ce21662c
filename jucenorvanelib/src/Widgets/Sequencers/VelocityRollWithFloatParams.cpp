/*
 * Draws a step roll and keeps one child slider per step and slot in line with the sequencer's
 * parameters. Create reads the counts and options from XML, then UpdateAfterChildrenLoading finds
 * the sliders by name and subscribes to them; until then the fader list is empty and the fader
 * methods do nothing. Parameter changes and layout both end in UpdateFader, which shows, sizes and
 * colours one slider. Mouse events on a slider come back through the listener methods, and Forward
 * replays them on the other selected sliders inside one undo transaction. Faders are indexed step
 * * slots + slot throughout.
 */
#include "Widgets/Sequencers/VelocityRollWithFloatParams.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Sliders/ISlider.h"

#include <CException.h>
#include <xml_tools.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kVelocityRollSource = "widgets/VelocityRollWithFloatParams";

int VelocityRollCount(const NodeAttributes& a, const char* name, int fallback)
{
    const double v = a.Number(name, fallback);
    return std::isfinite(v) && std::abs(v) < 2147483647.0 ? static_cast<int>(v) : -1;
}

// The fader feature's attributes; a slider without the feature has none of them.
bool SetFaderAttribute(DeclarativeUI::SmartComponent& fader, const char* name, const DeclarativeUI::AttributeValue& v)
{
    // The attribute is looked up by name at run time, so the result is false, with nothing
    // changed, on a slider that lacks it.
    const DeclarativeUI::AttributesMap::Attribute* entry = fader.GetAttributesMap().Find(name);
    if (entry == nullptr)
        return false;
    entry->setter(fader, v);
    return true;
}

} // namespace

// mIdx is computed from mSlots, so mSlots has to stay declared before it in the class. A negative
// slot count becomes 0 here, while Create refuses it outright.
VelocityRollWithFloatParams::VelocityRollWithFloatParams(const std::string& name,
                                                         const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                                         int steps, int slots, SOptions options)
    : PianoRoll(name, parameters, kRows, steps, options), ISmartComponentListener(name), mSlots(std::max(slots, 0)),
      mIdx(ParamsIdx::For(mSteps, mSlots))
{
    // Only the first nine roles are required. Parameters of later slots and steps may be unbound,
    // which is why ValueAt and IndexAt check the binding on each read.
    for (int role = 0; role < 9; ++role)
        if (!IsBound(role))
            throw CException("Velocity Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx",
                             kVelocityRollSource, __LINE__);
    mHasParam1 = mHasParam2 = true;
    mTrackLengthRole = mIdx.trackLength;
    mParam1Role = mIdx.firstPitch;
    // The grids are sized and given their defaults before Initialize runs.
    mLengths.Size(kRows, static_cast<std::uint32_t>(mSteps));
    mParam1Grid.Size(kRows, static_cast<std::uint32_t>(mSteps));
    mParam2Grid.Size(kRows, static_cast<std::uint32_t>(mSteps));
    std::fill(mParam1Grid.values.begin(), mParam1Grid.values.end(), 1.0f);
    std::fill(mParam2Grid.values.begin(), mParam2Grid.values.end(), 0.8f);
    Initialize();
}

VelocityRollWithFloatParams::~VelocityRollWithFloatParams()
{
    // Ends a move still in progress while the faders and the rest of this object are intact.
    // Entries are null for faders that were deleted first, so those are skipped.
    mFaderMove.reset();
    for (Sliders::ISlider* fader : mFaders)
        if (fader != nullptr)
            fader->RemoveListener(this);
}

std::unique_ptr<VelocityRollWithFloatParams> VelocityRollWithFloatParams::Create(const rapidxml::xml_node<>& node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    const int steps = VelocityRollCount(a, "steps-count", 64);
    const int slots = VelocityRollCount(a, "max-steps-per-column", 6);
    // Each slot is three parameters and a fader: the ceilings keep the lists as a description can
    // mean them.
    if (steps < 0 || steps > kMaxSteps || slots < 0 || slots > kRows)
        throw CException("Velocity Roll : steps-count must be 0.." + std::to_string(kMaxSteps)
                             + " and max-steps-per-column 0.." + std::to_string(kRows),
                         kVelocityRollSource, __LINE__);
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = PianoRollWithFloatParams::ExpectedNames(steps, slots);
    SOptions options;
    if (const rapidxml::xml_attribute<>* edit = node.first_attribute("edit"))
        options.edit = ParseXmlBool(edit->value(), name, "edit");
    auto roll = std::make_unique<VelocityRollWithFloatParams>(name, parameters, steps, slots, options);
    roll->ReadOptionsFromXML(node, shared);
    // Set after the options are read, so the slot count stands whatever the XML put into the
    // behaviour.
    roll->mBehaviour.maxStepsPerColumn = roll->mSlots;
    roll->LoadParameters();
    return roll;
}

bool VelocityRollWithFloatParams::RegisterSignalImpl(const std::string& name)
{
    if (name != "CurentNoteChanged")
        return PianoRoll::RegisterSignalImpl(name);
    // mNoteChanged stays null until this name has been registered.
    mNoteChanged = CreateSignal<void(int, int)>(name);
    return true;
}

bool VelocityRollWithFloatParams::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetEditedNote")
        return PianoRoll::RegisterSlotImpl(name);
    CreateSlot<void(int, int)>(name, [this](int step, int slot) {
        DeclarativeUI::GuiBorder::Run("VelocityRollWithFloatParams SetEditedNote", [&] {
            // The pair -1, -1 clears the selection. Any other pair is added to it, since
            // SelectFader does not deselect first.
            if (step == -1 && slot == -1)
                DeselectAllFaders();
            else
                SelectFader(step, slot);
        });
    });
    return true;
}

void VelocityRollWithFloatParams::UpdateAfterChildrenLoading()
{
    const std::size_t count = static_cast<std::size_t>(mSteps) * static_cast<std::size_t>(mSlots);
    mFaders.assign(count, nullptr);
    bool missing = false;
    for (int s = 0; s < mSteps; ++s)
        for (int i = 0; i < mSlots; ++i)
        {
            // With 6 slots, step 2 and slot 3 of a roll named Roll is the child Roll_Slider_S2_I3,
            // stored at index 15.
            const std::string child =
                getName().toStdString() + "_Slider_S" + std::to_string(s) + "_I" + std::to_string(i);
            // The cast gives null both for an absent child and for one that is not a slider, so
            // the two cases are reported alike.
            auto* fader = dynamic_cast<Sliders::ISlider*>(FindChild(child, true, 1));
            // The roll colours and outlines its faders: a slider without the fader feature cannot be one.
            if (fader == nullptr || fader->GetAttributesMap().Find("fader-color") == nullptr)
                missing = true;
            mFaders[static_cast<std::size_t>(s * mSlots + i)] = fader;
        }
    if (missing)
    {
        // The list is emptied before the throw and listeners are added only after the whole check,
        // so a failed load leaves no subscription behind and no partial list for GetFader to hand
        // out.
        mFaders.clear();
        throw CException("Missing sliders", kVelocityRollSource, __LINE__);
    }
    for (Sliders::ISlider* fader : mFaders)
        fader->AddListener(this);
    for (std::size_t k = 0; k < mFaders.size(); ++k)
        UpdateFader(static_cast<int>(k));
}

Sliders::ISlider* VelocityRollWithFloatParams::GetFader(int step, int slot) const
{
    if (step < 0 || step >= mSteps || slot < 0 || slot >= mSlots)
        return nullptr;
    // The range test above keeps a bad slot from landing on a neighbouring step, and the size test
    // below covers calls made before the faders are loaded.
    const std::size_t k = static_cast<std::size_t>(step * mSlots + slot);
    return k < mFaders.size() ? mFaders[k] : nullptr;
}

int VelocityRollWithFloatParams::FaderIndex(const DeclarativeUI::SmartComponent* component) const
{
    const auto it = std::find(mFaders.begin(), mFaders.end(), component);
    // Deleted faders leave null entries, so a null component could match one of them; it is
    // answered with -1 instead.
    return it == mFaders.end() || component == nullptr ? -1 : static_cast<int>(it - mFaders.begin());
}

float VelocityRollWithFloatParams::ValueAt(int position) const
{
    // An unbound parameter reads as 0, which UpdateFader takes as a step that does not play. The
    // cast only gives a const method access to the controller; nothing is written.
    return IsBound(position)
               ? const_cast<VelocityRollWithFloatParams*>(this)->GetParameterControllerAt(static_cast<std::size_t>(position))->GetValue()
               : 0.0f;
}

int VelocityRollWithFloatParams::IndexAt(int position) const
{
    return IsBound(position) ? const_cast<VelocityRollWithFloatParams*>(this)
                                   ->GetParameterControllerAt(static_cast<std::size_t>(position))
                                   ->GetDiscreteIndex()
                             : -1;
}

void VelocityRollWithFloatParams::UpdateFader(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mFaders.size() || mFaders[static_cast<std::size_t>(index)] == nullptr
        || mSlots == 0)
        return;
    Sliders::ISlider& fader = *mFaders[static_cast<std::size_t>(index)];
    const int step = index / mSlots;
    // An unbound pitch is no note.
    const int pitch = IndexAt(mIdx.firstPitch + index);
    // The step state belongs to the whole step, while pitch, length and velocity belong to the
    // slot. With 6 slots, index 14 is step 2, slot 2.
    if (pitch < 0 || pitch > 127 || ValueAt(mIdx.firstStepState + step) == 0.0f)
    {
        fader.setVisible(false);
        return;
    }
    fader.setVisible(true);
    SetFaderAttribute(fader, "fader-color", GetVelocityColour(ValueAt(mIdx.firstVelocity + index)));
    // The length parameter is a zero-based index, so index 0 is one unit, and an unbound length
    // (-1) is also drawn as one. A unit is half a step wide: at 640 pixels and 64 steps, index 0
    // gives 5 pixels and index 3 gives 20.
    const int d = std::max(IndexAt(mIdx.firstLength + index), 0);
    const double width = static_cast<double>(getWidth()) * 0.5 * static_cast<double>(d + 1) / std::max(mSteps, 1);
    fader.SetWidth(static_cast<int>(std::trunc(width)));
}

void VelocityRollWithFloatParams::LayoutChildren()
{
    PianoRoll::LayoutChildren();
    // Fader widths derive from the width of the roll, so each layout has to recompute them.
    for (std::size_t k = 0; k < mFaders.size(); ++k)
        UpdateFader(static_cast<int>(k));
}

void VelocityRollWithFloatParams::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("VelocityRollWithFloatParams::OnParamValueChanged", [&] {
        const int b = GetParamIdxFromId(paramId);
        if (b < 0)
            return;
        // Size of one per-slot parameter list. The branches below go by position, so their order
        // matters: the step states must be caught before the final branch treats the position as a
        // slot parameter.
        const int l = mSteps * mSlots;
        if (b <= mIdx.positionInStep)
            PianoRoll::OnParamValueChanged(paramId);
        else if (b == mIdx.onOff)
            mOn = GetParameterControllerAt(static_cast<std::size_t>(b))->GetValue() >= 0.5f;
        else if (b == mIdx.trackLength)
            ReadTrackLength(*GetParameterControllerAt(static_cast<std::size_t>(b)));
        else if (b >= mIdx.firstStepState)
            // Every fader of the step: one refreshed alone would leave its neighbours showing notes
            // of a step that no longer plays, or hiding those of one that plays again.
            for (int i = 0; i < mSlots; ++i)
                UpdateFader((b - mIdx.firstStepState) * mSlots + i);
        else
            UpdateFader((b - mIdx.firstPitch) % std::max(l, 1));
        repaint();
    });
}

// The notes are the piano roll's to write: the lane writes only the track length.
void VelocityRollWithFloatParams::CommitToParameters()
{
    WriteTrackLength();
}

juce::Colour VelocityRollWithFloatParams::GetVelocityColour(float velocity) const
{
    // Uses the per-note roll's own colour function, so a velocity has the same colour rule in both
    // widgets.
    return PianoRollWithFloatParams::VelocityColour(mLook.steps, velocity);
}

void VelocityRollWithFloatParams::DeselectAllFaders()
{
    for (const auto& [step, slot] : mSelected)
        if (Sliders::ISlider* fader = GetFader(step, slot))
        {
            SetFaderAttribute(*fader, "fader-border-thickness", 0.0f);
            fader->repaint();
        }
    mSelected.clear();
}

void VelocityRollWithFloatParams::SelectFader(int step, int slot)
{
    Sliders::ISlider* fader = GetFader(step, slot);
    if (fader == nullptr)
        return;
    SetFaderAttribute(*fader, "fader-border-color", mLook.editedNote);
    SetFaderAttribute(*fader, "fader-border-thickness", 2.0f);
    // Brings the fader above its siblings, so its outline is not covered where faders overlap,
    // without taking keyboard focus.
    fader->toFront(false);
    mSelected.emplace_back(step, slot);
}

void VelocityRollWithFloatParams::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("VelocityRollWithFloatParams::onSmartComponentClicked", [&] {
        const int k = FaderIndex(component);
        if (k < 0 || mSlots == 0)
            return;
        const std::pair<int, int> pair{k / mSlots, k % mSlots};
        // A click on a fader that is already selected changes nothing, so a selection of several
        // survives being clicked.
        if (std::find(mSelected.begin(), mSelected.end(), pair) != mSelected.end())
            return;
        // Listeners hear a deselection first and then the new note. The local selection is rebuilt
        // after both signals, so even if one of them leads back into SetEditedNote, exactly the
        // clicked fader ends up selected.
        SignalSlotOwner::Emit("VelocityRollWithFloatParams CurentNoteChanged", mNoteChanged, -1, -1);
        SignalSlotOwner::Emit("VelocityRollWithFloatParams CurentNoteChanged", mNoteChanged, pair.first, pair.second);
        DeselectAllFaders();
        SelectFader(pair.first, pair.second);
    });
}

void VelocityRollWithFloatParams::Forward(const DeclarativeUI::SmartComponent* pressed, const juce::MouseEvent& e,
                                          int kind)
{
    // The replayed events can make the target faders notify this listener again; the flag stops
    // those notifications from being forwarded in turn.
    if (mForwarding)
        return;
    mForwarding = true;
    std::size_t n = 0;
    for (const auto& [step, slot] : mSelected)
    {
        Sliders::ISlider* fader = GetFader(step, slot);
        if (fader == nullptr || fader == pressed)
            continue;
        if (kind == 0)
        {
            const DeclarativeUI::IParameterController* c = fader->ControllerOf(-1);
            const float v = c == nullptr ? 0.0f : c->GetValue();
            // Each fader's drag starts at the centre of its own thumb, not at the pointer, so it
            // moves from its current value. On a reversed fader a value of 0.8 sits at 0.2.
            mStartPoints.push_back(fader->GetThumbBounds(fader->IsReversed() ? 1.0f - v : v, 2.0f).getCentre());
        }
        // Start points are matched by order: the nth selected fader other than the pressed one
        // uses the nth point. The selection must therefore stay the same from press to release,
        // and a drag with no recorded press sends nothing.
        if (n >= mStartPoints.size())
            break;
        const juce::Point<float> start = mStartPoints[n++];
        // The pointer's offset since the press is added to the fader's own start. Pressed at y 50
        // and now at y 30, a thumb that started at y 40 is sent y 20.
        const juce::Point<float> at =
            kind == 0 ? start : (start + (e.position - e.mouseDownPosition)).roundToInt().toFloat();
        const juce::MouseEvent forwarded(e.source, at, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                                         fader, fader, e.eventTime, start, e.mouseDownTime, e.getNumberOfClicks(),
                                         false);
        if (kind == 0)
            fader->mouseDown(forwarded);
        else if (kind == 1)
            fader->mouseDrag(forwarded);
        else
            fader->mouseUp(forwarded);
    }
    mForwarding = false;
}

// The faders moved together are one undo step: it opens with the press and closes with the release.
void VelocityRollWithFloatParams::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                                            const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityRollWithFloatParams::onSmartComponentMouseDown", [&] {
        // A forwarded press that comes back here must not clear the start points being collected
        // or open a second transaction.
        if (mForwarding || dynamic_cast<Sliders::ISlider*>(component) == nullptr)
            return;
        mStartPoints.clear();
        // The transaction is opened before the press is forwarded, so changes made by the other
        // faders on mouse down fall inside it.
        mFaderMove = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, "Edit Velocities");
        Forward(component, e, 0);
    });
}

void VelocityRollWithFloatParams::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                                            const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityRollWithFloatParams::onSmartComponentMouseDrag",
                                  [&] { Forward(component, e, 1); });
}

void VelocityRollWithFloatParams::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VelocityRollWithFloatParams::onSmartComponentMouseUp", [&] {
        // Without this test the first forwarded release to come back would close the transaction
        // while other faders still await theirs.
        if (mForwarding)
            return;
        Forward(component, e, 2);
        mFaderMove.reset();
    });
}

void VelocityRollWithFloatParams::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (const int k = FaderIndex(component); k >= 0)
        mFaders[static_cast<std::size_t>(k)] = nullptr;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
