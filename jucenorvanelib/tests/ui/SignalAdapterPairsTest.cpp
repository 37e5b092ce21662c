// Every ordered pair of the thirteen connectable signatures, through the real registries and
// connector: an argument list that feeds each slot parameter from a signal argument of the same
// type (or a literal when there is none) delivers exactly those values and allocates nothing when
// emitted; a reference to a signal argument of another type is refused, never converted.

#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "SignalTestSupport.h"
#include "UiTestHarness.h"

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
#include "AllocationCounter.h"
#endif

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

enum class Type
{
    Int,
    Float,
    Double,
    String,
};

// The argument types of each signature, written out here rather than taken from the code under test.
const std::array<std::vector<Type>, 13> kArgumentTypes = {{
    {},
    {Type::Int},
    {Type::Int, Type::Int},
    {Type::Int, Type::Int, Type::Int},
    {Type::Int, Type::Float},
    {Type::String},
    {Type::String, Type::String},
    {Type::String, Type::Int},
    {Type::String, Type::Int, Type::Int},
    {Type::Double},
    {Type::Double, Type::Double},
    {Type::Double, Type::Int},
    {Type::String, Type::Double},
}};

// What the test emits at each signal position, and the literal it writes for each type.
std::string EmittedText(Type type, std::size_t position)
{
    switch (type)
    {
    case Type::Int: return std::to_string(11 * (position + 1));
    case Type::Float: return "4.5";
    case Type::Double: return position == 0 ? "6.25" : "7.75";
    case Type::String: return "s" + std::to_string(position + 1);
    }
    return {};
}

std::string LiteralToken(Type type)
{
    switch (type)
    {
    case Type::Int: return "-5";
    case Type::Float: return "0.125";
    case Type::Double: return "2.5";
    case Type::String: return "'a, `b`'";
    }
    return {};
}

std::string LiteralText(Type type)
{
    switch (type)
    {
    case Type::Int: return "-5";
    case Type::Float: return "0.125";
    case Type::Double: return "2.5";
    case Type::String: return "a, `b`";
    }
    return {};
}

template <class T>
T EmittedValue(std::size_t position)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(11 * (position + 1));
    else if constexpr (std::is_same_v<T, float>)
        return 4.5f;
    else if constexpr (std::is_same_v<T, double>)
        return position == 0 ? 6.25 : 7.75;
    else
        return "s" + std::to_string(position + 1);
}

// What a slot received, kept without allocating: numbers by value, texts by address (the signal's
// own argument or the adapter's literal, both alive until the test reads them).
struct Received
{
    int calls = 0;
    std::array<double, 3> numbers{};
    std::array<const std::string*, 3> texts{};
    std::size_t count = 0;

    template <class... Args>
    void Record(const Args&... args)
    {
        ++calls;
        count = 0;
        (Store(args), ...);
    }

    template <class T>
    void Store(const T& value)
    {
        if constexpr (std::is_same_v<T, std::string>)
            texts[count] = &value;
        else
            numbers[count] = static_cast<double>(value);
        ++count;
    }

    std::string Text() const
    {
        std::ostringstream out;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (i > 0)
                out << '|';
            if (texts[i] != nullptr)
                out << *texts[i];
            else
                out << numbers[i];
        }
        return out.str();
    }
};

template <class F>
struct Recorder;

template <class... Args>
struct Recorder<void(Args...)>
{
    static std::function<void(Args...)> Make(Received& received)
    {
        return [&received](Args... args) { received.Record(args...); };
    }
};

template <class F>
struct Emitter;

template <class... Args>
struct Emitter<void(Args...)>
{
    // Emits the test's values; returns the allocations made by the emission itself, and what the
    // slot received, read while the emitted texts still live.
    static std::pair<std::size_t, std::string> Emit(boost::signals2::signal<void(Args...)>& signal,
                                                    const Received& received)
    {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            [[maybe_unused]] const std::tuple<std::remove_cvref_t<Args>...> values(
                EmittedValue<std::remove_cvref_t<Args>>(I)...);
#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
            TestSupport::AllocationCounter allocations;
            signal(std::get<I>(values)...);
            const std::size_t count = allocations.Count();
#else
            signal(std::get<I>(values)...);
            const std::size_t count = 0;
#endif
            return std::pair{count, received.Text()};
        }(std::index_sequence_for<Args...>{});
    }
};

struct Outcome
{
    bool connected = false;
    std::string received;
    int calls = 0;
    std::size_t allocations = 0;
};

// Connects signal "Out" of a component of signature from to slot "In" of another component of
// signature to with the slot text, emits once and reports.
Outcome ConnectAndEmit(SignalSignature from, SignalSignature to, const std::string& slotText)
{
    Outcome outcome;
    Received received;
    SignalSlotOwner sender;
    SignalSlotOwner receiver;
    std::function<std::pair<std::size_t, std::string>()> emit;
    SignalConnector::CallWithSignature(from, [&]<class F>(std::type_identity<F>) {
        auto* signal = sender.CreateSignal<F>("Out");
        emit = [signal, &received] { return Emitter<F>::Emit(*signal, received); };
        return true;
    });
    SignalConnector::CallWithSignature(to, [&]<class F>(std::type_identity<F>) {
        receiver.CreateSlot<F>("In", Recorder<F>::Make(received));
        return true;
    });
    outcome.connected = SignalConnector(sender, receiver).Connect("Out", slotText);
    std::tie(outcome.allocations, outcome.received) = emit();
    outcome.calls = received.calls;
    return outcome;
}

