/*
 * Routes a call on one of its slots to child components over boost signals, one signal per
 * connected child, with the routing picked by a kind name: by index, to all children, through
 * and/or logic, through an index table, or with the arguments dropped. Create reads the XML node,
 * adds the children, has CheckAndRecordSlots validate the setup, connect the children and register
 * the slots, and last connects the source. At run time a slot's function calls Emit for its chosen
 * children, which honours the shared mEnabled flag. Indices count positions in mChildren, empty
 * ones included.
 */
#include "Actions/SignalDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "stlutils/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

template <class F>
using SignalOf = boost::signals2::signal<F>;

using Str = const std::string&;

// A decimal run that an int holds, or exactly "_" (a hole in the table).
bool IsValidReindexArgument(std::string_view argument)
{
    if (argument == "_")
        return true;
    // The digit test also shuts out "-1", which from_chars would accept. Leading zeros pass, so
    // "007" counts as 7.
    if (argument.empty() || !std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int value = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
    // With digits alone in the text, the remaining failure is overflow: "2147483647" passes where
    // int has 32 bits, "2147483648" gives an error code. LookUp relies on this and converts
    // without testing again.
    return error == std::errc() && end == argument.data() + argument.size();
}

} // namespace

// Steps a kind goes through before its slots are registered, run in the order its row lists them,
// so that order decides which error is reported first. Connect is an action among the tests, for
// kinds that connect their children before the later checks.
enum class SignalDispatcher::Check
{
    NoArguments,
    AtMostOneChild,
    AtLeastOneChild,
    ExactlyOneChild,
    Connect,
    GeneratedSlotsRequired,
    GeneratedSlotsUnused,
    ArgumentsRequired,
    ArgumentsValid,
};

// One row of the kind table. The signature that connect gives the children's signals must be the
// one the functions from registerSlots pass to Emit, because Emit casts the stored signal without
// a run-time check.
struct SignalDispatcher::Kind
{
    std::string_view name;
    std::vector<Check> checks;
    void (SignalDispatcher::*connect)();
    std::function<void(SignalDispatcher&)> registerSlots;
};

