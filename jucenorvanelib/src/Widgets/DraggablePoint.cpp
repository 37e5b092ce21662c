#include "Widgets/DraggablePoint.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr int kHoverPeriodMs = 20;

juce::Colour ReadColour(const char* name, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
                        DeclarativeUI::SShared& shared, juce::Colour fallback)
{
    const auto* attribute = XMLUtils::FindAttributeOrStyle(name, &node, style);
    return attribute != nullptr ? LookAndFeel::NColour::ParseColourAttribute(attribute, shared) : fallback;
}

float ReadFloat(const char* name, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
                DeclarativeUI::SShared& shared, float fallback)
{
    return XMLUtils::GetAttributeValue<float>(name, &node, style, shared.mVariables, fallback,
                                              std::numeric_limits<float>::max());
}

// A closed circle of diameter e centred on c from four cubic quarter arcs, as the clip of an image.
juce::Path CirclePath(juce::Point<float> c, float e)
{
    const float r = e / 2.0f, k = 0.275f * e;
    juce::Path p;
    p.startNewSubPath(c.x, c.y - r);
    p.cubicTo(c.x + k, c.y - r, c.x + r, c.y - k, c.x + r, c.y);
    p.cubicTo(c.x + r, c.y + k, c.x + k, c.y + r, c.x, c.y + r);
    p.cubicTo(c.x - k, c.y + r, c.x - r, c.y + k, c.x - r, c.y);
    p.cubicTo(c.x - r, c.y - k, c.x - k, c.y - r, c.x, c.y - r);
    p.closeSubPath();
    return p;
}

} // namespace

void DraggablePoint::Owner::ReadPointAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    DraggablePointStyle& s = mPointStyle;
    const std::string shape = XMLUtils::GetStringAttribute(shared, "pt-shape", &node, style, "circle");
    if (shape == "circle")
        s.mShape = DraggablePointStyle::Shape::Circle;
    else if (shape == "square")
        s.mShape = DraggablePointStyle::Shape::Square;
    s.mColour = ReadColour("pt-color", node, style, shared, s.mColour);
    s.mFillColour = ReadColour("pt-fill-color", node, style, shared, s.mFillColour);
    const auto flag = [&](const char* name) {
        return XMLUtils::GetBoolAttributeValue(name, &node, style, false, shared.mVariables);
    };
    s.mFlatDesign = flag("flat-design");
    s.mFilled = flag("pt-fill");
    s.mCircled = flag("circled-pt");
    s.mShowImage = flag("diplay-pt-img");
    s.mOnlyOnHover = flag("display-pt-on-hover");
    s.mShadow = flag("display-pt-shadow");
    s.mImagePath = XMLUtils::GetStringAttribute(shared, "pt-img", &node, style, "");
    s.mRingColour = ReadColour("circled-pt-color", node, style, shared, juce::Colour(DraggablePointStyle::kUnset));
    s.mShadowColour = ReadColour("pt-shadow-color", node, style, shared, juce::Colour(0xFF000000));
    s.mDotColour = ReadColour("pt-dot-color", node, style, shared, juce::Colour(0x00000000));
    s.mShadowSize = ReadFloat("pt-shadow-size", node, style, shared, 1.5f);
    s.mShadowX = ReadFloat("pt-shadow-x", node, style, shared, 0.0f);
    s.mShadowY = ReadFloat("pt-shadow-y", node, style, shared, 0.0f);
    s.mBorderThickness = ReadFloat("pt-border-thickness", node, style, shared, 2.0f);
    s.mDotSize = ReadFloat("pt-dot-size", node, style, shared, 0.0f);
}

DraggablePoint::DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> position, int boxSize)
    : SmartComponent(name)
    , mOwner(owner)
    , mIndex(index)
    , mBoxSize(std::max(1, boxSize))
{
    // Until the owner's style arrives the point is invisible.
    mStyle.mColour = juce::Colour(0x00000000);
    mStyle.mFillColour = juce::Colour(0x00000000);
    setBounds(getX(), getY(), mBoxSize, mBoxSize);
    if (const auto* ownerComponent = dynamic_cast<const juce::Component*>(owner);
        ownerComponent != nullptr && ownerComponent->getWidth() > 0 && ownerComponent->getHeight() > 0)
        mRelativePosition = {static_cast<float>(position.x) / static_cast<float>(ownerComponent->getWidth()),
                             static_cast<float>(position.y) / static_cast<float>(ownerComponent->getHeight())};
    // Both offsets use the width: the box is square.
    setBounds(static_cast<int>(static_cast<float>(position.x) - static_cast<float>(getWidth()) * 0.5f),
              static_cast<int>(static_cast<float>(position.y) - static_cast<float>(getWidth()) * 0.5f), getWidth(),
              getHeight());
    setRepaintsOnMouseActivity(true);
    if (owner != nullptr)
        ApplyOwnerStyle(owner->mPointStyle);
    repaint();
}

