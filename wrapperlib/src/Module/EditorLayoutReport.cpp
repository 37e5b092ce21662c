/*
 * Writes what an editor shows as tab-separated lines of text. Text walks the component tree from
 * the root once for the page and its panels, once for the labels and once for the controls, and
 * joins their lines in that order. Each walk turns back at an invisible component, so nothing
 * beneath it is visited, but it enters the root whatever the root's own flag says. MenusText takes
 * no root and looks through the desktop's windows instead. Nothing is kept between calls.
 */
#include "Module/EditorLayoutReport.h"

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/Button.h"
#include "Widgets/CablesKeyboards/CableInput.h"
#include "Widgets/CablesKeyboards/CableManager.h"
#include "Widgets/CablesKeyboards/ModuleManager.h"
#include "Widgets/CablesKeyboards/ModuleSlotSelector.h"
#include "Widgets/ISRows.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"
#include "Widgets/TextBox.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <typeinfo>

namespace Norvane::WrapperLib::EditorLayoutReport {

// Searching backwards from position 0 can match only at the very start: "Rack_A" is a panel,
// "My_Rack_A" is not. Case counts.
bool IsPanel(const std::string& title)
{
    for (const char* prefix : {"Panel_", "EnvelopePanel_", "Rack_"})
        if (title.rfind(prefix, 0) == 0)
            return true;
    return false;
}

namespace {

using JuceNorvaneLib::DeclarativeUI::SmartComponent;

// A tab, a newline or a backslash of a text would split its line or its fields.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // The backslash is doubled so that a reader can tell a real tab, written \t, from a text
        // that holds a backslash and a t, written \\t. A carriage return is dropped, so a Windows
        // line end comes out as one \n.
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c != '\r')
            escaped += c;
    }
    return escaped;
}

// The numbers are split by spaces, not tabs, so a rectangle stays one field of its line.
template <typename Number>
std::string Fields(const juce::Rectangle<Number>& r)
{
    std::ostringstream text;
    text << r.getX() << ' ' << r.getY() << ' ' << r.getWidth() << ' ' << r.getHeight();
    return text.str();
}

std::string Tooltip(const SmartComponent& component)
{
    // The getter's value is copied into a string within this one expression, so the result does
    // not depend on how long that value lives.
    return std::string(static_cast<std::string_view>(
        component.GetAttributesMap().GetAttributeAccessor("tooltip").getter(component)));
}

// One label as it is drawn: where its glyphs go, the smallest of them and what they spell.
std::string LabelLine(const ShownLabel& shown)
{
    // The reference cast throws std::bad_cast for any other kind of component. ShownLabels lists
    // only components that pass the same cast.
    const auto& label = dynamic_cast<const SmartComponent&>(*shown.mComponent);
    const auto& text = label.GetTextPart();
    juce::GlyphArrangement glyphs;
    text.BuildGlyphs(glyphs, text.GetText(), true);
    juce::String drawn;
    // -1 means that no visible glyph has been met, and it is what the line reports for a text of
    // whitespace alone. Glyph heights of 14, 9.5 and 12 give 9.5.
    float smallest = -1.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
        drawn += juce::String::charToString(glyph.getCharacter());
        if (!glyph.isWhitespace())
            smallest = smallest < 0.0f ? glyph.getBounds().getHeight() : std::min(smallest, glyph.getBounds().getHeight());
    }
    // A count of -1 takes in all glyphs from the first, and the last argument includes whitespace
    // in the box. Without glyphs the field reads 0 0 0 0.
    const juce::Rectangle<float> inked =
        glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox(0, -1, true) : juce::Rectangle<float>();
    // The call fills both flags, but only the label's own one is reported.
    bool self = false;
    bool children = false;
    label.getInterceptsMouseClicks(self, children);
    std::ostringstream line;
    // The order of the fields is the format the header describes, so a change here must be made
    // there and in whatever reads the report. A line break in the drawn text becomes a space,
    // while one in the label's text is written as \n.
    line << "label\t" << Fields(shown.mShown) << '\t' << Fields(label.getLocalBounds().toFloat()) << '\t'
         << Fields(inked) << '\t' << smallest << '\t' << glyphs.getNumGlyphs() << '\t' << (self ? 1 : 0) << '\t'
         << Escaped(label.GetTitle()) << '\t' << Escaped(text.GetDisplayText()) << '\t'
         << Escaped(drawn.replace("\n", " ").toStdString()) << '\t' << Escaped(Tooltip(label)) << '\n';
    return line.str();
}

