/*
 * Adds a title band and a close button to the overlay. The window attributes are read before
 * construction, because the constructor sizes and colours the button from them; the overlay's own
 * attributes follow on the finished object. Once the children are loaded, the button is placed in
 * the band and handed to the child list, and the band's height is stored as a fraction of the
 * window. Painting works from that fraction, and a click on the button comes back through the
 * listener and closes the window.
 */
#include "Widgets/NWindow.h"

#include "DeclarativeUI/AttributeValue.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/Button.h"

#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kCloseGlyph = "\xEE\xA4\x85"; // U+E905 of the symbol font
constexpr int kSeparatorInset = 16;

juce::Colour NamedColour(const std::string& name)
{
    return CSingleton<LookAndFeel::NColour>::GetInstance().GetColour(name);
}

juce::Font SymbolFont()
{
    // A font that cannot be loaded is logged and replaced by a default one, so the window still
    // opens, though its close glyph may not be drawn as intended.
    try
    {
        return CSingleton<LookAndFeel::NFont>::GetInstance().GetFont("Norvane.ttf");
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Warning, "symbol font: ", e.what());
        return {};
    }
}

int CloseButtonSize(const NWindow::NWindowAttributes& a)
{
    // Zero means that the size follows the title band: heights up to 50 give 40, and a height of
    // 60 gives 50.
    if (a.mCloseButtonSize != 0)
        return a.mCloseButtonSize;
    return a.mTitleHeight <= 50 ? 40 : a.mTitleHeight - 10;
}

} // namespace

// These colours are looked up whenever an attribute set is built, so the colour table must be
// filled before that.
NWindow::NWindowAttributes::NWindowAttributes()
    : mTitleBackground(NamedColour("window-title-bg")), mTitleText(NamedColour("window-title-text")),
      mTitleSeparator(NamedColour("window-title-text-inactive"))
{
}

NWindow::NWindow(const std::string& name, const NWindowAttributes& a)
    : NTopLevelComponent(name, kCenterOnOpening), mTitleText(a.mTitle), mTitleHeight(a.mTitleHeight),
      mShowCloseButton(a.mShowCloseButton), mTitleTextX(a.mTitleTextX), mTitleBackgroundColour(a.mTitleBackground),
      mTitleTextColour(a.mTitleText), mTitleSeparatorColour(a.mTitleSeparator)
{
    mOwnedCloseButton = std::make_unique<Button>(name + "_Close", false);
    // The raw pointer stays valid when ownership later moves to the child list, and the rest of
    // the class works through it.
    mCloseButton = mOwnedCloseButton.get();
    const int size = CloseButtonSize(a);
    mCloseButton->setSize(size, size);
    ToggleAttributes colours;
    colours.mTextColourActive = a.mTitleText;
    // With a fully transparent title text the hover colour is not passed on, and the button keeps
    // the default of ToggleAttributes.
    if (a.mTitleText.getAlpha() != 0)
        colours.mTextHoverColour = a.mCloseButtonHover;
    mCloseButton->GetTextPart().WriteColour(a.mTitleText);
    mCloseButton->SetToggleAttributes(colours);
    mCloseButton->SetFont(SymbolFont(), false);
    mCloseButton->SetText(kCloseGlyph);
    mCloseButton->GetBackground().WriteColour(a.mTitleBackground);
    // The button is made in code rather than from the description, so its loading step is run by
    // hand.
    mCloseButton->UpdateAfterChildrenLoading();
    addChildComponent(*mCloseButton, -1);
    mCloseButton->setVisible(mShowCloseButton);
    mCloseButton->AddListener(this);
    GetBackground().WriteColour(NamedColour("window-bg"));
    // Created at construction, this slot exists without being requested by name through
    // RegisterSlotImpl.
    CreateSlot<void(int)>("CloseOrOpenCloseButton",
                          std::function<void(int)>([this](int value) { CloseOrOpenCloseButton(value); }));
}

NWindow::~NWindow()
{
    // The button still exists here, since both its possible owners, the member and the base's
    // child list, are destroyed after this body.
    if (mCloseButton != nullptr)
        mCloseButton->RemoveListener(this);
}

std::unique_ptr<NWindow> NWindow::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    NWindowAttributes attributes;
    ReadWindowAttributes(node, name, shared, attributes);
    auto window = std::make_unique<NWindow>(name, attributes);
    window->InitFromXML(node, name, shared);
    return window;
}

