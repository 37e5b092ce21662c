// What a host pays for the instrument's editor, measured through the built bundle in JUCE's VST3
// hosting (the plug-in embeds into the host's window and is served by the host's run loop): the
// first opening of an instance's editor, a reopening (the interface is kept), each until the
// window shows the interface, and the processor time the process spends while the editor is open
// and nothing moves, before the first opening and after closing (per cent of one core over a
// stretch of the host's message loop), and what the toolbar's output views cost while a chord
// sounds. Needs a display (run under xvfb-run).

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

// Last: the X11 headers define short macro names (None, Bool, Status) that clash with others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "BenchDisplay.h"

namespace juce {
// The toolkit's own "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

const juce::String kBundle = TARSEL_BUNDLE;
// How long the idle stretches last: long enough for every poll of the editor to come round many
// times (TARSEL_BENCH_IDLE_SECONDS sets another, for a profiler to look at one stretch).
double IdleSeconds()
{
    const char* text = std::getenv("TARSEL_BENCH_IDLE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 3.0;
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
        juce::String error;
        return mFormat.createInstanceFromDescription(mDescription, 48000.0, 256, error);
    }

    // Opens the instance's editor in a window of the host's and serves the loop until the window
    // shows the interface; null when it never did.
    std::unique_ptr<juce::AudioProcessorEditor> Open(juce::AudioPluginInstance& instance)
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
        for (int turn = 0; turn < 20000; ++turn)
        {
            if (editor->getWidth() > 10 && ShownColours(*editor) > 8)
                return editor;
            juce::dispatchNextMessageOnSystemQueue(false);
        }
        return nullptr;
    }

    // The mean time of the host's own calls of an opening, without the first paint.
    double MeanAttachMs() const { return mOpenings > 0 ? mAttachMs / mOpenings : 0.0; }
    void ResetAttachTimes()
    {
        mAttachMs = 0.0;
        mOpenings = 0;
    }

    // Serves the host's loop for the stretch and answers the process's processor time over it, in
    // per cent of one core.
    double IdleCpuPercent()
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessSeconds();
        const double stretch = IdleSeconds();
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
    // The colours in three bands across the window: reading the whole window at every turn of the
    // loop would cost more than what is measured.
    std::size_t ShownColours(juce::Component& editor)
    {
        juce::ComponentPeer* peer = editor.getPeer();
        if (peer == nullptr || editor.getHeight() < 8)
            return 0;
        XSync(mDisplay, False);
        const auto window = reinterpret_cast<Window>(peer->getNativeHandle());
        std::set<unsigned long> colours;
        for (const int band : {1, 2, 3})
        {
            const int y = editor.getHeight() * band / 4;
            XImage* image = XGetImage(mDisplay, window, 0, y, static_cast<unsigned>(editor.getWidth()), 2, AllPlanes,
                                      ZPixmap);
            if (image == nullptr)
                return 0;
            for (int row = 0; row < 2; ++row)
                for (int x = 0; x < editor.getWidth(); ++x)
                    colours.insert(XGetPixel(image, x, row));
            XDestroyImage(image);
        }
        return colours.size();
    }

    Display* mDisplay = nullptr;
    double mAttachMs = 0.0;
    int mOpenings = 0;
    juce::VST3PluginFormat mFormat;
    juce::PluginDescription mDescription;
};

// Each iteration opens the editor of a fresh instance: the whole interface is built.
void BM_HostEditorFirstOpen(benchmark::State& state)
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
        std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
        state.PauseTiming();
        if (editor == nullptr)
        {
            state.SkipWithError("the editor did not show");
            return;
        }
        editor.reset();
        instance.reset();
        state.ResumeTiming();
    }
    state.counters["attach_ms"] = host.MeanAttachMs();
}
BENCHMARK(BM_HostEditorFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// One instance's editor closed and opened again and again (the interface is kept), with the
// processor time of the idle open editor, of the process before the first opening and after the
// editor closed as counters.
void BM_HostEditorReopen(benchmark::State& state)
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
    const double beforeOpen = host.IdleCpuPercent();
    std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
    if (editor == nullptr)
    {
        state.SkipWithError("the editor did not show");
        return;
    }
    const double open = host.IdleCpuPercent();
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
    editor.reset();
    state.counters["attach_ms"] = host.MeanAttachMs();
    state.counters["idle_before_open_cpu_percent"] = beforeOpen;
    state.counters["idle_open_cpu_percent"] = open;
    state.counters["idle_after_close_cpu_percent"] = host.IdleCpuPercent();
}
BENCHMARK(BM_HostEditorReopen)->Unit(benchmark::kMillisecond)->Iterations(20);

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
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
        if (const auto value = patch.find(parameter->getName(100)); value != patch.end())
            parameter->setValue(value->second);
    setenv("NORVANE_RENDERER", "software", 1);
    std::unique_ptr<juce::AudioProcessorEditor> editor = host.Open(*instance);
    unsetenv("NORVANE_RENDERER");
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
        silentOpen = host.IdleCpuPercent();
        audio.Start({57, 61, 64});
        chordOpen = host.IdleCpuPercent();
        audio.Stop();
        editor.reset();
        audio.Start({57, 61, 64});
        chordClosed = host.IdleCpuPercent();
        audio.Stop();
        editor = host.Open(*instance);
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
