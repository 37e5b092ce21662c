/*
 * Checks how a signal dispatcher turns a call on one of its slots into calls on its children, for
 * each of its kinds. Recorders stand in for the children and append every call they receive to one
 * shared journal, so a test compares the order, targets and arguments of the calls as text. A
 * dispatcher is usable only after its children are added and CheckAndRecordSlots has connected
 * them and registered its slots, and the same call refuses setups the kind cannot use. Later tests
 * build dispatchers from XML, first with recorders as targets and then inside a complete interface
 * description.
 */
#include "Actions/SignalDispatcher.h"
#include "DeclarativeUI/Builder/SShared.h"

#include "DispatchTestSupport.h"
#include "ui/ExceptionText.h"
#include "ui/UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <LogTestSupport.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DispatchTest::Call;
using DispatchTest::Journal;
using DispatchTest::Recorder;
using Norvane::JuceNorvaneLib::Actions::SignalDispatcher;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Str = const std::string&;

// Owns the recorders and the journal they write to. The dispatcher receives bare pointers to
// recorders, so mRecorders has to keep them for as long as they should be reachable.
class SignalDispatcherTest : public UiTest::UiFixture
{
protected:
    // A dispatcher over recorders named by the letters of children ('_' a placeholder), each
    // reached through slot.
    std::unique_ptr<SignalDispatcher> Make(const std::string& kind, std::uint32_t generated,
                                           std::vector<std::string> arguments, const std::string& children,
                                           const std::string& slot)
    {
        auto dispatcher = std::make_unique<SignalDispatcher>("disp", kind, generated, std::move(arguments));
        for (const char c : children)
        {
            if (c == '_')
            {
                // A placeholder takes up an index but has no target, so the children after it keep
                // their position: in "a_b", b has index 2.
                dispatcher->AddChild(nullptr, {}, {});
                continue;
            }
            mRecorders.push_back(std::make_unique<Recorder>(std::string(1, c), mJournal));
            dispatcher->AddChild(mRecorders.back().get(), std::string(1, c), slot);
        }
        // Comes after the last AddChild, because it checks the number of children and connects
        // them. It throws when the kind refuses the setup, which the refusal tests rely on.
        dispatcher->CheckAndRecordSlots();
        return dispatcher;
    }

    Journal mJournal;
    std::vector<std::unique_ptr<Recorder>> mRecorders;
};

// One row of the table: how to build the dispatcher, the calls to make on it, and the journal
// those calls must leave. The childSlot is the slot connected on every child of the row.
struct KindCase
{
    const char* kind;
    std::uint32_t generated;
    std::vector<std::string> arguments;
    const char* children;
    const char* childSlot;
    std::function<void(SignalDispatcher&)> drive;
    Journal expected;
};

