/*
 * Lets the author draw, move, resize, number and delete a step's zones on a layer that dims the
 * rest. Zones are kept in the coordinates of the scrolled content, so hit tests and painting
 * subtract GetScrollOffset and a newly drawn zone adds it. A press either grabs a zone region,
 * which mouseDrag then changes, or records a point from which mouseUp makes a new zone. mEditMode,
 * mEditedZone, mPressPoint and mLastDrag carry the gesture between those calls. mEditedZone is an
 * index, so code that replaces or shortens mZones must adjust it.
 */
#include "Authoring/TutorialEditor/TutoZoneSelection.h"

#include "Authoring/TutorialEditor/TutoEditorFiles.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "XMLUtils.h"
#include "TutorialNames.h"

#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::TutoEditor {

namespace {

namespace Tuto = Widgets::Tutorials;

bool Within(int value, int low, int high)
{
    // Half-open: from 10 to 20, 10 is inside and 20 is not, so a range of width w covers exactly w
    // pixels.
    return value >= low && value < high;
}

juce::MouseCursor CursorFor(TutoZoneSelection::EditMode mode)
{
    using Mode = TutoZoneSelection::EditMode;
    switch (mode)
    {
        case Mode::Move: return juce::MouseCursor::DraggingHandCursor;
        case Mode::RightEdge: return juce::MouseCursor::RightEdgeResizeCursor;
        case Mode::BottomEdge: return juce::MouseCursor::BottomEdgeResizeCursor;
        case Mode::TopEdge: return juce::MouseCursor::TopEdgeResizeCursor;
        case Mode::LeftEdge: return juce::MouseCursor::LeftEdgeResizeCursor;
        case Mode::None: break;
    }
    return juce::MouseCursor::NormalCursor;
}

} // namespace

TutoZoneSelection::TutoZoneSelection(const std::string& name) : SmartComponent(name), ISmartComponentListener(name)
{
    // The zones follow the scroll area through GetScrollOffset at every paint; the slot only asks
    // for that paint.
    RegisterSlot(ViewportScrolledSlot, DeclarativeUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int) { repaint(); }));
}

TutoZoneSelection::~TutoZoneSelection() = default;

// Builds the picker and ties it to the scroll area its node names. No name, or a component that is
// not zoomable, gives a picker without scrolling; an unknown name or a failed connection throws.
std::unique_ptr<TutoZoneSelection> TutoZoneSelection::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto picker = std::make_unique<TutoZoneSelection>(name);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const std::string viewport = XMLUtils::GetStringAttribute(shared, ViewportAttr, &node, style, "");
    if (viewport.empty())
        return picker;
    const auto it = shared.mComponents.find(viewport);
    if (it == shared.mComponents.end())
        throw CException(name + ": viewport comp " + viewport + " not found.", __FILE__, __LINE__);
    auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(it->second);
    if (zoomable == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Warning,
                                            "The main viewport of this plugin is not a zoomable component.");
        return picker;
    }
    picker->mViewport = zoomable;
    if (!DeclarativeUI::SignalConnector(*zoomable, *picker).Connect("IsScrolling", std::string(ViewportScrolledSlot)))
        throw CException(name + ": can't connect to signal IsScrolling of zoomable " + zoomable->getName().toStdString(),
                         __FILE__, __LINE__);
    return picker;
}

void TutoZoneSelection::SetZones(std::vector<EditorZone> zones)
{
    mZones = std::move(zones);
    // The old index means nothing in the new list. Resetting it also stops a drag in progress, as
    // mouseDrag returns on a negative index.
    mEditedZone = -1;
    mEditMode = EditMode::None;
    repaint();
}

// Content y minus this offset is picker y: scrolled by 200, a zone at 250 is painted at 50.
// Without a viewport or attached content both are the same.
int TutoZoneSelection::GetScrollOffset() const
{
    if (mViewport == nullptr || mViewport->GetAttached() == nullptr)
        return 0;
    return mViewport->GetViewArea().getY();
}

// Edges are bands reaching a margin to both sides of the border, while Move spans the full width
// but stops a margin short of top and bottom. For a margin of 5 and a zone from x 100 to 150, Move
// covers 100 to 149 and RightEdge 145 to 154; where both match, the caller's order decides.
bool TutoZoneSelection::HitsRegion(const EditorZone& zone, juce::Point<int> p, EditMode region) const
{
    const auto& r = zone.scaledBounds;
    const int top = r.getY() - GetScrollOffset();
    const int x = r.getX(), w = r.getWidth(), h = r.getHeight();
    const int m = kEdgeMargin;
    switch (region)
    {
        case EditMode::Move: return Within(p.x, x, x + w) && Within(p.y, top + m, top + h - m);
        case EditMode::RightEdge: return Within(p.x, x + w - m, x + w + m) && Within(p.y, top, top + h);
        case EditMode::BottomEdge: return Within(p.x, x, x + w) && Within(p.y, top + h - m, top + h + m);
        case EditMode::TopEdge: return Within(p.x, x, x + w) && Within(p.y, top - m, top + m);
        case EditMode::LeftEdge: return Within(p.x, x - m, x + m) && Within(p.y, top, top + h);
        case EditMode::None: break;
    }
    return false;
}

