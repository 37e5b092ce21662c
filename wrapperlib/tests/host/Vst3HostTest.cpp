// Loads the built bundles from disk the way hosts do: through JUCE's VST3 hosting, and through
// the module's raw entry points for what JUCE does not show (the compatibility class, the SDK
// version strings, the entry/exit pairing).

#include "NKS/NKSInterfaces.h"
#include "VST3/IPluginCompatibility.h"
#include "VST3/IStandaloneHostLink.h"
#include "Services/ProductInfo.h"

#include "Resources.h"

#include "HostParameterNames.h"
#include "HostStateText.h"
#include "ScratchBundle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The ids of the plug-in's NKS interfaces, which this program asks the loaded module for.
namespace Norvane::WrapperLib::nks {
DEF_CLASS_IID(INKS1Plugin)
DEF_CLASS_IID(INKSMetadataPlugin)
} // namespace Norvane::WrapperLib::nks

namespace {

namespace PI = Norvane::WrapperLib::ProductInfo;
using namespace Steinberg;

const std::string kBundle = TARSEL_BUNDLE;
const std::string kHarnessBundle = TARSEL_HARNESS_BUNDLE;
const std::string kTestBundle = TARSEL_TEST_BUNDLE;

std::string ModuleFile(const std::string& bundle)
{
    const std::string stem = std::filesystem::path(bundle).stem().string();
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

// A reference of the test's own on a module: keeps it mapped while the host opens and closes it.
class LoadedModule
{
public:
    explicit LoadedModule(const std::string& file) : mHandle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (mHandle == nullptr)
            ADD_FAILURE() << dlerror();
    }
    ~LoadedModule()
    {
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    template <class Function>
    Function* Get(const char* name) const
    {
        return reinterpret_cast<Function*>(dlsym(mHandle, name));
    }
    void* Handle() const { return mHandle; }

private:
    void* mHandle;
};

struct HarnessReport
{
    int moduleEntries = -1;
    int liveEffects = -1;
    int processedBlocks = -1;
    int notesReceived = -1;
    std::string events;
};

HarnessReport ReadHarness(const LoadedModule& module)
{
    using ReportFunction = void(int*, int*, int*, int*, char*, int);
    auto* report = module.Get<ReportFunction>("TarselHarnessReport");
    HarnessReport r;
    if (report == nullptr)
    {
        ADD_FAILURE() << "no report function";
        return r;
    }
    char events[1024];
    report(&r.moduleEntries, &r.liveEffects, &r.processedBlocks, &r.notesReceived, events, sizeof events);
    r.events = events;
    return r;
}

std::string ToAscii(const char16* text)
{
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

} // namespace

TEST(Vst3Host, ScansCreatesPlaysAndReleasesTheInstrumentThenExitsTheModule)
{
    LoadedModule harness(ModuleFile(kHarnessBundle));
    ASSERT_NE(harness.Handle(), nullptr);
    EXPECT_EQ(ReadHarness(harness).moduleEntries, 0);
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, kHarnessBundle);

        // Only the instrument is a plug-in type; the compatibility class is not.
        ASSERT_EQ(found.size(), 1);
        const juce::PluginDescription& description = *found[0];
        EXPECT_EQ(description.name, PI::kName);
        EXPECT_EQ(description.manufacturerName, PI::kVendor);
        EXPECT_EQ(description.category, PI::kSubCategories);
        EXPECT_EQ(description.version, PI::kVersion);
        EXPECT_EQ(description.pluginFormatName, "VST3");
        EXPECT_TRUE(description.isInstrument);
        EXPECT_EQ(description.numInputChannels, 0);
        EXPECT_EQ(description.numOutputChannels, 2);

        // Scanning made one object and let it go again.
        HarnessReport afterScan = ReadHarness(harness);
        EXPECT_EQ(afterScan.moduleEntries, 1);
        EXPECT_EQ(afterScan.liveEffects, 0);
        EXPECT_EQ(afterScan.events, "create,initialize,terminate,destroy,");

        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(description, 48000.0, 256, error);
        ASSERT_NE(instance, nullptr) << error;
        EXPECT_EQ(instance->getName(), PI::kName);
        EXPECT_TRUE(instance->acceptsMidi());
        EXPECT_EQ(ReadHarness(harness).liveEffects, 1);

        instance->prepareToPlay(48000.0, 256);
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 10);
        instance->processBlock(buffer, midi);
        instance->releaseResources();
        EXPECT_EQ(buffer.getSample(0, 0), 0.25f);
        EXPECT_EQ(buffer.getSample(1, 255), 0.25f);
        const HarnessReport played = ReadHarness(harness);
        EXPECT_EQ(played.processedBlocks, 1);
        EXPECT_EQ(played.notesReceived, 1);

        instance.reset();
        const HarnessReport released = ReadHarness(harness);
        EXPECT_EQ(released.liveEffects, 0);
        EXPECT_EQ(released.events, "create,initialize,terminate,destroy,create,initialize,terminate,destroy,");
        // The host still holds the module until it shuts down.
        EXPECT_EQ(released.moduleEntries, 1);
    }
    // Shutting the host down released its factory and paired the entry with one exit.
    EXPECT_EQ(ReadHarness(harness).moduleEntries, 0);
}

TEST(Vst3Host, ProductBundleOffersTheFactoryAndTheCompatibilityRecord)
{
    LoadedModule module(ModuleFile(kBundle));
    ASSERT_NE(module.Handle(), nullptr);
    auto* entry = module.Get<bool(void*)>("ModuleEntry");
    auto* exit = module.Get<bool()>("ModuleExit");
    auto* getFactory = module.Get<IPluginFactory*()>("GetPluginFactory");
    ASSERT_TRUE(entry && exit && getFactory);
    // Nothing but the entry points is visible to the host.
    EXPECT_EQ(module.Get<void>("_ZN7Norvane10WrapperLib17CreateAudioModuleEPv"), nullptr);

    ASSERT_TRUE(entry(module.Handle()));
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(getFactory(), factory);
    factory->release();

    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, PI::kVendor);
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)), kResultOk);
    ASSERT_EQ(factory->countClasses(), 2);
    const char* categories[] = {"Audio Module Class", "Plugin Compatibility Class"};
    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        PClassInfo2 info2;
        PClassInfoW infoW;
        ASSERT_EQ(factory3->getClassInfo2(i, &info2), kResultOk);
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &infoW), kResultOk);
        EXPECT_STREQ(info2.category, categories[i]);
        EXPECT_STREQ(info2.name, PI::kName);
        EXPECT_STREQ(info2.subCategories, PI::kSubCategories);
        EXPECT_STREQ(info2.version, PI::kVersion);
        EXPECT_STREQ(info2.sdkVersion, PI::kSdkVersion);
        EXPECT_EQ(ToAscii(infoW.name), PI::kName);
        EXPECT_EQ(ToAscii(infoW.sdkVersion), PI::kSdkVersion);
    }
    PClassInfo instrument;
    PClassInfo compatibilityClass;
    ASSERT_EQ(factory->getClassInfo(0, &instrument), kResultOk);
    ASSERT_EQ(factory->getClassInfo(1, &compatibilityClass), kResultOk);
    EXPECT_EQ(std::memcmp(instrument.cid, PI::kAudioModuleClassId.data(), 16), 0);
    EXPECT_EQ(std::memcmp(compatibilityClass.cid, IPluginCompatibility_iid, 16), 0);
    factory3->release();

    IPluginCompatibility* compatibility = nullptr;
    ASSERT_EQ(factory->createInstance(compatibilityClass.cid, IPluginCompatibility_iid,
                                      reinterpret_cast<void**>(&compatibility)),
              kResultOk);
    auto* stream = new MemoryStream();
    ASSERT_EQ(compatibility->getCompatibilityJSON(stream), kResultOk);
    EXPECT_EQ(std::string(stream->getData(), static_cast<std::size_t>(stream->getSize())),
              "[{\"New\": \"4E6F727654617273656C33496E737472\",\"Old\": [\"5653545452533374617273656C330000\"],},]");
    stream->release();
    compatibility->release();

    EXPECT_EQ(factory->release(), 0u);
    EXPECT_TRUE(exit());
    EXPECT_FALSE(exit()); // one exit per entry
}

// The shipped module exports what hosts look up and nothing else: the test entries the editor's host tests read are
// built into a test-only module alone.
// The names a linker version script exports (its "global:" part).
std::vector<std::string> ExportedNames(const std::string& versionScript)
{
    std::ifstream file(versionScript);
    std::vector<std::string> names;
    bool global = false;
    for (std::string line; std::getline(file, line);)
    {
        const std::size_t start = line.find_first_not_of(" \t");
        const std::size_t end = line.find_last_not_of(" \t;");
        const std::string word = start == std::string::npos ? std::string() : line.substr(start, end - start + 1);
        if (word.ends_with(':'))
            global = word == "global:";
        else if (global && !word.empty())
            names.push_back(word);
    }
    return names;
}

