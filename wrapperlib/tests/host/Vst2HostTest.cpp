// Loads the built bundle's module as a VST2 host does: through JUCE's VST2 hosting (compiled against
// the free ABI header), and through a small scripted host that calls the entry and the dispatcher
// directly for what JUCE does not show (capabilities, vendor calls, malformed chunks, host calls).

#include "HostParameterNames.h"
#include "HostStateText.h"
#include "InstrumentFolders.h"
#include "ScratchBundle.h"
#include "SineFrequency.h"
#include "WindowManagerAtoms.h"
#include "Services/ProductInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/fst/aeffectx.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace PI = Norvane::WrapperLib::ProductInfo;

const std::string kBundle = TARSEL_BUNDLE;
const std::string kModule = kBundle + "/Contents/x86_64-linux/Tarsel3.so";

// Far longer than what the plug-in does on its own threads takes on a busy machine (a state applied
// and announced, an editor embedded, audio blocks rendered): past it, it is not coming. It only
// fails a wait that never ends instead of hanging the run.
constexpr std::chrono::seconds kEventBound{120};

// The characters of a parameter name the VST2 interface carries (its buffer holds a terminator more).
constexpr int kParamNameLength = 31;

constexpr int kHostVendorSpecific = 35;
constexpr int kHostUpdateDisplay = 42;
constexpr int kHostIOChanged = 13;
constexpr int kEffGetTailSize = 52;

constexpr std::int32_t FourChars(const char (&t)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3])));
}

// What the scripted host answers and what it was told. The plug-in calls back from the host's
// threads and from its own message thread.
struct ScriptedHost
{
    bool answersVersion = true;
    std::string product = "Harness Host";
    std::map<std::string, VstIntPtr> capabilities;

    // Answers the plug-in's window size requests; none: refused.
    std::function<bool(int width, int height)> sizeWindow;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    // The last value each audioMasterAutomate gave, by index.
    std::map<int, float> automated;
    int displayUpdates = 0;
    // The thread of each window size request.
    std::vector<std::thread::id> sizeWindowThreads;

    void Record(std::string call)
    {
        std::lock_guard lock(mutex);
        if (call == "update")
            ++displayUpdates;
        calls.push_back(std::move(call));
        changed.notify_all();
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    // Waits for the plug-in to tell the host its values changed (a state applies on the plug-in's
    // message thread, which then asks the host to refresh).
    bool WaitForDisplayUpdates(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kEventBound, [&] { return displayUpdates >= count; });
    }
    // Waits until done holds of what the host was told (called with the host's lock held).
    bool WaitUntil(const std::function<bool()>& done)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kEventBound, done);
    }
};

ScriptedHost* gHost = nullptr;

// The instances of this program keep their preferences and presets in folders of their own.
class FoldersOfOurOwn final : public ::testing::Environment
{
public:
    void SetUp() override { mFolders = std::make_unique<TestSupport::InstrumentFolders>(); }
    void TearDown() override { mFolders.reset(); }

private:
    std::unique_ptr<TestSupport::InstrumentFolders> mFolders;
};
[[maybe_unused]] ::testing::Environment* const gFolders = ::testing::AddGlobalTestEnvironment(new FoldersOfOurOwn);

VstIntPtr HostCallback(AEffect* /*effect*/, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    ScriptedHost& host = *gHost;
    if (opcode == audioMasterVersion)
        return host.answersVersion ? 2400 : 0;
    if (opcode == audioMasterGetProductString)
    {
        if (host.product.empty())
            return 0;
        std::strncpy(static_cast<char*>(ptr), host.product.c_str(), 63);
        return 1;
    }
    if (opcode == audioMasterCanDo)
    {
        const auto found = host.capabilities.find(static_cast<const char*>(ptr));
        return found == host.capabilities.end() ? 0 : found->second;
    }
    if (opcode == audioMasterSizeWindow)
    {
        {
            std::lock_guard lock(host.mutex);
            host.sizeWindowThreads.push_back(std::this_thread::get_id());
        }
        host.Record("size " + std::to_string(index) + " " + std::to_string(value));
        return host.sizeWindow && host.sizeWindow(index, static_cast<int>(value)) ? 1 : 0;
    }
    if (opcode == audioMasterAutomate)
    {
        {
            std::lock_guard lock(host.mutex);
            host.automated[index] = opt;
        }
        host.Record("automate " + std::to_string(index) + " " + std::to_string(opt));
    }
    else if (opcode == audioMasterBeginEdit)
        host.Record("begin " + std::to_string(index));
    else if (opcode == audioMasterEndEdit)
        host.Record("end " + std::to_string(index));
    else if (opcode == kHostUpdateDisplay)
        host.Record("update");
    else if (opcode == kHostIOChanged)
        host.Record("io");
    else if (opcode == kHostVendorSpecific)
        host.Record("vendor " + std::to_string(index) + " " + std::to_string(value));
    return 0;
}

// One effect of the bundle's module, made through its VST2 entry and closed at the end.
class RawEffect
{
public:
    explicit RawEffect(ScriptedHost& host, const std::string& module = kModule)
        : mHandle(dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        gHost = &host;
        if (mHandle == nullptr)
        {
            ADD_FAILURE() << dlerror();
            return;
        }
        auto* entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(mHandle, "VSTPluginMain"));
        if (entry == nullptr)
        {
            ADD_FAILURE() << "no VSTPluginMain";
            return;
        }
        mEffect = entry(&HostCallback);
        if (mEffect != nullptr)
            Dispatch(effOpen);
    }
    ~RawEffect()
    {
        if (mEffect != nullptr)
            Dispatch(effClose);
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    RawEffect(const RawEffect&) = delete;
    RawEffect& operator=(const RawEffect&) = delete;

    AEffect* operator->() const { return mEffect; }
    AEffect* Get() const { return mEffect; }
    VstIntPtr Dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) const
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }
    std::vector<char> Chunk() const
    {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    }
    VstIntPtr SetChunk(std::vector<char> bytes, VstIntPtr size) const
    {
        return Dispatch(effSetChunk, 0, size, bytes.empty() ? nullptr : bytes.data());
    }
    std::vector<float> Values() const
    {
        std::vector<float> values;
        for (int i = 0; i < mEffect->numParams; ++i)
            values.push_back(mEffect->getParameter(mEffect, i));
        return values;
    }
    // A parameter's index by its code name, under the name the host reads (cut to its buffer).
    int IndexOf(const std::string& name) const
    {
        return IndexOfTitle(HostParameterNames::HostTitleOf(kBundle, name));
    }
    // A parameter's index by the name the host reads (a macro's is the name the musician gave it).
    int IndexOfTitle(const std::string& name) const
    {
        const std::string title = name.substr(0, kParamNameLength);
        for (int i = 0; i < mEffect->numParams; ++i)
        {
            std::array<char, 64> text{};
            Dispatch(effGetParamName, i, 0, text.data());
            if (title == text.data())
                return i;
        }
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }

private:
    void* mHandle;
    AEffect* mEffect = nullptr;
};

void WriteLength(std::vector<char>& chunk, std::size_t at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        chunk[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t ReadLength(const std::vector<char>& chunk, std::size_t at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | std::uint8_t(chunk[at + static_cast<std::size_t>(i)]);
    return value;
}

// A patch set through the host's parameters: oscillator 1 into amp 1, gated by the keyboard.
const std::vector<std::pair<const char*, float>> kPatch = {{"INPUT_VCA1", 3.0f / 159.0f},
                                                           {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f},
                                                           {"VOLUME_VCA1", 0.625f},
                                                           {"RANGE_OSC1", 0.25f},
                                                           {"AMOUNT_FM1_OSC2", 0.875f}};

} // namespace

TEST(Vst2Entry, AHostThatDoesNotAnswerTheVersionQueryGetsNoEffect)
{
    ScriptedHost host;
    host.answersVersion = false;
    RawEffect effect(host);
    EXPECT_EQ(effect.Get(), nullptr);
}

TEST(Vst2Entry, TheEffectNamesItselfAsTheInstrumentWithItsUniqueIdAndPackedVersion)
{
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, FourChars("TRS3"));
    EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
    EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
    EXPECT_EQ(effect.Dispatch(effGetPlugCategory), kPlugCategSynth);
    // "3.13.4.6366" as VST2 hosts read a vendor version: one byte each for 3, 13 and 4.
    EXPECT_EQ(effect.Dispatch(effGetVendorVersion), 0x030D04);
    EXPECT_EQ(effect->numOutputs, 2);
    // The instrument's parameters; not the MIDI controllers' (BothFaces compares the two faces' lists).
    EXPECT_GT(effect->numParams, 800);
    // The engine renders fixed blocks: the host hears it one engine block late.
    EXPECT_EQ(effect->initialDelay, 44);

    std::array<char, 256> text{};
    effect.Dispatch(effGetEffectName, 0, 0, text.data());
    EXPECT_STREQ(text.data(), PI::kName);
    effect.Dispatch(effGetVendorString, 0, 0, text.data());
    EXPECT_STREQ(text.data(), PI::kVendor);
    effect.Dispatch(effGetParamName, 0, 0, text.data());
    EXPECT_STREQ(text.data(), "Osc 1 Range");
    // Labels and value texts fit the 8 bytes the interface gives them, terminator included.
    std::array<char, 16> shortText;
    for (const int opcode : {effGetParamLabel, effGetParamDisplay})
        for (int index : {0, effect.IndexOf("VOLUME_VCA1"), effect->numParams - 1})
        {
            shortText.fill('#');
            effect.Dispatch(opcode, index, 0, shortText.data());
            EXPECT_LT(std::strlen(shortText.data()), 8u) << opcode << " " << index;
            EXPECT_EQ(shortText[8], '#') << opcode << " " << index;
        }
    // Out-of-range indexes leave empty texts and no value.
    text.fill('#');
    effect.Dispatch(effGetParamName, effect->numParams, 0, text.data());
    EXPECT_STREQ(text.data(), "");
    EXPECT_EQ(effect->getParameter(effect.Get(), -1), 0.0f);
}

// A VST2 host lists the parameters under the names the description gives musicians, never the
// code names behind them; a name longer than the interface's buffer is cut to it, and nothing is
// written past it.
namespace {

// A host's buffer of `size` bytes for one text, with guard bytes after it.
class HostBuffer
{
public:
    explicit HostBuffer(std::size_t size) : mSize(size), mBytes(size + 16, '#') {}
    void* Data() { return mBytes.data(); }
    std::string Text() const
    {
        const auto end = std::find(mBytes.begin(), mBytes.begin() + static_cast<std::ptrdiff_t>(mSize), '\0');
        return {mBytes.begin(), end};
    }
    // The text ends inside the buffer and nothing was written past it.
    bool Kept() const
    {
        return std::find(mBytes.begin(), mBytes.begin() + static_cast<std::ptrdiff_t>(mSize), '\0') !=
                   mBytes.begin() + static_cast<std::ptrdiff_t>(mSize) &&
               std::all_of(mBytes.begin() + static_cast<std::ptrdiff_t>(mSize), mBytes.end(),
                           [](char c) { return c == '#'; });
    }

private:
    std::size_t mSize;
    std::vector<char> mBytes;
};

// The buffers of each host the instrument knows, as that host's own code gives them, and of one it
// does not know, which gets the sizes the VST2 interface names.
struct HostTexts
{
    const char* product;
    std::size_t display;
    std::size_t name;
    bool known;
};
const std::vector<HostTexts> kHostTexts = {
    {"Ardour", 64, 64, true},
    {"Qtractor", 64, 64, true},
    {"Juce VST Host", 256, 256, true},
    {"Harness Host", 8, 32, false},
};

// The item lists of the description's parameters, each list once (the cable inputs share one), under
// the code name of the first parameter that has it.
std::vector<std::pair<std::string, std::vector<std::string>>> DescribedLists()
{
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/Tarsel3.xml"));
    std::map<juce::String, std::vector<std::string>> named;
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    std::set<std::vector<std::string>> seen;
    const auto itemsOf = [](const juce::XmlElement& node) {
        std::vector<std::string> items;
        for (const juce::XmlElement* item : node.getChildWithTagNameIterator("item"))
            items.push_back(item->getStringAttribute("text").toStdString());
        return items;
    };
    std::function<void(const juce::XmlElement&)> walk = [&](const juce::XmlElement& node) {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            if (child->hasTagName("item_list") && child->getChildByName("item") != nullptr)
                named[child->getStringAttribute("name")] = itemsOf(*child);
            if (child->hasTagName("param"))
            {
                std::vector<std::string> items = itemsOf(*child);
                if (const juce::XmlElement* list = child->getChildByName("item_list"))
                    items = named[list->getStringAttribute("name")];
                if (items.size() > 1 && seen.insert(items).second)
                    lists.emplace_back(child->getStringAttribute("name").toStdString(), items);
            }
            walk(*child);
        }
    };
    if (root != nullptr)
        walk(*root);
    return lists;
}

} // namespace

