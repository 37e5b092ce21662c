// Patching with the mouse: each gesture's parameter writes, its undo step, the jacks it highlights,
// and the jacks' menus with what their choices write.

#include "CablesTestSupport.h"

#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using DragState = CableManager::DragState;

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

// A connection lives in the destination's parameter: kInA, kInB and kInC each hold the encoded
// number of their source, counted from 1, and 0.0f means unplugged. So every gesture or menu
// choice can be checked by comparing the recorded writes with Encoded(n).
class CableGesturesTest : public Fixture
{
protected:
    void SetUp() override
    {
        // The two display orders count differently: output families use the source numbers from 1,
        // so "1_2" is Osc and Lfo, while input families use positions from 0, so "0_1" is In A and
        // In B. The menu tests depend on this grouping. A test that calls BuildPatch again
        // replaces it.
        ASSERT_TRUE(BuildPatch(Patch("", Jacks() + R"(<output-submenu title="Oscillators" display-order="1_2"/>)"
                                             R"(<output-submenu title="Others" display-order="3_4"/>)"
                                             R"(<input-submenu title="Filters" display-order="0_1"/>)"
                                             R"(<input-submenu title="Amp" display-order="2"/>)")))
            << LastError();
    }
    std::vector<UiTest::Write> Writes() const { return mStore.mWrites; }
    // Flattens a menu into one string per entry so that a whole menu compares in a single
    // assertion. A ticked item 12 becomes "12 Lfo *", a disabled one ends in "(off)", and a
    // submenu shows as its bracketed title, without an id, followed by its own items.
    static std::vector<std::string> Texts(const juce::PopupMenu& menu)
    {
        std::vector<std::string> texts;
        // The true argument makes the iterator descend into submenus; nothing marks where a
        // submenu ends, so the next title or "--" is the only sign.
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                texts.emplace_back("--");
            else if (item.subMenu == nullptr)
                texts.push_back(std::to_string(item.itemID) + " " + item.text.toStdString()
                                + (item.isTicked ? " *" : "") + (item.isEnabled ? "" : " (off)"));
            else
                texts.push_back("[" + item.text.toStdString() + (item.isTicked ? " *" : "") + "]");
        }
        return texts;
    }
    // Numbers follow the jack titles, from 1: InputJack(1) is the jack of kInA. The result is
    // dereferenced at once, so the patch must contain that title.
    CableInput& InputJack(int i) const { return *Find<CableInput>("Patch In " + std::to_string(i)); }
};

TEST_F(CableGesturesTest, DraggingFromAnOutputOntoAnInputConnectsIt)
{
    std::vector<int> draggedY;
    UiTest::SignalOf<void(int)>(Manager(), "ComponentDraggedY").connect([&](int y) { draggedY.push_back(y); });
    auto& osc = Jack("Out 1");
    osc.mouseDown(MouseOn(osc, {8, 8}));
    // The press was at 8 and the drag reaches 30, a move of 22 on each axis; that is the 22 added
    // to the output's centre in the draggedY check below.
    osc.mouseDrag(MouseOn(osc, {30, 30}));
    EXPECT_EQ(Manager().GetDragState(), DragState::FromOutput);
    EXPECT_TRUE(Manager().GetDragCable().GetStyle().isVisible());
    EXPECT_TRUE(InputJack(2).IsJackHighlighted()) << "the inputs are the candidates";
    EXPECT_FALSE(Find<CableOutput>("Patch Out 2")->IsJackHighlighted());
    EXPECT_TRUE(Writes().empty()) << "nothing is written before the release";
    // Mouse events go to the jack that was pressed, in its local coordinates, even when the
    // pointer is far outside it. The target's centre is therefore converted from the manager's
    // space first.
    const juce::Point<int> over = osc.getLocalPoint(&Manager(), InputCentre(2));
    osc.mouseDrag(MouseOn(osc, over));
    EXPECT_EQ(Manager().GetDragCable().GetPoints().back().x, InputCentre(2).x) << "the loose end follows";
    EXPECT_EQ(draggedY, (std::vector<int>{OutputCentre(1).y + 22, InputCentre(2).y})) << "in the manager's coordinates";
    osc.mouseUp(MouseOn(osc, over, {}));
    EXPECT_EQ(Writes(), (std::vector<UiTest::Write>{{kInB, Encoded(1), true}}));
    EXPECT_EQ(Manager().GetDragState(), DragState::None);
    EXPECT_FALSE(Manager().GetDragCable().GetStyle().isVisible());
    EXPECT_FALSE(InputJack(2).IsJackHighlighted());
    EXPECT_TRUE(Manager().GetCable(1)->GetStyle().isVisible()) << "the parameter's change draws the cable";
    EXPECT_EQ(mPresets.mUndo.mBegun, 0) << "a single write is a step of its own";
}

