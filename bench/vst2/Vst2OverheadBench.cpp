// The cost of one host block through the bundle's VST2 entry against the same block through its
// VST3 entry: the same module, the same patch, the same held note. Each host builds its block the
// way hosts do (the VST3 host its process data, the VST2 host its channel pointers and a time-info
// answer); the difference between the two is the VST2 adapter's overhead.
// Also what the first opening of the editor in the process does to the host's audio thread: the
// longest block while it opens against the longest while nothing else happens (needs a display).

#include "HostBlockSupport.h"
#include "WindowManagerAtoms.h"
#include "Services/ProductInfo.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/fst/aeffectx.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace PI = Norvane::WrapperLib::ProductInfo;
using namespace Steinberg;

const std::string kModule = std::string(TARSEL_BUNDLE) + "/Contents/x86_64-linux/Tarsel3.so";
constexpr double kSampleRate = 48000.0;

// Oscillator 1 into amp 1, gated by the keyboard: INPUT_VCA1, IN_TRIGG_ADSR_VCA1 and VOLUME_VCA1,
// under the titles both hosts show for them (their display names).
const std::vector<std::pair<const char*, float>> kPatch = {
    {"Amp 1 Audio Input", 3.0f / 159.0f}, {"Amp 1 Envelope Trigger Input", 78.0f / 159.0f}, {"Amp 1 Level", 0.625f}};

class Module
{
public:
    Module() : mHandle(dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Module()
    {
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    template <class F>
    F* Get(const char* name) const
    {
        return mHandle != nullptr ? reinterpret_cast<F*>(dlsym(mHandle, name)) : nullptr;
    }
    void* Handle() const { return mHandle; }

private:
    void* mHandle;
};

VstTimeInfo gTime{};

VstIntPtr Host(AEffect*, int opcode, int, VstIntPtr, void* ptr, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterGetTime)
        return reinterpret_cast<VstIntPtr>(&gTime);
    if (opcode == audioMasterGetProductString)
    {
        std::strcpy(static_cast<char*>(ptr), "Bench Host");
        return 1;
    }
    return 0;
}

// An effect of the module, set up for blocks of `frames`, running, with the patch set and a note
// held; null when the module gives none.
AEffect* StartEffect(const Module& module, int frames)
{
    auto* entry = module.Get<AEffect*(audioMasterCallback)>("VSTPluginMain");
    AEffect* effect = entry != nullptr ? entry(&Host) : nullptr;
    if (effect == nullptr)
        return nullptr;
    const auto dispatch = [effect](int opcode, int index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };
    dispatch(effOpen, 0, 0, nullptr, 0.0f);
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    dispatch(effSetBlockSize, 0, frames, nullptr, 0.0f);
    dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
    for (const auto& [name, value] : kPatch)
        for (int i = 0; i < effect->numParams; ++i)
        {
            std::array<char, 64> text{};
            dispatch(effGetParamName, i, 0, text.data(), 0.0f);
            if (name == std::string(text.data()))
                effect->setParameter(effect, i, value);
        }
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = static_cast<unsigned char>(0x90);
    note.midiData[1] = 57;
    note.midiData[2] = 100;
    // The event list ends in an open array: room for one event pointer after its head.
    std::vector<std::uint8_t> storage(sizeof(VstEvents) + sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(storage.data());
    events->numEvents = 1;
    events->events[0] = reinterpret_cast<VstEvent*>(&note);
    dispatch(effProcessEvents, 0, 0, events, 0.0f);
    return effect;
}

void Vst2Block(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    Module module;
    AEffect* effect = StartEffect(module, frames);
    if (effect == nullptr)
    {
        state.SkipWithError("no VST2 effect");
        return;
    }
    const auto dispatch = [effect](int opcode, int index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };

    std::vector<std::vector<float>> inputs(static_cast<std::size_t>(effect->numInputs), std::vector<float>(frames));
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(effect->numOutputs), std::vector<float>(frames));
    std::vector<float*> in;
    std::vector<float*> out;
    for (auto& c : inputs)
        in.push_back(c.data());
    for (auto& c : outputs)
        out.push_back(c.data());
    gTime.sampleRate = kSampleRate;
    gTime.tempo = 120.0;
    gTime.flags = kVstTempoValid | kVstTransportPlaying;
    for (auto _ : state)
    {
        effect->processReplacing(effect, in.data(), out.data(), frames);
        gTime.samplePos += frames;
        benchmark::DoNotOptimize(out[0][0]);
    }
    // Both faces must play the note: a silent one would be cheaper for the wrong reason.
    float peak = 0.0f;
    for (const float v : outputs[0])
        peak = std::max(peak, std::abs(v));
    state.counters["peak"] = peak;
    dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
    dispatch(effClose, 0, 0, nullptr, 0.0f);
}

void Vst3Block(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    Module module;
    auto* entry = module.Get<bool(void*)>("ModuleEntry");
    auto* exit = module.Get<bool()>("ModuleExit");
    auto* getFactory = module.Get<IPluginFactory*()>("GetPluginFactory");
    if (entry == nullptr || exit == nullptr || getFactory == nullptr || !entry(module.Handle()))
    {
        state.SkipWithError("no VST3 entry");
        return;
    }
    IPluginFactory* factory = getFactory();
    Vst::IComponent* component = nullptr;
    factory->createInstance(PI::kAudioModuleClassId.data(), Vst::IComponent::iid, reinterpret_cast<void**>(&component));
    if (component == nullptr || component->initialize(nullptr) != kResultOk)
    {
        state.SkipWithError("no VST3 component");
        return;
    }
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
    // The VST2 face activates every bus (a VST2 host cannot): the side-chain input too.
    for (int32 i = 0; i < component->getBusCount(Vst::kAudio, Vst::kInput); ++i)
        component->activateBus(Vst::kAudio, Vst::kInput, i, true);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, frames, kSampleRate};
    processor->setupProcessing(setup);
    component->setActive(true);
    processor->setProcessing(true);

