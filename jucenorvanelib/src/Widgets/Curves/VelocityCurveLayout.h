#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
}

// Where a velocity curve editor's parameters sit in its list: 128 velocity indicators (read
// only), the point count (written as count / maximum, read as its discrete index), then one
// (x, y) pair per point, x growing to the right and y upwards, both 0..1.
namespace Norvane::JuceNorvaneLib::Widgets {

struct VelocityCurveLayout
{
    static constexpr int kIndicators = 128;
    static constexpr int kPositionOfCount = kIndicators;
    static constexpr int kFirstPair = kIndicators + 1;

    std::array<std::uint32_t, kIndicators> mIndicators{};
    std::uint32_t mCount = 0;
    std::vector<std::uint32_t> mPairs;

    // Refuses (CException "Velocity curve editor - Wrong number of curve parameters") a list
    // without the indicators, the count and at least two pairs, or with an odd pair list: an
    // editor's two fixed points must have somewhere to go.
    static VelocityCurveLayout FromIds(const std::vector<std::uint32_t>& ids, const char* source);

    int MaxPoints() const { return static_cast<int>(mPairs.size() / 2); }
    std::uint32_t X(int point) const { return mPairs[static_cast<std::size_t>(2 * point)]; }
    std::uint32_t Y(int point) const { return mPairs[static_cast<std::size_t>(2 * point + 1)]; }
    // The indicator's marker index, -1 when id is none.
    int IndicatorOf(std::uint32_t id) const;
    // The point whose pair holds id, -1 when none.
    int PointOf(std::uint32_t id) const;

    // A coordinate as view's parameter id holds it, within 0..1 (0 for no parameter or not a number).
    static float ReadCoordinate(DeclarativeUI::IViewControlled& view, std::uint32_t id);
    // The point count as view's count parameter holds it, at most MaxPoints() (0 for no parameter).
    int ReadCount(DeclarativeUI::IViewControlled& view) const;
};

class VelocityMarkers;

// What both generations of velocity editors do when one of their parameters changes.
class IVelocityCurveFollower
{
public:
    virtual ~IVelocityCurveFollower() = default;
    virtual void FollowPoint(int point) = 0;
    virtual void FollowCount() = 0;
    // A marker was (re)started: the fading timer must run.
    virtual void StartFading() = 0;
};

// Routes a change of paramId (now holding value): an indicator to the markers, a pair to its point,
// the count to the count; any other id is ignored.
void RouteVelocityCurveChange(const VelocityCurveLayout& layout, VelocityMarkers& markers, std::uint32_t paramId,
                              float value, IVelocityCurveFollower& follower);

} // namespace Norvane::JuceNorvaneLib::Widgets
