#pragma once

// The editor's layout as its report reads (EditorLayoutReport.h: the page that shows, its panels
// and every label that shows, the racks' position strips, the scrolling lines, the MIDI page's
// rows and the buttons and text fields that show), and what a test holds against it: every label reads, no two labels overlap, the panels stay
// inside their page and apart. The report comes from a built editor in process and from the
// bundle's test entry in a host (every editor shown, and the menus that show); both tests judge it
// here.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// The smallest glyph a label may be drawn with.
constexpr float kSmallestLabelText = 9.0f;

struct LayoutLabel
{
    juce::Rectangle<int> mShown; // in the root's coordinates
    juce::Rectangle<float> mOwn; // the label's own area
    juce::Rectangle<float> mInked; // where its glyphs draw, in its own coordinates
    float mSmallestGlyph = -1.0f; // -1 with no glyph but spaces
    int mGlyphs = 0;
    bool mTakesPointer = false;
    std::string mTitle;
    std::string mText;
    std::string mDrawn;
    std::string mTooltip;

    // Whether what is drawn is less than the whole text (spaces aside: lines break at them).
    bool IsCut() const
    {
        return juce::String(mDrawn).removeCharacters(" ") != juce::String(mText).removeCharacters(" ");
    }
    std::string Name() const { return mTitle + " \"" + mText + "\" " + mShown.toString().toStdString(); }
};

struct LayoutPanel
{
    std::string mTitle;
    juce::Rectangle<int> mBounds; // in the root's coordinates
};

// A rack's position strip: a click on it lists the modules that may stand there.
struct LayoutSlot
{
    juce::Rectangle<int> mBounds; // in the root's coordinates
    std::string mRack;
    int mPosition = 0;
    std::string mModule; // the module named on the strip
};

// A connection the editor draws at an input that shows.
struct LayoutCable
{
    std::string mInput; // the input jack's title
    int mValueIndex = 0; // its source's value index
    bool mCableShown = false; // a cable to its source (a source on another page shows none)
    bool mAtRest = false;
};

// A row of the MIDI page's list as it reads.
struct LayoutAssignment
{
    std::uint32_t mParamId = 0; // the host's id of its parameter
    std::string mChannel;
    std::string mControl;
};

// A button or a text field that shows, as much of it as its parents let show.
struct LayoutControl
{
    juce::Rectangle<int> mShown; // in the root's coordinates
    std::string mTitle;
    std::string mText;
};

struct EditorLayout
{
    std::string mPage;
    juce::Rectangle<int> mPageBounds;
    std::vector<LayoutPanel> mPanels;
    std::vector<LayoutLabel> mLabels;
    std::vector<LayoutSlot> mSlots;
    std::vector<LayoutCable> mCables;
    std::map<std::string, std::string> mLines; // a scrolling line's title -> its text
    std::vector<LayoutAssignment> mAssignments;
    std::vector<LayoutControl> mControls;

    // The layout of one editor: the whole text of an editor's report, or the first editor of the
    // module's (which writes "editor <n>" before each, then the menus).
    static EditorLayout FromText(const std::string& text)
    {
        EditorLayout layout;
        std::istringstream lines(text);
        int editors = 0;
        for (std::string line; std::getline(lines, line);)
        {
            const std::vector<std::string> fields = Split(line);
            if ((fields[0] == "editor" && ++editors > 1) || fields[0] == "menu")
                break;
            if (fields[0] == "page" && fields.size() == 3)
            {
                layout.mPage = fields[1];
                layout.mPageBounds = Rect<int>(fields[2]);
            }
            else if (fields[0] == "panel" && fields.size() == 3)
                layout.mPanels.push_back({fields[2], Rect<int>(fields[1])});
            else if (fields[0] == "label" && fields.size() == 11)
                layout.mLabels.push_back({Rect<int>(fields[1]), Rect<float>(fields[2]), Rect<float>(fields[3]),
                                          std::stof(fields[4]), std::stoi(fields[5]), fields[6] == "1", fields[7],
                                          fields[8], fields[9], fields[10]});
            else if (fields[0] == "slot" && fields.size() == 5)
                layout.mSlots.push_back({Rect<int>(fields[1]), fields[2], std::stoi(fields[3]), fields[4]});
            else if (fields[0] == "cable" && fields.size() == 5)
                layout.mCables.push_back({fields[1], std::stoi(fields[2]), fields[3] == "1", fields[4] == "1"});
            else if (fields[0] == "line" && fields.size() == 3)
                layout.mLines[fields[1]] = fields[2];
            else if (fields[0] == "assignment" && fields.size() == 4)
                layout.mAssignments.push_back({static_cast<std::uint32_t>(std::stoul(fields[1])), fields[2], fields[3]});
            else if (fields[0] == "control" && fields.size() == 4)
                layout.mControls.push_back({Rect<int>(fields[1]), fields[2], fields[3]});
        }
        return layout;
    }