TEST(Vst3Host, TheShippedModuleExportsOnlyTheHostsEntryPoints)
{
    const std::vector<std::string> hosts = {"ModuleEntry", "ModuleExit", "GetPluginFactory", "VSTPluginMain"};
    // Every entry the test build exports beyond the host's, read from its export list so that none is missed.
    std::vector<std::string> testEntries = ExportedNames(TARSEL_TEST_ENTRIES_EXPORTS);
    std::erase_if(testEntries, [&](const std::string& name) { return std::ranges::count(hosts, name) != 0; });
    ASSERT_FALSE(testEntries.empty()) << TARSEL_TEST_ENTRIES_EXPORTS;
    {
        const LoadedModule testBuild(ModuleFile(kTestBundle));
        ASSERT_NE(testBuild.Handle(), nullptr);
        for (const std::string& entry : testEntries)
            EXPECT_NE(testBuild.Get<void>(entry.c_str()), nullptr) << entry << " is an entry of the test build";
    }
    const LoadedModule module(ModuleFile(kBundle));
    ASSERT_NE(module.Handle(), nullptr);
    for (const std::string& entry : hosts)
        EXPECT_NE(module.Get<void>(entry.c_str()), nullptr) << entry;
    for (const std::string& entry : testEntries)
        EXPECT_EQ(module.Get<void>(entry.c_str()), nullptr) << entry;
}

TEST(Vst3Host, ProductBundleFindsItsDescriptionAndTheEngineBesideIt)
{
    // The bundle's module looks up its files the way the plug-in object will: by its own path.
    Norvane::Resources resources(ModuleFile(kBundle));
    std::string description;
    ASSERT_TRUE(resources.GetFilePath("Tarsel3.xml", description));
    const std::filesystem::path resourcesFolder = std::filesystem::path(description).parent_path();
    EXPECT_EQ(std::filesystem::canonical(resourcesFolder), std::filesystem::canonical(kBundle + "/Contents/Resources"));

    // The description's processor element: libpath "..", libname "tarselProcessor", resolved from
    // the resources folder the description was found in.
    resources.SetResourcesFolder(resourcesFolder.string());
    std::string engine;
    ASSERT_TRUE(resources.GetFilePath("../libtarselProcessor.so", engine));
    void* library = dlopen(engine.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "GetProcessorFactory"), nullptr);
    dlclose(library);
}

namespace juce {
// One step of the toolkit's message loop (not in its headers): the host's loop in these tests.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

// Far longer than what the plug-in does on its own thread takes on a busy machine (a state applied,
// a value stored): past it, it is not coming.
constexpr std::chrono::seconds kEventBound{120};

// The instrument of the bundle, played through the host: the host's own view of parameters,
// latency and audio.
class ProductInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        mFormat.findAllTypesForFile(found, kBundle);
        ASSERT_EQ(found.size(), 1);
        juce::String error;
        mInstance = mFormat.createInstanceFromDescription(*found[0], 48000.0, 256, error);
        ASSERT_NE(mInstance, nullptr) << error;
    }
    void TearDown() override { mInstance.reset(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::VST3PluginFormat mFormat;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
};

} // namespace

namespace {

// What the process writes to its standard error (the descriptor C libraries print to) while the
// capture lives.
class StandardErrorCapture
{
public:
    StandardErrorCapture() : mFile(std::tmpfile())
    {
        std::fflush(stderr);
        mSaved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(mFile), STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        Restore();
        std::fclose(mFile);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture: what was written.
    std::string Finish()
    {
        Restore();
        std::string text;
        std::rewind(mFile);
        for (int c = std::fgetc(mFile); c != EOF; c = std::fgetc(mFile))
            text += static_cast<char>(c);
        return text;
    }

private:
    void Restore()
    {
        if (mSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
        mSaved = -1;
    }

    std::FILE* mFile;
    int mSaved = -1;
};

} // namespace

TEST(Vst3Host, AnInstanceOnAMachineWithoutAMidiSequencerPrintsNothingFromTheSoundLibrary)
{
    if (std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "this machine has a MIDI sequencer device";
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle);
    ASSERT_EQ(found.size(), 1);
    StandardErrorCapture capture;
    {
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->prepareToPlay(48000.0, 256);
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
        instance->releaseResources();
    }
    const std::string printed = capture.Finish();
    EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("snd_seq"), std::string::npos) << printed;
}

TEST_F(ProductInstance, HostSeesTheDescribedParametersAndTheEngineLatency)
{
    // The description's own parameters, then the reserved ones, the 2080 MIDI CC helpers last.
    const juce::Array<juce::AudioProcessorParameter*>& parameters = mInstance->getParameters();
    ASSERT_GT(parameters.size(), 2080 + 94);
    EXPECT_EQ(parameters[0]->getName(64), "Osc 1 Range");
    EXPECT_EQ(parameters.getLast()->getName(64), "MIDI CC helper 129 [16]");
    mInstance->prepareToPlay(48000.0, 256);
    EXPECT_EQ(mInstance->getLatencySamples(), 44);
}

namespace {

// A parameter by its code name, under the title the host shows for it.
juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    const juce::String title = HostParameterNames::HostTitleOf(kBundle, name.toStdString());
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(128) == title)
            return parameter;
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

float Peak(const juce::AudioBuffer<float>& buffer, int start, int length)
{
    return buffer.getMagnitude(0, start, length);
}

} // namespace

TEST_F(ProductInstance, NotesPlayWithAPatchSetThroughHostParametersAndAutomationActsWithinOneEngineBlock)
{
    constexpr int kBlock = 256;
    mInstance->prepareToPlay(48000.0, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const auto render = [&](int blocks) {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            midi.clear();
            peak = std::max(peak, Peak(buffer, 0, kBlock));
        }
        return peak;
    };

    // Oscillator 1's sine into amp 1, the keyboard gate on amp 1's envelope.
    juce::AudioProcessorParameter* volume = FindParameter(*mInstance, "VOLUME_VCA1");
    ASSERT_NE(volume, nullptr);
    FindParameter(*mInstance, "INPUT_VCA1")->setValue(3.0f / 159.0f);
    FindParameter(*mInstance, "IN_TRIGG_ADSR_VCA1")->setValue(78.0f / 159.0f);
    volume->setValue(0.75f);
    EXPECT_LT(render(10), 1e-4f);

    midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
    const float held = render(40);
    EXPECT_GT(held, 0.05f);

    // The volume goes to 0 at the start of a block: after one engine block of latency the amp
    // starts gliding down within that same host block, and keeps going.
    volume->setValue(0.0f);
    buffer.clear();
    mInstance->processBlock(buffer, midi);
    EXPECT_GT(Peak(buffer, 0, 44), 0.01f);
    EXPECT_LT(Peak(buffer, 3 * 44, kBlock - 3 * 44), held * 0.85f);
    render(8);
    EXPECT_LT(Peak(buffer, 0, kBlock), held * 0.1f);
    mInstance->releaseResources();
}

TEST_F(ProductInstance, StateSavedByTheHostRestoresEveryParameterOfAFreshInstance)
{
    // A patch set through host parameters.
    const std::vector<std::pair<const char*, float>> patch = {
        {"INPUT_VCA1", 3.0f / 159.0f}, {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f}, {"VOLUME_VCA1", 0.625f},
        {"RANGE_OSC1", 0.25f}, {"AMOUNT_FM1_OSC2", 0.875f}};
    for (const auto& [name, value] : patch)
        FindParameter(*mInstance, name)->setValue(value);
    const auto values = [](juce::AudioPluginInstance& instance) {
        std::vector<float> all;
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
            all.push_back(parameter->getValue());
        return all;
    };
    const std::vector<float> saved = values(*mInstance);
    juce::MemoryBlock state;
    mInstance->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    juce::OwnedArray<juce::PluginDescription> found;
    mFormat.findAllTypesForFile(found, kBundle);
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> fresh = mFormat.createInstanceFromDescription(*found[0], 48000.0, 256, error);
    ASSERT_NE(fresh, nullptr) << error;
    ASSERT_NE(values(*fresh), saved);
    fresh->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The plug-in applies the state on its own message thread.
    const auto until = std::chrono::steady_clock::now() + kEventBound;
    while (values(*fresh) != saved && std::chrono::steady_clock::now() < until)
    {
        // The host side's own message loop: the plug-in asks it to read the values again.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& [name, value] : patch)
        EXPECT_EQ(FindParameter(*fresh, name)->getValue(), FindParameter(*mInstance, name)->getValue()) << name;
    EXPECT_EQ(values(*fresh), saved);
}

TEST_F(ProductInstance, StateRestoredOnAFreshInstancePlaysTheSameNotes)
{
    constexpr int kBlock = 256;
    const auto play = [](juce::AudioPluginInstance& instance) {
        juce::AudioBuffer<float> buffer(2, kBlock);
        std::vector<float> left;
        for (int i = 0; i < 60; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 10)
                midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 17);
            if (i == 40)
                midi.addEvent(juce::MidiMessage::noteOff(1, 57), 100);
            buffer.clear();
            instance.processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return left;
    };

    mInstance->prepareToPlay(48000.0, kBlock);
    const std::vector<std::pair<const char*, float>> patch = {
        {"INPUT_VCA1", 3.0f / 159.0f}, {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f}, {"VOLUME_VCA1", 0.7f},
        {"RANGE_OSC1", 0.25f}, {"TEMPS_ATTAQUE_VCA1", 0.3f}};
    for (const auto& [name, value] : patch)
        FindParameter(*mInstance, name)->setValue(value);
    // Saving a state waits until the plug-in has applied what the host gave before: both
    // instruments play settled.
    juce::MemoryBlock state;
    mInstance->getStateInformation(state);
    const std::vector<float> original = play(*mInstance);

    juce::OwnedArray<juce::PluginDescription> found;
    mFormat.findAllTypesForFile(found, kBundle);
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> fresh = mFormat.createInstanceFromDescription(*found[0], 48000.0, kBlock, error);
    ASSERT_NE(fresh, nullptr) << error;
    fresh->prepareToPlay(48000.0, kBlock);
    fresh->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    const auto until = std::chrono::steady_clock::now() + kEventBound;
    while (FindParameter(*fresh, "VOLUME_VCA1")->getValue() != 0.7f && std::chrono::steady_clock::now() < until)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The host sets the state twice (component and controller); both are applied once this returns.
    juce::MemoryBlock settled;
    fresh->getStateInformation(settled);
    const std::vector<float> restored = play(*fresh);

    // The restored instrument sounds (the defaults alone are silent) and plays the saved sound.
    double energy = 0.0;
    double difference = 0.0;
    for (std::size_t i = 0; i < original.size(); ++i)
    {
        energy += double(original[i]) * original[i];
        difference += double(original[i] - restored[i]) * (original[i] - restored[i]);
    }
    ASSERT_GT(energy, 1.0);
    // Not sample for sample: the restore applies every value to the engine again, and what its
    // voices hold at a note's start depends on that history.
    // Measured 5e-4; a restore that misses a cable, the pitch or the level is near 1 or above.
    EXPECT_LT(difference / energy, 1e-2) << "relative error energy";
    fresh->releaseResources();
    mInstance->releaseResources();
}

