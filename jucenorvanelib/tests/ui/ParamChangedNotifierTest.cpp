#include "DeclarativeUI/Builder/SShared.h"
#include "Widgets/ParamChangedNotifier.h"

#include "ExceptionText.h"
#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

namespace {

using Norvane::CException;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Widgets::ParamChangedNotifier;

class ParamChangedNotifierTest : public UiTest::UiFixture
{
protected:
    ParamChangedNotifierTest()
    {
        mStore.mParams[4] = UiTest::NamedParam("A", 0.0f, 0.0f);
        mStore.mParams[6] = UiTest::NamedParam("B", 0.0f, 0.0f);
    }

    // Counts the notifier's emissions in mEmitted.
    void Listen(ParamChangedNotifier& notifier)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        EXPECT_TRUE(notifier.GetSignal("oneParamChanged", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([this] { ++mEmitted; });
    }

    UiTest::ParamStore mStore;
    int mEmitted = 0;
};

TEST_F(ParamChangedNotifierTest, ABurstOfChangesEmitsOnceAndAChangeAfterAQuietIntervalAgain)
{
    ParamChangedNotifier notifier("notifier", &mStore, {4, 6}, 1500);
    Listen(notifier);
    for (int i = 0; i < 10; ++i)
        mStore.SetFromHost(i % 2 == 0 ? 4 : 6, 0.1f * static_cast<float>(i));
    EXPECT_EQ(mEmitted, 1);
    EXPECT_TRUE(notifier.IsPending());
    EXPECT_TRUE(notifier.isTimerRunning());
    EXPECT_EQ(notifier.getTimerInterval(), 1500);

    // A whole interval without changes ends the burst; the timer goes on ticking.
    notifier.timerCallback();
    EXPECT_FALSE(notifier.IsPending());
    mStore.SetFromHost(6, 0.9f);
    EXPECT_EQ(mEmitted, 2);
    mStore.SetFromHost(9, 0.9f);
    EXPECT_EQ(mEmitted, 2) << "a parameter it does not watch";
}

TEST_F(ParamChangedNotifierTest, ANotifierWithoutParametersIsRefused)
{
    try
    {
        ParamChangedNotifier notifier("notifier", &mStore, {}, 100);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(MessageOf(e), "Init failed, no param id defined for component");
    }
}

TEST_F(ParamChangedNotifierTest, TheCreatorReadsTheWatchedParametersAndTheInterval)
{
    namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
    DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        return name == "A" ? 4u : name == "B" ? 6u : 0xFFFFFFFFu;
    };
    DUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    struct Case
    {
        const char* xml;
        int interval;
        std::size_t watched;
    };
    for (const Case& c : std::vector<Case>{
             {R"(<param_changed_notifier param="A"/>)", 1500, 1},
             {R"(<param_changed_notifier timer-interval="20.9"><multiple_params param="A"/><multiple_params param="B"/></param_changed_notifier>)",
              20, 2},
             {R"(<param_changed_notifier param="B" timer-interval="99999999999999"/>)", 2147483647, 1},
         })
    {
        const auto notifier = ParamChangedNotifier::Create(*files.Parse(c.xml), "notifier", shared);
        EXPECT_EQ(notifier->GetIntervalMs(), c.interval) << c.xml;
        EXPECT_EQ(notifier->GetNumEntries(), c.watched) << c.xml;
    }
}

} // namespace