// A VST2 host hands the effect a buffer for each text and never says how large it is. The hosts the
// instrument knows read list items and names whole ("1 octave below"); a host it does not know has
// the interface's 7 characters for a value and 31 for a name, and reads a longer list item or name
// in a short form of its own ("-1 oct"), never cut, the items of one list still told apart. No text
// is written past a buffer.
TEST(Vst2Entry, EachHostReadsListTextsAndNamesWholeWhereItsBufferHoldsThemAndAShortFormWhereNot)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> lists = DescribedLists();
    ASSERT_GT(lists.size(), 8u);
    const std::map<std::string, std::string>& described = HostParameterNames::DisplayNames(kBundle);
    for (const HostTexts& c : kHostTexts)
    {
        SCOPED_TRACE(c.product);
        ScriptedHost host;
        host.product = c.product;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        std::map<std::string, int> indexes;
        std::string faults;
        for (int i = 0; i < effect->numParams; ++i)
        {
            HostBuffer name(c.name);
            effect.Dispatch(effGetParamName, i, 0, name.Data());
            if (!name.Kept())
                faults += " [name " + std::to_string(i) + " not kept in its buffer]";
            indexes.emplace(name.Text(), i);
        }
        // A name too long for the buffer is never cut: the formant bands' longest show whole, or in
        // their short form.
        int longNames = 0;
        for (const auto& [code, display] : described)
            if (display.size() >= c.name)
            {
                ++longNames;
                if (indexes.contains(display.substr(0, c.name - 1)))
                    faults += " [" + code + " cut]";
            }
        EXPECT_EQ(longNames > 0, !c.known) << "names longer than the buffer";
        EXPECT_TRUE(indexes.contains(c.known ? "Formant Band 1 Resonance Mod Amount" : "Formant Band 1 Res Mod Amount"));

        const auto display = [&](int index) {
            HostBuffer text(c.display);
            effect.Dispatch(effGetParamDisplay, index, 0, text.Data());
            if (!text.Kept())
                faults += " [value " + std::to_string(index) + " not kept in its buffer]";
            return text.Text();
        };
        for (const auto& [code, items] : lists)
        {
            const auto found = indexes.find(HostParameterNames::HostTitleOf(kBundle, code));
            if (found == indexes.end())
                continue; // the controller's own, which the host does not list
            std::set<std::string> shown;
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                effect->setParameter(effect.Get(), found->second, (static_cast<float>(i) + 0.5f) / static_cast<float>(items.size()));
                const std::string text = display(found->second);
                shown.insert(text);
                // A short form may be the item's first words, never a word cut.
                const bool cut = text == items[i].substr(0, c.display - 1) && items[i][c.display - 1] != ' ';
                if (items[i].size() < c.display ? text != items[i] : cut)
                    faults += " [" + code + " shows \"" + text + "\" for \"" + items[i] + "\"]";
            }
            if (shown.size() != items.size())
                faults += " [" + code + " shows " + std::to_string(shown.size()) + " texts for " +
                          std::to_string(items.size()) + " items]";
        }
        EXPECT_EQ(faults, "");

        // The finding that started it: Osc 1 Range at its third item.
        effect->setParameter(effect.Get(), effect.IndexOf("RANGE_OSC1"), 0.4f);
        EXPECT_EQ(display(effect.IndexOf("RANGE_OSC1")), c.known ? "1 octave below" : "-1 oct");
    }
}

TEST(Vst2Entry, AModuleLinkedFromAHostsPluginFolderFindsItsBundle)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarsel-vst2-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path link = folder / "Tarsel3.so";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(kModule, link);
    {
        ScriptedHost host;
        RawEffect effect(host, link.string());
        // The description and the engine beside the real module: the full instrument.
        ASSERT_NE(effect.Get(), nullptr);
        EXPECT_GT(effect->numParams, 800);
    }
    std::filesystem::remove_all(folder);
}

TEST(Vst2Entry, CapabilityAnswers)
{
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    struct Case
    {
        const char* text;
        VstIntPtr answer;
    };
    for (const Case& c : {Case{"NKSCallbacks", 1}, Case{"nkscallbacks", 0}, Case{"receiveVstTimeInfo", 1},
                          Case{"RECEIVEVSTTIMEINFO", 1}, Case{"receiveVstMidiEvent", 1}, Case{"sendVstMidiEvent", -1},
                          Case{"bypass", -1}, Case{"hasCockosViewAsConfig", static_cast<VstIntPtr>(0xbeef0000)},
                          Case{"somethingElse", 0}})
    {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(effect.Dispatch(effCanDo, 0, 0, text.data()), c.answer);
    }
    EXPECT_EQ(effect.Dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST(Vst2Entry, VendorCallsAnswerTheClassIdTheWheelAndTheNksQueries)
{
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    const auto nks = [](std::uint32_t prefix, std::uint32_t code) { return static_cast<int>((prefix << 16) | code); };
    struct Case
    {
        const char* what;
        int opcode;
        VstIntPtr value;
        bool withBuffer;
        VstIntPtr answer;
        std::vector<std::uint8_t> written;
    };
    const std::vector<std::uint8_t> classId(PI::kAudioModuleClassId.begin(), PI::kAudioModuleClassId.end());
    const std::vector<Case> cases = {
        {"class id", FourChars("stCa"), FourChars("FUID"), true, 1, classId},
        {"class id without a buffer goes on to the NKS channel", FourChars("stCA"), FourChars("FUID"), false, 0, {}},
        {"wheel, with or without an editor", FourChars("stCA"), FourChars("Whee"), false, 1, {}},
        {"NKS get 12", nks(0x4E49, 12), 0, true, 1, {3, 0, 0, 0}},
        {"NKS get 28", nks(0x4E49, 28), 0, true, 1, {1}},
        {"NKS get 32", nks(0x4E49, 32), 0, true, 1, {2, 0, 0, 0, 0, 0, 0, 0}},
        {"NKS get 22 is not handled", nks(0x4E49, 22), 0, true, 0, {}},
        {"NKS get without a buffer", nks(0x4E49, 12), 0, false, 0, {}},
        {"NKS describe 22", nks(0x4E69, 22), 0, true, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"NKS describe 13 without a buffer", nks(0x4E69, 13), 0, false, 1, {}},
        {"NKS set 13 with a wrong size", nks(0x6E69, 13), 8, true, 0, {}},
        {"another vendor", FourChars("XYZW"), 0, true, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, 32> buffer;
        buffer.fill(0xEE);
        EXPECT_EQ(effect.Dispatch(effVendorSpecific, c.opcode, c.value, c.withBuffer ? buffer.data() : nullptr), c.answer);
        if (!c.withBuffer)
            continue;
        for (std::size_t i = 0; i < c.written.size(); ++i)
            EXPECT_EQ(buffer[i], c.written[i]) << i;
        EXPECT_EQ(buffer[c.written.size()], 0xEE) << "written past the value";
    }
}

TEST(Vst2Entry, EveryHostGetsTheEditorAtTheSizeOfItsInterface)
{
    // The plug-in object gives an editor view: a host that speaks the NKS vendor calls (which sees an
    // editor only when a view is really given) gets one as any other host does.
    for (const VstIntPtr nksAnswer : {VstIntPtr{0}, VstIntPtr{1}, VstIntPtr{-1}})
    {
        SCOPED_TRACE(nksAnswer);
        ScriptedHost host;
        host.capabilities["NIMKPIVendorSpecificCallbacks"] = nksAnswer;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
        ERect* rect = nullptr;
        ASSERT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_GT(rect->right - rect->left, 100);
        EXPECT_GT(rect->bottom - rect->top, 100);
        // No window to embed into: refused.
        EXPECT_EQ(effect.Dispatch(effEditOpen, 0, 0, nullptr), 0);
    }
}

namespace {

std::pair<int, int> SizeOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {0, 0};
    return {attributes.width, attributes.height};
}

// The view's window inside the host's, once it is on the screen; 0 before.
Window ViewWindowIn(Display* display, Window host)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, host, &root, &parent, &children, &count) == 0)
        return 0;
    Window view = count > 0 ? children[0] : 0;
    if (children != nullptr)
        XFree(children);
    XWindowAttributes attributes{};
    if (view == 0 || XGetWindowAttributes(display, view, &attributes) == 0 || attributes.map_state != IsViewable)
        return 0;
    return view;
}

// A host's own calls on its user-interface thread while the editor is open (its idle timer), one
// after the other, each followed by a round trip to the display, until done holds (within
// kEventBound).
bool IdleUntil(const RawEffect& effect, Display* display, const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + kEventBound;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        effect.Dispatch(effEditIdle);
        XSync(display, False);
    }
    return true;
}

// A mapped window of the host's the size of the effect's editor, to open the editor in; 0 when the
// effect gives no size.
Window HostWindowFor(const RawEffect& effect, Display* display)
{
    ERect* rect = nullptr;
    if (effect.Dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr)
    {
        ADD_FAILURE() << "no editor size";
        return 0;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                              static_cast<unsigned>(rect->right - rect->left),
                                              static_cast<unsigned>(rect->bottom - rect->top), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// The edits the host was told: automation and gestures.
std::vector<std::string> EditsTold(ScriptedHost& host)
{
    std::vector<std::string> edits;
    for (const std::string& call : host.Calls())
        if (call.starts_with("automate") || call.starts_with("begin") || call.starts_with("end"))
            edits.push_back(call);
    return edits;
}

bool HasInputFocus(Display* display, Window window)
{
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return focused == window;
}

} // namespace

// A host that resizes its window only from its own user-interface thread (the one that opened the
// editor) refuses a request from any other. The editor made smaller with its shortcut (Ctrl -) asks
// there only, and the host's window ends at the view's size: no band of the host's window below or
// beside the interface, nothing of it cut.
TEST(Vst2Editor, TheViewsSizeRequestsReachTheHostOnTheThreadThatOpenedTheEditor)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    // The display has no window manager.
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    const std::thread::id ui = std::this_thread::get_id();
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    ScriptedHost host;
    host.sizeWindow = [&](int width, int height) {
        if (std::this_thread::get_id() != ui)
            return false;
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display, False);
        return true;
    };
    {
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        ERect* rect = nullptr;
        ASSERT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 1);
        const std::pair<int, int> opened{rect->right - rect->left, rect->bottom - rect->top};
        XResizeWindow(display, window, static_cast<unsigned>(opened.first), static_cast<unsigned>(opened.second));
        XMapWindow(display, window);
        XSync(display, False);
        ASSERT_EQ(effect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
        Window view = 0;
        ASSERT_TRUE(IdleUntil(effect, display, [&] { return (view = ViewWindowIn(display, window)) != 0; }));

        // A click into the editor's corner (its logo) first, as a user does before typing, then Ctrl -
        // once, with Ctrl held until the view has become smaller, as a user's hand holds it.
        const KeyCode control = XKeysymToKeycode(display, XStringToKeysym("Control_L"));
        const KeyCode minus = XKeysymToKeycode(display, XStringToKeysym("minus"));
        const auto smaller = [&] {
            const std::pair<int, int> size = SizeOf(display, view);
            return size.first < opened.first && size.second < opened.second;
        };
        XTestFakeMotionEvent(display, -1, 4, 4, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XSetInputFocus(display, view, RevertToParent, CurrentTime);
        ASSERT_TRUE(IdleUntil(effect, display, [&] { return HasInputFocus(display, view); }));
        XTestFakeKeyEvent(display, control, True, 0);
        XTestFakeKeyEvent(display, minus, True, 0);
        XTestFakeKeyEvent(display, minus, False, 0);
        // Held until the editor has handled the keys, which it does from the one press: a key the
        // server had sent while the editor was asking the server something is handled too.
        const bool shrunk = IdleUntil(effect, display, smaller);
        XTestFakeKeyEvent(display, control, False, 0);
        XSync(display, False);
        ASSERT_TRUE(shrunk) << "the view did not become smaller";
        // The view's last request has reached the host.
        EXPECT_TRUE(IdleUntil(effect, display, [&] { return SizeOf(display, window) == SizeOf(display, view); }))
            << "the host's window is " << SizeOf(display, window).first << " x " << SizeOf(display, window).second
            << ", the view " << SizeOf(display, view).first << " x " << SizeOf(display, view).second;
        ASSERT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ((std::pair<int, int>{rect->right - rect->left, rect->bottom - rect->top}), SizeOf(display, view));
        {
            std::lock_guard lock(host.mutex);
            EXPECT_FALSE(host.sizeWindowThreads.empty());
            for (const std::thread::id thread : host.sizeWindowThreads)
                EXPECT_EQ(thread, ui) << "a size request came from another thread than the editor's opener";
        }
        effect.Dispatch(effEditClose);
    }
    XDestroyWindow(display, window);
}

// A project reopened with its editor shown, and an editor opened and closed again: the host is told
// of no edit (no automation, no gesture), so the project stays as it was saved.
TEST(Vst2Editor, OpeningAndClosingTheEditorTellsTheHostOfNoEdit)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    ScriptedHost host;
    {
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        const Window window = HostWindowFor(effect, display);
        ASSERT_NE(window, 0u);
        const auto edits = [&] { return EditsTold(host); };
        for (int opening = 1; opening <= 2; ++opening)
        {
            SCOPED_TRACE(opening);
            ASSERT_EQ(effect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
            ASSERT_TRUE(IdleUntil(effect, display, [&] { return ViewWindowIn(display, window) != 0; }));
            effect.Dispatch(effEditIdle);
            EXPECT_EQ(edits(), std::vector<std::string>{}) << "at the opening";
            effect.Dispatch(effEditClose);
            effect.Dispatch(effEditIdle);
            EXPECT_EQ(edits(), std::vector<std::string>{}) << "at the closing";
        }
        XDestroyWindow(display, window);
        XSync(display, False);
    }
}

namespace {

// A part of the host's window as the screen shows it, its children included.
struct WindowPixels
{
    WindowPixels(Display* display, Window window, int x, int y, int width, int height)
        : left(x), top(y),
          image(width > 0 && height > 0 ? XGetImage(display, window, x, y, static_cast<unsigned>(width),
                                                    static_cast<unsigned>(height), AllPlanes, ZPixmap)
                                        : nullptr,
                [](XImage* taken) { XDestroyImage(taken); })
    {
    }
    unsigned long At(int x, int y) const { return XGetPixel(image.get(), x - left, y - top); }
    int left;
    int top;
    std::unique_ptr<XImage, void (*)(XImage*)> image;
};

} // namespace