const std::vector<SignalDispatcher::Kind>& SignalDispatcher::Kinds()
{
    using C = Check;
    using D = SignalDispatcher;
    const std::vector<C> none{C::NoArguments};
    const std::vector<C> addIndex{C::NoArguments, C::AtMostOneChild};
    // Connect comes before the slot count and child tests, so an unreachable child is reported
    // ahead of a missing 'nb-generated-slots'. Connecting an empty child list does nothing, which
    // leaves AtLeastOneChild to report it.
    const std::vector<C> logic{C::NoArguments, C::Connect, C::GeneratedSlotsRequired, C::AtLeastOneChild};
    const std::vector<C> reindex{C::AtMostOneChild, C::ArgumentsRequired, C::ArgumentsValid};
    // ExactlyOneChild guards the call to mChildren.front() in RegisterDrop, which makes no test of
    // its own.
    const std::vector<C> drop{C::NoArguments, C::ExactlyOneChild, C::Connect, C::GeneratedSlotsUnused};
    static const std::vector<Kind> kinds{
        {"TransfertVoidToChildren", none, &D::ConnectChildren<void()>, &D::RegisterTransfer<void()>},
        {"TransfertIntToChildren", none, &D::ConnectChildren<void(int)>, &D::RegisterTransfer<void(int), int>},
        {"TransfertStringToChildren", none, &D::ConnectChildren<void(Str)>, &D::RegisterTransfer<void(Str), Str>},
        {"Void_AddIdx", addIndex, &D::ConnectChildren<void(int)>, &D::RegisterVoidAddIndex},
        {"String_AddIdx", addIndex, &D::ConnectChildren<void(Str, int)>,
         [](D& d) { d.RegisterAddIndex<void(Str, int), Str>("String_AddIdx_"); }},
        {"Double_AddIdx", addIndex, &D::ConnectChildren<void(double, int)>,
         [](D& d) { d.RegisterAddIndex<void(double, int), double>("Double_AddIdx_"); }},
        {"SignalAllVoid", none, &D::ConnectChildren<void()>, &D::RegisterSignalAllVoid},
        {"SignalAllInt", none, &D::ConnectChildren<void(int)>, &D::RegisterSignalAllInt},
        {"SignalAllString", none, &D::ConnectChildren<void(Str)>, &D::RegisterSignalAllString},
        {"SignalAllStringInt", none, &D::ConnectChildren<void(Str, int)>, &D::RegisterSignalAllStringInt},
        {"SignalAllDoubleDouble", none, &D::ConnectChildren<void(double, double)>, &D::RegisterSignalAllDoubleDouble},
        {"SignalAllDouble", none, &D::ConnectChildren<void(double)>, &D::RegisterSignalAllDouble},
        {"And", logic, &D::ConnectChildren<void(int)>, [](D& d) { d.RegisterLogic(true, false); }},
        {"AndVoid", logic, &D::ConnectChildren<void()>, [](D& d) { d.RegisterLogic(true, true); }},
        {"Or", logic, &D::ConnectChildren<void(int)>, [](D& d) { d.RegisterLogic(false, false); }},
        {"OrVoid", logic, &D::ConnectChildren<void()>, [](D& d) { d.RegisterLogic(false, true); }},
        {"ReindexVoid", reindex, &D::ConnectChildren<void(int)>, &D::RegisterReindex},
        {"ReindexInt1", reindex, &D::ConnectChildren<void(int, int)>, &D::RegisterReindex},
        {"ReindexInt2", reindex, &D::ConnectChildren<void(int, int)>, &D::RegisterReindex},
        {"ReindexString", reindex, &D::ConnectChildren<void(Str, int)>, &D::RegisterReindex},
        {"DropInt", drop, &D::ConnectChildren<void()>, &D::RegisterDrop<int>},
        {"DropIntInt", drop, &D::ConnectChildren<void()>, &D::RegisterDrop<int, int>},
        {"DropString", drop, &D::ConnectChildren<void()>, &D::RegisterDrop<Str>},
        {"DropStringInt", drop, &D::ConnectChildren<void()>, &D::RegisterDrop<Str, int>},
    };
    return kinds;
}

SignalDispatcher::SignalDispatcher(const std::string& name, const std::string& kind, std::uint32_t nbGeneratedSlots,
                                   std::vector<std::string> arguments)
    : ISmartComponentListener(name), mKind(kind), mNbGeneratedSlots(nbGeneratedSlots), mArguments(std::move(arguments))
{
    // Registered for every kind. The flag is read in Emit alone, so while it is off the slots
    // still store last values and logic inputs; they just send nothing.
    RegisterSlot("Enable", DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int on) { mEnabled = on > 0; }));
}

SignalDispatcher::~SignalDispatcher()
{
    // The slots' functions refer to members that die before the Slots base.
    DisconnectIncoming();
}

void SignalDispatcher::AddChild(DUI::Slots* target, const std::string& title, const std::string& slot)
{
    // The signal stays null until ConnectChildren succeeds for this child. A null target is kept
    // too, because it holds a position that index-based kinds count.
    mChildren.push_back(Child{target, title, slot, nullptr});
}

// Never returns, and callers depend on that: CheckAndRecordSlots uses the table iterator right
// after it. The file and line recorded are those of this function, so the message has to name the
// dispatcher and the problem.
void SignalDispatcher::Fail(const std::string& message) const
{
    throw CException(message, __FILE__, __LINE__);
}

// Call once all children are added and before a source is connected: children are connected here,
// and the slots a source needs exist only after registerSlots has run.
void SignalDispatcher::CheckAndRecordSlots()
{
    const auto& kinds = Kinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [this](const Kind& k) { return k.name == mKind; });
    if (kind == kinds.end())
        Fail("The SignalDispatcher " + GetListenerName() + " cannot handle slot " + mKind);
    for (const Check check : kind->checks)
        RunCheck(check, *kind);
    // Kinds that don't list Connect among their checks are connected here, after all their checks
    // have passed. The test keeps the others from being connected a second time.
    if (std::find(kind->checks.begin(), kind->checks.end(), Check::Connect) == kind->checks.end())
        (this->*kind->connect)();
    kind->registerSlots(*this);
}

