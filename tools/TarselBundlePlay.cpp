// Plays the built plug-in bundle the way a host does and writes what it hears to a WAV file: the
// bundle is scanned and the instrument created through its VST3 entry, the demo patch is set through
// the host's parameters found by their code names, and the notes go in as MIDI in host blocks of an odd size, so
// the plug-in's re-buffering is always at work. Its file and the engine-only player's agree in notes
// and loudness, not sample for sample: DemoSong.h says why.
//
//   tarsel_bundle_play [--bundle <Tarsel3.vst3>] [--out <file.wav>] [--force] [--seconds <s, at most 600>]
//                      [--block <frames>] [--bare] [--set NAME=VALUE ...] [--console [--console-name <name>]]
//
// --out replaces an earlier render; any other existing file only with --force.
// --set gives a parameter its host value (0 to 1) after the demo patch; with --bare the demo patch
// is left out, so the instrument plays its description's values and the --set ones only, as it
// does after loading a preset that holds just those (how the factory sounds are auditioned).
//
// With --console the player stands in for the maker's standalone application: it asks the
// instrument for its remote console and plays in real time for --seconds (or until interrupted),
// playing only the MIDI the console sends, so that another terminal can script the instrument with
// tarsel_console. It reports on standard output the console MIDI it plays and every parameter change
// it sees as the host, also those of a preset load.

#include "DemoSong.h"
#include "OptionTable.h"
#include "RenderedWav.h"
#include "VST3/IStandaloneHostLink.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace juce {
// The toolkit's own "serve the next message" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

constexpr double kSampleRate = 48000.0;

struct Options
{
    std::string bundle;
    std::string out = "Tarsel3-demo.wav";
    double seconds = 6.0;
    int block = 333;
    bool console = false;
    bool bare = false;
    bool force = false;
    std::vector<std::pair<std::string, float>> settings;
    // Empty: the instrument's own console name.
    std::string consoleName;
};

volatile std::sig_atomic_t gInterrupted = 0;

std::mutex gOutputMutex;

void Report(const std::string& line)
{
    std::lock_guard lock(gOutputMutex);
    std::cout << line << std::endl;
}

// Told once the MIDI has been played, so that a reader who sees the line also has its sound in the file.
void ReportPlayedMidi(const std::vector<std::uint8_t>& message)
{
    std::ostringstream text;
    text << "console MIDI:";
    for (const std::uint8_t byte : message)
        text << ' ' << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << int(byte);
    Report(text.str());
}

// The standalone application's receiver: MIDI the console sends (message 3, a pair of byte count
// and address) is kept for the next block.
class ConsoleHost final : public Norvane::JuceNorvaneLib::IStandaloneHost
{
public:
    static constexpr std::int32_t kMidiMessage = 3;

    void ReceiveMessage(std::int32_t messageId, const void* payload) override
    {
        if (messageId != kMidiMessage || payload == nullptr)
            return;
        std::uint64_t pair[2];
        std::memcpy(pair, payload, sizeof(pair));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(pair[1]));
        if (bytes == nullptr || pair[0] == 0 || pair[0] > kMaxMidiMessageBytes)
            return;
        std::vector<std::uint8_t> message(bytes, bytes + pair[0]);
        std::lock_guard lock(mMutex);
        mPending.push_back(std::move(message));
    }

    std::vector<std::vector<std::uint8_t>> Take()
    {
        std::lock_guard lock(mMutex);
        return std::exchange(mPending, {});
    }

private:
    std::mutex mMutex;
    std::vector<std::vector<std::uint8_t>> mPending;
};

constexpr const char* kUsage =
    "usage: tarsel_bundle_play [--bundle <Tarsel3.vst3>] [--out <file.wav>] [--force] [--seconds <s, at most 600>] "
    "[--block <frames, 1-4096>] [--bare] [--set NAME=VALUE ...] [--console [--console-name <name>]]\n";

