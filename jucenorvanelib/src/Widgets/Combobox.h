#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponentAH.h"
#include "Widgets/ComboboxIconItem.h"
#include "Widgets/ComboboxItemModel.h"
#include "Widgets/ComboboxView.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2/signal.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
struct SParameterAttribute;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {

// The drop-down list: a widget bound to one discrete parameter (and optionally to a second,
// two-valued one) that shows the text of the parameter's value and, when pressed, opens a menu of
// the values. Between the parameter and the menu sits the item model: display order, values left
// out, sub-menus, entries that cannot be chosen, and replacement texts.
//
// The menu is shown asynchronously: pressing returns at once, and the choice is applied when the
// toolkit calls back (nothing runs a nested event loop). A widget destroyed while its menu is open
// receives nothing.
//
// Thread: the message thread only.
class Combobox : public ComboboxView, public DeclarativeUI::IViewControlled
{
public:
    class ComboboxAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit ComboboxAH(juce::Component& component)
            : SmartComponentAH(component, juce::AccessibilityRole::comboBox)
        {
        }
    };

    // A menu as built from the model at one moment, before it is shown: the toolkit menu, the
    // custom items it shows (owned here, as the toolkit only shows them), and the identifier of the
    // second parameter's on/off entry (0: none).
    struct Menu
    {
        juce::PopupMenu mMenu;
        std::vector<std::unique_ptr<ComboboxIconItem>> mIconItems;
        int mSecondParamItemId = 0;
        int mStandardItemHeight = 0;
    };

    // Throws CException when the parameter is not discrete.
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~Combobox() override;

    // The creator of the "combobox" element: the parameter of "param" (or "main-param", with
    // "additional-param" as the two-valued second one). Description errors are CExceptions.
    static std::unique_ptr<Combobox> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    // Reads the combobox attributes of element onto combobox (also for the derived widgets).
    static void SetComboboxAttributes(Combobox& combobox, const rapidxml::xml_node<>& element,
                                      DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& params,
                                      bool rebind);

    // ---- item model ----
    void ResetDisplayOrder();
    // Installs a main-list order of parameter indices (see ComboboxItemModel::SetDisplayOrder).
    void SetDisplayOrder(const std::vector<int>& order);
    const ComboboxItemModel& GetModel() const { return mModel; }
    // The disabled mark of the entry at a display position (outside the model: ignored).
    void SetItemDisabled(int position, bool disabled) { mModel.SetDisabled(position, disabled); }
    // The parameter index of the displayed entry; -1 when none is displayed or the position is
    // outside the model (logged).
    int GetParamIdxDisplayed() const;
    int GetDisplayValue() const { return mDisplayValue; }
    // The text of the entry at a display position, as the menu lists it.
    std::string GetEntryText(int position);

    // ---- value flow ----
    void OnParamValueChanged(std::uint32_t paramId) override;
    virtual void UpdateViewFromModel(std::uint32_t paramId);
    virtual void UpdateTextValue();
    // Writes the entry at mDisplayValue to the parameter inside one edit gesture.
    virtual void ApplyDisplayValue();

    // ---- menu ----
    // Builds the menu of the model as it is now (refreshing it from the parameter first).
    Menu BuildPopupMenu();
    // Opens the menu asynchronously; the choice comes back through ApplyMenuResult.
    void ShowPopupMenu();
    // Applies a menu result (0: dismissed, nothing happens).
    void ApplyMenuResult(int result, int secondParamItemId);
    // The menu this widget opened is still showing.
    bool IsMenuOpen() const { return mMenuOpen; }

    // ---- toolkit and widget hooks ----
    void mouseDown(const juce::MouseEvent& e) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    const DeclarativeUI::AttributesMap& GetAttributesMap() const override;
    void PaintMidiLearnOverlay(juce::Graphics& g) override;

    // ---- settings (the description's attributes) ----
    void SetShowSecondParamItem(bool on) { mShowSecondParamItem = on; }
    void SetForceNotifyParam(bool on) { mForceNotifyParam = on; }
    void SetUsesIcon(bool on) { mUsesIcon = on; }
    void SetHeader(bool on, std::string name);
    void SetItemHeight(int height) { mItemHeight = height; }
    void SetAlignPopupRight(bool on) { mAlignPopupRight = on; }
    bool GetShowPopup() const { return mShowPopup; }
    // Replacement of the shown text, keyed by the parameter's own item text; the menu keeps the
    // item texts.
    void AddRenamedElements(const std::string& pairsText);
    void SetItemText(const std::string& text, int index);

    // Repaints after a change through the attribute map.
    void AttributeChanged() { repaint(); }

protected:
    // Bound to every id of paramIds, the first being the shown one.
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::uint32_t>& paramIds);
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    DeclarativeUI::IParameterController* CurrentController();
    int GetNbValues();
    const std::vector<std::string>& GetTexts();
    void SetDisplayValue(int position) { mDisplayValue = position; }
    void EmitClickOnItem(int index) { Emit("ClickOnItem", mClickOnItem, index); }
    void EmitParamValueChangedWithId(float value);

private:
    void WriteIndex(int index);
    void StepTo(int position);
    void AddIconItem(Menu& menu, int position, const std::string& text, int idealHeight);

    int mDisplayValue = 0;
    bool mHeader = true;
    bool mUsesIcon = false;
    juce::Colour mBgActiveColour{kUnsetColour};
    int mItemHeight = -1;
    bool mUpdateSelectedText = true;
    bool mForceNotifyParam = false;
    bool mAlignPopupRight = false;
    ComboboxItemModel mModel;
    bool mShowSecondParamItem = false;
    std::unordered_map<int, std::string> mItemTexts;
    std::unordered_map<std::string, std::string> mMainViewTexts;
    std::string mHeaderName;
    bool mShowPopup = true;
    float mItemHeightRatio = 1.0f;
    bool mMenuOpen = false;

    boost::signals2::signal<void(int)>* mSwitchIdx = nullptr;
    boost::signals2::signal<void(int)>* mClickOnItem = nullptr;
    boost::signals2::signal<void(const std::string&)>* mClickOnItemString = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
