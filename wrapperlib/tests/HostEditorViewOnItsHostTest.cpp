// The record of the host's editor view with nothing of the instrument around it: a host double
// answers what the views ask, and the toolkit's own message thread runs them.

#include "MessageThreadCall.h"

#include "HostEditorViewTestSupport.h"
#include "LogTestSupport.h"

#include "EditorHost/JucedBaseView.h"
#include "EditorHost/LinuxMessageThread.h"
#include "EditorViews/HostEditorView.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace HostEditorViewTesting;
using namespace Norvane::WrapperLib;
using namespace Steinberg;
using TestSupport::OnMessageThread;

// What one test holds: the controller, the host and the record on it, used on the message thread
// but for the host's requests for a view.
struct ViewRecordBench
{
    ViewRecordBench() : controller(owned(new ViewEndController)), host(*controller), record(host)
    {
        controller->mRecord = &record;
    }

    uint32 ControllerRefs() const { return controller->getRefCount(); }

    IPtr<ViewEndController> controller;
    CountingViewHost host;
    HostEditorView record;
};

using ViewWatch = juce::Component::SafePointer<JucedBaseView>;

// The toolkit's loop on the plug-in's own thread, as in a host that lends it none.
class HostEditorViewOnItsHostTest : public ::testing::Test
{
protected:
    std::shared_ptr<LinuxMessageThread> mLoop = LinuxMessageThread::Acquire();
};

TEST_F(HostEditorViewOnItsHostTest, OneViewIsOutAtATimeAndTheFirstIsHandedOutAgainOnceItParked)
{
    OnMessageThread([] {
        ViewRecordBench bench;
        const uint32 idleRefs = bench.ControllerRefs();
        EXPECT_FALSE(bench.record.IsOpen());
        EXPECT_EQ(bench.record.GetOpenView(), nullptr);

        IPlugView* first = bench.record.Create();
        auto* kept = dynamic_cast<JucedBaseView*>(first);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(bench.record.GetOpenView(), kept);
        EXPECT_GT(bench.ControllerRefs(), idleRefs) << "the host's view holds the controller";
        EXPECT_EQ(bench.record.Create(), nullptr) << "a second view while the host holds one";
        EXPECT_EQ(bench.record.GetOpenView(), kept) << "the refused view changed the record";

        first->release();
        EXPECT_TRUE(kept->IsParked());
        EXPECT_EQ(bench.controller->mEnded, (std::vector<Vst::EditorView*>{kept}));
        EXPECT_FALSE(bench.record.IsOpen());
        EXPECT_EQ(bench.ControllerRefs(), idleRefs) << "a parked view holds no controller";

        IPlugView* again = bench.record.Create();
        EXPECT_EQ(again, first) << "the kept view, not a new one";
        EXPECT_FALSE(kept->IsParked());
        EXPECT_EQ(bench.record.GetOpenView(), kept);
        EXPECT_GT(bench.ControllerRefs(), idleRefs) << "the view handed out again holds the controller again";
        EXPECT_EQ(bench.host.mConnects, 0) << "no view asked for the interface without being attached";

        again->release();
        const ViewWatch watch(kept);
        bench.record.LetGoOfKept();
        EXPECT_EQ(watch.getComponent(), nullptr);
        EXPECT_EQ(bench.ControllerRefs(), idleRefs);
    });
}

