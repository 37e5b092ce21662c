/*
 * Builds one page with the general widgets from an XML description, drives them into different
 * states and writes the result as a captioned PNG. The description is built against the fixture's
 * parameter store, so some states come from parameter values set as the host would, and others
 * from calling widget methods and mouse handlers directly. Widgets are found again by their title,
 * which also serves as the caption, so titles in the description and names in the test must agree.
 * The states have to be set before the snapshot is taken. A few pixels of that snapshot are then
 * checked to tell the states apart.
 */
#include "Widgets/CopyIcon.h"
#include "Widgets/General/DraggableSlot.h"
#include "Widgets/General/DraggableSlotContainer.h"
#include "Widgets/General/FileDropTarget.h"
#include "Widgets/General/MatrixLine.h"
#include "Widgets/General/ModulableButton.h"
#include "Widgets/General/PartialSelector.h"
#include "Widgets/Spinner.h"
#include "ui/GalleryPageSupport.h"

#include "GeneralWidgetsBuildFixture.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GeneralWidgetsTest;
namespace W = Norvane::JuceNorvaneLib::Widgets;

// Every general widget in each of its states, laid out on one page; each tile is captioned with
// the state it shows.
const std::string kGallery = R"(
<graduation title="graduation up" x="10" y="10" w="60" h="160" padding="6" text-fontsize="10" graduation-step="0.1" sub-graduation-step="0.05" graduation-color="#ff9fd3ff" text-color="#ffffffff" text-justify="l"/>
<graduation title="down, thinned" x="80" y="10" w="60" h="160" padding="6" text-fontsize="10" style="top-to-bottom" min-distance="30" sub-graduation-step="0.05" graduation-color="#ffffc36b" text-color="#ffffffff" text-justify="r"/>
<graduation title="graduation left-to-right -12..12" x="150" y="10" w="240" h="30" padding="14" text-fontsize="10" style="left-to-right" mapping-min="-12" mapping-max="12" graduation-step="6" graduation-color="#ff9fd3ff" text-color="#ffffffff"/>
<graduation title="graduation right-to-left x100" x="150" y="70" w="240" h="30" padding="14" text-fontsize="10" style="right-to-left" factor="100" graduation-step="0.25" graduation-color="#ffffc36b" text-color="#ffffffff"/>
<param-label title="param-label 0.25 on 0..8 st" param="Level" min-val="0" max-val="8" unit="st" x="410" y="10" w="90" h="30" bg-color="#ff2a2f36" text-color="#ffe6e6e6"/>
<param-label title="param-label -24..24" param="Phase" min-val="-24" max-val="24" unit="dB" x="410" y="70" w="90" h="30" bg-color="#ff2a2f36" text-color="#ffe6e6e6"/>
<spinner title="spinner turning" period="1" text="Loading" x="520" y="10" w="80" h="40" bg-color="#ff2a2f36" text-color="#ffffffff"/>
<spinner title="spinner stopped" period="1" spinning="false" text="Loading" x="620" y="10" w="80" h="40" bg-color="#ff2a2f36" text-color="#ffffffff"/>
<liveclock title="liveclock with trail" param="Phase" x="520" y="80" w="80" h="80" bg-color="#ff3a4048" text-color="#ff6fe3a0"/>
<liveclock title="liveclock empty" param="Position3" x="620" y="80" w="80" h="80" bg-color="#ff3a4048" text-color="#ff6fe3a0"/>
<cursor title="cursor horizontal step 2 of 5" param="Steps" horizontal="1" cursor-color="#ffff5050" upper-overlay-color="#60ffffff" x="150" y="130" w="240" h="40" bg-color="#ff2a2f36"/>
<cursor title="cursor vertical, rounded, clamped" param="Level" cursor-thickness="8" cursor-corner-size="3" selector-clamp-to-edges="1" cursor-color="#ff50c8ff" upper-overlay-color="#40ffffff" x="720" y="10" w="60" h="150"/>
<matrixhighlight title="matrix highlight hovered" columns="8" color="#ff606060" hl-color="#ffffc36b" x="10" y="200" w="240" h="60">
  <matrixline title="row0" param="Routing" nb-column="8" mask="0xFF" img-path="cell" x="0" y="0" w="240" h="20"/>
  <matrixline title="row1" param="Routing" nb-column="8" mask="0xF0" img-path="cell" x="0" y="20" w="240" h="20"/>
  <matrixline title="row2" param="Routing" nb-column="8" mask="0x0F" img-path="cell" x="0" y="40" w="240" h="20"/>