void SignalDispatcher::RunCheck(Check check, const Kind& kind)
{
    const std::string& name = GetListenerName();
    const std::string forSlot = " for slot " + mKind;
    switch (check)
    {
    case Check::NoArguments:
        if (!mArguments.empty())
            Fail("SignalDispatcher " + name + ": \"arguments\" are useless" + forSlot);
        return;
    case Check::AtMostOneChild:
        if (mChildren.size() > 1)
            Fail("The SignalDispatcher " + name + " cannot have more than one child" + forSlot);
        return;
    case Check::AtLeastOneChild:
        if (mChildren.empty())
            Fail("The SignalDispatcher " + name + " must have at least one child" + forSlot);
        return;
    case Check::ExactlyOneChild:
        if (mChildren.size() != 1)
            Fail("The SignalDispatcher " + name + " must have exactly one child" + forSlot);
        return;
    case Check::Connect:
        (this->*kind.connect)();
        return;
    case Check::GeneratedSlotsRequired:
        if (mNbGeneratedSlots == 0)
            Fail("SignalDispatcher " + name + ": slot " + mKind + " requires a 'nb-generated-slots' attribute");
        return;
    case Check::GeneratedSlotsUnused:
        if (mNbGeneratedSlots != 0)
            Fail("SignalDispatcher " + name + ": slot " + mKind + " doesn't use 'nb-generated-slots' attribute.");
        return;
    case Check::ArgumentsRequired:
        if (mArguments.empty())
            Fail("SignalDispatcher " + name + ": must have an \"arguments\" attribute" + forSlot);
        return;
    case Check::ArgumentsValid:
        // Every entry is tested at setup, even those no index may ever reach, so a bad table stops
        // the creation instead of failing on a later call.
        for (const std::string& argument : mArguments)
            if (!IsValidReindexArgument(argument))
                Fail("SignalDispatcher " + name + ": bad argument \"" + argument + "\"  for " + mKind
                     + ". Expected integer or \"_\".");
        return;
    }
}

template <class F>
void SignalDispatcher::ConnectChildren()
{
    bool failed = false;
    int k = 0;
    // The loop goes on after a failure so that the log names each child that can't be connected;
    // the exception comes once, at the end.
    for (Child& child : mChildren)
    {
        // An empty child keeps a null signal, and Emit then skips it.
        if (child.target == nullptr)
            continue;
        // The number counts children that have a target, not positions: with an empty child first,
        // the second child gets "__1" although its index is 1 and the first index is 0.
        const std::string signalName = "__" + std::to_string(++k);
        auto signal = std::make_shared<SignalOf<F>>();
        // Connected through a scratch registry first, so that a child that cannot be reached leaves
        // no name behind pointing at a signal that is gone. The target keeps the connection's
        // handle and cuts it when it goes first.
        DUI::Signals scratch;
        scratch.RegisterSignal(signalName, DUI::SignatureOf<F>, signal.get());
        if (DUI::SignalConnector(scratch, *child.target).Connect(signalName, child.slot))
        {
            // Ownership goes to the child before the raw pointer is registered. On failure the
            // signal is instead destroyed at the end of this pass.
            child.signal = signal;
            RegisterSignal(signalName, DUI::SignatureOf<F>, signal.get());
            continue;
        }
        failed = true;
        Log().Log("gui", CLog::Error, "SignalDispatcher ", GetListenerName(), ": Can't connect ", mKind, " to slot ",
                  child.slot, " of component ", child.title);
    }
    if (failed)
        Fail("SignalDispatcher " + GetListenerName() + ": failed to connect to children slots.");
}