TEST_F(ProductInstance, HostReadsTheBusesProgramListsAndParameterEdgesThroughTheSdkInterfaces)
{
    // The host's own handle on the plug-in object.
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { mComponent = client.getIComponentPtr(); }
        Vst::IComponent* mComponent = nullptr;
    } visitor;
    mInstance->getExtensions(visitor);
    Vst::IComponent* component = visitor.mComponent;
    ASSERT_NE(component, nullptr);

    // Stereo out, a stereo side-chain input, one MIDI input of 16 channels.
    struct Bus
    {
        Vst::MediaType type;
        Vst::BusDirection direction;
        const char* name;
        Vst::BusType busType;
        int32 channels;
    };
    for (const Bus& bus : {Bus{Vst::kAudio, Vst::kOutput, "Stereo Out", Vst::kMain, 2},
                           Bus{Vst::kAudio, Vst::kInput, "Sidechain", Vst::kAux, 2},
                           Bus{Vst::kEvent, Vst::kInput, "Midi In", Vst::kMain, 16}})
    {
        SCOPED_TRACE(bus.name);
        ASSERT_EQ(component->getBusCount(bus.type, bus.direction), 1);
        Vst::BusInfo info{};
        ASSERT_EQ(component->getBusInfo(bus.type, bus.direction, 0, info), kResultOk);
        EXPECT_EQ(ToAscii(info.name), bus.name);
        EXPECT_EQ(info.busType, bus.busType);
        EXPECT_EQ(info.channelCount, bus.channels);
    }
    EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kOutput), 0);

    FUnknownPtr<Vst::IUnitInfo> units(component);
    ASSERT_TRUE(units);
    ASSERT_EQ(units->getProgramListCount(), 16);
    Vst::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(15, list), kResultOk);
    EXPECT_EQ(ToAscii(list.name), "ProgramList Ch16");
    EXPECT_EQ(list.programCount, 128);
    EXPECT_GT(units->getUnitCount(), 16);

    // Values the host must not be able to store, and the value that means "no value".
    FUnknownPtr<Vst::IEditController> controller(component);
    ASSERT_TRUE(controller);
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
    const Vst::ParamValue before = controller->getParamNormalized(info.id);
    const Vst::ParamValue other = before > 0.5 ? 0.25 : 0.75;
    struct Edge
    {
        Vst::ParamValue value;
        tresult result;
    };
    for (const Edge& edge : {Edge{std::numeric_limits<double>::quiet_NaN(), kResultFalse}, Edge{1.5, kResultFalse},
                             Edge{-0.5, kResultFalse}, Edge{-1.0, kResultOk}})
    {
        SCOPED_TRACE(edge.value);
        EXPECT_EQ(controller->setParamNormalized(info.id, edge.value), edge.result);
        EXPECT_EQ(controller->getParamNormalized(info.id), before);
    }
    // A value the host sets on its own thread is stored by the plug-in's message thread.
    EXPECT_EQ(controller->setParamNormalized(info.id, other), kResultOk);
    const auto until = std::chrono::steady_clock::now() + kEventBound;
    while (controller->getParamNormalized(info.id) != other && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(controller->getParamNormalized(info.id), other);
    EXPECT_EQ(controller->setParamNormalized(0x7fffffff, 0.5), kResultFalse);
}

namespace {

// The host's own handle on the plug-in object, for what JUCE's hosting does not show.
Vst::IComponent* ComponentOf(juce::AudioPluginInstance& instance)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { mComponent = client.getIComponentPtr(); }
        Vst::IComponent* mComponent = nullptr;
    } visitor;
    instance.getExtensions(visitor);
    return visitor.mComponent;
}

// Oscillator 1's sine into amp 1, the keyboard gate on amp 1's envelope.
void PatchASine(juce::AudioPluginInstance& instance, float volume)
{
    FindParameter(instance, "INPUT_VCA1")->setValue(3.0f / 159.0f);
    FindParameter(instance, "IN_TRIGG_ADSR_VCA1")->setValue(78.0f / 159.0f);
    FindParameter(instance, "VOLUME_VCA1")->setValue(volume);
}

} // namespace

TEST_F(ProductInstance, OnlyArrangementsTheEngineRendersAreAcceptedAndAWiderOutputIsSilenced)
{
    Vst::IComponent* component = ComponentOf(*mInstance);
    ASSERT_NE(component, nullptr);
    FUnknownPtr<Vst::IAudioProcessor> processor(component);
    ASSERT_TRUE(processor);
    namespace Arr = Vst::SpeakerArr;
    struct Case
    {
        Vst::SpeakerArrangement sideChain;
        Vst::SpeakerArrangement output;
        tresult result;
    };
    for (const Case& c : {Case{Arr::kStereo, Arr::k50, kResultFalse}, Case{Arr::kStereo, Arr::k51, kResultFalse},
                          Case{Arr::kStereo, Arr::kEmpty, kResultFalse}, Case{Arr::kMono, Arr::kStereo, kResultFalse},
                          Case{Arr::k50, Arr::kStereo, kResultFalse}, Case{Arr::kStereo, Arr::kMono, kResultTrue},
                          Case{Arr::kStereo, Arr::kStereo, kResultTrue}})
    {
        SCOPED_TRACE(testing::Message() << "side-chain " << c.sideChain << ", output " << c.output);
        Vst::SpeakerArrangement in = c.sideChain;
        Vst::SpeakerArrangement out = c.output;
        EXPECT_EQ(processor->setBusArrangements(&in, 1, &out, 1), c.result);
    }
    Vst::SpeakerArrangement output = 0;
    ASSERT_EQ(processor->getBusArrangement(Vst::kOutput, 0, output), kResultTrue);
    EXPECT_EQ(output, Arr::kStereo);

    // A host that processes a refused 5.0 output all the same hears silence, not its own stale
    // samples, and is told so.
    constexpr int kBlock = 256;
    mInstance->prepareToPlay(48000.0, kBlock);
    PatchASine(*mInstance, 0.75f);
    std::vector<std::vector<float>> outputs(5, std::vector<float>(kBlock, 0.5f));
    std::vector<std::vector<float>> sideChain(2, std::vector<float>(kBlock, 0.0f));
    std::vector<float*> outputPointers;
    for (auto& channel : outputs)
        outputPointers.push_back(channel.data());
    std::vector<float*> sideChainPointers{sideChain[0].data(), sideChain[1].data()};
    Vst::AudioBusBuffers outputBus{};
    outputBus.numChannels = 5;
    outputBus.channelBuffers32 = outputPointers.data();
    Vst::AudioBusBuffers sideChainBus{};
    sideChainBus.numChannels = 2;
    sideChainBus.channelBuffers32 = sideChainPointers.data();
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = kBlock;
    data.numInputs = 1;
    data.inputs = &sideChainBus;
    data.numOutputs = 1;
    data.outputs = &outputBus;
    EXPECT_EQ(processor->process(data), kResultOk);
    for (const auto& channel : outputs)
        EXPECT_EQ(*std::max_element(channel.begin(), channel.end()), 0.0f);
    EXPECT_EQ(outputBus.silenceFlags, 0x1Fu);
    mInstance->releaseResources();

    // The host's side refuses the wider output as well.
    juce::AudioProcessor::BusesLayout layout = mInstance->getBusesLayout();
    layout.getChannelSet(false, 0) = juce::AudioChannelSet::create5point0();
    EXPECT_FALSE(mInstance->setBusesLayout(layout));
}

