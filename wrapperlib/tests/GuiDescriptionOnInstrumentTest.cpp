// The instrument's own GUI description built by the plug-in's builder on a running instrument: the
// control of the amplifier's level, bound by the builder, edits the parameter for the host, the
// engine and the undo history, and follows the host's changes.

#include "Actions/TabbedGroup.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "RunningInstrumentSupport.h"
#include "MidiMapping/MidiMapping.h"
#include "TempFolder.h"
#include "GalleryPageSupport.h"
#include "UiTestHarness.h"

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ViewComp.h"
#include "HostValues/IControllerCore.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "EditorHost/JucedUIBuilder.h"
#include "stlutils/PlatformFolders.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/Buttons/ButtonCompositions.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "Widgets/CablesKeyboards/KeyboardSelector.h"
#include "Widgets/CablesKeyboards/SoftKeyboard.h"
#include "Widgets/Curves/XYPad.h"
#include "Widgets/Envelopes/EnvelopeEditor.h"
#include "Widgets/Screens/IFilterScreen.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Widgets/Screens/PhaserFilterScreen.h"
#include "Widgets/Sequencers/Histogram.h"
#include "Widgets/Sequencers/StepSequencer.h"
#include "Widgets/Sliders/features/WithDiscretization.h"
#include "Widgets/Sliders/features/WithFeedback.h"
#include "Widgets/Sliders/features/WithGhost.h"
#include "Widgets/Sliders/features/WithMagnetism.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"
#include "Widgets/Sliders/views/TextSlider.h"

#include <NorvaneProcessorTesting/ModuleProbes.h>

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

class GuiDescriptionOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The editor's objects, made and destroyed on the message thread.
    struct Editor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
    };

    static std::string GuiFile() { return (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string(); }

    static void Build(BaseController& instrument, Editor& editor)
    {
        editor.builder.reset();
        if (editor.root == nullptr)
            editor.root = std::make_unique<ViewComp>("View");
        editor.root->DeleteAllChildren();
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        ASSERT_TRUE(editor.builder->BuildUI(GuiFile(), "", "", false, nullptr)) << editor.builder->GetLastError();
    }

    // The first oscillator through filter 1 into amplifier 1, whose envelope follows the keyboard
    // gate (cable values select a source: round(159 v - 1)), with the amplifier closed.
    static void PatchClosedVoice(BaseController& instrument, EditingHost& host)
    {
        const auto cable = [](int source) { return static_cast<double>(source + 1) / 159.0; };
        const std::vector<std::pair<std::string, double>> patch = {
            {"INPUT_FILTRE1", cable(0)}, {"INPUT_VCA1", cable(45)}, {"IN_TRIGG_ADSR_VCA1", cable(77)},
            {"FREQ_FILTRE1", 0.55},      {"VOLUME_VCA1", 0.0},
        };
        for (const auto& [name, value] : patch)
        {
            const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
            ASSERT_NE(id, kNoParamId) << name;
            host.performEdit(id, value);
            ASSERT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk);
        }
    }

    static void Destroy(Editor& editor)
    {
        editor.builder.reset();
        editor.root.reset();
    }
};

// The control of a parameter, as the builder bound it.
IParameterController* ControlOf(JucedUIBuilder& builder, const std::string& parameter)
{
    auto* control = dynamic_cast<IViewControlled*>(builder.FindComponent("Ctl_" + parameter));
    return control == nullptr ? nullptr : control->GetParameterControllerAt(0);
}

// A description's parameter name: a strict builder (the editor's) names an unknown one with the kind
// the description asked for and the component, and tells which kind a known one is; without the
// strict option an unknown name binds nothing and the caller's kind stays.
TEST_F(GuiDescriptionOnInstrumentTest, AStrictBuilderNamesAnUnknownParameterWithItsKindAndComponent)
{
    BaseController& instrument = MakeInstance();
    struct Case
    {
        bool strict;
        std::string name;
        bool internalAsked;
        bool internalAfter;
        bool found;
        std::string error;
    };
    const std::vector<Case> cases = {
        {true, "FREQ_FILTRE1", true, false, true, ""},
        {true, "MIDI Assign", false, true, true, ""},
        {true, "NoSuchKnob", false, false, false, "Vst Parameter (name:NoSuchKnob,idx:-1) not defined for component Knob"},
        {true, "NoSuchKnob", true, true, false, "Internal Parameter (name:NoSuchKnob,idx:-1) not defined for component Knob"},
        {false, "NoSuchKnob", true, true, false, ""},
        {false, "MIDI Assign", false, false, true, ""},
    };
    OnMessageThread([&] {
        ViewComp root("View");
        JucedUIBuilder builder(instrument.EditorBuild(), &root, SShared::Host::Editor);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name + (c.strict ? " strict" : " lenient"));
            builder.mFlags = c.strict ? UIBuilder::kStrictParamNames : 0u;
            bool internal = c.internalAsked;
            std::string error;
            std::uint32_t id = kNoParamId;
            try
            {
                id = builder.GetParamIdFromName("Knob", c.name, internal);
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(error.empty(), c.error.empty()) << error;
            EXPECT_EQ(internal, c.internalAfter);
            EXPECT_EQ(id == instrument.Params().FindParamId(0, c.name).value_or(kNoParamId) && id != kNoParamId, c.found);
        }
    });
}

// The builder's parameter list on the desktop: one line per parameter with its value, the value
// names under a discrete one, internal ids with the high bit, and the MIDI controller helpers only
// when everything is asked for.
TEST_F(GuiDescriptionOnInstrumentTest, TheParameterListOnTheDesktopShowsEachParameterAndItsValueNames)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId assign = *instrument.Params().FindParamId(0, "MIDI Assign");
    ASSERT_TRUE(IsInternalParamId(assign));
    const ParamId helper = *instrument.Params().FindParamId(0, "MIDI CC helper 0 [1]");
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.25), Steinberg::kResultOk);
    std::string desktop;
    ASSERT_TRUE(stlutils::GetSpecialFolder(3, desktop));
    std::filesystem::create_directories(desktop);
    const std::filesystem::path file = std::filesystem::path(desktop) / "param.txt";
    const auto dump = [&](bool includeAll) {
        OnMessageThread([&] {
            ViewComp root("View");
            JucedUIBuilder(instrument.EditorBuild(), &root, SShared::Host::Editor).DumpParameterInfos(includeAll);
        });
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string volumeLine = "Param: VOLUME_VCA1          - Id:" + (std::to_string(volume) + "     ").substr(0, 6) +
                                   " - Val: 0.25  \n";
    const std::string helperLine = "Param: MIDI CC helper 0 [1] - Id:" + std::to_string(helper);
    const std::string assignLine = "Param: MIDI Assign          - Id:" + std::to_string(assign) + " - Val: ";
    const ParameterDescriptor* discrete = nullptr;
    for (ParamId id = 0; discrete == nullptr && instrument.Params().GetParamDescriptorById(id) != nullptr && id < 4000; ++id)
        if (const ParameterDescriptor* d = instrument.Params().GetParamDescriptorById(id);
            d->mItemList != nullptr && d->mItemList->mTexts.size() >= 2 && d->name.size() < 20)
            discrete = d;
    ASSERT_NE(discrete, nullptr);
    const std::string names = " ---- " + discrete->mItemList->mTexts[0] + "\n ---- " + discrete->mItemList->mTexts[1] + "\n";
    for (const bool includeAll : {false, true})
    {
        SCOPED_TRACE(includeAll ? "all" : "without the helpers");
        const std::string text = dump(includeAll);
        EXPECT_NE(text.find(volumeLine), std::string::npos) << text.substr(0, 400);
        EXPECT_NE(text.find(assignLine), std::string::npos);
        EXPECT_EQ(text.find(helperLine) != std::string::npos, includeAll);
        const std::size_t discreteLine = text.find("Param: " + discrete->name + std::string(20 - discrete->name.size(), ' '));
        ASSERT_NE(discreteLine, std::string::npos) << discrete->name;
        EXPECT_EQ(text.find(names, discreteLine), text.find('\n', discreteLine) + 1) << discrete->name;
        EXPECT_LT(text.find(volumeLine), text.find(assignLine)) << "host-visible parameters come first";
    }
    std::filesystem::remove(file);
}

TEST_F(GuiDescriptionOnInstrumentTest, AnEditOfTheLevelsControlReachesHostEngineAndUndoAndTheHostMovesItBack)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    IParameterController* level = nullptr;
    OnMessageThread([&] {
        level = ControlOf(*editor.builder, "VOLUME_VCA1");
        ASSERT_NE(level, nullptr);
        // A voice patched as the host would send it, its amplifier closed.
        PatchClosedVoice(instrument, host);
    });
    ASSERT_NE(level, nullptr);
    HostAudioThread audio(instrument, host);
    audio.WaitForBlocks(40);
    EXPECT_FALSE(audio.AnyOfNextBlocks(40, [](float peak) { return peak > 0.01f; })) << "silent with the level at 0";

    // The user's gesture: begin, move, end.
    OnMessageThread([&] {
        EXPECT_FLOAT_EQ(level->GetValue(), 0.0f);
        level->BeginEdit();
        level->SetValueFromGui(true, 0.75f);
        level->EndEdit();
    });
    OnMessageThread([&] {
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.75f);
        EXPECT_FLOAT_EQ(level->GetValue(), 0.75f);
        EXPECT_TRUE(instrument.History().GetUndo().CanUndo());
    });
    EXPECT_NEAR(host.Announced(volume).value_or(-1.0), 0.75, 1e-6);
    // The host plays the edit back to the engine: struck notes sound again.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));
    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());

    // The edit is one undo step; undoing it moves the control back.
    OnMessageThread([&] { instrument.History().GetUndo().Undo(); });
    OnMessageThread([&] {
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.0f);
        EXPECT_FLOAT_EQ(level->GetValue(), 0.0f);
    });
    // Host automation and a restored state move the control too.
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.5), Steinberg::kResultOk);
    OnMessageThread([&] { EXPECT_FLOAT_EQ(level->GetValue(), 0.5f); });
    Steinberg::MemoryStream state;
    ASSERT_EQ(instrument.getState(&state), Steinberg::kResultOk);
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.9), Steinberg::kResultOk);
    OnMessageThread([&] { EXPECT_FLOAT_EQ(level->GetValue(), 0.9f); });
    state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(instrument.setState(&state), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] { EXPECT_FLOAT_EQ(level->GetValue(), 0.5f); });
    OnMessageThread([&] { Destroy(editor); });
}

