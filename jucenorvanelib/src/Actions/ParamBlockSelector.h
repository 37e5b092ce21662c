#pragma once

#include "Actions/ChildWalk.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class SmartComponent;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Actions {

// Lets one set of widgets edit several identical parameter blocks in turn
// ("param_block_selector"): when the selector parameter picks another block, every bound
// parameter of the targets that lies in a block moves by the gap in ids between the blocks. The
// targets are taken to be bound to block 0 when the selector is built.
//
// Thread: the message thread only.
class ParamBlockSelector : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Signals
{
public:
    struct Block
    {
        std::uint32_t mFirstId = 0;
        std::uint32_t mSize = 0;
    };

    struct Settings
    {
        // The selector parameter's first item means no block.
        bool mFirstItemNone = false;
        // Parameters outside every block are left where they are instead of refused.
        bool mIgnoreOutside = false;
    };

    // Throws CException when the selector parameter cannot be bound.
    ParamBlockSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t selectorParamId, std::vector<Block> blocks, Settings settings);
    ~ParamBlockSelector() override;

    // Reads the element; every description error is a CException. walk defaults to the direct
    // children.
    static std::unique_ptr<ParamBlockSelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared, const ChildWalk& walk = {});

    // Rebinds every target to block index. A target that throws stops the move: the targets moved
    // so far, that one included, are bound back to the current block, which stays; "BlockUpdating"
    // 0 is still emitted and the exception goes on.
    void SelectBlockIndex(unsigned index);
    // Throws CException for a parameter in two blocks, or outside every block unless ignored.
    // component: the widget that is the target, to forget it when it goes (null for actions).
    void AddTarget(const std::string& name, DeclarativeUI::IViewControlled& target,
                   DeclarativeUI::SmartComponent* component);
    // Adds the descendants of component that are bound, depth first; an excluded child is skipped
    // with all its descendants.
    void AddChildTargets(juce::Component& component, const std::vector<std::string>& exclude);
    // -1: no limit.
    void SetMaxBlock(int maxBlock) { mMaxBlock = maxBlock; }

    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    // Tells each multi-segment envelope editor among the targets when a block change rebinds it,
    // so that it takes the refreshed points for no edit of its own. Throws CException when the
    // connection cannot be made.
    void onAllGUILoaded() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    int GetCurrentBlock() const { return mCurrentBlock; }
    int GetMaxBlock() const { return mMaxBlock; }
    const std::vector<Block>& GetBlocks() const { return mBlocks; }
    std::size_t GetTargetCount() const { return mTargets.size(); }

private:
    struct Target
    {
        DeclarativeUI::IViewControlled* mTarget = nullptr;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        // Per bound parameter in the target's index order: the block holding it, if any.
        std::vector<std::optional<std::size_t>> mBlockOfParam;
    };

    std::optional<std::size_t> BlockOf(std::uint32_t id) const;
    std::string OutsideError(const std::string& targetName, const std::string& paramName, std::uint32_t id) const;
    std::optional<int> BlockIndexOfSelector();
    static std::vector<std::uint32_t> IdsOf(const DeclarativeUI::IViewControlled& target);
    // A target that refuses its old ids too is logged, not passed on.
    void RestoreIds(DeclarativeUI::IViewControlled& target, const std::vector<std::uint32_t>& ids);

    boost::signals2::signal<void(int)> mBlockUpdating;
    boost::signals2::signal<void()> mBlockUpdated;
    std::vector<Block> mBlocks;
    int mCurrentBlock = 0;
    int mMaxBlock = -1;
    Settings mSettings;
    std::uint32_t mSelectorParamId;
    std::vector<Target> mTargets;
};

} // namespace Norvane::JuceNorvaneLib::Actions
