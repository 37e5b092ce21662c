/*
 * Checks how a named signal of one component is connected to a named slot of another, where the
 * slot text may carry an argument list such as "S($2, 0.5)" that mixes references to signal
 * arguments with literals. Each test registers signals and slots on Probe objects, connects them
 * through SignalConnector, emits, and compares the text the slot recorded and the exact messages
 * in the log. The connection records are kept by the signal's side, so separate connectors over
 * the same two components see the same connections. Further tests cover the name registries,
 * owners destroyed in either order, exceptions thrown by slots and allocations during an emission.
 */
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "SignalTestSupport.h"
#include "UiTestHarness.h"

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
#include "AllocationCounter.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

using Messages = std::vector<std::string>;

// A component side with one signal "Out" and one slot "S", both of chosen signatures; the slot
// records what it receives as text.
class Probe : public SignalSlotOwner
{
public:
    // One entry for each call, its arguments joined by "|": a call with 5 and 0.5 adds "5|0.5". A
    // call without arguments adds an empty entry, so it can still be told apart from no call.
    std::vector<std::string> mReceived;

    // Returns the signal for emitting, or null when "Out" already exists on this side, whatever
    // its signature.
    template <class F>
    boost::signals2::signal<F>* Out()
    {
        return CreateSignal<F>("Out");
    }

    template <class F>
    void S(const std::string& name = "S")
    {
        // The null pointer is never called or read. It carries the signature as a type, from which
        // Recorder deduces the argument list.
        CreateSlot<F>(name, Recorder(static_cast<F*>(nullptr)));
    }

private:
    // Builds the recording slot for one argument list. The lambda holds this, so it may run only
    // while the Probe lives; connections have to end with the slot's owner.
    template <class... Args>
    std::function<void(Args...)> Recorder(void (*)(Args...))
    {
        return [this](Args... args) {
            std::string text;
            // The flag, and not text.empty(), decides on the separator, so an empty first argument
            // keeps its place: '' and 7 are recorded as "|7". The fold over the comma operator
            // runs from left to right, which keeps the arguments in order.
            bool first = true;
            ((text += (first ? "" : "|") + Format(args), first = false), ...);
            mReceived.push_back(text);
        };
    }

    // Chosen over the template for strings, which are recorded unchanged.
    static std::string Format(const std::string& value) { return value; }
    template <class T>
    static std::string Format(T value)
    {
        // Default stream formatting writes no trailing zeros, so the double 1e3 is recorded as
        // "1000" and the float 0.5 as "0.5".
        std::ostringstream out;
        out << value;
        return out.str();
    }
};

// A slot "S" of signature to on receiver; and with it a signal "Out" of signature from on sender.
void MakeSlot(Probe& receiver, SignalSignature to)
{
    // Turns the signature known at run time into a type: CallWithSignature calls the lambda with a
    // type_identity of the matching function type, and F is taken from it.
    SignalConnector::CallWithSignature(to, [&]<class F>(std::type_identity<F>) {
        receiver.S<F>();
        return true;
    });
}

void MakeSides(Probe& sender, SignalSignature from, Probe& receiver, SignalSignature to)
{
    SignalConnector::CallWithSignature(from, [&]<class F>(std::type_identity<F>) { return sender.Out<F>() != nullptr; });
    MakeSlot(receiver, to);
}

// Members are destroyed from the last to the first: the receiving side goes before the sending
// side, and the log after both.
class SignalConnectorTest : public UiTest::UiFixture
{
protected:
    // The messages so far, taken out of the log.
    Messages Logged()
    {
        // A copy, so that clearing the log leaves the result intact. Each check therefore sees
        // only what was logged since the previous one.
        auto messages = mLog.Messages();
        mLog.Clear();
        return messages;
    }

    UiTest::SignalLog mLog;
    Probe mSender;
    Probe mReceiver;
};

// One connection attempt. The messages are compared whole and in order, and whether the list is
// empty also decides the expected result of Connect.
struct AdapterCase
{
    SignalSignature from;
    SignalSignature to;
    std::string slotText;
    Messages messages; // empty: connects
};