// Some hosts make their window larger than the editor asked: one adds a fixed allowance for its own
// bar above the editor and, its bar being shorter, leaves the editor's window a few rows taller than
// the view. The rows and columns the view does not cover show the colour of the interface's lower
// edge, not the black of a bare X window.
TEST(Vst2Editor, TheHostWindowsRowsBeyondTheViewShowTheInterfacesEdgeColour)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    struct Case
    {
        const char* name;
        int extraWidth;
        int extraHeight;
    };
    for (const Case& c : {Case{"taller", 0, 6}, Case{"wider and taller", 5, 3}})
    {
        SCOPED_TRACE(c.name);
        // As such a host does: a bare window of one pixel (black background) for the editor to
        // open into, sized once the editor has said its size.
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSync(display, False);
        ScriptedHost host;
        {
            RawEffect effect(host);
            ASSERT_NE(effect.Get(), nullptr);
            ASSERT_EQ(effect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
            ERect* rect = nullptr;
            ASSERT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 1);
            const int width = rect->right - rect->left;
            const int height = rect->bottom - rect->top;
            const int outerWidth = width + c.extraWidth;
            const int outerHeight = height + c.extraHeight;
            XResizeWindow(display, window, static_cast<unsigned>(outerWidth), static_cast<unsigned>(outerHeight));
            XMapWindow(display, window);
            XSync(display, False);
            ASSERT_TRUE(IdleUntil(effect, display, [&] { return ViewWindowIn(display, window) != 0; }));

            std::string found;
            const auto edgeShownAround = [&] {
                // The view's last row and the rows under it; the columns right of the view.
                const WindowPixels below(display, window, 0, height - 1, outerWidth, c.extraHeight + 1);
                const WindowPixels beside(display, window, width, 0, c.extraWidth, height);
                const unsigned long edge = below.At(0, height - 1);
                if (edge == 0)
                {
                    found = "the view's lower edge is not drawn (black)";
                    return false;
                }
                const auto differs = [&](const WindowPixels& pixels, int x, int y) {
                    if (pixels.At(x, y) == edge)
                        return false;
                    found = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(pixels.At(x, y)) +
                            ", the view's lower edge " + std::to_string(edge);
                    return true;
                };
                for (int y = height; y < outerHeight; ++y)
                    for (int x = 0; x < outerWidth; ++x)
                        if (differs(below, x, y))
                            return false;
                for (int y = 0; y < height; ++y)
                    for (int x = width; x < outerWidth; ++x)
                        if (differs(beside, x, y))
                            return false;
                return true;
            };
            EXPECT_TRUE(IdleUntil(effect, display, edgeShownAround)) << found;
            effect.Dispatch(effEditClose);
        }
        XDestroyWindow(display, window);
        XSync(display, False);
    }
}

TEST(Vst2Entry, AChunkRoundTripRestoresEveryParameterOfAFreshEffect)
{
    ScriptedHost host;
    std::vector<char> chunk;
    std::vector<float> saved;
    {
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        for (const auto& [name, value] : kPatch)
        {
            const int index = effect.IndexOf(name);
            effect->setParameter(effect.Get(), index, value);
            // The host reads back what it set at once.
            EXPECT_EQ(effect->getParameter(effect.Get(), index), value) << name;
        }
        saved = effect.Values();
        chunk = effect.Chunk();
    }
    ASSERT_GT(chunk.size(), 16u);
    // Two parts, both the object's own state: one object is component and controller.
    const std::uint64_t n1 = ReadLength(chunk, 0);
    const std::uint64_t n2 = ReadLength(chunk, 8);
    EXPECT_EQ(16 + n1 + n2, chunk.size());
    EXPECT_GT(n1, 0u);
    EXPECT_GT(n2, 0u);

    ScriptedHost freshHost;
    RawEffect fresh(freshHost);
    ASSERT_NE(fresh.Get(), nullptr);
    ASSERT_NE(fresh.Values(), saved);
    EXPECT_EQ(fresh.SetChunk(chunk, static_cast<VstIntPtr>(chunk.size())), 1);
    ASSERT_TRUE(freshHost.WaitForDisplayUpdates(1));
    EXPECT_EQ(fresh.Values(), saved);
}

namespace {

double RelativeErrorEnergy(const std::vector<float>& reference, const std::vector<float>& other)
{
    double energy = 0.0;
    double difference = 0.0;
    for (std::size_t i = 0; i < reference.size() && i < other.size(); ++i)
    {
        energy += double(reference[i]) * reference[i];
        difference += double(reference[i] - other[i]) * (reference[i] - other[i]);
    }
    return energy > 0.0 ? difference / energy : 1.0;
}

// One MIDI event as a host hands it to the effect: a list of one, the event's bytes set by the caller.
struct OneMidiEvent
{
    OneMidiEvent()
    {
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        Events()->numEvents = 1;
        Events()->events[0] = reinterpret_cast<VstEvent*>(&note);
    }
    OneMidiEvent(const OneMidiEvent&) = delete;
    OneMidiEvent& operator=(const OneMidiEvent&) = delete;
    VstEvents* Events() { return reinterpret_cast<VstEvents*>(storage.data()); }
    // The event's three bytes: a status (0x90 a note on, 0x80 a note off), a key, a velocity.
    void Set(int status, int key, int velocity)
    {
        note.midiData[0] = static_cast<char>(status);
        note.midiData[1] = static_cast<char>(key);
        note.midiData[2] = static_cast<char>(velocity);
    }

    VstMidiEvent note{};
    std::vector<std::uint8_t> storage = std::vector<std::uint8_t>(sizeof(VstEvents) + sizeof(VstEvent*));
};

// One note of the effect's current sound, in host blocks of 256 frames at 48 kHz: the left pin.
std::vector<float> PlayNote(const RawEffect& effect)
{
    constexpr int kFrames = 256;
    effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.Dispatch(effSetBlockSize, 0, kFrames);
    effect.Dispatch(effMainsChanged, 0, 1);
    std::vector<std::vector<float>> channels(4, std::vector<float>(kFrames));
    std::vector<float*> inputs{channels[0].data(), channels[1].data()};
    std::vector<float*> outputs{channels[2].data(), channels[3].data()};
    OneMidiEvent midi;
    VstEvents* events = midi.Events();
    std::vector<float> left;
    for (int block = 0; block < 120; ++block)
    {
        if (block == 4 || block == 80)
        {
            midi.Set(block == 4 ? 0x90 : 0x80, 57, 100);
            effect.Dispatch(effProcessEvents, 0, 0, events);
        }
        effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), kFrames);
        left.insert(left.end(), outputs[0], outputs[0] + kFrames);
    }
    effect.Dispatch(effMainsChanged, 0, 0);
    return left;
}

// What a host keeps of an effect in its project: the chunk, and every parameter's value by index.
struct SavedProject
{
    std::vector<char> chunk;
    std::vector<float> values;
};

SavedProject Save(const RawEffect& effect)
{
    SavedProject saved;
    saved.values = effect.Values();
    // A host keeps every value inside the interface's range.
    for (float& value : saved.values)
        value = std::clamp(value, 0.0f, 1.0f);
    saved.chunk = effect.Chunk();
    return saved;
}

// A project reopened as a host that replays its parameters does it: the chunk set, then every saved
// value set by index, in index order.
void Reopen(const RawEffect& effect, ScriptedHost& host, const SavedProject& project)
{
    ASSERT_EQ(effect.SetChunk(project.chunk, static_cast<VstIntPtr>(project.chunk.size())), 1);
    ASSERT_TRUE(host.WaitForDisplayUpdates(1));
    for (std::size_t i = 0; i < project.values.size(); ++i)
        effect->setParameter(effect.Get(), static_cast<int>(i), project.values[i]);
}

// The parameters whose values differ, by name.
std::string Differing(const RawEffect& effect, const std::vector<float>& expected, const std::vector<float>& got)
{
    std::string differing;
    for (std::size_t i = 0; i < expected.size() && i < got.size(); ++i)
        if (expected[i] != got[i])
        {
            std::array<char, 64> name{};
            effect.Dispatch(effGetParamName, static_cast<int>(i), 0, name.data());
            differing += std::string(" [") + std::to_string(i) + " " + name.data() + ": " + std::to_string(expected[i]) +
                         " -> " + std::to_string(got[i]) + "]";
        }
    return differing;
}

} // namespace

// A host that keeps the chunk and every parameter's value in its project sets the chunk on reopening
// and then every value it kept, by index in index order. The values change nothing the chunk
// restored, the second time round too: none of them acts as a move of a MIDI controller or a program
// change (a VST2 host sends those as MIDI events).
TEST(Vst2Entry, AProjectReopenedByAHostThatReplaysEveryParameterSoundsAsSavedRoundAfterRound)
{
    // The sound of the project as its chunk alone restores it, in an effect of its own.
    const auto restoredSound = [](const SavedProject& project) {
        ScriptedHost host;
        RawEffect effect(host);
        if (effect.Get() == nullptr || effect.SetChunk(project.chunk, static_cast<VstIntPtr>(project.chunk.size())) != 1 ||
            !host.WaitForDisplayUpdates(1))
            return std::vector<float>{};
        return PlayNote(effect);
    };
    SavedProject project;
    {
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        // The opening sound of a fresh instance, from the factory bank.
        project = Save(effect);
    }
    const std::vector<float> sound = restoredSound(project);
    double energy = 0.0;
    for (const float v : sound)
        energy += double(v) * v;
    ASSERT_GT(energy, 1.0);

    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        Reopen(effect, host, project);
        const SavedProject saved = Save(effect);
        EXPECT_EQ(Differing(effect, project.values, saved.values), "");
        EXPECT_LT(RelativeErrorEnergy(sound, PlayNote(effect)), 1e-6);
        // Saved again, as the host does on its next save, and reopened once more.
        project = saved;
        EXPECT_LT(RelativeErrorEnergy(sound, restoredSound(project)), 1e-6);
    }

    // A project saved while the effect listed the controllers' parameters after its own holds values
    // for indexes the effect no longer has: set, they change nothing.
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    // Nor does a value a host sets on a MIDI channel's program change: it would select a preset.
    for (int channel = 0; channel < 16; ++channel)
    {
        const int index = effect.IndexOf("VST_ProgramChange_" + std::to_string(channel));
        effect->setParameter(effect.Get(), index, 1.0f);
        EXPECT_EQ(effect->getParameter(effect.Get(), index), 0.0f) << channel;
    }
    SavedProject older = project;
    older.values.resize(older.values.size() + 2080, 0.0f);
    Reopen(effect, host, older);
    EXPECT_EQ(Differing(effect, project.values, effect.Values()), "");
    EXPECT_LT(RelativeErrorEnergy(sound, PlayNote(effect)), 1e-6);
}

// A semitone a VST2 host chooses on a coarse tuning, the float of k / 24, is the semitone the engine
// plays, also for the seven whose float falls just short of the step the engine counts; the host is
// told no value of it (each would be an edit of its project nobody made).
TEST(Vst2Entry, EverySemitoneTheHostSetsPlaysAndTheHostIsToldNoEditOfIt)
{
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    constexpr int kFrames = 256;
    constexpr float kRate = 48000.0f;
    effect.Dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
    effect.Dispatch(effSetBlockSize, 0, kFrames);
    effect.Dispatch(effMainsChanged, 0, 1);
    // Oscillator 1's sine into amp 1, gated by the keyboard.
    for (const auto& [name, value] :
         {std::pair{"INPUT_VCA1", 3.0f / 159.0f}, {"IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f}, {"VOLUME_VCA1", 0.625f}})
        effect->setParameter(effect.Get(), effect.IndexOf(name), value);
    const int coarse = effect.IndexOf("ACCORD_OSC1");
    effect->setParameter(effect.Get(), coarse, 0.5f);
    std::vector<std::vector<float>> channels(4, std::vector<float>(kFrames));
    std::vector<float*> inputs{channels[0].data(), channels[1].data()};
    std::vector<float*> outputs{channels[2].data(), channels[3].data()};
    const auto render = [&](int blocks) {
        std::vector<float> left;
        for (int block = 0; block < blocks; ++block)
        {
            effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), kFrames);
            left.insert(left.end(), outputs[0], outputs[0] + kFrames);
        }
        return left;
    };
    OneMidiEvent midi;
    VstEvents* events = midi.Events();
    midi.Set(0x90, 69, 100);
    effect.Dispatch(effProcessEvents, 0, 0, events);
    constexpr int kSettle = 30;
    constexpr int kHeard = 40;
    render(kSettle);
    const double untransposed = HostPitch::SineFrequency(render(kHeard), kRate);
    ASSERT_GT(untransposed, 100.0);
    for (const int k : {5, 7, 10, 14, 17, 20, 23})
    {
        SCOPED_TRACE(k);
        effect->setParameter(effect.Get(), coarse, static_cast<float>(k / 24.0));
        render(kSettle);
        const double expected = untransposed * std::exp2((k - 12) / 12.0);
        EXPECT_NEAR(HostPitch::SineFrequency(render(kHeard), kRate), expected, expected * 0.005);
        // The value reaches the instrument on its message thread; what the host then reads is the one
        // it holds, which reaches the step.
        const auto until = std::chrono::steady_clock::now() + kEventBound;
        while (std::floor(24.0 * effect->getParameter(effect.Get(), coarse)) != k &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        EXPECT_EQ(std::floor(24.0 * effect->getParameter(effect.Get(), coarse)), k);
    }
    effect.Dispatch(effMainsChanged, 0, 0);
    const std::string told = "automate " + std::to_string(coarse) + " ";
    for (const std::string& call : host.Calls())
        EXPECT_FALSE(call.starts_with(told)) << call;
}

// A host that keeps its own copy of the values, as one that saves it with the project does: read
// once when the effect joins the project, set back into the effect before the chunk as the project
// reopens, and after that changed only by the values the effect announces. Once its next call
// follows the chunk its copy is the chunk's sound, round after round.
TEST(Vst2Entry, AHostThatKeepsItsOwnCopyOfTheValuesHoldsTheChunksAfterItIsSet)
{
    std::vector<char> chunk;
    {
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        for (const auto& [name, value] : kPatch)
            effect->setParameter(effect.Get(), effect.IndexOf(name), value);
        chunk = effect.Chunk();
    }
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    // The opening sound's values, which the project saved before the chunk became another sound.
    const std::vector<float> kept = effect.Values();
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<float> copy = kept;
        for (std::size_t i = 0; i < copy.size(); ++i)
            effect->setParameter(effect.Get(), static_cast<int>(i), copy[i]);
        {
            std::lock_guard lock(host.mutex);
            host.automated.clear();
        }
        ASSERT_EQ(effect.SetChunk(chunk, static_cast<VstIntPtr>(chunk.size())), 1);
        effect.Dispatch(effEditIdle);
        {
            std::lock_guard lock(host.mutex);
            for (const auto& [index, value] : host.automated)
                if (index >= 0 && static_cast<std::size_t>(index) < copy.size())
                    copy[static_cast<std::size_t>(index)] = value;
        }
        EXPECT_EQ(Differing(effect, effect.Values(), copy), "");
        EXPECT_NE(copy, kept);
    }
}

namespace {

// The values as a host's project writes them as text, with six significant digits, and reads them
// back.
std::vector<float> AsSixDigitText(std::vector<float> values)
{
    for (float& value : values)
    {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
        value = std::strtof(text.data(), nullptr);
    }
    return values;
}

// Voices detuned in unison, whose detune and count are drawn anew whenever they are set, with a
// level no six digits hold.
const std::vector<std::pair<const char*, float>> kDetunedVoices = {{"POLYPHONIE", 0.5f},
                                                                   {"CHOIX_NBR_POLYPHONIE", 3.0f / 13.0f},
                                                                   {"DETUNE_VOIES", 0.2371894f},
                                                                   {"VOLUME_VCA1", 0.6371894f}};

} // namespace

// A host that keeps the values as text with six significant digits replays values a little off
// the ones the chunk restored: they change none of them, and the sound is the chunk's (the fresh
// instance's own, for its opening sound; voices whose detune is drawn at random are drawn as the
// state draws them).
TEST(Vst2Entry, AProjectWhoseValuesTheHostWroteAsTextReopensAsItsStateRestoresIt)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> patch;
    };
    for (const Case& c : {Case{"the opening sound", {}}, Case{"voices detuned in unison", kDetunedVoices}})
    {
        SCOPED_TRACE(c.what);
        SavedProject project;
        std::vector<float> freshSound;
        {
            ScriptedHost host;
            RawEffect effect(host);
            ASSERT_NE(effect.Get(), nullptr);
            for (const auto& [name, value] : c.patch)
                effect->setParameter(effect.Get(), effect.IndexOf(name), value);
            project = Save(effect);
            freshSound = PlayNote(effect);
        }
        std::vector<float> restoredValues;
        std::vector<float> restoredSound;
        {
            ScriptedHost host;
            RawEffect effect(host);
            ASSERT_NE(effect.Get(), nullptr);
            ASSERT_EQ(effect.SetChunk(project.chunk, static_cast<VstIntPtr>(project.chunk.size())), 1);
            restoredValues = effect.Values();
            restoredSound = PlayNote(effect);
        }
        double energy = 0.0;
        for (const float v : restoredSound)
            energy += double(v) * v;
        ASSERT_GT(energy, 1.0);
        if (c.patch.empty())
        {
            EXPECT_EQ(RelativeErrorEnergy(freshSound, restoredSound), 0.0) << "the state restores the fresh sound";
        }

        SavedProject asText = project;
        asText.values = AsSixDigitText(project.values);
        ASSERT_NE(asText.values, project.values) << "six digits hold some values only nearly";
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        Reopen(effect, host, asText);
        EXPECT_EQ(Differing(effect, restoredValues, effect.Values()), "");
        EXPECT_EQ(RelativeErrorEnergy(restoredSound, PlayNote(effect)), 0.0);
    }
}