// The page that shows (the description's "Page_" components) and its outermost panels that show.
std::string PageLines(juce::Component& root)
{
    // Two strings keep the page's line ahead of its panels. The page's line is assigned, not
    // appended, so at most one comes out.
    std::string pageLine;
    std::string panelLines;
    // A std::function gives the lambda a name it can call itself by. onPage is passed by value, so
    // it holds for everything below a page but not for the page's siblings.
    std::function<void(juce::Component&, bool)> walk = [&](juce::Component& component, bool onPage) {
        if (!component.isVisible() && &component != &root)
            return;
        const auto* smart = dynamic_cast<const SmartComponent*>(&component);
        const std::string title = smart != nullptr ? smart->GetTitle() : std::string();
        // Bounds are relative to the parent, so the parent is the space to convert from.
        const juce::Rectangle<int> bounds = root.getLocalArea(component.getParentComponent(), component.getBounds());
        if (title.rfind("Page_", 0) == 0)
        {
            pageLine = "page\t" + Escaped(title) + '\t' + Fields(bounds) + '\n';
            onPage = true;
        }
        else if (onPage && IsPanel(title))
        {
            // Returning here leaves out panels inside this one: a "Panel_" within a "Rack_" is
            // covered by the rack's line. A panel met outside a page does not get here, and its
            // children are still walked.
            panelLines += "panel\t" + Fields(bounds) + '\t' + Escaped(title) + '\n';
            return;
        }
        for (juce::Component* child : component.getChildren())
            walk(*child, onPage);
    };
    walk(root, false);
    return pageLine + panelLines;
}

// The part of a component's bounds its parents let show (a scrolled list clips its rows), in the
// root's coordinates.
juce::Rectangle<int> ShownArea(const juce::Component& component, const juce::Component& root)
{
    // Starts from the whole bounds and cuts them down by each parent in turn. A row at y 180 with
    // height 40 in a list 200 high keeps a height of 20; one wholly scrolled away ends up empty,
    // which callers take as not shown. The root's own bounds do not clip.
    juce::Rectangle<int> shown = root.getLocalArea(component.getParentComponent(), component.getBounds());
    for (const juce::Component* parent = component.getParentComponent(); parent != nullptr && parent != &root;
         parent = parent->getParentComponent())
        shown = shown.getIntersection(root.getLocalArea(parent->getParentComponent(), parent->getBounds()));
    return shown;
}

// Whether the component and every parent up to the root is visible.
bool Shows(const juce::Component& component, const juce::Component& root)
{
    // The strips and cable inputs are reached through their managers and not by the walk, so the
    // walk's own visibility test says nothing about them. The root's flag is left out here too.
    for (const juce::Component* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

// What a user reaches beyond the labels: the racks' position strips (each opens the menu that
// brings a module out of the rack into its position), the connections the cable managers draw, the
// scrolling lines (the value line), the rows of the MIDI page's list, and the buttons and text
// fields that show (those made at run time too: a tour's entry, a MIDI row's controller cell).
std::string ControlLines(juce::Component& root)
{
    namespace W = JuceNorvaneLib::Widgets;
    std::string lines;
    std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
        if (!component.isVisible() && &component != &root)
            return;
        // The loop ends at the first position without a strip. A hidden strip is skipped but still
        // counted, so with strip 1 hidden the lines carry positions 0 and 2. These tests are
        // separate ifs, so one component may give lines of several kinds.
        if (auto* rack = dynamic_cast<W::ModuleManager*>(&component))
            for (int position = 0; const W::ModuleSlotSelector* strip = rack->GetSelector(position); ++position)
                if (Shows(*strip, root))
                    lines += "slot\t" + Fields(root.getLocalArea(strip->getParentComponent(), strip->getBounds())) + '\t'
                             + Escaped(rack->GetTitle()) + '\t' + std::to_string(position) + '\t'
                             + Escaped(strip->GetText()) + '\n';
        if (const auto* cables = dynamic_cast<const W::CableManager*>(&component))
            for (int position = 0; position < cables->GetSettings().mNbInputs; ++position)
            {
                const W::CableInput* input = cables->GetBoundInput(position);
                const W::SimulatedCable* cable = cables->GetCable(position);
                // A position gives a line only when it has both an input and a cable, its drawn
                // index is not negative and the input shows. A hidden cable does not drop the
                // line; it is reported as 0 in its own field.
                if (input != nullptr && cable != nullptr && cables->GetDrawnIndex(position) >= 0 && Shows(*input, root))
                    lines += "cable\t" + Escaped(input->GetTitle()) + '\t' + std::to_string(cables->GetDrawnIndex(position))
                             + '\t' + (cable->GetStyle().isVisible() ? "1" : "0") + '\t' + (cable->IsAtRest() ? "1" : "0")
                             + '\n';
            }
        if (const auto* control = dynamic_cast<const SmartComponent*>(&component);
            control != nullptr && (dynamic_cast<const W::Button*>(control) != nullptr || dynamic_cast<const W::TextBox*>(control) != nullptr))
            if (const juce::Rectangle<int> shown = ShownArea(*control, root); !shown.isEmpty())
                lines += "control\t" + Fields(shown) + '\t' + Escaped(control->GetTitle()) + '\t'
                         + Escaped(control->GetText()) + '\n';
        // Unlike a button, a scrolling line is listed even when its parents clip it away.
        if (const auto* line = dynamic_cast<const W::AutoScrollLabel*>(&component))
            lines += "line\t" + Escaped(line->GetTitle()) + '\t' + Escaped(line->GetTextPart().GetText()) + '\n';
        if (const auto* list = dynamic_cast<const W::MidiLearn::MidiAssignmentResultList*>(&component))
        {
            // The list is read in two ways with one row index: the parameter id from its
            // assignments, the channel and control texts from columns 0 and 2. Skipped rows still
            // advance the index, which keeps the two in step.
            const auto& rows = static_cast<const W::ISRows&>(*list);
            const auto& assignments = list->GetAssignmentRows();
            for (std::size_t row = 0; row < assignments.size(); ++row)
                if (!assignments[row].IsPlaceholder() && !assignments[row].assignmentRemoved)
                    lines += "assignment\t" + std::to_string(assignments[row].paramId) + '\t'
                             + Escaped(rows.GetText(static_cast<int>(row), 0)) + '\t'
                             + Escaped(rows.GetText(static_cast<int>(row), 2)) + '\n';
        }
        for (juce::Component* child : component.getChildren())
            walk(*child);
    };
    walk(root);
    return lines;
}

} // namespace

