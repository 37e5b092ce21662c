/*
 * Computes a number or a text from named variables and sends it out through the "Result" signal.
 * The variables come from parameters, signals of components or actions, constants and other
 * expressions, and their values are gathered in mVariables. Create sorts the description's
 * attributes and child elements into these groups and makes the connections it already can;
 * onAllGUILoaded makes the rest later. An incoming value updates mVariables and, with
 * mEvaluateOnChange set, triggers Evaluate, which emits the result and pushes it into dependent
 * expressions, so a change runs down the chain within one call.
 */
#include "Actions/Expression.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <set>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

// A word's position is the ResultType value ParseType casts it to, so this order and the enum's
// have to stay the same.
constexpr std::array<std::string_view, 4> kTypeWords = {"bool", "int", "double", "string"};

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The whole part of a value, held to the ints; a value with none (NaN) counts as 0.
int WholePart(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamping comes before the cast, as converting a double outside the int range is undefined.
    // 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

std::vector<std::uint32_t> IdsOf(const Expression::ParamVariables& variables)
{
    std::vector<std::uint32_t> ids;
    for (const auto& [name, variable] : variables)
        ids.push_back(variable.first);
    return ids;
}

// The name inside "function(": from after its "(" to the first ")" of the value (to the end when
// that ")" comes first).
std::string NameInside(const std::string& value, std::size_t functionAt, std::size_t functionLength)
{
    // For "normVal(cutoff)" the function is at 0 and 8 long, so start is 8, close is 14 and the
    // name is "cutoff".
    const std::size_t start = functionAt + functionLength;
    const std::size_t close = value.find(')');
    if (close == std::string::npos || close < start)
        return value.substr(start);
    return value.substr(start, close - start);
}

// What an attribute value turned out to be; mInner holds the name between the parentheses and
// stays empty for a constant.
struct Classified
{
    enum class Kind
    {
        Param,
        Link,
        Constant
    } mKind = Kind::Constant;
    Expression::ParamType mParamType = Expression::ParamType::Normalised;
    std::string mInner;
};

Classified Classify(const std::string& value, bool textType)
{
    struct Function
    {
        std::string_view mWord;
        Classified::Kind mKind;
        Expression::ParamType mType;
        bool mTextOnly;
    };
    static constexpr std::array<Function, 4> kFunctions{{
        {"normVal(", Classified::Kind::Param, Expression::ParamType::Normalised, false},
        {"mappedVal(", Classified::Kind::Param, Expression::ParamType::Mapped, false},
        {"dataVal(", Classified::Kind::Param, Expression::ParamType::Data, true},
        {"exprVal(", Classified::Kind::Link, Expression::ParamType::Normalised, false},
    }};
    // The words are sought anywhere in the value, in table order, so the first row that occurs
    // decides. A value without a closing parenthesis, or with only dataVal in a numeric
    // expression, falls through to Constant.
    if (value.find(')') != std::string::npos)
        for (const Function& f : kFunctions)
        {
            const std::size_t at = value.find(f.mWord);
            if (at == std::string::npos || (f.mTextOnly && !textType))
                continue;
            return {f.mKind, f.mType, NameInside(value, at, f.mWord.size())};
        }
    return {};
}

// The expression text with the GUI constants resolved. A text expression names its variables as
// ${name}, the form of a constant reference: a name that is no GUI constant stays for the
// evaluation to expand.
std::string ReadEvaluate(const rapidxml::xml_attribute<>& attribute, const rapidxml::xml_node<>& node,
                         DUI::SShared& shared)
{
    try
    {
        return XMLUtils::GetStringAttribute(shared, "evaluate", &node, nullptr, {});
    }
    catch (const CException&)
    {
        // The fallback hands back the whole text unresolved, known constants included; in a text
        // expression those are still filled in by Evaluate, because the constructor copies the
        // string constants into mVariables.
        return {attribute.value(), attribute.value_size()};
    }
}

} // namespace

Expression::ResultType Expression::ParseType(const std::string& word)
{
    for (std::size_t i = 0; i < kTypeWords.size(); ++i)
        if (kTypeWords[i] == word)
            return static_cast<ResultType>(i);
    throw CException("[Expression] Invalid type " + word, __FILE__, __LINE__);
}