struct Pair
{
    int from;
    int to;
};

std::vector<Pair> AllPairs()
{
    std::vector<Pair> pairs;
    for (int from = 0; from < 13; ++from)
        for (int to = 0; to < 13; ++to)
            pairs.push_back({from, to});
    return pairs;
}

class SignalAdapterPairsTest : public UiTest::UiFixture, public ::testing::WithParamInterface<Pair>
{
protected:
    SignalSignature From() const { return static_cast<SignalSignature>(GetParam().from); }
    SignalSignature To() const { return static_cast<SignalSignature>(GetParam().to); }
    const std::vector<Type>& SignalTypes() const { return kArgumentTypes[static_cast<std::size_t>(GetParam().from)]; }
    const std::vector<Type>& SlotTypes() const { return kArgumentTypes[static_cast<std::size_t>(GetParam().to)]; }

    UiTest::SignalLog mLog;
};

TEST_P(SignalAdapterPairsTest, MatchingReferencesAndLiteralsAreDeliveredWithoutAllocating)
{
    // Each slot parameter takes a signal argument of its type, the candidates taken from the last
    // one down, so that arguments are swapped and $2 and $3 are used where they exist; parameters
    // of a type the signal does not carry take a literal.
    std::string arguments;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < SlotTypes().size(); ++i)
    {
        const Type type = SlotTypes()[i];
        std::vector<std::size_t> candidates;
        for (std::size_t k = 0; k < SignalTypes().size(); ++k)
            if (SignalTypes()[k] == type)
                candidates.push_back(k);
        std::string token = LiteralToken(type);
        std::string value = LiteralText(type);
        if (!candidates.empty())
        {
            const std::size_t k = candidates[(candidates.size() * 3 + candidates.size() - 1 - i) % candidates.size()];
            token = "$" + std::to_string(k + 1);
            value = EmittedText(type, k);
        }
        arguments += (arguments.empty() ? "" : " , ") + token;
        expected.push_back(value);
    }
    std::string expectedText;
    for (const auto& value : expected)
        expectedText += (expectedText.empty() ? "" : "|") + value;

    const Outcome outcome = ConnectAndEmit(From(), To(), "In(" + arguments + ")");

    ASSERT_TRUE(outcome.connected) << "In(" << arguments << ")";
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.received, expectedText);
    EXPECT_EQ(outcome.allocations, 0u);
    EXPECT_TRUE(mLog.Messages().empty());
}

TEST_P(SignalAdapterPairsTest, FirstArgumentReferenceConnectsOnlyBetweenEqualTypes)
{
    if (SlotTypes().empty())
        GTEST_SKIP() << "a slot without parameters takes no reference";
    std::string arguments = "$1";
    for (std::size_t i = 1; i < SlotTypes().size(); ++i)
        arguments += ", " + LiteralToken(SlotTypes()[i]);

    const Outcome outcome = ConnectAndEmit(From(), To(), "In(" + arguments + ")");

    const std::string refusal = "Can't connect argument $1 of signal Out to argument 1 of slot In";
    if (SignalTypes().empty())
    {
        EXPECT_FALSE(outcome.connected);
        EXPECT_EQ(mLog.Messages(), std::vector<std::string>{refusal + ": signal has 0 arguments."});
    }
    else if (SignalTypes()[0] != SlotTypes()[0])
    {
        EXPECT_FALSE(outcome.connected);
        EXPECT_EQ(mLog.Messages(), std::vector<std::string>{refusal + ": not the same type"});
    }
    else
    {
        EXPECT_TRUE(outcome.connected);
        EXPECT_EQ(outcome.received.substr(0, outcome.received.find('|')), EmittedText(SignalTypes()[0], 0));
    }
    if (!outcome.connected)
    {
        EXPECT_EQ(outcome.calls, 0);
    }
}

TEST_P(SignalAdapterPairsTest, PlainNameConnectsOnlyEqualSignatures)
{
    const Outcome outcome = ConnectAndEmit(From(), To(), "In");

    if (From() == To())
    {
        EXPECT_TRUE(outcome.connected);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.allocations, 0u);
    }
    else
    {
        EXPECT_FALSE(outcome.connected);
        EXPECT_EQ(outcome.calls, 0);
        const auto messages = mLog.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(" [CheckConnection] The signal type " + std::string(SignalSignatureText(From()))
                                   + " is not compatible with the slot type " + std::string(SignalSignatureText(To()))),
                  std::string::npos)
            << messages[0];
    }
}

std::string PairName(const ::testing::TestParamInfo<Pair>& info)
{
    return std::string(SignalSignatureText(static_cast<SignalSignature>(info.param.from))) + "_to_"
           + std::string(SignalSignatureText(static_cast<SignalSignature>(info.param.to)));
}

INSTANTIATE_TEST_SUITE_P(AllSignaturePairs, SignalAdapterPairsTest, ::testing::ValuesIn(AllPairs()), PairName);

} // namespace
