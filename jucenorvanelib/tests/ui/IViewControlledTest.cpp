/*
 * Checks how a widget that derives from IViewControlled binds to a list of parameter ids and
 * reads, writes and follows them. BoundWidget records the callbacks it receives, while the
 * ParamStore records what goes the other way: writes, created and retargeted controllers, and
 * assignment selections. Two notions recur: the current entry, which answers queries, and the
 * notified entries, which receive value writes. Tests clear the recorded lists between steps, so
 * that each comparison covers one step.
 */
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SmartComponent.h"

#include "ExceptionText.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Norvane::CException;
using Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using UiTest::ParamStore;
using UiTest::Write;

constexpr std::uint32_t kNone = IViewControlled::kNoParam;

// A widget that remembers what its binding told it.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent is the first base and so is already built when its address is passed to
    // IViewControlled. While that second base is being constructed, virtual calls do not reach the
    // overrides below, so the lists start empty.
    BoundWidget(ParamStore* store, const std::vector<std::uint32_t>& ids)
        : SmartComponent("bound"), IViewControlled(store, ids, this)
    {
    }
    void OnParamValueChanged(std::uint32_t id) override { mValueChanges.push_back(id); }
    void OnParamMappingChanged(std::size_t index, std::uint32_t id) override { mIdChanges.emplace_back(index, id); }

    std::vector<std::uint32_t> mValueChanges;
    std::vector<std::pair<std::size_t, std::uint32_t>> mIdChanges;
};

// The store holds parameters 3, 5, 7 and 9, each valued at a tenth of its id, so P3 starts at 0.3.
// Other ids are unknown to it.
class IViewControlledTest : public UiTest::UiFixture
{
protected:
    IViewControlledTest()
    {
        for (std::uint32_t id : {3u, 5u, 7u, 9u})
            mStore.mParams[id] =
                UiTest::NamedParam("P" + std::to_string(id), 0.1f * static_cast<float>(id), 0.05f * static_cast<float>(id));
    }
    ParamStore mStore;
};

// An unbound id still takes up an entry, so indices match the list: three entries, but two
// controllers created.
TEST_F(IViewControlledTest, EntriesFollowTheIdsAndOnlyTheFirstBoundOneIsNotified)
{
    BoundWidget widget(&mStore, {5, kNone, 7});
    ASSERT_EQ(widget.GetNumEntries(), 3u);
    EXPECT_EQ(mStore.mCreated, 2);
    EXPECT_TRUE(widget.HasController());
    EXPECT_EQ((std::vector<bool>{widget.IsNotified(0), widget.IsNotified(1), widget.IsNotified(2)}),
              (std::vector<bool>{true, false, false}));
    EXPECT_EQ(widget.GetParamIdFromIdx(1), kNone);
    // Index 3 is past the end and gives the same answer as the unbound entry 1.
    EXPECT_EQ(widget.GetParamIdFromIdx(3), kNone);
    EXPECT_EQ(widget.GetParamIdxFromId(7), 2);
    EXPECT_EQ(widget.GetParamIdxFromId(8), -1);
    EXPECT_EQ(widget.GetParameterController(7)->mParamId, 7u);
    // -1 is the first entry while no entry is current.
    EXPECT_EQ(widget.GetParameterController(-1)->mParamId, 5u);
    // Entry 1 exists but has no controller, and a lookup by index throws instead of returning
    // null.
    EXPECT_THROW(widget.GetParameterControllerAt(1), CException);
}

// The number 4294967295 in the expected texts is -1 converted to an unsigned 32-bit id.
TEST_F(IViewControlledTest, MissingControllersAndGeneratorsFailWithTheirTexts)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
        std::string message;
    };
    // Building a widget with an empty list is accepted; the error comes later, from a lookup or
    // from an explicit CreateParameterControllers with no ids.
    BoundWidget empty(&mStore, {});
    // The first entry is unbound on purpose: asking for -1 then fails and does not move on to the
    // bound id 5.
    BoundWidget holey(&mStore, {kNone, 5});
    const std::vector<Case> cases = {
        {"empty list", [&] { empty.GetParameterController(-1); },
         "An IViewControlled does not have its IParameterController param_id 4294967295"},
        {"unknown id", [&] { holey.GetParameterController(9); },
         "An IViewControlled does not have its IParameterController param_id 9"},
        {"unbound first entry", [&] { holey.GetParameterController(-1); },
         "An IViewControlled does not have its IParameterController param_id 4294967295"},
        {"index out of range", [&] { holey.GetParameterControllerAt(2); },
         "IViewControlled: out of range ParameterController index 2"},
        {"index without controller", [&] { holey.GetParameterControllerAt(0); },
         "IViewControlled: does not have a IParameterController at index 0"},
        {"no generator", [&] { BoundWidget(nullptr, {3}); },
         "Init failed, ParameterController Generator is null for component bound"},
        {"no ids", [&] { empty.CreateParameterControllers({}); }, "Init failed, no param id defined for componentbound"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.run();
            // ADD_FAILURE does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no exception";
        }
        catch (const CException& e)
        {
            EXPECT_EQ(MessageOf(e), c.message) << c.what;
        }
    }
}

