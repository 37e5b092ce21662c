/*
 * Drives a ComboboxCustom whose choices are buttons on a separate panel, and checks the values it
 * writes to a ParamStore, the panel's visibility and the toggled button. The fixture builds the
 * panel and its buttons first; Make() then creates the combobox on them and calls
 * UpdateAfterChildrenLoading(). From there the tests open the panel by a click or a slot and press
 * buttons found by name. Button names count from 1, while parameter values and display positions
 * count from 0.
 */
#include "DeclarativeUI/ReferencePositionHandler.h"
#include "Widgets/Button.h"
#include "Widgets/ComboboxCustom.h"

#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ComboboxCustomTests {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::ButtonBase;
using Norvane::JuceNorvaneLib::Widgets::ComboboxCustom;
using UiTest::ParamStore;

constexpr std::uint32_t kShape = 6;

// The panel a description defines at its root: a component placed by the position it is handed.
class Panel : public DUI::SmartComponent, public DUI::ReferencePositionHandler
{
public:
    Panel() : SmartComponent("Shapes") {}
};

class ComboboxCustomTest : public UiTest::UiFixture
{
protected:
    // mTakePresses is off so that the store leaves a press to the combobox, which can then open
    // its panel. The panel starts hidden, because the tests read its visibility as the sign of
    // being open.
    ComboboxCustomTest()
    {
        mStore.mParams[kShape] = UiTest::NamedParam("Shape", 0.0f, 0.0f);
        mStore.mParams[kShape].mItems = {"Saw", "Square", "Triangle", "Sine"};
        mStore.mTakePresses = false;
        mRoot.setSize(400, 300);
        mRoot.addAndMakeVisible(mPanel);
        mPanel.setBounds(10, 10, 200, 100);
        mPanel.setVisible(false);
        for (int i = 1; i <= 4; ++i)
            AddButton("Shapes_Item" + std::to_string(i));
        AddButton("Shapes_Close");
    }

    // Ownership passes to the panel through AddChild(); the returned reference stays usable until
    // the panel deletes the button.
    Button& AddButton(const std::string& name)
    {
        auto button = std::make_unique<Button>(name, true);
        button->setBounds(0, 0, 20, 20);
        Button& made = *button;
        mPanel.AddChild(std::move(button));
        mPanel.addAndMakeVisible(made);
        return made;
    }

    Button& Item(int n) { return dynamic_cast<Button&>(*mPanel.FindChild("Shapes_Item" + std::to_string(n), true)); }

    std::unique_ptr<ComboboxCustom> Make()
    {
        auto combobox = std::make_unique<ComboboxCustom>("Picker", &mStore, kShape, &mPanel);
        mRoot.addAndMakeVisible(*combobox);
        combobox->setBounds(10, 150, 100, 20);
        combobox->UpdateAfterChildrenLoading();
        return combobox;
    }

    static void Click(DUI::SmartComponent& component)
    {
        const auto e = component.MakeSyntheticMouseEvent();
        component.mouseDown(e);
        component.mouseUp(e);
    }

    ParamStore mStore;
    DUI::SmartComponent mRoot{"root"};
    Panel mPanel;
};

TEST_F(ComboboxCustomTest, AnItemButtonSetsItsValueAndClosesThePanel)
{
    const auto combobox = Make();
    std::vector<int> clicked;
    UiTest::SignalOf<void(int)>(*combobox, "ClickOnItem").connect([&](int i) { clicked.push_back(i); });
    ASSERT_EQ(combobox->GetItems().size(), 4u);

    // Not opened by the combobox: its buttons choose nothing.
    mPanel.setVisible(true);
    Click(Item(2));
    EXPECT_TRUE(mStore.mWrites.empty());
    mPanel.setVisible(false);

    Click(*combobox);
    ASSERT_TRUE(combobox->IsOpen());
    EXPECT_TRUE(mPanel.isVisible());
    EXPECT_TRUE(Item(1).GetToggleState());
    Click(Item(2));
    // Item(2) stands for index 1 of four values, which is 1 / (4 - 1) = 1/3 in the parameter's
    // range of 0 to 1; ClickOnItem carries the index 1.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kShape, 1.0f / 3.0f, true}}));
    EXPECT_EQ(clicked, std::vector<int>{1});
    EXPECT_FALSE(combobox->IsOpen());
    EXPECT_FALSE(mPanel.isVisible());
    EXPECT_EQ(combobox->GetText(), "Square");

    // The close button and the slot close it too.
    UiTest::SlotOf<void()>(*combobox, "OpenCustomCompVoid")();
    ASSERT_TRUE(combobox->IsOpen());
    EXPECT_TRUE(Item(2).GetToggleState());
    EXPECT_FALSE(Item(1).GetToggleState());
    Click(dynamic_cast<Button&>(*mPanel.FindChild("Shapes_Close", true)));
    EXPECT_FALSE(combobox->IsOpen());
    UiTest::SlotOf<void(const std::string&)>(*combobox, "OpenCustomComp")("ignored");
    UiTest::SlotOf<void()>(*combobox, "CloseCustomComp")();
    EXPECT_FALSE(combobox->IsOpen());
    EXPECT_FALSE(mPanel.isVisible());
}

