/*
 * Frames a target control and translates four parameters (on, edit, hover and region) into border,
 * label, background and Edit button states. The visible state is recomputed from the parameters
 * whenever OnParamValueChanged fires, so user actions just write the region and let that
 * notification do the redrawing. Setup runs in a fixed order: SetAttributes registers with the
 * overlay, UpdateAfterChildrenLoading finds the target and puts the button into the child tree,
 * and InitAfterAllGUILoaded finds the label. Pointer hover is kept separately in mHovered, fed by
 * the container's own mouse events, those of its descendants and a global desktop listener, and it
 * affects the Edit button alone.
 */
#include "Widgets/ListsMeters/HighlightContainer.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonAttributes.h"
#include "Widgets/ListsMeters/Highlightable.h"
#include "Widgets/ListsMeters/HighlightOverlay.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ListsMeters/TipParameters.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::IParameterController;
using DeclarativeUI::SmartComponent;

namespace {

constexpr int kDefaultEditBounds[4] = {6, 6, 24, 34};

// The search resumes at the cut, so adjacent copies go too: "a bg bg" without " bg" becomes "a bg"
// and then "a". The text to remove must not be empty, because an empty match erases nothing and
// the loop would not end.
std::string RemoveAll(std::string text, const std::string& what)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// The returned index is used directly as a Method or LabelMethod value, so the order of the names
// must match those enums: "border" is at 1, which is Border. An absent attribute selects entry 0;
// an unknown word throws.
int MethodOf(const std::string& value, const std::array<const char*, 3>& names, const std::string& name, int line)
{
    if (value.empty())
        return 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (value == names[i])
            return static_cast<int>(i);
    throw CException(name + ": highlight-method unknown: " + value, "widgets/HighlightContainer", line);
}

juce::Font IconFont()
{
    try
    {
        return CSingleton<LookAndFeel::NFont>::GetInstance().GetFont("Norvane.ttf");
    }
    catch (const std::exception& e)
    {
        // A missing icon font is logged and replaced by the default font, so that it does not stop
        // the interface from being built.
        NORVANE_LOG("gui", CLog::Warning, "tip edit button font: ", e.what());
        return {};
    }
}

// The left and top edges belong to the area, the right and bottom edges do not: with x0 = 0 and w
// = 10, 0 is inside and 10 is outside.
bool Inside(juce::Point<float> p, float x0, float y0, float w, float h)
{
    return p.x >= x0 && p.y >= y0 && p.x < x0 + w && p.y < y0 + h;
}

} // namespace

juce::Colour HighlightContainer::HalfAlpha(juce::Colour colour)
{
    // Ties go to even, so 0xFF gives 0x80 and 0x03 gives 0x02.
    const int alpha = std::min(255, static_cast<int>(std::nearbyint(colour.getAlpha() * 0.5)));
    // The cast selects the overload taking 0 to 255; the float overload of withAlpha expects 0 to
    // 1.
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

// The Edit button is created here but is not yet a child. mOwnedEditButton owns it until
// UpdateAfterChildrenLoading hands it over, while mEditButton stays usable before and after that
// move.
HighlightContainer::HighlightContainer(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::uint32_t>& idsByRole, std::string compName,
                                       std::string labelName)
    : SmartComponent(name), IViewControlled(generator, idsByRole, this), ISmartComponentListener(name),
      mCompName(std::move(compName)), mLabelName(std::move(labelName)),
      mOwnedEditButton(std::make_unique<Button>(name + " Edit", true))
{
    mEditButton = mOwnedEditButton.get();
    Button& edit = *mEditButton;
    ToggleAttributes toggle;
    toggle.mTriggerOnMouseDown = false;
    toggle.mTextColourActive = mHighlightColour;
    toggle.mTextHoverColour = juce::Colour(0xFFFFFFFFu);
    edit.SetToggleAttributes(toggle);
    juce::String glyph;
    glyph += static_cast<juce::juce_wchar>(kEditGlyph);
    edit.SetText(glyph.toStdString());
    edit.GetTextPart().WriteFont(IconFont());
    edit.GetTextPart().WriteColour(HalfAlpha(mHighlightColour));
    // The button takes clicks itself and its own children take none, so a click on the glyph still
    // counts as a click on the button.
    edit.setInterceptsMouseClicks(true, false);
}

// The desktop, the overlay and the descendants all hold a pointer to this container, and each has
// to drop it before the object goes. mOverlay is a SafePointer, so an overlay destroyed earlier is
// simply skipped.
HighlightContainer::~HighlightContainer()
{
    StopGlobalListening();
    if (mOverlay != nullptr)
        mOverlay->RemoveContainer(this);
    ListenToTree(*this, false);
}

std::unique_ptr<HighlightContainer> HighlightContainer::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const TipParameters tips = ReadTipParameters(node, name, shared, 4);
    const NodeAttributes a(node, shared);
    // A container named "Cutoff bg" gets the target "Cutoff" and the label "Cutoff Text". An
    // explicit "comp" also changes the default label, since that is built from comp.
    const std::string comp = a.Text("comp", RemoveAll(name, " bg"));
    const std::string label = a.Text("label", comp + " Text");
    auto container = std::make_unique<HighlightContainer>(name, tips.mGenerator, tips.mIds, comp, label);
    container->SetAttributes(node, shared);
    return container;
}

