/*
 * Takes presets dragged over the zone, shows that with a colour laid over its children and
 * announces a drop through signals. JUCE calls the enter, exit and drop handlers; each checks the
 * enabled flag and the drag's source again before it changes or emits anything. Drags and the
 * flash share one overlay colour and one timer, so a handler stops the timer before it sets the
 * colour. The flash runs as a chain of single timer shots, from StartFlash through FlashStep,
 * until its countdown drops below zero.
 */
#include "PresetBrowser/Views/DropPresetComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "LookAndFeel/NColour.h"
#include "PresetBrowser/Views/IPresetDragSource.h"

#include <CLog.h>
#include <XMLUtils.h>

#include <cmath>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// The style is optional: a null one leaves the node's own attribute to decide.
bool DropZoneAttributeIsPresent(const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style, const char* name)
{
    return node.first_attribute(name) != nullptr || (style != nullptr && style->first_attribute(name) != nullptr);
}

} // namespace

DropPresetComponent::DropPresetComponent(const std::string& name, const Options& options)
    : SmartComponent(name), mOptions(options)
{
}

DropPresetComponent::~DropPresetComponent()
{
    // The Timer base outlives this class's members during destruction, so the timer is stopped
    // while they still exist.
    stopTimer();
}

std::unique_ptr<DropPresetComponent> DropPresetComponent::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    Options options;
    // A slot that is not a number refuses the element (std::stoi's exception).
    options.mSlot = static_cast<std::uint32_t>(std::stoi(XMLUtils::GetStringAttribute(shared, "slot", &node, nullptr, "0")));
    options.mDragOnly = DropZoneAttributeIsPresent(node, style, "drag_only");
    const std::string colour = XMLUtils::GetStringAttribute(shared, "fg_drag_color", &node, style, "");
    // Without a colour the default stays, which has alpha 0: drags still emit their signals but
    // nothing is painted.
    if (!colour.empty())
        options.mDragColour = LookAndFeel::NColour::ParseColour(shared, colour);
    return std::make_unique<DropPresetComponent>(name, options);
}

// A signal's pointer stays null until its name is registered here. Names this class does not know
// go to the base, whose answer is returned.
bool DropPresetComponent::RegisterSignalImpl(const std::string& name)
{
    if (name == "SlotToLoad")
        mSlotToLoad = CreateSignal<void(const std::string&, int)>(name);
    else if (name == "DragEnteredOnDragOnly")
        mDragEnteredOnDragOnly = CreateSignal<void(int)>(name);
    else if (name == "DragEnter")
        mDragEnter = CreateSignal<void()>(name);
    else if (name == "DragExit")
        mDragExit = CreateSignal<void()>(name);
    else if (name == "DragIsOver")
        mDragIsOver = CreateSignal<void(int)>(name);
    else
        return SmartComponent::RegisterSignalImpl(name);
    return true;
}