DraggablePoint::~DraggablePoint()
{
    stopTimer();
}

void DraggablePoint::ApplyOwnerStyle(const DraggablePointStyle& style)
{
    const std::string imagePath = style.mImagePath;
    mStyle = style;
    mStyle.mImagePath.clear();
    if (!imagePath.empty())
        SetImagePath("bg-image", imagePath);
    repaint();
}

void DraggablePoint::SetFilled(bool filled)
{
    if (std::exchange(mStyle.mFilled, filled) != filled)
        repaint();
}

void DraggablePoint::SetFillColour(juce::Colour colour)
{
    if (std::exchange(mStyle.mFillColour, colour) != colour)
        repaint();
}

void DraggablePoint::SetCircled(bool circled)
{
    if (std::exchange(mStyle.mCircled, circled) != circled)
        repaint();
}

void DraggablePoint::SetColour(juce::Colour colour)
{
    if (std::exchange(mStyle.mColour, colour) != colour)
        repaint();
}

void DraggablePoint::SetHighlighted(bool highlighted)
{
    if (std::exchange(mHighlighted, highlighted) != highlighted)
        repaint();
}

void DraggablePoint::SetShowImage(bool show)
{
    if (std::exchange(mStyle.mShowImage, show) != show)
        repaint();
}

float DraggablePoint::Scale() const
{
    return static_cast<float>(getHeight()) / static_cast<float>(mBoxSize);
}

juce::Point<int> DraggablePoint::BoxCentre() const
{
    return {getX() + getWidth() / 2, getY() + getWidth() / 2};
}

juce::Point<int> DraggablePoint::LimitToOwner(juce::Point<int> p) const
{
    const auto* owner = dynamic_cast<const juce::Component*>(mOwner);
    if (owner == nullptr)
        return p;
    return {std::clamp(p.x, 0, std::max(0, owner->getWidth())), std::clamp(p.y, 0, std::max(0, owner->getHeight()))};
}

void DraggablePoint::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mDiameter = static_cast<float>(getHeight()) * kIdleDiameter / static_cast<float>(mBoxSize);
}

bool DraggablePoint::hitTest(int /*x*/, int /*y*/)
{
    return !IsDisabledInTree() || GetReactToMouseWhenDisabled();
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseEnter", [&] {
        SmartComponent::mouseEnter(e);
        if (mOwner != nullptr)
            mOwner->OnPointEntered(*this, mIndex, e);
        mGrowing = true;
        if (!isTimerRunning())
            startTimer(kHoverPeriodMs);
    });
}

void DraggablePoint::mouseExit(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseExit", [&] {
        SmartComponent::mouseExit(e);
        if (mOwner != nullptr)
            mOwner->OnPointExited(*this, mIndex, e);
        mShrinking = true;
        if (!isTimerRunning())
            startTimer(kHoverPeriodMs);
    });
}

void DraggablePoint::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseDown", [&] {
        SmartComponent::mouseDown(e);
        mDragOrigin = BoxCentre();
        if (mOwner != nullptr)
            mOwner->OnPointPressed(*this, mIndex, LimitToOwner(mDragOrigin), e);
    });
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseDrag", [&] {
        SmartComponent::mouseDrag(e);
        if (mOwner == nullptr)
            return;
        // Ctrl scales the whole movement since the press, so pressing it mid-drag jumps to the
        // finer scale at once.
        const float factor = e.mods.isCtrlDown() ? 0.25f : 1.0f;
        const juce::Point<float> moved = e.position - e.mouseDownPosition;
        const auto step = [factor](float delta) { return static_cast<int>(std::nearbyint(delta) * factor); };
        const juce::Point<int> centre = mDragOrigin + juce::Point<int>(step(moved.x), step(moved.y));
        mOwner->OnPointDragged(*this, mIndex, LimitToOwner(centre), e);
    });
}

void DraggablePoint::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseUp", [&] {
        SmartComponent::mouseUp(e);
        if (mOwner != nullptr)
            mOwner->OnPointReleased(*this, mIndex, LimitToOwner(BoxCentre()), e);
    });
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseDoubleClick", [&] {
        if (mOwner != nullptr)
            mOwner->OnPointDoubleClicked(*this, mIndex, e);
    });
}

void DraggablePoint::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    DeclarativeUI::GuiBorder::Run("DraggablePoint::mouseWheelMove", [&] {
        // Scrolling over a point scrolls its editor.
        if (juce::Component* parent = getParentComponent())
            parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
        if (mOwner != nullptr)
            mOwner->OnPointWheelMoved(*this, mIndex, e, wheel);
    });
}

