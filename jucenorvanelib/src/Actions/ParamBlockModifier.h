#pragma once

#include "Actions/ChildWalk.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Actions {

// Resets, copies, moves and swaps repeated parameter blocks of a panel ("param_block_modifier").
// The blocks are learnt from "BLOCK_IDX" patterns (corresponding parameters of consecutive blocks
// lie a block size apart) or listed explicitly per index by "group" children. Every slot call is
// one undoable step; an index out of range is logged ("gui", error) and changes nothing.
//
// Thread: the message thread only (slots, parameter notifications and signals run there).
class ParamBlockModifier : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    struct Block
    {
        std::uint32_t mFirstId = 0;
        std::uint32_t mSize = 0;
        // Parameters named as in the first block, ascending.
        std::vector<std::uint32_t> mCopyIgnore;
        std::vector<std::uint32_t> mSwapIgnore;
    };
    using Group = std::vector<Block>;

    struct Settings
    {
        // Highest index the slots accept; -1 refuses every index.
        int mMaxIndex = -1;
        // Parameters handled per block from its first one; -1 the whole block.
        int mBlockSize = -1;
        // Null: the writes are not wrapped in undoable steps.
        IUndoSystem* mUndo = nullptr;
    };

    ParamBlockModifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::uint32_t>& paramIds, std::vector<Group> groups, Settings settings);
    ~ParamBlockModifier() override;

    // Reads the element; every description error is a CException and nothing is built. walk
    // defaults to the direct children.
    static std::unique_ptr<ParamBlockModifier> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared, IUndoSystem* undo,
                                                      const ChildWalk& walk = {});

    void ResetBlock(int index);
    void CopyPasteBlock(int sourceIndex, int destinationIndex);
    void CutPasteBlock(int sourceIndex, int destinationIndex);
    void SwapBlock(int leftIndex, int rightIndex);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnParamValueChanged(std::uint32_t /*paramId*/) override {}
    bool RegisterSignalImpl(const std::string& name) override;

    const std::vector<Group>& GetGroups() const { return mGroups; }
    int GetMaxIndex() const { return mSettings.mMaxIndex; }
    int GetBlockSize() const { return mSettings.mBlockSize; }

private:
    // The blocks an index stands for and how many block sizes it lies past their first ids.
    struct Selection
    {
        const Group* mGroup = nullptr;
        std::uint32_t mMultiplier = 0;
    };

    bool IsValidIndex(int index) const;
    Selection Select(int index) const;
    std::uint32_t HandledCount(const Block& block) const;
    void ResetParameter(std::uint32_t id);
    void CopyParameter(std::uint32_t from, std::uint32_t to);
    void PasteBlock(int sourceIndex, int destinationIndex, bool cut);
    void Emit(const std::string& name);
    template <class Work>
    void Guarded(const char* slot, Work&& work) noexcept;

    std::vector<Group> mGroups;
    bool mSeveralGroups;
    Settings mSettings;
    std::map<std::string, std::unique_ptr<boost::signals2::signal<void()>>, std::less<>> mSignals;
};

} // namespace Norvane::JuceNorvaneLib::Actions
