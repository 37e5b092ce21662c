#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Macros/IMappingController.h"
#include "Params/ParamIds.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::WrapperLib {

class ParamMappingMgr;

// The editor's view of what one mapping slot of a mapping source drives ("param-selector"): the
// destination's name with a small drop-down arrow; a press opens a menu of the destinations the
// mapping configuration allows, grouped by page, with "-" (clear the slot) and "Assign" (map-assign
// mode: the next control touched becomes the destination). Standing for a macro itself (no mapping
// slot), a press opens the macro panel on that macro instead.
//
// The selector records itself with the manager under its source and unrecords in its destructor;
// the manager keeps its text, defined state and signals current. A menu choice is one undo step
// and one host gesture on the source.
//
// Thread: the message thread only.
class ParamSelector final : public JuceNorvaneLib::DeclarativeUI::SmartComponent, public ISourceLabelView
{
public:
    struct SAttributes
    {
        // The mapping source's parameter name ("param").
        std::string mParamName;
        bool mShowPopup = true;
        // The mapping slot shown; -1: the selector stands for the source itself.
        std::int32_t mMappingIndex = -1;
        // How many mirrored parameters a chosen destination is followed through.
        std::int32_t mIndirection = 0;
        // Destination names carry their part prefix ("P1 ").
        bool mShowPrefix = false;
        // Alpha 0 (the default): no arrow.
        juce::Colour mArrowColour = juce::Colour(0x00ffffffu);
        // The bar under a macro's tab while that macro is the edited one ("edited-color"); alpha 0
        // (the default): no mark.
        juce::Colour mEditedColour = juce::Colour(0x00ffffffu);
    };

    // The undo history may be null (edits are then not recorded as steps).
    ParamSelector(const std::string& name, ParamMappingMgr& manager, const SAttributes& attributes,
                  JuceNorvaneLib::IPresetManager* presets);
    ~ParamSelector() override;

    // Reads the element's attributes (with its style as fallback). Throws CException for
    // attribute values that do not parse.
    static std::unique_ptr<ParamSelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 ParamMappingMgr& manager, JuceNorvaneLib::DeclarativeUI::SShared& shared,
                                                 JuceNorvaneLib::IPresetManager* presets);

    const SAttributes& GetAttributes() const { return mAttributes; }
    // Shows "-" and clears the mapping slot (slot "Reset").
    void Reset();
    // Applies what the menu answered: an entry number from 1, -1 "-", -2 "Assign"; anything else
    // (dismissed) does nothing. The menu's own answer arrives here; tests call it directly.
    void HandleMenuChoice(int choice);
    // The menu a press opens now; empty when the source offers no destination.
    juce::PopupMenu BuildMenu();
    // The arrow LayoutChildren built (empty without an arrow colour).
    const juce::Path& GetArrowPath() const { return mArrowPath; }
    // The macro panel marks the tab of the macro it shows.
    void SetEditedMark(bool edited);
    bool HasEditedMark() const { return mEditedMark; }

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintDebugOverlay(juce::Graphics& g) override;

    // ---- ISourceLabelView: the manager's updates
    void ClearLabel() override;
    void SetLabel(const std::string& text, bool repaintDrawBoundsOnly) override;
    std::int32_t GetMappingIndex() const override { return mAttributes.mMappingIndex; }
    bool ShowsPrefix() const override { return mAttributes.mShowPrefix; }
    void SetParamDefined(bool defined) override;
    bool IsParamDefined() const override { return mParamDefined; }
    void EmitDefinedState(std::int32_t state) override;
    void SetNbDiscretizationSteps(std::int32_t steps) override;
    void SetBipolar(std::int32_t bipolar) override;
    bool IsClickable() const override { return mClickable; }
    void EnableClick() override;
    void SetAssociatedMacroDefined(bool defined) override;

private:
    std::optional<ParamId> SourceId() const;
    void Record();
    void Unrecord();
    // Steps of a press, each false when the press ends there.
    bool OpenMacroPanelForMacro();
    bool LeaveAssignModeOnPress();
    void ShowMenu();
    void ChooseEntry(int entry);
    void StartAssign();
    // One undo step and one host gesture on the source around an edit.
    void RunEdit(const std::string& name, const std::function<void()>& edit);
    void ShowText(const std::string& text);

    ParamMappingMgr& mMappingMgr;
    JuceNorvaneLib::IPresetManager* mPresets;
    SAttributes mAttributes;
    bool mParamDefined = true;
    bool mClickable = true;
    bool mEditedMark = false;
    juce::Path mArrowPath;
    // The text shown when the menu opened: the entry it names is ticked.
    std::string mTextAtPress;
    // The entries of the menu last built, by entry number - 1.
    std::vector<std::pair<std::string, std::string>> mMenuEntries;
    boost::signals2::signal<void(int)>* mSetParamDefined = nullptr;
    boost::signals2::signal<void(int)>* mSetAssociatedMacroDefined = nullptr;
    boost::signals2::signal<void(int)>* mSetNbDiscretizationSteps = nullptr;
    boost::signals2::signal<void(int)>* mSetBipolar = nullptr;
    boost::signals2::signal<void(int)>* mEnableClick = nullptr;
};

} // namespace Norvane::WrapperLib