template <class F, class... Args>
void SignalDispatcher::Emit(Child& child, Args&&... args)
{
    // F must be the signature used in ConnectChildren for this dispatcher's kind, as the cast
    // can't detect a mismatch. A disabled dispatcher and an empty child both drop the call without
    // a log entry.
    if (mEnabled && child.signal != nullptr)
        (*static_cast<SignalOf<F>*>(child.signal.get()))(std::forward<Args>(args)...);
}

template <class F, class... Args>
void SignalDispatcher::EmitAll(Args&&... args)
{
    // The arguments are passed on as lvalues, not forwarded, since several children receive them
    // and the first must not move a value away from the rest.
    for (Child& child : mChildren)
        Emit<F>(child, args...);
}

SignalDispatcher::Child* SignalDispatcher::ChildAt(int index)
{
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= mChildren.size())
        return nullptr;
    return &mChildren[static_cast<std::size_t>(index)];
}

template <class F, class... Args>
void SignalDispatcher::RegisterTransfer()
{
    // The index is the last argument and isn't passed on: "TransfertStringToChildren" called with
    // ("a", 2) sends "a" to the third child. An index outside the list is logged, while one that
    // hits an empty child is silently ignored.
    RegisterSlot(mKind, DUI::SignatureOf<void(Args..., int)>,
                 std::function<void(Args..., int)>([this](Args... values, int index) {
                     if (Child* child = ChildAt(index))
                         Emit<F>(*child, values...);
                     else
                         Log().Log("gui", CLog::Error, "The SignalDispatcher ", GetListenerName(),
                                   " doesnt have children index ", index);
                 }));
}

void SignalDispatcher::RegisterVoidAddIndex()
{
    // Does the reverse of a transfer: the slot's own number becomes the argument. With three
    // generated slots, a call on "Void_AddIdx_2" sends 2 to the single child. With a count of 0 no
    // such slot is registered.
    for (std::uint32_t i = 0; i < mNbGeneratedSlots; ++i)
        RegisterSlot("Void_AddIdx_" + std::to_string(i), DUI::SignatureOf<void()>,
                     std::function<void()>([this, index = static_cast<int>(i)] {
                         if (Child* child = ChildAt(0))
                             Emit<void(int)>(*child, index);
                     }));
}

template <class F, class Arg>
void SignalDispatcher::RegisterAddIndex(const std::string& prefix)
{
    // Works like RegisterVoidAddIndex with a value in front: "Double_AddIdx_1" called with 0.5
    // sends (0.5, 1). F has to be the Arg signature with an int added.
    for (std::uint32_t i = 0; i < mNbGeneratedSlots; ++i)
        RegisterSlot(prefix + std::to_string(i), DUI::SignatureOf<void(Arg)>,
                     std::function<void(Arg)>([this, index = static_cast<int>(i)](Arg value) {
                         if (Child* child = ChildAt(0))
                             Emit<F>(*child, value, index);
                     }));
}

// The type_identity_t keeps the compiler from deducing Args from store, which would fail for a
// lambda; Args comes from the explicit template arguments alone.
template <class... Args>
void SignalDispatcher::RegisterSignalAll(std::type_identity_t<std::function<void(Args...)>> store, std::function<void()> reemit)
{
    RegisterSlot(mKind, DUI::SignatureOf<void(Args...)>,
                 std::function<void(Args...)>([this, store = std::move(store), reemit](Args... values) {
                     // Storing comes first because reemit reads the stored members, not the
                     // arguments. The value is kept even when disabled, so "Reemit" can send it
                     // after the dispatcher is enabled again.
                     store(values...);
                     mHasLastValue = true;
                     reemit();
                 }));
    // This slot takes reemit by move, so it has to be registered after the one above, which copies
    // it. Before a first value has arrived it does nothing.
    RegisterSlot("Reemit", DUI::SignatureOf<void()>, std::function<void()>([this, reemit = std::move(reemit)] {
                     if (mHasLastValue)
                         reemit();
                 }));
}

void SignalDispatcher::RegisterSignalAllVoid()
{
    // With no value to store, this kind gets no "Reemit" slot.
    RegisterSlot(mKind, DUI::SignatureOf<void()>, std::function<void()>([this] { EmitAll<void()>(); }));
}

