// The hardware's display of the preset and of the played values on its own, over a site of the
// test's own instead of the plug-in object and a real hardware manager whose LED writes are noted:
// the save LED follows the preset manager's modified state and the display's own mark, a call off
// the message thread is posted there and shows nothing itself, and nothing is shown or posted
// without the managers.

#include "LedHostSupport.h"

#include "Hardware/HardwarePresetDisplay.h"
#include "Hardware/IHardwarePresetDisplaySite.h"
#include "MidiOut/OutputHWManager.h"
#include "Params/ParamIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace HardwarePresetDisplayTesting {

using namespace Norvane::WrapperLib;

// What the display asks of its instrument, each post and binding written down.
class RecordingDisplaySite final : public IHardwarePresetDisplaySite
{
public:
    IHardwarePresetScreen* GetHardwareScreen() const override { return mHardware.get(); }
    IControllerReadOut* GetControllerReadOut() const override { return nullptr; }

    bool PostPresetStateToMessageThread() override
    {
        if (!mOffMessageThread)
            return false;
        mCalls.push_back("post preset state");
        return true;
    }
    bool PostReadOutToMessageThread(ParamId id, std::int32_t controller, bool applied, float) override
    {
        if (!mOffMessageThread)
            return false;
        mCalls.push_back("post read-out " + std::to_string(id) + " " + std::to_string(controller) +
                         (applied ? " applied" : ""));
        return true;
    }

    void BindBrowseHardware() override { mCalls.push_back("bind"); }
    void HideTransientDisplays() override { mCalls.push_back("hide"); }

    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }

    std::unique_ptr<OutputHWManager> mHardware;
    bool mOffMessageThread = false;

private:
    std::vector<std::string> mCalls;
};

class HardwarePresetDisplayTest : public ::testing::Test
{
protected:
    void GiveHardware()
    {
        OutputHWManagerOptions options;
        options.mHost = &mLeds;
        options.mTimers.mUseToolkitTimer = false;
        mSite.mHardware = std::make_unique<OutputHWManager>(std::move(options));
        mLeds.TakeWrites();
    }

    // Outlives the site's hardware manager, which calls it until it goes.
    TestSupport::LedHost mLeds;
    RecordingDisplaySite mSite;
    HardwarePresetDisplay mDisplay{mSite};
};

TEST_F(HardwarePresetDisplayTest, TheSaveLedFollowsThePresetManagersStateAndTheModifiedMark)
{
    GiveHardware();
    struct Case
    {
        const char* what;
        bool managerSaysModified;
        bool mark;
        std::vector<std::string> writes;
        bool shownModified;
    };
    const std::vector<Case> cases = {
        {"a loaded preset the manager holds as edited lights the LED", true, false, {"57=0.50"}, true},
        {"a loaded preset as it came leaves it dark", false, false, {"57=0.00"}, false},
        {"an edit marked lights it though the manager has not reported", false, true, {"57=0.50"}, true},
        {"the next load reads the manager again", false, false, {"57=0.00"}, false},
    };
    for (const Case& c : cases)
    {
        if (c.mark)
            mDisplay.MarkPresetModified();
        else
            mDisplay.RefreshPresetState(c.managerSaysModified);
        EXPECT_EQ(mLeds.TakeWrites(), c.writes) << c.what;
        EXPECT_EQ(mDisplay.IsPresetModified(), c.shownModified) << c.what;
    }
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{}) << "no port is open: nothing is bound, nothing posted";

    // A controller without the save LED is written nothing.
    mLeds.mControllerName = "Palmkeys 3";
    mDisplay.MarkPresetModified();
    EXPECT_EQ(mLeds.TakeWrites(), std::vector<std::string>{});
}

TEST_F(HardwarePresetDisplayTest, ACallOffTheMessageThreadIsPostedThereAndShowsNothingItself)
{
    GiveHardware();
    mSite.mOffMessageThread = true;
    mDisplay.RefreshPresetState(true);
    mDisplay.ShowReadOut(7, 3, true, 0.25f);
    EXPECT_EQ(mLeds.TakeWrites(), std::vector<std::string>{}) << "the managers belong to the message thread";
    EXPECT_TRUE(mDisplay.IsPresetModified()) << "the state is kept for the posted call to show";
    // Without an output manager there is no read-out to post.
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{"post preset state"});

    // The posted call on the message thread shows the state kept.
    mSite.mOffMessageThread = false;
    mDisplay.ShowPresetState();
    EXPECT_EQ(mLeds.TakeWrites(), std::vector<std::string>{"57=0.50"});
}

TEST_F(HardwarePresetDisplayTest, WithoutTheManagersNothingIsShownOrPosted)
{
    mSite.mOffMessageThread = true;
    mDisplay.RefreshPresetState(true);
    mDisplay.MarkPresetModified();
    mDisplay.ShowReadOut(7, 3, false, 0.5f);
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{});
    EXPECT_TRUE(mDisplay.IsPresetModified()) << "a hardware manager made later is shown the state";

    mSite.mOffMessageThread = false;
    GiveHardware();
    mDisplay.ShowPresetState();
    EXPECT_EQ(mLeds.TakeWrites(), std::vector<std::string>{"57=0.50"});
    mDisplay.ShowReadOut(7, 3, false, 0.5f);
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{}) << "no read-out without an output manager";
}

} // namespace HardwarePresetDisplayTesting
