// The channel to the standalone application on a site of its own, without the plug-in object: each
// case sets what the site answers, plays the application's part and reads what reached the site.

#include "MidiOut/ControllerDefinition.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamValue.h"
#include "Standalone/IStandaloneHost.h"
#include "Standalone/IStandaloneHostSite.h"
#include "Standalone/StandaloneHost.h"

#include "math/mapping/PotardMappingHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace StandaloneHostTesting {

using namespace Norvane::WrapperLib;
using Notifier = Norvane::JuceNorvaneLib::StandaloneHostNotifier;
using Heard = std::vector<std::pair<std::int32_t, std::string>>;

// The site hands out these ids itself, and the recorded writes are compared with them. The channel
// has to ask for them by reserved index, such as 19 for 5019.
constexpr ParamId kControllerId = 3007;
constexpr ParamId kTempoId = 5019;
constexpr ParamId kExternalSyncId = 5020;
// The reserved state parameters of the application's tempo and of its following an external clock.
constexpr std::int32_t kTempoIndex = 19;
constexpr std::int32_t kExternalSyncIndex = 20;

// The range may also run downwards: with from at 300 and to at 20, the lowest position stands for
// the fastest tempo.
Norvane::MappingTools::PotardMappingHolder TempoMapping(float from, float to)
{
    Norvane::MappingTools::PotardMappingHolder mapping;
    mapping.SetRange(from, to);
    return mapping;
}

// Plays the instrument's side. A test sets the public fields to choose the answers and reads back
// what the channel wrote. The channel is given the site by reference, so the tests declare the
// site first and can still change an answer after the channel is built.
class RecordingSite final : public IStandaloneHostSite
{
public:
    // Null when no configuration is set. A configuration with nothing but defaults is a different
    // answer and gives a pointer.
    const StandaloneMidiConfig* GetStandaloneMidiConfig() const override { return mConfig ? &*mConfig : nullptr; }
    std::span<const ControllerDefinition> GetControllers() const override { return mControllers; }
    std::pair<std::string, std::string> GetControllerDeviceNames() const override { return mDevices; }
    void KeepChosenInputDevice(std::string device) override { mKeptInputDevices.push_back(std::move(device)); }
    std::pair<std::int32_t, std::int32_t> GetSupportedSampleRatesHz() const override { return mRates; }
    std::optional<ParamId> GetReservedInternalId(std::int32_t index) const override
    {
        // The whole && expression is the condition: another index, or a missing parameter, gives
        // no id.
        return index == ReservedInternal::MidiController && mHasControllerParameter ? std::optional(kControllerId)
                                                                                      : std::nullopt;
    }
    std::optional<ParamId> GetReservedStateId(std::int32_t index) const override
    {
        if (index == kTempoIndex && mHasTempoParameter)
            return kTempoId;
        return index == kExternalSyncIndex ? std::optional(kExternalSyncId) : std::nullopt;
    }
    std::optional<std::vector<std::string>> GetItemTexts(ParamId id) const override
    {
        // Throws only from this question, so a test that wants handling to fail must send a
        // message that gets as far as the controller's items.
        if (mThrow)
            throw std::runtime_error("the parameters are gone");
        return id == kControllerId ? mControllerItems : std::nullopt;
    }
    const Norvane::MappingTools::PotardMappingHolder* GetMapping(ParamId id) const override
    {
        return id == kTempoId && mHasTempoMapping ? &mTempoMapping : nullptr;
    }
    std::optional<ParamValue> GetParamValue(ParamId id) const override
    {
        // A parameter without a stored value answers nothing, so a first write has no old value to
        // be compared with.
        const auto found = mValues.find(id);
        return found != mValues.end() ? std::optional(ParamValue(found->second)) : std::nullopt;
    }
    void WriteAsHost(ParamId id, const ParamValue& value) override
    {
        // The write also becomes the value the site reports, which is what lets the channel
        // recognise the same tempo when it comes again.
        mValues[id] = value.GetFloat();
        mWrites.emplace_back(id, value.GetFloat());
        // The controller's item read back from where its value falls among the items.
        if (id == kControllerId && mControllerItems && !mControllerItems->empty())
            mChosenControllers.push_back((*mControllerItems)[static_cast<std::size_t>(
                std::lround(value.GetFloat() * static_cast<float>(mControllerItems->size() - 1)))]);
    }