// Without parameter variables the base gets a null generator and an empty id list. paramVariables
// is read again in the body, so it is not moved from in the initialisers.
Expression::Expression(const std::string& name, DUI::IParameterControllerGenerator* generator, std::string text,
                       ResultType type, ParamVariables paramVariables, SignalVariables signalVariables,
                       ExpressionLinks links, DUI::SShared& shared)
    : ISmartComponentListener(name),
      IViewControlled(paramVariables.empty() ? nullptr : generator, IdsOf(paramVariables), nullptr),
      mText(std::move(text)),
      mType(type),
      mSignalVariables(std::move(signalVariables)),
      mVariables(type == ResultType::String),
      mLinks(std::move(links)),
      mShared(&shared)
{
    if (type == ResultType::String)
        RegisterSignal("Result", DUI::SignatureOf<void(const std::string&)>, &mStringResult);
    else if (type == ResultType::Double)
        RegisterSignal("Result", DUI::SignatureOf<void(double)>, &mDoubleResult);
    else
        RegisterSignal("Result", DUI::SignatureOf<void(int)>, &mIntResult);

    for (const auto& [variable, binding] : paramVariables)
    {
        const auto& [id, kind] = binding;
        DUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        const bool data = controller->IsDataParameter();
        // dataVal and data parameters have to go together: this test and the next refuse a
        // mismatch in either direction.
        if (kind == ParamType::Data && !data)
            throw CException("[Expression] Parameter " + controller->GetName()
                                 + " has been defined as a data but is not actually a data.",
                             __FILE__, __LINE__);
        if (kind != ParamType::Data && data)
            throw CException("[Expression] Parameter " + controller->GetName()
                                 + " has been not defined as a data but is actually a data.",
                             __FILE__, __LINE__);
        // The controller's index is stored instead of the id; UpdateParamVariables turns it back
        // into an id to match changes.
        mParamVariables.emplace(variable, std::make_pair(GetParamIdxFromId(id), kind));
    }

    // The constants are copied in first, so a signal variable of the same name is written after
    // them below.
    if (mVariables.IsTextMode())
        for (const auto& [constant, value] : shared.GetStringConstants())
            mVariables.Texts()[constant] = value;
    else
        for (const auto& [constant, value] : shared.GetNumericConstants())
            mVariables.Numbers()[constant] = value;

    // Constants from plain attributes are in this table too, so they get slots and can be set by a
    // signal just like a child element's variable.
    for (const auto& [variable, value] : mSignalVariables)
    {
        if (value.mType == ResultType::String)
            mVariables.SetString(variable, value.mText);
        else
            mVariables.SetDouble(variable, value.mValue);
        RegisterVariableSlots(variable);
    }
    RegisterSlot("Evaluate", DUI::SignatureOf<void()>, std::function<void()>([this] { Evaluate(); }));
}

Expression::~Expression()
{
    // Runs while the members still exist, since the slot lambdas use them through this.
    DisconnectIncoming();
}

void Expression::RegisterVariableSlots(const std::string& name)
{
    // The int and double slots exist whatever type the variable declares; the string slot needs a
    // text expression. The lambdas outlive this call, so they hold the name by value.
    RegisterSlot("SetInt_" + name, DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this, name](int v) { Receive(name, mVariables.SetInt(name, v)); }));
    RegisterSlot("SetDouble_" + name, DUI::SignatureOf<void(double)>,
                 std::function<void(double)>([this, name](double v) { Receive(name, mVariables.SetDouble(name, v)); }));
    if (mType == ResultType::String)
        RegisterSlot("SetString_" + name, DUI::SignatureOf<void(const std::string&)>,
                     std::function<void(const std::string&)>(
                         [this, name](const std::string& v) { Receive(name, mVariables.SetString(name, v)); }));
}

void Expression::Receive(const std::string& /*variable*/, bool changed)
{
    // An unchanged value stops here, which keeps repeated signals from sending the same result
    // again.
    if (changed && mEvaluateOnChange)
        Evaluate();
}

