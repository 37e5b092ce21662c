// What a host pays for the instrument's editor, measured through the built bundle in JUCE's VST3
// hosting (the plug-in embeds into the host's window and is served by the host's run loop): the
// first opening of an instance's editor with the host's question whether there is one, a
// reopening (the interface is kept), each until the window shows the interface, and a switch to a
// page never shown until the window shows it, each with the pages whose widgets were made; the processor
// time the process spends and how often the plug-in's timer thread wakes while nothing moves
// (loaded, open, closed; per cent of one core and wake-ups a second over a stretch of the host's
// message loop); the process's resident memory closed, open and after 200 reopenings, and closed
// with one instance and with two; and what the toolbar's output views cost while a chord sounds.
// NORVANE_RENDERER=opengl or =software chooses the renderer. Needs a display (run under xvfb-run).
// The bundle is the one with the test entries (the product's module and entries that answer only
// when asked, under TARSEL_TEST=1, which the benchmarks set): the pages made are counted through one.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <dlfcn.h>
#include <poll.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the X11 headers define short macro names (None, Bool, Status) that clash with others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "BenchDisplay.h"
#include "HostParameterNames.h"
#include "TimerThreadWakeups.h"
#include "ToolkitWakeups.h"

namespace juce {
// The toolkit's own "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

const juce::String kBundle = TARSEL_BUNDLE;
// How long an opened editor is left before its idle stretch is measured.
constexpr double kOpenSettleSeconds = 8.0;
// How long the idle stretches last: long enough for every poll of the editor to come round many
// times (TARSEL_BENCH_IDLE_SECONDS sets another, for a profiler to look at one stretch).
double IdleSeconds()
{
    const char* text = std::getenv("TARSEL_BENCH_IDLE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 3.0;
}

// What the module's page entry says of the open editor (the first one open): its pages, how many
// hold their widgets and the page that shows; no pages when the module has no such entry (a bundle
// from before it).
struct EditorPages
{
    int mPages = 0;
    int mBuilt = 0;
    std::string mShown;
};

EditorPages PagesOfOpenEditor()
{
    using Entry = int (*)(char*, int);
    setenv("TARSEL_TEST", "1", 1);
    // Looked up at each call: the host unloads the module with its last instance, and a module loaded
    // again may be elsewhere.
    void* module = dlopen((kBundle + "/Contents/x86_64-linux/Tarsel3.so").toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    const auto entry = module != nullptr ? reinterpret_cast<Entry>(dlsym(module, "TarselTestEditorPages")) : nullptr;
    if (module != nullptr)
        dlclose(module);
    EditorPages pages;
    const int length = entry != nullptr ? entry(nullptr, 0) : -1;
    if (length <= 0)
        return pages;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    entry(text.data(), static_cast<int>(text.size()));
    std::istringstream line(text.substr(0, text.find('\n')));
    std::string word;
    line >> word >> pages.mPages >> word >> pages.mBuilt >> word >> pages.mShown;
    return pages;
}

// The page tabs of the description (the "Tab_" buttons, whose page is "Page_" and the rest of the
// name) with their centres in the root's coordinates, in the description's order.
struct PageTab
{
    std::string mPage;
    juce::Point<int> mCentre;
};

std::vector<PageTab> PageTabs()
{
    std::vector<PageTab> tabs;
    std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/Tarsel3_gui.xml"));
    const juce::XmlElement* components = root != nullptr ? root->getChildByName("components") : nullptr;
    std::function<void(const juce::XmlElement&, juce::Point<int>)> walk = [&](const juce::XmlElement& node,
                                                                              juce::Point<int> origin) {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            const juce::Point<int> at = origin + juce::Point<int>(child->getIntAttribute("x"), child->getIntAttribute("y"));
            if (const juce::String title = child->getStringAttribute("title"); title.startsWith("Tab_"))
                tabs.push_back({"Page_" + title.substring(4).toStdString(),
                                at + juce::Point<int>(child->getIntAttribute("w"), child->getIntAttribute("h")) / 2});
            walk(*child, at);
        }
    };
    if (components != nullptr)
        walk(*components, {});
    return tabs;
}

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    status >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// The resident memory that no file backs (the heap, thread stacks, anonymous mappings), in MB.
double AnonymousMegabytes()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Anonymous:", 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return 0.0;
}

// The bytes malloc holds for live blocks, over all its arenas, in KB (0 where it does not say):
// unlike the resident memory it does not step when a thread's arena keeps the pages it freed.
double HeapInUseKilobytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
#else
    return 0.0;
#endif
}

