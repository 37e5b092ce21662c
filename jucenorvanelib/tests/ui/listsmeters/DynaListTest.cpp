/*
 * Builds small dynalist descriptions and checks what the list makes of them: copies of a hidden
 * template child, with names, inner connections, positions and a list height that follow from
 * their number. Most tests take one path: a description string goes through Build, Built looks the
 * list up by its title, and the Resize, EmplaceBack and DeleteBack slots are then called directly.
 * Build has to succeed before Built is used, because the lookup result is dereferenced unchecked.
 * Refused descriptions are judged by the text in LastError.
 */
#include "ListsMetersTestSupport.h"
#include "Widgets/Button.h"
#include "Widgets/ListsMeters/DynaList.h"
#include "Widgets/Shadower.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::DynaList;
using Norvane::JuceNorvaneLib::Widgets::DynaListAttributes;

// A row template holding a label; a press on a row hides that row's own label.
std::string List(const std::string& attributes, const std::string& connections = "")
{
    // The attributes land inside the opening tag, so they must be complete name="value" pairs. The
    // label covers x 2 to 21 and y 2 to 11 of the 30 x 20 row, which leaves a strip of bare row
    // colour for the pixel checks.
    return R"(<dynalist title="dl" template-comp="Row" x="0" y="0" w="110" h="100" )" + attributes + ">"
           + (connections.empty() ? std::string() : "<signals>" + connections + "</signals>")
           + R"(<button title="Row" x="0" y="0" w="30" h="20" bg-color="ff3060c0">)"
             R"(<smartcomponent title="RowLabel" x="2" y="2" w="20" h="10" bg-color="ffe0e0e0"/></button>)"
             "</dynalist>";
}

// Written with the template's names. Each copy gets its index in front of them, so in item 1 this
// connects 1Row to 1RowLabel.
const std::string kHideOwnLabel = R"(<connect src="Row" signal="MouseDownVoid" dest="RowLabel" slot="CloseComponentVoid"/>)";

class DynaListTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    DynaList& Built() const { return *Find<DynaList>("dl"); }
    std::vector<std::string> Names() const
    {
        // In item order, so one comparison checks the count, the order and the index prefixes
        // together.
        std::vector<std::string> names;
        for (const SmartComponent* item : Built().GetItems())
            names.push_back(item->getName().toStdString());
        return names;
    }
};

TEST_F(DynaListTest, ItemsAreDeepCopiesOfTheHiddenTemplateWiredInsideThemselves)
{
    ASSERT_TRUE(Build(List(R"(initial-nb-elem="3" padding="4")", kHideOwnLabel))) << LastError();
    DynaList& list = Built();
    EXPECT_EQ(Names(), (std::vector<std::string>{"0Row", "1Row", "2Row"}));
    EXPECT_FALSE(list.GetTemplate()->isVisible());
    for (std::size_t i = 0; i < 3; ++i)
    {
        SmartComponent* item = list.GetItems()[i];
        // A copy made as a plain SmartComponent could still have the right name and colour, so the
        // class is checked too.
        EXPECT_NE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Button*>(item), nullptr);
        // Fatal on failure, because the labels are dereferenced after the loop.
        ASSERT_NE(item->FindChild(std::to_string(i) + "RowLabel", false, 1), nullptr);
        EXPECT_EQ(item->GetBackground().GetColour(), juce::Colour(0xff3060c0));
    }
    // Each item's connection reaches its own label only.
    list.GetItems()[1]->mouseDown(ListsMetersTest::MouseOn(*list.GetItems()[1]));
    // Item 1 was pressed. A connection still bound to the template or to the first item would hide
    // another label, or none of these three.
    EXPECT_TRUE(list.GetItems()[0]->FindChild("0RowLabel", false, 1)->isVisible());
    EXPECT_FALSE(list.GetItems()[1]->FindChild("1RowLabel", false, 1)->isVisible());
    EXPECT_TRUE(list.GetItems()[2]->FindChild("2RowLabel", false, 1)->isVisible());
}

