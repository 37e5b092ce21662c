/*
 * Builds the lists of choices of a description: texts paired with the integer values the processor
 * receives. ReadItemLists registers the named lists of a root, and ReadUnversionnedItemList either
 * shares an existing list or fills a new one through ReadItemChildren. Ranges written with "from"
 * go through GetPrecomputedFromToList, which also registers the lists it creates under a generated
 * name so that equal ranges are shared. The descriptors create the lists and the info's map only
 * points to them. A counter passed by reference carries the next automatic value from item to
 * item.
 */
#include "CException.h"
#include "CLog.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/DescriptionXml.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace Norvane::WrapperLib {

using namespace DescriptionXml;

namespace {

constexpr std::size_t kMaxItemTextLength = 256;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The value that follows the last one of a list: where the enumeration of appended items resumes.
std::int64_t NextValueAfter(const SItemList& list)
{
    // Goes by the last value, not the largest: 0, 1, 2 gives 3. The sum is made in 64 bits, so a
    // last value of 2147483647 does not overflow.
    return list.mValues.empty() ? 0 : static_cast<std::int64_t>(list.mValues.back()) + 1;
}

// A whole number written without a fraction, whatever its size.
std::string WholeNumberText(double value)
{
    // The largest double has 309 digits before the point, so sign and terminator fit too. Adding
    // 0.0 turns a negative zero, such as the truncation of -0.5, into plain zero, so the text is
    // "0" and not "-0".
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value) + 0.0);
    return buffer;
}

// Reads the item children of one element into a list, recursing into "if" elements so that their
// children count as if they stood in their place.
class ReadItemChildren
{
public:
    // Name, list and counter are kept by reference and must outlive the reader.
    ReadItemChildren(ContentLoader::SPredefinedInfo& info, const std::string& name, SItemList& list,
                     std::int64_t& counter, bool strict)
        : mInfo(info)
        , mName(name)
        , mList(list)
        , mCounter(counter)
        , mStrict(strict)
    {
    }

    void operator()(const rapidxml::xml_node<>* element) const
    {
        // Children are taken in document order, which fixes the automatic values. The recursion
        // into an "if" uses the same list and counter, so numbering runs on through it; elements
        // of other kinds are passed over silently.
        ForEachChildElement(element, [this](const rapidxml::xml_node<>* child) {
            const std::string_view kind = NameOf(child);
            if (kind == "item_list")
                Splice(child);
            else if (kind == "item")
                Item(child);
            else if (kind == "if" && EvaluateIfCondition(child, mInfo.mStringConstants, mInfo.mArithmeticConstants))
                (*this)(child);
        });
    }

private:
    void Splice(const rapidxml::xml_node<>* child) const
    {
        if (FindXmlAttribute(child, "version"))
            NORVANE_THROW(mName + ": can't have versionned item_list inside another item_list.");
        const rapidxml::xml_attribute<>* listName = FindXmlAttribute(child, "name");
        XMLUtils::CheckRequiredAttribute(listName, __FILE__, __LINE__, "name");
        const auto found = mInfo.mItemLists.find(std::string(ValueOf(listName)));
        if (found == mInfo.mItemLists.end())
            NORVANE_THROW("Item List " + std::string(ValueOf(listName)) + " not existing");
        // The spliced values are renumbered to follow the items already present, and the counter
        // then resumes after them: three items 0 to 2 plus a list of two give 3 and 4, and the
        // next item gets 5.
        ContentLoader::AppendItemList(mList, *found->second);
        mCounter = NextValueAfter(mList);
    }