TEST_F(ProductInstance, AMonoOutputSetThroughTheHostCarriesTheInstrumentMixedDown)
{
    juce::AudioProcessor::BusesLayout layout = mInstance->getBusesLayout();
    layout.getChannelSet(false, 0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE(mInstance->setBusesLayout(layout));
    ASSERT_EQ(mInstance->getTotalNumOutputChannels(), 1);

    constexpr int kBlock = 256;
    mInstance->prepareToPlay(48000.0, kBlock);
    PatchASine(*mInstance, 0.75f);
    // The host's buffer has room for the side-chain's two channels; the output is the first.
    juce::AudioBuffer<float> buffer(std::max(mInstance->getTotalNumInputChannels(), 1), kBlock);
    float peak = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        juce::MidiBuffer midi;
        if (i == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
        buffer.clear();
        mInstance->processBlock(buffer, midi);
        peak = std::max(peak, Peak(buffer, 0, kBlock));
    }
    EXPECT_GT(peak, 0.05f);
    mInstance->releaseResources();
}

namespace {

// Sets an environment variable for one scope.
class EnvironmentValue
{
public:
    EnvironmentValue(const char* name, const std::string& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// A new folder in /tmp, its name starting with prefix, holding a copy of the product bundle as Tarsel3.vst3.
std::filesystem::path ScratchWithBundle(const std::string& prefix)
{
    return HostTestSupport::ScratchWithCopyOf(kBundle, prefix);
}

// The bundle's one instrument as a host scans and makes it, at 48 kHz in blocks of 256; null (the
// test failed) when there is none.
std::unique_ptr<juce::AudioPluginInstance> MakeInstance(juce::VST3PluginFormat& format, const std::filesystem::path& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.string());
    if (found.size() != 1)
    {
        ADD_FAILURE() << found.size() << " plug-ins found in " << bundle;
        return nullptr;
    }
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
    if (instance == nullptr)
        ADD_FAILURE() << error;
    return instance;
}

// Every entry below folder, relative to it, with its size for files.
std::vector<std::string> TreeOf(const std::filesystem::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.push_back(std::filesystem::relative(entry.path(), folder).string() +
                          (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : "/"));
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

// A log.conf that turns the framework's failed checks into exceptions is a developer's setting: it must never take
// the host down. A bundle whose macro description is cut short refuses its instance, and the host's scan and
// instance request come back with the refusal instead of an exception (run in a child: an exception that left the
// module would end the process).
TEST(Vst3Host, ARefusedBundleDescriptionEndsTheHostsCallWithARefusalWhateverTheLogSettings)
{
    const std::filesystem::path scratch = ScratchWithBundle("tarsel-raising");
    const std::filesystem::path bundle = scratch / "Tarsel3.vst3";
    const std::filesystem::path resources = bundle / "Contents/Resources";
    {
        std::ifstream in(resources / "mapping.pref.xml", std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(bytes.size(), 300u);
        bytes.resize(300);
        std::ofstream(resources / "mapping.pref.xml", std::ios::binary | std::ios::trunc) << bytes;
    }
    std::ofstream(resources / "log.conf") << "LogInRelease 1\ninternal info\ninit info\n";
    EnvironmentValue home("HOME", (scratch / "home").string());
    EnvironmentValue config("XDG_CONFIG_HOME", "");
    EnvironmentValue data("XDG_DATA_HOME", "");
    EnvironmentValue system("NORVANE_SYSTEM_ROOT", (scratch / "system").string());

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            try
            {
                juce::ScopedJuceInitialiser_GUI juce;
                juce::VST3PluginFormat format;
                juce::OwnedArray<juce::PluginDescription> found;
                format.findAllTypesForFile(found, bundle.string());
                juce::String error;
                std::unique_ptr<juce::AudioPluginInstance> instance;
                if (found.size() == 1)
                    instance = format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
                code = instance == nullptr ? 0 : 2;
            }
            catch (...)
            {
                code = 3;
            }
            std::fflush(nullptr);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(scratch);
}

TEST(Vst3Host, AReadOnlyBundlePlaysSavesAndRestoresAndNothingIsWrittenInsideIt)
{
    const std::filesystem::path scratch = ScratchWithBundle("tarsel-bundle");
    const std::filesystem::path bundle = scratch / "Tarsel3.vst3";
    // A file in the bundle from an earlier run of the build's own copy goes too.
    std::filesystem::remove_all(bundle / "Contents" / "tmp");
    std::filesystem::remove_all(bundle / "Contents" / "preset");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                       std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    std::filesystem::permissions(bundle, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const std::vector<std::string> before = TreeOf(bundle);
    // What an earlier version kept in its own place for the user's files.
    const std::filesystem::path legacy = scratch / "home/Library/Application Support/Norvane/Tarsel3/tmp";
    std::filesystem::create_directories(legacy);
    std::ofstream(legacy / "earlier.txt") << "kept";
    {
        EnvironmentValue home("HOME", (scratch / "home").string());
        // Empty counts as unset: the desktop's default configuration folder under the home.
        EnvironmentValue config("XDG_CONFIG_HOME", "");
        EnvironmentValue system("NORVANE_SYSTEM_ROOT", (scratch / "system").string());
        juce::ScopedJuceInitialiser_GUI juce;
        juce::VST3PluginFormat format;
        std::unique_ptr<juce::AudioPluginInstance> instance = MakeInstance(format, bundle);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(48000.0, 256);
        PatchASine(*instance, 0.7f);
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        for (int i = 0; i < 20; ++i)
        {
            instance->processBlock(buffer, midi);
            midi.clear();
        }
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        instance->getStateInformation(state);
        instance->releaseResources();
        instance.reset();
    }
    EXPECT_EQ(TreeOf(bundle), before);
    // What the instance keeps for itself went to the user's configuration folder, and what the
    // earlier place held moved there.
    const std::filesystem::path user = scratch / "home/.config/Norvane/Tarsel3";
    EXPECT_TRUE(std::filesystem::is_directory(user));
    std::ifstream moved(user / "earlier.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), "kept");
    EXPECT_FALSE(std::filesystem::exists(legacy));

    std::filesystem::permissions(bundle, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::filesystem::remove_all(scratch);
}

namespace {

// The period, in samples, of channel 0 while a note is held, after it has settled: the shortest
// lag at which the sound comes back as itself (autocorrelation within a tenth of its best). The
// note is released and its tail rendered away before returning.
int PeriodOfHeldNote(juce::AudioPluginInstance& instance, int note)
{
    constexpr int kBlock = 256;
    constexpr int kSettle = 40;
    constexpr int kHeld = 40;
    juce::AudioBuffer<float> buffer(2, kBlock);
    std::vector<float> held;
    for (int i = 0; i < kSettle + kHeld + 200; ++i)
    {
        juce::MidiBuffer midi;
        if (i == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
        if (i == kSettle + kHeld)
            midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        buffer.clear();
        instance.processBlock(buffer, midi);
        if (i >= kSettle && i < kSettle + kHeld)
            held.insert(held.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    constexpr int kLongest = 2000; // 24 Hz at 48 kHz
    const int window = static_cast<int>(held.size()) - kLongest;
    std::vector<double> match(kLongest, 0.0);
    for (int lag = 20; lag < kLongest; ++lag)
        for (int n = 0; n < window; ++n)
            match[static_cast<std::size_t>(lag)] += double(held[static_cast<std::size_t>(n)]) *
                                                    held[static_cast<std::size_t>(n + lag)];
    const double best = *std::max_element(match.begin(), match.end());
    if (best <= 0.0)
        return 0;
    for (int lag = 21; lag + 1 < kLongest; ++lag)
        if (match[static_cast<std::size_t>(lag)] >= 0.9 * best &&
            match[static_cast<std::size_t>(lag)] >= match[static_cast<std::size_t>(lag - 1)] &&
            match[static_cast<std::size_t>(lag)] >= match[static_cast<std::size_t>(lag + 1)])
            return lag;
    return 0;
}

} // namespace

// A new instance, with no state from the host and no opening preset saved, opens with the factory
// bank's starting voice: it is named after that sound and plays in tune with the keys (an octave up
// doubles the pitch). Once the user saved an opening preset, new instances open with that one.
TEST(Vst3Host, AFreshInstanceOpensWithTheStartingVoiceOrTheSavedOpeningPreset)
{
    char pattern[] = "/tmp/tarsel-opening-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path scratch = pattern;
    EnvironmentValue home("HOME", (scratch / "home").string());
    EnvironmentValue config("XDG_CONFIG_HOME", "");
    EnvironmentValue data("XDG_DATA_HOME", "");
    EnvironmentValue system("NORVANE_SYSTEM_ROOT", (scratch / "system").string());
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle);
    ASSERT_EQ(found.size(), 1);
    const auto fresh = [&] {
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    };

    std::unique_ptr<juce::AudioPluginInstance> instance = fresh();
    ASSERT_NE(instance, nullptr);
    const std::string state = HostStateText::ComponentState(*instance);
    // The bank's first sound, "the plain voice every patch starts from".
    EXPECT_NE(state.find(" 9 Init Ramp "), std::string::npos) << "not named after it";
    EXPECT_NE(state.find(" 18 Tarsel3 Essentials "), std::string::npos);
    EXPECT_EQ(state.find(" 5 STATE "), std::string::npos);
    instance->prepareToPlay(48000.0, 256);
    // Middle C at 48 kHz: a period of 183.5 samples; an octave up, half of it.
    const int c4 = PeriodOfHeldNote(*instance, 60);
    const int c5 = PeriodOfHeldNote(*instance, 72);
    EXPECT_NEAR(c4, 183.5, 3.0) << "middle C is not heard at its pitch";
    EXPECT_NEAR(static_cast<double>(c4) / std::max(c5, 1), 2.0, 0.05) << c4 << " and " << c5 << " samples";
    instance->releaseResources();

    // The opening preset the user saved: a sound of its own under its own name.
    FindParameter(*instance, "VOLUME_VCA1")->setValue(0.25f);
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);
    instance.reset();
    const std::filesystem::path opening = scratch / "home/.config/Norvane/Tarsel3/defaultpreset.pref";
    ASSERT_TRUE(std::filesystem::is_directory(opening.parent_path())) << opening.parent_path();
    {
        // The preset file is the state's archive: what "Save as Opening Preset" writes.
        const std::unique_ptr<juce::XmlElement> xml =
            juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
        ASSERT_NE(xml, nullptr);
        juce::MemoryBlock archive;
        ASSERT_TRUE(archive.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText()));
        std::ofstream(opening, std::ios::binary).write(static_cast<const char*>(archive.getData()),
                                                        static_cast<std::streamsize>(archive.getSize()));
    }
    instance = fresh();
    ASSERT_NE(instance, nullptr);
    EXPECT_NEAR(FindParameter(*instance, "VOLUME_VCA1")->getValue(), 0.25f, 1e-6f);
    instance.reset();
    std::filesystem::remove_all(scratch);
}

// The archive with its instrument version (the first dotted number it holds) replaced by a later
// major release's: it still reads, and the instrument refuses to load it.
std::string FromALaterRelease(const std::string& archive)
{
    static const std::regex version(R"( (\d+) (\d+\.\d+(?:\.\d+)*) )");
    std::smatch found;
    if (!std::regex_search(archive, found, version) ||
        std::stoul(found[1].str()) != static_cast<unsigned long>(found[2].length()))
        return {};
    return found.prefix().str() + " 4 99.0 " + found.suffix().str();
}

// An opening preset that no longer reads (not an archive, cut short, emptied), or that reads but
// does not load, is passed over: the instance opens with the factory bank's starting voice as if
// none were saved, not with the silent description named "STATE", and the user's file stays as it
// was for them to replace or mend.
TEST(Vst3Host, ADamagedOpeningPresetIsPassedOverForTheStartingVoiceAndKept)
{
    char pattern[] = "/tmp/tarsel-damaged-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path scratch = pattern;
    EnvironmentValue home("HOME", (scratch / "home").string());
    EnvironmentValue config("XDG_CONFIG_HOME", "");
    EnvironmentValue data("XDG_DATA_HOME", "");
    EnvironmentValue system("NORVANE_SYSTEM_ROOT", (scratch / "system").string());
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, kBundle);
    ASSERT_EQ(found.size(), 1);
    const auto fresh = [&] {
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(*found[0], 48000.0, 256, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    };

    // A real opening preset to damage: the archive of a saved sound.
    std::string archive;
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = fresh();
        ASSERT_NE(instance, nullptr);
        FindParameter(*instance, "VOLUME_VCA1")->setValue(0.25f);
        juce::MemoryBlock saved;
        instance->getStateInformation(saved);
        const std::unique_ptr<juce::XmlElement> xml =
            juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
        ASSERT_NE(xml, nullptr);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(bytes.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText()));
        archive.assign(static_cast<const char*>(bytes.getData()), bytes.getSize());
    }
    ASSERT_GT(archive.size(), 64u);
    // Saved from the starting voice, the sound keeps its name: a refused file is passed over all the
    // same.
    ASSERT_NE(archive.find(" 9 Init Ramp "), std::string::npos);
    const std::string refused = FromALaterRelease(archive);
    ASSERT_FALSE(refused.empty()) << "no instrument version in the archive";
    const std::filesystem::path opening = scratch / "home/.config/Norvane/Tarsel3/defaultpreset.pref";
    ASSERT_TRUE(std::filesystem::is_directory(opening.parent_path())) << opening.parent_path();

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"not a preset archive", "not a preset"},
        {"cut short", archive.substr(0, archive.size() / 2)},
        {"its header only", archive.substr(0, 16)},
        {"empty", ""},
        {"a later release's sound, which the instrument refuses", refused},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(opening, std::ios::binary | std::ios::trunc).write(c.bytes.data(),
                                                                       static_cast<std::streamsize>(c.bytes.size()));
        std::unique_ptr<juce::AudioPluginInstance> instance = fresh();
        ASSERT_NE(instance, nullptr);
        const std::string state = HostStateText::ComponentState(*instance);
        EXPECT_NE(state.find(" 9 Init Ramp "), std::string::npos) << "not the starting voice";
        EXPECT_NE(state.find(" 18 Tarsel3 Essentials "), std::string::npos);
        EXPECT_EQ(state.find(" 5 STATE "), std::string::npos);
        // Not the damaged sound: its level was 0.25.
        EXPECT_NE(HostStateText::ArchivedTextAfter(state, "VOLUME_VCA1"), "0.25");
        instance->prepareToPlay(48000.0, 256);
        EXPECT_NEAR(PeriodOfHeldNote(*instance, 60), 183.5, 3.0) << "middle C is not heard at its pitch";
        instance->releaseResources();
        instance.reset();
        std::ifstream kept(opening, std::ios::binary);
        ASSERT_TRUE(kept.is_open()) << "the user's file is gone";
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes) << "the user's file was changed";
    }
    std::filesystem::remove_all(scratch);
}

TEST_F(ProductInstance, TheFirstNoteAfterRestoringItsOwnStateSoundsLikeTheOthers)
{
    constexpr int kBlock = 256;
    mInstance->prepareToPlay(48000.0, kBlock);
    PatchASine(*mInstance, 0.7f);
    // A short release: a note released early falls silent within the measure.
    FindParameter(*mInstance, "TEMPS_RELEASE_VCA1")->setValue(0.0f);
    // One note held for 20 blocks, then 40 blocks to let it die away; the RMS of the held part.
    const auto note = [&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        double energy = 0.0;
        for (int i = 0; i < 60; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 0);
            if (i == 20)
                midi.addEvent(juce::MidiMessage::noteOff(1, 57), 0);
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            if (i < 20)
                for (int s = 0; s < kBlock; ++s)
                    energy += double(buffer.getSample(0, s)) * buffer.getSample(0, s);
        }
        return std::sqrt(energy / (20.0 * kBlock));
    };
    note();
    const double settled = note();
    ASSERT_GT(settled, 0.01);

    // The restore reaches the engine in the block of the next note: no silence in between.
    juce::MemoryBlock state;
    mInstance->getStateInformation(state);
    mInstance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Saving waits until the plug-in has applied what the host gave before.
    juce::MemoryBlock settledState;
    mInstance->getStateInformation(settledState);

    const double first = note();
    const double second = note();
    EXPECT_NEAR(second, settled, settled * 0.05);
    EXPECT_NEAR(first, settled, settled * 0.05) << "the first note after the restore";
    mInstance->releaseResources();
}


namespace {

// The host-facing controller of an instance, the way a host holds it.
Vst::IEditController* ControllerOf(juce::AudioPluginInstance& instance)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { mComponent = client.getIComponentPtr(); }
        Vst::IComponent* mComponent = nullptr;
    } visitor;
    instance.getExtensions(visitor);
    if (visitor.mComponent == nullptr)
        return nullptr;
    Vst::IEditController* controller = nullptr;
    if (visitor.mComponent->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)) !=
        kResultOk)
        return nullptr;
    controller->release(); // the component keeps it alive
    return controller;
}

