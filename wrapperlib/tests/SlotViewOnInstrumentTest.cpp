// A part slot's view inside the running instrument's interface: the part's own interface (a
// second instrument in a folder of its own) built into the main interface's slot view, its
// toolbar and settings panel docked into the main interface's places, and all of it given back
// and deleted on close; and the edited part of a multi preset shown in its slot, in an editor that
// is open or not (the open one needs a display: xvfb-run). The main interface is the instrument's
// own with the slot's places added.

#include "HostWindowSupport.h"
#include "LogTestSupport.h"
#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "Actions/LocalPresetManager.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/SignalInfo.h"
#include "Dialogs/SampleMissingPopup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "PresetHosting/PresetHosting.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"
#include "ParamModel/ReservedIdTables.h"
#include "Slots/SlotHosting.h"
#include "Widgets/Button.h"
#include "actions/SamplesManager.h"

#include "WindowManagerAtoms.h"
#include "Slots/SlotHosting.h"
// Names the X11 header takes as macros and the toolkit as its own.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Bool

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// An instrument of the table that no bundle ships and no other test reads.
constexpr InstrumentId kPartInstrument = 11;
// Another such instrument, whose interface here has a toolbar too wide for its place.
constexpr InstrumentId kMisfitInstrument = 19;
// One that plays samples: its actions hold a samples manager.
constexpr InstrumentId kSamplePartInstrument = 67;
// Another instrument of the same description.
constexpr InstrumentId kOtherSamplePartInstrument = 66;

constexpr const char* kPartDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.0.0">
  <vst>
    <param name="Drive"/>
  </vst>
  <internal/>
</rootnode>
)";

// The places the main interface keeps for slot 1.
constexpr const char* kSlotPlaces = R"(
		<smartcomponent title="Slot 1 View" x="0" y="0" w="10" h="10"/>
		<smartcomponent title="Slot 1 Toolbar_Specific" x="0" y="900" w="400" h="40"/>
		<smartcomponent title="Settings Slot 1 Content" x="500" y="900" w="300" h="10"/>
		<button title="Close Instrument View 1" x="900" y="900" w="40" h="40"/>
		<sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="500" h="150" hide="1">
			<smartcomponent title="SampleMissingPopup Top" x="0" y="0" w="500" h="100"/>
			<smartcomponent title="SampleMissingPopup Bottom" x="0" y="100" w="500" h="50">
				<button title="SampleMissingPopup Ok Button" x="200" y="10" w="100" h="30"/>
			</smartcomponent>
		</sample-missing-popup>
	</components>)";

// A part interface whose toolbar has buttons reaching x = 120, at the given toolbar width, with
// the actions and constants given.
std::string PartGui(int toolbarWidth, bool withToolbar, const std::string& actions = {},
                    const std::string& constants = {})
{
    std::ostringstream text;
    text << R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
	<constants>)" << constants << R"(</constants>
	<components x="0" y="0" w="620" h="310">
		<knob title="Part_Drive" param="Drive" x="10" y="10" w="52" h="18"/>
		<smartcomponent title="toolbarfile" x="0" y="250" w="600" h="40">)";
    if (withToolbar)
        text << R"(
			<smartcomponent title="Toolbar_Specific" x="0" y="0" w=")" << toolbarWidth << R"(" h="30">
				<button title="Part_Tool_A" x="0" y="0" w="60" h="30"/>
				<button title="Part_Tool_B" x="60" y="0" w="60" h="30"/>
			</smartcomponent>)";
    text << R"(
		</smartcomponent>
		<smartcomponent title="Settings_Content_Fixed" x="0" y="100" w="200" h="100">
			<smartcomponent title="settingsPanel" x="0" y="0" w="150" h="80"/>
		</smartcomponent>
	</components>
	<actions>)" << actions << R"(</actions>
</rootnode>
)";
    return text.str();
}

class SlotViewOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void SetUpTestSuite()
    {
        RunningInstrumentTest::SetUpTestSuite();
        // This suite's own bundle copy gets a main interface with the slot's places.
        const std::string file = sBundle->ResourcesFolder() + "/Tarsel3_gui.xml";
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string gui = text.str();
        const std::size_t end = gui.rfind("\n\t</components>");
        ASSERT_NE(end, std::string::npos);
        gui.replace(end, std::string("\n\t</components>").size(), kSlotPlaces);
        std::ofstream(file, std::ios::trunc) << gui;
        // One folder for the suite: the part's description is read once per process, from one path.
        sPartFolder = std::make_unique<TestSupport::TempFolder>();
    }
    static void TearDownTestSuite()
    {
        sPartFolder.reset();
        RunningInstrumentTest::TearDownTestSuite();
    }

    static std::string PartName() { return Norvane::JuceNorvaneLib::GetInstrumentName(kPartInstrument, true); }

    // The part's description and interfaces in <temp>/<name>/resources, found through the search paths.
    void AddPart()
    {
        const std::filesystem::path folder = sPartFolder->Path() / PartName() / "resources";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (PartName() + ".xml")) << kPartDescription;
        std::ofstream(folder / (PartName() + "_gui.xml")) << PartGui(200, true);
        std::ofstream(folder / "PartWideToolbar_gui.xml") << PartGui(500, true);
        std::ofstream(folder / "PartWithoutToolbar_gui.xml") << PartGui(200, false);
        std::ofstream(folder / "PartWithPanelPresets_gui.xml")
            << PartGui(200, true, R"(<localpresetmanager title="Part Panels" extension="pnl" path="Panels" )"
                                  R"(path_shared="1"><controlled-block><controlled param="Drive"/>)"
                                  R"(</controlled-block></localpresetmanager>)");
        std::ofstream(folder / (Norvane::JuceNorvaneLib::GetInstrumentName(kMisfitInstrument, true) + "_gui.xml"))
            << PartGui(500, true);
        std::ofstream(folder / "PartWithColours_gui.xml")
            << PartGui(200, true, {},
                       R"(<double name="BROWSER_SPEC_COLOR_1" value="4278255360"/>)"
                       R"(<double name="BROWSER_SPEC_COLOR_2" value="4294901760"/>)");
        Norvane::Resources& resources = CSingleton<Norvane::Resources>::GetInstance();
        resources.AddNewResourcesPath(folder.string());
        resources.AddNewResourcesPath(sBundle->ResourcesFolder());
    }

    // The sampling part's description (a sample and its path, both internal data) and its samples manager,
    // in <temp>/<name>/resources.
    void AddSamplePart(InstrumentId instrument = kSamplePartInstrument)
    {
        const std::string name = Norvane::JuceNorvaneLib::GetInstrumentName(instrument, true);
        const std::filesystem::path folder = sPartFolder->Path() / name / "resources";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".xml")) << R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.0.0">
  <vst>
    <param name="Drive"/>
  </vst>
  <internal>
    <param name="Wave" datasize="300" variablesize="1" transmittedtoprocessor="0"/>
    <param name="WavePath" datasize="260" variablesize="1" transmittedtoprocessor="0"/>
  </internal>
</rootnode>
)";
        std::ofstream(folder / (name + "_actions.xml"))
            << R"(<rootnode><samplesmanager><sample param="Wave" path_param="WavePath"/></samplesmanager></rootnode>)";
        Norvane::Resources& resources = CSingleton<Norvane::Resources>::GetInstance();
        resources.AddNewResourcesPath(folder.string());
        resources.AddNewResourcesPath(sBundle->ResourcesFolder());
    }

    // An instrument with its interface built and slot 1 playing the part.
    BaseController& MakeInstanceWithPart()
    {
        BaseController& instrument = MakeInstance();
        AddPart();
        OnMessageThread([&] {
            instrument.Slots().SetSlotInstrument(1, kPartInstrument);
            EXPECT_TRUE(instrument.Editor().BuildInterface(false));
        });
        return instrument;
    }

    static SmartComponent* MainComponent(BaseController& instrument, const std::string& name)
    {
        return instrument.Editor().GetBuilder()->FindComponent(name);
    }

    static inline std::unique_ptr<TestSupport::TempFolder> sPartFolder;
};

