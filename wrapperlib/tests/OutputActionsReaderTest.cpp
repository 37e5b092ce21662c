/*
 * Runs small XML fragments of output actions through ControllerDefinitions::LoadFile and checks
 * either the filled ControllerDefinition or the text of the CException that stopped the load.
 * Options() supplies the name and parameter lookups a plug-in would otherwise give, and the
 * fixture wraps each fragment in a one-controller file before loading it, so a test states only
 * the action elements. The first two tests inspect accepted actions as they are filed under
 * parameters, controls, init and close. The last one walks a table of refused fragments, each in a
 * fixture of its own, and looks for the expected wording in the message.
 */
#include "MidiOut/ControllerDefinitions.h"

#include "CException.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using Norvane::CException;
using Norvane::WrapperLib::ControllerDefinition;
using Norvane::WrapperLib::ControllerDefinitions;
using Norvane::WrapperLib::ControllerParamInfo;
using Norvane::WrapperLib::ControllersFileOptions;
using Norvane::WrapperLib::MidiMessageType;
using Norvane::WrapperLib::OutputAction;

namespace {

// This id gets a default ControllerParamInfo from Options(), unlike the two discrete ones below,
// so it suits cases where the number of values must not matter.
constexpr std::uint32_t kCutoff = 10;
constexpr std::uint32_t kMode = 12;   // discrete, three named values
constexpr std::uint32_t kSwitch = 13; // discrete, two values without names

// The ids and value counts returned here are what the expectations below are worked out from, so
// changing one means going through both the accepted and the refused fragments.
ControllersFileOptions Options()
{
    ControllersFileOptions options;
    // An unknown name gives 0xFFFFFFFF instead of throwing. The fragment with param "Volume" takes
    // this path, and the loader turns it into "K: bad parameter name: Volume".
    options.mNameToId = [](const std::string& name) {
        static const std::map<std::string, std::uint32_t> ids = {
            {"Cutoff", kCutoff}, {"Mode", kMode}, {"Switch", kSwitch}};
        const auto it = ids.find(name);
        return it == ids.end() ? 0xFFFFFFFFu : it->second;
    };
    // Mode has three values and three names, Switch two values and no names. The difference lets
    // Switch accept a list of two items yet be refused for senddiscreteval, which needs named
    // values.
    options.mParamInfo = [](std::uint32_t id) -> std::optional<ControllerParamInfo> {
        if (id == kMode)
            return ControllerParamInfo{true, 3, 3};
        if (id == kSwitch)
            return ControllerParamInfo{true, 2, 0};
        // The optional is filled even for an id that is not in the map, so no test here covers a
        // parameter without info.
        return ControllerParamInfo{};
    };
    return options;
}

// Loads one controller "K" with the given action elements.
class ActionsFixture
{
public:
    // Throws whatever LoadFile throws, which Error() relies on. The definition is returned by
    // value because the ControllerDefinitions it was found in ends with this call.
    ControllerDefinition Load(const std::string& actions)
    {
        // The controller name "K" is also the prefix of most expected error texts, so renaming it
        // here breaks the table in the last test.
        const std::string path = mFolder.Write(
            "c.xml", "<rootnode><defaultcontroller name=\"K\"/><controller name=\"K\" midiname=\"M\">" + actions +
                         "</controller></rootnode>");
        ControllerDefinitions definitions;
        definitions.LoadFile(path, Options());
        return definitions.FindController("K");
    }
    // Turns the outcome of Load() into a string the table can compare. A fragment that loads gives
    // "loaded", which contains none of the expected texts, so wrongly accepted input fails the
    // test. Only CException is caught; another exception type goes on to the test framework.
    std::string Error(const std::string& actions)
    {
        try
        {
            Load(actions);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return "loaded";
    }

private:
    TestSupport::TempFolder mFolder;
};

} // namespace

TEST(OutputActionsReader, ReadsEveryKindOfAction)
{
    ActionsFixture fixture;
    // One fragment holds all the forms together, so it also shows that they do not disturb each
    // other: single action elements, actions groups with param, control, init and on_close
    // children, and two flags elements.
    const ControllerDefinition d = fixture.Load(R"(
<action type="set_led" version="2" param="Cutoff" itemid="5" onvalue="0x7F" async="1" onlyfromcc="1"/>
<action type="connect" version="3" init="1" param="Cutoff" itemid="1" subcommandid="0x10"/>
<action type="connect" version="3" on_close="1" itemid="0"/>
<actions type="set_led" version="2a">
  <param param="Switch"><item itemid="3"/><item all_items_off="1"/></param>
  <control control="64 + 10" itemid="9" transmitfromother="0"/>
  <init itemid="4"/>
  <on_close itemid="4"/>
</actions>
<actions type="set_property" version="3" index="7" subcommandid="2">
  <param param="Mode" index="9"><multiple_item itemid="1"/><multiple_item itemid="2"/></param>
</actions>
<flags display_values="1" lock_in_category="1"/>
<flags display_values="0" singleinstance_link="true"/>)");

    // Parameter actions are keyed by parameter id; at() throws if the action was not filed, which
    // ends the test there.
    const OutputAction& led = d.mParamActions.at(kCutoff);
    EXPECT_EQ(led.mType, MidiMessageType::SetLed);
    EXPECT_EQ(led.mVersion, 2u);
    // The id is compared as a signed number because -1 marks an action without a parameter, as the
    // init and control actions below show.
    EXPECT_EQ(led.mParamId, 10);
    EXPECT_EQ(led.mItemId, 5);
    // 0x7F is read as hexadecimal and gives 127, the highest value onvalue may have; 128 is
    // refused in the last test.
    EXPECT_EQ(led.mOnValue, 127);
    EXPECT_TRUE(led.mAsync);
    // onlyfromcc="1" leaves the CC source on and switches the other source off, which is why the
    // two flags are checked as a pair.
    EXPECT_TRUE(led.mTransmitFromCC);
    EXPECT_FALSE(led.mTransmitFromOther);
    EXPECT_EQ(led.mIndex, 0) << "an action element keeps index 0";

    // One init action comes from the connect element with init="1", the other from the init child
    // of the first group, and they keep document order. The close actions are gathered the same
    // way.
    ASSERT_EQ(d.mInitActions.size(), 2u);
    // The connect element also names Cutoff, which the set_led action already holds. If it were
    // filed under the parameter as well, the load would fail because Cutoff was assigned twice.
    EXPECT_EQ(d.mInitActions[0].mParamId, -1) << "init wins over param, whose name is not looked up";
    EXPECT_EQ(d.mInitActions[0].mSubCommandId, 0x10);
    EXPECT_EQ(d.mInitActions[1].mItemId, 4);
    ASSERT_EQ(d.mCloseActions.size(), 2u);
    // An itemid attribute of 0 is accepted on this connect action, whereas an item child with
    // itemid="0" is refused for set_led in the last test.
    EXPECT_EQ(d.mCloseActions[0].mItemId, 0);

    const OutputAction& property = d.mParamActions.at(kMode);
    EXPECT_EQ(property.mType, MidiMessageType::SetProperty);
    EXPECT_EQ(property.mIndex, 9) << "the child's own index wins over the group's";
    // Two multiple_item children are accepted although Mode has three values. The rule that the
    // number of items equals the number of values applies to item children, where one item for
    // Mode is refused.
    EXPECT_TRUE(property.mUseMultipleItems);
    EXPECT_EQ(property.mItems, (std::vector<std::int32_t>{1, 2}));

    const OutputAction& group = d.mParamActions.at(kSwitch);
    // The version "2a" gives 2, while "x", with no leading digit, is refused as a bad version.
    EXPECT_EQ(group.mVersion, 2u) << "leading digits of the version";
    EXPECT_EQ(group.mIndex, 255) << "an actions element without index";
    // all_items_off="1" is stored as item 0, so the list is {3, 0}. Its two entries match the two
    // values of Switch, the first item belonging to the first value.
    EXPECT_EQ(group.mItems, (std::vector<std::int32_t>{3, 0}));

    // The control attribute is an expression: "64 + 10" is added up, and the action is filed under
    // 74.
    const OutputAction& control = d.mControlActions.at(74);
    EXPECT_EQ(control.mCC, 74);
    EXPECT_EQ(control.mParamId, -1);
    EXPECT_TRUE(control.mOnlyIfChanged);
    EXPECT_FALSE(control.mTransmitFromOther);

    // The first element sets display_values and lock_in_category, the second clears display_values
    // and adds singleinstance_link. Two bits remain, 8 + 512 = 520, so flags elements add up
    // rather than replace each other.
    EXPECT_EQ(d.mFlags, (1u << 3) | (1u << 9)) << "a later flags element clears a bit";
}

TEST(OutputActionsReader, RpnWithoutVersionAndHexValues)
{
    ActionsFixture fixture;
    const ControllerDefinition d = fixture.Load(R"(
<action type="rpn" param="Cutoff" itemid="300"/>
<action type="set_led_color_string" version="3" param="Switch" itemid="5">
  <value string="0xFF0000"/><value string="red"/>
</action>
<action type="set_value" version="1" param="Mode" senddiscreteval="1"><item itemid="1"/><item itemid="0x2"/><item itemid="3"/></action>
<action type="set_led" version="2" init="1" itemid="0x13"/>)");
    // The rpn action has no version attribute and gets 1. The same omission on a set_led action is
    // an error in the last test.
    EXPECT_EQ(d.mParamActions.at(kCutoff).mVersion, 1u);
    // A set_led action is refused from itemid 128 on, so 300 shows that the limit depends on the
    // message type.
    EXPECT_EQ(d.mParamActions.at(kCutoff).mItemId, 300) << "RPN numbers have fourteen bits";
    // "0xFF0000" becomes the three bytes FF 00 00, while "red" stays plain text. The explicit
    // length 3 is needed because a string built from the literal alone would end at the first zero
    // byte.
    EXPECT_EQ(d.mParamActions.at(kSwitch).mValues, (std::vector<std::string>{std::string("\xFF\x00\x00", 3), "red"}));
    // The count is taken from the parameter info of Mode, not from the XML, which only switches
    // senddiscreteval on.
    EXPECT_EQ(d.mParamActions.at(kMode).mDiscreteValueCount, 3);
    EXPECT_EQ(d.mParamActions.at(kMode).mItems, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(d.mInitActions.size(), 1u);
    // 0x13 is 19. A parser that stopped at the "x" would give 0, which is a valid itemid attribute
    // and so would pass unnoticed.
    EXPECT_EQ(d.mInitActions[0].mItemId, 0x13) << "hexadecimal item ids are whole numbers, not item 0";
}

TEST(OutputActionsReader, RefusesMalformedActionsWithTheirTexts)
{
    struct Case
    {
        const char* mXml;
        // A part of the message is enough, since it is searched for and not compared as a whole.
        // Quotes and spaces still have to match exactly, including the leading blanks of the
        // two-line texts.
        std::string mExpected;
    };
    // Each fragment breaks one rule and is otherwise acceptable, so that the intended check is the
    // one that answers. For example, one item for Mode gives "nb items (1)" against "(3)", from
    // the three values in Options(). Neighbouring rows mark limits: onvalue 128 and -1 both fall
    // outside 0 to 127, and itemid 16384 is one above the fourteen-bit maximum 16383.
    const std::vector<Case> cases = {
        {R"(<action type="blink" version="1" param="Cutoff"/>)", "K: Unknown midi message type 'blink'"},
        {R"(<action version="1" param="Cutoff"/>)", "Attribute (type) required not defined"},
        {R"(<action type="set_led" param="Cutoff" itemid="1"/>)", "Attribute (version) required not defined"},
        {R"(<action type="set_led" version="x" param="Cutoff" itemid="1"/>)", "K: Bad version for action node: 'x'"},
        {R"(<action type="set_led" version="-1" param="Cutoff" itemid="1"/>)",
         "K: Bad version for action node: '-1'. Max version is 3"},
        {R"(<action type="set_led" version="3" param="Cutoff" itemid="1"/>)",
         "K: Action 'set_led' not supported by protocol version 3"},
        {R"(<action type="set_led" version="1" param="Volume" itemid="1"/>)", "K: bad parameter name: Volume"},
        {R"(<action type="set_led" version="1" itemid="1"/>)",
         "  K: single action node requires \"init\" \"on_close\" or \"param\" attribute.\n  Did you mean \"actions\""},
        {R"(<actions type="set_led" version="1" init="1"/>)",
         "  K: actions node can't have \"init\" \"on_close\" or \"param\" attribute (must be child nodes)."},
        {R"(<action type="lcd" version="2" init="1"/>)", "K: lcd or soft_connect action can't be done at init."},
        {R"(<actions type="soft_connect" version="3"><init/></actions>)",
         "K: lcd, display_value or soft_connect action can't be done at init."},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1"/><action type="set_led" version="1" param="Cutoff" itemid="2"/>)",
         "K: param Cutoff has been assigned twice."},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1"/><actions type="set_led" version="1"><param param="Cutoff" itemid="2"/></actions>)",
         "K: paramid 10 have been assigned two times."},
        {R"(<actions type="set_led" version="1"><control control="7" itemid="1"/><control control="7" itemid="2"/></actions>)",
         "K: cc 7 has been assigned twice."},
        {R"(<actions type="set_led" version="1"><control itemid="1"/></actions>)",
         "Attribute (control) required not defined"},
        {R"(<action type="lcd" version="2" param="Cutoff" onvalue="1"/>)", "K: lcd: can't have 'onvalue' attribute."},
        {R"(<action type="soft_connect" version="3" param="Cutoff" senddiscreteval="1"/>)",
         "K: soft_connect: can't have 'onvalue' attribute."},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1" onvalue="v"/>)", "K: Bad onvalue: v"},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1" onvalue="128"/>)",
         "K: onvalue must be between 0 and 127."},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1" onvalue="-1"/>)",
         "K: onvalue must be between 0 and 127."},
        {R"(<action type="set_led" version="1" param="Mode" itemid="1" onvalue="1" senddiscreteval="1"/>)",
         "K: can't have both 'onvalue' and 'senddiscreteval'."},
        {R"(<action type="set_led" version="1" init="1" itemid="1" senddiscreteval="1"/>)",
         "K: 'senddiscreteval' needs a param."},
        {R"(<action type="set_led" version="1" param="Switch" itemid="1" senddiscreteval="1"/>)",
         "K: 'senddiscreteval' needs a param with named values"},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1" onlyfromcc="1" transmitfromrpn="1"/>)",
         "K: onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother."},
        {R"(<action type="send_current_values" init="1" itemid="1"/>)",
         "K: send_current_values action can't have an itemid attribute or a list of items.'"},
        {R"(<actions type="set_led" version="1"><param param="Cutoff" itemid="1"><item itemid="2"/></param></actions>)",
         "K: action on param Cutoff: can't have an itemid attribute and a list of items'"},
        {R"(<action type="set_led" version="1" init="1" itemid="1"><item itemid="2"/></action>)",
         "K: action on init : can't have an itemid attribute and a list of items'"},
        {R"(<actions type="set_led" version="1"><param param="Cutoff"/></actions>)",
         "K: action on param Cutoff: must have either an itemid attribute or a list of items'"},
        {R"(<action type="set_led" version="1" init="1"/>)",
         "K: action on init : must have either an itemid attribute or a list of items'"},
        {R"(<action type="set_led" version="1" init="1" itemid="abc"/>)", "K: Bad itemid: abc"},
        {R"(<action type="set_led" version="1" init="1"><item itemid="x"/></action>)", "K: Bad itemid: x"},
        {R"(<action type="set_led" version="1" init="1" itemid="12abc"/>)", "K: Bad itemid: 12abc"},
        {R"(<action type="set_led" version="1" init="1" itemid="-3"/>)", "K: Bad itemid: -3"},
        {R"(<action type="set_led" version="1" init="1"><item itemid="0x"/></action>)", "K: Bad itemid: 0x"},
        {R"(<action type="set_led" version="1" param="Mode"><item itemid="1"/></action>)",
         "K: nb items (1) MUST BE EQUAL to param nb items (3)"},
        {R"(<action type="set_led" version="1" init="1"><item/></action>)",
         "K: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {R"(<action type="set_led" version="1" init="1"><item all_items_off="yes"/></action>)",
         "K: noitem=1 is the only syntax enabled with attribute all_items_off"},
        {R"(<action type="set_led" version="1" init="1"><item itemid="0"/></action>)",
         "K: cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {R"(<action type="set_led" version="1" init="1" itemid="1" index="2"/>)",
         "K: action set_led does not support 'index' attribute"},
        {R"(<action type="set_led_color_string" version="2" init="1" itemid="1"><value string="a"/></action>)",
         "K: action set_led_color_string on param - missing parameter attribute."},
        {R"(<action type="set_led" version="2" param="Cutoff" itemid="1"><value string="a"/></action>)",
         "K: action set_led don't support group values."},
        {R"(<action type="set_led_color_string" version="2" param="Cutoff" itemid="1"><value/></action>)",
         "K: action set_led_color_stringvalue node only support string values for now.'"},
        {R"(<action type="set_led_color_string" version="2" param="Mode" itemid="1"><value string="a"/></action>)",
         "K: Param values nb items (1) MUST BE EQUAL to param (id=12, itemid=1) nb items (3)"},
        {R"(<action type="set_led" version="1" param="Cutoff" itemid="1" async="maybe"/>)",
         "Invalid argument for attribute async in node async"},
        // Items that cannot travel in their message are refused rather than altered on the wire.
        {R"(<action type="set_led" version="2" param="Cutoff" itemid="128"/>)", "K: itemid 128 is above 127"},
        {R"(<action type="set_led" version="2" param="Cutoff"><multiple_item itemid="4294967295"/></action>)",
         "K: itemid 4294967295 is above 127"},
        {R"(<action type="nrpn" param="Cutoff" itemid="16384"/>)", "K: itemid 16384 is above 16383"},
    };
    for (const Case& c : cases)
    {
        // A fresh fixture for each row keeps the file of one fragment away from the next.
        ActionsFixture fixture;
        const std::string error = fixture.Error(c.mXml);
        // The fragment and the actual message are printed on failure, because all rows share this
        // one line.
        EXPECT_NE(error.find(c.mExpected), std::string::npos) << c.mXml << "\n  gave: " << error;
    }
}