// A host that reads every value of a new instance, sets the chunk of the project it opens and then
// replays the values it saved (as text) takes every audioMasterAutomate for an edit: a reopened
// project would be marked changed with an undo step nobody made. It is told nothing, then or when
// it first plays the instance.
TEST(Vst2Entry, AHostThatReadsTheValuesBeforeTheChunkAndReplaysThemAfterIsToldOfNoEdit)
{
    SavedProject project;
    {
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        for (const auto& [name, value] : kPatch)
            effect->setParameter(effect.Get(), effect.IndexOf(name), value);
        project = Save(effect);
    }
    project.values = AsSixDigitText(project.values);
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    const std::vector<float> opening = effect.Values();
    ASSERT_NE(opening, project.values);
    Reopen(effect, host, project);
    PlayNote(effect);
    std::lock_guard lock(host.mutex);
    std::string automated;
    for (const auto& [index, value] : host.automated)
        automated += " " + std::to_string(index);
    EXPECT_EQ(automated, "");
}

// A project reopened as such a host does it, with the instance's editor open during the reopening
// or opened after it: the host is told of no edit (no automation, no gesture) at the reopening, at
// the editor's idle calls or when it plays.
TEST(Vst2Editor, AProjectReopenedWithTheEditorOpenTellsTheHostOfNoEdit)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    SavedProject project;
    {
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        for (const auto& [name, value] : kPatch)
            effect->setParameter(effect.Get(), effect.IndexOf(name), value);
        project = Save(effect);
    }
    const std::vector<float> saved = project.values;
    project.values = AsSixDigitText(project.values);
    for (const bool openBefore : {true, false})
    {
        SCOPED_TRACE(openBefore ? "editor open while reopening" : "editor opened after reopening");
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        const Window window = HostWindowFor(effect, display);
        ASSERT_NE(window, 0u);
        const auto openEditor = [&] {
            ASSERT_EQ(effect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
            ASSERT_TRUE(IdleUntil(effect, display, [&] { return ViewWindowIn(display, window) != 0; }));
        };
        if (openBefore)
            openEditor();
        Reopen(effect, host, project);
        effect.Dispatch(effMainsChanged, 0, 1);
        if (!openBefore)
            openEditor();
        effect.Dispatch(effEditIdle);
        XSync(display, False);
        effect.Dispatch(effEditIdle);
        PlayNote(effect);
        EXPECT_EQ(EditsTold(host), std::vector<std::string>{});
        EXPECT_EQ(Differing(effect, saved, effect.Values()), "");
        effect.Dispatch(effEditClose);
        XDestroyWindow(display, window);
        XSync(display, False);
    }
}

namespace {

// Where the bundle's editor description places a named component, in the editor's coordinates
// (each element's place is relative to its parent's); empty when it places none of that title.
std::optional<juce::Rectangle<int>> PlacedInDescription(const std::string& title)
{
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::File(kBundle + "/Contents/Resources/Tarsel3_gui.xml"));
    const juce::XmlElement* components = root == nullptr ? nullptr : root->getChildByName("components");
    std::function<std::optional<juce::Rectangle<int>>(const juce::XmlElement&, juce::Point<int>)> find =
        [&](const juce::XmlElement& node, juce::Point<int> origin) -> std::optional<juce::Rectangle<int>> {
        for (const juce::XmlElement* child : node.getChildIterator())
        {
            const juce::Point<int> at = origin + juce::Point<int>(child->getIntAttribute("x"), child->getIntAttribute("y"));
            if (child->getStringAttribute("title") == juce::String(title))
                return juce::Rectangle<int>(at.x, at.y, child->getIntAttribute("w"), child->getIntAttribute("h"));
            if (auto found = find(*child, at))
                return found;
        }
        return std::nullopt;
    };
    return components == nullptr ? std::nullopt : find(*components, {});
}

// The effect's editor open in a window of the host's at the screen's top left corner (the display
// has no window manager), so that the description's places are the screen's; the pointer moved and
// pressed there as a musician's hand does, the host's idle call and a round trip to the display
// after each event.
class EditorOnScreen
{
public:
    EditorOnScreen(const RawEffect& effect, Display* display)
        : mEffect(effect), mDisplay(display), mWindow(HostWindowFor(effect, display))
    {
    }
    ~EditorOnScreen()
    {
        if (mOpen)
            mEffect.Dispatch(effEditClose);
        if (mWindow != 0)
            XDestroyWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    EditorOnScreen(const EditorOnScreen&) = delete;
    EditorOnScreen& operator=(const EditorOnScreen&) = delete;

    bool Open()
    {
        mOpen = mWindow != 0 && mEffect.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(mWindow)) == 1;
        return mOpen && IdleUntil(mEffect, mDisplay, [&] { return ViewWindowIn(mDisplay, mWindow) != 0; });
    }
    void MoveTo(juce::Point<int> at) { Step([&] { XTestFakeMotionEvent(mDisplay, -1, at.x, at.y, 0); }); }
    void Button(bool down) { Step([&] { XTestFakeButtonEvent(mDisplay, 1, down ? True : False, 0); }); }
    void ClickAt(juce::Point<int> at)
    {
        MoveTo(at);
        Button(true);
        Button(false);
    }
    // A press at one point, twelve moves on the way and the release at the other.
    void DragAcross(juce::Point<int> from, juce::Point<int> to)
    {
        MoveTo(from);
        Button(true);
        for (int move = 1; move <= 12; ++move)
            MoveTo(from + (to - from) * move / 12);
        Button(false);
    }
    // How many colours the screen shows in an area of the editor.
    std::size_t ColoursIn(juce::Rectangle<int> area) const
    {
        const WindowPixels pixels(mDisplay, mWindow, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        std::set<unsigned long> colours;
        if (pixels.image != nullptr)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    colours.insert(pixels.At(x, y));
        return colours.size();
    }

private:
    void Step(const std::function<void()>& event)
    {
        event();
        XSync(mDisplay, False);
        mEffect.Dispatch(effEditIdle);
    }

    const RawEffect& mEffect;
    Display* mDisplay;
    Window mWindow;
    bool mOpen = false;
};

// The indexes of the host's calls of one kind ("automate", "begin", "end") among the edits told.
std::set<int> IndexesTold(const std::vector<std::string>& edits, const std::string& kind)
{
    std::set<int> indexes;
    for (const std::string& edit : edits)
        if (edit.starts_with(kind + " "))
            indexes.insert(std::stoi(edit.substr(kind.size() + 1)));
    return indexes;
}

} // namespace

// A factory sound picked on the Browser page (a click on its row, which the instrument's preset
// manager loads): the host is told each value the load changed as an edit of its own, begin edit,
// the value and end edit at its index, and nothing of a value the load left as it was.
TEST(Vst2Editor, AFactorySoundPickedOnTheBrowserPageReachesTheHostAsAnEditOfEachValueItChanged)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    const std::optional<juce::Rectangle<int>> tab = PlacedInDescription("Tab_Browser");
    const std::optional<juce::Rectangle<int>> list = PlacedInDescription("PRL Body");
    ASSERT_TRUE(tab && list);
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    EditorOnScreen editor(effect, display);
    ASSERT_TRUE(editor.Open());
    editor.ClickAt(tab->getCentre());
    // Rows are 24 pixels high; a row shows its name's text in its first column once the browser
    // has filled its index of the factory bank.
    const auto row = [&](int n) { return juce::Rectangle<int>(list->getX() + 10, list->getY() + 24 * n + 4, 300, 16); };
    ASSERT_TRUE(IdleUntil(effect, display, [&] { return editor.ColoursIn(row(1)) > 3; }))
        << "the Browser page never listed the factory bank";
    // The values the host holds as the musician picks the sound (a host reads them all when the
    // instance joins its project).
    const std::vector<float> before = effect.Values();
    {
        std::lock_guard lock(host.mutex);
        host.calls.clear();
        host.automated.clear();
        host.displayUpdates = 0;
    }
    // The second row: the first may be the sound the instance opened with.
    editor.ClickAt({list->getX() + 100, row(1).getCentreY()});
    // The preset loads on the loader's thread; once its values are in, the host is asked to read
    // them again, after what it is told of them.
    const auto changedIndexes = [&] {
        std::set<int> changed;
        const std::vector<float> now = effect.Values();
        for (std::size_t i = 0; i < now.size(); ++i)
            // Closer than a host's text of the value is no change the host could hold.
            if (std::abs(now[i] - before[i]) > 1e-5f)
                changed.insert(static_cast<int>(i));
        return changed;
    };
    ASSERT_TRUE(IdleUntil(effect, display, [&] {
        std::lock_guard lock(host.mutex);
        return host.displayUpdates > 0 && !host.automated.empty();
    })) << "the host was told nothing of the load";
    // All the load changed is told, each value inside a gesture of its own index.
    EXPECT_TRUE(IdleUntil(effect, display, [&] { return IndexesTold(EditsTold(host), "automate") == changedIndexes(); }));
    const std::vector<std::string> edits = EditsTold(host);
    const std::vector<float> after = effect.Values();
    const std::set<int> changed = changedIndexes();
    EXPECT_GT(changed.size(), 3u) << "the sound picked differs from the opening one";
    EXPECT_EQ(IndexesTold(edits, "automate"), changed);
    for (std::size_t at = 0; at < edits.size(); ++at)
    {
        const std::string_view kind = "automate ";
        if (!edits[at].starts_with(kind))
            continue;
        const std::string told = edits[at].substr(kind.size());
        const std::string index = told.substr(0, told.find(' '));
        SCOPED_TRACE(edits[at]);
        ASSERT_TRUE(at > 0 && at + 1 < edits.size());
        EXPECT_EQ(edits[at - 1], "begin " + index);
        EXPECT_EQ(edits[at + 1], "end " + index);
    }
    std::lock_guard lock(host.mutex);
    for (const auto& [index, value] : host.automated)
        EXPECT_FLOAT_EQ(value, after[static_cast<std::size_t>(index)]) << "index " << index;
}

