// The patch drawn as cables over a running instrument's cable inputs: dragging from an output onto
// an input writes the input's parameter as the host reads it, one gesture and one undo step, and
// the engine plays through the new connection; automation moves the cable; the jack's menu removes
// it; an input gesture that unplugs and replugs is one undo step.

#include "RunningInstrumentSupport.h"

#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "PresetHosting/PresetHosting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::Widgets::CableInput;
using Norvane::JuceNorvaneLib::Widgets::CableManager;
using Norvane::JuceNorvaneLib::Widgets::CableOutput;

// Patches a CableManager over a live instrument, plays mouse gestures on its jacks and checks what
// each one leaves in the parameter, the undo history and the drawn cable. MakePatchView comes
// first in each test, as it fills the two input ids and the view that Jack, CentreOf and Drag
// read. CentreOf gives points in the view's coordinates, Drag turns them into the pressed jack's
// own, and the cable's new source is then read back as index / 159 through Source. View work runs
// on the message thread, and each test ends by destroying the view there.
juce::MouseEvent Mouse(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods)
{
    const juce::Point<float> p = at.toFloat();
    // The point serves as both the current and the mouse-down position, and the dragged flag is
    // false, so getDistanceFromDragStart() answers 0 even for the drag events.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time(), p, juce::Time(), 1, false);
}

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

// The source value index k of a cable input, as the host stores it.
double Source(int k)
{
    // 160 sources spread over 0 to 1 make 159 steps: index 0 is 0.0, index 1 about 0.00629, index
    // 46 about 0.2893 and index 159 is 1.0. The tests' tolerance of 1e-6 is far below one step, so
    // a neighbouring source cannot pass.
    return static_cast<double>(k) / 159.0;
}

class CablesOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // A manager over the filter's and the amplifier's audio inputs with three sources: "Osc 1
    // Ramp" (index 1), index 2 and the first filter's output (index 46).
    void MakePatchView(BaseController& instrument, EditorParamControllerGenerator& generator)
    {
        mFilterIn = *instrument.Params().FindParamId(0, "INPUT_FILTRE1");
        mAmpIn = *instrument.Params().FindParamId(0, "INPUT_VCA1");
        CableManager::Settings settings;
        settings.mNbInputs = 2;
        settings.mNbOutputs = 3;
        // Index 0 stands for no source, so a parameter at 0.0 is an unplugged input.
        settings.mNoneIndex = 0;
        // The order of the ids numbers the cables: GetCable(0) belongs to the filter's input,
        // GetCable(1) to the amplifier's.
        mView = std::make_unique<CableManager>("Patch", settings, &generator, std::vector<std::uint32_t>{mFilterIn, mAmpIn},
                                               instrument.PresetHost().Manager());
        mView->setBounds(0, 0, 400, 300);
        mView->setVisible(true);
        const std::vector<std::string>& names = mView->GetParamItemList(static_cast<int>(mFilterIn));
        // Source divides by 159, which holds only for a list of 160 names.
        ASSERT_EQ(names.size(), 160u);
        ASSERT_EQ(names[1], "Osc 1 Ramp");
        // The first number names the jack and sets its row, the second picks its source: "Patch
        // Out 3" carries index 46.
        for (const auto& [number, index] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 46}})
        {
            auto jack = std::make_unique<CableOutput>("Patch Out " + std::to_string(number), names[index], 0xffe04040u);
            // Tops at 20, 100 and 180 put the centres at (48, 28), (48, 108) and (48, 188); the
            // inputs' centres are (308, 48) and (308, 168). No two jacks overlap, so a drop on a
            // centre means one jack.
            jack->setBounds(40, 20 + 80 * (number - 1), 16, 16);
            Place(std::move(jack));
        }
        for (const auto& [number, id] : {std::pair{1, mFilterIn}, std::pair{2, mAmpIn}})
        {
            auto jack = std::make_unique<CableInput>("Patch In " + std::to_string(number), CableInput::Settings{id, 0, -1});
            jack->setBounds(300, 40 + 120 * (number - 1), 16, 16);
            Place(std::move(jack));
        }
        // Runs last, when all five jacks are already children of the view.
        mView->UpdateAfterChildrenLoading();
    }
    // Takes the short name, "In 1" for "Patch In 1". The jack must have been placed, as the result
    // of the search is dereferenced.
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& Jack(const std::string& name) { return *mView->FindChild("Patch " + name, true); }
    // As the builder places a child: owned by the view's child table and shown in it.
    void Place(std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent> jack)
    {
        // Shown first, then handed over: after the move the pointer is empty and could no longer
        // be dereferenced.
        mView->addAndMakeVisible(*jack);
        mView->AddChild(std::move(jack));
    }
    // Presses the named jack, drags to a point given in the view's coordinates and releases there.
    // Starting from an output plugs its source in; starting from an input carries its cable away.
    void Drag(const std::string& from, juce::Point<int> to)
    {
        auto& jack = Jack(from);
        // Mouse events carry positions relative to their component. For "Out 1" at (40, 20) and a
        // target of (308, 48) this gives (268, 28).
        const juce::Point<int> local = jack.getLocalPoint(mView.get(), to);
        jack.mouseDown(Mouse(jack, {8, 8}, kLeft));
        // A short move that stays inside the 16 by 16 jack comes before the leap to the target.
        jack.mouseDrag(Mouse(jack, {12, 12}, kLeft));
        jack.mouseDrag(Mouse(jack, local, kLeft));
        jack.mouseUp(Mouse(jack, local, {}));
    }
    juce::Point<int> CentreOf(const std::string& name)
    {
        // getBounds() is relative to the parent, and the jacks are direct children of the view, so
        // this is the coordinate space Drag expects.
        return Jack(name).getBounds().getCentre();
    }

    ParamId mFilterIn = 0;
    ParamId mAmpIn = 0;
    // The view is given a pointer to a generator that is local to the test, while this member
    // lives as long as the fixture. Each test therefore resets it before its generator goes.
    std::unique_ptr<CableManager> mView;
};