std::unique_ptr<Expression> Expression::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DUI::SShared& shared, const ChildWalker& walker)
{
    const auto* evaluate = FindXmlAttribute(&node, "evaluate");
    XMLUtils::CheckRequiredAttribute(evaluate, __FILE__, __LINE__, "evaluate");
    const auto* typeAttribute = FindXmlAttribute(&node, "type");
    XMLUtils::CheckRequiredAttribute(typeAttribute, __FILE__, __LINE__, "type");
    std::string text = ReadEvaluate(*evaluate, node, shared);
    const ResultType type = ParseType(XMLUtils::GetStringAttribute(shared, "type", &node, nullptr, {}));
    const bool textType = type == ResultType::String;

    ParamVariables params;
    SignalVariables signals;
    ExpressionLinks links;
    // Every attribute outside this set is taken as a variable, so a new option of the element has
    // to be added here or it becomes one.
    static const std::set<std::string_view> kReserved = {"type", "evaluate", "evaluate-on-change",
                                                         "title", "dest", "slot"};
    for (auto* attribute = node.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute())
    {
        const std::string variable(attribute->name(), attribute->name_size());
        if (kReserved.contains(variable))
            continue;
        const std::string value = XMLUtils::GetStringAttribute(shared, variable, &node, nullptr, {});
        const Classified c = Classify(value, textType);
        if (c.mKind == Classified::Kind::Param)
        {
            bool internal = false;
            const std::uint32_t id =
                shared.mParamIdResolver ? shared.mParamIdResolver(name, c.mInner, internal) : DUI::SShared::kNoParamId;
            if (id == DUI::SShared::kNoParamId)
                throw CException("[Expression] Unknown parameter in attribute" + value, __FILE__, __LINE__);
            params[variable] = {id, c.mParamType};
        }
        else if (c.mKind == Classified::Kind::Link)
            links.emplace_back(c.mInner, variable);
        else
        {
            ValueSignaled constant;
            // In a text expression the value is kept as it is; otherwise it is worked out once,
            // here, from the numeric constants.
            if (textType)
            {
                constant.mText = value;
                constant.mType = ResultType::String;
            }
            else
                constant.mValue = ArithmeticExpression(value).Evaluate(shared.GetNumericConstants());
            if (!signals.emplace(variable, std::move(constant)).second)
                throw CException("attribute " + variable + " is defined several times", __FILE__, __LINE__);
        }
    }

    const auto readChild = [&](const rapidxml::xml_node<>& child) {
        const std::string variable(child.name(), child.name_size());
        ValueSignaled value;
        const auto* childType = FindXmlAttribute(&child, "type");
        // Without a type of its own, a variable is a string in a text expression and an int in the
        // others, a double one included, so a fractional source needs type "double".
        value.mType = childType != nullptr ? ParseType(XMLUtils::GetStringAttribute(shared, "type", &child, nullptr, {}))
                      : textType           ? ResultType::String
                                           : ResultType::Int;
        if (FindXmlAttribute(&child, "default") != nullptr)
        {
            if (value.mType == ResultType::String)
                value.mText = XMLUtils::GetStringAttribute(shared, "default", &child, nullptr, {});
            else
                value.mValue = XMLUtils::GetAttributeValue<double>("default", &child, nullptr, shared.GetNumericConstants(),
                                                                   0.0, std::numeric_limits<double>::max());
        }
        value.mSource = XMLUtils::GetStringAttribute(shared, "src", &child, nullptr, {});
        value.mSignal = XMLUtils::GetStringAttribute(shared, "signal", &child, nullptr, {});
        // The attributes were read first, so a child element named like a constant attribute is
        // refused here.
        if (!signals.emplace(variable, std::move(value)).second)
            throw CException("Argument " + variable + " is already defined. Remove it from the standard value attributes",
                             __FILE__, __LINE__);
    };
    if (walker)
        walker(node, readChild);
    else
        for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                readChild(*child);

    auto expression = std::make_unique<Expression>(name, shared.mControllerGenerator, std::move(text), type,
                                                   std::move(params), std::move(signals), std::move(links), shared);
    // Parameters are first read in onAllGUILoaded or on a change; until then their variables hold
    // 0, or the text "0.000000", so an earlier Evaluate finds the names.
    for (const auto& [variable, binding] : expression->mParamVariables)
        if (textType)
            expression->mVariables.SetString(variable, std::to_string(0.0));
        else
            expression->mVariables.SetDouble(variable, 0.0);
    expression->CreateSignalConnection(false);
    // When this is false, incoming values are still stored but a result is produced only by an
    // explicit Evaluate, such as through the slot of that name.
    if (const auto* onChange = FindXmlAttribute(&node, "evaluate-on-change"))
        expression->mEvaluateOnChange =
            ParseXmlBool({onChange->value(), onChange->value_size()}, "expression", "evaluate-on-change");
    std::string slot, destination;
    if (DUI::Slots* slots = GetConnectorDestination(shared, node, slot, destination))
        if (!DUI::SignalConnector(*expression, *slots).Connect("Result", slot))
            throw CException("Cannot connect expression (" + name + ") to slot " + slot + " for component ("
                                 + destination + ")",
                             __FILE__, __LINE__);
    return expression;
}

