// The preset list's orders and marks over a real preset database: the header's Random toggle (and
// its slot), which a column's sort ends together with the featured order, and the featured star.
#include "ui/BrowserPageFixture.h"

#include "DeclarativeUI/Slots.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "Widgets/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using BrowserPageTest::Strings;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;

std::string HeaderWithRandom()
{
    std::string header = R"(<presetbrowserresultlistheader title="PRL Header" x="10" y="20" w="580" h="20")" +
                         BrowserPageTest::ListLook() + ">";
    for (int n = 1; n <= 3; ++n)
        header += R"(<button title="PRL Header Sort Button )" + std::to_string(n) + R"(" x=")" +
                  std::to_string(100 * n) + R"(" y="0" w="20" h="20" text="^"/>)";
    return header + R"(<button title="PRL Header Favorites Button" x="0" y="0" w="20" h="20" text="F"/>)"
                    R"(<button title="PRL Header Featured Button" x="40" y="0" w="20" h="20" text="*"/>)"
                    R"(<button title="PRL Header Random" x="500" y="0" w="40" h="20" text="Rnd"/>)"
                    "</presetbrowserresultlistheader>";
}

class BrowserOrders : public BrowserPageTest::Fixture
{
protected:
    Views::PresetBrowser& BuildPage() { return Fixture::BuildPage(HeaderWithRandom() + BrowserPageTest::ResultListElement()); }
    static void Click(Views::PresetBrowser& page, Norvane::JuceNorvaneLib::Widgets::Button& button, bool on)
    {
        button.SetToggleState(on);
        page.onSmartComponentClicked(&button, button.MakeSyntheticMouseEvent());
    }
    static void CallSlot(Views::PresetBrowser& page, const std::string& name, int value)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(page.GetSlot(name, info)) << name;
        boost::any_cast<std::function<void(int)>>(info.mValue)(value);
    }
};

TEST_F(BrowserOrders, RandomListsEveryRowAndAColumnSortEndsRandomAndFeatured)
{
    Views::PresetBrowser& page = BuildPage();
    Views::PresetBrowserResultListHeader& header = *page.GetHeader();
    Norvane::JuceNorvaneLib::Widgets::Button* random = header.GetRandomButton();
    ASSERT_NE(random, nullptr);
    const Strings byName = {"Deep Bass", "Glass Pad", "My Lead", "Warm Pad"};
    ASSERT_EQ(ListedNames(page), byName);
    Click(page, *random, true);
    EXPECT_TRUE(mBrowser->IsRandomOrder());
    EXPECT_EQ(Sorted(ListedNames(page)), byName) << "the random order lost or repeated a row";
    header.GetFeaturedButton()->SetToggleState(true);
    header.onSmartComponentClicked(header.GetFeaturedButton(), header.MakeSyntheticMouseEvent());
    ASSERT_TRUE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    // The name column's sort, descending.
    header.onSmartComponentClicked(Found("PRL Header Sort Button 1"), header.MakeSyntheticMouseEvent());
    EXPECT_FALSE(mBrowser->IsRandomOrder());
    EXPECT_FALSE(random->GetToggleState());
    EXPECT_FALSE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    EXPECT_FALSE(header.GetFeaturedButton()->GetToggleState());
    EXPECT_EQ(ListedNames(page), (Strings{"Warm Pad", "My Lead", "Glass Pad", "Deep Bass"}));
}

TEST_F(BrowserOrders, TheRandomSlotTurnsTheModeOnAboveZeroAndShowsItOnTheToggle)
{
    Views::PresetBrowser& page = BuildPage();
    Norvane::JuceNorvaneLib::Widgets::Button& random = *page.GetHeader()->GetRandomButton();
    struct Case
    {
        int value;
        bool on;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{5, true}, Case{-1, false}})
    {
        CallSlot(page, "SetRandomPresetMode", c.value);
        EXPECT_EQ(mBrowser->IsRandomOrder(), c.on) << c.value;
        EXPECT_EQ(random.GetToggleState(), c.on) << c.value;
        EXPECT_EQ(page.GetResultList()->GetNbRows(), 4) << c.value;
    }
}

TEST_F(BrowserOrders, AFeaturedPresetShowsItsStarAndTheOthersNone)
{
    Views::PresetBrowser& page = BuildPage();
    mBrowser->GetModel().GetDatabase().execute(
        "INSERT INTO Featured (featured_idx, instrument_key, preset_key) SELECT 1, instrument_key, key_id FROM "
        "Preset_Id WHERE name = 'Warm Pad'");
    mBrowser->RefreshResults();
    page.ShowResults();
    Views::PresetBrowserResultList& list = *page.GetResultList();
    const auto stars = [&](int row) {
        const juce::Image shot = UiTest::RenderSnapshot(list);
        // The star itself, in the colour of its row's texts.
        const juce::Rectangle<int> area = list.FeaturedArea(row);
        const juce::Rectangle<int> box = area.withSizeKeepingCentre(area.getHeight() / 2, area.getHeight() / 2);
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += shot.getPixelAt(x, y).getARGB() == list.RowMarkColour(row).getARGB() ? 1 : 0;
        return count;
    };
    const Strings names = ListedNames(page);
    for (int row = 0; row < static_cast<int>(names.size()); ++row)
    {
        const bool featured = names[static_cast<std::size_t>(row)] == "Warm Pad";
        EXPECT_EQ(mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mFeatured, featured) << names[row];
        if (featured)
            EXPECT_GT(stars(row), 10) << names[row];
        else
            EXPECT_EQ(stars(row), 0) << names[row];
    }
    // The star sits inside the name column, before its end.
    const Norvane::JuceNorvaneLib::Widgets::SResultListColumn& name = list.GetColumns().front();
    EXPECT_LT(list.FeaturedArea(0).getRight(), name.x + name.width);
    EXPECT_GT(list.FeaturedArea(0).getX(), name.x);
}

} // namespace
