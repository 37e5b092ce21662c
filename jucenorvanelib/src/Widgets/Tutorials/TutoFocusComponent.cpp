/*
 * Keeps two rectangle lists, open and dark, in step with the current tour step, then paints from
 * them and answers hit tests with them. The tour hands in zones, tooltips and components; scaling
 * turns design bounds into scaled bounds, and UpdateFocusArea places these against their parents
 * and the scroll position, builds the outline and subtracts what is open from the dark area.
 * Listener callbacks and the viewport's scroll signal lead back to that method. Hovering is
 * tracked from hitTest, because the overlay gets no mouse events over the areas it lets through.
 * The scroll offset of the last run is shared state: bounds without a parent are shifted by the
 * difference to it.
 */
#include "Widgets/Tutorials/TutoFocusComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/NTopLevelComponent.h"
#include "Widgets/Tutorials/FocusGeometry.h"
#include "XMLUtils.h"
#include "TutorialNames.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

using DeclarativeUI::SmartComponent;

TutoFocusComponent::TutoFocusComponent(const std::string& name, DeclarativeUI::SShared* shared)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mShared(shared)
{
    // The scroll value is ignored: UpdateFocusArea reads the position from the viewport itself.
    RegisterSlot(ViewportScrolledSlot, DeclarativeUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int) { UpdateFocusArea(); }));
    // The overlay takes clicks itself and its children take none; hitTest then decides which
    // points fall through.
    setInterceptsMouseClicks(true, false);
}

TutoFocusComponent::~TutoFocusComponent()
{
    // The sets and pointers here hold live components, since onSmartComponentDeleted drops one as
    // soon as it goes.
    for (SmartComponent* c : mHighlightedComponents)
        c->RemoveListener(this);
    for (SmartComponent* c : mTopLevelComponents)
        c->RemoveListener(this);
    if (mSidePanel != nullptr)
        mSidePanel->RemoveListener(this);
    if (mKeyboard != nullptr)
        mKeyboard->RemoveListener(this);
}

std::unique_ptr<TutoFocusComponent> TutoFocusComponent::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    auto overlay = std::make_unique<TutoFocusComponent>(name, &shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    if (const std::string colour = XMLUtils::GetStringAttribute(shared, FocusColorAttr, &node, style, "");
        !colour.empty())
        overlay->mFocusColour = LookAndFeel::NColour::ParseColour(shared, colour);
    const std::string viewport = XMLUtils::GetStringAttribute(shared, ViewportAttr, &node, style, "");
    if (!viewport.empty())
    {
        const auto it = shared.mComponents.find(viewport);
        // An unknown name throws, but a component that exists and is not zoomable is passed over:
        // the overlay then has no viewport and its scroll counts as 0.
        if (it == shared.mComponents.end())
            throw CException(name + ": viewport comp " + viewport + " not found.", __FILE__, __LINE__);
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(it->second))
        {
            overlay->mViewport = zoomable;
            if (!DeclarativeUI::SignalConnector(*zoomable, *overlay)
                     .Connect("IsScrolling", std::string(ViewportScrolledSlot)))
                throw CException(name + ": can't connect to signal IsScrolling of zoomable " + zoomable->getName().toStdString(),
                                 __FILE__, __LINE__);
        }
    }
    return overlay;
}

void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    if (mShared != nullptr)
        if (const auto it = mShared->mComponents.find("SidePanel Tabs Container"); it != mShared->mComponents.end())
        {
            mSidePanel = it->second;
            mSidePanel->AddListener(this);
        }
    // The test for a null mKeyboard matters when this runs again: by then the keyboard may carry
    // the dim colour, which would be recorded as its own.
    if (mShared != nullptr && mKeyboard == nullptr)
        if (const auto it = mShared->mComponents.find("Keyboard"); it != mShared->mComponents.end())
        {
            mKeyboard = it->second;
            mKeyboard->AddListener(this);
            if (mKeyboard->GetBackground().HasOwnColour())
                mKeyboardColour = mKeyboard->GetBackground().GetColour();
            // Comes after the colour was read, because dimming overwrites it.
            DimKeyboard(isVisible());
        }
    try
    {
        mFont = LookAndFeel::NFont::GetInstance().GetFont("Inter-Regular.ttf");
    }
    catch (const std::exception& e)
    {
        // Badges and tooltips are still readable in the toolkit's default font.
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, getName().toStdString() + ": " + e.what());
    }
    // The strongest channel decides, not the average. The default yellow has 255, so 1.0, and gets
    // black labels; a strongest channel of 128 gives about 0.5 and white ones. The switch lies
    // between 229 and 230.
    const float brightness =
        static_cast<float>(std::max({mFocusColour.getRed(), mFocusColour.getGreen(), mFocusColour.getBlue()})) / 255.0f;
    mLabelColour = brightness > 0.9f ? juce::Colours::black : juce::Colours::white;
}

