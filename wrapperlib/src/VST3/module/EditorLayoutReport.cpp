/*
 * Turns the live component tree under a root into tab-separated text: at most one page line, then
 * panel lines, then one line per shown label. Page and panels come from one recursive walk, labels
 * from another, and the label lines are formatted only after that walk has ended, so the
 * components must stay alive until then. Both walks skip a hidden component with all its children
 * but accept a hidden root, and both measure in the root's coordinates.
 */
#include "VST3/module/EditorLayoutReport.h"

#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <typeinfo>

namespace Norvane::WrapperLib::EditorLayoutReport {

// The prefix must stand at the very start and in this case: "Panel_Filter" matches, "MyPanel_1"
// does not.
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
        // Each source character is looked at once, so the backslashes added here are not escaped
        // again. A carriage return is dropped.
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

// Spaces keep a rectangle within one tab-separated field, for example "10 20 300 40".
template <typename Number>
std::string Fields(const juce::Rectangle<Number>& r)
{
    std::ostringstream text;
    text << r.getX() << ' ' << r.getY() << ' ' << r.getWidth() << ' ' << r.getHeight();
    return text.str();
}

std::string Tooltip(const SmartComponent& component)
{
    return std::string(static_cast<std::string_view>(
        component.GetAttributesMap().GetAttributeAccessor("tooltip").getter(component)));
}

// One label as it is drawn: where its glyphs go, the smallest of them and what they spell.
std::string LabelLine(const ShownLabel& shown)
{
    // The reference cast throws on any other class; ShownLabels collects only components that pass
    // it.
    const auto& label = dynamic_cast<const SmartComponent&>(*shown.mComponent);
    const auto& text = label.GetTextPart();
    juce::GlyphArrangement glyphs;
    text.BuildGlyphs(glyphs, text.GetText(), true);
    juce::String drawn;
    // Stays -1 when there is no glyph but whitespace. Heights of 14, 11 and 12 give 11.
    float smallest = -1.0f;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
        drawn += juce::String::charToString(glyph.getCharacter());
        if (!glyph.isWhitespace())
            smallest = smallest < 0.0f ? glyph.getBounds().getHeight() : std::min(smallest, glyph.getBounds().getHeight());
    }
    // A count of -1 takes in all glyphs, and true includes whitespace; without glyphs the field
    // reads "0 0 0 0".
    const juce::Rectangle<float> inked =
        glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox(0, -1, true) : juce::Rectangle<float>();
    bool self = false;
    bool children = false;
    label.getInterceptsMouseClicks(self, children);
    std::ostringstream line;
    // The first rectangle is clipped and relative to the root, the second is the label's full
    // local area, so a smaller first size means that a parent cuts the label off.
    line << "label\t" << Fields(shown.mShown) << '\t' << Fields(label.getLocalBounds().toFloat()) << '\t'
         << Fields(inked) << '\t' << smallest << '\t' << glyphs.getNumGlyphs() << '\t' << (self ? 1 : 0) << '\t'
         << Escaped(label.GetTitle()) << '\t' << Escaped(text.GetDisplayText()) << '\t'
         << Escaped(drawn.replace("\n", " ").toStdString()) << '\t' << Escaped(Tooltip(label)) << '\n';
    return line.str();
}

// The page that shows (the description's "Page_" components) and its outermost panels that show.
std::string PageLines(juce::Component& root)
{
    std::string pageLine;
    std::string panelLines;
    std::function<void(juce::Component&, bool)> walk = [&](juce::Component& component, bool onPage) {
        if (!component.isVisible() && &component != &root)
            return;
        const auto* smart = dynamic_cast<const SmartComponent*>(&component);
        const std::string title = smart != nullptr ? smart->GetTitle() : std::string();
        // A component's bounds are relative to its parent, so the conversion starts from the
        // parent. Unlike the label rectangles, these are not clipped.
        const juce::Rectangle<int> bounds = root.getLocalArea(component.getParentComponent(), component.getBounds());
        if (title.rfind("Page_", 0) == 0)
        {
            pageLine = "page\t" + Escaped(title) + '\t' + Fields(bounds) + '\n';
            // The flag is passed by value, so it holds for this page's subtree and not for its
            // siblings.
            onPage = true;
        }
        else if (onPage && IsPanel(title))
        {
            panelLines += "panel\t" + Fields(bounds) + '\t' + Escaped(title) + '\n';
            // Ending the descent here keeps nested panels out of the report.
            return;
        }
        for (juce::Component* child : component.getChildren())
            walk(*child, onPage);
    };
    walk(root, false);
    return pageLine + panelLines;
}

} // namespace

std::vector<ShownLabel> ShownLabels(juce::Component& root)
{
    std::vector<ShownLabel> labels;
    std::function<void(juce::Component&)> walk = [&](juce::Component& component) {
        // The root is the editor's view, shown by the host.
        if (!component.isVisible() && &component != &root)
            return;
        // The exact type test leaves out classes derived from SmartComponent, even when they carry
        // text.
        if (const auto* smart = dynamic_cast<const SmartComponent*>(&component);
            smart != nullptr && typeid(*smart) == typeid(SmartComponent) && !smart->GetTextPart().GetText().empty()
            && !smart->GetTextPart().IsInvisible())
        {
            juce::Rectangle<int> shown = root.getLocalArea(component.getParentComponent(), component.getBounds());
            // Each parent below the root trims the rectangle: a label at x 80, 100 wide, in a
            // parent spanning 0 to 150 keeps a width of 70. The root itself does not clip.
            for (const juce::Component* parent = component.getParentComponent(); parent != nullptr && parent != &root;
                 parent = parent->getParentComponent())
                shown = shown.getIntersection(root.getLocalArea(parent->getParentComponent(), parent->getBounds()));
            if (!shown.isEmpty())
                labels.push_back({&component, shown});
        }
        // Children are visited even when this component gave no label.
        for (juce::Component* child : component.getChildren())
            walk(*child);
    };
    walk(root);
    return labels;
}

// Labels are taken from the whole tree, so they appear even when no page shows.
std::string Text(juce::Component& root)
{
    std::string text = PageLines(root);
    for (const ShownLabel& label : ShownLabels(root))
        text += LabelLine(label);
    return text;
}

} // namespace Norvane::WrapperLib::EditorLayoutReport