    void Item(const rapidxml::xml_node<>* child) const
    {
        // A range adds its items to this same list and moves the counter past them, so a single
        // item may follow it directly.
        if (FindXmlAttribute(child, "from"))
        {
            ContentLoader::GetPrecomputedFromToList(&mList, child, mName, mInfo, mCounter);
            return;
        }
        const rapidxml::xml_attribute<>* text = FindXmlAttribute(child, "text");
        XMLUtils::CheckRequiredAttribute(text, __FILE__, __LINE__, "text");
        // Exactly 256 characters still pass. Texts generated from a range do not come through
        // here.
        if (text->value_size() > kMaxItemTextLength)
            NORVANE_THROW("Item too long " + std::string(ValueOf(text)));
        mList.mTexts.emplace_back(ValueOf(text));

        const rapidxml::xml_attribute<>* processorValue = FindXmlAttribute(child, "processorvalue");
        std::int32_t value = 0;
        if (processorValue)
        {
            // One explicit value marks the whole list, and AppendItemList then refuses to splice
            // it or to splice into it.
            mList.mAutomaticValues = false;
            const double number = LeadingDouble(ValueOf(processorValue));
            // Written as a negated condition so that NaN, which fails each comparison, is refused
            // as well. Infinity equals its own truncation but fails the range test; 2.5 fails the
            // first one.
            if (!(number == std::trunc(number) && number >= std::numeric_limits<std::int32_t>::min() &&
                  number <= std::numeric_limits<std::int32_t>::max()))
            {
                Log().Log("description", CLog::Error, "Node ", NameOf(child), " in ", mName,
                          " uses a non int discrete value, the items should be mapped to int values for the processor");
                NORVANE_THROW(mName +
                              " uses a non int discrete value, the items should be mapped to int values for the processor");
            }
            value = static_cast<std::int32_t>(number);
        }
        else
        {
            value = static_cast<std::int32_t>(mCounter);
            if (!mList.mAutomaticValues)
                Log().Log("description", CLog::Error, "Node ", NameOf(child), " in ", mName,
                          " uses item without specifying the value for the processor\n",
                          "If you prefer to have automatic values use just never set the processor value for any of "
                          "the items and values will be starting at zero like an enumeration ");
        }
        mList.mValues.push_back(value);
        if (mStrict && !mList.mAutomaticValues && !processorValue)
            XMLUtils::CheckRequiredAttribute(processorValue, __FILE__, __LINE__, "processorvalue");
        // Advances after an explicit value too: the counter follows positions here, not the values
        // given.
        ++mCounter;
    }

    ContentLoader::SPredefinedInfo& mInfo;
    const std::string& mName;
    SItemList& mList;
    std::int64_t& mCounter;
    bool mStrict;
};

} // namespace

void ContentLoader::ReadItemLists(const rapidxml::xml_node<>* root, SPredefinedInfo& info, bool clear)
{
    // Only the names are forgotten; the lists themselves stay with the descriptors.
    if (clear)
        info.mItemLists.clear();
    ForEachChildElement(root, [&info](const rapidxml::xml_node<>* element) {
        if (NameOf(element) != "item_list")
            return;
        const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(element, "name");
        XMLUtils::CheckRequiredAttribute(nameAttribute, __FILE__, __LINE__, "name");
        std::string name(ValueOf(nameAttribute));
        // Generated range names live in the same map, so a declared list must not use one that is
        // already registered.
        if (info.mItemLists.contains(name))
            NORVANE_THROW("Duplicated Item List name " + name);
        // Entered only once read: a list can splice only the lists declared before it.
        SItemList& list = ReadUnversionnedItemList(element, info, name, false);
        // The pointer may be to a list that already has a name: when the element holds nothing but
        // a reference or a range, both names lead to one shared list.
        info.mItemLists.emplace(std::move(name), &list);
    });
}

SItemList& ContentLoader::ReadUnversionnedItemList(const rapidxml::xml_node<>* element, SPredefinedInfo& info,
                                                   const std::string& name, bool strict)
{
    // Counts all child elements, whatever their kind, because the two shortcuts below hold only
    // when nothing else stands beside the reference or range.
    std::size_t count = 0;
    const rapidxml::xml_node<>* only = nullptr;
    ForEachChildElement(element, [&](const rapidxml::xml_node<>* child) {
        ++count;
        only = child;
    });

    if (count == 1 && NameOf(only) == "item_list")
    {
        const rapidxml::xml_attribute<>* listName = FindXmlAttribute(only, "name");
        XMLUtils::CheckRequiredAttribute(listName, __FILE__, __LINE__, "name");
        const auto found = info.mItemLists.find(std::string(ValueOf(listName)));
        if (found == info.mItemLists.end())
            NORVANE_THROW("Item List " + std::string(ValueOf(listName)) + " not existing");
        // Returned as it is, without a copy. This is also the way to reuse a list with explicit
        // processor values, which AppendItemList would refuse.
        return *found->second;
    }
    if (count == 1 && FindXmlAttribute(only, "from"))
    {
        // Starts at zero and is dropped afterwards, since no further item follows a range that
        // stands alone.
        std::int64_t counter = 0;
        return GetPrecomputedFromToList(nullptr, only, name, info, counter);
    }

    if (!info.mDescriptors)
        NORVANE_THROW("Item List " + name + ": no parameter descriptors to own it");
    SItemList& list = info.mDescriptors->NewItemList();
    // Only an estimate: a range yields several items from one child, and an "if" may yield none.
    list.mTexts.reserve(count);
    list.mValues.reserve(count);
    std::int64_t counter = 0;
    ReadItemChildren(info, name, list, counter, strict)(element);
    return list;
}