// The musician drags Filter 1 Resonance's knob, a destination the "Timbre" macro drives: the host is
// told an edit of the resonance, its values inside the resonance's own gesture (the host's undo step
// names the knob it undoes), and nothing of the macro, whose value did not move.
TEST(Vst2Editor, ADragOfAKnobTheMacrosDriveReachesTheHostAsAnEditOfThatKnob)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    const std::optional<juce::Rectangle<int>> tab = PlacedInDescription("Tab_Patch");
    const std::optional<juce::Rectangle<int>> knob = PlacedInDescription("Ctl_RES_FILTRE1");
    ASSERT_TRUE(tab && knob);
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    const int resonance = effect.IndexOf("RES_FILTRE1");
    // The second macro, under the name it opens with.
    const int timbre = effect.IndexOfTitle("Timbre");
    EditorOnScreen editor(effect, display);
    ASSERT_TRUE(editor.Open());
    editor.ClickAt(tab->getCentre());
    const std::vector<float> before = effect.Values();
    {
        std::lock_guard lock(host.mutex);
        host.calls.clear();
    }
    const std::string r = std::to_string(resonance);
    const auto ended = [&] {
        const std::vector<std::string> edits = EditsTold(host);
        return std::find(edits.begin(), edits.end(), "end " + r) != edits.end();
    };
    editor.DragAcross(knob->getCentre(), knob->getCentre() - juce::Point<int>(0, 60));
    ASSERT_TRUE(IdleUntil(effect, display, ended)) << "no edit of the knob reached the host";
    const std::vector<std::string> edits = EditsTold(host);
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.front(), "begin " + r);
    EXPECT_EQ(edits.back(), "end " + r);
    EXPECT_EQ(IndexesTold(edits, "automate"), std::set<int>{resonance}) << ::testing::PrintToString(edits);
    EXPECT_EQ(IndexesTold(edits, "begin"), std::set<int>{resonance});
    const std::vector<float> turned = effect.Values();
    EXPECT_GT(turned[static_cast<std::size_t>(resonance)], before[static_cast<std::size_t>(resonance)]);
    {
        std::lock_guard lock(host.mutex);
        EXPECT_FLOAT_EQ(host.automated.at(resonance), turned[static_cast<std::size_t>(resonance)]);
    }
    EXPECT_EQ(turned[static_cast<std::size_t>(timbre)], before[static_cast<std::size_t>(timbre)]);
}

namespace {

// A chunk's component part.
std::string ChunkComponentText(const std::vector<char>& chunk)
{
    // Two lengths of 8 bytes, then the component part.
    constexpr std::size_t kHeader = 16;
    if (chunk.size() < kHeader)
        return {};
    const std::size_t componentSize = std::min<std::size_t>(ReadLength(chunk, 0), chunk.size() - kHeader);
    return std::string(chunk.data() + kHeader, componentSize);
}

// The assignments of the MIDI configuration a chunk's component part holds.
std::vector<std::string> ChunkAssignments(const std::vector<char>& chunk)
{
    return HostStateText::MidiAssignments(ChunkComponentText(chunk));
}

} // namespace

// A VST2 host hands the effect its controllers as MIDI events, which reach the instrument's
// processor alone (Ardour's way): learn on, a click on Filter 2 Cutoff and controller 20 moved on
// channel 1 while the host plays learn the controller for the control, and the chunk the host saves
// holds the assignment.
TEST(Vst2Editor, AControllerTheHostSendsAsMidiIsLearnedForTheClickedControl)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    const std::unique_ptr<Display, int (*)(Display*)> closeDisplay(display, XCloseDisplay);
    const std::optional<juce::Rectangle<int>> tab = PlacedInDescription("Tab_Patch");
    const std::optional<juce::Rectangle<int>> learn = PlacedInDescription("MidiLearnSwitch");
    const std::optional<juce::Rectangle<int>> knob = PlacedInDescription("Ctl_FREQ_FILTRE2");
    ASSERT_TRUE(tab && learn && knob);
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    // A host parameter's id is its index on both faces.
    const std::string assignment =
        "controller=\"20\" paramid=\"" + std::to_string(effect.IndexOf("FREQ_FILTRE2")) + "\" channel=\"0\"";
    const auto learned = [&] {
        const std::vector<std::string> assignments = ChunkAssignments(effect.Chunk());
        return std::find(assignments.begin(), assignments.end(), assignment) != assignments.end();
    };
    ASSERT_FALSE(learned());
    ASSERT_FALSE(ChunkAssignments(effect.Chunk()).empty()) << "the chunk holds no MIDI configuration";

    constexpr int kFrames = 256;
    effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.Dispatch(effSetBlockSize, 0, kFrames);
    effect.Dispatch(effMainsChanged, 0, 1);
    EditorOnScreen editor(effect, display);
    ASSERT_TRUE(editor.Open());
    editor.ClickAt(tab->getCentre());
    editor.ClickAt(learn->getCentre());
    editor.ClickAt(knob->getCentre());
    // The host's audio thread: controller 20 rising with every block, as a hand turns a knob.
    std::atomic<bool> playing{true};
    std::thread audio([&] {
        std::vector<std::vector<float>> channels(4, std::vector<float>(kFrames));
        std::vector<float*> inputs{channels[0].data(), channels[1].data()};
        std::vector<float*> outputs{channels[2].data(), channels[3].data()};
        OneMidiEvent midi;
        for (int block = 0; playing.load(); ++block)
        {
            midi.Set(0xB0, 20, block % 128);
            effect.Dispatch(effProcessEvents, 0, 0, midi.Events());
            effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), kFrames);
        }
    });
    const bool learnedWhilePlaying = IdleUntil(effect, display, learned);
    playing.store(false);
    audio.join();
    EXPECT_TRUE(learnedWhilePlaying) << "controller 20 was not learned for Filter 2 Cutoff: "
                                     << ::testing::PrintToString(ChunkAssignments(effect.Chunk()));
    effect.Dispatch(effMainsChanged, 0, 0);
}

namespace {

// The user's MIDI configuration, written where the instances made after it read theirs; the one
// before it comes back at the end.
class UserMidiConfiguration
{
public:
    explicit UserMidiConfiguration(const std::string& text)
    {
        // An instance makes its folder under the user's configuration folder.
        {
            ScriptedHost host;
            const RawEffect first(host);
        }
        for (const auto& folder : std::filesystem::directory_iterator(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Norvane"))
        {
            const std::filesystem::path file = folder.path() / "plugin.prefmidi.xml";
            std::ifstream before(file);
            mBefore.emplace_back(file, std::string(std::istreambuf_iterator<char>(before), {}));
            std::ofstream(file, std::ios::trunc) << text;
        }
    }
    ~UserMidiConfiguration()
    {
        for (const auto& [file, text] : mBefore)
            std::ofstream(file, std::ios::trunc) << text;
    }
    UserMidiConfiguration(const UserMidiConfiguration&) = delete;
    UserMidiConfiguration& operator=(const UserMidiConfiguration&) = delete;

private:
    std::vector<std::pair<std::filesystem::path, std::string>> mBefore;
};

} // namespace

// A VST2 host hands the effect its controllers as MIDI events, which reach the processor alone: what
// the assignment makes of a controller's move still reaches the parameter where the host reads it,
// is told to the host once per move (each call an edit of its project), and the chunk it saves holds
// it. An absolute controller sets the value it sends; a relative one steps from where the value
// stands, each step once.
TEST(Vst2Entry, AControllerTheHostSendsAsMidiMovesItsParameterTheHostsValueAndTheChunk)
{
    struct Case
    {
        const char* name;
        int controller;
        bool relative;
        float start;
        std::vector<int> moves;
        float expected;
    };
    const std::vector<Case> cases = {
        {"FREQ_FILTRE2", 20, false, 0.7f, {0}, 0.0f},
        // One step up of an encoder centred on 64, three times.
        {"RES_FILTRE2", 21, true, 0.5f, {65, 65, 65}, 0.5f + 3.0f / 127.0f},
    };
    std::string assignments;
    {
        ScriptedHost host;
        const RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        // A host parameter's id is its index on both faces.
        for (const Case& c : cases)
            assignments += "\t\t<assignment controller=\"" + std::to_string(c.controller) + "\" paramid=\"" +
                           std::to_string(effect.IndexOf(c.name)) + "\" channel=\"0\"" +
                           (c.relative ? " isrelative=\"1\"" : "") + "/>\n";
    }
    const UserMidiConfiguration configuration(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
        "\t<midiconfig name=\"Knobs\" factory=\"0\">\n" + assignments + "\t</midiconfig>\n"
        "\t<defaultconfigcontrollers midicontrollername=\"Generic MIDI Controller\" config=\"Knobs\"/>\n"
        "</rootnode>\n");

    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    constexpr int kFrames = 256;
    effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.Dispatch(effSetBlockSize, 0, kFrames);
    effect.Dispatch(effMainsChanged, 0, 1);
    std::vector<std::vector<float>> channels(4, std::vector<float>(kFrames));
    std::vector<float*> inputs{channels[0].data(), channels[1].data()};
    std::vector<float*> outputs{channels[2].data(), channels[3].data()};
    OneMidiEvent midi;
    const auto block = [&](const std::optional<std::pair<int, int>>& controller) {
        if (controller)
        {
            midi.Set(0xB0, controller->first, controller->second);
            effect.Dispatch(effProcessEvents, 0, 0, midi.Events());
        }
        effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), kFrames);
    };
    const auto automations = [&](int index) {
        const std::string call = "automate " + std::to_string(index) + " ";
        return std::count_if(host.calls.begin(), host.calls.end(), [&](const std::string& c) { return c.starts_with(call); });
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int index = effect.IndexOf(c.name);
        effect->setParameter(effect.Get(), index, c.start);
        block(std::nullopt);
        float expected = c.start;
        for (std::size_t move = 0; move < c.moves.size(); ++move)
        {
            block(std::pair{c.controller, c.moves[move]});
            expected = c.relative ? c.start + float(move + 1) / 127.0f : float(c.moves[move]) / 127.0f;
            EXPECT_TRUE(host.WaitUntil([&] {
                return automations(index) == std::ptrdiff_t(move + 1) && std::abs(host.automated[index] - expected) < 1e-4f;
            })) << "the host was not told " << expected << ": " << ::testing::PrintToString(EditsTold(host));
        }
        EXPECT_NEAR(expected, c.expected, 1e-6f);
        EXPECT_NEAR(effect->getParameter(effect.Get(), index), c.expected, 1e-4f) << "the host reads another value";
        EXPECT_NEAR(HostStateText::ArchivedNumberAfter(ChunkComponentText(effect.Chunk()), c.name).value_or(-1.0),
                    c.expected, 1e-4)
            << "the chunk keeps another value";
        EXPECT_EQ(IndexesTold(EditsTold(host), "begin"), std::set<int>{}) << "a controller's move is no gesture";
    }
    effect.Dispatch(effMainsChanged, 0, 0);
}

TEST(Vst2Entry, TruncatedAndOversizedChunksAreRefusedAndTheStateIsKept)
{
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    effect->setParameter(effect.Get(), effect.IndexOf("VOLUME_VCA1"), 0.375f);
    const std::vector<char> good = effect.Chunk();
    ASSERT_GT(good.size(), 16u);
    const std::uint64_t n1 = ReadLength(good, 0);
    const std::vector<float> before = effect.Values();

    const auto withLengths = [&](std::uint64_t first, std::uint64_t second) {
        std::vector<char> bytes = good;
        WriteLength(bytes, 0, first);
        WriteLength(bytes, 8, second);
        return bytes;
    };
    const auto cut = [&](std::size_t size) { return std::vector<char>(good.begin(), good.begin() + std::ptrdiff_t(size)); };
    std::vector<char> padded = good;
    padded.resize(good.size() + 100, 'x');
    std::vector<char> garbage = good;
    std::fill(garbage.begin() + 16, garbage.end(), 'x');
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
        VstIntPtr size;
    };
    const std::vector<Case> cases = {
        {"no data", {}, 64},
        {"negative size", good, -1},
        {"shorter than its header", cut(15), 15},
        {"header only, parts claimed", cut(16), 16},
        {"cut inside the second part", cut(good.size() - 1), static_cast<VstIntPtr>(good.size() - 1)},
        {"first part longer than the chunk", withLengths(good.size(), 0), static_cast<VstIntPtr>(good.size())},
        {"lengths that overflow when added", withLengths(n1, ~std::uint64_t(0) - n1 + 17),
         static_cast<VstIntPtr>(good.size())},
        {"both lengths at the maximum", withLengths(~std::uint64_t(0), ~std::uint64_t(0)),
         static_cast<VstIntPtr>(good.size())},
        {"bytes beyond the parts", padded, static_cast<VstIntPtr>(padded.size())},
        {"well-formed lengths around content that is no state", garbage, static_cast<VstIntPtr>(garbage.size())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(effect.SetChunk(c.bytes, c.size), 0);
    }
    EXPECT_EQ(effect.Values(), before);
    EXPECT_EQ(effect.Chunk(), good);
}

// A state whose first part the instrument fails to take is refused to the host (it keeps the project
// it had rather than believe a state was restored) and the failure is written to the log.
TEST(Vst2Entry, AChunkWhoseComponentStateFailsIsRefusedAndLogged)
{
    const std::filesystem::path scratch = HostTestSupport::ScratchWithCopyOf(TARSEL_TEST_BUNDLE, "tarsel-vst2-state-fault");
    const std::filesystem::path bundle = scratch / "Tarsel3.vst3";
    const std::filesystem::path log = scratch / "log.txt";
    HostTestSupport::LogInReleaseTo(bundle, log);
    const std::string module = (bundle / "Contents/x86_64-linux/Tarsel3.so").string();
    {
        ScriptedHost host;
        RawEffect effect(host, module);
        ASSERT_NE(effect.Get(), nullptr);
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto* arm = reinterpret_cast<int (*)(const char*)>(dlsym(handle, "TarselTestFaultEntry"));
        ASSERT_NE(arm, nullptr);
        const std::vector<char> good = effect.Chunk();
        ASSERT_EQ(arm("IEditController::setComponentState"), 0);
        EXPECT_EQ(effect.SetChunk(good, static_cast<VstIntPtr>(good.size())), 0);
        arm(nullptr);
        EXPECT_EQ(effect.SetChunk(good, static_cast<VstIntPtr>(good.size())), 1) << "a state taken is still set";
        effect.Dispatch(effMainsChanged, 0, 0);
        EXPECT_NE(HostTestSupport::FileText(log).find("[VST2] the instrument refused the state chunk's first part"),
                  std::string::npos);
        dlclose(handle);
    }
    std::filesystem::remove_all(scratch);
}

