// Two rack rows in one patch, each with its tray of the modules out of the rack: a connection
// whose ends both lie in modules out of the rack is seen on both trays (a plug in the cable's
// colour on each module's chip, the chip's tooltip naming the other end), the trays follow the
// patch and the rows by themselves, a click on a chip places its module (and says what that
// unplugs), and going to a jack out of the rack rings its module's chip.

#include "CablesTestSupport.h"

#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/CablesKeyboards/CablePlugs.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::ModuleManager;
using Norvane::JuceNorvaneLib::Widgets::ModuleTray;

constexpr std::uint32_t kSourceSlot1 = 300, kSourceSlot2 = 301, kDestinationSlot1 = 302, kDestinationSlot2 = 303;
constexpr std::uint32_t kNoiseColour = 0xff60e060u;

// Serves what is waiting on the message queue, without waiting for more.
void ServePending()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

class ModuleTrayTest : public Fixture
{
protected:
    ModuleTrayTest()
    {
        const std::pair<std::uint32_t, const char*> slots[] = {{kSourceSlot1, "Source Slot 1"}, {kSourceSlot2, "Source Slot 2"},
                                                               {kDestinationSlot1, "Destination Slot 1"},
                                                               {kDestinationSlot2, "Destination Slot 2"}};
        for (const auto& [id, name] : slots)
        {
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
            mStore.mParams[id].mItems = {"1", "2", "3"};
        }
        // Each row holds its first two modules; the third is out of the rack.
        mStore.mParams[kSourceSlot2].mValue = 0.5f;
        mStore.mParams[kDestinationSlot2].mValue = 0.5f;
    }
    // A row of two slots over three modules, each module holding the jacks given.
    static std::string Row(const std::string& title, int x, const std::string& names, const std::vector<std::string>& slots,
                           const std::vector<std::string>& jacks)
    {
        std::string modules;
        for (std::size_t m = 0; m < jacks.size(); ++m)
            modules += R"(<smartcomponent title=")" + title + " " + std::to_string(m) + R"(" x="0" y="16" w="96" h="280">)"
                       + jacks[m] + "</smartcomponent>";
        return R"(<modulemanager title=")" + title + R"(" x=")" + std::to_string(x)
               + R"(" y="0" w="200" h="300" empty-index="-1" selector-h="16" tray-h="16" module-names=")" + names
               + R"(" tray-chip-color="ff203040" selector-color="ff204060">)" + Params(slots) + modules
               + "</modulemanager>";
    }
    static std::string Out(int j, const std::string& target, const std::string& colour, int y)
    {
        return R"(<cableoutput title="Patch Out )" + std::to_string(j) + R"(" out-target=")" + target + R"(" x="40" y=")"
               + std::to_string(y) + R"(" w="16" h="16" bg-color="ff606060" cable-color=")" + colour + R"("/>)";
    }
    static std::string In(int i, const std::string& param)
    {
        return R"(<cableinput title="Patch In )" + std::to_string(i) + R"(" param=")" + param
               + R"(" x="40" y="40" w="16" h="16" bg-color="ff909090" tooltip=")" + param + R"("/>)";
    }
    // The patch of the two rows.
    static std::string TwoRows()
    {
        const std::string sources = Row("Sources", 0, "Osc|Env|Noise", {"Source Slot 1", "Source Slot 2"},
                                        {Out(1, "Osc", "ffe04040", 30) + Out(2, "Lfo", "ff40c0ff", 80),
                                         Out(3, "Env", "ffe0c020", 30), Out(4, "Noise", "ff60e060", 30)});
        const std::string destinations = Row("Destinations", 200, "Amp A|Amp B|Amp C",
                                             {"Destination Slot 1", "Destination Slot 2"},
                                             {In(1, "In A"), In(2, "In B"), In(3, "In C")});
        return Patch(R"(unplug-hidden="0")", sources + destinations);
    }
    void SetUp() override
    {
        ASSERT_TRUE(BuildPatch(TwoRows())) << LastError();
        UiTest::SignalOf<void(int)>(Manager(), "GoToPage").connect([this](int page) { mPagesAsked.push_back(page); });
    }
    ModuleManager& Sources() const { return *Find<ModuleManager>("Sources"); }
    ModuleManager& Destinations() const { return *Find<ModuleManager>("Destinations"); }
    static std::vector<std::string> Names(const ModuleTray& tray)
    {
        std::vector<std::string> names;
        for (const ModuleTray::Chip& chip : tray.GetChips())
            names.push_back(chip.mName + " " + std::to_string(chip.mPlugs.size()));
        return names;
    }
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
            if (!it.getItem().isSectionHeader)
                texts.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString());
        return texts;
    }
    // Whether the manager draws that colour at a point of a row's tray.
    ::testing::AssertionResult DrawnAt(ModuleManager& row, juce::Point<int> inTray, std::uint32_t colour) const
    {
        const juce::Image shot = UiTest::RenderSnapshot(Manager());
        const juce::Point<int> at = Manager().getLocalPoint(row.GetTray(), inTray);
        return UiTest::PixelIs(shot, at.x, at.y, juce::Colour(colour), 24);
    }
    static std::string Tooltip(const DUI::SmartComponent& c)
    {
        return std::string(static_cast<std::string_view>(c.GetAttributesMap().GetAttributeAccessor("tooltip").getter(c)));
    }

    std::vector<int> mPagesAsked;
};