// Connecting signal "Out" of one signature to slot "S" of another with a slot text: the refusals and
// their exact lines.
TEST_F(SignalConnectorTest, AdapterTextsAreRefusedWithTheirMessage)
{
    // Numbers go through stoi, stof and stod, so a value just past the range, such as 2147483648
    // for an int, is refused like a word. A $0 or $4 is no reference and is read as an ordinary
    // value, hence the number or quoting message. A list quoted back has lost its blanks before
    // the closing parenthesis: "S( , )" is reported as "S( ,)". Prefixes such as Signals.cpp:448
    // are part of the comparison, so a change in them fails the case.
    const std::vector<AdapterCase> cases = {
        {e_void_int, e_void_void, "S()", {}},
        {e_void_int, e_void_void, "S(   )", {}},
        {e_void_int, e_void_void, "S(1)", {"Signals.cpp:448 [ParseAdapterArgs] Bad number of arguments for slot S. Expected 0, got 1."}},
        {e_void_int, e_void_int, "S()", {"Signals.cpp:448 [ParseAdapterArgs] Bad number of arguments for slot S. Expected 1, got 0."}},
        {e_void_int, e_void_int, "S($1, $2)", {"Signals.cpp:448 [ParseAdapterArgs] Bad number of arguments for slot S. Expected 1, got 2."}},
        {e_void_int, e_void_double, "S($1)", {"Can't connect argument $1 of signal Out to argument 1 of slot S: not the same type"}},
        {e_void_int_float, e_void_double, "S($2)", {"Can't connect argument $2 of signal Out to argument 1 of slot S: not the same type"}},
        {e_void_int_float, e_void_int_float, "S($2, $1)", {"Can't connect argument $2 of signal Out to argument 1 of slot S: not the same type"}},
        {e_void_int, e_void_int, "S($2)", {"Can't connect argument $2 of signal Out to argument 1 of slot S: signal has 1 arguments."}},
        {e_void_void, e_void_string_int, "S('x', $1)", {"Can't connect argument $1 of signal Out to argument 2 of slot S: signal has 0 arguments."}},
        {e_void_int, e_void_string, "S(all)", {"Bad value all for argument 1 of slot S: Strings need to be between single quotes ' or back quotes `."}},
        {e_void_int, e_void_string, "S($4)", {"Bad value $4 for argument 1 of slot S: Strings need to be between single quotes ' or back quotes `."}},
        {e_void_int, e_void_string, "S(')", {"Signals.cpp:506 [TokenizeAdapterArgs] Bad argument list: S('): mismatched ' quote."}},
        {e_void_int, e_void_string, "S(\"a b\")", {"Signals.cpp:519 [TokenizeAdapterArgs] Bad argument list: S(\"a b\"): missing comma after \"a"}},
        {e_void_int, e_void_int_int, "S(abc, xyz)", {"Bad value 'abc' for argument 1 of slot S. Expected a int.\n(exception: stoi)"}},
        {e_void_int, e_void_int, "S(2147483648)", {"Bad value '2147483648' for argument 1 of slot S. Expected a int.\n(exception: stoi)"}},
        {e_void_int, e_void_int, "S(-2147483649)", {"Bad value '-2147483649' for argument 1 of slot S. Expected a int.\n(exception: stoi)"}},
        {e_void_int, e_void_int, "S('5')", {"Bad value ''5'' for argument 1 of slot S. Expected a int.\n(exception: stoi)"}},
        {e_void_int, e_void_int, "S($0)", {"Bad value '$0' for argument 1 of slot S. Expected a int.\n(exception: stoi)"}},
        {e_void_int, e_void_int_float, "S($1, 1e39)", {"Bad value '1e39' for argument 2 of slot S. Expected a float.\n(exception: stof)"}},
        {e_void_int, e_void_double, "S(1e400)", {"Bad value '1e400' for argument 1 of slot S. Expected a double.\n(exception: stod)"}},
        {e_void_int, e_void_int, "S(1,)", {"Signals.cpp:491 [TokenizeAdapterArgs] Bad argument list: S(1,): missing argument after last comma"}},
        {e_void_int, e_void_int, "S( , )", {"Signals.cpp:491 [TokenizeAdapterArgs] Bad argument list: S( ,): missing argument after last comma"}},
        {e_void_int, e_void_int, "S('a,)", {"Signals.cpp:491 [TokenizeAdapterArgs] Bad argument list: S('a,): missing argument after last comma"}},
        {e_void_int, e_void_int, "S( ,1)", {"Signals.cpp:500 [TokenizeAdapterArgs] Bad argument list: S( ,1): missing argument before comma."}},
        {e_void_int, e_void_int_int, "S(1, ,2)", {"Signals.cpp:500 [TokenizeAdapterArgs] Bad argument list: S(1, ,2): missing argument before comma."}},
        {e_void_int, e_void_int_int, "S(,1 2)", {"Signals.cpp:500 [TokenizeAdapterArgs] Bad argument list: S(,1 2): missing argument before comma."}},
        {e_void_int, e_void_string, "S(`it's)", {"Signals.cpp:506 [TokenizeAdapterArgs] Bad argument list: S(`it's): mismatched ` quote."}},
        {e_void_int, e_void_int_int, "S(1 2)", {"Signals.cpp:519 [TokenizeAdapterArgs] Bad argument list: S(1 2): missing comma after 1"}},
        {e_void_int, e_void_string_string, "S('a' 'b')", {"Signals.cpp:519 [TokenizeAdapterArgs] Bad argument list: S('a' 'b'): missing comma after 'a'"}},
        {e_void_int, e_void_int, "S)", {" Bad slot name 'S)' : Missing parenthesis."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(SignalSignatureText(c.from)) + " -> " + std::string(SignalSignatureText(c.to)) + " "
                     + c.slotText);
        // New sides for each case: the names "Out" and "S" can be registered once per component,
        // and a pair already connected would be refused for that reason instead.
        Probe sender;
        Probe receiver;
        MakeSides(sender, c.from, receiver, c.to);
        // Drops anything the setup logged, leaving only what Connect reports.
        mLog.Clear();
        EXPECT_EQ(SignalConnector(sender, receiver).Connect("Out", c.slotText), c.messages.empty());
        EXPECT_EQ(Logged(), c.messages);
        // A refusal must leave no record behind on the sending side, and a success exactly one.
        EXPECT_EQ(sender.GetConnections().size(), c.messages.empty() ? 1u : 0u);
    }
}

TEST_F(SignalConnectorTest, LiteralsAndReferencesReachTheSlot)
{
    // An int literal is read by stoi, which stops at the first character it can't use: 12abc gives
    // 12, 1.5 gives 1 and 0x1F gives 0. Quotes make a token text whatever it contains, so '$1'
    // arrives as the two characters $1 while a bare $1 brings "Note". A comma inside quotes does
    // not split the list, and one kind of quote may stand inside the other.
    struct DeliveryCase
    {
        SignalSignature to;
        std::string slotText;
        std::string received;
    };
    // Emitted by a void(string, int) signal with "Note" and 5.
    const std::vector<DeliveryCase> cases = {
        {e_void_int_float, "S($2, 0.5)", "5|0.5"},
        {e_void_string_int, "S('a, b', 12abc)", "a, b|12"},
        {e_void_string_int, "S(`it's`, 1.5)", "it's|1"},
        {e_void_string_int, "S('', +7)", "|7"},
        {e_void_string_string, "S($1, '$1')", "Note|$1"},
        {e_void_int_int, "S($2,\t2)", "5|2"},
        {e_void_int_int_int, "S(  $2 , $2 ,0x1F)", "5|5|0"},
        {e_void_double, "S(1e3)", "1000"},
        {e_void_void, "S()", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slotText);
        Probe sender;
        Probe receiver;
        // The signal's type is fixed here, since a typed pointer is needed to emit; only the
        // slot's signature changes from case to case.
        auto* signal = sender.Out<void(const std::string&, int)>();
        MakeSlot(receiver, c.to);
        ASSERT_TRUE(SignalConnector(sender, receiver).Connect("Out", c.slotText));
        (*signal)("Note", 5);
        // Also proves that the slot ran exactly once. For "S()" the expected list holds one empty
        // text, not nothing.
        EXPECT_EQ(receiver.mReceived, std::vector<std::string>{c.received});
    }
    // The log is not cleared inside the loop, so this covers all the cases: a literal cut short,
    // as 12abc is, passes without a message.
    EXPECT_TRUE(Logged().empty());
}

// With category "description" above the error level nothing is written, and every malformed list,
// wrong count and unbindable token still refuses the connection: the outcome never depends on the
// log.
TEST_F(SignalConnectorTest, WithNoErrorsAdmittedForDescriptionsEveryRefusalStillConnectsNothing)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    // The log is a singleton, so this level stays in force beyond the test until it is set again
    // at the end.
    log.SetCategoryLevel("description", CLog::Except);
    struct Case
    {
        SignalSignature from;
        SignalSignature to;
        const char* slotText;
    };
    // The first four lists are malformed, "S()" has the wrong count, and the last four hold a
    // token that can't be bound: a reference past the signal's arguments, one of another type, a
    // word for an int and a text without quotes.
    const std::vector<Case> cases{
        {e_void_int, e_void_int, "S(1,)"},          {e_void_int, e_void_int_int, "S(,1)"},
        {e_void_int, e_void_string, "S('abc)"},     {e_void_int, e_void_int_int, "S(1 2)"},
        {e_void_int, e_void_int, "S()"},            {e_void_void, e_void_int, "S($1)"},
        {e_void_int, e_void_double, "S($1)"},       {e_void_int, e_void_int, "S(x)"},
        {e_void_int, e_void_string, "S(Saved)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slotText);
        Probe sender;
        Probe receiver;
        MakeSides(sender, c.from, receiver, c.to);
        mLog.Clear();
        EXPECT_FALSE(SignalConnector(sender, receiver).Connect("Out", c.slotText));
        // The refusal shows in the result of Connect alone, with no message to go with it.
        EXPECT_TRUE(Logged().empty());
        EXPECT_TRUE(sender.GetConnections().empty());
    }
    // Lets the messages of this category through again for the tests that follow. The checks in
    // the loop are EXPECTs, which do not return early, so a failed case still gets here.
    log.SetCategoryLevel("description", CLog::Debug);
}

// What the emissions of the reference test send as the signal's argument i (from 0): ints 11, 12
// and 13, a float 2.5, doubles 0.25, 0.5 and 0.75, texts a1, a2 and a3.
template <class T>
T NumberedArgument(std::size_t i)
{
    // The branch is chosen by type and the value by position, so a slot fed from the wrong
    // argument records a different text: for i = 1 an int is 12 and a double 0.5. The float
    // ignores i, which is enough because no signature here has more than one.
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(11 + i);
    else if constexpr (std::is_same_v<T, float>)
        return 2.5f;
    else if constexpr (std::is_same_v<T, double>)
        return 0.25 * static_cast<double>(i + 1);
    else
        return "a" + std::to_string(i + 1);
}

// Emits once, with a value for each argument made from its position. Removing const and reference
// turns const std::string& into std::string, so the texts are temporaries: they last until the
// emission returns, and a slot that wants to keep one has to copy it.
template <class... Args>
void EmitNumbered(boost::signals2::signal<void(Args...)>& signal)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        signal(NumberedArgument<std::remove_cvref_t<Args>>(I)...);
    }(std::index_sequence_for<Args...>{});
}