// A negative index falls back to entry 0, so -4 reports id 3. An index past the end is kept: 3
// stays current in a list of three and reports no parameter.
TEST_F(IViewControlledTest, SwitchParamMakesOneEntryCurrentForEveryQuery)
{
    struct Case
    {
        int index;
        int current;
        std::uint32_t reported;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 5}, {-4, 0, 3}, {2, 2, 7}, {3, 3, kNone}})
    {
        BoundWidget widget(&mStore, {3, 5, 7});
        widget.SwitchParam(c.index);
        EXPECT_EQ(widget.GetCurrentIndex(), c.current) << c.index;
        // Guards the call to back(), which is undefined on an empty vector.
        ASSERT_FALSE(widget.mValueChanges.empty());
        EXPECT_EQ(widget.mValueChanges.back(), c.reported) << c.index;
        if (c.reported != kNone)
        {
            // Whatever id is asked for, the current entry answers.
            EXPECT_EQ(widget.GetParameterController(3)->mParamId, c.reported);
            // Id 9 is not in this widget's list, yet the name returned is that of the current
            // entry.
            EXPECT_EQ(widget.GetParamName(9), "P" + std::to_string(c.reported));
        }
    }
}

// Each recorded write holds the id, the value and the flag passed along with it. At the start the
// first bound entry is the one notified, so a value reaches parameter 3 alone.
TEST_F(IViewControlledTest, ValueSlotsWriteTheNotifiedParameters)
{
    BoundWidget widget(&mStore, {3, kNone, 5, 7});
    UiTest::SlotOf<void(double)>(widget, "SetParamValue")(0.25);
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, 0.25f, true}}));

    mStore.mWrites.clear();
    // Notifying all entries skips the unbound one at index 1, which leaves writes to 3, 5 and 7 in
    // list order.
    UiTest::SlotOf<void()>(widget, "Parameter_NotifyAll")();
    UiTest::SlotOf<void(double)>(widget, "SetParamValue")(0.5);
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, 0.5f, true}, {5, 0.5f, true}, {7, 0.5f, true}}));

    // Reset writes the current (here the first) parameter's default to every notified one.
    mStore.mWrites.clear();
    // The text argument has no effect on the result.
    UiTest::SlotOf<void(const std::string&)>(widget, "ResetParam")("ignored");
    const float firstDefault = mStore.mParams[3].mDefault;
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, firstDefault, true}, {5, firstDefault, true}, {7, firstDefault, true}}));

    mStore.mWrites.clear();
    UiTest::SlotOf<void()>(widget, "Parameter_NotifyFirst")();
    // NotifyFirst narrows the set to entry 0, then this call adds entry 3, which is parameter 7.
    // Parameter 5 at index 2 therefore gets no write.
    UiTest::SlotOf<void(int, int)>(widget, "Parameter_NotifyIdx")(3, 1);
    widget.SetNotifiedParamsValue(false, 0.75f);
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, 0.75f, false}, {7, 0.75f, false}}));

    mStore.mWrites.clear();
    // Unlike the slot ResetParam, this gives every parameter its own default and also reaches
    // parameter 5, which is not notified at this point.
    widget.ResetAllParamsToDefault(true);
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, mStore.mParams[3].mDefault, true},
                                                  {5, mStore.mParams[5].mDefault, true},
                                                  {7, mStore.mParams[7].mDefault, true}}));
}

// Parameter 5 is bound but not notified, and its change is still reported: notification limits
// writes, not callbacks. Parameter 9 is not bound, so its change leaves no trace.
TEST_F(IViewControlledTest, ChangesOfTheBoundParameterReachTheWidget)
{
    BoundWidget widget(&mStore, {3, 5});
    mStore.SetFromHost(5, 0.9f);
    mStore.SetFromHost(9, 0.9f);
    EXPECT_EQ(widget.mValueChanges, (std::vector<std::uint32_t>{5}));
    // The notified values cover entry 0 alone, which is parameter 3 with 0.1 * 3 = 0.3.
    EXPECT_FLOAT_EQ(widget.GetNotifiedParamValues().at(0), 0.3f);
    EXPECT_EQ(widget.GetParamDisplayedValue(5), "0.900000");
}

