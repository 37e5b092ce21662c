// The instrument's own patch view on a running instrument: every connection of every factory sound
// is in sight on the rack's pages (a cable between two jacks of the page shown, a plug on the jack
// whose other end is elsewhere), also after a page switch, a rebuilt editor and the next sound; the
// rack's slots follow their parameters from presets, states and the host without unplugging, and a
// module the user takes out of the rack loses its cables in one undo step that undo takes back.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "Actions/TabbedGroup.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ViewComp.h"
#include "Preset/PresetData.h"
#include "VST3/JucedUIBuilder.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
namespace W = Norvane::JuceNorvaneLib::Widgets;
namespace fs = std::filesystem;
namespace JNL = Norvane::JuceNorvaneLib;

constexpr int kSources = 160; // "None" and the 159 sources

class PatchViewOnInstrumentTest : public RunningInstrumentTest
{
protected:
    struct Editor
    {
        std::unique_ptr<ViewComp> root;
        std::unique_ptr<JucedUIBuilder> builder;
    };

    static void Build(BaseController& instrument, Editor& editor)
    {
        editor.builder.reset();
        if (editor.root == nullptr)
            editor.root = std::make_unique<ViewComp>("View");
        editor.root->DeleteAllChildren();
        editor.builder = std::make_unique<JucedUIBuilder>(instrument, editor.root.get(), SShared::Host::Editor);
        editor.builder->mFlags = UIBuilder::kStrictParamNames;
        const std::string gui = (fs::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        ASSERT_TRUE(editor.builder->BuildUI(gui, "", "", false, nullptr)) << editor.builder->GetLastError();
    }
    static void Destroy(Editor& editor)
    {
        editor.builder.reset();
        editor.root.reset();
    }
    static W::CableManager& Patch(Editor& editor)
    {
        return *dynamic_cast<W::CableManager*>(editor.builder->FindComponent("Patch"));
    }
    static Norvane::JuceNorvaneLib::TabbedGroup& Pages(Editor& editor)
    {
        return *dynamic_cast<Norvane::JuceNorvaneLib::TabbedGroup*>(editor.builder->FindAction("Pages"));
    }
    static int PageCount(Editor& editor)
    {
        const auto& names = Patch(editor).GetSettings().mPageNames;
        return static_cast<int>(names.size());
    }
    // The source index each cable input holds, as the host reads the instrument's parameters.
    static std::map<int, int> HostConnections(BaseController& instrument, W::CableManager& patch)
    {
        std::map<int, int> connections;
        for (int i = 0; i < patch.GetSettings().mNbInputs; ++i)
        {
            const double v = instrument.getParamNormalized(patch.GetInput(i)->GetParamId());
            const int k = std::min(static_cast<int>(static_cast<float>(v) * kSources), kSources - 1);
            if (k > 0)
                connections[i] = k;
        }
        return connections;
    }
    static juce::Point<int> CentreIn(W::CableManager& patch, const juce::Component& jack)
    {
        return patch.getLocalPoint(jack.getParentComponent(), jack.getPosition())
               + juce::Point<int>(jack.getWidth() / 2, jack.getHeight() / 2);
    }
    // Every page of the rack shown in turn: the connections seen, as input position -> source
    // index, each from a drawn cable (its ends on its two jacks) or the plug of the input's jack;
    // every source in use shows its plug on its page.
    static std::map<int, int> ShownConnections(Editor& editor)
    {
        W::CableManager& patch = Patch(editor);
        std::map<int, int> seen;
        std::set<int> sourcesSeen;
        for (int page = 0; page < PageCount(editor); ++page)
        {
            Pages(editor).SetActivePage(page, true);
            for (int i = 0; i < patch.GetSettings().mNbInputs; ++i)
            {
                const int k = patch.GetValueIndex(i);
                const W::CableInput& input = *patch.GetInput(i);
                if (const W::SimulatedCable* cable = patch.GetCable(i); cable->GetStyle().isVisible())
                {
                    SCOPED_TRACE(input.GetTitle());
                    const auto& points = cable->GetPoints();
                    const W::CableOutput* output = patch.GetOutput(k);
                    EXPECT_NE(output, nullptr);
                    EXPECT_EQ(juce::Point<int>(static_cast<int>(points.front().x), static_cast<int>(points.front().y)),
                              CentreIn(patch, input));
                    if (output != nullptr)
                    {
                        EXPECT_EQ(juce::Point<int>(static_cast<int>(points.back().x), static_cast<int>(points.back().y)),
                                  CentreIn(patch, *output));
                    }
                    EXPECT_EQ(patch.PageOf(input), page);
                    seen[i] = k;
                }
                if (const auto& plug = patch.GetPlugs().GetInputPlug(static_cast<std::size_t>(i)))
                {
                    EXPECT_EQ(patch.PageOf(input), page) << input.GetTitle();
                    EXPECT_EQ(plug->mCentre, CentreIn(patch, input));
                    if (const W::CableOutput* output = patch.GetOutput(k))
                    {
                        EXPECT_EQ(plug->mColour, output->GetCableColour()) << "in the source's colour";
                    }
                    seen[i] = k;
                }
            }
            for (int k = 1; k < kSources; ++k)
                if (patch.GetPlugs().GetOutputPlug(static_cast<std::size_t>(k)).has_value())
                {
                    EXPECT_EQ(patch.PageOf(*patch.GetOutput(k)), page);
                    sourcesSeen.insert(k);
                }
        }
        std::set<int> used;
        for (const auto& [i, k] : seen)
            used.insert(k);
        EXPECT_EQ(sourcesSeen, used) << "every source in use shows its plug";
        Pages(editor).SetActivePage(0, true);
        return seen;
    }
    static std::vector<fs::path> FactoryPresets()
    {
        std::vector<fs::path> presets;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TARSEL_FACTORY_PRESETS_FOLDER))
            if (entry.is_regular_file())
                presets.push_back(entry.path());
        std::sort(presets.begin(), presets.end());
        return presets;
    }
    void Load(BaseController& instrument, const fs::path& file)
    {
        PresetManager& manager = ManagerOf(instrument);
        PresetLoadRequest request;
        request.mPath = file.string();
        request.mInstrumentId = JNL::ThisInstrumentId;
        request.mAsync = 0;
        ASSERT_TRUE(OnMessageThread([&] { return manager.RequestLoad(request); })) << file;
        Flush();
    }
    static ParamId IdOf(BaseController& instrument, const char* name)
    {
        const std::optional<ParamId> id = instrument.FindParamId(0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }
    static float ValueOf(BaseController& instrument, const char* name)
    {
        return OnMessageThread([&] {
            const std::optional<ParamValue> value = instrument.GetParamValue(IdOf(instrument, name));
            return value.has_value() ? value->GetFloat() : -1.0f;
        });
    }
    static W::ModuleManager& Mixers(Editor& editor)
    {
        return *dynamic_cast<W::ModuleManager*>(editor.builder->FindComponent("Rack_Mixers"));
    }
    // The module index of a panel of the mixers' rack.
    static int ModuleNamed(W::ModuleManager& rack, const std::string& panel)
    {
        for (int m = 0; m < rack.GetModuleCount(); ++m)
            if (rack.GetModule(m)->GetTitle() == panel)
                return m;
        ADD_FAILURE() << panel;
        return -1;
    }
    static float Encoded(int module) { return static_cast<float>(module) / 15.0f; }
};

