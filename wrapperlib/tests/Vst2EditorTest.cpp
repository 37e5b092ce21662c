// The VST2 editor's size requests: a view asks on the plug-in's message thread, the host hears it on
// its own thread at its next call, and the view learns the size its window really has.

#include "LogTestSupport.h"
#include "MessageThreadCall.h"

#include "VST2/Vst2Editor.h"
#include "EditorHost/LinuxMessageThread.h"

#include <public.sdk/source/common/pluginview.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Norvane::WrapperLib::Vst2Editor;
using TestSupport::OnMessageThread;
using Size = std::pair<int, int>;

// A view that records every size it is told. Message thread.
class RecordingView final : public Steinberg::CPluginView
{
public:
    explicit RecordingView(const Steinberg::ViewRect& rect) : CPluginView(&rect) {}

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString) override { return Steinberg::kResultTrue; }
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override
    {
        mHeard.emplace_back(newSize->getWidth(), newSize->getHeight());
        return CPluginView::onSize(newSize);
    }

    std::vector<Size> mHeard;
};

// Gives one recording view.
class ViewController final : public Steinberg::Vst::EditController
{
public:
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override
    {
        mView = new RecordingView(Steinberg::ViewRect(0, 0, 400, 300));
        return mView;
    }

    RecordingView* mView = nullptr;
};

} // namespace

// After each request the view hears exactly one size: the one it asked for when the host took it,
// the one its window kept when the host refused it (and the refusal is logged). Before, a refused
// request reached the view as nothing, and it went on drawing for a window that never came.
TEST(Vst2EditorTest, ARequestTheHostRefusesAtItsNextCallLeavesTheViewAtTheSizeItsWindowKept)
{
    const auto runner = Norvane::WrapperLib::LinuxMessageThread::Acquire();
    ViewController controller;
    bool takes = false;
    std::vector<Size> asked;
    {
        Vst2Editor editor(controller, [&](int width, int height) {
            asked.emplace_back(width, height);
            return takes;
        });
        ERect* rect = nullptr;
        ASSERT_TRUE(editor.GetRect(rect));
        int window = 0;
        ASSERT_TRUE(editor.Open(&window));
        RecordingView* const view = controller.mView;
        ASSERT_NE(view, nullptr);

        struct Case
        {
            const char* name;
            bool hostTakes;
            Size request;
            Size heard;
        };
        const Case cases[] = {
            {"refused", false, {300, 200}, {400, 300}},
            {"taken", true, {320, 240}, {320, 240}},
            {"refused after a size was taken", false, {200, 100}, {320, 240}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TestSupport::LogRecorder log;
            const TestSupport::ScopedLogCapture capture({{"gui", CLog::Warning}}, &log);
            takes = c.hostTakes;
            asked.clear();
            OnMessageThread([&] { view->mHeard.clear(); });
            const Steinberg::tresult queued = OnMessageThread([&] {
                Steinberg::ViewRect request(0, 0, c.request.first, c.request.second);
                return editor.resizeView(view, &request);
            });
            ASSERT_EQ(queued, Steinberg::kResultOk);
            EXPECT_TRUE(OnMessageThread([&] { return view->mHeard; }).empty()) << "heard before the host's call";

            editor.DeliverPendingSize();
            EXPECT_EQ(asked, std::vector<Size>{c.request});
            EXPECT_EQ(OnMessageThread([&] { return view->mHeard; }), std::vector<Size>{c.heard});
            ASSERT_TRUE(editor.GetRect(rect));
            EXPECT_EQ((Size{rect->right - rect->left, rect->bottom - rect->top}), c.heard);
            const bool logged = std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
                return line.find("refused") != std::string::npos;
            });
            EXPECT_EQ(logged, !c.hostTakes);
        }
        // Delivered once: a further call asks the host nothing.
        asked.clear();
        editor.DeliverPendingSize();
        EXPECT_TRUE(asked.empty());
        editor.Close();
    }
}