TEST_F(SignalDispatcherTest, EveryKindTurnsItsSlotCallsIntoTheChildrensCalls)
{
    using D = SignalDispatcher&;
    // In the Transfert kinds the last argument picks the child and is not passed on: (7, 1)
    // reaches b as Int(7). The AddIdx kinds do the opposite and append the number in the slot's
    // name, so Void_AddIdx_2 sends Int(2). Reindex kinds replace an index by the argument at that
    // position, and Drop kinds discard what they receive.
    const std::vector<KindCase> cases{
        {"TransfertVoidToChildren", 0, {}, "a_b", "Void",
         [](D d) {
             // Index 0 is a, 1 the placeholder and 2 is b, while 3 and -1 lie outside the list.
             // Five calls therefore leave two entries.
             for (int index : {0, 1, 2, 3, -1})
                 Call<void(int)>(d, "TransfertVoidToChildren", index);
         },
         {"a.Void()", "b.Void()"}},
        {"TransfertIntToChildren", 0, {}, "ab", "Int",
         [](D d) { Call<void(int, int)>(d, "TransfertIntToChildren", 7, 1); }, {"b.Int(7)"}},
        {"TransfertStringToChildren", 0, {}, "ab", "String",
         [](D d) { Call<void(Str, int)>(d, "TransfertStringToChildren", std::string("x"), 0); }, {"a.String(x)"}},
        {"Void_AddIdx", 3, {}, "a", "Int", [](D d) { Call<void()>(d, "Void_AddIdx_2"); }, {"a.Int(2)"}},
        {"String_AddIdx", 2, {}, "a", "StringInt", [](D d) { Call<void(Str)>(d, "String_AddIdx_1", std::string("t")); },
         {"a.StringInt(t,1)"}},
        {"Double_AddIdx", 2, {}, "a", "DoubleInt", [](D d) { Call<void(double)>(d, "Double_AddIdx_0", 0.5); },
         {"a.DoubleInt(0.5,0)"}},
        {"SignalAllVoid", 0, {}, "ab", "Void", [](D d) { Call<void()>(d, "SignalAllVoid"); }, {"a.Void()", "b.Void()"}},
        {"SignalAllInt", 0, {}, "ab", "Int",
         [](D d) {
             Call<void()>(d, "Reemit"); // nothing received yet: nothing to send
             Call<void(int)>(d, "SignalAllInt", 5);
             // Sends the last received value again, so each child gets 5 a second time.
             Call<void()>(d, "Reemit");
         },
         {"a.Int(5)", "b.Int(5)", "a.Int(5)", "b.Int(5)"}},
        {"SignalAllString", 0, {}, "a", "String",
         [](D d) {
             // The string passed here is a temporary that is gone before Reemit runs, so the
             // dispatcher has to keep its own copy of the text.
             Call<void(Str)>(d, "SignalAllString", std::string("s"));
             Call<void()>(d, "Reemit");
         },
         {"a.String(s)", "a.String(s)"}},
        {"SignalAllStringInt", 0, {}, "a", "StringInt",
         [](D d) {
             Call<void(Str, int)>(d, "SignalAllStringInt", std::string("s"), 2);
             Call<void()>(d, "Reemit");
         },
         {"a.StringInt(s,2)", "a.StringInt(s,2)"}},
        {"SignalAllDoubleDouble", 0, {}, "a", "DoubleDouble",
         [](D d) {
             Call<void(double, double)>(d, "SignalAllDoubleDouble", 1.5, 2.5);
             Call<void()>(d, "Reemit");
         },
         {"a.DoubleDouble(1.5,2.5)", "a.DoubleDouble(1.5,2.5)"}},
        {"SignalAllDouble", 0, {}, "a", "Double",
         [](D d) {
             Call<void(double)>(d, "SignalAllDouble", 0.25);
             Call<void()>(d, "Reemit");
         },
         {"a.Double(0.25)", "a.Double(0.25)"}},
        {"And", 2, {}, "a", "Int",
         [](D d) {
             // The second input has not been set and counts as false, so the result is 0. It is
             // sent although it is 0, because there is no earlier output it could equal.
             Call<void(int)>(d, "And_0", 1);    // first evaluation: 0
             Call<void(int)>(d, "And_1", 1);    // 1
             // The Not slots store the inverse of what they receive: 1 makes input 1 false and the
             // output falls from 1 to 0.
             Call<void(int)>(d, "AndNot_1", 1); // 0
             Call<void(int)>(d, "AndNot_1", 1); // unchanged: nothing
         },
         {"a.Int(0)", "a.Int(1)", "a.Int(0)"}},
        {"AndVoid", 1, {}, "ab", "Void",
         [](D d) {
             Call<void(int)>(d, "And_0", 1);
             Call<void(int)>(d, "AndNot_0", 1); // 0: the void kinds stay silent
             // Any positive number counts as true. The output had dropped to 0 in between, so this
             // is a new change and both children are called again.
             Call<void(int)>(d, "And_0", 2);
         },
         {"a.Void()", "b.Void()", "a.Void()", "b.Void()"}},
        {"Or", 2, {}, "a", "Int",
         [](D d) {
             Call<void(int)>(d, "Or_0", 0);
             // A 0 on the Not slot makes input 1 true, which alone is enough to raise the output
             // to 1.
             Call<void(int)>(d, "OrNot_1", 0);
             Call<void(int)>(d, "Or_1", -3); // negative counts as false
         },
         {"a.Int(0)", "a.Int(1)", "a.Int(0)"}},
        {"OrVoid", 1, {}, "a", "Void",
         [](D d) {
             // The 0 gives a false output, which is silent here. The 3 raises it and calls the
             // child, and the 4 leaves it true, so nothing more is sent.
             for (int v : {0, 3, 4})
                 Call<void(int)>(d, "Or_0", v);
         },
         {"a.Void()"}},
        {"ReindexVoid", 0, {"3", "1"}, "a", "Int", [](D d) { Call<void(int)>(d, "ReindexVoid", 1); }, {"a.Int(1)"}},
        {"ReindexInt1", 0, {"5", "_", "2"}, "a", "IntInt",
         [](D d) {
             // The arguments map 0 to 5 and 2 to 2. The "_" at index 1 sends nothing and index 3
             // is past the end, while the 9 passes through unchanged.
             for (int index : {0, 1, 2, 3})
                 Call<void(int, int)>(d, "ReindexInt1", index, 9);
         },
         {"a.IntInt(5,9)", "a.IntInt(2,9)"}},
        {"ReindexInt2", 0, {"4"}, "a", "IntInt", [](D d) { Call<void(int, int)>(d, "ReindexInt2", 8, 0); },
         {"a.IntInt(8,4)"}},
        {"ReindexString", 0, {"_", "6"}, "a", "StringInt",
         [](D d) {
             // Index 0 meets the "_" and is dropped, so only the second call, mapped to 6, reaches
             // the child.
             Call<void(Str, int)>(d, "ReindexString", std::string("q"), 0);
             Call<void(Str, int)>(d, "ReindexString", std::string("q"), 1);
         },
         {"a.StringInt(q,6)"}},
        {"DropInt", 0, {}, "a", "Void", [](D d) { Call<void(int)>(d, "DropInt", 3); }, {"a.Void()"}},
        {"DropIntInt", 0, {}, "a", "Void", [](D d) { Call<void(int, int)>(d, "DropIntInt", 3, 4); }, {"a.Void()"}},
        {"DropString", 0, {}, "a", "Void", [](D d) { Call<void(Str)>(d, "DropString", std::string("z")); },
         {"a.Void()"}},
        {"DropStringInt", 0, {}, "a", "Void",
         [](D d) { Call<void(Str, int)>(d, "DropStringInt", std::string("z"), 1); }, {"a.Void()"}},
    };
    // Guards against a row being lost from the table. Adding a kind means raising this number as
    // well.
    ASSERT_EQ(cases.size(), 24u);
    for (const KindCase& c : cases)
    {
        // The journal is shared by all rows and has to start empty for each. Recorders of earlier
        // rows still exist, but their dispatcher is gone at the end of its iteration, so they stay
        // silent.
        mJournal.clear();
        const auto dispatcher = Make(c.kind, c.generated, c.arguments, c.children, c.childSlot);
        c.drive(*dispatcher);
        EXPECT_EQ(mJournal, c.expected) << c.kind;
    }
}

