/*
 * Builds one description with an element for each tag of a widget family and checks by runtime
 * type that every titled element of the table became the expected class. The table and the
 * description are tied together by the title text: a row finds its widget through the title
 * attribute, so both have to change together. The fixture prepares the store before the test body
 * builds anything. After ten builds the same widgets are asked for their values, which shows that
 * the parameters named in the description reached them, and one host write shows that they follow
 * later changes.
 */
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

#include "GeneralWidgetsBuildFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

namespace {

using namespace GeneralWidgetsTest;
namespace W = Norvane::JuceNorvaneLib::Widgets;

// One row of the class table. A std::type_index is used because, unlike std::type_info, it can be
// copied, so rows can live in a vector and be compared with ==.
struct TagCase
{
    // Has to equal a title attribute in kAllTags, since the lookup goes by title and not by tag.
    // For the rows of the table the two texts are the same.
    const char* title;
    // The exact class expected. A class derived from it has another type_index and would not
    // match.
    std::type_index type;
};

// Every tag of the family in one description, each element named after its tag.
const std::string kAllTags =
    R"(<flex-horizontal title="flex-horizontal" x="0" y="0" w="100" h="20"><label title="fh-a" w="10" h="10"/></flex-horizontal>)"
    R"(<flex-vertical title="flex-vertical" x="0" y="0" w="20" h="100"><label title="fv-a" w="10" h="10"/></flex-vertical>)"
    R"(<graduation title="graduation" x="0" y="0" w="20" h="100" graduation-step="0.25"/>)"
    R"(<param-label title="param-label" param="Level" min-val="0" max-val="8" unit="st" x="0" y="0" w="40" h="20"/>)"
    R"(<spinner title="spinner" period="1" text="*" x="0" y="0" w="20" h="20"/>)"
    R"(<liveclock title="liveclock" param="Phase" x="0" y="0" w="40" h="40"/>)"
    R"(<cursor title="cursor" param="Steps" horizontal="1" x="0" y="0" w="100" h="20"/>)"
    R"(<matrixhighlight title="matrixhighlight" columns="8" x="0" y="0" w="160" h="40">)"
    R"(<matrixline title="matrixline" param="Routing" nb-column="8" mask="0xFF" x="0" y="0" w="160" h="20"/>)"
    R"(</matrixhighlight>)"
    R"(<copyicon title="copyicon" index="1" x="0" y="0" w="20" h="20"/>)"
    R"(<filedroptarget title="filedroptarget" wildcard="*.wav" x="0" y="0" w="100" h="40"/>)"
    R"(<draggable_slot_container title="draggable_slot_container" param="Order" nb-slots="2" x="0" y="0" w="100" h="20">)"
    R"(<draggable_slot title="draggable_slot" slot-index="0" w="50" h="20"/>)"
    R"(<draggable_slot title="draggable_slot_b" slot-index="1" w="50" h="20"/>)"
    R"(</draggable_slot_container>)"
    R"(<modbutton title="modbutton" param="Level" x="0" y="0" w="20" h="20">)"
    R"(<multiple_params param="Level"/><multiple_params param="ModAmount"/></modbutton>)"
    R"(<confirmationbutton title="confirmationbutton" param="Level" info-text="Sure?" x="0" y="0" w="20" h="20"/>)"
    R"(<copyblockcomp title="copyblockcomp" index="1" nb-blocks="4" block-name="FX" x="0" y="0" w="20" h="20"/>)"
    R"(<partialselector title="partialselector" nb-partial="2" x="0" y="0" w="40" h="20">)"
    R"(<multiple_params param="Steps"/><multiple_params param="Level"/><multiple_params param="Phase"/>)"
    R"(<smartcomponent title="partialselector_Item_1" x="0" y="0" w="20" h="20"/>)"
    R"(<smartcomponent title="partialselector_Item_2" x="20" y="0" w="20" h="20"/></partialselector>)"
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>)"
    R"(<label title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>)"
    R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="100"/>)"
    R"(<button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/></message-popup>)";

