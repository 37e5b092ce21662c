// The modulation editors on a real builder over a fixture instrument: the descriptions they
// refuse, the owner protocol's show and hide checks, the slot form's listing, assignment and
// removal, the source editor's knob layout, the destination editor's rows and groups, and a drag
// across destinations as one gesture per parameter and one undo step.

#include "Assembly/WidgetLibraryTables.h"
#include "DeclarativeUI/Builder/BuilderTables.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/TagHash.h"
#include "Widgets/Modulation/DestinationEditorWithMatrix.h"
#include "Widgets/Modulation/ModulationDragTarget.h"
#include "Widgets/Modulation/SidechainDropZone.h"
#include "Widgets/Modulation/SourceEditorWithMatrix.h"
#include "Widgets/Sliders/features/WithModulationDisplay.h"
#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "ui/SmartComponentTestSupport.h"
#include "ui/modulation/ModulationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ModulationEditorsTests {

using namespace ModulationTest;
using ListsMetersTest::MouseOn;
using Norvane::JuceNorvaneLib::Widgets::IModulationEditor;
using Norvane::JuceNorvaneLib::Widgets::SourceEditorBase;
namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;

using Details = juce::DragAndDropTarget::SourceDetails;

// The destination a slotted editor is attached to, at a fixed place, never hovered.
struct OwnerOfDestination final : IModulationEditor::OwnerComp
{
    explicit OwnerOfDestination(int index) : mIndex(index) {}
    bool IsOwnerHovered() const override { return false; }
    int GetIndex() const override { return mIndex; }
    juce::Rectangle<int> GetBoundsInEditorParent(const juce::Component&) const override { return {0, 0, 10, 10}; }
    juce::Component* GetComponent() override { return nullptr; }
    int mIndex;
};

// A scale of its own for a drawable chain.
struct FixedScale : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
{
    explicit FixedScale(float s) : mScale(s) {}
    float GetHorizontalScale() const override { return mScale; }
    float mScale;
};

class ModulationEditorsTest : public ModulationFixture
{
protected:
    static Details DragOf(juce::Component& source) { return Details(juce::var(), &source, {}); }
    // Runs a timer's check now, as its delay running out would.
    static void Fire(juce::MultiTimer& timer, int id) { timer.timerCallback(id); }
    // The gestures (begin, end) the store saw on id.
    int Gestures(std::uint32_t id) const
    {
        return static_cast<int>(std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(),
                                              [id](const auto& g) { return g.first == id; }));
    }
};