void ContentLoader::AppendItemList(SItemList& destination, const SItemList& source)
{
    // Shifting works only for values that are plain enumerations; explicit ones mean something to
    // the processor and must not be moved.
    if (!destination.mAutomaticValues || !source.mAutomaticValues)
        NORVANE_THROW("Can't use item_list with processor_value attributes when it's not the only node.");
    // The shift is the number of items already there: a destination with 0, 1, 2 and a source with
    // 0, 1 end as 0, 1, 2, 3, 4.
    const auto shift = static_cast<std::int64_t>(destination.mValues.size());
    // A list spliced into itself grows while it is read: copy the source's size first.
    const std::size_t sourceCount = source.mValues.size();
    // Reserving before the loop also keeps the source's elements in place when source and
    // destination are the same list, so the references passed to push_back stay valid.
    destination.mTexts.reserve(destination.mTexts.size() + sourceCount);
    destination.mValues.reserve(destination.mValues.size() + sourceCount);
    for (std::size_t i = 0; i < sourceCount; ++i)
    {
        destination.mTexts.push_back(source.mTexts[i]);
        destination.mValues.push_back(static_cast<std::int32_t>(source.mValues[i] + shift));
    }
}

const SItemList& ContentLoader::GetBlockItemList(const SPredefinedInfo& info, const std::string& listName,
                                                 const std::string& blockName, std::size_t expectedCount)
{
    const auto found = info.mItemLists.find(listName);
    if (found == info.mItemLists.end())
        NORVANE_THROW("can't find item_list " + listName + " for block " + blockName);
    const std::size_t count = found->second->mTexts.size();
    // The count must match exactly, neither fewer nor more, so that each of the block's entries
    // has its own text.
    if (count != expectedCount)
        NORVANE_THROW("item_list " + listName + " has " + std::to_string(count) + " values but block " + blockName +
                      " expects " + std::to_string(expectedCount));
    return *found->second;
}