// The host's own timer thread and, once an instance is loaded, the plug-in's (its copy of the
// toolkit has its own), and their wake-ups.
using TestSupport::TimerThreads;
using TestSupport::VoluntarySwitches;

// The processor time a thread of the process has had so far, in seconds (0 once it has gone).
double ThreadSeconds(const std::string& thread)
{
    std::ifstream schedstat("/proc/self/task/" + thread + "/schedstat");
    double nanoseconds = 0.0;
    schedstat >> nanoseconds;
    return nanoseconds * 1e-9;
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Host
{
public:
    Host()
    {
        mDisplay = XOpenDisplay(nullptr);
        juce::OwnedArray<juce::PluginDescription> found;
        mFormat.findAllTypesForFile(found, kBundle);
        if (found.size() == 1)
            mDescription = *found[0];
    }
    ~Host()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool Ready() const { return mDisplay != nullptr && mDescription.fileOrIdentifier.isNotEmpty(); }

    std::unique_ptr<juce::AudioPluginInstance> MakeInstance()
    {
        // The host's own timer thread runs before the plug-in's starts, so that the plug-in's is told
        // apart (the toolkit starts its timer thread from the message loop).
        if (!mHostTimer.isTimerRunning())
        {
            mHostTimer.startTimer(60000);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (TimerThreads().empty() && std::chrono::steady_clock::now() < giveUp)
                if (!juce::dispatchNextMessageOnSystemQueue(true))
                    ::poll(nullptr, 0, 1);
            mHostTimerThreads = TimerThreads();
        }
        juce::String error;
        return mFormat.createInstanceFromDescription(mDescription, 48000.0, 256, error);
    }

    struct OpenOptions
    {
        // Serves the loop until the window shows the interface; otherwise the editor is handed back
        // at once, as to a user who closes it before its first frame.
        bool mUntilShown = true;
    };

    // Opens the instance's editor in a window of the host's and serves the loop until the window
    // shows the interface (unless told otherwise); null when it never did.
    std::unique_ptr<juce::AudioProcessorEditor> Open(juce::AudioPluginInstance& instance)
    {
        return Open(instance, OpenOptions{});
    }
    std::unique_ptr<juce::AudioProcessorEditor> Open(juce::AudioPluginInstance& instance, OpenOptions options)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditorIfNeeded());
        if (editor == nullptr)
            return nullptr;
        editor->addToDesktop(0);
        editor->setVisible(true);
        // What the host's own calls took (the view made and attached), before the first paint.
        mAttachMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++mOpenings;
        if (!options.mUntilShown)
            return editor;
        for (int turn = 0; turn < 20000; ++turn)
        {
            if (editor->getWidth() > 10 && ShownColours(*editor) > 8)
                return editor;
            juce::dispatchNextMessageOnSystemQueue(false);
        }
        return nullptr;
    }

    // A click of the first button at a point of the open editor, as a user's (the display's test
    // extension), and the serving of the loop until the editor shows the page and the window shows
    // its drawing (the window's bands differ from what they showed before the click); false when it
    // never did.
    bool SwitchPage(juce::AudioProcessorEditor& editor, const PageTab& tab)
    {
        const std::vector<unsigned long> before = Bands(editor);
        const juce::Point<int> at = editor.getScreenPosition() + tab.mCentre;
        XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0);
        XTestFakeButtonEvent(mDisplay, 1, True, 0);
        XTestFakeButtonEvent(mDisplay, 1, False, 0);
        XFlush(mDisplay);
        for (int turn = 0; turn < 20000; ++turn)
        {
            juce::dispatchNextMessageOnSystemQueue(false);
            // The window's pixels first: asking the module which page shows walks the whole tree of
            // widgets, a cost of the measurement that would otherwise count at every turn.
            if (Bands(editor) != before && PagesOfOpenEditor().mShown == tab.mPage)
                return true;
        }
        return false;
    }

    // The mean time of the host's own calls of an opening, without the first paint.
    double MeanAttachMs() const { return mOpenings > 0 ? mAttachMs / mOpenings : 0.0; }
    void ResetAttachTimes()
    {
        mAttachMs = 0.0;
        mOpenings = 0;
    }

    struct Idle
    {
        double mCpuPercent = 0.0;
        // Of it, the host's timer thread (the toolkit's VST3 hosting keeps a timer per instance).
        double mHostTimerCpuPercent = 0.0;
        // The plug-in's timer thread: each wait it comes out of is a wake-up of the process.
        double mTimerWakeupsPerSecond = 0.0;
    };

    // Serves the host's loop for the stretch and answers what the process spent over it.
    Idle MeasureIdle()
    {
        if (mPluginTimerThread.empty())
            for (const std::string& thread : TimerThreads())
                if (mHostTimerThreads.count(thread) == 0)
                    mPluginTimerThread = thread;
        const long switchesStart = mPluginTimerThread.empty() ? 0 : VoluntarySwitches(mPluginTimerThread);
        const double hostTimerStart = HostTimerSeconds();
        const auto start = std::chrono::steady_clock::now();
        const double cpuPercent = IdleCpuPercent();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double hostTimerPercent = 100.0 * (HostTimerSeconds() - hostTimerStart) / seconds;
        const long switches = mPluginTimerThread.empty() ? 0 : VoluntarySwitches(mPluginTimerThread) - switchesStart;
        return {cpuPercent, hostTimerPercent, static_cast<double>(switches) / seconds};
    }

    double HostTimerSeconds() const
    {
        double seconds = 0.0;
        for (const std::string& thread : mHostTimerThreads)
            seconds += ThreadSeconds(thread);
        return seconds;
    }

    // Serves the host's loop for the stretch (the idle stretch unless told) and answers the
    // process's processor time over it, in per cent of one core.
    double IdleCpuPercent() { return IdleCpuPercent(IdleSeconds()); }
    double IdleCpuPercent(double stretch)
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        double elapsed = 0.0;
        while (elapsed < stretch)
        {
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
            // Waits for the next event as a host's loop does, without turning.
            std::vector<pollfd> fds;
            for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                fds.push_back({fd, POLLIN, 0});
            const int remainingMs = static_cast<int>((stretch - elapsed) * 1000.0) + 1;
            ::poll(fds.data(), fds.size(), remainingMs);
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return 100.0 * (ProcessSeconds() - cpuStart) / elapsed;
    }

