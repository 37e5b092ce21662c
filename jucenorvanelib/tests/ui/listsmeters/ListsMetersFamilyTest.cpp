#include "ListsMetersClasses.h"
#include "ListsMetersTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/ListsMeters/HighlightOverlay.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "Widgets/MessageManager.h"
#include "ui/GalleryPageSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeindex>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kMode = 2;
constexpr std::uint32_t kCutoff = 3;
constexpr std::uint32_t kName = 4;
constexpr std::uint32_t kFolder = 5;
constexpr std::uint32_t kTipsOn = 6;
constexpr std::uint32_t kTipsEdit = 7;
constexpr std::uint32_t kTipsHover = 8;
constexpr std::uint32_t kRegion = 9;
constexpr std::uint32_t kOtherRegion = 10;

// Every tag of the family once, bound to the store's parameters, with the look the gallery shows.
const std::string kFamily = R"(
  <highlight_overlay title="Highlight Overlay" leds="tip_led" x="330" y="450" w="250" h="100" bg-color="c0000000"/>
  <autoscroll-label title="Toolbar_bottom_Description" x="10" y="575" w="500" h="20" text-color="ffffffff"/>
  <softvumeter title="t_softvumeter" param="Level" vu-mapping="param" x="10" y="10" w="20" h="150" release-time="0"
      peak-cursor-size="4" peak-hold-time="400" bg-color="ff202020" fg-color="ff00c000" peak-color="ffffffff">
    <optionalcolor color="ffe0e000" threshold="0.6"/><optionalcolor color="ffe00000" threshold="0.85"/>
  </softvumeter>
  <softvumeter title="soft_clipping" param="Level" vu-mapping="param" x="40" y="10" w="20" h="150" release-time="0"
      bg-color="ff202020" fg-color="ff00c000">
    <optionalclippingcolor color="ffff00ff" threshold="0.9"/></softvumeter>
  <softvumeter title="soft_horizontal" param="Level" vu-mapping="param" horizontal="1" x="70" y="10" w="150" h="16"
      release-time="0" glow="0.2" glow-alpha="0.6" bg-color="ff202020" fg-color="ff0090ff" corner-size="4"/>
  <imagevumeter title="t_imagevumeter" param="Level" vu-mapping="param" x="70" y="40" w="150" h="16" horizontal="1"
      fg-image="bar.png" release-time="0" bg-color="ff202020"/>
  <vumeter title="t_vumeter" param="Level" use-param-mapping="1" go-back-to-zero="0" x="230" y="10" w="20" h="150"
      edge-color="ffffffff" fg-color="ff8080ff" bg-color="ff202020"/>
  <vumeterclip title="t_vumeterclip" x="260" y="10" w="20" h="20" bg-color="ff400000" bg-active-color="ffff3030">
    <multiple_params title="Peak" param="Level"/><multiple_params title="Reset Mode" param="Mode"/></vumeterclip>
  <vumeterclip title="clip_dark" x="290" y="10" w="20" h="20" bg-color="ff400000" bg-active-color="ffff3030">
    <multiple_params title="Peak" param="Cutoff"/></vumeterclip>
  <vumeterpeak title="t_vumeterpeak" param="Mode" x="260" y="40" w="80" h="20" text-color="ffffffff">
    <multiple_params param="Level"/></vumeterpeak>
  <paramtext title="t_paramtext" param="Cutoff" x="260" y="70" w="120" h="20" text-color="ffffffff"/>
  <paramtext title="name_text" param="Name" x="260" y="95" w="120" h="20" text-color="ffffff80"/>
  <webbrowser title="t_webbrowser" x="400" y="10" w="180" h="60" bg-color="ff303040"/>
  <sclist title="t_sclist" x="600" y="10" w="150" h="80" active-color="ff3060c0">
    <smartcomponent title="t_sclist_Item_1" y="0" w="150" h="20" bg-color="ff404040" text="first" text-color="ffffffff"/>
    <smartcomponent title="t_sclist_Item_2" y="20" w="150" h="20" bg-color="ff404040" text="second" text-color="ffffffff"/>
    <smartcomponent title="t_sclist_Item_3" y="40" w="150" h="20" bg-color="ff404040" text="third" text-color="ffffffff"/>
  </sclist>
  <zoomablecomponent title="t_zoomablecomponent" attached_comp="Zoomed" x="10" y="180" w="300" h="150" bg-color="ff101010">
    <smartcomponent title="Zoomed" x="0" y="0" w="300" h="600" bg-color="ff305030" check-bounds="0"/>
    <zoomableheader title="t_zoomableheader" fixed-edge="top" x="0" y="0" w="300" h="20" bg-color="ffc0c0c0" text="header" text-color="ff000000"/>
  </zoomablecomponent>
  <logger_output title="t_logger_output" x="330" y="180" w="450" h="150"/>
  <file_navigator title="t_file_navigator" param="Folder" x="600" y="100" w="150" h="20" bg-color="ff505050"
      text="Open..." text-color="ffffffff"/>
  <dynalist title="t_dynalist" template-comp="Row" initial-nb-elem="7" padding="5" display="grid" x="10" y="340" w="300" h="100"
      bg-color="ff202830">
    <button title="Row" x="0" y="0" w="65" h="24" bg-color="ff3060c0"><smartcomponent title="RowLabel" x="4" y="4" w="30" h="16" bg-color="ffe0e0e0"/></button>
  </dynalist>
  <highlightcontainer title="t_highlightcontainer" highlight-method="border" comp="Tipped" x="340" y="460" w="110" h="80">
    <multiple_params title="highlight-on" param="TipsOn"/><multiple_params title="highlight-edit" param="TipsEdit"/>
    <multiple_params title="highlight-hover" param="TipsHover"/><multiple_params title="highlighted-region" param="Region"/>
    <smartcomponent title="Tipped" x="40" y="20" w="50" h="40" bg-color="ff3060c0"/>
  </highlightcontainer>
  <smartcomponent title="Tipped Text" text="tip on" x="340" y="545" w="110" h="14" text-color="ff808080"/>
  <highlightcontainer title="other bg" highlight-method="border" comp="Untipped" x="460" y="460" w="110" h="80">
    <multiple_params title="highlight-on" param="TipsOn"/><multiple_params title="highlight-edit" param="TipsEdit"/>
    <multiple_params title="highlight-hover" param="TipsHover"/><multiple_params title="highlighted-region" param="OtherRegion"/>
    <smartcomponent title="Untipped" x="30" y="20" w="50" h="40" bg-color="ff30c060"/>
  </highlightcontainer>
  <smartcomponent title="tip_led" x="560" y="455" w="12" h="12" bg-color="ffff3030"/>
  <highlightmenu title="t_highlightmenu" button="t_webbrowser" text="Tips" x="10" y="450" w="60" h="20" bg-color="ff505050" text-color="ffffffff">
    <multiple_params title="highlight-on" param="TipsOn"/><multiple_params title="highlight-edit" param="TipsEdit"/>
    <multiple_params title="highlight-hover" param="TipsHover"/></highlightmenu>
)";


class ListsMetersFamilyTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ListsMetersFamilyTest()
    {
        AddParam(kLevel, "Level", 0.7f);
        AddParam(kMode, "Mode", 2.0f / 3.0f, {"0", "1", "2", "3"});
        AddParam(kCutoff, "Cutoff", 0.44f);
        AddParam(kName, "Name", 0.0f);
        mStore.mParams[kName].mDataSize = 16;
        const std::string name = "Warm pad";
        mStore.mParams[kName].mData.assign(name.begin(), name.end());
        mStore.mParams[kName].mData.resize(16);
        AddParam(kFolder, "Folder", 0.0f);
        mStore.mParams[kFolder].mDataSize = 256;
        AddParam(kTipsOn, "TipsOn", 0.0f);
        AddParam(kTipsEdit, "TipsEdit", 0.0f);
        AddParam(kTipsHover, "TipsHover", 0.0f);
        AddRegionParam(kRegion, "Region");
        AddRegionParam(kOtherRegion, "OtherRegion");
        juce::Image bar(juce::Image::ARGB, 150, 16, true);
        juce::Graphics g(bar);
        g.setGradientFill(juce::ColourGradient(juce::Colours::darkgreen, 0, 0, juce::Colours::orange, 150, 0, false));
        g.fillAll();
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(bar, png);
        mFolder.Write("bar.png", std::string(static_cast<const char*>(png.getData()), png.getDataSize()));
    }
};

TEST_F(ListsMetersFamilyTest, EveryTagOfTheFamilyBuildsItsOwnClassAgainAndAgain)
{
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Build(kFamily + UiTest::kMessagePopupDescription, R"(<messagemanager show-description="2"/>)")) << LastError();
        for (const auto& [tag, type] : ListsMetersTest::ListsMetersTagClasses())
        {
            SmartComponent* component = Find("t_" + tag);
            ASSERT_NE(component, nullptr) << tag;
            EXPECT_EQ(std::type_index(typeid(*component)), type) << tag;
        }
    }
    EXPECT_EQ(Find("t_webbrowser")->GetText(), "Loading...");
    EXPECT_EQ(Find("t_paramtext")->GetText(), "440 units");
    EXPECT_EQ(Find("name_text")->GetText(), "Warm pad");
    EXPECT_NE(Find<HighlightOverlay>("Highlight Overlay"), nullptr);
}