// With a list to fill, the range is added to it; with null, a shared list is found or created
// under the generated name. Either way the counter comes back as the value for the next item.
SItemList& ContentLoader::GetPrecomputedFromToList(SItemList* filling, const rapidxml::xml_node<>* range,
                                                   const std::string& name, SPredefinedInfo& info,
                                                   std::int64_t& counter)
{
    const rapidxml::xml_attribute<>* from = FindXmlAttribute(range, "from");
    const rapidxml::xml_attribute<>* to = FindXmlAttribute(range, "to");
    const rapidxml::xml_attribute<>* prefix = FindXmlAttribute(range, "text");
    const rapidxml::xml_attribute<>* nb = FindXmlAttribute(range, "nb");
    const rapidxml::xml_attribute<>* step = FindXmlAttribute(range, "step");
    if (!from)
        NORVANE_THROW("Internal error in GetPrecomputedFromToList.");
    if (to && nb)
        NORVANE_THROW(name + ": 'to' and 'nb' are mutually exclusive.");
    if (to && step)
        NORVANE_THROW(name + ": 'to' and 'step' can't be used together. Use 'step' and 'nb' instead.");
    if (!to && !nb)
        NORVANE_THROW(name + ": 'from' requires 'to' or 'nb'.");

    const ConstantsHashMap& constants = info.mArithmeticConstants;
    std::int32_t first = 0;
    std::int32_t last = 0;
    float start = 0.0f;
    double increment = 1.0;
    std::uint32_t count = 0;
    bool integers = true;
    std::string generatedName = "__From";
    if (to)
    {
        // Both bounds are cut to integers before the name is made, so the name describes what is
        // generated: 1 to 4 with the text "Ch" becomes "__From1_To4_Ch".
        first = TruncateToInt32(Evaluate(ValueOf(from), constants), name);
        last = TruncateToInt32(Evaluate(ValueOf(to), constants), name);
        generatedName += std::to_string(first) + "_To" + std::to_string(last);
    }
    else
    {
        start = static_cast<float>(Evaluate(ValueOf(from), constants));
        if (step)
            increment = Evaluate(ValueOf(step), constants);
        // A negative count used to wrap to an endless run; refuse it before anything is generated.
        const double requested = std::trunc(Evaluate(ValueOf(nb), constants));
        // Tested as a double before the cast, because converting a negative, too large or NaN
        // value to an unsigned integer is undefined. The negated form catches NaN. A fraction was
        // cut off just before, so 3.9 asks for 3.
        if (!(requested >= 0.0 && requested <= std::numeric_limits<std::uint32_t>::max()))
            NORVANE_THROW(name + ": invalid 'nb' value " + std::string(ValueOf(nb)) +
                          ", it must give a count between 0 and 4294967295.");
        count = static_cast<std::uint32_t>(requested);
        // Start and step must both be whole for the texts to be written as integers. The finite
        // checks are needed because infinity equals its own truncation.
        integers = std::isfinite(increment) && increment == std::trunc(increment) && std::isfinite(start) &&
                   start == std::trunc(start);
        // Start 0, step 2 and count 3 give "__From0_Step2_Nb3", while a start of 0.5 with step
        // 0.25 gives "__From0.500000_Step0.250000_Nb3".
        if (integers)
            generatedName += WholeNumberText(start) + "_Step" + WholeNumberText(increment) + "_Nb" +
                             std::to_string(count);
        else
            generatedName += std::to_string(start) + "_Step" + std::to_string(increment) + "_Nb" +
                             std::to_string(count);
    }
    const std::string_view prefixText = ValueOf(prefix);
    if (!prefixText.empty())
    {
        // The prefix is part of each text, so ranges with different prefixes need different names
        // to avoid sharing a list.
        generatedName += '_';
        generatedName += prefixText;
    }

    if (const auto registered = info.mItemLists.find(generatedName); registered != info.mItemLists.end())
    {
        // When filling, the registered list is copied in with shifted values and stays unchanged
        // itself: two items already present and a registered range of three with values 0 to 2 add
        // 2, 3 and 4, and the counter becomes 5.
        SItemList& result = filling ? *filling : *registered->second;
        if (filling)
            AppendItemList(*filling, *registered->second);
        counter = NextValueAfter(result);
        return result;
    }

    SItemList* list = filling;
    // Only a list made for this range alone is registered. A list being filled may hold other
    // items, so its contents would not match the generated name.
    if (!list)
    {
        if (!info.mDescriptors)
            NORVANE_THROW("Item List " + name + ": no parameter descriptors to own it");
        list = &info.mDescriptors->NewItemList();
        info.mItemLists.emplace(generatedName, list);
    }
    const rapidxml::xml_attribute<>* firstValue = FindXmlAttribute(range, "first-processor-value");
    // Without the attribute numbering goes on from the counter. With 10, a range from 1 to 3 gets
    // the values 10, 11 and 12, while its texts still say 1, 2 and 3.
    std::int64_t value = firstValue ? static_cast<std::int32_t>(LeadingInteger(ValueOf(firstValue))) : counter;
    const auto append = [&](const std::string& number) {
        list->mTexts.push_back(std::string(prefixText) + number);
        list->mValues.push_back(static_cast<std::int32_t>(value));
        ++value;
    };
    if (to)
    {
        // A range may run downwards: 5 to 3 gives the texts 5, 4, 3 while their processor values
        // still rise.
        const std::int64_t direction = first <= last ? 1 : -1;
        // The end is tested after appending, so both bounds are included and equal bounds give one
        // item. The 64-bit index can step past a 32-bit limit without overflow.
        for (std::int64_t i = first;; i += direction)
        {
            append(std::to_string(i));
            if (i == last)
                break;
        }
    }
    else
    {
        double current = start;
        // Start 0.5, step 0.25 and count 3 give 0.5, 0.75 and 1. A count of zero leaves the list
        // as it is and the counter at its starting value.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::ostringstream number;
            // Whole numbers are written in full (1000000, not the stream's 1e+06): the texts are the
            // choices a user reads and types, and a rounded exponent form would name two choices alike.
            if (integers && std::fabs(current) < 9.0e18)
                number << static_cast<std::int64_t>(current);
            else
                number << current;
            append(number.str());
            current += increment;
        }
    }
    counter = value;
    return *list;
}

} // namespace Norvane::WrapperLib