void TutoFocusComponent::SetZones(std::vector<Zone> zones)
{
    // Zones keep the scaledBounds they arrive with until RescaleZones meets a new scale.
    mZones = std::move(zones);
}

void TutoFocusComponent::SetTooltips(TooltipMap tooltips)
{
    // Unlike zones, tooltips are scaled here at once, from their design bounds.
    mZoneTooltips = std::move(tooltips);
    const float s = GetScale();
    for (auto& [id, list] : mZoneTooltips)
        for (auto& t : list)
            t.scaledBounds = ScaleDesignBounds(t.designBounds, s);
}

void TutoFocusComponent::SetHighlightedComponents(const std::set<SmartComponent*>& components)
{
    // Top-level components share this one listener, so leaving them here would also end the watch
    // that the popup rule needs.
    for (SmartComponent* c : mHighlightedComponents)
        if (mTopLevelComponents.count(c) == 0)
            c->RemoveListener(this);
    mHighlightedComponents.clear();
    for (SmartComponent* c : components)
    {
        if (mTopLevelComponents.count(c) == 0)
            mHighlightedComponents.insert(c);
        c->AddListener(this);
    }
}

void TutoFocusComponent::AddTopLevelComponent(SmartComponent* component)
{
    // The insert result keeps a component added twice from being registered twice by this method.
    if (component != nullptr && mTopLevelComponents.insert(component).second)
        component->AddListener(this);
}

// A match is listed before its own descendants, and the search goes on below it. A child that is
// not a SmartComponent ends its branch.
void TutoFocusComponent::CollectTopLevelComponents(const SmartComponent& root, std::vector<SmartComponent*>& out)
{
    for (int i = 0; i < root.getNumChildComponents(); ++i)
        if (auto* child = dynamic_cast<SmartComponent*>(root.getChildComponent(i)))
        {
            if (dynamic_cast<NTopLevelComponent*>(child) != nullptr)
                out.push_back(child);
            CollectTopLevelComponents(*child, out);
        }
}

// Recomputes from the design bounds, so rounding does not build up over several scale changes.
// With an unchanged scale it must leave scaledBounds alone, because UpdateFocusArea keeps scroll
// shifts in them.
void TutoFocusComponent::RescaleZones()
{
    const float s = GetScale();
    if (s == mLastScale)
        return;
    for (auto& z : mZones)
        z.scaledBounds = ScaleDesignBounds(z.designBounds, s);
    for (auto& [id, list] : mZoneTooltips)
        for (auto& t : list)
            t.scaledBounds = ScaleDesignBounds(t.designBounds, s);
    mLastScale = s;
}

void TutoFocusComponent::MarkDirty()
{
    // Rescaling goes first, since the area is computed from scaledBounds and mLastScale.
    RescaleZones();
    UpdateFocusArea();
}

void TutoFocusComponent::AddOpen(const juce::Rectangle<int>& r)
{
    // An empty rectangle yields nothing, so a zone clipped to zero height opens no hole.
    if (const auto placed = FocusGeometry::ApplyMargin(r, getWidth(), getHeight()))
        mOpenArea.add(*placed);
}

int TutoFocusComponent::ViewportScroll() const
{
    if (mViewport == nullptr || mViewport->GetAttached() == nullptr)
        return 0;
    return mViewport->GetViewport().getViewPositionY();
}

int TutoFocusComponent::TooltipTop(const Tooltip& tooltip, const Zone& zone) const
{
    // A tooltip without coordinates goes half a badge above its zone, or below it when that would
    // leave the overlay. With a badge of 40 and a tooltip 60 high, a zone at y 100 puts it at 100
    // - 80 = 20. A zone at y 50 and 50 high would give -30, so it goes to 50 + 20 + 50 = 120.
    const int half = static_cast<int>(mBadgeSize * 0.5f);
    if (tooltip.emptyCoords)
    {
        const int above = zone.overlayBounds.getY() - (tooltip.scaledBounds.getHeight() + half);
        return above < 0 ? zone.overlayBounds.getY() + half + zone.overlayBounds.getHeight() : above;
    }
    // A tooltip designed level with or above the zone's top keeps its distance to that top; one
    // designed lower keeps its distance to the bottom, even when the zone is clipped. At scale 1,
    // take a zone at y 100, 50 high, and a tooltip at y 170: d is -70 and the result 100 + 50 + 70
    // - 50 = 170. Clipped to 30 high, the zone gives 150, still 20 below its bottom.
    const int d = juce::roundToInt(mLastScale * static_cast<float>(zone.designBounds.getY() - tooltip.designBounds.getY()));
    return d >= 0 ? zone.overlayBounds.getY() - d
                  : zone.overlayBounds.getY() + zone.overlayBounds.getHeight() - d - zone.scaledBounds.getHeight();
}

