// Every tag of the general widgets and of the lists, viewers and meters in one editor description,
// built again and again by the real builder: each builds its own class, and nothing of a build
// outlives it (heap in use and live parameter controllers stay flat from build to build).

#include "ListsMetersClasses.h"
#include "ListsMetersTestSupport.h"
#include "ui/ImageTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "DeclarativeUI/Flex.h"
#include "Widgets/CopyIcon.h"
#include "Widgets/General/ConfirmationButton.h"
#include "Widgets/General/CopyBlockComponent.h"
#include "Widgets/General/Cursor.h"
#include "Widgets/General/DraggableSlot.h"
#include "Widgets/General/DraggableSlotContainer.h"
#include "Widgets/General/FileDropTarget.h"
#include "Widgets/General/GraduationComponent.h"
#include "Widgets/General/LiveClock.h"
#include "Widgets/General/MatrixHighlight.h"
#include "Widgets/General/MatrixLine.h"
#include "Widgets/General/ModulableButton.h"
#include "Widgets/General/ParamLabel.h"
#include "Widgets/General/PartialSelector.h"
#include "Widgets/Spinner.h"
#include "Widgets/ListsMeters/HighlightOverlay.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <map>
#include <string>
#include <typeindex>

namespace WidgetFamiliesTagTable {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::Flex;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Ids for the store; the markup refers to the same parameters by name, so the numbers are free as
// long as they stay distinct. The enum is unscoped with a fixed type, which lets its values pass
// as plain 32-bit ids without casts.
enum : std::uint32_t
{
    kLevel = 1,
    kSteps,
    kRouting,
    kOrder,
    // The slot container lists its parameters as Order first, then one position per slot, so a
    // third slot would need a further id here and a further child in the markup.
    kPosition0,
    kPosition1,
    kPhase,
    kModAmount,
    kMode,
    kFolder,
    kOn,
    kEdit,
    kHover,
    kRegion,
};

// Each element is named "t_" + its tag; the description's order puts the overlay before the tip
// container and the shared popup after the widgets that look it up.
const std::string kAllTags = R"(
<highlight_overlay title="Highlight Overlay" x="0" y="0" w="800" h="600"/>
<flex-horizontal title="t_flex-horizontal" x="0" y="0" w="100" h="20"><label title="fh" w="10" h="10"/></flex-horizontal>
<flex-vertical title="t_flex-vertical" x="0" y="0" w="20" h="100"><label title="fv" w="10" h="10"/></flex-vertical>
<graduation title="t_graduation" x="0" y="0" w="20" h="100" graduation-step="0.25"/>
<param-label title="t_param-label" param="Level" min-val="0" max-val="8" unit="st" x="0" y="0" w="40" h="20"/>
<spinner title="t_spinner" period="1" text="*" x="0" y="0" w="20" h="20"/>
<liveclock title="t_liveclock" param="Phase" x="0" y="0" w="40" h="40"/>
<cursor title="t_cursor" param="Steps" horizontal="1" x="0" y="0" w="100" h="20"/>
<matrixhighlight title="t_matrixhighlight" columns="8" x="0" y="0" w="160" h="40">
  <matrixline title="t_matrixline" param="Routing" nb-column="8" mask="0xFF" x="0" y="0" w="160" h="20"/>
</matrixhighlight>
<copyicon title="t_copyicon" index="1" x="0" y="0" w="20" h="20"/>
<filedroptarget title="t_filedroptarget" wildcard="*.wav" x="0" y="0" w="100" h="40"/>
<draggable_slot_container title="t_draggable_slot_container" param="Order" nb-slots="2" x="0" y="0" w="100" h="20">
  <multiple_params param="Order"/><multiple_params param="Position0"/><multiple_params param="Position1"/>
  <draggable_slot title="t_draggable_slot" slot-index="0" w="50" h="20"/>
  <draggable_slot title="slot_b" slot-index="1" w="50" h="20"/>
</draggable_slot_container>
<modbutton title="t_modbutton" param="Level" x="0" y="0" w="20" h="20"><multiple_params param="Level"/><multiple_params param="ModAmount"/></modbutton>
<confirmationbutton title="t_confirmationbutton" param="Level" info-text="Sure?" x="0" y="0" w="20" h="20"/>
<copyblockcomp title="t_copyblockcomp" index="1" nb-blocks="4" block-name="FX" x="0" y="0" w="20" h="20"/>
<partialselector title="t_partialselector" nb-partial="2" partial-active-color="ff404040" x="0" y="0" w="40" h="20">
  <multiple_params param="Steps"/><multiple_params param="Level"/><multiple_params param="Phase"/>
  <smartcomponent title="t_partialselector_Item_1" x="0" y="0" w="20" h="20"/>
  <smartcomponent title="t_partialselector_Item_2" x="20" y="0" w="20" h="20"/>
</partialselector>
<softvumeter title="t_softvumeter" param="Level" vu-mapping="param" x="10" y="10" w="20" h="150" release-time="0">
  <optionalcolor color="ffe0e000" threshold="0.6"/></softvumeter>
<imagevumeter title="t_imagevumeter" param="Level" vu-mapping="param" x="0" y="0" w="150" h="16" horizontal="1" fg-image="bar.png"/>
<vumeter title="t_vumeter" param="Level" use-param-mapping="1" x="0" y="0" w="20" h="150"/>
<vumeterclip title="t_vumeterclip" x="0" y="0" w="20" h="20"><multiple_params title="Peak" param="Level"/><multiple_params title="Reset Mode" param="Mode"/></vumeterclip>
<vumeterpeak title="t_vumeterpeak" param="Mode" x="0" y="0" w="80" h="20"><multiple_params param="Level"/></vumeterpeak>
<paramtext title="t_paramtext" param="Level" x="0" y="0" w="120" h="20"/>
<webbrowser title="t_webbrowser" x="0" y="0" w="180" h="60"/>
<sclist title="t_sclist" x="0" y="0" w="150" h="40"><smartcomponent title="t_sclist_Item_1" y="0" w="150" h="20"/></sclist>
<zoomablecomponent title="t_zoomablecomponent" attached_comp="Zoomed" x="0" y="0" w="300" h="150">
  <smartcomponent title="Zoomed" x="0" y="0" w="300" h="600" check-bounds="0"/>
  <zoomableheader title="t_zoomableheader" fixed-edge="top" x="0" y="0" w="300" h="20"/>
</zoomablecomponent>
<logger_output title="t_logger_output" x="0" y="0" w="450" h="150"/>
<file_navigator title="t_file_navigator" param="Folder" x="0" y="0" w="150" h="20"/>
<dynalist title="t_dynalist" template-comp="Row" initial-nb-elem="3" x="0" y="0" w="100" h="100">
  <signals><connect src="Row" signal="MouseDownVoid" dest="RowLabel" slot="CloseComponentVoid"/></signals>
  <button title="Row" x="0" y="0" w="30" h="20"><smartcomponent title="RowLabel" x="2" y="2" w="20" h="10"/></button>
</dynalist>
<highlightcontainer title="t_highlightcontainer" highlight-method="border" comp="Target" x="0" y="0" w="100" h="60">
  <multiple_params title="highlight-on" param="On"/><multiple_params title="highlight-edit" param="Edit"/>
  <multiple_params title="highlight-hover" param="Hover"/><multiple_params title="highlighted-region" param="Region"/>
  <smartcomponent title="Target" x="30" y="10" w="40" h="40"/>
</highlightcontainer>
<highlightmenu title="t_highlightmenu" button="t_webbrowser" x="0" y="0" w="40" h="20">
  <multiple_params title="highlight-on" param="On"/><multiple_params title="highlight-edit" param="Edit"/>
  <multiple_params title="highlight-hover" param="Hover"/></highlightmenu>
<autoscroll-label title="Toolbar_bottom_Description" x="10" y="575" w="500" h="20"/>
)";