bool DropPresetComponent::RegisterSlotImpl(const std::string& name)
{
    if (name == "StartDraggingPreset")
        CreateSlot<void()>(name, [this] { StartFlash(); });
    else if (name == "DisableDropPreset")
        CreateSlot<void(int)>(name, [this](int value) { SetDropDisabled(value > 0); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // Only a preset source says what is dragged: a description alone can name any file.
    const IPresetDragSource* source = IPresetDragSource::Of(details);
    return source != nullptr && (mOptions.mDragOnly || source->GetDraggedCount() == 1);
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mOptions.mDragOnly)
        return;
    // Alpha 0 means paintOverChildren draws nothing when no widget up the chain sets a foreground.
    // The overlay itself is not touched here, so mNormal shows only after a drag has left or
    // dropped.
    mNormal = juce::Colour(0x00000000u);
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (auto* widget = dynamic_cast<DeclarativeUI::SmartComponent*>(c); widget != nullptr
                                                                        && widget->GetForeground().HasOwnColour())
        {
            mNormal = widget->GetForeground().GetColour();
            return;
        }
}

void DropPresetComponent::SetOverlay(juce::Colour colour)
{
    mOverlay = colour;
    repaint();
}

void DropPresetComponent::TellDropGroups(const SourceDetails& details, bool entered)
{
    // The walk goes on to the top instead of stopping at the first group: with nested groups the
    // inner one hears the drag first, then the outer one.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DeclarativeUI::DropComponentMouseGroup*>(parent))
            entered ? group->itemDragEnter(details) : group->itemDragExit(details);
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("DropPresetComponent enter", [&] {
        if (!mEnabled || !isInterestedInDragSource(details))
            return;
        // A flash still running would paint its next faded step over the drag colour.
        stopTimer();
        Emit("DropPresetComponent DragEnter", mDragEnter);
        Emit("DropPresetComponent DragIsOver", mDragIsOver, 1);
        if (mOptions.mDragOnly)
            Emit("DropPresetComponent DragEnteredOnDragOnly", mDragEnteredOnDragOnly, 1);
        else
            SetOverlay(mOptions.mDragColour);
        TellDropGroups(details, true);
    });
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("DropPresetComponent exit", [&] {
        if (!mEnabled || !isInterestedInDragSource(details))
            return;
        stopTimer();
        Emit("DropPresetComponent DragExit", mDragExit);
        Emit("DropPresetComponent DragIsOver", mDragIsOver, 0);
        if (!mOptions.mDragOnly)
            SetOverlay(mNormal);
        TellDropGroups(details, false);
    });
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("DropPresetComponent drop", [&] {
        // Passing this check also guarantees that the source looked up below is not null and holds
        // exactly one preset.
        if (!mEnabled || mOptions.mDragOnly || !isInterestedInDragSource(details))
            return;
        stopTimer();
        // The normal look is back before the signal goes out, so it does not depend on what the
        // connected loader does.
        SetOverlay(mNormal);
        const std::string path = IPresetDragSource::Of(details)->GetFirstDraggedPresetPath();
        NORVANE_LOG("gui", CLog::Notice, "drop on slot ", mOptions.mSlot, " preset ", path);
        // An empty path is logged but loads nothing.
        if (!path.empty())
            Emit("DropPresetComponent SlotToLoad", mSlotToLoad, path, static_cast<int>(mOptions.mSlot));
    });
}

void DropPresetComponent::StartFlash()
{
    if (!mEnabled || mOptions.mDragOnly)
        return;
    // A call during a flash starts it again from full strength. The first step comes after 10 ms,
    // the later ones at FlashStep's own pace.
    mCountdown = kFlashSteps;
    startTimer(10);
}

void DropPresetComponent::SetDropDisabled(bool disabled)
{
    // A flash under way ends at its next step, because FlashStep tests this flag before it starts
    // the timer again.
    mEnabled = !disabled;
}

void DropPresetComponent::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("DropPresetComponent flash", [&] { FlashStep(); });
}

void DropPresetComponent::FlashStep()
{
    // Each step is a single shot: the timer starts again only at the end, so returning early ends
    // the flash. The countdown runs from 10 to 0, and the call that finds -1 stops.
    stopTimer();
    if (!mEnabled || mOptions.mDragOnly || mCountdown < 0 || mCountdown > kFlashSteps)
        return;
    // Ten steps down from the drag colour's own alpha to none.
    const float share = static_cast<float>(mCountdown) * static_cast<float>(mOptions.mDragColour.getAlpha()) / 2550.0f;
    // With a drag colour of alpha 255, countdown 10 gives 2550 / 2550 = 1 and alpha 255, countdown
    // 5 gives 0.5 and alpha 128, and countdown 0 gives 0. The two outer cases keep the conversion
    // within a byte.
    const auto alpha = share >= 1.0f   ? juce::uint8{255}
                       : share <= 0.0f ? juce::uint8{0}
                                       : static_cast<juce::uint8>(std::nearbyint(share * 255.0f));
    SetOverlay(mOptions.mDragColour.withAlpha(alpha));
    --mCountdown;
    startTimer(100);
}

void DropPresetComponent::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    // The alpha test also covers the last flash step, which leaves the drag colour in place at
    // alpha 0.
    if (!mEnabled || mOverlay == juce::Colour(kNoOverlay) || mOverlay.getAlpha() == 0)
        return;
    g.setColour(mOverlay);
    g.fillPath(GetOuterShape());
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