void SignalDispatcher::RegisterSignalAllInt()
{
    RegisterSignalAll<int>([this](int v) { mLastInt = v; }, [this] { EmitAll<void(int)>(mLastInt); });
}

void SignalDispatcher::RegisterSignalAllString()
{
    RegisterSignalAll<Str>([this](Str v) { mLastString = v; }, [this] { EmitAll<void(Str)>(mLastString); });
}

void SignalDispatcher::RegisterSignalAllStringInt()
{
    RegisterSignalAll<Str, int>(
        [this](Str text, int value) {
            mLastStringIntText = text;
            mLastStringIntValue = value;
        },
        [this] { EmitAll<void(Str, int)>(mLastStringIntText, mLastStringIntValue); });
}

void SignalDispatcher::RegisterSignalAllDoubleDouble()
{
    RegisterSignalAll<double, double>(
        [this](double a, double b) {
            mLastDoubleA = a;
            mLastDoubleB = b;
        },
        [this] { EmitAll<void(double, double)>(mLastDoubleA, mLastDoubleB); });
}

void SignalDispatcher::RegisterSignalAllDouble()
{
    RegisterSignalAll<double>([this](double v) { mLastDouble = v; },
                              [this] { EmitAll<void(double)>(mLastDouble); });
}

void SignalDispatcher::RegisterLogic(bool isAnd, bool voidChildren)
{
    // Holds one cell per input plus a last cell for the previous output, which starts at the int32
    // minimum as "none yet". Two inputs give {0, 0, min}.
    mLogicInputs.assign(mNbGeneratedSlots, 0);
    mLogicInputs.push_back(std::numeric_limits<std::int32_t>::min());
    const std::string word = isAnd ? "And" : "Or";
    for (std::uint32_t i = 0; i < mNbGeneratedSlots; ++i)
    {
        RegisterSlot(word + "_" + std::to_string(i), DUI::SignatureOf<void(int)>,
                     std::function<void(int)>([this, i, isAnd, voidChildren](int v) {
                         SetLogicInput(i, v, isAnd, voidChildren);
                     }));
        // Both slots with the same number write the same cell, so the latest call wins. The "Not"
        // form stores 1 for 0 and 0 for any other value, negative ones included.
        RegisterSlot(word + "Not_" + std::to_string(i), DUI::SignatureOf<void(int)>,
                     std::function<void(int)>([this, i, isAnd, voidChildren](int v) {
                         SetLogicInput(i, v == 0 ? 1 : 0, isAnd, voidChildren);
                     }));
    }
}

void SignalDispatcher::SetLogicInput(std::uint32_t index, int value, bool isAnd, bool voidChildren)
{
    // Example for "And" with two inputs: And_0(1) gives output 0, which is sent because nothing
    // was sent before; And_1(5) gives 1 and is sent; And_1(7) gives 1 again and stops at the
    // comparison, unless mAlwaysEvaluateAndSignal is set.
    mLogicInputs[index] = value;
    // Leaves out the last cell, which is the previous output and not an input.
    const auto inputs = std::span(mLogicInputs).first(mNbGeneratedSlots);
    const auto positive = [](std::int32_t v) { return v > 0; };
    const int output = (isAnd ? std::all_of(inputs.begin(), inputs.end(), positive)
                              : std::any_of(inputs.begin(), inputs.end(), positive))
                           ? 1
                           : 0;
    std::int32_t& previous = mLogicInputs.back();
    if (!mAlwaysEvaluateAndSignal && previous != std::numeric_limits<std::int32_t>::min() && previous == output)
        return;
    // Recorded before emitting, so a child that changes an input in response is compared with the
    // new output.
    previous = output;
    if (!voidChildren)
        EmitAll<void(int)>(output);
    else if (output == 1)
        EmitAll<void()>();
}