TEST_F(SignalDispatcherTest, OutOfRangeIndicesAreLoggedAndPlaceholdersTakeNoSignalNumber)
{
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"gui", CLog::Debug}}, &log);
    const auto transfer = Make("TransfertVoidToChildren", 0, {}, "a_b", "Void");
    Call<void(int)>(*transfer, "TransfertVoidToChildren", 1);
    EXPECT_TRUE(log.lines.empty()) << "a placeholder is a silent index";
    // The three entries of "a_b" have indices 0 to 2, so 3 is the first one outside and is logged.
    Call<void(int)>(*transfer, "TransfertVoidToChildren", 3);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("The SignalDispatcher disp doesnt have children index 3"), std::string::npos);

    // b is the second child with a target: "__2" reaches it.
    EXPECT_TRUE(transfer->IsSignalRegistered("__1"));
    EXPECT_TRUE(transfer->IsSignalRegistered("__2"));
    // Signals are numbered from 1 over children that have a target. Two of the three entries have
    // one, so the numbering ends at 2 although b has index 2 in the list.
    EXPECT_FALSE(transfer->IsSignalRegistered("__3"));
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    // The value found is a pointer to the signal itself, and the cast below throws if its type is
    // not void(). Firing it directly reaches b without going through a slot of the dispatcher.
    ASSERT_TRUE(transfer->GetSignal("__2", info));
    (*boost::any_cast<boost::signals2::signal<void()>*>(info.mValue))();
    EXPECT_EQ(mJournal, Journal{"b.Void()"});

    // With one argument only index 0 is valid. Both 1 and -1 are logged, which brings the count
    // from one line to three.
    const auto reindex = Make("ReindexInt1", 0, {"5"}, "a", "IntInt");
    Call<void(int, int)>(*reindex, "ReindexInt1", 1, 0);
    Call<void(int, int)>(*reindex, "ReindexInt1", -1, 0);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[1].find("Index 1 out of range for SignalDispatcher disp in Reindex_IdxFirst mode."),
              std::string::npos);
    // Index 0 has an argument here, but there is no child to send it to, and that is logged as out
    // of range too. The empty child list itself is accepted when the dispatcher is built.
    const auto reindexVoid = Make("ReindexVoid", 0, {"5"}, "", "Int");
    Call<void(int)>(*reindexVoid, "ReindexVoid", 0);
    ASSERT_EQ(log.lines.size(), 4u) << "no child to reach";
    EXPECT_NE(log.lines[3].find("Index 0 out of range for SignalDispatcher disp in Reindex mode."), std::string::npos);
}

