#include "Widgets/TooltipComponent.h"
#include "MachineWideFolder.h"

#include <CLog.h>
#include <Resources.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;
using DeclarativeUI::TooltipEntry;

namespace {

constexpr float kGap = 5.0f;

constexpr const char* kMarkerName = "tooltipmode.txt";

// Its presence is what counts, and only where no other user could have put it; a FIFO planted there never holds the
// editor (the machine-wide folder logs why a marker does not count).
bool MarkerExists(const std::string& programDataFolder)
{
    return !programDataFolder.empty() && MachineWideFolder(programDataFolder).HasMarker(kMarkerName);
}

const TooltipEntry& ShownLine(const std::vector<TooltipEntry>& lines)
{
    const auto highlighted =
        std::find_if(lines.begin(), lines.end(), [](const TooltipEntry& line) { return line.mKind != 0; });
    return highlighted != lines.end() ? *highlighted : lines.front();
}

// Where the component's origin lies in parent's coordinates (zero for no component).
juce::Point<int> OriginIn(const juce::Component& parent, const juce::Component* component)
{
    return component != nullptr ? parent.getLocalPoint(component, juce::Point<int>()) : juce::Point<int>();
}

} // namespace

TooltipComponent::TooltipComponent(const std::string& name)
    : TooltipComponent(name, Resources::GetInstance().GetProgramDataFolder())
{
}

TooltipComponent::TooltipComponent(const std::string& name, const std::string& programDataFolder)
    : OpenGLRenderedSmartComponent(name), mDeveloperMode(MarkerExists(programDataFolder))
{
    SetBackgroundColour(mDefaultBackgroundColour);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
    for (auto& adopted : mAdopted)
        removeChildComponent(adopted.get());
}

std::string TooltipComponent::MarkerFilePath(const std::string& programDataFolder)
{
    if (programDataFolder.empty())
        return {};
    return MachineWideFolder(programDataFolder).PathOf(kMarkerName);
}

void TooltipComponent::SetTooltipContent(SmartComponent* content)
{
    if (mContent != nullptr && mContent != content)
        mContent->setVisible(false);
    if (content == nullptr)
    {
        mContent = mNameLabel = mValueLabel = nullptr;
        return;
    }
    const std::string name = content->getName().toStdString();
    auto cached = mContentCache.find(name);
    if (cached == mContentCache.end())
        cached = mContentCache.emplace(name, Adopt(*content)).first;
    else
        cached->second.content->setVisible(true);
    mContent = cached->second.content;
    mNameLabel = cached->second.nameLabel;
    mValueLabel = cached->second.valueLabel;
}

TooltipComponent::CachedContent TooltipComponent::Adopt(SmartComponent& content)
{
    const std::string name = content.getName().toStdString();
    CachedContent entry{&content, content.FindChild(name + "_param_name", true, 1),
                        content.FindChild(name + "_param_value", true, 1)};
    // The description's tree owned it until now; the tooltip keeps it from here on.
    if (auto* owner = dynamic_cast<SmartComponent*>(content.getParentComponent()))
        if (auto owned = owner->TakeChild(name, false, 1))
            mAdopted.push_back(std::move(owned));
    content.setVisible(true);
    addAndMakeVisible(content);
    content.toFront(false);
    return entry;
}

void TooltipComponent::ShowTooltipEntries(const std::vector<TooltipEntry>& lines)
{
    if (lines.empty())
        return;
    const TooltipEntry& line = ShownLine(lines);
    if (mContent != nullptr)
        ShowContentLine(line);
    else
        ShowTextLine(line);
}

void TooltipComponent::ShowContentLine(const TooltipEntry& line)
{
    setSize(mContent->getWidth(), mContent->getHeight());
    if (mNameLabel != nullptr)
        mNameLabel->SetText(line.mName);
    if (mValueLabel != nullptr)
        mValueLabel->SetText(line.mText);
    if (mTarget != nullptr)
    {
        const juce::Point<int> anchor = mTarget->GetPopupPosition();
        mAnchor = {anchor.x, anchor.y};
    }
    PlaceNextToTarget();
    SetText("");
    SetBackgroundColour(juce::Colour(kNoColour));
    repaint();
}