TEST_F(CablesOnInstrumentTest, DraggingASourceOntoTheFilterPlugsItAndTheVoiceSounds)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    // Keep this below host: locals are destroyed in reverse order, so the restorer goes while host
    // still exists.
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    EditorParamControllerGenerator generator(instrument.EditorParams());
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    int before = 0;
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        // The amplifier open, the filter fed by nothing: silent until a cable reaches the filter.
        for (const auto& [name, value] : {std::pair{"VOLUME_VCA1", 0.8}, std::pair{"INPUT_FILTRE1", 0.0}})
        {
            const ParamId id = *instrument.Params().FindParamId(0, name);
            // The edit goes to the host, which plays it to the engine, and the next line sets the
            // controller's own value, so both sides start from the same patch.
            host.performEdit(id, value);
            instrument.setParamNormalized(id, value);
        }
        MakePatchView(instrument, generator);
        instrument.History().GetUndo().SetEnabled(true);
        before = instrument.History().GetUndo().GetCurrentTransactionIndex();
    });
    ASSERT_NE(volume, kNoParamId);
    // The setup has just edited the filter's input through this host. Without clearing, that edit
    // would stand among the gestures compared below.
    host.Clear();
    HostAudioThread audio(instrument, host);
    // Forty blocks pass before the silence is measured, so the patch has time to settle.
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "nothing into the filter";

    // The drag and its checks are separate calls, which gives the message loop a turn between
    // them.
    OnMessageThread([&] { Drag("Out 1", CentreOf("In 1")); });
    OnMessageThread([&] {
        EXPECT_NEAR(instrument.getParamNormalized(mFilterIn), Source(1), 1e-6) << "the host reads Osc 1 Ramp";
        EXPECT_EQ(host.Gestures(mFilterIn), (std::vector<std::string>{"begin", "perform", "end"}));
        EXPECT_EQ(instrument.History().GetUndo().GetCurrentTransactionIndex(), before + 1);
        EXPECT_TRUE(mView->GetCable(0)->GetStyle().isVisible());
    });
    // Waits for a loud block instead of testing the next one, as the edit takes some time to reach
    // the engine.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; })) << "the oscillator reaches the amplifier";
    audio.Stop();
    OnMessageThread([&] {
        instrument.History().GetUndo().Undo();
        EXPECT_NEAR(instrument.getParamNormalized(mFilterIn), 0.0, 1e-6);
        EXPECT_FALSE(mView->GetCable(0)->GetStyle().isVisible()) << "the undo step takes the cable away";
        mView.reset();
    });
}