// The levels of the mixer channels and amplifiers are faders, the oscillators' coarse tunings
// value fields in semitones. A fader shows a MIDI controller's pick-up ghost as a knob does; its
// drag is one gesture for the host and one undo step.
TEST_F(GuiDescriptionOnInstrumentTest, TheLevelsAreFadersAndTheCoarseTuningsAreValueFields)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
        std::vector<std::string> levels{"VOLUME_VCA1", "VOLUME_VCA2"};
        for (int m = 1; m <= 16; ++m)
            levels.push_back("GAIN" + std::to_string(m) + "_SUPERMIXE");
        for (const std::string& name : levels)
        {
            auto* fader = dynamic_cast<S::SoftBar*>(editor.builder->FindComponent("Ctl_" + name));
            ASSERT_NE(fader, nullptr) << name;
            EXPECT_EQ(fader->GetFeatureTypeName(), "ghostfader") << name;
            EXPECT_NE(dynamic_cast<S::WithGhost*>(fader), nullptr) << name;
            EXPECT_FALSE(fader->IsHorizontal()) << name;
        }
        // The engine tunes by whole semitones: the fields step by one.
        for (int o = 1; o <= 9; ++o)
        {
            auto* field = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_ACCORD_OSC" + std::to_string(o)));
            ASSERT_NE(field, nullptr) << o;
            auto* steps = dynamic_cast<S::WithDiscretization*>(field);
            ASSERT_NE(steps, nullptr) << o;
            EXPECT_EQ(steps->GetSteps(), 24) << o;
        }
    });
    ASSERT_EQ(instrument.setParamNormalized(level, 0.25), Steinberg::kResultOk);
    Flush();
    host.Clear();
    OnMessageThread([&] {
        auto* fader = dynamic_cast<S::SoftBar*>(editor.builder->FindComponent("Ctl_VOLUME_VCA1"));
        ASSERT_NE(fader, nullptr);
        // A controller in pick-up mode stands at 0.75: the track between the level and it turns amber.
        const juce::Rectangle<float> span = fader->SpanBounds(0.25f, 0.75f);
        const juce::Point<int> middle(static_cast<int>(span.getCentreX()), static_cast<int>(span.getCentreY()));
        const juce::Colour plain = UiTest::RenderSnapshot(*fader).getPixelAt(middle.x, middle.y);
        fader->SetGhostValue(level, 0.75f);
        const juce::Colour ghost = UiTest::RenderSnapshot(*fader).getPixelAt(middle.x, middle.y);
        EXPECT_NE(ghost, plain);
        EXPECT_GT(ghost.getRed(), ghost.getBlue()) << "amber";
        EXPECT_GT(ghost.getRed(), plain.getRed());
        fader->SetGhostValue(level, -1.0f);
        EXPECT_EQ(UiTest::RenderSnapshot(*fader).getPixelAt(middle.x, middle.y), plain) << "caught: no ghost";
        UndoSystem& undo = instrument.History().GetUndo();
        const int before = undo.GetCurrentTransactionIndex();
        const juce::Point<float> handle = fader->GetThumbBounds(0.25f, 8.0f).getCentre();
        const auto mouse = [&](float dy, juce::ModifierKeys mods) {
            const juce::Point<float> at = handle - juce::Point<float>(0.0f, dy);
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, fader, fader, juce::Time(), handle, juce::Time(), 1, dy != 0.0f);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        fader->mouseDown(mouse(0.0f, left));
        fader->mouseDrag(mouse(10.0f, left));
        fader->mouseDrag(mouse(20.0f, left));
        fader->mouseUp(mouse(20.0f, {}));
        EXPECT_GT(instrument.getParamNormalized(level), 0.25 + 1e-3) << "dragged up, the level rose";
        EXPECT_EQ(host.Gestures(level), (std::vector<std::string>{"begin", "perform", "end"}));
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), before + 1);
        undo.Undo();
        EXPECT_NEAR(instrument.getParamNormalized(level), 0.25, 1e-6);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// A controller that must pick a level up shows where it stands as the fader's ghost; once its assignment
// goes, so does the ghost. A controller in direct mode moves the level at once and leaves no ghost.
TEST_F(GuiDescriptionOnInstrumentTest, APickUpGhostGoesWithItsAssignmentAndDirectModeLeavesNone)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    const ParamId pickedUp = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId direct = *instrument.Params().FindParamId(0, "VOLUME_VCA2");
    const ParamId firstHelper = *instrument.Midi().GetFirstCcHelperId();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        Norvane::JuceNorvaneLib::MidiAssignmentConfig& config = instrument.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(23, 0, static_cast<std::int32_t>(pickedUp), false, false);
        config.FindCC(23, 0)->takeoverMode = Norvane::JuceNorvaneLib::kTakeoverHook;
        config.AddCCAssignment(24, 0, static_cast<std::int32_t>(direct), false, false);
        config.FindCC(24, 0)->takeoverMode = Norvane::JuceNorvaneLib::kTakeoverNone;
        instrument.Midi().NotifyMidiConfigChanged();
    });
    ASSERT_EQ(instrument.setParamNormalized(pickedUp, 0.25), Steinberg::kResultOk);
    ASSERT_EQ(instrument.setParamNormalized(direct, 0.25), Steinberg::kResultOk);
    ASSERT_EQ(instrument.setParamNormalized(firstHelper + 23, 0.9), Steinberg::kResultOk);
    ASSERT_EQ(instrument.setParamNormalized(firstHelper + 24, 0.6), Steinberg::kResultOk);
    Flush();
    const auto ghostOf = [&](const char* name) {
        return OnMessageThread([&] {
            auto* fader = dynamic_cast<S::SoftBar*>(editor.builder->FindComponent(std::string("Ctl_") + name));
            return fader != nullptr ? fader->GetGhostValue() : -2.0f;
        });
    };
    EXPECT_NEAR(instrument.getParamNormalized(pickedUp), 0.25, 1e-6) << "far away: not picked up";
    EXPECT_NEAR(ghostOf("VOLUME_VCA1"), 0.9f, 1e-5f) << "the controller's position shows";
    EXPECT_NEAR(instrument.getParamNormalized(direct), 0.6, 1e-5);
    EXPECT_LT(ghostOf("VOLUME_VCA2"), 0.0f) << "direct mode shows no ghost";

    OnMessageThread([&] { EXPECT_TRUE(instrument.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(pickedUp), -1, -1, false, false)); });
    Flush();
    EXPECT_LT(ghostOf("VOLUME_VCA1"), 0.0f) << "the assignment went, and its ghost with it";
    OnMessageThread([&] { Destroy(editor); });
}

// Every kind of control a controller in pick-up mode can drive shows where the controller stands:
// a plain knob, a centred knob, a read-out knob, a semitone field, a trigger note field and a
// sequencer step each turn amber in the software renderer's picture once the controller moves away
// from their value, and only then.
TEST_F(GuiDescriptionOnInstrumentTest, EveryKindOfControlShowsAPickUpControllersGhost)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    struct Case
    {
        const char* parameter;
        std::string_view type;
        std::int32_t cc;
    };
    const std::vector<Case> cases{{"FREQ_FILTRE1", "ghost", 39},
                                  {"AMOUNT_FM1_OSC1", "magneticghost", 40},
                                  {"GAIN_FILTRE1", "feedbackghost", 41},
                                  {"ACCORD_OSC1", "discretizedghost", 42},
                                  {"SEUIL_INF_TRIG1", "constrainedghost", 43},
                                  {"SORTIE1_PAS1_SEQUENCEUR", "faderfeedbackghost", 44}};
    const ParamId firstHelper = *instrument.Midi().GetFirstCcHelperId();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        Norvane::JuceNorvaneLib::MidiAssignmentConfig& config = instrument.Midi().GetCurrentMidiConfig(false);
        for (const Case& c : cases)
        {
            const ParamId id = *instrument.Params().FindParamId(0, c.parameter);
            config.AddCCAssignment(c.cc, 0, static_cast<std::int32_t>(id), false, false);
            config.FindCC(c.cc, 0)->takeoverMode = Norvane::JuceNorvaneLib::kTakeoverHook;
        }
        instrument.Midi().NotifyMidiConfigChanged();
    });
    for (const Case& c : cases)
        ASSERT_EQ(instrument.setParamNormalized(*instrument.Params().FindParamId(0, c.parameter), 0.25), Steinberg::kResultOk);
    Flush();
    const auto sliderOf = [&](const Case& c) { return dynamic_cast<S::ISlider*>(editor.builder->FindComponent(std::string("Ctl_") + c.parameter)); };
    // The ghost's amber: much more red than blue, where the value arcs and fields are blue or grey.
    const auto amberPixels = [](const juce::Image& shot) {
        int count = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const juce::Colour p = shot.getPixelAt(x, y);
                count += p.getRed() > p.getBlue() + 60 && p.getGreen() > p.getBlue() ? 1 : 0;
            }
        return count;
    };
    std::map<std::string, int> amberBefore;
    OnMessageThread([&] {
        for (const Case& c : cases)
        {
            S::ISlider* slider = sliderOf(c);
            ASSERT_NE(slider, nullptr) << c.parameter;
            EXPECT_EQ(slider->GetFeatureTypeName(), c.type) << c.parameter;
            EXPECT_NE(dynamic_cast<S::WithGhost*>(slider), nullptr) << c.parameter;
            EXPECT_LT(slider->GetGhostValue(), 0.0f) << c.parameter;
            amberBefore[c.parameter] = amberPixels(UiTest::RenderSnapshot(*slider));
        }
    });
    for (const Case& c : cases)
        ASSERT_EQ(instrument.setParamNormalized(firstHelper + c.cc, 0.9), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.parameter);
            S::ISlider* slider = sliderOf(c);
            ASSERT_NE(slider, nullptr);
            EXPECT_NEAR(instrument.getParamNormalized(*instrument.Params().FindParamId(0, c.parameter)), 0.25, 1e-6)
                << "far away: not picked up";
            EXPECT_NEAR(slider->GetGhostValue(), 0.9f, 1e-5f);
            EXPECT_GT(amberPixels(UiTest::RenderSnapshot(*slider)), amberBefore[c.parameter] + 8) << "the ghost is drawn";
        }
    });
    OnMessageThread([&] { Destroy(editor); });
}