std::vector<ShownLabel> ShownLabels(juce::Component& root)
{
    std::vector<ShownLabel> labels;
    std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
        // The root is the editor's view, shown by the host.
        if (!component.isVisible() && &component != &root)
            return;
        // Comparing typeid accepts SmartComponent itself and no class derived from it; the cast
        // alone would let buttons and text boxes in as labels. The pointers stored are borrowed,
        // so the result must be used before the tree changes.
        if (const auto* smart = dynamic_cast<const SmartComponent*>(&component);
            smart != nullptr && typeid(*smart) == typeid(SmartComponent) && !smart->GetTextPart().GetText().empty()
            && !smart->GetTextPart().IsInvisible())
            if (const juce::Rectangle<int> shown = ShownArea(component, root); !shown.isEmpty())
                labels.push_back({&component, shown});
        for (juce::Component* child : component.getChildren())
            walk(*child);
    };
    walk(root);
    return labels;
}

std::string Text(juce::Component& root)
{
    std::string text = PageLines(root);
    for (const ShownLabel& label : ShownLabels(root))
        text += LabelLine(label);
    return text + ControlLines(root);
}

std::string MenusText()
{
    // A menu's items are its window's children; what each reads and whether it takes a pick is
    // what the toolkit tells assistive tools of it (a header or a disabled item cannot be pressed).
    std::string text;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    // Counts only the windows that turn out to be menus, so their numbers run from 0 without gaps
    // whatever other windows are open.
    int menus = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        juce::Component* window = desktop.getComponent(i);
        // A null or hidden window yields a null handler, so the next test rejects it together with
        // windows of another role.
        juce::AccessibilityHandler* handler = window != nullptr && window->isShowing() ? window->getAccessibilityHandler() : nullptr;
        if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::popupMenu)
            continue;
        text += "menu\t" + std::to_string(menus++) + '\n';
        for (juce::Component* item : window->getChildren())
            if (juce::AccessibilityHandler* itemHandler = item->isVisible() ? item->getAccessibilityHandler() : nullptr;
                itemHandler != nullptr && itemHandler->getRole() != juce::AccessibilityRole::ignored)
                text += std::string("menuitem\t")
                        + (itemHandler->getActions().contains(juce::AccessibilityActionType::press) ? "1" : "0") + '\t'
                        + Escaped(itemHandler->getTitle().toStdString()) + '\n';
    }
    return text;
}

} // namespace Norvane::WrapperLib::EditorLayoutReport