TEST_F(SlotViewOnInstrumentTest, APartsViewIsBuiltIntoItsSlotWithItsToolbarAndPanelDockedAndGivenBackOnClose)
{
    BaseController& instrument = MakeInstanceWithPart();
    OnMessageThread([&] {
        ASSERT_TRUE(instrument.Views().BuildSlotView(1, PartName(), false));
        EXPECT_TRUE(instrument.Views().IsSlotViewOpen(1));
        SmartComponent* view = MainComponent(instrument, "Slot 1 View");
        ASSERT_NE(view, nullptr);
        SmartComponent* adapter = view->FindChild("Slot 1 View Comp", false);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->getBounds(), view->getLocalBounds());
        EXPECT_EQ(view->getWidth(), 620);

        // The part's widgets are bound to the part's parameters.
        JucedUIBuilder* partBuilder = instrument.Views().GetSlotGuiBuilder(1);
        ASSERT_NE(partBuilder, nullptr);
        EXPECT_NE(partBuilder->FindComponent("Part_Drive"), nullptr);
        EXPECT_EQ(partBuilder->GetSlot(), 1u);

        // Buttons reaching x = 120 in a 400 x 40 place, 30 high: 400 - 120 - 30 / 4 = 273, (40 - 30) / 2 = 5.
        SmartComponent* place = MainComponent(instrument, "Slot 1 Toolbar_Specific");
        SmartComponent* toolbar = place->FindChild("Toolbar_Specific", false);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(273, 5, 120, 30));
        EXPECT_EQ(toolbar->getParentComponent(), place);
        EXPECT_FALSE(partBuilder->FindComponent("toolbarfile")->isVisible());

        SmartComponent* settings = MainComponent(instrument, "Settings Slot 1 Content");
        SmartComponent* panel = settings->FindChild("settingsPanel", false);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(settings->getHeight(), 80);
        EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(0, 0, 300, 80));
    });
    if (const std::optional<ParamId> shown =
            OnMessageThread([&] { return instrument.Params().GetReservedInternalParamId(ReservedInternal::GuiVisible, 1); }))
    {
        EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(*shown); }), 1.0f);
    }

    OnMessageThread([&] {
        instrument.Views().CloseSlotView(1, true);
        EXPECT_FALSE(instrument.Views().IsSlotViewOpen(1));
        EXPECT_EQ(instrument.Views().GetSlotGuiBuilder(1), nullptr);
        EXPECT_EQ(MainComponent(instrument, "Slot 1 View")->GetNumChildEntries(), 0u);
        EXPECT_EQ(MainComponent(instrument, "Slot 1 Toolbar_Specific")->GetNumChildEntries(), 0u);
        EXPECT_EQ(MainComponent(instrument, "Settings Slot 1 Content")->GetNumChildEntries(), 0u);
        // A second close finds nothing to do.
        instrument.Views().CloseSlotView(1, true);
    });
    if (const std::optional<ParamId> shown =
            OnMessageThread([&] { return instrument.Params().GetReservedInternalParamId(ReservedInternal::GuiVisible, 1); }))
    {
        EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(*shown); }), 0.0f);
    }

    // Built again after the close, and taken down when the part's instrument goes.
    OnMessageThread([&] {
        EXPECT_TRUE(instrument.Views().BuildSlotView(1, PartName(), false));
        instrument.Slots().SetSlotInstrument(1, 0);
        EXPECT_FALSE(instrument.Views().IsSlotViewOpen(1));
        EXPECT_EQ(MainComponent(instrument, "Slot 1 Toolbar_Specific")->GetNumChildEntries(), 0u);
    });
}

// Panel presets a part's view keeps in the shared folder live under the part's instrument, those
// of the main interface under this one: each slot names its own instrument.
TEST_F(SlotViewOnInstrumentTest, APartsSharedPanelPresetsLiveUnderThePartsInstrument)
{
    BaseController& instrument = MakeInstanceWithPart();
    // The machine's shared folder, made for this test where the system root has none.
    Norvane::Resources& resources = CSingleton<Norvane::Resources>::GetInstance();
    const std::filesystem::path made = std::filesystem::path(resources.GetProgramDataFolder()) / "Norvane" / "Shared";
    const bool hadShared = std::filesystem::exists(made);
    std::filesystem::create_directories(made);
    OnMessageThread([&] {
        PresetManager& manager = ManagerOf(instrument);
        EXPECT_EQ(manager.GetSlotInstrumentName(0), Norvane::JuceNorvaneLib::GetInstrumentName(2, true));
        EXPECT_EQ(manager.GetSlotInstrumentName(1), PartName());
        EXPECT_EQ(manager.GetSlotInstrumentName(2), "") << "an empty slot plays no instrument";
        ASSERT_TRUE(instrument.Views().BuildSlotView(1, "PartWithPanelPresets", false));
        JucedUIBuilder* partBuilder = instrument.Views().GetSlotGuiBuilder(1);
        ASSERT_NE(partBuilder, nullptr);
        auto* presets = dynamic_cast<Norvane::JuceNorvaneLib::Actions::LocalPresetManager*>(
            partBuilder->FindAction("Part Panels"));
        ASSERT_NE(presets, nullptr);
        EXPECT_EQ(presets->GetBaseFolder(), std::filesystem::path(resources.GetSharedFolder()) / PartName() / "Panels");
        EXPECT_TRUE(std::filesystem::is_directory(presets->GetUserFolder()));
        instrument.Views().CloseSlotView(1, true);
    });
    if (!hadShared)
        std::filesystem::remove_all(made);
}

