/*
 * Moves a tabbed group from one page to another in timer ticks, with the parameter alone choosing
 * the page. SetActivePage compares the parameter's index with mFrom, the entry being left, and
 * mTo, the one being entered, and hands a new target to Start, which picks the direction and
 * starts the timer. timerCallback then counts mTick up through SlideStep, hides the old page when
 * mSteps is reached and finishes in EndSlide one tick later. While mPlaced is false, a change of
 * page is made at once, without a slide.
 */
#include "Actions/SlidingTabbedGroupControlled.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/BlurableComponent.h"
#include "Widgets/ButtonBase.h"
#include "math/ArithmeticExpression.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

std::unique_ptr<SlidingTabbedGroupControlled> SlidingTabbedGroupControlled::Create(const rapidxml::xml_node<>& node,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared& shared)
{
    return CreateBound<SlidingTabbedGroupControlled>(node, name, shared);
}

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           std::uint32_t paramId)
    : TabbedGroupControlled(name, generator, paramId)
{
}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    // Stops the ticks while the whole object still exists, so that no timerCallback can find it
    // partly destroyed.
    stopTimer();
}

void SlidingTabbedGroupControlled::ReadAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
{
    TabbedGroupControlled::ReadAttributes(node, name, shared);
    const auto* style = shared.GetStyleOf(&node);
    // A missing attribute counts as 0, so a node without time-ms gets a duration of 0 and a node
    // without the two flags slides vertically in plain order.
    const auto expression = [&](const char* attribute) {
        const auto* found = XMLUtils::FindAttributeOrStyle(attribute, &node, style);
        return found == nullptr ? 0.0
                                : ArithmeticExpression(std::string_view(found->value(), found->value_size()))
                                      .Evaluate(shared.mVariables);
    };
    const auto* easing = XMLUtils::FindAttributeOrStyle("easing", &node, style);
    SetSliding(static_cast<int>(std::trunc(expression("time-ms"))),
               easing != nullptr ? Easing::GetEasingType(std::string_view(easing->value(), easing->value_size()))
                                 : Easing::Linear,
               expression("horizontal-sliding") != 0.0, expression("circular-order") != 0.0);
}

void SlidingTabbedGroupControlled::SetSliding(int durationMs, Easing::EasingType easing, bool horizontal,
                                              bool circular)
{
    mDuration = durationMs;
    // Truncates to whole periods: 320 ms gives 6 steps, so ticks 1 to 5 move the pages, tick 6
    // hides the old one and tick 7 ends the slide. Below 50 ms there are 0 steps and the first
    // tick goes straight to EndSlide.
    mSteps = static_cast<int>(static_cast<float>(durationMs) / static_cast<float>(kPeriodMs));
    mEasing = easing;
    mHorizontalSliding = horizontal;
    mCircularOrder = circular;
}

// Null both for an index outside the entries and for an entry without a page.
SmartComponent* SlidingTabbedGroupControlled::PageOf(int entry) const
{
    if (!IsEntry(entry))
        return nullptr;
    const auto& pages = GetEntries()[static_cast<std::size_t>(entry)].pages;
    return pages.empty() ? nullptr : pages.front();
}

void SlidingTabbedGroupControlled::Blur(SmartComponent* page, float amount) const
{
    // The cast gives null for a null page as well as for one that cannot blur, so callers may pass
    // the result of PageOf untested. Unblur relies on the same.
    if (auto* blurable = dynamic_cast<Widgets::BlurableComponent*>(page))
        blurable->SetMotionBlur(mHorizontalSliding ? Widgets::BlurableComponent::Horizontal
                                                   : Widgets::BlurableComponent::Vertical,
                                amount);
}

void SlidingTabbedGroupControlled::Unblur(SmartComponent* page) const
{
    if (auto* blurable = dynamic_cast<Widgets::BlurableComponent*>(page))
        blurable->ClearMotionBlur();
}

void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    // PageOf takes just the front page, so a second one would be left out of the slide. An entry
    // without a page passes.
    for (const TabbedGroupEntry& entry : GetEntries())
        if (entry.pages.size() > 1)
            throw CException("SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:"
                                 + GetListenerName(),
                             "onAllGUILoaded", __LINE__);
}

void SlidingTabbedGroupControlled::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    SetActivePage(ParameterIndex(), false);
}

// Both arguments are ignored: a "SetActive" slot called with 3 while ParameterIndex returns 1 goes
// to entry 1.
void SlidingTabbedGroupControlled::SetActivePage(int /*index*/, bool /*byClick*/)
{
    const int target = ParameterIndex();
    if (isTimerRunning())
    {
        if (target == mTo)
        {
            mPlaced = true;
            return;
        }
        // The target changed in mid-slide, so the page that was coming in becomes the one going
        // out. With a slide from 0 to 1 and a new target 2, mFrom becomes 1 and Start hides page
        // 0, whose blur has to be cleared here because later ticks reach just the pages of mFrom
        // and mTo.
        Unblur(PageOf(mFrom));
        mFrom = mTo;
    }
    else if (target == mFrom)
    {
        // The current entry is already the wanted one. That counts as the first placement, so the
        // next change slides.
        mPlaced = true;
        return;
    }
    Start(target);
}

