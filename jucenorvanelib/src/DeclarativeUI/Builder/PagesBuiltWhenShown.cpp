#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"

#include "CLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Without a message manager there is no message thread to race.
bool OffTheMessageThread()
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && !manager->isThisTheMessageThread();
}

} // namespace

bool PagesBuiltWhenShown::BuildIfPending(const juce::Component& page)
{
    auto& pending = Pending();
    const auto found = pending.find(&page);
    if (found == pending.end())
        return false;
    if (OffTheMessageThread())
    {
        NORVANE_LOG("gui", CLog::Error,
                    "Page " + page.getName().toStdString() + " not made: asked for off the message thread");
        return false;
    }
    // Out of the list before it is built: the build may show the page again.
    Entry entry = std::move(found->second);
    pending.erase(found);
    std::erase_if(Names(), [&page](const auto& name) { return name.second == &page; });
    entry.mBuild();
    for (const auto& after : entry.mAfter)
        after();
    return true;
}

std::vector<const juce::Component*> PagesBuiltWhenShown::WaitingPagesOf(const void* owner)
{
    std::vector<const juce::Component*> pages;
    for (const auto& [page, entry] : Pending())
        if (entry.mOwner == owner)
            pages.push_back(page);
    return pages;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
