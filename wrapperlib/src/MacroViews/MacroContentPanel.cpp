// The macro panel's linking to its children, and what it shows of the edited macro.
#include "MacroViews/MacroContentPanel.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Macros/ParamMappingMgr.h"
#include "MacroViews/ParamSelector.h"
#include "Params/ParamChangeOrigin.h"
#include "Widgets/Button.h"
#include "Widgets/ISlider.h"
#include "Widgets/TextBoxControlled.h"

#include "CException.h"
#include "CLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::DeclarativeUI::IViewControlled;
using JuceNorvaneLib::DeclarativeUI::SmartComponent;
using JuceNorvaneLib::DeclarativeUI::SShared;
using JuceNorvaneLib::Widgets::Button;
using JuceNorvaneLib::Widgets::ISlider;
using JuceNorvaneLib::Widgets::TextBoxControlled;

namespace {

// Index, in slot 0, of the reserved parameter that carries a pair of 32-bit integers as raw bytes:
// a destination id, then a changed flag. WriteAssignedParamChange and ClearAssignedParamChange
// must keep the same layout.
constexpr std::int32_t kMacroAssignedParamIdChanged = 16;

// Null comes back for a null parent, for a missing child and for a child of another type. Callers
// therefore need one check, and a wrongly typed child counts as absent.
template <class T>
T* MacroPanelChildAs(const SmartComponent* parent, const std::string& name, bool recursive)
{
    return parent == nullptr ? nullptr : dynamic_cast<T*>(parent->FindChild(name, recursive));
}

// Searches the shared name table instead of one component's children, so it reaches controls that
// lie outside the panel.
template <class T>
T* MacroPanelComponentAs(const SShared& shared, const std::string& name)
{
    const auto it = shared.mComponents.find(name);
    return it == shared.mComponents.end() ? nullptr : dynamic_cast<T*>(it->second);
}

// Does not return, so callers use the pointer right after their null check. The line is the
// caller's, which tells apart the refusals in LinkRows and InitAfterAllGUILoaded.
[[noreturn]] void MacroPanelRefuse(const std::string& member, int line)
{
    throw CException("Error in MacroContentPanel " + member, "wrapperlib/src/MacroViews/MacroContentPanel", line);
}

// Binds the slider's index 0. A null slider is skipped because the toolbar's controls are
// optional.
void BindMacroPanelControl(ISlider* slider, std::int32_t id)
{
    if (slider != nullptr)
        slider->GetSliderBinding().SetParamIdForIndex(0, std::uint32_t(id), true);
}

void EnableMacroPanelControl(ISlider* slider, bool on)
{
    if (slider != nullptr)
        slider->GetSliderComponent().setEnabled(on);
}

} // namespace

// Presses on the rows' curve editors and on everything inside them: a listener of its own, so
// that the panel's own mouse handling (its signals, its listeners) sees only presses on the panel.
class MacroContentPanel::CurvePressListener final : public juce::MouseListener
{
public:
    explicit CurvePressListener(MacroContentPanel& panel) : mPanel(panel) {}
    void mouseDown(const juce::MouseEvent& e) override { mPanel.OnCurvePress(e, true); }
    void mouseUp(const juce::MouseEvent& e) override { mPanel.OnCurvePress(e, false); }

private:
    // The panel owns this listener, so the reference stays valid for the listener's whole life.
    // The watched editors know the listener only by address, which is why the panel must call
    // UnwatchCurves before it lets go of it.
    MacroContentPanel& mPanel;
};

MacroContentPanel::MacroContentPanel(const std::string& name, ParamMappingMgr& manager,
                                     JuceNorvaneLib::IPresetManager* presets)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mMappingMgr(manager), mPresets(presets),
      mCurvePresses(std::make_unique<CurvePressListener>(*this))
{
    setWantsKeyboardFocus(true);
    mOpenMacroPanel = CreateSignal<void()>("OpenMacroPanel");
    mCloseMacroPanel = CreateSignal<void()>("CloseMacroPanel");
    mOpenEditViewPanel = CreateSignal<void(int)>("OpenEditViewPanel");
    // The refresh has to follow: LeaveAssignMode resets the stored target to -1, but a row button
    // that was lit as the target goes dark only when ShowRow runs again.
    CreateSlot<void()>("QuitAssignMode", [this] {
        LeaveAssignMode();
        Refresh();
    });
    mMappingMgr.mMacroPanel = this;
}