// "$1" to "$3" from every signal signature into a parameter of each type: bound only to a signal
// argument of exactly that type, refused as "not the same type" otherwise, and as beyond the
// signal's arguments past its count. Written from the table of references by signature, not from
// the signatures' types.
TEST_F(SignalConnectorTest, EachReferenceBindsOnlyAnArgumentOfExactlyItsParametersType)
{
    // One signal signature with the references each parameter type accepts. For a signal of
    // string, int, int, the ints are "23" and the strings "1": $2 and $3 bind to an int parameter,
    // $1 to a string parameter, and nothing binds to a float or a double.
    struct Row
    {
        SignalSignature signal;
        std::string ints, floats, doubles, strings; // the references accepted, as digits
        // Decides which refusal is expected: a reference above this number is reported as missing,
        // one within it as having the wrong type.
        int count;
    };
    const std::vector<Row> rows{
        {e_void_void, "", "", "", "", 0},          {e_void_int, "1", "", "", "", 1},
        {e_void_int_int, "12", "", "", "", 2},     {e_void_int_int_int, "123", "", "", "", 3},
        {e_void_int_float, "1", "2", "", "", 2},   {e_void_string, "", "", "", "1", 1},
        {e_void_string_string, "", "", "", "12", 2}, {e_void_string_int, "2", "", "", "1", 2},
        {e_void_string_int_int, "23", "", "", "1", 3}, {e_void_double, "", "", "1", "", 1},
        {e_void_double_double, "", "", "12", "", 2}, {e_void_double_int, "2", "", "1", "", 2},
        {e_void_string_double, "", "", "2", "1", 2},
    };
    // A parameter type to aim the reference at, with a slot signature that has it.
    struct Parameter
    {
        const char* type;
        SignalSignature slot;
        std::string before; // the tokens ahead of the reference
        // Counted from 1, as the refusal message counts.
        std::size_t argument;
        std::function<std::string(int)> shown; // what the slot receives for reference k
    };
    // The float is tested as the second parameter of an int and float slot, as no slot signature
    // used here takes a float alone. The literal 0 fills the first place, which is why its
    // argument is 2 and its text starts with "0|". The others restate NumberedArgument for k
    // counted from 1: $2 as an int is 10 + 2 = 12, as a double 0.5.
    const std::vector<Parameter> parameters{
        {"int", e_void_int, "", 1, [](int k) { return std::to_string(10 + k); }},
        {"float", e_void_int_float, "0, ", 2, [](int) { return std::string("0|2.5"); }},
        {"double", e_void_double, "", 1, [](int k) { return std::vector<std::string>{"0.25", "0.5", "0.75"}[k - 1]; }},
        {"string", e_void_string, "", 1, [](int k) { return "a" + std::to_string(k); }},
    };
    // Counts the references that connected, so that the table can't lose accepted digits
    // unnoticed.
    int bound = 0;
    for (const Row& row : rows)
        for (const Parameter& parameter : parameters)
        {
            // Picks the row's column for this parameter type.
            const std::string& accepted = std::string(parameter.type) == "int"     ? row.ints
                                          : std::string(parameter.type) == "float"  ? row.floats
                                          : std::string(parameter.type) == "double" ? row.doubles
                                                                                    : row.strings;
            // Up to 3 for each signal, also for those with fewer arguments, so that references
            // past the end are tried as well.
            for (int k = 1; k <= 3; ++k)
            {
                const std::string reference = "$" + std::to_string(k);
                SCOPED_TRACE(std::string(SignalSignatureText(row.signal)) + " " + reference + " to a " + parameter.type);
                Probe sender;
                Probe receiver;
                // The signal's type is known only inside the lambda below. Wrapping the emission
                // in a plain function lets the code after it emit without knowing the type.
                std::function<void()> emit;
                SignalConnector::CallWithSignature(row.signal, [&]<class F>(std::type_identity<F>) {
                    auto* out = sender.Out<F>();
                    emit = [out] { EmitNumbered(*out); };
                    return true;
                });
                MakeSlot(receiver, parameter.slot);
                mLog.Clear();
                // Looks for k as a digit: with "23", $1 is not found and must be refused, $2 and
                // $3 are found and must connect.
                const bool accepts = accepted.find(static_cast<char>('0' + k)) != std::string::npos;
                ASSERT_EQ(SignalConnector(sender, receiver).Connect("Out", "S(" + parameter.before + reference + ")"), accepts);
                const std::string head = "Can't connect argument " + reference + " of signal Out to argument "
                                         + std::to_string(parameter.argument) + " of slot S: ";
                if (!accepts)
                {
                    // For a signal of string and int, $3 gives "signal has 2 arguments.", while $1
                    // into an int gives "not the same type".
                    EXPECT_EQ(Logged(), Messages{head + (k > row.count ? "signal has " + std::to_string(row.count) + " arguments."
                                                                       : std::string("not the same type"))});
                    continue;
                }
                ++bound;
                EXPECT_TRUE(Logged().empty());
                // Emitted twice to show that the binding stays the same from one emission to the
                // next.
                emit();
                emit();
                EXPECT_EQ(receiver.mReceived, Messages(2, parameter.shown(k)));
            }
        }
    // The sum of the digits listed in the rows. Of 13 signals x 4 types x 3 references, 156
    // attempts in all, the other 133 are refused.
    EXPECT_EQ(bound, 23) << "the cells of the table";
}