// Runs twice. The first pass goes over all signal variables and parks those whose source is not
// found in mPendingSignalVariables; the final pass takes just the parked ones and treats a missing
// source as a fault. Connections made in the first pass are thus not made again.
void Expression::CreateSignalConnection(bool final)
{
    SignalVariables& table = final ? mPendingSignalVariables : mSignalVariables;
    SignalVariables stillPending;
    for (const auto& [variable, value] : table)
    {
        if (value.mSource.empty() || value.mSignal.empty())
            continue;
        DUI::Signals* source = nullptr;
        // Components are looked up before actions, so a name found in both means the component.
        if (const auto component = mShared->mComponents.find(value.mSource); component != mShared->mComponents.end())
        {
            source = component->second;
            if (source == nullptr)
                throw CException("[Expression] Action  " + value.mSource + " does not send signals", __FILE__, __LINE__);
        }
        else if (const auto action = mShared->mActions.find(value.mSource); action != mShared->mActions.end())
        {
            source = dynamic_cast<DUI::Signals*>(action->second);
            if (source == nullptr)
                throw CException("[Expression] Action  " + value.mSource + " does not send signals", __FILE__, __LINE__);
        }
        else if (final)
            throw CException("[Expression] no component nor action found under the name " + value.mSource, __FILE__,
                             __LINE__);
        else
        {
            stillPending.emplace(variable, value);
            continue;
        }
        // A "bool" variable is set like an "int" one: both carry whole numbers.
        const char* prefix = value.mType == ResultType::Double   ? "SetDouble_"
                             : value.mType == ResultType::String ? "SetString_"
                                                                 : "SetInt_";
        // The slot name is built from the type: a double variable "gain" connects to
        // "SetDouble_gain", which RegisterVariableSlots registered in the constructor.
        if (!DUI::SignalConnector(*source, *this).Connect(value.mSignal, prefix + variable))
            throw CException("[Expression] Cannot connect signal " + value.mSignal + " from source " + value.mSource,
                             __FILE__, __LINE__);
    }
    if (!final)
        mPendingSignalVariables = std::move(stillPending);
    else
        mPendingSignalVariables.clear();
}

void Expression::UpdateParamVariables(std::uint32_t paramId)
{
    // The loop goes on after a match, as several variables may read the same parameter in
    // different forms.
    for (const auto& [variable, binding] : mParamVariables)
    {
        const auto& [index, kind] = binding;
        if (index < 0 || GetParamIdFromIdx(index) != paramId)
            continue;
        DUI::IParameterController* controller = GetParameterControllerAt(static_cast<std::size_t>(index));
        if (controller == nullptr)
            continue;
        // A mappedVal variable reaches the last three branches: the value's text in a text
        // expression, otherwise the item index of a discrete parameter or the plain value of a
        // continuous one.
        if (kind == ParamType::Normalised)
            mVariables.SetDouble(variable, controller->GetValue());
        else if (kind == ParamType::Data)
            mVariables.SetString(variable, controller->GetDataText());
        else if (mVariables.IsTextMode())
            mVariables.SetString(variable, controller->GetValueText());
        else if (controller->IsDiscrete())
            mVariables.SetInt(variable, controller->GetDiscreteIndex());
        else
            mVariables.SetDouble(variable, controller->GetPlainValue());
    }
}

