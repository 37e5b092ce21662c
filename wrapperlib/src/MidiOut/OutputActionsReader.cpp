/*
 * Turns the action, actions and flags nodes of one controller into entries of a
 * ControllerDefinition. A node's type and version are parsed first, then an entry is added to the
 * param, control, init or close actions and ReadActionBody fills it in place.
 * kMidiMessageTypeTraits decides which attributes a type accepts. The steps share state through
 * the action itself, so its mParamId and any special defaults must be set before the body is read.
 * Errors leave as exceptions, and the definition then holds whatever was read up to that point.
 */
#include "MidiOut/OutputActionsReader.h"

#include "CException.h"
#include "MidiOut/XmlAttributeText.h"
#include "XMLUtils.h"

#include <array>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace Xml = MidiOutXml;
using Node = rapidxml::xml_node<>;

namespace {

// Also stands in when no name lookup is configured. Cast to int32_t it would be -1, the value
// mParamId uses for no parameter, so it must be refused before it is stored.
constexpr std::uint32_t kUnknownParam = 0xFFFFFFFFu;
// The largest item a frame can carry: seven bits in a sysex message, fourteen as an RPN number.
constexpr std::int32_t kMaxSysexItem = 0x7F;
constexpr std::int32_t kMaxRpnItem = 0x3FFF;

// The position of a name is its bit number in mFlags, from display_values at bit 0 to
// singleinstance_link at bit 9, so reordering the list changes what each bit means.
constexpr std::array<std::string_view, 10> kFlagNames = {
    "display_values",
    "can_select_filtering_mode",
    "fix_browsing_params",
    "lock_in_category",
    "add_back_button_in_category",
    "select_first_preset_on_category_change",
    "dont_display_like_animation",
    "include_all_type_subtype",
    "include_all_type_subtype_only_on_controller",
    "singleinstance_link",
};

bool IsInitForbidden(MidiMessageType type)
{
    return type == MidiMessageType::Lcd || type == MidiMessageType::SoftConnect;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "0x" then digit pairs; an odd count or a stray character gives an empty string.
std::string HexStringToBytes(std::string_view digits)
{
    // ReadValues passes only what follows the "0x". For "1F2A" the pairs give 1*16+15 = 31 and
    // 2*16+10 = 42; a bad digit later in the text also drops the bytes already converted.
    std::string bytes;
    if (digits.size() % 2 != 0)
        return bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
    {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

} // namespace

OutputActionsReader::OutputActionsReader(ControllerDefinition& definition, const ControllersFileOptions& options)
    : mDefinition(definition)
    , mOptions(options)
{
}

void OutputActionsReader::ReadActions(const Node& controllerNode)
{
    // All action nodes are read before any actions group, so their init and close entries come
    // first whatever the order in the file. A parameter assigned in both kinds of node is caught
    // as a duplicate while the group is read.
    for (const Node* node : Xml::Children(&controllerNode, "action"))
        ReadSingleAction(*node);
    for (const Node* node : Xml::Children(&controllerNode, "actions"))
        ReadActionGroup(*node);
    for (const Node* node : Xml::Children(&controllerNode, "flags"))
        ReadFlags(*node);
}

void OutputActionsReader::ReadSingleAction(const Node& node)
{
    const TypeAndVersion tv = ParseTypeAndVersion(node);
    // The first attribute found decides where the action goes: one with both init and param
    // becomes an init action, and its param is not resolved to an id.
    if (Xml::Has(&node, "init"))
    {
        if (IsInitForbidden(tv.mType))
            NORVANE_THROW(Prefix() + "lcd or soft_connect action can't be done at init.");
        ReadActionBody(node, mDefinition.mInitActions.emplace_back(), tv, {});
    }
    else if (Xml::Has(&node, "on_close"))
    {
        ReadActionBody(node, mDefinition.mCloseActions.emplace_back(), tv, {});
    }
    else if (Xml::Has(&node, "param"))
    {
        const std::uint32_t id = GetParamIdFromNode(node);
        const std::string param = *Xml::Find(&node, "param");
        OutputAction& action = InsertParamAction(id, Prefix() + "param " + param + " has been assigned twice.");
        ReadActionBody(node, action, tv, {});
    }
    else
    {
        NORVANE_THROW("  " + Prefix() +
                      "single action node requires \"init\" \"on_close\" or \"param\" attribute.\n"
                      "  Did you mean \"actions\" instead of \"action\" ?\n");
    }
}

void OutputActionsReader::ReadActionGroup(const Node& node)
{
    const TypeAndVersion tv = ParseTypeAndVersion(node);
    const std::optional<std::string> indexText = Xml::Find(&node, "index");
    // Without an index the param and control actions of the group get 255. Init and close children
    // are not given the group's index and start from 0.
    const auto index = static_cast<std::uint8_t>(indexText ? Xml::ToUnsigned(*indexText) : 255u);
    if (Xml::Has(&node, "init") || Xml::Has(&node, "on_close") || Xml::Has(&node, "param"))
        NORVANE_THROW("  " + Prefix() +
                      "actions node can't have \"init\" \"on_close\" or \"param\" attribute (must be child "
                      "nodes).\n  Did you mean \"action\" instead of \"actions\" ?\n");

    for (const Node* child : Xml::Children(&node, "param"))
    {
        const std::uint32_t id = GetParamIdFromNode(*child);
        OutputAction& action =
            InsertParamAction(id, Prefix() + "paramid " + std::to_string(id) + " have been assigned two times.");
        // Set before the body is read, because a set_property child may carry an index of its own
        // that replaces the group's.
        action.mIndex = index;
        ReadActionBody(*child, action, tv, *Xml::Find(child, "param"));
    }
    for (const Node* child : Xml::Children(&node, "control"))
    {
        const auto cc = static_cast<std::int32_t>(
            XMLUtils::GetRequiredAttributeValue<double>("control", child, nullptr, {}, 1e9, {}));
        // Control numbers are one set across all groups of the controller; try_emplace leaves the
        // earlier action untouched when the number is already there.
        const auto [it, inserted] = mDefinition.mControlActions.try_emplace(static_cast<std::uint32_t>(cc));
        if (!inserted)
            NORVANE_THROW(Prefix() + "cc " + std::to_string(cc) + " has been assigned twice.");
        OutputAction& action = it->second;
        action.mIndex = index;
        action.mCC = cc;
        // Control actions start with this on, unlike the others. ReadTransmitOptions keeps the
        // value unless the node has onlyifchanged, so it has to be set first.
        action.mOnlyIfChanged = true;
        ReadActionBody(*child, action, tv, {});
    }
    const std::vector<Node*> inits = Xml::Children(&node, "init");
    // The type belongs to the whole group, so one check before the loop covers every init child; a
    // group of lcd actions without init children passes.
    if (!inits.empty() && IsInitForbidden(tv.mType))
        NORVANE_THROW(Prefix() + "lcd, display_value or soft_connect action can't be done at init.");
    for (const Node* child : inits)
        ReadActionBody(*child, mDefinition.mInitActions.emplace_back(), tv, {});
    for (const Node* child : Xml::Children(&node, "on_close"))
        ReadActionBody(*child, mDefinition.mCloseActions.emplace_back(), tv, {});
}

void OutputActionsReader::ReadFlags(const Node& node)
{
    for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit)
    {
        const std::optional<bool> value = Xml::FindBool(&node, kFlagNames[bit]);
        if (!value)
            continue;
        // An absent flag keeps its bit, so a later flags node changes only what it names. Clearing
        // lock_in_category, bit 3 and mask 8, turns 9 into 1.
        const std::uint64_t mask = std::uint64_t{1} << bit;
        mDefinition.mFlags = *value ? (mDefinition.mFlags | mask) : (mDefinition.mFlags & ~mask);
    }
}

OutputActionsReader::TypeAndVersion OutputActionsReader::ParseTypeAndVersion(const Node& node) const
{
    TypeAndVersion tv;
    tv.mType = ParseMessageType(node, tv.mSubCommandId);
    // The type must be known first, since its traits say whether a version is read. For
    // send_current_values, rpn and nrpn the version is 1, without a look at the attribute or at
    // HasHandler.
    tv.mVersion = GetTraits(tv.mType).mVersionRead ? ParseProtocolVersion(node, tv.mType) : 1;
    return tv;
}

MidiMessageType OutputActionsReader::ParseMessageType(const Node& node, std::int32_t& subCommandId) const
{
    const std::string typeText = Xml::Require(&node, "type");
    const std::optional<MidiMessageType> type = FindMidiMessageType(typeText);
    if (!type)
        NORVANE_THROW(Prefix() + "Unknown midi message type '" + typeText + "'");
    const std::optional<std::string> sub = Xml::Find(&node, "subcommandid");
    subCommandId = sub ? Xml::ToIntAutoBase(*sub) : -1;
    return *type;
}

std::uint64_t OutputActionsReader::ParseProtocolVersion(const Node& node, MidiMessageType type) const
{
    const std::string text = Xml::Require(&node, "version");
    std::uint64_t version = 0;
    try
    {
        version = Xml::ToUnsigned(text);
    }
    catch (const std::invalid_argument&)
    {
        NORVANE_THROW(Prefix() + "Bad version for action node: '" + text + "'");
    }
    catch (const std::out_of_range&)
    {
        // A number too large to convert is made 4, one above the maximum, so that the range check
        // below refuses it with the same message as any other high version.
        version = kMaxProtocolVersion + 1;
    }
    if (version < 1 || version > kMaxProtocolVersion)
        NORVANE_THROW(Prefix() + "Bad version for action node: '" + text + "'. Max version is " +
                      std::to_string(kMaxProtocolVersion));
    // In range does not mean supported: lcd has the bits 1100, so version 1 is refused here while
    // 2 and 3 pass.
    if (!HasHandler(type, version))
        NORVANE_THROW(Prefix() + "Action '" + std::string(GetMidiMessageTypeName(type)) +
                      "' not supported by protocol version " + std::to_string(version));
    return version;
}

std::uint32_t OutputActionsReader::GetParamIdFromNode(const Node& node) const
{
    const std::string param = Xml::Require(&node, "param");
    const std::uint32_t id = mOptions.mNameToId ? mOptions.mNameToId(param) : kUnknownParam;
    if (id == kUnknownParam)
        NORVANE_THROW(Prefix() + "bad parameter name: " + param);
    return id;
}

OutputAction& OutputActionsReader::InsertParamAction(std::uint32_t paramId, const std::string& duplicateMessage)
{
    const auto [it, inserted] = mDefinition.mParamActions.try_emplace(paramId);
    if (!inserted)
        NORVANE_THROW(duplicateMessage);
    // The id is stored at insertion because the body reader needs it: senddiscreteval and the item
    // and value counts all look the parameter up through mParamId.
    it->second.mParamId = static_cast<std::int32_t>(paramId);
    return it->second;
}

std::optional<ControllerParamInfo> OutputActionsReader::ParamInfo(std::int32_t paramId) const
{
    // An empty result means the parameter cannot be checked, and the callers then skip their count
    // checks instead of refusing the action.
    if (paramId == -1 || !mOptions.mParamInfo)
        return std::nullopt;
    return mOptions.mParamInfo(static_cast<std::uint32_t>(paramId));
}

void OutputActionsReader::ReadActionBody(const Node& node, OutputAction& action, const TypeAndVersion& tv,
                                         const std::string& paramText) const
{
    // The type is set first because the steps below look up its traits, and items are read before
    // values, whose error message quotes mItemId.
    action.mType = tv.mType;
    action.mSubCommandId = tv.mSubCommandId;
    action.mVersion = tv.mVersion;
    ReadValueOptions(node, action);
    ReadTransmitOptions(node, action);
    ReadItems(node, action, paramText);

    if (const std::optional<std::string> index = Xml::Find(&node, "index"))
    {
        if (action.mType != MidiMessageType::SetProperty)
            NORVANE_THROW(Prefix() + "action " + std::string(GetMidiMessageTypeName(action.mType)) +
                          " does not support 'index' attribute");
        action.mIndex = static_cast<std::uint8_t>(std::stoi(*index));
    }
    ReadValues(node, action);
}

void OutputActionsReader::ReadValueOptions(const Node& node, OutputAction& action) const
{
    const std::string typeName(GetMidiMessageTypeName(action.mType));
    const bool allowed = GetTraits(action.mType).mValueOptions;
    if (const std::optional<std::string> onValue = Xml::Find(&node, "onvalue"))
    {
        if (!allowed)
            NORVANE_THROW(Prefix() + typeName + ": can't have 'onvalue' attribute.");
        std::int64_t value = 0;
        try
        {
            // Base 0 lets the prefix choose the notation: "0x40" is 64 and "010" is octal 8.
            value = std::stoll(*onValue, nullptr, 0);
        }
        catch (const std::exception&)
        {
            NORVANE_THROW(Prefix() + "Bad onvalue: " + *onValue);
        }
        if (value < 0 || value > 127)
            NORVANE_THROW(Prefix() + "onvalue must be between 0 and 127.");
        action.mOnValue = static_cast<std::int32_t>(value);
    }
    if (Xml::FindBool(&node, "senddiscreteval").value_or(false))
    {
        if (!allowed)
            NORVANE_THROW(Prefix() + typeName + ": can't have 'onvalue' attribute.");
        if (action.mOnValue != -1)
            NORVANE_THROW(Prefix() + "can't have both 'onvalue' and 'senddiscreteval'.");
        if (action.mParamId == -1)
            NORVANE_THROW(Prefix() + "'senddiscreteval' needs a param.");
        // When nothing is known about the parameter the action is accepted and mDiscreteValueCount
        // stays 0.
        if (const std::optional<ControllerParamInfo> info = ParamInfo(action.mParamId))
        {
            if (info->mValueNameCount <= 0)
                NORVANE_THROW(Prefix() + "'senddiscreteval' needs a param with named values; param id " +
                              std::to_string(action.mParamId) + " has none.");
            action.mDiscreteValueCount = info->mValueNameCount;
        }
    }
}

void OutputActionsReader::ReadTransmitOptions(const Node& node, OutputAction& action) const
{
    if (Xml::FindBool(&node, "onlyfromcc").value_or(false))
    {
        // The mere presence of one of the three is refused, even when it agrees with onlyfromcc.
        // With onlyfromcc false, they are read normally in the other branch.
        if (Xml::Has(&node, "transmitfromcc") || Xml::Has(&node, "transmitfromrpn") ||
            Xml::Has(&node, "transmitfromother"))
            NORVANE_THROW(Prefix() + "onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother.");
        action.mTransmitFromCC = true;
        action.mTransmitFromRPN = false;
        action.mTransmitFromOther = false;
    }
    else
    {
        // An absent attribute keeps the default of OutputAction: not from CC, not from RPN, but
        // from other sources.
        action.mTransmitFromCC = Xml::FindBool(&node, "transmitfromcc").value_or(action.mTransmitFromCC);
        action.mTransmitFromRPN = Xml::FindBool(&node, "transmitfromrpn").value_or(action.mTransmitFromRPN);
        action.mTransmitFromOther = Xml::FindBool(&node, "transmitfromother").value_or(action.mTransmitFromOther);
    }
    action.mOnlyIfChanged = Xml::FindBool(&node, "onlyifchanged").value_or(action.mOnlyIfChanged);
    action.mAsync = Xml::FindBool(&node, "async").value_or(action.mAsync);
}

void OutputActionsReader::ReadItems(const Node& node, OutputAction& action, const std::string& paramText) const
{
    const std::string typeName(GetMidiMessageTypeName(action.mType));
    const std::optional<std::string> itemId = Xml::Find(&node, "itemid");
    const std::vector<Node*> items = Xml::Children(&node, "item");
    const std::vector<Node*> multipleItems = Xml::Children(&node, "multiple_item");
    const bool anyItems = itemId || !items.empty() || !multipleItems.empty();
    // lcd, send_current_values and soft_connect end here, with mItemId at -1 and mItems empty, so
    // there is nothing to range-check.
    if (!GetTraits(action.mType).mNeedsItems)
    {
        if (anyItems)
            NORVANE_THROW(Prefix() + typeName + " action can't have an itemid attribute or a list of items.'");
        return;
    }
    const std::string where = paramText.empty() ? "action on init " : "action on param " + paramText;
    if (itemId)
    {
        if (!items.empty() || !multipleItems.empty())
            NORVANE_THROW(Prefix() + where + ": can't have an itemid attribute and a list of items'");
        try
        {
            action.mItemId = static_cast<std::int32_t>(static_cast<std::uint32_t>(Xml::ToWholeUnsigned(*itemId)));
        }
        catch (const std::exception&)
        {
            NORVANE_THROW(Prefix() + "Bad itemid: " + *itemId);
        }
    }
    else if (!items.empty())
    {
        for (const Node* item : items)
            ReadItem(*item, action);
        // For a discrete parameter each value needs its own entry: with 4 values the node needs 4
        // items, and an all_items_off entry counts as one of them.
        if (const std::optional<ControllerParamInfo> info = ParamInfo(action.mParamId); info && info->mDiscrete)
        {
            if (static_cast<std::int32_t>(action.mItems.size()) != info->mValueCount)
                NORVANE_THROW(Prefix() + "nb items (" + std::to_string(action.mItems.size()) +
                              ") MUST BE EQUAL to param nb items (" + std::to_string(info->mValueCount) + ")");
        }
    }
    else if (!multipleItems.empty())
    {
        // These entries land in mItems too, so the flag is what tells them from a per-value list;
        // their number is not compared with the parameter's values.
        action.mUseMultipleItems = true;
        for (const Node* item : multipleItems)
            ReadItem(*item, action);
    }
    else
    {
        NORVANE_THROW(Prefix() + where + ": must have either an itemid attribute or a list of items'");
    }
    CheckItemRange(action);
}

void OutputActionsReader::ReadItem(const Node& node, OutputAction& action) const
{
    const std::optional<std::string> itemId = Xml::Find(&node, "itemid");
    const std::optional<std::string> allOff = Xml::Find(&node, "all_items_off");
    // Equal means both present or both absent, and either is refused.
    if (itemId.has_value() == allOff.has_value())
        NORVANE_THROW(Prefix() +
                      "must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)");
    if (allOff)
    {
        if (*allOff != "1")
            NORVANE_THROW(Prefix() + "noitem=1 is the only syntax enabled with attribute all_items_off");
        action.mItems.push_back(OutputAction::kAllItemsOff);
        return;
    }
    std::uint64_t value = 0;
    try
    {
        value = Xml::ToWholeUnsigned(*itemId);
    }
    catch (const std::exception&)
    {
        NORVANE_THROW(Prefix() + "Bad itemid: " + *itemId);
    }
    // 0 is kAllItemsOff in mItems, so a hardware item 0 could not be told apart from it in the
    // list.
    if (value == 0)
        NORVANE_THROW(Prefix() + "cannot have itemid=0. You must use all_items_off='1' (all others items are off)");
    action.mItems.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// A status byte inside a frame would end or corrupt it, so items that cannot travel are refused
// here rather than altered on the wire.
void OutputActionsReader::CheckItemRange(const OutputAction& action) const
{
    const bool rpn = action.mType == MidiMessageType::Rpn || action.mType == MidiMessageType::Nrpn;
    const std::int32_t maximum = rpn ? kMaxRpnItem : kMaxSysexItem;
    const auto check = [&](std::int32_t item) {
        // An itemid such as 0x80000000 is negative once stored as int32_t, which the first test
        // catches; the message casts it back and shows 2147483648.
        if (item < 0 || item > maximum)
            NORVANE_THROW(Prefix() + "itemid " + std::to_string(static_cast<std::uint32_t>(item)) +
                          " is above " + std::to_string(maximum) + ", the largest item a " +
                          std::string(GetMidiMessageTypeName(action.mType)) + " message can carry.");
    };
    // -1 means there is no single item. The 0 of an all_items_off entry in the list below passes
    // as within range.
    if (action.mItemId != -1)
        check(action.mItemId);
    for (const std::int32_t item : action.mItems)
        check(item);
}

void OutputActionsReader::ReadValues(const Node& node, OutputAction& action) const
{
    const std::vector<Node*> values = Xml::Children(&node, "value");
    if (values.empty())
        return;
    const std::string typeName(GetMidiMessageTypeName(action.mType));
    // The attribute is looked for on the node itself, which in a group is the param child, not the
    // actions node.
    if (!Xml::Has(&node, "param"))
        NORVANE_THROW(Prefix() + "action " + typeName + " on param - missing parameter attribute.");
    if (action.mType != MidiMessageType::SetLedColorString)
        NORVANE_THROW(Prefix() + "action " + typeName + " don't support group values.");
    for (const Node* value : values)
    {
        const std::optional<std::string> text = Xml::Find(value, "string");
        if (!text)
            NORVANE_THROW(Prefix() + "action " + typeName + "value node only support string values for now.'");
        const bool hex = text->size() >= 2 && text->compare(0, 2, "0x") == 0;
        // Only a lowercase "0x" marks hex: "0x4142" is stored as the two bytes "AB", other text as
        // it stands. Malformed hex adds an empty string, which still counts in the check below.
        action.mValues.push_back(hex ? HexStringToBytes(std::string_view(*text).substr(2)) : *text);
    }
    if (const std::optional<ControllerParamInfo> info = ParamInfo(action.mParamId); info && info->mDiscrete)
    {
        if (static_cast<std::int32_t>(action.mValues.size()) != info->mValueCount)
            NORVANE_THROW(Prefix() + "Param values nb items (" + std::to_string(action.mValues.size()) +
                          ") MUST BE EQUAL to param (id=" + std::to_string(action.mParamId) +
                          ", itemid=" + std::to_string(action.mItemId) + ") nb items (" +
                          std::to_string(info->mValueCount) + ")");
    }
}

} // namespace Norvane::WrapperLib