private:
    // The pixels of three bands across the window: reading the whole window at every turn of the
    // loop would cost more than what is measured. Empty while the window cannot be read.
    std::vector<unsigned long> Bands(juce::Component& editor)
    {
        juce::ComponentPeer* peer = editor.getPeer();
        if (peer == nullptr || editor.getHeight() < 8)
            return {};
        XSync(mDisplay, False);
        const auto window = reinterpret_cast<Window>(peer->getNativeHandle());
        std::vector<unsigned long> pixels;
        for (const int band : {1, 2, 3})
        {
            const int y = editor.getHeight() * band / 4;
            XImage* image = XGetImage(mDisplay, window, 0, y, static_cast<unsigned>(editor.getWidth()), 2, AllPlanes,
                                      ZPixmap);
            if (image == nullptr)
                return {};
            for (int row = 0; row < 2; ++row)
                for (int x = 0; x < editor.getWidth(); ++x)
                    pixels.push_back(XGetPixel(image, x, row));
            XDestroyImage(image);
        }
        return pixels;
    }
    std::size_t ShownColours(juce::Component& editor)
    {
        const std::vector<unsigned long> pixels = Bands(editor);
        return std::set<unsigned long>(pixels.begin(), pixels.end()).size();
    }

    struct HostTimer final : juce::Timer
    {
        void timerCallback() override {}
    };

    Display* mDisplay = nullptr;
    HostTimer mHostTimer;
    std::set<std::string> mHostTimerThreads;
    std::string mPluginTimerThread;
    double mAttachMs = 0.0;
    int mOpenings = 0;
    juce::VST3PluginFormat mFormat;
    juce::PluginDescription mDescription;
};

// The host's own window around the plug-in's repaints nothing of it: its refresh (the toolkit's, a
// hundred times a second in this host) is the host's cost, not the plug-in's.
void StopHostWindowRefresh(juce::AudioProcessorEditor& editor)
{
    if (juce::ComponentPeer* hostWindow = editor.getPeer())
        Norvane::Toolkit::SetWindowRefreshRunning(*hostWindow, false);
}

