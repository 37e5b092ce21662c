// The record of the host's editor view on a host of its own: one view out at a time, the first kept
// and handed out again once the host let go of it, and the kept one given up on request; and a
// running instrument's own life deciding whether its host gets a view.

#include "RunningInstrumentSupport.h"

#include "HostEditorViewTestSupport.h"
#include "LogTestSupport.h"

#include "EditorViews/HostEditorView.h"
#include "EditorHost/JucedBaseView.h"
#include "VST3/BaseController.h"

#include "Resources.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace HostEditorViewTesting;
using namespace Norvane::WrapperLib;
using namespace RunningInstrument;
using namespace Steinberg;

// A running instrument only keeps the message loop going: the views are toolkit components.
class HostEditorViewTest : public RunningInstrumentTest
{
};

TEST_F(HostEditorViewTest, OneViewIsOutAtATimeAndTheFirstIsKeptAndHandedOutAgainOnceTheHostLetGo)
{
    MakeInstance();
    OnMessageThread([&] {
        IPtr<ViewEndController> controller = owned(new ViewEndController);
        CountingViewHost host(*controller);
        HostEditorView record(host);
        controller->mRecord = &record;
        EXPECT_FALSE(record.IsOpen());
        EXPECT_EQ(record.GetOpenView(), nullptr);
        EXPECT_FALSE(record.Forget()) << "no view was out";

        IPlugView* first = record.Create();
        ASSERT_NE(first, nullptr);
        auto* kept = dynamic_cast<JucedBaseView*>(first);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(record.IsOpen());
        EXPECT_EQ(record.GetOpenView(), kept);
        EXPECT_EQ(record.Create(), nullptr) << "a second view while the host holds one";

        // The host lets go: the kept view parks and its end is heard, so the record forgets it.
        first->release();
        EXPECT_TRUE(kept->IsParked());
        EXPECT_EQ(controller->mEnded, (std::vector<Vst::EditorView*>{kept}));
        EXPECT_FALSE(record.IsOpen());

        IPlugView* again = record.Create();
        EXPECT_EQ(again, first) << "the kept view, not a new one";
        EXPECT_FALSE(kept->IsParked());
        EXPECT_EQ(record.GetOpenView(), kept);

        // Forgotten while the host still holds it (the plug-in terminates): the next view is a new
        // one, and the kept view stays the first.
        EXPECT_TRUE(record.Forget());
        IPlugView* other = record.Create();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
        auto* otherView = dynamic_cast<Vst::EditorView*>(other);
        auto* otherJucedView = dynamic_cast<JucedBaseView*>(other);
        controller->mRecord = nullptr;
        other->release();
        EXPECT_EQ(controller->mEnded.back(), otherView) << "a view that is not kept goes with the host's last reference";

        again->release();
        EXPECT_TRUE(kept->IsParked()) << "the kept view outlives the host's references";
        // The interface follows the record: each view handed out and each forgetting is told, in
        // order; a refused view, a forgetting with none out and a release not heard tell nothing.
        const std::vector<JucedBaseView*> told{kept, nullptr, kept, nullptr, otherJucedView};
        EXPECT_EQ(host.mOpenViews, told);
        record.LetGoOfKept();
    });
}

TEST_F(HostEditorViewTest, AKeptViewGivenUpGoesAndTheNextViewIsKeptInItsPlace)
{
    MakeInstance();
    OnMessageThread([&] {
        IPtr<ViewEndController> controller = owned(new ViewEndController);
        CountingViewHost host(*controller);
        HostEditorView record(host);
        controller->mRecord = &record;

        IPlugView* first = record.Create();
        ASSERT_NE(first, nullptr);
        // Given up while the host holds it: the view stays the host's until its last reference.
        record.LetGoOfKept();
        EXPECT_EQ(record.GetOpenView(), dynamic_cast<JucedBaseView*>(first));
        first->release();
        EXPECT_FALSE(record.IsOpen());
        ASSERT_EQ(controller->mEnded.size(), 1u) << "the view went with the host's reference";

        IPlugView* next = record.Create();
        ASSERT_NE(next, nullptr);
        auto* nextView = dynamic_cast<JucedBaseView*>(next);
        ASSERT_NE(nextView, nullptr);
        next->release();
        EXPECT_TRUE(nextView->IsParked()) << "the new view is the kept one now";
        EXPECT_EQ(record.Create(), next);
        next->release();
        record.LetGoOfKept();
    });
}

// The controller's notice that a view went: the recorded view is forgotten whether or not the notice
// names it, and a notice without a view or without a record is told as a fault.
TEST_F(HostEditorViewTest, TheEndOfTheHostsViewIsForgottenAndANoticeWithoutViewOrRecordIsLogged)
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
        {"the host's view ends", true, true, {}, {"inView is null", "already destroyed", "we delete mPlugView anyway"}},
        {"a notice without its view", true, false, {"inView is null", "we delete mPlugView anyway"},
         {"already destroyed"}},
        {"a notice with nothing recorded", false, false, {"inView is null", "mPlugView already destroyed and null"},
         {"we delete mPlugView anyway"}},
    };
    MakeInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::LogRecorder log;
        OnMessageThread([&] {
            IPtr<ViewEndController> controller = owned(new ViewEndController);
            CountingViewHost host(*controller);
            HostEditorView record(host);
            IPlugView* view = c.viewOut ? record.Create() : nullptr;
            {
                TestSupport::ScopedLogCapture capture({{"gui", CLog::Warning}}, &log);
                record.Destroyed(c.named ? dynamic_cast<Vst::EditorView*>(view) : nullptr);
            }
            EXPECT_FALSE(record.IsOpen());
            if (view != nullptr)
                view->release();
            record.LetGoOfKept();
        });
        std::lock_guard lock(log.mutex);
        const auto told = [&](const std::string& text) {
            return std::any_of(log.lines.begin(), log.lines.end(),
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        for (const std::string& text : c.told)
            EXPECT_TRUE(told(text)) << text;
        for (const std::string& text : c.untold)
            EXPECT_FALSE(told(text)) << text;
    }
}

// The instrument's own life decides whether its host gets a view: none before initialize and none
// after terminate, each refusal told, and a view in between; asked from the host's thread, not the
// toolkit's.
TEST_F(HostEditorViewTest, AnInstrumentHandsItsHostAViewOnlyBetweenInitializeAndTerminate)
{
    MakeInstance();
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = owned(new BaseController(sBundle->ModulePath()));
    const auto askedFor = [&instrument](bool expectView) {
        TestSupport::LogRecorder log;
        IPlugView* view = nullptr;
        {
            TestSupport::ScopedLogCapture capture({{"gui", CLog::Warning}}, &log);
            view = instrument->createView(Vst::ViewType::kEditor);
        }
        EXPECT_EQ(view != nullptr, expectView);
        if (view != nullptr)
            OnMessageThread([view] { view->release(); });
        std::lock_guard lock(log.mutex);
        const bool refusalTold = std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
            return line.find("gui not loaded") != std::string::npos;
        });
        EXPECT_EQ(refusalTold, !expectView);
    };
    {
        SCOPED_TRACE("before initialize");
        askedFor(false);
    }
    ASSERT_EQ(instrument->initialize(&mHost), kResultOk);
    Flush();
    {
        SCOPED_TRACE("initialised");
        askedFor(true);
    }
    ASSERT_EQ(OnMessageThread([&] { return instrument->terminate(); }), kResultOk);
    Flush();
    {
        SCOPED_TRACE("terminated");
        askedFor(false);
    }
}

} // namespace
