// The NKS host channel on a site of its own: which host contexts it binds, the references it holds
// on the host and takes on the object, and the colour refresh an editor opening starts.

#include "ControllerCoreTestSupport.h"
#include "NKS/INKSHostChannelSite.h"
#include "NKS/INKSKeyLightsSite.h"
#include "NKS/INKSParameterSource.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSInterfaces.h"
#include "Messages/ControllerCallbacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using namespace Steinberg;

// A host's NKS interface, counted while someone holds it.
class ChannelTestNksHost final : public nks::INKSHost
{
public:
    TPtrInt PLUGIN_API vendorSpecific(int32, TPtrInt, void*, float) override { return 1; }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    // The count is plain bookkeeping: reaching zero destroys nothing, because the fixture owns the
    // host, so a test can read the count after the last release.
    uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++mReferences); }
    uint32 PLUGIN_API release() override { return static_cast<uint32>(--mReferences); }
    int mReferences = 0;
};

// A host context that offers the NKS interface or does not.
class ChannelTestContext final : public FUnknown
{
public:
    ChannelTestContext(ChannelTestNksHost& host, bool offers) : mHost(host), mOffers(offers) {}
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (!mOffers || !FUnknownPrivate::iidEqual(iid, nks::INKSHost::iid))
            return kNoInterface;
        // The reference is taken for the caller, as COM-style queryInterface requires, so each
        // successful query has to be matched by one release from the channel.
        mHost.addRef();
        *obj = static_cast<nks::INKSHost*>(&mHost);
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    ChannelTestNksHost& mHost;
    bool mOffers;
};

// The plug-in object the faces belong to: counts references and the queries handed to it.
class ChannelTestObject final : public FUnknown
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        // Every query is counted and refused, so the count shows whether a face passed a query on
        // to the object or answered it itself.
        ++mQueries;
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++mReferences); }
    uint32 PLUGIN_API release() override { return static_cast<uint32>(--mReferences); }
    int mReferences = 0;
    int mQueries = 0;
};

class ChannelTestSite final : public INKSHostChannelSite
{
public:
    FUnknown& Object() override { return mObject; }
    bool IsWrapperHost() const override { return mWrapperHost; }
    IControllerCore& Core() override { return mCore; }

    ChannelTestObject mObject;
    // Set by a test before BindHost, to make the channel see a wrapper as its host.
    bool mWrapperHost = false;
    ControllerCoreTestSupport::TestController mCore;
};

// An instrument without descriptions or layouts: the description is empty.
class ChannelTestParameters final : public INKSParameterSource
{
public:
    const ParameterDescriptors* FindMainDescriptors() const override { return nullptr; }
    const ParameterDescriptor* GetParamDescriptorById(ParamId) const override { return nullptr; }
    bool MidiConfigExists(const Norvane::JuceNorvaneLib::MidiConfigKey&) const override { return false; }
    Norvane::JuceNorvaneLib::MidiConfigKey GetDefaultMidiConfigKey() const override { return {"Default", true}; }
    const Norvane::JuceNorvaneLib::MidiAssignmentConfig& GetMidiConfig(
        const Norvane::JuceNorvaneLib::MidiConfigKey&) const override
    {
        return mConfig;
    }
    std::string GetMainInstrumentName() const override { return {}; }

private:
    Norvane::JuceNorvaneLib::MidiAssignmentConfig mConfig;
};

class ChannelTestKeyLights final : public INKSKeyLightsSite
{
public:
    ParamId ReservedStateId(std::size_t) const override { return kNoParamId; }
    float FloatValueOf(ParamId) const override { return 0.0f; }
    bool HasItems(ParamId) const override { return false; }
    std::int32_t ItemIndexOf(ParamId, float) const override { return 0; }
    void SendKeyColour(std::uint8_t, std::uint8_t) override {}
};

class NKSHostChannelTest : public ::testing::Test
{
protected:
    // JUCE timers need a message manager, and the thread that first creates it becomes the message
    // thread, here the one running the test. Member initialisers run first, so the channel is
    // already built when this body runs.
    NKSHostChannelTest() { juce::MessageManager::getInstance(); }
    ~NKSHostChannelTest() override
    {
        // The channel has to go while the message manager still exists, since it may hold a timer.
        // Left to member destruction it would go after this body, and so after deleteInstance.
        mChannel.reset();
        juce::MessageManager::deleteInstance();
    }

    ChannelTestSite mSite;
    ChannelTestParameters mParameters;
    ChannelTestKeyLights mKeyLights;
    ChannelTestNksHost mHost;
    // Declared last because it takes references to members above, which have to be constructed
    // first.
    std::unique_ptr<NKSHostChannel> mChannel = std::make_unique<NKSHostChannel>(mSite, mParameters, mKeyLights);
};

