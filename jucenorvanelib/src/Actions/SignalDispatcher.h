#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Forwards every call of its slots to the slots of an ordered list of targets, its children. The
// kind (one of 24 names) decides the slots it offers, the signature the children are reached with
// and how a call becomes calls on the children: one child chosen by index, all children with the
// value remembered for "Reemit", a fixed index added, an index mapped through a table, the
// arguments dropped, or boolean inputs combined with AND or OR.
//
// The children's signals are also offered as "__1", "__2", ... (placeholders take no number), so
// descriptions can reach a child's connection by name. Indices that the kinds use count every
// child, placeholders included.
//
// Thread: the message thread only.
class SignalDispatcher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::Signals
{
public:
    struct Child
    {
        DeclarativeUI::Slots* target = nullptr; // null for a placeholder
        std::string title;
        std::string slot;
        std::shared_ptr<void> signal; // a boost signal of the kind's children signature, or null
    };

    // Walks the element children of a node with the builder's control nodes expanded.
    using ChildWalker = std::function<void(const rapidxml::xml_node<>&,
                                           const std::function<void(const rapidxml::xml_node<>&)>&)>;

    SignalDispatcher(const std::string& name, const std::string& kind, std::uint32_t nbGeneratedSlots,
                     std::vector<std::string> arguments);
    ~SignalDispatcher() override;

    // A null target makes a placeholder. Children are added before CheckAndRecordSlots.
    void AddChild(DeclarativeUI::Slots* target, const std::string& title, const std::string& slot);
    // Validates the kind against children, arguments and generated-slot count, connects the
    // children and registers the kind's slots. Called once. Throws CException.
    void CheckAndRecordSlots();

    // Emit on every connected child when enabled; the children must take (string) or (string, int).
    void SendToChildren(const std::string& text);
    void SendToChildren(const std::string& text, int value);

    // The creator of the "signal_dispatcher" action. walker expands control nodes (plain element
    // children when empty). Throws CException on any fault of the description.
    static std::unique_ptr<SignalDispatcher> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared, const ChildWalker& walker = {});

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    void SetAlwaysEvaluateAndSignal(bool always) { mAlwaysEvaluateAndSignal = always; }
    const std::string& GetKind() const { return mKind; }
    bool IsEnabled() const { return mEnabled; }
    const std::vector<Child>& GetChildren() const { return mChildren; }

private:
    struct Kind;
    enum class Check;
    static const std::vector<Kind>& Kinds();

    void RunCheck(Check check, const Kind& kind);
    [[noreturn]] void Fail(const std::string& message) const;

    template <class F>
    void ConnectChildren();
    template <class F, class... Args>
    void Emit(Child& child, Args&&... args);
    template <class F, class... Args>
    void EmitAll(Args&&... args);
    Child* ChildAt(int index);

    template <class F, class... Args>
    void RegisterTransfer();
    template <class F, class Arg>
    void RegisterAddIndex(const std::string& prefix);
    void RegisterVoidAddIndex();
    template <class... Args>
    void RegisterSignalAll(std::type_identity_t<std::function<void(Args...)>> store, std::function<void()> reemit);
    void RegisterSignalAllVoid();
    void RegisterSignalAllInt();
    void RegisterSignalAllString();
    void RegisterSignalAllStringInt();
    void RegisterSignalAllDoubleDouble();
    void RegisterSignalAllDouble();
    void RegisterLogic(bool isAnd, bool voidChildren);
    void RegisterReindex();
    template <class... Args>
    void RegisterDrop();
    void SetLogicInput(std::uint32_t index, int value, bool isAnd, bool voidChildren);
    bool LookUp(int index, int& mapped) const;

    std::string mKind;
    std::uint32_t mNbGeneratedSlots;
    bool mEnabled = true;
    std::vector<std::string> mArguments;
    std::vector<Child> mChildren;
    std::vector<std::int32_t> mLogicInputs;
    bool mAlwaysEvaluateAndSignal = false;
    std::int32_t mLastInt = 0;
    std::string mLastString;
    std::string mLastStringIntText;
    std::int32_t mLastStringIntValue = 0;
    double mLastDoubleA = 0.0;
    double mLastDoubleB = 0.0;
    double mLastDouble = 0.0;
    bool mHasLastValue = false;
};

} // namespace Norvane::JuceNorvaneLib::Actions