    std::optional<StandaloneMidiConfig> mConfig;
    std::vector<ControllerDefinition> mControllers;
    std::pair<std::string, std::string> mDevices;
    std::vector<std::string> mKeptInputDevices;
    std::pair<std::int32_t, std::int32_t> mRates{44100, 96000};
    bool mThrow = false;

    bool mHasControllerParameter = true;
    // Three items put "None" at 0, "Deck" at 0.5 and "Pad" at 1.
    std::optional<std::vector<std::string>> mControllerItems{{"None", "Deck", "Pad"}};
    bool mHasTempoParameter = true;
    bool mHasTempoMapping = true;
    // A tempo of 20 to 300 beats a minute, evenly.
    Norvane::MappingTools::PotardMappingHolder mTempoMapping = TempoMapping(20.0f, 300.0f);
    std::map<ParamId, float> mValues;

    // Keeps repeated writes in their order, whereas the map above holds just the latest value of a
    // parameter.
    std::vector<std::pair<ParamId, float>> mWrites;
    // The item a write points to, found by rounding value times (count - 1): with three items 0.5
    // gives 1, "Deck", and 1.0 gives 2, "Pad". A single item gives 0 for whatever value.
    std::vector<std::string> mChosenControllers;
};

// Keeps each message it hears with its payload written out.
class RecordingApplication final : public Norvane::JuceNorvaneLib::IStandaloneHost
{
public:
    // The payload is turned into text during the call, so nothing depends on how long the sender's
    // memory lives.
    void ReceiveMessage(std::int32_t id, const void* payload) override { mHeard.emplace_back(id, Written(id, payload)); }

    // What it heard but the rates, which every attachment ends with.
    Heard WithoutRates() const
    {
        Heard kept;
        for (const auto& message : mHeard)
            if (message.first != Notifier::kMinSampleRate && message.first != Notifier::kMaxSampleRate)
                kept.push_back(message);
        return kept;
    }

    Heard mHeard;

private:
    // The payload has no type of its own: the message id alone decides how the bytes are read. A
    // case here must match what the channel sends under that id.
    static std::string Written(std::int32_t id, const void* payload)
    {
        // Comes before the cases because each of them reads through the pointer.
        if (payload == nullptr)
            return "(none)";
        const auto* bytes = static_cast<const std::uint8_t*>(payload);
        switch (id)
        {
        case Notifier::kMidiInputPort:
        case Notifier::kMidiOutputPort:
        case Notifier::kExcludedMidiInput:
        case Notifier::kExcludedMidiOutput:
            return static_cast<const char*>(payload);
        case Notifier::kMidiOutputWanted:
        case Notifier::kGlobalInputMidiChannel:
            // to_string widens the byte to an int, so a channel of 5 is written as "5" and not as
            // a character.
            return std::to_string(bytes[0]);
        case Notifier::kOpenAllPorts:
            // The flag for the inputs comes first, then the one for the outputs: "1 0" opens every
            // input.
            return std::to_string(bytes[0]) + " " + std::to_string(bytes[1]);
        case Notifier::kIntMessage:
        case Notifier::kMinSampleRate:
        case Notifier::kMaxSampleRate:
        {
            std::int32_t value = 0;
            // Copied out, so the payload needs no particular alignment.
            std::memcpy(&value, payload, sizeof value);
            return std::to_string(value);
        }
        case Notifier::kValues:
        {
            // The payload carries its own count, and the numbers are joined by commas: 7 and 9
            // become "7,9".
            const auto& values = *static_cast<const Notifier::ValuesPayload*>(payload);
            std::string text;
            for (std::uint64_t i = 0; i < values.mCount; ++i)
                text += (i == 0 ? "" : ",") + std::to_string(values.mValues[i]);
            return text;
        }
        default:
            // An id without a case stays visible in the comparison and makes it fail.
            return "?";
        }
    }
};

