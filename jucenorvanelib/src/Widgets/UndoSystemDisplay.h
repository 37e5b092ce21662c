#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Preset/IUndoSystem.h"
#include "Preset/IUndoSystemGetter.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class Button;

// The undo and redo buttons of the editor ("undosystemdisplay"): a container around its children
// "Undo", "Redo" and "ShowHistory" (each a Button). A click undoes or redoes; the buttons are
// enabled as the history allows and the Undo and Redo tooltips name the transaction concerned, cut
// to "tooltip-max-length" bytes. It refreshes on every change of the history and when the mouse
// enters one of its buttons.
//
// Thread: the message thread only (the undo system reports edits made through the editor there).
class UndoSystemDisplay : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IUndoSystem::Listener
{
public:
    static constexpr unsigned kDefaultMaxTooltipLength = 150;
    static constexpr const char* kEllipsis = "...";

    UndoSystemDisplay(const std::string& name, IUndoSystemGetter& getter);
    ~UndoSystemDisplay() override;

    // Throws CException when the builder has no undo system to show.
    static std::unique_ptr<UndoSystemDisplay> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IUndoSystemGetter* getter);

    // Texts of maxLength bytes and more become their first max(maxLength - 3, 3) bytes + "...".
    static std::string CutTooltip(const std::string& text, unsigned maxLength);

    // Needs the three buttons: throws CException naming a missing one or one of another kind.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void OnUndoSystemChanged() override;

    void SetMaxTooltipLength(unsigned length) { mMaxTooltipLength = length; }
    void Refresh();

private:
    std::string TransactionTooltip(const char* verb, bool possible, const Button& button, std::uint32_t index) const;

    IUndoSystemGetter& mGetter;
    bool mRegistered = false;
    Button* mUndo = nullptr;
    Button* mRedo = nullptr;
    Button* mShowHistory = nullptr;
    unsigned mMaxTooltipLength = kDefaultMaxTooltipLength;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
