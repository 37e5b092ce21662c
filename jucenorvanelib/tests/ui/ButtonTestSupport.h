/*
 * Lets a test send mouse events straight to a component and then see what the component asked of
 * its parameter controllers. CountingStore wraps each controller made by its plain store in a
 * CountingController. Value reads and writes go through to the wrapped controller, while the begin
 * and end of an edit and the presses for assignment stop at the wrapper and are noted in the
 * store's EditLog. The controllers of one store share that log, so its counts are totals for the
 * store, and the store must outlive them.
 */
#pragma once

// What the button tests share: mouse events at a point with given buttons, and a parameter store
// whose controllers count begun and ended edits and take presses for MIDI assignment only when
// told to (the plain test store takes every one).

#include "DeclarativeUI/SmartComponent.h"
#include "ParamBindingTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ButtonTest {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// The component is both the event's target and its originator, so the point is in its own
// coordinates. The press position equals the current one and the dragged flag is false, so the
// event reads as a single click without movement.
inline juce::MouseEvent MouseAt(juce::Component& c, juce::Point<float> at,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

// Calls the two handlers directly, past JUCE's own dispatch, so the component needs no window. The
// release carries the same button modifiers as the press, as JUCE's own release events do.
inline void Click(juce::Component& c, juce::Point<float> at = {2.0f, 2.0f},
                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown(MouseAt(c, at, mods));
    c.mouseUp(MouseAt(c, at, mods));
}

// Nothing here sets the counts back to zero, so a test that clicks several times compares them
// with the values it read before.
struct EditLog
{
    int begun = 0;
    int ended = 0;
    // The answer SelectForAssignment gives: true makes a press count as taken for assignment.
    bool takePresses = false;
    int presses = 0;
};

// Forwards everything to the store's controller; counts the edits.
class CountingController final : public DUI::IParameterController
{
public:
    // The inner controller must not be null. The base class is initialised before the members, so
    // the id is read before the pointer is moved away.
    CountingController(std::unique_ptr<DUI::IParameterController> inner, EditLog& log)
        : IParameterController(inner->mParamId), mInner(std::move(inner)), mLog(log)
    {
    }

    float GetValue() const override { return In().GetValue(); }
    DataView GetDataValue() const override { return In().GetDataValue(); }
    std::string GetDataText() const override { return In().GetDataText(); }
    bool HasName() const override { return In().HasName(); }
    bool IsDiscrete() const override { return In().IsDiscrete(); }
    int GetNbDiscreteValues() const override { return In().GetNbDiscreteValues(); }
    int GetDiscreteIndex() const override { return In().GetDiscreteIndex(); }
    float GetPlainValue() const override { return In().GetPlainValue(); }
    bool HasDefaultValue() const override { return In().HasDefaultValue(); }
    float GetDefaultValue() const override { return In().GetDefaultValue(); }
    std::uint32_t GetPlugInsBinding() const override { return In().GetPlugInsBinding(); }
    const std::string& GetName() const override { return In().GetName(); }
    std::string GetParamText() const override { return In().GetParamText(); }
    std::string GetLeadingText() const override { return In().GetLeadingText(); }
    std::string GetValueText() const override { return In().GetValueText(); }
    const std::string& GetDescription() const override { return In().GetDescription(); }
    std::string GetUnitText() const override { return In().GetUnitText(); }
    const std::vector<std::string>& GetValueNames() const override { return In().GetValueNames(); }
    const Norvane::MappingTools::PotardMappingHolder& GetValueMapping() const override { return In().GetValueMapping(); }
    bool IsMidiAssignable() const override { return In().IsMidiAssignable(); }
    bool IsMacroMapped() const override { return In().IsMacroMapped(); }
    bool IsMacroAssignable() const override { return In().IsMacroAssignable(); }
    bool IsTransferAssignable() const override { return In().IsTransferAssignable(); }
    bool IsSavedParam() const override { return In().IsSavedParam(); }
    bool IsBypassParam() const override { return In().IsBypassParam(); }
    bool IsDataParameter() const override { return In().IsDataParameter(); }
    std::uint32_t GetDataSize() const override { return In().GetDataSize(); }
    bool IsPathParam() const override { return In().IsPathParam(); }
    bool HasAuxiliaryFlag() const override { return In().HasAuxiliaryFlag(); }
    // Counted here and not passed on, so the wrapped controller is not told of the edit; the
    // answer is true each time.
    bool BeginEdit() override
    {
        ++mLog.begun;
        return true;
    }
    bool EndEdit() override
    {
        ++mLog.ended;
        return true;
    }
    // Counts the press whether or not it is taken.
    bool SelectForAssignment(bool, bool) override
    {
        ++mLog.presses;
        return mLog.takePresses;
    }
    void SetDataValueFromGui(const void* data, std::uint32_t size, bool refresh) override
    {
        mInner->SetDataValueFromGui(data, size, refresh);
    }
    void SetValueFromGui(bool refresh, float value) override { mInner->SetValueFromGui(refresh, value); }
    bool IsSelectedForMidiAssignment() const override { return false; }
    void ClearMidiCCSelection() override {}
    bool IsControllerBusy() const override { return false; }
    bool QueryPresetManager() override { return false; }

private:
    // Retargeting changes the wrapper's id alone, so the id is copied across before each forwarded
    // read; without this the wrapped controller would keep the id it was created with. A const
    // method can do this because the constness of a unique_ptr doesn't extend to what it points
    // to.
    const DUI::IParameterController& In() const
    {
        mInner->mParamId = mParamId;
        return *mInner;
    }

    std::unique_ptr<DUI::IParameterController> mInner;
    // Refers to the log inside the store that made this controller.
    EditLog& mLog;
};

class CountingStore final : public DUI::IParameterControllerGenerator
{
public:
    std::unique_ptr<DUI::IParameterController> CreateParameterController(std::uint32_t paramId,
                                                                        DUI::SmartComponent* owner,
                                                                        DUI::IViewControlled* listener) override
    {
        return std::make_unique<CountingController>(mStore.CreateParameterController(paramId, owner, listener), mLog);
    }
    // A null controller is ignored. The wrapped controller gets the new id at the next read that
    // goes through In().
    void RetargetParameterController(DUI::IParameterController* controller, std::uint32_t paramId) override
    {
        if (controller != nullptr)
            controller->mParamId = paramId;
    }
    Norvane::JuceNorvaneLib::IMidiAssignmentManager* GetMidiAssignmentManager() const override
    {
        return mStore.GetMidiAssignmentManager();
    }

    UiTest::ParamStore mStore;
    // Public, so that a test can set takePresses between clicks and read the counts. Live
    // controllers refer to it, so the store must stay where it is in memory.
    EditLog mLog;
};

} // namespace ButtonTest
