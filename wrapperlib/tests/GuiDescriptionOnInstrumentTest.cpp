// The instrument's own GUI description built by the plug-in's builder on a running instrument: the
// control of the amplifier's level, bound by the builder, edits the parameter for the host, the
// engine and the undo history, and follows the host's changes.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "DeclarativeUI/BaseView.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ViewComp.h"
#include "VST3/JucedUIBuilder.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "Widgets/Curves/XYPad.h"
#include "Widgets/Envelopes/EnvelopeEditor.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <filesystem>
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
        editor.builder = std::make_unique<JucedUIBuilder>(instrument, editor.root.get(), SShared::Host::Editor);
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
            const ParamId id = instrument.FindParamId(0, name).value_or(kNoParamId);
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

TEST_F(GuiDescriptionOnInstrumentTest, AnEditOfTheLevelsControlReachesHostEngineAndUndoAndTheHostMovesItBack)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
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
        EXPECT_TRUE(instrument.GetUndo().CanUndo());
    });
    EXPECT_NEAR(host.Announced(volume).value_or(-1.0), 0.75, 1e-6);
    // The host plays the edit back to the engine: struck notes sound again.
    EXPECT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));
    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());

    // The edit is one undo step; undoing it moves the control back.
    OnMessageThread([&] { instrument.GetUndo().Undo(); });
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
            counts.push_back(editor.builder->GetContext().mComponents.size());
        }
    });
    ASSERT_EQ(counts.size(), 10u);
    // A control per shown parameter, the panels, their titles and the about panel.
    EXPECT_GT(counts.front(), 800u);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), counts.front()), 10);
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
            // The patch page's manager binds every cable input at once and an envelope editor its
            // envelope's parameters by role: views of several parameters beside their controls, not
            // controls of one (both are checked below).
            if (dynamic_cast<Norvane::JuceNorvaneLib::Widgets::CableManager*>(&component) != nullptr
                || dynamic_cast<Norvane::JuceNorvaneLib::Widgets::EnvelopeEditor*>(&component) != nullptr)
            {
                for (juce::Component* child : component.getChildren())
                    walk(*child);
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
            for (juce::Component* child : component.getChildren())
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

// The patch page shows the whole patch: one input jack per cable parameter, one output jack with a
// visible cable colour per patch source (the last one too), all bound by the one manager.
TEST_F(GuiDescriptionOnInstrumentTest, ThePatchPageHasAJackForEveryCableInputAndEverySource)
{
    using Norvane::JuceNorvaneLib::Widgets::CableManager;
    const juce::File description(sBundle->ResourcesFolder() + "/Tarsel3.xml");
    const std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(description);
    ASSERT_NE(xml, nullptr);
    std::set<std::string> cableParams;
    for (const juce::XmlElement* param : xml->getChildByName("vst")->getChildWithTagNameIterator("param"))
        if (const juce::XmlElement* list = param->getChildByName("item_list");
            list != nullptr && list->getStringAttribute("name") == "PatchSources")
            cableParams.insert(param->getStringAttribute("name").toStdString());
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
            jacked.insert(patch->GetParameterController(static_cast<int>(id))->GetName());
        }
        EXPECT_EQ(jacked, cableParams);
        ASSERT_EQ(patch->GetOutputTableSize(), 160u);
        for (int k = 1; k < 160; ++k)
        {
            const auto* output = patch->GetOutput(k);
            ASSERT_NE(output, nullptr) << k;
            EXPECT_NE(output->GetCableColour() >> 24, 0u) << output->GetOutTarget();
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
                return static_cast<float>(instrument.getParamNormalized(*instrument.FindParamId(0, name + "_" + suffix)));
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
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    Editor editor;
    OnMessageThread([&] {
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.0), Steinberg::kResultOk);
        instrument.GetUndo().SetEnabled(true);
        editor.root = std::make_unique<ViewComp>("View");
        editor.builder = std::make_unique<JucedUIBuilder>(instrument, editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        ASSERT_TRUE(editor.builder->BuildUI(description, "", "", false, nullptr)) << editor.builder->GetLastError();
        host.Clear();
    });
    std::size_t transactionsBefore = 0;
    OnMessageThread([&] {
        transactionsBefore = instrument.GetUndo().GetTransactionCount();
        SmartComponent* button = editor.builder->FindComponent("Half");
        ASSERT_NE(button, nullptr);
        const juce::MouseEvent click = button->MakeSyntheticMouseEvent();
        button->mouseDown(click);
        button->mouseUp(click);
    });
    OnMessageThread([&] {
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.5f);
        EXPECT_EQ(host.TakeCalls(volume), (std::vector<std::string>{"begin", "perform 500", "end"}));
        EXPECT_EQ(instrument.GetUndo().GetTransactionCount(), transactionsBefore + 1);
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

} // namespace
