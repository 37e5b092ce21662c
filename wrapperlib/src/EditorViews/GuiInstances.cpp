#include "EditorViews/GuiInstances.h"

#include "EditorViews/HostEditorView.h"
#include "LookAndFeel/NorvaneImageManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

std::vector<const HostEditorView*>& RegisteredGuiViews()
{
    static std::vector<const HostEditorView*> views;
    return views;
}

} // namespace

void GuiInstances::Register(const HostEditorView& view)
{
    std::vector<const HostEditorView*>& views = RegisteredGuiViews();
    CLog& log = CSingleton<CLog>::GetInstance();
    if (!views.empty())
        log.Log("gui", CLog::Error, "JUCE already initialized, ", views.size(), " running.");
    else
        log.Log("gui", CLog::Notice, "JUCE INITIALIZE GUI");
    if (std::find(views.begin(), views.end(), &view) == views.end())
        views.push_back(&view);
}

void GuiInstances::Release(const HostEditorView& view)
{
    std::vector<const HostEditorView*>& views = RegisteredGuiViews();
    std::erase(views, &view);
    CLog& log = CSingleton<CLog>::GetInstance();
    if (!views.empty())
    {
        log.Log("gui", CLog::Error, "JUCE shutdowned asked, still ", views.size(), " running.");
        return;
    }
    log.Log("gui", CLog::Notice, "JUCE SHUTDOWN GUI ", views.size(), " instance");
    // No instrument shows a picture any more: the registry's images and drawables go now, while the
    // toolkit still runs, not after it at the process's end; the next editor builds it afresh. The
    // look and feel needs nothing here: it goes with the last view that holds it.
    CSingleton<JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::DestroyInstance();
}

bool GuiInstances::IsRegistered(const HostEditorView& view)
{
    const std::vector<const HostEditorView*>& views = RegisteredGuiViews();
    return std::find(views.begin(), views.end(), &view) != views.end();
}

std::size_t GuiInstances::Count()
{
    return RegisteredGuiViews().size();
}

std::size_t GuiInstances::OpenEditorCount()
{
    const std::vector<const HostEditorView*>& views = RegisteredGuiViews();
    return static_cast<std::size_t>(
        std::count_if(views.begin(), views.end(), [](const HostEditorView* view) { return view->IsOpen(); }));
}

} // namespace Norvane::WrapperLib