// The interface's missing-sample popup hears the parts' samples managers: a manager there when the
// interface is built is registered and asked for every sample's state at once, so a sample missing
// from the start shows; a manager made while the interface exists is registered as it is made.
TEST_F(SlotViewOnInstrumentTest, APartsMissingSampleShowsInTheMissingSamplePopup)
{
    using Norvane::JuceNorvaneLib::Dialogs::SampleMissingPopup;
    BaseController& instrument = MakeInstance();
    AddSamplePart();
    // The part's sample, stored as a file that is not there.
    const auto missWave = [&](const char* file) -> std::optional<ParamId> {
        SamplesManager* samples = instrument.Params().GetSlotState(1).mActions.mSamplesManager.get();
        const std::optional<ParamId> wave = instrument.Params().FindParamId(1, "Wave");
        EXPECT_NE(samples, nullptr);
        EXPECT_TRUE(wave.has_value());
        if (samples == nullptr || !wave)
            return std::nullopt;
        samples->LoadSampleFile(file, *wave, false);
        return wave;
    };
    // The samples the shown popup names.
    const auto shownRows = [&] {
        auto* popup = dynamic_cast<SampleMissingPopup*>(instrument.Editor().GetBuilder()->GetSampleMissingPopup());
        EXPECT_NE(popup, nullptr);
        std::vector<std::int32_t> rows;
        if (popup != nullptr && popup->isVisible())
            for (const SampleMissingPopup::MissingSampleRow& row : popup->GetRows())
                rows.push_back(row.mSampleId);
        return rows;
    };
    OnMessageThread([&] {
        instrument.Slots().SetSlotInstrument(1, kSamplePartInstrument);
        const std::optional<ParamId> wave = missWave("/no/such/folder/kick.wav");
        ASSERT_TRUE(wave.has_value());
        ASSERT_TRUE(instrument.Editor().BuildInterface(false));
        const auto waveRow = std::vector<std::int32_t>{static_cast<std::int32_t>(*wave)};
        EXPECT_EQ(shownRows(), waveRow) << "reported at the build";

        instrument.Slots().SetSlotInstrument(1, 0);
        EXPECT_TRUE(shownRows().empty()) << "the manager that went took its row";
        instrument.Slots().SetSlotInstrument(1, kSamplePartInstrument);
        missWave("/no/such/folder/snare.wav");
        EXPECT_EQ(shownRows(), waveRow) << "a manager made later";
        instrument.Slots().SetSlotInstrument(1, 0);
    });
}

// A part prepared on the preset loader's thread made its samples manager there, unheard by the
// popup: once the part goes live the popup hears it, and a sample it then misses shows.
TEST_F(SlotViewOnInstrumentTest, APartPreparedOnTheLoadersThreadShowsItsMissingSampleOnceLive)
{
    using Norvane::JuceNorvaneLib::Dialogs::SampleMissingPopup;
    BaseController& instrument = MakeInstance();
    AddSamplePart();
    AddSamplePart(kOtherSamplePartInstrument);
    // The playing part has the same parameters, which the actions built off the loader find.
    OnMessageThread([&] {
        instrument.Slots().SetSlotInstrument(1, kSamplePartInstrument);
        instrument.Slots().SetSlotInstrument(1, kOtherSamplePartInstrument);
    });
    ASSERT_TRUE(OnMessageThread([&] { return instrument.Editor().BuildInterface(false); }));
    std::thread loader([&] {
        const SlotData loading{1, kSamplePartInstrument, true};
        instrument.Params().CreateSlotParameters(loading, kSamplePartInstrument);
        instrument.Slots().CreateParamActions(loading,
                                               Norvane::JuceNorvaneLib::GetInstrumentName(kSamplePartInstrument, true));
    });
    loader.join();
    std::int32_t wave = -1;
    const std::vector<std::int32_t> shown = OnMessageThread([&] {
        instrument.Slots().SwapSlotSets(1, true);
        SamplesManager* samples = instrument.Params().GetSlotState(1).mActions.mSamplesManager.get();
        const std::optional<ParamId> id = instrument.Params().FindParamId(1, "Wave");
        std::vector<std::int32_t> rows;
        if (samples == nullptr || !id)
            return rows;
        wave = static_cast<std::int32_t>(*id);
        samples->LoadSampleFile("/no/such/folder/kick.wav", *id, false);
        auto* popup = dynamic_cast<SampleMissingPopup*>(instrument.Editor().GetBuilder()->GetSampleMissingPopup());
        if (popup != nullptr && popup->isVisible())
            for (const SampleMissingPopup::MissingSampleRow& row : popup->GetRows())
                rows.push_back(row.mSampleId);
        return rows;
    });
    ASSERT_NE(wave, -1);
    EXPECT_EQ(shown, std::vector<std::int32_t>{wave});
    OnMessageThread([&] {
        instrument.Slots().SetSlotInstrument(1, 0);
        instrument.Params().CreateSlotParameters(SlotData{1, 0, true}, 0);
    });
}

