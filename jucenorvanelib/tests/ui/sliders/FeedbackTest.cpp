// The engine's value drawn over a slider: one value, or the range and mean of a history of float
// or data-block samples; the assigned switch; the description's errors.

#include "Widgets/Sliders/features/WithFeedback.h"

#include "SlidersBuildFixture.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

// Ids for the entries the constructor adds to the store. They must stay clear of the ids the
// fixture uses itself, since the constructor assigns to these entries and would replace what is
// there.
enum FeedbackParam : std::uint32_t
{
    kFloatFeedback = 10,
    kBlockFeedback = 11,
    kAssigned = 12,
};

// Adds three engine-side parameters to the store and helpers to build one slider "f" and feed it.
// Call Build before Feedback, Samples or Block, as the slider that listens exists only after that.
class FeedbackTest : public BuildFixture
{
protected:
    // Runs before any Build, so the descriptions can refer to these parameters by the names given
    // here. The block's buffer is allocated at its declared 64 bytes because Block() copies no
    // more than the buffer holds.
    FeedbackTest()
    {
        mStore.mParams[kFloatFeedback] = UiTest::NamedParam("Engine", 0.0f, 0.0f);
        mStore.mParams[kBlockFeedback] = UiTest::NamedParam("Block", 0.0f, 0.0f);
        mStore.mParams[kBlockFeedback].mDataSize = 64;
        mStore.mParams[kBlockFeedback].mData.assign(64, 0);
        mStore.mParams[kAssigned] = UiTest::NamedParam("Assigned", 1.0f, 0.0f);
    }
    // The drawn value is bound by a child element titled "feedback", apart from the slider's own
    // "Level"; extra takes further children. Returns false when the description is refused.
    bool Build(const std::string& attributes, const std::string& feedback = "Engine", const std::string& extra = "")
    {
        return BuildWithStore(R"(<softbar title="f" type="feedback" param="Level" x="0" y="0" w="20" h="100" )" + attributes
                              + R"(><multiple_params param=")" + feedback + R"(" title="feedback"/>)" + extra + "</softbar>");
    }
    // Looks the slider up anew on each call, so it stays right after a rebuild within one test.
    S::WithFeedback& Feedback() { return dynamic_cast<S::WithFeedback&>(*Slider("f")); }
    // Sends one notification per value, so each value counts as one sample, even if it equals the
    // one before.
    void Samples(const std::vector<float>& values)
    {
        for (const float v : values)
            mStore.SetFromHost(kFloatFeedback, v);
    }
    // The bytes must be in place before Announce, which is what makes the slider read them. Fewer
    // than 16 floats would leave the rest of the buffer as it was.
    void Block(const std::vector<float>& floats)
    {
        auto& data = mStore.mParams[kBlockFeedback].mData;
        std::memcpy(data.data(), floats.data(), std::min(data.size(), floats.size() * sizeof(float)));
        mStore.Announce(kBlockFeedback);
    }
};