void HighlightContainer::SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    const std::string name = getName().toStdString();
    if (const auto colour = a.Colour("highlight-color"))
    {
        mHighlightColour = *colour;
        mEditButton->GetAttributesMap().GetAttributeAccessor("text-color-active").setter(*mEditButton, mHighlightColour);
        // The dimmed colour belongs to the off state, so it is not written over a button that is
        // currently on.
        if (!mEditButton->GetToggleState())
            mEditButton->GetTextPart().WriteColour(HalfAlpha(mHighlightColour));
    }
    mHighlightedBgColour = a.Colour("highlighted-bg-color").value_or(mHighlightedBgColour);
    mHighlightMethod = MethodOf(a.Text("highlight-method"), {"knob", "border", "none"}, name, __LINE__);
    mLabelHighlightMethod = MethodOf(a.Text("label-highlight-method"), {"text-colour", "toggle", "open-close"}, name,
                                     __LINE__);
    mHoverOnly = a.Bool("hover-only", false);
    PlaceEditButton(a.Int("enable-x", -1), a.Int("enable-y", -1), a.Int("enable-w", -1), a.Int("enable-h", -1));

    SmartComponent* found = nullptr;
    // The names are tried in order of preference: once the first is found, the second is ignored.
    for (const char* overlayName : {HighlightOverlay::kName, "SD Tips Overlay"})
        if (const auto it = shared.mComponents.find(overlayName); found == nullptr && it != shared.mComponents.end())
            found = it->second;
    if (found == nullptr)
        throw CException("highlightcontainer: can't find component \"Highlight Overlay\"", "widgets/HighlightContainer",
                         __LINE__);
    auto* overlay = dynamic_cast<HighlightOverlay*>(found);
    if (overlay == nullptr)
        throw CException("highlightcontainer: component \"Highlight Overlay\" doesn't have the right type.",
                         "widgets/HighlightContainer", __LINE__);
    mOverlay = overlay;
    overlay->AddContainer(this);
}

void HighlightContainer::PlaceEditButton(int x, int y, int width, int height)
{
    // The requested values are kept with their -1 marks even when the container has no size yet;
    // UpdateAfterChildrenLoading calls again with them.
    mEditBounds = {x, y, width, height};
    if (getWidth() <= 0 || getHeight() <= 0 || mEditButton == nullptr)
        return;
    std::array<int, 4> b = mEditBounds;
    // Each -1 is replaced on its own: {10, -1, -1, -1} becomes {10, 6, 24, 34}. The glyph height
    // then follows the button height, here 1.2 * 34 = 40.8.
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] == -1)
            b[i] = kDefaultEditBounds[i];
    mEditButton->setBounds(b[0], b[1], b[2], b[3]);
    mEditButton->GetTextPart().WriteFont(mEditButton->GetTextPart().GetFont().withHeight(1.2f * static_cast<float>(b[3])));
    // An empty owner means the button has already joined the child tree, and only then are there
    // child bounds to update.
    if (mOwnedEditButton == nullptr)
        UpdateChildRelativeBounds();
}

// A role without a controller reads as 0, which the state tests below take as switched off.
float HighlightContainer::ValueOf(std::size_t role)
{
    IParameterController* controller = GetParameterControllerAt(role);
    return controller == nullptr ? 0.0f : controller->GetValue();
}

// The block holds two floats, start and then end. Without a controller, or with fewer than 8
// bytes, the default of -1 and -1 is returned, which IsSet reports as no tip. memcpy avoids
// assuming that the block is aligned for float.
HighlightContainer::Region HighlightContainer::GetRegion()
{
    IParameterController* controller = GetParameterControllerAt(kTipRegion);
    Region region;
    if (controller == nullptr)
        return region;
    const IParameterController::DataView data = controller->GetDataValue();
    if (data.mData == nullptr || data.mSize < 2 * sizeof(float))
        return region;
    std::memcpy(&region.start, data.mData, sizeof(float));
    std::memcpy(&region.end, static_cast<const char*>(data.mData) + sizeof(float), sizeof(float));
    return region;
}