// A part that goes live with another instrument after a preset prepared it off the message thread:
// the view built for the previous instrument would move the new one's parameters, so the shown
// view is built again for the new instrument; a part reloaded with its instrument keeps its view.
TEST_F(SlotViewOnInstrumentTest, APartGoingLiveWithAnotherInstrumentHasItsViewBuiltAgainForIt)
{
    BaseController& instrument = MakeInstanceWithPart();
    AddSamplePart();
    // The new instrument's interface has no toolbar: its view docks none.
    const std::string sampleName = Norvane::JuceNorvaneLib::GetInstrumentName(kSamplePartInstrument, true);
    std::ofstream(sPartFolder->Path() / sampleName / "resources" / (sampleName + "_gui.xml")) << PartGui(200, false);
    const auto docked = [&] { return MainComponent(instrument, "Slot 1 Toolbar_Specific")->GetNumChildEntries(); };
    const auto prepare = [&](InstrumentId next) {
        std::thread loader([&] { instrument.Params().CreateSlotParameters(SlotData{1, next, true}, next); });
        loader.join();
    };
    OnMessageThread([&] { ASSERT_TRUE(instrument.Views().BuildSlotView(1, PartName(), false)); });

    prepare(kPartInstrument);
    OnMessageThread([&] {
        JucedUIBuilder* before = instrument.Views().GetSlotGuiBuilder(1);
        instrument.Slots().SwapSlotSets(1, true);
        EXPECT_EQ(instrument.Views().GetSlotGuiBuilder(1), before) << "the same instrument keeps its view";
        EXPECT_EQ(docked(), 1u);
    });

    prepare(kSamplePartInstrument);
    OnMessageThread([&] {
        EXPECT_EQ(docked(), 1u) << "preparing leaves the live view alone";
        instrument.Slots().SwapSlotSets(1, true);
        EXPECT_TRUE(instrument.Views().IsSlotViewOpen(1));
        ASSERT_NE(instrument.Views().GetSlotGuiBuilder(1), nullptr);
        EXPECT_NE(MainComponent(instrument, "Slot 1 View")->FindChild("Slot 1 View Comp", false), nullptr);
        EXPECT_EQ(docked(), 0u) << "the view is the new instrument's";
    });

    // A part taken down meanwhile stays down.
    OnMessageThread([&] { instrument.Views().CloseSlotView(1, false); });
    prepare(kPartInstrument);
    OnMessageThread([&] {
        instrument.Slots().SwapSlotSets(1, true);
        EXPECT_FALSE(instrument.Views().IsSlotViewOpen(1));
        EXPECT_EQ(instrument.Views().GetSlotGuiBuilder(1), nullptr);
        instrument.Slots().SetSlotInstrument(1, 0);
        instrument.Params().CreateSlotParameters(SlotData{1, 0, true}, 0);
    });
}

// The docked toolbar's buttons hover in the part's second colour; the close button of the part's
// view shows its cross in the first colour in either state, on a fill of the second, and hovers
// in the first.
TEST_F(SlotViewOnInstrumentTest, TheDockedToolbarAndTheCloseButtonTakeThePartsColours)
{
    using Norvane::JuceNorvaneLib::Widgets::Button;
    BaseController& instrument = MakeInstanceWithPart();
    const juce::Colour first(0xFF00FF00u);
    const juce::Colour second(0xFFFF0000u);
    OnMessageThread([&] {
        ASSERT_TRUE(instrument.Views().BuildSlotView(1, "PartWithColours", false));
        auto* close = dynamic_cast<Button*>(MainComponent(instrument, "Close Instrument View 1"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetTextPart().GetColour(), first);
        EXPECT_EQ(close->GetBackground().GetColour(), second);
        EXPECT_EQ(close->GetHoverColour(), first);
        close->SetToggleState(true);
        EXPECT_EQ(close->GetTextPart().GetColour(), first) << "the same colour in the other state";
        close->SetToggleState(false);
        SmartComponent* toolbar =
            MainComponent(instrument, "Slot 1 Toolbar_Specific")->FindChild("Toolbar_Specific", false);
        ASSERT_NE(toolbar, nullptr);
        auto* tool = dynamic_cast<Button*>(toolbar->FindChild("Part_Tool_A", false));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetHoverColour(), second);
        instrument.Views().CloseSlotView(1, false);
    });
}

TEST_F(SlotViewOnInstrumentTest, AMisfitToolbarFailsTheBuildButTheViewIsStillShown)
{
    BaseController& instrument = MakeInstanceWithPart();
    struct Case
    {
        const char* gui;
        const char* message;
        std::size_t docked;
    };
    const Case cases[] = {
        {"PartWideToolbar", "Error when loading specific toolbar - w:500 must be < 400", 1},
        {"PartWithoutToolbar", "Cannot find Toolbar_Specific component on slot 1", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gui);
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"gui", CLog::Error}}, &recorder);
        OnMessageThread([&] {
            EXPECT_FALSE(instrument.Views().BuildSlotView(1, c.gui, false));
            EXPECT_TRUE(instrument.Views().IsSlotViewOpen(1));
            EXPECT_NE(MainComponent(instrument, "Slot 1 View")->FindChild("Slot 1 View Comp", false), nullptr);
            EXPECT_EQ(MainComponent(instrument, "Slot 1 Toolbar_Specific")->GetNumChildEntries(), c.docked);
            // The settings panel is docked whatever became of the toolbar.
            EXPECT_NE(MainComponent(instrument, "Settings Slot 1 Content")->FindChild("settingsPanel", false), nullptr);
            instrument.Views().CloseSlotView(1, false);
        });
        std::lock_guard lock(recorder.mutex);
        EXPECT_TRUE(std::any_of(recorder.lines.begin(), recorder.lines.end(),
                                [&](const std::string& line) { return line.find(c.message) != std::string::npos; }));
    }
    // No interface file, or a main interface without the slot's view: nothing is built.
    OnMessageThread([&] { EXPECT_FALSE(instrument.Views().BuildSlotView(1, "NoSuchPart", false)); });
    OnMessageThread([&] { EXPECT_FALSE(instrument.Views().BuildSlotView(2, PartName(), false)); });
}


