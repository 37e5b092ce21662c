/*
 * Exercises three converters that turn an index into typed values taken from child elements and
 * emit them on a signal named after the type. The plain converter is driven directly or through
 * its named slots, the parameter converter by a discrete parameter, and the constant converter by
 * being connected to a destination. `ListenOutput` attaches the shared recorder to the right
 * signal, and `Take` hands back the emissions as text lines for comparison. A listener must be
 * attached before the conversion it is to observe. The last test has the interface builder create
 * and connect the converters from a description.
 */
#include "Actions/DiscreteConstantConverter.h"
#include "Actions/DiscreteParamConverter.h"
#include "Actions/DiscreteSignalConverter.h"

#include "ActionTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

namespace {

using Norvane::JuceNorvaneLib::Actions::DiscreteConstantConverter;
using Norvane::JuceNorvaneLib::Actions::DiscreteParamConverter;
using Norvane::JuceNorvaneLib::Actions::DiscreteSignalConverter;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Strings = std::vector<std::string>;

class DiscreteConverterTest : public ActionTest::ActionFixture
{
protected:
    // The name "conv" matters to one test: the message about an ignored child ends with it.
    std::unique_ptr<DiscreteSignalConverter> Make(const std::string& xml)
    {
        return DiscreteSignalConverter::Create(Parse(xml), "conv", mShared);
    }

    // Listens to the output signal of the converter's own type.
    void ListenOutput(DiscreteSignalConverter& c)
    {
        using T = DiscreteSignalConverter::EType;
        // The signal's name and its argument types both follow from the converter's type, so the
        // signature chosen in each case has to match the one the converter registered. Strings,
        // colours and gradients all travel as text and share one signature.
        const std::string name = DiscreteSignalConverter::GetSignalName(c.GetType());
        switch (c.GetType())
        {
        case T::String:
        case T::Color:
        case T::Gradient: return mRecorder.Listen<const std::string&>(c, name);
        case T::Int: return mRecorder.Listen<int>(c, name);
        case T::Double: return mRecorder.Listen<double>(c, name);
        case T::StringInt: return mRecorder.Listen<const std::string&, int>(c, name);
        case T::IntInt: return mRecorder.Listen<int, int>(c, name);
        case T::IntIntInt: return mRecorder.Listen<int, int, int>(c, name);
        case T::DoubleDouble: return mRecorder.Listen<double, double>(c, name);
        }
    }

