// The NKS channel: the host's set calls, and host messages over the VST3 host interface or the VST2
// host callback. There is no NKS host on this platform: the host sides are stand-ins that record.

#include "NKS/INKSVst2Effect.h"
#include "NKS/NKSHostNotifier.h"
#include "NKS/NKSInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {
namespace {

// Drives NKSHostNotifier in both directions: numbered calls go in through HandleVendorSpecific,
// and key messages come out to a recording INKSHost or a VST2 callback. Index builds a call's
// number with the prefix in the high 16 bits and the code in the low ones, so 0x6E69 and 13 give
// 0x6E69000D. Both recorders store what they receive as a Message. The VST2 callback is a plain
// function without state of its own, so it records into globals that each case has to reset first.
constexpr std::int32_t Index(std::uint32_t prefix, std::uint32_t code)
{
    return static_cast<std::int32_t>((prefix << 16) | code);
}

struct Message
{
    std::int32_t index;
    std::intptr_t value;
    std::vector<std::uint8_t> bytes;
};

class RecordingHost final : public nks::INKSHost
{
public:
    Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32 index, Steinberg::TPtrInt value, void* data,
                                                 float /*opt*/) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // value is taken as the payload's length, and the bytes are copied because the sender's
        // buffer need not outlive the call.
        messages.push_back(Message{index, static_cast<std::intptr_t>(value), std::vector<std::uint8_t>(bytes, bytes + value)});
        return answer;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Message> messages;
    Steinberg::TPtrInt answer = 1;
};

struct Vst2Side final : INKSVst2Effect
{
    // Only a handle to pass along: there is no real AEffect behind the pointer, so nothing may
    // read through it. Vst2Callback ignores it.
    AEffect* GetAEffect() override { return reinterpret_cast<AEffect*>(this); }
    bool HasEditor() const override { return editor; }
    bool CanHostDo(const char* capability) const override
    {
        return std::string(capability) == NKSHostNotifier::kVendorCallbacksCapability && vendorCallbacks;
    }
    bool editor = true;
    bool vendorCallbacks = true;
};

std::vector<Message> gVst2Messages;
std::intptr_t gVst2Answer = 1;

std::intptr_t Vst2Callback(AEffect* /*effect*/, int opcode, int index, std::intptr_t value, void* data, float /*opt*/)
{
    // Other opcodes are answered 0 and leave no trace, so a message sent under a different opcode
    // shows up as a missing delivery.
    if (opcode != 35)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    gVst2Messages.push_back(Message{index, value, std::vector<std::uint8_t>(bytes, bytes + value)});
    return gVst2Answer;
}

