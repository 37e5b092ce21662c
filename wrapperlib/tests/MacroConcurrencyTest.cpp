/*
 * Runs two evaluating threads against one macro manager while the test thread keeps changing its
 * mappings, base values and slot parameters. The evaluators share just the manager, a stop flag, a
 * counter and a failure flag, and each has its own block values and output array. The editing loop
 * goes on until enough rounds and enough evaluations have passed, then stops and joins both
 * threads before it looks at the result.
 */
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

using namespace MacroTestSupport;

namespace {

class MacroConcurrencyTest : public MacroManagerTest
{
};

// The audio thread evaluates without pause while the message thread remaps slots, moves base
// values and edits amounts and curves. Under ThreadSanitizer any unsynchronised read of the
// mapping tables or the base values is reported; in any build every value stays within 0..1 and
// every answer within its capacity.
TEST_F(MacroConcurrencyTest, EvaluationStaysSafeWhileMappingsAreEdited)
{
    const std::array<std::string, 3> destinations = {"Cutoff", "Reso", "Drive"};
    const ParamId macro1 = mController->Id("Macro1");
    const ParamId macro2 = mController->Id("Macro2");
    const ParamId knob = mController->Id("Knob");
    Map(1, 0, "Cutoff");

    // One per thread, so it needs no locking. Reads give a fixed 0.5 and just the latest write is
    // kept.
    struct BlockValues : ICachedParamValues
    {
        float ReadCachedValue(ParamId) const override { return 0.5f; }
        void WriteCachedValue(ParamId, float value) override { last = value; }
        float last = 0.0f;
    };

    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> evaluations{0};
    // Set by either evaluator and read by the test once both are joined.
    std::atomic<bool> outOfRange{false};
    const auto audio = [&] {
        BlockValues block;
        std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
        int step = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            mManager->ConsumeChangeFlag();
            // Sweeps from 0 to 1 in steps of 0.01 and starts over: step 100 gives 1, step 101
            // gives 0 again.
            const float value = float(step++ % 101) / 100.0f;
            for (const ParamId source : {macro1, macro2, knob})
            {
                const std::size_t count = mManager->ComputeDestinations(source, value, &block, out);
                if (count > out.size())
                    outOfRange = true;
                // Written as a negated range test so that NaN fails too, since every comparison
                // with NaN is false.
                for (std::size_t i = 0; i < count; ++i)
                    if (!(out[i].mValue >= 0.0f && out[i].mValue <= 1.0f))
                        outOfRange = true;
                // The answer does not matter; the call is made for its reads of the mapping
                // tables.
                mManager->IsMacroSource(source);
            }
            mManager->UpdateDependentValues(knob, value, block);
            // Holds the latest write of this thread, or 0 if nothing has been written yet.
            if (!(block.last >= 0.0f && block.last <= 1.0f))
                outOfRange = true;
            evaluations.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread first(audio);
    std::thread second(audio);

    // Both limits must be met, so on a slow or busy machine the edits go on past 400 rounds until
    // 200 evaluations are done.
    for (int round = 0; round < 400 || evaluations.load() < 200; ++round)
    {
        const std::string& destination = destinations[std::size_t(round) % destinations.size()];
        // The macro alternates and slot 0 comes up every third round. Round 4, for example, maps
        // macro 1, slot 1 to Reso.
        Map(1 + round % 2, round % 3 == 0 ? 0 : 1, destination);
        // Moves the knob's own mapping to the next destination, and every fourth round to −1,
        // which is no destination.
        StoreDestination(*mManager, *mController, mManager->mPages[0].mGroups.at("__Mapped__"), 0,
                         round % 4 == 0 ? -1 : mController->SignedId(destinations[std::size_t(round + 1) % 3]));
        mController->Set(SlotPrefix(1, round % 2) + "Amount", float(round % 11) / 10.0f);
        mController->Set(SlotPrefix(2, 0) + "Y1", float(round % 7) / 6.0f);
        SetBaseValue(mController->SignedId(destination), mManager->mBaseValues, float(round % 5) / 4.0f);
        // The list was changed directly on the line above, so it is published in the same round.
        mManager->PublishBaseValues();
        if (round % 50 == 0)
            mManager->ClearSlot(0, false);
        if (round % 50 == 0)
        {
            // Puts all groups back as they started, replacing whole entries while the evaluators
            // run. As this bypasses the manager's methods, the caches are marked dirty afterwards.
            auto& groups = mManager->mPages[0].mGroups;
            for (int m = 1; m <= kMacroCount; ++m)
                groups["Macro" + std::to_string(m) + "_Mapped"] = MacroGroup(*mController, m);
            MappingGroup knobGroup;
            knobGroup.mKind = MappingGroup::kPlainGroupKind;
            knobGroup.mMappedParamIds = {mController->SignedId("Knob_Map")};
            knobGroup.mDestinationIds = {-1};
            knobGroup.mSourceIds = {knob};
            groups["__Mapped__"] = knobGroup;
            mManager->SetCachesDirty();
        }
    }
    // Must come before the joins, as the evaluators leave their loop for no other reason.
    stop = true;
    first.join();
    second.join();
    EXPECT_FALSE(outOfRange.load());
    EXPECT_GT(evaluations.load(), 0u);
}

} // namespace