// An item copies the template's additional drawables too, and the connections may come from the
// description's loops.
TEST_F(DynaListTest, ItemsCarryTheTemplatesDrawablesAndConnectionsFromLoops)
{
    // The loop yields one connection for each name in its list, RowLabel and RowMark, with ${C}
    // replaced by that name.
    ASSERT_TRUE(Build(R"(<dynalist title="dl" template-comp="Row" initial-nb-elem="2" x="0" y="0" w="110" h="100">)"
                      R"(<signals><for src="C" in="RowLabel,RowMark">)"
                      R"(<connect src="Row" signal="MouseDownVoid" dest="${C}" slot="CloseComponentVoid"/></for></signals>)"
                      R"(<button title="Row" x="0" y="0" w="30" h="20" bg-color="ff3060c0">)"
                      R"(<graphics><drawable title="Stripe" x="0" y="16" w="30" h="4" bg-color="ffff0000"/></graphics>)"
                      R"(<smartcomponent title="RowLabel" x="2" y="2" w="10" h="10" bg-color="ffe0e0e0"/>)"
                      R"(<smartcomponent title="RowMark" x="14" y="2" w="10" h="10" bg-color="ffe0e0e0"/></button>)"
                      "</dynalist>"))
        << LastError();
    DynaList& list = Built();
    ASSERT_EQ(list.GetItems().size(), 2u);
    const SmartComponent& original = *list.GetTemplate();
    // The template still has its drawable after two items were made, so it is copied and not moved
    // into an item.
    ASSERT_EQ(original.GetExtraDrawables().size(), 1u);
    for (SmartComponent* item : list.GetItems())
    {
        SCOPED_TRACE(item->getName().toStdString());
        ASSERT_EQ(item->GetExtraDrawables().size(), 1u);
        EXPECT_EQ(item->GetExtraDrawables()[0]->GetTitle(), "Stripe");
        // The stripe fills y 16 to 19, so (15, 18) is inside it. The point (15, 8) below lies on
        // RowMark, which shows that the red has not filled the whole item.
        EXPECT_EQ(UiTest::RenderSnapshot(*item).getPixelAt(15, 18), juce::Colour(0xffff0000)) << "the stripe is drawn";
        EXPECT_NE(UiTest::RenderSnapshot(*item).getPixelAt(15, 8), juce::Colour(0xffff0000));
    }
    SmartComponent& second = *list.GetItems()[1];
    second.mouseDown(ListsMetersTest::MouseOn(second));
    EXPECT_FALSE(second.FindChild("1RowLabel", false, 1)->isVisible());
    EXPECT_FALSE(second.FindChild("1RowMark", false, 1)->isVisible()) << "the loop's second connection";
    EXPECT_TRUE(list.GetItems()[0]->FindChild("0RowMark", false, 1)->isVisible());
}

// A shadowed template gives every item the same shadow, not the default one.
TEST_F(DynaListTest, AShadowedTemplateGivesItsItemsItsShadow)
{
    ASSERT_TRUE(Build(R"(<dynalist title="dl" template-comp="Row" initial-nb-elem="2" x="0" y="0" w="110" h="100">)"
                      R"(<shadower title="Row" x="0" y="0" w="40" h="20" radius="7" off-x="3" off-y="5" alpha="0.8">)"
                      R"(<smartcomponent title="RowBody" x="4" y="4" w="30" h="12"/></shadower></dynalist>)"))
        << LastError();
    const auto* original = dynamic_cast<const Norvane::JuceNorvaneLib::Widgets::Shadower*>(Built().GetTemplate());
    ASSERT_NE(original, nullptr);
    const juce::DropShadow expected = original->GetShadow();
    // Tied to the number in the description: otherwise the comparisons below would also pass if
    // template and items both ignored the attribute.
    EXPECT_EQ(expected.radius, 7);
    ASSERT_EQ(Built().GetItems().size(), 2u);
    for (const SmartComponent* item : Built().GetItems())
    {
        const auto* shadower = dynamic_cast<const Norvane::JuceNorvaneLib::Widgets::Shadower*>(item);
        ASSERT_NE(shadower, nullptr) << item->getName();
        const juce::DropShadow shadow = shadower->GetShadow();
        EXPECT_EQ(shadow.radius, expected.radius) << item->getName();
        EXPECT_EQ(shadow.offset, expected.offset) << item->getName();
        EXPECT_EQ(shadow.colour, expected.colour) << item->getName();
    }
}

TEST_F(DynaListTest, TheListTakesTheHeightOfItsItemsInAColumnOrAGrid)
{
    // A column: 4 + 3 x (4 + 20); a hidden fourth item adds nothing; an unknown display is a column.
    ASSERT_TRUE(Build(List(R"(initial-nb-elem="4" padding="4" display="rows")"))) << LastError();
    // With all four items showing, the height would be 4 + 4 x 24 = 100. The layout is requested
    // by hand after the change, so the height read next comes from a fresh pass.
    Built().GetItems()[3]->setVisible(false);
    Built().UpdateItemsLayout(0);
    EXPECT_EQ(Built().getHeight(), 76);
    // A grid of 30-wide cells in 110 pixels with a padding of 5: three cells a row.
    ASSERT_TRUE(Build(List(R"(initial-nb-elem="4" padding="5" display="grid")"))) << LastError();
    // Columns start at 5, 5 + 35 = 40 and 75. A fourth would start at 110, the list's right edge,
    // so the item wraps to y = 5 + 20 + 5 = 30.
    const std::vector<juce::Point<int>> expected{{5, 5}, {40, 5}, {75, 5}, {5, 30}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Built().GetItems()[i]->getPosition(), expected[i]) << i;
    // Two rows: 5 + 2 x (20 + 5).
    EXPECT_EQ(Built().getHeight(), 55);
}