TutoZoneSelection::Hit TutoZoneSelection::HitTest(juce::Point<int> position, const std::vector<EditMode>& order) const
{
    // Zones are the outer loop, so any region of an earlier zone beats a better placed region of a
    // later one. The order of regions only settles matches within one zone.
    for (std::size_t i = 0; i < mZones.size(); ++i)
        for (EditMode region : order)
            if (HitsRegion(mZones[i], position, region))
                return {static_cast<int>(i), region};
    return {};
}

void TutoZoneSelection::Guarded(const char* where, const std::function<void()>& work)
{
    // The error text RunGuarded returns is not shown here, unlike in the step editor.
    RunGuarded(where, work);
}

void TutoZoneSelection::mouseMove(const juce::MouseEvent& event)
{
    Guarded("mouseMove", [&] {
        const Hit hit = HitTest(event.getPosition(), {EditMode::Move, EditMode::RightEdge, EditMode::BottomEdge,
                                                      EditMode::LeftEdge, EditMode::TopEdge});
        setMouseCursor(CursorFor(hit.mode));
    });
}

void TutoZoneSelection::mouseDown(const juce::MouseEvent& event)
{
    Guarded("mouseDown", [&] {
        const juce::Point<int> position = event.getPosition();
        bool hit = false;
        // Tested before the left button, because on macOS a control-click is a left press that
        // also asks for the menu.
        if (event.mods.isPopupMenu())
        {
            const Hit inside = HitTest(position, {EditMode::Move});
            if (inside.zone >= 0)
            {
                ShowZoneMenu(inside.zone);
                hit = true;
            }
        }
        else if (event.mods.isLeftButtonDown())
        {
            const Hit found = HitTest(position, {EditMode::Move, EditMode::RightEdge, EditMode::BottomEdge,
                                                 EditMode::TopEdge, EditMode::LeftEdge});
            if (found.zone >= 0)
            {
                mEditMode = found.mode;
                mEditedZone = found.zone;
                setMouseCursor(CursorFor(found.mode));
                hit = true;
            }
        }
        if (!hit)
            mPressPoint = position;
        repaint();
    });
}

void TutoZoneSelection::mouseDrag(const juce::MouseEvent& event)
{
    Guarded("mouseDrag", [&] {
        if (!event.mods.isLeftButtonDown() || mEditedZone < 0 || mEditedZone >= static_cast<int>(mZones.size()))
            return;
        // The total movement since the press is rounded, and the step is its difference from the
        // last total. Totals of 0.4, 0.8 and 1.2 give 0, 1 and 1, so rounding errors do not add up
        // over a slow drag.
        const juce::Point<int> drag{juce::roundToInt(event.position.x - event.mouseDownPosition.x),
                                    juce::roundToInt(event.position.y - event.mouseDownPosition.y)};
        const int dx = drag.x - mLastDrag.x;
        const int dy = drag.y - mLastDrag.y;
        EditorZone& zone = mZones[static_cast<std::size_t>(mEditedZone)];
        zone.edited = true;
        auto& r = zone.scaledBounds;
        switch (mEditMode)
        {
            case EditMode::Move: r.translate(dx, dy); break;
            case EditMode::RightEdge: r.setWidth(r.getWidth() + dx); break;
            case EditMode::BottomEdge: r.setHeight(r.getHeight() + dy); break;
            case EditMode::TopEdge:
                // setY moves the rectangle without changing its height, so the height must give
                // back dy to hold the bottom edge: y 100, height 50 and dy 10 give y 110, height
                // 40, bottom still 150. LeftEdge does the same with x and width.
                r.setY(r.getY() + dy);
                r.setHeight(std::max(0, r.getHeight() - dy) < 1 ? 0 : r.getHeight() - dy);
                break;
            case EditMode::LeftEdge:
                r.setX(r.getX() + dx);
                r.setWidth(r.getWidth() - dx < 1 ? 0 : r.getWidth() - dx);
                break;
            case EditMode::None: break;
        }
        mLastDrag = drag;
        repaint();
    });
}