TEST(NKSHostNotifier, SetCallsPrintTheViewModeAndHostVersionAndRefuseWrongSizes)
{
    struct Case
    {
        const char* what;
        std::int32_t index;
        std::intptr_t size;
        std::uint64_t payload;
        bool handled;
        std::string printed;
        bool viewModeChanged;
    };
    const std::vector<Case> cases = {
        {"compact view", Index(0x6E69, 13), 4, 2, true, "Set the plugin to compact view\n", true},
        {"big view", Index(0x6E69, 13), 4, 1, true, "Set the plugin to big view\n", true},
        {"any other mode", Index(0x6E69, 13), 4, 5, true, "Set the plugin to not embedded view\n", true},
        {"view mode with the wrong size", Index(0x6E69, 13), 8, 2, false, "", false},
        {"host version", Index(0x6E69, 32), 8, 1234, true, "Current host version is: 1234\n", false},
        {"host version with the wrong size", Index(0x6E69, 32), 4, 1234, false, "", false},
        {"a code that cannot be set", Index(0x6E69, 12), 4, 3, false, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh notifier for each case, because a view mode flag set by one case could otherwise
        // carry over into the next.
        NKSHostNotifier notifier;
        // Eight bytes serve both sizes: on a little-endian machine the first four hold the low
        // half, so payload 2 with size 4 reads as 2.
        std::uint64_t payload = c.payload;
        testing::internal::CaptureStdout();
        EXPECT_EQ(notifier.HandleVendorSpecific(c.index, c.size, &payload), c.handled);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(notifier.IsViewModeChanged(), c.viewModeChanged);
        // Null data is refused even with a code and size that were accepted just before.
        EXPECT_FALSE(notifier.HandleVendorSpecific(c.index, c.size, nullptr));
    }
}

TEST(NKSHostNotifier, HostMessagesGoToTheBoundHostOnlyWhenItTakesThem)
{
    // Nothing bound: dropped.
    NKSHostNotifier unbound;
    EXPECT_FALSE(unbound.IsNksHost());
    EXPECT_FALSE(unbound.SendKeyState(60, 1));

    // A VST3 host's interface: key 60 held is "KI" code 19 with the bytes 60, 1.
    RecordingHost host;
    NKSHostNotifier notifier;
    notifier.SetHostInterface(&host);
    EXPECT_TRUE(notifier.IsNksHost());
    EXPECT_TRUE(notifier.SendKeyState(60, 1));
    EXPECT_TRUE(notifier.SendKeyColour(61, 7));
    EXPECT_TRUE(notifier.SendByteMessage(9));
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].index, 0x4B490013);
    EXPECT_EQ(host.messages[0].value, 2);
    EXPECT_EQ(host.messages[0].bytes, (std::vector<std::uint8_t>{60, 1}));
    EXPECT_EQ(host.messages[1].index, 0x4B490014);
    EXPECT_EQ(host.messages[1].bytes, (std::vector<std::uint8_t>{61, 7}));
    EXPECT_EQ(host.messages[2].index, 0x4B490016);
    EXPECT_EQ(host.messages[2].bytes, (std::vector<std::uint8_t>{9}));
    // With the binding unchanged, a host answer of 0 alone turns the result to false.
    host.answer = 0;
    EXPECT_FALSE(notifier.SendKeyState(60, 0));

    // A VST2 host: only with an editor and the vendor callbacks, and only an answer of exactly 1.
    struct Case
    {
        const char* what;
        bool editor;
        bool vendorCallbacks;
        std::intptr_t answer;
        bool accepted;
        std::size_t delivered;
    };
    // accepted and delivered differ in the second row: the callback runs once, but its 2 is not
    // taken as a yes. In the last two rows the callback must not record anything.
    for (const Case& c : {Case{"takes it", true, true, 1, true, 1}, Case{"answers 2", true, true, 2, false, 1},
                          Case{"no editor", false, true, 1, false, 0}, Case{"no vendor callbacks", true, false, 1, false, 0}})
    {
        SCOPED_TRACE(c.what);
        Vst2Side effect;
        effect.editor = c.editor;
        effect.vendorCallbacks = c.vendorCallbacks;
        gVst2Messages.clear();
        gVst2Answer = c.answer;
        NKSHostNotifier vst2;
        vst2.BindVst2(&effect, &Vst2Callback);
        // The answer plays no part here: a host that answers 2 still counts as an NKS host.
        EXPECT_EQ(vst2.IsNksHost(), c.editor && c.vendorCallbacks);
        EXPECT_EQ(vst2.SendKeyColour(64, 3), c.accepted);
        ASSERT_EQ(gVst2Messages.size(), c.delivered);
        if (c.delivered == 1)
        {
            EXPECT_EQ(gVst2Messages[0].index, 0x4B490014);
            EXPECT_EQ(gVst2Messages[0].bytes, (std::vector<std::uint8_t>{64, 3}));
        }
        // The host's queries are answered either way.
        std::int32_t version = 0;
        // A query writes its result through the data pointer, even with a size of 0. The prefix
        // matters: code 12 is answered under 0x4E49 but refused under 0x6E69 in the set calls
        // above.
        EXPECT_TRUE(vst2.HandleVendorSpecific(Index(0x4E49, 12), 0, &version));
        EXPECT_EQ(version, 3);
    }
}

} // namespace
} // namespace Norvane::WrapperLib