// Each description that would read or write outside the routing, or wrap a byte, is refused with
// its reason.
TEST_F(ModulationEditorsTest, DescriptionsThatBreakTheRoutingAreRefused)
{
    struct Case
    {
        std::string element;
        std::string error;
    };
    const std::string colours = std::string("src-colors=\"") + kSourceColours + "\"";
    const std::vector<Case> cases = {
        {R"(<source-editor-with-slots title="t" nb-dest="4"/>)", "Attribute (nb-src) required not defined"},
        {R"(<source-editor-with-slots title="t" nb-src="5"/>)", "Attribute (nb-dest) required not defined"},
        {R"(<source-editor-with-slots title="t" nb-src="256" nb-dest="4"/>)", "nb-src 256 above 255"},
        {R"(<source-editor-with-slots title="t" nb-src="5" src-limit="255" nb-dest="4"/>)", "src-limit 255 above 254"},
        {R"(<source-editor-with-slots title="t" nb-src="5" nb-dest="4" src-colors="ff000000,ff111111"/>)",
         "must define a color for each source through the attribute src-colors"},
        {R"(<source-editor-with-slots title="t" nb-src="5" nb-dest="4" )" + colours + R"( src-tooltips="a,b"/>)",
         "must define a tooltip for each source"},
        {R"(<source-editor-with-slots title="t" nb-src="5" nb-dest="4" )" + colours + R"( src-bipolar="0,5"/>)",
         "[SourceEditorBase] source index 5 out of range"},
        {R"(<source-editor-with-slots title="t" nb-src="5" nb-dest="4" )" + colours + R"( max-knob-per-row="0"/>)",
         "max-knob-per-row must lie in 1..255"},
        {R"(<destination-editor-with-slots title="t" nb-src="5" nb-dest="4" dest-names="a,b"/>)",
         "[DestinationEditorBase] dest-names: Must declare 4 destination names. Only 2 destination names are declared"},
        {R"(<source-editor-with-matrix title="t" nb-src="4" nb-dest="3" src-colors="ff000000,ff111111,ff222222,ff333333">)"
         R"(<multiple_params param="Cell0" title="first-amount"/><multiple_params param="Level" title="current-mod-dest"/>)"
         R"(<multiple_params param="Level" title="current-mod-src"/></source-editor-with-matrix>)",
         "current-mod-dest needs at least two values"},
        {R"(<source-editor-with-matrix title="t" nb-src="4" nb-dest="4" src-colors="ff000000,ff111111,ff222222,ff333333">)"
         R"(<multiple_params param="Cell0" title="first-amount"/></source-editor-with-matrix>)",
         "has no parameter for its last cell"},
        {R"(<modulation-drag-target title="t" view="SmartComponent"/>)",
         "[ModulationDragTarget] Unsupported view: SmartComponent"},
        {R"(<modulation_drag_source title="t" source-index="256"/>)", "attribute source-index too big"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        EXPECT_FALSE(Build(c.element));
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
}

// The owner protocol: the show check 50 ms after entering shows the editor while the owner or the
// editor is hovered; the hide check hides it when neither is; entering another owner hides it at
// once and says so.
TEST_F(ModulationEditorsTest, TheEditorShowsForItsOwnerAndHidesWhenNeitherIsHovered)
{
    SetSlot(1, 0, 2, 0.7f);
    SetSlot(2, 0, 0, 0.8f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    SourceEditorBase& se = SE();
    int ownerChanges = 0;
    UiTest::SignalOf<void()>(se, "OwnerChanged").connect([&] { ++ownerChanges; });
    EXPECT_FALSE(se.isVisible()) << "built hidden";

    Dest(1).GroupMouseEnter(MouseOn(Dest(1)));
    EXPECT_FALSE(se.isVisible()) << "not before the check";
    EXPECT_TRUE(se.isTimerRunning(IModulationEditor::kShowTimer));
    Fire(se, IModulationEditor::kShowTimer);
    ASSERT_TRUE(se.isVisible());
    EXPECT_EQ(se.GetCurrentIndex(), 1);
    ASSERT_EQ(se.GetEntries().size(), 1u);
    EXPECT_EQ(se.GetEntries()[0].mInfo.mSource, 2);

    // Leaving the owner for the editor keeps it open; leaving both closes it.
    Dest(1).GroupMouseExit(MouseOn(Dest(1)));
    se.GroupMouseEnter(MouseOn(se));
    Fire(se, IModulationEditor::kHideTimer);
    EXPECT_TRUE(se.isVisible());
    se.GroupMouseExit(MouseOn(se, -500.0f, -500.0f));
    Fire(se, IModulationEditor::kHideTimer);
    EXPECT_FALSE(se.isVisible());

    // Another owner: hidden at once, announced once, shown for the new one after its check.
    Dest(1).GroupMouseEnter(MouseOn(Dest(1)));
    Fire(se, IModulationEditor::kShowTimer);
    ASSERT_TRUE(se.isVisible());
    Dest(2).GroupMouseEnter(MouseOn(Dest(2)));
    EXPECT_FALSE(se.isVisible());
    EXPECT_EQ(ownerChanges, 2) << "the first owner and the change to the second";
    Fire(se, IModulationEditor::kShowTimer);
    EXPECT_TRUE(se.isVisible());
    EXPECT_EQ(se.GetEntries()[0].mInfo.mSource, 0);
    // A show check that finds neither hovered shows nothing.
    Dest(2).GroupMouseExit(MouseOn(Dest(2)));
    Fire(se, IModulationEditor::kHideTimer);
    ASSERT_FALSE(se.isVisible());
    Fire(se, IModulationEditor::kShowTimer);
    EXPECT_FALSE(se.isVisible());
    // A destination without modulation: nothing to show.
    Dest(3).GroupMouseEnter(MouseOn(Dest(3)));
    Fire(se, IModulationEditor::kShowTimer);
    EXPECT_FALSE(se.isVisible());
}

// The slot form reads and writes the parameters only: the listing skips free slots (no source, or
// an amount of exactly 0.5), an assignment takes the first free slot, a removal clears its slot.
TEST_F(ModulationEditorsTest, TheSlotFormListsAssignsAndRemovesThroughTheParameters)
{
    SetSlot(1, 0, 2, 0.7f);
    SetSlot(1, 1, -1, 0.5f);
    SetSlot(1, 2, 0, 0.5f);
    SetSlot(0, 1, 1, 0.6f);
    SetSlot(2, 0, 1, 0.9f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    auto listed = SE().GetModulationsOfDestination(1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].mSource, 2);
    EXPECT_EQ(listed[0].mAmountId, static_cast<std::int32_t>(Amount(1, 0)));

    const auto assigned = SE().AssignModulation(4, 1);
    ASSERT_TRUE(assigned.has_value());
    EXPECT_EQ(*assigned, static_cast<std::int32_t>(Amount(1, 1))) << "slot 1 is the first free one";
    EXPECT_FLOAT_EQ(Value(Source(1, 1)), 5.0f / 5.0f);
    EXPECT_FLOAT_EQ(Value(Amount(1, 1)), 0.625f);
    EXPECT_EQ(*SE().AssignModulation(3, 1), static_cast<std::int32_t>(Amount(1, 2)))
        << "a set source with an amount of 0.5 is free";
    SE().AssignModulation(0, 1);
    SE().AssignModulation(1, 1);
    mStore.mGestures.clear();
    EXPECT_FALSE(SE().AssignModulation(2, 1).has_value()) << "every slot taken";
    EXPECT_TRUE(mStore.mGestures.empty()) << "nothing written";
    EXPECT_FALSE(SE().AssignModulation(7, 1).has_value()) << "no such source";

    SE().RemoveModulation(static_cast<std::int32_t>(Amount(1, 2)));
    EXPECT_FLOAT_EQ(Value(Amount(1, 2)), 0.5f);
    EXPECT_FLOAT_EQ(Value(Source(1, 2)), 0.0f);
    EXPECT_FLOAT_EQ(Value(Amount(1, 1)), 0.625f) << "other slots stay";
    EXPECT_EQ(Gestures(Amount(1, 2)), 2) << "a write outside a drag is a gesture of its own";

    // The destination editor's view of source 1: destination 0 first, then destination 2.
    const auto dests = DE().GetModulationsForSource(1);
    ASSERT_EQ(dests.size(), 3u);
    EXPECT_EQ(dests[0].mDestIndex, 0u);
    EXPECT_EQ(dests[0].mDestName, "Cutoff");
    EXPECT_EQ(dests[1].mDestIndex, 1u);
    EXPECT_EQ(dests[2].mDestIndex, 2u);
    EXPECT_EQ(dests[2].mAmountId, static_cast<std::int32_t>(Amount(2, 0)));
    EXPECT_EQ(DE().GetSourceOnOffParamId(1), -1) << "the plain form has no source on/off";
}

// Five knobs four to a row: the fifth is centred under the first row; the panel is placed below
// its owner when it fits, centred on it and kept inside the parent.
TEST_F(ModulationEditorsTest, TheSourceEditorLaysItsKnobsOutInRowsNextToItsOwner)
{
    for (std::uint32_t h = 0; h < 5; ++h)
        SetSlot(0, h, static_cast<int>(h), 0.6f + 0.05f * static_cast<float>(h));
    SetSlot(3, 0, 1, 0.7f);
    SetSlot(3, 1, 3, 0.8f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    SourceEditorBase& se = SE();
    Dest(0).GroupMouseEnter(MouseOn(Dest(0)));
    Fire(se, IModulationEditor::kShowTimer);
    ASSERT_TRUE(se.isVisible());
    // ks 40, sp 4, m 4, bg-margin 15: pitch 44, columns at 8, 52, 96, 140.
    const auto& knobs = se.GetAmountKnobs();
    ASSERT_EQ(knobs.size(), 5u);
    std::vector<juce::Point<int>> at;
    for (auto* k : knobs)
        at.push_back(k->getPosition());
    EXPECT_EQ(at[0], juce::Point<int>(8, 8));
    EXPECT_EQ(at[3], juce::Point<int>(140, 8));
    EXPECT_EQ(at[4], juce::Point<int>(74, 52)) << "column 2 less half a pitch";
    const int bw = 5 * 4 + 8 + 4 * 40, bh = 3 * 4 + 8 + 2 * 40;
    EXPECT_EQ(se.getWidth(), bw + 30);
    EXPECT_EQ(se.getHeight(), bh + 30);
    EXPECT_EQ(se.getX(), 0) << "centred on the owner would start left of the parent";
    EXPECT_EQ(se.getY(), 200 + 50 - 15 - 1) << "below the owner";
    EXPECT_EQ(knobs[2]->GetParamIdFromIdx(0), Amount(0, 2));
    EXPECT_EQ(knobs[2]->GetForeground().GetColour(), juce::Colour(0xff1e88e5u));

    // Two entries: two columns; the parent's right edge pulls the panel back.
    Dest(0).GroupMouseExit(MouseOn(Dest(0)));
    Dest(3).GroupMouseEnter(MouseOn(Dest(3)));
    Fire(se, IModulationEditor::kShowTimer);
    ASSERT_TRUE(se.isVisible());
    EXPECT_EQ(se.getWidth(), 3 * 4 + 8 + 2 * 40 + 30);
    EXPECT_FALSE(knobs[2]->isVisible());
    Find("Root")->setSize(230, 420);
    se.UpdateContent();
    EXPECT_EQ(se.getRight(), 230);
}

// The background's border and corners follow the editor's scale whatever scale the background's
// own drawable carries: written unscaled, its own scale is divided out.
TEST_F(ModulationEditorsTest, TheBackgroundOutlineFollowsTheEditorsScale)
{
    SetSlot(0, 0, 1, 0.7f);
    std::string panel = Panel();
    const std::string plain = R"(title="SE Background" x="0" y="0" w="300" h="200" bg-color="ff202428")";
    panel.replace(panel.find(plain), plain.size(), plain + R"( border-thickness="2" rounded-corners-size="6")");
    ASSERT_TRUE(Build(panel)) << LastError();
    const FixedScale editorScale(1.5f), backgroundScale(2.0f);
    SourceEditorBase& se = SE();
    auto& background = *Find("SE Background");
    se.SetScaleProvider(&editorScale);
    background.SetScaleProvider(&backgroundScale);
    Dest(0).GroupMouseEnter(MouseOn(Dest(0)));
    Fire(se, IModulationEditor::kShowTimer);
    ASSERT_TRUE(se.isVisible());
    // Read at 1 when the children were found: drawn at 1.5 times that now.
    EXPECT_FLOAT_EQ(background.GetCurrentDrawable().GetBorder().GetScaledThickness(), 3.0f);
    EXPECT_FLOAT_EQ(background.GetCurrentDrawable().GetScaledCornerSize(), 9.0f);
    Dest(0).GroupMouseExit(MouseOn(Dest(0)));
    se.SetScaleProvider(nullptr);
    background.SetScaleProvider(nullptr);
}

// A side-chain drop zone's circle is drawn D = zone scale × circle size wide, round, with a border
// of 0.05 D, whatever scale the circle's own drawable carries.
TEST_F(ModulationEditorsTest, ADropZonesCircleIsDrawnAtTheZonesScale)
{
    struct Case
    {
        float zone;
        std::optional<float> circle; // a scale of the circle's own, else the zone's
    };
    const std::vector<Case> cases = {{1.0f, std::nullopt}, {2.0f, std::nullopt}, {1.5f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        const FixedScale zoneScale(c.zone), circleScale(c.circle.value_or(1.0f));
        W::SidechainDropZone zone("Z", nullptr, 20, juce::Colour(0xff303030u), {juce::Colour(0xfffdd835u)});
        zone.setBounds(0, 0, 200, 200);
        zone.SetScaleProvider(&zoneScale);
        if (c.circle)
            zone.GetCircle().SetScaleProvider(&circleScale);
        zone.setVisible(true);
        const float d = c.zone * 20.0f;
        EXPECT_EQ(zone.GetCircle().getWidth(), static_cast<int>(d));
        EXPECT_FLOAT_EQ(zone.GetCircle().GetScaledCornerSize(), 0.5f * d);
        EXPECT_FLOAT_EQ(zone.GetCircle().GetBorder().GetScaledThickness(), 0.05f * d);
    }
}

// The destination editor lists a source's destinations in rows, hides the rows left over, lights
// the modulation on the destination knobs through the source editor and announces the edited
// destinations and their groups.
TEST_F(ModulationEditorsTest, TheDestinationEditorListsTheDestinationsOfItsSource)
{
    SetSlot(0, 0, 1, 0.7f);
    SetSlot(2, 1, 1, 0.8f);
    ASSERT_TRUE(Build(R"(<draggable_modulation_container title="Root" x="0" y="0" w="600" h="420">)" + Handles()
                      + Destinations() + SourceEditor()
                      + R"(<destination-editor-with-slots title="DE" nb-src="5" nb-dest="4" )"
                        R"(dest-names="Cutoff,Reso,Drive,Pan" source-editor-name="SE" w="160" h="104">)"
                      + SlotParams()
                      + R"(<content><dest-group name="Filter" dests="0,1"/><dest-group id="10" name="Amp" )"
                        R"(dest-from="2" dest-to="3" parent="0"/><dest-group name="Next" dest-from="3" dest-to="3" )"
                        R"(dest-from2="0" dest-to2="1"/></content>)"
                      + DestinationRows() + "</destination-editor-with-slots></draggable_modulation_container>"))
        << LastError();
    auto& de = DE();
    std::vector<std::pair<int, int>> edited, groups;
    UiTest::SignalOf<void(int, int)>(de, "DestIsEdited").connect([&](int f, int d) { edited.emplace_back(f, d); });
    UiTest::SignalOf<void(int, int)>(de, "GrouptIsEdited").connect([&](int f, int g) { groups.emplace_back(f, g); });
    Handle(1).mouseEnter(MouseOn(Handle(1)));
    Handle(1).GroupMouseEnter(MouseOn(Handle(1)));
    edited.clear();
    groups.clear();
    Fire(de, IModulationEditor::kShowTimer);
    ASSERT_TRUE(de.isVisible());
    ASSERT_EQ(de.GetCurrentModulations().size(), 2u);
    EXPECT_EQ(de.GetRows()[1].mText->GetText(), "Drive");
    EXPECT_EQ(de.GetRows()[1].mAmount->GetParamIdFromIdx(0), Amount(2, 1));
    EXPECT_FALSE(de.GetRows()[2].mContainer->isVisible());
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}}));
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}, {1, 10}}))
        << "destination 0 in group 0; destination 2 in group 10 and its parent 0; the group 11 range adds nothing";
    ASSERT_NE(de.GroupsOf(3), nullptr);
    EXPECT_EQ(de.GroupsOf(3)->count(11), 0u);
    // The destination knobs light in the source's colour on their amount parameter.
    auto& knob0 = *Find<S::WithModulationDisplay>("Knob0");
    EXPECT_TRUE(knob0.IsAssigning());
    EXPECT_EQ(knob0.GetModColour(), juce::Colour(0xff43a047u));
    EXPECT_EQ(Find<S::SoftKnob>("Knob0")->GetParamIdFromIdx(knob0.GetAmountParamIndex()), Amount(0, 0));
    EXPECT_FALSE(Find<S::WithModulationDisplay>("Knob1")->IsAssigning());
    de.Hide();
    EXPECT_FALSE(knob0.IsAssigning());
}