TEST_F(CableGesturesTest, CarryingAPluggedCableReplugsItInOneUndoStep)
{
    // A host change plugs source 2 in without adding to mWrites, so the list below holds the
    // gesture's writes alone.
    mStore.SetFromHost(kInA, Encoded(2));
    DragAndRelease(Manager(), Jack("In 1"), InputCentre(3));
    EXPECT_EQ(Writes(), (std::vector<UiTest::Write>{{kInA, 0.0f, true}, {kInC, Encoded(2), true}}))
        << "unplugged at the start, plugged into the other input at the release";
    // Two writes make up this one move, hence the group; undoing only the second would leave the
    // cable unplugged instead of back in In A.
    EXPECT_EQ(mPresets.mUndo.mBegun, 1);
    EXPECT_EQ(mPresets.mUndo.mEnded, 1);
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    EXPECT_FALSE(Manager().IsUndoGroupOpen());

    mStore.mWrites.clear();
    // In 3 still carries source 2 from the first carry, so this drag again starts from a plugged
    // input. Only the write list was cleared; the undo counters run on, which is why mEnded
    // reaches 2.
    DragAndRelease(Manager(), Jack("In 3"), {150, 290});
    EXPECT_EQ(Writes(), (std::vector<UiTest::Write>{{kInC, 0.0f, true}})) << "released over nothing: unplugged";
    EXPECT_EQ(mPresets.mUndo.mEnded, 2);
}

TEST_F(CableGesturesTest, DraggingFromAFreeInputOntoAnOutputConnectsIt)
{
    auto& in = Jack("In 1");
    in.mouseDrag(MouseOn(in, {12, 12}));
    EXPECT_EQ(Manager().GetDragState(), DragState::FromFreeInput);
    EXPECT_TRUE(Find<CableOutput>("Patch Out 3")->IsJackHighlighted()) << "the outputs are the candidates";
    EXPECT_TRUE(mPresets.mUndo.mOpen);
    const juce::Point<int> over = in.getLocalPoint(&Manager(), OutputCentre(3));
    in.mouseUp(MouseOn(in, over, {}));
    // Even a free input is written to 0.0f when the drag starts, so this gesture also makes two
    // writes and needs the undo group.
    EXPECT_EQ(Writes(), (std::vector<UiTest::Write>{{kInA, 0.0f, true}, {kInA, Encoded(3), true}}));
    EXPECT_FALSE(mPresets.mUndo.mOpen);
}

// The pointer over a jack may be over a part of its look: the release still finds the jack.
TEST_F(CableGesturesTest, AReleaseOverAPartOfAJacksLookReachesTheJack)
{
    std::string inputC = Input(3, "In C");
    // Swaps the closing "/>" of the self-closing tag for a child element and an end tag, so
    // Input() must return text ending in those two characters. The child spans 4 to 12 on both
    // axes and so lies under the release point at the jack's centre.
    inputC.replace(inputC.size() - 2, 2, R"(><smartcomponent title="Screw" x="4" y="4" w="8" h="8" bg-color="ffc0c0c0"/></cableinput>)");
    ASSERT_TRUE(BuildPatch(Patch("", Jacks(inputC)))) << LastError();
    DragAndRelease(Manager(), Jack("Out 2"), InputCentre(3));
    EXPECT_EQ(Writes(), (std::vector<UiTest::Write>{{kInC, Encoded(2), true}}));
}

TEST_F(CableGesturesTest, GesturesThatEndNowhereUsefulChangeNothing)
{
    DragAndRelease(Manager(), Jack("Out 1"), OutputCentre(2));
    DragAndRelease(Manager(), Jack("Out 1"), OutputCentre(1));
    DragAndRelease(Manager(), Jack("Out 2"), {150, 290});
    EXPECT_TRUE(Writes().empty()) << "output onto output, onto itself, onto nothing";
    for (const juce::ModifierKeys mods : {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                                          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier
                                                             | juce::ModifierKeys::ctrlModifier)})
    {
        Jack("Out 1").mouseDrag(MouseOn(Jack("Out 1"), {30, 30}, mods));
        EXPECT_EQ(Manager().GetDragState(), DragState::None) << "the context gesture drags nothing";
    }
}

// The release may never come: the jack or the whole editor goes mid-drag. The undo step closes
// anyway, so that later edits do not join it.
TEST_F(CableGesturesTest, AnInterruptedGestureClosesItsUndoStep)
{
    mStore.SetFromHost(kInA, Encoded(1));
    Jack("In 1").mouseDrag(MouseOn(Jack("In 1"), {20, 20}));
    ASSERT_TRUE(mPresets.mUndo.mOpen);
    // Hiding the parent is enough, since the jack then no longer shows; no mouseUp is sent in
    // either half of this test.
    Find("Destinations")->setVisible(false);
    EXPECT_FALSE(mPresets.mUndo.mOpen) << "the pressed jack stopped showing";
    EXPECT_EQ(Manager().GetDragState(), DragState::None);
    Find("Destinations")->setVisible(true);

    mStore.SetFromHost(kInB, Encoded(1));
    Jack("In 2").mouseDrag(MouseOn(Jack("In 2"), {20, 20}));
    ASSERT_TRUE(mPresets.mUndo.mOpen);
    // From here on the jacks and the manager are gone, so the checks touch only mPresets, which
    // outlives them.
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_FALSE(mPresets.mUndo.mOpen) << "the editor closed mid-drag";
    EXPECT_EQ(mPresets.mUndo.mBegun, mPresets.mUndo.mEnded);
}

