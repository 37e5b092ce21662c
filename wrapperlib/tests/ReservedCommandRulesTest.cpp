// The rules the reserved commands, the hardware's commands, the NKS key lights and the editor's
// views read their parameters by, on parameters of the test's own: which origins may browse, and
// which item a value stands for.

#include "Commands/ReservedCommandRules.h"

#include "ParamModel/BaseParameter.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/SItemList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ReservedCommandRulesTesting {

using namespace Norvane::WrapperLib;

// The save dialog's answer, counting how often it was asked.
struct SaveDialog
{
    bool operator()() const
    {
        ++mAsked;
        return mShowing;
    }
    bool mShowing = false;
    mutable int mAsked = 0;
};

// The host, MIDI controllers and recorded macros browse while no save dialog shows; every other
// origin, the actions' own numbers and numbers no origin has never browse, and the editor is not
// asked about its dialog for them: the origin alone decides those.
TEST(ReservedCommandRules, OnlyTheHostMidiAndRecordedMacrosBrowseAndTheDialogIsAskedOnlyForThem)
{
    struct Case
    {
        std::int32_t origin;
        bool browses;
    };
    const Case cases[] = {
        {kOriginHost, true},
        {kOriginSilent, false},
        {kOriginInternal, false},
        {kOriginEngine, false},
        {kOriginSilentAction, false},
        {kOriginMidiController, true},
        {kOriginMidiTakeover, false},
        {kOriginPlain, false},
        {kOriginMacroSilent, false},
        {kOriginMacro, false},
        {kOriginSingleGesture, false},
        {kOriginMacroRecorded, true},
        {kOriginRpn, false},
        {kOriginFirstAction, false},
        {kOriginFirstAction + 40, false},
        {-1, false},
        {INT32_MIN, false},
        {INT32_MAX, false},
    };
    for (const Case& c : cases)
    {
        for (const bool showing : {false, true})
        {
            SCOPED_TRACE("origin " + std::to_string(c.origin) + (showing ? ", save dialog showing" : ""));
            const SaveDialog dialog{showing};
            EXPECT_EQ(ReservedCommandRules::IsCommandOriginIgnored(c.origin, dialog), !(c.browses && !showing));
            EXPECT_EQ(dialog.mAsked, c.browses ? 1 : 0);
        }
    }
}

// A list parameter of the given number of items ("0", "1", ...).
class ItemsParam
{
public:
    explicit ItemsParam(std::int32_t count)
    {
        for (std::int32_t item = 0; item < count; ++item)
            mItems.mTexts.push_back(std::to_string(item));
    }
    const BaseParameter* Get() const { return &mParam; }

private:
    SItemList mItems;
    InternalParam mParam{kInternalParamBit, "List", "", &mItems, 0.0f, nullptr};
};

// The value the commands write for an item, as the hardware's steps write it: the item's place
// between the first item at 0 and the last at 1.
float ItemValueOf(std::int32_t item, std::int32_t count)
{
    return count > 1 ? static_cast<float>(item) / static_cast<float>(count - 1) : 0.0f;
}

// Every item written as the commands write it reads back as itself, for the counts the
// instrument's lists have (a switch, the takeover modes, the MIDI channels with "all", the notes).
TEST(ReservedCommandRules, EachItemsValueReadsBackAsThatItem)
{
    for (const std::int32_t count : {1, 2, 3, 4, 17, 100, 128})
    {
        const ItemsParam list(count);
        for (std::int32_t item = 0; item < count; ++item)
            EXPECT_EQ(ReservedCommandRules::ItemIndexOf(list.Get(), ItemValueOf(item, count)), item)
                << item << " of " << count;
    }
}

// A value between two items' values, or out of 0..1, still names one of the items; a parameter
// without items, or none at all, reads as the first item, so a caller's index into its own table is
// never out of range.
TEST(ReservedCommandRules, AnyValueNamesOneOfTheItemsAndAParameterWithoutItemsTheFirst)
{
    const ItemsParam none(0);
    const ItemsParam four(4);
    struct Case
    {
        const char* what;
        const BaseParameter* parameter;
        float value;
        std::int32_t item;
    };
    const Case cases[] = {
        {"no parameter", nullptr, 0.9f, 0},
        {"no items", none.Get(), 0.9f, 0},
        {"no items, past the end", none.Get(), 7.0f, 0},
        {"the first quarter", four.Get(), 0.24f, 0},
        {"the second quarter", four.Get(), 0.26f, 1},
        {"the third quarter", four.Get(), 0.6f, 2},
        {"the last quarter", four.Get(), 0.76f, 3},
        {"past the end", four.Get(), 7.0f, 3},
        {"below the start", four.Get(), -1.0f, 0},
        {"far below the start", four.Get(), -1.0e6f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReservedCommandRules::ItemIndexOf(c.parameter, c.value), c.item) << c.what;
}

} // namespace ReservedCommandRulesTesting