TEST_F(PatchViewOnInstrumentTest, EveryConnectionOfEveryFactorySoundIsInSightAsACableOrAPlug)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const std::vector<fs::path> presets = FactoryPresets();
    ASSERT_GE(presets.size(), 24u);
    int connections = 0;
    for (const fs::path& preset : presets)
    {
        SCOPED_TRACE(preset.filename().string());
        Load(instrument, preset);
        OnMessageThread([&] {
            const std::map<int, int> host = HostConnections(instrument, Patch(editor));
            EXPECT_EQ(ShownConnections(editor), host);
            connections += static_cast<int>(host.size());
            // The rack's pages hold them all: the page shown at the end shows its own again.
            EXPECT_EQ(ShownConnections(editor), host) << "after a second walk through the pages";
        });
    }
    EXPECT_GE(connections, 100) << "the bank patches its sounds";
    // Closed and opened again on the last sound.
    OnMessageThread([&] {
        Destroy(editor);
        Build(instrument, editor);
        EXPECT_EQ(ShownConnections(editor), HostConnections(instrument, Patch(editor)));
        Destroy(editor);
    });
}

TEST_F(PatchViewOnInstrumentTest, AModuleTakenOutOfTheRackLosesItsCablesInOneStepThatUndoBringsBack)
{
    BaseController& instrument = MakeInstance();
    // Mixer 1 (slot 1) mixes the first oscillator's ramp into amp 2.
    WriteNamed(instrument, "INPUT1_SUPERMIXE", 1.0f / 159.0f, kOriginHost);
    WriteNamed(instrument, "INPUT_VCA2", 58.0f / 159.0f, kOriginHost);
    Flush();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const std::size_t steps = OnMessageThread([&] { return instrument.GetUndo().GetTransactionCount(); });
    OnMessageThread([&] {
        W::ModuleManager& rack = Mixers(editor);
        const int mixer1 = ModuleNamed(rack, "Panel_Mixer_1");
        const int mixer9 = ModuleNamed(rack, "Panel_Mixer_9");
        ASSERT_EQ(rack.IndexAt(0), mixer1);
        EXPECT_FALSE(rack.GetModule(mixer9)->isVisible()) << "out of the rack at first";
        rack.ApplySlotChoice(0, mixer9 + 1);
        EXPECT_TRUE(rack.GetModule(mixer9)->isVisible());
        EXPECT_FALSE(rack.GetModule(mixer1)->isVisible());
        EXPECT_EQ(rack.GetModule(mixer9)->getX(), 0) << "in the first slot";
        EXPECT_EQ(rack.GetSelector(0)->GetText(), "Mixer 9");
    });
    Flush();
    EXPECT_FLOAT_EQ(ValueOf(instrument, "TRANCHE1U_1"), Encoded(8));
    EXPECT_EQ(ValueOf(instrument, "INPUT1_SUPERMIXE"), 0.0f) << "the module's input unplugged";
    EXPECT_EQ(ValueOf(instrument, "INPUT_VCA2"), 0.0f) << "and its output's cable";
    EXPECT_EQ(OnMessageThread([&] { return instrument.GetUndo().GetTransactionCount(); }), steps + 1) << "one step";

    OnMessageThread([&] { instrument.GetUndo().Undo(); });
    Flush();
    EXPECT_EQ(ValueOf(instrument, "TRANCHE1U_1"), 0.0f);
    EXPECT_FLOAT_EQ(ValueOf(instrument, "INPUT1_SUPERMIXE"), 1.0f / 159.0f);
    EXPECT_FLOAT_EQ(ValueOf(instrument, "INPUT_VCA2"), 58.0f / 159.0f);
    OnMessageThread([&] {
        W::ModuleManager& rack = Mixers(editor);
        EXPECT_TRUE(rack.GetModule(ModuleNamed(rack, "Panel_Mixer_1"))->isVisible());
        EXPECT_EQ(rack.GetModule(ModuleNamed(rack, "Panel_Mixer_1"))->getX(), 0);
        EXPECT_FALSE(rack.GetModule(ModuleNamed(rack, "Panel_Mixer_9"))->isVisible());
        // Amp 2's input (on the page shown) holds its plug again, from Mixer 1.
        W::CableManager& patch = Patch(editor);
        const ParamId ampInput = IdOf(instrument, "INPUT_VCA2");
        for (int i = 0; i < patch.GetSettings().mNbInputs; ++i)
            if (patch.GetInput(i)->GetParamId() == ampInput)
            {
                ASSERT_TRUE(patch.GetPlugs().GetInputPlug(static_cast<std::size_t>(i)).has_value());
                EXPECT_EQ(patch.GetInput(i)->GetConnectionNote(), "from Mixer 1 (Mixer & Effects)");
            }
        Destroy(editor);
    });
}