void Expression::OnParamValueChanged(std::uint32_t paramId)
{
    UpdateParamVariables(paramId);
    if (mEvaluateOnChange)
        Evaluate();
}

void Expression::Evaluate()
{
    // Emitting and pushing happen inside this call, so a cycle comes back here before it has
    // finished: A evaluates B, B evaluates A, and the second entry returns without a new result.
    if (mEvaluating)
    {
        Log().Log("gui", CLog::Error, "[Expression]", GetListenerName(), " is linked to itself; the loop is cut");
        return;
    }
    mEvaluating = true;
    // The signal and the push are inside the try, so a CException from a receiver is logged as
    // well and does not reach whoever sent the change.
    try
    {
        if (mType == ResultType::String)
        {
            const std::string text = stlutils::ExpandConstants(mText, mVariables.GetTexts());
            mStringResult(text);
            PushTextToDependents(text);
        }
        else
        {
            const double value = ArithmeticExpression(mText).Evaluate(mVariables.GetNumbers());
            // Anything above zero is true: 0.4 gives 1, while 0, negative values and NaN give 0.
            if (mType == ResultType::Bool)
                mIntResult(value > 0.0 ? 1 : 0);
            else if (mType == ResultType::Int)
                mIntResult(WholePart(value));
            else
                mDoubleResult(value);
            PushToDependents(value);
        }
    }
    catch (const CException& e)
    {
        Log().Log("gui", CLog::Error, "[Expression]", GetListenerName(), "Failed to evaluate expression ", mText,
                  ". Error returned: ", e.what());
    }
    // Reached after a result and after a logged CException alike, so the next change can evaluate
    // again.
    mEvaluating = false;
}

void Expression::PushToDependents(double value)
{
    // An int result of 2.9 is handed on as 2, matching what mIntResult sent; a double result keeps
    // its fraction.
    const bool whole = mType != ResultType::Double;
    const int truncated = WholePart(value);
    for (const auto& [dependent, variable] : mDependents)
    {
        const bool changed = whole ? dependent->mVariables.SetInt(variable, truncated)
                                   : dependent->mVariables.SetDouble(variable, value);
        if (changed && dependent->mEvaluateOnChange)
            dependent->Evaluate();
    }
}

void Expression::PushTextToDependents(const std::string& text)
{
    for (const auto& [dependent, variable] : mDependents)
        if (dependent->mVariables.SetString(variable, text) && dependent->mEvaluateOnChange)
            dependent->Evaluate();
}

void Expression::LinkToSources()
{
    for (const auto& [source, variable] : mLinks)
    {
        const auto found = mShared->mActions.find(source);
        if (found == mShared->mActions.end())
            throw CException("[Expression] Expression " + source + " not found", __FILE__, __LINE__);
        auto* expression = dynamic_cast<Expression*>(found->second);
        if (expression == nullptr)
            throw CException("[Expression] ISmartComponentListener " + source + " is not an expression", __FILE__,
                             __LINE__);
        // mLinks names the sources, but the value travels the other way, so the link is entered in
        // the source's list.
        expression->mDependents.emplace_back(this, variable);
        // Gives the new dependent its first value at once. A source whose own onAllGUILoaded has
        // not run yet may work with zero placeholders here and evaluates again when it does.
        if (expression->mEvaluateOnChange)
            expression->Evaluate();
    }
}

// Runs once the whole GUI exists; a description error found only now is logged rather than
// ending the GUI load.
void Expression::onAllGUILoaded()
{
    DUI::GuiBorder::Run("Expression::onAllGUILoaded", [this] {
        // Parameter values and links come before the last Evaluate, so that the first result after
        // loading uses real values instead of placeholders. A fault in one step skips the steps
        // after it.
        for (std::size_t i = 0; i < GetNumEntries(); ++i)
            UpdateParamVariables(GetParamIdFromIdx(static_cast<int>(i)));
        LinkToSources();
        CreateSignalConnection(true);
        if (mEvaluateOnChange)
            Evaluate();
    });
}

} // namespace Norvane::JuceNorvaneLib::Actions
