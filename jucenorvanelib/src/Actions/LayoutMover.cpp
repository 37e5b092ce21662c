/*
 * Animates layout children with one timer shared by a list of moves. StartMove queues a move and
 * starts the timer; each tick, timerCallback passes the queued moves to Step, which places a child
 * according to the time measured by mClock. A size that SetLayoutComponentSize holds back is
 * applied by Step when a move ends. The list is cleared only on a tick that finds no move still
 * running, and the children's wanted visibility is applied then.
 */
#include "Actions/LayoutMover.h"

#include "CException.h"
#include "DeclarativeUI/SmartComponent.h"
#include "xml_tools.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib {

namespace {

using DeclarativeUI::SmartComponent;

std::int64_t SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The coordinate after elapsed of duration milliseconds, never past the end.
int Along(int from, int to, double elapsed, int duration)
{
    // From 100 to 300 in 500 ms, 125 ms gives 100 + 200 * 125 / 500 = 150. A late tick can
    // overshoot: from 300 to 100 at 600 ms gives 60, which the next line holds at 100.
    const int at = duration > 0 ? static_cast<int>(from + (to - from) * elapsed / duration) : to;
    return to >= from ? std::min(at, to) : std::max(at, to);
}

} // namespace

LayoutMover::LayoutMover(const std::string& name, LayoutAttribute attribute)
    : Layout(name, std::move(attribute)), mClock(SteadyNow)
{
}

LayoutMover::~LayoutMover()
{
    // Stopped here because the callback uses mMoves and mClock, which are destroyed before the
    // Timer base is.
    stopTimer();
}

void LayoutMover::SetTiming(int durationMs, int divisor)
{
    mDurationMs = durationMs;
    mDivisor = divisor;
}

void LayoutMover::RefuseOtherChildren(const rapidxml::xml_node<>& node, const std::string& refusalPrefix)
{
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string_view tag(child->name(), child->name_size());
        // Only elements are checked, so comments and text between the children pass.
        if (child->type() == rapidxml::node_element && tag != "smartcomponent")
            throw CException(refusalPrefix + "Unknown node " + std::string(tag), __FILE__, __LINE__);
    }
}

void LayoutMover::ReadTiming(const rapidxml::xml_node<>& node)
{
    for (const auto* child = node.first_node("smartcomponent"); child != nullptr;
         child = child->next_sibling("smartcomponent"))
    {
        const auto* title = FindXmlAttribute(child, "title");
        const auto* time = FindXmlAttribute(child, "time-ms");
        const auto* steps = FindXmlAttribute(child, "nb-step");
        // An entry takes effect only with all three attributes. The timing belongs to the whole
        // mover, not to the named child.
        if (title == nullptr || time == nullptr || steps == nullptr)
            continue;
        const std::string name(title->value(), title->value_size());
        for (const LayoutItem& item : GetItems())
            if (item.component->GetTitle() == name)
                SetTiming(std::atoi(time->value()), std::atoi(steps->value()));
    }
}

int LayoutMover::IndexOf(const SmartComponent& component) const
{
    const auto& items = GetItems();
    // Compares names, not addresses, so another component with the same name matches too.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].component->getName() == component.getName())
            return static_cast<int>(i);
    return -1;
}

void LayoutMover::StartMove(juce::Point<int> from, juce::Point<int> to, int childIndex)
{
    stopTimer();
    Move move;
    move.fromX = from.x;
    move.fromY = from.y;
    move.toX = to.x;
    move.toY = to.y;
    // lastTime stays 0, so the move's time starts at its first tick and not here. Moves already
    // queued keep their own elapsed time.
    move.ticks = 0;
    move.childIndex = childIndex;
    mMoves.push_back(move);
    startTimer(0);
}

bool LayoutMover::onSmartComponentVisibilityChanging(SmartComponent* component, bool visible)
{
    if (!IsListeningToComponents())
        return true;
    // With a tabbed group the answer is false only when a visible component is to be hidden; it
    // then stays on screen until timerCallback applies the wanted visibility.
    if (GetTabbedGroup() != nullptr)
        return visible || component == nullptr || !component->isVisible();
    UpdateLayoutSize(component);
    return true;
}

void LayoutMover::SetLayoutComponentSize(int width, int height)
{
    SmartComponent* container = GetLayoutComponent();
    if (container == nullptr)
        return;
    // Both sides must be at least as large to resize at once. For a 200 x 100 container, a request
    // for 300 x 60 is held back whole, width included.
    if (IsLoading() || (width >= container->getWidth() && height >= container->getHeight()))
    {
        container->SetSize(width, height);
        return;
    }
    mPendingWidth = width;
    mPendingHeight = height;
}

void LayoutMover::timerCallback()
{
    if (mMoves.empty())
        return;
    const std::int64_t now = mClock();
    // Step clears this for a move still under way, so one slow move keeps the finished entries in
    // the list as well.
    bool allDone = true;
    for (Move& move : mMoves)
        Step(move, now, allDone);
    if (allDone)
    {
        mMoves.clear();
        stopTimer();
        // Children whose hiding waited for the moves are hidden now.
        for (const LayoutItem& item : GetItems())
            item.component->juce::Component::setVisible(item.component->IsWantedVisible());
        // The qualified call above runs the juce::Component version directly, bypassing any
        // override in SmartComponent.
        return;
    }
    if (!isTimerRunning())
        startTimer(RestartIntervalMs());
}

void LayoutMover::Step(Move& move, std::int64_t now, bool& allDone)
{
    if (move.lastTime == 0)
        move.lastTime = now;
    // Deactivate sets all four coordinates to -1, so an ended move also leaves here on later
    // ticks.
    if (move.fromX == move.toX && move.fromY == move.toY)
    {
        move.Deactivate();
        return;
    }
    move.elapsed += static_cast<double>((now - move.lastTime) / 1'000'000);
    move.lastTime = now;
    const auto& items = GetItems();
    if (move.childIndex >= 0 && static_cast<std::size_t>(move.childIndex) < items.size())
    {
        SmartComponent& c = *items[static_cast<std::size_t>(move.childIndex)].component;
        c.setTopLeftPosition(Along(move.fromX, move.toX, move.elapsed, mDurationMs),
                            Along(move.fromY, move.toY, move.elapsed, mDurationMs));
        // Recorded on each tick, so a re-layout of the container in mid-slide keeps the child at
        // its current point.
        UpdatePlacementRecord(c);
        c.repaint();
    }
    // A move of no duration has ended at its first tick.
    if (mDurationMs > 0 && move.elapsed <= mDurationMs)
    {
        ++move.ticks;
        allDone = false;
        return;
    }
    if (mPendingWidth >= 0 && mPendingHeight >= 0 && GetLayoutComponent() != nullptr)
    {
        GetLayoutComponent()->SetSize(mPendingWidth, mPendingHeight);
        mPendingWidth = -1;
        mPendingHeight = -1;
    }
    move.Deactivate();
}

// A divisor below 1 would divide by zero: the moves then tick as fast as the timer allows.
int LayoutMover::RestartIntervalMs() const
{
    // The defaults 500 and 10 give 50 ms; 5 and 10 give 0 in integer division, raised to 1.
    return mDivisor > 0 ? std::max(1, mDurationMs / mDivisor) : 1;
}

} // namespace Norvane::JuceNorvaneLib