TEST(StandaloneHost, AnAttachingApplicationHearsWhatWasKeptThenTheValuesAndTheRates)
{
    RecordingSite site;
    StandaloneHost channel(site);
    channel.SendGlobalInputMidiChannel(3);
    // The later channel replaces the earlier one, so the application hears 5 and never 3. The port
    // sent next is not kept at all while nobody is attached.
    channel.SendGlobalInputMidiChannel(5);
    channel.SendMidiInputPort("lost while nobody listens");
    const std::uint32_t values[] = {7, 9};
    channel.SendValues(2, values);

    RecordingApplication application;
    // Changed after the channel was built: the rates have to be asked for when the application
    // attaches.
    site.mRates = {22050, 192000};
    channel.OnStandaloneHostAttached(&application);
    EXPECT_EQ(channel.GetHost(), &application);
    EXPECT_EQ(application.mHeard, (Heard{{Notifier::kGlobalInputMidiChannel, "5"},
                                         {Notifier::kValues, "7,9"},
                                         {Notifier::kMinSampleRate, "22050"},
                                         {Notifier::kMaxSampleRate, "192000"}}));
    EXPECT_TRUE(channel.GetPendingValues().empty()) << "the values were handed over once";

    // Detached, nothing reaches the application; what must still reach one is kept for the next.
    channel.OnStandaloneHostAttached(nullptr);
    EXPECT_EQ(channel.GetHost(), nullptr);
    // Sent while nobody is attached, this has to wait for the next application.
    channel.SendIntMessage(12);
    RecordingApplication next;
    channel.OnStandaloneHostAttached(&next);
    // The channel number and the values went to the first application and are not repeated to the
    // second.
    EXPECT_EQ(next.WithoutRates(), (Heard{{Notifier::kIntMessage, "12"}}));
    // Still the four messages of its own attachment, so nothing was sent to it after it was
    // detached.
    EXPECT_EQ(application.mHeard.size(), 4u);
}