</matrixhighlight>
<copyicon title="icon normal" index="1" text="1" default-color="#ffe6e6e6" selected-color="#ff202020" active-color="#ffffffff" default-circle-color="#ff505860" active-circle-color="#ff64a0ff" x="270" y="200" w="40" h="40"/>
<copyicon title="selected" index="2" text="2" default-color="#ffe6e6e6" selected-color="#ff202020" active-color="#ffffffff" default-circle-color="#ff505860" active-circle-color="#ff64a0ff" x="320" y="200" w="40" h="40"/>
<copyicon title="hovered" index="3" text="3" hover="1" hover-color="#ff7fa0c0" default-color="#ffe6e6e6" selected-color="#ff202020" active-color="#ffffffff" default-circle-color="#ff505860" active-circle-color="#ff64a0ff" x="370" y="200" w="40" h="40"/>
<copyicon title="active" index="4" text="4" default-color="#ffe6e6e6" selected-color="#ff202020" active-color="#ffffffff" default-circle-color="#ff505860" active-circle-color="#ff64a0ff" x="420" y="200" w="40" h="40"/>
<copyicon title="blinking" index="5" text="5" default-color="#ffe6e6e6" selected-color="#ff202020" active-color="#ffffffff" default-circle-color="#ff505860" active-circle-color="#ff64a0ff" x="470" y="200" w="40" h="40"/>
<filedroptarget title="file drop target" wildcard="*.wav" fg-color-drag="#ffffc36b" drag-text="Drop the sample" text="Drag a .wav here" text-color="#ffe6e6e6" bg-color="#ff2a2f36" x="530" y="200" w="120" h="40"/>
<filedroptarget title="file drop target, drag over" use-bg-color="1" fg-color-drag="#ff3a6ea5" drag-text="Drop the sample" text="Drag a .wav here" text-color="#ffe6e6e6" bg-color="#ff2a2f36" x="660" y="200" w="120" h="40"/>
<draggable_slot_container title="slots in order 2,0,3,1" param="Order" x="10" y="300" w="360" h="40">
  <multiple_params param="Order"/><multiple_params param="Position0"/><multiple_params param="Position1"/><multiple_params param="Position2"/><multiple_params param="Position3"/>
  <draggable_slot title="slot0" slot-index="0" text="A" bg-color="#ff3a6ea5" text-color="#ffffffff" w="80" h="40" flex-margin-right="10"/>
  <draggable_slot title="slot1" slot-index="1" text="B" bg-color="#ff6fa53a" text-color="#ffffffff" w="80" h="40" flex-margin-right="10"/>
  <draggable_slot title="slot2" slot-index="2" text="C" bg-color="#ffa56f3a" text-color="#ffffffff" w="80" h="40" flex-margin-right="10"/>
  <draggable_slot title="slot3" slot-index="3" text="D" bg-color="#ffa53a6f" text-color="#ffffffff" w="80" h="40" flex-margin-right="10"/>
</draggable_slot_container>
<flex-horizontal title="flex row, grow 1:2" x="400" y="300" w="240" h="40" bg-color="#ff1c1f23">
  <label title="fa" bg-color="#ff3a6ea5" w="40" h="40" flex="1"/><label title="fb" bg-color="#ff6fa53a" w="40" h="40" flex="2"/><label title="fc" bg-color="#ffa56f3a" w="40" h="30"/>
</flex-horizontal>
<modbutton title="mod button" param="Level" text="Sync" bg-color="#ff2a2f36" text-color="#ffe6e6e6" x="10" y="370" w="70" h="30"><multiple_params param="Level"/><multiple_params param="ModAmount"/></modbutton>
<modbutton title="mod button, modulated" param="Level" text="Sync" bg-color="#ff2a2f36" text-color="#ffe6e6e6" mod-color="#ffe88723" x="130" y="370" w="70" h="30"><multiple_params param="Level"/><multiple_params param="ModAmount"/></modbutton>
<confirmationbutton title="confirmation button" param="Steps" text="Erase" info-text="Erase?" bg-color="#ff3a4048" text-color="#ffe6e6e6" x="250" y="370" w="70" h="30"/>
<copyblockcomp title="copy block menu" index="2" nb-blocks="4" block-name="FX" text="Copy" bg-color="#ff3a4048" text-color="#ffe6e6e6" x="370" y="370" w="70" h="30"/>
<partialselector title="partials: 1 selected, 2 active, 3 hovered" nb-partial="4" partial-default-color="#ff2a2f36" partial-hover-color="#ff4a5866" partial-selected-color="#ff3a6ea5" partial-active-color="#ffe88723" x="460" y="370" w="200" h="30">
  <multiple_params param="Steps"/><multiple_params param="Level"/>
  <smartcomponent title="partials: 1 selected, 2 active, 3 hovered_Item_1" text="1" text-color="#ffe6e6e6" x="0" y="0" w="48" h="30"/>
  <smartcomponent title="partials: 1 selected, 2 active, 3 hovered_Item_2" text="2" text-color="#ffe6e6e6" x="50" y="0" w="48" h="30"/>
  <smartcomponent title="partials: 1 selected, 2 active, 3 hovered_Item_3" text="3" text-color="#ffe6e6e6" x="100" y="0" w="48" h="30"/>
  <smartcomponent title="partials: 1 selected, 2 active, 3 hovered_Item_4" text="4" text-color="#ffe6e6e6" x="150" y="0" w="48" h="30"/>