// A parameter's id by its code name, under the title the host shows for it.
Vst::ParamID IdOfParameter(Vst::IEditController& controller, const std::string& name)
{
    const std::string title = HostParameterNames::HostTitleOf(kBundle, name);
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == kResultOk && ToAscii(info.title) == title)
            return info.id;
    }
    ADD_FAILURE() << "no parameter " << name;
    return Vst::kNoParamId;
}

std::u16string Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

// What a generic editor and an automation lane show and accept: item names for lists, the
// mapped value with its unit otherwise, and typed text turned back into the value.
TEST_F(ProductInstance, HostTextsAreTheInstrumentsOwnAndTypedTextReachesTheValue)
{
    Vst::IEditController* controller = ControllerOf(*mInstance);
    ASSERT_NE(controller, nullptr);

    struct Shown
    {
        const char* parameter;
        double value;
        const char* text;
    };
    for (const Shown& c : {Shown{"CHOIX_KEYB_OSC1", 0.6, "K2"}, Shown{"CHOIX_KEYB_OSC1", 0.0, "LFO"},
                           Shown{"INPUT_FILTRE1", 1.0 / 159.0, "Osc 1 Ramp"}, Shown{"FREQ_FILTRE1", 0.55, "8516 Hz"},
                           Shown{"TEMPS_RELEASE_VCA1", 0.12, "156 ms"}, Shown{"ACCORD_OSC1", 0.5, "0 st"},
                           Shown{"TUNE_OSC1", 1.0, "1.00 st"}})
    {
        SCOPED_TRACE(c.parameter);
        const Vst::ParamID id = IdOfParameter(*controller, c.parameter);
        Vst::String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(id, c.value, text), kResultOk);
        EXPECT_EQ(ToAscii(text), c.text);
        // JUCE's generic editor asks the same way.
        juce::AudioProcessorParameter* parameter = FindParameter(*mInstance, c.parameter);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getText(static_cast<float>(c.value), 128).toStdString(), c.text);
    }

    struct Typed
    {
        const char* parameter;
        const char* text;
        bool accepted;
        const char* shownBack;
    };
    for (const Typed& c : {Typed{"CHOIX_KEYB_OSC1", "K2", true, "K2"}, Typed{"CHOIX_KEYB_OSC1", " k4 ", true, "K4"},
                           Typed{"INPUT_FILTRE1", "Osc 1 Ramp", true, "Osc 1 Ramp"},
                           Typed{"INPUT_FILTRE1", "Filter 2", true, "Filter 2"},
                           Typed{"FREQ_FILTRE1", "1000 Hz", true, "1000 Hz"}, Typed{"FREQ_FILTRE1", "1000", true, "1000 Hz"},
                           Typed{"TEMPS_RELEASE_VCA1", "120ms", true, "120 ms"},
                           Typed{"CHOIX_KEYB_OSC1", "K9", false, ""}, Typed{"FREQ_FILTRE1", "loud", false, ""},
                           Typed{"FREQ_FILTRE1", "12 dB", false, ""}, Typed{"FREQ_FILTRE1", "nan", false, ""},
                           Typed{"FREQ_FILTRE1", "", false, ""}})
    {
        SCOPED_TRACE(std::string(c.parameter) + " <- '" + c.text + "'");
        const Vst::ParamID id = IdOfParameter(*controller, c.parameter);
        std::u16string typed = Wide(c.text);
        Vst::ParamValue value = -1.0;
        const tresult result = controller->getParamValueByString(id, reinterpret_cast<Vst::TChar*>(typed.data()), value);
        ASSERT_EQ(result == kResultOk, c.accepted);
        if (!c.accepted)
            continue;
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
        // The value found is the one the host stores: the instrument shows it as typed.
        Vst::String128 text{};
        ASSERT_EQ(controller->getParamStringByValue(id, value, text), kResultOk);
        EXPECT_EQ(ToAscii(text), c.shownBack);
        // JUCE's generic editor turns typed text into the same value.
        juce::AudioProcessorParameter* parameter = FindParameter(*mInstance, c.parameter);
        ASSERT_NE(parameter, nullptr);
        EXPECT_FLOAT_EQ(parameter->getValueForText(c.text), static_cast<float>(value));
    }
}