// A coarse tuning's field takes a typed number of semitones: a click focuses it, a digit opens the
// entry, Return sets the value ("7": a fifth up, exactly) as one gesture and one undo step. (One edit a test: the history
// merges edits that come within 120 ms of each other.)
TEST_F(GuiDescriptionOnInstrumentTest, ACoarseTuningsFieldTakesTypedSemitonesAsOneUndoStep)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId coarse = *instrument.Params().FindParamId(0, "ACCORD_OSC1");
    const double coarseBefore = instrument.getParamNormalized(coarse);
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
    });
    Flush();
    host.Clear();
    OnMessageThread([&] {
        auto* field = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_ACCORD_OSC1"));
        ASSERT_NE(field, nullptr);
        UndoSystem& undo = instrument.History().GetUndo();
        const juce::Point<float> centre = field->getLocalBounds().getCentre().toFloat();
        const auto mouse = [&](juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, field, field, juce::Time(), centre, juce::Time(), 1, false);
        };
        field->mouseDown(mouse(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
        field->mouseUp(mouse({}));
        ASSERT_TRUE(field->HasTextFocus());
        host.Clear();
        const int before = undo.GetCurrentTransactionIndex();
        field->keyPressed(juce::KeyPress('7', {}, '7'));
        ASSERT_TRUE(field->IsEditorShown());
        field->textEditorReturnKeyPressed(field->GetTextEditor());
        EXPECT_NEAR(instrument.getParamNormalized(coarse), 19.0 / 24.0, 1e-5) << "+7 of -12..12";
        EXPECT_EQ(host.Gestures(coarse), (std::vector<std::string>{"begin", "perform", "end"}));
        EXPECT_EQ(field->GetText(), "7 st");
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), before + 1);
        undo.Undo();
        EXPECT_NEAR(instrument.getParamNormalized(coarse), coarseBefore, 1e-6);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// A key follower's trigger zone: its low and high keys are note fields, and a drag of one end
// stops at the other, so that the zone keeps its order; the whole drag is one gesture.
TEST_F(GuiDescriptionOnInstrumentTest, ATriggerZonesEndsAreNoteFieldsThatStopAtEachOther)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId low = *instrument.Params().FindParamId(0, "SEUIL_INF_TRIG1");
    const ParamId high = *instrument.Params().FindParamId(0, "SEUIL_SUP_TRIG1");
    ASSERT_EQ(instrument.setParamNormalized(low, 40.0 / 127.0), Steinberg::kResultOk);
    ASSERT_EQ(instrument.setParamNormalized(high, 50.0 / 127.0), Steinberg::kResultOk);
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    Flush();
    host.Clear();
    OnMessageThread([&] {
        for (int k = 1; k <= 4; ++k)
            for (const char* end : {"INF", "SUP"})
            {
                const std::string name = std::string("SEUIL_") + end + "_TRIG" + std::to_string(k);
                auto* field = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_" + name));
                ASSERT_NE(field, nullptr) << name;
                EXPECT_EQ(field->GetFeatureTypeName(), "constrainedghost") << name;
            }
        auto* field = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_SEUIL_INF_TRIG1"));
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->GetText().empty()) << "the low key's name";
        const std::string before = field->GetText();
        // Dragged far up (200 px: most of the range), the low key stops at the high one.
        const juce::Point<float> centre = field->getLocalBounds().getCentre().toFloat();
        const auto mouse = [&](float dy, juce::ModifierKeys mods) {
            const juce::Point<float> at = centre - juce::Point<float>(0.0f, dy);
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, field, field, juce::Time(), centre, juce::Time(), 1, dy != 0.0f);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        field->mouseDown(mouse(0.0f, left));
        for (float dy = 20.0f; dy <= 200.0f; dy += 20.0f)
            field->mouseDrag(mouse(dy, left));
        field->mouseUp(mouse(200.0f, {}));
        EXPECT_GT(instrument.getParamNormalized(low), 40.5 / 127.0) << "the low key rose";
        EXPECT_LE(instrument.getParamNormalized(low), instrument.getParamNormalized(high) + 1e-6)
            << "and stopped at the high one";
        EXPECT_NEAR(instrument.getParamNormalized(high), 50.0 / 127.0, 1e-6);
        EXPECT_NE(field->GetText(), before);
        const std::vector<std::string> gestures = host.Gestures(low);
        ASSERT_FALSE(gestures.empty());
        EXPECT_EQ(gestures.front(), "begin");
        EXPECT_EQ(gestures.back(), "end");
        EXPECT_EQ(std::count(gestures.begin(), gestures.end(), "begin"), 1);
        EXPECT_TRUE(host.Gestures(high).empty()) << "the other end is not touched";

        // A typed number is the key's number: 45 is A2's.
        auto* top = dynamic_cast<S::TextSlider*>(editor.builder->FindComponent("Ctl_SEUIL_SUP_TRIG1"));
        ASSERT_NE(top, nullptr);
        const juce::Point<float> middle = top->getLocalBounds().getCentre().toFloat();
        const auto click = [&](juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), middle, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, top, top, juce::Time(), middle, juce::Time(), 1, false);
        };
        top->mouseDown(click(left));
        top->mouseUp(click({}));
        ASSERT_TRUE(top->HasTextFocus());
        top->keyPressed(juce::KeyPress('4', {}, '4'));
        ASSERT_TRUE(top->IsEditorShown());
        top->GetTextEditor().insertTextAtCaret("5");
        top->textEditorReturnKeyPressed(top->GetTextEditor());
        EXPECT_NEAR(instrument.getParamNormalized(high) * 127.0, 45.0, 1e-3);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The module panels' knobs are soft knobs: plain ones for one-sided ranges, bipolar magnetic ones
// (held at the neutral centre) for modulation amounts and tuning. A drag on the first
// oscillator's FM amount through the built description is held by the magnet while it crosses the
// centre, is one gesture for the host and one undo step.
TEST_F(GuiDescriptionOnInstrumentTest, TheKnobsAreSoftKnobsAndADragOnACentredOneIsOneGestureAndOneUndoStep)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId amount = *instrument.Params().FindParamId(0, "AMOUNT_FM1_OSC1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
        struct Case
        {
            const char* parameter;
            std::string_view type;
            bool centred;
        };
        // Every knob shows a MIDI controller's pick-up ghost; the read-out ones also what the engine reports.
        for (const Case& c : {Case{"FREQ_FILTRE1", "ghost", false}, Case{"RES_FILTRE1", "ghost", false},
                              Case{"GAIN_FILTRE1", "feedbackghost", false}, Case{"RATE_LFO1", "feedbackghost", false},
                              Case{"AMOUNT_FM1_OSC1", "magneticghost", true}, Case{"TUNE_OSC1", "magneticghost", true}})
        {
            SCOPED_TRACE(c.parameter);
            auto* knob = dynamic_cast<S::SoftKnob*>(editor.builder->FindComponent(std::string("Ctl_") + c.parameter));
            ASSERT_NE(knob, nullptr);
            EXPECT_EQ(knob->GetFeatureTypeName(), c.type);
            EXPECT_EQ(knob->GetViewMode(), c.centred ? 1 : 0) << "bipolar drawing";
            // The magnet: a range, the centre, a range.
            auto* magnet = dynamic_cast<S::WithMagnetism*>(knob);
            EXPECT_EQ(magnet != nullptr, c.centred);
            if (magnet != nullptr)
            {
                EXPECT_EQ(magnet->GetZones().size(), 3u);
            }
        }
    });
    // From 0.4 the magnet at the centre holds the amount while the drag crosses its 0.1 of travel.
    ASSERT_EQ(instrument.setParamNormalized(amount, 0.4), Steinberg::kResultOk);
    Flush();
    host.Clear();
    OnMessageThread([&] {
        auto* knob = dynamic_cast<S::SoftKnob*>(editor.builder->FindComponent("Ctl_AMOUNT_FM1_OSC1"));
        ASSERT_NE(knob, nullptr);
        ASSERT_NEAR(knob->GetSliderValue(-1), 0.4f, 1e-6f);
        const int transactionsBefore = instrument.History().GetUndo().GetCurrentTransactionIndex();
        const auto mouse = [&](float dy, juce::ModifierKeys mods) {
            const juce::Point<float> at(18.0f, 18.0f - dy);
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, knob, knob, juce::Time(), {18.0f, 18.0f}, juce::Time(), 1, dy != 0.0f);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        knob->mouseDown(mouse(0.0f, left));
        // 0.004 a pixel: 40 px reach the magnet, 60 px leave it by 0.04.
        knob->mouseDrag(mouse(40.0f, left));
        EXPECT_NEAR(instrument.getParamNormalized(amount), 0.5, 1e-3) << "held at the centre";
        knob->mouseDrag(mouse(60.0f, left));
        knob->mouseUp(mouse(60.0f, {}));
        EXPECT_NEAR(instrument.getParamNormalized(amount), 0.54, 1e-3);
        EXPECT_EQ(host.Gestures(amount), (std::vector<std::string>{"begin", "perform", "end"}));
        UndoSystem& undo = instrument.History().GetUndo();
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactionsBefore + 1);
        undo.Undo();
        EXPECT_NEAR(instrument.getParamNormalized(amount), 0.4, 1e-6);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The on/off parameters are toggle switches and the oscillators' ranges have step buttons beside
// their lists: a click on either is one gesture for the host and one undo step; a step at the end
// of the range stays there and edits nothing.
namespace {

void ClickCentre(juce::Component& c)
{
    const juce::Point<float> at(c.getWidth() / 2.0f, c.getHeight() / 2.0f);
    const auto event = [&](juce::ModifierKeys mods) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &c, &c, juce::Time(), at, juce::Time(), 1, false);
    };
    c.mouseDown(event(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    c.mouseUp(event({}));
}

} // namespace

// Each test makes one edit to count: the history merges edits that come within 120 ms of each
// other, and a test's clicks come at once.
TEST_F(GuiDescriptionOnInstrumentTest, AnOnOffSwitchTogglesWithOneGestureAndOneUndoStep)
{
    namespace B = Norvane::JuceNorvaneLib::Widgets::Buttons;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId sync = *instrument.Params().FindParamId(0, "SYNC_ON_OSC1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
    });
    Flush();
    host.Clear();
    OnMessageThread([&] {
        UndoSystem& undo = instrument.History().GetUndo();
        auto* toggle = dynamic_cast<B::ToggleSwitchComposition*>(editor.builder->FindComponent("Ctl_SYNC_ON_OSC1"));
        ASSERT_NE(toggle, nullptr);
        const double off = instrument.getParamNormalized(sync);
        const int transactions = undo.GetCurrentTransactionIndex();
        ClickCentre(*toggle);
        EXPECT_NE(instrument.getParamNormalized(sync), off);
        EXPECT_EQ(host.Gestures(sync), (std::vector<std::string>{"begin", "perform", "end"}));
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactions + 1);
        undo.Undo();
        EXPECT_EQ(instrument.getParamNormalized(sync), off);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The preset toolbar's settings button, clicked as the user does, stays pressed while its menu is
// open (past the click's release) and is released when the menu closes, whatever was chosen.
TEST_F(GuiDescriptionOnInstrumentTest, TheSettingsButtonStaysPressedUntilItsMenuCloses)
{
    using Toolbar = Norvane::JuceNorvaneLib::Browser::Views::BrowserToolbarPreset;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* toolbar = dynamic_cast<Toolbar*>(editor.builder->FindComponent("ToolbarPreset"));
        ASSERT_NE(toolbar, nullptr);
        auto* button = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase*>(
            toolbar->FindToolbarChild(Toolbar::kSettings));
        ASSERT_NE(button, nullptr);
        std::function<void(int)> answer;
        const juce::Component* anchor = nullptr;
        toolbar->SetMenuPresenter([&](const Toolbar::MenuRequest& request, std::function<void(int)> reply) {
            anchor = request.mAnchor;
            answer = std::move(reply);
        });
        for (const int chosen : {0, static_cast<int>(Toolbar::kTutorials)})
        {
            SCOPED_TRACE(chosen == 0 ? "dismissed" : "an entry chosen");
            answer = nullptr;
            const juce::MouseEvent event = button->MakeSyntheticMouseEvent();
            button->mouseDown(event);
            button->mouseUp(event);
            ASSERT_TRUE(answer) << "the click opens the menu";
            EXPECT_EQ(anchor, button);
            EXPECT_TRUE(button->GetToggleState()) << "pressed while the menu is open";
            answer(chosen);
            EXPECT_FALSE(button->GetToggleState()) << "released once the menu closed";
        }
    });
    OnMessageThread([&] { Destroy(editor); });
}