void TutoZoneSelection::mouseUp(const juce::MouseEvent& event)
{
    Guarded("mouseUp", [&] {
        // A release carries the buttons held before it: only the left one draws or ends an edit.
        if (!event.mods.isLeftButtonDown())
            return;
        const juce::Point<int> release = event.getPosition();
        // A release at the press point is a plain click and draws nothing. After a grab mEditMode
        // is not None, so an older press point cannot produce a zone.
        if (mEditMode == EditMode::None && mPressPoint.has_value() && release != *mPressPoint)
        {
            // Both corners move to content coordinates, and min and abs let the author draw in any
            // direction.
            const int sy = GetScrollOffset();
            const juce::Point<int> a{mPressPoint->x, mPressPoint->y + sy};
            const juce::Point<int> b{release.x, release.y + sy};
            const juce::Rectangle<int> drawn(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x),
                                             std::abs(a.y - b.y));
            const float s = GetScale();
            EditorZone zone;
            zone.edited = true;
            // The design rectangle is widened to whole units, and the pixel rectangle is derived
            // from it so that the two agree for WriteStep. At scale 1.5, x 10 to 41 becomes 6.67
            // to 27.33, stored as x 6, width 22.
            if (s > 0.0f)
                zone.designBounds = (drawn.toFloat() / s).getSmallestIntegerContainer();
            zone.scaledBounds = Tuto::ScaleDesignBounds(zone.designBounds, s);
            mZones.push_back(std::move(zone));
            mPressPoint.reset();
        }
        mEditMode = EditMode::None;
        // Without this the next drag would start from the old total: after a drag of 30, a first
        // movement of 2 would shift the zone by -28.
        mLastDrag = {};
        setMouseCursor(juce::MouseCursor::NormalCursor);
        repaint();
    });
}

void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    Guarded("mouseWheelMove", [&] {
        SmartComponent* attached = mViewport != nullptr ? mViewport->GetAttached() : nullptr;
        if (attached == nullptr)
        {
            SmartComponent::mouseWheelMove(event, wheel);
            return;
        }
        // The wheel goes to the attached content, with the event converted to its coordinates, so
        // the author can scroll while picking zones.
        attached->mouseWheelMove(event.getEventRelativeTo(attached), wheel);
    });
}

void TutoZoneSelection::ShowZoneMenu(int index)
{
    // Result codes shared with ApplyZoneMenuResult: 1 deletes, 2 clears the id, and 3 to 11 stand
    // for ids 1 to 9.
    juce::PopupMenu ids;
    ids.addItem(2, "None");
    for (int n = 1; n <= 9; ++n)
        ids.addItem(n + 2, juce::String(n));
    juce::PopupMenu menu;
    menu.addItem(1, "Delete");
    menu.addSubMenu("Zone ID", ids);
    // The list may change while the menu is open (a step change replaces it): the result is applied
    // by index, and only if that index still exists.
    juce::Component::SafePointer<TutoZoneSelection> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self, index](int result) {
        if (self != nullptr)
            self->Guarded("ZoneMenu", [&] { self->ApplyZoneMenuResult(index, result); });
    });
}

void TutoZoneSelection::ApplyZoneMenuResult(int index, int result)
{
    // Rejects an index that no longer exists, and 0, which JUCE reports when the menu is
    // dismissed.
    if (index < 0 || index >= static_cast<int>(mZones.size()) || result <= 0 || result > 11)
        return;
    const auto at = static_cast<std::size_t>(index);
    if (result == 1)
    {
        mZones.erase(mZones.begin() + index);
        // Keeps mEditedZone on the same zone after the erase: with zone 3 being edited, deleting
        // zone 1 makes it 2.
        if (mEditedZone == index)
            mEditedZone = -1;
        else if (mEditedZone > index)
            --mEditedZone;
    }
    else
        mZones[at].id = result == 2 ? std::string() : std::to_string(result - 2);
    repaint();
}

void TutoZoneSelection::PaintBackground(juce::Graphics& g)
{
    const int sy = GetScrollOffset();
    // The zones are cut out of the dimmed area instead of being painted over it, so the content
    // under them keeps its brightness.
    juce::RectangleList<int> dimmed(getLocalBounds());
    for (const EditorZone& zone : mZones)
        dimmed.subtract(zone.scaledBounds.translated(0, -sy));
    g.setColour(juce::Colour(kDimColour));
    g.fillRectList(dimmed);
    g.setColour(juce::Colour(kZoneColour));
    for (const EditorZone& zone : mZones)
        g.drawRect(zone.scaledBounds.translated(0, -sy).toFloat(), 3.0f);
    const float s = GetScale();
    // Badges come after all frames so that no frame crosses a number. Side and font grow together
    // with the scale: 60 pixels at 1.5.
    const int side = static_cast<int>(40.0f * s);
    for (const EditorZone& zone : mZones)
    {
        if (zone.id.empty())
            continue;
        const juce::Rectangle<int> badge(zone.scaledBounds.getX(), zone.scaledBounds.getY() - sy, side, side);
        g.setColour(juce::Colour(kZoneColour));
        g.fillRect(badge);
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font(40.0f * s));
        g.drawText(zone.id, badge, juce::Justification::centred, false);
    }
}

} // namespace Norvane::JuceNorvaneLib::TutoEditor