TEST(Vst2Entry, ALiveHostSeesAnAutomationRoundOfParameterZeroBeforeEachDisplayUpdate)
{
    struct Case
    {
        const char* product;
        bool round;
    };
    std::vector<char> chunk;
    {
        ScriptedHost host;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        effect->setParameter(effect.Get(), 0, 0.25f);
        chunk = effect.Chunk();
    }
    for (const Case& c : {Case{"Live", true}, Case{"Some Live 11", true}, Case{"live", false}})
    {
        SCOPED_TRACE(c.product);
        ScriptedHost host;
        host.product = c.product;
        RawEffect effect(host);
        ASSERT_NE(effect.Get(), nullptr);
        ASSERT_EQ(effect.SetChunk(chunk, static_cast<VstIntPtr>(chunk.size())), 1);
        ASSERT_TRUE(host.WaitForDisplayUpdates(1));
        const std::vector<std::string> calls = host.Calls();
        const auto update = std::find(calls.begin(), calls.end(), "update");
        const std::vector<std::string> before(calls.begin(), update);
        if (c.round)
        {
            // Parameter 0 holds 0.25 now: 1 - v, then v.
            const std::vector<std::string> expected = {"begin 0", "automate 0 " + std::to_string(0.75f),
                                                       "automate 0 " + std::to_string(0.25f), "end 0"};
            ASSERT_GE(before.size(), expected.size());
            EXPECT_EQ(std::vector<std::string>(before.end() - 4, before.end()), expected);
        }
        else
            EXPECT_EQ(std::count(before.begin(), before.end(), "begin 0"), 0);
    }
}

namespace {

// Plays the patch and one note starting at `noteAt` in host blocks of `hostBlock` frames, with the
// effect set up for blocks of `setUpBlock` frames and, when given, the host's output speaker
// arrangement of that many channels; both output pins.
std::array<std::vector<float>, 2> PlayRawPins(int setUpBlock, int hostBlock, int noteAt, int outputChannels = 0)
{
    ScriptedHost host;
    RawEffect effect(host);
    if (effect.Get() == nullptr)
        return {};
    effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.Dispatch(effSetBlockSize, 0, setUpBlock);
    if (outputChannels > 0)
    {
        VstSpeakerArrangement input{};
        input.numChannels = 2;
        VstSpeakerArrangement output{};
        output.numChannels = outputChannels;
        EXPECT_EQ(effect.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 1);
    }
    effect.Dispatch(effMainsChanged, 0, 1);
    for (const auto& [name, value] : kPatch)
        effect->setParameter(effect.Get(), effect.IndexOf(name), value);
    std::vector<std::vector<float>> channels(4, std::vector<float>(static_cast<std::size_t>(hostBlock)));
    std::vector<float*> inputs{channels[0].data(), channels[1].data()};
    std::vector<float*> outputs{channels[2].data(), channels[3].data()};
    OneMidiEvent midi;
    VstMidiEvent& note = midi.note;
    VstEvents* events = midi.Events();
    midi.Set(0x90, 57, 100);
    std::array<std::vector<float>, 2> pins;
    const int total = 48 * 256;
    for (int start = 0; start < total; start += hostBlock)
    {
        if (noteAt >= start && noteAt < start + hostBlock)
        {
            note.deltaFrames = noteAt - start;
            effect.Dispatch(effProcessEvents, 0, 0, events);
        }
        for (float* pin : outputs)
            std::fill_n(pin, hostBlock, 0.5f);
        effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), hostBlock);
        for (std::size_t p = 0; p < pins.size(); ++p)
            pins[p].insert(pins[p].end(), outputs[p], outputs[p] + hostBlock);
    }
    effect.Dispatch(effMainsChanged, 0, 0);
    return pins;
}

// The left channel of PlayRawPins.
std::vector<float> PlayRaw(int setUpBlock, int hostBlock, int noteAt)
{
    return PlayRawPins(setUpBlock, hostBlock, noteAt)[0];
}

} // namespace

TEST(Vst2Entry, AHostBlockLongerThanTheSetUpPlaysInSlicesWithEventsInTheirPlace)
{
    // The note starts inside the third 64-frame slice of the first host block.
    const std::vector<float> reference = PlayRaw(256, 256, 200);
    const std::vector<float> inSlices = PlayRaw(64, 256, 200);
    ASSERT_EQ(inSlices.size(), reference.size());
    double energy = 0.0;
    for (const float v : reference)
        energy += double(v) * v;
    ASSERT_GT(energy, 1.0);
    EXPECT_LT(RelativeErrorEnergy(reference, inSlices), 1e-6);
    // The same note 64 frames early is a different sound: the measure above would see a misplaced event.
    EXPECT_GT(RelativeErrorEnergy(reference, PlayRaw(256, 256, 136)), 1e-4);
}

TEST(Vst2Entry, AMonoSpeakerArrangementIsAcceptedAndItsPinCarriesTheStereoMixedDown)
{
    const std::array<std::vector<float>, 2> stereo = PlayRawPins(256, 256, 200, 2);
    const std::array<std::vector<float>, 2> mono = PlayRawPins(256, 256, 200, 1);
    ASSERT_EQ(mono[0].size(), stereo[0].size());
    std::vector<float> mixed;
    for (std::size_t i = 0; i < stereo[0].size(); ++i)
        mixed.push_back(0.5f * (stereo[0][i] + stereo[1][i]));
    EXPECT_GT(*std::max_element(mixed.begin(), mixed.end()), 0.05f);
    EXPECT_LT(RelativeErrorEnergy(mixed, mono[0]), 1e-6);
    // The pin past the arrangement is silent, not what the host left in it.
    EXPECT_EQ(*std::max_element(mono[1].begin(), mono[1].end()), 0.0f);

    // Wider than the engine renders: refused.
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    VstSpeakerArrangement input{};
    input.numChannels = 2;
    VstSpeakerArrangement output{};
    output.numChannels = 6;
    EXPECT_EQ(effect.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 0);
}

TEST(Vst2Entry, TheAccumulatingCallAddsToWhatTheHostHasAndStopsWhenSuspended)
{
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.Dispatch(effSetBlockSize, 0, 128);
    std::vector<std::vector<float>> channels(4, std::vector<float>(128, 0.5f));
    std::vector<float*> inputs{channels[0].data(), channels[1].data()};
    std::vector<float*> outputs{channels[2].data(), channels[3].data()};
    // Suspended: the replacing call leaves silence.
    effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), 128);
    EXPECT_EQ(channels[2], std::vector<float>(128, 0.0f));
    // Running, without a note: the accumulating call adds silence to what is there.
    effect.Dispatch(effMainsChanged, 0, 1);
    std::fill(channels[2].begin(), channels[2].end(), 0.5f);
    effect->process(effect.Get(), inputs.data(), outputs.data(), 128);
    EXPECT_EQ(channels[2], std::vector<float>(128, 0.5f));
    effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), 128);
    EXPECT_EQ(channels[2], std::vector<float>(128, 0.0f));
    effect.Dispatch(effMainsChanged, 0, 0);
}

namespace {

// The instrument as JUCE's hosts load it: the VST2 face and the VST3 face of the same bundle.
class BothFaces : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> Load(juce::AudioPluginFormat& format, const std::string& file)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, file);
        if (found.size() != 1)
        {
            ADD_FAILURE() << "found " << found.size() << " in " << file;
            return nullptr;
        }
        juce::String error;
        auto instance = format.createInstanceFromDescription(*found[0], 48000.0, kBlock, error);
        if (instance == nullptr)
            ADD_FAILURE() << error;
        return instance;
    }

    // A parameter by its code name, under the title the host shows (the VST2 interface's part of it).
    static juce::AudioProcessorParameter* Find(juce::AudioPluginInstance& instance, const juce::String& name)
    {
        const juce::String title =
            juce::String(HostParameterNames::HostTitleOf(kBundle, name.toStdString())).substring(0, kParamNameLength);
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
            if (parameter->getName(128).substring(0, kParamNameLength) == title)
                return parameter;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    // With `controllers`, the factory layout's controllers move while the note sounds (CC 7, 71,
    // 74, then a pitch bend).
    static std::vector<float> Play(juce::AudioPluginInstance& instance, bool controllers = false)
    {
        instance.prepareToPlay(48000.0, kBlock);
        for (const auto& [name, value] : kPatch)
            Find(instance, name)->setValue(value);
        juce::AudioBuffer<float> buffer(2, kBlock);
        std::vector<float> left;
        for (int i = 0; i < 60; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 10)
                midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 17);
            if (i == 40)
                midi.addEvent(juce::MidiMessage::noteOff(1, 57), 100);
            if (controllers && i == 20)
            {
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 30), 3);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 71, 100), 50);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 20), 120);
            }
            if (controllers && i == 25)
                midi.addEvent(juce::MidiMessage::pitchWheel(1, 12000), 7);
            buffer.clear();
            instance.processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        instance.releaseResources();
        return left;
    }

    // The edit controller of a VST3 instance (the plug-in is one object: its component is its
    // controller), released with the pointer.
    using ControllerPointer =
        std::unique_ptr<Steinberg::Vst::IEditController, void (*)(Steinberg::Vst::IEditController*)>;
    static ControllerPointer ControllerOf(juce::AudioPluginInstance& instance)
    {
        struct ComponentOf final : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& client) override { mComponent = client.getIComponentPtr(); }
            Steinberg::FUnknown* mComponent = nullptr;
        } visitor;
        instance.getExtensions(visitor);
        Steinberg::Vst::IEditController* controller = nullptr;
        if (visitor.mComponent != nullptr)
            visitor.mComponent->queryInterface(Steinberg::Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
        return ControllerPointer(controller, [](Steinberg::Vst::IEditController* c) {
            if (c != nullptr)
                c->release();
        });
    }
    static std::string Text(const Steinberg::Vst::String128 text)
    {
        return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)))
            .toStdString();
    }

    static constexpr int kBlock = 256;
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::VSTPluginFormat mVst2;
    juce::VST3PluginFormat mVst3;
};

} // namespace

TEST_F(BothFaces, AVst2HostScansTheModuleAndSeesTheSameInstrumentAndParameters)
{
    juce::OwnedArray<juce::PluginDescription> found;
    mVst2.findAllTypesForFile(found, kModule);
    ASSERT_EQ(found.size(), 1);
    const juce::PluginDescription& description = *found[0];
    EXPECT_EQ(description.pluginFormatName, "VST");
    EXPECT_EQ(description.name, PI::kName);
    EXPECT_EQ(description.manufacturerName, PI::kVendor);
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.uniqueId, FourChars("TRS3"));
    EXPECT_EQ(description.numOutputChannels, 2);
    // The same release through both entries: the VST2 integer has no room for the build number.
    juce::OwnedArray<juce::PluginDescription> found3;
    mVst3.findAllTypesForFile(found3, kBundle);
    ASSERT_EQ(found3.size(), 1);
    EXPECT_EQ(found3[0]->version, PI::kVersion);
    const auto release = [](const juce::String& version) {
        juce::StringArray parts = juce::StringArray::fromTokens(version, ".", "");
        parts.removeRange(3, parts.size());
        return parts.joinIntoString(".").toStdString();
    };
    EXPECT_EQ(release(description.version), release(found3[0]->version)) << description.version;

    auto vst2 = Load(mVst2, kModule);
    auto vst3 = Load(mVst3, kBundle);
    ASSERT_TRUE(vst2 && vst3);
    EXPECT_TRUE(vst2->acceptsMidi());
    // The same parameters with the same values, but for the 2080 that stand for MIDI controllers on
    // the VST3 face (a VST2 host sends those as MIDI events); the VST3 host orders them by unit, the
    // VST2 host by index. Names are compared in their first 31 characters, all a VST2 host of the
    // interface's sizes reads.
    const auto listing = [](juce::AudioPluginInstance& instance, int& controllers) {
        std::vector<std::pair<std::string, float>> entries;
        controllers = 0;
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        {
            const juce::String name = parameter->getName(128);
            if (name.startsWith("MIDI CC helper "))
                ++controllers;
            else
                entries.emplace_back(name.substring(0, 31).toStdString(), parameter->getValue());
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    int controllers2 = 0;
    int controllers3 = 0;
    EXPECT_EQ(listing(*vst2, controllers2), listing(*vst3, controllers3));
    EXPECT_EQ(controllers2, 0);
    EXPECT_EQ(controllers3, 2080);

    // A VST2 host keeps values by index: every parameter has the index it has on the VST3 face.
    const ControllerPointer controller = ControllerOf(*vst3);
    ASSERT_NE(controller, nullptr);
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    ASSERT_EQ(effect->numParams, controller->getParameterCount() - controllers3);
    std::string moved;
    for (int i = 0; i < effect->numParams; ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), Steinberg::kResultOk);
        // A name longer than the host's 31 characters shows in a short form of its own.
        const std::string title = Text(info.title);
        std::array<char, 64> name{};
        effect.Dispatch(effGetParamName, i, 0, name.data());
        if (title.size() <= std::size_t(kParamNameLength) ? title != name.data() : title.starts_with(name.data()))
            moved += " " + std::to_string(i) + ": " + title + " / " + name.data();
    }
    EXPECT_EQ(moved, "");
}

// Through either face, the host lists the musician's parameters (the description's own, which a
// host may automate) first, in the description's order, and after them only the instrument's own
// ones (program changes, MPE receivers, hardware and display controls), none of which a host may
// automate: a host's automation menu starts with the sound, and cannot offer the others.
TEST_F(BothFaces, EachFaceListsTheAutomatableParametersFirstAndTheInstrumentsOwnAfterThemNoneAutomatable)
{
    for (const auto& [face, file] : {std::pair<juce::AudioPluginFormat*, std::string>{&mVst3, kBundle}, {&mVst2, kModule}})
    {
        SCOPED_TRACE(face->getName().toStdString());
        auto instance = Load(*face, file);
        ASSERT_NE(instance, nullptr);
        const juce::Array<juce::AudioProcessorParameter*>& parameters = instance->getParameters();
        const auto firstInternal = std::find_if(parameters.begin(), parameters.end(),
                                                [](juce::AudioProcessorParameter* p) { return !p->isAutomatable(); });
        ASSERT_NE(firstInternal, parameters.end());
        EXPECT_GT(firstInternal - parameters.begin(), 800) << "the musician's parameters";
        std::set<std::string> after;
        for (auto it = firstInternal; it != parameters.end(); ++it)
        {
            EXPECT_FALSE((*it)->isAutomatable()) << (*it)->getName(64);
            after.insert((*it)->getName(kParamNameLength).toStdString());
        }
        for (const char* internal : {"VST_ProgramChange_0", "MPE_PitchBend_0", "HardwareDisplayControl1",
                                     "Display Sequencer Clock LED", "Editor Last Host Parameter"})
            EXPECT_TRUE(after.contains(internal)) << internal;
        for (const char* musicians : {"Master Volume", "LFO 1 Rate", "Osc 1 Range", "Filter 1 Cutoff"})
            EXPECT_FALSE(after.contains(musicians)) << musicians;
    }
}