MacroContentPanel::~MacroContentPanel()
{
    // Clears only this panel's own registration. If another panel has registered with the same
    // manager since, that one stays in place.
    if (mMappingMgr.mMacroPanel == this)
        mMappingMgr.mMacroPanel = nullptr;
    EndCurveGesture();
    // Must come before the rows are cleared, since the watched editors are found through them.
    UnwatchCurves();
    for (const DestinationRow& row : mDestinationRows)
        if (row.mButton != nullptr)
            row.mButton->RemoveListener(this);
    if (mAddDestination != nullptr)
        mAddDestination->RemoveListener(this);
    mDestinationRows.clear();
    mToolbarMacros.clear();
}

// Drops the links of an earlier run before making new ones, as the rows hold plain pointers. A
// context of another type, or no edited macro, ends the linking quietly with empty lists; a
// required child that is missing throws.
void MacroContentPanel::InitAfterAllGUILoaded(const JuceNorvaneLib::DeclarativeUI::ISharedContext& context)
{
    EndCurveGesture();
    UnwatchCurves();
    mDestinationRows.clear();
    mToolbarMacros.clear();
    mSelectedRow = -1;
    const auto* shared = dynamic_cast<const SShared*>(&context);
    MappingGroup group;
    if (shared == nullptr || !mMappingMgr.GetEditedMacroGroup(group))
        return;
    // The number of rows is fixed here from the group's mapped parameters. A group read later may
    // have a different number of sources, which RowCount allows for.
    LinkRows(*shared, group.mMappedParamIds.size());
    const auto parent = shared->mComponents.find("macroPanel");
    if (parent == shared->mComponents.end() || parent->second == nullptr)
        MacroPanelRefuse("parent", __LINE__);
    LinkToolbar(*shared, *parent->second);
    mAddDestination = MacroPanelChildAs<Button>(parent->second, "Panel Macro Add Destination", true);
    if (mAddDestination == nullptr)
        MacroPanelRefuse("mAddDestination", __LINE__);
    mAddDestination->AddListener(this);
    // Runs while a first linking still has mChildrenLinked false, so the Refresh at its end
    // returns at once even if the panel is already showing.
    UpdateToolbarEnablement();
    // Set last, so that a throw during a first linking leaves the panel inert instead of half
    // linked.
    mChildrenLinked = true;
}

void MacroContentPanel::LinkRows(const SShared& /*shared*/, std::size_t count)
{
    for (std::size_t n = 1; n <= count; ++n)
    {
        const std::string number = std::to_string(n);
        DestinationRow row;
        row.mButton = MacroPanelChildAs<Button>(this, "Macro Container " + number, false);
        if (row.mButton == nullptr)
            MacroPanelRefuse("mButton", __LINE__);
        row.mMinSlider = MacroPanelChildAs<ISlider>(row.mButton, "Macro Min " + number + " Knob", false);
        if (row.mMinSlider == nullptr)
            MacroPanelRefuse("mMinSlider", __LINE__);
        row.mMaxSlider = MacroPanelChildAs<ISlider>(row.mButton, "Macro Max " + number + " Knob", false);
        if (row.mMaxSlider == nullptr)
            MacroPanelRefuse("mMaxSlider", __LINE__);
        row.mMacroViewSlider = MacroPanelChildAs<ISlider>(this, "Macro Envelope " + number + " Macro View", true);
        if (row.mMacroViewSlider == nullptr)
            MacroPanelRefuse("mMacroViewSlider", __LINE__);
        // Unlike the four controls above, a missing editor is accepted; BindRow and UnwatchCurves
        // check for it.
        row.mMacroEnv = MacroPanelChildAs<IViewControlled>(this, "Macro Envelope " + number + " Editor", true);
        if (auto* view = dynamic_cast<juce::Component*>(row.mMacroEnv))
        {
            // Kept as a safe pointer, which turns null when the component is deleted, so
            // UnwatchCurves can tell whether there is still an editor to detach from.
            row.mMacroEnvView = view;
            // The true asks for events of nested children too; without it, presses on components
            // inside the editor would not reach the listener.
            view->addMouseListener(mCurvePresses.get(), true);
        }
        row.mButton->AddListener(this);
        mDestinationRows.push_back(row);
    }
}