TEST_F(SignalDispatcherTest, ADisabledDispatcherStoresButSendsNothingUntilEnabledAgain)
{
    const auto dispatcher = Make("SignalAllInt", 0, {}, "a", "Int");
    // Zero and negative numbers both switch the dispatcher off.
    for (int off : {0, -2})
    {
        Call<void(int)>(*dispatcher, "Enable", off);
        // Sends 5 in the first round and 7 in the second. Since 7 is what comes out after
        // enabling, values received while disabled are stored, and the latest one wins.
        Call<void(int)>(*dispatcher, "SignalAllInt", 5 - off);
        EXPECT_TRUE(mJournal.empty());
    }
    Call<void(int)>(*dispatcher, "Enable", 1);
    Call<void()>(*dispatcher, "Reemit");
    EXPECT_EQ(mJournal, Journal{"a.Int(7)"});
}

TEST_F(SignalDispatcherTest, AlwaysEvaluateSendsAnUnchangedLogicOutputAgain)
{
    // Built by hand because Make records the slots before it returns, and here the option is set
    // ahead of that.
    auto dispatcher = std::make_unique<SignalDispatcher>("disp", "And", 2, std::vector<std::string>{});
    Recorder a("a", mJournal);
    dispatcher->AddChild(&a, "a", "Int");
    dispatcher->SetAlwaysEvaluateAndSignal(true);
    dispatcher->CheckAndRecordSlots();
    Call<void(int)>(*dispatcher, "AndNot_1", 1);
    // Input 1 is false again and the output is still 0. Without the option this second call would
    // send nothing, as the And row of the table shows.
    Call<void(int)>(*dispatcher, "AndNot_1", 1);
    EXPECT_EQ(mJournal, (Journal{"a.Int(0)", "a.Int(0)"}));
}