// The instrument's own state inside the SDK's preset container a VST3 host saves: the entries of
// its chunk list ("Comp" the component's, "Cont" the controller's) by their four-character ids.
std::map<std::string, juce::MemoryBlock> PresetContainerEntries(const juce::MemoryBlock& container)
{
    const auto* bytes = static_cast<const char*>(container.getData());
    const auto read64 = [&](std::size_t at) {
        std::int64_t value = 0;
        std::memcpy(&value, bytes + at, sizeof value);
        return value;
    };
    std::map<std::string, juce::MemoryBlock> entries;
    if (container.getSize() < 48 || std::string_view(bytes, 4) != "VST3")
        return entries;
    const auto list = static_cast<std::size_t>(read64(40));
    if (list + 8 > container.getSize() || std::string_view(bytes + list, 4) != "List")
        return entries;
    std::int32_t count = 0;
    std::memcpy(&count, bytes + list + 4, sizeof count);
    for (std::int32_t i = 0; i < count && list + 8 + 20 * std::size_t(i + 1) <= container.getSize(); ++i)
    {
        const std::size_t entry = list + 8 + 20 * std::size_t(i);
        const auto offset = static_cast<std::size_t>(read64(entry + 4));
        const auto size = static_cast<std::size_t>(read64(entry + 12));
        if (offset + size <= container.getSize())
            entries[std::string(bytes + entry, 4)] = juce::MemoryBlock(bytes + offset, size);
    }
    return entries;
}

juce::MemoryBlock FromBase64(const juce::String& text)
{
    juce::MemoryOutputStream decoded;
    EXPECT_TRUE(juce::Base64::convertFromBase64(decoded, text.removeCharacters(" \t\r\n")));
    return decoded.getMemoryBlock();
}

// The instrument's plug-in element in a Qtractor session, or null.
const juce::XmlElement* TarselPluginOf(const juce::XmlElement& session)
{
    const juce::XmlElement* plugin = nullptr;
    for (const juce::XmlElement* track : session.getChildByName("tracks")->getChildWithTagNameIterator("track"))
        for (const juce::XmlElement* candidate : track->getChildByName("plugins")->getChildWithTagNameIterator("plugin"))
            if (candidate->getChildElementAllSubText("label", {}) == "Tarsel3")
                plugin = candidate;
    return plugin;
}

// The state chunk Qtractor kept of a VST2 plug-in, or nothing when it is missing or cut short.
std::optional<juce::MemoryBlock> QtractorChunkOf(const juce::XmlElement& plugin)
{
    const juce::XmlElement* chunk = plugin.getChildByName("configs")->getChildByAttribute("key", "chunk");
    if (chunk == nullptr)
        return std::nullopt;
    // Qtractor keeps the chunk compressed as Qt does: its length (4 bytes, big-endian), then a zlib stream.
    const juce::MemoryBlock compressed = FromBase64(chunk->getAllSubText());
    if (compressed.getSize() <= 4u)
        return std::nullopt;
    juce::GZIPDecompressorInputStream unpacked(
        new juce::MemoryInputStream(static_cast<const char*>(compressed.getData()) + 4, compressed.getSize() - 4, false),
        true, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock state;
    unpacked.readIntoMemoryBlock(state);
    if (state.getSize() != juce::ByteOrder::bigEndianInt(compressed.getData()))
        return std::nullopt;
    return state;
}

// A project saved before a change of the instrument opens with each value where the host kept it:
// Qtractor keeps a VST2 instance's values by index beside its chunk (and replays them, and its
// automation, by index), Ardour a VST3 instance's by parameter id beside its state. Both files are
// what those hosts saved of "Acid Line" (edited in Qtractor's editor) with an earlier build. Every
// value a host may automate is compared: after the state alone, the parameter at that index or id
// holds the value the host kept there, under the name it kept.
TEST_F(BothFaces, AProjectSavedBeforeOpensWithEachValueWhereTheHostKeptIt)
{
    const juce::File data(TARSEL_HOST_TEST_DATA);
    {
        SCOPED_TRACE("VST2 in Qtractor, by index");
        const std::unique_ptr<juce::XmlElement> session =
            juce::XmlDocument::parse(data.getChildFile("qtractor-acid-line-edited.qtr"));
        ASSERT_NE(session, nullptr);
        const juce::XmlElement* plugin = TarselPluginOf(*session);
        ASSERT_NE(plugin, nullptr);
        const std::optional<juce::MemoryBlock> chunk = QtractorChunkOf(*plugin);
        ASSERT_TRUE(chunk.has_value());
        const juce::MemoryBlock& state = *chunk;

        auto instance = Load(mVst2, kModule);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(juce::VSTPluginFormat::setChunkData(instance.get(), state.getData(), int(state.getSize()), false));
        juce::MemoryBlock settled;
        instance->getStateInformation(settled);
        const juce::Array<juce::AudioProcessorParameter*>& parameters = instance->getParameters();
        int compared = 0;
        for (const juce::XmlElement* param : plugin->getChildByName("params")->getChildWithTagNameIterator("param"))
        {
            const int index = param->getIntAttribute("index", -1);
            ASSERT_TRUE(index >= 0 && index < parameters.size()) << index;
            if (!parameters[index]->isAutomatable())
                continue;
            EXPECT_EQ(parameters[index]->getName(64), param->getStringAttribute("name")) << "index " << index;
            EXPECT_NEAR(parameters[index]->getValue(), param->getAllSubText().getFloatValue(), 1e-6)
                << param->getStringAttribute("name") << " at index " << index;
            ++compared;
        }
        EXPECT_GT(compared, 800);
    }
    {
        SCOPED_TRACE("VST3 in Ardour, by id");
        const std::unique_ptr<juce::XmlElement> kept =
            juce::XmlDocument::parse(data.getChildFile("ardour-acid-line-vst3.xml"));
        ASSERT_NE(kept, nullptr);
        std::map<std::string, juce::MemoryBlock> entries =
            PresetContainerEntries(FromBase64(kept->getChildElementAllSubText("chunk", {})));
        ASSERT_TRUE(entries.contains("Comp") && entries.contains("Cont"));
        juce::XmlElement wrapped("VST3PluginState");
        wrapped.createNewChildElement("IComponent")->addTextElement(entries["Comp"].toBase64Encoding());
        wrapped.createNewChildElement("IEditController")->addTextElement(entries["Cont"].toBase64Encoding());
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary(wrapped, state);

        auto instance = Load(mVst3, kBundle);
        ASSERT_NE(instance, nullptr);
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        juce::MemoryBlock settled;
        instance->getStateInformation(settled);
        std::map<juce::String, juce::AudioProcessorParameter*> byId;
        std::set<juce::String> macros;
        const juce::StringArray macroNames{"Brightness", "Timbre", "Time", "Movement"}; // the sound's names for them
        for (juce::AudioProcessorParameter* parameter : instance->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            {
                byId[hosted->getParameterID()] = parameter;
                if (macroNames.contains(parameter->getName(64)))
                    macros.insert(hosted->getParameterID());
            }
        ASSERT_EQ(macros.size(), 4u);
        int compared = 0;
        for (const juce::XmlElement* port : kept->getChildWithTagNameIterator("Port"))
        {
            const juce::String id = port->getStringAttribute("id");
            ASSERT_TRUE(byId.contains(id)) << "no parameter of id " << id;
            juce::AudioProcessorParameter* parameter = byId[id];
            // Ardour's copy of the macros in this file is the one it held before the sound was loaded
            // from the browser (0): the macros' positions are the sound's, and the state brings them.
            if (!parameter->isAutomatable() || macros.contains(id))
                continue;
            EXPECT_NEAR(parameter->getValue(), port->getDoubleAttribute("value"), 1e-6)
                << parameter->getName(64) << " of id " << id;
            ++compared;
        }
        EXPECT_GT(compared, 800);
    }
}

// A sound plays its notes at the level its state decides, whatever the instance's age: the
// oscillators' and filters' slow drift, and the phases finished voices start from, start again from
// the same state whenever the instrument falls silent, so a note after a silence owes nothing to what
// the instance played before, and the Qtractor takes compare a live instance minutes old with one
// reopened seconds ago on that ground. Acid Line as Qtractor saved it, its own Voice Detune kept: one
// voice whose oscillators run on between notes, so each note starts at a free phase and its level
// (0.25 s into it to its release) is its power over 24 plays at gaps of other lengths, in the
// instance's first three minutes and from eight minutes on.
TEST_F(BothFaces, ASoundPlaysItsNotesAlikeAtAnyAgeOfItsInstance)
{
    const std::unique_ptr<juce::XmlElement> session =
        juce::XmlDocument::parse(juce::File(TARSEL_HOST_TEST_DATA).getChildFile("qtractor-acid-line-edited.qtr"));
    ASSERT_NE(session, nullptr);
    const juce::XmlElement* plugin = TarselPluginOf(*session);
    ASSERT_NE(plugin, nullptr);
    const std::optional<juce::MemoryBlock> state = QtractorChunkOf(*plugin);
    ASSERT_TRUE(state.has_value());
    auto instance = Load(mVst2, kModule);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(juce::VSTPluginFormat::setChunkData(instance.get(), state->getData(), int(state->getSize()), false));
    const juce::AudioProcessorParameter* detune = Find(*instance, "DETUNE_VOIES");
    ASSERT_NE(detune, nullptr);
    ASSERT_GT(detune->getValue(), 0.0f) << "the sound drifts its voice";
    constexpr double kRate = 48000.0;
    instance->prepareToPlay(kRate, kBlock);

    // The check's clip: C3, G3 and C4 (start and length in seconds), in six seconds.
    struct Note
    {
        double start;
        double length;
        int number;
    };
    constexpr std::array<Note, 3> kClip{{{0.5, 1.0, 48}, {2.0, 1.0, 55}, {3.5, 0.5, 60}}};
    const auto frames = [](double seconds) { return static_cast<int>(seconds * kRate); };
    juce::AudioBuffer<float> buffer(2, kBlock);
    const auto render = [&](int length, const std::vector<std::pair<int, juce::MidiMessage>>& events) {
        std::vector<float> left;
        for (int at = 0; at < length; at += kBlock)
        {
            juce::MidiBuffer midi;
            for (const auto& [frame, message] : events)
                if (frame >= at && frame < at + kBlock)
                    midi.addEvent(message, frame - at);
            buffer.clear();
            instance->processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return left;
    };
    // One play after a gap of the given length; each note's power from 0.25 s into it to its release.
    const auto play = [&](int gap) {
        render(gap, {});
        std::vector<std::pair<int, juce::MidiMessage>> events;
        for (const Note& note : kClip)
        {
            events.emplace_back(frames(note.start), juce::MidiMessage::noteOn(1, note.number, juce::uint8(100)));
            events.emplace_back(frames(note.start + note.length), juce::MidiMessage::noteOff(1, note.number));
        }
        const std::vector<float> left = render(frames(6.0), events);
        std::array<double, kClip.size()> powers{};
        for (std::size_t n = 0; n < kClip.size(); ++n)
        {
            const auto from = static_cast<std::size_t>(frames(kClip[n].start + 0.25));
            const auto to = static_cast<std::size_t>(frames(kClip[n].start + kClip[n].length));
            for (std::size_t i = from; i < to; ++i)
                powers[n] += double(left[i]) * left[i] / static_cast<double>(to - from);
        }
        return powers;
    };
    constexpr int kPlays = 24;
    const auto levels = [&](int first) {
        std::array<double, kClip.size()> sum{};
        for (int p = first; p < first + kPlays; ++p)
        {
            const std::array<double, kClip.size()> powers = play(kBlock * (150 + (37 * p) % 61));
            for (std::size_t n = 0; n < kClip.size(); ++n)
                sum[n] += powers[n] / kPlays;
        }
        std::array<double, kClip.size()> db{};
        for (std::size_t n = 0; n < kClip.size(); ++n)
            db[n] = 10.0 * std::log10(sum[n]);
        return db;
    };
    play(kBlock); // the voice glides from the clip's last note from here on
    const std::array<double, kClip.size()> young = levels(0);
    for (int p = kPlays; p < 3 * kPlays; ++p)
        play(kBlock * 150);
    const std::array<double, kClip.size()> old = levels(3 * kPlays);
    for (std::size_t n = 0; n < kClip.size(); ++n)
    {
        EXPECT_GT(young[n], -30.0) << "note " << kClip[n].number << " sounds";
        EXPECT_NEAR(old[n], young[n], 0.05) << "note " << kClip[n].number;
    }
    instance->releaseResources();
}

// The VST2 interface gives a value's text 7 characters and its unit a call of its own: the display
// call answers the number of the VST3 face's text, the label call its unit, for every parameter.
TEST_F(BothFaces, AVst2HostReadsTheValueAndItsUnitApartAsTheVst3FaceWritesThem)
{
    auto vst3 = Load(mVst3, kBundle);
    ASSERT_NE(vst3, nullptr);
    const ControllerPointer controller = ControllerOf(*vst3);
    ASSERT_NE(controller, nullptr);
    ScriptedHost host;
    RawEffect effect(host);
    ASSERT_NE(effect.Get(), nullptr);
    // Filter 1 Cutoff at a value whose text has five digits before its unit.
    effect->setParameter(effect.Get(), effect.IndexOf("FREQ_FILTRE1"), 0.9f);
    std::string differing;
    int withUnits = 0;
    for (int i = 0; i < effect->numParams; ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), Steinberg::kResultOk);
        Steinberg::Vst::String128 full{};
        ASSERT_EQ(controller->getParamStringByValue(info.id, effect->getParameter(effect.Get(), i), full), Steinberg::kResultOk);
        const std::string units = Text(info.units);
        std::string number = Text(full);
        if (!units.empty() && number.size() > units.size() + 1 && number.ends_with(" " + units))
        {
            number.resize(number.size() - units.size() - 1);
            ++withUnits;
        }
        std::array<char, 16> display{};
        std::array<char, 16> label{};
        effect.Dispatch(effGetParamDisplay, i, 0, display.data());
        effect.Dispatch(effGetParamLabel, i, 0, label.data());
        if (number.size() <= 7 && (display.data() != number || (units.size() <= 7 && label.data() != units)))
            differing += " [" + Text(info.title) + ": \"" + display.data() + "\" \"" + label.data() + "\" for \"" +
                         Text(full) + "\"]";
    }
    EXPECT_GT(withUnits, 100);
    EXPECT_EQ(differing, "");
    std::array<char, 16> cutoff{};
    effect.Dispatch(effGetParamDisplay, effect.IndexOf("FREQ_FILTRE1"), 0, cutoff.data());
    EXPECT_EQ(std::string(cutoff.data()).find_first_not_of("0123456789"), std::string::npos) << cutoff.data();
    EXPECT_GE(std::strlen(cutoff.data()), 5u) << cutoff.data();
}

// JUCE's VST2 hosting reads a value's text and a name into 256 bytes: it shows list items and the
// longest names whole, as the VST3 face writes them.
TEST_F(BothFaces, JucesVst2HostingShowsListItemsAndNamesWhole)
{
    auto vst2 = Load(mVst2, kModule);
    ASSERT_NE(vst2, nullptr);
    juce::AudioProcessorParameter* range = Find(*vst2, "RANGE_OSC1");
    juce::AudioProcessorParameter* formant = Find(*vst2, "FORMANT1_RM_AMOUNT");
    ASSERT_TRUE(range && formant);
    range->setValue(0.4f);
    EXPECT_EQ(range->getCurrentValueAsText().toStdString(), "1 octave below");
    EXPECT_EQ(formant->getName(128).toStdString(), "Formant Band 1 Resonance Mod Amount");
}

// The sequencer's triggers (start, stop, set a row, set a step) are host parameters a host
// automates, and no state holds them: after a state is set, whatever a host left them at, each
// reads its rest value, through either face.
TEST_F(BothFaces, AfterAStateIsSetTheSequencersTriggersReadTheirRestValue)
{
    std::vector<std::string> triggers{"ON_LFO_SEQUENCEUR", "OFF_LFO_SEQUENCEUR"};
    for (int k = 1; k <= 3; ++k)
        triggers.push_back("SET_LIGNE" + std::to_string(k) + "_SEQUENCEUR");
    for (int s = 1; s <= 8; ++s)
        triggers.push_back("SET_PAS" + std::to_string(s) + "_SEQUENCEUR");
    for (const bool vst2 : {true, false})
    {
        SCOPED_TRACE(vst2 ? "VST2" : "VST3");
        const auto load = [&] { return vst2 ? Load(mVst2, kModule) : Load(mVst3, kBundle); };
        const auto press = [&](juce::AudioPluginInstance& instance) {
            for (const std::string& name : triggers)
                if (juce::AudioProcessorParameter* trigger = Find(instance, name))
                    trigger->setValue(0.9f);
        };
        auto saving = load();
        auto restoring = load();
        ASSERT_TRUE(saving && restoring);
        // Pressed when the state was saved, and again before it is set.
        press(*saving);
        juce::MemoryBlock state;
        saving->getStateInformation(state);
        press(*restoring);
        restoring->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        // Saving waits until the plug-in has applied the state it was given.
        juce::MemoryBlock settled;
        restoring->getStateInformation(settled);
        // The plug-in's own values: the VST3 host refreshes the values it shows later, on its
        // message loop.
        const ControllerPointer controller = vst2 ? ControllerPointer(nullptr, nullptr) : ControllerOf(*restoring);
        for (const std::string& name : triggers)
        {
            auto* trigger = dynamic_cast<juce::HostedAudioProcessorParameter*>(Find(*restoring, name));
            ASSERT_NE(trigger, nullptr) << name;
            const double value =
                vst2 ? trigger->getValue()
                     : controller->getParamNormalized(
                           static_cast<Steinberg::Vst::ParamID>(trigger->getParameterID().getLargeIntValue()));
            EXPECT_EQ(value, trigger->getDefaultValue()) << name;
        }
    }
}

TEST_F(BothFaces, ANotePlayedThroughVst2SoundsAsThroughVst3WithTheControllersTheLayoutMaps)
{
    struct Renders
    {
        std::vector<float> plain;
        std::vector<float> controlled;
    };
    const auto render = [this](juce::AudioPluginFormat& format, const std::string& file) {
        Renders r;
        for (const bool controllers : {false, true})
        {
            auto instance = Load(format, file);
            if (instance == nullptr)
                return r;
            (controllers ? r.controlled : r.plain) = Play(*instance, controllers);
        }
        return r;
    };
    const Renders through3 = render(mVst3, kBundle);
    const Renders through2 = render(mVst2, kModule);
    ASSERT_FALSE(through3.plain.empty() || through2.plain.empty());
    double energy = 0.0;
    for (const float v : through3.plain)
        energy += double(v) * v;
    ASSERT_GT(energy, 1.0);
    EXPECT_LT(RelativeErrorEnergy(through3.plain, through2.plain), 1e-6);
    // The controllers change the sound, and they change it the same way through both entries.
    EXPECT_GT(RelativeErrorEnergy(through3.plain, through3.controlled), 1e-3);
    EXPECT_LT(RelativeErrorEnergy(through3.controlled, through2.controlled), 1e-6);
}

TEST_F(BothFaces, StateSavedByAVst2HostRestoresEveryParameterOfAFreshInstance)
{
    auto original = Load(mVst2, kModule);
    ASSERT_NE(original, nullptr);
    for (const auto& [name, value] : kPatch)
        Find(*original, name)->setValue(value);
    const auto values = [](juce::AudioPluginInstance& instance) {
        std::vector<float> all;
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
            all.push_back(parameter->getValue());
        return all;
    };
    const std::vector<float> saved = values(*original);
    juce::MemoryBlock state;
    original->getStateInformation(state);
    ASSERT_GT(state.getSize(), 16u);

    auto fresh = Load(mVst2, kModule);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(values(*fresh), saved);
    fresh->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Saving waits until the plug-in has applied the state it was given.
    juce::MemoryBlock settled;
    fresh->getStateInformation(settled);
    EXPECT_EQ(values(*fresh), saved);
}

TEST_F(BothFaces, AStateSetThroughVst2IsWhatTheHostReadsBackAtOnceRoundAfterRound)
{
    auto instance = Load(mVst2, kModule);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, kBlock);
    for (const auto& [name, value] : kPatch)
        Find(*instance, name)->setValue(value);
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    const juce::Array<juce::AudioProcessorParameter*>& parameters = instance->getParameters();
    std::vector<float> saved;
    for (juce::AudioProcessorParameter* parameter : parameters)
        saved.push_back(parameter->getValue());
    const auto moveEveryParameter = [&](int round) {
        for (int i = 0; i < parameters.size(); ++i)
        {
            const float value = saved[static_cast<std::size_t>(i)];
            const float move = 0.25f + 0.001f * static_cast<float>(round);
            parameters[i]->setValue(value < 0.5f ? value + move : value - move);
        }
    };

    // The parameters the state holds (not the triggers, read-outs and controller helpers): those a
    // restore brings back, found while nothing plays.
    moveEveryParameter(0);
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    juce::MemoryBlock settled;
    instance->getStateInformation(settled);
    std::vector<int> held;
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getValue() == saved[static_cast<std::size_t>(i)])
            held.push_back(i);
    ASSERT_GT(held.size(), 800u);
    // The twelve formant band parameters, which the engine writes back as it plays, are among them.
    for (const char* band : {"FORMANT1", "FORMANT2", "FORMANT3", "FORMANT4"})
        for (const char* field : {"_FREQ", "_GAIN", "_RES"})
        {
            const juce::String name = juce::String(band) + field;
            const juce::String title = HostParameterNames::HostTitleOf(kBundle, name.toStdString());
            const auto named = [&](int i) {
                return parameters[i]->getName(64).substring(0, kParamNameLength) == title.substring(0, kParamNameLength);
            };
            EXPECT_TRUE(std::any_of(held.begin(), held.end(), named)) << name;
        }

    // The host's audio thread plays all along: the engine takes each value the host sets, and writes
    // back the formant bands it derives from the vowel.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int i = 0; !stop.load(); ++i)
        {
            juce::MidiBuffer midi;
            if (i % 64 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 0);
            if (i % 64 == 32)
                midi.addEvent(juce::MidiMessage::noteOff(1, 57), 0);
            buffer.clear();
            instance->processBlock(buffer, midi);
            blocks.fetch_add(1);
        }
    });
    const auto waitForBlocks = [&](int count) {
        const int target = blocks.load() + count;
        const auto giveUp = std::chrono::steady_clock::now() + kEventBound;
        while (blocks.load() < target && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
    };
    waitForBlocks(8);

    // The host moves every parameter, lets the engine play with the moves for a block or two or not
    // at all, sets the saved state and reads the values at once.
    for (int round = 1; round <= 50; ++round)
    {
        moveEveryParameter(round);
        waitForBlocks(round % 3);
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        std::string differing;
        for (const int i : held)
            if (parameters[i]->getValue() != saved[static_cast<std::size_t>(i)])
                differing += " " + parameters[i]->getName(64).toStdString();
        EXPECT_EQ(differing, "") << "round " << round;
        if (!differing.empty())
            break;
    }
    stop.store(true);
    audio.join();
    instance->releaseResources();
}