TEST_F(CablesOnInstrumentTest, AutomationMovesTheCableAndTheMenuRemovesIt)
{
    BaseController& instrument = MakeInstance();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        MakePatchView(instrument, generator);
        instrument.History().GetUndo().SetEnabled(true);
    });
    instrument.setParamNormalized(mFilterIn, Source(2)); // from the host's thread
    // The value was set off the message thread, so the view's answer to it may still be pending
    // there; the cable is read only after this.
    Flush();
    OnMessageThread([&] {
        // This reference is read again after the removal and the undo, and must not be used once
        // the view is reset.
        const auto& cable = mView->GetCable(0)->GetStyle();
        ASSERT_TRUE(cable.isVisible());
        EXPECT_TRUE(cable.getBounds().contains(CentreOf("Out 2")));
        EXPECT_TRUE(cable.getBounds().contains(CentreOf("In 1")));
        // A cable's points end at its output, here y = 108 for "Out 2".
        EXPECT_EQ(mView->GetCable(0)->GetPoints().back().y, CentreOf("Out 2").y);
        // Read after the automation, so that only the removal counts as the new step.
        const int before = instrument.History().GetUndo().GetCurrentTransactionIndex();
        auto* jack = dynamic_cast<CableInput*>(&Jack("In 1"));
        // Applies the choice directly, without opening a menu.
        mView->ApplyInputMenuChoice(*jack, CableManager::kRemoveItem);
        EXPECT_NEAR(instrument.getParamNormalized(mFilterIn), 0.0, 1e-6);
        EXPECT_FALSE(cable.isVisible());
        EXPECT_EQ(instrument.History().GetUndo().GetCurrentTransactionIndex(), before + 1);
        instrument.History().GetUndo().Undo();
        // Undo returns to the source the automation had set, 2 / 159 or about 0.0126, and not to
        // the value the instrument started with.
        EXPECT_NEAR(instrument.getParamNormalized(mFilterIn), Source(2), 1e-6);
        EXPECT_TRUE(cable.isVisible());
        mView.reset();
    });
}

// Carrying the filter's cable over to the amplifier unplugs one input and plugs the other: one
// step of the history, which one undo takes back whole.
TEST_F(CablesOnInstrumentTest, ReplugingACableIsOneUndoStep)
{
    BaseController& instrument = MakeInstance();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    OnMessageThread([&] {
        MakePatchView(instrument, generator);
        instrument.History().GetUndo().SetEnabled(true);
        // With the amplifier's input emptied and the filter's set to index 46, "In 1" holds the
        // only cable, and "In 2" is free to take it.
        instrument.setParamNormalized(mAmpIn, 0.0);
        instrument.setParamNormalized(mFilterIn, Source(46));
        const int before = instrument.History().GetUndo().GetCurrentTransactionIndex();
        Drag("In 1", CentreOf("In 2"));
        EXPECT_NEAR(instrument.getParamNormalized(mFilterIn), 0.0, 1e-6);
        EXPECT_NEAR(instrument.getParamNormalized(mAmpIn), Source(46), 1e-6);
        EXPECT_EQ(instrument.History().GetUndo().GetCurrentTransactionIndex(), before + 1) << "one step for the gesture";
        // The release has to close the transaction that groups the unplugging and the plugging.
        EXPECT_FALSE(instrument.History().GetUndo().IsInTransaction());
        instrument.History().GetUndo().Undo();
        EXPECT_NEAR(instrument.getParamNormalized(mFilterIn), Source(46), 1e-6);
        EXPECT_NEAR(instrument.getParamNormalized(mAmpIn), 0.0, 1e-6);
        EXPECT_TRUE(mView->GetCable(0)->GetStyle().isVisible());
        EXPECT_FALSE(mView->GetCable(1)->GetStyle().isVisible());
        mView.reset();
    });
}

} // namespace
