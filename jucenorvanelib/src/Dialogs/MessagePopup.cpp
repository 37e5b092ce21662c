/*
 * Builds the concrete message popup from its XML node and ties the shared popup logic to the
 * component's own events. Once the children are loaded they are looked up, layouts keep the chrome
 * height current, and clicks are passed to OnButtonClicked. At program start the code also
 * registers a presenter that shows a root view's error in the popup found below that root.
 */
#include "Dialogs/MessagePopup.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Widgets/TextBox.h"

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

// The root view shows a failed build's error in the tree's shared message popup, which it cannot
// name itself (the dialogs stand above it): this popup installs the way, once for the process.
const bool kTreeErrorPresenterInstalled = [] {
    DeclarativeUI::ViewComp::SetTreeErrorPresenter(
        [](DeclarativeUI::SmartComponent& root, const std::string& message,
           std::function<void()> reinstall) -> DeclarativeUI::SmartComponent* {
            // Looked up anew at each error, below the root that failed; null tells the caller that
            // this tree has no message popup to show.
            auto* popup = dynamic_cast<MessagePopup*>(root.FindChild(MessagePopup::kKindName, true, 1));
            if (popup == nullptr)
                return nullptr;
            // The message popup closes on its buttons only.
            popup->Reset(MessageKind::Error);
            popup->SetMessage(message);
            // The empty callback counts as one that agrees, so "Ok" just closes the popup.
            popup->SetButton(0, "Ok", {}, true, true);
            popup->SetButton(
                1, "Reinstall",
                [reinstall = std::move(reinstall)] {
                    reinstall();
                    return true;
                },
                true, true);
            popup->Show();
            return popup;
        });
    // The value has no meaning of its own; initialising the constant is what runs the
    // registration.
    return true;
}();

} // namespace

MessagePopup::MessagePopup(const std::string& name) : NTopLevelComponent(name, kDarkeningParent | kCenterOnOpening)
{
}

MessagePopup::~MessagePopup() = default;

std::unique_ptr<MessagePopup> MessagePopup::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<MessagePopup>(name);
    popup->InitFromXML(node, name, shared);
    popup->ReadAttributes(node, shared);
    return popup;
}

void MessagePopup::ReadAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    SetAutoResize(XMLUtils::GetBoolAttributeValue("auto-resize", &node, shared.GetStyleOf(&node), true,
                                                  shared.mVariables));
}

void MessagePopup::FindChildren()
{
    // The shared lookup checks the title and the mandatory children and throws if they are wrong,
    // so the optional details box is sought only in a valid popup.
    IMessagePopup::FindChildren();
    mDetails = dynamic_cast<Widgets::TextBox*>(FindChild(getName().toStdString() + "_Message_Details", true));
}

void MessagePopup::Reset(std::int32_t kind)
{
    IMessagePopup::Reset(kind);
    if (mDetails != nullptr)
    {
        mDetails->CloseComponent();
        mDetails->SetTextBoxText("");
    }
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    // The base class finishes its own loading first; the lookup then works on the loaded children.
    NTopLevelComponent::UpdateAfterChildrenLoading();
    FindChildren();
}

void MessagePopup::LayoutChildren()
{
    // ResizeToMessage places the parts itself and counts on an unchanged mChromeHeight, so a
    // layout caused by its height change is ignored.
    if (IsResizing())
        return;
    NTopLevelComponent::LayoutChildren();
    // Measured after the base layout, which may have given the popup's parts new heights.
    TakeChromeHeight();
}

void MessagePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("MessagePopup::onSmartComponentClicked", [&] { OnButtonClicked(component); });
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
