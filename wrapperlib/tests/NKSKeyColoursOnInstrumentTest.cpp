// The key colours an NKS host shows on its keyboard, sent again once an editor has opened.

#include "RunningInstrumentSupport.h"

#include "EditorViews/GuiInstances.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSHostNotifier.h"
#include "NKS/NKSInterfaces.h"
#include "Messages/ControllerCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace {

using namespace RunningInstrument;

// The NKS side of a host: it takes every message and counts the key colours among them (this machine has
// no NKS host).
class NksHost final : public nks::INKSHost
{
public:
    Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32 index, Steinberg::TPtrInt, void*, float) override
    {
        if ((index & 0xFFFF) == NKSHostNotifier::kKeyColourCode)
            ++mKeyColours;
        return 1;
    }
    std::atomic<int> mKeyColours{0};
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A VST3 host's NKS interface, which its host context offers: counted while the instrument holds it.
class CountedNksHost final : public nks::INKSHost
{
public:
    Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32, Steinberg::TPtrInt, void*, float) override
    {
        return 1;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++mReferences); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(--mReferences); }
    std::atomic<int> mReferences{0};
};

class NksHostContext final : public Steinberg::Vst::HostApplication
{
public:
    explicit NksHostContext(CountedNksHost& host) : mHost(host) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, nks::INKSHost::iid))
        {
            mHost.addRef();
            *obj = static_cast<nks::INKSHost*>(&mHost);
            return Steinberg::kResultOk;
        }
        return HostApplication::queryInterface(iid, obj);
    }

private:
    CountedNksHost& mHost;
};

class NKSKeyColoursOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // As a host opens it: the view, then its size (the interface is built once the host asks).
    static Steinberg::IPlugView* OpenEditor(BaseController& instrument)
    {
        return OnMessageThread([&] {
            Steinberg::IPlugView* view = instrument.createView(Steinberg::Vst::ViewType::kEditor);
            Steinberg::ViewRect size;
            if (view != nullptr)
                view->getSize(&size);
            return view;
        });
    }
    static void CloseEditor(Steinberg::IPlugView* view)
    {
        OnMessageThread([view] { view->release(); });
    }
    static bool RefreshRunning(BaseController& instrument)
    {
        return OnMessageThread([&] {
            const NKSColorUpdaterTimer* refresh = instrument.NksChannel().ColourRefresh();
            return refresh != nullptr && refresh->isTimerRunning();
        });
    }
};

// On an NKS host the editor's opening starts the half-second refresh of the key colours, which
// runs once and stops; on any other host nothing is started.
TEST_F(NKSKeyColoursOnInstrumentTest, AnEditorOpeningOnAnNksHostSendsTheKeyColoursOnceMore)
{
    BaseController& plain = MakeInstance();
    Steinberg::IPlugView* view = OpenEditor(plain);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OnMessageThread([&] { return plain.NksChannel().ColourRefresh(); }), nullptr);
    CloseEditor(view);

    BaseController& nks = MakeInstance();
    NksHost host;
    OnMessageThread([&] { nks.NksChannel().Notifier().SetHostInterface(&host); });
    view = OpenEditor(nks);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(RefreshRunning(nks));
    const int sentAtOpen = host.mKeyColours;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RefreshRunning(nks) && std::chrono::steady_clock::now() < giveUp)
        Flush();
    EXPECT_FALSE(RefreshRunning(nks)) << "the refresh fires once and stops";
    EXPECT_GT(host.mKeyColours, sentAtOpen) << "the refresh sends the keyboard's colours";
    CloseEditor(view);
    OnMessageThread([&] { nks.NksChannel().Notifier().SetHostInterface(nullptr); });
}

// A VST3 host's NKS interface is the instrument's channel to the host from initialize on; the host
// gets its reference back at terminate, or at the last release when it never terminates.
TEST_F(NKSKeyColoursOnInstrumentTest, TheHostsNksInterfaceIsHeldUntilTerminateOrTheLastRelease)
{
    // An instance of the suite keeps the message loop while these come and go.
    MakeInstance();
    CountedNksHost host;
    NksHostContext context(host);
    for (const bool terminated : {true, false})
    {
        SCOPED_TRACE(terminated ? "terminated" : "released without terminate");
        const std::size_t instances = GuiInstances::Count();
        auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        ASSERT_EQ(instrument->initialize(&context), Steinberg::kResultOk);
        EXPECT_EQ(host.mReferences, 1);
        EXPECT_TRUE(OnMessageThread([&] { return instrument->NksChannel().Notifier().IsNksHost(); }));
        if (terminated)
        {
            EXPECT_EQ(OnMessageThread([&] { return instrument->terminate(); }), Steinberg::kResultOk);
            EXPECT_EQ(host.mReferences, 0);
            EXPECT_FALSE(OnMessageThread([&] { return instrument->NksChannel().Notifier().IsNksHost(); }));
        }
        instrument = nullptr;
        EXPECT_EQ(host.mReferences, 0);
        EXPECT_EQ(GuiInstances::Count(), instances) << "a released instrument is still counted";
    }
}

} // namespace