// Follows one entry through its states: an unbound entry gets a new controller, a bound one has
// its controller retargeted, and binding to no parameter drops it.
TEST_F(IViewControlledTest, RebindingAnIndexRetargetsCreatesOrDropsItsController)
{
    BoundWidget widget(&mStore, {3, kNone});
    UiTest::SlotOf<void(int, int)>(widget, "SetParamIdForIndex")(1, 9);
    EXPECT_EQ(mStore.mCreated, 2);
    EXPECT_EQ(widget.GetParameterControllerAt(1)->mParamId, 9u);
    widget.SetParamIdForIndex(1, 7, true);
    EXPECT_EQ(mStore.mRetargeted, 1);
    EXPECT_EQ(widget.GetParameterControllerAt(1)->mParamId, 7u);

    widget.mValueChanges.clear();
    widget.mIdChanges.clear();
    // Unbinding with notification reports the missing id through both callbacks, first the mapping
    // and then the value in the code's own lists.
    widget.SetParamIdForIndex(0, kNone, true);
    EXPECT_THROW(widget.GetParameterControllerAt(0), CException);
    EXPECT_EQ(widget.mIdChanges, (std::vector<std::pair<std::size_t, std::uint32_t>>{{0, kNone}}));
    EXPECT_EQ(widget.mValueChanges, (std::vector<std::uint32_t>{kNone}));
    // This removes the last controller, so the widget as a whole counts as having none.
    widget.SetParamIdForIndex(1, kNone, false);
    EXPECT_FALSE(widget.HasController());

    // An index past the end changes nothing but still notifies.
    widget.mValueChanges.clear();
    widget.SetParamIdForIndex(5, 3, true);
    EXPECT_EQ(widget.mValueChanges, (std::vector<std::uint32_t>{3}));
}

// The mapping callbacks follow the list and leave out the unbound index 2. The value callbacks are
// sorted by id, and the repeated 9 is reported twice.
TEST_F(IViewControlledTest, RefreshReportsIdsInListOrderThenValuesInIdOrder)
{
    BoundWidget widget(&mStore, {9, 3, kNone, 9});
    widget.RefreshAllParameters();
    EXPECT_EQ(widget.mIdChanges, (std::vector<std::pair<std::size_t, std::uint32_t>>{{0, 9}, {1, 3}, {3, 9}}));
    EXPECT_EQ(widget.mValueChanges, (std::vector<std::uint32_t>{3, 9, 9}));

    widget.mValueChanges.clear();
    // Each bound id moves by -2, so 9, 3, 9 become 7, 1, 7, while the unbound entry stays unbound.
    // The sorted report then reads 1, 7, 7, even though the store has no parameter 1.
    widget.OffsetParamIds(-2);
    EXPECT_EQ(widget.GetParamIdFromIdx(0), 7u);
    EXPECT_EQ(widget.GetParamIdFromIdx(2), kNone);
    EXPECT_EQ(widget.mValueChanges, (std::vector<std::uint32_t>{1, 7, 7}));
}

// Three shapes are set up before the widget binds to them: five items, a single item, and a data
// block of four bytes.
TEST_F(IViewControlledTest, DiscreteAndDataWritesFollowTheParameterShape)
{
    mStore.mParams[3].mItems = {"a", "b", "c", "d", "e"};
    mStore.mParams[5].mItems = {"only"};
    mStore.mParams[7].mDataSize = 4;
    BoundWidget widget(&mStore, {3, 5, 7});
    widget.SetParamDiscreteIndex(3, 2, true);
    // Five items turn index 2 into 2 / 4 = 0.5. A single item has no step to divide by, and any
    // index has to end up at 0 instead of dividing by zero.
    widget.SetParamDiscreteIndex(5, 2, true);
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, 0.5f, true}, {5, 0.0f, true}}));

    // Data is fitted to the four bytes of the parameter: the shorter text is filled with zeros,
    // the longer one is cut after d.
    widget.SetParamDataFromString(7, "ab", false);
    widget.SetParamDataFromString(7, "abcdef", false);
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(mStore.mDataWrites, (std::vector<std::pair<std::uint32_t, Bytes>>{{7, Bytes{'a', 'b', 0, 0}},
                                                                               {7, Bytes{'a', 'b', 'c', 'd'}}}));

    EXPECT_NO_THROW(widget.CheckParamDiscreteCount(3, 5));
    try
    {
        widget.CheckParamDiscreteCount(3, 4);
        ADD_FAILURE() << "count mismatch accepted";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(MessageOf(e), "IViewControlled - The parameter P3(attached to bound) have 5 discrete values but "
                                "this not match to the component nb values (4)");
    }
    try
    {
        // Parameter 7 has no item list, which is what makes it count as continuous.
        widget.CheckParamIsDiscrete(7);
        ADD_FAILURE() << "continuous parameter accepted";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(MessageOf(e), "IViewControlled - The parameter P7(attached to bound) should be discrete but isn't, "
                                "maybe you forgot to assign an item list for this parameter.");
    }
}

