/*
 * Leads a drop target from a drag's details to the source component, then to its presets. A
 * prepared list, while set, replaces both the source's own count and its presets; taking it clears
 * it, so a second take reads the source's current presets.
 */
#include "PresetBrowser/Views/IPresetDragSource.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

IPresetDragSource::~IPresetDragSource() = default;

std::vector<DraggedPreset> IPresetDragSource::TakeDraggedPresets()
{
    if (!mIsPrepared)
        return GetDraggedPresets();
    mIsPrepared = false;
    return std::exchange(mPrepared, {});
}

int IPresetDragSource::GetDraggedCount() const
{
    // The flag, not the list's size, decides: a prepared empty list gives 0, so OffersPresets
    // refuses the drag even if rows are being dragged.
    return mIsPrepared ? static_cast<int>(mPrepared.size()) : GetDragRowCount();
}

void IPresetDragSource::SetPreparedPresets(std::vector<DraggedPreset> presets)
{
    mPrepared = std::move(presets);
    mIsPrepared = true;
}

void IPresetDragSource::ForgetPreparedPresets()
{
    mPrepared.clear();
    mIsPrepared = false;
}

void IPresetDragSource::SetEndOfDragAction(std::function<void()> action)
{
    *mEndOfDragAction = std::move(action);
}

void IPresetDragSource::DragEnded()
{
    if (!*mEndOfDragAction)
        return;
    // The task holds the action weakly, so destroying the source first makes lock() return null.
    // If two ends are posted before either runs, the second finds the action emptied and returns.
    juce::MessageManager::callAsync([weak = std::weak_ptr<std::function<void()>>(mEndOfDragAction)] {
        const std::shared_ptr<std::function<void()>> action = weak.lock();
        if (action == nullptr || !*action)
            return;
        // Cleared before it runs: an action that starts another drag may set a new one.
        const std::function<void()> run = std::exchange(*action, {});
        run();
    });
}

IPresetDragSource* IPresetDragSource::Of(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
}

bool IPresetDragSource::OffersPresets(const juce::DragAndDropTarget::SourceDetails& details)
{
    const IPresetDragSource* source = Of(details);
    return source != nullptr && source->GetDraggedCount() > 0;
}

bool IPresetDragSource::OffersLibraryPresets(const juce::DragAndDropTarget::SourceDetails& details)
{
    // Of() cannot be null here, since OffersPresets has already required a source.
    return OffersPresets(details) && !Of(details)->HandsOverCopies();
}

std::vector<std::string> IPresetDragSource::TakeDraggedPathsOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    std::vector<std::string> paths;
    if (IPresetDragSource* source = Of(details))
        for (DraggedPreset& preset : source->TakeDraggedPresets())
            paths.push_back(std::move(preset.mPath));
    return paths;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