// The plug-in forgets the host's view while the host still holds it (it terminates): the next view
// is new and goes with the host's last reference, and the first stays the kept one.
TEST_F(HostEditorViewOnItsHostTest, AViewAfterOneForgottenWhileHeldIsNewAndNotKept)
{
    OnMessageThread([] {
        ViewRecordBench bench;
        const uint32 idleRefs = bench.ControllerRefs();
        IPlugView* first = bench.record.Create();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(bench.record.Forget());
        EXPECT_FALSE(bench.record.Forget()) << "nothing is left to forget";

        IPlugView* other = bench.record.Create();
        auto* otherView = dynamic_cast<JucedBaseView*>(other);
        ASSERT_NE(otherView, nullptr);
        EXPECT_NE(other, first);
        EXPECT_EQ(bench.record.GetOpenView(), otherView);
        const ViewWatch otherWatch(otherView);
        other->release();
        EXPECT_EQ(otherWatch.getComponent(), nullptr) << "a view that is not kept went with the host's reference";
        EXPECT_EQ(bench.controller->mEnded, (std::vector<Vst::EditorView*>{otherView}));
        EXPECT_FALSE(bench.record.IsOpen());

        // The host lets go of the first too: it parks and is the one handed out next.
        first->release();
        IPlugView* next = bench.record.Create();
        EXPECT_EQ(next, first);
        next->release();
        bench.record.LetGoOfKept();
        EXPECT_EQ(bench.ControllerRefs(), idleRefs);
    });
}

// The interface goes: a parked kept view goes at once, a held one with the host's last reference;
// either way the next view is made anew and kept in its place.
TEST_F(HostEditorViewOnItsHostTest, TheKeptViewGivenUpGoesOnceNoHostHoldsItAndANewOneIsKept)
{
    struct Case
    {
        const char* what;
        bool heldByHost;
    };
    for (const Case& c : {Case{"parked", false}, Case{"held by the host", true}})
    {
        SCOPED_TRACE(c.what);
        OnMessageThread([&c] {
            ViewRecordBench bench;
            const uint32 idleRefs = bench.ControllerRefs();
            IPlugView* first = bench.record.Create();
            auto* kept = dynamic_cast<JucedBaseView*>(first);
            ASSERT_NE(kept, nullptr);
            const ViewWatch watch(kept);
            if (!c.heldByHost)
                first->release();
            bench.record.LetGoOfKept();
            if (c.heldByHost)
            {
                EXPECT_NE(watch.getComponent(), nullptr) << "the host's view went under it";
                EXPECT_EQ(bench.record.GetOpenView(), kept);
                first->release();
            }
            EXPECT_EQ(watch.getComponent(), nullptr);
            EXPECT_FALSE(bench.record.IsOpen());
            EXPECT_EQ(bench.ControllerRefs(), idleRefs);
            bench.record.LetGoOfKept(); // nothing is kept: a second call is harmless

            IPlugView* next = bench.record.Create();
            auto* nextView = dynamic_cast<JucedBaseView*>(next);
            ASSERT_NE(nextView, nullptr);
            next->release();
            EXPECT_TRUE(nextView->IsParked()) << "the new view is the kept one now";
            EXPECT_EQ(bench.record.Create(), next);
            next->release();
            bench.record.LetGoOfKept();
        });
    }
}

