/*
 * Scrolls a text that is wider than its label while the mouse is over it. Layout and text changes
 * measure the text again, and entering the label works out the distance and duration and starts
 * the timer. Each tick turns clock time into a position between 0 and the largest offset, and
 * leaving the label stops the timer and puts the text back. With reverse scrolling, the elapsed
 * time itself runs backwards on the way back, so one formula serves both directions.
 */
#include "Widgets/AutoScrollLabel.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"

#include <CLog.h>
#include <XMLUtils.h>
#include <math/ArithmeticExpression.h>

#include <algorithm>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Limits are inclusive and in milliseconds; the fallback replaces a value outside them, which is
// not clamped to the nearer limit.
struct Range
{
    const char* attribute;
    const char* what;
    double min, max, fallback;
};

constexpr Range kPeriod{"scroll-period", "Scroll Period", 10.0, 1000.0, 60.0};
constexpr Range kDelay{"scroll-delay", "Scroll Delay", 0.0, 2000.0, 500.0};

float ReadInRange(const Range& range, const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                  const std::string& name, const DeclarativeUI::SShared& shared)
{
    const double value = XMLUtils::GetAttributeValue<double>(range.attribute, &element, style, shared.mVariables,
                                                             range.fallback, std::numeric_limits<double>::max());
    // Written as a test for being inside the range, so a NaN fails it and takes the fallback too.
    if (value >= range.min && value <= range.max)
        return static_cast<float>(value);
    CSingleton<CLog>::GetInstance().Log("GUI", CLog::Warning, range.what, " for component : ", name,
                                        " is out of range. Using default value of ", range.fallback);
    return static_cast<float>(range.fallback);
}

} // namespace

AutoScrollLabel::AutoScrollLabel(const std::string& name) : AutoScrollLabel(name, Settings{})
{
}

AutoScrollLabel::AutoScrollLabel(const std::string& name, const Settings& settings, Clock clock)
    : SmartComponent(name), mSettings(settings), mClock(std::move(clock))
{
}

AutoScrollLabel::~AutoScrollLabel()
{
    stopTimer();
}

AutoScrollLabel::Settings AutoScrollLabel::ReadScrollAttributes(const rapidxml::xml_node<>& element,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    Settings settings;
    settings.scrollPeriodMs = ReadInRange(kPeriod, element, style, name, shared);
    settings.scrollDelayMs = ReadInRange(kDelay, element, style, name, shared);
    const rapidxml::xml_attribute<>* reverse = element.first_attribute("reverse-scroll");
    // The element's own attribute wins; the style is asked only when the element has none, and the
    // default stays when neither has it.
    if (reverse == nullptr && style != nullptr)
        reverse = style->first_attribute("reverse-scroll");
    if (reverse != nullptr)
        settings.reverseScroll = ParseXmlBoolWithConstants(reverse->value(), "reverse-scroll", name, shared.mVariables);
    return settings;
}

std::unique_ptr<AutoScrollLabel> AutoScrollLabel::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<AutoScrollLabel>(name, ReadScrollAttributes(element, name, shared));
}

double AutoScrollLabel::NowMs() const
{
    return std::chrono::duration<double, std::milli>(mClock().time_since_epoch()).count();
}

void AutoScrollLabel::UpdateTextWidth()
{
    // The text is measured with a space on each side, so the scroll distance includes that
    // padding.
    const juce::String text = juce::String::fromUTF8((" " + GetText() + " ").c_str());
    mTextWidth = GetTextPart().GetFont().getStringWidthFloat(text);
    mNeedsScroll = static_cast<float>(getWidth()) < mTextWidth;
}

void AutoScrollLabel::UpdateAfterChildrenLoading()
{
    UpdateTextWidth();
}

void AutoScrollLabel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdateTextWidth();
    // The layout placed the text part over the whole label: a running scroll keeps its offset.
    if (mOffset != 0.0f)
        PlaceText(mOffset);
}

void AutoScrollLabel::SetText(std::string_view text)
{
    SmartComponent::SetText(text);
    UpdateTextWidth();
}

// The offset is zero or negative. In a label 100 wide, an offset of -40 gives a box from -40 with
// width 140, which still ends at 100.
void AutoScrollLabel::PlaceText(float offset)
{
    Graphics::TextDrawable& text = GetTextPart();
    const juce::Rectangle<float> area = text.GetDrawingRectangle();
    // The text box grows by what it moved to the left, so its end stays at the label's right edge.
    text.SetSubBounds({offset, area.getY(), static_cast<float>(getWidth()) - offset, area.getHeight()});
    repaint();
}

void AutoScrollLabel::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    if (!mNeedsScroll)
        return;
    // The offset that brings the end of the text into view: a label 100 wide with a text of 140
    // gives -40.
    mMaxOffset = std::min(static_cast<float>(getWidth()) - mTextWidth, 0.0f);
    mDirection = 1.0f;
    // With nothing to scroll the duration would be zero, and timerCallback divides by it.
    if (mMaxOffset == 0.0f)
        return;
    mElapsedMs = 0.0f;
    // One period per pixel: 40 pixels at 60 ms take 2400 ms.
    mScrollDurationMs = -mMaxOffset * mSettings.scrollPeriodMs;
    mLastTickMs = NowMs();
    startTimer(static_cast<int>(mSettings.scrollPeriodMs));
}

void AutoScrollLabel::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("AutoScrollLabel::timerCallback", [&] {
        if (!mNeedsScroll)
            return;
        // The time counts first, so the text shows where it is now rather than a tick ago.
        const double now = NowMs();
        // The direction is 1 or -1 here, so the elapsed time counts down on the way back.
        mElapsedMs += mDirection * static_cast<float>(now - mLastTickMs);
        mLastTickMs = now;
        // The clamp makes the pauses: with a delay of 500 and a duration of 2400, the text rests
        // at 0 until 500 ms, is halfway at 1700 and rests at its end from 2900.
        const float t = std::max(std::min((mElapsedMs - mSettings.scrollDelayMs) / mScrollDurationMs, 1.0f), 0.0f);
        mOffset = t * mMaxOffset;
        PlaceText(mOffset);
        if (!mSettings.reverseScroll)
            return;
        // The turn comes half a delay after the end is reached, and the way back spends the other
        // half before the text moves. With the numbers above it turns past 3150 ms and moves again
        // below 2900, a pause of about 500 ms. At the start it turns at 250 ms, for the same
        // pause.
        const bool forwardsPastEnd =
            mDirection > 0.0f && mElapsedMs > mSettings.scrollDelayMs * 1.5f + mScrollDurationMs;
        const bool backwardsPastStart = mDirection < 0.0f && mElapsedMs <= mSettings.scrollDelayMs * 0.5f;
        if (forwardsPastEnd || backwardsPastStart)
            mDirection = -mDirection;
    });
}

void AutoScrollLabel::mouseExit(const juce::MouseEvent& e)
{
    // The timer stops first, so no later tick can move the text away from its start.
    stopTimer();
    mOffset = 0.0f;
    PlaceText(0.0f);
    mElapsedMs = 0.0f;
    SmartComponent::mouseExit(e);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
