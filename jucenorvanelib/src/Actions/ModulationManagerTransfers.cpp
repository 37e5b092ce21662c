// The "slot" and "signal" transfers of the modulation manager: named slots and signals of the
// manager that reach numbered groups of its widgets through signal dispatchers.
#include "Actions/ModulationManager.h"

#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ButtonControlled.h"

#include <boost/any.hpp>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

// Void, like a value outside the enumerators, leaves the switch and takes the final return, so the
// result is never null.
const char* FanOutKind(ModulationManager::SlotType type)
{
    switch (type)
    {
    case ModulationManager::SlotType::Int: return "SignalAllInt";
    case ModulationManager::SlotType::String: return "SignalAllString";
    case ModulationManager::SlotType::Void: break;
    }
    return "SignalAllVoid";
}

bool Contains(const std::vector<int>& groups, std::int32_t group)
{
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The dispatcher's fan-out slot, looked up at each call: the manager keeps the dispatcher, the
// slot table keeps the function.
template <class F, class... Args>
void CallFanOut(SignalDispatcher& dispatcher, const std::string& kind, Args&&... args)
{
    DUI::SignalInfo info;
    // If the dispatcher has no slot of this kind, the call does nothing. The any_cast needs
    // exactly std::function<F>: a stored function of another signature makes it throw
    // boost::bad_any_cast, so the F a caller names has to match its kind. The cast yields a copy,
    // which lives until the call returns.
    if (dispatcher.GetSlot(kind, info))
        boost::any_cast<std::function<F>>(info.mValue)(std::forward<Args>(args)...);
}

} // namespace

// The result follows a fixed table order: sources, destinations, then the remaining components.
// Nothing is deduplicated between tables, so a component held in two of them comes back twice.
// AddSignalToTransfer numbers its connections by position in this list, so a new order here would
// change which member drives which input.
std::vector<DUI::SmartComponent*> ModulationManager::MembersOf(const std::vector<int>& groups) const
{
    std::vector<DUI::SmartComponent*> members;
    for (const SrcTitle& title : mSrcTitles)
        if (Contains(groups, title.mGroup))
            members.push_back(title.mButton);
    // One shared group is enough, and any_of stops at the first match: for groups {1, 2}, a
    // destination in groups 1, 2 and 5 is added once.
    for (const auto& [component, title] : mDestTitles)
        if (std::any_of(title.mGroups.begin(), title.mGroups.end(), [&groups](std::int32_t g) { return Contains(groups, g); }))
            members.push_back(component);
    for (const MiscComponent& misc : mMiscComponents)
        if (Contains(groups, misc.mGroup))
            members.push_back(misc.mComponent);
    return members;
}

// The children go in first, then CheckAndRecordSlots runs on the full list, and the slot is
// registered last, so title becomes callable only when its dispatcher is filled.
void ModulationManager::AddSlotToTransfer(const std::string& title, const std::vector<int>& groups,
                                          const std::string& slot, SlotType type)
{
    const std::string kind = FanOutKind(type);
    SignalDispatcher& dispatcher =
        mTransferDispatchers.emplace_back(GetListenerName() + "_internal_dispatcher", kind, 0, std::vector<std::string>{});
    for (DUI::SmartComponent* member : MembersOf(groups))
        dispatcher.AddChild(member, member->getName().toStdString(), slot);
    dispatcher.CheckAndRecordSlots();
    // The lambdas keep this index instead of the reference above, because a later transfer appends
    // to the same container and may move its elements. The index stays right as long as entries
    // are appended and not removed or reordered.
    const std::size_t position = mTransferDispatchers.size() - 1;
    // Each case states its signature for the registration, the std::function and CallFanOut; all
    // of them must agree with the kind chosen by FanOutKind.
    switch (type)
    {
    case SlotType::Void:
        RegisterSlot(title, DUI::SignatureOf<void()>, std::function<void()>([this, position, kind] {
                         CallFanOut<void()>(mTransferDispatchers[position], kind);
                     }));
        return;
    case SlotType::Int:
        RegisterSlot(title, DUI::SignatureOf<void(int)>, std::function<void(int)>([this, position, kind](int value) {
                         CallFanOut<void(int)>(mTransferDispatchers[position], kind, value);
                     }));
        return;
    case SlotType::String:
        RegisterSlot(title, DUI::SignatureOf<void(const std::string&)>,
                     std::function<void(const std::string&)>([this, position, kind](const std::string& text) {
                         CallFanOut<void(const std::string&)>(mTransferDispatchers[position], kind, text);
                     }));
        return;
    }
}

ModulationManager::IntSignal& ModulationManager::TransferredSignal(const std::string& title)
{
    // A new title first gets an empty entry, which the check below fills, so later calls return
    // the same signal. The signal lives on the heap, so the address given to RegisterSignal
    // survives the growth of the table.
    auto& signal = mTransferredSignals[title];
    if (signal == nullptr)
        signal = std::make_unique<IntSignal>();
    return *signal;
}

// Runs the opposite way to AddSlotToTransfer: members signal into the dispatcher, the dispatcher
// calls this manager's slot named title, and that slot emits the outgoing signal. The SlotType
// argument is ignored, as the signal carries an int in every case.
void ModulationManager::AddSignalToTransfer(const std::string& title, const std::vector<int>& groups,
                                            const std::string& signal, SlotType, const std::string& combine)
{
    const std::vector<DUI::SmartComponent*> members = MembersOf(groups);
    RegisterSignal(title, DUI::SignatureOf<void(int)>, &TransferredSignal(title));
    // A slot already registered under this title is kept, and the dispatcher then drives that one
    // instead of the forwarding lambda.
    if (!IsSlotRegistered(title))
        RegisterSlot(title, DUI::SignatureOf<void(int)>,
                     std::function<void(int)>([this, title](int value) { TransferredSignal(title)(value); }));
    SignalDispatcher& dispatcher =
        mTransferDispatchers.emplace_back(GetListenerName() + "_internal_dispatcher", combine,
                                          static_cast<std::uint32_t>(members.size()), std::vector<std::string>{});
    dispatcher.AddChild(this, GetListenerName(), title);
    dispatcher.CheckAndRecordSlots();
    // The suffix is the position in members: with three members and combine X, the inputs are X_0,
    // X_1 and X_2, in line with the member count passed to the dispatcher.
    for (std::size_t i = 0; i < members.size(); ++i)
        DUI::SignalConnector(*members[i], dispatcher).Connect(signal, combine + "_" + std::to_string(i));
}

} // namespace Norvane::JuceNorvaneLib::Actions