// Turns an index into its table entry; mapped is set only when the result is true. With arguments
// "2,_,0", index 0 gives 2, index 1 is a hole and returns false without a log entry, and index 3
// is logged as out of range.
bool SignalDispatcher::LookUp(int index, int& mapped) const
{
    const auto logOutOfRange = [&] {
        Log().Log("gui", CLog::Error, "Index ", index, " out of range for SignalDispatcher ", GetListenerName(),
                  mKind == "ReindexInt1" ? " in Reindex_IdxFirst mode." : " in Reindex mode.");
    };
    if (index < 0 || static_cast<std::size_t>(index) >= mArguments.size())
    {
        logOutOfRange();
        return false;
    }
    const std::string& argument = mArguments[static_cast<std::size_t>(index)];
    if (argument == "_")
        return false;
    // A true result therefore also promises the callers that mChildren.front() exists, since the
    // reindex kinds allow zero children.
    if (mChildren.empty())
    {
        logOutOfRange();
        return false;
    }
    std::from_chars(argument.data(), argument.data() + argument.size(), mapped);
    return true;
}

void SignalDispatcher::RegisterReindex()
{
    // F can't be deduced from the arguments, hence the explicit operator() calls below. The slots
    // capture this lambda by copy, as it is local and they outlive it.
    const auto emit = [this]<class F>(int index, auto&&... values) {
        int mapped = 0;
        if (LookUp(index, mapped))
            Emit<F>(mChildren.front(), values..., mapped);
    };
    // The kinds differ in where the index stands, and the mapped index keeps that place. With
    // arguments "3,_,1", "ReindexInt1" turns (2, 50) into (1, 50), and "ReindexInt2" turns (50, 2)
    // into (50, 1).
    if (mKind == "ReindexVoid")
        RegisterSlot(mKind, DUI::SignatureOf<void(int)>, std::function<void(int)>([this](int index) {
                         int mapped = 0;
                         if (LookUp(index, mapped))
                             Emit<void(int)>(mChildren.front(), mapped);
                     }));
    else if (mKind == "ReindexInt1")
        RegisterSlot(mKind, DUI::SignatureOf<void(int, int)>, std::function<void(int, int)>([this](int index, int value) {
                         int mapped = 0;
                         if (LookUp(index, mapped))
                             Emit<void(int, int)>(mChildren.front(), mapped, value);
                     }));
    else if (mKind == "ReindexInt2")
        RegisterSlot(mKind, DUI::SignatureOf<void(int, int)>,
                     std::function<void(int, int)>([emit](int value, int index) {
                         emit.template operator()<void(int, int)>(index, value);
                     }));
    else
        RegisterSlot(mKind, DUI::SignatureOf<void(Str, int)>,
                     std::function<void(Str, int)>([emit](Str text, int index) {
                         emit.template operator()<void(Str, int)>(index, text);
                     }));
}

template <class... Args>
void SignalDispatcher::RegisterDrop()
{
    RegisterSlot(mKind, DUI::SignatureOf<void(Args...)>, std::function<void(Args...)>([this](Args...) {
                     Emit<void()>(mChildren.front());
                 }));
}

void SignalDispatcher::SendToChildren(const std::string& text)
{
    // Sends directly, without storing the text, so a later "Reemit" doesn't repeat it. The
    // children must be connected with a string signature, as in "SignalAllString".
    EmitAll<void(Str)>(text);
}

void SignalDispatcher::SendToChildren(const std::string& text, int value)
{
    // Needs children connected with string and int, as in "SignalAllStringInt".
    EmitAll<void(Str, int)>(text, value);
}