// The pages of the open editor as counters: how many its description has and how many hold their
// widgets (none reported by a bundle without the page entry).
void CountPages(benchmark::State& state, const EditorPages& pages)
{
    if (pages.mPages == 0)
        return;
    state.counters["pages"] = pages.mPages;
    state.counters["pages_built"] = pages.mBuilt;
}

// Each iteration opens the editor of a fresh instance as a host does and pays for it: the host's
// question whether there is an editor (it makes a view and lets go of it, as JUCE's hosting asks
// it), then the opening until the window shows the interface. The question's share is reported
// apart, and the pages made by the time the window shows.
void BM_EditorFirstOpen(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Host host;
    if (!host.Ready())
    {
        state.SkipWithError("the bundle was not found");
        return;
    }
    double askedMs = 0.0;
    std::vector<double> openMs;
    EditorPages pages;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<juce::AudioPluginInstance> instance = host.MakeInstance();
        if (instance == nullptr)
        {
            state.SkipWithError("no instance");
            return;
        }
        state.ResumeTiming();
        const auto asked = std::chrono::steady_clock::now();
        if (!instance->hasEditor())
        {
            state.SkipWithError("the instance has no editor");
            return;
        }
        askedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
        state.PauseTiming();
        openMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
        pages = PagesOfOpenEditor();
        editor.reset();
        instance.reset();
        state.ResumeTiming();
    }
    state.counters["attach_ms"] = host.MeanAttachMs();
    state.counters["has_editor_ms"] = askedMs / static_cast<double>(state.iterations());
    // Each later iteration's instance comes after the one before it went (and with it the
    // plug-in's copy of the toolkit): what the module keeps across instances shows in the later
    // ones, against the first (the process's first instance when this benchmark runs first).
    if (!openMs.empty())
        state.counters["first_instance_ms"] = openMs.front();
    if (openMs.size() > 1)
        state.counters["later_instances_ms"] =
            std::accumulate(openMs.begin() + 1, openMs.end(), 0.0) / static_cast<double>(openMs.size() - 1);
    CountPages(state, pages);
}
BENCHMARK(BM_EditorFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration opens the editor of a fresh instance (not timed) and shows a page that was never
// shown by a click on its tab, timed until the window shows it; the argument is the tab's place
// among the description's tabs (the first page shows at the opening). The pages made are counted
// after the switch.
void BM_EditorSwitchToPageNeverShown(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Host host;
    const std::vector<PageTab> tabs = PageTabs();
    const auto index = static_cast<std::size_t>(state.range(0));
    if (!host.Ready() || index >= tabs.size())
    {
        state.SkipWithError(host.Ready() ? "the description has no such tab" : "the bundle was not found");
        return;
    }
    state.SetLabel(tabs[index].mPage);
    EditorPages pages;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<juce::AudioPluginInstance> instance = host.MakeInstance();
        std::unique_ptr<juce::AudioProcessorEditor> editor = instance != nullptr ? host.Open(*instance) : nullptr;
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
        // What the opening set going is served first: the switch alone is timed.
        host.IdleCpuPercent(0.5);
        state.ResumeTiming();
        const bool shown = host.SwitchPage(*editor, tabs[index]);
        state.PauseTiming();
        if (!shown)
        {
            state.SkipWithError("the page did not show");
            return;
        }
        pages = PagesOfOpenEditor();
        editor.reset();
        instance.reset();
        state.ResumeTiming();
    }
    CountPages(state, pages);
}
BENCHMARK(BM_EditorSwitchToPageNeverShown)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->Iterations(3);