// Whatever a call of the effect throws inside the module ends there: the host's call answers the
// refusal (0, or a silent block), the reason is logged (the audio thread's and the parameter calls'
// by the next idle or on/off call of the host's user-interface thread), and the effect goes on.
// Logging is on with LogInRelease 1. Each row makes one call throw through the test module's seam.
TEST(Vst2Entry, AnExceptionInsideAnyCallOfTheEffectEndsTheHostsCallWithItsRefusalAndTheEffectGoesOn)
{
    const std::filesystem::path scratch = HostTestSupport::ScratchWithCopyOf(TARSEL_TEST_BUNDLE, "tarsel-vst2-faults");
    const std::filesystem::path bundle = scratch / "Tarsel3.vst3";
    const std::filesystem::path log = scratch / "log.txt";
    HostTestSupport::LogInReleaseTo(bundle, log);
    const std::string module = (bundle / "Contents/x86_64-linux/Tarsel3.so").string();
    {
        ScriptedHost host;
        RawEffect effect(host, module);
        ASSERT_NE(effect.Get(), nullptr);
        // The effect's own mapping: its seam arms the entry named.
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto* arm = reinterpret_cast<int (*)(const char*)>(dlsym(handle, "TarselTestFaultEntry"));
        ASSERT_NE(arm, nullptr);
        auto* entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(handle, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);

        effect.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect.Dispatch(effSetBlockSize, 0, 128);
        effect.Dispatch(effMainsChanged, 0, 1);
        effect->setParameter(effect.Get(), 0, 0.75f);
        ASSERT_EQ(effect->getParameter(effect.Get(), 0), 0.75f);
        const VstIntPtr version = effect.Dispatch(effGetVendorVersion);
        ASSERT_NE(version, 0);
        std::vector<std::vector<float>> channels(4, std::vector<float>(128, 0.5f));
        std::vector<float*> inputs{channels[0].data(), channels[1].data()};
        std::vector<float*> outputs{channels[2].data(), channels[3].data()};

        struct Row
        {
            const char* entry;
            std::function<double()> call;
            double refusal;
        };
        const std::vector<Row> rows = {
            {"VSTPluginMain", [&] { return entry(&HostCallback) == nullptr ? 0.0 : 1.0; }, 0.0},
            {"AEffect::dispatcher", [&] { return double(effect.Dispatch(effGetVendorVersion)); }, 0.0},
            {"AEffect::getParameter", [&] { return double(effect->getParameter(effect.Get(), 0)); }, 0.0},
            {"AEffect::setParameter",
             [&] {
                 effect->setParameter(effect.Get(), 0, 0.25f);
                 return 0.0;
             },
             0.0},
            {"AEffect::processReplacing",
             [&] {
                 effect->processReplacing(effect.Get(), inputs.data(), outputs.data(), 128);
                 return double(std::max(*std::max_element(channels[2].begin(), channels[2].end()),
                                        *std::max_element(channels[3].begin(), channels[3].end())));
             },
             0.0},
            {"AEffect::process",
             [&] {
                 std::fill(channels[2].begin(), channels[2].end(), 0.5f);
                 effect->process(effect.Get(), inputs.data(), outputs.data(), 128);
                 // Nothing added to what the host had.
                 return double(*std::max_element(channels[2].begin(), channels[2].end()));
             },
             0.5},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.entry);
            double answer = -1.0;
            ASSERT_EQ(arm(row.entry), 0);
            EXPECT_NO_THROW(answer = row.call());
            arm(nullptr);
            EXPECT_EQ(answer, row.refusal);
        }
        // The host's next on/off call writes what its audio thread and its parameter calls caught.
        effect.Dispatch(effMainsChanged, 0, 0);
        const std::string logged = HostTestSupport::FileText(log);
        for (const std::string line :
             {"VSTPluginMain refused: test fault inside VSTPluginMain",
              "AEffect::dispatcher refused: test fault inside AEffect::dispatcher",
              "Error in the VST2 processing call : test fault inside AEffect::processReplacing",
              "Error in the VST2 processing call : test fault inside AEffect::process\n",
              "[VST2] 2 setParameter or getParameter calls failed and were refused"})
            EXPECT_NE(logged.find(line), std::string::npos) << line;

        // The refused calls changed nothing, and the effect goes on.
        EXPECT_EQ(effect->getParameter(effect.Get(), 0), 0.75f);
        EXPECT_EQ(effect.Dispatch(effGetVendorVersion), version);
        EXPECT_FALSE(effect.Chunk().empty());
        dlclose(handle);
    }
    std::filesystem::remove_all(scratch);
}