TEST_F(GuiDescriptionOnInstrumentTest, TheRangeButtonsStepTheListOneGestureAClickAndStopAtTheEnds)
{
    namespace B = Norvane::JuceNorvaneLib::Widgets::Buttons;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId range = *instrument.Params().FindParamId(0, "RANGE_OSC1");
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
    });
    ASSERT_EQ(instrument.setParamNormalized(range, 0.0), Steinberg::kResultOk);
    Flush();
    host.Clear();
    OnMessageThread([&] {
        UndoSystem& undo = instrument.History().GetUndo();
        auto* up = dynamic_cast<B::IncrementComposition*>(editor.builder->FindComponent("Step_RANGE_OSC1_Up"));
        auto* down = dynamic_cast<B::IncrementComposition*>(editor.builder->FindComponent("Step_RANGE_OSC1_Down"));
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        const int steps = up->GetParamNbDiscreteValues(-1);
        ASSERT_GT(steps, 2);
        const int transactions = undo.GetCurrentTransactionIndex();
        ClickCentre(*down);
        EXPECT_EQ(instrument.getParamNormalized(range), 0.0) << "the bottom of the range";
        EXPECT_TRUE(host.Gestures(range).empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactions);
        ClickCentre(*up);
        EXPECT_NEAR(instrument.getParamNormalized(range), 1.0 / (steps - 1), 1e-6);
        EXPECT_EQ(host.Gestures(range), (std::vector<std::string>{"begin", "perform", "end"}));
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactions + 1);
        undo.Undo();
        EXPECT_EQ(instrument.getParamNormalized(range), 0.0);
    });
    ASSERT_EQ(instrument.setParamNormalized(range, 1.0), Steinberg::kResultOk);
    Flush();
    host.Clear();
    OnMessageThread([&] {
        auto* up = dynamic_cast<B::IncrementComposition*>(editor.builder->FindComponent("Step_RANGE_OSC1_Up"));
        ASSERT_NE(up, nullptr);
        ClickCentre(*up);
        EXPECT_EQ(instrument.getParamNormalized(range), 1.0) << "the top of the range";
        EXPECT_TRUE(host.Gestures(range).empty());
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The LFO's rate knob draws the LFO's output the engine reports (its read-out LED) on its ring.
TEST_F(GuiDescriptionOnInstrumentTest, TheLfoRateKnobDrawsTheLfoOutputTheEngineReports)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    BaseController& instrument = MakeInstance();
    const ParamId led = *instrument.Params().FindParamId(0, "LED_LFO1");
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const auto snapshot = [&](float reported) {
        OnMessageThread([&] { instrument.Core().SetParamValue(kOriginEngine, led, ParamValue(reported)); });
        Flush();
        return OnMessageThread([&] {
            auto* knob = dynamic_cast<S::SoftKnob*>(editor.builder->FindComponent("Ctl_RATE_LFO1"));
            EXPECT_NE(knob, nullptr);
            return knob ? knob->createComponentSnapshot(knob->getLocalBounds()) : juce::Image();
        });
    };
    const juce::Image low = snapshot(0.1f);
    const juce::Image high = snapshot(0.9f);
    ASSERT_TRUE(low.isValid() && high.isValid());
    int differing = 0;
    for (int y = 0; y < low.getHeight(); ++y)
        for (int x = 0; x < low.getWidth(); ++x)
            differing += low.getPixelAt(x, y) != high.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 10) << "the reported value moved nothing on the knob";
    EXPECT_EQ(snapshot(0.1f).getPixelAt(0, 0), low.getPixelAt(0, 0));
    OnMessageThread([&] { Destroy(editor); });
}

// Rebuilds as the editor makes them, each with a fresh builder: the same tree, no error.
TEST_F(GuiDescriptionOnInstrumentTest, TenRebuildsKeepTheTreeAndReportNoError)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    std::vector<std::size_t> counts;
    OnMessageThread([&] {
        for (int i = 0; i < 10; ++i)
        {
            Build(instrument, editor);
            EXPECT_EQ(editor.builder->GetLastError(), "");
            // Every page made, as showing each in turn would make it.
            std::function<void(juce::Component&)> makePages = [&](juce::Component& component) {
                Norvane::JuceNorvaneLib::DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(component);
                // A page made adds cables to the patch view above it: the children as they were.
                for (juce::Component* child : juce::Array<juce::Component*>(component.getChildren()))
                    makePages(*child);
            };
            makePages(*editor.root);
            EXPECT_EQ(editor.builder->GetLastError(), "");
            counts.push_back(editor.builder->GetContext().mComponents.size());
        }
    });
    ASSERT_EQ(counts.size(), 10u);
    // A control per shown parameter, the panels, their titles and the about panel.
    EXPECT_GT(counts.front(), 800u);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), counts.front()), 10);
    OnMessageThread([&] { Destroy(editor); });
}

// The widgets marked opaque (the panels, the window's background) paint every pixel of their
// rectangle: what lies under them is left unpainted, and each page looks exactly as it does with
// every widget painted as not opaque.
TEST_F(GuiDescriptionOnInstrumentTest, WidgetsMarkedOpaqueCoverTheirRectangleSoEveryPageLooksAsWithoutTheMark)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* tabs = dynamic_cast<Norvane::JuceNorvaneLib::TabbedGroup*>(
            editor.builder->GetContext().mActions.at("Pages"));
        ASSERT_NE(tabs, nullptr);
        const int pages = static_cast<int>(tabs->GetEntries().size());
        ASSERT_EQ(pages, 8);
        std::vector<juce::Image> marked;
        for (int page = 0; page < pages; ++page)
        {
            tabs->SetActivePage(page, false);
            marked.push_back(editor.root->createComponentSnapshot(editor.root->getLocalBounds(), true, 1.0f));
        }
        std::vector<juce::Component*> opaque;
        std::function<void(juce::Component&)> collect = [&](juce::Component& component) {
            if (component.isOpaque() && &component != editor.root.get())
                opaque.push_back(&component);
            for (juce::Component* child : component.getChildren())
                collect(*child);
        };
        collect(*editor.root);
        EXPECT_GT(opaque.size(), 70u) << "the panels and the background";
        for (juce::Component* component : opaque)
            component->setOpaque(false);
        for (int page = 0; page < pages; ++page)
        {
            tabs->SetActivePage(page, false);
            const juce::Image plain = editor.root->createComponentSnapshot(editor.root->getLocalBounds(), true, 1.0f);
            ASSERT_EQ(plain.getBounds(), marked[static_cast<std::size_t>(page)].getBounds());
            const juce::Image::BitmapData a(marked[static_cast<std::size_t>(page)], juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b(plain, juce::Image::BitmapData::readOnly);
            int differing = 0;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    differing += a.getPixelColour(x, y) != b.getPixelColour(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "page " << page;
        }
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The editor shows the whole instrument: every engine parameter the host sees (but its MIDI
// controller, hardware and read-out parameters) has exactly one control, and the value line names
// the parameter as the host does while the pointer is over it.
TEST_F(GuiDescriptionOnInstrumentTest, EveryEngineParameterHasOneControlWhoseTooltipNamesItAsTheHostDoes)
{
    const juce::File description(sBundle->ResourcesFolder() + "/Tarsel3.xml");
    const std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(description);
    ASSERT_NE(xml, nullptr);
    const juce::XmlElement* vst = xml->getChildByName("vst");
    ASSERT_NE(vst, nullptr);
    std::map<std::string, std::string> shown; // name -> the host's name
    const std::set<juce::String> withoutControl = {"MIDI", "Display", "Editor"};
    for (const juce::XmlElement* param : vst->getChildWithTagNameIterator("param"))
        if (!withoutControl.contains(param->getStringAttribute("parent_group_name"))
            && param->getStringAttribute("ismetervalue") != "1")
            shown[param->getStringAttribute("name").toStdString()] = param->getStringAttribute("display_name").toStdString();
    ASSERT_GT(shown.size(), 800u);

    BaseController& instrument = MakeInstance();
    Editor editor;
    std::map<std::string, int> controls;
    std::map<std::string, std::string> tooltips;
    OnMessageThread([&] {
        Build(instrument, editor);
        std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
            // A page not shown yet is made as showing it would make it.
            Norvane::JuceNorvaneLib::DeclarativeUI::PagesBuiltWhenShown::BuildIfPending(component);
            // The rack's cable manager binds every cable input at once (each input jack, in its
            // module's panel, is its parameter's control, named by its tooltip), an envelope editor its
            // envelope's parameters by role, a filter screen its filter's, the filter bank's bars
            // its bands', a step row its step lights (its steps are controls) and a key zone its
            // follower's notes: views of several parameters beside their controls, not controls of
            // one (all are checked below and in FilterScreensOnInstrumentTest). An LFO's screen
            // shows its width beside the width's knob.
            // The macro drawer shows the macros beside their toolbar knobs, and the slots of the
            // edited macro (Tarsel3MacroPanelTest checks it).
            if (component.getName() == "macroPanel")
                return;
            // The oscillators' range lists have step buttons beside them: companions of the list,
            // which stays the parameter's one control (SwitchesToggleAndRangeButtons... steps them).
            if (dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Buttons::IncrementComposition*>(&component) != nullptr)
                return;
            namespace W = Norvane::JuceNorvaneLib::Widgets;
            if (dynamic_cast<W::CableManager*>(&component) != nullptr
                || dynamic_cast<W::EnvelopeEditor*>(&component) != nullptr
                || dynamic_cast<W::IFilterScreen*>(&component) != nullptr
                || dynamic_cast<W::LfoShapeScreen*>(&component) != nullptr
                || dynamic_cast<W::Histogram*>(&component) != nullptr
                || dynamic_cast<W::StepSequencer*>(&component) != nullptr
                || dynamic_cast<W::KeyboardSelector*>(&component) != nullptr)
            {
                // A page made during the walk adds cables to the patch view: the children as they were.
                for (juce::Component* child : juce::Array<juce::Component*>(component.getChildren()))
                    walk(*child);
                return;
            }
            if (auto* jack = dynamic_cast<W::CableInput*>(&component))
            {
                auto* patch = dynamic_cast<W::CableManager*>(editor.builder->FindComponent("Patch"));
                const std::string name = patch->GetParameterController(static_cast<int>(jack->GetParamId()))->GetName();
                ++controls[name];
                // The jack's own name; a connected jack's tooltip goes on with where its cable leads.
                tooltips[name] = jack->GetOwnTooltip();
                return;
            }
            // An XY pad is the one control of both its parameters ("<pad>_X", "<pad>_Y"); the value
            // line names the pad, to which the host's names add the axis.
            if (auto* pad = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::XYPad*>(&component))
            {
                for (std::size_t i = 0; i < pad->GetNumEntries(); ++i)
                    if (IParameterController* controller = pad->GetParameterControllerAt(i))
                    {
                        const std::string& name = controller->GetName();
                        ++controls[name];
                        tooltips[name] = pad->GetTooltipName(IViewControlled::kCurrent) + " " + name.substr(name.size() - 1);
                    }
                return;
            }
            if (auto* bound = dynamic_cast<IViewControlled*>(&component))
                if (IParameterController* controller = bound->GetParameterControllerAt(0))
                {
                    ++controls[controller->GetName()];
                    // The name the value line shows while the pointer is over the control.
                    tooltips[controller->GetName()] = bound->GetTooltipName(IViewControlled::kCurrent);
                }
            for (juce::Component* child : juce::Array<juce::Component*>(component.getChildren()))
                walk(*child);
        };
        walk(*editor.root);
        Destroy(editor);
    });
    for (const auto& [name, hostName] : shown)
    {
        EXPECT_EQ(controls[name], 1) << name;
        EXPECT_EQ(tooltips[name], hostName) << name;
    }
}

// The rack shows the whole patch: one input jack per cable parameter, one output jack with a
// visible cable colour per patch source (the last one too), all bound by the one manager over the
// rack's pages, each jack inside its own module's panel.
TEST_F(GuiDescriptionOnInstrumentTest, ThePatchPageHasAJackForEveryCableInputAndEverySource)
{
    using Norvane::JuceNorvaneLib::Widgets::CableManager;
    const juce::File description(sBundle->ResourcesFolder() + "/Tarsel3.xml");
    const std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(description);
    ASSERT_NE(xml, nullptr);
    std::set<std::string> cableParams;
    std::map<std::string, std::string> panelOf; // the panel of the parameter's module
    for (const juce::XmlElement* param : xml->getChildByName("vst")->getChildWithTagNameIterator("param"))
        if (const juce::XmlElement* list = param->getChildByName("item_list");
            list != nullptr && list->getStringAttribute("name") == "PatchSources")
        {
            const std::string name = param->getStringAttribute("name").toStdString();
            cableParams.insert(name);
            panelOf[name] = "Panel_" + param->getStringAttribute("group_name").replace(" ", "_").replace("&", "and").toStdString();
        }
    ASSERT_EQ(cableParams.size(), 207u);

    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* patch = dynamic_cast<CableManager*>(editor.builder->FindComponent("Patch"));
        ASSERT_NE(patch, nullptr);
        std::set<std::string> jacked;
        for (int i = 0; i < patch->GetSettings().mNbInputs; ++i)
        {
            ASSERT_NE(patch->GetInput(i), nullptr) << i;
            const std::uint32_t id = patch->GetInput(i)->GetParamId();
            const std::string name = patch->GetParameterController(static_cast<int>(id))->GetName();
            jacked.insert(name);
            const juce::Component* panel = patch->GetInput(i)->getParentComponent();
            EXPECT_EQ(panel != nullptr ? panel->getName().toStdString() : "", panelOf[name]) << name;
        }
        EXPECT_EQ(jacked, cableParams);
        ASSERT_EQ(patch->GetOutputTableSize(), 160u);
        for (int k = 1; k < 160; ++k)
        {
            const auto* output = patch->GetOutput(k);
            ASSERT_NE(output, nullptr) << k;
            EXPECT_NE(output->GetCableColour() >> 24, 0u) << output->GetOutTarget();
            EXPECT_TRUE(output->getParentComponent() != nullptr
                        && output->getParentComponent()->getName().startsWith("Panel_"))
                << output->GetOutTarget();
        }
        EXPECT_EQ(patch->GetOutput(159)->GetOutTarget(), "Output Right");
        Destroy(editor);
    });
}

