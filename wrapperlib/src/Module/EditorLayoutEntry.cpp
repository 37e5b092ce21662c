// A host-side test's view of the open editors' labels and panels and of the menus that show, and a
// benchmark's count of the pages whose widgets were made: the editors' components live in the
// module's own copy of the toolkit, out of a host's reach. Answers only in a process started with
// TARSEL_TEST=1.

#include "DeclarativeUI/SmartComponent.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedViewComp.h"
#include "Module/EditorLayoutReport.h"
#include "Module/TestEntryAnswer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace {

// The roots of the editors of this module a host shows (one per instance whose editor is open),
// in the order the desktop holds them.
std::vector<juce::Component*> ShownEditorRoots()
{
    std::vector<juce::Component*> roots;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* view = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(desktop.getComponent(i));
            view != nullptr && view->isShowing() && view->GetJucedRoot() != nullptr)
            roots.push_back(view->GetJucedRoot());
    return roots;
}

// The description's pages ("Page_" components) under the root: how many there are, how many hold
// their widgets (a page that holds none has not been made yet) and the innermost one that shows.
struct PageCount
{
    int mPages = 0;
    int mBuilt = 0;
    std::string mShown;
};

void CountPages(const juce::Component& component, bool shows, PageCount& count)
{
    shows = shows && component.isVisible();
    if (const auto* smart = dynamic_cast<const Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent*>(&component);
        smart != nullptr && smart->GetTitle().rfind("Page_", 0) == 0)
    {
        ++count.mPages;
        if (component.getNumChildComponents() > 0)
            ++count.mBuilt;
        if (shows)
            count.mShown = smart->GetTitle();
    }
    for (const juce::Component* child : component.getChildren())
        CountPages(*child, shows, count);
}

} // namespace

// The layout of the page each open editor shows, each after an "editor <n>" line, then the popup
// menus that show (EditorLayoutReport.h); empty with no editor open and no menu.
// Writes at most capacity bytes with the closing zero; returns the length the whole text needs, or
// -1 outside a test.
//
// Thread: the plug-in's message thread (the components are read where they are laid out).
extern "C" __attribute__((visibility("default"))) int TarselTestEditorLayout(char* text, int capacity)
{
    if (!Norvane::WrapperLib::IsTestProcess())
        return -1;
    namespace Report = Norvane::WrapperLib::EditorLayoutReport;
    std::string all;
    int shown = 0;
    for (juce::Component* root : ShownEditorRoots())
        all += "editor\t" + std::to_string(shown++) + '\n' + Report::Text(*root);
    return Norvane::WrapperLib::AnswerTestEntry(all + Report::MenusText(), text, capacity);
}

// One line per open editor, in the order of TarselTestEditorLayout: "pages <n> built <m> shown
// <title>", the pages of its description, how many of them hold their widgets and the page that
// shows (cheap enough to ask at every turn of a host's loop, unlike the whole layout); empty with no
// editor open.
// Writes at most capacity bytes with the closing zero; returns the length the whole text needs, or
// -1 outside a test.
//
// Thread: the plug-in's message thread (where the pages are made).
extern "C" __attribute__((visibility("default"))) int TarselTestEditorPages(char* text, int capacity)
{
    if (!Norvane::WrapperLib::IsTestProcess())
        return -1;
    std::string all;
    for (juce::Component* root : ShownEditorRoots())
    {
        PageCount count;
        CountPages(*root, true, count);
        all += "pages\t" + std::to_string(count.mPages) + "\tbuilt\t" + std::to_string(count.mBuilt) + "\tshown\t"
               + count.mShown + '\n';
    }
    return Norvane::WrapperLib::AnswerTestEntry(all, text, capacity);
}
