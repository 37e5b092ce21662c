#pragma once

// The editor's shared message popup as the user sees it: whether it shows, its title, message and
// visible buttons; and a click on one of its buttons. Message thread only.

#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/MessagePopup.h"
#include "Notices/UserNotices.h"
#include "VST3/BaseController.h"
#include "Widgets/ButtonBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport {

struct PopupState
{
    bool mShown = false;
    std::string mTitle;
    std::string mMessage;
    // The labels of the visible buttons, first button first.
    std::vector<std::string> mButtons;
};

inline PopupState ReadMessagePopup(const Norvane::JuceNorvaneLib::Dialogs::MessagePopup* popup)
{
    PopupState state;
    if (popup == nullptr)
        return state;
    state.mShown = popup->isVisible();
    if (popup->GetTitleComponent() != nullptr)
        state.mTitle = popup->GetTitleComponent()->GetText();
    if (popup->GetMessageComponent() != nullptr && popup->GetMessageComponent()->isVisible())
        state.mMessage = popup->GetMessageComponent()->GetText();
    for (int i = 0; i < Norvane::JuceNorvaneLib::Dialogs::IMessagePopup::kButtonCount; ++i)
        if (const auto* button = popup->GetButton(i); button != nullptr && button->isVisible())
            state.mButtons.push_back(button->GetText());
    return state;
}

inline PopupState ReadMessagePopup(const Norvane::WrapperLib::BaseController& controller)
{
    return ReadMessagePopup(controller.Notices().FindMessagePopup());
}

// A press and a release on the popup's button, as the user's click.
inline void ClickMessagePopupButton(Norvane::JuceNorvaneLib::Dialogs::MessagePopup* popup, int index)
{
    ASSERT_NE(popup, nullptr);
    Norvane::JuceNorvaneLib::Widgets::ButtonBase* button = popup->GetButton(index);
    ASSERT_NE(button, nullptr);
    const juce::MouseEvent event = button->MakeSyntheticMouseEvent();
    button->mouseDown(event);
    button->mouseUp(event);
}

inline void ClickMessagePopupButton(const Norvane::WrapperLib::BaseController& controller, int index)
{
    ClickMessagePopupButton(controller.Notices().FindMessagePopup(), index);
}

} // namespace TestSupport