const Norvane::Tools::OptionTable<Options>& OptionHandlers()
{
    using Handler = Norvane::Tools::OptionHandler<Options>;
    const auto flag = [](bool Options::*member) {
        return Handler{false, [member](Options& o, const std::string&) {
                           o.*member = true;
                           return std::string();
                       }};
    };
    const auto text = [](std::string Options::*member) {
        return Handler{true, [member](Options& o, const std::string& v) {
                           o.*member = v;
                           return std::string();
                       }};
    };
    static const Norvane::Tools::OptionTable<Options> table{
        {"--bundle", text(&Options::bundle)},
        {"--out", text(&Options::out)},
        {"--force", flag(&Options::force)},
        {"--seconds", Handler{true, [](Options& o, const std::string& v) { return Norvane::Tools::ReadSeconds(v, o.seconds); }}},
        {"--block", Handler{true, [](Options& o, const std::string& v) { return Norvane::Tools::ReadBlock(v, o.block); }}},
        {"--console", flag(&Options::console)},
        {"--bare", flag(&Options::bare)},
        {"--set", Handler{true,
                          [](Options& o, const std::string& v) {
                              std::pair<std::string, float> setting;
                              const std::string refusal = Norvane::Tools::ReadHostSetting(v, setting);
                              if (!refusal.empty())
                                  return "--set " + refusal;
                              o.settings.push_back(std::move(setting));
                              return std::string();
                          }}},
        {"--console-name", text(&Options::consoleName)},
    };
    return table;
}

// The options, or why the command line is refused (nothing is played then).
std::string ReadCommandLine(int argc, char** argv, Options& options)
{
#ifdef TARSEL_DEFAULT_BUNDLE
    options.bundle = TARSEL_DEFAULT_BUNDLE;
#endif
    std::string refusal = Norvane::Tools::ReadOptions(OptionHandlers(), argc, argv, options);
    if (refusal.empty() && options.bundle.empty())
        refusal = "--bundle names the bundle to play";
    if (refusal.empty())
        refusal = Norvane::Tools::RefuseOutput(Norvane::Tools::WavOutputRule(),
                                               {.mPath = options.out, .mInputs = {options.bundle}, .mForce = options.force});
    return refusal;
}

// The code names of the bundle's description with the display names the host shows for them.
std::map<std::string, std::string> ReadDisplayNames(const std::string& bundle)
{
    std::map<std::string, std::string> names;
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(bundle).getChildFile("Contents/Resources/Tarsel3.xml"));
    std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& node) {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            if (child->hasTagName("param") && child->getStringAttribute("display_name").isNotEmpty())
                names[child->getStringAttribute("name").toStdString()] =
                    child->getStringAttribute("display_name").toStdString();
            walk(*child);
        }
    };
    if (root != nullptr)
        walk(*root);
    return names;
}

// The demo patch and --set name parameters by their code names, which never change; the host lists
// them under their display names. A name the description does not give is taken as a host title
// (the controller's own parameters, the macros).
juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& instance,
                                             const std::map<std::string, std::string>& displayNames,
                                             const std::string& name)
{
    const auto described = displayNames.find(name);
    const juce::String title = described != displayNames.end() ? described->second : name;
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        if (parameter->getName(128) == title)
            return parameter;
    return nullptr;
}

// The instrument's channel to a standalone application, while the player stands in for one.
class ConsoleSession
{
public:
    static constexpr std::int32_t kStartRemoteConsole = 2;

    static std::unique_ptr<ConsoleSession> Open(juce::AudioPluginInstance& instance, const std::string& name)
    {
        struct ComponentFinder final : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& client) override { mComponent = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* mComponent = nullptr;
        } finder;
        instance.getExtensions(finder);
        Steinberg::Vst::IComponent* component = finder.mComponent;
        void* link = nullptr;
        if (component == nullptr ||
            component->queryInterface(Norvane::WrapperLib::kStandaloneHostLinkIid, &link) != Steinberg::kResultOk ||
            link == nullptr)
            return nullptr;
        return std::unique_ptr<ConsoleSession>(
            new ConsoleSession(static_cast<Norvane::WrapperLib::IStandaloneHostLink*>(link), name));
    }

    ~ConsoleSession()
    {
        // Detached before the receiver goes: the instrument sends nothing more after this returns.
        mLink->attachStandaloneHost(nullptr);
        mLink->release();
    }
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    ConsoleHost& Host() { return mHost; }
    // Whether the console served when it was started.
    bool Serves() const { return mServes; }