// A text literal is read once, when connecting: the slot text may change or go afterwards, and every
// emission hands the slot the one stored text.
TEST_F(SignalConnectorTest, ATextLiteralIsTheAdaptersOwnStoredText)
{
    auto* out = mSender.Out<void(int)>();
    // Where each received text lives. Comparing the addresses of two emissions tells one stored
    // text from a copy made for each call.
    std::vector<const std::string*> addresses;
    mReceiver.CreateSlot<void(const std::string&, int)>("S", [&](const std::string& text, int n) {
        addresses.push_back(&text);
        mReceiver.mReceived.push_back(text + "|" + std::to_string(n));
    });
    {
        // Lives in its own block, so the text is both overwritten and destroyed before the first
        // emission.
        std::string slotText = "S('Saved to the presets folder', $1)";
        ASSERT_TRUE(SignalConnector(mSender, mReceiver).Connect("Out", slotText));
        // Same length, other characters: an adapter that still looked into this string would hand
        // over x's.
        slotText.assign(slotText.size(), 'x');
    }
    (*out)(1);
    (*out)(2);
    EXPECT_EQ(mReceiver.mReceived,
              (std::vector<std::string>{"Saved to the presets folder|1", "Saved to the presets folder|2"}));
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_EQ(addresses[0], addresses[1]);
}