bool HighlightContainer::IsEditing()
{
    return ValueOf(kTipEdit) > 0.5f && (ValueOf(kTipOn) > 0.5f || ValueOf(kTipHover) > 0.5f);
}

// Decides whether the border and label are highlighted. With hover-only set, the on switch counts
// only together with edit: on = 1, edit = 0, hover = 0 gives false, and edit = 1 gives true. A
// hover value above 0.5 is enough by itself.
bool HighlightContainer::IsTipVisible()
{
    return GetRegion().IsSet()
           && ((ValueOf(kTipOn) > 0.5f && (!mHoverOnly || ValueOf(kTipEdit) > 0.5f)) || ValueOf(kTipHover) > 0.5f);
}

// Narrower than IsTipVisible: a set tip with on = 1, edit = 0 and hover = 0 can be visible but is
// not counted here. ReportShown sends this state as "HasHighlight".
bool HighlightContainer::IsTipShown()
{
    return GetRegion().IsSet() && (IsEditing() || ValueOf(kTipHover) != 0.0f);
}

bool HighlightContainer::IsLit()
{
    return GetRegion().IsSet() && ValueOf(kTipHover) > 0.0f;
}

// Writes the layout that GetRegion reads. A default Region stores -1 and -1, which is how a tip is
// removed.
void HighlightContainer::WriteRegion(Region region)
{
    float bytes[2] = {region.start, region.end};
    const IParameterController::DataView data{bytes, sizeof(bytes)};
    SetParamDataById(static_cast<int>(GetParamIdFromIdx(kTipRegion)), &data, true);
    repaint();
}

void HighlightContainer::UpdateAfterChildrenLoading()
{
    mTarget = FindChild(mCompName, true, 1);
    if (mTarget == nullptr)
        throw CException("HighlightContainer: can't find component '" + mCompName + "'", "widgets/HighlightContainer",
                         __LINE__);
    if (mHighlightMethod == Knob)
    {
        mHighlightable = dynamic_cast<Highlightable*>(mTarget);
        if (mHighlightable == nullptr)
            throw CException("HighlightContainer: comp '" + mCompName + "' is not highlightable.",
                             "widgets/HighlightContainer", __LINE__);
        // From here on the region role refers to the target's own parameter, so the container and
        // the control read and write the same tip.
        SetParamIdForIndex(kTipRegion, mHighlightable->GetRegionParamId(), true);
    }
    else if (mHighlightMethod == Border)
    {
        if (mTarget->GetBorderOn())
            mTargetBorderColour = mTarget->GetBorder().GetColour();
        else
        {
            // A target without a border gets a transparent one, and that colour is remembered as
            // its resting state, so UpdateHighlight can make the border disappear again. The lower
            // limit on the scale prevents a division by zero; at a scale of 2 the written
            // thickness is 1.
            mTarget->GetAttributesMap().GetAttributeAccessor("border").setter(*mTarget, true);
            const float scale = std::max(mTarget->GetScaleFactor(), 0.0001f);
            if (mTarget->GetBorder().GetScaledThickness() == 0.0f)
                mTarget->GetBorder().WriteThickness(2.0f / scale);
            mTarget->GetBorder().WriteColour(juce::Colour(0x00FFFFFFu));
            mTargetBorderColour = juce::Colour(0x00FFFFFFu);
        }
    }
    // Moving the pointer out first leaves mOwnedEditButton empty, which makes the PlaceEditButton
    // call below update the relative bounds as well.
    std::unique_ptr<Button> edit = std::move(mOwnedEditButton);
    const juce::Colour offColour = HalfAlpha(mHighlightColour);
    edit->SetParentDrawable(this);
    edit->GetTextPart().WriteColour(offColour);
    edit->UpdateAfterChildrenLoading();
    // Added without being made visible; UpdateEditButton decides when it appears. This needs the
    // raw pointer, so it has to come before ownership moves to AddChild.
    addChildComponent(edit.get());
    edit->setAlwaysOnTop(true);
    AddChild(std::move(edit));
    PlaceEditButton(mEditBounds[0], mEditBounds[1], mEditBounds[2], mEditBounds[3]);
    // Comes last so that the Edit button is already in the tree and its clicks reach
    // onSmartComponentClicked.
    ListenToTree(*this, true);
}