TEST_F(DynaListTest, TheSlotsGrowAndShrinkFromTheBack)
{
    ASSERT_TRUE(Build(List(R"(initial-nb-elem="5" padding="3")"))) << LastError();
    DynaList& list = Built();
    UiTest::SlotOf<void(int)>(list, "Resize")(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0Row", "1Row"}));
    UiTest::SlotOf<void()>(list, "EmplaceBack")();
    EXPECT_EQ(Names(), (std::vector<std::string>{"0Row", "1Row", "2Row"}));
    // One call more than there are items: the fourth meets an empty list and must do nothing.
    for (int i = 0; i < 4; ++i)
        UiTest::SlotOf<void()>(list, "DeleteBack")();
    EXPECT_TRUE(list.GetItems().empty());
    // An empty list is as high as its padding.
    EXPECT_EQ(list.getHeight(), 3);
}

TEST_F(DynaListTest, CountsThatCannotBeMadeLeaveTheListAsItWas)
{
    ASSERT_TRUE(Build(List(R"(initial-nb-elem="2")"))) << LastError();
    DynaList& list = Built();
    // A negative count would widen to about 1.8e19 items.
    UiTest::SlotOf<void(int)>(list, "Resize")(-1);
    EXPECT_EQ(list.GetItems().size(), 2u);
    // 1 << 30 is a valid positive int, so unlike -1 it is not ignored: the list grows, but stops
    // at kMaxItems.
    UiTest::SlotOf<void(int)>(list, "Resize")(1 << 30);
    EXPECT_EQ(list.GetItems().size(), DynaList::kMaxItems);
    UiTest::SlotOf<void(int)>(list, "Resize")(1);
    EXPECT_EQ(list.GetItems().size(), 1u);
}

TEST_F(DynaListTest, RequestsBeforeTheTemplateIsFoundChangeNothing)
{
    // Made by its constructor and not by Build, so no child called Row has been looked up yet.
    DynaList list("early", DynaListAttributes{DynaListAttributes::Vertical, 0, "Row", 0, {}});
    list.setSize(50, 50);
    UiTest::SlotOf<void()>(list, "EmplaceBack")();
    UiTest::SlotOf<void(int)>(list, "Resize")(3);
    EXPECT_TRUE(list.GetItems().empty());
    // A layout pass would have set an empty list to the height of its padding. The unchanged 50
    // shows that none ran.
    EXPECT_EQ(list.getHeight(), 50);
}

TEST_F(DynaListTest, AnItemWhoseConnectionNamesAMissingComponentIsTakenBackAndLogged)
{
    const std::string broken = R"(<connect src="Row" signal="MouseDownVoid" dest="NoSuch" slot="CloseComponentVoid"/>)";
    // At build time the description is refused.
    EXPECT_FALSE(Build(List(R"(initial-nb-elem="1")", broken)));
    // The name is looked up with the item's index already in front, hence 0NoSuch and not NoSuch.
    EXPECT_NE(LastError().find("dl: can't find signal dest 0NoSuch"), std::string::npos) << LastError();
    // Requested later through a slot, the half-wired item goes again and the list stays usable.
    ASSERT_TRUE(Build(List("", broken))) << LastError();
    // Without initial-nb-elem the build makes no item, so the bad destination first matters when
    // this call wires one.
    UiTest::SlotOf<void()>(Built(), "EmplaceBack")();
    EXPECT_TRUE(Built().GetItems().empty());
    EXPECT_EQ(Built().GetNumChildEntries(), 1u); // the template alone
}

TEST_F(DynaListTest, ATemplateThatIsNoDirectChildIsRefused)
{
    EXPECT_FALSE(Build(R"(<dynalist title="dl" template-comp="Row" w="50" h="50"><smartcomponent title="Other"/></dynalist>)"));
    EXPECT_NE(LastError().find("dl: can't find template_comp 'Row'. Must be a direct child of dl."), std::string::npos)
        << LastError();
    // The connection has no signal attribute. It is refused although no item is requested, so
    // incomplete connections fail when the description is read, while an unknown destination fails
    // when an item is wired.
    EXPECT_FALSE(Build(R"(<dynalist title="dl" template-comp="Row"><signals><connect src="Row"/></signals>)"
                       R"(<smartcomponent title="Row"/></dynalist>)"));
    EXPECT_NE(LastError().find("Attribute (signal) required not defined"), std::string::npos) << LastError();
}

TEST_F(DynaListTest, TheItemsShowInTheSnapshot)
{
    ASSERT_TRUE(Build(List(R"(initial-nb-elem="4" padding="5" display="grid")"))) << LastError();
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 110, 60});
    // Item 1 is at (40, 5). The offset (25, 15) is right of and below its label, so the row's own
    // colour shows. The next check takes item 3 at (5, 30) with an offset inside the label.
    EXPECT_TRUE(UiTest::PixelIs(shot, 40 + 25, 5 + 15, juce::Colour(0xff3060c0), 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 5 + 10, 30 + 6, juce::Colour(0xffe0e0e0), 2));
    // Item 3 ends at y = 49, so y = 57 is below the last row.
    EXPECT_FALSE(UiTest::PixelIs(shot, 5 + 25, 30 + 15 + 12, juce::Colour(0xff3060c0), 2));
}

} // namespace