// The general widgets' classes; the lists and meters add theirs.
const std::map<std::string, std::type_index> kGeneralClasses = {
    {"flex-horizontal", typeid(Flex)},
    {"flex-vertical", typeid(Flex)},
    {"graduation", typeid(GraduationComponent)},
    {"param-label", typeid(ParamLabel)},
    {"spinner", typeid(Spinner)},
    {"liveclock", typeid(LiveClock)},
    {"cursor", typeid(Cursor)},
    {"matrixhighlight", typeid(MatrixHighlight)},
    {"matrixline", typeid(MatrixLine)},
    {"copyicon", typeid(CopyIcon)},
    {"filedroptarget", typeid(FileDropTarget)},
    {"draggable_slot_container", typeid(DraggableSlotContainer)},
    {"draggable_slot", typeid(DraggableSlot)},
    {"modbutton", typeid(ModulableButton)},
    {"confirmationbutton", typeid(ConfirmationButton)},
    {"copyblockcomp", typeid(CopyBlockComponent)},
    {"partialselector", typeid(PartialSelector)},
};

// Fills the store with every parameter that the description above names, and the image folder with
// the one picture it uses, before the first build. A tag added there with a new parameter or image
// needs its entry here too, and its class in one of the two tables.
class WidgetFamiliesTagTableTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    WidgetFamiliesTagTableTest()
    {
        AddParam(kLevel, "Level", 0.25f);
        // Five names spread over the normalised range put 0.5 on index 2, the middle one.
        AddParam(kSteps, "Steps", 0.5f, {"a", "b", "c", "d", "e"});
        // 5/255 under the maximum of 255 set on the next line stands for the value 5, which fits
        // the 8 columns and the 0xFF mask of the matrix line.
        AddParam(kRouting, "Routing", 5.0f / 255.0f);
        mStore.mParams[kRouting].mMax = 255.0f;
        AddParam(kOrder, "Order", 0.0f);
        // Two bytes for two slots: the size and the data set below must agree with each other and
        // with nb-slots in the markup. The content {0, 1} keeps the slots in their original order.
        mStore.mParams[kOrder].mDataSize = 2;
        mStore.mParams[kOrder].mData = {0, 1};
        AddParam(kPosition0, "Position0", 0.0f, {"1", "2"});
        AddParam(kPosition1, "Position1", 0.0f, {"1", "2"});
        AddParam(kPhase, "Phase", 0.3f);
        AddParam(kModAmount, "ModAmount", 0.0f, {"off", "on"});
        // With four names, 2/3 is index 2.
        AddParam(kMode, "Mode", 2.0f / 3.0f, {"0", "1", "2", "3"});
        AddParam(kFolder, "Folder", 0.0f);
        mStore.mParams[kFolder].mDataSize = 256;
        AddParam(kOn, "On", 0.0f);
        AddParam(kEdit, "Edit", 0.0f);
        AddParam(kHover, "Hover", 0.0f);
        AddRegionParam(kRegion, "Region", 0.0f, 0.0f);
        // Drawn at the size of the image meter in the markup, 150 by 16, and written under the
        // name its fg-image gives.
        mFolder.Write("bar.png", ImageTest::Png(150, 16));
    }

    // Bytes in blocks currently allocated, as the C library counts them. Memory already freed but
    // still held by the allocator is left out, which the size of the process would not show. The
    // figure covers the whole process, so it means something as a difference between two moments,
    // not by itself.
    static std::size_t HeapInUse() { return mallinfo2().uordblks; }
};