// Walks all levels of SmartComponent descendants. A child of another type is skipped together with
// everything beneath it. The destructor uses the same walk to undo the registration.
void HighlightContainer::ListenToTree(SmartComponent& parent, bool listen)
{
    for (juce::Component* component : parent.getChildren())
        if (auto* child = dynamic_cast<SmartComponent*>(component))
        {
            if (listen)
                child->AddListener(this);
            else
                child->RemoveListener(this);
            ListenToTree(*child, listen);
        }
}

juce::Colour HighlightContainer::LabelTextColour() const
{
    return mLabel == nullptr ? juce::Colour() : mLabel->GetTextPart().GetColour();
}

void HighlightContainer::SetLabelTextColour(juce::Colour colour)
{
    if (mLabel != nullptr)
        mLabel->GetTextPart().WriteColour(colour);
}

// The label is looked up among all shared components, not just the descendants, so the whole
// interface must exist first. Unlike a missing target, a missing label is no error and leaves
// mLabel null.
void HighlightContainer::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    if (mLabelName.empty())
        return;
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return;
    const auto found = shared->mComponents.find(mLabelName);
    if (found == shared->mComponents.end())
        return;
    mLabel = found->second;
    // The normal colour has to be saved before the next line may overwrite it, otherwise the
    // highlight colour would be restored as the normal one.
    mLabelTextColour = LabelTextColour();
    SetLabelTextColour(IsTipVisible() ? mHighlightColour : mLabelTextColour);
}

void HighlightContainer::OnParamValueChanged(std::uint32_t paramId)
{
    const int role = GetParamIdxFromId(paramId);
    if (role < 0)
        return;
    if (role == kTipOn || role == kTipHover || role == kTipEdit)
    {
        // A change of the tip switches ends the hover state; the desktop's listener goes with it.
        mHovered = false;
        StopGlobalListening();
        UpdateBackground();
        UpdateEditButton();
        // IsTipVisible looks at the edit switch only with hover-only set, so otherwise an edit
        // change cannot alter the highlight.
        if (role != kTipEdit || mHoverOnly)
            UpdateHighlight();
    }
    else if (role == kTipRegion)
    {
        UpdateBackground();
        UpdateEditButton();
        // Keeps the button in step with a region changed from elsewhere, for example by the
        // RemoveHighlight slot; OnEditClicked relies on this state.
        mEditButton->SetToggleState(GetRegion().IsSet());
        UpdateHighlight();
    }
    ReportShown();
}

// Emits on changes only. mHasHighlight starts as false, so a container that begins without a shown
// tip sends nothing.
void HighlightContainer::ReportShown()
{
    const bool shown = IsTipShown();
    if (shown == mHasHighlight)
        return;
    mHasHighlight = shown;
    Emit("HighlightContainer", mHasHighlightSignal, shown ? 1 : 0);
}

void HighlightContainer::UpdateBackground()
{
    const bool lit = IsLit();
    GetBackground().WriteColour(lit ? mHighlightedBgColour : juce::Colour(0x00000000u));
    GetAttributesMap().GetAttributeAccessor("rounded-corners").setter(*this, lit ? 0u : 15u);
    repaint();
}

// In edit mode an existing tip keeps the button visible so it can be removed; without a tip it
// appears just while the pointer is over the container.
void HighlightContainer::UpdateEditButton()
{
    mEditButton->setVisible(IsEditing() && (GetRegion().IsSet() || mHovered));
    repaint();
}

// The knob method needs no step for the target here, since that control draws its region itself.
// mTarget can be null after its deletion, and mLabel turns null by itself when the label is
// destroyed.
void HighlightContainer::UpdateHighlight()
{
    const bool visible = IsTipVisible();
    if (mHighlightMethod == Border && mTarget != nullptr)
    {
        mTarget->GetBorder().WriteColour(visible ? mHighlightColour : mTargetBorderColour);
        mTarget->repaint();
    }
    if (mLabel == nullptr)
        return;
    if (mLabelHighlightMethod == TextColour)
        SetLabelTextColour(visible ? mHighlightColour : mLabelTextColour);
    else if (mLabelHighlightMethod == Toggle)
    {
        // A label that is not a button is left unchanged by the toggle method.
        if (auto* button = dynamic_cast<ButtonBase*>(mLabel.getComponent()))
            button->SetToggleState(visible);
    }
    else if (visible)
        mLabel->OpenComponent();
    else
        mLabel->CloseComponent();
    mLabel->repaint();
}

