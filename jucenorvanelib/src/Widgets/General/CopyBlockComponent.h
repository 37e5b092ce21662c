#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Button.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A button on one block of a row of like blocks ("copyblockcomp"): its menu offers "Copy to" each
// other block; a choice emits "PerformCopyPaste" (source, target, 0-based) and then
// "CopyItemClickedVoid" inside one undo step named after the copy, so the settings the listeners
// copy undo at once. Bound to the blocks' order parameter, the k-th entry designates the k-th
// other block in processing order. The menu is built and answered apart (FillMenu, HandleChoice)
// so that other menus can offer the same entries.
//
// Thread: the message thread only.
class CopyBlockComponent : public Button, public DeclarativeUI::IViewControlled
{
public:
    struct Options
    {
        std::string blockName;
        std::int32_t index = 1;
        std::int32_t nbBlocks = 1;
        bool useLetters = false;
        std::vector<std::string> indexNames;
        std::vector<std::string> menuItemNames;
    };

    CopyBlockComponent(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t paramId, Options options, IPresetManager* presetManager);
    ~CopyBlockComponent() override;

    // Throws CException for index names or menu names not one per block, and for a bound
    // parameter that is no data parameter or larger than the blocks.
    static std::unique_ptr<CopyBlockComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // The label of block i (1-based): its index name, its letter (blocks past 26 read "0") or its
    // number.
    std::string Label(int block) const;
    // One entry per other block, its id firstId + block - 1.
    void FillMenu(juce::PopupMenu& menu, int firstId = 1) const;
    // The copy of a chosen id (0 or anything outside the blocks: nothing).
    void HandleChoice(int id, int firstId = 1);
    // The 0-based target of menu entry block d.
    int TargetOf(int block) const;

    void SetIndex(int index);
    void SetMenuItemNames(const std::string& names);
    const Options& GetOptions() const { return mOptions; }

private:
    Options mOptions;
    std::vector<std::uint8_t> mOrder;
    IPresetManager* mPresetManager;
    boost::signals2::signal<void(int, int)>* mPerformCopyPaste = nullptr;
    boost::signals2::signal<void()>* mCopyItemClicked = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