// The envelopes page draws each of the eight envelopes from its parameters: the attack ends where
// the attack time says, the slope and the decay reach their levels.
TEST_F(GuiDescriptionOnInstrumentTest, TheEnvelopesPageShowsEachEnvelopeFromItsParameters)
{
    using Norvane::JuceNorvaneLib::Widgets::EnvelopeEditor;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        for (const auto& [ident, suffix] : std::vector<std::pair<std::string, std::string>>{
                 {"Amp_1", "VCA1"}, {"Amp_2", "VCA2"}, {"Aux_Env_1", "AUX1"}, {"Aux_Env_6", "AUX6"}})
        {
            SCOPED_TRACE(ident);
            auto* envelope = dynamic_cast<EnvelopeEditor*>(editor.builder->FindComponent("Envelope_" + ident));
            ASSERT_NE(envelope, nullptr);
            const auto value = [&](const std::string& name) {
                return static_cast<float>(instrument.getParamNormalized(*instrument.Params().FindParamId(0, name + "_" + suffix)));
            };
            EXPECT_FLOAT_EQ(envelope->GetPoint(1).x, value("TEMPS_ATTAQUE"));
            EXPECT_EQ(envelope->GetPoint(1).y, 1.0f) << "the attack rises to the top";
            EXPECT_FLOAT_EQ(envelope->GetPoint(2).y, value("NIVEAU_SLOP"));
            EXPECT_FLOAT_EQ(envelope->GetPoint(3).y, value("NIVEAU_SUSTAIN"));
            EXPECT_EQ(envelope->GetPoint(4).y, 0.0f);
        }
        Destroy(editor);
    });
}

// Dragging the slope point of the first amplifier's envelope writes its time and its level, each
// as one host gesture from the press to the release, and the whole drag is one undo step that puts
// both back.
TEST_F(GuiDescriptionOnInstrumentTest, AnEnvelopePointsDragIsOneGesturePerParameterAndOneUndoStep)
{
    using Norvane::JuceNorvaneLib::Widgets::EnvelopeEditor;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const auto startAt = [&](const char* name, double value) {
        const ParamId id = *instrument.Params().FindParamId(0, name);
        EXPECT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk) << name;
        return id;
    };
    const ParamId time = startAt("TEMPS_SLOP_VCA1", 0.2);
    const ParamId level = startAt("NIVEAU_SLOP_VCA1", 0.5);
    Flush();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
    });
    host.Clear();
    OnMessageThread([&] {
        auto* envelope = dynamic_cast<EnvelopeEditor*>(editor.builder->FindComponent("Envelope_Amp_1"));
        ASSERT_NE(envelope, nullptr);
        UndoSystem& undo = instrument.History().GetUndo();
        const int before = undo.GetCurrentTransactionIndex();
        const juce::Point<float> start = envelope->ToPixel(envelope->GetPoint(2)).toFloat();
        const auto mouse = [&](juce::Point<float> at, juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, envelope, envelope, juce::Time(), start, juce::Time(), 1, at != start);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        envelope->mouseDown(mouse(start, left));
        ASSERT_EQ(envelope->GetHeldPoint(), 2);
        // Right and up, in two moves.
        envelope->mouseDrag(mouse(start + juce::Point<float>(6.0f, -20.0f), left));
        envelope->mouseDrag(mouse(start + juce::Point<float>(12.0f, -40.0f), left));
        envelope->mouseUp(mouse(start + juce::Point<float>(12.0f, -40.0f), {}));
        EXPECT_GT(instrument.getParamNormalized(time), 0.2 + 1e-3) << "dragged right, the slope lasts longer";
        EXPECT_GT(instrument.getParamNormalized(level), 0.5 + 1e-3) << "dragged up, the slope ends higher";
        for (const ParamId id : {time, level})
            EXPECT_EQ(host.Gestures(id), (std::vector<std::string>{"begin", "perform", "end"})) << id;
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), before + 1) << "one step for the drag";
        undo.Undo();
        EXPECT_NEAR(instrument.getParamNormalized(time), 0.2, 1e-6);
        EXPECT_NEAR(instrument.getParamNormalized(level), 0.5, 1e-6);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The keyboard strip plays the on-screen note parameters, five octaves from C 36; each key
// follower's zone shows its trigger notes and its pivot.
TEST_F(GuiDescriptionOnInstrumentTest, TheKeyboardPlaysTheNoteParametersAndEachKeyFollowerShowsItsZone)
{
    using Norvane::JuceNorvaneLib::Widgets::KeyboardSelector;
    using Norvane::JuceNorvaneLib::Widgets::SoftKeyboard;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        instrument.setParamNormalized(*instrument.Params().FindParamId(0, "SEUIL_INF_TRIG2"), 40.0 / 127.0);
        instrument.setParamNormalized(*instrument.Params().FindParamId(0, "SEUIL_SUP_TRIG2"), 80.0 / 127.0);
        instrument.setParamNormalized(*instrument.Params().FindParamId(0, "PIVOT_SUIVIT2"), 60.0 / 127.0);
        Build(instrument, editor);
        auto* keyboard = dynamic_cast<SoftKeyboard*>(editor.builder->FindComponent("Keyboard"));
        ASSERT_NE(keyboard, nullptr);
        ASSERT_EQ(keyboard->GetKeyCount(), 61);
        EXPECT_EQ(keyboard->NoteOfKey(0), 36);
        for (const int k : {0, 24, 60})
            EXPECT_EQ(keyboard->GetParameterControllerAt(static_cast<std::size_t>(k))->GetName(),
                      "KeyboardNote" + std::to_string(36 + k + 1));
        auto* zone = dynamic_cast<KeyboardSelector*>(editor.builder->FindComponent("KeyZone_Key_Follow_2"));
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->GetFirstNote(), 40);
        EXPECT_EQ(zone->GetLastNote(), 80);
        EXPECT_EQ(zone->GetRootNote(), 60);
        Destroy(editor);
    });
}