TEST_F(NKSHostChannelTest, BindsOnlyAHostContextThatOffersTheInterface)
{
    struct Case
    {
        const char* name;
        bool offers;
        bool wrapperHost;
        bool nullContext;
        bool bound;
    };
    // The last two rows offer the interface and must still stay unbound, which separates the
    // wrapper and null checks from the query itself.
    const Case cases[] = {
        {"an NKS host", true, false, false, true},
        {"a host without the interface", false, false, false, false},
        {"a wrapper host that offers it", true, true, false, false},
        {"no context", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mSite.mWrapperHost = c.wrapperHost;
        ChannelTestContext context(mHost, c.offers);
        mChannel->BindHost(c.nullContext ? nullptr : &context);
        EXPECT_EQ(mChannel->Notifier().IsNksHost(), c.bound);
        EXPECT_EQ(mChannel->Notifier().GetHostInterface(), c.bound ? &mHost : nullptr);
        EXPECT_EQ(mHost.mReferences, c.bound ? 1 : 0);
        // Runs after the unbound rows too, where it must change nothing; the zero count it leaves
        // also gives the next row a known start.
        mChannel->ReleaseHost();
        EXPECT_FALSE(mChannel->Notifier().IsNksHost());
        EXPECT_EQ(mHost.mReferences, 0);
    }
}

TEST_F(NKSHostChannelTest, HoldsOneHostReferenceAcrossBindingsAndGivesItBackWhenItGoes)
{
    ChannelTestContext offering(mHost, true);
    mChannel->BindHost(&offering);
    // A repeated binding may query again and gain a second reference, so the older one has to be
    // given back for the count to stay at 1.
    mChannel->BindHost(&offering);
    EXPECT_EQ(mHost.mReferences, 1);

    // A host that initialises the object again without the interface leaves it unbound.
    ChannelTestContext plain(mHost, false);
    mChannel->BindHost(&plain);
    EXPECT_EQ(mHost.mReferences, 0);
    EXPECT_EQ(mChannel->Notifier().GetHostInterface(), nullptr);

    mChannel->BindHost(&offering);
    // Destroying the channel while bound has to release the host just as ReleaseHost does.
    mChannel.reset();
    EXPECT_EQ(mHost.mReferences, 0);
}

TEST_F(NKSHostChannelTest, AnswersItsTwoInterfacesOnTheObjectsReferences)
{
    void* obj = nullptr;
    ASSERT_TRUE(mChannel->QueryInterface(nks::INKS1Plugin::iid, &obj));
    // A void pointer carries no type, so this cast is right only if the channel wrote the pointer
    // as exactly INKS1Plugin; another base could give a wrong address.
    auto* nks1 = static_cast<nks::INKS1Plugin*>(obj);
    ASSERT_NE(nks1, nullptr);
    EXPECT_EQ(mSite.mObject.mReferences, 1);

    obj = nullptr;
    ASSERT_TRUE(mChannel->QueryInterface(nks::INKSMetadataPlugin::iid, &obj));
    auto* metadata = static_cast<nks::INKSMetadataPlugin*>(obj);
    ASSERT_NE(metadata, nullptr);
    EXPECT_NE(static_cast<void*>(metadata), static_cast<void*>(nks1));
    EXPECT_EQ(mSite.mObject.mReferences, 2);

    // The faces count on the object and hand every other query to it.
    nks1->release();
    metadata->release();
    EXPECT_EQ(mSite.mObject.mReferences, 0);
    void* other = nullptr;
    // The face can still be called after its release, because the object's count destroys nothing
    // and the channel still exists. A count of one also shows that the two queries answered by the
    // channel never reached the object.
    EXPECT_EQ(nks1->queryInterface(nks::INKSHost::iid, &other), kNoInterface);
    EXPECT_EQ(mSite.mObject.mQueries, 1);

    // Any other interface is not the channel's: nothing is written, no reference taken.
    int untouched = 0;
    // A marker address that must survive both refusals; starting from null would hide a channel
    // that wrote null.
    obj = &untouched;
    EXPECT_FALSE(mChannel->QueryInterface(nks::INKSHost::iid, &obj));
    EXPECT_FALSE(mChannel->QueryInterface(FUnknown::iid, &obj));
    EXPECT_EQ(obj, &untouched);
    EXPECT_EQ(mSite.mObject.mReferences, 0);
}

TEST_F(NKSHostChannelTest, ColourRefreshStartsOnlyOnAnNksHostAndSendsEveryKeyOnce)
{
    mChannel->StartColourRefresh();
    EXPECT_EQ(mChannel->ColourRefresh(), nullptr);

    ChannelTestContext offering(mHost, true);
    mChannel->BindHost(&offering);
    mChannel->StartColourRefresh();
    ASSERT_NE(mChannel->ColourRefresh(), nullptr);
    EXPECT_TRUE(mChannel->ColourRefresh()->isTimerRunning());
    // The timer's callback arrives through the message loop, and this thread is the message
    // thread, so it has to pump messages or the request would never come.
    ASSERT_TRUE(ControllerCoreTestSupport::PumpMessagesUntil([&] { return !mSite.mCore.mKeyColorRequests.empty(); }));
    // One request with -1, which stands for all keys, rather than one request per key.
    EXPECT_EQ(mSite.mCore.mKeyColorRequests, (std::vector<std::int32_t>{-1}));
    // The timer stops after one shot, yet the refresh object stays until StopColourRefresh removes
    // it.
    EXPECT_FALSE(mChannel->ColourRefresh()->isTimerRunning());

    mChannel->StopColourRefresh();
    EXPECT_EQ(mChannel->ColourRefresh(), nullptr);
}

} // namespace
