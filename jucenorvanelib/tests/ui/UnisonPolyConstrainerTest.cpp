/*
 * Drives a polyphony constrainer through a fake parameter store and checks which polyphony choices
 * it disables and which values it writes back. The fixture's Make() wires the constrainer to the
 * store and to a loading flag, then records its "DisableItem" signal in members that the
 * assertions read. The first two tests change parameters as a host would and compare polyphony,
 * disabled flags and writes. The last builds constrainers from XML descriptions instead and checks
 * the parsed voices and the errors raised for unusable unison names.
 */
#include "Actions/UnisonPolyConstrainer.h"
#include "DeclarativeUI/Builder/SShared.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::UnisonPolyConstrainer;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// Poly mode (20), unison voices 1/2/4 (21), polyphony of the ten default values (22), unison
// switch (23); the disabled choices of the last evaluation are kept.
class UnisonPolyConstrainerTest : public UiTest::UiFixture
{
protected:
    UnisonPolyConstrainerTest()
    {
        mStore.mParams[20] = UiTest::NamedParam("PolyMode", 0.0f, 0.0f);
        auto unison = UiTest::NamedParam("Unison", 0.0f, 0.0f);
        // With three names, normalized 0.0 selects "1" and 1.0 selects "4", the two settings the
        // tests use.
        unison.mItems = {"1", "2", "4"};
        mStore.mParams[21] = unison;
        auto poly = UiTest::NamedParam("Poly", 0.0f, 0.0f);
        poly.mItems = {"1", "2", "3", "4", "5", "6", "7", "8", "16", "32"};
        mStore.mParams[22] = poly;
        mStore.mParams[23] = UiTest::NamedParam("UnisonOn", 0.0f, 0.0f);
    }

    std::unique_ptr<UnisonPolyConstrainer> Make()
    {
        UnisonPolyConstrainer::Setup setup;
        setup.generator = &mStore;
        setup.paramIds = {20, 21, 22, 23};
        // Read through the fixture on each call, so a test can flip the flag after the constrainer
        // exists.
        setup.isLoading = [this] { return loading; };
        auto constrainer = std::make_unique<UnisonPolyConstrainer>("upc", setup);
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        EXPECT_TRUE(constrainer->GetSignal("DisableItem", info));
        // The any_cast needs exactly this pointer type; another signature would throw. The slot
        // captures the fixture, which outlives the constrainer held by a test body.
        boost::any_cast<boost::signals2::signal<void(int, int)>*>(info.mValue)->connect([this](int item, int off) {
            // The list grows to the highest item reported, and a later evaluation overwrites
            // entries in place, so its size shows how many choices were signalled.
            if (static_cast<std::size_t>(item) >= disabled.size())
                disabled.resize(static_cast<std::size_t>(item) + 1);
            disabled[static_cast<std::size_t>(item)] = off;
            ++emitted;
        });
        return constrainer;
    }

    // Normalized value of a polyphony choice: ten entries span 0 to 1 in nine steps, so Choice(8)
    // is 8/9 and selects "16". Changing the number of entries means changing the divisor.
    static float Choice(int index) { return static_cast<float>(index) / 9.0f; }

    UiTest::ParamStore mStore;
    bool loading = false;
    std::vector<int> disabled;
    int emitted = 0;
};

TEST_F(UnisonPolyConstrainerTest, UnisonLowersThePolyphonyAndSwitchingItOffRestoresIt)
{
    const auto constrainer = Make();
    mStore.SetFromHost(20, 1.0f);
    mStore.SetFromHost(22, Choice(8));
    EXPECT_EQ(constrainer->GetCurrentPoly(), 16);
    // Four unison voices: 16 x 4 = 64 and 32 x 4 = 128 are refused, while 8 x 4 = 32 is still
    // allowed, so the polyphony drops to 8. The requested 16 is remembered for the way back.
    mStore.SetFromHost(21, 1.0f);
    EXPECT_EQ(constrainer->GetCurrentPoly(), 8);
    EXPECT_EQ(constrainer->GetRequestedPoly(), 16);
    EXPECT_EQ(disabled, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    mStore.SetFromHost(21, 0.0f);
    EXPECT_EQ(constrainer->GetCurrentPoly(), 16);
    EXPECT_EQ(disabled, std::vector<int>(10, 0));
    // Only the constrainer's own writes are listed, not the host's: one down to 8, one back to 16.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{22, Choice(7), false}, {22, Choice(8), false}}));
}

TEST_F(UnisonPolyConstrainerTest, LoadingAndMonoModeHoldTheEvaluationBack)
{
    const auto constrainer = Make();
    mStore.SetFromHost(22, Choice(9));
    EXPECT_EQ(emitted, 0) << "mono mode: a polyphony change alone evaluates nothing";
    loading = true;
    mStore.SetFromHost(21, 1.0f);
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(constrainer->GetCurrentPoly(), 32);
    loading = false;
    // The first change after loading catches up with the unison count set meanwhile, taking 32
    // down to 8. Ten emissions, one per choice, mean exactly one evaluation ran.
    mStore.SetFromHost(23, 1.0f);
    EXPECT_EQ(constrainer->GetCurrentPoly(), 8);
    EXPECT_EQ(emitted, 10);
}

TEST_F(UnisonPolyConstrainerTest, DescriptionsGiveSortedVoicesAndCountableUnisonNames)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        // Any name other than the first three resolves to 23, which here is "UnisonOn".
        return name == "PolyMode" ? 20u : name == "Unison" ? 21u : name == "Poly" ? 22u : 23u;
    };
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    const std::string params = R"(<multiple_params param="PolyMode"/><multiple_params param="Unison"/>)"
                               R"(<multiple_params param="Poly"/><multiple_params param="UnisonOn"/>)";
    const auto create = [&](const std::string& attributes) {
        return UnisonPolyConstrainer::Create(
            *files.Parse("<unisonpolyconstrainer " + attributes + ">" + params + "</unisonpolyconstrainer>"), "upc",
            shared, [] { return false; });
    };
    EXPECT_EQ(create(R"(poly-voices="16,4,8")")->GetPolyValues(), (std::vector<int>{4, 8, 16}));
    // Each refusal names the action's source file.
    using Error = std::pair<std::string, std::string>;
    constexpr const char* kSource = "jucenorvanelib/src/actions/UnisonPolyConstrainer";
    mStore.mParams[21].mItems = {"1", "two"};
    EXPECT_EQ(ErrorAndSourceOf([&] { create(""); }),
              (Error{"[UnisonPolyConstrainer] Error converting unison voices parameter list to "
                     "number, ensure strings can be cast to integers.",
                     kSource}));
    // "0" does convert to an integer, so this refusal is separate from the one above; only its
    // existence is checked, not its wording.
    mStore.mParams[21].mItems = {"1", "0"};
    EXPECT_NE(ErrorOf([&] { create(""); }), "(no error)") << "a count of 0";
    // Without item names the parameter counts as not discrete, which gives its own message.
    mStore.mParams[21].mItems.clear();
    EXPECT_EQ(ErrorAndSourceOf([&] { create(""); }),
              (Error{"[UnisonPolyConstrainer] Unison voices parameter must be discrete.", kSource}));
}

} // namespace