void TooltipComponent::ShowTextLine(const TooltipEntry& line)
{
    std::string text = line.mText;
    if (mDeveloperMode && !line.mValue.empty())
        text += " [" + line.mParamName + ":" + line.mValue + "]";
    // Nothing to show: the bubble keeps its text, size and colours.
    if (text.empty())
        return;
    SetBackgroundColour(mDefaultBackgroundColour);
    SetTextColour(line.mColour == kNoColour ? mDefaultTextColour : juce::Colour(line.mColour));

    const float h = static_cast<float>(getHeight());
    mBubbleHeight = h;
    mArrowHalfHeight = mArrowWidth = h / 3.0f;
    const float textWidth = std::ceil(GetTextPart().GetFont().getStringWidthFloat(juce::String(text)));
    const float bodyWidth = std::max(2.0f * h, 0.7f * h + textWidth);
    setSize(static_cast<int>(bodyWidth + h / 3.0f), static_cast<int>(h));
    if (mResetSide)
        mPlacedLeft = mPlacedRight = false;
    PlaceNextToTarget();
    // Set in screen terms: the painting multiplies it by the display scale again.
    const float scale = GetScale() > 0.0f ? GetScale() : 1.0f;
    mCornerRadius = 0.15f * h / scale;
    SetText(text);
    repaint();
}

void TooltipComponent::PlaceNextToTarget()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    if (mAnchor.x != kNoAnchor && mTarget != nullptr)
        PlaceAtAnchor(*parent, *mTarget.getComponent());
    else
        PlaceBeside(*parent);
}

void TooltipComponent::PlaceAtAnchor(juce::Component& parent, SmartComponent& target)
{
    const int w = getWidth();
    const int h = getHeight();
    if (mContent != nullptr)
    {
        const juce::Point<int> anchor = parent.getLocalPoint(&target, mAnchor);
        int x = anchor.x + static_cast<int>(mRightOffset);
        if (x + w > parent.getWidth())
            x = anchor.x + static_cast<int>(mLeftOffset) - target.getWidth() - w;
        setTopLeftPosition(x, anchor.y - h / 2);
        return;
    }
    const juce::Point<int> origin = OriginIn(parent, &target);
    const float scale = GetScale();
    setTopLeftPosition(origin.x + static_cast<int>(static_cast<float>(mAnchor.x) * scale),
                       origin.y + static_cast<int>(static_cast<float>(mAnchor.y) * scale));
}

void TooltipComponent::PlaceBeside(juce::Component& parent)
{
    const SmartComponent* target = mTarget.getComponent();
    const juce::Point<int> origin = OriginIn(parent, target);
    const int tw = target != nullptr ? target->getWidth() : 0;
    const int th = target != nullptr ? target->getHeight() : 0;
    const int w = getWidth();
    const int centre = origin.y + th / 2 + static_cast<int>(mVerticalOffset);
    const int y = centre - getHeight() / 2;
    const int right = origin.x + tw + static_cast<int>(kGap + mRightOffset);
    int x = 0;
    if (!mPlacedLeft && right + w <= parent.getWidth())
    {
        const bool asksLeft = target != nullptr && target->GetTooltipPlacement().onLeft;
        mPlacedLeft = asksLeft;
        mPlacedRight = !asksLeft;
        x = asksLeft ? origin.x + tw + static_cast<int>(kGap + mLeftOffset) - w : right;
    }
    else
    {
        mPlacedLeft = true;
        mPlacedRight = false;
        x = origin.x - static_cast<int>(kGap) + static_cast<int>(mLeftOffset) - w;
    }
    setTopLeftPosition(x, y);
}

void TooltipComponent::PaintBackground(juce::Graphics& g)
{
    if (mContent != nullptr)
    {
        SmartComponent::PaintBackground(g);
        return;
    }
    const float h = mBubbleHeight;
    const float width = static_cast<float>(getWidth());
    const float third = h / 3.0f;
    const float bodyX = mPlacedLeft ? 0.0f : third;
    const juce::Rectangle<float> body(bodyX, 0.0f, width - third, h);
    const float radius = mCornerRadius * std::max(GetScale(), 0.0f);

    juce::Path bubble;
    bubble.addRoundedRectangle(body, radius);
    const float edge = mPlacedLeft ? body.getRight() : body.getX();
    const float tip = mPlacedLeft ? width : 0.0f;
    bubble.addTriangle(tip, h / 2.0f, edge, third, edge, 2.0f * third);
    g.setColour(GetBackground().GetColour());
    g.fillPath(bubble);

    g.setColour(GetTextPart().GetColour());
    g.setFont(GetTextPart().GetFont());
    g.drawFittedText(juce::String(GetText()), body.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