// Showing the edited part of a multi preset: the part's view is built into its slot when the part's
// instrument is not the one shown there, and the root view tells the description every step.
class PartViewOnInstrumentTest : public SlotViewOnInstrumentTest
{
protected:
    // The instruments of parts 1, 2, ... of the current preset.
    static void SetParts(BaseController& instrument, std::vector<InstrumentId> parts)
    {
        OnMessageThread([&] {
            std::vector<Norvane::JuceNorvaneLib::PresetDataId>& children = ManagerOf(instrument).mCurrentPreset.mChildren;
            children.assign(parts.size(), {});
            for (std::size_t i = 0; i < parts.size(); ++i)
                children[i].mInstrument = static_cast<std::int32_t>(parts[i]);
        });
    }

    // The root view's steps as the description hears them, one line each.
    class RootSignals
    {
    public:
        explicit RootSignals(BaseController& instrument)
        {
            OnMessageThread([&] {
                JucedViewComp* root = instrument.Editor().GetRootView();
                ASSERT_NE(root, nullptr);
                Connect<void(int)>(*root, "CurrentSlotEdited",
                                   [this](int part) { Add("CurrentSlotEdited " + std::to_string(part)); });
                Connect<void(const std::string&)>(*root, "CurrentGuiVariation",
                                                  [this](const std::string& image) { Add("Variation " + image); });
                Connect<void()>(*root, "SlotLoaded", [this] { Add("SlotLoaded"); });
                Connect<void()>(*root, "CurrentGuiBuildInvalid", [this] { Add("CurrentGuiBuildInvalid"); });
            });
        }
        // The lines so far; forgets them.
        std::vector<std::string> Take()
        {
            return OnMessageThread([this] { return std::exchange(mLines, {}); });
        }

    private:
        template <class F, class Slot>
        void Connect(JucedViewComp& root, const std::string& name, Slot slot)
        {
            Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
            ASSERT_TRUE(root.GetSignal(name, info)) << name;
            mConnections.emplace_back(boost::any_cast<boost::signals2::signal<F>*>(info.mValue)->connect(slot));
        }
        void Add(std::string line) { mLines.push_back(std::move(line)); }

        std::vector<std::string> mLines;
        std::vector<boost::signals2::scoped_connection> mConnections;
    };

    static std::string Splash(InstrumentId instrument)
    {
        return "Variation images/instrument_splash/" + Norvane::JuceNorvaneLib::GetInstrumentName(instrument, true)
               + ".jpg";
    }
};

TEST_F(PartViewOnInstrumentTest, APartsViewIsBuiltOnceForItsInstrumentBehindItsSplash)
{
    BaseController& instrument = MakeInstanceWithPart();
    SetParts(instrument, {kPartInstrument, 0});
    RootSignals signals(instrument);

    OnMessageThread([&] { instrument.Views().ShowPartView(1); });
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"CurrentSlotEdited 1", Splash(kPartInstrument), "SlotLoaded",
                                                        "Variation "}));
    JucedUIBuilder* built = OnMessageThread([&] {
        EXPECT_TRUE(instrument.Views().IsSlotViewOpen(1));
        EXPECT_NE(MainComponent(instrument, "Slot 1 View")->FindChild("Slot 1 View Comp", false), nullptr);
        EXPECT_NE(MainComponent(instrument, "Slot 1 Toolbar_Specific")->FindChild("Toolbar_Specific", false), nullptr);
        return instrument.Views().GetSlotGuiBuilder(1);
    });
    ASSERT_NE(built, nullptr);
    EXPECT_NE(OnMessageThread([&] { return built->FindComponent("Part_Drive"); }), nullptr);

    // The same instrument again: no splash, nothing rebuilt.
    OnMessageThread([&] { instrument.Views().ShowPartView(1); });
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"CurrentSlotEdited 1", "SlotLoaded", "Variation "}));
    EXPECT_EQ(OnMessageThread([&] { return instrument.Views().GetSlotGuiBuilder(1); }), built);

    // An empty part, a part the preset does not have, and no part at all: nothing is told or built.
    struct Case
    {
        std::vector<InstrumentId> parts;
        std::uint32_t shown;
    };
    const Case nothing[] = {{{kPartInstrument, 0}, 2}, {{kPartInstrument}, 2}, {{kPartInstrument, 0}, 3},
                            {{kPartInstrument, 0}, 0}, {{}, 1}};
    for (const Case& c : nothing)
    {
        SCOPED_TRACE(testing::Message() << "part " << c.shown << " of " << c.parts.size());
        SetParts(instrument, c.parts);
        OnMessageThread([&] { instrument.Views().ShowPartView(c.shown); });
        EXPECT_TRUE(signals.Take().empty());
        EXPECT_EQ(OnMessageThread([&] { return instrument.Views().GetSlotGuiBuilder(1); }), built);
    }
}