    // The fields of a line of the report, each unescaped.
    static std::vector<std::string> Fields(const std::string& line) { return Split(line); }

private:
    // The line's fields, each unescaped (\t, \n, \\).
    static std::vector<std::string> Split(const std::string& line)
    {
        std::vector<std::string> fields(1);
        for (std::size_t i = 0; i < line.size(); ++i)
        {
            if (line[i] == '\t')
                fields.emplace_back();
            else if (line[i] == '\\' && i + 1 < line.size())
            {
                const char next = line[++i];
                fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
            }
            else
                fields.back() += line[i];
        }
        return fields;
    }
    template <typename Number>
    static juce::Rectangle<Number> Rect(const std::string& field)
    {
        std::istringstream numbers(field);
        Number x{}, y{}, w{}, h{};
        numbers >> x >> y >> w >> h;
        return {x, y, w, h};
    }
};

// One item of a popup menu that shows.
struct MenuLine
{
    bool mPicks = false; // a header or a disabled item takes no pick
    std::string mText;
};

// What the module's test entry reports: every editor shown, in the desktop's order, and the popup
// menus that show.
struct ShownEditors
{
    std::vector<EditorLayout> mEditors;
    std::vector<std::vector<MenuLine>> mMenus;

    static ShownEditors FromText(const std::string& text)
    {
        ShownEditors shown;
        std::vector<std::string> editors;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            const std::vector<std::string> fields = EditorLayout::Fields(line);
            if (fields[0] == "editor")
                editors.emplace_back();
            else if (fields[0] == "menu")
                shown.mMenus.emplace_back();
            else if (fields[0] == "menuitem" && fields.size() == 3 && !shown.mMenus.empty())
                shown.mMenus.back().push_back({fields[1] == "1", fields[2]});
            else if (!editors.empty() && shown.mMenus.empty())
                editors.back() += line + '\n';
        }
        for (const std::string& editor : editors)
            shown.mEditors.push_back(EditorLayout::FromText(editor));
        return shown;
    }
};

// What is wrong with a label as it is drawn, empty when it reads: drawn at the smallest size or
// larger, inside its own bounds, whole or cut with an ellipsis and then named whole by a tooltip
// the pointer can reach.
inline std::string LabelProblem(const LayoutLabel& label)
{
    if (label.mGlyphs == 0)
        return "draws nothing";
    if (label.mSmallestGlyph >= 0.0f && label.mSmallestGlyph < kSmallestLabelText - 0.01f)
        return "drawn at " + std::to_string(label.mSmallestGlyph) + " px";
    const juce::Rectangle<float> own = label.mOwn.expanded(1.0f);
    const std::string where = " (" + label.mInked.toString().toStdString() + " in " + own.toString().toStdString() + ")";
    if (label.mInked.getX() < own.getX() || label.mInked.getRight() > own.getRight())
        return "drawn past its sides" + where;
    if (label.mInked.getY() < own.getY() || label.mInked.getBottom() > own.getBottom())
        return "drawn past its top or bottom" + where;
    if (!label.IsCut())
        return "";
    if (!juce::String(label.mDrawn).trimEnd().endsWith("..."))
        return "cut without an ellipsis: \"" + label.mDrawn + "\"";
    if (label.mTooltip != label.mText)
        return "cut (\"" + label.mDrawn + "\") and its tooltip is \"" + label.mTooltip + "\"";
    // The tooltip manager shows it while the pointer is over the label: the label must take the pointer.
    return label.mTakesPointer ? "" : "cut, and the pointer passes through it";
}

// Every two labels that overlap, one "a and b" each.
inline std::vector<std::string> LabelOverlaps(const EditorLayout& layout)
{
    std::vector<std::string> overlaps;
    for (std::size_t a = 0; a < layout.mLabels.size(); ++a)
        for (std::size_t b = a + 1; b < layout.mLabels.size(); ++b)
            if (layout.mLabels[a].mShown.intersects(layout.mLabels[b].mShown))
                overlaps.push_back(layout.mLabels[a].Name() + " and " + layout.mLabels[b].Name());
    return overlaps;
}

// Every panel outside its page and every two panels that overlap.
inline std::vector<std::string> PanelFaults(const EditorLayout& layout)
{
    std::vector<std::string> faults;
    const auto name = [](const LayoutPanel& panel) { return panel.mTitle + " " + panel.mBounds.toString().toStdString(); };
    for (const LayoutPanel& panel : layout.mPanels)
        if (!layout.mPageBounds.contains(panel.mBounds))
            faults.push_back(name(panel) + " outside the page " + layout.mPageBounds.toString().toStdString());
    for (std::size_t a = 0; a < layout.mPanels.size(); ++a)
        for (std::size_t b = a + 1; b < layout.mPanels.size(); ++b)
            if (layout.mPanels[a].mBounds.intersects(layout.mPanels[b].mBounds))
                faults.push_back(name(layout.mPanels[a]) + " and " + name(layout.mPanels[b]));
    return faults;
}

// Everything wrong with a page's layout, one line each: labels that do not read, labels that
// overlap, panels outside the page or over each other.
inline std::vector<std::string> LayoutFaults(const EditorLayout& layout)
{
    std::vector<std::string> faults;
    for (const LayoutLabel& label : layout.mLabels)
        if (const std::string problem = LabelProblem(label); !problem.empty())
            faults.push_back(label.Name() + ": " + problem);
    for (const std::string& overlap : LabelOverlaps(layout))
        faults.push_back("labels overlap: " + overlap);
    for (const std::string& fault : PanelFaults(layout))
        faults.push_back("panels: " + fault);
    return faults;
}

} // namespace TestSupport