void SlidingTabbedGroupControlled::Start(int target)
{
    const int count = static_cast<int>(GetEntries().size());
    mTo = target;
    if (mTo >= count || !IsEntry(mFrom))
        return;
    // Leaves just the outgoing page visible. The new one stays hidden until SlideStep has put it
    // at its starting edge.
    for (int j = 0; j < count; ++j)
        if (SmartComponent* page = PageOf(j))
        {
            if (j == mFrom)
                page->setVisible(true);
            else if (page->isVisible())
                page->setVisible(false);
        }
    mTick = 0;
    if (mCircularOrder)
    {
        // Takes the shorter way round the ring. With 5 entries, 0 to 4 gives d = 4 against 1 and
        // goes backward, while 4 to 0 gives d = -4 + 5 = 1 and goes forward. A tie, such as 0 to 2
        // of 4, goes forward.
        int d = mTo - mFrom;
        if (d < 0)
            d += count;
        mBackward = d > count - d;
    }
    else
        mBackward = mFrom > mTo;
    // A redirected slide keeps the running timer; the reset mTick is what makes it begin again.
    if (isTimerRunning())
        return;
    if (mPlaced)
    {
        mPreviousEased = mBackward ? 0.0f : 1.0f;
        startTimer(kPeriodMs);
        return;
    }
    mPlaced = true;
    for (int j = 0; j < count; ++j)
    {
        if (SmartComponent* page = PageOf(j))
            page->setVisible(j == mTo);
        if (Widgets::ButtonBase* button = GetEntries()[static_cast<std::size_t>(j)].button)
            button->SetToggleState(j == mTo);
    }
    mFrom = mTo;
}

void SlidingTabbedGroupControlled::timerCallback()
{
    ++mTick;
    SmartComponent* out = PageOf(mFrom);
    if (out == nullptr)
    {
        stopTimer();
        return;
    }
    if (mTick < mSteps)
        SlideStep(*out);
    else if (mTick == mSteps)
    {
        // Both signals carry the index of the entry being left and go out before its page is
        // hidden.
        Unblur(out);
        Unblur(PageOf(mTo));
        EmitSwitchVisible(mFrom);
        EmitChangeFinishedForComponent(mFrom);
        out->setVisible(false);
    }
    else
        EndSlide(*out);
}

void SlidingTabbedGroupControlled::SlideStep(SmartComponent& out)
{
    const float e = Easing::ApplyEasing(mEasing, static_cast<float>(mTick) / static_cast<float>(mSteps));
    const int w = out.getWidth();
    const int h = out.getHeight();
    // Both positions come from the same truncated offset, so the pages meet without a gap. With w
    // = 400 and e = 0.25, forward gives A = 300, the old page at -100 and the new one at 300;
    // backward gives A = 100, the old page at 100 and the new one at -300.
    const float a = mBackward ? e * static_cast<float>(w) : static_cast<float>(w) - e * static_cast<float>(w);
    const float b = mBackward ? e * static_cast<float>(h) : static_cast<float>(h) - e * static_cast<float>(h);
    if (!IsEntry(mTo))
    {
        stopTimer();
        return;
    }
    SmartComponent* in = PageOf(mTo);
    if (in == nullptr)
        return;
    // The blur follows the distance covered since the last tick: a 400 pixel page going from e =
    // 0.25 to 0.5 gets 400 * 0.04 * 0.25 = 4.
    const float factor = 0.04f * std::abs(e - mPreviousEased);
    mPreviousEased = e;
    Blur(&out, static_cast<float>(mHorizontalSliding ? w : h) * factor);
    Blur(in, static_cast<float>(mHorizontalSliding ? in->getWidth() : in->getHeight()) * factor);
    const int A = static_cast<int>(a);
    const int B = static_cast<int>(b);
    if (mHorizontalSliding)
    {
        out.setBounds(mBackward ? A : A - w, 0, w, h);
        in->setBounds(mBackward ? A - w : A, 0, in->getWidth(), in->getHeight());
    }
    else
    {
        out.setBounds(0, mBackward ? B : B - h, w, h);
        in->setBounds(0, mBackward ? B - h : B, in->getWidth(), in->getHeight());
    }
    // Shown after the bounds are set, or the new page would appear for a moment at its old place.
    if (!out.isVisible())
        out.setVisible(true);
    if (!in->isVisible())
        in->setVisible(true);
}

void SlidingTabbedGroupControlled::EndSlide(SmartComponent& out)
{
    stopTimer();
    if (!IsEntry(mTo))
        return;
    if (SmartComponent* in = PageOf(mTo))
    {
        in->setTopLeftPosition(0, 0);
        // A slide too short for a single step never moved the pages: the old one goes and the new
        // one shows now.
        if (&out != in)
            out.setVisible(false);
        in->setVisible(true);
        in->repaint();
        mFrom = mTo;
    }
    // Sent with the timer stopped and mFrom brought up to date, so a handler that changes the page
    // again starts a new slide.
    EmitChangeFinished();
}

} // namespace Norvane::JuceNorvaneLib