// A slot entry without a function is refused with an argument list as without one: a connection
// that could only throw at every emission is not made.
TEST_F(SignalConnectorTest, ASlotWithoutAFunctionIsRefusedWithOrWithoutArguments)
{
    mSender.Out<void(int)>();
    // The entry has a proper name and signature, and only its function is empty. The registry
    // takes it without a message; the refusal comes from Connect.
    mReceiver.CreateSlot<void(int)>("Empty", std::function<void(int)>());
    // The bare name, a reference and a literal take different ways through Connect, yet each must
    // end in this one message.
    for (const char* slotText : {"Empty", "Empty($1)", "Empty(3)"})
    {
        SCOPED_TRACE(slotText);
        EXPECT_FALSE(SignalConnector(mSender, mReceiver).Connect("Out", slotText));
        EXPECT_EQ(Logged(), Messages{"[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed "});
    }
    EXPECT_TRUE(mSender.GetConnections().empty());
}

TEST_F(SignalConnectorTest, RegistriesKeepTheFirstEntryAndCreateNamesOnRequest)
{
    // Stands for a component that creates its slots when they are first asked for.
    // RegisterSlotImpl is called for a name the registry does not hold, and its result says
    // whether the name is now taken care of. "Claimed" says yes without creating anything.
    struct Lazy : Probe
    {
        int mRequests = 0;
        bool RegisterSlotImpl(const std::string& name) override
        {
            ++mRequests;
            if (name == "Created")
                S<void(int)>("Created");
            return name == "Created" || name == "Claimed";
        }
    } lazy;

    // The second "S" is dropped with a message and the int version stays. Names are case
    // sensitive, so "s" is an entry of its own.
    lazy.CreateSlot<void(int)>("S", [](int) {});
    lazy.CreateSlot<void(double)>("S", [](double) {});
    lazy.CreateSlot<void()>("s", [] {});
    EXPECT_EQ(lazy.GetSlotSignature("S"), e_void_int);
    EXPECT_EQ(lazy.GetSlotSignature("s"), e_void_void);
    EXPECT_EQ(lazy.GetSlotSignature("Created"), e_void_int);
    EXPECT_EQ(lazy.GetSlotSignature("Created"), e_void_int);
    // The two lookups of "Created" make one request, since the second finds the slot the first one
    // created.
    EXPECT_EQ(lazy.mRequests, 1);

    SignalInfo info;
    EXPECT_FALSE(lazy.GetSlot("Claimed", info));
    EXPECT_FALSE(lazy.GetSlot("Missing", info));
    EXPECT_THROW(lazy.GetSlotSignature("Missing"), Norvane::CException);
    // One request for "Created" and one for each of the three failed lookups: a name that could
    // not be created is asked for again each time.
    EXPECT_EQ(lazy.mRequests, 4);

    const Messages messages = Logged();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "[RegisterSlot] slot is registered for the second time : S");
    EXPECT_NE(messages[1].find(" [GetSlot] SHOULD NEVER HAPPEN - this slot is not registered: Claimed"), std::string::npos);
    EXPECT_NE(messages[2].find(" [GetSlot] this slot has not been created: Missing"), std::string::npos);
    // GetSlotSignature logs the same line as GetSlot for an unknown name, and then throws where
    // GetSlot returns false.
    EXPECT_EQ(messages[3], messages[2]);

    auto* first = mSender.Out<void(int)>();
    // Signals follow the same rule as slots: the first entry stays, and the caller that came
    // second gets null instead of a signal of another type.
    EXPECT_EQ(mSender.Out<void(double)>(), nullptr);
    EXPECT_EQ(mSender.GetSignalSignature("Out"), e_void_int);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(Logged(), Messages{"[RegisterSignal] signal is registered for the second time : Out"});
}