std::unique_ptr<SignalDispatcher> SignalDispatcher::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DUI::SShared& shared, const ChildWalker& walker)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto* slotAttribute = XMLUtils::FindAttributeOrStyle("slot_transfered", &node, style);
    XMLUtils::CheckRequiredAttribute(slotAttribute, __FILE__, __LINE__, "slot_transfered");
    const std::string sourceSlot =
        shared.ResolveConstants({slotAttribute->value(), slotAttribute->value_size()});
    // A slot may be written with its signature: "SignalAllInt(int)" gives the kind "SignalAllInt".
    // The full text is kept for connecting the source at the end.
    const std::string kind = sourceSlot.ends_with(")") ? sourceSlot.substr(0, sourceSlot.find('(')) : sourceSlot;

    const std::string resolvedName = shared.ResolveConstants(name);
    double generated = 0.0;
    if (const auto* attribute = node.first_attribute("nb-generated-slots"))
        generated = std::trunc(XMLUtils::EvaluateExpression(shared, {attribute->value(), attribute->value_size()}));
    // The count is unsigned: a negative value would wrap into billions of slots.
    if (!(generated >= 0.0 && generated <= std::numeric_limits<std::uint32_t>::max()))
    {
        std::ostringstream message;
        message << "SignalDispatcher " << resolvedName << ": 'nb-generated-slots' must be a count, not " << generated;
        throw CException(message.str(), __FILE__, __LINE__);
    }

    std::vector<std::string> arguments;
    if (const auto* attribute = node.first_attribute("arguments"))
        stlutils::SplitString({attribute->value(), attribute->value_size()}, arguments, ",", true);

    auto dispatcher = std::make_unique<SignalDispatcher>(resolvedName, kind, static_cast<std::uint32_t>(generated),
                                                         std::move(arguments));
    dispatcher->mAlwaysEvaluateAndSignal =
        XMLUtils::GetBoolAttributeValue("always-evaluate-and-signal", &node, style, false, shared.mVariables);

    // Targets are looked up at once, so a component or action must already be in the shared maps
    // when this runs.
    const auto addChild = [&](const rapidxml::xml_node<>& child) {
        const std::string_view tag(child.name(), child.name_size());
        if (tag != "target")
            throw CException("[SIGNAL DISPATCHER] Unknown node " + std::string(tag), __FILE__, __LINE__);
        const auto* titleAttribute = child.first_attribute("title");
        if (titleAttribute == nullptr)
        {
            if (child.first_attribute() != nullptr)
                throw CException("SignalDispatcher : a child with no title can't have any attributes", __FILE__,
                                 __LINE__);
            // A bare target node is a deliberate gap: with children A, gap, C, index 2 still
            // reaches C.
            dispatcher->AddChild(nullptr, {}, {});
            return;
        }
        const std::string title = shared.ResolveConstants({titleAttribute->value(), titleAttribute->value_size()});
        DUI::Slots* target = nullptr;
        // Components come first, so one hides an action of the same title. Actions need the cast
        // because not each of them has slots.
        if (const auto component = shared.mComponents.find(title); component != shared.mComponents.end())
            target = component->second;
        else if (const auto action = shared.mActions.find(title); action != shared.mActions.end())
        {
            target = dynamic_cast<DUI::Slots*>(action->second);
            if (target == nullptr)
                throw CException("The SignalDispatcher target component \"" + title + "\" has no slots.", __FILE__,
                                 __LINE__);
        }
        if (target == nullptr)
            throw CException("The SignalDispatcher target component \"" + title + "\" has not been found.", __FILE__,
                             __LINE__);
        const auto* slot = child.first_attribute("slot");
        XMLUtils::CheckRequiredAttribute(slot, __FILE__, __LINE__, "slot");
        dispatcher->AddChild(target, title, shared.ResolveConstants({slot->value(), slot->value_size()}));
    };
    if (walker)
        walker(node, addChild);
    else
        for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                addChild(*child);

    // Has to follow the last AddChild and precede the source connection. If it throws, the
    // unique_ptr destroys the half-built dispatcher.
    dispatcher->CheckAndRecordSlots();

    std::string signalName;
    std::string sourceName;
    // Without a source in the node, the dispatcher is returned unconnected and its slots can still
    // be connected from elsewhere.
    if (DUI::Signals* source = XMLUtils::GetConnectorSource(shared, node, signalName, sourceName))
        DUI::SignalConnector(*source, *dispatcher).Connect(signalName, sourceSlot);
    return dispatcher;
}

} // namespace Norvane::JuceNorvaneLib::Actions
