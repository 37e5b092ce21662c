#include "Widgets/MessageManager.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/MessageManagerControlled.h"

#include <CException.h>
#include <XMLUtils.h>

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;
using DeclarativeUI::TooltipEntry;

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name), DeclarativeUI::ISmartComponentListener(name + "_Listener"), mPopup(name + "_Pop")
{
    setInterceptsMouseClicks(false, true);
    mShowingSignal = CreateSignal<void(int)>("is-showing-tooltip");
    CreateSlot<void(const std::string&)>("show-msg-window", [](const std::string&) {});
    CreateSlot<void(const std::string&)>("show-msg-notif", [this](const std::string& text) { ShowMessage(text); });
    CreateSlot<void(int)>("ShowDescription", [this](int mode) { SetDescriptionMode(mode); });
}

MessageManager::~MessageManager()
{
    stopTimer(kParamRequestTimer);
    stopTimer(kTimedMessageTimer);
}

MessageManager::Settings MessageManager::ReadSettings(const rapidxml::xml_node<>& element,
                                                      DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const auto& numbers = shared.GetNumericConstants();
    Settings settings;
    settings.mDescriptionMode = XMLUtils::GetAttributeValue<int>("show-description", &element, nullptr, numbers, 0,
                                                                 std::numeric_limits<int>::max());
    settings.mPopupActive = XMLUtils::GetBoolAttributeValue("popup-active", &element, nullptr, true, numbers);
    settings.mTextPopupActive = XMLUtils::GetBoolAttributeValue("text-popup-active", &element, nullptr, false, numbers);
    if (const auto colour = LookAndFeel::NColour::FindColourFromAttribute("popup-bg-color", &element, style, shared))
        settings.mPopupBackground = *colour;
    settings.mPopupText = LookAndFeel::NColour::FindColourFromAttribute("popup-text-color", &element, style, shared);
    settings.mTooltipRootName = XMLUtils::GetStringAttribute(shared, "tooltip-root", &element, style, "");
    return settings;
}

std::unique_ptr<MessageManager> MessageManager::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       const std::function<void(SmartComponent&)>& readGeneric)
{
    std::unique_ptr<MessageManager> manager;
    if (element.first_node("multiple_params") != nullptr)
    {
        const DeclarativeUI::SParameterAttribute parameters =
            DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
        manager = std::make_unique<MessageManagerControlled>(name, parameters.mGenerator, parameters.mParamIds);
    }
    else
        manager = std::make_unique<MessageManager>(name);
    if (readGeneric)
        readGeneric(*manager);
    manager->ApplySettings(ReadSettings(element, shared));
    return manager;
}

void MessageManager::ApplySettings(const Settings& settings)
{
    mSettings = settings;
    if (!mSettings.mPopupText)
        mSettings.mPopupText = GetTextPart().GetColour();
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent != nullptr && parent != mParent.getComponent())
        mParent = parent;
}

void MessageManager::SetOpenGLInUse(bool inUse)
{
    mOpenGLInUse = inUse;
    // Only an OpenGL-rendered component has its render pass called.
    SetOpenGLRendered(inUse);
}

void MessageManager::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    if (mPopup.getParentComponent() == nullptr)
        mPopup.NewOpenGLContextCreated();
    mPopupContextReady = true;
}

void MessageManager::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (mPopup.getParentComponent() == nullptr)
        mPopup.OpenGLContextClosing();
    mPopupContextReady = false;
}

void MessageManager::RenderOpenGLWithinParentContext()
{
    if (mOpenGLInUse && !mPopupContextReady)
        NewOpenGLContextCreated();
}

void MessageManager::UpdateAfterChildrenLoading()
{
    if (mParent == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent",
                         "MessageManager", __LINE__);
    mPopup.setInterceptsMouseClicks(false, true);
    mPopup.SetParentDrawable(GetParent());
    mPopup.SetBackgroundColour(mSettings.mPopupBackground);
    mPopup.SetTextColour(mSettings.mPopupText.value_or(GetTextPart().GetColour()));
    mPopup.SetDefaultBackgroundColour(mPopup.GetBackground().GetColour());
    mPopup.SetDefaultTextColour(mPopup.GetTextPart().GetColour());
    mPopup.SetFont(GetTextPart().GetFont(), false);
}

