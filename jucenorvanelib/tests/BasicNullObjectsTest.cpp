#include "Preset/BasicMidiAssignmentManager.h"
#include "Preset/BasicParameterController.h"
#include "Preset/BasicParametersDescriptors.h"
#include "Preset/BasicPresetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Norvane::JuceNorvaneLib;
using Norvane::MappingTools::LinearPotardMapping;

namespace {

// Only its address matters to a parameter controller.
struct BoundWidget final : IBoundListener
{
};

class BasicParameterControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BasicParametersDescriptors::DestroyInstance();
        auto& cutoff = Descriptors().mDescriptors[10];
        cutoff.mName = "Cutoff";
        cutoff.mShortName = "Cut";
        cutoff.mValue = 0.5f;
        cutoff.mUnit = "Hz";
        cutoff.mMapping.Build(LinearPotardMapping(), 20.0f, 220.0f, 1);
        auto& wave = Descriptors().mDescriptors[11];
        wave.mName = "Wave";
        wave.mStepped = true;
        wave.mValueNames = {"Saw", "Square", "Triangle", "Sine"};
        auto& path = Descriptors().mDescriptors[12];
        path.mName = "Sample";
        path.mHoldsData = true;
        path.mData = std::string("kick.wav\0junk", 13);
    }
    void TearDown() override { BasicParametersDescriptors::DestroyInstance(); }

    static BasicParametersDescriptors& Descriptors() { return BasicParametersDescriptors::GetInstance(); }
    static const auto& ListenersOf(std::uint32_t id) { return Descriptors().mDescriptors.at(id).mListeners; }

    BoundWidget mWidget;
    BoundWidget mOtherWidget;
};

TEST_F(BasicParameterControllerTest, TheWidgetIsRegisteredOnceWhileBoundAndFollowsARetarget)
{
    {
        BasicParameterController first(10, &mWidget);
        BasicParameterController second(10, &mWidget);
        BasicParameterController other(10, &mOtherWidget);
        EXPECT_EQ(ListenersOf(10).size(), 2u);
        EXPECT_EQ(ListenersOf(10).count(&mWidget), 1u);

        first.Retarget(11);
        EXPECT_EQ(first.mParamId, 11u);
        EXPECT_EQ(ListenersOf(11).count(&mWidget), 1u);
        EXPECT_EQ(ListenersOf(10).count(&mWidget), 0u) << "the old id no longer reports to the widget";
        EXPECT_EQ(first.GetName(), "Wave");
    }
    EXPECT_TRUE(ListenersOf(10).empty());
    EXPECT_TRUE(ListenersOf(11).empty());
}

TEST_F(BasicParameterControllerTest, AnUnknownIdReadsTheDefaultRecordAndRegistersNothing)
{
    Descriptors().mDefault.mName = "Default";
    BasicParameterController controller(999, &mWidget);
    EXPECT_EQ(controller.GetName(), "Default");
    EXPECT_TRUE(Descriptors().mDefault.mListeners.empty());
    EXPECT_EQ(Descriptors().Find(999), nullptr);

    // Writing would show the value on every unknown id at once.
    controller.SetValueFromGui(true, 0.9f);
    const char bytes[] = "abc";
    controller.SetDataValueFromGui(bytes, 3, true);
    EXPECT_EQ(controller.GetValue(), 0.0f);
    EXPECT_FALSE(Descriptors().mDefault.mData.has_value());
    EXPECT_FALSE(Descriptors().mDefault.mHoldsData);
}

TEST_F(BasicParameterControllerTest, StepIndexOfTheCurrentValue)
{
    BasicParameterController wave(11, nullptr);
    struct Case
    {
        float value;
        int index;
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.24f, 0}, Case{0.25f, 1}, Case{0.74f, 2}, Case{0.99f, 3},
                         Case{1.0f, 3}, Case{7.0f, 3}, Case{-0.5f, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0},
                         Case{std::numeric_limits<float>::infinity(), 3}})
    {
        Descriptors().mDescriptors[11].mValue = c.value;
        EXPECT_EQ(wave.GetDiscreteIndex(), c.index) << c.value;
        EXPECT_EQ(wave.GetPlainValue(), static_cast<float>(c.index)) << "a stepped parameter's plain value";
    }
    BasicParameterController cutoff(10, nullptr);
    EXPECT_EQ(cutoff.GetNbDiscreteValues(), 0);
    EXPECT_EQ(cutoff.GetDiscreteIndex(), 0) << "no value names";
}

TEST_F(BasicParameterControllerTest, PlainValueAndDisplayText)
{
    BasicParameterController cutoff(10, nullptr);
    EXPECT_FLOAT_EQ(cutoff.GetPlainValue(), 120.0f);
    EXPECT_EQ(cutoff.GetValueText(), "120.0 Hz");

    auto& descriptor = Descriptors().mDescriptors[10];
    descriptor.mMapping.SetReversed(true);
    descriptor.mValue = 0.25f;
    EXPECT_FLOAT_EQ(cutoff.GetPlainValue(), 170.0f) << "an inverted parameter maps one minus its value";
    descriptor.mValue = 1.5f;
    EXPECT_FLOAT_EQ(cutoff.GetPlainValue(), 20.0f) << "the value is clamped to 0..1";

    descriptor.mMapping.SetIntegerSettings({-1, -1});
    descriptor.mUnit.clear();
    descriptor.mValue = 0.0f;
    EXPECT_EQ(cutoff.GetValueText(), "220.000000") << "six decimals without a display precision";

    BasicParameterController wave(11, nullptr);
    Descriptors().mDescriptors[11].mValue = 0.5f;
    EXPECT_EQ(wave.GetValueText(), "Triangle");
    Descriptors().mDescriptors[11].mUnit = "shape";
    EXPECT_EQ(wave.GetValueText(), "Triangle shape");
}