void DraggablePoint::timerCallback()
{
    const float a = Scale();
    bool finished = true;
    if (mGrowing)
    {
        mDiameter += 1.0f;
        finished = mDiameter > kHoverDiameter * a;
        if (finished)
        {
            mDiameter = kHoverDiameter * a;
            mGrowing = false;
        }
    }
    else if (mShrinking)
    {
        mDiameter -= 1.0f;
        if (mDiameter < kIdleDiameter * a)
        {
            mDiameter = kIdleDiameter * a;
            mShrinking = false;
        }
    }
    if (finished && !mShrinking)
        stopTimer();
    repaint();
}

void DraggablePoint::PaintShadow(juce::Graphics& g, float d) const
{
    if (!mStyle.mShadow || mStyle.mShadowColour.getAlpha() == 0)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const juce::Point<float> c(w / 2.0f + mStyle.mShadowX * d, h / 2.0f + mStyle.mShadowY * d);
    const float r = mStyle.mShadowSize * d;
    g.setGradientFill(juce::ColourGradient(mStyle.mShadowColour, c, mStyle.mShadowColour.withAlpha(juce::uint8(0)),
                                           {c.x + r, c.y}, true));
    g.fillRect(getLocalBounds());
}

void DraggablePoint::PaintCircle(juce::Graphics& g, juce::Colour outline, juce::Colour fill, float d, float t) const
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float k = (w - d) / 2.0f;
    g.setColour(fill);
    if (mStyle.mFlatDesign)
        g.fillEllipse(k, k, d, d);
    else
        g.fillEllipse(k + t / 2.0f, k + t / 2.0f, d - t, d - t);
    if (mStyle.mDotSize > 0.0f && mStyle.mDotColour.getAlpha() != 0)
    {
        const float dot = d * mStyle.mDotSize;
        g.setColour(mStyle.mDotColour);
        g.fillEllipse((w - dot) / 2.0f, (h - dot) / 2.0f, dot, dot);
    }
    g.setColour(outline);
    g.drawEllipse(k, k, d, d, t);
}

void DraggablePoint::PaintBackground(juce::Graphics& g)
{
    const bool hovered = isMouseOver() || mHighlighted;
    if (mStyle.mOnlyOnHover && !hovered)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const float d = mDiameter, a = Scale(), t = mStyle.mBorderThickness * a, k = (w - d) / 2.0f;
    PaintShadow(g, d);
    const juce::Colour outline = mStyle.mColour;
    juce::Colour fill = mStyle.mFillColour.getARGB() == DraggablePointStyle::kUnset ? outline : mStyle.mFillColour;
    if (!mStyle.mFilled)
        fill = fill.withAlpha(static_cast<juce::uint8>(hovered ? 0x99 : 0x4C));
    const juce::Image image = GetImage("bg-image");
    if (mStyle.mShape == DraggablePointStyle::Shape::Square)
    {
        if (image.isValid())
        {
            g.drawImage(image, juce::Rectangle<float>(std::trunc(k), std::trunc(k), std::trunc(d), std::trunc(d)));
        }
        else
        {
            g.setColour(outline);
            g.drawRect(juce::Rectangle<float>(k, k, d, d), t);
            g.setColour(fill);
            g.fillRect(juce::Rectangle<float>(k + t / 2.0f, k + t / 2.0f, d - t, d - t));
        }
        PaintLabel(g, outline, d);
        return;
    }
    if (image.isValid() && mStyle.mShowImage)
    {
        juce::Graphics::ScopedSaveState state(g);
        const float e = d + 2.0f * t, l = (w - e) / 2.0f;
        g.reduceClipRegion(CirclePath({w / 2.0f, h / 2.0f}, e));
        g.drawImage(image, juce::Rectangle<float>(std::floor(l), std::floor(l), std::ceil(e), std::ceil(e)));
    }
    else
    {
        PaintCircle(g, outline, fill, d, t);
    }
    if (mStyle.mCircled)
    {
        const juce::Colour ring = mStyle.mRingColour.getARGB() == DraggablePointStyle::kUnset ? outline : mStyle.mRingColour;
        const float ringAlpha = std::min(255.0f, std::round(static_cast<float>(ring.getAlpha()) * 0.6f));
        const float r = kRingDiameter * a, o = (w - r) / 2.0f;
        g.setColour(ring.withAlpha(static_cast<juce::uint8>(ringAlpha)));
        g.drawEllipse(o, o, r, r, t * 2.0f / 3.0f);
    }
    PaintLabel(g, outline, d);
}

void DraggablePoint::SetLabel(const std::string& text, bool shown)
{
    GetCurrentDrawable().SetText(text);
    mLabelShown = shown;
    repaint();
}

void DraggablePoint::PaintLabel(juce::Graphics& g, juce::Colour colour, float d)
{
    if (!mLabelShown)
        return;
    const std::string text = GetCurrentDrawable().GetText();
    if (text.empty())
        return;
    g.setColour(colour);
    g.setFont(juce::Font(std::clamp(0.8f * d, 0.1f, 10000.0f)));
    g.drawFittedText(juce::String(text), getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
