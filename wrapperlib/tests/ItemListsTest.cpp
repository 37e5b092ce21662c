/*
 * Checks how lists of choices are read from an XML description: written items, references to named
 * lists, conditions and generated ranges. Most tests build a description as text, read it through
 * the fixture's loader and compare the resulting texts and engine values, or the exact error
 * message when reading must fail. Tests that read several descriptions reset the registries before
 * each one. The last test calls the block lookup directly on a hand-made table.
 */
#include "DescriptionTestSupport.h"

#include <gmock/gmock.h>

using namespace DescriptionTestSupport;
using testing::ElementsAre;

namespace {

// WithList wraps the XML fragments of a test into a full description with one parameter, "Choice",
// and Items gives the list that parameter ended up with. Items follows a pointer without checking
// it, so the tests assert a successful reading first.
class ItemListsTest : public DescriptionTest
{
protected:
    // Named lists under the root, then one internal parameter (not sent to the engine, so values
    // may be left out) whose children are the given items.
    std::string WithList(const std::string& namedLists, const std::string& items,
                         const std::string& paramAttributes = "transmittedtoprocessor=\"0\"")
    {
        // The constant "on" lets a condition refer to a constant by name as well as give a number.
        return Description("", "<param name=\"Choice\" " + paramAttributes + ">" + items + "</param>",
                           "<constants><double name=\"on\" value=\"1\"/></constants>" + namedLists);
    }
    const SItemList& Items() const { return *Param("Choice").mItemList; }
};

TEST_F(ItemListsTest, ItemsSplicesConditionsAndRanges)
{
    // Automatic values follow the final position, not the one in the source list: "Saw" is 0 in
    // Waves but 1 here, after "Off". The item under 0.5 is left out and takes no number, so "Kept"
    // gets 3 and the range continues with 4 and 5.
    ASSERT_EQ(Read(WithList("<item_list name=\"Waves\"><item text=\"Saw\"/><item text=\"Square\"/></item_list>",
                            "<item text=\"Off\"/><item_list name=\"Waves\"/>"
                            "<if constant=\"on\"><item text=\"Kept\"/></if><if constant=\"0.5\"><item text=\"No\"/></if>"
                            "<item from=\"1\" to=\"2\" text=\"Ch\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    EXPECT_THAT(Items().mTexts, ElementsAre("Off", "Saw", "Square", "Kept", "Ch1", "Ch2"));
    EXPECT_THAT(Items().mValues, ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_TRUE(Param("Choice").mDiscrete);
}

TEST_F(ItemListsTest, ExplicitValuesEndTheEnumerationAndALoneReferenceSharesTheList)
{
    ASSERT_EQ(Read(WithList("<item_list name=\"Named\"><item text=\"a\"/><item text=\"b\" processorvalue=\"10\"/>"
                            "<item text=\"c\"/><item text=\"d\" processorvalue=\"3.0\"/><item text=\"e\" "
                            "processorvalue=\"abc\"/></item_list>",
                            "<item_list name=\"Named\"/>")),
              Norvane::MultiThreadLoader::Loaded);
    // An item without a value gets its position, not the previous value plus one: "c" after 10 is
    // 2. "3.0" is accepted as the whole number 3, and "abc" reads as 0. One explicit value is
    // enough to turn mAutomaticValues off.
    EXPECT_THAT(Items().mValues, ElementsAre(0, 10, 2, 3, 0));
    EXPECT_FALSE(Items().mAutomaticValues);
    // A reference that is the parameter's only child makes it point at the named list itself, so
    // no copy is made.
    EXPECT_EQ(&Items(), mLoader->GetPredefinedInfo().mItemLists.at("Named"));
    // "c" has no value although "b" has one. That is only logged here and the reading goes on.
    EXPECT_TRUE(Logged("Node item in Named uses item without specifying the value for the processor\nIf you prefer"));
}

TEST_F(ItemListsTest, GeneratedRanges)
{
    struct Case
    {
        std::string range;
        std::vector<std::string> texts;
        std::string generatedName;
    };
    // With "to" the range steps by one and runs downwards when "to" is below "from"; with "nb" the
    // step is 1 unless given. Fractions of "to" and "nb" are cut off: 3.9 ends at 3, and 2.9 gives
    // two items. The generated name is built from the cut values, shows fractional numbers with
    // six decimals and ends with the text if there is one. A count of 0 still registers an empty
    // list.
    const std::vector<Case> cases = {
        {"from=\"1\" to=\"4\" text=\"Ch\"", {"Ch1", "Ch2", "Ch3", "Ch4"}, "__From1_To4_Ch"},
        {"from=\"4\" to=\"1\"", {"4", "3", "2", "1"}, "__From4_To1"},
        {"from=\"2\" to=\"2\"", {"2"}, "__From2_To2"},
        {"from=\"1\" to=\"3.9\"", {"1", "2", "3"}, "__From1_To3"},
        {"from=\"0.5\" step=\"0.25\" nb=\"4\"", {"0.5", "0.75", "1", "1.25"}, "__From0.500000_Step0.250000_Nb4"},
        {"from=\"0\" step=\"2\" nb=\"2.9\"", {"0", "2"}, "__From0_Step2_Nb2"},
        {"from=\"1000000\" nb=\"1\"", {"1000000"}, "__From1000000_Step1_Nb1"},
        {"from=\"0\" nb=\"0\"", {}, "__From0_Step1_Nb0"},
    };
    for (const Case& c : cases)
    {
        // Each case declares "Choice" again, so it must start from empty registries.
        ResetRegistries();
        ASSERT_EQ(Read(WithList("", "<item " + c.range + "/>")), Norvane::MultiThreadLoader::Loaded) << c.range;
        EXPECT_EQ(Items().mTexts, c.texts) << c.range;
        EXPECT_EQ(mLoader->GetPredefinedInfo().mItemLists.at(c.generatedName), &Items()) << c.range;
    }
}

TEST_F(ItemListsTest, EqualRangesShareOneListAndARegisteredRangeIsAppendedShifted)
{
    ASSERT_EQ(Read(Description("", "<param name=\"A\" transmittedtoprocessor=\"0\"><item from=\"1\" to=\"3\"/></param>"
                                   "<param name=\"B\" transmittedtoprocessor=\"0\"><item from=\"1\" to=\"3\" "
                                   "first-processor-value=\"7\"/></param>"
                                   "<param name=\"C\" transmittedtoprocessor=\"0\"><item text=\"x\"/><item from=\"1\" "
                                   "to=\"3\"/></param>")),
              Norvane::MultiThreadLoader::Loaded);
    // A registers the list for 1 to 3 and B finds it by its range, so both hold the same pointer.
    // The values stay 0, 1, 2 even though B gives 7 as its first value.
    EXPECT_EQ(Param("A").mItemList, Param("B").mItemList);
    EXPECT_THAT(Param("B").mItemList->mValues, ElementsAre(0, 1, 2));
    EXPECT_THAT(Param("C").mItemList->mTexts, ElementsAre("x", "1", "2", "3"));
    // C already has an item, so the registered list is copied in behind it with its values moved
    // up by one: 0, 1, 2 become 1, 2, 3.
    EXPECT_THAT(Param("C").mItemList->mValues, ElementsAre(0, 1, 2, 3));
}

TEST_F(ItemListsTest, Refusals)
{
    const std::string longText(257, 'x');
    struct Case
    {
        std::string named;
        std::string items;
        std::string error;
    };
    // Named lists are read in order and a reference sees only those already complete, so a list
    // can name neither itself nor a later one. Engine values must fit a signed 32-bit integer:
    // 3,000,000,000 is above 2,147,483,647 and gets the same message as 3.5. Range attributes are
    // evaluated as expressions, which is how 1000000*1000000 comes to 1e+12.
    const std::vector<Case> cases = {
        {"<item_list/>", "", "Attribute (name) required not defined"},
        {"<item_list name=\"L\"/><item_list name=\"L\"/>", "", "Duplicated Item List name L"},
        {"<item_list name=\"L\"><item_list name=\"L\"/></item_list>", "", "Item List L not existing"},
        {"<item_list name=\"L\"><item_list name=\"Later\"/></item_list><item_list name=\"Later\"/>", "",
         "Item List Later not existing"},
        {"", "<item_list name=\"Nowhere\"/>", "Item List Nowhere not existing"},
        {"<item_list name=\"L\"><item_list name=\"M\" version=\"1.0.0\"/><item text=\"a\"/></item_list>", "",
         "L: can't have versionned item_list inside another item_list."},
        {"", "<item/>", "Attribute (text) required not defined"},
        {"", "<item text=\"" + longText + "\"/>", "Item too long " + longText},
        {"", "<item text=\"a\" processorvalue=\"3.5\"/>",
         "Choice uses a non int discrete value, the items should be mapped to int values for the processor"},
        {"", "<item text=\"a\" processorvalue=\"3000000000\"/>",
         "Choice uses a non int discrete value, the items should be mapped to int values for the processor"},
        {"<item_list name=\"L\"><item text=\"a\"/></item_list>", "<item text=\"b\" processorvalue=\"4\"/><item_list name=\"L\"/>",
         "Can't use item_list with processor_value attributes when it's not the only node."},
        {"", "<item text=\"z\"/><if><item text=\"a\"/></if>", "if: Attribute (constant) required not defined"},
        {"", "<item text=\"z\"/><if constant=\"2\"><item text=\"a\"/></if>", "<if>: constant must evaluate to 0 or 1."},
        {"", "<item from=\"1\" to=\"2\" nb=\"2\"/>", "Choice: 'to' and 'nb' are mutually exclusive."},
        {"", "<item from=\"1\" to=\"2\" step=\"2\"/>",
         "Choice: 'to' and 'step' can't be used together. Use 'step' and 'nb' instead."},
        {"", "<item from=\"1\"/>", "Choice: 'from' requires 'to' or 'nb'."},
        {"", "<item from=\"1\" nb=\"-1\"/>",
         "Choice: invalid 'nb' value -1, it must give a count between 0 and 4294967295."},
        {"", "<item from=\"1\" to=\"1000000*1000000\"/>", "Choice: value out of range: 1e+12"},
    };
    for (const Case& c : cases)
    {
        ResetRegistries();
        EXPECT_EQ(ReadError(WithList(c.named, c.items)), c.error) << c.named << c.items;
    }
    // Parameters sent to the engine must give every item a value once one has one.
    ResetRegistries();
    // The third argument replaces the attribute that kept the parameter from the engine. The
    // missing value of "b" is then an error, not a log line.
    EXPECT_EQ(ReadError(WithList("", "<item text=\"a\" processorvalue=\"1\"/><item text=\"b\"/>",
                                 "processor_paramname=\"x\"")),
              "Attribute (processorvalue) required not defined");
}

TEST_F(ItemListsTest, BlockListLookups)
{
    ContentLoader::SPredefinedInfo info;
    SItemList list;
    list.mTexts = {"a", "b"};
    // The table stores a pointer, so the list must live as long as the lookups.
    info.mItemLists["Names"] = &list;
    EXPECT_EQ(&ContentLoader::GetBlockItemList(info, "Names", "Osc", 2), &list);
    // The number of items must match what the block expects: the list of 2 is returned for 2 and
    // refused for 3. A missing name has its own message.
    EXPECT_EQ(XmlTestSupport::ThrownMessage([&] { ContentLoader::GetBlockItemList(info, "Names", "Osc", 3); }),
              "item_list Names has 2 values but block Osc expects 3");
    EXPECT_EQ(XmlTestSupport::ThrownMessage([&] { ContentLoader::GetBlockItemList(info, "None", "Osc", 3); }),
              "can't find item_list None for block Osc");
}

} // namespace