// Without a history the value itself; with one, the range of all but the oldest sample, each end
// as recent as the sample that made it, and the mean of the smoothing window.
TEST_F(FeedbackTest, TheHistoryGivesRangeRecencyAndMean)
{
    ASSERT_TRUE(Build("")) << mStoreBuilder->GetLastError();
    Samples({0.3f});
    EXPECT_FLOAT_EQ(Feedback().GetStats().mMean, 0.3f);

    struct Case
    {
        const char* attributes;
        std::vector<float> samples;
        // Filled by position: mMin, mMax, mMean, mMinRecency, mMaxRecency.
        S::FeedbackStats expected;
    };
    // In the first row 0.2 is the oldest and leaves the range, so 0.5 and 0.8 remain; 0.5 is the
    // newest (recency 1) and 0.8 the second of three (2/3). The mean still counts the oldest: 0.2
    // and 0.8 give 0.5 in the second row. In the row of ten, the last 0.1 stands seventh, hence
    // 0.7, and the window of three averages 0.3, 0.6 and 0.9.
    const std::vector<Case> cases{
        {R"(feedback-history-size="3")", {0.2f, 0.8f, 0.5f}, {0.5f, 0.8f, 0.5f, 1.0f, 2.0f / 3.0f}},
        {R"(feedback-history-size="2")", {0.2f, 0.8f}, {0.8f, 0.8f, 0.5f, 1.0f, 1.0f}},
        {R"(feedback-history-size="4")", {0.4f}, {1.0f, 0.0f, 0.4f, 1.0f, 1.0f}},
        {R"(feedback-history-size="10" feedback-smooth-window="3")",
         {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.6f, 0.9f},
         {0.1f, 0.9f, 0.6f, 0.7f, 1.0f}},
        {R"(feedback-history-size="3" feedback-reverse="1")", {0.2f, 0.8f, 0.5f}, {0.5f, 0.2f, 0.5f, 1.0f, 2.0f / 3.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Put back so that no row starts from the last sample of the row before.
        mStore.mParams[kFloatFeedback].mValue = 0.0f;
        ASSERT_TRUE(Build(c.attributes)) << mStoreBuilder->GetLastError();
        Samples(c.samples);
        // Two rows expect mMin above mMax. A single sample is also the oldest, so the range is
        // empty and stays at 1 and 0. Reversed, each end is turned over after it was found: 0.5
        // stays 0.5 and 0.8 becomes 0.2, without the two changing places.
        const S::FeedbackStats& s = Feedback().GetStats();
        EXPECT_NEAR(s.mMin, c.expected.mMin, 1e-5f);
        EXPECT_NEAR(s.mMax, c.expected.mMax, 1e-5f);
        EXPECT_NEAR(s.mMean, c.expected.mMean, 1e-5f);
        EXPECT_NEAR(s.mMinRecency, c.expected.mMinRecency, 1e-5f);
        EXPECT_NEAR(s.mMaxRecency, c.expected.mMaxRecency, 1e-5f);
    }
}

// A 64-byte block of floats: 16 samples a notification, a history of 64 by default; a history
// smaller than one block keeps the newest samples.
TEST_F(FeedbackTest, DataBlocksFillTheHistoryAndKeepTheNewest)
{
    ASSERT_TRUE(Build("", "Block")) << mStoreBuilder->GetLastError();
    EXPECT_EQ(Feedback().GetDataSize(), 64u);
    EXPECT_EQ(Feedback().GetHistorySize(), 64u);
    std::vector<float> block(16, 0.25f);
    // Only the last sample stands out, so a maximum of 0.75 shows that the block was read to its
    // end.
    block.back() = 0.75f;
    Block(block);
    EXPECT_EQ(Feedback().GetHistory().size(), 16u);
    Block(block);
    EXPECT_EQ(Feedback().GetHistory().size(), 32u);
    EXPECT_NEAR(Feedback().GetStats().mMax, 0.75f, 1e-6f);

    // Offset and size are in bytes: 16 skips four floats and 32 reads eight.
    ASSERT_TRUE(Build(R"(feedback-history-size="4" feedback-data-offset="16" feedback-data-size="32")", "Block"))
        << mStoreBuilder->GetLastError();
    std::vector<float> ramp(16);
    // Sixteenths are exact in a float, so the histories can be compared without a tolerance.
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 16.0f;
    Block(ramp);
    // Floats 4..11 of the block, the newest four kept.
    EXPECT_EQ(Feedback().GetHistory(), (std::vector<float>{8.0f / 16, 9.0f / 16, 10.0f / 16, 11.0f / 16}));

    struct Bad
    {
        const char* attributes;
        const char* error;
    };
    // The type word is case-sensitive, a size must hold whole floats, and offset plus size must
    // fit the parameter: 40 + 32 = 72 exceeds 64.
    for (const Bad& bad : std::vector<Bad>{{R"(feedback-data-type="Float")", "f: feedback-data-type unknown: Float"},
                                           {R"(feedback-data-size="6")", "must be a multiple of 4 for float data-type. Got 6 bytes."},
                                           {R"(feedback-data-offset="40" feedback-data-size="32")",
                                            "f: bad data size. Param has size 64, feedback-data-offset is 40, feedback-data-size is 32(total: 72)."}})
    {
        EXPECT_FALSE(Build(bad.attributes, "Block"));
        EXPECT_NE(mStoreBuilder->GetLastError().find(bad.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// The assigned parameter and the slots switch the display; switched off, the history empties;
// "hide-slider-if-not-assigned" hides the slider with it.
TEST_F(FeedbackTest, TheAssignedParameterSwitchesTheDisplayAndTheSlider)
{
    ASSERT_TRUE(Build(R"(feedback-history-size="3" hide-slider-if-not-assigned="1")", "Engine",
                      R"(<multiple_params param="Assigned" title="assigned"/>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& f = *Slider("f");
    // A JUCE component starts out invisible, so it is shown first; otherwise the check for hiding
    // would pass without the switch.
    f.setVisible(true);
    Samples({0.2f, 0.4f});
    EXPECT_EQ(Feedback().GetHistory().size(), 2u);
    // 0.5 already counts as not assigned, while 0.9 further down counts as assigned.
    mStore.SetFromHost(kAssigned, 0.5f);
    EXPECT_FALSE(Feedback().IsActive());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(Feedback().GetHistory().empty());
    Samples({0.6f});
    EXPECT_TRUE(Feedback().GetHistory().empty()) << "nothing taken in while off";
    mStore.SetFromHost(kAssigned, 0.9f);
    EXPECT_TRUE(Feedback().IsActive());
    EXPECT_TRUE(f.isVisible());
    // The two slots read their argument in opposite ways: 1 hides here and shows in the next call.
    // Both act while the assigned parameter stays at 0.9.
    UiTest::SlotOf<void(int)>(f, "HideShowFeedback")(1);
    EXPECT_FALSE(Feedback().IsActive());
    UiTest::SlotOf<void(int)>(f, "ShowHideFeedback")(1);
    EXPECT_TRUE(Feedback().IsActive());
}

} // namespace
