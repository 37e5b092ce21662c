#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/ReferencePositionHandler.h"
#include "Widgets/Combobox.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

class ButtonBase;

// A combobox that opens a panel of its own instead of the menu: a window the description defines
// at its root, holding one button per value of the parameter ("<window>_Item<n>", or
// "<window>_<item text>") and optionally a close button ("<window>_Close"). A click on an item
// button sets the parameter to that value; the window is handed this combobox's placement when it
// is shown.
//
// The combobox owns none of the window's components; it listens to them and forgets them all as
// soon as one of them goes.
//
// Thread: the message thread only.
class ComboboxCustom : public Combobox,
                       public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::ReferencePositionHandler
{
public:
    // window must be a ReferencePositionHandler; throws CException otherwise or when it is null.
    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::uint32_t paramId, DeclarativeUI::SmartComponent* window);
    ~ComboboxCustom() override;

    // The creator of the "combobox-custom" element. Description errors are CExceptions.
    static std::unique_ptr<ComboboxCustom> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void OpenCustomComp();
    void CloseCustomComp();
    bool IsOpen() const { return mIsOpen; }
    DeclarativeUI::SmartComponent* GetWindow() const { return mWindow; }
    const std::vector<ButtonBase*>& GetItems() const { return mItems; }
    // The name of the item button of value index.
    std::string ItemName(int index);

    void SetCloseOnClick(bool on) { mCloseOnClick = on; }
    void SetCloseOnDoubleClick(bool on) { mCloseOnDoubleClick = on; }
    void SetSetItemText(bool on) { mSetItemText = on; }
    void SetItemUseTextArray(bool on) { mItemUseTextArray = on; }
    void SetWindowText(std::string text) { mWindowText = std::move(text); }

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    bool RegisterSlotImpl(const std::string& name) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Collects the item buttons anew / brings them in line with the parameter and the model.
    void CollectItems();
    void RefreshItems();

private:
    int IndexOfItem(const DeclarativeUI::SmartComponent* component) const;
    // Sets the value of item index (no gesture around it, as a panel choice), then announces it.
    void ChooseItem(int index);
    void HideWindow();
    void StopListening();

    DeclarativeUI::SmartComponent* mWindow = nullptr;
    DeclarativeUI::ReferencePositionHandler* mWindowHandler = nullptr;
    std::string mWindowText;
    bool mIsOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    bool mItemUseTextArray = false;
    std::vector<ButtonBase*> mItems;
    ButtonBase* mCloseButton = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