TEST_F(SignalDispatcherTest, SendToChildrenReachesEveryConnectedChild)
{
    const auto text = Make("SignalAllString", 0, {}, "a_b", "String");
    // Called directly instead of through a slot. The placeholder between a and b is passed over.
    text->SendToChildren("hello");
    const auto textInt = Make("SignalAllStringInt", 0, {}, "c", "StringInt");
    textInt->SendToChildren("v", 3);
    // Disabling holds for direct sends as well, so "muted" never appears in the journal.
    Call<void(int)>(*text, "Enable", 0);
    text->SendToChildren("muted");
    EXPECT_EQ(mJournal, (Journal{"a.String(hello)", "b.String(hello)", "c.StringInt(v,3)"}));
}

// A setup the kind must refuse, with the exact message expected.
struct RefusalCase
{
    const char* kind;
    std::uint32_t generated;
    std::vector<std::string> arguments;
    const char* children;
    const char* message;
    // Int does not suit every kind in the table. Rows that keep it, such as DropString with two
    // children, still expect the message about their own fault, so that fault has to be found
    // before any connection is tried.
    const char* slot = "Int";
};

TEST_F(SignalDispatcherTest, KindsRefuseChildrenArgumentsAndCountsTheyCannotUse)
{
    // An argument must be digits alone or "_": a leading space, an empty text and a minus sign are
    // all refused. Logic kinds need a count of generated slots, while DropString refuses one.
    const std::vector<RefusalCase> cases{
        {"Nope", 0, {}, "a", "The SignalDispatcher disp cannot handle slot Nope"},
        {"SignalAllInt", 0, {"1"}, "a", "SignalDispatcher disp: \"arguments\" are useless for slot SignalAllInt"},
        {"Void_AddIdx", 1, {}, "ab", "The SignalDispatcher disp cannot have more than one child for slot Void_AddIdx"},
        {"And", 0, {}, "a", "SignalDispatcher disp: slot And requires a 'nb-generated-slots' attribute"},
        {"OrVoid", 1, {}, "", "The SignalDispatcher disp must have at least one child for slot OrVoid"},
        {"DropString", 0, {}, "ab", "The SignalDispatcher disp must have exactly one child for slot DropString"},
        {"DropString", 2, {}, "a", "SignalDispatcher disp: slot DropString doesn't use 'nb-generated-slots' attribute.", "Void"},
        {"ReindexVoid", 0, {}, "a", "SignalDispatcher disp: must have an \"arguments\" attribute for slot ReindexVoid"},
        {"ReindexVoid", 0, {"1", " 2"}, "a",
         "SignalDispatcher disp: bad argument \" 2\"  for ReindexVoid. Expected integer or \"_\"."},
        {"ReindexVoid", 0, {"1", ""}, "a",
         "SignalDispatcher disp: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
        {"ReindexString", 0, {"-1"}, "a",
         "SignalDispatcher disp: bad argument \"-1\"  for ReindexString. Expected integer or \"_\"."},
        // Beyond an int the mapped value would be garbage.
        {"ReindexInt2", 0, {"99999999999"}, "a",
         "SignalDispatcher disp: bad argument \"99999999999\"  for ReindexInt2. Expected integer or \"_\"."},
    };
    // Make throws from its last step, so a refused dispatcher is destroyed before it can be
    // returned.
    for (const RefusalCase& c : cases)
        EXPECT_EQ(ErrorOf([&] { Make(c.kind, c.generated, c.arguments, c.children, c.slot); }), c.message) << c.kind;

    // Without generated slots the AddIdx kinds simply offer none.
    const auto none = Make("Void_AddIdx", 0, {}, "a", "Int");
    // A count of 0 is refused for And in the table above, but here it builds a dispatcher that
    // simply lacks the slot.
    EXPECT_FALSE(none->IsSlotRegistered("Void_AddIdx_0"));
}

TEST_F(SignalDispatcherTest, AChildThatCannotBeConnectedIsLoggedTheOthersConnectedAndTheWholeRefused)
{
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"gui", CLog::Debug}}, &log);
    Recorder a("a", mJournal);
    Recorder b("b", mJournal);
    // Built by hand because Make gives every child the same slot, and here just one of them must
    // be wrong.
    SignalDispatcher dispatcher("disp", "SignalAllInt", 0, {});
    // The failing child comes first, so that finding b connected proves the loop went on after the
    // failure.
    dispatcher.AddChild(&a, "a", "NoSuchSlot");
    dispatcher.AddChild(&b, "b", "Int");
    EXPECT_EQ(ErrorOf([&] { dispatcher.CheckAndRecordSlots(); }),
              "SignalDispatcher disp: failed to connect to children slots.");
    EXPECT_TRUE(log.WaitForLine("SignalDispatcher disp: Can't connect SignalAllInt to slot NoSuchSlot of component a"));
    EXPECT_FALSE(dispatcher.IsSignalRegistered("__1")) << "the failed child's signal is gone with its name";
    // Keeps the number 2 even though the first connection failed: numbers are not closed up.
    EXPECT_TRUE(dispatcher.IsSignalRegistered("__2"));
    EXPECT_EQ(dispatcher.GetChildren()[0].signal, nullptr);
}

