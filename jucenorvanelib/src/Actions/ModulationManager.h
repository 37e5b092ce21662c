#pragma once

#include "Actions/ModulationManagerAttributes.h"
#include "Actions/SignalDispatcher.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>
#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Drives a modulation matrix shown by ordinary widgets ("modulationmanager"). The amounts live in
// one parameter per (destination, source) cell, laid out as blocks; two discrete parameters hold
// the current source and the current destination (value 0: none, k: item k - 1). The manager
// rebinds the source and destination widgets to the cells of what is in view, colours the source
// titles, tells destinations whether the current source may be assigned to them, follows hovering
// with short timers, keeps one source on a destination that asks for it, offers a removal menu on
// destination selects, and forwards named slots and signals to numbered groups of its widgets.
//
// Writes that change several amounts at once are one undo step each.
//
// Thread: the message thread only (parameter notifications, listener calls, slots, timers).
class ModulationManager : public ModulationManagerAttributes,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public juce::MultiTimer
{
public:
    // Positions of the manager's own parameter list.
    enum Role : std::size_t
    {
        kFirstAmount = 0,
        kCurrentModSrc = 1,
        kCurrentModDest = 2,
        kFirstActivated = 3,
        kFirstDestAssigned = 4,
        kFirstSidechain = 5,
        kFirstSidechainAmount = 6,
        kFirstSidechainActivated = 7,
        kRoleCount = 8,
    };
    static const std::vector<std::string>& RoleNames();

    enum class SlotType : std::int32_t
    {
        Void = 0,
        Int = 1,
        String = 2,
    };

    enum TimerId : int
    {
        kFocusHoveredSrc = 0,
        kShowHoveredDest = 1,
        kFocusHoveredSrcOnDest = 2,
    };
    static constexpr int kHoverDelayMs = 50;

    // The undo history that several-amount writes go to; null, or a getter giving null: none.
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    // The removal menu of one destination: what it lists and offers.
    struct RemovalMenu
    {
        struct Item
        {
            int mId = 0;
            std::string mText;
            bool mEnabled = true;
            bool mIsHeader = false;
            bool mIsSeparator = false;
        };
        std::uint64_t mDestIndex = 0;
        // Assigned sources, each as source index + 1, in source order.
        std::vector<std::int64_t> mListed;
        std::vector<Item> mItems;
    };

    // Reads the node completely; throws CException for any fault before anything is built.
    static std::unique_ptr<ModulationManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, UndoSystemGetter undo = {});
    // Appends the sources, destinations and misc components of the children of node.
    static void AddAllSrcAndDst(const rapidxml::xml_node<>& node, ModulationManagerAttributes& attributes,
                                const std::string& name, DeclarativeUI::SShared& shared);

    ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      DeclarativeUI::ParamAttributesWithExpectedNames parameters,
                      ModulationManagerAttributes attributes, UndoSystemGetter undo = {});
    ~ModulationManager() override;

    // One named slot that calls the slot of that name on every member of the groups.
    void AddSlotToTransfer(const std::string& title, const std::vector<int>& groups, const std::string& slot,
                           SlotType type);
    // One named signal that combines ("Or" or "And") the signal of that name of every member.
    void AddSignalToTransfer(const std::string& title, const std::vector<int>& groups, const std::string& signal,
                             SlotType type, const std::string& combine);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback(int timerId) override;

    // The removal menu of destination d as it would be shown now.
    RemovalMenu BuildRemovalMenu(std::uint64_t destIndex);
    // Applies the menu item chosen (0 or less: nothing), then shows the destination again.
    void ApplyRemovalMenuChoice(const RemovalMenu& menu, int chosenId);

    std::int64_t GetCurrentSrc() const { return mCurrentSrc; }
    std::int64_t GetCurrentDest() const { return mCurrentDest; }
    std::int64_t GetHoveredSrc() const { return mHoveredSrc; }
    std::int64_t GetHoveredDest() const { return mHoveredDest; }
    bool HasAssignmentConstraints() const { return mAssignmentConstraints; }
    std::size_t GetTransferDispatcherCount() const { return mTransferDispatchers.size(); }

