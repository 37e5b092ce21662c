/*
 * Runs an overlay inside its host component, from reading its description to opening, placing and
 * closing it. Loading goes in steps: the attributes are read, then the parent is bound as host,
 * and once the interface is built the container names are resolved to components. After that Show
 * and Hide switch the state, while layouts and host resizes place the overlay again. Two
 * placements are kept, the described one and a working copy that a slot can redirect and Hide
 * restores. Listener callbacks bring in panel clicks, host resizes and the deletion of components
 * it points to.
 */
#include "Widgets/NTopLevelComponent.h"

#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

namespace {

// The alpha byte is zero, so a panel given this colour leaves the host's look unchanged.
constexpr juce::uint32 kNoColour = 0x00FFFFFF;

} // namespace

NTopLevelComponent::NTopLevelComponent(const std::string& name, std::uint8_t options)
    : OpenGLRenderedSmartComponent(name), ISmartComponentListener(name), mPanel(name + "_TransparentPanel"),
      mOptions(options)
{
    // Show grabs the keyboard focus for the overlay itself, and JUCE grants that only to a
    // component that wants it.
    setWantsKeyboardFocus(true);
    mPanel.AddListener(this);
    mPanel.SetClickOnMouseDown(true);
}

NTopLevelComponent::~NTopLevelComponent()
{
    mPanel.RemoveListener(this);
    // The host is null before UpdateAfterChildrenLoading has run and after the host's deletion, so
    // there may be nothing to leave.
    if (mHost != nullptr)
        mHost->RemoveListener(this);
    ForgetFocusReturn();
}

std::unique_ptr<NTopLevelComponent> NTopLevelComponent::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared)
{
    // Centring is only the starting value: a center-on-opening attribute that reads false clears
    // the bit again.
    auto overlay = std::make_unique<NTopLevelComponent>(name, kCenterOnOpening);
    overlay->InitFromXML(node, name, shared);
    return overlay;
}

void NTopLevelComponent::InitFromXML(const rapidxml::xml_node<>& node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    // An attribute found on neither the node nor its style leaves the bit as the constructor set
    // it.
    const auto readFlag = [&](const char* attribute, Option option) {
        if (const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style))
            SetOption(option, ParseXmlBoolWithConstants(found->value(), attribute, name, shared.mVariables));
    };
    readFlag("close-on-click", kCloseOnClick);
    readFlag("close-on-escape", kCloseOnEscape);
    readFlag("darkening-parent", kDarkeningParent);
    readFlag("center-on-opening", kCenterOnOpening);
    readFlag("capture-all-keys", kCaptureAllKeys);
    // The colour is looked up only once the darkening flag is known; without the flag,
    // mDarkeningColour keeps its value.
    if (HasOption(kDarkeningParent))
        if (const auto colour =
                LookAndFeel::NColour::FindColourFromAttribute("darkening-color", &node, style, shared))
            mDarkeningColour = *colour;
    const std::vector<std::string> containers =
        DeclarativeUI::ReadStringListAttribute(shared, "rf-container-ref", &node, style, ";");
    // Without container names the placement attributes are not parsed at all, and the reference
    // map stays empty, which sends UpdatePosition to centring.
    if (!containers.empty())
    {
        mXmlPosition.mReferenceNames = containers;
        mXmlPosition.ParseFromXML(&node, style, name, shared, shared.mVariables);
    }
    if (const auto* found = XMLUtils::FindAttributeOrStyle("disable-transparent-overlay", &node, style))
        mOverlayDisabled =
            ParseXmlBoolWithConstants(found->value(), "disable-transparent-overlay", name, shared.mVariables);
}

void NTopLevelComponent::SetOption(Option option, bool on)
{
    // With options at 16, turning on kCloseOnClick gives 17, and turning off kCenterOnOpening then
    // gives 1. The cast is there because the bit operators work on int.
    mOptions = static_cast<std::uint8_t>(on ? (mOptions | option) : (mOptions & ~option));
}

void NTopLevelComponent::UpdateAfterChildrenLoading()
{
    auto* host = dynamic_cast<SmartComponent*>(getParentComponent());
    if (host == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() + " should be a smartcomponent",
                         "widgets/NTopLevelComponent", __LINE__);
    // A second call under another parent must leave the old host first, or its resizes and
    // deletion would still be reported here.
    if (mHost != nullptr && mHost != host)
        mHost->RemoveListener(this);
    mHost = host;
    mHost->AddListener(this);
    // The panel then never becomes a child of the host, so making it visible in Show puts nothing
    // on screen.
    if (mOverlayDisabled)
        return;
    // The panel joins the host without being made visible; Show does that.
    mHost->addChildComponent(mPanel, -1);
    mPanel.SetParentDrawable(mHost);
}

void NTopLevelComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(context);
    if (!mXmlPosition.mReferenceNames.empty())
    {
        const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
        SmartComponent* root = shared != nullptr ? shared->mRootComponent : nullptr;
        for (const std::string& container : mXmlPosition.mReferenceNames)
        {
            if (root == nullptr)
                throw CException("[SmartComponent] Mandatory child " + container + " not found",
                                 "GetRequiredChild", __LINE__);
            // The lookup waits until now because a container may be described after the overlay
            // and not exist when the attributes are read.
            mXmlPosition.mReferences[container] = &root->GetRequiredChild(container, true);
        }
        // The last name listed is the one measured from: "a;b" binds both and starts with b, and a
        // stays available to SetReferencePosition.
        mXmlPosition.mReferenceName = mXmlPosition.mReferenceNames.back();
        // The working copy is taken after the binding, so that it holds the component references
        // too.
        mPosition = mXmlPosition;
    }
    if (!mPosition.mReferences.empty() && mPosition.mChangeComponentPosition)
        mPosition.InitRefPosition(*this);
}

void NTopLevelComponent::LayoutChildren()
{
    OpenGLRenderedSmartComponent::LayoutChildren();
    // A layout while open repeats the whole of Show, so the stacking and focus are renewed and
    // OpenFinished is emitted again.
    if (isShowing())
        Show();
    else
        UpdatePosition();
}

void NTopLevelComponent::CoverHost()
{
    if (mHost != nullptr)
        mPanel.setBounds(mPanel.getX(), mPanel.getY(), mHost->getWidth(), mHost->getHeight());
}

void NTopLevelComponent::UpdatePosition()
{
    juce::Component* parent = getParentComponent();
    if (!mPosition.mReferences.empty() && parent != nullptr)
    {
        // A container name that is none of the list (a "SetReferencePosition" with a stranger's
        // name) gives nothing to measure from: the overlay stays where it is until the next Hide
        // brings the described container back. It is not centred instead, since the description
        // asked for a placement by container.
        if (mPosition.mReferences.find(mPosition.mReferenceName) == mPosition.mReferences.end())
            return;
        // A parent without area yet (a layout still to come) would make the fractions infinite or
        // NaN and the position undefined; the next resize or Show places the overlay.
        const int pw = parent->getWidth();
        const int ph = parent->getHeight();
        if (pw <= 0 || ph <= 0)
            return;
        // The alignment leaves pixels in mX and mY, and the division turns them into fractions of
        // the parent. In a parent 800 wide, 200 becomes 0.25, which the line below turns back into
        // 200. An explicit position is already a fraction, so the same 0.25 gives 300 once the
        // parent is 1200 wide.
        if (!mPosition.mExplicitPosition)
        {
            mPosition.ApplyAlignment(*this);
            mPosition.mX /= static_cast<float>(pw);
            mPosition.mY /= static_cast<float>(ph);
        }
        if (mPosition.mChangeComponentPosition)
            setTopLeftPosition(static_cast<int>(static_cast<float>(pw) * mPosition.mX),
                               static_cast<int>(static_cast<float>(ph) * mPosition.mY));
        return;
    }
    if (HasOption(kCenterOnOpening) && mHost != nullptr)
    {
        // Each half is an integer division: a host 801 wide and an overlay 300 wide give 400 - 150
        // = 250. An overlay wider than its host gets a negative x.
        setTopLeftPosition(mHost->getWidth() / 2 - getWidth() / 2, mHost->getHeight() / 2 - getHeight() / 2);
        CoverHost();
    }
}

void NTopLevelComponent::ForgetFocusReturn()
{
    if (mFocusReturn != nullptr)
        mFocusReturn->RemoveListener(this);
    mFocusReturn = nullptr;
}

