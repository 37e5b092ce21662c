#pragma once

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

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib {

class IUndoSystem;

// Two complete sound states of the instrument, the one heard and the other: "SwitchStates" makes
// the other one heard, "DuplicateState" copies the heard one onto the other. Each switch and each
// copy is one step of the undo history. A data value keeps its own length in both states, so that
// values of different lengths are written back exactly.
//
// Thread: the message thread only.
class ABComparison : public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static constexpr std::uint32_t kDataCapacity = 5120;
    static constexpr std::uint32_t kFirstInternalId = 0x80000000u;
    // The undo history the steps go to; null or a history that returns null: none.
    using UndoSystemGetter = std::function<IUndoSystem*()>;

    // Throws CException when "LastVSTParam", "LastInternalParam" or "ABView" is missing.
    static std::unique_ptr<ABComparison> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared, UndoSystemGetter undo);
    // The saved, non-bypass parameters 0..lastVst and kFirstInternalId..lastInternal that the
    // generator binds, then abView.
    static std::vector<std::uint32_t> ParamsToBind(DeclarativeUI::IParameterControllerGenerator& generator,
                                                   std::uint32_t lastVst, std::uint32_t lastInternal,
                                                   std::uint32_t abView);

    ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& paramIds, UndoSystemGetter undo);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onAllGUILoaded() override;

    void SwitchStates();
    void DuplicateCurrentState();

    std::size_t GetFloatCount() const { return mCurrentValues.size(); }
    std::size_t GetDataCount() const { return mCurrentData.size(); }

private:
    struct Block
    {
        std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kDataCapacity, 0);
        std::uint32_t length = 0;
    };

    IUndoSystem* UndoSystem() const { return mUndo ? mUndo() : nullptr; }
    void Switch();
    void ReadData(std::uint32_t id, Block& block);

    std::uint32_t mAbViewParamId = kNoParam;
    std::map<std::uint32_t, float> mCurrentValues;
    std::map<std::uint32_t, float> mOtherValues;
    std::map<std::uint32_t, Block> mCurrentData;
    std::map<std::uint32_t, Block> mOtherData;
    bool mIsSwitching = false;
    boost::signals2::signal<void(int)> mStartSwitchingSignal;
    UndoSystemGetter mUndo;
};

} // namespace Norvane::JuceNorvaneLib