TEST_F(SignalConnectorTest, OneConnectionPerSignalAndSlotWhateverTheArgumentList)
{
    auto* signal = mSender.Out<void(int)>();
    mReceiver.S<void(int)>();
    SignalConnector connector(mSender, mReceiver);

    EXPECT_TRUE(connector.Connect("Out", "S"));
    EXPECT_FALSE(connector.Connect("Out", "S"));
    // The argument list is no part of a connection's identity, so "S(7)" meets the record made for
    // "S", even through a new connector.
    EXPECT_FALSE(SignalConnector(mSender, mReceiver).Connect("Out", "S(7)"));
    (*signal)(3);
    EXPECT_EQ(mReceiver.mReceived, std::vector<std::string>{"3"});
    EXPECT_EQ(Logged(), (Messages{"[SignalConnector::Connect] connection already exists Out",
                                  "[SignalConnector::Connect] connection already exists Out"}));

    // Cut by the bare name or any argument list, through any connector over the same two sides.
    EXPECT_TRUE(SignalConnector(mSender, mReceiver).Disconnect("Out", "S(whatever, 1)"));
    // The first cut removed the record, so a second one finds nothing to end.
    EXPECT_FALSE(connector.Disconnect("Out", "S"));
    EXPECT_EQ(Logged(), Messages{"[SignalConnector::Disconnect] connection does not exist Out"});
    (*signal)(4);
    EXPECT_EQ(mReceiver.mReceived.size(), 1u);

    // After a cut the same pair may be connected with another list: the slot now gets the literal
    // 7 and not the emitted 5.
    EXPECT_TRUE(connector.Connect("Out", "S(7)"));
    (*signal)(5);
    EXPECT_EQ(mReceiver.mReceived.back(), "7");

    // A connection ended outside the connector: the record counts as not connected.
    mSender.GetConnections().begin()->second.disconnect();
    EXPECT_TRUE(connector.Connect("Out", "S"));
    (*signal)(6);
    EXPECT_EQ(mReceiver.mReceived.back(), "6");
    // The ended record was replaced and not joined by a second one.
    EXPECT_EQ(mSender.GetConnections().size(), 1u);
}