// Adds the block data of the order parameter to what the build fixture already offers.
class GeneralWidgetsTagTableTest : public BuildFixture
{
protected:
    // Two entries, 0 and 1, go with nb-slots="2" and the slot indexes 0 and 1 in kAllTags. This
    // runs in the constructor so the data is in the store before the first build.
    GeneralWidgetsTagTableTest() { mStore.mParams[kOrder].mDataSize = 2; mStore.mParams[kOrder].mData = {0, 1}; }
};

// Each tag of the family builds its own class through the real builder, build after build.
TEST_F(GeneralWidgetsTagTableTest, EveryTagCreatesItsClass)
{
    // Both flex tags expect the same class, so this table does not tell the two directions apart.
    // The second slot, the items of the partial selector and the popup are built too but have no
    // row here.
    const std::vector<TagCase> cases{
        {"flex-horizontal", typeid(Norvane::JuceNorvaneLib::DeclarativeUI::Flex)},
        {"flex-vertical", typeid(Norvane::JuceNorvaneLib::DeclarativeUI::Flex)},
        {"graduation", typeid(W::GraduationComponent)},
        {"param-label", typeid(W::ParamLabel)},
        {"spinner", typeid(W::Spinner)},
        {"liveclock", typeid(W::LiveClock)},
        {"cursor", typeid(W::Cursor)},
        {"matrixhighlight", typeid(W::MatrixHighlight)},
        {"matrixline", typeid(W::MatrixLine)},
        {"copyicon", typeid(W::CopyIcon)},
        {"filedroptarget", typeid(W::FileDropTarget)},
        {"draggable_slot_container", typeid(W::DraggableSlotContainer)},
        {"draggable_slot", typeid(W::DraggableSlot)},
        {"modbutton", typeid(W::ModulableButton)},
        {"confirmationbutton", typeid(W::ConfirmationButton)},
        {"copyblockcomp", typeid(W::CopyBlockComponent)},
        {"partialselector", typeid(W::PartialSelector)},
    };
    // Repeating the build on one fixture also covers a build that follows an earlier one, not just
    // the first.
    for (int build = 0; build < 10; ++build)
    {
        // A failed build ends the test here, with the builder's own error text, as the lookups
        // below need a finished tree.
        ASSERT_TRUE(BuildWithStore(kAllTags)) << mStoreBuilder->GetLastError();
        for (const TagCase& c : cases)
        {
            auto* component = FindBuilt(c.title);
            // This must stop the test on null: typeid applied to a dereferenced null pointer
            // throws std::bad_typeid.
            ASSERT_NE(component, nullptr) << c.title;
            // typeid of the dereferenced pointer gives the class of the object itself, not the
            // static type that FindBuilt returns.
            EXPECT_EQ(std::type_index(typeid(*component)), c.type) << c.title;
        }
    }
    // The bound widgets show their parameters once built.
    EXPECT_EQ(FindBuilt("param-label")->GetText(), "2 st");
    // The clock has no angle right after the build. The host write of 0.5 to its parameter below
    // gives it exactly one.
    EXPECT_EQ(dynamic_cast<W::LiveClock*>(FindBuilt("liveclock"))->GetAngles().size(), 0u);
    mStore.SetFromHost(kPhase, 0.5f);
    EXPECT_EQ(dynamic_cast<W::LiveClock*>(FindBuilt("liveclock"))->GetAngles().size(), 1u);
    // 5 is binary 101, so the first and third of the eight columns are on; both lie inside the
    // mask 0xFF.
    EXPECT_EQ(dynamic_cast<W::MatrixLine*>(FindBuilt("matrixline"))->GetBits(), 5u);
    EXPECT_FLOAT_EQ(dynamic_cast<W::Cursor*>(FindBuilt("cursor"))->GetValue(), 0.5f);
}

} // namespace
