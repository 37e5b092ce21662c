#pragma once

#include "Widgets/ButtonControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A bound button whose press must be confirmed ("confirmationbutton"): a press opens the shared
// "MessagePopup" as a warning with the "info-text" and the buttons "Ok" and "Cancel". "Ok"
// replays the stored press, so the parameter changes only then (one edit); "Cancel" changes
// nothing. A second press before the answer replaces the first.
//
// Thread: the message thread only.
class ConfirmationButton : public ButtonControlled
{
public:
    ConfirmationButton(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t paramId);
    ~ConfirmationButton() override;

    static std::unique_ptr<ConfirmationButton> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // Throws CException "Mandatory component MessagePopup not found." (or "has wrong type.").
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void mouseDown(const juce::MouseEvent& e) override;

    bool IsWaiting() const { return mPendingEvent != nullptr; }
    const std::string& GetMessage() const { return mMessage; }

private:
    void Replay();

    Dialogs::MessagePopup* mPopup = nullptr;
    std::string mMessage;
    std::unique_ptr<juce::MouseEvent> mPendingEvent;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