private:
    using IntSignal = boost::signals2::signal<void(int)>;

    std::uint32_t RoleId(Role role) const { return GetParamIdFromIdx(static_cast<int>(role)); }
    bool IsBound(Role role) const;
    // The cell of (s, d) in the block that starts at block; -1 (logged) out of range or unbound.
    std::int64_t Cell(std::int64_t block, std::int64_t src, std::int64_t dest) const;
    // Points the manager's own entry of the role at the cell and reads it; nothing when unbound.
    std::optional<float> ReadCell(Role role, std::int64_t block, std::int64_t src, std::int64_t dest);
    DeclarativeUI::IParameterController* BindCell(Role role, std::int64_t block, std::int64_t src, std::int64_t dest);
    void WriteCell(Role role, std::int64_t block, std::int64_t src, std::int64_t dest, float value);
    std::int64_t DecodeIndex(std::uint32_t paramId);
    float NeutralAmount(std::int64_t dest) const;
    float Amount(std::int64_t src, std::int64_t dest);

    void Validate();
    void BindSourceWidgets();
    void BindDestinationWidgets();
    void ConnectAmountSignal(DeclarativeUI::IViewControlled* view, const std::string& slot, const char* error);
    void Listen(DeclarativeUI::SmartComponent* component);

    void HandleParamChange(std::uint32_t paramId);
    void ShowSrc(std::int64_t src, std::int64_t destFilter);
    void ShowDest(std::int64_t dest);
    bool IsSrcAssignable(std::int64_t src, const DestTitle& title);
    void NotifySrcsAssignedToDest(std::int64_t dest, float neutral);
    void ColourSourceTitles(std::uint64_t src, bool assigned);
    void EmitFocusedSrc(std::int64_t src);

    void SrcAmountChanged(int paramId, float value);
    void SidechainCellChanged(std::int64_t block, int paramId);
    void LockSrc(int src, int locked);
    void SetCurrentSrcHovered(int src);
    void KeepOnlyCurrentSrc(const DestTitle& title);
    void ShowRemovalMenu(DeclarativeUI::SmartComponent& select, std::uint64_t destIndex);
    void RemoveSrc(std::int64_t src, std::int64_t dest, float neutral);

    const DestTitle* FindDestTitle(DeclarativeUI::SmartComponent* component) const;
    const DestSelect* FindDestSelect(DeclarativeUI::SmartComponent* component) const;
    IUndoSystem* Undo() const { return mUndo ? mUndo() : nullptr; }
    std::vector<DeclarativeUI::SmartComponent*> MembersOf(const std::vector<int>& groups) const;
    IntSignal& TransferredSignal(const std::string& title);

    std::int64_t mFirstAmount = -1;
    std::int64_t mFirstActivated = -1;
    std::int64_t mFirstSidechain = -1;
    std::int64_t mFirstSidechainAmount = -1;
    std::int64_t mFirstSidechainActivated = -1;
    std::int64_t mHoveredSrc = -1;
    std::int64_t mExternallyHoveredSrc = -1;
    std::int64_t mHoveredDest = -1;
    std::int64_t mCurrentSrc = -1;
    std::int64_t mCurrentDest = -1;
    IntSignal mFocusedSrcSignal;
    IntSignal mHoveredDestSignal;
    boost::signals2::signal<void(int, int)> mSrcAssignedToCurrentDstSignal;
    IntSignal mAtLeastOneSrcAssignedSignal;
    // A deque keeps each dispatcher where it is while others are added.
    std::deque<SignalDispatcher> mTransferDispatchers;
    std::unordered_map<std::string, std::unique_ptr<IntSignal>> mTransferredSignals;
    std::vector<std::uint8_t> mSrcLocks;
    bool mAssignmentConstraints = false;
    UndoSystemGetter mUndo;
    // Shared with a menu on screen, which answers nothing once the manager is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Norvane::JuceNorvaneLib::Actions