TEST(StandaloneHost, TheControllersFileSetsUpTheApplicationsPortsWhenItAttaches)
{
    // Starts from the defaults and applies one change, so each case states only what it sets.
    const auto config = [](auto&& change) {
        StandaloneMidiConfig made;
        change(made);
        return made;
    };
    // The base of the first three cases. The two "open" cases copy it whole and then switch on one
    // flag.
    const StandaloneMidiConfig listed = config([](StandaloneMidiConfig& c) {
        c.mExcludedMidiInputs = {"Loop In"};
        c.mExcludedMidiOutputs = {"Loop Out"};
        c.mEnableMidiOutput = true;
        c.mMidiInputs = {"In 1", "In 2"};
        c.mMidiOutputs = {"Out 1"};
    });
    struct Case
    {
        const char* mName;
        StandaloneMidiConfig mConfig;
        std::pair<std::string, std::string> mDevices;
        // The numbers in these lists are message ids: 5 and 6 are the excluded inputs and outputs,
        // 4 says that output is wanted, 8 opens all ports of a direction, 1 is an input and 2 an
        // output. Their order is checked too: exclusions first, then the output switch, then the
        // ports.
        Heard mExpected;
    };
    const std::vector<Case> cases = {
        {"listed ports",
         listed,
         {"Deck Out", "Deck In"},
         {{5, "Loop In"}, {6, "Loop Out"}, {4, "1"}, {1, "In 1"}, {1, "In 2"}, {2, "Out 1"}}},
        {"every input open", config([&](StandaloneMidiConfig& c) {
             // With every input open the listed inputs are not sent one by one, while "Out 1"
             // still is.
             c = listed;
             c.mOpenAllInputs = true;
         }),
         {"Deck Out", "Deck In"},
         {{5, "Loop In"}, {6, "Loop Out"}, {4, "1"}, {8, "1 0"}, {2, "Out 1"}}},
        {"every output open", config([&](StandaloneMidiConfig& c) {
             c = listed;
             c.mOpenAllOutputs = true;
         }),
         {"Deck Out", "Deck In"},
         {{5, "Loop In"}, {6, "Loop Out"}, {4, "1"}, {8, "0 1"}, {1, "In 1"}, {1, "In 2"}}},
        {"no inputs listed: the controller's devices", StandaloneMidiConfig{}, {"Deck Out", "Deck In"},
         {{1, "Deck Out"}, {1, "Deck In"}}},
        {"one device both ways", StandaloneMidiConfig{}, {"Deck", "Deck"}, {{1, "Deck"}}},
        {"a controller without output device", StandaloneMidiConfig{}, {"", "Deck In"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        RecordingSite site;
        site.mConfig = c.mConfig;
        // The first name of the pair is the controller's output device. When no inputs are listed
        // both names are opened as inputs, a shared name once; with the first one empty neither is
        // opened, though the second is given.
        site.mDevices = c.mDevices;
        StandaloneHost channel(site);
        RecordingApplication application;
        channel.OnStandaloneHostAttached(&application);
        EXPECT_EQ(application.WithoutRates(), c.mExpected);
        // Keeps back() off an empty list; the two rates alone make two messages.
        ASSERT_GE(application.mHeard.size(), 2u);
        EXPECT_EQ(application.mHeard.back().first, Notifier::kMaxSampleRate) << "the rates come last";
    }
}

TEST(StandaloneHost, TheApplicationsDevicesAndTempoReachTheInstrument)
{
    RecordingSite site;
    ControllerDefinition deck;
    deck.mName = "Deck";
    deck.mOutputNames = {"Deck MIDI"};
    ControllerDefinition pad;
    pad.mName = "Pad";
    // The empty name is there on purpose. This controller's names are matched as parts, and an
    // empty text is part of any name, so it must not count, or "Deck MIDI 2" would choose the pad.
    pad.mOutputNames = {"", "Pad"};
    pad.mSubstr = 1;
    site.mControllers = {deck, pad};
    StandaloneHost channel(site);

    // The controller whose outputs name the device opened; a part of the name only where the
    // controller's names are matched as parts.
    const std::vector<std::pair<const char*, std::vector<std::string>>> outputs = {
        {"Deck MIDI", {"Deck"}}, {"Pad Port 2", {"Pad"}}, {"Deck MIDI 2", {}}, {"", {}}, {nullptr, {}}};
    for (const auto& [device, chosen] : outputs)
    {
        SCOPED_TRACE(device != nullptr ? device : "(none)");
        // One site serves all these devices, so the choice made for the previous one has to be
        // removed first.
        site.mChosenControllers.clear();
        channel.OnStandaloneHostMessage(StandaloneHost::kOutputDeviceChosen, device);
        EXPECT_EQ(site.mChosenControllers, chosen);
    }

    // The input device is handed on to be kept; an empty one or none changes nothing, and a name is
    // read no further than its limit.
    channel.OnStandaloneHostMessage(StandaloneHost::kInputDeviceChosen, "Stage Keys In");
    channel.OnStandaloneHostMessage(StandaloneHost::kInputDeviceChosen, "");
    channel.OnStandaloneHostMessage(StandaloneHost::kInputDeviceChosen, nullptr);
    EXPECT_EQ(site.mKeptInputDevices, std::vector<std::string>{"Stage Keys In"});
    // The buffer holds no terminating zero, so the length limit alone can stop the read before the
    // buffer ends.
    const std::vector<char> unterminated(StandaloneHost::kMaxDeviceNameLength + 16, 'k');
    channel.OnStandaloneHostMessage(StandaloneHost::kInputDeviceChosen, unterminated.data());
    EXPECT_EQ(site.mKeptInputDevices,
              (std::vector<std::string>{"Stage Keys In", std::string(StandaloneHost::kMaxDeviceNameLength, 'k')}));

    // The tempo comes packed in 5 bytes or with the padding of a record; none is no tempo.
    std::uint8_t packed[5] = {};
    const float fast = 230.0f;
    // The float takes the first four bytes and the flag the fifth. The padded record below has its
    // flag at the same offset and differs only in the unused bytes after it.
    std::memcpy(packed, &fast, sizeof fast);
    packed[4] = 1;
    struct Padded
    {
        float mBeatsPerMinute;
        std::uint8_t mExternalSync;
    } const padded{90.0f, 0};
    // 230 and 90 beats a minute are three quarters and one quarter of the tempo's range.
    const std::vector<std::pair<ParamId, float>> tempos{
        {kTempoId, 0.75f}, {kExternalSyncId, 1.0f}, {kTempoId, 0.25f}, {kExternalSyncId, 0.0f}};
    // Choosing controllers above was recorded as writes too; they are removed so that the tempo's
    // writes stand alone.
    site.mWrites.clear();
    channel.OnStandaloneHostMessage(StandaloneHost::kTempo, packed);
    channel.OnStandaloneHostMessage(StandaloneHost::kTempo, &padded);
    channel.OnStandaloneHostMessage(StandaloneHost::kTempo, nullptr);
    EXPECT_EQ(site.mWrites, tempos);

    // A message of another number reaches nothing.
    EXPECT_EQ(channel.OnStandaloneHostMessage(99, "Deck MIDI"), StandaloneHost::Ask{});
    EXPECT_TRUE(site.mChosenControllers.empty());
    // Still the two writes from each of the two tempos: neither the missing tempo nor the unknown
    // message added one.
    EXPECT_EQ(site.mWrites.size(), 4u);
}

// The console's start and the welcome popup's focus are asked of the parts above the channel: it
// returns them, the console's name only when it is a plain one; the channel's own messages ask
// nothing of them.
TEST(StandaloneHost, TheConsoleIsAskedUnderAPlainNameOnlyAndTheLinkSaysWhenHandlingFailed)
{
    using Kind = StandaloneHost::Ask::Kind;
    // One name exactly at the limit and one a character past it. Both strings are variables
    // because the table below keeps plain pointers into them.
    const std::string longest(StandaloneHost::kMaxConsoleNameLength, 'c');
    const std::string tooLong(StandaloneHost::kMaxConsoleNameLength + 1, 'c');
    const std::vector<std::pair<const char*, std::optional<std::string>>> names = {
        {"Studio.control", "Studio.control"},
        {longest.c_str(), longest},
        {tooLong.c_str(), std::nullopt},
        {"../elsewhere", std::nullopt},
        {"a/b", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& [requested, started] : names)
    {
        SCOPED_TRACE(requested != nullptr ? requested : "(none)");
        RecordingSite site;
        StandaloneHost channel(site);
        // A refused name does not cancel the request: the start is still asked for, just without a
        // name. Dots inside a name are accepted, but "." and ".." as a whole and names with a
        // slash are not.
        EXPECT_EQ(channel.OnStandaloneHostMessage(StandaloneHost::kStartRemoteConsole, requested),
                  (StandaloneHost::Ask{.mKind = Kind::kStartRemoteConsole, .mConsoleName = started}))
            << "none: the console's own name";
        EXPECT_TRUE(site.mWrites.empty());
    }

    // The link hands on what a message asks; none for a message whose handling failed.
    RecordingSite site;
    StandaloneHost channel(site);
    // The link's answer has two empty forms: an Ask with nothing in it when the message was
    // handled and wants nothing, and no Ask at all when handling failed.
    EXPECT_EQ(channel.HandleLinkMessage(StandaloneHost::kStartRemoteConsole, "Studio"),
              (StandaloneHost::Ask{.mKind = Kind::kStartRemoteConsole, .mConsoleName = "Studio"}));
    EXPECT_EQ(channel.HandleLinkMessage(StandaloneHost::kFocusFirstStartPopup, nullptr),
              (StandaloneHost::Ask{.mKind = Kind::kFocusFirstStartPopup, .mConsoleName = std::nullopt}));
    EXPECT_EQ(channel.HandleLinkMessage(99, nullptr), StandaloneHost::Ask{});
    // A tempo without a payload counts as handled, not as a failure.
    EXPECT_EQ(channel.HandleLinkMessage(StandaloneHost::kTempo, nullptr), StandaloneHost::Ask{});

    site.mThrow = true;
    // The device has to match a controller, or the channel would never ask for the items and the
    // site would have no chance to throw.
    site.mControllers.resize(1);
    site.mControllers[0].mName = "Deck";
    site.mControllers[0].mOutputNames = {"Deck MIDI"};
    // The exception must not leave the call; it comes back as the missing Ask.
    EXPECT_EQ(channel.HandleLinkMessage(StandaloneHost::kOutputDeviceChosen, "Deck MIDI"), std::nullopt);
}

// The controller opened becomes the instrument's by its place among the controller parameter's
// items, written as a host's choice; an instrument that cannot name it is left as it is.
TEST(StandaloneHost, TheControllerOpenedIsChosenByItsPlaceAmongTheControllerParametersItems)
{
    using Items = std::optional<std::vector<std::string>>;
    struct Case
    {
        const char* name;
        bool hasParameter;
        Items items;
        const char* device;
        std::vector<std::pair<ParamId, float>> writes;
    };
    // The value is the item's index over (count - 1): "Deck" in three items is 1/2 and "Pad" is
    // 2/2. A single item has a divisor of 0 and must still give 0. A name the items lack writes
    // nothing, and index 0 is not used in its place.
    const std::vector<Case> cases{
        {"the second of three items", true, Items{{"None", "Deck", "Pad"}}, "Deck MIDI", {{kControllerId, 0.5f}}},
        {"the last of three items", true, Items{{"None", "Deck", "Pad"}}, "Pad", {{kControllerId, 1.0f}}},
        {"the only item", true, Items{{"Deck"}}, "Deck MIDI", {{kControllerId, 0.0f}}},
        {"the items do not list it", true, Items{{"None", "Pad"}}, "Deck MIDI", {}},
        {"no such parameter among the instrument's", true, std::nullopt, "Deck MIDI", {}},
        {"an instrument without the controller parameter", false, Items{{"None", "Deck"}}, "Deck MIDI", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingSite site;
        site.mControllers.resize(2);
        site.mControllers[0].mName = "Deck";
        site.mControllers[0].mOutputNames = {"Deck MIDI"};
        site.mControllers[1].mName = "Pad";
        site.mControllers[1].mOutputNames = {"Pad"};
        // The parameter and its items are switched separately, so a missing id is tested even
        // where items would be there to match.
        site.mHasControllerParameter = c.hasParameter;
        site.mControllerItems = c.items;
        StandaloneHost channel(site);
        channel.OnStandaloneHostMessage(StandaloneHost::kOutputDeviceChosen, c.device);
        EXPECT_EQ(site.mWrites, c.writes);
    }
}

// The tempo lands on its parameter's mapping, clamped to its range (a tempo that is not finite is
// the range's start), and each of the two values is written only when it changes.
TEST(StandaloneHost, TheTempoIsWrittenOnItsMappingWithinItsRangeAndOnlyWhenItChanges)
{
    using Writes = std::vector<std::pair<ParamId, float>>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float beatsPerMinute;
        bool externalSync;
        Norvane::MappingTools::PotardMappingHolder mapping;
        bool hasParameter;
        bool hasMapping;
        Writes writes;
    };
    // On this mapping 160 lies at (160 - 20) / 280 = 0.5. On the downward one below, 90 lies at
    // (300 - 90) / 280 = 0.75.
    const Norvane::MappingTools::PotardMappingHolder upwards = TempoMapping(20.0f, 300.0f);
    const Norvane::MappingTools::PotardMappingHolder downwards = TempoMapping(300.0f, 20.0f);
    // Infinity goes to the start of the range, 0, and is not clamped to the end as 1000 is. The
    // last two cases show that the clock flag is written even where the tempo has nowhere to go.
    const std::vector<Case> cases{
        {"within the range", 160.0f, false, upwards, true, true, {{kTempoId, 0.5f}}},
        {"the tempo the parameters hold", 90.0f, false, upwards, true, true, {}},
        {"above the range", 1000.0f, true, upwards, true, true, {{kTempoId, 1.0f}, {kExternalSyncId, 1.0f}}},
        {"below the range", -5.0f, false, upwards, true, true, {{kTempoId, 0.0f}}},
        {"not a number", nan, false, upwards, true, true, {{kTempoId, 0.0f}}},
        {"infinite", infinity, false, upwards, true, true, {{kTempoId, 0.0f}}},
        {"a range that runs downwards", 90.0f, false, downwards, true, true, {{kTempoId, 0.75f}}},
        {"an instrument without the tempo parameter", 160.0f, true, upwards, false, true, {{kExternalSyncId, 1.0f}}},
        {"a tempo parameter without a mapping", 160.0f, true, upwards, true, false, {{kExternalSyncId, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingSite site;
        site.mTempoMapping = c.mapping;
        site.mHasTempoParameter = c.hasParameter;
        // Without a mapping the site returns null, so the tempo cannot be placed although its
        // parameter exists.
        site.mHasTempoMapping = c.hasMapping;
        // The parameters hold a quarter of the range on a free clock: only what differs is written.
        site.mValues = {{kTempoId, 0.25f}, {kExternalSyncId, 0.0f}};
        StandaloneHost channel(site);
        // Laid out as the message is read: the tempo as a float, then one byte for the external
        // clock.
        struct
        {
            float mBeatsPerMinute;
            std::uint8_t mExternalSync;
        } const tempo{c.beatsPerMinute, static_cast<std::uint8_t>(c.externalSync ? 1 : 0)};
        channel.OnStandaloneHostMessage(StandaloneHost::kTempo, &tempo);
        EXPECT_EQ(site.mWrites, c.writes);

        // The same tempo again is no change.
        site.mWrites.clear();
        // The site now reports what was just written, so both values compare equal. This also
        // holds for the tempos that were clamped or not finite, since the stored value is the one
        // they were turned into.
        channel.OnStandaloneHostMessage(StandaloneHost::kTempo, &tempo);
        EXPECT_TRUE(site.mWrites.empty());
    }
}

} // namespace StandaloneHostTesting