    TestSupport::HostBlock block(frames, true);
    block.mContext.sampleRate = kSampleRate;
    block.mContext.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    for (const auto& [name, value] : kPatch)
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            controller->getParameterInfo(i, info);
            std::string title;
            for (const Vst::TChar* c = info.title; *c != 0; ++c)
                title += static_cast<char>(*c);
            if (title == name)
            {
                controller->setParamNormalized(info.id, value);
                block.mChanges.Add(info.id, {{0, value}});
            }
        }
    block.mInputEvents.NoteOn(0, 57, 100.0f / 127.0f);
    processor->process(block.mData);
    block.ClearEvents();
    for (auto _ : state)
    {
        block.ClearEvents();
        processor->process(block.mData);
        block.mContext.projectTimeSamples += frames;
        benchmark::DoNotOptimize(block.mOutputStorage[0][0]);
    }
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max(peak, std::abs(block.mOutputStorage[0][static_cast<std::size_t>(i)]));
    state.counters["peak"] = peak;
    processor->setProcessing(false);
    component->setActive(false);
    component->terminate();
    controller->release();
    processor->release();
    component->release();
    factory->release();
    exit();
}

// The host's audio thread plays blocks of 256 frames back to back on a held note while the host's
// user-interface thread opens the editor for the first time in this process (the interface is
// built then) and until the view is on the screen. The counters: the longest block while the
// editor opened and the longest over as many blocks after it, in microseconds, and the opening
// in milliseconds. A lock or wait that the audio call shared with the opening would show as a
// block as long as the opening.
void Vst2BlockWhileTheEditorFirstOpens(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("no display");
        return;
    }
    UiTest::MakeWindowManagerAtoms();
    constexpr int kFrames = 256;
    Module module;
    AEffect* effect = StartEffect(module, kFrames);
    if (effect == nullptr)
    {
        XCloseDisplay(display);
        state.SkipWithError("no VST2 effect");
        return;
    }
    const auto dispatch = [effect](int opcode, int index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    };

    using Clock = std::chrono::steady_clock;
    std::atomic<bool> stop{false};
    std::atomic<bool> opening{false};
    std::atomic<long> blocksIdle{0};
    std::atomic<long> longestIdle{0};
    std::atomic<long> longestOpening{0};
    std::atomic<long> blocksOpening{0};
    // Blocks in which the audio thread gave the processor up itself (it waited: a lock, a sleep, a
    // page it had to wait for), against those in which the system took it away (the machine's load).
    std::atomic<long> waitedOpening{0};
    std::atomic<long> preemptedOpening{0};
    std::atomic<long> waitedAfter{0};
    // Page faults of the audio thread in its blocks: each one takes the memory map's lock, which a
    // thread mapping memory (the opening builds the interface) holds.
    std::atomic<long> faultsOpening{0};
    std::atomic<long> faultsAfter{0};
    std::thread audio([&] {
        pthread_setname_np(pthread_self(), "Host Audio");
        std::vector<std::vector<float>> inputs(2, std::vector<float>(kFrames));
        std::vector<std::vector<float>> outputs(static_cast<std::size_t>(effect->numOutputs), std::vector<float>(kFrames));
        std::vector<float*> in{inputs[0].data(), inputs[1].data()};
        std::vector<float*> out;
        for (auto& c : outputs)
            out.push_back(c.data());
        while (!stop.load())
        {
            const bool during = opening.load();
            rusage before{};
            getrusage(RUSAGE_THREAD, &before);
            const auto start = Clock::now();
            effect->processReplacing(effect, in.data(), out.data(), kFrames);
            const long micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
            rusage after{};
            getrusage(RUSAGE_THREAD, &after);
            if (after.ru_nvcsw != before.ru_nvcsw)
                (during ? waitedOpening : waitedAfter).fetch_add(1);
            if (during && after.ru_nivcsw != before.ru_nivcsw)
                preemptedOpening.fetch_add(1);
            (during ? faultsOpening : faultsAfter).fetch_add(after.ru_minflt + after.ru_majflt - before.ru_minflt - before.ru_majflt);
            std::atomic<long>& longest = during ? longestOpening : longestIdle;
            if (micros > longest.load())
                longest.store(micros);
            (during ? blocksOpening : blocksIdle).fetch_add(1);
        }
    });
    // The engine's first blocks touch its buffers for the first time: played before the opening.
    while (blocksIdle.load() < 2000)
        std::this_thread::yield();
    double openMs = 0.0;
    for (auto _ : state)
    {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1580, 1024, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        opening.store(true);
        const auto start = Clock::now();
        dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window), 0.0f);
        // The view's window inside the host's, mapped.
        for (bool shown = false; !shown;)
        {
            dispatch(effEditIdle, 0, 0, nullptr, 0.0f);
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XSync(display, False);
            if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && count > 0)
            {
                XWindowAttributes attributes{};
                shown = XGetWindowAttributes(display, children[0], &attributes) != 0 && attributes.map_state == IsViewable;
            }
            if (children != nullptr)
                XFree(children);
        }
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        opening.store(false);
        // As many blocks after the opening as it took: a stretch of the same load without it.
        const long target = blocksOpening.load();
        blocksIdle.store(0);
        longestIdle.store(0);
        waitedAfter.store(0);
        faultsAfter.store(0);
        while (blocksIdle.load() < target)
            std::this_thread::yield();
        dispatch(effEditClose, 0, 0, nullptr, 0.0f);
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    stop.store(true);
    audio.join();
    state.counters["open_ms"] = openMs;
    state.counters["longest_block_opening_us"] = static_cast<double>(longestOpening.load());
    state.counters["longest_block_after_us"] = static_cast<double>(longestIdle.load());
    state.counters["blocks_opening"] = static_cast<double>(blocksOpening.load());
    state.counters["waited_opening"] = static_cast<double>(waitedOpening.load());
    state.counters["preempted_opening"] = static_cast<double>(preemptedOpening.load());
    state.counters["waited_after"] = static_cast<double>(waitedAfter.load());
    state.counters["faults_opening"] = static_cast<double>(faultsOpening.load());
    state.counters["faults_after"] = static_cast<double>(faultsAfter.load());
    dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
    dispatch(effClose, 0, 0, nullptr, 0.0f);
    XCloseDisplay(display);
}

} // namespace

BENCHMARK(Vst2BlockWhileTheEditorFirstOpens)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Vst3Block)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(Vst2Block)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
