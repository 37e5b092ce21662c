// A host-side test's view of the open editor's labels and panels: the editor's components live in
// the module's own copy of the toolkit, out of a host's reach. Answers only in a process started
// with TARSEL_TEST=1.

#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "VST3/module/EditorLayoutReport.h"
#include "VST3/module/TestEntryAnswer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

// The root of the first editor of this module a host shows; null when none is open.
juce::Component* ShownEditorRoot()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* view = dynamic_cast<Norvane::WrapperLib::JucedBaseView*>(desktop.getComponent(i));
            view != nullptr && view->isShowing() && view->GetJucedRoot() != nullptr)
            return view->GetJucedRoot();
    return nullptr;
}

} // namespace

// The layout of the page the open editor shows (EditorLayoutReport.h); empty with no editor open.
// Writes at most capacity bytes with the closing zero; returns the length the whole text needs, or
// -1 outside a test.
//
// Thread: the plug-in's message thread (the components are read where they are laid out).
extern "C" __attribute__((visibility("default"))) int TarselTestEditorLayout(char* text, int capacity)
{
    if (!Norvane::WrapperLib::IsTestProcess())
        return -1;
    juce::Component* root = ShownEditorRoot();
    return Norvane::WrapperLib::AnswerTestEntry(
        root != nullptr ? Norvane::WrapperLib::EditorLayoutReport::Text(*root) : std::string(), text, capacity);
}