void MacroContentPanel::LinkToolbar(const SShared& shared, const SmartComponent& macroPanel)
{
    // The count comes from page 0, and the same controls serve the other pages once BindToolbar
    // rebinds them. An entry is added even when all its pointers are null, so that entry i keeps
    // standing for macro i + 1.
    for (std::size_t i = 1; i <= mMappingMgr.mPages[0].mMacroParamIds.size(); ++i)
    {
        const std::string number = std::to_string(i);
        MacroToolbarEntry entry;
        entry.mMacroKnob = MacroPanelChildAs<ISlider>(&macroPanel, "Macro " + number + " Knob", true);
        entry.mNameBox = MacroPanelChildAs<TextBoxControlled>(&macroPanel, "Macro " + number + " Name", true);
        entry.mTab = MacroPanelChildAs<ParamSelector>(&macroPanel, "Macro Select " + number, true);
        entry.mToolbarSlider = MacroPanelComponentAs<ISlider>(shared, "Toolbar_Macros " + number + " Slider");
        entry.mInfoKnob = MacroPanelComponentAs<ISlider>(shared, "Info Macro " + number + " Knob");
        mToolbarMacros.push_back(entry);
    }
}

// ---- what the panel shows

bool MacroContentPanel::UsesPartPrefix() const
{
    // Without a preset manager or a current preset the answer is false. The view is read here and
    // not kept, since the bridge rebuilds it on each request. Both parts must hold a nonzero
    // instrument: with part 1 set and part 2 at 0, names stay without a prefix.
    const MappingPresetView* preset =
        mMappingMgr.mPresetManager != nullptr ? mMappingMgr.mPresetManager->GetCurrentPreset() : nullptr;
    return preset != nullptr && preset->mMultiState == 1 &&
           (preset->mMainInstrument == 60 || preset->mMainInstrument == 1) && preset->mPart1Instrument != 0 &&
           preset->mPart2Instrument != 0;
}

// The target id is stored as a float, with -1 for none; a controller that reserves no such
// parameter gives -1 as well. A stored 41.0 reads as 41.
std::int32_t MacroContentPanel::ReadAssignTarget() const
{
    IMappingController& controller = *mMappingMgr.mController;
    const auto id = controller.GetReservedInternalParamId(ParamMappingMgr::kCurrentMapAssignTarget, 0);
    if (!id)
        return -1;
    const float value = controller.GetParamFloatValue(*id);
    return value == -1.0f ? -1 : std::int32_t(std::trunc(value));
}

void MacroContentPanel::WriteAssignTarget(float target)
{
    IMappingController& controller = *mMappingMgr.mController;
    if (const auto id = controller.GetReservedInternalParamId(ParamMappingMgr::kCurrentMapAssignTarget, 0))
    {
        // SetParamValue takes a non-const reference, so the value needs a named object.
        ParamValue value(target);
        controller.SetParamValue(kOriginInternal, *id, value);
    }
}

void MacroContentPanel::WriteAssignedParamChange(std::int32_t destination, std::int32_t changed)
{
    IMappingController& controller = *mMappingMgr.mController;
    const auto id = controller.GetReservedInternalParamId(kMacroAssignedParamIdChanged, 0);
    if (!id)
        return;
    // Bytes 0 to 3 hold the destination and 4 to 7 the flag, in the machine's own byte order.
    // Destination 258 with flag 1 on a little-endian machine gives 02 01 00 00 01 00 00 00.
    std::array<char, 8> bytes{};
    std::memcpy(bytes.data(), &destination, 4);
    std::memcpy(bytes.data() + 4, &changed, 4);
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    controller.SetParamValue(kOriginInternal, *id, value);
}

void MacroContentPanel::ClearAssignedParamChange(IMappingController& controller)
{
    const auto id = controller.GetReservedInternalParamId(kMacroAssignedParamIdChanged, 0);
    if (!id)
        return;
    // The zero fill supplies the second integer: only the destination is written, so the pair
    // reads -1, 0.
    std::array<char, 8> bytes{};
    const std::int32_t none = -1;
    std::memcpy(bytes.data(), &none, 4);
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    controller.SetParamValue(kOriginInternal, *id, value);
}