TEST_F(SignalConnectorTest, SlotsOfTwoComponentsAndSignalsOfOneAreSeparateConnections)
{
    // A second receiver with a slot of the same name. One signal to two receivers and two signals
    // to one slot make three connections, so signal, receiver and slot name all count in telling
    // them apart.
    Probe other;
    auto* out = mSender.Out<void(int)>();
    auto* second = mSender.CreateSignal<void(int)>("Second");
    mReceiver.S<void(int)>();
    other.S<void(int)>();

    EXPECT_TRUE(SignalConnector(mSender, mReceiver).Connect("Out", "S"));
    EXPECT_TRUE(SignalConnector(mSender, other).Connect("Out", "S"));
    EXPECT_TRUE(SignalConnector(mSender, mReceiver).Connect("Second", "S($1)"));
    (*out)(1);
    (*second)(2);
    EXPECT_EQ(mReceiver.mReceived, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(other.mReceived, std::vector<std::string>{"1"});
    EXPECT_EQ(mSender.GetConnections().size(), 3u);
}

TEST_F(SignalConnectorTest, RefusalsOfNamesAndSignatures)
{
    mSender.Out<void(int)>();
    mReceiver.S<void(double)>();
    SignalConnector connector(mSender, mReceiver);

    // Without an argument list nothing is adapted, so int and double do not match.
    EXPECT_FALSE(connector.Connect("Out", "S"));
    Messages messages = Logged();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(" [CheckConnection] The signal type e_void_int is not compatible with the slot type e_void_double"),
              std::string::npos);

    // A missing signal is reported before the slot side is asked.
    struct CountingSlots : Probe
    {
        int mRequests = 0;
        bool RegisterSlotImpl(const std::string&) override { return ++mRequests, false; }
    } counting;
    EXPECT_FALSE(SignalConnector(mSender, counting).Connect("Nothing", "S"));
    // Not a single request: looking for the slot first could create it for a connection that can't
    // be made.
    EXPECT_EQ(counting.mRequests, 0);
    messages = Logged();
    // Two lines for one failure, the registry's own and then the connector's.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find(" [GetSignal] this signal has not been created: Nothing"), std::string::npos);
    EXPECT_NE(messages[1].find(" [CheckConnection] The signal Nothing does not exist in this component"), std::string::npos);

    // A blank before the parenthesis belongs to the slot's name.
    EXPECT_FALSE(connector.Connect("Out", "S (1)"));
    messages = Logged();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find(" [ConnectWithAdapter] The slot S  does not exist in this component"), std::string::npos);

    // An entry whose signature is not its type's never enters a registry; a block of bytes has no
    // function type at all.
    boost::signals2::signal<void()> bytes;
    // The object given is a signal without arguments, so neither e_void_bytes nor e_void_int
    // describes it; each registration is refused with a message and leaves no entry.
    mSender.RegisterSignal("Bytes", e_void_bytes, &bytes);
    mSender.RegisterSignal("Wrong", e_void_int, &bytes);
    mReceiver.RegisterSlot("Bytes", e_void_bytes, std::function<void()>([] {}));
    EXPECT_FALSE(mSender.IsSignalRegistered("Bytes"));
    EXPECT_FALSE(mSender.IsSignalRegistered("Wrong"));
    EXPECT_FALSE(connector.Connect("Out", "Bytes()"));
    messages = Logged();
    // Three refused registrations, then two lines from the attempt to connect to the slot that was
    // never entered.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "[RegisterSignal] the signal's type is not its signature e_void_bytes : Bytes");
    EXPECT_EQ(messages[1], "[RegisterSignal] the signal's type is not its signature e_void_int : Wrong");
    EXPECT_EQ(messages[2], "[RegisterSlot] the slot's type is not its signature e_void_bytes : Bytes");
    // A signature without a function type gives false and one message, and the callable, which
    // would return true, is not run. The same goes for a number outside the enumeration.
    EXPECT_FALSE(SignalConnector::CallWithSignature(e_void_bytes, [](auto) { return true; }));
    EXPECT_FALSE(SignalConnector::CallWithSignature(static_cast<SignalSignature>(-1), [](auto) { return true; }));
    EXPECT_EQ(Logged(), Messages(2, "Signals.cpp:187 [CallWithSignature] This signal type does not exist"));

    // A signal entry without its object.
    mSender.RegisterSignal<void(double)>("Null", e_void_double, nullptr);
    // This entry has a matching type and only its pointer is null, so the registry accepts it and
    // Connect has to refuse it.
    EXPECT_FALSE(connector.Connect("Null", "S"));
    EXPECT_EQ(Logged(), Messages{"[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed "});
    EXPECT_EQ(mSender.GetConnections().size(), 0u);
}

// A slot's owner destroyed before the signal's: the signal no longer reaches it. The slot touches
// its owner, so a stale call would read freed memory (caught by the sanitizer builds).
TEST_F(SignalConnectorTest, DestroyedSlotOwnerIsNoLongerCalled)
{
    auto* out = mSender.Out<void(int)>();
    int calls = 0;
    // Once connected directly and once through an adapter, as both kinds of connection have to end
    // with the slot's owner.
    for (const std::string slotText : {"S", "S($1)"})
    {
        SCOPED_TRACE(slotText);
        {
            // A new receiver in each round. Should it be given the address of the first one, the
            // record left from that round is an ended one and does not stand in the way.
            auto receiver = std::make_unique<Probe>();
            receiver->CreateSlot<void(int)>("S", [&calls, owner = receiver.get()](int value) {
                owner->mReceived.push_back(std::to_string(value));
                ++calls;
            });
            ASSERT_TRUE(SignalConnector(mSender, *receiver).Connect("Out", slotText));
            (*out)(1);
        }
        (*out)(2);
    }
    // One call in each round: the 1 arrives, and the 2, emitted after the receiver is gone, does
    // not.
    EXPECT_EQ(calls, 2);
    // The records stay, as ended connections; a new receiver connects afresh.
    for (const auto& [key, connection] : mSender.GetConnections())
        EXPECT_FALSE(connection.connected());
    mReceiver.S<void(int)>();
    EXPECT_TRUE(SignalConnector(mSender, mReceiver).Connect("Out", "S"));
    (*out)(3);
    EXPECT_EQ(mReceiver.mReceived, std::vector<std::string>{"3"});
}

