#include "Widgets/Tutorials/FocusGeometry.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials::FocusGeometry {

namespace {

bool Touch(const juce::Rectangle<int>& a, const juce::Rectangle<int>& b)
{
    return a.getRight() >= b.getX() && a.getBottom() >= b.getY() && b.getRight() >= a.getX()
           && b.getBottom() >= a.getY();
}

struct Walk
{
    juce::Rectangle<int> r;
    juce::Point<int> p;
    int d = 3;
};

// One move of the walk along the current edge: to the corner ahead, or to where another rectangle
// of the group cuts the edge first (the later of two equally near ones).
Walk Advance(const Walk& w, const std::vector<juce::Rectangle<int>>& group)
{
    const auto& r = w.r;
    const int x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();
    const int px = w.p.x, py = w.p.y;
    static constexpr int kCornerX[4] = {1, 1, 0, 0};
    static constexpr int kCornerY[4] = {0, 1, 1, 0};
    Walk next{r, {kCornerX[w.d] ? right : x, kCornerY[w.d] ? bottom : y}, (w.d + 1) % 4};
    for (const auto& q : group)
    {
        if (q == r)
            continue;
        const int qx = q.getX(), qy = q.getY(), qr = q.getRight(), qb = q.getBottom();
        switch (w.d)
        {
        case 0:
            if (qx >= x && qy <= y && y <= qb && px <= qx && qx <= right && qx <= next.p.x)
                next = {q, {qx, y}, qy < y ? 3 : 0};
            break;
        case 1:
            if (qx <= right && right <= qr && y <= qy && qy <= bottom && qy >= py && qy <= next.p.y)
                next = {q, {right, qy}, qr <= right ? 1 : 0};
            break;
        case 2:
            if (qy <= bottom && bottom <= qb && x <= qr && qr <= std::min(right, px) && qr >= next.p.x)
                next = {q, {qr, bottom}, qb > bottom ? 1 : 2};
            break;
        default:
            if (qx <= x && x <= qr && y <= qb && qb <= bottom && qb <= py && qb >= next.p.y)
                next = {q, {x, qb}, qx < x ? 2 : 3};
            break;
        }
    }
    return next;
}

} // namespace

std::optional<juce::Rectangle<int>> ApplyMargin(const juce::Rectangle<int>& r, int width, int height)
{
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return std::nullopt;
    const int x = r.getX(), y = r.getY();
    const int dx = x < 5 ? 4 - x : 0;
    const int dy = y < 5 ? 4 - y : 0;
    const int w1 = r.getWidth() - dx;
    const int h1 = r.getHeight() - dy;
    const int w = w1 + x < width - 4 ? w1 : w1 - 4;
    const int h = h1 + y < height - 4 ? h1 : h1 - 4;
    return juce::Rectangle<int>(x + dx, y + dy, w, h);
}

std::vector<std::vector<juce::Rectangle<int>>> GroupRectangles(const std::vector<juce::Rectangle<int>>& rectangles)
{
    std::vector<std::vector<juce::Rectangle<int>>> groups;
    for (const auto& r : rectangles)
    {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            return std::any_of(g.begin(), g.end(), [&](const auto& other) { return Touch(r, other); });
        });
        if (it == groups.end())
            groups.push_back({r});
        else
            it->push_back(r);
    }
    return groups;
}

std::optional<std::vector<juce::Point<float>>> TraceOutline(const std::vector<juce::Rectangle<int>>& group)
{
    if (group.empty())
        return std::nullopt;
    const auto first = std::min_element(group.begin(), group.end(),
                                         [](const auto& a, const auto& b) { return a.getX() < b.getX(); });
    Walk walk{*first, first->getBottomLeft(), 3};
    const juce::Point<int> start = walk.p;
    std::vector<juce::Point<float>> corners{start.toFloat()};
    const std::size_t bound = 4 * group.size() + 4;
    for (std::size_t steps = 0; steps < bound; ++steps)
    {
        walk = Advance(walk, group);
        if (walk.p == start)
            return corners;
        corners.push_back(walk.p.toFloat());
    }
    return std::nullopt;
}

juce::Path BuildOutlinePath(const std::vector<juce::Rectangle<int>>& rectangles, float cornerRadius)
{
    juce::Path path;
    for (const auto& group : GroupRectangles(rectangles))
    {
        if (const auto corners = TraceOutline(group); corners && corners->size() >= 3)
        {
            path.startNewSubPath(corners->front());
            for (std::size_t i = 1; i < corners->size(); ++i)
                path.lineTo((*corners)[i]);
            path.closeSubPath();
        }
        else
            for (const auto& r : group)
                path.addRectangle(r.toFloat());
    }
    return path.createPathWithRoundedCorners(cornerRadius);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials::FocusGeometry