TEST_F(SignalDispatcherTest, ATargetDestroyedFirstIsNoLongerCalled)
{
    const auto dispatcher = Make("SignalAllInt", 0, {}, "ab", "Int");
    // Destroys a while the dispatcher still lists it as a child. The connection has to end with
    // its target, and b must go on receiving.
    mRecorders.front().reset();
    Call<void(int)>(*dispatcher, "SignalAllInt", 1);
    EXPECT_EQ(mJournal, Journal{"b.Int(1)"});
}

// The creator over a small description: targets are listeners of the shared context.
class SignalDispatcherCreateTest : public SignalDispatcherTest
{
protected:
    SignalDispatcherCreateTest()
    {
        // The order matters: Source() relies on src being the third recorder.
        for (const char* name : {"a", "b", "src"})
        {
            mRecorders.push_back(std::make_unique<Recorder>(name, mJournal));
            // The context gets a bare pointer; mRecorders remains the owner.
            mShared.mActions[name] = mRecorders.back().get();
        }
        // A listener that exists but has no slots, needed for the refusal that differs from a
        // target not being found.
        mShared.mActions["mute"] = &mSlotless;
    }

    std::unique_ptr<SignalDispatcher> Create(const std::string& xml)
    {
        return SignalDispatcher::Create(*mFiles.Parse(xml), "disp", mShared);
    }
    Recorder& Source() { return *mRecorders[2]; }

    Norvane::JuceNorvaneLib::DeclarativeUI::SShared mShared{Norvane::JuceNorvaneLib::Testing::TestSetup()};
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
    Norvane::JuceNorvaneLib::DeclarativeUI::ISmartComponentListener mSlotless{"mute"};
};

TEST_F(SignalDispatcherCreateTest, TheDescriptionNamesKindTargetsAndSource)
{
    // A leading comma adds no entry, so the arguments are 7 and "_". Source value 0 is mapped to 7
    // and sent with the fixed 4, while 1 meets the "_" and sends nothing. An empty entry further
    // along the list is refused instead, as the faults test shows.
    const auto dispatcher = Create(R"x(<signal_dispatcher slot_transfered="ReindexInt1($1, 4)" arguments=",7,_"
        signal="SendInt" src="src"><target title="a" slot="IntInt"/></signal_dispatcher>)x");
    EXPECT_EQ(dispatcher->GetKind(), "ReindexInt1");
    // The source reaches the dispatcher through the adapter text: the index from the signal, 4 as value.
    Source().sendInt(0);
    Source().sendInt(1);
    EXPECT_EQ(mJournal, Journal{"a.IntInt(7,4)"});
}