// A drag tried on destination after destination writes and takes back trial modulations; the host
// sees one gesture per touched parameter, the history one step, and only the drop's assignment
// stays.
TEST_F(ModulationEditorsTest, ADragAcrossDestinationsIsOneGestureEachAndOneUndoStep)
{
    SetSlot(1, 0, 3, 0.7f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    auto& handle = Handle(2);
    handle.SetUndoSystem([this] { return &mUndo; });
    handle.mouseDrag(MouseOn(handle));
    Fire(handle, W::ModulationDragSource::kDragStartTimer);
    ASSERT_TRUE(handle.IsDragging());
    const Details drag = DragOf(handle);
    mStore.mGestures.clear();
    for (int d : {0, 1, 2})
    {
        Dest(d).itemDragEnter(drag);
        if (d == 0)
        {
            EXPECT_FLOAT_EQ(Value(Amount(0, 0)), 0.625f) << "the trial modulation";
            EXPECT_TRUE(SE().isVisible());
            ASSERT_TRUE(SE().mEditedAmountId.has_value());
        }
        if (d < 2)
            Dest(d).itemDragExit(drag);
    }
    Dest(2).itemDropped(drag);
    handle.OnDragEnded();
    EXPECT_FLOAT_EQ(Value(Amount(0, 0)), 0.5f) << "taken back on leaving";
    EXPECT_FLOAT_EQ(Value(Source(0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Value(Amount(1, 1)), 0.5f) << "destination 1's trial, in its second slot, taken back";
    EXPECT_FLOAT_EQ(Value(Amount(1, 0)), 0.7f) << "its own modulation untouched";
    EXPECT_FLOAT_EQ(Value(Amount(2, 0)), 0.625f) << "the drop keeps it";
    EXPECT_FLOAT_EQ(Value(Source(2, 0)), 3.0f / 5.0f);
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_FALSE(mUndo.mOpen);
    for (std::uint32_t id : {Amount(0, 0), Source(0, 0), Amount(2, 0), Source(2, 0)})
        EXPECT_EQ(Gestures(id), 2) << id << ": one begin and one end";
    EXPECT_FALSE(SE().mEditedAmountId.has_value());
}

// A drag over a destination already modulated by the dragged source tries nothing and takes
// nothing back; a destination without sliders never registers; one going away leaves the source
// editor, which then never lights it.
TEST_F(ModulationEditorsTest, DestinationsRegisterWithTheirSlidersAndLeaveWhenTheyGo)
{
    SetSlot(1, 0, 2, 0.7f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    auto& handle = Handle(2);
    handle.mouseDrag(MouseOn(handle));
    Fire(handle, W::ModulationDragSource::kDragStartTimer);
    mStore.mGestures.clear();
    Dest(1).itemDragEnter(DragOf(handle));
    Dest(1).itemDragExit(DragOf(handle));
    handle.OnDragEnded();
    EXPECT_TRUE(mStore.mGestures.empty());
    EXPECT_FLOAT_EQ(Value(Amount(1, 0)), 0.7f);

    ASSERT_NE(SE().DestinationsOf(1), nullptr);
    EXPECT_EQ(SE().DestinationsOf(1)->size(), 1u);
    auto* root = Find("Root");
    root->DeleteChild(&Dest(1));
    ASSERT_NE(SE().DestinationsOf(1), nullptr);
    EXPECT_TRUE(SE().DestinationsOf(1)->empty());
    SE().ShowModulationOnDestination(1, 2, static_cast<std::int32_t>(Amount(1, 0)));
    SE().ClearModulationOnDestination(1);
}

// The matrix forms: an assignment writes the cell F + s + d * nb-src, a side-chain drop zone tries
// a side-chain and takes it back on leaving, keeps it on a drop; the current source or destination
// above 0 keeps the source editor closed.
TEST_F(ModulationEditorsTest, TheMatrixFormsAddressCellsAndTheDropZoneTriesSidechains)
{
    const std::string colours = R"(src-colors="ffe53935,ff43a047,ff1e88e5,fffdd835")";
    ASSERT_TRUE(Build(R"(<smartcomponent title="Root" x="0" y="0" w="400" h="300">)"
                      R"(<source-editor-with-matrix title="SM" nb-src="4" nb-dest="3" knob-size="40" w="300" h="200" )"
                      + colours
                      + R"(><multiple_params param="Cell0" title="first-amount"/>)"
                        R"(<multiple_params param="ScCell0" title="first-sidechain"/>)"
                        R"(<multiple_params param="ScAmt0" title="first-sidechain-amount"/>)"
                        R"(<multiple_params param="CurSrc" title="current-mod-src"/>)"
                        R"(<multiple_params param="CurDest" title="current-mod-dest"/>)"
                      + Knobs("SM", 2)
                      + R"(<softknob title="SM Sidechain 1" param="Cell0" w="20" h="20"/>)"
                        R"(<softknob title="SM Sidechain 2" param="Cell0" w="20" h="20"/>)"
                        R"(</source-editor-with-matrix>)"
                        R"(<destination-editor-with-matrix title="DM" nb-src="4" nb-dest="3" dest-names="A,B,C" )"
                        R"(allow-hiding-dests="1" w="100" h="60"><multiple_params param="Cell0" title="first-amount"/>)"
                        R"(<smartcomponent title="DM Dest 1 Container"><smartcomponent title="DM Dest 1 Text"/>)"
                        R"(<softbar title="DM Dest 1 Amount" param="Cell0"/></smartcomponent>)"
                        R"(</destination-editor-with-matrix><modulation_drag_source title="H" source-index="3"/>)"
                        R"(</smartcomponent>)"))
        << LastError();
    auto& sm = *Find<W::SourceEditorWithMatrix>("SM");
    EXPECT_EQ(sm.mNbDest, 3u) << "current-mod-dest's four values less none";
    EXPECT_EQ(*sm.AssignModulation(1, 2), static_cast<std::int32_t>(kCells + 1 + 2 * 4));
    EXPECT_FLOAT_EQ(Value(kCells + 9), 0.625f);
    auto& dm = *Find<W::DestinationEditorWithMatrix>("DM");
    ASSERT_EQ(dm.GetModulationsForSource(1).size(), 1u);
    EXPECT_EQ(dm.GetModulationsForSource(1)[0].mDestName, "C");
    UiTest::SlotOf<void(int, int)>(dm, "HideDest")(2, 1);
    EXPECT_TRUE(dm.GetModulationsForSource(1).empty());

    // The zone of the entry (source 1 on destination 2) tries source 3 as its side-chain.
    ASSERT_EQ(sm.GetDropZones().size(), 2u);
    auto& zone = *sm.GetDropZones()[0];
    zone.SetSourceIndex(1);
    OwnerOfDestination owner{2};
    sm.Attach(owner);
    sm.UpdateModulationList();
    auto& h = *Find<W::ModulationDragSource>("H");
    zone.itemDragEnter(DragOf(h));
    EXPECT_FLOAT_EQ(Value(kScAmountCells + 9), 0.75f);
    EXPECT_FLOAT_EQ(Value(kScCells + 9), 4.0f / 4.0f);
    EXPECT_EQ(zone.GetCircle().GetBackground().GetColour(), juce::Colour(0x80fdd835u));
    zone.itemDragExit(DragOf(h));
    EXPECT_FLOAT_EQ(Value(kScCells + 9), 0.0f) << "taken back";
    zone.itemDragEnter(DragOf(h));
    zone.itemDropped(DragOf(h));
    EXPECT_FLOAT_EQ(Value(kScCells + 9), 1.0f) << "kept";
    EXPECT_FALSE(sm.mEditedSidechainId.has_value());
    ASSERT_EQ(sm.GetEntries().size(), 1u);
    EXPECT_TRUE(sm.GetEntries()[0].mInfo.mHasSidechain);
    EXPECT_EQ(sm.GetEntries()[0].mInfo.mSidechainSource, 3);

    mStore.SetFromHost(kCurSrc, 0.5f);
    EXPECT_TRUE(sm.mContentLocked);
    sm.UpdateContent();
    EXPECT_FALSE(sm.isVisible());
    mStore.SetFromHost(kCurSrc, 0.0f);
    EXPECT_FALSE(sm.mContentLocked);
}

// The matrix forms' other cell operations: a side-chain whose amount is back at none, or whose
// modulation is gone, is cleared and a used one stays; the on/off blocks decide what is switched
// on (everything when undeclared); "HideDest" keeps the low byte of its flag and ignores indices
// outside the destinations; the destination names come from "dest-names"; either current
// modulation parameter above none closes an open source editor.
TEST_F(ModulationEditorsTest, TheMatrixFormsClearUnusedSidechainsHideDestinationsAndLockOnTheCurrentModulation)
{
    AddParam(1400, "DestNames", 0.0f, {"Cutoff", "Reso", "Drive"});
    ASSERT_TRUE(Build(R"(<smartcomponent title="Root" x="0" y="0" w="400" h="300">)"
                      R"(<source-editor-with-matrix title="SM" nb-src="4" nb-dest="3" knob-size="40" w="300" h="200" )"
                      R"(src-colors="ffe53935,ff43a047,ff1e88e5,fffdd835">)"
                      R"(<multiple_params param="Cell0" title="first-amount"/>)"
                      R"(<multiple_params param="ScAmt0" title="first-activated"/>)"
                      R"(<multiple_params param="ScCell0" title="first-sidechain"/>)"
                      R"(<multiple_params param="ScAmt0" title="first-sidechain-amount"/>)"
                      R"(<multiple_params param="CurSrc" title="current-mod-src"/>)"
                      R"(<multiple_params param="CurDest" title="current-mod-dest"/>)"
                      + Knobs("SM", 2)
                      + R"(</source-editor-with-matrix>)"
                        R"(<destination-editor-with-matrix title="DM" nb-src="4" nb-dest="3" allow-hiding-dests="1" )"
                        R"(w="100" h="60"><multiple_params param="Cell0" title="first-amount"/>)"
                        R"(<multiple_params param="ScAmt0" title="first-source-activated"/>)"
                        R"(<multiple_params param="DestNames" title="dest-names"/>)"
                        R"(<smartcomponent title="DM Dest 1 Container"><smartcomponent title="DM Dest 1 Text"/>)"
                        R"(<softbar title="DM Dest 1 Amount" param="Cell0"/></smartcomponent>)"
                        R"(</destination-editor-with-matrix></smartcomponent>)"))
        << LastError();
    auto& sm = *Find<W::SourceEditorWithMatrix>("SM");
    // Source 1 on destination 2 is cell 9 of each block; side-chain source index 2 of "None, S0..S3".
    struct SidechainCase
    {
        float amount, sidechainAmount, sidechainAfter;
        const char* what;
    };
    const SidechainCase sidechains[] = {
        {0.625f, 0.5f, 0.0f, "its amount back at none"},
        {0.5f, 0.75f, 0.0f, "its modulation gone"},
        {0.625f, 0.75f, 0.5f, "in use"},
    };
    for (const SidechainCase& c : sidechains)
    {
        mStore.mParams[kCells + 9].mValue = c.amount;
        mStore.mParams[kScAmountCells + 9].mValue = c.sidechainAmount;
        mStore.mParams[kScCells + 9].mValue = 0.5f;
        sm.RemoveUnusedSidechain(1, 2, std::nullopt);
        EXPECT_FLOAT_EQ(Value(kScCells + 9), c.sidechainAfter) << c.what;
    }
    mStore.mParams[kCells + 9].mValue = 0.625f;
    mStore.mParams[kScAmountCells + 9].mValue = 0.5f;
    const auto listed = sm.GetModulationsOfDestination(2);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(listed[0].mHasSidechain) << "a side-chain source at amount none is no side-chain";
    EXPECT_EQ(listed[0].mActivationId, static_cast<std::int32_t>(kScAmountCells + 9));
    EXPECT_TRUE(sm.IsModulationActivated(1, 2)) << "0.5 is on";
    mStore.mParams[kScAmountCells + 9].mValue = 0.49f;
    EXPECT_FALSE(sm.IsModulationActivated(1, 2));
    EXPECT_TRUE(sm.IsSidechainActivated(1, 2)) << "no side-chain on/off block: always on";

    auto& dm = *Find<W::DestinationEditorWithMatrix>("DM");
    EXPECT_EQ(dm.GetSourceOnOffParamId(2), static_cast<int>(kScAmountCells + 2));
    EXPECT_EQ(dm.GetSourceOnOffParamId(4), -1);
    const auto destsOf1 = [&dm] {
        std::vector<std::string> names;
        for (const auto& m : dm.GetModulationsForSource(1))
            names.push_back(m.mDestName);
        return names;
    };
    mStore.mParams[kCells + 1].mValue = 0.3f;
    EXPECT_EQ(destsOf1(), (std::vector<std::string>{"Cutoff", "Drive"})) << "the names of dest-names' values";
    const auto hide = UiTest::SlotOf<void(int, int)>(dm, "HideDest");
    struct HideCase
    {
        int dest, flag;
        std::vector<std::string> shown;
    };
    const HideCase hides[] = {
        {2, 1, {"Cutoff"}}, {3, 1, {"Cutoff"}}, {-1, 1, {"Cutoff"}}, {2, 256, {"Cutoff", "Drive"}}, {0, 7, {"Drive"}}, {0, 0, {"Cutoff", "Drive"}},
    };
    for (const HideCase& c : hides)
    {
        hide(c.dest, c.flag);
        EXPECT_EQ(destsOf1(), c.shown) << c.dest << " " << c.flag;
    }

    struct LockCase
    {
        float source, dest;
        bool locked;
    };
    const LockCase locks[] = {{0.0f, 1.0f / 3.0f, true}, {0.0f, 0.0f, false}, {0.25f, 0.0f, true}, {0.0f, 0.0f, false}};
    for (const LockCase& c : locks)
    {
        mStore.mParams[kCurSrc].mValue = c.source;
        mStore.mParams[kCurDest].mValue = c.dest;
        sm.setVisible(true);
        mStore.Announce(c.source > 0.0f ? kCurSrc : kCurDest);
        EXPECT_EQ(sm.mContentLocked, c.locked) << c.source << " " << c.dest;
        EXPECT_EQ(sm.isVisible(), !c.locked) << "a lock closes the open editor";
    }
}

// A matrix source editor whose modulations carry a slot of their own (30 + the source), and that
// notes the slot each side-chain assignment is given.
struct SlottedSourceEditor final : W::SourceEditorWithMatrix
{
    using SourceEditorWithMatrix::SourceEditorWithMatrix;
    std::vector<W::ModulationInfo> GetModulationsOfDestination(std::uint32_t dest) override
    {
        auto infos = SourceEditorWithMatrix::GetModulationsOfDestination(dest);
        for (W::ModulationInfo& info : infos)
            info.mSlot = 30 + info.mSource;
        return infos;
    }
    std::optional<std::int32_t> AssignSidechain(std::uint8_t source, std::uint32_t dest, std::uint8_t sidechain,
                                                std::optional<std::int32_t> slot) override
    {
        mAssignedSlots.push_back(slot);
        return SourceEditorWithMatrix::AssignSidechain(source, dest, sidechain, slot);
    }
    static std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>
    Create(const Norvane::JuceNorvaneLib::DeclarativeUI::ComponentRequest& r)
    {
        auto& shared = r.builder.GetContext();
        return std::make_unique<SlottedSourceEditor>(
            &r.node, r.name, shared,
            Norvane::JuceNorvaneLib::DeclarativeUI::ReadParametersAttributes(&r.node, r.name, shared, "param"));
    }
    std::vector<std::optional<std::int32_t>> mAssignedSlots;
};

// The builder's tables with the slotted editor's tag, installed while the test builds.
class ScopedSlottedEditorTag
{
public:
    ScopedSlottedEditorTag()
        : mTables({Norvane::JuceNorvaneLib::Assembly::WidgetLibraryTables().Components(), kEntries},
                  {Norvane::JuceNorvaneLib::Assembly::WidgetLibraryTables().Actions()})
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::InstallBuilderTables(&mTables);
    }
    ~ScopedSlottedEditorTag()
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::InstallBuilderTables(
            &Norvane::JuceNorvaneLib::Assembly::WidgetLibraryTables());
    }

private:
    static constexpr Norvane::JuceNorvaneLib::DeclarativeUI::ComponentEntry kEntries[] = {
        {Norvane::JuceNorvaneLib::DeclarativeUI::TagHash("slotted-source-editor"), &SlottedSourceEditor::Create}};
    Norvane::JuceNorvaneLib::DeclarativeUI::BuilderTables mTables;
};

// Each drop zone edits its side-chain under the slot of the modulation above it, and the key
// follows the entries as they change.
TEST_F(ModulationEditorsTest, EachDropZoneEditsUnderTheSlotOfItsModulation)
{
    const ScopedSlottedEditorTag tag;
    ASSERT_TRUE(Build(R"(<smartcomponent title="Root" x="0" y="0" w="400" h="300">)"
                      R"(<slotted-source-editor title="SM" nb-src="4" nb-dest="3" knob-size="40" w="300" h="200" )"
                      R"(src-colors="ffe53935,ff43a047,ff1e88e5,fffdd835">)"
                      R"(<multiple_params param="Cell0" title="first-amount"/>)"
                      R"(<multiple_params param="ScCell0" title="first-sidechain"/>)"
                      R"(<multiple_params param="ScAmt0" title="first-sidechain-amount"/>)"
                      + Knobs("SM", 2)
                      + R"(<softknob title="SM Sidechain 1" param="Cell0" w="20" h="20"/>)"
                        R"(<softknob title="SM Sidechain 2" param="Cell0" w="20" h="20"/>)"
                        R"(</slotted-source-editor><modulation_drag_source title="H" source-index="3"/>)"
                        R"(</smartcomponent>)"))
        << LastError();
    auto& sm = *Find<SlottedSourceEditor>("SM");
    ASSERT_EQ(sm.GetDropZones().size(), 2u);
    OwnerOfDestination owner{2};
    sm.Attach(owner);
    auto& h = *Find<W::ModulationDragSource>("H");
    // Sources 0 and 2 modulate destination 2 (cells 8 and 10): the zones sit under them in that order.
    mStore.mParams[kCells + 8].mValue = 0.625f;
    mStore.mParams[kCells + 10].mValue = 0.625f;
    sm.UpdateModulationList();
    auto& second = *sm.GetDropZones()[1];
    second.SetSourceIndex(2);
    second.itemDragEnter(DragOf(h));
    second.itemDragExit(DragOf(h));
    // Source 0's modulation gone: the first zone now sits under source 2's.
    mStore.mParams[kCells + 8].mValue = 0.5f;
    sm.UpdateModulationList();
    auto& first = *sm.GetDropZones()[0];
    first.SetSourceIndex(2);
    first.itemDragEnter(DragOf(h));
    first.itemDragExit(DragOf(h));
    EXPECT_EQ(sm.mAssignedSlots, (std::vector<std::optional<std::int32_t>>{32, 32}));
}

// A handle's display shows while the handle is hovered, leaves when a drag starts and comes back
// at the release over the handle; a modulation drag held over a handle for its delay says so once,
// one left earlier says nothing; a handle with two displays is refused.
TEST_F(ModulationEditorsTest, AHandlesDisplayFollowsTheHoverAndAHeldDragOverItIsReportedOnce)
{
    ASSERT_TRUE(Build(R"(<draggable_modulation_container title="Root" x="0" y="0" w="300" h="200">)"
                      R"(<modulation_drag_source title="H" source-index="2" show-display-comp-on-hover="1" x="10" y="10" )"
                      R"(w="40" h="40"><modulation_drag_source_display title="HD" w="20" h="20"/>)"
                      R"(</modulation_drag_source><modulation_drag_source title="G" source-index="3" x="100" y="10" )"
                      R"(w="40" h="40"/></draggable_modulation_container>)"))
        << LastError();
    auto& h = *Find<W::ModulationDragSource>("H");
    auto& g = *Find<W::ModulationDragSource>("G");
    auto& display = *Find<W::ModulationDragSourceDisplay>("HD");
    EXPECT_FALSE(display.isVisible()) << "hidden once loaded";
    h.mouseEnter(MouseOn(h));
    h.GroupMouseEnter(MouseOn(h));
    EXPECT_TRUE(display.isVisible());
    h.mouseDrag(MouseOn(h, 3.0f, 2.0f));
    Fire(h, W::ModulationDragSource::kDragStartTimer);
    ASSERT_TRUE(h.IsDragging());
    EXPECT_FALSE(display.isVisible()) << "the drag carries it away";

    int held = 0;
    UiTest::SignalOf<void()>(g, "IsDraggedOverByASource").connect([&] { ++held; });
    g.itemDragEnter(DragOf(display));
    g.itemDragExit(DragOf(display));
    EXPECT_FALSE(g.isTimerRunning(W::ModulationDragSource::kDragOverTimer)) << "left before its delay";
    g.itemDragEnter(DragOf(display));
    EXPECT_TRUE(g.isTimerRunning(W::ModulationDragSource::kDragOverTimer));
    Fire(g, W::ModulationDragSource::kDragOverTimer);
    EXPECT_FALSE(g.isTimerRunning(W::ModulationDragSource::kDragOverTimer));
    EXPECT_EQ(held, 1);

    h.mouseUp(MouseOn(h));
    EXPECT_FALSE(h.IsDragging());
    EXPECT_TRUE(display.isVisible()) << "released over the handle";
    h.GroupMouseExit(MouseOn(h));
    h.mouseExit(MouseOn(h));
    EXPECT_FALSE(display.isVisible());

    EXPECT_FALSE(Build(R"(<draggable_modulation_container title="Root2" x="0" y="0" w="300" h="200">)"
                       R"(<modulation_drag_source title="Two" source-index="1"><modulation_drag_source_display title="A"/>)"
                       R"(<smartcomponent title="In"><modulation_drag_source_display title="B"/></smartcomponent>)"
                       R"(</modulation_drag_source></draggable_modulation_container>)"));
    EXPECT_NE(LastError().find("Several ModulationDragSourceDisplay have been defined inside the dragsource"),
              std::string::npos)
        << LastError();
}

// The drag target's three views; a modulation drag held over it emits once per entry, at once
// for a delay below 1 ms; a drop changes nothing; the button view toggles when clicked.
TEST_F(ModulationEditorsTest, ADragTargetSignalsAModulationDragHeldOverIt)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="Root" x="0" y="0" w="200" h="100">)"
                      R"(<modulation-drag-target title="B" w="20" h="20"/>)"
                      R"(<modulation-drag-target title="G" view="smartcomponentmousegroup" timer-delay="0"/>)"
                      R"(<modulation-drag-target title="C" view="smartcomponent" timer-delay="40"/>)"
                      R"(<modulation_drag_source title="H" source-index="1"/></smartcomponent>)"))
        << LastError();
    auto& b = *Find<W::ModulationDragTargetButton>("B");
    auto& g = *Find<W::ModulationDragTargetMouseGroup>("G");
    auto& c = *Find<W::ModulationDragTargetComponent>("C");
    EXPECT_EQ(b.GetDelayMs(), 300);
    int fromG = 0, fromC = 0;
    UiTest::SignalOf<void()>(g, "IsDraggedOverByASource").connect([&] { ++fromG; });
    UiTest::SignalOf<void()>(c, "IsDraggedOverByASource").connect([&] { ++fromC; });
    auto& h = *Find("H");
    g.itemDragEnter(DragOf(h));
    g.itemDragEnter(DragOf(h));
    EXPECT_EQ(fromG, 2) << "at once, each entry";
    c.itemDragEnter(DragOf(h));
    EXPECT_TRUE(c.isTimerRunning());
    c.itemDragExit(DragOf(h));
    EXPECT_FALSE(c.isTimerRunning()) << "left before the delay: nothing";
    c.itemDragEnter(DragOf(h));
    c.itemDropped(DragOf(h));
    EXPECT_TRUE(c.isTimerRunning()) << "a drop leaves the delay running";
    c.timerCallback();
    EXPECT_EQ(fromC, 1);
    EXPECT_FALSE(c.isTimerRunning());
    // Anything else dragged is ignored.
    EXPECT_FALSE(c.isInterestedInDragSource(DragOf(b)));
    EXPECT_TRUE(c.isInterestedInDragSource(DragOf(h)));
    b.mouseDown(MouseOn(b));
    b.mouseUp(MouseOn(b));
    EXPECT_TRUE(b.GetToggleState());
}

} // namespace ModulationEditorsTests