TEST_F(PartViewOnInstrumentTest, AFailedBuildIsLoggedTakenDownAndAnnouncedAsInvalid)
{
    BaseController& instrument = MakeInstanceWithPart();
    SetParts(instrument, {kMisfitInstrument});
    RootSignals signals(instrument);
    const std::string misfit = Norvane::JuceNorvaneLib::GetInstrumentName(kMisfitInstrument, true);
    {
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"gui", CLog::Error}}, &recorder);
        OnMessageThread([&] { instrument.Views().ShowPartView(1); });
        EXPECT_TRUE(recorder.WaitForLine("Building gui failed for " + misfit, std::chrono::seconds(0)));
    }
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"CurrentSlotEdited 1", Splash(kMisfitInstrument), "SlotLoaded",
                                                        "Variation ", "CurrentGuiBuildInvalid"}));
    OnMessageThread([&] {
        EXPECT_FALSE(instrument.Views().IsSlotViewOpen(1));
        EXPECT_EQ(instrument.Views().GetSlotGuiBuilder(1), nullptr);
        EXPECT_EQ(MainComponent(instrument, "Slot 1 View")->GetNumChildEntries(), 0u);
        EXPECT_EQ(MainComponent(instrument, "Slot 1 Toolbar_Specific")->GetNumChildEntries(), 0u);
    });

    // Nothing was kept as shown: the same part tries again, and a good instrument is built.
    OnMessageThread([&] { instrument.Views().ShowPartView(1); });
    EXPECT_EQ(signals.Take().back(), "CurrentGuiBuildInvalid");
    SetParts(instrument, {kPartInstrument});
    OnMessageThread([&] { instrument.Views().ShowPartView(1); });
    EXPECT_EQ(signals.Take().back(), "Variation ");
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Views().IsSlotViewOpen(1); }));
}

TEST_F(PartViewOnInstrumentTest, WithoutABrowserShowingAPartThrowsButThePresetManagerOnlyLogsIt)
{
    BaseController& instrument = MakeInstanceWithPart();
    SetParts(instrument, {kPartInstrument});
    OnMessageThread([&] { ManagerOf(instrument).mPresetBrowserController.reset(); });
    OnMessageThread([&] {
        try
        {
            instrument.Views().ShowPartView(1);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
        }
        EXPECT_FALSE(instrument.Views().IsSlotViewOpen(1));
    });

    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"gui", CLog::Error}}, &recorder);
    OnMessageThread([&] { EXPECT_NO_THROW(ManagerOf(instrument).SetCurrentPart(1)); });
    EXPECT_TRUE(recorder.WaitForLine("The preset Browser Controller hasn't been created yet", std::chrono::seconds(0)));
    EXPECT_EQ(OnMessageThread([&] { return ManagerOf(instrument).GetCurrentPart(); }), 1);
}

TEST_F(PartViewOnInstrumentTest, SwitchingTheEditedPartShowsItsViewInTheOpenEditor)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    BaseController& instrument = MakeInstanceWithPart();
    SetParts(instrument, {kPartInstrument, 0});
    TestSupport::HostWindow window = TestSupport::MakeHostWindow();
    Steinberg::IPtr<Steinberg::IPlugView> view =
        Steinberg::owned(instrument.createView(Steinberg::Vst::ViewType::kEditor));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(window.mHandle, Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
    RootSignals signals(instrument);

    OnMessageThread([&] { ManagerOf(instrument).SetCurrentPart(1); });
    EXPECT_EQ(signals.Take(), (std::vector<std::string>{"CurrentSlotEdited 1", Splash(kPartInstrument), "SlotLoaded",
                                                        "Variation "}));
    OnMessageThread([&] {
        EXPECT_EQ(ManagerOf(instrument).GetCurrentPart(), 1);
        EXPECT_TRUE(instrument.Views().IsSlotViewOpen(1));
        SmartComponent* adapter = MainComponent(instrument, "Slot 1 View")->FindChild("Slot 1 View Comp", false);
        ASSERT_NE(adapter, nullptr);
        EXPECT_TRUE(adapter->isShowing());
    });

    // Back to the whole preset: the part's view stays as it is.
    OnMessageThread([&] { ManagerOf(instrument).SetCurrentPart(0); });
    EXPECT_TRUE(signals.Take().empty());
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Views().IsSlotViewOpen(1); }));

    EXPECT_EQ(view->removed(), Steinberg::kResultTrue);
    view = nullptr;
    TestSupport::DropHostWindow(window);
}