TEST_F(ModuleTrayTest, AConnectionBetweenTwoModulesOutOfTheRackIsSeenOnBothTrays)
{
    ASSERT_NE(Sources().GetTray(), nullptr);
    EXPECT_EQ(Names(*Sources().GetTray()), (std::vector<std::string>{"Noise 0"}));
    EXPECT_EQ(Names(*Destinations().GetTray()), (std::vector<std::string>{"Amp C 0"}));

    // Noise (out of the rack) into Amp C's input (out of the rack too): no jack of it shows.
    mStore.SetFromHost(kInC, Encoded(4));
    EXPECT_FALSE(Manager().GetCable(2)->GetStyle().isVisible());
    EXPECT_FALSE(Manager().GetPlugs().GetInputPlug(2).has_value());
    ServePending();
    const ModuleTray& sources = *Sources().GetTray();
    const ModuleTray& destinations = *Destinations().GetTray();
    ASSERT_EQ(sources.GetChips().size(), 1u);
    ASSERT_EQ(destinations.GetChips().size(), 1u);
    EXPECT_EQ(sources.GetChips()[0].mPlugs, (std::vector<std::uint32_t>{kNoiseColour})) << "in the cable's colour";
    EXPECT_EQ(destinations.GetChips()[0].mPlugs, (std::vector<std::uint32_t>{kNoiseColour}));
    EXPECT_EQ(sources.GetChips()[0].mNote, "Noise (out of the rack): Noise to In C (out of the rack)");
    EXPECT_EQ(destinations.GetChips()[0].mNote, "Amp C (out of the rack): In C from Noise (out of the rack)");
    // Drawn: the tray's chip, and the plug on it.
    EXPECT_TRUE(DrawnAt(Sources(), sources.ChipArea(0).getTopLeft() + juce::Point<int>(3, 3), 0xff203040u));
    EXPECT_TRUE(DrawnAt(Destinations(), destinations.PlugCentre(0, 0) + juce::Point<int>(0, 2), kNoiseColour));

    // Its tooltip is the chip under the pointer's.
    Sources().GetTray()->mouseMove(MouseOn(*Sources().GetTray(), sources.ChipArea(0).getCentre(), {}));
    EXPECT_EQ(Tooltip(*Sources().GetTray()), "Noise (out of the rack): Noise to In C (out of the rack)");

    // Unplugged: the trays follow.
    mStore.SetFromHost(kInC, 0.0f);
    ServePending();
    EXPECT_EQ(Names(*Sources().GetTray()), (std::vector<std::string>{"Noise 0"}));
    EXPECT_EQ(Names(*Destinations().GetTray()), (std::vector<std::string>{"Amp C 0"}));
}