// Needs r below the number of sources, which both callers ensure by looping up to RowCount. It
// changes only which parameters the controls follow; text, visibility and toggle state are left to
// ShowRow.
void MacroContentPanel::BindRow(const DestinationRow& row, const MappingGroup& group, std::size_t r)
{
    BindMacroPanelControl(row.mMinSlider, MappingGroup::IdAt(group.mMinParamIds, r));
    BindMacroPanelControl(row.mMaxSlider, MappingGroup::IdAt(group.mMaxParamIds, r));
    BindMacroPanelControl(row.mMacroViewSlider, std::int32_t(group.mSourceIds[r]));
    if (row.mMacroEnv == nullptr)
        return;
    // A curve list shorter than the rows leaves the editor as it is: binding would read past it.
    if (r >= group.mCurves.size())
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "MacroContentPanel: no curve for row ", r + 1);
        return;
    }
    const MappingCurve& curve = group.mCurves[r];
    // X and y ids alternate, and the last active point's id follows them. Three points fill
    // indices 0 to 5 and put that id at 6. The refresh comes after the final binding so that it
    // works from the complete set.
    for (std::size_t j = 0; j < curve.mXPointIds.size() && j < curve.mYPointIds.size(); ++j)
    {
        row.mMacroEnv->SetParamIdForIndex(2 * j, std::uint32_t(curve.mXPointIds[j]), false);
        row.mMacroEnv->SetParamIdForIndex(2 * j + 1, std::uint32_t(curve.mYPointIds[j]), false);
    }
    row.mMacroEnv->SetParamIdForIndex(2 * curve.mXPointIds.size(), std::uint32_t(curve.mLastActivePointId), false);
    row.mMacroEnv->RefreshAllParameters();
}

bool MacroContentPanel::ShowRow(const DestinationRow& row, const MappingGroup& group, std::size_t r,
                                std::int32_t target, bool partPrefix)
{
    std::int32_t d = -1;
    std::string name;
    // A failed lookup resets d, whatever it may have written there, so everything below can rely
    // on -1 meaning no destination.
    if (!mMappingMgr.GetMappedDestination(group.mSourceIds[r], d, r))
        d = -1;
    if (d != -1)
        name = mMappingMgr.GetMappingDisplayName(d, false);
    std::string prefix;
    // The internal bit is masked off before dividing, so an internal id lands in the same slot as
    // its plain counterpart: kParamIdsPerSlot + 5 gives slot 1 with or without the bit. The value
    // -1 is handled apart, as its unsigned form would divide to a meaningless slot.
    const std::uint32_t slot = d == -1 ? 0 : (std::uint32_t(d) & ~kInternalParamBit) / kParamIdsPerSlot;
    if (d != -1 && slot >= 1 && slot <= 2)
    {
        const ParameterDescriptor& descriptor = mMappingMgr.mController->GetParamDescriptor(ParamId(d));
        if (descriptor.nb_mapping >= 2)
        {
            // A destination that is itself a macro of that slot shows the macro's own name. If the
            // id is not among the page's macros, or the name is empty, the display name found
            // above stays.
            const MappingPage& page = mMappingMgr.mPages[slot];
            const auto at = std::find(page.mMacroParamIds.begin(), page.mMacroParamIds.end(), d);
            const auto k = std::size_t(at - page.mMacroParamIds.begin());
            if (at != page.mMacroParamIds.end() && k < page.mMacroNames.size() && !page.mMacroNames[k].empty())
                name = page.mMacroNames[k];
        }
        // In slot 2 the name "Cutoff" becomes "P2 Cutoff".
        if (partPrefix)
            prefix = "P" + std::to_string(slot) + " ";
    }
    row.mButton->SetText(prefix + name);
    row.mButton->repaint();
    // Visibility follows the name without the prefix; otherwise an unnamed destination would leave
    // a button reading just "P1 ".
    row.mButton->setVisible(!name.empty());
    row.mButton->SetToggleState(!name.empty() && target != -1 && target == d);
    // Every row writes to the same parameter, so after a refresh it holds the last row's
    // destination. Refresh clears it first, so it stays at -1 when no row has one.
    if (d != -1)
        WriteAssignedParamChange(d, 1);
    return !name.empty();
}

void MacroContentPanel::Refresh()
{
    // Before linking there are no rows to fill, and mEditingMappings holds refreshes off while it
    // is set.
    if (!mChildrenLinked || mEditingMappings)
        return;
    mSelectedRow = -1;
    const bool partPrefix = UsesPartPrefix();
    ClearAssignedParamChange(*mMappingMgr.mController);
    MappingGroup group;
    if (!mMappingMgr.GetEditedMacroGroupOfCurrentPage(group))
    {
        // With no group on the current page the rows are hidden and the toolbar keeps its present
        // bindings.
        for (const DestinationRow& row : mDestinationRows)
            row.mButton->setVisible(false);
        return;
    }
    if (mMappingMgr.mCurrentPage != 0 && mMappingMgr.mEditedPart == 0)
        mMappingMgr.SetAssignMode(false);
    // Read once, so that all rows are compared with the same target.
    const std::int32_t target = ReadAssignTarget();
    const std::size_t m = RowCount(group);
    bool anyDestination = false;
    if (m > 0)
    {
        mMappingMgr.SelectSource(group.mSourceIds[0], true);
        for (std::size_t r = 0; r < m; ++r)
        {
            BindRow(mDestinationRows[r], group, r);
            // ShowRow must stand left of the ||. The other way round, the first row with a
            // destination would short-circuit the call and the later rows would never be updated.
            anyDestination = ShowRow(mDestinationRows[r], group, r, target, partPrefix) || anyDestination;
        }
    }
    BindToolbar(anyDestination);
}

