/*
 * Checks that a parameter listener takes itself out of its registries when it is destroyed. A
 * registration is held on two sides: the registry's table points to the listener, and the listener
 * records which registry holds it under which id. SlotListenerTables plays the registry and can
 * drop its side alone, forget in the listener during a removal, or be switched off. The tests
 * destroy a listener in each of these states, then look at the remaining entries and the logged
 * warnings.
 */
#include "Params/ParamListener.h"

#include "CLog.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

using namespace Norvane::WrapperLib;
using XmlTestSupport::LogCapture;

namespace {

// Per slot, one listener table for host-visible and one for internal parameters, the way the
// controller keeps them.
class SlotListenerTables : public IParamListenerRegistry
{
public:
    ~SlotListenerTables() override = default;

    // Both sides have to be written, since the listener's destructor goes by its own records and
    // would leave an unrecorded table entry behind. Adding the same pair again changes nothing.
    void Add(ParamId id, IParamListener& listener)
    {
        TableOf(id)[id].insert(&listener);
        listener.RecordRegistration(id, this);
    }

    // The controller side dropping a registration behind the listener's back.
    void DropWithoutTelling(ParamId id, IParamListener& listener) { TableOf(id)[id].erase(&listener); }

    void RemoveListener(ParamId id, IParamListener& listener) override
    {
        // Returns before the lookup, so a switched-off registry neither removes the entry nor
        // warns about a missing one.
        if (mSwitchedOff)
            return;
        const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        // Tries both tables of the slot and stops at the first hit; the warning is reached when
        // neither held the listener. Looking up with find avoids creating an empty set for an
        // unknown id.
        for (Table* table : {&mHostVisible.at(slot), &mInternal.at(slot)})
        {
            const auto found = table->find(id);
            if (found != table->end() && found->second.erase(&listener) == 1)
            {
                // When the call comes from the listener's destructor, this changes the very map
                // the destructor is working through, so the first test runs with it on and off.
                if (mForgetInListener)
                    listener.ForgetRegistration(id);
                return;
            }
        }
        NORVANE_LOG("internal", CLog::Warning, "Param ", id, ":could not find listener to remove ");
    }
    bool IsSwitchedOff() const override { return mSwitchedOff; }

    // Walks the set itself and not a copy, so a listener must not add or remove entries for this
    // id from within OnParamChanged.
    void Notify(ParamId id, float value, std::int32_t origin)
    {
        const ParamValue v(value);
        for (IParamListener* listener : TableOf(id)[id])
            listener->OnParamChanged(id, v, origin);
    }
    std::size_t CountOn(ParamId id) { return TableOf(id)[id].size(); }

    bool mSwitchedOff = false;
    // Some registries also clean the listener's own table while removing it.
    bool mForgetInListener = false;

private:
    using Table = std::unordered_map<ParamId, std::set<IParamListener*>>;
    // Drops the internal bit before dividing, so 2148483655 becomes 1'000'007 and lands in slot 1.
    // The bit then picks the table. An id beyond the third slot makes at() throw.
    Table& TableOf(ParamId id)
    {
        const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
        return IsInternalParamId(id) ? mInternal.at(slot) : mHostVisible.at(slot);
    }

    std::array<Table, 3> mHostVisible;
    std::array<Table, 3> mInternal;
};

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
    };
    std::vector<Change> changes;
};

int CountLines(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const auto& line : log.Lines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Covers both kinds of table and three different slots, so a removal that looks in the wrong place
// is noticed.
constexpr ParamId kHost = 5;
constexpr ParamId kSlot2Host = 2'000'005;
constexpr ParamId kSlot1Internal = kInternalParamBit | 1'000'007;

} // namespace

