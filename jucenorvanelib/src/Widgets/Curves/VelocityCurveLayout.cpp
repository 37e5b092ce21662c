/*
 * Splits one flat list of parameter ids into indicators, count and point pairs, then answers the
 * reverse question of what a given id stands for. The reading methods fetch values through the
 * view's controllers and bound them. RouteVelocityCurveChange ties the lookups together: a changed
 * id goes to the markers or to the follower.
 */
#include "Widgets/Curves/VelocityCurveLayout.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Curves/VelocityMarkers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

VelocityCurveLayout VelocityCurveLayout::FromIds(const std::vector<std::uint32_t>& ids, const char* source)
{
    const std::size_t pairs = ids.size() > kFirstPair ? ids.size() - kFirstPair : 0;
    // The smallest list has 133 ids: 128 indicators, the count and two pairs. 134 ids leave 5 for
    // the pairs and are refused; 135 give three points.
    if (ids.size() < kFirstPair + 4 || pairs % 2 != 0)
        throw CException("Velocity curve editor - Wrong number of curve parameters", source, __LINE__);
    VelocityCurveLayout layout;
    std::copy_n(ids.begin(), kIndicators, layout.mIndicators.begin());
    layout.mCount = ids[kPositionOfCount];
    layout.mPairs.assign(ids.begin() + kFirstPair, ids.end());
    return layout;
}

int VelocityCurveLayout::IndicatorOf(std::uint32_t id) const
{
    const auto it = std::find(mIndicators.begin(), mIndicators.end(), id);
    return it == mIndicators.end() ? -1 : static_cast<int>(it - mIndicators.begin());
}

int VelocityCurveLayout::PointOf(std::uint32_t id) const
{
    const auto it = std::find(mPairs.begin(), mPairs.end(), id);
    // Halving drops the remainder, so both ids of a pair give one point: offsets 4 and 5 are point
    // 2.
    return it == mPairs.end() ? -1 : static_cast<int>(it - mPairs.begin()) / 2;
}

float VelocityCurveLayout::ReadCoordinate(DeclarativeUI::IViewControlled& view, std::uint32_t id)
{
    DeclarativeUI::IParameterController* c = view.GetParameterController(static_cast<int>(id));
    const float v = c != nullptr ? c->GetValue() : 0.0f;
    // The finite test comes first because std::clamp would pass a NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

int VelocityCurveLayout::ReadCount(DeclarativeUI::IViewControlled& view) const
{
    DeclarativeUI::IParameterController* c = view.GetParameterController(static_cast<int>(mCount));
    // A larger count would lead X() and Y() past the end of mPairs.
    return c != nullptr ? std::min(c->GetDiscreteIndex(), MaxPoints()) : 0;
}

void RouteVelocityCurveChange(const VelocityCurveLayout& layout, VelocityMarkers& markers, std::uint32_t paramId,
                              float value, IVelocityCurveFollower& follower)
{
    if (const int k = layout.IndicatorOf(paramId); k >= 0)
    {
        // A velocity the marker refuses, such as 0, starts no timer.
        if (markers.Trigger(k, value))
            follower.StartFading();
        return;
    }
    if (const int point = layout.PointOf(paramId); point >= 0)
    {
        follower.FollowPoint(point);
        return;
    }
    if (paramId == layout.mCount)
        follower.FollowCount();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
