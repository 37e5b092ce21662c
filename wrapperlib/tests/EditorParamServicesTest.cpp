// The editor's parameter controllers on the services they are handed, without the plug-in object:
// a real parameter model read from a real description, the real road of its changes, a macro
// manager and a MIDI-learn manager of their own. A widget's edits go down the road to the host, the
// changes of its parameter come back to it (a pick-up position as a ghost), a retarget moves what it
// hears, and a change announced after the widget went reaches nothing.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "MacroTestController.h"

#include "DeclarativeUI/IViewControlled.h"
#include "HostValues/EditHistory.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "Macros/ParamMappingMgr.h"
#include "Midi/IMidiAssignmentManager.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "EditorHost/JucedUIBuilder.h"
#include "NorvaneProcessor/StreamRegistry.h"
#include "CException.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EditorParamServicesTesting {

using namespace Norvane::WrapperLib;
using ChangeRoadTestSupport::RecordedRoutes;
using MacroTestSupport::MacroTestController;
using ChangeRoadTestSupport::RoadCore;
using DescriptionTestSupport::kInstrument;
using Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;

// The MIDI-learn side the widgets ask about: nothing learning, nothing assigned.
class QuietMidi final : public Norvane::JuceNorvaneLib::IMidiAssignmentManager
{
public:
    bool IsAftertouchController(std::int32_t) const override { return false; }
    bool IsPitchBendController(std::int32_t) const override { return false; }
    // The plug-in's answer to the pair an interface builder checks the assignments' layout by (16
    // channels of 130 controllers).
    bool IsProgramChangeController(std::int32_t first, std::int32_t second) const override
    {
        return first == 16 && second == 130;
    }
    bool IsMidiLearnActive() const override { return false; }
    void SetMidiLearnActive(bool) override {}
    std::int32_t GetLearnTargetParamId() const override { return -1; }
    void SetLearnTargetParamId(std::int32_t, bool) override {}
    std::int32_t GetMidiLearnParamId() const override { return -1; }
    std::int32_t GetMidiAssignmentChangedParamId() const override { return -1; }
    std::string GetParamName(std::int32_t paramId) const override { return std::to_string(paramId); }
};

// A widget's binding that writes down what it is told, in order.
class RecordingView final : public IViewControlled
{
public:
    RecordingView(EditorParamControllerGenerator& generator, ParamId id) : IViewControlled(&generator, {id}, nullptr)
    {
    }
    void OnParamValueChanged(std::uint32_t paramId) override { mHeard.push_back("changed " + std::to_string(paramId)); }
    void SetGhostValue(std::uint32_t paramId, float value) override
    {
        mHeard.push_back("ghost " + std::to_string(paramId) + " " + std::to_string(value));
    }

    std::vector<std::string> mHeard;
};

class EditorParamServicesTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description("<param name=\"Cutoff\" defaultvalnorm=\"0.25\"/>\n"
                                                           "<param name=\"Reso\" defaultvalnorm=\"0\"/>\n")),
                  Norvane::MultiThreadLoader::Loaded);
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mCutoff = GetParamIdFromName(kInstrument, "Cutoff").value();
        mReso = GetParamIdFromName(kInstrument, "Reso").value();
        mLife.mInitialized = true;
        mHistory.Connect(mRoutes, mRoutes);
        mRoad.Connect({mRoutes, mRoutes, mRoutes, mRoutes, mRoutes, mRoutes});
        mRoadOfCore = &mRoad;
        mMappingController = std::make_unique<MacroTestController>(kInstrument, 1);
        mMacros = std::make_unique<ParamMappingMgr>(*mMappingController, nullptr);
        mGenerator = std::make_unique<EditorParamControllerGenerator>(
            EditorParamServices{mCore, mModel, mMidi, *mMacros});
    }

    bool Set(std::int32_t origin, ParamId id, float value)
    {
        ParamValue written(value);
        return mRoad.SetParamValue(static_cast<std::uint32_t>(origin), id, written);
    }
    static std::string Changed(ParamId id) { return "changed " + std::to_string(id); }

    // The test's thread is the message thread: deliveries to the widgets are immediate.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    InstanceLife mLife;
    RecordedRoutes mRoutes;
    ParamChangePath* mRoadOfCore = nullptr;
    RoadCore mCore{mModel, mRoadOfCore};
    EditHistory mHistory{{mModel, mLife, mCore}};
    ParamChangePath mRoad{mModel, mHistory, mLife};
    QuietMidi mMidi;
    std::unique_ptr<MacroTestController> mMappingController;
    std::unique_ptr<ParamMappingMgr> mMacros;
    std::unique_ptr<EditorParamControllerGenerator> mGenerator;
    ParamId mCutoff = kNoParamId;
    ParamId mReso = kNoParamId;
};

