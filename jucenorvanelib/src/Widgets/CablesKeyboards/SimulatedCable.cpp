/*
 * Advances a hanging chain of points in small time steps and decides when its drawing must follow.
 * StepPhysics turns elapsed time into sub-steps, in which ForcePass changes the velocities and the
 * points then move; CheckPath is a separate call that hands the points to the style. The settings
 * are read through a plain pointer, so they must outlive the cable, and mass is copied into the
 * points by Seed, so a new mass waits for the next seeding.
 */
#include "Widgets/CablesKeyboards/SimulatedCable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

bool Finite(double v)
{
    return std::isfinite(v);
}

bool AllFinite(const std::vector<CablePoint>& points)
{
    return std::all_of(points.begin(), points.end(), [](const CablePoint& p) {
        return Finite(p.x) && Finite(p.y) && Finite(p.vx) && Finite(p.vy);
    });
}

} // namespace

std::string Physics::Problem() const
{
    const double values[] = {gravity, springDamping, airDamping, springStrength, deltaTime,
                             mass,    fingerStrength, fingerSize, cableTension};
    // Comes first so that the range tests below compare real numbers.
    if (!std::all_of(std::begin(values), std::end(values), Finite))
        return "physics values must be finite numbers";
    // Beyond 0.05 per sub-step the explicit step of the default springs diverges.
    if (!(deltaTime > 0.0 && deltaTime <= 0.05))
        return "delta_time must lie in (0, 0.05]";
    if (!(mass > 0.0))
        return "mass must be above 0";
    if (springStrength < 0.0 || airDamping < 0.0 || fingerSize < 0.0)
        return "spring_strength, air_damping and finger_size must not be negative";
    return {};
}

SimulatedCable::SimulatedCable(const std::string& name, const Physics* physics, double x1, double y1, double x2,
                               double y2)
    : mStyle(std::make_unique<CableStyle>(name)), mPhysics(physics)
{
    Seed(x1, y1, x2, y2);
}

SimulatedCable::~SimulatedCable() = default;

void SimulatedCable::Seed(double x1, double y1, double x2, double y2)
{
    mAtRest = false;
    mPoints.assign(kPointCount, CablePoint{});
    const double mass = mPhysics->mass;
    for (int i = 0; i < kPointCount; ++i)
    {
        CablePoint& p = mPoints[static_cast<std::size_t>(i)];
        // Divides by 39, not 40, so the last point lands on the second end: ends 390 pixels apart
        // give a spacing of 10.
        const double t = static_cast<double>(i) / (kPointCount - 1);
        p.x = x1 + t * (x2 - x1);
        p.y = y1 + t * (y2 - y1);
        p.mass = mass;
        // An inverse mass of 0 makes a point immune to forces, since ForcePass multiplies by it.
        p.inverseMass = mass <= 1e-25 ? 0.0 : 1.0 / mass;
        // ForcePass skips the ends, so their velocity stays 0 and the position update leaves them
        // in place.
        p.free = i != 0 && i != kPointCount - 1;
    }
}