// Turns the parameter's 0 to 1 value into a zero-based macro index. With 8 steps, 0.5 gives 4,
// while 1.0 gives 8 and is clamped to 7. Without steps the first macro is taken, and without the
// parameter the result is -1.
std::int32_t MacroContentPanel::EditedToolbarEntry() const
{
    IMappingController& controller = *mMappingMgr.mController;
    const auto id = controller.GetReservedInternalParamId(ParamMappingMgr::kMacroEdited, 0);
    if (!id)
        return -1;
    const std::uint32_t steps = controller.GetParamValueCount(*id);
    if (steps == 0)
        return 0;
    const float v = controller.GetParamFloatValue(*id);
    const auto index = std::int64_t(std::floor(double(v) * double(steps)));
    return std::int32_t(std::clamp<std::int64_t>(index, 0, std::int64_t(steps) - 1));
}

void MacroContentPanel::BindToolbar(bool anyDestination)
{
    if (mMappingMgr.mCurrentPage > 2)
        return;
    // The guard above keeps the index within pages 0 to 2. The bindings follow the current page,
    // so the same knobs and name boxes show another page's macros after a refresh.
    const MappingPage& page = mMappingMgr.mPages[mMappingMgr.mCurrentPage];
    for (std::size_t i = 0; i < mToolbarMacros.size() && i < page.mMacroParamIds.size(); ++i)
    {
        BindMacroPanelControl(mToolbarMacros[i].mMacroKnob, page.mMacroParamIds[i]);
        if (mToolbarMacros[i].mNameBox != nullptr && i < page.mMacroNameParamIds.size())
            mToolbarMacros[i].mNameBox->SetParamIdForIndex(0, std::uint32_t(page.mMacroNameParamIds[i]), true);
    }
    // An index of -1 matches no entry, so the loop clears all tab marks before the early return.
    const std::int32_t edited = EditedToolbarEntry();
    for (std::size_t i = 0; i < mToolbarMacros.size(); ++i)
        if (mToolbarMacros[i].mTab != nullptr)
            mToolbarMacros[i].mTab->SetEditedMark(std::int32_t(i) == edited);
    if (edited < 0 || std::size_t(edited) >= mToolbarMacros.size())
        return;
    // Only the edited macro's pair is set from the rows just shown; the other entries keep the
    // state UpdateToolbarEnablement gave them.
    EnableMacroPanelControl(mToolbarMacros[std::size_t(edited)].mToolbarSlider, anyDestination);
    EnableMacroPanelControl(mToolbarMacros[std::size_t(edited)].mInfoKnob, anyDestination);
}

void MacroContentPanel::UpdateToolbarEnablement()
{
    const std::uint32_t p = mMappingMgr.mCurrentPage;
    if (p > 2)
        return;
    IMappingController& controller = *mMappingMgr.mController;
    // Without the learn switch the toolbar follows its destinations alone.
    const auto midiAssign = controller.GetReservedVstParamId(ParamMappingMgr::kMidiAssign, 0);
    const bool learning = midiAssign && controller.GetParamFloatValue(*midiAssign) > 0.0f;
    const MappingPage& page = mMappingMgr.mPages[p];
    for (std::size_t i = 0; i < mToolbarMacros.size(); ++i)
    {
        bool hasDestination = false;
        // An entry beyond the page's macros, or one without a group, has no destination and is
        // enabled only while learning.
        if (i < page.mMacroParamIds.size())
            if (const MappingGroup* group = mMappingMgr.FindMacroGroup(page, i))
                for (const std::int32_t mapped : group->mMappedParamIds)
                    if (mapped != -1 && controller.HasParam(ParamId(mapped)))
                    {
                        const ParamValue& value = controller.GetParamValue(ParamId(mapped));
                        // The destination id sits in the first four bytes of a data value. A
                        // float, or data shorter than four bytes, leaves -1 and counts as empty;
                        // one filled mapping is enough to enable the entry.
                        std::int32_t stored = -1;
                        if (!value.IsFloat() && value.GetLength() >= 4)
                            std::memcpy(&stored, value.GetData(), 4);
                        hasDestination = hasDestination || stored != -1;
                    }
        EnableMacroPanelControl(mToolbarMacros[i].mToolbarSlider, hasDestination || learning);
        EnableMacroPanelControl(mToolbarMacros[i].mInfoKnob, hasDestination || learning);
    }
    if (isShowing())
        Refresh();
}