void NTopLevelComponent::Show()
{
    if (mHost == nullptr)
        return;
    // The component to give the focus back to is the one that had it before the overlay opened.
    // A Show while already open (a layout re-runs it) finds the focus on the overlay itself or on
    // one of its children: remembering that one would hand the focus, on Hide, to a component that
    // is hidden with the overlay, and the one that had it first would never get it back.
    if (auto* focused = dynamic_cast<SmartComponent*>(juce::Component::getCurrentlyFocusedComponent());
        focused != nullptr && focused != this && focused != mFocusReturn && !isParentOf(focused))
    {
        // The previous component is released before the new one is stored, since ForgetFocusReturn
        // works on whatever mFocusReturn holds.
        ForgetFocusReturn();
        mFocusReturn = focused;
        mFocusReturn->AddListener(this);
    }
    CoverHost();
    mPanel.SetDarkening(HasOption(kDarkeningParent) ? mDarkeningColour : juce::Colour(kNoColour));
    mPanel.setVisible(true);
    setVisible(true);
    UpdatePosition();
    // The order makes the stack: the panel rises above the host's other children, then the overlay
    // rises above the panel. Passing false keeps toFront from moving the focus, which is grabbed
    // explicitly afterwards.
    mPanel.toFront(false);
    setAlwaysOnTop(true);
    toFront(false);
    grabKeyboardFocus();
    // Emitted last, so receivers find the overlay visible, placed and asked to take the focus.
    Emit("NTopLevelComponent::Show", mOpenFinished);
}

void NTopLevelComponent::Hide()
{
    mPanel.setVisible(false);
    setAlwaysOnTop(false);
    if (mFocusReturn != nullptr)
    {
        // The pointer is copied because ForgetFocusReturn clears the member. The focus moves
        // before setVisible(false), as JUCE would otherwise pick a new owner itself when hiding
        // the component that holds it.
        SmartComponent* target = mFocusReturn;
        ForgetFocusReturn();
        target->grabKeyboardFocus();
    }
    else if (DeclarativeUI::AccessibilityLayer* layer = GetAccessibilityLayer(); layer != nullptr)
    {
        if (juce::Component* first = DeclarativeUI::AccessibilityLayersManager::FindEdgeComponent(*layer, true))
            first->grabKeyboardFocus();
    }
    setVisible(false);
    // A container chosen through the slot lasts for one opening only; the next Show starts from
    // the described one.
    mPosition = mXmlPosition;
}

bool NTopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Only a bare Escape closes; Shift+Escape, for example, goes on to the normal key handling
    // below.
    const bool plain = !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown()
                       && !modifiers.isCommandDown();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain && HasOption(kCloseOnEscape))
    {
        Hide();
        return true;
    }
    // The normal handling runs even when all keys are captured; the option only changes the result
    // to true, which stops JUCE from offering the key to the parents.
    const bool used = SmartComponent::keyPressed(key);
    return used || HasOption(kCaptureAllKeys);
}

void NTopLevelComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != &mPanel)
        return;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Info, "Click on transparent panel ", mPanel.getName());
    if (HasOption(kCloseOnClick))
        Hide();
}

void NTopLevelComponent::onSmartComponentResized(SmartComponent* component)
{
    if (component != nullptr && component == mHost)
        UpdatePosition();
}

void NTopLevelComponent::onSmartComponentDeleted(SmartComponent* component)
{
    // Clearing the pointer keeps the destructor from calling RemoveListener on a host that no
    // longer exists.
    if (component == mHost)
        mHost = nullptr;
    else if (component == mFocusReturn)
        mFocusReturn = nullptr;
}

void NTopLevelComponent::SetReferencePosition(const std::string& containerName)
{
    // The name is stored before it is checked, so after an unknown name later calls of
    // UpdatePosition return early as well, until Hide.
    mPosition.mReferenceName = containerName;
    if (mPosition.mReferences.find(containerName) == mPosition.mReferences.end())
    {
        CSingleton<CLog>::GetInstance().Log("[NTopLevelComponent]", CLog::Warning,
                                            "No container named ", containerName, " to place ", getName());
        return;
    }
    try
    {
        mPosition.InitRefPosition(*this);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("[NTopLevelComponent]", CLog::Error,
                                            "Can not set the reference position: ", e.what());
        return;
    }
    UpdatePosition();
}

bool NTopLevelComponent::RegisterSignalImpl(const std::string& name)
{
    // The signal is created on request, so mOpenFinished stays null until this name is registered.
    if (name == "OpenFinished")
    {
        mOpenFinished = CreateSignal<void()>(name);
        return true;
    }
    return OpenGLRenderedSmartComponent::RegisterSignalImpl(name);
}

bool NTopLevelComponent::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetReferencePosition")
    {
        CreateSlot<void(const std::string&)>(
            name, std::function<void(const std::string&)>([this](const std::string& c) { SetReferencePosition(c); }));
        return true;
    }
    return OpenGLRenderedSmartComponent::RegisterSlotImpl(name);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