int SimulatedCable::SubStepsFor(std::int64_t now, std::int64_t last)
{
    const double scaled = static_cast<double>(now - last) * 0.1;
    // 25 ms gives 2.5 and so 2 sub-steps, 15 ms gives 1, and 5000 ms is capped at 100. A negative
    // gap runs one, as does a gap too large for int, whose cast would be undefined.
    if (!(scaled >= 2.0) || scaled > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return 1;
    return std::min(100, static_cast<int>(scaled));
}

void SimulatedCable::Fade(std::int64_t now)
{
    const Physics& ph = *mPhysics;
    float nearest = 2147483648.0f;
    for (const CablePoint& p : mPoints)
        nearest = std::min(nearest, static_cast<float>(std::hypot(p.x - ph.fingerX, p.y - ph.fingerY)));
    const auto awayFromEnd = [&](const CablePoint& p) { return std::hypot(p.x - ph.fingerX, p.y - ph.fingerY) > 20.0; };
    float alpha = mStyle->getAlpha();
    // fingerStrength serves here as the hover radius in pixels; within 20 pixels of an end counts
    // as away.
    if (nearest < ph.fingerStrength && awayFromEnd(mPoints.front()) && awayFromEnd(mPoints.back()))
    {
        // A quick crossing changes nothing. After the wait, about six calls take alpha from 0.8 to
        // 0.2.
        if (now - mLastAwayTime < 301)
            return;
        alpha = std::max(alpha - 0.1f, 0.2f);
    }
    else
    {
        mLastAwayTime = now;
        alpha = std::min(alpha + 0.1f, 0.8f);
    }
    mStyle->setAlpha(alpha);
}

// Changes velocities in place but no positions, so the order in which points are visited does not
// affect the spring forces.
void SimulatedCable::ForcePass(std::vector<CablePoint>& points) const
{
    const Physics& ph = *mPhysics;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        CablePoint& p = points[i];
        if (!p.free)
            continue;
        const CablePoint& prev = points[i - 1];
        const CablePoint& next = points[i + 1];
        double fx = ph.springStrength * (prev.x - p.x) + ph.springStrength * (next.x - p.x);
        double fy = ph.springStrength * (prev.y - p.y) + ph.springStrength * (next.y - p.y);
        fx -= ph.airDamping * p.vx;
        fy += p.mass * ph.gravity - ph.airDamping * p.vy;
        if (ph.fingerActive)
        {
            // The reach widens as the neighbours part: 16 pixels between them along x gives 20 * 4
            // = 80.
            const double r = ph.fingerSize * std::sqrt(std::abs(prev.x - next.x) + std::abs(prev.y - next.y));
            const double dx = p.x - ph.fingerX, dy = p.y - ph.fingerY;
            const double d2 = dx * dx + dy * dy;
            // The lower bound avoids dividing by a zero distance; with r = 0 the test fails before
            // d / r is reached.
            if (d2 > 1e-25 && d2 < r * r)
            {
                const double d = std::sqrt(d2);
                // Falls linearly to 0 at the rim: at d = 40 of r = 80, half of strength 50 pushes
                // away from the finger.
                const double push = (1.0 - d / r) * ph.fingerStrength / d;
                fx += push * dx;
                fy += push * dy;
            }
        }
        p.vx += fx * p.inverseMass * ph.deltaTime;
        p.vy += fy * p.inverseMass * ph.deltaTime;
    }
}

void SimulatedCable::StepPhysics(std::int64_t nowMs)
{
    const int steps = SubStepsFor(nowMs, mLastStepTime);
    // Stored even when the steps are skipped, or a chain woken after a long rest would run many
    // sub-steps to catch up.
    mLastStepTime = nowMs;
    // Stands before the rest test, so a cable at rest still fades.
    if (!mPhysics->fingerActive && !mButtonDown)
        Fade(nowMs);
    if (mAtRest && mRestFingerX == mPhysics->fingerX && mRestFingerY == mPhysics->fingerY)
        return;
    for (int s = 0; s < steps; ++s)
    {
        // Both passes see the same positions, so spring pull and gravity act twice per sub-step.
        ForcePass(mPoints);
        ForcePass(mPoints);
        for (CablePoint& p : mPoints)
        {
            p.x += p.vx * mPhysics->deltaTime;
            p.y += p.vy * mPhysics->deltaTime;
        }
    }
    constexpr double kRestSpeed = 1.0;
    // Judged after the steps: a freshly seeded chain has speed 0 and would otherwise count as at
    // rest at once.
    mAtRest = std::all_of(mPoints.begin(), mPoints.end(), [](const CablePoint& p) {
        return std::abs(p.vx) < kRestSpeed && std::abs(p.vy) < kRestSpeed;
    });
    mRestFingerX = mPhysics->fingerX;
    mRestFingerY = mPhysics->fingerY;
    if (!AllFinite(mPoints))
    {
        mAtRest = false;
        // Only the ends are trusted: they are the jack centres the chain was seeded between.
        const CablePoint a = mPoints.front(), b = mPoints.back();
        if (Finite(a.x) && Finite(a.y) && Finite(b.x) && Finite(b.y))
            Seed(a.x, a.y, b.x, b.y);
        else
            Seed(0, 0, 0, 0);
    }
}

bool SimulatedCable::CheckPath()
{
    constexpr int kLimit = 11;
    if (mStyle->Deviation(mPoints, kLimit) < kLimit)
        return false;
    mStyle->UpdatePath(mPoints);
    return true;
}

void SimulatedCable::MoveEndTo(juce::Point<int> end)
{
    const int n = static_cast<int>(mPoints.size());
    if (n < 2)
        return;
    mAtRest = false;
    CablePoint& last = mPoints.back();
    const int dx = static_cast<int>(end.x - last.x);
    const int dy = static_cast<int>(end.y - last.y);
    for (int m = 1; m < n - 1; ++m)
    {
        // Inner points take a share by their index: for dx = 39, point 13 moves 13 pixels.
        mPoints[static_cast<std::size_t>(m)].x += static_cast<double>(m * dx) / (n - 1);
        mPoints[static_cast<std::size_t>(m)].y += static_cast<double>(m * dy) / (n - 1);
    }
    last.x = end.x;
    last.y = end.y;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
