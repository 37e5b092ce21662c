#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The button of the sound-design tips ("highlightmenu"): a press opens a menu that shows or hides
// the tips, switches their edit mode and, once confirmed in the shared "MessagePopup", asks through
// "RemoveAll" for every tip of the preset to go. Hovering the component named by "button" previews
// the tips through "highlight-hover"; clicking it copies "highlight-on" into it.
//
// Parameters, by title: "highlight-on", "highlight-edit", "highlight-hover". The menu opens without
// a modal loop: the choice is applied when it arrives (HandleChoice).
//
// Thread: the message thread only.
class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Choice : int
    {
        ShowTips = 1,
        EditTips = 2,
        RemoveAll = 3,
    };

    HighlightMenu(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& idsByRole, std::string buttonName);
    ~HighlightMenu() override;

    // Throws CException without "button" or one of the three parameters.
    static std::unique_ptr<HighlightMenu> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Throws CException "Mandatory component MessagePopup not found." (or "has wrong type.").
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t) override {}
    void mouseDown(const juce::MouseEvent& e) override;

    // The menu as it is shown now, and the work of a choice (0: dismissed).
    void FillMenu(juce::PopupMenu& menu);
    void HandleChoice(int id);
    void ShowMenu();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    DeclarativeUI::SmartComponent* GetListenedButton() const { return mListenedButton; }
    const std::string& GetButtonName() const { return mButtonName; }

private:
    float ValueOf(std::size_t role);
    void Write(std::size_t role, float value);

    std::string mButtonName;
    DeclarativeUI::SmartComponent* mListenedButton = nullptr;
    boost::signals2::signal<void()>* mRemoveAllSignal = nullptr;
    Dialogs::MessagePopup* mPopup = nullptr;
    // The values the open menu was built from: its choice acts on them.
    float mShownOn = 0.0f;
    float mShownEdit = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