void MacroContentPanel::RebindSlotControls(std::uint32_t slot)
{
    // Slot 0, and a slot that is not the current page, need no rebinding here. No link check is
    // needed: before linking both lists are empty and the loops do nothing.
    if (slot == 0 || slot != mMappingMgr.mCurrentPage)
        return;
    MappingGroup group;
    if (mMappingMgr.GetEditedMacroGroup(group))
        for (std::size_t r = 0; r < RowCount(group); ++r)
            BindRow(mDestinationRows[r], group, r);
    const MappingPage& page = mMappingMgr.mPages[0];
    for (std::size_t i = 0; i < mToolbarMacros.size() && i < page.mMacroParamIds.size(); ++i)
    {
        BindMacroPanelControl(mToolbarMacros[i].mMacroKnob, page.mMacroParamIds[i]);
        if (mToolbarMacros[i].mNameBox != nullptr && i < page.mMacroNameParamIds.size())
            mToolbarMacros[i].mNameBox->SetParamIdForIndex(0, std::uint32_t(page.mMacroNameParamIds[i]), true);
    }
}

void MacroContentPanel::RepaintAddDestination()
{
    if (mAddDestination != nullptr)
        mAddDestination->repaint();
}

// Also works before linking, when there is no button. The rows are not redrawn, so a caller that
// stays visible must refresh afterwards, as QuitAssignMode does.
void MacroContentPanel::LeaveAssignMode()
{
    if (mAddDestination != nullptr && mAddDestination->GetToggleState())
        mAddDestination->SetToggleState(false);
    mMappingMgr.SetAssignMode(false);
    WriteAssignTarget(-1.0f);
    ClearAssignedParamChange(*mMappingMgr.mController);
}

void MacroContentPanel::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    JuceNorvaneLib::DeclarativeUI::GuiBorder::Run("MacroContentPanel::OnShowingChanged", [&] {
        if (showing)
        {
            Refresh();
            return;
        }
        // A curve hidden under the pointer gets no release.
        EndCurveGesture();
        // Otherwise the mode would outlive the panel's visibility, and the next control touched
        // would still become a destination.
        LeaveAssignMode();
    });
}

// Detaches the listener but leaves the rows in place. Callers that clear the list must do so
// afterwards.
void MacroContentPanel::UnwatchCurves()
{
    for (const DestinationRow& row : mDestinationRows)
        if (row.mMacroEnvView != nullptr)
            row.mMacroEnvView->removeMouseListener(mCurvePresses.get());
}

// One deleted component unlinks everything, because a row's knobs are children of its button and
// the plain pointers to them could dangle. mAddDestination is kept if it is not the one deleted,
// so the destructor can still take the listener off it. Refresh then does nothing until
// InitAfterAllGUILoaded links again.
void MacroContentPanel::onSmartComponentDeleted(SmartComponent* component)
{
    EndCurveGesture();
    UnwatchCurves();
    if (component == mAddDestination)
        mAddDestination = nullptr;
    mDestinationRows.clear();
    mToolbarMacros.clear();
    mSelectedRow = -1;
    mChildrenLinked = false;
}

// The signal is created in the constructor, so emitting does not depend on the children being
// linked.
void MacroContentPanel::EmitOpenMacroPanel()
{
    Emit("MacroContentPanel::OpenMacroPanel", mOpenMacroPanel);
}

void MacroContentPanel::EmitCloseMacroPanel()
{
    Emit("MacroContentPanel::CloseMacroPanel", mCloseMacroPanel);
}

void MacroContentPanel::EmitOpenEditViewPanel(std::int32_t page)
{
    Emit("MacroContentPanel::OpenEditViewPanel", mOpenEditViewPanel, int(page));
}

// The smaller count keeps r valid for both lists: 8 linked rows and 10 sources give 8, and an
// unlinked panel gives 0.
std::size_t MacroContentPanel::RowCount(const MappingGroup& group) const
{
    return std::min(group.mSourceIds.size(), mDestinationRows.size());
}

} // namespace Norvane::WrapperLib