private:
    ConsoleSession(Norvane::WrapperLib::IStandaloneHostLink* link, const std::string& name) : mLink(link)
    {
        mLink->attachStandaloneHost(&mHost);
        mServes = mLink->sendStandaloneHostMessage(kStartRemoteConsole, name.empty() ? nullptr : name.c_str()) ==
                  Steinberg::kResultOk;
    }

    ConsoleHost mHost;
    Norvane::WrapperLib::IStandaloneHostLink* mLink;
    bool mServes = false;
};

// Until the time of the next block, the host's own messages are served as a host's message loop
// serves them: the instrument tells of the values a preset load changed by asking the host to read
// them again, which the host does on its message thread, this one.
void ServeHostMessagesUntil(std::chrono::steady_clock::time_point deadline)
{
    constexpr auto kMessageWait = std::chrono::milliseconds(2);
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        std::this_thread::sleep_until(std::min(deadline, std::chrono::steady_clock::now() + kMessageWait));
    } while (std::chrono::steady_clock::now() < deadline);
}

// The host's values of every parameter, to report what changes.
std::vector<float> HostValues(juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void ReportChangedParameters(juce::AudioPluginInstance& instance, std::vector<float>& known)
{
    const auto& parameters = instance.getParameters();
    for (int i = 0; i < parameters.size() && static_cast<std::size_t>(i) < known.size(); ++i)
    {
        const float value = parameters[i]->getValue();
        if (value == known[static_cast<std::size_t>(i)])
            continue;
        known[static_cast<std::size_t>(i)] = value;
        Report("host sees " + parameters[i]->getName(128).toStdString() + " = " + std::to_string(value));
    }
}

int Play(const Options& options)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, options.bundle);
    if (found.isEmpty())
    {
        std::cerr << "no instrument found in the bundle " << options.bundle << "\n";
        return 1;
    }
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*found[0], kSampleRate, options.block, error);
    if (!instance)
    {
        std::cerr << "the bundle did not create its instrument: " << error << "\n";
        return 1;
    }

    const int frames = options.block;
    instance->prepareToPlay(kSampleRate, frames);
    // A new instance opens with the factory bank's starting voice: the player starts from the
    // description's values, as the engine-only player does. The macros stay where they are: a host
    // move of a macro moves its destinations in the instrument's own time, which the render would
    // then depend on; their destinations go back to their defaults with the rest.
    std::set<const juce::AudioProcessorParameter*> macros;
    std::function<void(const juce::AudioProcessorParameterGroup&, bool)> collect =
        [&](const juce::AudioProcessorParameterGroup& group, bool inMacros) {
            for (const juce::AudioProcessorParameterGroup::AudioProcessorParameterNode* node : group)
                if (const juce::AudioProcessorParameterGroup* sub = node->getGroup())
                    collect(*sub, inMacros || sub->getName() == "Macros");
                else if (inMacros)
                    macros.insert(node->getParameter());
        };
    collect(instance->getParameterTree(), false);
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
        if (!macros.contains(parameter) && parameter->getValue() != parameter->getDefaultValue())
            parameter->setValue(parameter->getDefaultValue());
    std::vector<std::pair<std::string, float>> settings;
    if (!options.bare)
        for (const Norvane::Tools::DemoParameter& setting : Norvane::Tools::kDemoPatch)
            settings.emplace_back(setting.name, setting.value);
    settings.insert(settings.end(), options.settings.begin(), options.settings.end());
    const std::map<std::string, std::string> displayNames = ReadDisplayNames(options.bundle);
    for (const auto& setting : settings)
    {
        juce::AudioProcessorParameter* parameter = FindParameter(*instance, displayNames, setting.first);
        if (!parameter)
        {
            std::cerr << "the instrument has no parameter " << setting.first << "\n";
            return 1;
        }
        parameter->setValue(setting.second);
    }
    // The instrument applies what the host set on its own message thread (the macros move their
    // destinations there): saving the state waits for it, so the first block plays the patch.
    juce::MemoryBlock settled;
    instance->getStateInformation(settled);

    std::unique_ptr<ConsoleSession> console;
    std::vector<float> knownValues;
    if (options.console)
    {
        console = ConsoleSession::Open(*instance, options.consoleName);
        if (!console)
        {
            std::cerr << "the instrument offers no channel to a standalone application\n";
            return 1;
        }
        knownValues = HostValues(*instance);
        // A refused console (its folder another user's or open to others) serves nobody: no hint
        // to try a client that cannot reach it.
        if (console->Serves())
            Report("console: playing for " + std::to_string(options.seconds) + " s; try tarsel_console help");
        else
            Report("console: not serving (the instrument's reason is above; it serves once that is mended); "
                   "playing for " + std::to_string(options.seconds) + " s");
    }

    const int channels =
        std::max({instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels(), 2});
    juce::AudioBuffer<float> buffer(channels, frames);
    juce::MidiBuffer midi;

    // The console's MIDI is all that plays while it serves.
    const std::vector<Norvane::Tools::DemoNote> notes =
        options.console ? std::vector<Norvane::Tools::DemoNote>{} : Norvane::Tools::DemoNotes(options.seconds, kSampleRate);
    const auto total = static_cast<std::int64_t>(options.seconds * kSampleRate);
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(total) * 2);
    std::size_t nextNote = 0;
    const auto started = std::chrono::steady_clock::now();
    std::int64_t rendered = 0;
    for (std::int64_t start = 0; start < total && gInterrupted == 0; start += frames)
    {
        const auto length = static_cast<int>(std::min<std::int64_t>(frames, total - start));
        if (console)
        {
            // In real time, so that the console is served while a listener would hear it.
            ServeHostMessagesUntil(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(double(start) / kSampleRate)));
            ReportChangedParameters(*instance, knownValues);
        }
        // The last block is as short as the file needs; the buffer is only ever given what it holds.
        buffer.setSize(channels, length, false, false, true);
        buffer.clear();
        midi.clear();
        for (; nextNote < notes.size() && notes[nextNote].sample < start + length; ++nextNote)
        {
            const Norvane::Tools::DemoNote& note = notes[nextNote];
            const auto offset = static_cast<int>(std::max<std::int64_t>(note.sample - start, 0));
            midi.addEvent(juce::MidiMessage(note.status, note.key, note.velocity), offset);
        }
        std::vector<std::vector<std::uint8_t>> consoleMidi;
        if (console)
            consoleMidi = console->Host().Take();
        for (const std::vector<std::uint8_t>& message : consoleMidi)
            midi.addEvent(message.data(), static_cast<int>(message.size()), 0);
        instance->processBlock(buffer, midi);
        for (const std::vector<std::uint8_t>& message : consoleMidi)
            ReportPlayedMidi(message);
        for (int i = 0; i < length; ++i)
        {
            interleaved.push_back(buffer.getSample(0, i));
            interleaved.push_back(buffer.getSample(1, i));
        }
        rendered += length;
    }
    console.reset();
    instance->releaseResources();
    instance.reset();

    if (const std::string error = Norvane::Tools::WriteRenderedWav(options.out, interleaved, kSampleRate); !error.empty())
    {
        std::cerr << error << "\n";
        return 1;
    }
    const Norvane::Tools::RenderReport report = Norvane::Tools::ReportRender(options.out, interleaved, kSampleRate);
    std::cout << report.mWrote << "\n";
    if (!report.mWarning.empty())
        std::cerr << report.mWarning
                  << (options.bare && !options.console && report.mSilent
                          ? " (--bare plays the description's values and the --set ones alone, which sound nothing "
                            "by themselves: set a patch with --set, or leave --bare out for the demo patch)"
                          : "")
                  << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::string refusal = ReadCommandLine(argc, argv, options); !refusal.empty())
    {
        std::cerr << refusal << "\n" << kUsage;
        return 2;
    }
    // An interrupted play still writes what it played.
    std::signal(SIGINT, [](int) { gInterrupted = 1; });
    std::signal(SIGTERM, [](int) { gInterrupted = 1; });
    // The host's toolkit runs for the whole play; the instrument is created and released inside it.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    return Play(options);
}