// Each round builds the whole description again with the same builder, checks the class behind
// every tag, then notes the live controllers and the heap. Anything that a replaced tree left
// behind adds up from round to round, so a leak too small to notice once becomes visible over the
// run.
TEST_F(WidgetFamiliesTagTableTest, EveryTagBuildsItsClassTenTimesOverWithoutKeepingAnything)
{
    std::vector<std::size_t> heap;
    std::vector<std::size_t> controllers;
    // The heap check below starts from the third build, so at least three rounds are needed, and
    // the further ones give a leak time to grow.
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        // Fatal on failure: without a tree the lookups that follow would all fail and the
        // measurements would mean nothing.
        ASSERT_TRUE(Build(kAllTags + UiTest::kMessagePopupDescription, R"(<messagemanager show-description="2"/>)")) << LastError();
        std::map<std::string, std::type_index> classes = kGeneralClasses;
        // The two ends of the range come from two calls, so the function has to return a reference
        // to one lasting map. A tag present in both tables keeps its general class, because insert
        // does not replace an existing key.
        classes.insert(ListsMetersTest::ListsMetersTagClasses().begin(), ListsMetersTest::ListsMetersTagClasses().end());
        for (const auto& [tag, type] : classes)
        {
            // The title is derived from the tag, so an entry in a class table without a matching
            // "t_" element in the description fails at the next check.
            SmartComponent* component = Find("t_" + tag);
            // Must come before the class check and be fatal, since typeid on a dereferenced null
            // pointer throws.
            ASSERT_NE(component, nullptr) << tag;
            // Compares the object's exact dynamic type: a class derived from the expected one
            // fails as well. Both flex tags expect the same class.
            EXPECT_EQ(std::type_index(typeid(*component)), type) << tag;
        }
        // Looked up apart from the loop, because its title does not follow the "t_" pattern.
        EXPECT_NE(Find<HighlightOverlay>("Highlight Overlay"), nullptr);
        // Both figures are taken while the round's tree and the local class map are still alive,
        // so all the rounds are measured in the same state.
        controllers.push_back(mStore.mLive.size());
        heap.push_back(HeapInUse());
    }
    // The tree of the last build holds as many controllers as the first one did.
    EXPECT_EQ(controllers.front(), controllers.back());
    // The first builds fill the process's caches (fonts, images, named colours); after them the
    // heap grows by a few hundred bytes a build (the store's write log), while one widget kept
    // (a dynamic list of three rows) adds about 60 kB a build; the margin leaves room for other
    // threads of the test program.
    const std::size_t settled = heap[2];
    const std::size_t last = heap.back();
    // The sizes are unsigned, so a heap that shrank is counted as 0 growth instead of wrapping to
    // a huge number. The 64 kB are for the seven builds after the third together, about 9 kB each;
    // a dynamic list kept by each of them would add some 420 kB.
    EXPECT_LT(last > settled ? last - settled : 0, 64u * 1024u)
        << "heap in use after build 3: " << settled << ", after build 10: " << last;
}

} // namespace WidgetFamiliesTagTable