void TutoFocusComponent::PlaceTooltips(const Zone& zone)
{
    const auto it = mZoneTooltips.find(zone.id);
    if (zone.id.empty() || it == mZoneTooltips.end())
        return;
    for (auto& t : it->second)
    {
        // The parent's name marks the tooltip as placed here, which exempts it from the scroll
        // shift in UpdateFocusArea.
        t.parentName = zone.parentName;
        if (t.emptyCoords)
            t.scaledBounds.setX(zone.overlayBounds.getX()), t.scaledBounds.setWidth(zone.overlayBounds.getWidth());
        t.scaledBounds.setY(TooltipTop(t, zone));
    }
}

// A zone placed against a parent: against the visible area of a zoomable parent (clipped to it), or
// at the parent's top plus its offset.
void TutoFocusComponent::PlaceZone(Zone& zone, bool applyScroll)
{
    // Without a parent the bounds stay as the caller set them.
    if (zone.parentName.empty() || zone.parent == nullptr || getParentComponent() == nullptr)
        return;
    auto& r = zone.overlayBounds;
    int limit = 0;
    if (auto* v = dynamic_cast<ZoomableComponent*>(zone.parent); v != nullptr && v->GetAttached() != nullptr)
    {
        // The content's y falls as it scrolls down, so adding it moves the zone along. The sum t +
        // e is then the zone's top measured from the top of the content's own parent, and a
        // negative value means that it starts out of sight.
        SmartComponent* attached = v->GetAttached();
        const int e = attached->getY();
        if (applyScroll)
            r.setY(r.getY() + e);
        const int t = attached->getLocalPoint(this, r.getPosition()).y;
        const juce::Point<int> top = getLocalPoint(v, juce::Point<int>());
        // Starting above the visible area, the zone keeps only what shows below its top.
        if (t + e < 0)
        {
            // The height must be set before the top, because getBottom depends on both. For a zone
            // at y 30, 60 high, under a visible top at 50, the bottom is 90 and 40 remain. Moving
            // the top first would give a bottom of 110 and cut nothing.
            r.setHeight(std::max(0, r.getBottom() - top.y));
            r.setY(top.y);
        }
        limit = top.y + v->getHeight();
    }
    else
    {
        // The zone's own y is replaced here: an offsetY of 30 at scale 1.5 puts it 45 pixels below
        // the parent's top.
        const juce::Point<int> top = getLocalPoint(zone.parent, juce::Point<int>());
        r.setY(top.y + juce::roundToInt(mLastScale * static_cast<float>(zone.offsetY)));
        limit = top.y + zone.parent->getHeight();
    }
    // A zone wholly below the limit ends with height 0 rather than a negative one.
    if (r.getBottom() > limit)
        r.setHeight(std::max(0, limit - r.getY()));
    PlaceTooltips(zone);
}