TEST_F(ComboboxCustomTest, WithDoubleClickClosingAClickChoosesAndKeepsThePanelInStep)
{
    const auto combobox = Make();
    combobox->SetCloseOnDoubleClick(true);
    combobox->OpenCustomComp();
    Click(Item(3));
    // The value is chosen but the panel stays open, since closing is left to the double click.
    EXPECT_TRUE(combobox->IsOpen());
    EXPECT_TRUE(Item(3).GetToggleState());
    EXPECT_FALSE(Item(1).GetToggleState());
    // Automation while the panel shows moves the toggled button.
    mStore.SetFromHost(kShape, 1.0f);
    EXPECT_TRUE(Item(4).GetToggleState());
    EXPECT_FALSE(Item(3).GetToggleState());
    combobox->onSmartComponentDoubleClicked(&Item(1), Item(1).MakeSyntheticMouseEvent());
    // The double click both writes the value of Item(1), index 0, and closes the panel.
    EXPECT_FLOAT_EQ(mStore.mParams[kShape].mValue, 0.0f);
    EXPECT_FALSE(combobox->IsOpen());
}

TEST_F(ComboboxCustomTest, ExcludedAndDisabledValuesHideAndDisableTheirButtons)
{
    const auto combobox = Make();
    // Value 1 is left out, so its button, Item(2), is hidden. The positions now read 0, 2, 3, and
    // position 1 therefore means value 2, whose button is Item(3).
    combobox->SetDisplayOrder({0, 2, 3});
    UiTest::SlotOf<void(int, int)>(*combobox, "SetItemDisabled")(1, 1); // display position 1: Triangle
    combobox->OpenCustomComp();
    EXPECT_TRUE(Item(1).isVisible());
    EXPECT_FALSE(Item(2).isVisible());
    EXPECT_FALSE(Item(3).isEnabled());
    EXPECT_TRUE(Item(4).isEnabled());
}

TEST_F(ComboboxCustomTest, ButtonsAreFoundByTextWhenAskedAndADeletedOneEndsTheWatch)
{
    auto& saw = AddButton("Shapes_Saw");
    const auto combobox = Make();
    combobox->SetItemUseTextArray(true);
    // With the text array in use the name is built from the value's text instead of its number:
    // index 2 is Triangle.
    EXPECT_EQ(combobox->ItemName(2), "Shapes_Triangle");
    combobox->CollectItems();
    ASSERT_EQ(combobox->GetItems().size(), 4u);
    EXPECT_EQ(combobox->GetItems()[0], &saw);
    // The list keeps one slot for each value, empty where the panel has no button of that name;
    // there is no Shapes_Square here.
    EXPECT_EQ(combobox->GetItems()[1], nullptr);

    // Losing one collected button makes the combobox let go of the whole panel, so the later open,
    // click and layout must find nothing to act on.
    mPanel.DeleteChild(&saw);
    EXPECT_EQ(combobox->GetWindow(), nullptr);
    EXPECT_TRUE(combobox->GetItems().empty());
    combobox->OpenCustomComp();
    EXPECT_FALSE(combobox->IsOpen());
    Click(Item(2));
    combobox->LayoutChildren();
    EXPECT_TRUE(mStore.mWrites.empty());
}

TEST_F(ComboboxCustomTest, APanelThatCannotHoldAPlacementIsRefused)
{
    DUI::SmartComponent plain("Plain");
    std::string error;
    try
    {
        ComboboxCustom combobox("Picker", &mStore, kShape, &plain);
    }
    catch (const Norvane::CException& e)
    {
        error = e.what();
    }
    // If the constructor threw nothing, error is empty and find() gives npos, so this also checks
    // that the exception came.
    EXPECT_NE(error.find("The window associated to ComboboxCustom Picker needs to be a ReferencePositionHandler."),
              std::string::npos)
        << error;
}

} // namespace ComboboxCustomTests