TEST_F(SignalDispatcherCreateTest, GeneratedSlotsComeFromAnExpression)
{
    // The product 3.8 is cut down to 3, giving slots 0 to 2. Rounding would have made Or_3 exist,
    // and cutting 1.9 before multiplying would have left OrNot_2 out.
    const auto dispatcher = Create(R"(<signal_dispatcher slot_transfered="Or" nb-generated-slots="1.9 * 2"
        always-evaluate-and-signal="true"><target title="b" slot="Int"/></signal_dispatcher>)");
    EXPECT_TRUE(dispatcher->IsSlotRegistered("OrNot_2"));
    EXPECT_FALSE(dispatcher->IsSlotRegistered("Or_3"));
    Call<void(int)>(*dispatcher, "Or_0", 0);
    // The output is still 0, so the second entry in the journal comes from
    // always-evaluate-and-signal.
    Call<void(int)>(*dispatcher, "Or_0", 0);
    EXPECT_EQ(mJournal, (Journal{"b.Int(0)", "b.Int(0)"}));
}

TEST_F(SignalDispatcherCreateTest, FaultsOfTheDescriptionAreRefused)
{
    // A target without a title is a placeholder and may not have a slot. Entries of arguments are
    // not trimmed, so the space in "1, 2" reaches the check and is refused.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<signal_dispatcher/>)", "Attribute (slot_transfered) required not defined"},
        {R"(<signal_dispatcher slot_transfered="SignalAllInt"><child/></signal_dispatcher>)",
         "[SIGNAL DISPATCHER] Unknown node child"},
        {R"(<signal_dispatcher slot_transfered="SignalAllInt"><target slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher : a child with no title can't have any attributes"},
        {R"(<signal_dispatcher slot_transfered="SignalAllInt"><target title="zz" slot="Int"/></signal_dispatcher>)",
         "The SignalDispatcher target component \"zz\" has not been found."},
        {R"(<signal_dispatcher slot_transfered="SignalAllInt"><target title="mute" slot="Int"/></signal_dispatcher>)",
         "The SignalDispatcher target component \"mute\" has no slots."},
        {R"(<signal_dispatcher slot_transfered="SignalAllInt"><target title="a"/></signal_dispatcher>)",
         "Attribute (slot) required not defined"},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid" arguments="1, 2"><target title="a" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher disp: bad argument \" 2\"  for ReindexVoid. Expected integer or \"_\"."},
        {R"(<signal_dispatcher slot_transfered="ReindexVoid" arguments="1,,2"><target title="a" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher disp: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
        // An unsigned count read from a negative value would ask for billions of slots.
        {R"(<signal_dispatcher slot_transfered="Void_AddIdx" nb-generated-slots="-1"><target title="a" slot="Int"/></signal_dispatcher>)",
         "SignalDispatcher disp: 'nb-generated-slots' must be a count, not -1"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(ErrorOf([&] { Create(xml); }), message) << xml;
}

// Adds nothing to the builder fixture; it gives these tests a suite name of their own.
class SignalDispatcherDescriptionTest : public UIBuilderTest::BuilderFixture
{
};

TEST_F(SignalDispatcherDescriptionTest, ADescribedDispatcherReachesTheComponentsItNames)
{
    // The empty target between the two is a placeholder in a full description as well, and b after
    // it must still be connected.
    ASSERT_TRUE(Build(Description(R"(<smartcomponent title="a"/><smartcomponent title="b"/>)",
                                  R"(<signal_dispatcher title="widths" slot_transfered="SignalAllInt">)"
                                  R"(<target title="a" slot="SetWidth"/><target/><target title="b" slot="SetHeight"/>)"
                                  R"(</signal_dispatcher>)")));
    // The builder hands out a general action, so the cast also checks that the title belongs to a
    // dispatcher.
    auto* dispatcher = dynamic_cast<SignalDispatcher*>(mBuilder->FindAction("widths"));
    ASSERT_NE(dispatcher, nullptr);
    // Each target names its own slot, so the one value 33 becomes the width of a and the height of
    // b.
    Call<void(int)>(*dispatcher, "SignalAllInt", 33);
    EXPECT_EQ(Find("a")->getWidth(), 33);
    EXPECT_EQ(Find("b")->getHeight(), 33);
}

} // namespace