TEST_F(ListsMetersFamilyTest, TheGalleryShowsEveryWidgetInItsStates)
{
    ASSERT_TRUE(Build(kFamily + UiTest::kMessagePopupDescription, R"(<messagemanager show-description="2"/>)")) << LastError();
    // States: a full-scale clip, a peak above the level, a selection, a scrolled area, log levels.
    mStore.SetFromHost(kLevel, 1.0f);
    Find<SoftVuMeter>("t_softvumeter")->Tick();
    mStore.SetFromHost(kLevel, 0.7f);
    for (const char* meter : {"t_softvumeter", "soft_clipping", "soft_horizontal", "t_imagevumeter"})
        Find<IVuMeter>(meter)->Tick();
    Find<SCList>("t_sclist")->Click(1, {});
    auto* zoomable = Find<ZoomableComponent>("t_zoomablecomponent");
    zoomable->SetViewY(120);
    auto* log = Find<LoggerOutputView>("t_logger_output");
    for (const char* line : {"| 12 | T1 | gui | info | editor opened\n", "| 13 | T1 | gui | warning | slow paint\n",
                             "| 14 | T2 | gui | error | missing image\n", "   continuation of the error\n",
                             "| 15 | T1 | gui | debug | layout pass\n"})
        log->Receive(line);
    log->Drain();
    // The editor lays its lines out when it is resized (otherwise on the next message-loop turn).
    log->setSize(log->getWidth() + 1, log->getHeight());
    log->setSize(log->getWidth() - 1, log->getHeight());
    MessageManager* line = Norvane::JuceNorvaneLib::Assembly::MessageLineOf(mStoreBuilder->GetContext());
    ASSERT_NE(line, nullptr);
    Find("t_paramtext")->mouseEnter(ListsMetersTest::MouseOn(*Find("t_paramtext")));
    // Tips: one control carries a tip, shown while previewed; the overlay veils the rest.
    mStore.mParams[kRegion].mData = RegionBytes(0.2f, 0.6f);
    mStore.Announce(kRegion);
    mStore.SetFromHost(kTipsOn, 1.0f);
    mStore.SetFromHost(kTipsHover, 1.0f);
    Find("MessagePopup")->setVisible(false);
    Find<HighlightOverlay>("Highlight Overlay")->OpenComponent();

    juce::Image gallery(juce::Image::ARGB, 800, 600, true);
    {
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff181818));
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot), 0, 0);
        // The bubble of a text tooltip, drawn beside the widgets.
        Tooltip bubble(false);
        mRoot->addChildComponent(bubble);
        bubble.ShowFor(*Find("t_webbrowser"), "A tooltip text shown as a bubble");
        g.drawImageAt(bubble.createComponentSnapshot(bubble.getLocalBounds()), 400, 350);
        mRoot->removeChildComponent(&bubble);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-lists-meters.png");
    // The soft meter's bar: green at its foot, yellow above its first zone, the peak cursor white.
    EXPECT_TRUE(UiTest::PixelIs(gallery, 20, 150, juce::Colour(0xff00c000), 16));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 20, 65, juce::Colour(0xffe0e000), 16));
    EXPECT_EQ(line->GetLabel()->GetText(), "Cutoff shown: 440 units");
    EXPECT_TRUE(Find<VuMeterClip>("t_vumeterclip")->IsClipped());
    EXPECT_FALSE(Find<VuMeterClip>("clip_dark")->IsClipped());
    EXPECT_TRUE(UiTest::PixelIs(gallery, 270, 20, juce::Colour(0xffff3030), 16));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 300, 20, juce::Colour(0xff400000), 16));
    // The grid of the dynamic list wraps its fourth item; the tipped control shows through the veil.
    EXPECT_TRUE(UiTest::PixelIs(gallery, 10 + 5 + 60, 340 + 5 + 20, juce::Colour(0xff3060c0), 2));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 10 + 5 + 60, 340 + 34 + 20, juce::Colour(0xff3060c0), 2));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 340 + 65, 460 + 40, juce::Colour(0xff3060c0), 2));
    EXPECT_FALSE(UiTest::PixelIs(gallery, 460 + 55, 460 + 40, juce::Colour(0xff30c060), 8));
}

} // namespace