// A description's connection, clicked on the running instrument: the button's release sets the
// level through the knob the connection names, the host hears one complete edit, the engine's
// value text comes back in the parameter's text display, and the edit is one undo step.
TEST_F(GuiDescriptionOnInstrumentTest, AConnectionClickedDrivesTheParameterAndItsValueTextIsReadBack)
{
    TestSupport::TempFolder folder;
    const std::string description = folder.Write(
        "Connect_gui.xml",
        "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"100\">"
        "<button title=\"Half\" x=\"0\" y=\"0\" w=\"60\" h=\"20\" text=\"Half\"/>"
        "<knob title=\"Level\" param=\"VOLUME_VCA1\" x=\"80\" y=\"0\" w=\"36\" h=\"36\"/>"
        "<paramtext title=\"LevelText\" param=\"VOLUME_VCA1\" x=\"140\" y=\"0\" w=\"120\" h=\"20\"/>"
        "</components><actions>"
        "<connect src=\"Half\" signal=\"MouseUpVoid\" slot=\"SetParamValue(0.5)\" dest=\"Level\"/>"
        "</actions></rootnode>");
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    Editor editor;
    OnMessageThread([&] {
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.0), Steinberg::kResultOk);
        instrument.History().GetUndo().SetEnabled(true);
        editor.root = std::make_unique<ViewComp>("View");
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        ASSERT_TRUE(editor.builder->BuildUI(description, "", "", false, nullptr)) << editor.builder->GetLastError();
        host.Clear();
    });
    std::size_t transactionsBefore = 0;
    OnMessageThread([&] {
        transactionsBefore = instrument.History().GetUndo().GetTransactionCount();
        SmartComponent* button = editor.builder->FindComponent("Half");
        ASSERT_NE(button, nullptr);
        const juce::MouseEvent click = button->MakeSyntheticMouseEvent();
        button->mouseDown(click);
        button->mouseUp(click);
    });
    OnMessageThread([&] {
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.5f);
        EXPECT_EQ(host.TakeCalls(volume), (std::vector<std::string>{"begin", "perform 500", "end"}));
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), transactionsBefore + 1);
        Steinberg::Vst::String128 text{};
        ASSERT_EQ(instrument.getParamStringByValue(volume, 0.5, text), Steinberg::kResultOk);
        const std::string expected =
            juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
                .toStdString();
        SmartComponent* shown = editor.builder->FindComponent("LevelText");
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(shown->GetText(), expected);
        Destroy(editor);
    });
}

// The instrument's own editor reads the display pads' positions out in its text displays: each
// shows the engine's value text of its readout, from the start and after every change.
TEST_F(GuiDescriptionOnInstrumentTest, ThePadReadoutsShowTheEnginesValueTextOfTheirParameter)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const auto valueText = [&](ParamId id, double value) {
        Steinberg::Vst::String128 text{};
        EXPECT_EQ(instrument.getParamStringByValue(id, value, text), Steinberg::kResultOk);
        return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
            .toStdString();
    };
    for (const char* name : {"TEXT_2DPAD1_X", "TEXT_2DPAD1_Y", "TEXT_2DPAD2_X", "TEXT_2DPAD2_Y"})
    {
        SCOPED_TRACE(name);
        const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
        ASSERT_NE(id, kNoParamId);
        const auto shownText = [&] {
            std::string text;
            OnMessageThread([&] {
                SmartComponent* shown = editor.builder->FindComponent(std::string("Read_") + name);
                ASSERT_NE(shown, nullptr);
                text = shown->GetText();
            });
            return text;
        };
        EXPECT_EQ(shownText(), valueText(id, instrument.getParamNormalized(id))) << "at the start";
        for (const double value : {0.25, 133.0 / 207.0, 1.0})
        {
            ASSERT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk);
            const std::string expected = valueText(id, value);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(shownText(), expected) << value;
        }
    }
    OnMessageThread([&] { Destroy(editor); });
}

// The toolbar's A/B: a click on the switch makes the other sound state heard (the one the editor
// came with) and back, the switch showing "A" or "B"; "Copy" puts the heard state on the other side
// too. Each click is one step of the instrument's history, and undoing a switch turns it back. A
// note is playing, not sound: the keyboard's lit key (the host's held note, shown once the engine's
// note display arrives) stays as it is, where a switch used to release the note or play it again.
TEST_F(GuiDescriptionOnInstrumentTest, TheToolbarsABButtonsSwitchAndCopyTheSoundStateEachAsOneStep)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId heldKey = *instrument.Params().FindParamId(0, "KeyboardNote60");
    Editor editor;
    OnMessageThread([&] {
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.25), Steinberg::kResultOk);
        instrument.History().GetUndo().SetEnabled(true);
        Build(instrument, editor);
        // The host moves the level after the editor came: the heard state is no longer the other.
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.75), Steinberg::kResultOk);
        instrument.Core().SetParamValue(kOriginEngine, heldKey, ParamValue(0.8f));
    });
    const auto keyLit = [&] { return OnMessageThread([&] { return instrument.Params().GetParamFloatValue(heldKey); }); };
    const auto click = [&](const std::string& title) {
        OnMessageThread([&] {
            SmartComponent* button = editor.builder->FindComponent(title);
            ASSERT_NE(button, nullptr) << title;
            const juce::MouseEvent event = button->MakeSyntheticMouseEvent();
            button->mouseDown(event);
            button->mouseUp(event);
        });
    };
    const auto level = [&] { return OnMessageThread([&] { return static_cast<float>(instrument.getParamNormalized(volume)); }); };
    // The switch shows the A/B view parameter's item: 0 "A", 1 "B".
    const ParamId abView = *instrument.Params().FindParamId(0, "ABView");
    const auto shown = [&] {
        return OnMessageThread([&] { return instrument.Params().GetParamFloatValue(abView) < 0.5f ? std::string("A") : "B"; });
    };
    const auto steps = [&] { return OnMessageThread([&] { return instrument.History().GetUndo().GetTransactionCount(); }); };
    EXPECT_EQ(shown(), "A");
    const std::size_t before = steps();

    click("AB_Switch");
    EXPECT_FLOAT_EQ(level(), 0.25f) << "the state the editor came with is heard";
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FLOAT_EQ(keyLit(), 0.8f) << "the switch released the held note";
    OnMessageThread([&] { instrument.Core().SetParamValue(kOriginEngine, heldKey, ParamValue(0.0f)); });
    click("AB_Switch");
    EXPECT_FLOAT_EQ(level(), 0.75f);
    EXPECT_EQ(shown(), "A");
    EXPECT_FLOAT_EQ(keyLit(), 0.0f) << "the switch played the released note again";

    click("AB_Copy");
    EXPECT_EQ(steps(), before + 3);
    click("AB_Switch");
    EXPECT_FLOAT_EQ(level(), 0.75f) << "both sides hold the copied state";
    EXPECT_EQ(shown(), "B");
    OnMessageThread([&] { instrument.History().GetUndo().Undo(); });
    EXPECT_EQ(shown(), "A");
    OnMessageThread([&] { Destroy(editor); });
}

// ---- the filter screens, the filter bank's bars and the sequencer's rows ----

// Each filter panel's screen tells the truth: for every type of the multimode model, at two cutoffs
// and two resonances, its curve lies within 1 dB of the response measured through the engine's
// filter from 50 Hz to 10 kHz; the other models draw no curve.
TEST_F(GuiDescriptionOnInstrumentTest, TheFilterScreensDrawTheResponseTheEngineMeasures)
{
    using Norvane::JuceNorvaneLib::Widgets::IFilterScreen;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const auto set = [&](const std::string& name, float value) {
        const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
        ASSERT_NE(id, kNoParamId) << name;
        ASSERT_EQ(instrument.setParamNormalized(id, value), Steinberg::kResultOk);
    };
    int compared = 0;
    for (int filter = 1; filter <= 3; ++filter)
    {
        const std::string suffix = "FILTRE" + std::to_string(filter);
        // Filter 1 goes through every case; the others show they are bound to their own filter.
        const std::vector<int> types = filter == 1 ? std::vector<int>{0, 1, 2, 3, 4, 5, 6} : std::vector<int>{6};
        for (const int type : types)
            for (const float cutoff : {0.15f, 0.35f})
                for (const float resonance : {0.0f, 0.2f})
                {
                    const float gain = type >= 4 ? 0.85f : 0.5f; // +10.5 dB for the shelves and the bell
                    SCOPED_TRACE("filter " + std::to_string(filter) + " type " + std::to_string(type) + " cutoff "
                                 + std::to_string(cutoff) + " resonance " + std::to_string(resonance));
                    set("SELECT_" + suffix, 0.0f);
                    set("TYPE_" + suffix, static_cast<float>(type) / 6.0f);
                    set("FREQ_" + suffix, cutoff);
                    set("RES_" + suffix, resonance);
                    set("GAIN_" + suffix, gain);
                    std::vector<float> frequencies, response;
                    OnMessageThread([&] {
                        auto* screen = dynamic_cast<IFilterScreen*>(
                            editor.builder->FindComponent("FilterScreen_Filter_" + std::to_string(filter)));
                        ASSERT_NE(screen, nullptr);
                        frequencies = screen->GetFrequencies();
                        response = screen->GetResponse();
                    });
                    ASSERT_FALSE(frequencies.empty());
                    // The engine's filter module for one voice, from the same stored values.
                    const auto engine = Norvane::Processor::Testing::MeasureFilter(
                        {.mSelect = 0.0f, .mType = static_cast<float>(type) / 6.0f, .mCutoff = cutoff,
                         .mResonance = resonance, .mGain = gain});
                    for (std::size_t i = 0; i < frequencies.size(); i += 9)
                    {
                        if (frequencies[i] < 50.0f || frequencies[i] > 10000.0f)
                            continue;
                        const double measured = engine.MagnitudeDb(frequencies[i]);
                        // At the bottom of the notch a decibel is no measure of anything heard.
                        if (measured < -40.0)
                            continue;
                        EXPECT_NEAR(response[i], measured, 1.0) << frequencies[i] << " Hz";
                        ++compared;
                    }
                }
    }
    EXPECT_GT(compared, 1000);
    // The ladder and the cascades are no biquad: no curve rather than a wrong one.
    set("SELECT_FILTRE1", 0.4f);
    OnMessageThread([&] {
        auto* screen = dynamic_cast<IFilterScreen*>(editor.builder->FindComponent("FilterScreen_Filter_1"));
        ASSERT_NE(screen, nullptr);
        for (const auto& point : screen->GetCurvePoints())
            ASSERT_LT(point.y, 0.0f);
        Destroy(editor);
    });
}