// The part being edited shows in the editor: its "GUI Visible" follows the editor's showing and
// hiding as the instrument's own does. A part whose view is built but not edited is left alone.
TEST_F(PartViewOnInstrumentTest, TheEditedPartHearsTheEditorShowAndHideAsTheInstrumentDoes)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    BaseController& instrument = MakeInstanceWithPart();
    SetParts(instrument, {kPartInstrument, 0});
    TestSupport::HostWindow window = TestSupport::MakeHostWindow();
    const auto open = [&] {
        Steinberg::IPtr<Steinberg::IPlugView> view =
            Steinberg::owned(instrument.createView(Steinberg::Vst::ViewType::kEditor));
        EXPECT_NE(view, nullptr);
        if (view != nullptr)
        {
            EXPECT_EQ(view->attached(window.mHandle, Steinberg::kPlatformTypeX11EmbedWindowID),
                      Steinberg::kResultTrue);
        }
        return view;
    };
    const auto close = [](Steinberg::IPtr<Steinberg::IPlugView>& view) {
        EXPECT_EQ(view->removed(), Steinberg::kResultTrue);
        view = nullptr;
    };
    // "GUI Visible" of the instrument and of the part.
    const auto shown = [&] {
        return OnMessageThread([&] {
            std::pair<float, float> values{-1.0f, -1.0f};
            if (const auto id = instrument.Params().GetReservedInternalParamId(ReservedInternal::GuiVisible, 0))
                values.first = instrument.Params().GetParamFloatValue(*id);
            if (const auto id = instrument.Params().GetReservedInternalParamId(ReservedInternal::GuiVisible, 1))
                values.second = instrument.Params().GetParamFloatValue(*id);
            return values;
        });
    };
    Steinberg::IPtr<Steinberg::IPlugView> view = open();
    ASSERT_NE(view, nullptr);
    OnMessageThread([&] { ManagerOf(instrument).SetCurrentPart(1); });
    ASSERT_TRUE(OnMessageThread([&] { return instrument.Views().IsSlotViewOpen(1); }));
    EXPECT_EQ(shown(), std::make_pair(1.0f, 1.0f));

    close(view);
    EXPECT_EQ(shown(), std::make_pair(0.0f, 0.0f)) << "the edited part was not told that the editor went";
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Views().IsSlotViewOpen(1); })) << "the part's view is kept";
    view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(), std::make_pair(1.0f, 1.0f));

    // Back to the whole preset: the part's view stays built, and no longer follows the editor.
    OnMessageThread([&] { ManagerOf(instrument).SetCurrentPart(0); });
    close(view);
    EXPECT_EQ(shown(), std::make_pair(0.0f, 1.0f));
    TestSupport::DropHostWindow(window);
}

// Auditioning presets takes the parts' views down, also when the mode comes from another thread;
// leaving the mode leaves them as they are.
TEST_F(SlotViewOnInstrumentTest, PreviewModeTakesThePartsViewsDown)
{
    BaseController& instrument = MakeInstanceWithPart();
    const auto open = [&] { return OnMessageThread([&] { return instrument.Views().IsSlotViewOpen(1); }); };
    OnMessageThread([&] { ASSERT_TRUE(instrument.Views().BuildSlotView(1, PartName(), false)); });

    OnMessageThread([&] { instrument.PresetHost().SetPreviewMode(false); });
    EXPECT_TRUE(open()) << "leaving the mode keeps the view";
    OnMessageThread([&] { instrument.PresetHost().SetPreviewMode(true); });
    EXPECT_FALSE(open());
    OnMessageThread([&] {
        EXPECT_EQ(instrument.Views().GetSlotGuiBuilder(1), nullptr);
        EXPECT_EQ(MainComponent(instrument, "Slot 1 View")->GetNumChildEntries(), 0u);
        instrument.PresetHost().SetPreviewMode(false);
        ASSERT_TRUE(instrument.Views().BuildSlotView(1, PartName(), false));
    });

    std::thread worker([&] { instrument.PresetHost().SetPreviewMode(true); });
    worker.join();
    Flush();
    EXPECT_FALSE(open()) << "the posted step ran on the message thread";
    OnMessageThread([&] { instrument.PresetHost().SetPreviewMode(false); });
}

} // namespace
