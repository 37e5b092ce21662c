/*
 * Paints a fill over the whole component while leaving holes for selected other components. Two
 * sources supply the holes: containers that register through AddContainer, and named components
 * resolved in InitAfterAllGUILoaded. PaintBackground asks VeiledArea for the remaining rectangles,
 * and that calls ExcludeHighlightedAreas to cut the holes. The area is computed anew at each
 * paint, so moved or hidden components need no bookkeeping here, but a repaint has to happen
 * before a change is seen.
 */
#include "Widgets/ListsMeters/HighlightOverlay.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Widgets/ListsMeters/HighlightContainer.h"

#include <CException.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Room for the containers of a whole editor, so that registering them does not reallocate.
constexpr std::size_t kReservedContainers = 300;

// Visible with every parent below the overlay's own parent: what isShowing says once the editor is
// on screen, also for an editor drawn into an image.
bool IsShownInTree(const juce::Component& component, const juce::Component* top)
{
    // The walk stops before top, so the visibility of top itself is not examined. With a null top
    // it runs up to the root.
    for (const juce::Component* c = &component; c != nullptr && c != top; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

} // namespace

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> ledNames)
    : OpenGLRenderedSmartComponent(name), mLedNames(std::move(ledNames))
{
    mContainers.reserve(kReservedContainers);
}

HighlightOverlay::~HighlightOverlay() = default;

std::unique_ptr<HighlightOverlay> HighlightOverlay::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    // The name is fixed because it is checked against kName; any other name in the XML fails here,
    // before anything is built.
    if (name != kName)
        throw CException(std::string("highlight_overlay: must be named ") + kName, "widgets/HighlightOverlay",
                         __LINE__);
    // Blanks belong to the names: only empty pieces are dropped.
    return std::make_unique<HighlightOverlay>(
        name, DeclarativeUI::ReadStringListAttribute(shared, "leds", &node, nullptr, ","));
}

void HighlightOverlay::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(context);
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    // Cleared first, so that a repeated call does not list a component twice.
    mLeds.clear();
    for (const std::string& led : mLedNames)
        mLeds.emplace_back(DeclarativeUI::GetRequiredComponent(shared, led, "highlight_overlay", ""));
}

void HighlightOverlay::AddContainer(HighlightContainer* container)
{
    // Null and already registered containers are ignored, so one RemoveContainer call matches any
    // number of AddContainer calls.
    if (container != nullptr && std::find(mContainers.begin(), mContainers.end(), container) == mContainers.end())
        mContainers.push_back(container);
}

void HighlightOverlay::RemoveContainer(HighlightContainer* container)
{
    // The list holds raw pointers that are dereferenced while painting, so a container has to be
    // removed before it dies. Removing an unknown one does nothing.
    mContainers.erase(std::remove(mContainers.begin(), mContainers.end(), container), mContainers.end());
}

void HighlightOverlay::ExcludeHighlightedAreas(juce::RectangleList<int>& list) const
{
    // A container without a set region, or one hidden by itself or by a parent, stays under the
    // veil. getLocalArea converts its bounds into this component's coordinates, whatever the
    // nesting.
    for (HighlightContainer* container : mContainers)
        if (container->GetRegion().IsSet() && IsShownInTree(*container, getParentComponent()))
            list.subtract(getLocalArea(container, container->getLocalBounds()));
    // These are safe pointers, so a component deleted since the lookup reads null and is skipped.
    for (const auto& led : mLeds)
        if (led != nullptr && IsShownInTree(*led, getParentComponent()))
            list.subtract(getLocalArea(led.getComponent(), led->getLocalBounds()));
}

// Starts from the full bounds and subtracts. Example: an overlay of 800 x 600 with one 100 x 50
// container fully inside keeps 480000 - 5000 = 475000 pixels, split over several rectangles.
juce::RectangleList<int> HighlightOverlay::VeiledArea() const
{
    juce::RectangleList<int> list;
    if (getWidth() > 0 && getHeight() > 0)
        list.add(getLocalBounds());
    ExcludeHighlightedAreas(list);
    return list;
}

void HighlightOverlay::PaintBackground(juce::Graphics& g)
{
    const juce::Colour fill = GetBackground().GetColour();
    if (fill.isTransparent())
        return;
    g.setColour(fill);
    // The rectangles of the list do not overlap, so a translucent fill is blended once per pixel.
    for (const juce::Rectangle<int>& r : VeiledArea())
        g.fillRect(r);
}

void HighlightOverlay::OpenComponent()
{
    // Lifts the overlay above its ordinary siblings before it is shown; CloseComponent gives that
    // place up again.
    setAlwaysOnTop(true);
    setVisible(true);
}

void HighlightOverlay::CloseComponent()
{
    setAlwaysOnTop(false);
    setVisible(false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