// Each LFO panel's screen draws the cycle the engine's triangle makes at the panel's width: the
// rise takes the width's share of the cycle, within 0.02 of the engine's output (of a -1..1 span)
// away from the two corners; the screen starts half way up the rise.
TEST_F(GuiDescriptionOnInstrumentTest, TheLfoScreensDrawTheTriangleTheEngineMakesAtTheirWidth)
{
    using Norvane::JuceNorvaneLib::Widgets::LfoShapeScreen;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    int compared = 0;
    for (int lfo = 1; lfo <= 2; ++lfo)
        for (const float stored : lfo == 1 ? std::vector<float>{0.0f, 0.3f, 0.5f, 1.0f} : std::vector<float>{0.7f})
        {
            SCOPED_TRACE("LFO " + std::to_string(lfo) + " width " + std::to_string(stored));
            const ParamId id = instrument.Params().FindParamId(0, "WIDTH_LFO" + std::to_string(lfo)).value_or(kNoParamId);
            ASSERT_NE(id, kNoParamId);
            ASSERT_EQ(instrument.setParamNormalized(id, stored), Steinberg::kResultOk);
            std::vector<float> curve;
            float symmetry = 0.0f;
            OnMessageThread([&] {
                auto* screen = dynamic_cast<LfoShapeScreen*>(
                    editor.builder->FindComponent("LfoScreen_LFO_" + std::to_string(lfo)));
                ASSERT_NE(screen, nullptr);
                curve = screen->GetCurve();
                symmetry = screen->GetCurveInputs().mSymmetry;
            });
            ASSERT_GT(curve.size(), 100u);
            const double width = Norvane::Processor::Testing::LfoPulseWidth(stored);
            EXPECT_NEAR(symmetry, width, 1e-6);
            // The engine's LFO module's triangle at the same stored width.
            const auto engine = Norvane::Processor::Testing::RecordLfoTriangle(stored);
            ASSERT_GT(engine.mBlocks.size(), 1000u);
            const auto columns = static_cast<double>(curve.size());
            for (std::size_t j = 0; j < curve.size(); ++j)
            {
                const double phase = std::fmod(static_cast<double>(j) / columns + 0.5 * width, 1.0);
                // Within two columns of a corner the screen's columns and the engine's blocks
                // sample the turn at different places.
                const double margin = 2.0 / columns;
                const auto near = [&](double corner) {
                    const double d = std::fabs(phase - corner);
                    return std::min(d, 1.0 - d) < margin;
                };
                if (near(0.0) || near(width))
                    continue;
                EXPECT_NEAR(curve[j], engine.At(phase), 0.02) << "column " << j << " phase " << phase;
                ++compared;
            }
        }
    EXPECT_GT(compared, 1500);
    OnMessageThread([&] { Destroy(editor); });
}

// The filter bank's bars are its fourteen gains (signed about 0 dB) and its fourteen Qs; each row
// of the sequencer's panel is eight step bars bound to the row's step values, its playing step
// given by the engine's step lights.
TEST_F(GuiDescriptionOnInstrumentTest, TheFilterBankAndTheSequencerRowsAreBoundToTheirParameters)
{
    using Norvane::JuceNorvaneLib::Widgets::Histogram;
    using Norvane::JuceNorvaneLib::Widgets::StepSequencer;
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        for (const auto& [title, prefix] : std::vector<std::pair<std::string, std::string>>{
                 {"FilterBank_Gains", "RES_GAIN_BANDE"}, {"FilterBank_Q", "RES_QUAL_BANDE"}})
        {
            SCOPED_TRACE(title);
            auto* bars = dynamic_cast<Histogram*>(editor.builder->FindComponent(title));
            ASSERT_NE(bars, nullptr);
            ASSERT_EQ(bars->GetDisplayedValues().size(), 14u);
            for (int band = 0; band < 14; ++band)
                EXPECT_EQ(bars->GetParameterControllerAt(band)->GetName(), prefix + std::to_string(band + 1));
        }
        EXPECT_EQ(dynamic_cast<Histogram*>(editor.builder->FindComponent("FilterBank_Gains"))->GetZeroLevel(), 0.5f);
        for (int row = 1; row <= 3; ++row)
        {
            SCOPED_TRACE(row);
            auto* sequencer = dynamic_cast<StepSequencer*>(editor.builder->FindComponent("StepRow_" + std::to_string(row)));
            ASSERT_NE(sequencer, nullptr);
            EXPECT_EQ(sequencer->GetStepCount(), 8u);
            EXPECT_EQ(sequencer->GetLength(), 8u);
            for (int step = 1; step <= 8; ++step)
            {
                const std::string name = "SORTIE" + std::to_string(row) + "_PAS" + std::to_string(step) + "_SEQUENCEUR";
                IParameterController* control = ControlOf(*editor.builder, name);
                ASSERT_NE(control, nullptr) << name;
                EXPECT_EQ(control->GetName(), name);
                EXPECT_FLOAT_EQ(sequencer->GetStepValue(static_cast<std::size_t>(step - 1)),
                                static_cast<float>(instrument.getParamNormalized(*instrument.Params().FindParamId(0, name))));
            }
        }
        Destroy(editor);
    });
}

// Each sequencer step is a bar with its step light: a stroke across a row draws the steps it
// crosses, each as one gesture for the host, and the whole stroke is one undo step; the playing
// step's bar shows its light.
TEST_F(GuiDescriptionOnInstrumentTest, TheSequencerStepsAreLitBarsAndAStrokeAcrossThemIsOneUndoStep)
{
    namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
    using Norvane::JuceNorvaneLib::Widgets::StepSequencer;
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const auto stepParam = [&](int row, int step) {
        return *instrument.Params().FindParamId(0, "SORTIE" + std::to_string(row) + "_PAS" + std::to_string(step) + "_SEQUENCEUR");
    };
    std::vector<double> before;
    for (int step = 1; step <= 8; ++step)
        before.push_back(instrument.getParamNormalized(stepParam(1, step)));
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
        for (int row = 1; row <= 3; ++row)
            for (int step = 1; step <= 8; ++step)
            {
                const std::string name = "SORTIE" + std::to_string(row) + "_PAS" + std::to_string(step) + "_SEQUENCEUR";
                auto* bar = dynamic_cast<S::SoftBar*>(editor.builder->FindComponent("Ctl_" + name));
                ASSERT_NE(bar, nullptr) << name;
                EXPECT_EQ(bar->GetFeatureTypeName(), "faderfeedbackghost") << name;
                EXPECT_NE(dynamic_cast<S::WithFeedback*>(bar), nullptr) << name;
                EXPECT_NE(dynamic_cast<S::WithGhost*>(bar), nullptr) << name;
            }
    });
    Flush();
    host.Clear();
    OnMessageThread([&] {
        auto* sequencer = dynamic_cast<StepSequencer*>(editor.builder->FindComponent("StepRow_1"));
        ASSERT_NE(sequencer, nullptr);
        UndoSystem& undo = instrument.History().GetUndo();
        const int transactionsBefore = undo.GetCurrentTransactionIndex();
        juce::Component* first = sequencer->getChildComponent(0);
        const juce::Time now = juce::Time::getCurrentTime();
        // From the top of step 1 across to step 4 near the top: every crossed step rises.
        const juce::Point<float> down(2.0f, 2.0f);
        const juce::Point<float> end(static_cast<float>(3 * first->getWidth() + 12), 4.0f);
        const auto event = [&](juce::Point<float> at, juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, first, first, now, down, now, 1, at != down);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        first->mouseDown(event(down, left));
        for (int step = 1; step <= 3; ++step)
            first->mouseDrag(event({static_cast<float>(step * first->getWidth() + 12), 3.0f}, left));
        first->mouseDrag(event(end, left));
        first->mouseUp(event(end, {}));
        for (int step = 1; step <= 8; ++step)
        {
            SCOPED_TRACE(step);
            const ParamId id = stepParam(1, step);
            if (step <= 4)
            {
                EXPECT_GT(instrument.getParamNormalized(id), 0.9);
                EXPECT_EQ(host.Gestures(id), (std::vector<std::string>{"begin", "perform", "end"}));
            }
            else
            {
                EXPECT_EQ(instrument.getParamNormalized(id), before[static_cast<std::size_t>(step - 1)]);
                EXPECT_TRUE(host.Gestures(id).empty());
            }
        }
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        std::string names;
        for (std::uint32_t i = 1; i <= undo.GetTransactionCount(); ++i)
            names += undo.GetTransactionName(i) + "; ";
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), transactionsBefore + 1) << names;
        undo.Undo();
        for (int step = 1; step <= 4; ++step)
            EXPECT_EQ(instrument.getParamNormalized(stepParam(1, step)), before[static_cast<std::size_t>(step - 1)]) << step;
    });
    // The engine's light of step 3 on: its bar carries the light's strip, step 2's does not.
    ASSERT_EQ(instrument.setParamNormalized(*instrument.Params().FindParamId(0, "LED_SEQ_STEP3"), 1.0), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] {
        const auto lightPixels = [&](int step) {
            auto* bar = editor.builder->FindComponent("Ctl_SORTIE1_PAS" + std::to_string(step) + "_SEQUENCEUR");
            const juce::Image shot = UiTest::RenderSnapshot(*bar);
            int count = 0;
            for (int y = 0; y < shot.getHeight(); ++y)
                for (int x = 0; x < shot.getWidth(); ++x)
                    count += shot.getPixelAt(x, y).getBrightness() > 0.85f ? 1 : 0;
            return count;
        };
        auto* sequencer = dynamic_cast<StepSequencer*>(editor.builder->FindComponent("StepRow_1"));
        ASSERT_NE(sequencer, nullptr);
        EXPECT_EQ(sequencer->GetPlayingPosition(), 2u);
        EXPECT_GT(lightPixels(3), lightPixels(2) + 50);
        UiTest::WriteGalleryPage(UiTest::RenderSnapshot(*sequencer), "gallery-tarsel3-step-row.png");
    });
    OnMessageThread([&] { Destroy(editor); });
}

// With MIDI learn on, a press on a step of the sequencer's first row picks that step's value for
// learning, and the stroke it starts across the row changes no step.
TEST_F(GuiDescriptionOnInstrumentTest, WhileLearningAPressOnASequencerStepPicksThatStep)
{
    using Norvane::JuceNorvaneLib::Widgets::StepSequencer;
    BaseController& instrument = MakeInstance();
    Editor editor;
    std::vector<double> before;
    for (int step = 1; step <= 8; ++step)
        before.push_back(instrument.getParamNormalized(
            *instrument.Params().FindParamId(0, "SORTIE1_PAS" + std::to_string(step) + "_SEQUENCEUR")));
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.Midi().SetMidiLearnActive(true);
    });
    Flush();
    OnMessageThread([&] {
        auto* sequencer = dynamic_cast<StepSequencer*>(editor.builder->FindComponent("StepRow_1"));
        ASSERT_NE(sequencer, nullptr);
        juce::Component* step = sequencer->getChildComponent(2);
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::Point<float> down(2.0f, 2.0f);
        const auto event = [&](juce::Point<float> at) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, step, step, now, down, now, 1, false);
        };
        step->mouseDown(event(down));
        step->mouseDrag(event(down + juce::Point<float>(static_cast<float>(3 * step->getWidth()), 20.0f)));
        step->mouseUp(event(down + juce::Point<float>(static_cast<float>(3 * step->getWidth()), 20.0f)));
        EXPECT_EQ(instrument.Midi().GetLearnTargetParamId(),
                  static_cast<std::int32_t>(*instrument.Params().FindParamId(0, "SORTIE1_PAS3_SEQUENCEUR")));
        instrument.Midi().SetMidiLearnActive(false);
    });
    Flush();
    for (int step = 1; step <= 8; ++step)
        EXPECT_EQ(instrument.getParamNormalized(
                      *instrument.Params().FindParamId(0, "SORTIE1_PAS" + std::to_string(step) + "_SEQUENCEUR")),
                  before[static_cast<std::size_t>(step - 1)])
            << step;
    OnMessageThread([&] { Destroy(editor); });
}

