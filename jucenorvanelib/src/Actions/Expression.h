#pragma once

#include "Actions/ExpressionVariables.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// One typed expression over named variables, emitted on "Result": variables come from GUI
// constants, constant attributes, parameters ("normVal(", "mappedVal(", "dataVal("), other
// expressions ("exprVal(") and signals of other components (child elements). It evaluates when an
// input changes (unless "evaluate-on-change" is off), on "Evaluate" and once the GUI is loaded.
//
// Thread: the message thread only. Evaluations of dependents run inside the first evaluation; an
// expression reached again while it evaluates (a cycle of links) is not evaluated a second time.
class Expression : public DeclarativeUI::Signals,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled
{
public:
    enum class ResultType : std::int32_t
    {
        Bool = 0,
        Int = 1,
        Double = 2,
        String = 3,
    };

    enum class ParamType : std::int32_t
    {
        Normalised = 0,
        Mapped = 1,
        Data = 2,
    };

    struct ValueSignaled
    {
        double mValue = 0.0;
        std::string mText;
        std::string mSource;
        std::string mSignal;
        ResultType mType = ResultType::Int;
    };

    using ParamVariables = std::unordered_map<std::string, std::pair<std::uint32_t, ParamType>>;
    using SignalVariables = std::unordered_map<std::string, ValueSignaled>;
    using ExpressionLinks = std::vector<std::pair<std::string, std::string>>;
    using ChildWalker =
        std::function<void(const rapidxml::xml_node<>&, const std::function<void(const rapidxml::xml_node<>&)>&)>;

    // Throws CException when a parameter variable's kind (data or not) does not match its parameter.
    Expression(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::string text,
               ResultType type, ParamVariables paramVariables, SignalVariables signalVariables, ExpressionLinks links,
               DeclarativeUI::SShared& shared);
    ~Expression() override;

    // Throws CException for a malformed description (messages of the attribute readers, unknown
    // type or parameter, duplicate variables, a refused connection).
    static std::unique_ptr<Expression> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared, const ChildWalker& walker = {});

    void onAllGUILoaded() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // Emits the result and pushes it to the dependents; an evaluation error is logged and changes
    // nothing.
    void Evaluate();
    // Connects the signal variables (or, with final, the pending ones) to their sources; throws
    // CException for a source that sends no signals, a refused connection and, with final, a
    // source that does not exist.
    void CreateSignalConnection(bool final);
    void UpdateParamVariables(std::uint32_t paramId);

    void SetEvaluateOnChange(bool on) { mEvaluateOnChange = on; }
    bool GetEvaluateOnChange() const { return mEvaluateOnChange; }
    ResultType GetResultType() const { return mType; }
    const ExpressionVariables& GetVariables() const { return mVariables; }

    static ResultType ParseType(const std::string& word);

private:
    void LinkToSources();
    void Receive(const std::string& variable, bool changed);
    void PushToDependents(double value);
    void PushTextToDependents(const std::string& text);
    void RegisterVariableSlots(const std::string& name);

    std::string mText;
    ResultType mType;
    bool mEvaluateOnChange = true;
    // Variable name to (index in the binding list, or -1; kind).
    std::unordered_map<std::string, std::pair<int, ParamType>> mParamVariables;
    SignalVariables mSignalVariables;
    SignalVariables mPendingSignalVariables;
    ExpressionVariables mVariables;
    boost::signals2::signal<void(int)> mIntResult;
    boost::signals2::signal<void(double)> mDoubleResult;
    boost::signals2::signal<void(const std::string&)> mStringResult;
    ExpressionLinks mLinks;
    DeclarativeUI::SShared* mShared;
    std::vector<std::pair<Expression*, std::string>> mDependents;
    bool mEvaluating = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
