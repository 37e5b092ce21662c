#include "Widgets/General/DraggableSlot.h"
#include "Widgets/General/DraggableSlotContainer.h"

#include "GeneralWidgetsBuildFixture.h"
#include "SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace GeneralWidgetsTest;
using Norvane::JuceNorvaneLib::Widgets::DraggableSlot;
using Norvane::JuceNorvaneLib::Widgets::DraggableSlotContainer;

class DraggableSlotContainerTest : public BuildFixture
{
protected:
    DraggableSlotContainer& Container()
    {
        auto* container = dynamic_cast<DraggableSlotContainer*>(FindBuilt("slots"));
        EXPECT_NE(container, nullptr);
        return *container;
    }
    DraggableSlot& Slot(int k) { return *dynamic_cast<DraggableSlot*>(FindBuilt("slot" + std::to_string(k))); }
    std::vector<int> Shown()
    {
        std::vector<std::pair<int, int>> byX;
        for (int k = 0; k < 4; ++k)
            byX.emplace_back(Slot(k).getX(), k);
        std::sort(byX.begin(), byX.end());
        std::vector<int> order;
        for (const auto& [x, k] : byX)
            order.push_back(k);
        return order;
    }
    std::vector<float> Positions()
    {
        std::vector<float> out;
        for (std::uint32_t k = 0; k < 4; ++k)
            out.push_back(mStore.mParams[kPosition0 + k].mValue);
        return out;
    }
    // The toolkit's part of a drag: started by the container, entering targets, ended.
    void Drag(int source, const std::vector<int>& entered)
    {
        const juce::DragAndDropTarget::SourceDetails details(juce::var(""), &Slot(source), {});
        Container().dragOperationStarted(details);
        for (const int target : entered)
            Slot(target).itemDragEnter(details);
        Container().dragOperationEnded(details);
    }
};

// A stored order shows the slots in that order and hands each slot index its position.
TEST_F(DraggableSlotContainerTest, TheStoredOrderPlacesTheSlots)
{
    mStore.mParams[kOrder].mData = {2, 0, 3, 1};
    ASSERT_TRUE(BuildWithStore(Slots())) << mStoreBuilder->GetLastError();
    EXPECT_EQ(Shown(), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(Container().GetSlotIndices(), (std::vector<int>{2, 0, 3, 1}));
    const std::vector<float> expected{1.0f / 3.0f, 1.0f, 0.0f, 2.0f / 3.0f};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(Positions()[k], expected[k], 1e-6f) << k;
}

// An order that is no permutation of the slots is never shown: the identity is written back.
TEST_F(DraggableSlotContainerTest, AnInvalidOrderIsReplacedByTheIdentity)
{
    for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{0, 0, 1, 2}, {0, 1, 2, 7}})
    {
        mStore.mParams[kOrder].mData = bad;
        mStore.mDataWrites.clear();
        ASSERT_TRUE(BuildWithStore(Slots())) << mStoreBuilder->GetLastError();
        ASSERT_FALSE(mStore.mDataWrites.empty());
        EXPECT_EQ(mStore.mDataWrites.back().second, (std::vector<std::uint8_t>{0, 1, 2, 3}));
        EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    }
}

// The worked drags: the source takes the target's place, whatever it crossed on the way; the
// whole drag is one edit of the order, and the final position is announced once.
TEST_F(DraggableSlotContainerTest, ADragMovesTheSourceIntoTheTargetsPlace)
{
    struct Case
    {
        int source;
        std::vector<int> entered;
        std::vector<std::uint8_t> order;
        int announced;
    };
    const std::vector<Case> cases{
        {0, {2}, {1, 2, 0, 3}, 2},
        {0, {1, 2}, {1, 2, 0, 3}, 2},
        {3, {0}, {3, 0, 1, 2}, 0},
        {1, {1}, {0, 1, 2, 3}, 1},
        {1, {}, {0, 1, 2, 3}, 1},
    };
    for (const Case& c : cases)
    {
        mStore.mParams[kOrder].mData = {0, 1, 2, 3};
        ASSERT_TRUE(BuildWithStore(Slots())) << mStoreBuilder->GetLastError();
        std::vector<int> announced;
        UiTest::SignalOf<void(int)>(Container(), "DraggableItemIndexChanged").connect([&](int p) {
            announced.push_back(p);
        });
        mStore.mGestures.clear();
        Drag(c.source, c.entered);
        EXPECT_EQ(mStore.mParams[kOrder].mData, c.order) << c.source;
        EXPECT_EQ(announced, std::vector<int>{c.announced}) << c.source;
        const auto orderGestures = std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(),
                                                 [](const auto& g) { return g.first == kOrder; });
        EXPECT_EQ(orderGestures, 2) << "one begin and one end for the whole drag";
        EXPECT_TRUE(Slot(c.source).isVisible());
    }
    // Slot 0 now third: positions 2/3 for slot index 0.
    mStore.mParams[kOrder].mData = {0, 1, 2, 3};
    ASSERT_TRUE(BuildWithStore(Slots()));
    Drag(0, {2});
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_NEAR(Positions()[0], 2.0f / 3.0f, 1e-6f);
}

TEST_F(DraggableSlotContainerTest, ConfigurationsThatBreakTheOrderAreRefused)
{
    mStore.mParams[kOrder].mDataSize = 5;
    EXPECT_FALSE(BuildWithStore(Slots()));
    EXPECT_NE(mStoreBuilder->GetLastError().find("data size > number of slot. Should be 4 bytes."), std::string::npos);
    mStore.mParams[kOrder].mDataSize = 3;
    EXPECT_FALSE(BuildWithStore(Slots(R"(nb-slots="3")")));
    EXPECT_NE(mStoreBuilder->GetLastError().find("different than the number of parameters"), std::string::npos);
    mStore.mParams[kOrder].mDataSize = 4;
    EXPECT_FALSE(BuildWithStore(R"(<draggable_slot_container title="slots" param="Level"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("the first parameter must be a data"), std::string::npos);
    mStore.mParams[kPosition0 + 2].mItems = {"1", "2"};
    EXPECT_FALSE(BuildWithStore(Slots()));
    EXPECT_NE(mStoreBuilder->GetLastError().find("wrong discrete value nb"), std::string::npos);
}

} // namespace