TEST_F(BasicParameterControllerTest, DataValuesAndEditsGoToTheRecord)
{
    BasicParameterController sample(12, nullptr);
    EXPECT_TRUE(sample.IsDataParameter());
    EXPECT_EQ(sample.GetDataSize(), 13u);
    EXPECT_EQ(sample.GetDataValue().mSize, 13u);
    EXPECT_EQ(sample.GetDataText(), "kick.wav") << "the text stops at the first zero byte";

    const char bytes[] = {'s', 'n', 'a', 'r', 'e'};
    sample.SetDataValueFromGui(bytes, sizeof bytes, false);
    EXPECT_EQ(Descriptors().mDescriptors[12].mData, std::optional<std::string>("snare"));
    sample.SetDataValueFromGui(nullptr, 0, false);
    EXPECT_FALSE(Descriptors().mDescriptors[12].mData.has_value()) << "an empty value leaves no block";
    EXPECT_EQ(sample.GetDataText(), "");
    EXPECT_EQ(sample.GetDataValue().mData, nullptr);

    BasicParameterController cutoff(10, nullptr);
    cutoff.SetValueFromGui(false, 0.125f);
    EXPECT_EQ(Descriptors().mDescriptors[10].mValue, 0.125f);
    EXPECT_EQ(cutoff.GetValue(), 0.125f);
    EXPECT_FALSE(cutoff.IsDataParameter());
    EXPECT_EQ(cutoff.GetDataValue().mData, nullptr);
}

TEST_F(BasicParameterControllerTest, FixedAnswers)
{
    auto& descriptor = Descriptors().mDescriptors[10];
    descriptor.mResettable = true;
    descriptor.mDefaultValue = 0.3f;
    descriptor.mDescription = "Filter cutoff";
    BasicParameterController c(10, nullptr);

    EXPECT_TRUE(c.HasName());
    EXPECT_FALSE(c.IsDiscrete());
    EXPECT_TRUE(c.HasDefaultValue());
    EXPECT_EQ(c.GetDefaultValue(), 0.3f);
    EXPECT_EQ(c.GetPlugInsBinding(), 0xFFFFFFFFu);
    EXPECT_EQ(c.GetParamText(), "Cut");
    EXPECT_EQ(c.GetLeadingText(), "");
    EXPECT_EQ(c.GetDescription(), "Filter cutoff");
    EXPECT_EQ(c.GetUnitText(), "Hz");
    EXPECT_EQ(c.GetValueMapping().GetMax(), 220.0f);
    EXPECT_TRUE(c.GetValueNames().empty());
    EXPECT_TRUE(c.IsMidiAssignable());
    EXPECT_TRUE(c.IsSavedParam());
    EXPECT_TRUE(c.BeginEdit());
    EXPECT_TRUE(c.EndEdit());
    EXPECT_FALSE(c.IsMacroMapped() || c.IsMacroAssignable() || c.IsTransferAssignable() || c.IsBypassParam() ||
                 c.IsPathParam() || c.HasAuxiliaryFlag() || c.SelectForAssignment(false, true) ||
                 c.IsSelectedForMidiAssignment() || c.IsControllerBusy() || c.QueryPresetManager());
    c.ClearMidiCCSelection();

    BasicParameterController unnamed(999, nullptr);
    EXPECT_FALSE(unnamed.HasName());
}

TEST(BasicMidiAssignmentManagerTest, AnswersTheControllerQueriesWithDefaultsAndStillLearns)
{
    {
        BasicMidiAssignmentManager& manager = BasicMidiAssignmentManager::GetInstance();
        EXPECT_FALSE(manager.IsAftertouchController(128));
        EXPECT_FALSE(manager.IsPitchBendController(129));
        EXPECT_TRUE(manager.IsProgramChangeController(0, 0));
        manager.SetMidiLearnActive(true);
        EXPECT_FALSE(manager.IsMidiLearnActive());
        manager.SetLearnTargetParamId(5, true);
        EXPECT_EQ(manager.GetLearnTargetParamId(), -1);
        EXPECT_EQ(manager.GetMidiLearnParamId(), -1);
        EXPECT_EQ(manager.GetMidiAssignmentChangedParamId(), -1);
        EXPECT_EQ(manager.GetParamName(5), "");

        // The configuration manager underneath is the full one.
        EXPECT_TRUE(manager.SetMIDICCAssigned(5, 74, 0, false, false));
        const MidiAssignment assignment = manager.GetAssignment(74, 0, false);
        EXPECT_TRUE(assignment.found);
        EXPECT_EQ(assignment.paramId, 5);
    }
    BasicMidiAssignmentManager::DestroyInstance();
}

TEST(BasicPresetManagerTest, TheSingletonCarriesItsBridgeAndItsOwnSoundDesignFlag)
{
    {
        BasicPresetManager& manager = BasicPresetManager::GetInstance();
        ASSERT_NE(manager.mPresetParamWrapper, nullptr);
        ASSERT_NE(manager.mPresetLoader, nullptr);
        EXPECT_EQ(&manager.mPresetParamWrapper->GetPresetManager(), &manager);
        EXPECT_FALSE(manager.IsSoundDesignModeEnabled());
        manager.mSoundDesignEnabled = true;
        EXPECT_TRUE(manager.IsSoundDesignModeEnabled());
    }
    BasicPresetManager::DestroyInstance();
}

} // namespace
