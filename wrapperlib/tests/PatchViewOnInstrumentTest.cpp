// The instrument's own patch view on a running instrument: every connection of every factory sound
// is in sight on the rack's pages (a cable between two jacks of the page shown, a plug on the jack
// whose other end is elsewhere), also after a page switch, a rebuilt editor and the next sound; the
// rack's slots follow their parameters from presets, states and the host without unplugging, and a
// module the user takes out of the rack loses its cables in one undo step that undo takes back.

#include "RunningInstrumentSupport.h"
#include "MidiMapping/MidiMapping.h"
#include "TempFolder.h"

#include "Actions/TabbedGroup.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ViewComp.h"
#include "Preset/PresetData.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/CableOutput.h"
#include "Widgets/CablesKeyboards/KeyboardSelector.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "Widgets/CablesKeyboards/ModuleTray.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
        editor.builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), editor.root.get(), SShared::Host::Editor);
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
    // The connections a sound's file holds, read as HostConnections reads the host's: an input the file
    // leaves out keeps its default. So a sound whose load did nothing, or lost cables on the way, shows.
    static std::map<int, int> FileConnections(BaseController& instrument, W::CableManager& patch, const fs::path& file,
                                              int* written = nullptr)
    {
        JNL::PresetData preset;
        EXPECT_TRUE(JNL::PresetData::ReadPresetFile(file.string(), preset, JNL::PresetData::UpgradeOnRead)) << file;
        std::map<int, int> connections;
        for (int i = 0; i < patch.GetSettings().mNbInputs; ++i)
        {
            const auto id = static_cast<Steinberg::Vst::ParamID>(patch.GetInput(i)->GetParamId());
            const auto stored = preset.mParamValues.find(instrument.Midi().GetParamName(static_cast<std::int32_t>(id)));
            const double v = stored != preset.mParamValues.end()
                                 ? stored->second
                                 : instrument.getParameterObject(id)->getInfo().defaultNormalizedValue;
            const int k = std::min(static_cast<int>(static_cast<float>(v) * kSources), kSources - 1);
            if (k > 0)
                connections[i] = k;
            if (k > 0 && written != nullptr && stored != preset.mParamValues.end())
                ++*written;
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
        // The ends in modules out of the rack: a plug each on the module's chip in its rack's tray.
        for (const W::ModuleManager* rack : {&Oscillators(editor), &Mixers(editor)})
            for (const W::ModuleTray::Chip& chip : rack->GetTray()->GetChips())
            {
                const std::vector<W::CableManager::ConnectionEnd> ends =
                    patch.ConnectionEndsBelow(*rack->GetModule(chip.mModule));
                EXPECT_EQ(chip.mPlugs.size(), ends.size()) << chip.mName;
                for (std::size_t e = 0; e < ends.size() && e < chip.mPlugs.size(); ++e)
                {
                    EXPECT_EQ(chip.mPlugs[e], ends[e].mColour) << chip.mName;
                    seen[ends[e].mPosition] = ends[e].mValueIndex;
                }
            }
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
        const std::optional<ParamId> id = instrument.Params().FindParamId(0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }
    static float ValueOf(BaseController& instrument, const char* name)
    {
        return OnMessageThread([&] {
            const std::optional<ParamValue> value = instrument.Params().GetParamValue(IdOf(instrument, name));
            return value.has_value() ? value->GetFloat() : -1.0f;
        });
    }
    static W::ModuleManager& Mixers(Editor& editor)
    {
        return *dynamic_cast<W::ModuleManager*>(editor.builder->FindComponent("Rack_Mixers"));
    }
    static W::ModuleManager& Oscillators(Editor& editor)
    {
        return *dynamic_cast<W::ModuleManager*>(editor.builder->FindComponent("Rack_Oscillators"));
    }
    // The value index of a patch source by its name.
    static int SourceIndex(Editor& editor, const std::string& source)
    {
        W::CableManager& patch = Patch(editor);
        const std::vector<std::string>& names =
            patch.GetParameterController(static_cast<int>(patch.GetInput(0)->GetParamId()))->GetValueNames();
        const auto found = std::find(names.begin(), names.end(), source);
        EXPECT_NE(found, names.end()) << source;
        return static_cast<int>(found - names.begin());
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
    ASSERT_EQ(presets.size(), 26u) << "the factory bank";
    int connections = 0;
    int written = 0;
    for (const fs::path& preset : presets)
    {
        SCOPED_TRACE(preset.filename().string());
        Load(instrument, preset);
        OnMessageThread([&] {
            const std::map<int, int> host = HostConnections(instrument, Patch(editor));
            EXPECT_EQ(host, FileConnections(instrument, Patch(editor), preset, &written))
                << "the host holds the sound's patch";
            EXPECT_EQ(ShownConnections(editor), host);
            connections += static_cast<int>(host.size());
            // The rack's pages hold them all: the page shown at the end shows its own again.
            EXPECT_EQ(ShownConnections(editor), host) << "after a second walk through the pages";
        });
    }
    // The bank's files patch 127 connections; every sound also keeps the four default connections of
    // the LFOs' FM and width inputs, which no file writes.
    EXPECT_EQ(written, 127) << "the bank patches its sounds";
    EXPECT_EQ(connections, 127 + 26 * 4);
    // Closed and opened again on the last sound.
    OnMessageThread([&] {
        Destroy(editor);
        Build(instrument, editor);
        EXPECT_EQ(ShownConnections(editor), HostConnections(instrument, Patch(editor)));
        Destroy(editor);
    });
}

// Oscillator 7 into mixer 12, both out of the rack as the slots stand by default (a user's preset or
// state may hold that): no jack of it shows on any page, and it is seen on the trays of both racks,
// a plug in the oscillators' colour on each module's chip, which names the other end.
TEST_F(PatchViewOnInstrumentTest, AConnectionBetweenTwoModulesOutOfTheRackIsSeenOnTheTraysOfBothRacks)
{
    BaseController& instrument = MakeInstance();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    const int ramp = OnMessageThread([&] { return SourceIndex(editor, "Osc 7 Ramp"); });
    WriteNamed(instrument, "INPUT12_SUPERMIXE", static_cast<float>(ramp) / 159.0f, kOriginHost);
    Flush();
    OnMessageThread([&] {
        W::CableManager& patch = Patch(editor);
        const std::map<int, int> host = HostConnections(instrument, patch);
        EXPECT_EQ(ShownConnections(editor), host);
        const auto chipOf = [](W::ModuleManager& rack, const std::string& name) -> const W::ModuleTray::Chip* {
            for (const W::ModuleTray::Chip& chip : rack.GetTray()->GetChips())
                if (chip.mName == name)
                    return &chip;
            return nullptr;
        };
        const W::ModuleTray::Chip* osc = chipOf(Oscillators(editor), "Osc 7");
        const W::ModuleTray::Chip* mixer = chipOf(Mixers(editor), "Mixer 12");
        ASSERT_TRUE(osc != nullptr && mixer != nullptr);
        const std::uint32_t colour = patch.GetOutput(ramp)->GetCableColour();
        EXPECT_EQ(osc->mPlugs, std::vector<std::uint32_t>{colour});
        EXPECT_EQ(mixer->mPlugs, std::vector<std::uint32_t>{colour});
        EXPECT_EQ(osc->mNote, "Osc 7 (out of the rack): Osc 7 Ramp to Mixer 12 Audio Input (out of the rack)");
        EXPECT_EQ(mixer->mNote, "Mixer 12 (out of the rack): Mixer 12 Audio Input from Osc 7 Ramp (out of the rack)");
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
    const std::size_t steps = OnMessageThread([&] { return instrument.History().GetUndo().GetTransactionCount(); });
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
    EXPECT_EQ(OnMessageThread([&] { return instrument.History().GetUndo().GetTransactionCount(); }), steps + 1) << "one step";

    OnMessageThread([&] { instrument.History().GetUndo().Undo(); });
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

// A key zone dragged over two seconds of the history's clock (forty moves, the pointer held still
// for a second at the turn, longer than the history merges close edits over) is one gesture per
// note at the host and one undo step, which takes the zone back where it was.
TEST_F(PatchViewOnInstrumentTest, AKeyZoneDragOverTwoSecondsIsOneGesturePerNoteAndOneUndoStep)
{
    BaseController& instrument = MakeInstance();
    RecordingHost host;
    const HostRestorer restorer(*this, instrument);
    instrument.setComponentHandler(&host);
    WriteNamed(instrument, "SEUIL_INF_TRIG2", 48.0f / 127.0f, kOriginHost);
    WriteNamed(instrument, "SEUIL_SUP_TRIG2", 72.0f / 127.0f, kOriginHost);
    Flush();
    Editor editor;
    OnMessageThread([&] { Build(instrument, editor); });
    // Well past the quiet time after the history's last clear.
    const auto now = std::make_shared<UndoSystem::TimePoint>(UndoSystem::Clock::now() + std::chrono::seconds(10));
    const std::size_t steps = OnMessageThread([&] {
        instrument.History().GetUndo().SetClock([now] { return *now; });
        instrument.History().GetUndo().SetEnabled(true);
        return instrument.History().GetUndo().GetTransactionCount();
    });
    const ParamId first = IdOf(instrument, "SEUIL_INF_TRIG2");
    const ParamId last = IdOf(instrument, "SEUIL_SUP_TRIG2");
    host.Clear();
    int moved = 0;
    OnMessageThread([&] {
        auto* zone = dynamic_cast<W::KeyboardSelector*>(editor.builder->FindComponent("KeyZone_Key_Follow_2"));
        ASSERT_NE(zone, nullptr);
        ASSERT_EQ(zone->GetFirstNote(), 48);
        const auto at = [&](int note) {
            return juce::Point<int>(zone->GetKeyBounds(note).getCentreX(), zone->getHeight() * 3 / 4);
        };
        const auto mouse = [&](juce::Point<int> p, juce::ModifierKeys mods) {
            const juce::Point<float> f = p.toFloat();
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), f, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, zone, zone, juce::Time(), f, juce::Time(), 1, false);
        };
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        zone->mouseMove(mouse(at(60), {}));
        ASSERT_EQ(zone->GetMouseMode(), 7) << "inside the zone: the whole zone moves";
        zone->mouseDown(mouse(at(60), left));
        for (int move = 1; move <= 40; ++move)
        {
            *now += move == 21 ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(25);
            // Right a key at a time, then back to four keys right of the press.
            const int keys = move <= 20 ? move : 20 - (move - 20) * 16 / 20;
            zone->mouseDrag(mouse(at(60 + keys), left));
        }
        zone->mouseUp(mouse(at(64), {}));
        moved = zone->GetFirstNote();
        EXPECT_GT(moved, 48) << "the zone moved up";
        EXPECT_EQ(zone->GetLastNote() - moved, 24) << "and kept its width";
    });
    Flush();
    EXPECT_NEAR(ValueOf(instrument, "SEUIL_INF_TRIG2"), static_cast<float>(moved) / 127.0f, 1e-4f);
    const std::vector<std::string> oneGesture = {"begin", "perform", "end"};
    EXPECT_EQ(host.Gestures(first), oneGesture) << "first note";
    EXPECT_EQ(host.Gestures(last), oneGesture) << "last note";
    EXPECT_EQ(OnMessageThread([&] { return instrument.History().GetUndo().GetTransactionCount(); }), steps + 1) << "one step";
    OnMessageThread([&] {
        *now += std::chrono::seconds(1);
        instrument.History().GetUndo().Undo();
    });
    Flush();
    EXPECT_NEAR(ValueOf(instrument, "SEUIL_INF_TRIG2"), 48.0f / 127.0f, 1e-4f) << "one undo takes the whole drag back";
    EXPECT_NEAR(ValueOf(instrument, "SEUIL_SUP_TRIG2"), 72.0f / 127.0f, 1e-4f);
    OnMessageThread([&] {
        instrument.History().GetUndo().SetClock({});
        Destroy(editor);
    });
}

} // namespace