</partialselector>
<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
  <label title="MessagePopup Title" x="0" y="0" w="300" h="30"/><label title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>
  <label title="MessagePopup Message" x="10" y="40" w="280" h="100"/><button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/>
</message-popup>
<flex-vertical title="flex column adapting" adapt-to-children-length="1" x="660" y="300" w="120" h="60" bg-color="#ff1c1f23">
  <label title="va" bg-color="#ff3a6ea5" w="120" h="20"/><label title="vb" bg-color="#ffa53a6f" w="120" h="30"/>
</flex-vertical>
)";

// Adds nothing to BuildFixture; it gives the gallery a test suite of its own. The base class
// supplies the store and the builder, and destroys the widgets before the store they are bound to.
class GeneralWidgetsGalleryTest : public BuildFixture
{
};

TEST_F(GeneralWidgetsGalleryTest, TheGalleryShowsEveryWidgetInEveryState)
{
    // The matrix lines in the description use the image path "cell". Both pictures are written to
    // the fixture's folder before the build, so that they exist when the widgets are created.
    mFolder.Write("cellOn.png", ImageTest::Png(20, 20, juce::Colour(0xff6fe3a0)));
    mFolder.Write("cellOff.png", ImageTest::Png(20, 20, juce::Colour(0xff404850)));
    // Replaces the fixture's order 0, 1, 2, 3 before the build, so the slot container is created
    // with the order its title announces.
    mStore.mParams[kOrder].mData = {2, 0, 3, 1};
    // Fatal on failure, because nearly everything below dereferences widgets found by name without
    // checking for null.
    ASSERT_TRUE(BuildWithStore(kGallery)) << mStoreBuilder->GetLastError();

    // The states: values, a turned spinner, a trail, a hovered grid, icon looks, a drag over.
    for (const float phase : {0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.8f})
        mStore.SetFromHost(kPhase, phase);
    // Steps has five items, a to e, so 0.5 falls on index 0.5 * 4 = 2, the middle one. The
    // horizontal cursor, the confirmation button and the partial selector share this parameter.
    mStore.SetFromHost(kSteps, 0.5f);
    mStore.SetFromHost(kLevel, 1.0f);
    // The detour through 1.0 makes this a real change of value whatever Level held before. On the
    // label's range of 0 to 8 st, 0.25 corresponds to 2 st.
    mStore.SetFromHost(kLevel, 0.25f);
    // The parameter's maximum is 255, so the bit set is passed as a fraction of it. 0xA5 is 1010
    // 0101: the halves picked out by the masks 0xF0 and 0x0F both contain set and clear bits, so
    // each row has cells of both kinds.
    mStore.SetFromHost(kRouting, 0xA5 / 255.0f);
    auto* spinner = dynamic_cast<W::Spinner*>(FindBuilt("spinner turning"));
    // Turned by hand instead of by waiting, which moves it visibly away from the neighbouring
    // spinner that is left as built.
    for (int i = 0; i < 5; ++i)
        spinner->Step();
    auto* row = FindBuilt("row1");
    // The position is relative to the row, which is 240 wide with 8 columns of 30. x = 95
    // therefore falls in column 3, counted from 0 (90 to 119), and y = 10 is half way down its
    // height of 20.
    const auto move = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {95.0f, 10.0f},
                                       juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, row, row, juce::Time(),
                                       {95.0f, 10.0f}, juce::Time(), 1, false);
    // The handlers are called directly, in the order a real pointer would cause: it enters the
    // row, then moves within it. No mouse leave follows, so the highlight stays for the snapshot.
    row->mouseEnter(move);
    row->mouseMove(move);
    // Gives null when no widget has this name or it is not a CopyIcon. The calls below don't check
    // for that, so each name must match a title in the description.
    const auto icon = [&](const char* name) { return dynamic_cast<W::CopyIcon*>(FindBuilt(name)); };
    // The first argument is the icon's index attribute minus one: "icon normal" has index 1 and
    // passes 0, and so on up to "blinking" with index 5 and 4.
    icon("icon normal")->UpdateStatus(0, 0);
    icon("selected")->UpdateStatus(1, 1);
    icon("hovered")->UpdateStatus(2, 2);
    // The hovered look needs the mouse handler in addition to the status. The event made for row1
    // is reused here.
    icon("hovered")->mouseEnter(move);
    icon("active")->UpdateStatus(3, W::CopyIcon::kActiveStatus);
    icon("blinking")->UpdateStatus(4, 1);
    // The icon already has the same status as "selected"; blinking is switched on top of it and
    // then advanced by a fixed number of steps, so the page doesn't depend on elapsed time.
    icon("blinking")->SetBlinking(true);
    for (int i = 0; i < 13; ++i)
        icon("blinking")->BlinkStep();
    // The file name matches the target's wildcard *.wav. Neither a drop nor a drag exit follows,
    // so the widget is still in its drag look when the snapshot is taken.
    dynamic_cast<W::FileDropTarget*>(FindBuilt("file drop target, drag over"))->fileDragEnter({"/x/a.wav"}, 1, 1);
    // Both modulation buttons are bound to ModAmount, but only this one is made assignable and has
    // a mod-color. Setting the parameter to 1.0, its "on" item, therefore leaves the other as the
    // plain example.
    dynamic_cast<W::ModulableButton*>(FindBuilt("mod button, modulated"))->SetAssignable(true);
    mStore.SetFromHost(kModAmount, 1.0f);
    // The popup is part of the build but would lie over the top left 300 x 200 pixels of the page.
    // Hiding it also keeps it out of the caption loop.
    FindBuilt("MessagePopup")->setVisible(false);
    auto* partials = dynamic_cast<W::PartialSelector*>(FindBuilt("partials: 1 selected, 2 active, 3 hovered"));
    // Index 2 is the third item, since the list counts from 0.
    DUI::SmartComponent* third = partials->GetItems()[2].mComponent;
    third->SetForcedHover(true);
    // Forcing the hover marks the item itself; this call tells the selector that the pointer is
    // over it, with the item passed as the source.
    partials->onSmartComponentMouseEnter(third, move);

    juce::Image page(juce::Image::ARGB, 800, 430, true, juce::SoftwareImageType());
    juce::Graphics g(page);
    g.fillAll(juce::Colour(0xff14171a));
    // Kept apart from the page so that the pixel checks below read the widgets alone, without
    // captions or the dark ground. The lowest widgets end at y = 400 and their captions at 412, so
    // 415 rows hold them all.
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 800, 415});
    g.drawImageAt(shot, 0, 0);
    g.setColour(juce::Colour(0xffb0b8c0));
    g.setFont(9.0f);
    // Covers only the root's direct children, so nested parts such as the slots or the matrix rows
    // get no caption of their own.
    for (juce::Component* child : mRoot->getChildren())
    {
        if (!child->isVisible())
            continue;
        const juce::Rectangle<int> b = child->getBounds();
        // The caption starts one pixel below the widget and may run 8 pixels past its width. The
        // final true shortens a longer name with an ellipsis.
        g.drawText(child->getName(), b.getX(), b.getBottom() + 1, b.getWidth() + 8, 11,
                   juce::Justification::centredLeft, true);
    }
    // A failed fatal assertion in this helper leaves only the helper, so the pixel checks still
    // run when the file can't be written.
    UiTest::WriteGalleryPage(page, "gallery-general-widgets.png");
    // A few pixels that tell the states apart.
    EXPECT_TRUE(UiTest::PixelIs(shot, 277, 220, juce::Colour(0xff505860), 2)) << "normal icon circle";
    // The same spot within the icon as in the check above: 7 pixels from its left edge, at half
    // height. It only requires that the default circle colour is gone.
    EXPECT_FALSE(UiTest::PixelIs(shot, 427, 220, juce::Colour(0xff505860), 2)) << "active icon circle";
    // Close to the top edge, 60 pixels into the target and above its centred line of text, so the
    // sample hits the fill. With use-bg-color set, that fill takes the fg-color-drag value.
    EXPECT_TRUE(UiTest::PixelIs(shot, 720, 205, juce::Colour(0xff3a6ea5), 2)) << "drag look";
    // Taken 5 pixels right and 3 down from the button's corner, away from its text, where the
    // mod-color has to show.
    EXPECT_TRUE(UiTest::PixelIs(shot, 135, 373, juce::Colour(0xffe88723), 2)) << "modulated button";
    // The items start at x = 460, 510, 560 and 610. The four samples lie 2 pixels inside each
    // one's top left corner, clear of the digit, and expect the selector's four partial colours in
    // turn.
    EXPECT_TRUE(UiTest::PixelIs(shot, 462, 372, juce::Colour(0xff3a6ea5), 2)) << "selected partial";
    EXPECT_TRUE(UiTest::PixelIs(shot, 512, 372, juce::Colour(0xffe88723), 2)) << "active partial";
    EXPECT_TRUE(UiTest::PixelIs(shot, 562, 372, juce::Colour(0xff4a5866), 2)) << "hovered partial";
    EXPECT_TRUE(UiTest::PixelIs(shot, 612, 372, juce::Colour(0xff2a2f36), 2)) << "normal partial";
}

} // namespace
