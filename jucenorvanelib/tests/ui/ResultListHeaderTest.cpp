#include "Widgets/Button.h"
#include "Widgets/ResultListHeader.h"

#include "GeneralWidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::Button;
using Norvane::JuceNorvaneLib::Widgets::ResultListHeader;
using Norvane::JuceNorvaneLib::Widgets::SResultListInfos;

class HeaderRecorder final : public ResultListHeader::IListener
{
public:
    void OnColumnOptionSelected(std::size_t column, std::size_t option, bool flag) override
    {
        mEvents.push_back("option " + std::to_string(column) + " " + std::to_string(option) + (flag ? " true" : ""));
    }
    void OnSortChanged(std::size_t column, std::size_t option, bool ascending) override
    {
        mEvents.push_back("sort " + std::to_string(column) + " " + std::to_string(option)
                          + (ascending ? " up" : " down"));
    }
    std::vector<std::string> mEvents;
};

// Three columns: sort buttons on the first two, a header component on the third, which also has
// an option button with two options.
class ResultListHeaderTest : public UiTest::UiFixture
{
protected:
    ResultListHeaderTest()
    {
        SResultListInfos infos;
        infos.font = "<Sans-Serif>";
        infos.titleFont = infos.font;
        infos.fontSize = 12.0f;
        infos.titleFontSize = 14.0f;
        infos.secondaryTextColour = juce::Colour(0xff808080);
        infos.headerColour = juce::Colour(0xffa0a0a0);
        infos.barColour = juce::Colour(0xffff0000);
        mHeader = std::make_unique<ResultListHeader>("H", infos);
        mHeader->setBounds(0, 0, 300, 40);
        mHeader->SetTextColour(juce::Colours::white);
        for (const char* name : {"H Sort Button 1", "H Sort Button 2", "H Sort Button 3", "H Sel Button 3"})
        {
            auto button = std::make_unique<Button>(name, false);
            button->setBounds(0, 0, 10, 10);
            mHeader->addAndMakeVisible(*button);
            mHeader->AddChild(std::move(button));
        }
        auto component = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>("H Header Component 3");
        component->setBounds(200, 0, 100, 40);
        mHeader->addAndMakeVisible(*component);
        mHeader->AddChild(std::move(component));
        auto& columns = mHeader->GetColumns();
        columns.resize(3);
        columns[0].title = "Name";
        columns[1].title = "Type";
        columns[2].options = {"Bank", "Author"};
        columns[2].title = "Bank";
        for (auto& c : columns)
            c.widthRatio = 1.0f / 3.0f;
        mHeader->UpdateAfterChildrenLoading();
        mHeader->AddListener(&mRecorder);
    }
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent* Child(const std::string& name)
    {
        return mHeader->FindChild(name, true, 1);
    }
    void ClickOn(const std::string& name)
    {
        auto* child = Child(name);
        mHeader->onSmartComponentClicked(child, MouseAt(*child, {1, 1}));
    }

    std::unique_ptr<ResultListHeader> mHeader;
    HeaderRecorder mRecorder;
};

// A click on the selected column's sort button flips the direction; on another column it selects
// that column; either way the listeners re-sort.
TEST_F(ResultListHeaderTest, SortButtonsSelectOrFlipTheirColumn)
{
    ClickOn("H Sort Button 1");
    EXPECT_EQ(Child("H Sort Button 1")->GetText(), ResultListHeader::kDescendingGlyph);
    ClickOn("H Sort Button 2");
    EXPECT_EQ(mHeader->GetSelectedColumn(), 1u);
    ClickOn("H Sort Button 2");
    ClickOn("H Sort Button 2");
    EXPECT_EQ(mRecorder.mEvents,
              (std::vector<std::string>{"sort 0 0 down", "sort 1 0 up", "sort 1 0 down", "sort 1 0 up"}));
    EXPECT_EQ(Child("H Sort Button 2")->GetText(), ResultListHeader::kAscendingGlyph);
    // The selected column's label in the text colour, the others in the secondary one.
    EXPECT_EQ(Child("H Sort Button 2")->GetTextPart().GetColour(), juce::Colours::white);
    EXPECT_EQ(Child("H Sort Button 1")->GetTextPart().GetColour(), juce::Colour(0xff808080));
}

// A header component selects its column (with its first option) and then flips on the next click;
// its sort button shows only while the column is selected.
TEST_F(ResultListHeaderTest, AHeaderComponentSelectsThenFlips)
{
    EXPECT_FALSE(Child("H Sort Button 3")->isVisible());
    ClickOn("H Header Component 3");
    ClickOn("H Header Component 3");
    EXPECT_EQ(mRecorder.mEvents,
              (std::vector<std::string>{"option 2 0 true", "sort 2 0 up", "sort 2 0 down"}));
    EXPECT_TRUE(Child("H Sort Button 3")->isVisible());
}

// The option menu's choice renames the column and, on another column, selects it and re-sorts;
// with fewer than two options the button acts as the header component.
TEST_F(ResultListHeaderTest, AnOptionRenamesItsColumn)
{
    mHeader->ChooseOption(2, 1);
    EXPECT_EQ(mHeader->GetColumns()[2].title, "Author");
    EXPECT_EQ(mRecorder.mEvents, (std::vector<std::string>{"option 2 1 true", "sort 2 1 up"}));
    mRecorder.mEvents.clear();
    mHeader->GetColumns()[2].options = {"Bank"};
    ClickOn("H Sel Button 3");
    EXPECT_EQ(mRecorder.mEvents, (std::vector<std::string>{"sort 2 1 down"}));
    mRecorder.mEvents.clear();
    mHeader->SetSortColumn(0, false);
    EXPECT_EQ(mRecorder.mEvents, (std::vector<std::string>{"sort 0 0 down"}));
    EXPECT_EQ(mHeader->GetSelectedColumn(), 0u);
}

// On the column already sorted, the new option is the new sort key: the listeners hear the sort
// again, in the column's direction.
TEST_F(ResultListHeaderTest, AnOptionOfTheSortedColumnSortsByTheNewKey)
{
    mHeader->ChooseOption(2, 1);
    mRecorder.mEvents.clear();
    mHeader->ChooseOption(2, 0);
    EXPECT_EQ(mRecorder.mEvents, (std::vector<std::string>{"option 2 0 true", "sort 2 0 up"}));
    EXPECT_EQ(mHeader->GetSelectedColumn(), 2u);
}

// The labels of columns without a header component, and the bar, show in the pixels.
TEST_F(ResultListHeaderTest, TheBarAndTheLabelsArePainted)
{
    mHeader->LayoutChildren();
    const juce::Image shot = UiTest::RenderSnapshot(*mHeader);
    EXPECT_TRUE(UiTest::PixelIs(shot, 150, 36, juce::Colour(0xffff0000)));
    EXPECT_EQ(mHeader->GetColumns()[1].x, 100);
    EXPECT_EQ(Child("H Header Component 3")->GetText(), "Bank");
}

} // namespace