void TutoFocusComponent::UpdateFocusArea()
{
    // While hidden, the overlay keeps the areas of its last run.
    if (!isVisible())
        return;
    const float s = GetScale();
    mBadgeSize = s * 40.0f;
    mTooltipFontHeight = s * 34.0f;
    mOpenArea.clear();
    // A named component is placed as a zone of the scroll area it lies in: what is scrolled out of
    // sight stays dimmed.
    for (SmartComponent* c : mHighlightedComponents)
    {
        if (!c->IsWantedVisible())
            continue;
        Zone zone;
        // This temporary zone has no id, so PlaceZone places no tooltips for it. Outside the
        // viewport it has no parent either and stays where it is.
        zone.designBounds = zone.scaledBounds = zone.overlayBounds = getLocalArea(c, c->getLocalBounds());
        if (mViewport != nullptr && mViewport->isParentOf(c))
        {
            zone.parent = mViewport;
            zone.parentName = mViewport->getName().toStdString();
        }
        // No scroll is applied, because getLocalArea already gives the component's current,
        // scrolled position.
        PlaceZone(zone, false);
        AddOpen(zone.overlayBounds);
    }
    mPopupMode = false;
    juce::RectangleList<int> popups;
    for (SmartComponent* c : mTopLevelComponents)
        if (c->IsWantedVisible())
        {
            popups.add(getLocalArea(c, c->getLocalBounds()));
            // A shown popup forces tooltips on and limits badges and hovering to the zone hovered
            // last.
            mShowTooltips = mPopupMode = true;
        }
    for (const auto& r : popups)
        AddOpen(r);
    const int g = ViewportScroll();
    for (auto& z : mZones)
    {
        // Starting again from scaledBounds keeps the content's offset from being added once more
        // on each run.
        z.overlayBounds = z.scaledBounds;
        PlaceZone(z, true);
    }
    // Zones without a parent move by the scroll since the last run: from 100 to 130 they go up by
    // 30. A second run at 130 adds 0.
    for (auto& z : mZones)
        if (z.parentName.empty())
            z.scaledBounds.setY(z.scaledBounds.getY() + mLastScrollOffset - g);
    for (auto& [id, list] : mZoneTooltips)
        for (auto& t : list)
            if (t.parentName.empty())
                t.scaledBounds.setY(t.scaledBounds.getY() + mLastScrollOffset - g);
    for (const auto& z : mZones)
        AddOpen(z.parentName.empty() ? z.scaledBounds : z.overlayBounds);
    mOpenArea.consolidate();
    std::vector<juce::Rectangle<int>> rectangles(mOpenArea.begin(), mOpenArea.end());
    // The outline is built before the side panel joins the open area, so the panel is left
    // undimmed and clickable but gets no outline.
    mOutline = FocusGeometry::BuildOutlinePath(rectangles, kCornerRadius);
    if (mSidePanel != nullptr && mSidePanel->isShowing())
        mOpenArea.add(getLocalArea(mSidePanel, mSidePanel->getLocalBounds()));
    mDarkArea.clear();
    if (!getLocalBounds().isEmpty())
        mDarkArea.add(getLocalBounds());
    for (const auto& r : mOpenArea)
        mDarkArea.subtract(r);
    // Tooltips are cut from the dimming but not added to the open area, so a tooltip lying outside
    // that area still stops clicks.
    if (const auto it = mZoneTooltips.find(mHoveredZoneId); mShowTooltips && it != mZoneTooltips.end())
        for (const auto& t : it->second)
            mDarkArea.subtract(t.scaledBounds);
    // Stored only after both shifts above have used the old value.
    mLastScrollOffset = g;
    repaint();
}

// Finds the hovered zone among those with tooltips and recomputes the area when the hover state
// changes. Where zones overlap, the last match wins.
void TutoFocusComponent::TrackTooltips(int x, int y)
{
    std::string key = mHoveredZoneId;
    bool found = false;
    for (const auto& z : mZones)
    {
        const auto it = mZoneTooltips.find(z.id);
        if (it == mZoneTooltips.end() || !z.overlayBounds.contains(x, y) || (mPopupMode && z.id != mHoveredZoneId))
            continue;
        key = z.id;
        found = true;
        for (auto& t : it->second)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addJustifiedText(mFont.withHeight(mTooltipFontHeight), t.text, 0.0f, 0.0f,
                                    static_cast<float>(t.emptyCoords ? z.overlayBounds.getWidth() : t.scaledBounds.getWidth()),
                                    juce::Justification::centred);
            // The height comes from the wrapped text and has to be known before TooltipTop, which
            // uses it to place a tooltip above its zone.
            t.scaledBounds.setHeight(static_cast<int>(std::ceil(glyphs.getBoundingBox(0, -1, true).getHeight())));
            if (t.emptyCoords)
            {
                t.scaledBounds.setX(z.overlayBounds.getX());
                t.scaledBounds.setWidth(z.overlayBounds.getWidth());
                t.scaledBounds.setY(TooltipTop(t, z));
            }
        }
    }
    // Nothing new to show: the same zone is still hovered, or still none. This matters because hit
    // tests come often and the update below repaints.
    if ((found && mShowTooltips && key == mHoveredZoneId) || (!found && !mShowTooltips))
        return;
    // On leaving a zone its id is kept, so a popup that is showing can turn the same tooltips on
    // again in UpdateFocusArea.
    mShowTooltips = found;
    mHoveredZoneId = key;
    UpdateFocusArea();
}

bool TutoFocusComponent::hitTest(int x, int y)
{
    // Tracking runs before the open area is tested, since it may recompute that area and must also
    // see points inside it.
    DeclarativeUI::GuiBorder::Run("TutoFocusComponent::hitTest", [&] { TrackTooltips(x, y); });
    if (mOpenArea.containsPoint(x, y))
        return false;
    // The scroll bar stays usable although it may lie in the dimmed part.
    if (mViewport != nullptr && mViewport->GetViewport().isVerticalScrollBarShown())
    {
        auto& bar = mViewport->GetViewport().getVerticalScrollBar();
        if (getLocalArea(&bar, bar.getLocalBounds()).contains(x, y))
            return false;
    }
    return true;
}