// One instance's editor closed and opened again and again (the interface is kept), each opening
// until the window shows it.
void BM_EditorReopen(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Host host;
    std::unique_ptr<juce::AudioPluginInstance> instance = host.Ready() ? host.MakeInstance() : nullptr;
    if (instance == nullptr)
    {
        state.SkipWithError("no instance");
        return;
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
    if (editor == nullptr)
    {
        state.SkipWithError("the editor did not show");
        return;
    }
    host.ResetAttachTimes();
    for (auto _ : state)
    {
        state.PauseTiming();
        editor.reset();
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        state.ResumeTiming();
        editor = host.Open(*instance);
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
    }
    CountPages(state, PagesOfOpenEditor());
    editor.reset();
    state.counters["attach_ms"] = host.MeanAttachMs();
}
BENCHMARK(BM_EditorReopen)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the process spends while nothing moves: one instance loaded whose editor never opened, then
// open, then closed again; processor time in per cent of one core and wake-ups of the plug-in's
// timer thread a second, each over a stretch of the host's loop.
void BM_EditorIdleCpu(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Host host;
    // JUCE's VST3 hosting costs something of its own (it flushes parameter changes at 60 Hz).
    const double hostAlone = host.IdleCpuPercent();
    std::unique_ptr<juce::AudioPluginInstance> instance = host.Ready() ? host.MakeInstance() : nullptr;
    if (instance == nullptr)
    {
        state.SkipWithError("no instance");
        return;
    }
    Host::Idle neverOpened;
    Host::Idle open;
    Host::Idle closed;
    for (auto _ : state)
    {
        // What the instance's start sent back is drained first.
        host.MeasureIdle();
        neverOpened = host.MeasureIdle();
        std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
        StopHostWindowRefresh(*editor);
        // What the opening itself set going settles before the stretch: its drawing, and what a
        // change anywhere in the interface set going in the first seconds (the toolkit then sends the
        // still pointer a move), so that each run measures the same steady state.
        host.IdleCpuPercent(std::max(IdleSeconds(), kOpenSettleSeconds));
        open = host.MeasureIdle();
        editor.reset();
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        closed = host.MeasureIdle();
    }
    state.counters["host_alone_cpu_percent"] = hostAlone;
    state.counters["never_opened_cpu_percent"] = neverOpened.mCpuPercent;
    // What of each figure the host's own timer thread spent: the rest is the plug-in's (and the
    // host's loop serving it).
    state.counters["never_opened_host_timer_cpu_percent"] = neverOpened.mHostTimerCpuPercent;
    state.counters["open_host_timer_cpu_percent"] = open.mHostTimerCpuPercent;
    state.counters["closed_host_timer_cpu_percent"] = closed.mHostTimerCpuPercent;
    state.counters["never_opened_timer_wakeups"] = neverOpened.mTimerWakeupsPerSecond;
    state.counters["open_cpu_percent"] = open.mCpuPercent;
    state.counters["open_timer_wakeups"] = open.mTimerWakeupsPerSecond;
    state.counters["closed_cpu_percent"] = closed.mCpuPercent;
    state.counters["closed_timer_wakeups"] = closed.mTimerWakeupsPerSecond;
}
BENCHMARK(BM_EditorIdleCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

// The process's resident memory with one instance loaded and its editor never opened, open, closed
// again, and after the given number of further reopenings. The first reopenings fill what stays
// (the driver's shader variants, the arenas the render threads' allocations leave in malloc): what
// they added is reported apart, and the growth per reopening is taken from the tenth reopening on,
// in resident memory and in the heap malloc holds for live blocks. The second argument 1 closes
// each reopened editor as soon as the host made it, before its first frame.
void BM_EditorMemory(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    constexpr int kWarmUpReopenings = 10;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    const double toolkitAlone = ResidentMegabytes();
    Host host;
    const double empty = ResidentMegabytes();
    std::unique_ptr<juce::AudioPluginInstance> instance = host.Ready() ? host.MakeInstance() : nullptr;
    if (instance == nullptr)
    {
        state.SkipWithError("no instance");
        return;
    }
    const auto reopenings = static_cast<int>(state.range(0));
    const Host::OpenOptions reopenOptions{.mUntilShown = state.range(1) == 0};
    double loaded = 0.0;
    double loadedAnonymous = 0.0;
    double open = 0.0;
    double closed = 0.0;
    double afterWarmUp = 0.0;
    double heapAfterWarmUp = 0.0;
    double afterReopenings = 0.0;
    double heapAfterReopenings = 0.0;
    for (auto _ : state)
    {
        host.IdleCpuPercent();
        loaded = ResidentMegabytes();
        loadedAnonymous = AnonymousMegabytes();
        std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
        open = ResidentMegabytes();
        editor.reset();
        host.IdleCpuPercent();
        closed = ResidentMegabytes();
        for (int reopening = 1; reopening <= reopenings; ++reopening)
        {
            editor = host.Open(*instance, reopenOptions);
            if (editor == nullptr)
            {
                state.SkipWithError("the editor did not show");
                return;
            }
            editor.reset();
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
            if (reopening == kWarmUpReopenings)
            {
                afterWarmUp = ResidentMegabytes();
                heapAfterWarmUp = HeapInUseKilobytes();
            }
        }
        host.IdleCpuPercent();
        afterReopenings = ResidentMegabytes();
        heapAfterReopenings = HeapInUseKilobytes();
    }
    state.counters["toolkit_alone_mb"] = toolkitAlone;
    // JUCE's hosting found the bundle's plug-in: it loaded the module and asked an instance of it.
    state.counters["host_alone_mb"] = empty;
    state.counters["closed_never_opened_mb"] = loaded;
    state.counters["closed_never_opened_anonymous_mb"] = loadedAnonymous;
    state.counters["open_mb"] = open;
    state.counters["closed_mb"] = closed;
    state.counters["after_reopenings_mb"] = afterReopenings;
    if (reopenings > kWarmUpReopenings)
    {
        const double measured = reopenings - kWarmUpReopenings;
        state.counters["warm_up_growth_mb"] = afterWarmUp - closed;
        state.counters["growth_per_reopening_mb"] = (afterReopenings - afterWarmUp) / measured;
        state.counters["heap_growth_per_reopening_kb"] = (heapAfterReopenings - heapAfterWarmUp) / measured;
    }
}
BENCHMARK(BM_EditorMemory)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// The process's resident memory with one instance whose editor was opened and closed, then with a
// second instance beside it whose editor was opened and closed too; the time of the second
// instance's first opening (the first instance still loaded), and of the reopens of the editor
// closed last and of the one closed before it.
void BM_EditorMemoryTwoInstances(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Host host;
    if (!host.Ready())
    {
        state.SkipWithError("the bundle was not found");
        return;
    }
    double closedOne = 0.0;
    double closedTwo = 0.0;
    double secondOpenMs = 0.0;
    double secondReopenMs = 0.0;
    double firstReopenMs = 0.0;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioPluginInstance> first = host.MakeInstance();
        std::unique_ptr<juce::AudioProcessorEditor> editor = first != nullptr ? host.Open(*first) : nullptr;
        if (editor == nullptr)
        {
            state.SkipWithError("the first instance's editor did not show");
            return;
        }
        editor.reset();
        host.IdleCpuPercent();
        closedOne = ResidentMegabytes();
        std::unique_ptr<juce::AudioPluginInstance> second = host.MakeInstance();
        if (second == nullptr)
        {
            state.SkipWithError("no second instance");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        editor = host.Open(*second);
        secondOpenMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (editor == nullptr)
        {
            state.SkipWithError("the second instance's editor did not show");
            return;
        }
        editor.reset();
        host.IdleCpuPercent();
        closedTwo = ResidentMegabytes();
        // Closed editors keep one frame, the last closed one's: the second reopens onto its frame,
        // the first (whose frame went when the second closed) paints its interface whole.
        for (auto [instance, ms] : {std::pair{second.get(), &secondReopenMs}, std::pair{first.get(), &firstReopenMs}})
        {
            const auto reopening = std::chrono::steady_clock::now();
            editor = host.Open(*instance);
            *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - reopening).count();
            if (editor == nullptr)
            {
                state.SkipWithError("a reopened editor did not show");
                return;
            }
            editor.reset();
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
        }
        second.reset();
        first.reset();
    }
    state.counters["closed_one_instance_mb"] = closedOne;
    state.counters["closed_two_instances_mb"] = closedTwo;
    state.counters["second_instance_adds_mb"] = closedTwo - closedOne;
    state.counters["second_instance_first_open_ms"] = secondOpenMs;
    state.counters["reopen_last_closed_ms"] = secondReopenMs;
    state.counters["reopen_closed_earlier_ms"] = firstReopenMs;
}
BENCHMARK(BM_EditorMemoryTwoInstances)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the toolbar's scope and spectrum cost while a chord sounds, drawn by the software renderer:
// the process's processor time (per cent of one core) with the audio call running in real time on
// a thread of its own, a three-note chord of the first oscillator's ramp held, the editor open and
// then closed. The difference is what the open editor adds while the sound moves its output views;
// the open editor in silence is the rest of its idle cost.
class RealTimeAudio
{
public:
    explicit RealTimeAudio(juce::AudioPluginInstance& instance) : mInstance(instance) {}
    ~RealTimeAudio() { Stop(); }
    RealTimeAudio(const RealTimeAudio&) = delete;
    RealTimeAudio& operator=(const RealTimeAudio&) = delete;

    void Start(std::vector<int> chord)
    {
        Stop();
        mRunning = true;
        mThread = std::thread([this, chord = std::move(chord)] {
            constexpr int kBlock = 256;
            const auto period = std::chrono::microseconds(kBlock * 1000000 / 48000);
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            // A block first: the engine takes a new voice count at a block's start.
            mInstance.processBlock(buffer, midi);
            for (const int key : chord)
                midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
            auto next = std::chrono::steady_clock::now();
            while (mRunning)
            {
                buffer.clear();
                mInstance.processBlock(buffer, midi);
                midi.clear();
                next += period;
                std::this_thread::sleep_until(next);
            }
            for (const int key : chord)
                midi.addEvent(juce::MidiMessage::noteOff(1, key), 0);
            mInstance.processBlock(buffer, midi);
        });
    }
    void Stop()
    {
        mRunning = false;
        if (mThread.joinable())
            mThread.join();
    }

private:
    juce::AudioPluginInstance& mInstance;
    std::atomic<bool> mRunning{false};
    std::thread mThread;
};

// The editor drawn by the software renderer, its host window's refresh stopped as in the idle
// measure: what is left of the open editor's cost is the plug-in's own.
std::unique_ptr<juce::AudioProcessorEditor> OpenInSoftware(Host& host, juce::AudioPluginInstance& instance)
{
    setenv("NORVANE_RENDERER", "software", 1);
    std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(instance);
    unsetenv("NORVANE_RENDERER");
    if (editor != nullptr)
        StopHostWindowRefresh(*editor);
    return editor;
}

void BM_HostEditorOutputViewsWithAChord(benchmark::State& state)
{
    if (!BenchDisplay::HasDisplay(state))
        return;
    const juce::ScopedJuceInitialiser_GUI toolkit;
    Host host;
    std::unique_ptr<juce::AudioPluginInstance> instance = host.Ready() ? host.MakeInstance() : nullptr;
    if (instance == nullptr)
    {
        state.SkipWithError("no instance");
        return;
    }
    instance->prepareToPlay(48000.0, 256);
    // The first oscillator's ramp into the first amplifier, its envelope on the keyboard gate, four
    // voices, the oscillator's key follower at concert pitch over the whole keyboard.
    const std::map<juce::String, float> patch{{"INPUT_VCA1", 1.0f / 159.0f},   {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f},
                                              {"VOLUME_VCA1", 0.4f},           {"POLYPHONIE", 1.0f},
                                              {"CHOIX_NBR_POLYPHONIE", 3.0f / 13.0f}, {"PENTE_SUIVIT2", 0.25f},
                                              {"PIVOT_SUIVIT2", 60.0f / 127.0f}, {"SEUIL_SUIVIT2", 0.0f},
                                              {"SEUIL_INF_TRIG2", 0.0f},       {"SEUIL_SUP_TRIG2", 1.0f}};
    // The host shows the parameters under their display names.
    std::map<juce::String, float> byTitle;
    for (const auto& [name, value] : patch)
        byTitle.emplace(HostParameterNames::HostTitleOf(kBundle.toStdString(), name.toStdString()), value);
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
        if (const auto value = byTitle.find(parameter->getName(100)); value != byTitle.end())
            parameter->setValue(value->second);
    std::unique_ptr<juce::AudioProcessorEditor> editor = OpenInSoftware(host, *instance);
    if (editor == nullptr)
    {
        state.SkipWithError("the editor did not show");
        return;
    }
    RealTimeAudio audio(*instance);
    double silentOpen = 0.0;
    double chordOpen = 0.0;
    double chordClosed = 0.0;
    for (auto _ : state)
    {
        // What the opening itself drew settles before the stretches, as in the idle measure.
        host.IdleCpuPercent();
        silentOpen = host.IdleCpuPercent();
        audio.Start({57, 61, 64});
        chordOpen = host.IdleCpuPercent();
        audio.Stop();
        editor.reset();
        audio.Start({57, 61, 64});
        chordClosed = host.IdleCpuPercent();
        audio.Stop();
        editor = OpenInSoftware(host, *instance);
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
    }
    editor.reset();
    instance->releaseResources();
    state.counters["silent_editor_open_cpu_percent"] = silentOpen;
    state.counters["chord_editor_open_cpu_percent"] = chordOpen;
    state.counters["chord_editor_closed_cpu_percent"] = chordClosed;
    state.counters["output_views_with_chord_cpu_percent"] = chordOpen - chordClosed;
}
BENCHMARK(BM_HostEditorOutputViewsWithAChord)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
