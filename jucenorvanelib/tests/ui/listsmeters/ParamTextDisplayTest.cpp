#include "ListsMetersTestSupport.h"
#include "Widgets/ListsMeters/ParamTextDisplay.h"
#include "Widgets/ListsMeters/WebBrowser.h"

#include <gtest/gtest.h>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;

class ParamTextDisplayTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ParamTextDisplayTest()
    {
        AddParam(1, "Cutoff", 0.25f);
        AddParam(2, "Name", 0.0f);
        mStore.mParams[2].mDataSize = 8;
    }
};

TEST_F(ParamTextDisplayTest, ItShowsTheValueTextFromTheStartAndFollowsIt)
{
    ASSERT_TRUE(Build(R"(<paramtext title="Value" param="Cutoff"/><paramtext title="Text" param="Name"/>)"))
        << LastError();
    auto* value = Find<ParamTextDisplay>("Value");
    auto* text = Find<ParamTextDisplay>("Text");
    EXPECT_EQ(value->GetText(), "250 units");
    // A data parameter shows its text; an empty one shows nothing.
    EXPECT_EQ(text->GetText(), "");
    mStore.SetFromHost(1, 0.5f);
    EXPECT_EQ(value->GetText(), "500 units");
    mStore.mParams[2].mData = {'B', 'a', 's', 's', 0, 0, 0, 0};
    mStore.Announce(2);
    EXPECT_EQ(text->GetText(), "Bass");
    EXPECT_TRUE(mStore.mWrites.empty());
}

TEST_F(ParamTextDisplayTest, TheWebPlaceholderOnlySaysLoadingWhateverItsUrl)
{
    ASSERT_TRUE(Build(R"(<webbrowser title="Web" url="https://example.org" w="100" h="20" bg-color="ff000000"/>)"))
        << LastError();
    auto* web = Find<WebBrowser>("Web");
    EXPECT_EQ(web->GetText(), "Loading...");
    EXPECT_EQ(web->GetTextPart().GetColour(), juce::Colour(0xffffffff));
    EXPECT_TRUE(web->IsSignalRegistered("newurl"));
    EXPECT_TRUE(web->IsSignalRegistered("newurlfinished"));
    EXPECT_EQ(web->getNumChildComponents(), 0);
}

} // namespace