TEST_F(CableGesturesTest, AnInputsMenuListsTheSourcesByFamilyWithTheCurrentOneTicked)
{
    mStore.SetFromHost(kInA, Encoded(2));
    // Position 3 counts from 0 and means the fourth source, whose menu item is 14.
    Manager().SetMenuItemEnabled(false, 3, false); // "Noise"
    // Item ids are 10 plus the source number, so Lfo, source 2, is 12. The family holding the
    // current source is ticked as well, and item 0 is the heading with the jack's name.
    EXPECT_EQ(Texts(Manager().BuildInputMenu(InputJack(1))),
              (std::vector<std::string>{"0 In A", "[Oscillators *]", "11 Osc", "12 Lfo *", "[Others]", "13 Env",
                                        "14 Noise (off)", "--", "2 Remove Connection"}));
    Manager().ApplyInputMenuChoice(InputJack(1), 13);
    EXPECT_EQ(mStore.mParams[kInA].mValue, Encoded(3));
    Manager().ApplyInputMenuChoice(InputJack(1), CableManager::kRemoveItem);
    EXPECT_EQ(mStore.mParams[kInA].mValue, 0.0f);
    // The separator stays when the removal item is left out, so it becomes the last entry.
    const std::vector<std::string> unplugged = Texts(Manager().BuildInputMenu(InputJack(1)));
    EXPECT_EQ(unplugged.back(), "--") << "nothing to remove";
}

// Without a none index of its own a jack takes the manager's, so an unplugged input offers no
// removal; a jack with a default connection offers it while unplugged.
TEST_F(CableGesturesTest, RemovalAndTheDefaultConnectionFollowTheNoneAndBypassIndices)
{
    // This patch declares no output families, and the expected menu accordingly lists no sources,
    // just the heading and the default connection.
    ASSERT_TRUE(BuildPatch(Patch("", Jacks(Input(3, "In C", R"(bypass-index="1")")))));
    EXPECT_EQ(InputJack(3).GetNoneIndex(), -1);
    const std::vector<std::string> texts = Texts(Manager().BuildInputMenu(InputJack(3)));
    EXPECT_EQ(texts, (std::vector<std::string>{"0 In C", "--", "1 Bypass Default Connection"}));
    Manager().ApplyInputMenuChoice(InputJack(3), CableManager::kBypassItem);
    EXPECT_EQ(mStore.mParams[kInC].mValue, Encoded(1));
    EXPECT_EQ(Texts(Manager().BuildInputMenu(InputJack(3))).back(), "2 Remove Connection");
    Manager().ApplyInputMenuChoice(InputJack(3), CableManager::kRemoveItem);
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{kInC, 0.0f, true})) << "the manager's none index, not -1";
    mStore.mWrites.clear();
    Manager().ApplyInputMenuChoice(InputJack(1), CableManager::kBypassItem);
    EXPECT_TRUE(mStore.mWrites.empty()) << "no default connection: nothing written";
}

TEST_F(CableGesturesTest, AnOutputsMenuConnectsDestinationsAndRemovesItsCablesInOneStep)
{
    // Here ids are 10 plus the input's position from 0, so 12 is In C, whereas in an input's menu
    // 12 is source 2.
    EXPECT_EQ(Texts(Manager().BuildOutputMenu(1)),
              (std::vector<std::string>{"0 Osc", "[Filters]", "10 In A", "11 In B", "[Amp]", "12 In C"}))
        << "no removal while nothing is connected";
    Manager().ApplyOutputMenuChoice(1, 10);
    Manager().ApplyOutputMenuChoice(1, 12);
    EXPECT_EQ(mStore.mParams[kInA].mValue, Encoded(1));
    EXPECT_EQ(mStore.mParams[kInC].mValue, Encoded(1));
    EXPECT_EQ(Texts(Manager().BuildOutputMenu(1)).back(), "2 Remove Connections");
    Manager().ApplyOutputMenuChoice(1, CableManager::kRemoveItem);
    EXPECT_EQ(mStore.mParams[kInA].mValue, 0.0f);
    EXPECT_EQ(mStore.mParams[kInC].mValue, 0.0f);
    // The count covers the whole test, so it also shows that the two single connections opened no
    // group.
    EXPECT_EQ(mPresets.mUndo.mBegun, 1) << "both removals are one step";
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    // Item 99 would be input position 89, far beyond the three inputs. The total stays at four
    // writes: two connections and two removals.
    Manager().ApplyOutputMenuChoice(1, 99);
    EXPECT_EQ(mStore.mWrites.size(), 4u) << "an item past the inputs writes nothing";
}

} // namespace