namespace ModulationEditorsTests {

// A source handle: a click without movement starts no drag but still says the press is over; a
// drag starts 150 ms into the movement; the pointer over it names it on the container; resting on
// a source editor's knob for 100 ms lights that modulation on the destination knob, leaving clears it.
TEST_F(ModulationEditorsTest, AHandleReportsItsDragAndAKnobHoverLightsItsDestination)
{
    SetSlot(0, 0, 3, 0.8f);
    ASSERT_TRUE(Build(Panel())) << LastError();
    auto& handle = Handle(1);
    std::vector<std::string> heard;
    UiTest::SignalOf<void(int)>(handle, "IsDragging").connect([&](int on) { heard.push_back("IsDragging " + std::to_string(on)); });
    UiTest::SignalOf<void()>(handle, "StartDragging").connect([&] { heard.push_back("StartDragging"); });
    UiTest::SignalOf<void()>(handle, "StopDragging").connect([&] { heard.push_back("StopDragging"); });
    std::vector<int> focused;
    UiTest::SignalOf<void(int)>(*Find("Root"), "FocusedSrc").connect([&](int s) { focused.push_back(s); });

    handle.mouseDown(MouseOn(handle));
    handle.mouseUp(MouseOn(handle));
    EXPECT_EQ(heard, (std::vector<std::string>{"IsDragging 0", "StopDragging"}));
    EXPECT_FALSE(handle.IsDragging());
    heard.clear();
    handle.mouseDrag(MouseOn(handle, 3.0f, 2.0f));
    EXPECT_FALSE(handle.IsDragging()) << "not before 150 ms";
    Fire(handle, W::ModulationDragSource::kDragStartTimer);
    EXPECT_TRUE(handle.IsDragging());
    handle.mouseUp(MouseOn(handle));
    EXPECT_EQ(heard, (std::vector<std::string>{"IsDragging 1", "StartDragging", "IsDragging 0", "StopDragging"}));
    EXPECT_EQ(focused, (std::vector<int>{-1, -1})) << "each end of a press away from the handle: no source in focus";
    focused.clear();
    handle.GroupMouseEnter(MouseOn(handle));
    handle.GroupMouseExit(MouseOn(handle));
    EXPECT_EQ(focused, (std::vector<int>{1, -1}));

    Dest(0).GroupMouseEnter(MouseOn(Dest(0)));
    Fire(SE(), IModulationEditor::kShowTimer);
    ASSERT_TRUE(SE().isVisible());
    auto& knob = *SE().GetAmountKnobs()[0];
    auto& display = *Find<S::WithModulationDisplay>("Knob0");
    SE().onSmartComponentMouseEnter(&knob, MouseOn(knob));
    EXPECT_FALSE(display.IsAssigning()) << "not before 100 ms";
    Fire(SE(), SourceEditorBase::kKnobTimer);
    EXPECT_TRUE(display.IsAssigning());
    EXPECT_EQ(display.GetModColour(), juce::Colour(0xfffdd835u));
    SE().onSmartComponentMouseExit(&knob, MouseOn(knob));
    EXPECT_FALSE(display.IsAssigning());
}

} // namespace ModulationEditorsTests