// Automation lanes and generic editors name each parameter as the instrument's description names it
// for musicians ("Filter 1 Cutoff"), never by its code name ("FREQ_FILTRE1"); the short title is
// the display name where the description gives no short one. What the host stores does not name
// titles: the session keeps the value under the id, the state archive under the code name.
TEST_F(ProductInstance, HostTitlesAreTheDisplayNamesAndTheStateKeepsTheCodeNames)
{
    Vst::IEditController* controller = ControllerOf(*mInstance);
    ASSERT_NE(controller, nullptr);
    const std::map<std::string, std::string>& described = HostParameterNames::DisplayNames(kBundle);
    ASSERT_GT(described.size(), 1000u);
    std::map<std::string, std::string> codeOfTitle;
    for (const auto& [code, display] : described)
        codeOfTitle.emplace(display, code);

    std::map<std::string, Vst::ParamID> idOfCode;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        const std::string title = ToAscii(info.title);
        const auto asCode = described.find(title);
        EXPECT_TRUE(asCode == described.end() || asCode->second == title) << "the host shows the code name " << title;
        if (const auto code = codeOfTitle.find(title); code != codeOfTitle.end())
        {
            idOfCode.emplace(code->second, info.id);
            EXPECT_EQ(ToAscii(info.shortTitle), title) << "short title of " << code->second;
        }
    }
    // The description's internal parameters are not the host's: most described ones are.
    EXPECT_GT(idOfCode.size(), 800u) << "described parameters the host does not list by name";

    struct Named
    {
        const char* code;
        const char* title;
    };
    for (const Named& c : {Named{"FREQ_FILTRE1", "Filter 1 Cutoff"}, Named{"VOLUME_VCA1", "Amp 1 Level"},
                           Named{"IN_FM2_FILTRE1", "Filter 1 FM 2 Input"}, Named{"RANGE_OSC1", "Osc 1 Range"}})
    {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(idOfCode.count(c.code), 1u);
        EXPECT_EQ(HostParameterNames::HostTitleOf(kBundle, c.code), c.title);
        // JUCE's generic editor shows the same title.
        juce::AudioProcessorParameter* parameter = FindParameter(*mInstance, c.code);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getName(128).toStdString(), c.title);
    }

    // The state archive names the parameters by their code names; no title is written.
    FindParameter(*mInstance, "VOLUME_VCA1")->setValue(0.25f);
    const std::string state = HostStateText::ComponentState(*mInstance);
    EXPECT_NE(state.find(" 11 VOLUME_VCA1 "), std::string::npos);
    EXPECT_NE(state.find(" 12 FREQ_FILTRE1 "), std::string::npos);
    EXPECT_EQ(state.find("Amp 1 Level"), std::string::npos);
    EXPECT_EQ(state.find("Filter 1 Cutoff"), std::string::npos);
}

namespace {

// How much of a signal's energy lies in its fast changes: the RMS of the first difference over the
// RMS of the signal, larger for a brighter sound.
double Brightness(const std::vector<float>& samples)
{
    double energy = 0.0;
    double changes = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        energy += double(samples[i]) * samples[i];
        const double step = double(samples[i]) - samples[i - 1];
        changes += step * step;
    }
    return energy > 0.0 ? std::sqrt(changes / energy) : 0.0;
}

} // namespace

// The instrument's first macro, moved by the host as automation, opens and closes the filters it
// drives by default: the held note sounds brighter at the top of its travel than at the bottom.
TEST_F(ProductInstance, AMacroMovedByTheHostMovesItsDestinationsInTheEngine)
{
    constexpr int kBlock = 256;
    mInstance->prepareToPlay(48000.0, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    // Renders `blocks` blocks and keeps the left channel of the last `kept` of them.
    const auto render = [&](int blocks, int kept) {
        std::vector<float> left;
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            mInstance->processBlock(buffer, midi);
            midi.clear();
            if (i >= blocks - kept)
                left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return left;
    };

    // Oscillator 1's ramp through filter 1 into amp 1, the keyboard gate on amp 1's envelope.
    FindParameter(*mInstance, "INPUT_FILTRE1")->setValue(1.0f / 159.0f);
    FindParameter(*mInstance, "INPUT_VCA1")->setValue(46.0f / 159.0f);
    FindParameter(*mInstance, "IN_TRIGG_ADSR_VCA1")->setValue(78.0f / 159.0f);
    FindParameter(*mInstance, "VOLUME_VCA1")->setValue(0.6f);
    // The host sees the first macro under its name.
    juce::AudioProcessorParameter* brightness = FindParameter(*mInstance, "Brightness");
    ASSERT_NE(brightness, nullptr);

    brightness->setValue(0.0f);
    render(4, 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 0);
    const std::vector<float> dark = render(60, 20);
    brightness->setValue(1.0f);
    const std::vector<float> bright = render(60, 20);
    brightness->setValue(0.0f);
    const std::vector<float> darkAgain = render(60, 20);

    ASSERT_GT(Brightness(dark), 0.0) << "the held note must sound";
    EXPECT_GT(Brightness(bright), 2.0 * Brightness(dark));
    EXPECT_LT(Brightness(darkAgain), 0.5 * Brightness(bright)) << "moved back, the macro closes the filters again";
    mInstance->releaseResources();
}

namespace {

// A host context that offers its run loop, as a host's application object may: the plug-in registers its toolkit's
// descriptors with it, and the test calls their handler as the loop would.
class RunLoopContext final : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        {
            *obj = static_cast<Linux::IRunLoop*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        mHandlers.emplace_back(handler, fd);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        std::erase_if(mHandlers, [&](const auto& entry) { return entry.first == handler; });
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultOk; }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler*) override { return kResultOk; }

    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> mHandlers;
};