void NWindow::ReadWindowAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                   DeclarativeUI::SShared& shared, NWindowAttributes& a)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    // The title is the one attribute checked as required; the others fall back on the values
    // already in the structure.
    const auto* title = XMLUtils::FindAttributeOrStyle("window-title", &node, style);
    XMLUtils::CheckRequiredAttribute(title, "widgets/NWindow", __LINE__, "window-title", name);
    a.mTitle = XMLUtils::GetStringAttribute(shared, "window-title", &node, style, "");
    a.mTitleHeight = XMLUtils::GetAttributeValue<int>("title-height", &node, style, shared.mVariables, a.mTitleHeight,
                                                      std::numeric_limits<int>::max());
    if (const auto* found = XMLUtils::FindAttributeOrStyle("show-close-button", &node, style))
        a.mShowCloseButton = ParseXmlBoolWithConstants(found->value(), "show-close-button", name, shared.mVariables);
    const auto colour = [&](const char* attribute, juce::Colour& target) {
        if (const auto found = LookAndFeel::NColour::FindColourFromAttribute(attribute, &node, style, shared))
            target = *found;
    };
    colour("title-bg-color", a.mTitleBackground);
    colour("title-text-color", a.mTitleText);
    colour("title-separator-color", a.mTitleSeparator);
    a.mTitleTextX = XMLUtils::GetAttributeValue<float>("title-text-x", &node, style, shared.mVariables, a.mTitleTextX,
                                                       std::numeric_limits<float>::max());
    colour("close-button-hover-color", a.mCloseButtonHover);
    a.mCloseButtonSize = XMLUtils::GetAttributeValue<int>("close-button-size", &node, style, shared.mVariables,
                                                          a.mCloseButtonSize, std::numeric_limits<int>::max());
}

void NWindow::UpdateAfterChildrenLoading()
{
    // The base goes first because it binds the host, and throws when the parent is unsuitable.
    NTopLevelComponent::UpdateAfterChildrenLoading();
    if (mCloseButton == nullptr)
        return;
    mCloseButton->SetParentDrawable(this);
    mCloseButton->setVisible(mShowCloseButton);
    const float closeScale = mCloseButton->GetScale();
    // Dividing by the button's own scale makes the glyph come out at the window's text size: a
    // scaled size of 24 and a button scale of 1.5 give 16. A scale of zero is replaced by 1 to
    // avoid dividing by it.
    const float symbolSize = GetTextPart().GetScaledFontSize() / (closeScale != 0.0f ? closeScale : 1.0f);
    if (mCloseButton->GetTextPart().GetScaledFontSize() / (closeScale != 0.0f ? closeScale : 1.0f) != symbolSize)
        mCloseButton->GetTextPart().WriteFontSize(symbolSize);
    // The whole square takes clicks: the glyph alone is small, and the band's colour may be clear.
    mCloseButton->GetAttributesMap().GetAttributeAccessor("alpha-hit-test").setter(*mCloseButton,
                                                                                  DeclarativeUI::AttributeValue(false));
    mCloseButton->toFront(false);
    // The same margin is used above the button and to its right: a band of 60 and a button of 50
    // give 5, so in a window 400 wide the button sits at x 345, y 5.
    const int m = (mTitleHeight - mCloseButton->getHeight()) / 2;
    mCloseButton->setTopLeftPosition(getWidth() - mCloseButton->getWidth() - m, m);
    // A window without area yet keeps its button as a plain child: fractions of nothing are NaN.
    if (mOwnedCloseButton != nullptr && getWidth() > 0 && getHeight() > 0)
    {
        // Registered for the layouts and owned from here on; it stays the window's child in front.
        AddChild(std::move(mOwnedCloseButton));
        // Applied again after the handover, so that the described visibility holds whatever
        // AddChild did to it.
        mCloseButton->setVisible(mShowCloseButton);
    }
    else if (mOwnedCloseButton == nullptr)
        mCloseButton->UpdateChildRelativeBounds();
    // A band of 40 in a window 400 high is stored as 0.1, so the same window stretched to 800
    // paints a band of 80. Without height the fraction is 0 and no band shows.
    mTitleHeightFraction = getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

void NWindow::PaintBackground(juce::Graphics& g)
{
    NTopLevelComponent::PaintBackground(g);
    const float barHeight = static_cast<float>(getHeight()) * mTitleHeightFraction;
    const int width = getWidth();
    g.setColour(mTitleBackgroundColour);
    g.fillRect(0.0f, 0.0f, static_cast<float>(width), barHeight);
    // The line is one unit thick, just under the band, and stops 16 short of both edges: a width
    // of 400 gives 368. A fully transparent colour skips it.
    if (mTitleSeparatorColour.getAlpha() != 0)
    {
        g.setColour(mTitleSeparatorColour);
        g.fillRect(static_cast<float>(kSeparatorInset), barHeight, static_cast<float>(width - 2 * kSeparatorInset), 1.0f);
    }
    g.setColour(mTitleTextColour);
    g.setFont(GetTextPart().GetFont());
    const int bar = static_cast<int>(barHeight);
    // A negative text position selects centring over the full width.
    if (mTitleTextX < 0.0f)
    {
        g.drawText(mTitleText, 0, 0, width, bar, juce::Justification::centred, false);
        return;
    }
    // The offset is scaled with the window, so 10 at scale 1.5 starts at 15, and the text area
    // shrinks by as much to end at the right edge.
    const int x = static_cast<int>(mTitleTextX * GetScale());
    g.drawText(mTitleText, x, 0, width - x, bar, juce::Justification::centredLeft, false);
}

void NWindow::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    if (component != nullptr && component == mCloseButton)
    {
        Hide();
        return;
    }
    // Clicks on the transparent panel arrive here too and need the base to close the window on
    // them.
    NTopLevelComponent::onSmartComponentClicked(component, e);
}

void NWindow::CloseOrOpenCloseButton(int value)
{
    if (mCloseButton != nullptr)
        mCloseButton->setVisible(value == 0);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
