// The browser page shown while the preset database fills in the background, as on a first start:
// once the fill ends, the filter panels list what it added, not only the result list.

#include "BrowserPageFixture.h"

#include "PresetBrowser/Views/SmartFilledComponent.h"

#include <future>

namespace {

using namespace BrowserPageTest;
namespace JNL = Norvane::JuceNorvaneLib;
namespace Views = JNL::Browser::Views;

// A background fill held after its own instrument's folder, until the test lets it go on.
class HeldFill final : public JNL::Browser::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    ~HeldFill() override
    {
        Release();
        StopPopulation();
    }
    void Release()
    {
        if (!mReleased)
        {
            mReleased = true;
            mGo.set_value();
        }
    }
    // Set once the fill is held.
    std::future<void> Reached() { return mReachedPromise.get_future(); }

protected:
    void OnPresetsScanned() override
    {
        if (mScans++ == 0)
        {
            mReachedPromise.set_value();
            mGo.get_future().wait();
        }
    }

private:
    int mScans = 0;
    bool mReleased = false;
    std::promise<void> mReachedPromise;
    std::promise<void> mGo;
};

class BrowserPageFill : public Fixture
{
protected:
    static Strings Items(const JNL::SmartFilledController& filter)
    {
        return filter.GetItems();
    }
};

TEST_F(BrowserPageFill, TheBanksPanelListsTheBanksOfAFillThatEndedWhileItWasShown)
{
    // This instrument's own folder is filled first; a bank of its presets kept in another
    // folder comes in after it.
    const std::string root = mPresetFolder.MakeFolder("fresh");
    const std::string own = root + "/" + JNL::GetInstrumentName(2, true);
    TestSupport::WriteFixturePreset(own, {.bank = "Home", .name = "First", .type = "Bass"});
    TestSupport::WriteFixturePreset(root + "/Shared Banks", {.bank = "Essentials", .name = "Later", .type = "Pad"});
    auto held = std::make_unique<HeldFill>(root + "/db.db3", nullptr, Strings{JNL::GetInstrumentName(2, true)});
    HeldFill& fill = *held;
    std::future<void> reached = fill.Reached();
    mPresets.mPresetBrowserController = std::move(held);
    mBrowser = nullptr;
    fill.Initialize(true, true);
    ASSERT_EQ(reached.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_TRUE(fill.IsPopulationRunning());

    Views::PresetBrowser& page = BuildPage(
        ResultListElement() +
        R"(<smartfilledcomponent title="Banks Filter" x="10" y="250" w="580" h="40" filter="banks" item-h="20"/>)");
    ASSERT_EQ(Items(fill.GetBanksFilter()), Strings{"Home"}) << "read while the fill runs";

    fill.Release();
    // The page looks for the fill's end on its own timer.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return ListedNames(page).size() == 2; }, 60000));
    EXPECT_EQ(Sorted(Items(fill.GetBanksFilter())), (Strings{"Essentials", "Home"}));
    const auto* panel = dynamic_cast<Views::SmartFilledComponent*>(Found("Banks Filter"));
    ASSERT_NE(panel, nullptr);
    Strings shown;
    for (const auto& chip : panel->GetChips())
        shown.push_back(chip.mName);
    EXPECT_EQ(Sorted(shown), (Strings{"Essentials", "Home"}));
}

// A host shows the page before the instance's fill has begun (its start waits for the host's
// initialize to return): the page has no fill to wait for, and the banks come in only at its end.
TEST_F(BrowserPageFill, TheBanksPanelListsTheBanksOfAFillThatBeganAfterItWasShown)
{
    const std::string root = mPresetFolder.MakeFolder("first start");
    const std::string own = root + "/" + JNL::GetInstrumentName(2, true);
    TestSupport::WriteFixturePreset(own, {.bank = "Home", .name = "First", .type = "Bass"});
    TestSupport::WriteFixturePreset(root + "/Shared Banks", {.bank = "Essentials", .name = "Later", .type = "Pad"});
    auto held = std::make_unique<HeldFill>(root + "/db.db3", nullptr, Strings{JNL::GetInstrumentName(2, true)});
    HeldFill& fill = *held;
    std::future<void> reached = fill.Reached();
    mPresets.mPresetBrowserController = std::move(held);
    mBrowser = nullptr;

    Views::PresetBrowser& page = BuildPage(
        ResultListElement() +
        R"(<smartfilledcomponent title="Banks Filter" x="10" y="250" w="580" h="40" filter="banks" item-h="20"/>)");
    ASSERT_FALSE(fill.IsPopulationRunning());
    fill.Initialize(true, true);
    ASSERT_EQ(reached.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // What the fill listed before it was held reaches the page while the fill is held.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Items(fill.GetBanksFilter()) == Strings{"Home"}; }, 60000));

    fill.Release();
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !fill.IsPopulationRunning(); }, 60000));
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return Items(fill.GetBanksFilter()).size() == 2; }, 60000))
        << "banks listed once the fill ended: " << Items(fill.GetBanksFilter()).size();
    EXPECT_EQ(Sorted(Items(fill.GetBanksFilter())), (Strings{"Essentials", "Home"}));
    EXPECT_EQ(ListedNames(page).size(), 2u);
    const auto* panel = dynamic_cast<Views::SmartFilledComponent*>(Found("Banks Filter"));
    ASSERT_NE(panel, nullptr);
    Strings shown;
    for (const auto& chip : panel->GetChips())
        shown.push_back(chip.mName);
    EXPECT_EQ(Sorted(shown), (Strings{"Essentials", "Home"}));
}

} // namespace
