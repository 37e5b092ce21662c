// The controller's listener tables (live and loading set, per slot) and the GUI parameter
// controllers that register through them.

#include "Params/GuiParamController.h"
#include "Params/IParamManager.h"
#include "Params/ParamListenerRegistry.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParamListenerTables.h"
#include "Params/ParamIds.h"

#include "CLog.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Norvane::WrapperLib;
using XmlTestSupport::LogCapture;

namespace {

// Keeps the changes it hears in order of arrival, so a test can compare a whole sequence and
// notice an extra call as well as a missing one.
struct RecordingListener : IParamListener
{
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        changes.push_back({id, value.GetFloat(), origin});
    }
    struct Change
    {
        ParamId id;
        float value;
        std::int32_t origin;
        // Lets EXPECT_EQ compare whole vectors of changes. The floats are compared exactly, which
        // works because the tests send values such as 0.25 and 0.5 that a float holds without
        // rounding.
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
};

// Counts matching lines, not matches: a line that contains the text twice adds one.
int CountLines(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const auto& line : log.Lines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The slot follows from the id, in steps of a million: 7 belongs to slot 0 and 1'000'007 to slot
// 1. The internal bit sits on top of that number, so kSlot1Internal is still an id of slot 1 but
// is kept apart from the host-visible ones.
constexpr ParamId kSlot0 = 7;
constexpr ParamId kSlot1 = 1'000'007;
constexpr ParamId kSlot1Internal = kInternalParamBit | 1'000'003;
constexpr ParamId kSlot2 = 2'000'001;

// The controller side of GUI controllers: registrations in the live set, origins handed out from 13.
class RegistryParamManager : public IParamManager
{
public:
    std::int32_t RegisterGuiController(ParamId id, GuiParamController* controller) override
    {
        mRegistries.Live().AddListener(id, *controller);
        // The number handed out is the one the controller later recognises its own writes by. The
        // first controller gets 13, the next 14.
        return mNextOrigin++;
    }
    // Asks the controller's own records before touching the table. An id that was already dropped,
    // or that is recorded for a registry other than the live set, is left alone, so no "could not
    // find listener" warning is logged for it. The iterator isn't used after the removal, which
    // may change the map it points into.
    void UnregisterController(ParamId id, GuiParamController* controller) override
    {
        const auto& watched = controller->GetRegistrations();
        const auto found = watched.find(id);
        if (found != watched.end() && found->second == &mRegistries.Live())
            BaseParameter::RemoveListener(mRegistries.Live(), id, *controller);
    }
    ParamListenerRegistries mRegistries;
    std::int32_t mNextOrigin = 13;
};

// Sorts what the base class passes on into normal and ghost values. The callbacks carry no origin,
// so the third field is a fixed 0 or 6 and says nothing about who made the change.
struct WidgetBinding : GuiParamController
{
    using GuiParamController::GuiParamController;
    void OnValueChanged(ParamId id, const ParamValue& value) override { shown.push_back({id, value.GetFloat(), 0}); }
    void OnGhostValue(ParamId id, const ParamValue& value) override { ghosts.push_back({id, value.GetFloat(), 6}); }
    std::vector<RecordingListener::Change> shown;
    std::vector<RecordingListener::Change> ghosts;
};

} // namespace

TEST(ParamListenerRegistry, LoadingListenersJoinTheLiveSetAndLeaveItWhenDestroyed)
{
    LogCapture log({"internal"});
    ParamListenerRegistries registries;
    RecordingListener stays;
    auto moved = std::make_unique<RecordingListener>();
    RecordingListener both;
    registries.Live().AddListener(kSlot1, stays);
    // Registered in both sets under the same id, which is the case where a merge could produce a
    // second entry.
    registries.Live().AddListener(kSlot1, both);
    registries.Loading().AddListener(kSlot1, both);
    registries.Loading().AddListener(kSlot1, *moved);
    registries.Loading().AddListener(kSlot1Internal, *moved);
    registries.Loading().AddListener(kSlot2, *moved);

    // Merges slot 1 alone, its host-visible and its internal ids together. The live count for
    // kSlot1 becomes three: stays, both and moved.
    registries.MergeLoadingListeners(1);
    EXPECT_EQ(registries.Live().CountListeners(kSlot1), 3u); // no duplicate of `both`
    EXPECT_TRUE(registries.Live().HasListener(kSlot1Internal, *moved));
    EXPECT_TRUE(registries.Loading().GetTables()[1].IsEmpty());
    // Another slot's loading listeners wait for their own swap.
    EXPECT_TRUE(registries.Loading().HasListener(kSlot2, *moved));

    registries.Live().Notify(kSlot1, ParamValue(0.5f), 14);
    EXPECT_EQ(moved->changes, (std::vector<RecordingListener::Change>{{kSlot1, 0.5f, 14}}));

    // The moved listener's destructor finds it in the live set: no dangling entry, no warning.
    moved.reset();
    // Three listeners less the destroyed one. It had registrations in the live and in the loading
    // set at that moment, and its destructor has to clear both.
    EXPECT_EQ(registries.Live().CountListeners(kSlot1), 2u);
    EXPECT_EQ(registries.Live().CountListeners(kSlot1Internal), 0u);
    EXPECT_EQ(registries.Loading().CountListeners(kSlot2), 0u);
    // Notifying an id without listeners is allowed; a leftover entry would be called here after
    // its object is gone.
    registries.Live().Notify(kSlot1Internal, ParamValue(1.0f), 0);
    EXPECT_EQ(CountLines(log, "could not find listener"), 0);
}

TEST(ParamListenerRegistry, RemovingASlotsListenersLeavesOtherSlotsAndSetsAlone)
{
    LogCapture log({"internal"});
    ParamListenerRegistries registries;
    RecordingListener loading;
    // Stands in the loading set under an id that is about to be cleared from the live set.
    registries.Loading().AddListener(kSlot1, loading);
    {
        // The inner scope ends the listener's life before the log is examined, so warnings from
        // its destructor would be counted.
        RecordingListener listener;
        for (const ParamId id : {kSlot0, kSlot1, kSlot1Internal})
            registries.Live().AddListener(id, listener);
        // The second argument picks the set: false clears the live one, true the loading one, as
        // the call at the end does.
        registries.RemoveSlotListeners(1, false);
        EXPECT_EQ(registries.Live().CountListeners(kSlot1), 0u);
        EXPECT_EQ(registries.Live().CountListeners(kSlot1Internal), 0u);
        EXPECT_EQ(registries.Live().CountListeners(kSlot0), 1u);
        EXPECT_EQ(registries.Loading().CountListeners(kSlot1), 1u);
        // The listener forgot the removed ids: its destructor asks for slot 0 only.
        EXPECT_EQ(listener.GetRegistrations().size(), 1u);
        EXPECT_EQ(listener.GetRegistrations().count(kSlot0), 1u);
    }
    EXPECT_EQ(CountLines(log, "could not find listener"), 0);
    // Slot 0 was still registered when the scope closed, so this entry was removed by the
    // destructor.
    EXPECT_EQ(registries.Live().CountListeners(kSlot0), 0u);
    registries.RemoveSlotListeners(1, true);
    EXPECT_TRUE(loading.GetRegistrations().empty());
    EXPECT_TRUE(registries.Loading().GetTables()[1].IsEmpty());
}

TEST(ParamListenerRegistry, HeldRegistriesIgnoreRemovalsAndMissingOnesWarn)
{
    LogCapture log({"internal"});
    ParamListenerRegistries registries;
    RecordingListener listener;
    registries.Live().AddListener(kSlot0, listener);
    // Adding the same listener to the same id again reports false and leaves a single entry, as
    // the count further down confirms.
    EXPECT_FALSE(registries.Live().AddListener(kSlot0, listener));
    EXPECT_FALSE(registries.Live().AddListener(3'000'000, listener)); // no such slot

    // While the registries are held, a removal is dropped silently and not made up for later: the
    // entry is still there after the release and needs a second RemoveListener.
    registries.SetHold(true);
    EXPECT_TRUE(registries.Live().IsSwitchedOff());
    BaseParameter::RemoveListener(registries.Live(), kSlot0, listener);
    EXPECT_EQ(registries.Live().CountListeners(kSlot0), 1u);
    registries.SetHold(false);

    BaseParameter::RemoveListener(registries.Live(), kSlot0, listener);
    EXPECT_EQ(registries.Live().CountListeners(kSlot0), 0u);
    EXPECT_TRUE(listener.GetRegistrations().empty());
    // The listener was never registered on this id, so the removal finds nothing. It costs one
    // warning and is otherwise harmless.
    BaseParameter::RemoveListener(registries.Live(), kSlot2, listener);
    EXPECT_EQ(CountLines(log, "[RemoveListener] Param 2000001:could not find listener to remove \n"), 1);

    ParamListenerTable table;
    // On a bare table AddListener returns the set for the id, and the pointer goes in by hand. The
    // internal bit decides which of the two maps that set lives in.
    BaseParameter::AddListener(table, kSlot1Internal).insert(&listener);
    EXPECT_EQ(table.mInternal.at(kSlot1Internal).size(), 1u);
    EXPECT_TRUE(table.mHostVisible.empty());
}

// Closed (the instrument terminated), the controller's tables forget every listener of every slot,
// which forgets them too, take no new one and ignore removals; opened again they work as before.
TEST(ParamListenerTables, ClosedTablesForgetTheirListenersAndTakeNoneUntilOpened)
{
    ParamListenerTables tables;
    RecordingListener listener;
    ASSERT_TRUE(tables.Add(kSlot0, listener));
    ASSERT_TRUE(tables.Add(kSlot2, listener));
    tables.Close();
    EXPECT_TRUE(tables.IsSwitchedOff());
    // Both counts are unsigned, so a sum of zero means that each of them is zero.
    EXPECT_EQ(tables.CountListeners(kSlot0) + tables.CountListeners(kSlot2), 0u);
    EXPECT_TRUE(listener.GetRegistrations().empty());
    // A refused Add must leave the listener's own records untouched too, otherwise its destructor
    // would ask for an entry that doesn't exist.
    EXPECT_FALSE(tables.Add(kSlot0, listener));
    EXPECT_TRUE(listener.GetRegistrations().empty()) << "a registration the closed tables do not hold";
    tables.Notify(kSlot0, ParamValue(0.5f), 0);
    EXPECT_TRUE(listener.changes.empty());

    // Opening doesn't bring back what Close forgot, so the listener has to be added again before
    // it hears anything.
    tables.SetSwitchedOff(false);
    EXPECT_TRUE(tables.Add(kSlot0, listener));
    tables.Notify(kSlot0, ParamValue(0.5f), 0);
    // One change and not two: the notification sent while the tables were closed was not stored
    // for later.
    EXPECT_EQ(listener.changes.size(), 1u);
}

TEST(ParamListenerTables, IsListeningAnswersForTheOneListenerWhileItIsRegistered)
{
    ParamListenerTables tables;
    RecordingListener own;
    RecordingListener other;
    ASSERT_TRUE(tables.Add(kSlot1, other));
    EXPECT_FALSE(tables.IsListening(kSlot1, own)) << "another listener of the id is not this one";
    ASSERT_TRUE(tables.Add(kSlot1, own));
    EXPECT_TRUE(tables.IsListening(kSlot1, own));
    EXPECT_FALSE(tables.IsListening(kSlot0, own)) << "only the id it registered on";
    // The product is the first id past the last slot, so this asks beyond the tables and must get
    // false instead of an error.
    EXPECT_FALSE(tables.IsListening(kParamIdsPerSlot * ParamListenerTables::kSlots, own)) << "an id of no slot";

    tables.RemoveListener(kSlot1, own);
    EXPECT_FALSE(tables.IsListening(kSlot1, own));
    EXPECT_TRUE(tables.IsListening(kSlot1, other));

    ASSERT_TRUE(tables.Add(kSlot1, own));
    tables.Close();
    EXPECT_FALSE(tables.IsListening(kSlot1, own)) << "closed tables hold no listener";
}

TEST(GuiParamController, HearsOthersChangesOfItsParameterOnlyAndLeavesOnDestruction)
{
    LogCapture log({"internal"});
    // Declared before the controllers so that it is destroyed after them: second still unregisters
    // through it when the test ends.
    RegistryParamManager manager;
    auto first = std::make_unique<WidgetBinding>(manager, kSlot0, nullptr);
    WidgetBinding second(manager, kSlot0, nullptr);
    EXPECT_EQ(first->GetOriginId(), 13);
    EXPECT_EQ(second.GetOriginId(), 14);
    EXPECT_EQ(first->GetParamId(), kSlot0);
    EXPECT_EQ(&first->GetParamManager(), &manager);
    // Also watching a reserved parameter, as the widget bindings do.
    manager.mRegistries.Live().AddListener(kSlot1Internal, *first);

    ParamListenerRegistry& live = manager.mRegistries.Live();
    live.Notify(kSlot0, ParamValue(0.25f), 13);                  // its own write
    live.Notify(kSlot0, ParamValue(0.5f), 0);                    // the host
    live.Notify(kSlot0, ParamValue(0.75f), GuiParamController::kGhostOrigin);
    // First is registered on this id as well, so the call does reach it. It stays out of
    // first->shown because the id isn't the one the controller was made for.
    live.Notify(kSlot1Internal, ParamValue(1.0f), 2);            // not its parameter
    using Changes = std::vector<RecordingListener::Change>;
    // Four notifications reach first and one is shown: 0.25 carries its own origin 13, 0.75 goes
    // to the ghost values and 1.0 is for another id. Second has origin 14, so it does show the
    // 0.25.
    EXPECT_EQ(first->shown, (Changes{{kSlot0, 0.5f, 0}}));
    EXPECT_EQ(first->ghosts, (Changes{{kSlot0, 0.75f, 6}}));
    EXPECT_EQ(second.shown, (Changes{{kSlot0, 0.25f, 0}, {kSlot0, 0.5f, 0}}));

    // Has to clear two ids, although just the first was registered through RegisterGuiController;
    // the reserved one was added to the live set directly.
    first.reset();
    EXPECT_EQ(live.CountListeners(kSlot0), 1u);
    EXPECT_EQ(live.CountListeners(kSlot1Internal), 0u);
    // Also shows that the destruction didn't try to remove the same id twice.
    EXPECT_EQ(CountLines(log, "could not find listener"), 0);
}
