/*
 * Checks how an expression action gets its variables, when it evaluates and what it sends on.
 * Expressions are built from XML and registered by name in mShared.mActions, which is how a later
 * one can refer to an earlier one through exprVal or a signal source. Loading triggers the first
 * evaluation; afterwards slots, parameters or other expressions drive it. Results are read from a
 * shared recorder whose Take hands over the lines gathered so far and starts afresh, so the order
 * of the lines shows the order of evaluation.
 */
#include "Actions/Expression.h"

#include "ActionTestSupport.h"

#include <LogTestSupport.h>

#include <string>

namespace {

using Norvane::JuceNorvaneLib::Actions::Expression;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Strings = std::vector<std::string>;

class ExpressionTest : public ActionTest::ActionFixture
{
protected:
    // Builds and registers an expression under its name, listening to its "Result".
    Expression& Make(const std::string& name, const std::string& xml)
    {
        mExpressions.push_back(Expression::Create(Parse(xml), name, mShared));
        Expression& e = *mExpressions.back();
        // Only a raw pointer is registered; mExpressions owns the object, so both have to be
        // cleared together when a test starts again.
        mShared.mActions[name] = &e;
        // The argument type of the listener has to follow the result type. Bool has no branch of
        // its own: its result arrives as an int, 0 or 1.
        if (e.GetResultType() == Expression::ResultType::String)
            mRecorder.Listen<const std::string&>(e, "Result");
        else if (e.GetResultType() == Expression::ResultType::Double)
            mRecorder.Listen<double>(e, "Result");
        else
            mRecorder.Listen<int>(e, "Result");
        return e;
    }

    // Loads in order of creation, which the expected sequences of the tests rely on.
    void LoadAll()
    {
        for (auto& e : mExpressions)
            e->onAllGUILoaded();
    }

