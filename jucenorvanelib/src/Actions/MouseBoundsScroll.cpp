/*
 * Keeps a dragged editor point in view by moving the time ruler in small steps. Create looks both
 * components up and the constructor subscribes to the editor; a drag then runs one step at once
 * and starts the timer, whose ticks repeat it. mScrollAmount links the steps: each replays the
 * last drag with the stored amount, then measures again and scrolls. mInTimer keeps the replayed
 * drag from starting a further step.
 */
#include "Actions/MouseBoundsScroll.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/DraggablePoint.h"
#include "Widgets/IMouseBoundsScrollComp.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;
using Widgets::IMouseBoundsScrollComp;

namespace {

// Clears the flag however the callback ends.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    // Sets false instead of restoring the former value, so two scopes on one flag must not nest.
    // The mInTimer test in the drag handler prevents that for the replayed drag.
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
};

} // namespace

MouseBoundsScroll::MouseBoundsScroll(const std::string& name, Widgets::TimeRuler& ruler, DUI::SmartComponent* dragged)
    : ISmartComponentListener(name), mRuler(&ruler), mDragged(dragged)
{
    if (dragged == nullptr)
        throw CException("Dragged Comp  is NULL ", __FILE__, __LINE__);
    mScrollComp = dynamic_cast<IMouseBoundsScrollComp*>(dragged);
    if (mScrollComp == nullptr)
        throw CException("Dragged Comp " + dragged->getName().toStdString() + " is not a IMouseDragAutoComp ",
                         __FILE__, __LINE__);
    // Subscribing comes last, so a throw above leaves the editor with no pointer to a listener
    // that was never completed.
    dragged->AddListener(this);
}

// Both components must already be in shared.mComponents. The lookups use the text returned by
// GetStringAttribute, while the raw attributes serve for the presence checks and one error
// message.
std::unique_ptr<MouseBoundsScroll> MouseBoundsScroll::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DUI::SShared& shared)
{
    const auto* draggedAttribute = FindXmlAttribute(&node, "dragged-comp");
    XMLUtils::CheckRequiredAttribute(draggedAttribute, __FILE__, __LINE__, "dragged-comp");
    const auto* rulerAttribute = FindXmlAttribute(&node, "time-ruler");
    XMLUtils::CheckRequiredAttribute(rulerAttribute, __FILE__, __LINE__, "time-ruler");

    const std::string draggedName = XMLUtils::GetStringAttribute(shared, "dragged-comp", &node, nullptr, {});
    const auto dragged = shared.mComponents.find(draggedName);
    if (dragged == shared.mComponents.end())
        throw CException("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + name, __FILE__,
                         __LINE__);
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged->second) == nullptr)
        throw CException("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ", __FILE__, __LINE__);

    const std::string rulerName = XMLUtils::GetStringAttribute(shared, "time-ruler", &node, nullptr, {});
    const auto ruler = shared.mComponents.find(rulerName);
    if (ruler == shared.mComponents.end())
        throw CException("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + name, __FILE__, __LINE__);
    auto* timeRuler = dynamic_cast<Widgets::TimeRuler*>(ruler->second);
    if (timeRuler == nullptr)
        throw CException("TimerRuler " + std::string(rulerAttribute->value(), rulerAttribute->value_size())
                             + " is not a TimeRuler ",
                         __FILE__, __LINE__);
    return std::make_unique<MouseBoundsScroll>(name, *timeRuler, dragged->second);
}

// Returns how far to move the ruler: positive to the right, negative to the left, 0 for no move.
// With half a point of 5, x -100, visible 400 and width 1000, a point at 497 shows at 397, past
// the limit of 395, which gives -2; a point at 90 shows at -10, which gives 15.
int MouseBoundsScroll::ComputeScrollAmount() const
{
    const int position = mScrollComp->GetDraggedPointPosition();
    const Widgets::DraggablePoint* point = mScrollComp->GetPoint(mScrollComp->GetDraggedPointIndex());
    const int halfPoint = point != nullptr ? static_cast<int>(point->GetPointSize() / 2.0f) : 0;
    const int x = mRuler->getX();
    const int visible = mRuler->GetVisibleWidth();
    const int width = mRuler->getWidth();
    const int shown = position + x;
    int amount = 0;
    if (halfPoint - shown > 0)
        amount = halfPoint - shown;
    else if (visible - halfPoint - shown < 0)
        amount = visible - halfPoint - shown;
    // Keeps the ruler covering the visible part. At x -8, a wanted 13 is cut to 8, so the left
    // edge stops at 0. At x -595 with visible 400 and width 1000, a wanted -8 becomes -5, so the
    // right edge stops at 400.
    if (amount > -x)
        amount = -x;
    else if (visible - amount - x > width)
        amount = visible - x - width;
    return amount;
}

void MouseBoundsScroll::onSmartComponentMouseDrag(DUI::SmartComponent* /*component*/, const juce::MouseEvent& /*event*/)
{
    if (!IsConnected())
        return;
    // The drag the timer replays comes back here: it must not scroll a second time.
    if (!mInTimer)
        timerCallback();
    // While the timer runs, mScrollAmount belongs to the steps: measuring here would overwrite the
    // amount that the next replay has to use.
    if (isTimerRunning())
        return;
    DUI::GuiBorder::Run("mouseboundsscroll", [this] { mScrollAmount = ComputeScrollAmount(); });
    startTimer(kIntervalMs);
}

void MouseBoundsScroll::timerCallback()
{
    if (!IsConnected())
        return;
    FlagScope inTimer(mInTimer);
    DUI::GuiBorder::Run("mouseboundsscroll", [this] { Scroll(); });
}

void MouseBoundsScroll::Scroll()
{
    const int index = mScrollComp->GetDraggedPointIndex();
    const juce::MouseEvent* lastDrag = mScrollComp->GetLastDragEvent();
    if (mScrollAmount != 0 && index != -1 && lastDrag != nullptr)
        if (Widgets::DraggablePoint* point = mScrollComp->GetPoint(index))
        {
            // The origin moves against the stored amount: with -2, an origin x of 40 becomes 42.
            // This has to precede mouseDrag, which is handed the unchanged last event.
            const juce::Point<int> origin = point->GetDragOrigin();
            point->SetDragOrigin({origin.x - mScrollAmount, origin.y});
            point->mouseDrag(*lastDrag);
        }
    // The replayed drag may have destroyed what this action points to.
    if (!IsConnected())
        return;
    // Measured after the replay because the point may have moved. A 0 leaves the ruler alone but
    // does not stop the timer, so scrolling can resume on a later tick.
    mScrollAmount = ComputeScrollAmount();
    if (mScrollAmount == 0)
        return;
    mRuler->ScrollBy(mScrollAmount);
}

// Compares with mDragged, the same object as mScrollComp seen through its component type. Clearing
// both makes IsConnected false, which turns later drags and ticks into no-ops. The ruler needs no
// case here, since its SafePointer becomes null by itself.
void MouseBoundsScroll::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    if (component == mDragged)
    {
        mScrollComp = nullptr;
        mDragged = nullptr;
    }
}

} // namespace Norvane::JuceNorvaneLib::Actions