TEST(ParamListener, DestroyedListenerLeavesEveryTableItWasIn)
{
    for (const bool forgetInListener : {false, true})
    {
        SCOPED_TRACE(forgetInListener);
        LogCapture log({"internal"});
        SlotListenerTables tables;
        tables.mForgetInListener = forgetInListener;
        // Shares the three ids, so a removal that cleared a whole id instead of one listener would
        // show in the counts.
        RecordingListener survivor;
        auto listener = std::make_unique<RecordingListener>();
        for (const ParamId id : {kHost, kSlot2Host, kSlot1Internal})
        {
            tables.Add(id, *listener);
            tables.Add(id, survivor);
        }
        tables.Notify(kSlot1Internal, 0.25f, 3);
        ASSERT_EQ(listener->changes.size(), 1u);
        EXPECT_EQ(listener->changes[0].id, kSlot1Internal);
        EXPECT_EQ(listener->changes[0].value, 0.25f);
        EXPECT_EQ(listener->changes[0].origin, 3);
        EXPECT_EQ(listener->GetRegistrations().size(), 3u);

        listener.reset();
        for (const ParamId id : {kHost, kSlot2Host, kSlot1Internal})
        {
            EXPECT_EQ(tables.CountOn(id), 1u) << id;
            tables.Notify(id, 1.0f, 0); // would reach freed memory if the listener had stayed
        }
        // One change from the notification before the destruction and three from the loop after
        // it.
        EXPECT_EQ(survivor.changes.size(), 4u);
        EXPECT_EQ(CountLines(log, "could not find listener"), 0);
    }
}

TEST(ParamListener, RegistrationsDroppedElsewhereWarnOncePerIdAndNothingFails)
{
    LogCapture log({"internal"});
    SlotListenerTables tables;
    {
        RecordingListener listener;
        for (const ParamId id : {kHost, kSlot2Host, kSlot1Internal})
            tables.Add(id, listener);
        // Two of the three registrations vanish from the tables while the listener still believes
        // in them; kSlot2Host stays and must be removed without a warning.
        tables.DropWithoutTelling(kHost, listener);
        tables.DropWithoutTelling(kSlot1Internal, listener);
    }
    EXPECT_EQ(CountLines(log, "could not find listener to remove "), 2);
    EXPECT_EQ(CountLines(log, "Param 5:could not find listener to remove \n"), 1);
    // The number is 2147483648, the internal bit, plus 1'000'007: the id is logged with its bit
    // still set.
    EXPECT_EQ(CountLines(log, "Param 2148483655:could not find listener to remove \n"), 1);
    // The bracketed name isn't part of the text passed to NORVANE_LOG; the logging puts it in
    // front.
    EXPECT_EQ(CountLines(log, "[RemoveListener] Param "), 2);
    EXPECT_EQ(tables.CountOn(kSlot2Host), 0u);
}

TEST(ParamListener, SwitchedOffRegistryIgnoresTheRemovals)
{
    LogCapture log({"internal"});
    SlotListenerTables tables;
    {
        RecordingListener listener;
        tables.Add(kHost, listener);
        // Would cause a warning if the removal were looked up, so the empty log proves that it
        // wasn't.
        tables.DropWithoutTelling(kHost, listener);
        tables.Add(kSlot2Host, listener);
        // A record without a registry behind it: the destructor has to skip it and not call
        // through the null pointer.
        listener.RecordRegistration(kSlot1Internal, nullptr); // never asked
        tables.mSwitchedOff = true;
        EXPECT_TRUE(tables.IsSwitchedOff());
    }
    EXPECT_EQ(CountLines(log, "could not find listener"), 0);
    // The registry is shutting down as a whole: the stale entry is only a key, never called.
    EXPECT_EQ(tables.CountOn(kSlot2Host), 1u);
}

TEST(ParamListener, RegistrationTableFollowsTheRegistry)
{
    SlotListenerTables tables;
    RecordingListener listener;
    EXPECT_TRUE(listener.GetRegistrations().empty());
    EXPECT_FALSE(listener.IsBeingDestroyed());
    tables.Add(kHost, listener);
    tables.Add(kHost, listener); // the same id twice is one registration
    EXPECT_EQ(listener.GetRegistrations().size(), 1u);
    EXPECT_EQ(listener.GetRegistrations().at(kHost), &tables);
    // Clears the listener's side alone, which is why the table entry is dropped separately on the
    // next line.
    listener.ForgetRegistration(kHost);
    tables.DropWithoutTelling(kHost, listener);
    EXPECT_TRUE(listener.GetRegistrations().empty());
}