bool HighlightContainer::RegisterSignalImpl(const std::string& name)
{
    if (name == "HasHighlight")
    {
        mHasHighlightSignal = CreateSignal<void(int)>("HasHighlight");
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool HighlightContainer::RegisterSlotImpl(const std::string& name)
{
    if (name == "RemoveHighlight")
    {
        CreateSlot<void()>("RemoveHighlight", [this] { WriteRegion({}); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void HighlightContainer::SetHovered(bool hovered)
{
    // Repeated reports of the same state stop here, which matters because the same pointer move
    // can arrive from several sources.
    if (hovered == mHovered)
        return;
    mHovered = hovered;
    if (hovered && !mListeningGlobally)
    {
        // While hovered, the desktop listener also delivers mouse events of components outside
        // this tree. The flag makes sure it is added once and removed once.
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mListeningGlobally = true;
    }
    else if (!hovered)
        StopGlobalListening();
    UpdateEditButton();
}

void HighlightContainer::StopGlobalListening()
{
    if (!mListeningGlobally)
        return;
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    mListeningGlobally = false;
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& e)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    SetHovered(mHovered ? Inside(e.position, 0.0f, 0.0f, w, h) : true);
    // Global listening brings in other components' events too; the base class must see just the
    // container's own, here and in the handlers below.
    if (IsOwnEvent(e))
        SmartComponent::mouseEnter(e);
}

// Leaving for a child also raises an exit, although the pointer is still within the frame, so the
// position decides rather than the event. When not yet hovered a one-pixel rim is excluded: at a
// width of 100, x must be at least 1 and below 99.
void HighlightContainer::mouseExit(const juce::MouseEvent& e)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    SetHovered(mHovered ? Inside(e.position, 0.0f, 0.0f, w, h)
                        : Inside(e.position, 1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f)));
    if (IsOwnEvent(e))
        SmartComponent::mouseExit(e);
}

void HighlightContainer::mouseMove(const juce::MouseEvent& e)
{
    if (IsOwnEvent(e))
        SmartComponent::mouseMove(e);
}

void HighlightContainer::mouseDown(const juce::MouseEvent& e)
{
    if (IsOwnEvent(e))
        SmartComponent::mouseDown(e);
}

void HighlightContainer::mouseDrag(const juce::MouseEvent& e)
{
    if (IsOwnEvent(e))
        SmartComponent::mouseDrag(e);
}

void HighlightContainer::mouseUp(const juce::MouseEvent& e)
{
    if (IsOwnEvent(e))
        SmartComponent::mouseUp(e);
}

void HighlightContainer::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (IsOwnEvent(e))
        SmartComponent::mouseDoubleClick(e);
}

void HighlightContainer::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The container passes the wheel on to its parent instead of using it, with the position
    // converted to the parent's coordinates.
    if (IsOwnEvent(e) && getParentComponent() != nullptr)
        getParentComponent()->mouseWheelMove(e.getEventRelativeTo(getParentComponent()), wheel);
}

void HighlightContainer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The container listens to its whole tree, so clicks from the target and other descendants
    // arrive here too and have to be filtered out.
    if (component == mEditButton)
        OnEditClicked();
}

void HighlightContainer::OnEditClicked()
{
    // Switching on with the knob method lets the target start its own highlighting and writes no
    // region here. In the other cases on stores the full range 0 to 1, and off clears the tip.
    if (mEditButton->GetToggleState() && mHighlightMethod == Knob && mHighlightable != nullptr)
    {
        mHighlightable->StartHighlight();
        return;
    }
    WriteRegion(mEditButton->GetToggleState() ? Region{0.0f, 1.0f} : Region{});
}

void HighlightContainer::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    SetHovered(true);
}

void HighlightContainer::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& e)
{
    juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // Another container directly under the pointer takes over the hover, even if the position
    // still lies within this one's bounds.
    if (under != nullptr && under != this && dynamic_cast<HighlightContainer*>(under) != nullptr)
    {
        SetHovered(false);
        return;
    }
    // The event is relative to the child that was left, so it is converted first. At a width of
    // 100, x from 1 to 98 keeps the hover.
    const juce::Point<float> p = e.getEventRelativeTo(this).position;
    SetHovered(p.x >= 1.0f && p.y >= 1.0f && p.x <= std::max(getWidth() - 2.0f, 0.0f)
               && p.y <= std::max(getHeight() - 2.0f, 0.0f));
}

void HighlightContainer::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mTarget)
    {
        mTarget = nullptr;
        // mHighlightable is a cast of the same object as mTarget, so both have to be cleared
        // together or OnEditClicked would call into a destroyed control.
        mHighlightable = nullptr;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