TEST_F(EditorParamServicesTest, AWidgetsEditIsOneHostGestureAndComesBackToItsWidgets)
{
    RecordingView knob(*mGenerator, mCutoff);
    RecordingView other(*mGenerator, mCutoff);
    RecordingView elsewhere(*mGenerator, mReso);
    ASSERT_EQ(knob.GetNumEntries(), 1u);
    EXPECT_EQ(mGenerator->GetMidiAssignmentManager(), &mMidi);

    mRoutes.mCalls.clear();
    knob.GetParameterControllerAt(0)->SetValueFromGui(false, 0.75f);

    EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(mCutoff), 0.75f);
    const std::string id = std::to_string(mCutoff);
    const std::vector<std::string> gesture{"begin " + id, "perform " + id, "end " + id};
    std::vector<std::string> told;
    for (const std::string& call : mRoutes.mCalls)
        if (call.starts_with("begin") || call.starts_with("perform") || call.starts_with("end"))
            told.push_back(call);
    EXPECT_EQ(told, gesture);
    EXPECT_EQ(knob.mHeard, std::vector<std::string>{Changed(mCutoff)});
    EXPECT_EQ(other.mHeard, std::vector<std::string>{Changed(mCutoff)});
    EXPECT_TRUE(elsewhere.mHeard.empty());
}

TEST_F(EditorParamServicesTest, EachOriginOfAChangeReachesTheWidgetAsItShould)
{
    struct Case
    {
        ParamChangeOrigin origin;
        float value;
        std::string heard;
    };
    const Case cases[] = {
        {kOriginHost, 0.5f, "changed"},
        {kOriginMidiController, 0.6f, "changed"},
        {kOriginMacro, 0.7f, "changed"},
        // Where a controller in pick-up mode stands: shown, not stored.
        {kOriginMidiTakeover, 0.9f, "ghost"},
    };
    RecordingView knob(*mGenerator, mCutoff);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin);
        knob.mHeard.clear();
        const float before = mModel.GetParamFloatValue(mCutoff);
        Set(c.origin, mCutoff, c.value);
        const std::string expected = c.heard == "ghost"
                                         ? "ghost " + std::to_string(mCutoff) + " " + std::to_string(c.value)
                                         : Changed(mCutoff);
        EXPECT_EQ(knob.mHeard, std::vector<std::string>{expected});
        EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(mCutoff), c.heard == "ghost" ? before : c.value);
    }
}

TEST_F(EditorParamServicesTest, ARetargetMovesWhatTheWidgetHearsAndAGoneWidgetHearsNothing)
{
    auto knob = std::make_unique<RecordingView>(*mGenerator, mCutoff);
    mGenerator->RetargetParameterController(knob->GetParameterControllerAt(0), mReso);

    Set(kOriginHost, mCutoff, 0.4f);
    Set(kOriginHost, mReso, 0.3f);
    EXPECT_EQ(knob->mHeard, std::vector<std::string>{Changed(mReso)});

    // The widget's edits follow it to its new parameter.
    knob->GetParameterControllerAt(0)->SetValueFromGui(false, 0.8f);
    EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(mReso), 0.8f);
    EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(mCutoff), 0.4f);

    knob.reset();
    // Its registration went with it: the parameter's change has no listener left to reach.
    EXPECT_TRUE(Set(kOriginHost, mReso, 0.2f));
    EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(mReso), 0.2f);
}

// The editor's interface builder on the services it is handed, without the plug-in object: the
// description's names bind the slot's parameters (an unknown name binds nothing, or stops a strict
// build), a display's stream parameter finds its live stream by the handle it holds, and the undo
// widgets and the MIDI marks reach the history and the assignments handed over.
TEST_F(EditorParamServicesTest, TheInterfaceBuilderBindsNamesAndFindsStreamsOnTheServicesItIsHanded)
{
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    StreamRegistry streams;
    JucedUIBuilder builder({{mCore, mModel, mMidi, *mMacros}, *mMacros, mHistory, streams}, nullptr,
                           DUI::SShared::Host::Editor);
    EXPECT_EQ(builder.GetUndoSystemGetter(), &mHistory);
    EXPECT_EQ(builder.GetMidiAssignmentManager(), &mMidi);

    bool internal = true;
    EXPECT_EQ(builder.GetParamIdFromName("Knob", "Cutoff", internal), mCutoff);
    EXPECT_EQ(builder.GetParamIdFromName("Knob", "Drive", internal), kNoParamId);
    builder.mFlags = DUI::UIBuilder::kStrictParamNames;
    EXPECT_EQ(builder.GetParamIdFromName("Knob", "Reso", internal), mReso);
    EXPECT_FALSE(internal);
    EXPECT_THROW(builder.GetParamIdFromName("Knob", "Drive", internal), Norvane::CException);

    FeedbackStream stream(16);
    const std::uint64_t handle = streams.Add(stream);
    const DUI::IParameterController::DataView held{&handle, sizeof handle};
    EXPECT_EQ(builder.FindFeedbackStream(held), &stream);
    EXPECT_EQ(builder.FindFeedbackStream({}), nullptr);
    streams.Remove(static_cast<StreamRegistry::Handle>(handle));
    EXPECT_EQ(builder.FindFeedbackStream(held), nullptr) << "the stream went";
}

} // namespace EditorParamServicesTesting