TEST_F(SignalConnectorTest, SignalOwnerDestroyedFirstOrConnectedToItself)
{
    auto sender = std::make_unique<Probe>();
    sender->Out<void(int)>();
    mReceiver.S<void(int)>();
    ASSERT_TRUE(SignalConnector(*sender, mReceiver).Connect("Out", "S"));
    // The signal goes while the connection is live. The receiver outlives it and is destroyed at
    // the end of the test, when it must not reach back to the freed signal.
    sender.reset();

    auto self = std::make_unique<Probe>();
    auto* out = self->Out<void(int)>();
    self->S<void(int)>();
    // Sender and receiver may be the same object; destroying it takes down both ends of the
    // connection at once.
    ASSERT_TRUE(SignalConnector(*self, *self).Connect("Out", "S"));
    (*out)(9);
    EXPECT_EQ(self->mReceived, std::vector<std::string>{"9"});
    self.reset();
    EXPECT_TRUE(mReceiver.mReceived.empty());
}

// A widget whose toolkit callback emits a signal: a throwing slot is stopped at the callback's border.
class EmittingWidget : public juce::Component, public SignalSlotOwner
{
public:
    EmittingWidget() { mWidthChanged = CreateSignal<void(int)>("WidthChanged"); }
    // JUCE calls this from inside setSize, and an exception must not pass through the toolkit's
    // code. Emit catches it and logs it under the name given here.
    void resized() override { Emit("EmittingWidget::resized", mWidthChanged, getWidth()); }

private:
    // Set by CreateSignal and used for emitting only. Emit accepts null and then does nothing.
    boost::signals2::signal<void(int)>* mWidthChanged = nullptr;
};

TEST_F(SignalConnectorTest, SlotExceptionsStopAtTheToolkitCallback)
{
    EmittingWidget widget;
    mReceiver.CreateSlot<void(int)>("Fail", [](int width) { throw std::runtime_error("no room for " + std::to_string(width)); });
    ASSERT_TRUE(SignalConnector(widget, mReceiver).Connect("WidthChanged", "Fail"));
    mLog.Clear();

    // The callback runs before setSize returns, with the new width already in place, so the slot's
    // exception carries 40 and the message is in the log for the next lines.
    EXPECT_NO_THROW(widget.setSize(40, 10));
    // Read before Logged, which empties the log.
    EXPECT_EQ(mLog.Categories(), std::vector<std::string>{"gui"});
    EXPECT_EQ(Logged(), Messages{"Exception caught in EmittingWidget::resized: no room for 40"});

    // A signal nobody asked for is not emitted at all.
    SignalSlotOwner::Emit("nowhere", static_cast<boost::signals2::signal<void(int)>*>(nullptr), 1);
    EXPECT_TRUE(Logged().empty());
}

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
// Covers the three ways an argument gets to a slot: taken from the signal by reference with a
// number beside it (S), passed straight on (T), and read from a stored text (U). It is compiled
// only where the allocation counter is available.
TEST_F(SignalConnectorTest, EmissionThroughTheBorderAllocatesNothing)
{
    auto* out = mSender.Out<void(const std::string&, int)>();
    int sum = 0;
    mReceiver.CreateSlot<void(int, float)>("S", [&sum](int value, float) { sum += value; });
    mReceiver.CreateSlot<void(const std::string&, int)>("T", [&sum](const std::string& text, int) { sum += static_cast<int>(text.size()); });
    // A text literal longer than a string holds inline: a copy at the call would allocate.
    mReceiver.CreateSlot<void(const std::string&, int)>("U", [&sum](const std::string& text, int n) {
        sum += static_cast<int>(text.size()) * n;
    });
    ASSERT_TRUE(SignalConnector(mSender, mReceiver).Connect("Out", "S($2, 0.5)"));
    ASSERT_TRUE(SignalConnector(mSender, mReceiver).Connect("Out", "T"));
    ASSERT_TRUE(SignalConnector(mSender, mReceiver).Connect("Out", "U('a text of thirty-one characters', 1)"));
    // Made before counting starts, so that only the emission itself is measured; the connections
    // above may allocate as they like.
    const std::string text = "Note";

    TestSupport::AllocationCounter allocations;
    SignalSlotOwner::Emit("test", out, text, 5);
    EXPECT_EQ(allocations.Count(), 0u);
    // Shows that all three slots ran, without which a count of zero would prove nothing: S adds 5,
    // T adds 4 for "Note" and U adds 31 x 1, together 40.
    EXPECT_EQ(sum, 9 + 31);
}
#endif

} // namespace