// The test module's fault seam (TarselTestFaultEntry): while a fault lives, every call of the
// entry it names throws from inside that entry's guard, as a failing body would.
class EntryFault
{
public:
    EntryFault(const LoadedModule& module, const char* entry) : mArm(module.Get<int(const char*)>("TarselTestFaultEntry"))
    {
        if (mArm == nullptr || mArm(entry) != 0)
            ADD_FAILURE() << "the test module does not fault " << entry;
    }
    ~EntryFault()
    {
        if (mArm != nullptr)
            mArm(nullptr);
    }
    EntryFault(const EntryFault&) = delete;
    EntryFault& operator=(const EntryFault&) = delete;

private:
    int (*mArm)(const char*);
};

using HostTestSupport::FileText;

// Waits until the file holds the text (lines the plug-in's own threads write); false past the bound.
bool WaitForText(const std::filesystem::path& file, const std::string& text)
{
    const auto until = std::chrono::steady_clock::now() + kEventBound;
    while (FileText(file).find(text) == std::string::npos)
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

// Whatever an entry point's body throws ends in that entry point: the host's call comes back with the
// entry's own refusal, the reason is logged, and the host and the instance go on. Logging is on with
// LogInRelease 1 at the default levels, which once turned the framework's failed checks into exceptions.
// Each row makes one entry point throw through the test module's seam.
TEST(Vst3Host, AnExceptionInsideAnyEntryPointEndsTheHostsCallWithItsRefusalAndTheHostGoesOn)
{
    const std::filesystem::path scratch = HostTestSupport::ScratchWithCopyOf(kTestBundle, "tarsel-entry-faults");
    const std::filesystem::path bundle = scratch / "Tarsel3.vst3";
    const std::filesystem::path log = scratch / "log.txt";
    HostTestSupport::LogInReleaseTo(bundle, log);
    EnvironmentValue home("HOME", (scratch / "home").string());
    EnvironmentValue config("XDG_CONFIG_HOME", "");
    EnvironmentValue data("XDG_DATA_HOME", "");
    EnvironmentValue system("NORVANE_SYSTEM_ROOT", (scratch / "system").string());
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::VST3PluginFormat format;
        std::unique_ptr<juce::AudioPluginInstance> instance = MakeInstance(format, bundle);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(48000.0, 256);
        // The host's module: the same mapping JUCE opened.
        const LoadedModule module(ModuleFile(bundle.string()));
        ASSERT_NE(module.Handle(), nullptr);

        Vst::IComponent* component = ComponentOf(*instance);
        ASSERT_NE(component, nullptr);
        FUnknownPtr<Vst::IAudioProcessor> processor(component);
        FUnknownPtr<Vst::IEditController> controller(component);
        FUnknownPtr<Vst::IMidiMapping> midiMapping(component);
        FUnknownPtr<Vst::IUnitInfo> units(component);
        FUnknownPtr<Vst::IEditController2> controller2(component);
        FUnknownPtr<Norvane::WrapperLib::nks::INKS1Plugin> nks1(component);
        FUnknownPtr<Norvane::WrapperLib::nks::INKSMetadataPlugin> nksMetadata(component);
        ASSERT_TRUE(processor && controller && midiMapping && units && controller2 && nks1 && nksMetadata);
        auto* getFactory = module.Get<IPluginFactory*()>("GetPluginFactory");
        auto* moduleEntry = module.Get<bool(void*)>("ModuleEntry");
        auto* moduleExit = module.Get<bool()>("ModuleExit");
        ASSERT_TRUE(getFactory && moduleEntry && moduleExit);
        IPluginFactory* factory = getFactory();
        ASSERT_NE(factory, nullptr);
        IPlugView* view = controller->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        PClassInfo compatibilityClass;
        ASSERT_EQ(factory->getClassInfo(1, &compatibilityClass), kResultOk);
        IPluginCompatibility* compatibilityRecord = nullptr;
        ASSERT_EQ(factory->createInstance(compatibilityClass.cid, IPluginCompatibility_iid,
                                          reinterpret_cast<void**>(&compatibilityRecord)),
                  kResultOk);
        Vst::ProgramListInfo programList{};
        ASSERT_EQ(units->getProgramListInfo(0, programList), kResultOk);
        PClassInfo instrumentClass;
        ASSERT_EQ(factory->getClassInfo(0, &instrumentClass), kResultOk);
        void* linkObject = nullptr;
        ASSERT_EQ(component->queryInterface(Norvane::WrapperLib::kStandaloneHostLinkIid, &linkObject), kResultOk);
        auto* standaloneLink = static_cast<Norvane::WrapperLib::IStandaloneHostLink*>(linkObject);
        // A message the plug-in takes (it ignores ids it does not know), so that only the fault refuses it.
        constexpr int32 kUnknownStandaloneMessage = 999;
        ASSERT_EQ(standaloneLink->sendStandaloneHostMessage(kUnknownStandaloneMessage, nullptr), kResultOk);

        Vst::ParameterInfo firstInfo{};
        ASSERT_EQ(controller->getParameterInfo(0, firstInfo), kResultOk);
        const Vst::ParamID first = firstInfo.id;
        const Vst::ParamValue before = controller->getParamNormalized(first);
        constexpr int kBlock = 256;
        std::vector<std::vector<float>> outputs(2, std::vector<float>(kBlock, 0.5f));
        std::vector<float*> outputPointers{outputs[0].data(), outputs[1].data()};

        // What each row's call answers: a tresult, a count, a pointer or a value, widened.
        using Call = std::function<double()>;
        struct Row
        {
            const char* entry;
            Call call;
            double refusal;
        };
        const auto result = [](tresult r) { return static_cast<double>(r); };
        const std::vector<Row> rows = {
            {"GetPluginFactory", [&] { return getFactory() == nullptr ? 0.0 : 1.0; }, 0.0},
            {"ModuleEntry", [&] { return moduleEntry(module.Handle()) ? 1.0 : 0.0; }, 0.0},
            {"ModuleExit", [&] { return moduleExit() ? 1.0 : 0.0; }, 0.0},
            {"IPluginFactory::createInstance",
             [&] {
                 void* made = reinterpret_cast<void*>(1);
                 const tresult r = factory->createInstance(compatibilityClass.cid, IPluginCompatibility_iid, &made);
                 EXPECT_EQ(made, nullptr);
                 return result(r);
             },
             result(kResultFalse)},
            {"IPluginBase::initialize", [&] { return result(component->initialize(nullptr)); }, result(kResultFalse)},
            {"IPluginBase::terminate", [&] { return result(component->terminate()); }, result(kResultFalse)},
            {"IComponent::setActive", [&] { return result(component->setActive(true)); }, result(kResultFalse)},
            {"IComponent::getState",
             [&] {
                 IPtr<MemoryStream> stream = owned(new MemoryStream());
                 return result(component->getState(stream));
             },
             result(kResultFalse)},
            {"IComponent::setState",
             [&] {
                 IPtr<MemoryStream> stream = owned(new MemoryStream());
                 return result(component->setState(stream));
             },
             result(kResultFalse)},
            {"IAudioProcessor::setBusArrangements",
             [&] {
                 Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo;
                 Vst::SpeakerArrangement out = Vst::SpeakerArr::kStereo;
                 return result(processor->setBusArrangements(&in, 1, &out, 1));
             },
             result(kResultFalse)},
            {"IAudioProcessor::setupProcessing",
             [&] {
                 Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, 48000.0};
                 return result(processor->setupProcessing(setup));
             },
             result(kResultFalse)},
            {"IAudioProcessor::getLatencySamples", [&] { return double(processor->getLatencySamples()); }, 0.0},
            {"IAudioProcessor::process",
             [&] {
                 Vst::AudioBusBuffers bus{};
                 bus.numChannels = 2;
                 bus.channelBuffers32 = outputPointers.data();
                 Vst::ProcessData block{};
                 block.processMode = Vst::kRealtime;
                 block.symbolicSampleSize = Vst::kSample32;
                 block.numSamples = kBlock;
                 block.numOutputs = 1;
                 block.outputs = &bus;
                 const tresult r = processor->process(block);
                 for (const auto& channel : outputs)
                     EXPECT_EQ(*std::max_element(channel.begin(), channel.end()), 0.0f) << "a failed block is silent";
                 return result(r);
             },
             result(kResultFalse)},
            {"IEditController::setComponentState",
             [&] {
                 IPtr<MemoryStream> stream = owned(new MemoryStream());
                 return result(controller->setComponentState(stream));
             },
             result(kResultFalse)},
            {"IEditController::setComponentHandler", [&] { return result(controller->setComponentHandler(nullptr)); },
             result(kResultFalse)},
            {"IEditController::setParamNormalized",
             [&] { return result(controller->setParamNormalized(first, before > 0.5 ? 0.25 : 0.75)); },
             result(kResultFalse)},
            {"IEditController::getParameterCount", [&] { return double(controller->getParameterCount()); }, 0.0},
            {"IEditController::getParameterInfo",
             [&] {
                 Vst::ParameterInfo info{};
                 return result(controller->getParameterInfo(0, info));
             },
             result(kResultFalse)},
            {"IEditController::getParamStringByValue",
             [&] {
                 Vst::String128 text{};
                 return result(controller->getParamStringByValue(first, 0.5, text));
             },
             result(kResultFalse)},
            {"IEditController::getParamValueByString",
             [&] {
                 Vst::String128 text{u'1', 0};
                 Vst::ParamValue value = 0.0;
                 return result(controller->getParamValueByString(first, text, value));
             },
             result(kResultFalse)},
            {"IEditController::normalizedParamToPlain", [&] { return controller->normalizedParamToPlain(first, 0.375); },
             0.375},
            {"IEditController::plainParamToNormalized", [&] { return controller->plainParamToNormalized(first, 0.625); },
             0.625},
            {"IEditController::createView",
             [&] {
                 IPlugView* made = controller->createView(Vst::ViewType::kEditor);
                 if (made != nullptr)
                     made->release();
                 return made == nullptr ? 0.0 : 1.0;
             },
             0.0},
            {"IMidiMapping::getMidiControllerAssignment",
             [&] {
                 Vst::ParamID id = 0;
                 return result(midiMapping->getMidiControllerAssignment(0, 0, 7, id));
             },
             result(kResultFalse)},
            {"IUnitInfo::getUnitCount", [&] { return double(units->getUnitCount()); }, 0.0},
            {"IUnitInfo::getUnitInfo",
             [&] {
                 Vst::UnitInfo info{};
                 return result(units->getUnitInfo(0, info));
             },
             result(kResultFalse)},
            {"IUnitInfo::getProgramListCount", [&] { return double(units->getProgramListCount()); }, 0.0},
            {"IUnitInfo::getProgramListInfo",
             [&] {
                 Vst::ProgramListInfo info{};
                 return result(units->getProgramListInfo(0, info));
             },
             result(kResultFalse)},
            {"IUnitInfo::getProgramName",
             [&] {
                 Vst::ProgramListInfo info{};
                 EXPECT_EQ(units->getProgramListInfo(0, info), kResultOk);
                 Vst::String128 name{};
                 return result(units->getProgramName(info.id, 0, name));
             },
             result(kResultFalse)},
            {"IUnitInfo::getUnitByBus",
             [&] {
                 Vst::UnitID unit = 0;
                 return result(units->getUnitByBus(Vst::kEvent, Vst::kInput, 0, 0, unit));
             },
             result(kResultFalse)},
            {"JucedBaseView::getSize",
             [&] {
                 ViewRect rect;
                 return result(view->getSize(&rect));
             },
             result(kResultFalse)},
            {"JucedBaseView::onSize",
             [&] {
                 ViewRect rect(0, 0, 640, 480);
                 return result(view->onSize(&rect));
             },
             result(kResultFalse)},
            {"JucedBaseView::checkSizeConstraint",
             [&] {
                 ViewRect rect(0, 0, 640, 480);
                 return result(view->checkSizeConstraint(&rect));
             },
             result(kResultFalse)},
            // The fault ends the call before the body could use the parent it was given.
            {"JucedBaseView::attached",
             [&] { return result(view->attached(reinterpret_cast<void*>(1), kPlatformTypeX11EmbedWindowID)); },
             result(kResultFalse)},
            {"JucedBaseView::removed", [&] { return result(view->removed()); }, result(kResultFalse)},
            {"JucedBaseView::setFrame", [&] { return result(view->setFrame(nullptr)); }, result(kResultFalse)},
            {"IEditController2::openAboutBox", [&] { return result(controller2->openAboutBox(true)); },
             result(kResultFalse)},
            {"IUnitInfo::getProgramInfo",
             [&] {
                 Vst::String128 value{};
                 return result(units->getProgramInfo(programList.id, 0, "MusicalStyle", value));
             },
             result(kResultFalse)},
            {"IUnitInfo::hasProgramPitchNames", [&] { return result(units->hasProgramPitchNames(programList.id, 0)); },
             result(kResultFalse)},
            {"IUnitInfo::getProgramPitchName",
             [&] {
                 Vst::String128 name{};
                 return result(units->getProgramPitchName(programList.id, 0, 60, name));
             },
             result(kResultFalse)},
            {"IUnitInfo::selectUnit", [&] { return result(units->selectUnit(Vst::kRootUnitId)); }, result(kResultFalse)},
            {"IUnitInfo::setUnitProgramData",
             [&] {
                 IPtr<MemoryStream> stream = owned(new MemoryStream());
                 return result(units->setUnitProgramData(programList.id, 0, stream));
             },
             result(kResultFalse)},
            {"IPluginCompatibility::getCompatibilityJSON",
             [&] {
                 IPtr<MemoryStream> stream = owned(new MemoryStream());
                 return result(compatibilityRecord->getCompatibilityJSON(stream));
             },
             result(kResultFalse)},
            {"IStandaloneHostLink::attachStandaloneHost",
             [&] { return result(standaloneLink->attachStandaloneHost(nullptr)); }, result(kResultFalse)},
            {"IStandaloneHostLink::sendStandaloneHostMessage",
             [&] { return result(standaloneLink->sendStandaloneHostMessage(kUnknownStandaloneMessage, nullptr)); },
             result(kResultFalse)},
            // The run loop's handler exists while a host's run loop serves the toolkit: an instance initialised with
            // a context that offers one registers it, on the test's thread, until its terminate.
            {"IEventHandler::onFDIsSet",
             [&] {
                 RunLoopContext context;
                 Vst::IComponent* served = nullptr;
                 EXPECT_EQ(factory->createInstance(instrumentClass.cid, Vst::IComponent::iid,
                                                   reinterpret_cast<void**>(&served)),
                           kResultOk);
                 if (served == nullptr)
                     return -1.0;
                 EXPECT_EQ(served->initialize(&context), kResultOk);
                 EXPECT_FALSE(context.mHandlers.empty()) << "no descriptor registered with the host's run loop";
                 for (const auto& [handler, fd] : std::vector(context.mHandlers))
                     handler->onFDIsSet(fd);
                 EXPECT_EQ(served->terminate(), kResultOk);
                 EXPECT_TRUE(context.mHandlers.empty()) << "the handler stays registered after the terminate";
                 served->release();
                 return 0.0;
             },
             0.0},
            {"INKS1Plugin::vendorSpecific", [&] { return double(nks1->vendorSpecific(0, 0, nullptr, 0.0f)); }, 0.0},
            {"INKSMetadataPlugin::getMetadata",
             [&] {
                 IPtr<MemoryStream> stream = owned(new MemoryStream());
                 return result(nksMetadata->getMetadata(stream));
             },
             result(kResultFalse)},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.entry);
            double answer = 0.0;
            {
                const EntryFault fault(module, row.entry);
                EXPECT_NO_THROW(answer = row.call());
            }
            EXPECT_EQ(answer, row.refusal);
            // The audio thread's failure is logged later (below).
            if (std::string_view(row.entry) != "IAudioProcessor::process")
            {
                EXPECT_NE(FileText(log).find(std::string(row.entry) + " refused: test fault inside " + row.entry),
                          std::string::npos)
                    << "the reason is logged";
            }
        }
        // The failed block is logged off the audio thread, by the plug-in's message thread.
        EXPECT_TRUE(WaitForText(log, "Error in BaseController process : test fault inside IAudioProcessor::process"));

        // Nothing was changed by the refused calls, and the same calls answer again.
        EXPECT_EQ(controller->getParamNormalized(first), before);
        EXPECT_GT(controller->getParameterCount(), 0);
        EXPECT_GT(units->getProgramListCount(), 0);
        IPluginCompatibility* compatibility = nullptr;
        ASSERT_EQ(factory->createInstance(compatibilityClass.cid, IPluginCompatibility_iid,
                                          reinterpret_cast<void**>(&compatibility)),
                  kResultOk);
        compatibility->release();
        compatibilityRecord->release();
        EXPECT_EQ(standaloneLink->sendStandaloneHostMessage(kUnknownStandaloneMessage, nullptr), kResultOk);
        standaloneLink->release();
        view->release();
        factory->release();
        // The host goes on: the instance still plays and saves its state.
        PatchASine(*instance, 0.7f);
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.9f), 0);
        float peak = 0.0f;
        for (int block = 0; block < 40 && peak == 0.0f; ++block)
        {
            buffer.clear();
            instance->processBlock(buffer, midi);
            midi.clear();
            peak = buffer.getMagnitude(0, 256);
        }
        EXPECT_GT(peak, 0.0f);
        juce::MemoryBlock state;
        instance->getStateInformation(state);
        EXPECT_GT(state.getSize(), 0u);
        instance->releaseResources();
    }
    std::filesystem::remove_all(scratch);
}