void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn over the dimmed part scrolls the content below, with the event translated to
    // that content's coordinates.
    if (mViewport != nullptr && mViewport->GetAttached() != nullptr)
        mViewport->GetAttached()->mouseWheelMove(e.getEventRelativeTo(mViewport->GetAttached()), wheel);
    else
        SmartComponent::mouseWheelMove(e, wheel);
}

void TutoFocusComponent::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    mLastScrollOffset = 0;
    DimKeyboard(isVisible());
}

void TutoFocusComponent::DimKeyboard(bool dim)
{
    if (mKeyboard == nullptr)
        return;
    // A keyboard with a colour of its own gets it back. One without has the dim colour cleared, so
    // that it takes its parent's again.
    Graphics::FilledDrawable& fill = mKeyboard->GetBackground();
    if (dim)
        fill.WriteColour(mDimColour);
    else if (mKeyboardColour)
        fill.WriteColour(*mKeyboardColour);
    else if (fill.HasOwnColour())
        fill.ClearColour();
}

void TutoFocusComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mLastScrollOffset = 0;
    MarkDirty();
}

bool TutoFocusComponent::onSmartComponentVisibilityChanging(SmartComponent*, bool)
{
    // The visibility is about to change: the area follows once the toolkit has applied it.
    juce::Component::SafePointer<TutoFocusComponent> self(this);
    // The safe pointer covers an overlay deleted before the message is delivered.
    juce::MessageManager::callAsync([self] {
        if (self != nullptr)
            DeclarativeUI::GuiBorder::Run("TutoFocusComponent::visibility", [&] { self->MarkDirty(); });
    });
    return true;
}

void TutoFocusComponent::onSmartComponentMoved(SmartComponent*)
{
    MarkDirty();
}

void TutoFocusComponent::onSmartComponentResized(SmartComponent* c)
{
    // Other components' size changes leave the area as it is.
    if (c != mSidePanel)
        return;
    mLastScrollOffset = 0;
    MarkDirty();
}

void TutoFocusComponent::onSmartComponentDeleted(SmartComponent* c)
{
    // The pointers must go now: the area loops and the destructor would otherwise use a deleted
    // component.
    mHighlightedComponents.erase(c);
    mTopLevelComponents.erase(c);
    if (c == mSidePanel)
        mSidePanel = nullptr;
    if (c == mKeyboard)
        mKeyboard = nullptr;
}

void TutoFocusComponent::paint(juce::Graphics& g)
{
    // Later drawing covers earlier: dimming, outline, badges, then tooltips.
    g.setColour(mDimColour);
    for (const auto& r : mDarkArea)
        g.fillRect(r);
    g.setColour(mFocusColour);
    g.strokePath(mOutline, juce::PathStrokeType(kOutlineWidth));
    const int badge = static_cast<int>(mBadgeSize);
    for (const auto& z : mZones)
    {
        if (z.id.empty() || (mPopupMode && z.id != mHoveredZoneId))
            continue;
        // The same choice of bounds as in UpdateFocusArea, so the badge sits on the hole that was
        // opened.
        const auto& r = z.parentName.empty() ? z.scaledBounds : z.overlayBounds;
        // A zone no taller than its badge gets none: at scale 1 a height of 40 is skipped and 41
        // is drawn.
        if (r.getHeight() <= badge)
            continue;
        const juce::Rectangle<int> box(r.getX() - 3, r.getY() - 3, badge, badge);
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(box.toFloat(), 4.0f);
        g.setColour(mLabelColour);
        g.setFont(mFont.withHeight(mBadgeSize));
        g.drawFittedText(z.id, box, juce::Justification::centred, 1);
    }
    // The same condition as for the cut in the dark area, so a tooltip is drawn where the dimming
    // was removed.
    if (const auto it = mZoneTooltips.find(mHoveredZoneId); mShowTooltips && it != mZoneTooltips.end())
        for (const auto& t : it->second)
        {
            g.setColour(mFocusColour);
            g.fillRoundedRectangle(t.scaledBounds.toFloat(), 4.0f);
            g.setColour(mLabelColour);
            g.setFont(mFont.withHeight(mTooltipFontHeight));
            g.drawFittedText(t.text, t.scaledBounds, juce::Justification::centred, 5);
        }
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