    // Shared by the converters of a test, so lines from several of them arrive in emission order.
    ActionTest::Recorder mRecorder;
};

TEST_F(DiscreteConverterTest, EachTypeEmitsTheValuesOfTheConvertedChildOnItsOwnSignal)
{
    // Set before the converters are made, for the int case: TWO*3 is evaluated to 6.
    mShared.mVariables["TWO"] = 2.0;
    struct Case
    {
        const char* xml;
        const char* emitted;
    };
    for (const Case& c : std::vector<Case>{
             {R"(<d type="string"><child string="a"/><child string="b"/></d>)", "StringChanged b"},
             {R"(<d type="color"><child color="#000000"/><child color="#FF0000"/></d>)", "ColorChanged FFFF0000"},
             {R"(<d type="int"><child int="1"/><child int="TWO*3"/></d>)", "IntChanged 6"},
             {R"(<d type="double"><child double="1"/><child double="0.25"/></d>)", "DoubleChanged 0.25"},
             {R"(<d type="string_int"><child string="a" int="1"/><child string="b" int="7"/></d>)",
              "StringIntChanged b 7"},
             {R"(<d type="int_int"><child int1="0" int2="0"/><child int1="3" int2="4"/></d>)", "IntIntChanged 3 4"},
             {R"(<d type="int_int_int"><child int1="0" int2="0" int3="0"/><child int1="1" int2="2" int3="3"/></d>)",
              "IntIntIntChanged 1 2 3"},
             {R"(<d type="double_double"><child double1="0" double2="0"/><child double1="0.5" double2="1.5"/></d>)",
              "DoubleDoubleChanged 0.5 1.5"},
         })
    {
        const auto converter = Make(c.xml);
        ListenOutput(*converter);
        // Each list has two children, so index 1 picks the last one, while 2 and -1 lie outside
        // and must emit nothing. That is why a single line is expected after three calls. A colour
        // written without alpha comes out opaque, as FFFF0000.
        converter->Convert(1);
        converter->Convert(2);
        converter->Convert(-1);
        EXPECT_EQ(mRecorder.Take(), Strings{c.emitted}) << c.xml;
    }
}

TEST_F(DiscreteConverterTest, AChildsValuesFallBackOnItsStyle)
{
    // One style serves both converters: each reads the attributes of its own type. The first child
    // has its own int1 of 3 and borrows int2 from the style, giving 3 and 9.
    mShared.mStyles["pair"] = mFiles.Parse(R"(<predefined-style title="pair" int2="9" color="#00FF00"/>)");
    const auto pairs = Make(R"(<d type="int_int"><child predefined-style="pair" int1="3"/><child int1="1" int2="2"/></d>)");
    ListenOutput(*pairs);
    pairs->Convert(0);
    const auto colours = Make(R"(<d type="color"><child predefined-style="pair"/></d>)");
    ListenOutput(*colours);
    colours->Convert(0);
    EXPECT_EQ(mRecorder.Take(), (Strings{"IntIntChanged 3 9", "ColorChanged FF00FF00"}));
}

TEST_F(DiscreteConverterTest, IgnoredChildrenAndTheDisabledFlagSilenceConversions)
{
    const auto converter = Make(R"(<d type="int"><child int="10"/><child ignore="1" double="3"/><child int="30"/></d>)");
    ListenOutput(*converter);
    // `ConvertVoid` takes no index and emits the children in order, leaving out the ignored one.
    // That child may carry a double here because the converter's type is int; a value of the
    // converter's own type on an ignored child is refused in a later test.
    Call<>(*converter, "ConvertVoid");
    EXPECT_EQ(mRecorder.Take(), (Strings{"IntChanged 10", "IntChanged 30"}));

    Call<int>(*converter, "SetDisabled", 1);
    Call<int>(*converter, "Convert", 0);
    EXPECT_TRUE(mRecorder.Take().empty());
    // Zero and a negative number both enable again, so the flag is not a plain test for non-zero.
    // Each round disables first, otherwise the second would prove nothing. Index 2 still means the
    // third child: an ignored child keeps its place in the numbering.
    for (int enable : {0, -5})
    {
        Call<int>(*converter, "SetDisabled", 1);
        Call<int>(*converter, "SetDisabled", enable);
        Call<int>(*converter, "Convert", 2);
        EXPECT_EQ(mRecorder.Take(), Strings{"IntChanged 30"}) << enable;
    }
}

// Without children there is nothing to look up, so the index itself is emitted as text. Neither
// the range check nor the disabled flag applies on this path, and even -1 comes through.
TEST_F(DiscreteConverterTest, AStringConverterWithoutChildrenEmitsTheIndexEvenWhenDisabled)
{
    const auto converter = Make(R"(<d type="string"/>)");
    ListenOutput(*converter);
    Call<int>(*converter, "SetDisabled", 1);
    converter->Convert(3);
    converter->Convert(-1);
    EXPECT_EQ(mRecorder.Take(), (Strings{"StringChanged 3", "StringChanged -1"}));
}

TEST_F(DiscreteConverterTest, ChangeChildValueReplacesOneChildAndIgnoresIndexesOutsideTheList)
{
    const auto colour = Make(R"(<d type="color"><child color="#FF0000"/></d>)");
    ListenOutput(*colour);
    // The slot takes the new value first and the index second. The text is stored as given,
    // without being parsed as a colour, unlike the values read from the description. With one
    // child, indexes 1 and -1 are both outside and leave the list unchanged.
    Call<const std::string&, int>(*colour, "ChangeChildValue", "not a colour", 0);
    Call<const std::string&, int>(*colour, "ChangeChildValue", "X", 1);
    Call<const std::string&, int>(*colour, "ChangeChildValue", "Y", -1);
    Call<>(*colour, "ConvertVoid");
    EXPECT_EQ(mRecorder.Take(), Strings{"ColorChanged not a colour"});

    const auto ints = Make(R"(<d type="int"><child int="1"/><child int="2"/></d>)");
    ListenOutput(*ints);
    Call<int, int>(*ints, "ChangeChildValue", 9, 1);
    Call<int, int>(*ints, "ChangeChildValue", 9, 2);
    Call<>(*ints, "ConvertVoid");
    EXPECT_EQ(mRecorder.Take(), (Strings{"IntChanged 1", "IntChanged 9"}));
    // A double converter offers no such slot, so a connection to it by name has nothing to find.
    EXPECT_FALSE(Make(R"(<d type="double"/>)")->IsSlotRegistered("ChangeChildValue"));
}

TEST_F(DiscreteConverterTest, MalformedDescriptionsAreRefusedWithTheirMessages)
{
    // With the source each names where it names one (the step that found the fault).
    struct Case
    {
        const char* xml;
        const char* error;
        // Left null where the case does not check which step reported the fault.
        const char* source = nullptr;
    };
    // Type names are case-sensitive, so "String" is unknown although "string" is valid. In the
    // last case int2 is absent and there is no style to supply it.
    for (const Case& c : std::vector<Case>{
             {R"(<d/>)", "Attribute (type) required not defined"},
             {R"(<d type="String"/>)", "[discrete_<signal/param>_converter] Unknown type String",
              "GetTypeAndChildrenInfo"},
             {R"(<d type="string"><child ignore="1" string="x"/></d>)",
              "[discrete_<signal/param>_converter] ignored child can't have a value.conv", "operator()"},
             {R"(<d type="int_int"><child int1="1"/></d>)", "Attribute (int2) required not defined"},
         })
    {
        const auto [error, source] = ErrorAndSourceOf([&] { Make(c.xml); });
        EXPECT_EQ(error, c.error) << c.xml;
        if (c.source != nullptr)
        {
            EXPECT_EQ(source, c.source) << c.xml;
        }
    }
}

TEST_F(DiscreteConverterTest, AParamConverterFollowsItsParameterAndSetsItByIndex)
{
    AddParam(7, "Mode", 0.0f, {"Off", "On"});
    const auto converter =
        DiscreteParamConverter::Create(Parse(R"(<d type="string" param="Mode"/>)"), "conv", mShared);
    ListenOutput(*converter);
    // With two items the value 1.0 is item 1. A string converter without children emits that
    // item's text when it has a parameter, not the index.
    mStore.SetFromHost(7, 1.0f);
    EXPECT_EQ(mRecorder.Take(), Strings{"StringChanged On"});
    // Loading emits the current item again, with no change of the parameter, so listeners
    // connected during construction get a starting value.
    converter->onAllGUILoaded();
    EXPECT_EQ(mRecorder.Take(), Strings{"StringChanged On"});

    Call<>(*converter, "SetParamValue_0");
    // Stops the test before `back()` would be called on an empty list.
    ASSERT_FALSE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mWrites.back(), (UiTest::Write{7, 0.0f, true}));

    // When children are given, their number has to equal the parameter's number of items: three
    // against two is refused at creation.
    EXPECT_EQ(ErrorOf([&] {
                  DiscreteParamConverter::Create(
                      Parse(R"(<d type="string" param="Mode"><child string="a"/><child string="b"/><child string="c"/></d>)"),
                      "conv", mShared);
              }),
              "IViewControlled - The parameter Mode(attached to None) have 2 discrete values but this not match to "
              "the component nb values (3)");
}

// An index becomes index / (count - 1): with five items, 1 gives 0.25 and 4 gives 1.0. A single
// item would make that divisor zero, and the expected write for it is 0.0. Indexes 5 and -1 write
// nothing.
TEST_F(DiscreteConverterTest, SetParamValueWritesIndexOverLastIndexAndIgnoresIndexesOutOfRange)
{
    AddParam(1, "One", 0.5f, {"only"});
    AddParam(5, "Five", 0.0f, {"a", "b", "c", "d", "e"});
    struct Case
    {
        const char* param;
        int index;
        std::vector<UiTest::Write> writes;
    };
    for (const Case& c : std::vector<Case>{
             {"One", 0, {{1, 0.0f, true}}},
             {"Five", 4, {{5, 1.0f, true}}},
             {"Five", 1, {{5, 0.25f, true}}},
             {"Five", 5, {}},
             {"Five", -1, {}},
         })
    {
        mStore.mWrites.clear();
        const auto converter = DiscreteParamConverter::Create(
            Parse(std::string(R"(<d type="int" param=")") + c.param + R"("/>)"), "conv", mShared);
        Call<int>(*converter, "SetParamValue", c.index);
        EXPECT_EQ(mStore.mWrites, c.writes) << c.param << " " << c.index;
    }
}

// The reverse mapping, value times (count - 1): 0.5 * 2 is item 1 of three and 1.0 * 3 is item 3
// of four. Multiplying by the count instead would put 1.0 one past the end. The int converter has
// no children, so the index is what it emits. No parameter change is announced here; the line
// comes from the slot call.
TEST_F(DiscreteConverterTest, ConvertAndSignalParamTakesTheItemUnderTheValue)
{
    AddParam(3, "Three", 0.5f, {"a", "b", "c"});
    AddParam(4, "Four", 1.0f, {"a", "b", "c", "d"});
    for (const auto& [param, emitted] : std::vector<std::pair<const char*, const char*>>{{"Three", "IntChanged 1"},
                                                                                         {"Four", "IntChanged 3"}})
    {
        const auto converter = DiscreteParamConverter::Create(
            Parse(std::string(R"(<d type="int" signal_on_param_changed="0" param=")") + param + R"("/>)"), "conv",
            mShared);
        ListenOutput(*converter);
        Call<>(*converter, "ConvertAndSignalParam");
        EXPECT_EQ(mRecorder.Take(), Strings{emitted}) << param;
    }
}

// Gradient text is normalised when read. A lone colour stays a single opaque colour, while a list
// of stops gets positions with six decimals and colours with their alpha.
TEST_F(DiscreteConverterTest, GradientChildrenAreStoredInTheirCanonicalForm)
{
    const auto converter =
        Make(R"(<d type="gradient"><child gradient="#FF0000"/><child gradient="0,#FF0000;1,#0000FF"/></d>)");
    ListenOutput(*converter);
    converter->Convert(0);
    converter->Convert(1);
    EXPECT_EQ(mRecorder.Take(),
              (Strings{"GradientChanged FFFF0000", "GradientChanged 0.000000,FFFF0000;1.000000,FF0000FF"}));
}

TEST_F(DiscreteConverterTest, AConstantConverterEmitsItsChildOnceWhenItsDestinationIsConnected)
{
    const std::string children = R"(<child int="0"/><child int="1"/><child int="2"/>)";
    // The target has no children, so it repeats the index it receives as text and makes the
    // constant's emission visible. It is listened to before the connection, because connecting is
    // what triggers the emission.
    auto target = Make(R"(<d type="string"/>)");
    ListenOutput(*target);
    const auto two =
        DiscreteConstantConverter::Create(Parse(R"(<d type="int" constant="2">)" + children + "</d>"), "c", mShared);
    EXPECT_TRUE(two->ConnectDestination(*target, "Convert"));
    EXPECT_EQ(mRecorder.Take(), Strings{"StringChanged 2"});

    // One past the last of three children: creation and connection both succeed, but nothing is
    // sent. A negative constant, by contrast, is refused at creation.
    const auto last =
        DiscreteConstantConverter::Create(Parse(R"(<d type="int" constant="3">)" + children + "</d>"), "c", mShared);
    EXPECT_TRUE(last->ConnectDestination(*target, "Convert"));
    EXPECT_TRUE(mRecorder.Take().empty());

    EXPECT_EQ(ErrorAndSourceOf([&] {
                  DiscreteConstantConverter::Create(Parse(R"(<d type="int" constant="-1">)" + children + "</d>"), "c",
                                                    mShared);
              }),
              (std::pair<std::string, std::string>{"c: attribute constant must be positive.",
                                                   "DiscreteParamConverter"}));
}

class DiscreteConverterBuildTest : public UIBuilderTest::BuilderFixture
{
};

TEST_F(DiscreteConverterBuildTest, TheActionsBuilderMakesEachKindAndConnectsItsSourceAndDestination)
{
    // Source is described before the two actions that refer to it. Chained names a source signal
    // but no slot, and the result below shows that the value reaches its conversion.
    ASSERT_TRUE(Build(Description(
        "", R"(<discrete_signal_converter title="Names" type="string"/>)"
            R"(<discrete_signal_converter title="Source" type="int"><child int="4"/></discrete_signal_converter>)"
            R"(<discrete_constant_converter title="Fixed" type="int" constant="0" dest="Source" slot="Convert"><child int="0"/></discrete_constant_converter>)"
            R"(<discrete_signal_converter title="Chained" type="string" src="Source" signal="IntChanged"/>)")));
    // A cast gives null both for a missing action and for one of another kind, so the assertions
    // cover both before the pointers are used.
    const auto* fixed = dynamic_cast<DiscreteConstantConverter*>(mBuilder->FindAction("Fixed"));
    auto* source = dynamic_cast<DiscreteSignalConverter*>(mBuilder->FindAction("Source"));
    auto* chained = dynamic_cast<DiscreteSignalConverter*>(mBuilder->FindAction("Chained"));
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(chained, nullptr);

    std::vector<std::string> texts;
    // Connected after the build, so anything Fixed set off while it was being connected is not in
    // the list. Converting Source's child 0 emits 4, and Chained, which has no children, passes it
    // on as the text "4".
    ActionTest::SignalOf<void(const std::string&)>(*chained, "StringChanged")->connect([&](const std::string& t) {
        texts.push_back(t);
    });
    source->Convert(0);
    EXPECT_EQ(texts, Strings{"4"});
}

} // namespace