void MessageManager::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return;
    mTooltipRoot = mSettings.mTooltipRootName.empty()
                       ? shared->mRootComponent
                       : DeclarativeUI::GetRequiredComponent(*shared, mSettings.mTooltipRootName, "messagemanager", "");
    const auto found = shared->mComponents.find(std::string(kLabelName));
    mLabel = found != shared->mComponents.end() ? dynamic_cast<AutoScrollLabel*>(found->second) : nullptr;
}

void MessageManager::EmitShowing(int showing)
{
    Emit("is-showing-tooltip", mShowingSignal, showing);
}

void MessageManager::SetLabelText(const std::string& text)
{
    AutoScrollLabel* label = mLabel.getComponent();
    if (label == nullptr || label->GetText() == text)
        return;
    label->SetText(text);
}

void MessageManager::ClearLabel()
{
    if (AutoScrollLabel* label = mLabel.getComponent())
        label->SetText("");
}

void MessageManager::ShowMessage(const std::string& text)
{
    if (!HasParent() || IsTimedMessageRunning())
        return;
    SetLabelText(text);
    EmitShowing(1);
}

void MessageManager::ShowTimedMessage(const std::string& text, int milliseconds)
{
    stopTimer(kTimedMessageTimer);
    ShowMessage(text);
    startTimer(kTimedMessageTimer, milliseconds);
}

void MessageManager::StopParamReadOut()
{
    MessageManager& line = mDelegate != nullptr ? *mDelegate : *this;
    line.StopOwnParamReadOut();
}

void MessageManager::timerCallback(int timerId)
{
    if (timerId != kTimedMessageTimer)
        return;
    stopTimer(kTimedMessageTimer);
    EmitShowing(0);
    ClearLabel();
    if (mDelegate != nullptr)
        mDelegate->timerCallback(kTimedMessageTimer);
}

void MessageManager::ClearMessage()
{
    if (IsTimedMessageRunning())
        return;
    EmitShowing(0);
    ClearLabel();
    if (mPopup.isTimerRunning())
        mPopup.stopTimer();
    mPopup.setVisible(false);
    if (mPopup.isOnDesktop())
        mPopup.removeFromDesktop();
}

void MessageManager::ShowPopup(const std::vector<TooltipEntry>& entries, SmartComponent* content)
{
    if (!HasParent() || !PopupWanted() || !mPopupAllowed || entries.empty())
        return;
    if (content == nullptr)
        mPopup.setSize(mPopup.getWidth(),
                       static_cast<int>(1.5f * mPopup.GetTextPart().GetScaledFontSize()));
    if (!mPopup.isTimerRunning() && !mPopup.isVisible())
    {
        if (SmartComponent* root = mTooltipRoot.getComponent())
        {
            mPopup.setVisible(true);
            root->addAndMakeVisible(mPopup);
        }
        mPopup.SetTooltipContent(content);
        mPopup.setAlwaysOnTop(true);
        mPopup.toFront(false);
    }
    mPopup.ShowTooltipEntries(entries);
    if (mPopup.isOnDesktop())
        if (auto* peer = mPopup.getPeer())
            peer->repaint(mPopup.getLocalBounds());
}

void MessageManager::SetPopupTarget(SmartComponent* component)
{
    mPopup.mTarget = component;
    if (component != nullptr)
    {
        const float scale = mPopup.GetScale();
        const auto& placement = component->GetTooltipPlacement();
        mPopup.mLeftOffset = static_cast<float>(placement.offsetXLeft) * scale;
        mPopup.mRightOffset = static_cast<float>(placement.offsetX) * scale;
        mPopup.mVerticalOffset = static_cast<float>(placement.offsetY) * scale;
        const juce::Point<int> anchor = component->GetPopupPosition();
        mPopup.mAnchor = anchor.x == SmartComponent::kUnsetPosition
                             ? juce::Point<int>(TooltipComponent::kNoAnchor, TooltipComponent::kNoAnchor)
                             : anchor;
        mPopup.mPlacedLeft = placement.onLeft;
    }
    mPopup.mResetSide = true;
    mPopup.PlaceNextToTarget();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