// Entry 2 is not notified, yet both slots reach it. The select slot is recorded with false and the
// unselect slot with true, so the flag must not be read as meaning selected.
TEST_F(IViewControlledTest, AssignmentSlotsReachEveryControllerNotifiedOrNot)
{
    BoundWidget widget(&mStore, {3, kNone, 5});
    UiTest::SlotOf<void()>(widget, "SelectControllerForAssignment")();
    UiTest::SlotOf<void()>(widget, "UnselectControllerForAssignment")();
    EXPECT_EQ(mStore.mSelections,
              (std::vector<std::pair<std::uint32_t, bool>>{{3, false}, {5, false}, {3, true}, {5, true}}));
}

// A second request has to return the same signal object, or references and connections made after
// the first one would be lost.
TEST_F(IViewControlledTest, ValueSignalsExistOnRequestAndStayValidWhenAskedAgain)
{
    BoundWidget widget(&mStore, {3});
    auto& first = UiTest::SignalOf<void(double)>(widget, "ParameterValueChanged");
    EXPECT_TRUE(widget.onSmartComponentSignalRegistered(&widget, "ParameterValueChanged"));
    auto& again = UiTest::SignalOf<void(double)>(widget, "ParameterValueChanged");
    EXPECT_EQ(&first, &again);
    double heard = 0.0;
    again.connect([&](double v) { heard = v; });
    again(0.5);
    EXPECT_EQ(heard, 0.5);
    UiTest::SignalOf<void(int, float)>(widget, "ParameterValueChangedWithParamId");
    UiTest::SignalOf<void(int)>(widget, "DiscreteParameterValueChanged");
    // Unknown names are answered with false and not with an exception.
    EXPECT_FALSE(widget.onSmartComponentSignalRegistered(&widget, "NoSuchSignal"));
    EXPECT_FALSE(widget.onSmartComponentSlotRegistered(&widget, "NoSuchSlot"));
}

// The source outlives the widget here, so its signal still holds the connection when the slot's
// owner is gone.
TEST_F(IViewControlledTest, ASignalWiredToAGoneWidgetsSlotCallsNothing)
{
    SmartComponent source("source");
    auto widget = std::make_unique<BoundWidget>(&mStore, std::vector<std::uint32_t>{3});
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    // The argument is written into the slot text, which lets a signal without arguments drive a
    // slot that takes a number.
    ASSERT_TRUE(DUI::SignalConnector(source, *widget).Connect("MouseDownVoid", "SetParamValue(0.75)"));
    auto& click = UiTest::SignalOf<void()>(source, "MouseDownVoid");
    click();
    EXPECT_EQ(mStore.mWrites, (std::vector<Write>{{3, 0.75f, true}}));
    widget.reset();
    // The second click must neither crash nor write, so the count stays at the one write from
    // before.
    click();
    EXPECT_EQ(mStore.mWrites.size(), 1u);
}

// The widget is bound to 5 and 7, but the tooltip describes the current entry alone, here the
// first.
TEST_F(IViewControlledTest, TooltipEntriesDescribeTheCurrentParameter)
{
    mStore.mParams[5].mDescription = "Cutoff of the filter";
    BoundWidget widget(&mStore, {5, 7});
    widget.SetTooltipColour(0xFF112233);
    // The list starts with three blank entries to show that they are replaced: one entry is left
    // afterwards, not four.
    std::vector<Norvane::JuceNorvaneLib::DeclarativeUI::TooltipEntry> entries(3);
    widget.AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mParamId, 5);
    EXPECT_EQ(entries[0].mName, "P5 shown");
    EXPECT_EQ(entries[0].mText, "500 units");
    EXPECT_EQ(entries[0].mColour, 0xFF112233u);
    EXPECT_EQ(entries[0].mValue, "0.500000");
    EXPECT_EQ(entries[0].mParamName, "P5");

    widget.SetTooltipName("Cutoff");
    // The description form replaces the list again. It carries -1 as id, takes the name set by
    // SetTooltipName, and does not use the colour set earlier.
    widget.AddDescriptionTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].mParamId, -1);
    EXPECT_EQ(entries[0].mName, "Cutoff");
    EXPECT_EQ(entries[0].mText, "Cutoff of the filter");
    EXPECT_EQ(entries[0].mColour, 0x00FFFFFFu);
}

} // namespace