// The first single slot from a preset, from the host's state and from the host's change of it:
// each moves the panel the slot names into the slot and leaves the patch as it is, the cables of
// a module out of the rack included (their other ends show where they went).
TEST_F(PatchViewOnInstrumentTest, TheFirstSlotFollowsPresetStateAndHostAndUnplugsNothing)
{
    BaseController& instrument = MakeInstance();
    WriteNamed(instrument, "INPUT1_SUPERMIXE", 1.0f / 159.0f, kOriginHost);
    Flush();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const auto standsFirst = [&](const char* panel) {
        return OnMessageThread([&] {
            W::ModuleManager& rack = Mixers(editor);
            const SmartComponent* module = rack.GetModule(ModuleNamed(rack, panel));
            return module->isVisible() && module->getX() == 0;
        });
    };
    ASSERT_TRUE(standsFirst("Panel_Mixer_1"));

    // The host's change (as automation reaches the controller).
    WriteNamed(instrument, "TRANCHE1U_1", Encoded(8), kOriginHost);
    Flush();
    EXPECT_TRUE(standsFirst("Panel_Mixer_9"));
    EXPECT_FLOAT_EQ(ValueOf(instrument, "INPUT1_SUPERMIXE"), 1.0f / 159.0f) << "nothing unplugged";
    OnMessageThread([&] {
        W::CableManager& patch = Patch(editor);
        const ParamId mixerInput = IdOf(instrument, "INPUT1_SUPERMIXE");
        for (int i = 0; i < patch.GetSettings().mNbInputs; ++i)
            if (patch.GetInput(i)->GetParamId() == mixerInput)
            {
                EXPECT_EQ(patch.PlaceOf(*patch.GetInput(i)), "out of the rack");
            }
        EXPECT_TRUE(patch.GetPlugs().GetOutputPlug(1).has_value()) << "the oscillator's jack still shows the connection";
        EXPECT_NE(patch.GetOutput(1)->GetConnectionNote().find("(out of the rack)"), std::string::npos)
            << patch.GetOutput(1)->GetConnectionNote();
    });

    // The host's state.
    WriteNamed(instrument, "TRANCHE1U_1", Encoded(9), kOriginHost);
    Flush();
    Steinberg::MemoryStream state;
    ASSERT_EQ(instrument.getState(&state), Steinberg::kResultOk);
    WriteNamed(instrument, "TRANCHE1U_1", 0.0f, kOriginHost);
    Flush();
    ASSERT_TRUE(standsFirst("Panel_Mixer_1"));
    state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(instrument.setState(&state), Steinberg::kResultOk);
    Flush();
    EXPECT_TRUE(standsFirst("Panel_Mixer_10"));
    EXPECT_FLOAT_EQ(ValueOf(instrument, "INPUT1_SUPERMIXE"), 1.0f / 159.0f);

    // A preset that names Mixer 12 for the slot.
    TestSupport::TempFolder folder;
    JNL::PresetData preset;
    ASSERT_TRUE(JNL::PresetData::ReadPresetFile(FactoryPresets().front().string(), preset, 0));
    preset.mParamValues["TRANCHE1U_1"] = Encoded(11);
    preset.mParamValues["INPUT1_SUPERMIXE"] = 2.0f / 159.0f;
    const fs::path file = folder.Path() / "Slot Twelve";
    ASSERT_TRUE(JNL::PresetData::WritePresetFile(file.string(), preset));
    Load(instrument, file);
    EXPECT_TRUE(standsFirst("Panel_Mixer_12"));
    EXPECT_FLOAT_EQ(ValueOf(instrument, "INPUT1_SUPERMIXE"), 2.0f / 159.0f) << "the preset's cable, kept";
    OnMessageThread([&] { Destroy(editor); });
}

} // namespace