// With MIDI learn on, the level faders and the coarse-tune fields are tinted like every control,
// and the one a press picks for learning shows the black outline along its edge.
TEST_F(GuiDescriptionOnInstrumentTest, WhileLearningThePickedFaderOrValueFieldShowsItsOutline)
{
    BaseController& instrument = MakeInstance();
    const HostRestorer restorer(*this, instrument);
    // The level at its bottom: the fader's handle, drawn over the outline, keeps to the last rows.
    ASSERT_EQ(instrument.setParamNormalized(*instrument.Params().FindParamId(0, "VOLUME_VCA1"), 0.0), Steinberg::kResultOk);
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.Midi().SetMidiLearnActive(true);
    });
    Flush();
    for (const char* name : {"VOLUME_VCA1", "ACCORD_OSC1"})
    {
        SCOPED_TRACE(name);
        juce::Image before;
        OnMessageThread([&] {
            juce::Component* control = editor.builder->FindComponent(std::string("Ctl_") + name);
            ASSERT_NE(control, nullptr);
            before = UiTest::RenderSnapshot(*control);
            const juce::Point<float> at(control->getWidth() / 2.0f, control->getHeight() / 2.0f);
            const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), at,
                                         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, control, control, juce::Time(), at, juce::Time(), 1, false);
            control->mouseDown(press);
            control->mouseUp(press.withNewPosition(at));
        });
        Flush();
        OnMessageThread([&] {
            EXPECT_EQ(instrument.Midi().GetLearnTargetParamId(), static_cast<std::int32_t>(*instrument.Params().FindParamId(0, name)));
            juce::Component* control = editor.builder->FindComponent(std::string("Ctl_") + name);
            const juce::Image picked = UiTest::RenderSnapshot(*control);
            // The outline runs down the left edge (x 1): every row of it above the handle darker or
            // more opaque.
            int outlined = 0;
            const int rows = control->getHeight() * 2 / 3 - 3;
            for (int y = 3; y < 3 + rows; ++y)
            {
                const juce::Colour was = before.getPixelAt(1, y);
                const juce::Colour now = picked.getPixelAt(1, y);
                outlined += now.getAlpha() > was.getAlpha() + 40 || now.getBrightness() < was.getBrightness() - 0.05f ? 1 : 0;
            }
            EXPECT_GE(outlined, rows * 9 / 10) << outlined << " of " << rows;
        });
    }
    OnMessageThread([&] {
        instrument.Midi().SetMidiLearnActive(false);
        Destroy(editor);
    });
}

} // namespace

namespace {

// What a musician sees of a filter: the editor's own drawing of the first filter's screen holds
// its curve (pixels of the line colour), not an empty panel.
TEST_F(GuiDescriptionOnInstrumentTest, TheFirstFilterScreenShowsItsCurveInTheEditorsPixels)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        juce::Component* screen = editor.builder->FindComponent("FilterScreen_Filter_1");
        ASSERT_NE(screen, nullptr);
        // Shown up to the editor's root (the root itself is on no desktop here).
        for (juce::Component* c = screen; c != nullptr && c != editor.root.get(); c = c->getParentComponent())
            EXPECT_TRUE(c->isVisible()) << c->getName() << " is hidden";
        const juce::Rectangle<int> area = editor.root->getLocalArea(screen, screen->getLocalBounds());
        ASSERT_FALSE(area.isEmpty());
        const juce::Image shot = editor.root->createComponentSnapshot(area, true, 1.0f);
        const juce::Colour line(0xFF4FC3F7);
        int linePixels = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const juce::Colour c = shot.getPixelAt(x, y);
                if (std::abs(c.getRed() - line.getRed()) + std::abs(c.getGreen() - line.getGreen())
                        + std::abs(c.getBlue() - line.getBlue()) < 60)
                    ++linePixels;
            }
        EXPECT_GT(linePixels, shot.getWidth() / 2) << "area " << area.toString();
        Destroy(editor);
    });
}

// A drag on the first filter's screen moves its cutoff sideways and, turned upwards, its
// resonance: one gesture on each for the host and one undo step that takes both back.
TEST_F(GuiDescriptionOnInstrumentTest, ADragOnTheFirstFilterScreenIsOneUndoStepOverCutoffAndResonance)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    const ParamId cutoff = *instrument.Params().FindParamId(0, "FREQ_FILTRE1");
    const ParamId resonance = *instrument.Params().FindParamId(0, "RES_FILTRE1");
    ASSERT_EQ(instrument.setParamNormalized(cutoff, 0.5), Steinberg::kResultOk);
    ASSERT_EQ(instrument.setParamNormalized(resonance, 0.5), Steinberg::kResultOk);
    const double cutoffBefore = instrument.getParamNormalized(cutoff);
    const double resonanceBefore = instrument.getParamNormalized(resonance);
    Editor editor;
    OnMessageThread([&] {
        Build(instrument, editor);
        instrument.History().GetUndo().SetEnabled(true);
    });
    Flush();
    host.Clear();
    OnMessageThread([&] {
        juce::Component* screen = editor.builder->FindComponent("FilterScreen_Filter_1");
        ASSERT_NE(screen, nullptr);
        UndoSystem& undo = instrument.History().GetUndo();
        const int before = undo.GetCurrentTransactionIndex();
        const juce::Point<float> press(100.0f, 50.0f);
        const auto mouse = [&](juce::Point<float> at, juce::ModifierKeys mods) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, screen, screen, juce::Time(), press, juce::Time(), 1, at != press);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        screen->mouseDown(mouse(press, left));
        // Out of the dead zone sideways, then further: the cutoff; then upwards: the resonance.
        screen->mouseDrag(mouse(press + juce::Point<float>(30.0f, 0.0f), left));
        screen->mouseDrag(mouse(press + juce::Point<float>(60.0f, 0.0f), left));
        screen->mouseDrag(mouse(press + juce::Point<float>(60.0f, -40.0f), left));
        screen->mouseUp(mouse(press + juce::Point<float>(60.0f, -40.0f), {}));
        EXPECT_GT(instrument.getParamNormalized(cutoff), cutoffBefore + 1e-3);
        EXPECT_GT(instrument.getParamNormalized(resonance), resonanceBefore + 1e-3);
        for (const ParamId id : {cutoff, resonance})
        {
            const std::vector<std::string> gestures = host.Gestures(id);
            ASSERT_FALSE(gestures.empty()) << id;
            EXPECT_EQ(gestures.front(), "begin") << id;
            EXPECT_EQ(gestures.back(), "end") << id;
            EXPECT_EQ(std::count(gestures.begin(), gestures.end(), "begin"), 1) << id;
        }
        EXPECT_TRUE(undo.GetOpenEdits().empty());
        EXPECT_EQ(undo.GetCurrentTransactionIndex(), before + 1);
        undo.Undo();
        EXPECT_NEAR(instrument.getParamNormalized(cutoff), cutoffBefore, 1e-6);
        EXPECT_NEAR(instrument.getParamNormalized(resonance), resonanceBefore, 1e-6);
    });
    OnMessageThread([&] { Destroy(editor); });
}

// The phaser's panel draws its notches: as many stages as its type says (6-stages, 12-stages, the
// type's index handed to the screen), about the sweep, which moves them.
TEST_F(GuiDescriptionOnInstrumentTest, ThePhasersScreenShowsTheNotchesOfItsStagesAboutItsSweep)
{
    using Norvane::JuceNorvaneLib::Widgets::PhaserFilterScreen;
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId type = *instrument.Params().FindParamId(0, "PHASER_TYPE");
    const ParamId sweep = *instrument.Params().FindParamId(0, "PHASER_SWEEP");
    Editor editor;
    // The notches of the curve: its local minima deeper than 20 dB, and the first one's frequency.
    const auto notches = [&](float& first) {
        auto* screen = dynamic_cast<PhaserFilterScreen*>(editor.builder->FindComponent("PhaserScreen"));
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return -1;
        const std::vector<float>& response = screen->GetResponse();
        const std::vector<float>& frequencies = screen->GetFrequencies();
        int count = 0;
        first = 0.0f;
        for (std::size_t i = 1; i + 1 < response.size(); ++i)
            if (response[i] < -20.0f && response[i] <= response[i - 1] && response[i] < response[i + 1])
            {
                first = count == 0 ? frequencies[i] : first;
                ++count;
            }
        return count;
    };
    OnMessageThread([&] {
        Build(instrument, editor);
        auto* screen = dynamic_cast<PhaserFilterScreen*>(editor.builder->FindComponent("PhaserScreen"));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetStageCount(), 6) << "the default type, 6-stages";
    });
    float six = 0.0f;
    float twelve = 0.0f;
    const int sixNotches = OnMessageThread([&] { return notches(six); });
    // The host picks 12-stages.
    host.performEdit(type, 1.0);
    ASSERT_EQ(instrument.setParamNormalized(type, 1.0), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(dynamic_cast<PhaserFilterScreen*>(editor.builder->FindComponent("PhaserScreen"))->GetStageCount(), 12);
    });
    const int twelveNotches = OnMessageThread([&] { return notches(twelve); });
    EXPECT_GE(sixNotches, 2);
    EXPECT_GE(twelveNotches, 2 * sixNotches - 1) << "twice the stages, about twice the notches";
    // A higher sweep moves the notches up.
    const double before = instrument.getParamNormalized(sweep);
    ASSERT_EQ(instrument.setParamNormalized(sweep, std::min(1.0, before + 0.2)), Steinberg::kResultOk);
    Flush();
    float moved = 0.0f;
    OnMessageThread([&] { notches(moved); });
    EXPECT_GT(moved, twelve * 1.2f) << "the first notch at " << twelve << " Hz, then " << moved << " Hz";
    OnMessageThread([&] { Destroy(editor); });
}

} // namespace