    std::vector<std::unique_ptr<Expression>> mExpressions;
    ActionTest::Recorder mRecorder;
};

TEST_F(ExpressionTest, EachTypeEmitsItsResultAndPushesItToDependents)
{
    struct Case
    {
        const char* source;
        const char* dependentType;
        const char* emitted;
        const char* received;
    };
    // The signal and the pushed value can differ. For bool, 0.7 - 0.5 gives 0.2: not zero, so the
    // signal says 1, while the dependent gets 0.2 cut down to 0. For int, -2.7 becomes -2, cut
    // towards zero and not rounded down to -3. A double pushed to a text variable has six
    // decimals.
    for (const Case& c : std::vector<Case>{
             {R"(<e type="bool" evaluate="x-0.5" x="0.7"/>)", "double", "Result 1", "0"},
             {R"(<e type="bool" evaluate="x-0.5" x="0.7"/>)", "string", "Result 1", "0"},
             {R"(<e type="int" evaluate="x" x="-2.7"/>)", "double", "Result -2", "-2"},
             // A value with no whole part (0/0) counts as 0 on the signal as it does for dependents.
             {R"(<e type="int" evaluate="x/x" x="0"/>)", "double", "Result 0", "0"},
             {R"(<e type="double" evaluate="x" x="0.5"/>)", "string", "Result 0.5", "0.500000"},
             {R"(<e type="string" evaluate="${a}-${b}" a="x" b="y"/>)", "string", "Result x-y", "x-y"},
         })
    {
        mExpressions.clear();
        mShared.mActions.clear();
        Make("source", c.source);
        const bool text = std::string_view(c.dependentType) == "string";
        Make("dependent", std::string(R"(<e type=")") + c.dependentType + R"(" evaluate=")" + (text ? "${v}" : "v")
                              + R"~(" v="exprVal(source)"/>)~");
        // Keeps the dependent quiet when the push arrives, so that the next Take holds the line of
        // the source alone.
        mExpressions[1]->SetEvaluateOnChange(false);
        // Drops what the dependent of the previous case may have emitted when it was loaded at the
        // end of the loop.
        mRecorder.Take();
        mExpressions[0]->onAllGUILoaded();
        EXPECT_EQ(mRecorder.Take(), Strings{c.emitted}) << c.source;
        mExpressions[1]->onAllGUILoaded();
        const auto& variables = mExpressions[1]->GetVariables();
        // A numeric dependent holds exactly the number pushed: a truncation left out shows as a fraction.
        if (text)
            EXPECT_EQ(variables.GetTexts().at("v"), c.received) << c.source << " to " << c.dependentType;
        else
            EXPECT_EQ(variables.GetNumbers().at("v"), std::stod(c.received)) << c.source << " to " << c.dependentType;
    }
}

TEST_F(ExpressionTest, SignalVariablesEvaluateOnlyWhenTheirValueChanges)
{
    Make("count", R"(<e type="int" evaluate="n*2"><n type="int" default="1"/></e>)");
    Make("twice", R"(<e type="int" evaluate="m+1"><m src="count" signal="Result"/></e>)");
    LoadAll();
    // Three lines from two expressions: count gives 1*2 = 2 and its signal makes twice give 2+1 =
    // 3, then twice evaluates once more on its own load.
    EXPECT_EQ(mRecorder.Take(), (Strings{"Result 2", "Result 3", "Result 3"}));

    Call<int>(*mExpressions[0], "SetInt_n", 1);
    EXPECT_TRUE(mRecorder.Take().empty()) << "the same value";
    Call<int>(*mExpressions[0], "SetInt_n", 5);
    EXPECT_EQ(mRecorder.Take(), (Strings{"Result 10", "Result 11"}));

    // With evaluation on change off, the new value is stored without a result. The explicit
    // Evaluate then uses it: 7*2 = 14, and 15 in twice, which still reacts to the signal.
    mExpressions[0]->SetEvaluateOnChange(false);
    Call<double>(*mExpressions[0], "SetDouble_n", 7.0);
    EXPECT_TRUE(mRecorder.Take().empty());
    Call<>(*mExpressions[0], "Evaluate");
    EXPECT_EQ(mRecorder.Take(), (Strings{"Result 14", "Result 15"}));
}

TEST_F(ExpressionTest, ParametersFeedTheirVariablesAndEveryChangeEvaluates)
{
    AddParam(3, "Cutoff", 0.25f);
    AddParam(4, "Shape", 0.0f, {"sine", "saw", "square"});
    Make("e", R"~(<e type="double" evaluate="a+b" a="normVal(Cutoff)" b="mappedVal(Shape)"/>)~");
    LoadAll();
    EXPECT_EQ(mRecorder.Take(), Strings{"Result 0.25"});
    // The top of the range is the last of three items, index 2, so the sum is 0.25 + 2.
    mStore.SetFromHost(4, 1.0f);
    EXPECT_EQ(mRecorder.Take(), Strings{"Result 2.25"});
    mStore.SetFromHost(4, 1.0f);
    EXPECT_EQ(mRecorder.Take(), Strings{"Result 2.25"}) << "evaluated even without a changed variable";
}

TEST_F(ExpressionTest, LinkedExpressionsInACycleDoNotRecurseForever)
{
    // GUI constants give both variables a value before the first push.
    mShared.mVariables["a"] = 0.0;
    mShared.mVariables["b"] = 0.0;
    // Each result is one more than the other's, so the values never settle and a check for
    // unchanged values could not end the exchange. The test asks only for a small, non-empty
    // number of results and leaves the exact count open.
    Make("a", R"~(<e type="int" evaluate="b+1" b="exprVal(b)"/>)~");
    Make("b", R"~(<e type="int" evaluate="a+1" a="exprVal(a)"/>)~");
    LoadAll();
    const Strings emitted = mRecorder.Take();
    EXPECT_FALSE(emitted.empty());
    EXPECT_LT(emitted.size(), 10u);
}

TEST_F(ExpressionTest, EvaluationErrorsAreLoggedAndEmitNothing)
{
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"gui", CLog::Debug}}, &log);
    Make("e", R"(<e type="int" evaluate="unknown+1"/>)");
    LoadAll();
    EXPECT_TRUE(mRecorder.Take().empty());
    // The failure happens on evaluation and not in Create: the description is accepted, and
    // loading it logs one line instead of throwing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("[Expression]eFailed to evaluate expression unknown+1. Error returned: "),
              std::string::npos)
        << log.lines[0];
}

TEST_F(ExpressionTest, MalformedDescriptionsAreRefused)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // The third case defines the variable a both as an attribute and as a child node, which would
    // leave two sources for one value.
    for (const Case& c : std::vector<Case>{
             {R"(<e type="float" evaluate="1"/>)", "[Expression] Invalid type float"},
             {R"~(<e type="int" evaluate="1" p="normVal(Nothing)"/>)~", "[Expression] Unknown parameter in attributenormVal(Nothing)"},
             {R"(<e type="int" evaluate="a" a="1"><a/></e>)",
              "Argument a is already defined. Remove it from the standard value attributes"},
             {R"(<e type="int"/>)", "Attribute (evaluate) required not defined"},
         })
        EXPECT_EQ(ErrorOf([&] { Expression::Create(Parse(c.xml), "e", mShared); }), c.error) << c.xml;
    // Only the fact that an error occurs is checked, not its wording. The string compared against
    // is what ErrorOf returns when nothing was thrown.
    EXPECT_NE(ErrorOf([&] { Expression::Create(Parse(R"~(<e type="int" evaluate="1" d="dataVal(X)"/>)~"), "e", mShared); }),
              "(no error)")
        << "a data variable in a numeric expression is a constant that does not evaluate";
}

} // namespace