// The controller's notice that the host's view went: the record is emptied whether or not the notice
// names the view, and a notice without a view or without a record is told as a fault.
TEST_F(HostEditorViewOnItsHostTest, TheNoticeThatTheHostsViewWentForgetsItAndTellsItsFaults)
{
    struct Case
    {
        const char* what;
        bool viewOut;
        bool named;
        std::vector<std::string> told;
        std::vector<std::string> untold;
    };
    const std::vector<Case> cases{
        {"the host's view went", true, true, {}, {"inView is null", "already destroyed", "we delete mPlugView anyway"}},
        {"a notice without its view", true, false, {"inView is null", "we delete mPlugView anyway"},
         {"already destroyed"}},
        {"a notice with nothing recorded", false, false, {"inView is null", "mPlugView already destroyed and null"},
         {"we delete mPlugView anyway"}},
        {"a notice naming a view with nothing recorded", false, true, {"mPlugView already destroyed and null"},
         {"inView is null", "we delete mPlugView anyway"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::LogRecorder log;
        OnMessageThread([&] {
            ViewRecordBench bench;
            // The notice is the test's to give: the controller does not forward the view's own end.
            bench.controller->mRecord = nullptr;
            IPlugView* view = bench.record.Create();
            if (!c.viewOut)
                bench.record.Forget();
            {
                TestSupport::ScopedLogCapture capture({{"gui", CLog::Warning}}, &log);
                bench.record.Destroyed(c.named ? dynamic_cast<Vst::EditorView*>(view) : nullptr);
            }
            EXPECT_FALSE(bench.record.IsOpen());
            EXPECT_EQ(bench.record.GetOpenView(), nullptr);
            view->release();
            bench.record.LetGoOfKept();
        });
        std::lock_guard lock(log.mutex);
        const auto told = [&log](const std::string& text) {
            return std::any_of(log.lines.begin(), log.lines.end(),
                               [&text](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        for (const std::string& text : c.told)
            EXPECT_TRUE(told(text)) << text;
        for (const std::string& text : c.untold)
            EXPECT_FALSE(told(text)) << text;
    }
}

// The host's request for a view, from a thread of its own or from the message thread: a view only
// of the editor type while the plug-in is live and none is out; a refusal or a throw on the way is
// logged, with the throw's reason, and the host gets no view; a caller on another thread is
// answered whatever the call on the message thread did.
TEST_F(HostEditorViewOnItsHostTest, AHostsRequestGetsAViewOnlyForTheEditorWhileLiveAndIsAnsweredFromAnyThread)
{
    using Life = CountingViewHost::Life;
    const std::vector<std::string> refusals{"gui not loaded", "while an editor view exists",
                                            "exception caught when creating view :life unknown"};
    struct Case
    {
        const char* what;
        const char* viewType;
        Life life;
        bool viewOut;
        bool fromMessageThread;
        bool opens;
        std::string refusal; // the one refusal told; empty: none
    };
    const char* const editor = Vst::ViewType::kEditor;
    const std::vector<Case> cases{
        {"the editor while live", editor, Life::Live, false, false, true, ""},
        {"the editor asked on the message thread", editor, Life::Live, false, true, true, ""},
        {"no type", nullptr, Life::Live, false, false, false, ""},
        {"another type", "other", Life::Live, false, false, false, ""},
        {"the plug-in ending", editor, Life::Ending, false, false, false, refusals[0]},
        {"a view out already", editor, Life::Live, true, false, false, refusals[1]},
        {"a throw on the way", editor, Life::Throws, false, false, false, refusals[2]},
        {"a throw asked on the message thread", editor, Life::Throws, false, true, false, refusals[2]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ViewRecordBench bench;
        const uint32 idleRefs = bench.ControllerRefs();
        IPlugView* out = c.viewOut ? OnMessageThread([&bench] { return bench.record.Create(); }) : nullptr;
        bench.host.mLife = c.life;
        TestSupport::LogRecorder log;
        IPlugView* view = nullptr;
        {
            TestSupport::ScopedLogCapture capture({{"gui", CLog::Warning}, {"internal", CLog::Warning}}, &log);
            // A host's user-interface thread is not the toolkit's: the test's thread stands for it.
            if (c.fromMessageThread)
                view = OnMessageThread([&] { return bench.record.Open(c.viewType); });
            else
                view = bench.record.Open(c.viewType);
        }
        EXPECT_EQ(view != nullptr, c.opens);
        OnMessageThread([&] {
            EXPECT_EQ(bench.record.IsOpen(), c.opens || c.viewOut);
            if (view != nullptr)
            {
                EXPECT_EQ(bench.record.GetOpenView(), dynamic_cast<JucedBaseView*>(view));
            }
            for (IPlugView* held : {view, out})
                if (held != nullptr)
                    held->release();
            bench.record.LetGoOfKept();
        });
        EXPECT_EQ(bench.ControllerRefs(), idleRefs) << "a view handed out or refused kept the controller";
        std::lock_guard lock(log.mutex);
        for (const std::string& refusal : refusals)
        {
            const bool told = std::any_of(log.lines.begin(), log.lines.end(), [&refusal](const std::string& line) {
                return line.find(refusal) != std::string::npos;
            });
            EXPECT_EQ(told, refusal == c.refusal) << refusal;
        }
    }
}

} // namespace
