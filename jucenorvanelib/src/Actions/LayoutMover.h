#pragma once

#include "Actions/Layout.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// What the animated layouts share: children slide linearly from where they are to where the
// layout puts them, one timer for all moves; a container that would shrink waits for the end of a
// move so that sliding children are never clipped.
//
// Thread: the message thread only.
class LayoutMover : public Layout, public juce::Timer
{
public:
    // Steady time in nanoseconds; tests drive the moves with their own.
    using Clock = std::function<std::int64_t()>;

    struct Move
    {
        int fromX = -1, fromY = -1, toX = -1, toY = -1;
        int ticks = -1;
        int childIndex = -1;
        std::int64_t lastTime = 0;
        double elapsed = 0.0;

        bool IsActive() const { return childIndex >= 0; }
        void Deactivate() { *this = Move{}; }
    };

    LayoutMover(const std::string& name, LayoutAttribute attribute);
    ~LayoutMover() override;

    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void SetLayoutComponentSize(int width, int height) override;
    void timerCallback() override;

    void SetClock(Clock clock) { mClock = std::move(clock); }
    void SetTiming(int durationMs, int divisor);
    int GetDurationMs() const { return mDurationMs; }
    const std::vector<Move>& GetMoves() const { return mMoves; }

protected:
    // Refuses any child element but "smartcomponent" with prefix + "Unknown node " + its tag.
    static void RefuseOtherChildren(const rapidxml::xml_node<>& node, const std::string& refusalPrefix);
    // The timing of the "smartcomponent" children that name a layout child (the last one counts).
    void ReadTiming(const rapidxml::xml_node<>& node);
    // The first item whose component bears the name of component; -1 for none.
    int IndexOf(const DeclarativeUI::SmartComponent& component) const;
    void StartMove(juce::Point<int> from, juce::Point<int> to, int childIndex);
    std::vector<Move>& Moves() { return mMoves; }

private:
    void Step(Move& move, std::int64_t now, bool& allDone);
    int RestartIntervalMs() const;

    int mPendingWidth = -1;
    int mPendingHeight = -1;
    int mDurationMs = 500;
    int mDivisor = 10;
    std::vector<Move> mMoves;
    Clock mClock;
};

} // namespace Norvane::JuceNorvaneLib