// With text tooltips in the description each tray is theirs from the start: its tooltip, which
// changes with the chip under the pointer, shows although the row's element has none.
TEST_F(ModuleTrayTest, EachTrayIsServedByTheBuildsTextTooltips)
{
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get(), &mPresets);
    const std::string file = mFolder.Write(
        "Tips_gui.xml", Description(TwoRows(), "", "<sharedcomponents><text_tooltip/></sharedcomponents>"));
    ASSERT_TRUE(mStoreBuilder->BuildUI(file, "", "", false, nullptr)) << LastError();
    const Norvane::JuceNorvaneLib::Widgets::TextTooltipManager* texts =
        Norvane::JuceNorvaneLib::Assembly::TextTooltipsOf(mStoreBuilder->GetContext());
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(Sources().GetTray(), nullptr);
    ASSERT_NE(Destinations().GetTray(), nullptr);
    EXPECT_TRUE(texts->IsRegistered(Sources().GetTray()));
    EXPECT_TRUE(texts->IsRegistered(Destinations().GetTray()));
    EXPECT_FALSE(texts->IsRegistered(&Sources())) << "the row itself has no tooltip";
}

TEST_F(ModuleTrayTest, AClickOnAChipPlacesItsModuleAndSaysWhatThatUnplugs)
{
    mStore.SetFromHost(kInC, Encoded(4));
    mStore.SetFromHost(kInA, Encoded(1));
    ServePending();
    EXPECT_EQ(Items(Destinations().BuildTrayMenu(2)),
              (std::vector<std::string>{"1 Slot 1, in place of Amp A (unplugs 1 connection)", "2 Slot 2, in place of Amp B"}));
    mStore.mWrites.clear();
    Destinations().ApplyTrayChoice(2, 2);
    EXPECT_EQ(Destinations().IndexAt(1), 2) << "Amp C stands in the second slot";
    EXPECT_TRUE(mStore.mWrites.size() == 1 && mStore.mWrites[0].mParamId == kDestinationSlot2) << "nothing unplugged";
    ServePending();
    EXPECT_EQ(Names(*Destinations().GetTray()), (std::vector<std::string>{"Amp B 0"}));
    ASSERT_TRUE(Manager().GetPlugs().GetInputPlug(2).has_value()) << "its input shows its plug now";
    EXPECT_EQ(Manager().GetPlugs().GetInputPlug(2)->mColour, kNoiseColour);
    EXPECT_EQ(Names(*Sources().GetTray()), (std::vector<std::string>{"Noise 1"})) << "its source is still out of the rack";
}

TEST_F(ModuleTrayTest, GoingToAJackOutOfTheRackRingsItsModulesChip)
{
    // Amp A's input (in the rack) from Noise (out of it): its plug's click goes to the source.
    mStore.SetFromHost(kInA, Encoded(4));
    ServePending();
    DUI::SmartComponent& input = Jack("In 1");
    const juce::Point<int> centre(input.getWidth() / 2, input.getHeight() / 2);
    input.mouseDown(MouseOn(input, centre));
    input.mouseUp(MouseOn(input, centre, {}));
    EXPECT_EQ(mPagesAsked.size(), 1u);
    EXPECT_EQ(Sources().GetTray()->GetPointedModule(), 2) << "Noise's chip is ringed";
    const ModuleTray& tray = *Sources().GetTray();
    EXPECT_TRUE(DrawnAt(Sources(), tray.ChipArea(0).getTopLeft() + juce::Point<int>(tray.ChipArea(0).getWidth() / 2, 1),
                        0xff4fc3f7u))
        << "the ring";
    Sources().GetTray()->mouseExit(MouseOn(*Sources().GetTray(), {0, 0}, {}));
    EXPECT_EQ(Sources().GetTray()->GetPointedModule(), -1) << "seen: the ring goes";
}

} // namespace