namespace ModulationEditorsTests {

// A drag that moves from the destination onto its opened source editor takes the trial back but
// keeps the editor open, its drop zones shown over the modulations already there.
TEST_F(ModulationEditorsTest, MovingTheDragOntoTheSourceEditorKeepsItOpenWithItsDropZones)
{
    mStore.mParams[kCells + 0 + 1 * 4].mValue = 0.8f;
    ASSERT_TRUE(Build(R"(<draggable_modulation_container title="Root" x="0" y="0" w="600" h="420">)"
                      R"(<modulation_drag_source title="H" source-index="2" x="10" y="10" w="40" h="20"/>)"
                      R"(<modulation_drag_dest title="MD" dest-index="1" source-editor-name="SM" x="200" y="50" w="50" h="50">)"
                      R"(<softknob title="MK" type="modulation" param="Level" x="5" y="5" w="40" h="40">)"
                      R"(<multiple_params param="ModAmount" title="mod-amount"/></softknob></modulation_drag_dest>)"
                      R"(<source-editor-with-matrix title="SM" nb-src="4" nb-dest="3" knob-size="40" w="300" h="200" )"
                      R"(src-colors="ffe53935,ff43a047,ff1e88e5,fffdd835"><multiple_params param="Cell0" title="first-amount"/>)"
                      R"(<multiple_params param="ScCell0" title="first-sidechain"/>)"
                      R"(<multiple_params param="ScAmt0" title="first-sidechain-amount"/>)"
                      + Knobs("SM", 2)
                      + R"(<softknob title="SM Sidechain 1" param="Cell0" w="20" h="20"/>)"
                        R"(<softknob title="SM Sidechain 2" param="Cell0" w="20" h="20"/>)"
                        R"(</source-editor-with-matrix></draggable_modulation_container>)"))
        << LastError();
    auto& sm = *Find<W::SourceEditorWithMatrix>("SM");
    auto& handle = *Find<W::ModulationDragSource>("H");
    auto& dest = *Find<W::ModulationDragDestComponent>("MD");
    handle.mouseDrag(MouseOn(handle));
    Fire(handle, W::ModulationDragSource::kDragStartTimer);
    const Details drag = DragOf(handle);
    dest.itemDragEnter(drag);
    ASSERT_TRUE(sm.isVisible());
    EXPECT_FLOAT_EQ(Value(kCells + 2 + 1 * 4), 0.625f) << "the trial";
    ASSERT_EQ(sm.GetEntries().size(), 2u);

    const juce::Point<int> inEditor = handle.getLocalPoint(&sm, sm.getLocalBounds().getCentre());
    handle.mouseDrag(MouseOn(handle, static_cast<float>(inEditor.x), static_cast<float>(inEditor.y)));
    ASSERT_TRUE(handle.IsDraggedOver(sm));
    dest.itemDragExit(drag);
    EXPECT_FLOAT_EQ(Value(kCells + 2 + 1 * 4), 0.5f) << "taken back";
    EXPECT_TRUE(sm.isVisible()) << "kept open over the editor";
    EXPECT_TRUE(sm.mDropZonesVisible);
    ASSERT_EQ(sm.GetEntries().size(), 1u);
    EXPECT_TRUE(sm.GetDropZones()[0]->isVisible()) << "a zone over the modulation already there";
    EXPECT_FALSE(sm.GetDropZones()[1]->isVisible());
    sm.itemDropped(drag);
    EXPECT_FALSE(sm.mDropZonesVisible);
    EXPECT_FALSE(sm.GetDropZones()[0]->isVisible());
    handle.OnDragEnded();
}

} // namespace ModulationEditorsTests
