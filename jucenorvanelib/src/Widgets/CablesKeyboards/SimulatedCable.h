#pragma once

#include "Widgets/CablesKeyboards/CableStyle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The settings of the cable simulation, shared by all the cables of one manager. Units are pixels
// and seconds: with the defaults one sub-step advances 10 ms.
struct Physics
{
    double gravity = 500.0;
    double springDamping = 2.0; // kept for descriptions that give it; the step does not use it
    double airDamping = 0.04;
    double springStrength = 15.0;
    double deltaTime = 0.01;
    double mass = 0.01;
    bool fingerActive = true;
    double fingerX = -40.0;
    double fingerY = -40.0;
    double fingerStrength = 50.0;
    double fingerSize = 20.0;
    double cableTension = 1.3; // kept likewise

    // Empty when the simulation stays finite with these values, else what is wrong: every value
    // finite, the time step in (0, 0.05], masses above 0, springs and damping not negative.
    std::string Problem() const;
};

struct CablePoint
{
    double x = 0.0, y = 0.0;
    double vx = 0.0, vy = 0.0;
    double mass = 0.0, inverseMass = 0.0;
    bool free = true;
};

// One patch cable on screen: a chain of 40 mass points hung between two fixed ends, moved by
// springs, gravity, air drag and a finger under the mouse that pushes it aside (or, with the finger
// off, fades it while the mouse hovers over its middle). The drawing is its CableStyle, a child of
// the manager that the cable is given to.
//
// Thread: the message thread only.
class SimulatedCable
{
public:
    static constexpr int kPointCount = 40;

    SimulatedCable(const std::string& name, const Physics* physics, double x1, double y1, double x2, double y2);
    ~SimulatedCable();
    SimulatedCable(const SimulatedCable&) = delete;
    SimulatedCable& operator=(const SimulatedCable&) = delete;

    // A straight chain from (x1, y1) to (x2, y2) at rest; it falls into its curve as it is stepped.
    void Seed(double x1, double y1, double x2, double y2);
    // Fades when the finger is off, then 1..100 sub-steps for the time since the last call
    // (a 25 ms tick is two). A chain whose points stop being finite is seeded again between its ends.
    // A chain at rest (no point faster than a pixel per second) skips its steps while the finger
    // stays where it was.
    void StepPhysics(std::int64_t nowMs);
    // Rebuilds the drawing once the points have strayed 11 pixels (summed square roots) from the
    // drawn ones; true when it did.
    bool CheckPath();
    // The drag cable's end follows the pointer: the inner points move along in proportion.
    void MoveEndTo(juce::Point<int> end);

    void SetButtonDown(bool down) { mButtonDown = down; }
    const std::vector<CablePoint>& GetPoints() const { return mPoints; }
    // For changes from outside the simulation (tests): the chain counts as moving again.
    std::vector<CablePoint>& Points()
    {
        mAtRest = false;
        return mPoints;
    }
    bool IsAtRest() const { return mAtRest; }
    // Owned by the cable; the manager shows it as a plain child component, outside its layout.
    CableStyle& GetStyle() const { return *mStyle; }

    // The sub-steps a call at now runs after one at last (1..100).
    static int SubStepsFor(std::int64_t now, std::int64_t last);

private:
    void Fade(std::int64_t now);
    void ForcePass(std::vector<CablePoint>& next) const;

    std::unique_ptr<CableStyle> mStyle;
    std::vector<CablePoint> mPoints;
    const Physics* mPhysics;
    bool mButtonDown = false;
    // A chain at rest under a finger that has not moved stays at rest: its steps are skipped until
    // the finger moves or the chain is seeded again.
    bool mAtRest = false;
    double mRestFingerX = 0.0, mRestFingerY = 0.0;
    std::int64_t mLastStepTime = 0;
    std::int64_t mLastAwayTime = 0;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
